// The lap-times view: construction, layout, the document's hints, activation, the settings
// dialog, the export and printing.

#include "trackmap/splits/ui/CView_SplitFisici.h"

#include "app/core/CommandIds.h"
#include "app/core/IAnalysisViewDocument.h"
#include "app/core/ISettingsDocument.h"
#include "base/CVEKGestioneUtility.h"
#include "charts/ui/IViewMainFrame.h"
#include "charts/ui/ViewDialogFactory.h"
#include "controls/CXListCtrl.h"
#include "controls/CXTabCtrl.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/listview/ListViewTypes.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/PrintInfo.h"
#include "profile/IFinestra.h"
#include "profile/ISalvaDatiSplitFisici.h"
#include "trackmap/splits/ui/TimingViewParts.h"

#include <QPushButton>

namespace {

// Gives the caller either a created view or null: when Create fails, the view is deleted here
// because nobody else holds it yet.
QWidget* CreateLapTimesView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_SplitFisici(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

// RuntimeClass hands out the address of this record, so it has to live as long as the program.
const CRuntimeClass kRuntimeClass{CView_SplitFisici::kClassName, &CreateLapTimesView};

} // namespace

CView_SplitFisici::CView_SplitFisici(IProfile* profile, QWidget* parent)
    : CViewBase(true, true, profile, parent) {
    m_compareTabText = Text("Test compare", "IDDFORM_TIMECOMPARE", "MSG_TESTCOMPARE");
    m_histoText = Text("histo", "IDD_FORM_SPLITMAPPA", "MSG_HISTO");
    // The list stays hidden until OnCreate has set its styles. Its control id must remain kListId,
    // since event() recognises the list's clicks by that id.
    m_list = new CXListCtrl(m_charSet, this);
    SetDlgCtrlID(m_list, kListId);
    m_list->hide();
    AddCommand(cmd::kExportToExcel, [this] { OnDataExport(); });
    AddUpdate(cmd::kExportToExcel, [](platform::CCmdUI& ui) { ui.Enable(true); });
}

CView_SplitFisici::~CView_SplitFisici() {
    // Releases the recorded split times of each test the document still holds. Both the document
    // and single tests can be null, and these are passed over.
    if (IAnalysisViewDocument* document = GetViewDocument()) {
        for (int i = 0; i < document->GetTestCount(); ++i) {
            if (CTLX* test = document->GetTest(i)) {
                test->FreeRecordedSplitTimes();
            }
        }
    }
}

const CRuntimeClass* CView_SplitFisici::RuntimeClass() {
    return &kRuntimeClass;
}

// All lookups write into the one member buffer, so each overwrites the last; returning a
// std::string gives the caller its own copy.
std::string CView_SplitFisici::Text(const char* defaultText, const char* table, const char* key) {
    return _LANG_String_Get(1, m_textBuffer.data(), defaultText, table, key, 10);
}

// --- Creation and layout -------------------------------------------------------------------------

int CView_SplitFisici::OnCreate(CCreateContext* context) {
    // A failure in the base class is passed on as -1 before the tabs or the list are touched.
    if (CViewBase::OnCreate(context) == -1) {
        return -1;
    }
    SetDlgCtrlID(m_tabs, kTabsId);
    // The settings come from the main toolbar's Settings command: no button on the tab row.
    if (QPushButton* button = GetSettingsButton()) {
        button->hide();
    }
    // The selection stays visible when the list loses the focus. Grid lines are added to the
    // extended styles already set, which a plain assignment would drop.
    m_list->ModifyStyle(0, LVS_SHOWSELALWAYS);
    (void)m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_GRIDLINES);
    m_list->show();
    return 0;
}

// Places the tab row across the top and gives the list the rest of the height from kListTop down.
// Either control may still be null when a layout is asked for.
void CView_SplitFisici::LayoutChildren() {
    const int w = width();
    const int h = height();
    if (m_tabs != nullptr) {
        m_tabs->setGeometry(0, 0, w, kTabsHeight);
    }
    if (m_list != nullptr) {
        // A window lower than kListTop would give a negative height, so it is held at 0.
        m_list->setGeometry(0, kListTop, w, std::max(0, h - kListTop));
    }
    if (QPushButton* button = GetSettingsButton()) {
        button->hide();
    }
}

void CView_SplitFisici::OnSize(UINT type, int cx, int cy) {
    CViewBase::OnSize(type, cx, cy);
    // The settings are fetched again on each resize, but the table is not refilled here; only the
    // positions change.
    ReadSettings();
    LayoutChildren();
}

