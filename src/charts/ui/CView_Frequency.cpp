// The frequency view: construction, the strip's layout and buttons, the document's hints,
// activation, the settings dialog and reopening.

#include "charts/ui/CView_Frequency.h"

#include "app/core/IAnalysisViewDocument.h"
#include "app/core/CommandIds.h"
#include "charts/ui/CView_MisXY.h"
#include "charts/ui/IViewMainFrame.h"
#include "charts/ui/ViewDialogFactory.h"
#include "controls/CXTabCtrl.h"
#include "controls/XButton_RQB.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/CBitmap.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/PrintInfo.h"
#include "app/core/ISettingsDocument.h"
#include "profile/CSalvaDatiMisFrequenza.h"
#include "profile/IFinestra.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisFrequenza.h"

#include <QWidget>

#include <algorithm>
#include <iterator>
#include <variant>

namespace {

QWidget* CreateFrequencyView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_Frequency(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        // After a failed Create no one else holds the view, so it is freed here.
        delete view;
        return nullptr;
    }
    return view;
}

// Ties the class name to the function that creates the view; RuntimeClass hands out this one
// object.
const CRuntimeClass kRuntimeClass{CView_Frequency::kClassName, &CreateFrequencyView};

// The strip from left to right: the zoom pair, then the arrangements.
using charts::StripGroup;
// The order here is the order on screen, and each group must stay together, because a change of
// group places a gap. The strip runs the third field on the document only for arrangement rows;
// the zoom pair is handled by OnStripButton in this view.
constexpr charts::SStripButtonRow kFrequencyStripRows[CView_Frequency::kButtonCount] = {
    {CView_Frequency::kZoomEnableButton, 493, cmd::kZoomEnable, cmd::kZoomEnable, StripGroup::Zoom},
    {CView_Frequency::kZoomDisableButton, 496, cmd::kZoomToOneLap, cmd::kZoomToOneLap,
     StripGroup::Zoom},
    {CView_Frequency::kOverlappedButton, 478, cmd::kOverlappedGraphs, cmd::kOverlappedGraphs,
     StripGroup::Arrangement},
    {CView_Frequency::kMixedButton, 480, cmd::kMixedGraphs, cmd::kMixedGraphs,
     StripGroup::Arrangement},
    {CView_Frequency::kTiledButton, 481, cmd::kTiledGraphs, cmd::kTiledGraphs,
     StripGroup::Arrangement},
};
// The strip and the Settings button take six buttons and six pixels from the right; the
// Settings button reaches the right edge.
constexpr charts::SStripLayout kFrequencyStripLayout{6, 6,
                                                     charts::SettingsButtonWidth::ToRightEdge};

} // namespace

CView_Frequency::CView_Frequency(IProfile* profile, QWidget* parent)
    : CPlotViewBase(true, true, profile, parent), CVEKGestionePlot(true),
      m_pLayout(profile != nullptr ? profile->GetCurrentLayout() : nullptr), m_pProfile(profile),
      m_viewCharSet(m_charSet) {
    // Registers a command for each button id. The two zoom commands added below are separate ids
    // that end in the same OnZoomEnable and OnZoomDisable.
    SetStrip(kFrequencyStripRows, kFrequencyStripLayout);
    // Qt no longer clears the background before a paint, so painting must cover every pixel of the
    // view.
    setAttribute(Qt::WA_OpaquePaintEvent);
    AddCommand(cmd::kZoomEnable, [this] { OnZoomEnable(); });
    AddCommand(cmd::kZoomToOneLap, [this] { OnZoomDisable(); });
    AddUpdate(cmd::kZoomEnable, [this](platform::CCmdUI& ui) {
        // Zooming cannot be armed twice. The strip's button follows the same condition as the
        // command, so the two agree after each update.
        ui.Enable(m_zoomArmed == 0);
        m_strip.EnableButton(kZoomEnableButton, m_zoomArmed == 0);
    });
    AddUpdate(cmd::kZoomToOneLap, [this](platform::CCmdUI& ui) {
        // Also enabled while zooming is only armed, so that the command can cancel it before a
        // range has been chosen.
        const bool enable = m_zoomed != 0 || m_zoomArmed != 0;
        ui.Enable(enable);
        m_strip.EnableButton(kZoomDisableButton, enable);
    });
    m_scrollBar = new CScrollBar(this);
    m_scrollBar->hide();
    m_scrollBar->SetHandler([this](UINT code, const SScrollInfo& info) { OnHScroll(code, info); });
}

