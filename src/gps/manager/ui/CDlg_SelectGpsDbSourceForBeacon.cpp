#include "gps/manager/ui/CDlg_SelectGpsDbSourceForBeacon.h"

#include "app/core/TestDate.h"
#include "controls/CVEKGridCtrl.h"
#include "gps/manager/CGPSManagerDoc.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/CGPS_MpkData.h"
#include "gps/manager/CGestione_MpkData_Base.h"
#include "gps/manager/GpsManagerLists.h"
#include "gps/manager/ui/CDlgFilter.h"
#include "gps/manager/ui/CView_GPS_AsDialog_Preview.h"
#include "platform/ui/UserMessageBox.h"
#include "platform/ui/WidgetHandle.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <string_view>

namespace {

constexpr const char* kGpsBeaconTable = "IDD_DLG_GRID_TO_SELECT";

// A position in this table is the column number that SortKeys receives, so reordering the entries
// means changing SortKeys and GetRowTexts as well.
const CBeaconSourceDialog::Columns kTrackColumns = {{
    {"N°", "", "", 50},
    {"Track", kGpsBeaconTable, "IDS_GPS_TRACK_NAME", 250},
    {"Track Type", kGpsBeaconTable, "IDS_GPS_TRACK_TYPE", 130},
    {"Country", kGpsBeaconTable, "IDS_GPS_COUNTRY", 116},
    {"Date", kGpsBeaconTable, "IDS_GPS_DATE", 126},
}};

} // namespace

CDlg_SelectGpsDbSourceForBeacon::CDlg_SelectGpsDbSourceForBeacon(QWidget* parent,
                                                                 GpsMapHostFactory hostFactory,
                                                                 TrackCacheSource cacheSource)
    : CBeaconSourceDialog(parent, kTrackColumns),
      m_cacheSource(cacheSource != nullptr ? cacheSource
                                           : &CGestione_MpkData_Base::GetMpkDataCache),
      m_hostFactory(std::move(hostFactory)) {}

CDlg_SelectGpsDbSourceForBeacon::~CDlg_SelectGpsDbSourceForBeacon() {
    // The preview goes before the data holder it shows.
    m_preview.reset();
    m_previewDoc.reset();
}

void CDlg_SelectGpsDbSourceForBeacon::BuildControls() {
    // The base class goes first because the connection below needs the criteria button to exist.
    CBeaconSourceDialog::BuildControls();
    connect(m_selectCriteria, &QPushButton::clicked, this, [this] { OnSelectCriteria(); });
}

// A missing cache ends the dialog through OnCancel after the message, and the false result tells
// the caller that no grid was set up.
bool CDlg_SelectGpsDbSourceForBeacon::RefreshContents() {
    SetUpTexts("Select Source for Beacon by GPS Track database", "IDD_DLG_GRID_TO_SELECT_GPS");
    m_cache = m_cacheSource();
    if (m_cache == nullptr) {
        platform::UserMessage message;
        message.table = "MSG_APP";
        message.key = "ID_MSGAPP_010047_MPK_MAP_NOT_INIT";
        message.text = "The map with MPK data has not been inizialized";
        message.icon = platform::MessageIcon::Stop;
        (void)platform::ShowUserMessage(this, message);
        OnCancel();
        return false;
    }
    SetUpGrid();
    FillInRememberedOrder();
    return true;
}

// Returns a reference into the GPS manager's settings, so a new sort column written through it is
// still there when the dialog is next opened.
int& CDlg_SelectGpsDbSourceForBeacon::SortColumn() {
    return GetGPSManagerGlobal()->GetGridSort().trackColumn;
}

bool& CDlg_SelectGpsDbSourceForBeacon::SortDescending() {
    return GetGPSManagerGlobal()->GetGridSort().trackDescending;
}

// Gives null for a key that is not among the records read by the last SortKeys, which callers use
// to detect that no track is chosen.
CGPS_MpkData* CDlg_SelectGpsDbSourceForBeacon::Record(std::int32_t key) const {
    const auto found = m_records.find(key);
    return found != m_records.end() ? found->second : nullptr;
}