// Finds the settings object through the frame's layout window and copies its values into
// m_settings. If the frame, window or settings are not there, m_pSettings becomes null and
// m_settings keeps its earlier values, so drawing and printing still have something to work with.
void CView_SplitFisici::ReadSettings() {
    const IAnalysisFrame* frame = GetAnalysisFrame();
    m_window = frame != nullptr ? frame->GetLayoutWindow() : nullptr;
    m_pSettings = m_window != nullptr ? m_window->GetSettingsSplitFisici() : nullptr;
    if (m_pSettings == nullptr) {
        return;
    }
    ISalvaDatiSplitFisici& s = *m_pSettings;
    m_settings.rowsAPage = s.GetRowsAPage();
    m_settings.columnsAPage = s.GetColumnsAPage();
    m_settings.fontHeight = s.GetFontHeight();
    m_settings.logic = s.GetLogic();
    m_settings.bestLapBold = s.GetBestLapBold();
    m_settings.bestSplitBold = s.GetBestSplitBold();
    m_settings.bestLapColor = s.GetBestLapColor();
    m_settings.bestSplitColor = s.GetBestSplitColor();
    m_settings.bestDoneColor = s.GetBestDoneColor();
    m_settings.statColor = s.GetStatColor();
    m_settings.istoBackgroundColor = s.GetIstoBackgroundColor();
    m_settings.istoForegroundPositiveColor = s.GetIstoForegroundPositiveColor();
    m_settings.istoForegroundNegativeColor = s.GetIstoForegroundNegativeColor();
    m_settings.istoStatColor = s.GetIstoStatColor();
}

// --- Framework and document ----------------------------------------------------------------------

void CView_SplitFisici::OnInitialUpdate() {
    CViewBase::OnInitialUpdate();
    // The settings and the layout come before the tabs, because RefreshTestTabs also fills the
    // table and should find current values.
    ReadSettings();
    LayoutChildren();
    RefreshTestTabs();
}

void CView_SplitFisici::OnUpdate(IDocumentView* /*sender*/, ViewHint hint,
                                 const HintPayload& payload) {
    // Kept before the switch so that it also records hints this view does nothing with.
    m_currentHint = hint;
    switch (hint) {
    // These hints can change which tests or laps exist, so the tabs are rebuilt along with the
    // table.
    case ViewHint::ReferenceSpeedChanged:
    case ViewHint::TestLapsChanged:
    case ViewHint::TestLoaded:
    case ViewHint::Unused22:
    case ViewHint::ChannelRangeChanged:
        RefreshTestTabs();
        return;
    case ViewHint::TestUnloaded: {
        const int* left = PayloadOf<int>(payload);
        // A count of 0 means that no test is left: the view asks the document to close it and
        // skips the rebuild. A hint without a count is treated as if tests remained, and the tabs
        // are rebuilt.
        if (left != nullptr && *left == 0) {
            if (IAnalysisViewDocument* document = GetViewDocument()) {
                document->AddViewToClose(this);
            }
            // Nothing of the unloaded test stays on show until the frame goes.
            m_list->DeleteAllItems();
            return;
        }
        RefreshTestTabs();
        return;
    }
    // The set of tests is unchanged, so the tabs stay; the values must be read first or the table
    // would be filled with the old ones.
    case ViewHint::SettingsApplied:
        ReadSettings();
        RefreshAll();
        return;
    default:
        return;
    }
}

void CView_SplitFisici::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    // The toolbar follows the activate flag, so it is switched on and off by the same call.
    // Without a main frame this step is left out.
    if (charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        frame->SetViewToolbar(charts::ViewToolbar::SplitTimes, activate);
    }
    CViewBase::OnActivateView(activate, activateView, deactiveView);
}

bool CView_SplitFisici::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto* message = static_cast<CWindowMessageEvent*>(event);
        // Both controls report through WM_NOTIFY, told apart by control id and notification code.
        // A message that is dealt with is flagged as handled and goes no further; anything else
        // falls through to the base class.
        if (message->message == WM_NOTIFY) {
            const NMHDR* header = message->Payload<NMHDR>();
            if (header != nullptr && header->idFrom == kTabsId && header->code == TCN_SELCHANGE) {
                OnTabSelChange();
                message->handled = true;
                return true;
            }
            // An NMITEMACTIVATE begins with an NMHDR, so its id and code can be tested first. The
            // row and column are read only once these show a click in the list.
            const auto* click = message->Payload<NMITEMACTIVATE>();
            if (click != nullptr && click->hdr.idFrom == kListId && click->hdr.code == NM_CLICK) {
                OnListClick(click->iItem, click->iSubItem);
                message->handled = true;
                return true;
            }
        }
    }
    return CViewBase::event(event);
}

// --- Tabs ----------------------------------------------------------------------------------------

