// The browser's lap page: the lap list of the selected tab's test, its images and texts, the
// commands on the selected laps, the lap context menu and the page's button availability.

#include "testdb/ui/CView_DB.h"

#include "app/docui/TestTabStrips.h"
#include "controls/CXListCtrl.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXGiro.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXTrattoList.h"
#include "data/LapTimeText.h"
#include "platform/NumberText.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/LanguageWidgets.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/WindowStyles.h"
#include "profile/IProfile.h"
#include "testdb/ui/BrowserMessages.h"
#include "app/core/ITestsBrowserDocument.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QMenu>

#include <algorithm>
#include <array>

namespace {

using testdb::EnableButtonMode;
using testdb::HideButtonMode;
using testdb::LapImage;
using testdb::LapMenuCommand;

constexpr const char* kMsgTable = "MSG_TABLE";
constexpr int kFirstSplitColumn = 6;
constexpr int kLastSplitColumn = 11;

// Menu 245 as the lap list uses it.
const std::vector<SMenuEntry>& LapMenuDescription() {
    static const std::vector<SMenuEntry> entries{
        {static_cast<int>(LapMenuCommand::OpenTlxFile), "Open tlx file"},
        {static_cast<int>(LapMenuCommand::LoadMap), "Load map"},
        {static_cast<int>(LapMenuCommand::UnloadTest), "Unload test"},
        {static_cast<int>(LapMenuCommand::SetAsReference), "Set as reference"},
        {static_cast<int>(LapMenuCommand::ShowRelatedFile), "Show related file"},
        {static_cast<int>(LapMenuCommand::Enable), "Enable"},
        {static_cast<int>(LapMenuCommand::Disable), "Disable"},
        {static_cast<int>(LapMenuCommand::ShowLap), "Show lap"},
        {static_cast<int>(LapMenuCommand::HideLap), "Hide lap"},
        {static_cast<int>(LapMenuCommand::MergeWithNext), "Merge to the next lap"},
        {static_cast<int>(LapMenuCommand::InsertLap), "Insert lap"},
        {static_cast<int>(LapMenuCommand::ShowBestLap), "Show Best lap"},
        {static_cast<int>(LapMenuCommand::ShowAllLaps), "Show All laps"},
    };
    return entries;
}

constexpr std::array<LapMenuCommand, 7> kAlwaysRemoved{
    LapMenuCommand::OpenTlxFile,    LapMenuCommand::LoadMap,         LapMenuCommand::UnloadTest,
    LapMenuCommand::SetAsReference, LapMenuCommand::ShowRelatedFile, LapMenuCommand::ShowBestLap,
    LapMenuCommand::ShowAllLaps};

// The captions of the toggling buttons, fetched at their first use and kept for the run.
const std::string& EnableCaption(EnableButtonMode mode) {
    static std::array<std::string, 2> captions;
    static std::array<bool, 2> fetched{};
    const auto i = static_cast<std::size_t>(mode);
    if (!fetched[i]) {
        captions[i] =
            mode == EnableButtonMode::Enable
                ? testdb::BrowserText("IDC_BTN_ENABLELAP", CView_DB::kTable, "Enable lap")
                : testdb::BrowserText("IDC_BTN_DISABLELAP", CView_DB::kTable, "Disable lap");
        fetched[i] = true;
    }
    return captions[i];
}

const std::string& HideCaption(HideButtonMode mode) {
    static std::array<std::string, 2> captions;
    static std::array<bool, 2> fetched{};
    const auto i = static_cast<std::size_t>(mode);
    if (!fetched[i]) {
        captions[i] = mode == HideButtonMode::Hide
                          ? testdb::BrowserText("IDC_BTN_HIDELAP", CView_DB::kTable, "Hide lap")
                          : testdb::BrowserText("IDC_BTN_SHOWLAP", CView_DB::kTable, "Show lap");
        fetched[i] = true;
    }
    return captions[i];
}

CView_DB::LapSplitDialogRunner& LapSplitRunner() {
    static CView_DB::LapSplitDialogRunner runner;
    return runner;
}

CView_DB::TestInfoDialogRunner& TestInfoRunner() {
    static CView_DB::TestInfoDialogRunner runner;
    return runner;
}

// The laps the list shows: the records the header counts.
int LapCount(const CTLX& test) {
    const int header = test.GetHeader().GetLapCount();
    return std::clamp(header, 0, static_cast<int>(test.GetLapRecords().size()));
}

const TlxLapRecord& Record(const CTLX& test, int lap) {
    return test.GetLapRecords()[static_cast<std::size_t>(lap)];
}

// The reference lap's time: the lap of the best-lap number, else the first complete lap.
std::uint32_t ReferenceLapTime(const CTLX& test, int count) {
    const std::int16_t best = test.GetHeader().GetBestLapNumber();
    for (int j = 0; j < count; ++j) {
        if (Record(test, j).GetLapNumber() == best) {
            return Record(test, j).GetOfficialMs();
        }
    }
    for (int j = 0; j < count; ++j) {
        if (test.IsLapComplete(j)) {
            return Record(test, j).GetOfficialMs();
        }
    }
    return 0;
}

std::uint32_t AddClamped(std::uint32_t a, std::uint32_t b) {
    const std::uint64_t sum = std::uint64_t{a} + b;
    return sum > 0xFFFFFFFFULL ? 0xFFFFFFFFU : static_cast<std::uint32_t>(sum);
}

} // namespace

