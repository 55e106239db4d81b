// The chart mouse (cursor moves, zoom by dragging, colour from the legend, segments dragged by
// their split bar, the mouse cursor the views show) and the cursor animation.

#include "app/CAnalyzerDoc.h"

#include "app/ITestsBrowserLink.h"
#include "charts/CPlotArea.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "platform/gdi/CDC.h"

#include <algorithm>

namespace {

// Bits of the keyFlags argument, with the values of MK_LBUTTON and MK_CONTROL on Windows.
constexpr unsigned kLeftButton = 1;
constexpr unsigned kControlKey = 8;
constexpr int kAnimationTimerId = 4660;
// At most ten steps a second, since OnAnimationTimer sets the timer again only after its step is
// done.
constexpr int kAnimationPeriodMs = 100;
constexpr float kAnimationStep = 0.001F;

// The mouse cursors of ViewHint::PlotCursorShape.
enum class PlotCursor : int { Arrow = 0, Zoom = 251, SplitBar = 299, SplitBarDragged = 300 };

// None for a rectangle without width: there is no fraction to take.
std::optional<float> FractionIn(const CRect& rect, int x) {
    if (rect.Width() == 0) {
        return std::nullopt;
    }
    // With left 100 and right 300, x 150 gives 0.25. An x outside the rectangle gives a value
    // below 0 or above 1, so the drag handlers pass x through ClampX first.
    return static_cast<float>(x - rect.left) / static_cast<float>(rect.Width());
}

int ClampX(const CRect& rect, int x) {
    // A mirrored rectangle has left above right, and std::clamp is undefined when its lower bound
    // exceeds the upper one. Both edges are allowed results, so a drag can reach the fractions 0
    // and 1.
    return std::clamp(x, std::min(rect.left, rect.right), std::max(rect.left, rect.right));
}

CPoint ToLogical(const CDC& dc, CPoint point) {
    // Works on a copy: the caller's point stays in device units, which the hit tests of the plot
    // area are given.
    dc.DPtoLP(&point);
    return point;
}

// The shown segment an x-scale row or swatch stands for: the segment recorded for it at the last
// rendering (a tab that hides a test leaves its segments out of the rows, so the item index is
// no shown-segment index then), else the shown segment of the item's index.
CTLXTratto* ShownSegmentOf(const ShownSegmentList& shown, const CPlotArea& area,
                           const SPlotItemHit& hit, CPlotArea::XAxisItem kind) {
    if (hit.plot < 0 || hit.item < 0) {
        return nullptr;
    }
    if (CTLXTratto* segment = area.GetXAxisSegment(hit.plot, hit.item, kind)) {
        // The recorded segment may have left the shown list since that rendering, so its pointer
        // is only compared, not read through. If it is gone the result is null, without falling
        // back to the index, which could name another segment.
        return std::find(shown.begin(), shown.end(), segment) != shown.end() ? segment : nullptr;
    }
    if (hit.item >= static_cast<int>(shown.size())) {
        return nullptr;
    }
    return shown[static_cast<std::size_t>(hit.item)];
}

} // namespace