CView_Frequency::~CView_Frequency() {
    // Segments rebuilt from now on compute no spectra for this view.
    if (GetViewDocument() != nullptr) {
        // Undoes the request made in OnInitialUpdate. The setting is a static of CTLXTratto, not a
        // property of one segment, so it would otherwise outlast the view.
        CTLXTratto::SetSpectrumPeaksWanted(0);
    }
}

const CRuntimeClass* CView_Frequency::RuntimeClass() {
    return &kRuntimeClass;
}

// --- Creation and layout -------------------------------------------------------------------------

int CView_Frequency::OnCreate(CCreateContext* context) {
    if (CreateWithBitmapButton(context, kSettingsBitmap) == -1) {
        // -1 reports failure to the caller and 0 lets creation go on.
        return -1;
    }
    return 0;
}

void CView_Frequency::LayoutChildren() {
    LayoutStrip();
    const int b = m_tabHeight;
    const CRect client(0, 0, width(), height());
    // The scroll bar, while zoomed, takes the bottom of the client area from the chart.
    int bottom = client.bottom;
    if (m_scrollBar != nullptr && m_zoomed != 0) {
        const int h = m_scrollBar->sizeHint().height();
        // The bar never rises over the tab row. With a height of 30, b = 20 and h = 16, bottom is
        // max(20, 14) = 20: the bar gets the 10 pixels that are left and the chart rectangle has
        // no height.
        bottom = std::max(client.top + b, client.bottom - h);
        m_scrollBar->setGeometry(client.left, bottom, client.Width(), client.bottom - bottom);
    }
    m_chartRect = CRect(client.left, client.top + b, client.right, bottom);
}

void CView_Frequency::OnSize(UINT type, int cx, int cy) {
    CViewBase::OnSize(type, cx, cy);
    const IAnalysisFrame* frame = GetAnalysisFrame();
    // The window and its settings are looked up again at each size change, and both become null
    // without a frame. OnSettings and RunArrangementOfSettings depend on m_pSettings and do
    // nothing while it is null.
    m_pWindow = frame != nullptr ? frame->GetLayoutWindow() : nullptr;
    m_window = m_pWindow;
    m_pSettings = m_pWindow != nullptr ? m_pWindow->GetSettingsMisFrequenza() : nullptr;
}

void CView_Frequency::OnPrepareDC(CDC* dc, PrintInfo* info) {
    // Replaces the base's tenths of a millimetre: this view works in pixels.
    CView_MisXY::PrepareDCInPixels(dc, info);
}

// --- Controls ------------------------------------------------------------------------------------

void CView_Frequency::RefreshControls() {}

void CView_Frequency::OnInitialUpdate() {
    CViewBase::OnInitialUpdate();
    // The stored arrangement's button may already be pushed by now, so it is skipped and stays
    // without a tip.
    m_strip.AddTooltips(m_settingsButton.button, true);
    // Every shown segment computes its channels' spectra over the part on display, now and at
    // every rebuild until the view goes.
    if (IAnalysisViewDocument* document = GetViewDocument()) {
        // Must precede the rebuilds below, so that they already run with the spectra wanted.
        CTLXTratto::SetSpectrumPeaksWanted(1);
        for (int i = 0; i < document->GetSegmentCount(); ++i) {
            if (CTLXTratto* segment = document->GetSegment(i)) {
                segment->BuildTraguardi(true);
            }
        }
    }
    // Comes last: it sets the zoom buttons, lays out the children and asks for a repaint.
    ApplyZoom();
}

