#include "gps/manager/ui/CDlg_SelectGpsDbSourceForBeacon.h"

#include "app/core/TestDate.h"
#include "base/CGestioneLingue.h"
#include "controls/CVEKGridCtrl.h"
#include "controls/XButtonNorm_RQB.h"
#include "controls/XButtonOk_RQB.h"
#include "gps/manager/CGPSManagerDoc.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/CGPS_MpkData.h"
#include "gps/manager/CGestione_MpkData_Base.h"
#include "gps/manager/GpsManagerLists.h"
#include "gps/manager/ui/CDlgFilter.h"
#include "gps/manager/ui/CView_GPS_AsDialog_Preview.h"
#include "platform/ColorRef.h"
#include "platform/LetterCase1252.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/ResourceImages.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/grid/GridTypes.h"
#include "platform/ui/UserMessageBox.h"
#include "platform/ui/WidgetHandle.h"

#include <QGroupBox>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kGpsBeaconLanguageType = 8;
constexpr const char* kGpsBeaconTable = "IDD_DLG_GRID_TO_SELECT";
constexpr int kGpsBeaconColumns = 5;
constexpr int kGpsBeaconWeights[kGpsBeaconColumns] = {50, 250, 130, 116, 126};
constexpr double kGpsBeaconWeightSum = 693.0;
constexpr COLORREF kGpsBeaconWhite = RGB(255, 255, 255);
constexpr COLORREF kGpsBeaconBlack = RGB(0, 0, 0);

std::string GpsBeaconText(const char* defaultText, const char* table, const char* key) {
    return CGestioneLingue::GetInstance(kGpsBeaconLanguageType)->GetString(defaultText, table, key);
}

} // namespace

CDlg_SelectGpsDbSourceForBeacon::CDlg_SelectGpsDbSourceForBeacon(QWidget* parent,
                                                                 GpsMapHostFactory hostFactory)
    : CMyChildCtrlDialog(kTemplateId, parent, nullptr, 1), m_hostFactory(std::move(hostFactory)) {
    for (const int weight : kGpsBeaconWeights) {
        m_shares.push_back(weight / kGpsBeaconWeightSum);
    }
    m_enterAllowed = 1;
    m_escapeAllowed = 1;
    setWindowTitle("Select Source");
    if (const HICON icon = platform::LoadIconResource(kProgramIcon)) {
        setWindowIcon(icon->icon);
    }
}

CDlg_SelectGpsDbSourceForBeacon::~CDlg_SelectGpsDbSourceForBeacon() {
    // The preview goes before the data holder it shows.
    m_preview.reset();
    m_previewDoc.reset();
}

void CDlg_SelectGpsDbSourceForBeacon::BuildControls() {
    resize(720, 420);
    m_grid = new CVEKGridCtrl(0, 0, 0, 0, this);
    m_grid->setObjectName(QString::number(kGrid));
    auto button = [this](QPushButton* b, int id, const char* text) {
        b->setObjectName(QString::number(id));
        b->setText(QString::fromUtf8(text));
        if (auto* x = qobject_cast<MyXButton_RQB*>(b)) {
            x->ApplyPreset();
        }
        return b;
    };
    m_ok = button(new XButtonOk_RQB(this), kOk, "OK");
    m_exit = button(new XButtonNorm_RQB(this), kExit, "Exit");
    m_selectCriteria = button(new XButtonNorm_RQB(this), kSelectCriteria, "&Select criteria");
    m_previewGroup = new QGroupBox(this);
    m_previewGroup->setObjectName(QString::number(kPreviewGroup));
    m_previewMessage = new QLabel(this);
    m_previewMessage->setObjectName(QString::number(kPreviewMessage));
    m_previewMessage->setText("No track file found\nImpossible to show the track preview");
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_selectCriteria, &QPushButton::clicked, this, [this] { OnSelectCriteria(); });
    SetMessageHandler(this, WM_NOTIFY, [this](const CWindowMessageEvent& m) -> LRESULT {
        const auto* record = m.Payload<NM_GRIDVIEW>();
        if (record == nullptr || record->hdr.hwndFrom != m_grid.data()) {
            return 0;
        }
        const int code = static_cast<int>(record->hdr.code);
        if (code == GVN_NM_CLICK) {
            if (record->iRow == 0) {
                SortByColumn(record->iColumn);
            } else {
                SelectRow(record->iRow);
            }
        } else if (code == GVN_NM_DBLCLK && record->iRow >= 1) {
            SelectRow(record->iRow);
            OnOK();
        }
        return 0;
    });
    static const UINT keyMessage = RegisterWindowMessage(gdi::kMsgGridKeyUpDown);
    SetMessageHandler(this, keyMessage, [this](const CWindowMessageEvent& m) -> LRESULT {
        SelectRow(static_cast<int>(m.wParam));
        return 0;
    });
}