// The row number has no entry here, so texts[0] belongs to column 1 and texts[3] to the date in
// column 4. An unknown key leaves texts as it was.
void CDlg_SelectGpsDbSourceForBeacon::GetRowTexts(std::int32_t key, int languageId,
                                                  RowTexts& texts) const {
    const CGPS_MpkData* record = Record(key);
    if (record == nullptr) {
        return;
    }
    texts[0] = record->GetRow().name;
    texts[1] = record->GetRow().config;
    NationDisplayName(record->GetRow().nation, texts[2]);
    texts[3] =
        app::FormatTestDate(static_cast<std::time_t>(record->GetRow().GetTime()), languageId);
}

// Reads the whole cache again, unfiltered, so equal keys start from cache order whatever the
// previous sort was. Column 0 has no sort of its own and keeps the cache order, or its reverse
// when descending.
void CDlg_SelectGpsDbSourceForBeacon::SortKeys(int col, bool descending) {
    m_order.clear();
    m_records.clear();
    if (m_cache == nullptr) {
        return;
    }
    for (CGPS_MpkData* record = m_cache->GetFirst(); record != nullptr;
         record = m_cache->GetNext()) {
        m_order.push_back(record->GetKey());
        m_records[record->GetKey()] = record;
    }
    if (col >= 1 && col <= 3) {
        // texts runs parallel to m_order: entry i is the sort text of key i. The views point at
        // text held elsewhere, so the records must not change until the sort is done.
        std::vector<std::string_view> texts;
        texts.reserve(m_order.size());
        for (const std::int32_t key : m_order) {
            const auto& row = Record(key)->GetRow();
            // The stored nation text, not its display name.
            texts.push_back(col == 1 ? row.name : col == 2 ? row.config : row.nation);
        }
        SortByFoldedText(m_order, texts);
    } else if (col == 4) {
        // Compares the stored times rather than the displayed dates, whose order as text depends
        // on the language's format.
        std::stable_sort(m_order.begin(), m_order.end(), [this](std::int32_t a, std::int32_t b) {
            return Record(a)->GetRow().GetTime() < Record(b)->GetRow().GetTime();
        });
    }
    if (descending) {
        // Reversing after an ascending sort also turns round the order of tracks with equal keys.
        std::reverse(m_order.begin(), m_order.end());
    }
}

// With the switch on, each track passes; with it off, nation and track type must both be selected,
// so a matching nation alone is not enough.
bool CDlg_SelectGpsDbSourceForBeacon::Listed(const CGPS_MpkData& record) const {
    const CGPSManagerGlobal* manager = GetGPSManagerGlobal();
    // While the switch is off only the selected nations and types are listed.
    return manager->GetFilterOn() ||
           (ListContains(record.GetRow().nation, manager->GetSelectedNations()) &&
            ListContains(record.GetRow().config, manager->GetSelectedTrackTypes()));
}

void CDlg_SelectGpsDbSourceForBeacon::Fill() {
    // The rows are about to be replaced, so a preview of the earlier choice is closed first.
    CollapsePreview();
    std::vector<std::int32_t> listed;
    listed.reserve(m_order.size());
    // Filtering into a separate list leaves m_order complete.
    for (const std::int32_t key : m_order) {
        const CGPS_MpkData* record = Record(key);
        if (record != nullptr && Listed(*record)) {
            listed.push_back(key);
        }
    }
    FillRows(listed);
}

void CDlg_SelectGpsDbSourceForBeacon::OnRowChosen() {
    ShowPreview(Record(GetSelectedKey()));
}

