#pragma once
// A map fitted to a rectangle in device units: per map segment the marks drawn on it (its mid
// point, start, the two ends of the tick across the track and the driving-direction point) and
// the map's points as integers. Owned by the window that draws the map; filled by
// CVEKGestioneMappa::ScaleMapToRect.

#include "platform/Rect.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct STrackMapData {
    static constexpr std::size_t kSegmentEntries = 90;
    static constexpr int kDefaultMarkSize = 5;

    // One segment's ten integers, in this order.
    struct SSegmentMarks {
        CPoint mid;
        CPoint start;
        CPoint tickEnd1;
        CPoint tickEnd2;
        CPoint direction;
    };

    // Pixels; the start line's tick is three times as long.
    std::int32_t markSize = kDefaultMarkSize;
    std::array<SSegmentMarks, kSegmentEntries> segments{};
    std::vector<CPoint> points;

    // Mark size 5, every entry cleared, no points.
    void Init();
    // Nothing when n is the current count; otherwise n zeroed points (none for 0). 1, or 0 with
    // no points when they cannot be allocated.
    [[nodiscard]] int ResizePoints(std::uint32_t n);
    void FreePoints();
    [[nodiscard]] std::uint32_t GetPointCount() const {
        return static_cast<std::uint32_t>(points.size());
    }
};

static_assert(sizeof(STrackMapData::SSegmentMarks) == 10 * sizeof(std::int32_t),
              "ten integers per segment entry");
