// The management panel's pages, the places of its children and its answers to the document's
// hints.
#include "panels/CViewDocManagement.h"

#include "app/core/IPanelDocument.h"
#include "app/docui/TestTabStrips.h"
#include "panels/CXListCtrlLegenda.h"
#include "panels/CXListCtrlMisure.h"
#include "panels/CXListCtrlProfiles.h"
#include "panels/CXListCtrlTratti.h"
#include "panels/CXTLXLapSlider.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/WindowEnvironment.h"
#include "profile/ICanale3D.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDati.h"

#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>

namespace {

// Upper limit in pixels for the height of the segments list; the measures list below it gets what
// the cap leaves.
constexpr int kSegmentsListCap = 250;

// Answers false for a null window or one without settings, so callers need no check of their own.
// It asks whether the colour channel is in use, while BandCount asks whether it is supported at
// all.
bool UsesColourChannel(IFinestra* window) {
    ISalvaDati* settings = window != nullptr ? window->GetSettings() : nullptr;
    return settings != nullptr && settings->IsColourChannelUsed();
}

void Show(QWidget* widget, bool shown) {
    widget->setVisible(shown);
}

} // namespace

int CViewDocManagement::Dpi() const {
    return platform::WindowEnvironment().GetDisplayDpi();
}

// The width is worked out on the first call and kept: 0 means not known yet. A display of up to 96
// dpi gives 17, a denser one 20.
int CViewDocManagement::ScaleWidth() {
    if (m_scaleWidth == 0) {
        m_scaleWidth = Dpi() <= 96 ? 17 : 20;
    }
    return m_scaleWidth;
}

// --- Pages ------------------------------------------------------------------------------------

void CViewDocManagement::ShowPage() {
    // Each case hides the children of the other pages before it shows its own, because several of
    // them share the same rectangles in LayoutChildren. A new child must be added to the hide list
    // of each page that doesn't use it.
    switch (GetPage()) {
    case Page::Measures: {
        for (QWidget* w : {static_cast<QWidget*>(m_slider), static_cast<QWidget*>(m_testsTab),
                           static_cast<QWidget*>(m_profiles), static_cast<QWidget*>(m_load),
                           static_cast<QWidget*>(m_save)}) {
            Show(w, false);
        }
        // The legend depends on which window is current, so this page must be shown again after
        // the current window changes. The GPS window is tested first and needs no colour channel
        // in use; the track report window does.
        ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
        IFinestra* report = layout != nullptr ? layout->GetTrackReportWindow() : nullptr;
        IFinestra* gps = layout != nullptr ? layout->GetGPSWindow() : nullptr;
        IFinestra* current = layout != nullptr ? layout->GetCurrentWindow() : nullptr;
        if (gps != nullptr && gps == current) {
            Show(m_legend, true);
            Show(m_autoscale, false);
        } else if (report != nullptr && report == current && UsesColourChannel(report)) {
            Show(m_legend, true);
            Show(m_autoscale, true);
        } else {
            Show(m_legend, false);
            Show(m_autoscale, false);
        }
        for (QWidget* w : {static_cast<QWidget*>(m_measures), static_cast<QWidget*>(m_segments),
                           static_cast<QWidget*>(m_sort), static_cast<QWidget*>(m_colourPerLap)}) {
            Show(w, true);
        }
        break;
    }
    case Page::Laps:
        for (QWidget* w : {static_cast<QWidget*>(m_measures), static_cast<QWidget*>(m_legend),
                           static_cast<QWidget*>(m_segments), static_cast<QWidget*>(m_profiles),
                           static_cast<QWidget*>(m_colourPerLap), static_cast<QWidget*>(m_sort),
                           static_cast<QWidget*>(m_load), static_cast<QWidget*>(m_save),
                           static_cast<QWidget*>(m_autoscale)}) {
            Show(w, false);
        }
        Show(m_slider, true);
        Show(m_testsTab, true);
        break;
    case Page::Profiles:
        for (QWidget* w :
             {static_cast<QWidget*>(m_slider), static_cast<QWidget*>(m_testsTab),
              static_cast<QWidget*>(m_measures), static_cast<QWidget*>(m_legend),
              static_cast<QWidget*>(m_segments), static_cast<QWidget*>(m_sort),
              static_cast<QWidget*>(m_colourPerLap), static_cast<QWidget*>(m_autoscale)}) {
            Show(w, false);
        }
        Show(m_profiles, true);
        Show(m_load, true);
        Show(m_save, true);
        break;
    }
}