void CView_Frequency::OnStripButton(int id) {
    switch (id) {
    case kOverlappedButton:
    case kMixedButton:
    case kTiledButton:
        OnArrangementButton(id);
        break;
    case kZoomEnableButton:
        OnZoomEnable();
        // OnZoomEnable has just set m_zoomArmed, so this disables the button, while the other one
        // becomes available to cancel.
        m_strip.EnableButton(kZoomEnableButton, m_zoomArmed == 0);
        m_strip.EnableButton(kZoomDisableButton, true);
        break;
    case kZoomDisableButton:
        OnZoomDisable();
        m_strip.EnableButton(kZoomEnableButton, true);
        m_strip.EnableButton(kZoomDisableButton, false);
        break;
    default:
        // An unknown id leaves before the focus is taken.
        return;
    }
    // The cursor keys keep working after a click on the strip.
    setFocus();
}

void CView_Frequency::RunArrangementOfSettings() {
    // Without settings the arrangement buttons and the document stay as they are.
    if (m_pSettings != nullptr) {
        RunStoredArrangement(m_pSettings->GetArrangement());
    }
}

void CView_Frequency::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        frame->SetViewToolbar(charts::ViewToolbar::Frequency, activate);
    }
    CViewBase::OnActivateView(activate, activateView, deactiveView);
    // Runs on deactivation as well as activation. It goes through OnArrangementButton, not
    // OnStripButton, because the latter ends in setFocus and would pull the focus back to a view
    // that is giving way.
    RunArrangementOfSettings();
}

// --- Hints ---------------------------------------------------------------------------------------

void CView_Frequency::OnUpdate(IDocumentView* /*sender*/, ViewHint hint,
                               const HintPayload& payload) {
    // Kept for every hint, including those that have no further effect below.
    m_currentHint = hint;
    switch (hint) {
    case ViewHint::TestLoaded:
        UpdateTestTabs();
        ApplyZoom();
        return;
    case ViewHint::TestUnloaded: {
        UpdateTestTabs();
        const int* left = PayloadOf<int>(payload);
        // The payload is the number of tests left. Only an explicit 0 closes the view; without a
        // payload it stays open and the zoom is applied again.
        if (left != nullptr && *left == 0) {
            m_cursors.clear();
            if (IAnalysisViewDocument* document = GetViewDocument()) {
                // The view is handed to the document for closing, not deleted here, since it is
                // still inside its own OnUpdate.
                document->AddViewToClose(this);
            }
            return;
        }
        ApplyZoom();
        return;
    }
    case ViewHint::LapHidden:
    case ViewHint::Unused30:
    case ViewHint::LayoutWindowsOpened:
    case ViewHint::LayoutListChanged:
        if (m_pProfile != nullptr) {
            // The current layout may have changed, so the kept pointer is fetched again before
            // anything is drawn.
            m_pLayout = m_pProfile->GetCurrentLayout();
        }
        ::Invalidate(this, true);
        // Paints at once instead of waiting for the event loop.
        repaint();
        return;
    default:
        break;
    }
    // What may change the spectra or their window: the zoom is applied again.
    constexpr ViewHint kRezoomed[] = {ViewHint::ReferenceSpeedChanged,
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
                                      ViewHint::ChannelRangeChanged};
    // Hints outside this list and the cases above change nothing on screen here.
    if (IsHintIn(hint, kRezoomed)) {
        ApplyZoom();
    }
}

// --- Zoom ----------------------------------------------------------------------------------------

void CView_Frequency::ApplyZoom() {
    m_strip.EnableButton(kZoomEnableButton, true);
    if (m_zoomed != 0) {
        // The window is a pair of fractions from 0 to 1. The ends may come in either order: 0.7
        // and 0.3 give 0.3 to 0.7. That also keeps the lower bound below the upper one, as
        // std::clamp requires further down.
        m_zoomStart = std::min(m_dragStart, m_dragEnd);
        m_zoomEnd = std::max(m_dragStart, m_dragEnd);
        m_strip.EnableButton(kZoomDisableButton, true);
    } else {
        // Not zoomed means the full range; m_dragStart and m_dragEnd keep their values but are not
        // read.
        m_zoomStart = 0.0f;
        m_zoomEnd = 1.0f;
        m_strip.EnableButton(kZoomDisableButton, false);
        if (m_scrollBar != nullptr) {
            m_scrollBar->hide();
        }
    }
    // The cursor stays inside the window it can be placed in.
    m_cursorFraction = std::clamp(m_cursorFraction, m_zoomStart, m_zoomEnd);
    // The layout depends on m_zoomed, since the scroll bar takes its height from the chart only
    // while zoomed.
    LayoutChildren();
    ::Invalidate(this, true);
}

