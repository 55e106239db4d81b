// The channels report view: creation, layout, the document's hints, activation, settings,
// export and printing.

#include "trackmap/reports/ui/CView_RapportoMisure.h"

#include "app/CUserFolderTestSearch.h"
#include "app/core/CommandIds.h"
#include "app/core/IAnalysisViewDocument.h"
#include "app/core/ISettingsDocument.h"
#include "app/docui/CXFileDialog.h"
#include "base/CVEKGestioneUtility.h"
#include "charts/ui/IViewMainFrame.h"
#include "charts/ui/ViewDialogFactory.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "platform/FileIo.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/PrintInfo.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowEnvironment.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiRapportoMisure.h"
#include "trackmap/CVEKGestioneMappa.h"
#include "trackmap/reports/ui/CXListCtrlChanRepValues.h"
#include "trackmap/reports/ui/CXListCtrl_RapportoMisure_Header.h"

#include <QPushButton>

#include <algorithm>
#include <cctype>

namespace {

// A view whose creation fails is deleted here and null is returned, so the caller gets either a
// created view or nothing to release.
QWidget* CreateChannelReportView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_RapportoMisure(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

// RuntimeClass hands out this object's address, so it has to live as long as the program.
const CRuntimeClass kChannelReportRuntimeClass{CView_RapportoMisure::kClassName,
                                               &CreateChannelReportView};

// The chosen path's format: text for a name ending in ".txt" (any case), else the worksheet.
XListExportFormat ChanRepFormatOf(const std::string& path) {
    // Shorter names cannot hold the ending, and size() - 4 would wrap around and make substr
    // throw.
    if (path.size() < 4) {
        return XListExportFormat::Excel;
    }
    std::string tail = path.substr(path.size() - 4);
    // tolower is undefined for negative values, so each byte goes through unsigned char; accented
    // letters in a path can be negative as plain char. "run.TXT" gives text, "run.xls" and "run"
    // the worksheet.
    std::transform(tail.begin(), tail.end(), tail.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return tail == ".txt" ? XListExportFormat::Text : XListExportFormat::Excel;
}

} // namespace

CView_RapportoMisure::CView_RapportoMisure(IProfile* profile, QWidget* parent)
    : CViewBase(true, true, profile, parent) {
    // The header is made before the values list, whose constructor takes a reference to it.
    m_header = new CXListCtrl_RapportoMisure_Header(m_charSet, this);
    SetDlgCtrlID(m_header, kHeaderId);
    m_values = new CXListCtrlChanRepValues(*m_header, this);
    SetDlgCtrlID(m_values, kValuesId);
    AddCommand(cmd::kAddReportObjects, [this] { OnAddReportObjects(); });
    AddUpdate(cmd::kAddReportObjects, [](platform::CCmdUI& ui) { ui.Enable(true); });
    // The command is enabled under the same condition that OnDataExport checks again before it
    // uses the selected test.
    AddCommand(cmd::kExportToExcel, [this] { OnDataExport(); });
    AddUpdate(cmd::kExportToExcel,
              [this](platform::CCmdUI& ui) { ui.Enable(GetSelectedTabTest() != nullptr); });
}

CView_RapportoMisure::~CView_RapportoMisure() = default;

const CRuntimeClass* CView_RapportoMisure::RuntimeClass() {
    return &kChannelReportRuntimeClass;
}

// --- Creation, settings, layout ------------------------------------------------------------------

int CView_RapportoMisure::OnCreate(CCreateContext* context) {
    if (CViewBase::OnCreate(context) == -1) {
        return -1;
    }
    // The report has no Settings button of its own: the toolbar's command opens the dialog.
    if (QPushButton* button = GetSettingsButton()) {
        button->hide();
    }
    ReadSettings();
    m_header->show();
    m_values->show();
    return 0;
}

// Follows the chain from frame to window to settings. Without a frame the earlier window stays in
// use; without a window m_settings becomes null, and the page fields then keep their last values.
void CView_RapportoMisure::ReadSettings() {
    const IAnalysisFrame* frame = GetAnalysisFrame();
    m_window = frame != nullptr ? frame->GetLayoutWindow() : m_window;
    if (m_profile != nullptr) {
        m_layout = m_profile->GetCurrentLayout();
    }
    m_settings = m_window != nullptr ? m_window->GetSettingsRapportoMisure() : nullptr;
    ReadPageSettings();
}

// Copies the page sizes into members that both the page count and the page drawing read, so the
// two work from the same numbers.
void CView_RapportoMisure::ReadPageSettings() {
    if (m_settings == nullptr) {
        return;
    }
    m_rowsAPage = m_settings->GetRowsAPage();
    m_columnsAPage = m_settings->GetColumnsAPage();
    m_fontHeight = m_settings->GetFontHeight();
}

// The settings are fetched again on each resize, before the controls are laid out.
void CView_RapportoMisure::OnSize(UINT type, int cx, int cy) {
    CViewBase::OnSize(type, cx, cy);
    ReadSettings();
    LayoutControls();
}

void CView_RapportoMisure::LayoutControls() {
    // A resize can come before the tabs exist or belong to this view. Nothing is placed then, and
    // OnInitialUpdate calls this again once the base has done its update.
    if (m_tabs == nullptr || m_tabs->parentWidget() != this) {
        return;
    }
    const bool at96 = platform::WindowEnvironment().GetDisplayDpi() == 96;
    const int tab = at96 ? kTabHeightAt96Dpi : kTabHeightOtherDpi;
    const bool version6 = IsWindowsVersion6();
    // The header is 35 high on version 6 at 96 DPI and 40 at other densities; otherwise it is 30
    // or 35, and the grid then starts one pixel higher to overlap it.
    const int header = (version6 ? 35 : 30) + (at96 ? 0 : 5);
    const int w = width();
    m_tabs->setGeometry(0, 0, w, tab);
    m_tabs->show();
    if (QPushButton* button = GetSettingsButton()) {
        button->hide();
    }
    m_header->setGeometry(0, tab, w, header);
    const int gridTop = tab + header - (version6 ? 0 : 1);
    // A window too low for the grid gives it height 0, not a negative one: height 50 with gridTop
    // 60 would come to -13.
    m_values->setGeometry(0, gridTop, w, std::max(0, height() - 3 - gridTop));
    // Drawn after the header, so its first line covers the header's last.
    m_values->raise();
}

// The order matters. Init needs the window and layout that ReadSettings finds, and m_initialised
// has to be set before the base's update, because Refresh ignores calls until then. The last
// Refresh builds the report even when the base found no change.
void CView_RapportoMisure::OnInitialUpdate() {
    ReadSettings();
    m_header->Init(m_window, GetViewDocument(), m_profile, m_layout, m_values, this);
    // Minimum and maximum of up to two channels when the window shows no statistic yet, before
    // the first build.
    if (m_profile != nullptr && m_window != nullptr) {
        m_profile->SetDefaultMinMaxStatistics(m_window);
    }
    m_initialised = true;
    // The base's update fills the test tabs, selects the last and builds when it changed.
    CViewBase::OnInitialUpdate();
    LayoutControls();
    Refresh();
}

// The argument is ignored, since a recompute of whatever kind rebuilds the whole grid.
void CView_RapportoMisure::Recompute(int /*what*/) {
    Refresh();
}

// Calls that arrive before OnInitialUpdate has set up the header do nothing. The selected test is
// looked up on each call, so callers that change the tabs must do so first.
void CView_RapportoMisure::Refresh() {
    if (!m_initialised) {
        return;
    }
    (void)m_values->Rebuild(GetSelectedTabTest());
}

// Needs the view document, the settings document and the window's settings, and does nothing if
// one is missing.
void CView_RapportoMisure::OnSettings() {
    IAnalysisViewDocument* view = GetViewDocument();
    ISettingsDocument* document = GetDocument();
    if (view == nullptr || document == nullptr || m_settings == nullptr) {
        return;
    }
    std::optional<bool> changed;
    RunWithBarToggleOff([&] {
        changed = charts::ViewDialogFactory().RunChannelReportDialog(*document, *m_settings);
    });
    // An empty result counts as no change. After a change the page fields are read again before
    // the rebuild.
    if (changed.value_or(false)) {
        ReadPageSettings();
        Refresh();
    }
}

void CView_RapportoMisure::OnAddReportObjects() {
    if (IAnalysisViewDocument* document = GetViewDocument()) {
        if (m_window != nullptr) {
            document->EditReportWindowContents(m_window);
        }
    }
}

void CView_RapportoMisure::ReopenWindow() {
    ReopenWindowOfKind(cmd::kChannelsReport, WindowKind::ChannelsReport);
}

// --- Hints and activation ------------------------------------------------------------------------

void CView_RapportoMisure::AskToBeClosed() {
    // The document is asked to close the view instead of the view being destroyed inside its own
    // OnUpdate. Callers return straight afterwards without rebuilding.
    if (IAnalysisViewDocument* document = GetViewDocument()) {
        document->AddViewToClose(this);
    }
}

// The base handles the hint first. Hints without a case below leave the grid as it is, so a new
// hint that affects the report has to be added here.
void CView_RapportoMisure::OnUpdate(IDocumentView* sender, ViewHint hint,
                                    const HintPayload& payload) {
    CViewBase::OnUpdate(sender, hint, payload);
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return;
    }
    switch (hint) {
    case ViewHint::TrackMapChanged:
        // Without a valid map the view asks to be closed and is not rebuilt.
        if (!document->GetMapManager().IsValid()) {
            AskToBeClosed();
            return;
        }
        Refresh();
        return;
    case ViewHint::VisibleRangeChanged:
    case ViewHint::TestLapsChanged:
    case ViewHint::LapShown:
    case ViewHint::LapHidden:
    case ViewHint::SegmentsPanned:
    case ViewHint::SegmentMoved:
    case ViewHint::PlotBaseChanged:
    case ViewHint::Unused22:
    case ViewHint::ChannelAttributesChanged:
    case ViewHint::MathChannelsChanged:
    case ViewHint::ChannelRangeChanged:
        Refresh();
        return;
    case ViewHint::TestLoaded:
        // The tabs come first because Refresh builds for the test selected in them.
        UpdateTestTabs();
        Refresh();
        return;
    case ViewHint::TestUnloaded: {
        // The payload carries the number of tests left. At 0 the view asks to be closed; with
        // another number, or no payload, the tabs and grid are updated as after a load.
        const int* left = PayloadOf<int>(payload);
        if (left != nullptr && *left == 0) {
            AskToBeClosed();
            return;
        }
        UpdateTestTabs();
        Refresh();
        return;
    }
    case ViewHint::SettingsApplied:
        // The report itself follows when the settings dialog closes.
        ReadPageSettings();
        return;
    default:
        return;
    }
}

void CView_RapportoMisure::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    // Runs on both activation and deactivation, so the flag shows the toolbar and also takes it
    // away. A view outside a main frame skips this step.
    if (charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        frame->SetViewToolbar(charts::ViewToolbar::ChannelReport, activate);
    }
    CViewBase::OnActivateView(activate, activateView, deactiveView);
}