void CAnalyzerDoc::OnChartMouseDown(unsigned keyFlags, CPoint point, const CDC& dc,
                                    const CPlotArea& area) {
    const ShownSegmentList& shown = Shown();
    // The swatch comes first and returns: a click on the legend opens the colour choice without
    // moving the cursor or starting a drag.
    if (CTLXTratto* segment = ShownSegmentOf(shown, area, area.HitXAxisSwatch(dc, point),
                                             CPlotArea::XAxisItem::Swatch)) {
        (void)PickSegmentColor(segment);
        return;
    }
    EndDrag();
    const CPoint logical = ToLogical(dc, point);
    CRect graph;
    if (area.FindPlotAtPoint(dc, point, graph) >= 0) {
        // Kept for the moves that follow, which are measured against the plot where the button
        // went down even when the mouse leaves it.
        m_dragRect = graph;
        if (const std::optional<float> f = FractionIn(graph, logical.x)) {
            if (m_zoomMode != 0) {
                SetZoomAnchor(*f);
            }
            SetCursorFraction(*f);
        }
    } else {
        // A press outside the plots leaves zoom mode.
        m_zoomMode = 0;
        SendPlotCursor(static_cast<int>(PlotCursor::Arrow));
    }
    const SPlotItemHit bar = area.HitXAxis(dc, point);
    CTLXTratto* dragged = ShownSegmentOf(shown, area, bar, CPlotArea::XAxisItem::Row);
    if (dragged == nullptr) {
        return;
    }
    m_dragStartPoint = logical;
    // Replaces the plot's rectangle: from here on the moves pan segments, and are clamped to the
    // row that was hit.
    m_dragRect = bar.area;
    m_dragSegment = dragged;
    const bool snap = GetPlotState().SnapMode != 0;
    // With snap on and Control up, only the hit segment moves, so only its origin is stored. In
    // the other cases the whole shown list moves and each segment needs its origin.
    if (snap && (keyFlags & kControlKey) == 0) {
        m_dragSegment->StoreDragOrigin();
        return;
    }
    // Set only for snap with Control. Without snap it stays 0, and OnChartMouseMove moves all
    // segments because it tests SnapMode itself.
    m_dragAllSegments = snap ? 1 : 0;
    for (CTLXTratto* segment : shown) {
        segment->StoreDragOrigin();
    }
}

void CAnalyzerDoc::OnChartMouseMove(unsigned keyFlags, CPoint point, const CDC& dc,
                                    const CPlotArea& area) {
    // With the button up a move changes nothing but the mouse cursor's shape.
    if ((keyFlags & kLeftButton) == 0) {
        PlotCursor cursor = m_zoomMode != 0 ? PlotCursor::Zoom : PlotCursor::Arrow;
        if (area.HitXAxis(dc, point).plot >= 0) {
            // Without snap and without zoom the rows do not offer the split bar shape.
            const bool fixed = GetPlotState().SnapMode == 0 && m_zoomed == 0;
            cursor = fixed ? PlotCursor::Arrow : PlotCursor::SplitBar;
        }
        SendPlotCursor(static_cast<int>(cursor));
        return;
    }
    // Also guarantees a width for the FractionIn call below, whose result is read without a check.
    if (!m_dragRect || m_dragRect->Width() == 0) {
        return;
    }
    const CRect rect = *m_dragRect;
    const int x = ClampX(rect, ToLogical(dc, point).x);
    if (m_dragSegment != nullptr && m_dragStartPoint) {
        SendPlotCursor(static_cast<int>(PlotCursor::SplitBarDragged));
        const bool all = GetPlotState().SnapMode == 0 || m_dragAllSegments != 0;
        if (all) {
            for (CTLXTratto* segment : Shown()) {
                // The start passed is the x of the button press on each move, not that of the
                // previous move, to go with the origins stored at the press.
                segment->PanByDrag(m_dragStartPoint->x, x, rect);
            }
        } else {
            m_dragSegment->PanByDrag(m_dragStartPoint->x, x, rect);
        }
        SendViewHint(nullptr, ViewHint::SegmentMoved);
        return;
    }
    // A vertical move, or one beyond the edge, leaves the clamped x as it was and sets no cursor.
    if (x != m_lastDragX) {
        m_lastDragX = x;
        SetCursorFraction(*FractionIn(rect, x));
    }
}

void CAnalyzerDoc::OnChartMouseUp(const CDC& dc, CPoint point, const CPlotArea& area) {
    CPoint p = point;
    dc.DPtoLP(&p);
    // Reads the drag's rectangle and therefore stands before EndDrag. The release is clamped, so
    // letting go beyond the plot zooms up to its edge.
    if (m_zoomMode != 0 && m_dragRect) {
        if (const std::optional<float> f = FractionIn(*m_dragRect, ClampX(*m_dragRect, p.x))) {
            ZoomToAnchor(*f);
        }
    }
    EndDrag();
    // Back to device units for the hit test; ToLogical converts once more for the fraction.
    dc.LPtoDP(&p);
    CRect graph;
    if (area.FindPlotAtPoint(dc, p, graph) >= 0) {
        if (const std::optional<float> f = FractionIn(graph, ToLogical(dc, p).x)) {
            SetCursorFraction(*f);
        }
    }
}