// --- Hooks and helpers --------------------------------------------------------------------------

void CView_DB::SetLapSplitDialogRunner(LapSplitDialogRunner runner) {
    LapSplitRunner() = std::move(runner);
}

void CView_DB::SetTestInfoDialogRunner(TestInfoDialogRunner runner) {
    TestInfoRunner() = std::move(runner);
}

CTLX* CView_DB::TestOfSelectedTab() const {
    return m_document.GetTestOfSelectedTab(CXTabCtrlStrip(*m_tabStrip), 1);
}

int CView_DB::TestSegmentCount(CTLX& test) const {
    const CTLXTrattoList* segments = test.GetSegmentList();
    return segments != nullptr ? segments->GetCount() : 0;
}

bool CView_DB::LapHasShownSegment(CTLX& test, int lapIndex, int* segmentId) const {
    const CTLXGiroList* laps = test.GetLapList();
    const CTLXGiro* lap = laps != nullptr ? laps->GetAt(lapIndex) : nullptr;
    int id = -1;
    const bool shown = lap != nullptr && lap->FindSegmentId(id);
    if (segmentId != nullptr) {
        *segmentId = id;
    }
    return shown;
}

std::vector<int> CView_DB::SelectedLaps() const {
    std::vector<int> laps;
    for (int i = m_lapList->GetNextItem(-1, LVNI_SELECTED); i >= 0;
         i = m_lapList->GetNextItem(i, LVNI_SELECTED)) {
        laps.push_back(static_cast<int>(m_lapList->GetItemData(i)));
    }
    return laps;
}

void CView_DB::SetLapRowImage(int row, LapImage image) {
    (void)m_lapList->SetItemImage(row, static_cast<int>(image));
}

void CView_DB::SetEnableMode(EnableButtonMode mode) {
    m_enableMode = mode;
    QAbstractButton* button = Button(BrowserControl::EnableLap);
    button->setText(QString::fromStdString(EnableCaption(mode)));
    button->setEnabled(true);
}

void CView_DB::SetHideMode(HideButtonMode mode) {
    m_hideMode = mode;
    QAbstractButton* button = Button(BrowserControl::HideLap);
    button->setText(QString::fromStdString(HideCaption(mode)));
    button->setEnabled(true);
}

// --- The list ------------------------------------------------------------------------------------

std::string CView_DB::FormatPercentOnReference(CTLX* test, int lapIndex,
                                               std::uint32_t referenceMs) const {
    if (test == nullptr || lapIndex < 0 || lapIndex >= LapCount(*test) || referenceMs == 0 ||
        !test->IsLapComplete(lapIndex)) {
        return {};
    }
    const std::uint32_t lapMs = Record(*test, lapIndex).GetOfficialMs();
    if (lapMs == referenceMs) {
        return testdb::BrowserText("MSGAPP_REFERENCE", kMsgTable, "Reference");
    }
    return platform::FormatC("%4.2f %%", static_cast<double>(lapMs) / referenceMs * 100.0);
}