void CView_SplitFisici::RefreshTestTabs() {
    // The tabs are rebuilt before anything reads them: a test unloaded since the last hint
    // leaves no tab behind.
    UpdateTestTabs();
    RefreshAll();
}

// The argument is ignored: the whole table is filled again whatever has changed.
void CView_SplitFisici::Recompute(int /*what*/) {
    RefreshAll();
}

// Refills the table without touching the tabs. When tests may have come or gone, use
// RefreshTestTabs, which rebuilds the tabs first and then comes here.
void CView_SplitFisici::RefreshAll() {
    // The column count can differ after a change of tests, so it is worked out anew before each
    // fill.
    m_slotCount = GetMaxSplitCount();
    FillTable(m_slotCount);
    update();
}

// --- Settings ------------------------------------------------------------------------------------

void CView_SplitFisici::OnSettings() {
    ISettingsDocument* document = GetDocument();
    // m_pSettings is null until ReadSettings has found a settings object, and the dialog needs
    // both.
    if (document == nullptr || m_pSettings == nullptr) {
        return;
    }
    // The lambda captures local variables by reference, so it has to run before this method
    // returns. The dialog's result is dropped and nothing is refreshed here; new values are taken
    // over when the SettingsApplied hint arrives.
    RunWithBarToggleOff(
        [&] { (void)charts::ViewDialogFactory().RunLapTimesDialog(*document, *m_pSettings); });
}

void CView_SplitFisici::ReopenWindow() {
    ReopenWindowOfKind(cmd::kLapTimes, WindowKind::LapTimes);
}

// --- Export --------------------------------------------------------------------------------------

void CView_SplitFisici::OnDataExport() {
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return;
    }
    // No selected test means that the export covers all tests of the document, and the general
    // data folder is suggested instead of the test's own.
    CTLX* selected = GetSelectedTabTest();
    const std::string folder =
        selected != nullptr ? selected->GetFolderPath() : CVEKGestioneUtility::GetDataFolder();
    const std::string path = splits::ChooseExportPath(folder, this);
    // An empty path ends the export before any cell is gathered.
    if (path.empty()) {
        return;
    }
    std::vector<SXListExportCell> cells;
    // A single test is placed at position 0. Otherwise each test uses its index in the document,
    // so a null test leaves its position unused.
    if (selected != nullptr) {
        splits::AppendTestInfoCells(*selected, 0, cells);
    } else {
        for (int i = 0; i < document->GetTestCount(); ++i) {
            if (const CTLX* test = document->GetTest(i)) {
                splits::AppendTestInfoCells(*test, i, cells);
            }
        }
    }
    (void)splits::ExportList(*m_list, cells, path, this);
}

// --- Printing ------------------------------------------------------------------------------------

bool CView_SplitFisici::OnPreparePrinting(PrintInfo* info) {
    if (info == nullptr) {
        return false;
    }
    // The count follows the list as it is now filled and the page size in the settings. PrintBody
    // must use the same rows and columns per page, or the pages would not match this count.
    m_pageCount = splits::CountListPages(m_list->GetItemCount(), m_list->GetColumnCount(),
                                         m_settings.rowsAPage, m_settings.columnsAPage);
    // The last page has to be known before DoPreparePrinting receives the info.
    info->SetMaxPage(static_cast<UINT>(m_pageCount));
    return DoPreparePrinting(info);
}

void CView_SplitFisici::OnPrint(CDC* dc, PrintInfo* info) {
    // PrintBody gets only the device and the area, so the page number is stored for it before the
    // base class starts printing. Without an info the previous number stays.
    if (info != nullptr) {
        m_printPage = static_cast<int>(info->currentPage);
    }
    CViewBase::OnPrint(dc, info);
}

void CView_SplitFisici::PrintBody(CDC& dc, const CRect& body) {
    // The columns come before the rows here, the reverse of CountListPages; swapping two integers
    // would compile without a warning.
    m_list->PrintList(&dc, body, m_printPage, m_settings.fontHeight, m_settings.columnsAPage,
                      m_settings.rowsAPage);
}

// --- What the view leaves to others --------------------------------------------------------------

void CView_SplitFisici::AddTestPages(const std::vector<ITestPagesHost*>& /*hosts*/) {}

void CView_SplitFisici::AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) {}

// This view keeps no record per test, which is why ApplySettingsToTest below has nothing to do.
std::unique_ptr<CViewBase::SProve> CView_SplitFisici::CreateTestRecord(CTLX* /*test*/) {
    return nullptr;
}

void CView_SplitFisici::CreateGeneralSettings() {}

void CView_SplitFisici::ApplySettingsToTest(int /*code*/, SProve& /*record*/) {}