bool CDlg_SelectGpsDbSourceForBeacon::RefreshContents() {
    m_previewMessage->hide();
    m_previewGroup->hide();
    CGestioneLingue* language = CGestioneLingue::GetInstance(kGpsBeaconLanguageType);
    language->FillDialog(kGpsBeaconTable, kGpsBeaconTable, kTemplateId, platform::HandleOf(this),
                         0);
    setWindowTitle(
        QString::fromStdString(GpsBeaconText("Select Source for Beacon by GPS Track database",
                                             kGpsBeaconTable, "IDD_DLG_GRID_TO_SELECT_GPS")));
    m_ok->setEnabled(false);
    m_cache = CGestione_MpkData_Base::GetMpkDataCache();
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
    const CVEKGridCtrl::SColumnDef base{};
    CVEKGridCtrl::SColumnDef columns[kGpsBeaconColumns] = {base, base, base, base, base};
    const char* headers[kGpsBeaconColumns][2] = {
        {"N°", ""},
        {"Track", "IDS_GPS_TRACK_NAME"},
        {"Track Type", "IDS_GPS_TRACK_TYPE"},
        {"Country", "IDS_GPS_COUNTRY"},
        {"Date", "IDS_GPS_DATE"},
    };
    for (int col = 0; col < kGpsBeaconColumns; ++col) {
        columns[col].headerText = QString::fromStdString(
            col == 0 ? std::string(headers[0][0])
                     : GpsBeaconText(headers[col][0], kGpsBeaconTable, headers[col][1]));
        columns[col].widthWeight = kGpsBeaconWeights[col];
        columns[col].cellKind = CVEKGridCtrl::kNoEdit;
    }
    m_widthsShared = false;
    m_grid->SetSingleSelection(true);
    m_grid->SetSingleRowSelection(true);
    m_grid->SetEditable(false);
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    m_grid->DefineColumns(kGpsBeaconColumns, columns);
    const SGpsGridSort& sort = GetGPSManagerGlobal()->GetGridSort();
    SortKeys(sort.trackColumn, sort.trackDescending);
    Fill();
    LayOut();
    if (parentWidget() != nullptr) {
        move(parentWidget()->geometry().center() - rect().center());
    }
    return true;
}

CGPS_MpkData* CDlg_SelectGpsDbSourceForBeacon::Record(int key) const {
    const auto found = m_records.find(key);
    return found != m_records.end() ? found->second : nullptr;
}

std::string CDlg_SelectGpsDbSourceForBeacon::Text(int key, int col) const {
    const CGPS_MpkData* record = Record(key);
    if (record == nullptr) {
        return {};
    }
    switch (col) {
    case 1:
        return record->GetRow().name;
    case 2:
        return record->GetRow().config;
    case 3: {
        std::string shown;
        NationDisplayName(record->GetRow().nation, shown);
        return shown;
    }
    case 4:
        return app::FormatTestDate(
            static_cast<std::time_t>(record->GetRow().GetTime()),
            CGestioneLingue::GetInstance(kGpsBeaconLanguageType)->GetLanguageIndex());
    default:
        return {};
    }
}

bool CDlg_SelectGpsDbSourceForBeacon::Less(int col, int a, int b) const {
    const CGPS_MpkData* ra = Record(a);
    const CGPS_MpkData* rb = Record(b);
    if (ra == nullptr || rb == nullptr) {
        return false;
    }
    switch (col) {
    case 1:
        return platform::CompareIgnoringCase1252(ra->GetRow().name, rb->GetRow().name) < 0;
    case 2:
        return platform::CompareIgnoringCase1252(ra->GetRow().config, rb->GetRow().config) < 0;
    case 3:
        // The stored nation text, not its display name.
        return platform::CompareIgnoringCase1252(ra->GetRow().nation, rb->GetRow().nation) < 0;
    case 4:
        return ra->GetRow().GetTime() < rb->GetRow().GetTime();
    default:
        return false;
    }
}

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
    std::stable_sort(m_order.begin(), m_order.end(),
                     [this, col](int a, int b) { return Less(col, a, b); });
    if (descending) {
        std::reverse(m_order.begin(), m_order.end());
    }
}