// --- Export --------------------------------------------------------------------------------------

void CView_RapportoMisure::OnDataExport() {
    CTLX* selected = GetSelectedTabTest();
    if (selected == nullptr) {
        return;
    }
    const std::string title = _LANG_String_Get(
        1, m_textBuffer.data(), "Export channels report to Excel", kFormTable, "MSG_EXCEL", 10);
    // The dialog opens in the selected test's folder, or in the general data folder when the test
    // has none.
    const std::string folder = selected->GetFolderPath().empty()
                                   ? CVEKGestioneUtility::GetDataFolder()
                                   : selected->GetFolderPath();
    CXFileDialog dialog(false, {"VEK - Excel file", "VEK - Text file"}, {"xls", "txt"},
                        std::nullopt, folder, title, this);
    if (dialog.DoModal() != IDOK) {
        return;
    }
    // Only the path is passed on, not the chosen filter, so the name's ending decides the format.
    const std::string path = dialog.GetPathName();
    if (!path.empty()) {
        (void)ExportTo(path);
    }
}

// Returns whether the file was written. A failure has already been shown to the user here, so
// callers need not report it again.
bool CView_RapportoMisure::ExportTo(const std::string& path) {
    const SXListExportResult result = m_values->ExportToFile(path, ChanRepFormatOf(path));
    if (result.written) {
        return true;
    }
    std::string text = _LANG_String_Get(1, m_textBuffer.data(), "Error writing file %s",
                                        "MSG_TABLE", "MSGAPP_ERROR_WRITING", 10);
    // The text comes from a language file: only its first "%s" is filled, never printf'd.
    const std::size_t at = text.find("%s");
    // "Error writing file %s" gets the path in place of the two characters; a translation without
    // the placeholder gets it appended after a space, so the message still names the file.
    if (at != std::string::npos) {
        text.replace(at, 2, path);
    } else {
        text += " " + path;
    }
    (void)platform::UiServices().ShowMessage(this, platform::WithWriteFailure(text, result.failure),
                                             "", platform::MessageIcon::Stop,
                                             platform::MessageButtons::Ok);
    return false;
}

