// Fitting the normalised map into a rectangle in device units: the scale choice shared with the
// track report's drawing, the integer points and each segment's marks, and the creation dialog's
// two preview curves.

#include "trackmap/CVEKGestioneMappa.h"

#include "trackmap/STrackMapData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Points farther than this from a segment's start give its tick's direction.
constexpr double kTickDirectionDistance = 30.0;
// Applied to the half length on each side of the start, so with a mark size of 5 the start line
// reaches 15 to either side.
constexpr int kStartLineTickFactor = 3;
constexpr int kDirectionPointFactor = 4;

double Distance(CPoint a, CPoint b) {
    // One operand is widened before the subtraction, so coordinates far apart cannot overflow an
    // int.
    const double dx = static_cast<double>(b.x) - a.x;
    const double dy = static_cast<double>(b.y) - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

int RoundHalfUp(double v) {
    return static_cast<int>(v + 0.5);
}

// The start segment's direction point: the first inner point farther than 4 marks from the
// start, else the end (the point after the start when the segment has no inner point).
CPoint DirectionPoint(const std::vector<CPoint>& p, std::size_t a, std::size_t b, int markSize) {
    // With a mark size of 5 the limit is 20, so an inner point at exactly 20 is still passed over.
    const double limit = static_cast<double>(kDirectionPointFactor) * markSize;
    for (std::size_t i = a + 1; i < b; ++i) {
        if (Distance(p[a], p[i]) > limit) {
            return p[i];
        }
    }
    if (b > a + 1) {
        return p[b];
    }
    // Reached also for a reversed segment. The cap keeps the index inside the list when the
    // segment starts on the last point; p must not be empty.
    return p[std::min(a + 1, p.size() - 1)];
}

// Takes the direction from the start to the first inner point beyond the tick distance, or to the
// last inner point if none is that far, and turns it by a quarter to get the two ends. The point
// at b itself is not looked at.
void TickMarks(const std::vector<CPoint>& p, std::size_t a, std::size_t b, int halfLength,
               STrackMapData::SSegmentMarks& marks) {
    const CPoint start = p[a];
    marks.tickEnd1 = start;
    marks.tickEnd2 = start;
    double dx = 0.0;
    double dy = 0.0;
    double d = 0.0;
    for (std::size_t i = a + 1; i < b; ++i) {
        dx = static_cast<double>(p[i].x) - start.x;
        dy = static_cast<double>(p[i].y) - start.y;
        d = std::sqrt(dx * dx + dy * dy);
        if (d > kTickDirectionDistance) {
            // Leaving here keeps dx, dy and d of this point for the code below.
            break;
        }
    }
    // A segment without a direction (no inner point, or all of them on the start) has no tick.
    if (!(d > 0.0)) {
        return;
    }
    // (dx, dy) / d is the unit direction, and swapping its parts with one sign changed gives the
    // line across it. For dx 40, dy 0 and half length 5, u is 5 and v is 0, so the ends lie 5
    // above and 5 below the start.
    const int u = RoundHalfUp(halfLength * dx / d);
    const int v = RoundHalfUp(halfLength * dy / d);
    marks.tickEnd1 = CPoint(start.x - v, start.y + u);
    marks.tickEnd2 = CPoint(start.x + v, start.y - u);
}

} // namespace

// Fits the map's longer side first, evens out the two scales, shrinks both until the map fits,
// then centres it. A 4 by 1 map in 400 by 200 without margin starts at scales 100 and 25; the
// second rises to 75, and the offsets become 0 and 62.
std::optional<CVEKGestioneMappa::SMapScale> CVEKGestioneMappa::ChooseMapScale(float mapWidth,
                                                                              float mapHeight,
                                                                              int width, int height,
                                                                              float margin) {
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    // Without positive room no positive scale could meet the loop's test. The negated comparison
    // rejects a NaN margin too.
    if (!(w + margin > 0.0F) || !(h + margin > 0.0F)) {
        return std::nullopt;
    }
    SMapScale s;
    if (mapHeight <= mapWidth) {
        if (mapWidth != 0.0F) {
            s.sx = w / mapWidth;
            // The shorter side's scale is reduced by the side ratio once more, so a long thin map
            // starts flatter than its true shape; the step below takes part of that back.
            s.sy = s.sx * mapHeight / mapWidth;
        }
    } else if (mapHeight != 0.0F) {
        s.sy = h / mapHeight;
        s.sx = s.sy * mapWidth / mapHeight;
    }
    // A reference, so that raising it changes the scale itself, while the larger one is a copy. A
    // gap of more than half is cut to a third: 25 against 100 becomes 75.
    float& smaller = s.sx < s.sy ? s.sx : s.sy;
    const float larger = std::max(s.sx, s.sy);
    if (smaller < larger / 2.0F) {
        smaller += (larger - smaller) * 2.0F / 3.0F;
    }
    // The shrinking ends: with room in the rectangle a tenth less each time fits at last, and a
    // scale this small draws nothing anyway.
    while (s.sx * mapWidth - margin > w || s.sy * mapHeight - margin > h) {
        s.sx -= s.sx / 10.0F;
        s.sy -= s.sy / 10.0F;
        if (std::max(s.sx, s.sy) < kSmallestScale) {
            return std::nullopt;
        }
    }
    // The loop tests the size only after shrinking, so a scale that was too small from the
    // beginning is caught here.
    if (!(std::max(s.sx, s.sy) >= kSmallestScale)) {
        return std::nullopt;
    }
    // Half of the unused room goes before the map. The cast comes before the halving, so 125 left
    // over gives 62.
    s.ox = std::abs(static_cast<int>(w - s.sx * mapWidth) / 2);
    s.oy = std::abs(static_cast<int>(h - s.sy * mapHeight) / 2);
    return s;
}

