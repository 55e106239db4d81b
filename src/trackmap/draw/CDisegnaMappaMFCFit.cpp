// The track report's map: every shown lap as its own line, the later ones parallel to the first,
// with a tick across the lines where each map segment begins.

#include "trackmap/draw/CDisegnaMappaMFC.h"

#include "trackmap/SCircuitoDisegno.h"

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

// Turns the map's points into device points once, as the first line, and derives everything else
// from that line: the ticks from its points at the map segments' starts, the further lines by
// shifting it sideways. FitSegmentsToRect drives this. It chooses the scale, builds the first
// line, marks the segments on it and hands it to the drawing, and only then makes the parallels
// from it. The geometry helpers return whole device units, so ticks and offsets lose their
// fractions by truncation.
constexpr int kDirectionSpread = 4;
constexpr double kSmallestTick = 5.0;

double Between(CPoint a, CPoint b) {
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// The segment's record: where it starts on the first line, the way on from there and the tick
// across it, spread until its ends lie 5 apart or the line ends.
CVEKGestioneMappa::SCircuitoTratto MarkSegment(const std::vector<CPoint>& line, std::size_t a,
                                               int c, int e) {
    CVEKGestioneMappa::SCircuitoTratto t;
    // The index is not checked here, so a must be below line.size() and the line must not be
    // empty.
    t.start = line[a];
    const CPoint p = t.start;
    std::size_t d = a;
    if (a + 1 < line.size()) {
        d = a + 1;
        // A neighbour one or two pixels away gives only a coarse slope, so the way is taken to the
        // first later point more than 4 units off in x or y, or to the last point if there is
        // none.
        while (d + 1 < line.size() && std::abs(line[d].x - p.x) <= kDirectionSpread &&
               std::abs(line[d].y - p.y) <= kDirectionSpread) {
            ++d;
        }
        t.directionFound = 1;
    }
    const auto ticks = [&](CPoint direction) {
        const float k = CDisegnaMappaMFC::PerpendicularSlope(p, direction);
        // With c = 4 and three lines the tick reaches 6 units to one side and 2 to the other.
        CDisegnaMappaMFC::PointAlongSlope(t.tickEnd1, p, k, c * e / 2);
        CDisegnaMappaMFC::PointAlongSlope(t.tickEnd2, p, k, -(c / 2));
    };
    // If the line ends at a, the direction is the start itself: the slope is then 0 and the tick
    // horizontal.
    t.direction = line[d];
    ticks(t.direction);
    // Truncation shortens slanted ticks: c = 4 and two lines at slope 1 give ends at (2, 2) and
    // (-1, -1) from the start, only 4.2 apart, so other points are tried as the direction.
    for (std::size_t next = a + 2;
         t.directionFound == 1 && Between(t.tickEnd1, t.tickEnd2) < kSmallestTick &&
         next < line.size();
         ++next) {
        t.direction = line[next];
        ticks(t.direction);
    }
    return t;
}

// Line j beside the first: one offset point for each point of the first line after its first.
std::vector<CPoint> ParallelLine(const std::vector<CPoint>& first, double distance, bool side) {
    std::vector<CPoint> out;
    if (first.empty()) {
        return out;
    }
    out.reserve(first.size() - 1);
    CPoint previous(0, 0);
    std::size_t i = 0;
    while (i + 1 < first.size()) {
        const CPoint c = first[i];
        std::size_t q = i + 1;
        // Steps between close pixels would turn the offset abruptly, so the way is measured over
        // at least 5 units unless the line ends first.
        while (Between(c, first[q]) < CDisegnaMappaMFC::kParallelStep && q + 1 < first.size()) {
            ++q;
        }
        // The two points can coincide only when the search ran to the last point; the previous
        // offset then stands in, as PerpendicularOffset would divide by zero.
        const CPoint offset =
            first[q] == c ? previous
                          : CDisegnaMappaMFC::PerpendicularOffset(c, first[q], distance, side);
        // Repeated for the points passed over, so the indexes stay in step with the first line: a
        // jump from point 0 to point 3 stores the offset three times.
        out.insert(out.end(), q - i, offset);
        previous = offset;
        i = q;
    }
    return out;
}

} // namespace