// Takes the point and the plot in the same units and converts neither, unlike OnChartMouseDown,
// which is given a device context.
void CAnalyzerDoc::BeginCursorDrag(CPoint point, const CRect& plot) {
    EndDrag();
    CRect rect = plot;
    // PtInRect expects left below right and top below bottom, so a mirrored plot is put in order
    // first.
    rect.NormalizeRect();
    if (!rect.PtInRect(point)) {
        return;
    }
    m_dragRect = rect;
    if (const std::optional<float> f = FractionIn(rect, point.x)) {
        if (m_zoomMode != 0) {
            SetZoomAnchor(*f);
        }
        SetCursorFraction(*f);
    }
}

void CAnalyzerDoc::DragCursorTo(int x, int /*y*/) {
    if (!m_dragRect) {
        return;
    }
    if (const std::optional<float> f = FractionIn(*m_dragRect, ClampX(*m_dragRect, x))) {
        SetCursorFraction(*f);
    }
}

// Completes a zoom as OnChartMouseUp does, but does not set the cursor at the release point.
void CAnalyzerDoc::EndCursorDrag(int x, int /*y*/) {
    if (m_zoomMode != 0 && m_dragRect) {
        if (const std::optional<float> f = FractionIn(*m_dragRect, ClampX(*m_dragRect, x))) {
            ZoomToAnchor(*f);
        }
    }
    EndDrag();
}

// --- Animation ------------------------------------------------------------------------------

IMoviePlayback* CAnalyzerDoc::FindMoviePlayback() const {
    const std::vector<IAnalysisFrame*>& frames = GetWindowKindSlot(WindowKind::Movie).openFrames;
    if (frames.empty()) {
        return nullptr;
    }
    for (IDocumentView* view : GetViews()) {
        IMoviePlayback* playback = view->GetMoviePlayback();
        // A view counts only if it offers playback and its frame is among the open movie frames.
        if (playback != nullptr &&
            std::find(frames.begin(), frames.end(), view->GetAnalysisFrame()) != frames.end()) {
            return playback;
        }
    }
    return nullptr;
}

void CAnalyzerDoc::OnAnimation() {
    // While delta mode is on, the command only ends that mode; it takes a second call to start the
    // animation.
    if (EndDeltaModeIfOn()) {
        return;
    }
    ToggleAnimation();
}

void CAnalyzerDoc::StartAnimationTimer() {
    if (ITestsBrowserLink* browser = m_app.GetTestsBrowserLink(); browser != nullptr) {
        browser->SetBrowserTimer(kAnimationTimerId, kAnimationPeriodMs);
    }
    m_animationTimerId = kAnimationTimerId;
    m_animationRunning = 1;
}

void CAnalyzerDoc::ToggleAnimation() {
    IMoviePlayback* movie = FindMoviePlayback();
    if (m_animationRunning != 0) {
        if (movie != nullptr) {
            movie->StopMovie();
        }
        // Also when a movie played: its window may have closed since, leaving the timer.
        if (ITestsBrowserLink* browser = m_app.GetTestsBrowserLink(); browser != nullptr) {
            browser->KillBrowserTimer(kAnimationTimerId);
        }
        m_animationRunning = 0;
        return;
    }
    if (movie != nullptr) {
        // A movie that plays needs no timer here. If it refuses, its window is brought forward and
        // the timer runs the animation instead.
        if (movie->PlayMovie() != 0) {
            m_animationRunning = 1;
            return;
        }
        ActivateFirstFrameOfKind(WindowKind::Movie);
    }
    StartAnimationTimer();
}

void CAnalyzerDoc::OnAnimationTimer() {
    ITestsBrowserLink* browser = m_app.GetTestsBrowserLink();
    if (browser != nullptr) {
        // Stopped during the step, so that no further tick falls due while the views are being
        // updated.
        browser->KillBrowserTimer(kAnimationTimerId);
    }
    // Starts over from the left at the end, so the animation loops until ToggleAnimation stops it.
    if (StepCursorForward(kAnimationStep) == 1.0F) {
        SetCursorFraction(0.0F);
    }
    if (browser != nullptr) {
        browser->SetBrowserTimer(kAnimationTimerId, kAnimationPeriodMs);
    }
}
