// The time/distance view's strip buttons, mouse, wheel and keys, context menu, activation,
// settings dialog and reopening.

#include "charts/ui/CView_MisTimeDist.h"

#include "app/core/IAnalysisViewDocument.h"
#include "app/core/CommandIds.h"
#include "charts/ui/IViewMainFrame.h"
#include "charts/ui/ViewDialogFactory.h"
#include "controls/XButton_RQB.h"
#include "platform/gdi/CDC.h"
#include "platform/lang/ui/LanguageWidgets.h"
#include "platform/ui/CPopupMenu.h"
#include "app/core/ISettingsDocument.h"
#include "profile/CSalvaDatiMisTimeDist.h"
#include "profile/ISalvaDatiMisTimeDist.h"

#include <QKeyEvent>

namespace {

// The context menu (menu 239) with the English texts its language table replaces.
const std::vector<SMenuEntry>& TimeDistMenuEntries() {
    // Built on the first call and kept for the life of the program, so each right click makes its
    // menu from the same table. The part of a text after the tab is the shortcut column; the entry
    // itself carries only the command id.
    static const std::vector<SMenuEntry> entries = {
        {static_cast<int>(cmd::kTrackMap), "Tr&ack map \tShift+F1"},
        kMenuSeparator,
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
        {static_cast<int>(cmd::kZoomEnable), "Zoom &Enable \tShift+F9"},
        {static_cast<int>(cmd::kZoomToOneLap), "Zoom 1 &lap \tShift+F10"},
        kMenuSeparator,
        {static_cast<int>(cmd::kLoadTest), "Load test"},
        {static_cast<int>(cmd::kUnloadTest), "&Unload test \tAlt+F3"},
    };
    return entries;
}

} // namespace

// --- Strip buttons -------------------------------------------------------------------------------

void CView_MisTimeDist::OnStripButton(int id) {
    // With no document a click has no effect at all, not even the focus change at the end.
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return;
    }
    // Delta, time/distance and snap leave by break and reach setFocus below. The arrangement,
    // track map and zoom buttons return at once, so a new case has to choose between the two
    // exits.
    switch (id) {
    case kOverlappedButton:
    case kMixedButton:
    case kTiledButton:
        OnArrangementButton(id);
        return;
    case kTrackMapButton:
        document->OnShowTrackMap();
        return;
    case kDeltaButton:
        document->OnToggleDelta();
        break;
    case kTimeDistanceButton:
        document->OnTimeDistanceMode();
        break;
    case kSnapButton:
        document->ToggleSnap();
        break;
    case kZoomEnableButton:
        // Buttons 1017 and 1020 are switched as a pair around the document's call. A click on 1017
        // turns 1017 off and 1020 on; a click on 1020 does the reverse. The end of a mouse drag in
        // OnPlotLButtonUp also turns 1017 on again.
        GetButton(kZoomEnableButton)->setEnabled(false);
        document->OnZoomEnable();
        GetButton(kZoomOneLapButton)->setEnabled(true);
        return;
    case kZoomOneLapButton:
        GetButton(kZoomOneLapButton)->setEnabled(false);
        document->OnZoomOneLap();
        GetButton(kZoomEnableButton)->setEnabled(true);
        return;
    case kZoomInButton:
        document->ZoomIn();
        return;
    case kZoomOutButton:
        document->ZoomOut();
        return;
    default:
        return;
    }
    // The navigation keys keep working after a click on the strip.
    setFocus();
}

// Applies the arrangement kept in the window's settings, and does nothing while there are none.
void CView_MisTimeDist::RunArrangementOfSettings() {
    if (m_pSettings != nullptr) {
        RunStoredArrangement(m_pSettings->GetArrangement());
    }
}

// Runs for activation and deactivation alike: the toolbar follows the flag, while the stored
// arrangement is run for either value, after the base class has handled the change. A view outside
// such a main frame skips just the toolbar step.
void CView_MisTimeDist::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        frame->SetViewToolbar(charts::ViewToolbar::TimeDist, activate);
    }
    CViewBase::OnActivateView(activate, activateView, deactiveView);
    RunArrangementOfSettings();
}

// --- Mouse and keys ------------------------------------------------------------------------------

std::unique_ptr<CDC> CView_MisTimeDist::MakeHitTestDC() {
    // The chart's layouts are in buffer pixels, so the hit tests map points in MM_TEXT. The
    // context only maps: the cursor hints the document sends meanwhile draw through a client
    // context of their own, and a window takes one painter at a time.
    auto dc = std::make_unique<CDC>();
    (void)dc->CreateCompatibleDC(nullptr);
    (void)dc->SetMapMode(MM_TEXT);
    // The caller owns the context. Each mouse handler makes its own and lets it go on return, so
    // no mapping state passes from one event to the next.
    return dc;
}