void CView_DB::FillLapList(CTLX* test) {
    if (test == nullptr) {
        return;
    }
    const int count = LapCount(*test);
    const std::uint32_t referenceMs = ReferenceLapTime(*test, count);
    m_lapList->DeleteAllItems();
    std::vector<testdb::SLapNumber> numbers;
    for (int j = 0; j < count; ++j) {
        const TlxLapRecord& r = Record(*test, j);
        numbers.push_back({r.GetLapNumber(), static_cast<std::uint16_t>(r.GetRunNumber())});
    }
    const testdb::SLapNumbering numbering = testdb::NumberLaps(numbers);
    HDITEM caption;
    caption.mask = HDI_TEXT;
    caption.pszText =
        QString::fromStdString(numbering.singleRun ? Text("MSG_RUNLAPN_1RUN", "Lap n.")
                                                   : Text("MSG_RUNLAPN", "Run/Lap n."));
    (void)m_lapList->GetHeaderCtrl()->SetItem(1, &caption);
    std::uint32_t startMs = 0;
    int row = 0;
    for (int j = 0; j < count; ++j) {
        const TlxLapRecord& r = Record(*test, j);
        // A hidden disabled lap still takes its time from the beginning.
        if (m_onlyEnabledLaps == 0 || r.GetEnabled() != 0) {
            SetLapRow(*test, row++, j, numbering.texts[static_cast<std::size_t>(j)], startMs,
                      referenceMs);
        }
        startMs = AddClamped(startMs, r.GetOfficialMs());
    }
    ApplyStoredOrder(*m_lapList, m_lapOrder, kLapListColumnCount);
    if (m_firstLapFillDone == 0) {
        m_firstLapFillDone = 1;
        for (int c = 0; c < kLapListColumnCount; ++c) {
            m_lapList->SetColumnWidth(c, LVSCW_AUTOSIZE_USEHEADER);
        }
        ReadBackColumns();
    } else {
        // The columns the first fill sized follow the new texts (a merged lap's longer cause)
        // unless the user has given them a width of their own.
        m_lapList->RefitContentSizedColumns();
    }
}

void CView_DB::SetLapRow(CTLX& test, int row, int lapIndex, const std::string& number,
                         std::uint32_t startMs, std::uint32_t referenceMs) {
    const TlxLapRecord& r = Record(test, lapIndex);
    const LapImage image =
        testdb::LapImageFor(r.GetEnabled() != 0, LapHasShownSegment(test, lapIndex, nullptr));
    const int item = m_lapList->InsertItem(row, QString::number(lapIndex + 1));
    SetLapRowImage(item, image);
    (void)m_lapList->SetItemData(item, static_cast<DWORD_PTR>(lapIndex));
    const auto set = [this, item](int column, const std::string& text) {
        (void)m_lapList->SetItemText(item, column, QString::fromStdString(text));
    };
    set(1, number);
    set(2, test.GetLapTimeText(lapIndex));
    set(3, FormatPercentOnReference(&test, lapIndex, referenceMs));
    set(4, LapTimeToString(startMs));
    if (r.GetLengthSamples() == 0) {
        set(5,
            testdb::BrowserText("MSGAPP_LAPS_WITHOUT_SAMPLES", kMsgTable, "(Lap without samples)"));
    } else {
        const testdb::SLapCause cause = testdb::LapCauseFor(r.GetKind());
        set(5, testdb::BrowserText(cause.key, testdb::kLapCauseTable, cause.text));
    }
    const CTLXGiroList* laps = test.GetLapList();
    const CTLXGiro* lap = laps != nullptr ? laps->GetAt(lapIndex) : nullptr;
    for (int k = 0; lap != nullptr && k < lap->GetSplitsInUse(); ++k) {
        if (kFirstSplitColumn + k <= kLastSplitColumn) {
            set(kFirstSplitColumn + k, lap->GetSplitTimeText(k, true));
        }
    }
}