// --- Places -----------------------------------------------------------------------------------

void CViewDocManagement::SetGeometry(QWidget* child, int x, int y, int w, int h) {
    // Inside a paint a move would ask for another paint: only real changes are made.
    const QRect place(x, y, std::max(0, w), std::max(0, h));
    // Negative sizes come from a panel too small for its fixed rows. With a height of 30 and rows
    // of 21, the slider would get 30 - 42 = -12 and is given 0.
    if (child->geometry() != place) {
        child->setGeometry(place);
    }
}

void CViewDocManagement::LayoutChildren() {
    // Without the mode tab nothing is placed. The return also keeps RecalcLayout from being
    // reached, which uses the lists without checking them.
    if (m_modeTab == nullptr) {
        return;
    }
    const int d = Dpi();
    // The pitch of the rows: the strips start at 0 and s, the page content at 2 * s. Each strip is
    // s - 1 high, which leaves one free pixel before the next.
    const int s = d <= 96 ? 21 : 24;
    const int left = 0;
    const int top = 0;
    const int right = width();
    const int bottom = height();
    // Splits the second row into two halves for the button pairs. For a width of 200 the middle is
    // 100: the left button takes x 1 to 99, the right one x 101 to 198.
    const int mid = left + (right - left) / 2;
    SetGeometry(m_modeTab, left, top, right - left + 2, s - 1);
    SetGeometry(m_testsTab, left, top + s, right - left + 2, s - 1);
    // The load button and the colour box share one place, as do the save button and the sort
    // control, and the tests tab lies over the same row. This works because ShowPage never shows
    // two of them that overlap on one page.
    SetGeometry(m_load, left + 1, top + s, mid - left - 1, s - 1);
    SetGeometry(m_colourPerLap, left + 1, top + s, mid - left - 1, s - 1);
    SetGeometry(m_save, mid + 1, top + s, right - mid - 2, s - 1);
    SetGeometry(m_sort, mid + 1, top + s, right - mid - 2, s - 1);
    // The slider and the profiles list also share one area, everything below the second row, since
    // they belong to different pages.
    SetGeometry(m_slider, left, top + 2 * s, right - left, bottom - top - 2 * s);
    SetGeometry(m_profiles, left, top + 2 * s, right - left, bottom - top - 2 * s);
    RecalcLayout();
}

// Gives 0 when the window, its settings, the support for a colour channel or the channel itself is
// missing. The legend keeps one row even then, because PlaceLegendAndScale adds one to the count.
int CViewDocManagement::BandCount(IFinestra* window) {
    ISalvaDati* settings = window != nullptr ? window->GetSettings() : nullptr;
    if (settings == nullptr || !settings->SupportsColourChannel()) {
        return 0;
    }
    const ICanale3D* channel = ColourChannel(window);
    return channel != nullptr ? channel->GetBandCount() : 0;
}

// The flag has no effect; both forms do the same work.
void CViewDocManagement::RecalcLayout(bool /*flag*/) {
    RecalcLayout();
}

