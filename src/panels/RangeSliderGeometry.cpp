/*
 * Converts axis values to pixels on two scales: the top bar's track stands for the whole extent,
 * while the area below stretches the selected window from range.left to range.right over its
 * width. ComputeRangeSliderGeometry comes first, since its client and zoomWidth feed the band
 * rectangles, and a band's rectangle in turn feeds its close box. LayoutLapCells fills the lap
 * cells in place, using the zoom and plot rectangles it is given and the fields that match the
 * axis.
 */
#include "panels/RangeSliderGeometry.h"

#include <algorithm>
#include <cmath>

namespace panels {

namespace {

int Round(double v) {
    return static_cast<int>(v + 0.5);
}

bool TimeAxis(RangeAxis axis) {
    return axis == RangeAxis::Time || axis == RangeAxis::EnabledTime;
}

} // namespace

int RangeTrackPosition(double v, const SRangeSelection& range, int trackLength) {
    if (range.extent <= 0.0) {
        return kRangeArrowWidth;
    }
    // With minimum 0, extent 1000 and a track of 200 pixels, the value 250 lies 50 pixels past the
    // arrow.
    return Round(kRangeArrowWidth + (v - range.minimum) / range.extent * trackLength);
}

int RangeZoomPosition(double v, const SRangeSelection& range, int zoomWidth) {
    const double width = range.right - range.left;
    if (width <= 0.0) {
        return kRangeArrowWidth;
    }
    const int x = Round(kRangeArrowWidth + (v - range.left) / width * zoomWidth);
    // Values outside the window stick to its edges. The inner maximum keeps the upper bound from
    // falling below the lower one, which std::clamp requires.
    return std::clamp(x, kRangeArrowWidth, kRangeArrowWidth + std::max(0, zoomWidth));
}

SRangeSliderGeometry ComputeRangeSliderGeometry(const CRect& client, const SRangeSelection& range) {
    constexpr int a = kRangeArrowWidth;
    constexpr int b = kRangeBarHeight;
    SRangeSliderGeometry g;
    g.client = client;
    // Two arrows and two thumbs take four arrow widths. At full range in a client starting at 0,
    // the right thumb then ends exactly where the right arrow begins.
    g.trackLength = client.Width() - 4 * a;
    g.zoomWidth = client.Width() - 2 * a;
    g.usable = g.trackLength > 0 && range.extent > 0.0 && range.right - range.left > 0.0;
    g.topBar = CRect(client.left, 0, client.right, b);
    g.topLeftArrow = CRect(client.left, 0, client.left + a, b);
    g.topRightArrow = CRect(client.right - a, 0, client.right, b);
    g.zoom = CRect(client.left + a, client.top + b, client.right - a, client.bottom);
    g.plot = CRect(client.left + a, client.top + 2 * b, client.right - a, client.bottom);
    g.panLeft = CRect(client.left, client.top + b, client.left + a, client.bottom);
    g.panRight = CRect(client.right - a, client.top + b, client.right, client.bottom);
    // Without a usable range the thumbs and the range button keep their default rectangles; the
    // bars and arrows are already set.
    if (!g.usable) {
        return g;
    }
    const int pl = RangeTrackPosition(range.left, range, g.trackLength);
    const int pr = RangeTrackPosition(range.right, range, g.trackLength);
    g.leftThumb = CRect(pl, 0, pl + a, b);
    // The right thumb starts one arrow width after its position, so the thumbs touch but do not
    // overlap when both ends fall on the same pixel.
    g.rightThumb = CRect(pr + a, 0, pr + 2 * a, b);
    g.rangeButton = CRect(pl + a + 1, 0, pr + a + 1, b);
    return g;
}

CRect RangeBandRect(double start, double end, const SRangeSelection& range,
                    const SRangeSliderGeometry& g) {
    return CRect(RangeZoomPosition(start, range, g.zoomWidth) + 1, g.client.top + kRangeBarHeight,
                 RangeZoomPosition(end, range, g.zoomWidth) + 1, g.client.bottom);
}

CRect RangeCloseBoxRect(const CRect& band, const SRangeSliderGeometry& g) {
    return CRect(band.right - kRangeBarHeight + 1, band.top + 1, band.right - 1,
                 g.client.top + 2 * kRangeBarHeight - 2);
}

double CellStart(const SLapCell& cell, RangeAxis axis) {
    switch (axis) {
    case RangeAxis::Time:
        return cell.startTimeMs;
    case RangeAxis::Distance:
        return cell.startDistance;
    case RangeAxis::EnabledTime:
        return cell.enabledStartTimeMs;
    case RangeAxis::EnabledDistance:
        return cell.enabledStartDistance;
    }
    return 0.0;
}

double CellSpan(const SLapCell& cell, RangeAxis axis) {
    switch (axis) {
    case RangeAxis::Time:
        return cell.durationMs;
    case RangeAxis::Distance:
        return cell.length;
    case RangeAxis::EnabledTime:
        return cell.enabledDurationMs;
    case RangeAxis::EnabledDistance:
        return cell.enabledLength;
    }
    return 0.0;
}

SVisibleLaps LayoutLapCells(std::vector<SLapCell>& cells, const SRangeSelection& range,
                            RangeAxis axis, const CRect& zoom, const CRect& plot) {
    // Clears every cell first, because laps outside the window or without length are skipped below
    // and would otherwise keep the rectangles of an earlier layout.
    for (SLapCell& cell : cells) {
        cell.cell.SetRectEmpty();
        cell.hit.SetRectEmpty();
        cell.checkButton.SetRectEmpty();
        cell.label.SetRectEmpty();
    }
    SVisibleLaps visible;
    if (cells.empty()) {
        return visible;
    }
    const bool time = TimeAxis(axis);
    // Time windows are cut to whole milliseconds before any lap is compared with them.
    const double left = time ? std::trunc(range.left) : range.left;
    const double right = time ? std::trunc(range.right) : range.right;
    const auto start = [&](int k) { return CellStart(cells[static_cast<std::size_t>(k)], axis); };
    const auto span = [&](int k) { return CellSpan(cells[static_cast<std::size_t>(k)], axis); };
    const int count = static_cast<int>(cells.size());
    // The first lap ending beyond the window's left end, the first ending beyond its right end.
    visible.first = count - 1;
    visible.last = count - 1;
    int k = 0;
    // A lap ending exactly at the left end is passed over, as none of it would be visible.
    while (k < count && start(k) + span(k) <= left) {
        ++k;
    }
    if (k == count) {
        return visible;
    }
    visible.first = k;
    // The first lap counts as its whole span, its part after the left end or the whole window,
    // whichever is least. With laps of 100 and a window of 150 to 320, lap 1 gives 50.
    visible.total = std::min({span(k), start(k) + span(k) - left, right - left});
    if (start(k) + span(k) <= right) {
        for (++k; k < count; ++k) {
            if (start(k) + span(k) > right) {
                // The lap crossing the right end adds only its part inside: in the same window lap
                // 2 adds 100 and lap 3 adds 20, making 170. A lap starting beyond the end adds 0.
                visible.total += std::max(0.0, right - start(k));
                break;
            }
            visible.total += span(k);
        }
        // When the loop runs out of laps k equals count, so it is brought back to the last index.
        visible.last = std::min(k, count - 1);
    } else {
        visible.last = k;
    }
    // The total divides the pixel positions below, so nothing is laid out without a positive one.
    if (visible.total <= 0.0) {
        return visible;
    }
    const double e0 = std::max(start(visible.first), left);
    const double zp = plot.Width();
    for (int lap = visible.first; lap <= visible.last; ++lap) {
        if (span(lap) <= 0.0) {
            continue;
        }
        // Offsets count from the first visible point e0, so the first cell starts at the plot's
        // left edge.
        const double u = std::max(start(lap), left) - e0;
        // The part inside the window; a lap reaching past both ends covers the window only.
        const double v = std::min(start(lap) + span(lap), right) - std::max(start(lap), left);
        // Both edges are scaled and cut the same way, so adjoining laps meet without a gap. With
        // 340 pixels for the total of 170, lap 2 has u 50 and v 100 and runs from 100 to 300.
        const int x = plot.left + static_cast<int>(zp * u / visible.total);
        const int x2 = plot.left + static_cast<int>(zp * (u + v) / visible.total);
        SLapCell& cell = cells[static_cast<std::size_t>(lap)];
        cell.cell = CRect(x, plot.top, x2, plot.bottom);
        // The hit area also takes in the strip above the plot, where the label and check box lie.
        cell.hit = CRect(x, zoom.top, x2, plot.bottom);
        cell.label = CRect(x + 1, zoom.top, x2, plot.top - 1);
    }
    return visible;
}

} // namespace panels