void CDlg_SelectGpsDbSourceForBeacon::ShowPreview(CGPS_MpkData* record) {
    // Grows the dialog when the area opens, not when another track is chosen while it is already
    // open; otherwise each choice would add another 300 pixels.
    if (m_previewCollapsed) {
        m_previewCollapsed = false;
        resize(width(), height() + kPreviewGrowth);
    }
    if (m_previewDoc == nullptr) {
        m_previewDoc = std::make_unique<CGPSManagerDoc>(platform::HandleOf(this));
    }
    // The old view goes before the new one is made, since both work on the same m_previewDoc.
    m_preview.reset();
    m_previewGroup->show();
    m_preview = std::make_unique<CView_GPS_AsDialog_Preview>(m_previewDoc.get(), record, this,
                                                             m_hostFactory);
    LayOut();
    m_preview->show();
    (void)m_preview->Create();
    // Nothing loaded is reported as a missing track file; a status other than that or Shown gives
    // the system error text.
    const GpsPreviewStatus status = m_preview->GetLoadStatus();
    if (status == GpsPreviewStatus::Shown) {
        m_previewMessage->hide();
        return;
    }
    const bool noFile = status == GpsPreviewStatus::NothingLoaded;
    QString text = QString::fromStdString(
        noFile ? Text("No track file found\\nImpossible to show the track preview", kGpsBeaconTable,
                      "MSG_NO_TRACK_FILE_FOUND")
               : Text("ATTENTION:\\nSystem Error!\\nImpossible to show the track preview",
                      kGpsBeaconTable, "MSG_SYSTEM_ERROR"));
    // The texts hold a backslash followed by the letter n, two characters, which become a real
    // line break after the language lookup.
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    m_previewMessage->setText(text);
    m_previewMessage->show();
    // The preview was created later than the label and could cover it.
    m_previewMessage->raise();
}

void CDlg_SelectGpsDbSourceForBeacon::PlacePreview(const QRect& inside) {
    if (m_preview != nullptr) {
        m_preview->setGeometry(inside);
    }
}

void CDlg_SelectGpsDbSourceForBeacon::CollapsePreview() {
    m_preview.reset();
    if (m_previewGroup != nullptr) {
        m_previewGroup->hide();
        m_previewMessage->hide();
    }
    // Fill calls this even when no preview is open, so the height is taken back just once for each
    // opening.
    if (!m_previewCollapsed) {
        m_previewCollapsed = true;
        resize(width(), height() - kPreviewGrowth);
    }
}

void CDlg_SelectGpsDbSourceForBeacon::OnSelectCriteria() {
    CGPSManagerGlobal* manager = GetGPSManagerGlobal();
    CDlgFilter filter(manager->GetAllNations(), manager->GetAllTrackTypes(),
                      manager->GetSelectedNations(), manager->GetSelectedTrackTypes(),
                      manager->GetFilterOn() ? 1 : 0, this);
    // A cancelled filter leaves the manager's lists and switch as they were.
    if (filter.DoModal() != 1) {
        return;
    }
    manager->SetFilterOn(filter.GetShowAll() != 0);
    manager->SetAllNations(filter.GetAllNations());
    manager->SetAllTrackTypes(filter.GetAllTrackTypes());
    manager->SetSelectedNations(filter.GetSelectedNations());
    manager->SetSelectedTrackTypes(filter.GetSelectedTrackTypes());
    // SortKeys reads the cache again and Fill then applies the new filter.
    SortKeys(SortColumn(), SortDescending());
    Fill();
}

bool CDlg_SelectGpsDbSourceForBeacon::DestroyWindow() {
    // The preview is released here, while its owner is still whole, before the base class takes
    // down the window.
    m_preview.reset();
    return CBeaconSourceDialog::DestroyWindow();
}

// The coordinates are passed on in the stored centimetres, whereas the test dialog's
// GetBeaconFromTest returns metres. On false, neither output has been written.
bool CDlg_SelectGpsDbSourceForBeacon::GetFinishLinePoint(std::string& trackName,
                                                         SXYZ& pointCm) const {
    CGPS_MpkData* record = Record(GetSelectedKey());
    if (record == nullptr) {
        return false;
    }
    for (CGPS_LapSplitLinesData* line = record->FirstLine(); line != nullptr;
         line = record->NextLine()) {
        if (line->GetRow().lineIndex == 0) {
            pointCm.Set(line->GetRow().posX, line->GetRow().posY, line->GetRow().posZ);
            trackName = record->GetTrackName();
            return true;
        }
    }
    return false;
}
