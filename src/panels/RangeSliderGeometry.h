#pragma once
// The range sliders' geometry as plain arithmetic: the rectangles of one paint from the client
// rectangle and the range record, the track position P and the zoomed position X of a value, and
// the cells of the laps inside the window. Positions round by adding 0.5 and truncating.

#include "panels/SRangeSelection.h"
#include "platform/Rect.h"

#include <vector>

namespace panels {

inline constexpr int kRangeBarHeight = 15;
inline constexpr int kRangeArrowWidth = 10;

struct SRangeSliderGeometry {
    CRect client;
    CRect zoom;
    CRect plot;
    CRect topBar;
    CRect topLeftArrow;
    CRect topRightArrow;
    CRect leftThumb;
    CRect rightThumb;
    CRect rangeButton;
    CRect panLeft;
    CRect panRight;
    int trackLength = 0; // client width less four arrows
    int zoomWidth = 0;   // client width less two arrows
    // False when the client is narrower than four arrows or the range or the window has no
    // width: then nothing but the background is drawn and no position is computed.
    bool usable = false;
};

[[nodiscard]] SRangeSliderGeometry ComputeRangeSliderGeometry(const CRect& client,
                                                              const SRangeSelection& range);

// The track position of a value: a + (v - minimum) / extent x T, rounded.
[[nodiscard]] int RangeTrackPosition(double v, const SRangeSelection& range, int trackLength);
// The zoomed position of a value: a + (v - left) / (right - left) x Z, rounded and kept inside
// [a, a + Z].
[[nodiscard]] int RangeZoomPosition(double v, const SRangeSelection& range, int zoomWidth);

// The band of a span on the zoomed axis, and its close box.
[[nodiscard]] CRect RangeBandRect(double start, double end, const SRangeSelection& range,
                                  const SRangeSliderGeometry& g);
[[nodiscard]] CRect RangeCloseBoxRect(const CRect& band, const SRangeSliderGeometry& g);

// Which laps lie in the window and how much of it they cover together.
struct SVisibleLaps {
    int first = -1;
    int last = -1;
    double total = 0.0; // ms in the time base, distance units otherwise
};

// Which of a cell's positions the axis runs on.
enum class RangeAxis : int { Time = 0, Distance = 1, EnabledTime = 2, EnabledDistance = 3 };

// A cell's start and span on the axis.
[[nodiscard]] double CellStart(const SLapCell& cell, RangeAxis axis);
[[nodiscard]] double CellSpan(const SLapCell& cell, RangeAxis axis);

// Clears every cell's four rectangles, then gives the laps inside the window their cell, hit
// and label rectangles (no check button). In the time axes positions are whole milliseconds
// and the window's ends are truncated. Laps of no span get no cell.
[[nodiscard]] SVisibleLaps LayoutLapCells(std::vector<SLapCell>& cells,
                                          const SRangeSelection& range, RangeAxis axis,
                                          const CRect& zoom, const CRect& plot);

} // namespace panels
