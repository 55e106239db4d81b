/*
 * Resets a fitted map and manages its point storage. A change of count frees the old points before
 * allocating, so no old coordinates carry over, while an unchanged count keeps the present values.
 */
#include "trackmap/STrackMapData.h"

#include <new>

void STrackMapData::Init() {
    markSize = kDefaultMarkSize;
    segments.fill(SSegmentMarks{});
    FreePoints();
}

int STrackMapData::ResizePoints(std::uint32_t n) {
    if (n == points.size()) {
        return 1;
    }
    FreePoints();
    if (n == 0) {
        return 1;
    }
    try {
        points.assign(n, CPoint{});
    } catch (const std::bad_alloc&) {
        FreePoints();
        return 0;
    }
    return 1;
}

void STrackMapData::FreePoints() {
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<CPoint>().swap(points);
}