// Stacks the children of the measures page from top to bottom: the segments list, then the legend
// with the colour scale if the current window has one, then the measures list in the remaining
// height. It trusts m_segmentRows, so RebuildSegments has to run first when the segments have
// changed.
void CViewDocManagement::RecalcLayout() {
    const int left = 0;
    const int right = width();
    const int bottom = height();
    // From 96 dpi upwards these are twice the row pitch of LayoutChildren, 2 * 21 and 2 * 24, so
    // the list starts right under the two strips. Change both places together.
    const int segmentsTop = Dpi() == 96 ? 42 : 48;
    int segmentsHeight = m_segments->GetRowHeight() * m_segmentRows;
    // With rows of 20 pixels, 12 rows take 240 as they are, while 13 rows would take 260 and are
    // cut to 250.
    if (segmentsHeight >= kSegmentsListCap) {
        segmentsHeight = kSegmentsListCap;
    }
    SetGeometry(m_segments, left, segmentsTop, right - left, segmentsHeight);
    const int segmentsBottom = segmentsTop + segmentsHeight;

    ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    IFinestra* report = layout != nullptr ? layout->GetTrackReportWindow() : nullptr;
    IFinestra* gps = layout != nullptr ? layout->GetGPSWindow() : nullptr;
    IFinestra* current = layout != nullptr ? layout->GetCurrentWindow() : nullptr;
    // Stands as it is when neither window below has a legend; the measures list then follows the
    // segments list directly. PlaceLegendAndScale moves it down otherwise.
    int measuresTop = segmentsBottom;
    // The same choice as in ShowPage. If the two differ, a legend is shown that was given no
    // place, or room is left for one that is hidden.
    if (gps != nullptr && gps == current) {
        PlaceLegendAndScale(segmentsBottom, gps, measuresTop);
    } else if (report != nullptr && report == current && UsesColourChannel(report)) {
        PlaceLegendAndScale(segmentsBottom, report, measuresTop);
    }
    if (report == nullptr && gps == nullptr) {
        m_scale.DeactivateTooltip();
    }
    SetGeometry(m_measures, left, measuresTop, right - left, bottom - measuresTop);
}

// Places the legend under the segments list and leaves a strip of ScaleWidth at its right for the
// colour bar. The legend's lower edge goes back through measuresTop as the start of the measures
// list.
void CViewDocManagement::PlaceLegendAndScale(int segmentsBottom, IFinestra* window,
                                             int& measuresTop) {
    const int left = 0;
    const int right = width();
    const int w = ScaleWidth();
    // One row more than there are bands: 10 bands with rows of 18 pixels give 11 * 18 = 198.
    const int legendHeight = (BandCount(window) + 1) * m_legend->GetRowHeight();
    const CRect legend(left, segmentsBottom, right - w, segmentsBottom + legendHeight);
    SetGeometry(m_legend, legend.left, legend.top, legend.Width(), legend.Height());
    measuresTop = legend.bottom;
    // The bar is painted on the panel itself and is no child widget, so ShowPage can't hide it. It
    // must therefore not be drawn while another page is shown.
    if (GetPage() == Page::Measures && m_document != nullptr) {
        const CRect row(left, legend.top, right, legend.bottom);
        DrawColourScale(GetSelectedTest(), legend, row, w, window);
    }
}

// --- Hints ------------------------------------------------------------------------------------

void CViewDocManagement::RebuildSegments() {
    // The row count is kept because RecalcLayout derives the height of the list from it.
    m_segmentRows = m_segments->Rebuild();
}

// The common end of several hints. The order matters: the segments are counted before RecalcLayout
// uses the count, the rows of the measures list exist before their values are filled in, and
// ShowPage comes last to settle what is visible.
void CViewDocManagement::RefreshTail() {
    (void)m_legend->Refill();
    RebuildSegments();
    RecalcLayout();
    m_measures->Rebuild();
    m_measures->RefreshValues();
    ShowPage();
}

// Needs m_document, which OnUpdate has checked before any handler runs. The last tab ends up
// selected, so handlers refill the strip before they ask for the selected test.
void CViewDocManagement::RefillTestsTab() {
    CTabCtrlStrip strip(*m_testsTab);
    const int count = m_document->FillTestTabs(strip, 0);
    // Selected without a notification: the hint's own reaction sets the slider.
    if (count > 0) {
        (void)m_testsTab->SetCurSel(count - 1);
    }
}

void CViewDocManagement::SetSliderTest() {
    m_slider->SetTest(m_document, GetSelectedTest());
}

// After the last test is unloaded there is nothing to take a range from, and the scale stays as it
// was.
void CViewDocManagement::AutoscaleWhenTestsLoaded() {
    if (m_document->GetTestCount() > 0) {
        AutoscaleActiveWindow(m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr,
                              GetSelectedTest());
    }
}

