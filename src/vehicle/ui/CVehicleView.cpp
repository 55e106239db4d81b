/*
 * Holds what the vehicle analysis views share: the strip across the top, the refresh of borrowed
 * layout objects and the answers to the document's hints. OnUpdate lets the base class act first,
 * then either calls the derived view's Recompute, invalidates the plot alone or handles the hint
 * itself. The derived view supplies the plot window, the settings refresh and the remapping of
 * channels.
 */
#include "vehicle/ui/CVehicleView.h"

#include "app/core/IAnalysisViewDocument.h"
#include "app/docui/CXFileDialog.h"
#include "app/core/IDocumentView.h"
#include "charts/ui/IViewMainFrame.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/WindowEnvironment.h"
#include "profile/IFinestra.h"
#include "profile/IProfile.h"
#include "vehicle/ui/CVehiclePlotWindow.h"
#include "vehicle/ui/VehicleWindowParts.h"

#include <QPushButton>

#include <algorithm>
#include <optional>

CVehicleView::CVehicleView(bool offersCompare, IProfile* profile, QWidget* parent)
    : CViewBase(offersCompare, true, profile, parent),
      m_currentLayout(profile != nullptr ? profile->GetCurrentLayout() : nullptr) {}

void CVehicleView::PlaceChild(QWidget* child, int id) {
    child->setGeometry(100, 100, 100, 100);
    SetDlgCtrlID(child, id);
    child->show();
}

void CVehicleView::RefreshLayoutWindow() {
    if (m_profile != nullptr) {
        m_currentLayout = m_profile->GetCurrentLayout();
    }
    // Without a frame m_window keeps its earlier value; it is not cleared.
    if (const IAnalysisFrame* frame = GetAnalysisFrame()) {
        m_window = frame->GetLayoutWindow();
    }
}

std::string CVehicleView::AskWorksheetPath() {
    const CTLX* test = GetSelectedTabTest();
    if (test == nullptr) {
        return {};
    }
    CXFileDialog dialog(false, {"VEK - Excel file"}, {"xls"}, std::nullopt, test->GetFolderPath(),
                        lang::Text("Export Power Curve", "MSG_MOTORE", "MSG_EXPORT_POWERCURVE"),
                        window());
    if (dialog.DoModal() != IDOK) {
        return {};
    }
    return dialog.GetPathName();
}

void CVehicleView::OnSize(UINT type, int cx, int cy) {
    CViewBase::OnSize(type, cx, cy);
    RefreshSettingsObjects();
}

void CVehicleView::InvalidatePlot() {
    // Counted even when the view has no plot window to invalidate.
    ++m_invalidations;
    InvalidateWindow(PlotWindow());
}

CRect CVehicleView::LayoutTabStrip() {
    CRect client(0, 0, width(), height());
    const int b = GetTabHeight();
    const int buttonWidth = GetSettingsButtonWidth();
    if (CXTabCtrl* tabs = GetTabControl()) {
        // With a client 800 wide and a button of 90, the tabs take 0 to 710 and the button starts
        // at 710. In a client narrower than the button the tabs shrink to no width.
        tabs->setGeometry(client.left, client.top, std::max(0, client.Width() - buttonWidth), b);
        tabs->show();
    }
    if (QPushButton* button = GetSettingsButton()) {
        button->setGeometry(std::max(0, client.right - buttonWidth), client.top, buttonWidth, b);
    }
    // The strip's height is taken off even when a control is missing.
    client.top += b;
    return client;
}

void CVehicleView::OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) {
    CViewBase::OnUpdate(sender, hint, payload);
    constexpr ViewHint kRecomputed[] = {ViewHint::ReferenceSpeedChanged,
                                        ViewHint::VisibleRangeChanged,
                                        ViewHint::TestLapsChanged,
                                        ViewHint::LapShown,
                                        ViewHint::LapHidden,
                                        ViewHint::SegmentsPanned,
                                        ViewHint::SegmentMoved,
                                        ViewHint::PlotBaseChanged,
                                        ViewHint::SegmentColoursChanged,
                                        ViewHint::Unused22,
                                        ViewHint::MathChannelsChanged};
    // These hints change what is computed, so a repaint would not do; the cursor hint below leaves
    // the cached drawing as it is.
    if (IsHintIn(hint, kRecomputed)) {
        Recompute(kRecomputeAll);
        return;
    }
    switch (hint) {
    case ViewHint::CursorMoved:
        InvalidatePlot();
        return;
    case ViewHint::PlotCursorShape: {
        const int* id = PayloadOf<int>(payload);
        // Only the low 16 bits name the cursor, so 0x10005 loads 5; without a payload 0 is asked
        // for.
        const std::optional<QCursor> cursor = platform::WindowEnvironment().LoadCursor(
            static_cast<unsigned>(id != nullptr ? (*id & 0xFFFF) : 0));
        if (CVehiclePlotWindow* window = PlotWindow()) {
            // A cursor that cannot be loaded becomes an explicit arrow, so the window still counts
            // as having a shape.
            window->SetCursorShape(cursor.has_value() ? *cursor : QCursor(Qt::ArrowCursor));
        }
        return;
    }
    case ViewHint::TestLoaded:
        // The tabs come first, as a view may compute for the test of the selected tab.
        UpdateTestTabs();
        // The new test's segments are shown at once.
        Recompute(kRecomputeAll);
        return;
    case ViewHint::TestUnloaded: {
        UpdateTestTabs();
        // The unloaded test's segments are gone: nothing may keep them.
        Recompute(kRecomputeAll);
        const int* left = PayloadOf<int>(payload);
        // The payload is the number of tests left. At 0 the view hands itself to the document's
        // closing list instead of deleting itself in the middle of its own update.
        if (left != nullptr && *left == 0) {
            if (IAnalysisViewDocument* document = GetViewDocument()) {
                document->AddViewToClose(this);
            }
        }
        return;
    }
    case ViewHint::SettingsApplied:
        // The settings may show or hide child windows, so they are laid out before the data is
        // computed; repaint then draws at once without waiting for the event loop.
        LayoutChildren();
        Recompute(kRecomputeAll);
        repaint();
        return;
    case ViewHint::ChannelIdReplaced:
        // The pages only swap their measure here; nothing is recomputed by this hint.
        if (const SChannelIdChange* change = PayloadOf<SChannelIdChange>(payload)) {
            RemapChannel(change->oldMeasure, change->newMeasure);
        }
        return;
    default:
        return;
    }
}

void CVehicleView::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        frame->SetViewToolbar(charts::ViewToolbar::VehicleAnalysis, activate);
    }
    CViewBase::OnActivateView(activate, activateView, deactiveView);
}

bool CVehicleView::OnMouseWheel(UINT flags, short delta, CPoint point) {
    return ZoomByWheel(flags, delta, point);
}