void CDlg_SelectGpsDbSourceForBeacon::Fill() {
    CollapsePreview();
    m_grid->SetRowCountKeepKinds(1);
    m_selectedRow = -1;
    CGPSManagerGlobal* manager = GetGPSManagerGlobal();
    const bool filtered = !manager->GetFilterOn();
    int number = 1;
    for (const int key : m_order) {
        const CGPS_MpkData* record = Record(key);
        if (record == nullptr) {
            continue;
        }
        if (filtered &&
            (!ListContains(record->GetRow().nation, manager->GetSelectedNations()) ||
             !ListContains(record->GetRow().config, manager->GetSelectedTrackTypes()))) {
            continue;
        }
        m_grid->AppendRow();
        const int row = m_grid->GetRowCount() - 1;
        m_grid->SetItemText(row, 0, QString::number(number++));
        m_grid->SetItemData(row, 0, key);
        for (int col = 1; col < kGpsBeaconColumns; ++col) {
            m_grid->SetItemText(row, col, QString::fromStdString(Text(key, col)));
        }
    }
    m_ok->setEnabled(false);
    m_grid->update();
}

void CDlg_SelectGpsDbSourceForBeacon::SortByColumn(int col) {
    if (col < 0 || col >= kGpsBeaconColumns) {
        return;
    }
    SGpsGridSort& sort = GetGPSManagerGlobal()->GetGridSort();
    const bool descending = col == sort.trackColumn ? !sort.trackDescending : false;
    const int selected = GetSelectedKey();
    SortKeys(col, descending);
    sort.trackColumn = col;
    sort.trackDescending = descending;
    Fill();
    for (int row = 1; row < m_grid->GetRowCount(); ++row) {
        if (selected >= 0 && m_grid->GetItemData(row, 0) == selected) {
            SelectRow(row);
        }
    }
}

int CDlg_SelectGpsDbSourceForBeacon::GetSelectedKey() const {
    if (m_grid == nullptr) {
        return m_chosenKey;
    }
    if (m_selectedRow < 1 || m_selectedRow >= m_grid->GetRowCount()) {
        return -1;
    }
    return static_cast<int>(m_grid->GetItemData(m_selectedRow, 0));
}

void CDlg_SelectGpsDbSourceForBeacon::SelectRow(int row) {
    if (m_grid == nullptr || row < 1 || row >= m_grid->GetRowCount()) {
        return;
    }
    if (m_selectedRow >= 1 && m_selectedRow < m_grid->GetRowCount()) {
        for (int col = 1; col < kGpsBeaconColumns; ++col) {
            m_grid->SetItemBkColour(m_selectedRow, col, kGpsBeaconWhite);
            m_grid->SetItemFgColour(m_selectedRow, col, kGpsBeaconBlack);
        }
        m_grid->RedrawRow(m_selectedRow);
    }
    m_selectedRow = row;
    for (int col = 1; col < kGpsBeaconColumns; ++col) {
        m_grid->SetItemBkColour(row, col, GetSysColor(COLOR_HIGHLIGHT));
        m_grid->SetItemFgColour(row, col, kGpsBeaconWhite);
    }
    m_grid->RedrawRow(row);
    m_ok->setEnabled(true);
    ShowPreview(Record(GetSelectedKey()));
}