void CViewDocManagement::AutoscaleIfFirstActivation() {
    IDocumentView* firstGps = nullptr;
    IDocumentView* firstReport = nullptr;
    for (IDocumentView* view : m_document->GetViews()) {
        if (firstGps == nullptr && view->GetViewFamily() == ViewFamily::GpsView) {
            firstGps = view;
        }
        if (firstReport == nullptr && view->GetViewFamily() == ViewFamily::TrackReport) {
            firstReport = view;
        }
    }
    // Just the first view of each family counts. A second GPS view that is activated for the first
    // time doesn't start an autoscale when the first one has been active before.
    const bool first = (firstGps != nullptr && firstGps->IsFirstActivation()) ||
                       (firstReport != nullptr && firstReport->IsFirstActivation());
    if (first) {
        AutoscaleActiveWindow(m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr,
                              GetSelectedTest());
    }
}

// The lists get the new layout before they are rebuilt, otherwise they would build their rows from
// the old one. The layout may be null and is passed on as such. The profiles list is refilled here
// too, which RefreshTail doesn't do.
void CViewDocManagement::ChangeLayout() {
    ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    (void)m_legend->Refill();
    m_segments->SetLayout(layout);
    m_measures->SetLayout(layout);
    RebuildSegments();
    RecalcLayout();
    m_measures->Rebuild();
    m_measures->RefreshValues();
    ShowPage();
    m_profiles->Refill();
}

void CViewDocManagement::OnUpdate(IDocumentView* /*sender*/, ViewHint hint,
                                  const HintPayload& /*payload*/) {
    // Hints are dropped while the panel has no document; the handlers below use m_document without
    // a check of their own.
    if (m_document == nullptr) {
        return;
    }
    ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    switch (hint) {
    case ViewHint::CursorMoved:
    // A zoom moves the data under the cursor, and the delta mode adds or drops the differences.
    case ViewHint::VisibleRangeChanged:
    case ViewHint::DeltaModeChanged:
        // These hints change the numbers but not the rows, so the list isn't rebuilt and nothing
        // is laid out again.
        m_measures->RefreshValues();
        break;
    case ViewHint::TestLapsChanged:
        OnTestLapsChanged();
        break;
    case ViewHint::LapShown:
    case ViewHint::LapHidden:
        OnLapShownOrHidden(layout);
        break;
    case ViewHint::SegmentsPanned:
    case ViewHint::SegmentMoved:
        OnSegmentsMoved(layout);
        break;
    case ViewHint::TestLoaded:
    case ViewHint::TestUnloaded:
        OnTestLoadedOrUnloaded();
        break;
    case ViewHint::ArrangementChanged:
        RefillLegendAndMeasures();
        break;
    case ViewHint::PlotBaseChanged:
        m_measures->RefreshValues();
        SetSliderTest();
        break;
    case ViewHint::SettingsApplied:
    case ViewHint::ChannelRangeChanged:
        OnChannelSettingsChanged(layout);
        break;
    case ViewHint::SegmentColoursChanged:
    case ViewHint::MathChannelsChanged:
        OnChannelsRecoloured(layout);
        break;
    case ViewHint::ChannelOwnScaleChanged:
    case ViewHint::ChannelMixedPositionChanged:
    case ViewHint::ChannelAttributesChanged:
        RefreshTail();
        break;
    case ViewHint::LayoutWindowsOpened:
        ChangeLayout();
        SetSliderTest();
        break;
    case ViewHint::LayoutListChanged:
        ChangeLayout();
        break;
    case ViewHint::ViewActivated:
        OnPanelViewActivated();
        break;
    // The autoscale in the handlers above sends ChannelScaleChanged without naming a sender.
    // Answering that hint with another autoscale could therefore run in a circle.
    default:
        // ViewHint::ChannelScaleChanged included: the panel's own colour-range change needs nothing
        // here.
        break;
    }
}

// The slider keeps its test and just reads the laps again, unlike the handlers that call
// SetSliderTest.
void CViewDocManagement::OnTestLapsChanged() {
    (void)m_legend->Refill();
    RebuildSegments();
    RecalcLayout();
    m_measures->Rebuild();
    ShowPage();
    m_slider->RefreshLaps(GetSelectedTest());
}