// Starts a press that OnPlotLButtonUp will finish. The press is recorded in m_mouseDown only once
// the document has received it, so a press made without a document leaves the flag at 0 and its
// release is ignored.
void CView_MisTimeDist::OnPlotLButtonDown(UINT flags, CPoint point) {
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return;
    }
    // Qt keeps the mouse with the view while the button is down (the capture).
    const std::unique_ptr<CDC> dc = MakeHitTestDC();
    document->OnChartMouseDown(flags, point, *dc, m_plotArea);
    m_mouseDown = 1;
}

// Handles a release only when it matches a recorded press. A button pressed elsewhere and released
// over the chart finds m_mouseDown at 0 and never reaches the document.
void CView_MisTimeDist::OnPlotLButtonUp(UINT /*flags*/, CPoint point) {
    IAnalysisViewDocument* document = GetViewDocument();
    if (m_mouseDown == 0 || document == nullptr) {
        return;
    }
    // Cleared before the document is called, so one press can be finished only once, even if
    // another release arrives during the call.
    m_mouseDown = 0;
    const std::unique_ptr<CDC> dc = MakeHitTestDC();
    document->OnChartMouseUp(*dc, point, m_plotArea);
    // Undoes the disabling done by the click on 1017 in OnStripButton, so the zoom can be started
    // again. It happens after every handled release, whether or not that button began the action.
    GetButton(kZoomEnableButton)->setEnabled(true);
}

// Opens the context menu for a point inside the client area and ignores one outside it. The
// language texts go in before the menu is tracked, because tracking is what shows it.
void CView_MisTimeDist::OnPlotRButtonDown(CPoint point) {
    if (!rect().contains(point.x, point.y)) {
        return;
    }
    CPopupMenu menu(TimeDistMenuEntries());
    (void)__LANG_FillMenuI(1, menu.GetMenu(), "DISTVW_MENU", 10);
    TrackContextMenu(menu, point);
}

// Moves are passed on whether or not a button is down; m_mouseDown is not consulted, so plain
// hovering reaches the document too.
void CView_MisTimeDist::OnPlotMouseMove(UINT flags, CPoint point) {
    if (IAnalysisViewDocument* document = GetViewDocument()) {
        const std::unique_ptr<CDC> dc = MakeHitTestDC();
        document->OnChartMouseMove(flags, point, *dc, m_plotArea);
    }
}

bool CView_MisTimeDist::OnMouseWheel(UINT flags, short delta, CPoint point) {
    return ZoomByWheel(flags, delta, point);
}

// Releasing D toggles the delta, as strip button 1014 does. Other keys, and the repeated releases
// of a held D, go to the base class, so holding the key toggles once, at the final release.
void CView_MisTimeDist::keyReleaseEvent(QKeyEvent* event) {
    // An auto-repeated release is the key still held.
    if (event->key() == Qt::Key_D && !event->isAutoRepeat()) {
        if (IAnalysisViewDocument* document = GetViewDocument()) {
            document->OnToggleDelta();
        }
        // Accepted even when there is no document, so the key does not travel on to the parent
        // widget.
        event->accept();
        return;
    }
    CViewBase::keyReleaseEvent(event);
}

// --- Settings and reopening ----------------------------------------------------------------------

void CView_MisTimeDist::OnSettings() {
    ISettingsDocument* document = GetDocument();
    // The dialog takes the concrete settings class, while the view holds the interface. A null
    // pointer casts to null, so missing settings and settings of another class end in the same
    // quiet return.
    auto* settings = dynamic_cast<CSalvaDatiMisTimeDist*>(m_pSettings);
    if (document == nullptr || settings == nullptr) {
        return;
    }
    // The lambda refers to this method's locals, so it has to run before the method returns and
    // must not be stored for later.
    RunWithBarToggleOff(
        [&] { (void)charts::ViewDialogFactory().RunTimeDistDialog(*document, *settings); });
}

void CView_MisTimeDist::ReopenWindow() {
    // The command and the window kind belong together as a pair; the X-Y view hands its own pair
    // to the same helper.
    ReopenWindowOfKind(cmd::kChannelsGraph, WindowKind::MeasuresGraph);
}

// --- What the channel plot views leave to other views ------------------------------------------

void CView_MisTimeDist::AddTestPages(const std::vector<ITestPagesHost*>& /*hosts*/) {}

void CView_MisTimeDist::AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) {}

std::unique_ptr<CViewBase::SProve> CView_MisTimeDist::CreateTestRecord(CTLX* /*test*/) {
    // This view has no record of its own for a test, so a caller has to accept null.
    // ApplySettingsToTest below accordingly leaves the record it is given untouched.
    return nullptr;
}

void CView_MisTimeDist::CreateGeneralSettings() {}

void CView_MisTimeDist::ApplySettingsToTest(int /*code*/, SProve& /*record*/) {}
