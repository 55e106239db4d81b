/*
 * Computes frame rectangles from plain numbers, with no window calls and no shared state.
 * StorePosition turns pixels into fractions of a reference; RestorePosition reverses that and
 * clamps the size before the origin, because the origin's range depends on the size. The remaining
 * functions shift a frame into an area, cut tile slices and bound the track map. Limits taken from
 * a rectangle are ordered with std::max before std::clamp uses them, so a tiny reference cannot
 * invert them.
 */
#include "app/FramePlacement.h"

#include <algorithm>
#include <cmath>

namespace app {

namespace {

// A pixel count from a product in double, never beyond what an int holds.
int ToPixels(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    return static_cast<int>(std::lround(std::clamp(value, -1.0e9, 1.0e9)));
}

int ClampSize(double size, int minimum, int available) {
    // The minimum wins over a smaller reference: with minimum 150 and available 100, the size is
    // 150.
    const int upper = std::max(minimum, available);
    if (!std::isfinite(size)) {
        return upper;
    }
    return std::clamp(ToPixels(size), minimum, upper);
}

} // namespace

std::optional<SStoredPosition> StorePosition(const CRect& frame, const CRect& reference) {
    const double w = reference.Width();
    const double h = reference.Height();
    if (w <= 0.0 || h <= 0.0) {
        return std::nullopt;
    }
    SStoredPosition stored;
    stored.x = static_cast<float>((frame.left - reference.left) / w);
    stored.y = static_cast<float>((frame.top - reference.top) / h);
    // This is (width - left) / W, not a plain width. With a reference 0..1000 and a frame
    // 100..500, x is 0.1 and cx is 0.3; restoring gives left 100 and width 100 + 300 = 400.
    stored.cx = static_cast<float>((frame.right - 2.0 * frame.left) / w);
    stored.cy = static_cast<float>((frame.bottom - 2.0 * frame.top) / h);
    return stored;
}

CRect RestorePosition(const SStoredPosition& stored, const CRect& reference, CSize minimumSize) {
    const double w = reference.Width();
    const double h = reference.Height();
    const double left = reference.left + static_cast<double>(stored.x) * w;
    const double top = reference.top + static_cast<double>(stored.y) * h;
    // The stored width is relative to the absolute left: width = left + CX * W.
    const double width = left + static_cast<double>(stored.cx) * w;
    const double height = top + static_cast<double>(stored.cy) * h;
    const int cx = ClampSize(width, minimumSize.cx, reference.Width());
    const int cy = ClampSize(height, minimumSize.cy, reference.Height());
    const auto origin = [](double value, int low, int high) {
        return std::isfinite(value) ? std::clamp(ToPixels(value), low, std::max(low, high)) : low;
    };
    // Far outside the reference, the origin is taken back to where the frame still fits.
    const int x = origin(left, reference.left - cx, reference.right);
    const int y = origin(top, reference.top - cy, reference.bottom);
    return {x, y, x + cx, y + cy};
}

CRect MoveInside(const CRect& frame, const CRect& area) {
    CRect moved = frame;
    if (moved.right > area.right) {
        moved.OffsetRect(area.right - moved.right, 0);
    }
    // Checked after the right edge so that the left edge wins when the frame is too wide: in an
    // area 0..800, a frame 100..1000 first moves to -100..800, then to 0..900.
    if (moved.left < area.left) {
        moved.OffsetRect(area.left - moved.left, 0);
    }
    if (moved.bottom > area.bottom) {
        moved.OffsetRect(0, area.bottom - moved.bottom);
    }
    if (moved.top < area.top) {
        moved.OffsetRect(0, area.top - moved.top);
    }
    return moved;
}

std::optional<CRect> TileSlice(const CRect& client, int verticalBarsWidth, int horizontalBarsHeight,
                               int index, int count) {
    // This also rules out a count of 0 before the divisions below.
    if (index < 0 || index >= count) {
        return std::nullopt;
    }
    const int freeWidth = client.Width() - verticalBarsWidth - 8;
    const int freeHeight = client.Height() - horizontalBarsHeight - 53;
    // Multiplying before dividing spreads the remainder over the slices: 200 free pixels in 3
    // slices give offsets 0, 66 and 133, each slice 66 high.
    const int top = client.top + freeHeight * index / count;
    return CRect(client.left, top, client.left + freeWidth, top + freeHeight / count);
}

CSize TrackMapMaximumSize(const CRect& workArea) {
    // On a work area 200 wide, 7/10 gives 140, which is raised to the minimum of 150.
    return {std::max(kTrackMapMinimumSize.cx, workArea.Width() * 7 / 10),
            std::max(kTrackMapMinimumSize.cy, workArea.Height() * 7 / 10)};
}

CRect ClampTrackMapFrame(const CRect& frame, const CRect& workArea) {
    const CSize maximum = TrackMapMaximumSize(workArea);
    const int cx = std::clamp(frame.Width(), kTrackMapMinimumSize.cx, maximum.cx);
    const int cy = std::clamp(frame.Height(), kTrackMapMinimumSize.cy, maximum.cy);
    const int maxLeft = std::max(workArea.left, workArea.Width() * 9 / 10);
    const int maxTop = std::max(workArea.top, workArea.Height() * 9 / 10);
    const int left = std::clamp(frame.left, workArea.left, maxLeft);
    const int top = std::clamp(frame.top, workArea.top, maxTop);
    return {left, top, left + cx, top + cy};
}

} // namespace app