void CView_DB::UpdateLapImages(CTLX* test) {
    // Without laps there is no lap to take a row's state from.
    if (test == nullptr || LapCount(*test) == 0) {
        return;
    }
    const int count = LapCount(*test);
    for (int i = 0; i < m_lapList->GetItemCount(); ++i) {
        const int lap = static_cast<int>(m_lapList->GetItemData(i) % static_cast<DWORD_PTR>(count));
        const LapImage image = testdb::LapImageFor(Record(*test, lap).GetEnabled() != 0,
                                                   LapHasShownSegment(*test, lap, nullptr));
        SetLapRowImage(i, image);
    }
}

// --- Selection, availability and the menu ---------------------------------------------------------

testdb::SLapSelection CView_DB::CurrentLapSelection(int clickedRow) const {
    testdb::SLapSelection s;
    CTLX* test = TestOfSelectedTab();
    if (test == nullptr) {
        return s;
    }
    const int count = LapCount(*test);
    s.testSegments = TestSegmentCount(*test);
    s.gpsValid = test->GetGpsValid() != 0;
    int onlyRow = -1;
    for (int i = m_lapList->GetNextItem(-1, LVNI_SELECTED); i >= 0;
         i = m_lapList->GetNextItem(i, LVNI_SELECTED)) {
        const int lap = static_cast<int>(m_lapList->GetItemData(i));
        if (lap < 0 || lap >= count) {
            continue;
        }
        ++s.selected;
        onlyRow = i;
        const bool shown = LapHasShownSegment(*test, lap, nullptr);
        s.shown += shown ? 1 : 0;
        s.notShown += shown ? 0 : 1;
        s.disabled += Record(*test, lap).GetEnabled() == 0 ? 1 : 0;
    }
    const int row = clickedRow >= 0 ? clickedRow : (s.selected == 1 ? onlyRow : -1);
    if (row >= 0 && row < m_lapList->GetItemCount()) {
        s.image = static_cast<LapImage>(m_lapList->GetItemImage(row));
        s.lastRow = row == m_lapList->GetItemCount() - 1;
        s.lastLap = static_cast<int>(m_lapList->GetItemData(row)) == count - 1;
    }
    return s;
}

void CView_DB::ApplyLapAvailability() {
    // The dialogs that live elsewhere are offered only once their runners are set.
    Button(BrowserControl::AdvancedInfo)->setEnabled(static_cast<bool>(TestInfoRunner()));
    if (TestOfSelectedTab() == nullptr) {
        Button(BrowserControl::ManageLapSplit)->setEnabled(false);
        return;
    }
    const testdb::SLapButtons buttons = testdb::LapButtonsFor(CurrentLapSelection());
    if (buttons.enableMode) {
        SetEnableMode(*buttons.enableMode);
    }
    if (buttons.hideMode) {
        SetHideMode(*buttons.hideMode);
    }
    Button(BrowserControl::ManageLapSplit)
        ->setEnabled(buttons.manageLapSplit && static_cast<bool>(LapSplitRunner()));
    Button(BrowserControl::InsertLap)->setEnabled(buttons.insertLap);
    Button(BrowserControl::MergeLap)->setEnabled(buttons.mergeLap);
    Button(BrowserControl::EnableLap)->setEnabled(buttons.enableButton);
    Button(BrowserControl::HideLap)->setEnabled(buttons.hideButton);
}

void CView_DB::ShowLapListMenu(CPoint screenPoint, int clickedRow) {
    if (TestOfSelectedTab() == nullptr) {
        return;
    }
    CPopupMenu menu(LapMenuDescription());
    for (const LapMenuCommand always : kAlwaysRemoved) {
        (void)menu.RemoveMenu(static_cast<int>(always));
    }
    const std::vector<LapMenuCommand> kept =
        testdb::LapMenuEntriesFor(CurrentLapSelection(clickedRow));
    for (const int id : menu.GetCommandIds()) {
        if (std::find(kept.begin(), kept.end(), static_cast<LapMenuCommand>(id)) == kept.end()) {
            (void)menu.RemoveMenu(id);
        }
    }
    (void)__LANG_FillMenuI(1, menu.GetMenu(), "IDR_DX_PRINCIPALE", 10);
    const int chosen = menu.TrackPopupMenu(screenPoint, this);
    if (chosen != 0) {
        (void)OnCommand(chosen);
    }
}

