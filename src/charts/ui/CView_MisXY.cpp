// The X-Y view: construction, the strip's layout and buttons, the document's hints, mouse and
// keyboard menus, activation, the settings dialog and reopening.

#include "charts/ui/CView_MisXY.h"

#include "app/core/IAnalysisViewDocument.h"
#include "app/core/CommandIds.h"
#include "charts/ui/IViewMainFrame.h"
#include "charts/ui/ViewDialogFactory.h"
#include "controls/CXTabCtrl.h"
#include "controls/XButton_RQB.h"
#include "data/PlotState.h"
#include "platform/gdi/CBitmap.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/PrintInfo.h"
#include "app/core/ISettingsDocument.h"
#include "profile/CSalvaDatiMisXY.h"
#include "profile/IFinestra.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisXY.h"

#include <QContextMenuEvent>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <variant>

namespace {

// The factory behind the run-time class: makes the view with the profile found in the creation
// context, then creates its window as a child of the frame. If that fails the view is deleted
// here, since the caller gets only null and could not free it.
QWidget* CreateXYView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_MisXY(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

// Ties the class name to the factory. It has static storage, so the address given out by
// RuntimeClass stays valid while the program runs.
const CRuntimeClass kXYRuntimeClass{CView_MisXY::kClassName, &CreateXYView};

// The strip from left to right: the time/snap pair, then the arrangements.
using charts::StripGroup;
// A row holds the button id, a number, two command ids, which are equal in all rows here, and the
// group. The array size is kButtonCount: a row too many does not compile, but one too few leaves a
// default-filled row at the end, so change both together.
constexpr charts::SStripButtonRow kXYStripRows[CView_MisXY::kButtonCount] = {
    {CView_MisXY::kTimeDistanceButton, 491, cmd::kTimeDistance, cmd::kTimeDistance,
     StripGroup::Plot},
    {CView_MisXY::kSnapButton, 492, cmd::kSnap, cmd::kSnap, StripGroup::Plot},
    {CView_MisXY::kOverlappedButton, 478, cmd::kOverlappedGraphs, cmd::kOverlappedGraphs,
     StripGroup::Arrangement},
    {CView_MisXY::kMixedButton, 480, cmd::kMixedGraphs, cmd::kMixedGraphs, StripGroup::Arrangement},
    {CView_MisXY::kTiledButton, 481, cmd::kTiledGraphs, cmd::kTiledGraphs, StripGroup::Arrangement},
};
// The strip and the Settings button take six buttons and six pixels from the right; the
// Settings button reaches the right edge.
constexpr charts::SStripLayout kXYStripLayout{6, 6, charts::SettingsButtonWidth::ToRightEdge};

// The context menu (menu 437 "XY").
const std::vector<SMenuEntry>& XYMenuEntries() {
    // Built once, on first use, and shared by the right button and the keyboard, which therefore
    // open the same menu.
    static const std::vector<SMenuEntry> entries = {
        {static_cast<int>(cmd::kMeasuresToolbar), "Measures toolbar \tAlt+F11"},
        {static_cast<int>(cmd::kLapsToolbar), "Laps toolbar"},
        kMenuSeparator,
        {static_cast<int>(cmd::kMathChannels), "&Math channels \tAlt+F8"},
        {static_cast<int>(cmd::kModifyTestChannels), "Modify test channels \tAlt+F10"},
        {static_cast<int>(cmd::kColourChannel), "Color channel"},
        kMenuSeparator,
        {static_cast<int>(cmd::kPrint), "&Print \tShift+F12"},
        {static_cast<int>(cmd::kPrintPreview), "Print Pre&view \tShift+F11"},
        kMenuSeparator,
        {static_cast<int>(cmd::kOverlappedGraphs), "Overlapped graphs"},
        {static_cast<int>(cmd::kMixedGraphs), "Mixed graphs"},
        {static_cast<int>(cmd::kTiledGraphs), "Tiled graphs"},
        kMenuSeparator,
        {static_cast<int>(cmd::kPlotSettings), "Plot settings \tAlt+F9"},
        {static_cast<int>(cmd::kSettings), "Settings"},
        kMenuSeparator,
        {static_cast<int>(cmd::kLoadTest), "Load test"},
        {static_cast<int>(cmd::kUnloadTest), "&Unload test \tAlt+F3"},
    };
    return entries;
}

} // namespace

// The base classes are constructed first, which is why m_charSet can be copied into m_viewCharSet
// in the initialiser list. A null profile is accepted and leaves the layout null. The layout
// window and its settings are not looked up here; OnSize finds them.
CView_MisXY::CView_MisXY(IProfile* profile, QWidget* parent)
    : CPlotViewBase(true, true, profile, parent), CVEKGestionePlot(true),
      m_pLayout(profile != nullptr ? profile->GetCurrentLayout() : nullptr), m_pProfile(profile),
      m_viewCharSet(m_charSet) {
    SetStrip(kXYStripRows, kXYStripLayout);
    // The chart covers the view below the strip: nothing is erased before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Until the X-Y settings dialog is registered there is nothing to open.
    AddUpdate(cmd::kSettings,
              [](platform::CCmdUI& ui) { ui.Enable(charts::ViewDialogFactory().HasXYDialog()); });
}

CView_MisXY::~CView_MisXY() = default;

const CRuntimeClass* CView_MisXY::RuntimeClass() {
    return &kXYRuntimeClass;
}

// --- Creation and layout -------------------------------------------------------------------------

int CView_MisXY::OnCreate(CCreateContext* context) {
    // -1 is the failure value and is passed on unchanged; 0 reports success.
    if (CreateWithBitmapButton(context, kSettingsBitmap) == -1) {
        return -1;
    }
    return 0;
}

// Places the strip and gives the chart the rest of the client area. With a view of 800 by 600 and
// a strip height of 30, the chart rectangle becomes (0, 30, 800, 600).
void CView_MisXY::LayoutChildren() {
    LayoutStrip();
    const int b = m_tabHeight;
    const CRect client(0, 0, width(), height());
    // Pixels on screen: the client rectangle is the chart's in the view's mapping.
    m_chartRect = CRect(client.left, client.top + b, client.right, client.bottom);
}

// Besides passing the size on, looks up the layout window and its X-Y settings again at each
// resize. A missing frame or window sets the pointers to null, and the methods using them, such as
// OnSettings and RunArrangementOfSettings, then do nothing. Code that needs these pointers has to
// run after a size event.
void CView_MisXY::OnSize(UINT type, int cx, int cy) {
    CViewBase::OnSize(type, cx, cy);
    const IAnalysisFrame* frame = GetAnalysisFrame();
    m_pWindow = frame != nullptr ? frame->GetLayoutWindow() : nullptr;
    // The base's pointer is kept equal to this class's own, so both name the same window.
    m_window = m_pWindow;
    m_pSettings = m_pWindow != nullptr ? m_pWindow->GetSettingsMisXY() : nullptr;
}

// Sets one unit to one pixel with the origin at the top left corner. A null context is ignored,
// and then the print information is left as it was too.
void CView_MisXY::PrepareDCInPixels(CDC* dc, PrintInfo* info) {
    if (dc == nullptr) {
        return;
    }
    (void)dc->SetMapMode(MM_TEXT);
    (void)dc->SetViewportOrg(0, 0);
    // Printing goes on if the last page is known; otherwise only page 1 is printed. With an
    // unknown count, page 1 gives true and page 2 gives false, which ends the job instead of
    // letting it run without limit.
    if (info != nullptr) {
        info->continuePrinting =
            info->maxPage != PrintInfo::kUnknownMaxPage || info->currentPage == 1;
    }
}

// Used with print information when printing and with null for drawing in the window, as OnUpdate
// does; null skips the paging decision.
void CView_MisXY::OnPrepareDC(CDC* dc, PrintInfo* info) {
    PrepareDCInPixels(dc, info);
}

// --- Controls ------------------------------------------------------------------------------------

void CView_MisXY::RefreshControls() {
    const IAnalysisViewDocument* document = GetViewDocument();
    if (XButton_RQB* button = GetButton(kTimeDistanceButton)) {
        // The count is tested separately, so the button is off with no tests loaded, whatever the
        // document answers about distance for an empty set. One test without distance is enough to
        // turn it off.
        button->setEnabled(document != nullptr && document->GetTestCount() > 0 &&
                           document->AllTestsHaveDistance());
    }
    if (m_settingsButton.button != nullptr) {
        // The same condition as the update handler set in the constructor, so the button and the
        // menu command are enabled together.
        m_settingsButton.button->setEnabled(charts::ViewDialogFactory().HasXYDialog());
    }
    RefreshTimeDistanceButton();
}

// Shows the document's plot base on the button: released for distance, pushed for any other base.
// Without a document or a button the state stays as it is.
void CView_MisXY::RefreshTimeDistanceButton() {
    const IAnalysisViewDocument* document = GetViewDocument();
    XButton_RQB* button = GetButton(kTimeDistanceButton);
    if (document == nullptr || button == nullptr) {
        return;
    }
    button->SetState(document->GetPlotState().PlotBase != data::PlotBase::Distance);
}

// Counts requests, not paints: Qt may merge several pending requests into one paint.
void CView_MisXY::Invalidate() {
    ++m_invalidations;
    ::Invalidate(this, true);
}

// --- Tooltips and strip buttons ------------------------------------------------------------------

void CView_MisXY::OnInitialUpdate() {
    // The base class goes first, then the strip's tooltips are added, with the Settings button
    // passed along because it is held apart from the strip's buttons.
    CViewBase::OnInitialUpdate();
    m_strip.AddTooltips(m_settingsButton.button, true);
}

// The time/distance and snap buttons break out to reach setFocus; the arrangement buttons and
// unknown ids return before it. Nothing is redrawn here.
void CView_MisXY::OnStripButton(int id) {
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return;
    }
    switch (id) {
    case kOverlappedButton:
    case kMixedButton:
    case kTiledButton:
        OnArrangementButton(id);
        return;
    case kTimeDistanceButton:
        document->OnTimeDistanceMode();
        break;
    case kSnapButton:
        document->ToggleSnap();
        break;
    default:
        return;
    }
    // The navigation keys keep working after a click on the strip.
    setFocus();
}