// --- Printing ------------------------------------------------------------------------------------

bool CView_RapportoMisure::OnPreparePrinting(PrintInfo* info) {
    if (info == nullptr) {
        return false;
    }
    // Counts with the same row and column limits that PrintBody passes on, so the pages announced
    // match the pages drawn.
    m_pageCount = m_header->GetModel().GetPageCount(m_rowsAPage, m_columnsAPage);
    // The floor of 1 also keeps a negative count from turning into a huge unsigned one.
    info->SetMaxPage(static_cast<UINT>(std::max(1, m_pageCount)));
    return DoPreparePrinting(info);
}

void CView_RapportoMisure::OnPrint(CDC* dc, PrintInfo* info) {
    // PrintBody has no page argument and reads m_printPage, so the number is stored before the
    // base prints. Without info the earlier page number stays.
    if (info != nullptr) {
        m_printPage = static_cast<int>(info->currentPage);
    }
    CViewBase::OnPrint(dc, info);
}

void CView_RapportoMisure::PrintBody(CDC& dc, const CRect& body) {
    // PrintPage takes columns before rows, the reverse of GetPageCount; keep the order when
    // editing either call.
    m_values->PrintPage(dc, body, m_printPage, m_fontHeight, m_columnsAPage, m_rowsAPage);
}
