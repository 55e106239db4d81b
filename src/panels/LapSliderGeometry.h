#pragma once
// The lap slider's geometry as plain arithmetic: the rows that fit, the rectangles of one paint
// and the first row a thumb drag asks for. Positions round by adding 0.5 and truncating; the
// divisions are single precision.

#include "platform/Rect.h"

#include <optional>

namespace panels {

inline constexpr int kLapRowHeight = 19;
// Width of the scroll bar and height of each of its arrows.
inline constexpr int kLapSliderArrowSize = 11;

// Rows that fit a client of that height below the header: 0 or negative under 38 pixels.
[[nodiscard]] int LapSliderVisibleRows(int clientHeight);

// The scroll state the geometry is computed from.
struct SLapSliderScroll {
    int first = 0;    // index of the first row shown
    int minFirst = 0; // always 0
    int total = 1;    // scroll extent
    int visible = 0;  // rows that fit
};

struct SLapSliderGeometry {
    CRect client;
    CRect list;
    CRect header;
    CRect track;
    CRect upArrow;
    CRect downArrow;
    // Empty when the extent or the track leaves nothing to divide by.
    CRect thumb;
    // Client height less both arrows.
    int trackLength = 0;
};

[[nodiscard]] SLapSliderGeometry ComputeLapSliderGeometry(const CRect& client,
                                                          const SLapSliderScroll& scroll);

// Row k (any row, shown or not), its check button and its text, while row first is on top.
[[nodiscard]] CRect LapRowRect(const CRect& client, int row, int first);
[[nodiscard]] CRect LapCheckRect(const CRect& client, int row, int first);
[[nodiscard]] CRect LapTextRect(const CRect& client, int row, int first);

// The first row (before clamping) that puts the thumb's centre under the pointer: offsetY is
// the pointer's distance from the thumb centre when the drag began, trackOrigin where the
// track's measure starts. None when the track length or the extent is not positive.
[[nodiscard]] std::optional<int> LapSliderDragFirstRow(int pointerY, int offsetY, int trackOrigin,
                                                       int trackLength,
                                                       const SLapSliderScroll& scroll);

// The first row raised to the minimum, then lowered to total - visible.
[[nodiscard]] int ClampLapSliderFirstRow(const SLapSliderScroll& scroll);

} // namespace panels