// Called at each activation change; without settings the current arrangement stays.
void CView_MisXY::RunArrangementOfSettings() {
    if (m_pSettings != nullptr) {
        RunStoredArrangement(m_pSettings->GetArrangement());
    }
}

// Switches the X-Y toolbar with the flag when a main frame is found, lets the base class act, then
// runs the stored arrangement whichever value the flag has.
void CView_MisXY::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        frame->SetViewToolbar(charts::ViewToolbar::XY, activate);
    }
    CViewBase::OnActivateView(activate, activateView, deactiveView);
    RunArrangementOfSettings();
}

// --- Hints ---------------------------------------------------------------------------------------

void CView_MisXY::OnUpdate(IDocumentView* /*sender*/, ViewHint hint, const HintPayload& payload) {
    // Recorded before the hint is handled, so it holds the latest hint even when that hint leads
    // to no action.
    m_currentHint = hint;
    switch (hint) {
    case ViewHint::CursorMoved: {
        // The marks are drawn straight into the window, XOR over what the last paint left.
        CClientDC dc(this);
        // The pixel mapping has to be in place before the marks are drawn. XOR drawing removes a
        // mark only when it is repeated on exactly the same pixels, so a different origin or scale
        // would leave the old mark behind.
        OnPrepareDC(&dc, nullptr);
        DrawCursorMarks(dc);
        return;
    }
    case ViewHint::LapHidden:
        // repaint() paints at once, before this call returns. The hints in the table further down
        // only ask for a paint, which comes when the event loop gets to it.
        Invalidate();
        repaint();
        return;
    case ViewHint::TestLoaded:
        UpdateTestTabs();
        // A new test may lack distance, which decides whether the time/distance button is enabled.
        RefreshControls();
        return;
    case ViewHint::TestUnloaded: {
        UpdateTestTabs();
        // The kept cursors are dropped on every unload, whichever test went.
        m_cursors.clear();
        // The payload is the number of tests left. At 0 the view puts itself on the document's
        // list of views to close and returns without refreshing its controls. A payload that holds
        // no int counts as tests remaining, so the view stays open.
        const int* left = PayloadOf<int>(payload);
        if (left != nullptr && *left == 0) {
            if (IAnalysisViewDocument* document = GetViewDocument()) {
                document->AddViewToClose(this);
            }
            return;
        }
        RefreshControls();
        return;
    }
    default:
        break;
    }
    // What changes the plots or their place: a repaint draws them again.
    constexpr ViewHint kRedrawn[] = {ViewHint::ReferenceSpeedChanged,
                                     ViewHint::VisibleRangeChanged,
                                     ViewHint::TestLapsChanged,
                                     ViewHint::LapShown,
                                     ViewHint::SegmentsPanned,
                                     ViewHint::SegmentMoved,
                                     ViewHint::ArrangementChanged,
                                     ViewHint::PlotBaseChanged,
                                     ViewHint::SettingsApplied,
                                     ViewHint::SegmentColoursChanged,
                                     ViewHint::Unused22,
                                     ViewHint::ChannelOwnScaleChanged,
                                     ViewHint::ChannelMixedPositionChanged,
                                     ViewHint::ChannelAttributesChanged,
                                     ViewHint::MathChannelsChanged,
                                     ViewHint::Unused30,
                                     ViewHint::LayoutWindowsOpened,
                                     ViewHint::LayoutListChanged,
                                     ViewHint::ChannelRangeChanged};
    // A hint that is neither handled above nor listed in the table is ignored, so a new hint that
    // changes the plots has to be added there to be seen.
    if (IsHintIn(hint, kRedrawn)) {
        Invalidate();
    }
}