void CView_DB::OnLapListNotify(unsigned code, const void* payload) {
    if (code == NM_RCLICK) {
        const auto* click = static_cast<const NMITEMACTIVATE*>(payload);
        const QPoint global = m_lapList->mapToGlobal(m_lapList->ClientToWidget(click->ptAction));
        ShowLapListMenu(CPoint(global.x(), global.y()), click->iItem);
    } else if (code == NM_DBLCLK) {
        OnLapListDoubleClick(static_cast<const NMITEMACTIVATE*>(payload)->iItem);
    } else if (code == LVN_COLUMNCLICK) {
        OnLapListColumnClick(static_cast<const NMLISTVIEW*>(payload)->iSubItem);
    }
}

void CView_DB::OnLapListDoubleClick(int row) {
    CTLX* test = TestOfSelectedTab();
    if (test == nullptr || row < 0 || row >= m_lapList->GetItemCount()) {
        return;
    }
    const int lap = static_cast<int>(m_lapList->GetItemData(row));
    const auto image = static_cast<LapImage>(m_lapList->GetItemImage(row));
    if (image == LapImage::EnabledShown || image == LapImage::EnabledHidden) {
        int segment = -1;
        if (LapHasShownSegment(*test, lap, &segment)) {
            m_document.HideLap(test, segment, Notify::Yes);
        } else {
            (void)m_document.ShowLap(test, lap, Notify::Yes);
        }
    } else if (image == LapImage::DisabledHidden) {
        m_document.SetLapEnabled(test, lap, true, Notify::Yes);
    }
}

void CView_DB::OnLapListColumnClick(int column) {
    if (column < 0 || column >= kLapListColumnCount) {
        return;
    }
    int sortColumn = column;
    testdb::SortKeyKind kind = testdb::SortKeyKind::LapTime;
    std::size_t flag = 2;
    if (column == 0 || column == 4) {
        sortColumn = 0;
        kind = testdb::SortKeyKind::Integer;
        flag = 0;
    } else if (column == 1) {
        kind = testdb::SortKeyKind::Text;
        flag = 0;
    } else if (column == 3) {
        sortColumn = 2;
    } else if (column == 5) {
        kind = testdb::SortKeyKind::Text;
        flag = 1;
    }
    SortListByColumn(*m_lapList, sortColumn, m_lapSortAscending[flag] != 0, kind);
    m_lapSortAscending[flag] = m_lapSortAscending[flag] != 0 ? 0 : 1;
}

// --- Commands ------------------------------------------------------------------------------------

void CView_DB::SetSelectedLapsEnabled(bool enable) {
    CTLX* test = TestOfSelectedTab();
    if (test == nullptr) {
        return;
    }
    const std::vector<int> laps = SelectedLaps();
    for (std::size_t i = 0; i < laps.size(); ++i) {
        // One refill of the list, after the last lap.
        const Notify notify = i + 1 == laps.size() ? Notify::Yes : Notify::No;
        m_document.SetLapEnabled(test, laps[i], enable, notify);
    }
}

void CView_DB::OnEnableLaps() {
    SetSelectedLapsEnabled(true);
}

void CView_DB::OnDisableLaps() {
    SetSelectedLapsEnabled(false);
}

void CView_DB::OnShowLaps() {
    CTLX* test = TestOfSelectedTab();
    if (test == nullptr) {
        return;
    }
    std::vector<int> laps;
    for (int i = m_lapList->GetNextItem(-1, LVNI_SELECTED); i >= 0;
         i = m_lapList->GetNextItem(i, LVNI_SELECTED)) {
        if (m_lapList->GetItemImage(i) != static_cast<int>(LapImage::DisabledShown)) {
            laps.push_back(static_cast<int>(m_lapList->GetItemData(i)));
        }
    }
    for (const int lap : laps) {
        (void)m_document.ShowLap(test, lap, Notify::Yes);
    }
}

void CView_DB::OnHideLaps() {
    CTLX* test = TestOfSelectedTab();
    if (test == nullptr) {
        return;
    }
    for (const int lap : SelectedLaps()) {
        int segment = -1;
        if (LapHasShownSegment(*test, lap, &segment)) {
            m_document.HideLap(test, segment, Notify::Yes);
        }
    }
}