CPoint CVEKGestioneMappa::FitMapPoint(const SMapScale& scale, const SMapPoint& point, int top,
                                      int bottom, int left) {
    const int x = left + scale.ox + static_cast<int>(scale.sx * point.x + 0.5F);
    const int dy = static_cast<int>(scale.sy * point.y + 0.5F);
    // The map's y is measured from the rectangle's top whichever way the axis runs. With offset 62
    // and dy 75, a top of 0 gives 137 and a top of 200 over a bottom of 0 gives 63.
    const int y = top < bottom ? top + scale.oy + dy : top - scale.oy - dy;
    return {x, y};
}

// Caps both indices at the last point but does not put them in order, so start may still exceed
// end and callers have to test for that. False means there are no points to index.
bool CVEKGestioneMappa::ClampSegment(const SMapSegment& segment, std::size_t pointCount,
                                     std::size_t& start, std::size_t& end) {
    if (pointCount == 0) {
        start = 0;
        end = 0;
        return false;
    }
    start = std::min<std::size_t>(segment.start, pointCount - 1);
    end = std::min<std::size_t>(segment.end, pointCount - 1);
    return true;
}

void CVEKGestioneMappa::ScaleMapToRect(int top, int bottom, int left, int right,
                                       STrackMapData* data) const {
    // An invalid map leaves data as it was, earlier points included; a caller that must not draw
    // those has to empty them itself.
    if (!m_valid || data == nullptr) {
        return;
    }
    const int width = right - left;
    const int height = std::abs(top - bottom);
    const std::optional<SMapScale> scale =
        width > 0 && height > 0
            ? ChooseMapScale(m_record.GetWidth(), m_record.GetHeight(), width, height, 0.0F)
            : std::nullopt;
    // A failed fit empties the points, which is how the drawing code learns that there is nothing
    // to draw.
    if (!scale || m_points.empty()) {
        (void)data->ResizePoints(0);
        return;
    }
    if (data->ResizePoints(static_cast<std::uint32_t>(m_points.size())) == 0) {
        return;
    }
    std::vector<CPoint>& p = data->points;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        p[i] = FitMapPoint(*scale, m_points[i], top, bottom, left);
    }
    const std::vector<SMapSegment> segments = GetSegments();
    for (std::size_t s = 0; s < segments.size(); ++s) {
        std::size_t a = 0;
        std::size_t b = 0;
        (void)ClampSegment(segments[s], p.size(), a, b);
        STrackMapData::SSegmentMarks& marks = data->segments[s];
        marks.start = p[a];
        // Only the first segment gets a driving direction; the others store their own start here.
        marks.direction = s == 0 ? DirectionPoint(p, a, b, data->markSize) : p[a];
        TickMarks(p, a, b, s == 0 ? kStartLineTickFactor * data->markSize : data->markSize, marks);
        // The middle is taken by index, not by length along the track: from 10 to 15 it is point
        // 12.
        marks.mid = b >= a ? p[a + (b - a) / 2] : p[a];
    }
}

// Plots speed into list1 and turn into list2 against the sample index, each stretched over its own
// range to the full height. Both lists are emptied first, so empty lists mean there is nothing to
// draw.
void CVEKGestioneMappa::GetTrajectoryCurves(int top, int bottom, int left, int right,
                                            std::vector<CPoint>& list1,
                                            std::vector<CPoint>& list2) const {
    list1.clear();
    list2.clear();
    const std::vector<SSpeedTurn>& pairs = m_build.resampledPairs;
    if (!m_valid || pairs.empty()) {
        return;
    }
    const SPairBounds& bounds = m_build.pairBounds;
    const double m = static_cast<double>(pairs.size());
    // Signed, so a channel's lowest value lands on the bottom and its highest on the top for
    // either y direction. With top 0, bottom 100 and a range of 50 to 150, the value 100 gives 50.
    const double span = static_cast<double>(top) - bottom;
    // A channel that does not vary lies on the bottom.
    const auto level = [&](float value, float low, float high) {
        const double range = static_cast<double>(high) - low;
        return range > 0.0 ? bottom + static_cast<int>((value - low) * span / range) : bottom;
    };
    const std::size_t n = std::min<std::size_t>(m_points.size(), pairs.size());
    list1.reserve(n);
    list2.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Divided by the number of pairs rather than by the last index, so four pairs over a width
        // of 200 lie at 0, 50, 100 and 150.
        const int x = left + static_cast<int>(static_cast<double>(i) * (right - left) / m);
        list1.emplace_back(x, level(pairs[i].speed, bounds.minSpeed, bounds.maxSpeed));
        list2.emplace_back(x, level(pairs[i].turn, bounds.minTurn, bounds.maxTurn));
    }
}
