// Maps computed from track-shape tests: step counts, distances, segment tables and point sets
// against the circuits' closed forms and hand arithmetic on the computation's rules.

#include "trackmap/CVEKGestioneMappa.h"

#include "support/TrackShape.h"
#include "trackmap/MapShapeSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using Kind = CVEKGestioneMappa::SegmentKind;
using Shape = CVEKGestioneMappa::MapShape;
using testsupport::LeftArc;
using testsupport::RightArc;
using testsupport::StraightPiece;
using testsupport::TrackPiece;
using testsupport::TrackShapeOptions;

constexpr double kPi = std::numbers::pi;

struct Seg {
    int start;
    int end;
    Kind kind;
    bool operator==(const Seg&) const = default;
};

std::vector<Seg> Segments(const CVEKGestioneMappa& map) {
    std::vector<Seg> out;
    for (const CVEKGestioneMappa::SMapSegment& s : map.GetSegments()) {
        out.push_back({s.start, s.end, static_cast<Kind>(s.kind)});
    }
    return out;
}

void PrintTo(const Seg& s, std::ostream* os) {
    *os << "(" << s.start << ", " << s.end << ", " << static_cast<int>(s.kind) << ")";
}

class MapComputation : public ::testing::Test {
protected:
    // Computes the map of lap `lap` of the shape with the algorithm given.
    int Build(CVEKGestioneMappa& map, const TrackShapeOptions& options, int algorithm,
              std::int16_t lap = 1) {
        shape = testsupport::MakeTrackShapeTest(options);
        test = files.Open(shape);
        map.SetMapAlgorithm(algorithm);
        return map.BuildMapFromLap(test.get(), lap, shape.speedChannel, shape.lateralChannel,
                                   shape.yawChannel);
    }
    TrackShapeOptions Circle(TrackPiece::Kind turn) const {
        TrackShapeOptions o;
        o.pieces = {turn == TrackPiece::Kind::Left ? LeftArc(50, 360) : RightArc(50, 360)};
        o.laps = 3;
        return o;
    }

    maptest::ShapeFiles files;
    testsupport::TrackShapeTest shape;
    std::unique_ptr<CTLX> test;
};

// Circle of radius 50 m at 72 km/h: 20 m/s, 8 m/s^2 = 0.8158 g, 0.04 rad per step; the lap
// takes 2 pi 50 / 20 = 15.708 s, 157 whole steps of 2 m: D = 314.
TEST_F(MapComputation, ALeftCircleGivesAStraightStartAndOneCornerOfTheFirstKind) {
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    maptest::DefaultFactors(map);
    ASSERT_EQ(Build(map, Circle(TrackPiece::Kind::Left), CVEKGestioneMappa::kAlgorithmLateral), 1);
    EXPECT_EQ(shape.lapDurationsMs[1], 15708U);
    EXPECT_TRUE(map.IsValid());
    ASSERT_EQ(map.GetPointCount(), 315U);
    EXPECT_EQ(map.GetPoints().back().x, map.GetPoints().front().x);
    EXPECT_EQ(map.GetPoints().back().y, map.GetPoints().front().y);
    // The corner is taken at the first step beyond the threshold (step 0 is never looked at),
    // whose end lies at 4 m; the last segment ends at the point before the closing one.
    EXPECT_EQ(Segments(map), (std::vector<Seg>{{0, 4, Kind::Straight}, {4, 313, Kind::Corner1}}));
    EXPECT_EQ(map.GetStepPairs().size(), 157U);
    EXPECT_NEAR(map.GetBuildState().closedHeading, 2 * kPi, 2e-5);

    const CVEKGestioneMappa::SCircuitoFile& r = map.GetRecord();
    const float w = r.GetWidth();
    const float h = r.GetHeight();
    EXPECT_EQ(std::max(w, h), 10000.0F);
    EXPECT_NEAR(std::min(w, h), 10000.0F, 100.0F);
    const double cx = w / 2.0;
    const double cy = h / 2.0;
    for (const CVEKGestioneMappa::SMapPoint& p : map.GetPoints()) {
        EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), 5000.0, 50.0);
    }
    EXPECT_EQ(r.GetPointCount(), 315U);
    EXPECT_EQ(r.GetTestName(), "Track shape");
    EXPECT_EQ(r.GetLapLabel(), test->GetLapShortLabel(1).substr(0, 20));
}

} // namespace