void CView_DB::OnMergeLap() {
    CTLX* test = TestOfSelectedTab();
    const std::vector<int> laps = SelectedLaps();
    if (test != nullptr && laps.size() == 1) {
        m_document.MergeLapWithNext(test, laps.front());
    }
}

void CView_DB::OnInsertLap() {
    CTLX* test = TestOfSelectedTab();
    const std::vector<int> laps = SelectedLaps();
    if (test != nullptr && laps.size() == 1) {
        m_document.InsertLapAtTime(test, laps.front());
    }
}

void CView_DB::OnManageLapSplit() {
    CTLX* test = TestOfSelectedTab();
    if (test == nullptr || !LapSplitRunner()) {
        return;
    }
    if (LapSplitRunner()(m_document, *test, this) == IDOK) {
        testdb::ShowBrowserMessage(this,
                                   testdb::BrowserText("MSG_GPS_LAP_TIMES_RECALCULATED_OK",
                                                       "IDD_DLG_GPSMANAGER_SPLITTER_DLGS",
                                                       "Lap Times succesfully calculated"),
                                   platform::MessageIcon::Information);
    }
}

void CView_DB::OnAdvancedInfo() {
    CTLX* test = TestOfSelectedTab();
    if (test != nullptr && TestInfoRunner()) {
        TestInfoRunner()(m_document, *test, this);
    }
}

void CView_DB::OnViewOnlyEnabledLaps() {
    m_useCriteria = m_useCriteriaBox->isChecked() ? 1 : 0;
    m_onlyEnabledLaps = Button(BrowserControl::OnlyEnabledLaps)->isChecked() ? 1 : 0;
    if (m_profile != nullptr) {
        m_profile->SetMostraSoloAbilitati(m_onlyEnabledLaps);
    }
    m_document.SendViewHint(nullptr, ViewHint::TestLapsChanged);
}

void CView_DB::CloseTestOfSelectedTab() {
    CTLX* test = TestOfSelectedTab();
    if (test == nullptr) {
        return;
    }
    // A test the user keeps after a failed save stays loaded; the tabs show what is loaded.
    (void)m_document.UnloadTest(test);
    RebuildTabs();
}

bool CView_DB::OnLapCommand(int commandId) {
    switch (commandId) {
    case static_cast<int>(LapMenuCommand::Enable):
        OnEnableLaps();
        return true;
    case static_cast<int>(LapMenuCommand::Disable):
        OnDisableLaps();
        return true;
    case static_cast<int>(BrowserControl::EnableLap):
        m_enableMode == EnableButtonMode::Disable ? OnDisableLaps() : OnEnableLaps();
        return true;
    case static_cast<int>(LapMenuCommand::ShowLap):
        OnShowLaps();
        return true;
    case static_cast<int>(LapMenuCommand::HideLap):
        OnHideLaps();
        return true;
    case static_cast<int>(BrowserControl::HideLap):
        m_hideMode == HideButtonMode::Show ? OnShowLaps() : OnHideLaps();
        return true;
    case static_cast<int>(LapMenuCommand::MergeWithNext):
    case static_cast<int>(BrowserControl::MergeLap):
        OnMergeLap();
        return true;
    case static_cast<int>(LapMenuCommand::InsertLap):
    case static_cast<int>(BrowserControl::InsertLap):
        OnInsertLap();
        return true;
    case static_cast<int>(BrowserControl::ManageLapSplit):
        OnManageLapSplit();
        return true;
    case static_cast<int>(BrowserControl::AdvancedInfo):
        OnAdvancedInfo();
        return true;
    case static_cast<int>(BrowserControl::LapCloseTest):
        CloseTestOfSelectedTab();
        return true;
    case static_cast<int>(BrowserControl::OnlyEnabledLaps):
        OnViewOnlyEnabledLaps();
        return true;
    case static_cast<int>(BrowserControl::ExportToExcel):
        OnExportLapsToExcel();
        return true;
    case static_cast<int>(LapMenuCommand::LoadMap):
        m_document.RunMapManager();
        return true;
    default:
        return false;
    }
}