void CDlg_SelectGpsDbSourceForBeacon::ShowPreview(CGPS_MpkData* record) {
    if (m_previewCollapsed) {
        m_previewCollapsed = false;
        resize(width(), height() + kPreviewGrowth);
    }
    if (m_previewDoc == nullptr) {
        m_previewDoc = std::make_unique<CGPSManagerDoc>(platform::HandleOf(this));
    }
    m_preview.reset();
    m_previewGroup->show();
    m_preview = std::make_unique<CView_GPS_AsDialog_Preview>(m_previewDoc.get(), record, this,
                                                             m_hostFactory);
    LayOut();
    m_preview->show();
    (void)m_preview->Create();
    const GpsPreviewStatus status = m_preview->GetLoadStatus();
    if (status == GpsPreviewStatus::Shown) {
        m_previewMessage->hide();
        return;
    }
    const bool noFile = status == GpsPreviewStatus::NothingLoaded;
    QString text = QString::fromStdString(
        noFile ? GpsBeaconText("No track file found\\nImpossible to show the track preview",
                               kGpsBeaconTable, "MSG_NO_TRACK_FILE_FOUND")
               : GpsBeaconText("ATTENTION:\\nSystem Error!\\nImpossible to show the track preview",
                               kGpsBeaconTable, "MSG_SYSTEM_ERROR"));
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    m_previewMessage->setText(text);
    m_previewMessage->show();
    m_previewMessage->raise();
}

void CDlg_SelectGpsDbSourceForBeacon::CollapsePreview() {
    m_preview.reset();
    if (m_previewGroup != nullptr) {
        m_previewGroup->hide();
        m_previewMessage->hide();
    }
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
    if (filter.DoModal() != 1) {
        return;
    }
    manager->SetFilterOn(filter.GetShowAll() != 0);
    manager->SetAllNations(filter.GetAllNations());
    manager->SetAllTrackTypes(filter.GetAllTrackTypes());
    manager->SetSelectedNations(filter.GetSelectedNations());
    manager->SetSelectedTrackTypes(filter.GetSelectedTrackTypes());
    const SGpsGridSort& sort = manager->GetGridSort();
    SortKeys(sort.trackColumn, sort.trackDescending);
    Fill();
}

void CDlg_SelectGpsDbSourceForBeacon::OnOK() {
    m_chosenKey = GetSelectedKey();
    if (m_chosenKey < 0) {
        return;
    }
    CMyChildCtrlDialog::OnOK();
}

bool CDlg_SelectGpsDbSourceForBeacon::DestroyWindow() {
    m_preview.reset();
    return CMyChildCtrlDialog::DestroyWindow();
}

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

void CDlg_SelectGpsDbSourceForBeacon::resizeEvent(QResizeEvent* event) {
    CMyChildCtrlDialog::resizeEvent(event);
    LayOut();
}

void CDlg_SelectGpsDbSourceForBeacon::LayOut() {
    if (m_grid == nullptr) {
        return;
    }
    const int oldWidth = m_grid->width();
    const bool defined = m_grid->GetColumnCount() >= kGpsBeaconColumns;
    if (m_widthsShared && defined && oldWidth > 0) {
        for (int col = 0; col < kGpsBeaconColumns; ++col) {
            const double current = static_cast<double>(m_grid->GetColumnWidth(col)) / oldWidth;
            if (std::abs(current - m_shares[static_cast<std::size_t>(col)]) > 0.01) {
                m_shares[static_cast<std::size_t>(col)] = current;
            }
        }
    }
    const int margin = 8;
    const int buttonHeight = 25;
    const QRect client = rect();
    // With the preview open the grid takes 7/12 of the height, the preview the rest.
    const int gridHeight =
        m_previewCollapsed ? client.height() - 3 * margin - buttonHeight : client.height() * 7 / 12;
    m_grid->setGeometry(margin, margin, client.width() - 2 * margin, gridHeight);
    const int y = client.height() - margin - buttonHeight;
    if (!m_previewCollapsed) {
        const QRect area(margin, 2 * margin + gridHeight, client.width() - 2 * margin,
                         y - 3 * margin - gridHeight);
        m_previewGroup->setGeometry(area);
        m_previewMessage->setGeometry(area.adjusted(margin, 2 * margin, -margin, -margin));
        if (m_preview != nullptr) {
            m_preview->setGeometry(area.adjusted(margin, 2 * margin, -margin, -margin));
        }
    }
    m_ok->setGeometry(client.width() / 2 - 130, y, 80, buttonHeight);
    m_selectCriteria->setGeometry(client.width() / 2 - 40, y, 80, buttonHeight);
    m_exit->setGeometry(client.width() / 2 + 50, y, 80, buttonHeight);
    const int width = m_grid->width();
    if (defined && width > 0) {
        for (int col = 0; col < kGpsBeaconColumns; ++col) {
            m_grid->SetColumnWidth(
                col, static_cast<int>(m_shares[static_cast<std::size_t>(col)] * width));
        }
        m_widthsShared = true;
    }
}