float CDisegnaMappaMFC::PerpendicularSlope(CPoint p, CPoint q) {
    // Tested first, so two equal points also give 0.
    if (q.x == p.x) {
        return 0.0F;
    }
    if (q.y == p.y) {
        return 10000.0F;
    }
    // From (0, 0) to (10, 5) the slope is -2, and the step (1, -2) is at right angles to (10, 5).
    return -static_cast<float>(q.x - p.x) / static_cast<float>(q.y - p.y);
}

void CDisegnaMappaMFC::PointAlongSlope(CPoint& result, CPoint start, float slope, int distance) {
    // The angle lies between -90 and 90 degrees, so only a negative distance can lead to the left.
    // Truncation is towards zero: slope 10000 with distance 6 moves by (0, 5).
    const double angle = std::atan(static_cast<double>(slope));
    result = CPoint(start.x + static_cast<int>(std::cos(angle) * distance),
                    start.y + static_cast<int>(std::sin(angle) * distance));
}

CPoint CDisegnaMappaMFC::PerpendicularOffset(CPoint c, CPoint q, double distance, bool side) {
    const double r = Between(c, q);
    const double e = std::trunc(distance);
    const double dx = static_cast<double>(q.x) - c.x;
    const double dy = static_cast<double>(q.y) - c.y;
    // From (0, 0) towards (10, 0) a distance of 6 gives (0, -6) with side set and (0, 6) without.
    if (side) {
        return {static_cast<int>(c.x + e * dy / r), static_cast<int>(c.y - e * dx / r)};
    }
    return {static_cast<int>(c.x - e * dy / r), static_cast<int>(c.y + e * dx / r)};
}

void CDisegnaMappaMFC::FitSegmentsToRect(int top, int bottom, int left, int right,
                                         SCircuitoDisegno* drawing, int c, bool side,
                                         const std::vector<CTLXTratto*>& segments,
                                         const CVEKGestioneMappa& map) {
    if (drawing == nullptr) {
        return;
    }
    drawing->Clear();
    const std::vector<CVEKGestioneMappa::SMapPoint>& points = map.GetPoints();
    if (!map.IsValid() || segments.empty() || points.empty()) {
        return;
    }
    const int e = static_cast<int>(segments.size());
    // With c = 4 and three lines this asks for 24, while the outermost line lies 8 from the first.
    const float margin = 2.0F * static_cast<float>(c) * static_cast<float>(e);
    const std::optional<CVEKGestioneMappa::SMapScale> scale =
        CVEKGestioneMappa::ChooseMapScale(map.GetRecord().GetWidth(), map.GetRecord().GetHeight(),
                                          right - left, std::abs(top - bottom), margin);
    if (!scale) {
        return;
    }
    auto first = std::make_unique<CVEKGestioneMappa::SCircuitoPunti>();
    first->segment = segments.front();
    first->points.reserve(points.size());
    for (const CVEKGestioneMappa::SMapPoint& point : points) {
        first->points.push_back(CVEKGestioneMappa::FitMapPoint(*scale, point, top, bottom, left));
    }
    const std::vector<CPoint>& line = first->points;
    for (const CVEKGestioneMappa::SMapSegment& s : map.GetSegments()) {
        std::size_t a = 0;
        std::size_t b = 0;
        (void)CVEKGestioneMappa::ClampSegment(s, line.size(), a, b);
        drawing->segments.push_back(MarkSegment(line, a, c, e));
    }
    // Only the ownership moves; the record stays where it is on the heap, and the parallels below
    // read its points through lines.front().
    drawing->lines.push_back(std::move(first));
    for (int j = 1; j < e; ++j) {
        auto parallel = std::make_unique<CVEKGestioneMappa::SCircuitoPunti>();
        parallel->segment = segments[static_cast<std::size_t>(j)];
        parallel->points =
            ParallelLine(drawing->lines.front()->points, static_cast<double>(j) * c, side);
        drawing->lines.push_back(std::move(parallel));
    }
}