void CView_Frequency::OnZoomEnable() {
    // This only arms the zoom: m_zoomed and the window stay as they are, and the cross cursor
    // shows that a range can be chosen.
    m_zoomArmed = 1;
    m_arrowCursor = false;
    setCursor(Qt::CrossCursor);
}

void CView_Frequency::OnZoomDisable() {
    // Both flags are cleared before ApplyZoom, which reads m_zoomed to decide on the full range.
    m_zoomArmed = 0;
    m_zoomed = 0;
    ApplyZoom();
    m_arrowCursor = true;
    setCursor(Qt::ArrowCursor);
}

void CView_Frequency::OnHScroll(UINT code, const SScrollInfo& info) {
    if (m_zoomed == 0) {
        return;
    }
    int position = info.pos;
    const int page = info.page;
    switch (code) {
    case SB_LINERIGHT:
    case SB_PAGERIGHT:
        // max + 1 - page is the last position at which a whole page still fits; beyond it there is
        // nothing to scroll to.
        if (position > info.max + 1 - page) {
            return;
        }
        // Line and page scrolling both move by a tenth of the visible page, so most of the old
        // window stays in sight.
        position += page / 10;
        break;
    case SB_LINELEFT:
    case SB_PAGELEFT:
        if (position <= 0) {
            return;
        }
        // The step may go below 0; the clamp further down brings it back.
        position -= page / 10;
        break;
    case SB_THUMBPOSITION:
        position = info.trackPos;
        break;
    default:
        return; // the window follows the thumb only when it is let go
    }
    // Scrolling keeps the window's width. For a range of 1000 and a page of 250 the span is 0.25:
    // a step right from 400 gives 425, so the window is 0.425 to 0.675. From 740 the step gives
    // 765, which is clamped to 0.75, so the window ends exactly at 1.
    const float span = static_cast<float>(page) / static_cast<float>(kScrollRange);
    m_dragStart = std::clamp(static_cast<float>(position) / static_cast<float>(kScrollRange), 0.0f,
                             1.0f - span);
    m_dragEnd = m_dragStart + span;
    ApplyZoom();
}

// --- Settings and reopening ----------------------------------------------------------------------

void CView_Frequency::OnSettings() {
    ISettingsDocument* document = GetDocument();
    // The dialog needs the concrete settings class. A null m_pSettings or another implementation
    // gives null here, and no dialog opens.
    auto* settings = dynamic_cast<CSalvaDatiMisFrequenza*>(m_pSettings);
    if (document == nullptr || settings == nullptr) {
        return;
    }
    RunWithBarToggleOff(
        [&] { (void)charts::ViewDialogFactory().RunFrequencyDialog(*document, *settings); });
}

void CView_Frequency::ReopenWindow() {
    // The command and the window kind must name the same sort of window.
    ReopenWindowOfKind(cmd::kFrequency, WindowKind::Frequency);
}

// --- What the view leaves to others --------------------------------------------------------------

void CView_Frequency::AddTestPages(const std::vector<ITestPagesHost*>& /*hosts*/) {}

// OnSettings runs the frequency dialog directly instead of the base's page dialog, so there are no
// pages to contribute.
void CView_Frequency::AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) {}

std::unique_ptr<CViewBase::SProve> CView_Frequency::CreateTestRecord(CTLX* /*test*/) {
    // This view keeps no record per test, so callers must accept null.
    return nullptr;
}

// Nothing to create: the settings come from the layout window in OnSize.
void CView_Frequency::CreateGeneralSettings() {}

// The spectra are built by the segments themselves, so the view holds no results of its own to
// recompute.
void CView_Frequency::Recompute(int /*what*/) {}

// With no test records there is nothing to apply settings to.
void CView_Frequency::ApplySettingsToTest(int /*code*/, SProve& /*record*/) {}
