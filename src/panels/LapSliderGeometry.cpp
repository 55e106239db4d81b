/*
 * Computes the lap list's row, scroll bar and thumb rectangles from a client rectangle and a
 * scroll state, and turns a dragged pointer back into a first row. Thumb and drag divide by the
 * same extent, total less minFirst, so they must change together. A drag's row comes out raw and
 * needs ClampLapSliderFirstRow before it is used as the first row.
 */
#include "panels/LapSliderGeometry.h"

#include <cmath>

namespace panels {
namespace {

// The header line above the rows.
constexpr int kHeaderHeight = 20;
constexpr int kCheckSize = 17;
constexpr int kCheckInset = 2;

// Adding 0.5 and cutting rounds to nearest only from zero up: 2.5 gives 3, but -0.6 gives 0.
int RoundPositive(float value) {
    return static_cast<int>(value + 0.5F);
}

// Rows before first come out above the list area: with first 3, row 5 lies 58 pixels below the
// client top and row 2 only 1.
int RowTop(const CRect& client, int row, int first) {
    return client.top + kHeaderHeight + (row - first) * kLapRowHeight;
}

} // namespace

int LapSliderVisibleRows(int clientHeight) {
    // One row height is given up for the header: 100 pixels hold 5 rows, less 1 leaves 4.
    return clientHeight / kLapRowHeight - 1;
}

SLapSliderGeometry ComputeLapSliderGeometry(const CRect& client, const SLapSliderScroll& scroll) {
    constexpr int a = kLapSliderArrowSize;
    SLapSliderGeometry g;
    g.client = client;
    g.list = CRect(client.left, client.top + kHeaderHeight, client.right - a, client.bottom);
    g.header = CRect(client.left + 18, client.top + 2, client.right - a - 1, client.top + 19);
    g.track = CRect(client.right - a, client.top, client.right, client.bottom);
    g.upArrow = CRect(client.right - a, client.top, client.right, client.top + a);
    g.downArrow = CRect(client.right - a, client.bottom - a, client.right, client.bottom);
    g.trackLength = client.Height() - 2 * a;
    const int extent = scroll.total - scroll.minFirst;
    if (extent > 0 && g.trackLength > 0) {
        // Maps a row to a pixel below the up arrow. With a track of 200, total 20, first 4 and
        // visible 5 the thumb runs from 51 to 101.
        const auto at = [&](int row) {
            return a +
                   RoundPositive(static_cast<float>(row - scroll.minFirst) /
                                 static_cast<float>(extent) * static_cast<float>(g.trackLength));
        };
        g.thumb = CRect(client.right - a, at(scroll.first), client.right,
                        at(scroll.first + scroll.visible));
    }
    return g;
}

CRect LapRowRect(const CRect& client, int row, int first) {
    const int y = RowTop(client, row, first);
    return CRect(client.left, y, client.right - kLapSliderArrowSize, y + kLapRowHeight);
}

CRect LapCheckRect(const CRect& client, int row, int first) {
    const int y = RowTop(client, row, first);
    return CRect(client.left, y + kCheckInset, client.left + kCheckSize, y + kCheckSize);
}

CRect LapTextRect(const CRect& client, int row, int first) {
    const int y = RowTop(client, row, first);
    return CRect(client.left + kCheckSize + 1, y + kCheckInset, client.right - kLapSliderArrowSize,
                 y + kCheckSize);
}

std::optional<int> LapSliderDragFirstRow(int pointerY, int offsetY, int trackOrigin,
                                         int trackLength, const SLapSliderScroll& scroll) {
    const int extent = scroll.total - scroll.minFirst;
    if (trackLength <= 0 || extent <= 0) {
        return std::nullopt;
    }
    const float fraction =
        static_cast<float>(pointerY - offsetY - trackOrigin) / static_cast<float>(trackLength);
    // Half the visible rows are taken off because the pointer marks the thumb's centre: halfway
    // down a 20-row extent with 5 visible gives 10 - 2.5, cut to 7.
    const double rows = static_cast<double>(fraction * static_cast<float>(extent)) -
                        static_cast<double>(scroll.visible) * 0.5;
    return scroll.minFirst + static_cast<int>(std::trunc(rows));
}

int ClampLapSliderFirstRow(const SLapSliderScroll& scroll) {
    int first = scroll.first;
    if (first < scroll.minFirst) {
        first = scroll.minFirst;
    }
    // This limit is applied last, so it wins over minFirst. With total 20 and visible 5, first 18
    // becomes 15.
    if (first > scroll.total - scroll.visible) {
        first = scroll.total - scroll.visible;
    }
    return first;
}

} // namespace panels