// --- Mouse ---------------------------------------------------------------------------------------

void CView_MisXY::OnPlotRButtonDown(CPoint point) {
    // Works on a copy, so m_frameRect keeps its orientation. PtInRect finds no point in a
    // rectangle with swapped edges: a frame with top 400 and bottom 50 is first turned into 50 to
    // 400, and a click at 200 then counts as inside.
    CRect frame = m_frameRect;
    frame.NormalizeRect();
    if (!frame.PtInRect(point)) {
        return;
    }
    CPopupMenu menu(XYMenuEntries());
    TrackContextMenu(menu, point);
}

// Qt sends this event for the mouse as well as for the menu key. Only the keyboard case opens a
// menu here; the others are accepted so that no second menu appears and no parent handles them.
void CView_MisXY::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->accept(); // the right button opened it already
        return;
    }
    // From the keyboard: at the client area's corner, wherever the frame lies.
    CPopupMenu menu(XYMenuEntries());
    TrackContextMenu(menu, CPoint(5, 5));
    event->accept();
}

// --- Settings and reopening ----------------------------------------------------------------------

void CView_MisXY::OnSettings() {
    ISettingsDocument* document = GetDocument();
    // The dialog needs the concrete settings class. Null settings and settings of another class
    // both give null and end the method without a dialog.
    auto* settings = dynamic_cast<CSalvaDatiMisXY*>(m_pSettings);
    if (document == nullptr || settings == nullptr) {
        return;
    }
    // Emptied first, so the dialog sees no measures from an earlier opening. Without a profile or
    // a window it is given an empty list.
    m_windowMeasures.clear();
    if (m_pProfile != nullptr && m_pWindow != nullptr) {
        m_pProfile->GetWindowMeasures(m_pWindow, m_windowMeasures, false);
    }
    // The lambda captures by reference and uses the locals above, so it must finish before this
    // method returns.
    RunWithBarToggleOff([&] {
        (void)charts::ViewDialogFactory().RunXYDialog(*document, *settings, m_windowMeasures);
    });
}

void CView_MisXY::ReopenWindow() {
    // Command and window kind go together; changing one without the other would mix two kinds of
    // window.
    ReopenWindowOfKind(cmd::kXYGraph, WindowKind::XYPlot);
}

// --- What the view leaves to others --------------------------------------------------------------

void CView_MisXY::AddTestPages(const std::vector<ITestPagesHost*>& /*hosts*/) {}

void CView_MisXY::AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) {}

std::unique_ptr<CViewBase::SProve> CView_MisXY::CreateTestRecord(CTLX* /*test*/) {
    // There is no record for a single test in this view, so callers must be ready for null.
    return nullptr;
}

void CView_MisXY::CreateGeneralSettings() {}

// Left empty: this view's redrawing is driven by the hints in OnUpdate.
void CView_MisXY::Recompute(int /*what*/) {}

void CView_MisXY::ApplySettingsToTest(int /*code*/, SProve& /*record*/) {}