// The autoscale runs before RefreshTail, so that the legend is refilled from the new colour limits
// and not from the old ones.
void CViewDocManagement::OnLapShownOrHidden(ILayout* layout) {
    SetSliderTest();
    AutoscaleActiveWindow(layout, GetSelectedTest());
    RefreshTail();
}

// Moved segments change the values but not the set of measures, so the measures list is refreshed
// without a rebuild.
void CViewDocManagement::OnSegmentsMoved(ILayout* layout) {
    SetSliderTest();
    RebuildSegments();
    AutoscaleActiveWindow(layout, GetSelectedTest());
    (void)m_legend->Refill();
    RecalcLayout();
    m_measures->RefreshValues();
    ShowPage();
}

// The tab strip comes first, because the slider and the autoscale both work on the selected test.
void CViewDocManagement::OnTestLoadedOrUnloaded() {
    RefillTestsTab();
    SetSliderTest();
    AutoscaleWhenTestsLoaded();
    RefreshTail();
}

void CViewDocManagement::OnChannelSettingsChanged(ILayout* layout) {
    RefillTestsTab();
    AutoscaleActiveWindow(layout, GetSelectedTest());
    RefreshTail();
}

// Unlike RefreshTail this sets the colour-per-lap box and leaves the segments list as it is.
void CViewDocManagement::OnChannelsRecoloured(ILayout* layout) {
    RefillTestsTab();
    AutoscaleActiveWindow(layout, GetSelectedTest());
    (void)m_legend->Refill();
    SetColourPerLapBox();
    RecalcLayout();
    m_measures->Rebuild();
    m_measures->RefreshValues();
    ShowPage();
}

// Activation autoscales on a first activation only, so colour limits set by hand survive a later
// return to the view. The repaint at the end draws the bar with the state just set.
void CViewDocManagement::OnPanelViewActivated() {
    RefillTestsTab();
    SetSliderTest();
    AutoscaleIfFirstActivation();
    RefillLegendAndMeasures();
    RedrawNow();
}

void CViewDocManagement::RefillLegendAndMeasures() {
    (void)m_legend->Refill();
    RecalcLayout();
    m_measures->Rebuild();
    m_measures->RefreshValues();
    ShowPage();
}

// --- Window events ----------------------------------------------------------------------------

void CViewDocManagement::RedrawNow() {
    // Unlike update(), repaint() paints before it returns.
    repaint();
}

void CViewDocManagement::paintEvent(QPaintEvent* event) {
    CPaintDC dc(this, event);
    // DrawColourScale looks at this pointer to choose between painting the bar and asking for a
    // paint. It must be cleared before the method ends, as the DC is a local object.
    m_paintDC = &dc;
    // The layout runs inside the paint because the bar is drawn on the way, once its place and
    // handles are known.
    LayoutChildren();
    m_paintDC = nullptr;
}

void CViewDocManagement::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    LayoutChildren();
}

void CViewDocManagement::mousePressEvent(QMouseEvent* event) {
    // Other buttons go to the base class; the handles react to the left one alone.
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    const CPoint point(event->position().toPoint().x(), event->position().toPoint().y());
    // The lower handle is tested first and so wins where the two handles lie over each other. A
    // press beside both starts no drag.
    if (m_scale.HitLowerHandle(point)) {
        m_scale.SetMode(SScaleDragHandle::Mode::Minimum);
        m_scale.dragging = 1;
    } else if (m_scale.HitUpperHandle(point)) {
        m_scale.SetMode(SScaleDragHandle::Mode::Maximum);
        m_scale.dragging = 1;
    }
    event->accept();
}

void CViewDocManagement::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) != 0 && m_scale.dragging != 0) {
        const CPoint point(event->position().toPoint().x(), event->position().toPoint().y());
        // The hint goes out only when the drag changed something, so a move without effect doesn't
        // bother the other views.
        if (DragScaleHandle(point, GetSelectedTest())) {
            SendScaleHint();
        }
    }
    event->accept();
}

void CViewDocManagement::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_scale.dragging != 0) {
        m_scale.dragging = 0;
        const CPoint point(event->position().toPoint().x(), event->position().toPoint().y());
        (void)DragScaleHandle(point, GetSelectedTest());
        SendScaleHint();
        RedrawNow();
    }
    event->accept();
}
