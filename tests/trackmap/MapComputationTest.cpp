// Maps computed from track-shape tests: step counts, distances, segment tables and point sets
// against the circuits' closed forms and hand arithmetic on the computation's rules.

#include "trackmap/CVEKGestioneMappa.h"

#include "support/TempDir.h"
#include "support/TrackShape.h"
#include "trackmap/MapShapeSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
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

TEST_F(MapComputation, TheYawRateGivesTheSameCircleAndARightCircleTheSecondKind) {
    CVEKGestioneMappa lateral(nullptr, nullptr, 0);
    maptest::DefaultFactors(lateral);
    ASSERT_EQ(Build(lateral, Circle(TrackPiece::Kind::Left), CVEKGestioneMappa::kAlgorithmLateral),
              1);
    // 20 m/s on 50 m: 0.4 rad/s = 22.918 degrees per second.
    EXPECT_NEAR(shape.yawDegS[200], 22.918, 0.001);
    CVEKGestioneMappa yaw(nullptr, nullptr, 0);
    maptest::DefaultFactors(yaw);
    ASSERT_EQ(yaw.BuildMapFromLap(test.get(), 1, shape.speedChannel, shape.lateralChannel,
                                  shape.yawChannel),
              1);
    EXPECT_EQ(yaw.GetMapAlgorithm(), 0);
    EXPECT_EQ(Segments(yaw), Segments(lateral));
    ASSERT_EQ(yaw.GetPointCount(), lateral.GetPointCount());
    for (std::size_t i = 0; i < yaw.GetPointCount(); ++i) {
        EXPECT_NEAR(yaw.GetPoints()[i].x, lateral.GetPoints()[i].x, 10.0) << i;
        EXPECT_NEAR(yaw.GetPoints()[i].y, lateral.GetPoints()[i].y, 10.0) << i;
    }
    // The step pairs hold the turn value of the algorithm: m/s^2 or rad/s.
    EXPECT_NEAR(lateral.GetStepPairs()[50].turn, 8.0, 0.02);
    EXPECT_NEAR(yaw.GetStepPairs()[50].turn, 0.4, 0.001);
    EXPECT_NEAR(yaw.GetStepPairs()[50].speed, 20.0, 1e-4);

    CVEKGestioneMappa right(nullptr, nullptr, 0);
    maptest::DefaultFactors(right);
    ASSERT_EQ(Build(right, Circle(TrackPiece::Kind::Right), 0), 1);
    EXPECT_EQ(Segments(right), (std::vector<Seg>{{0, 4, Kind::Straight}, {4, 313, Kind::Corner2}}));
    EXPECT_NEAR(right.GetBuildState().closedHeading, -2 * kPi, 2e-5);
}

// Two 200 m straights and two half-circles of 50 m: 714.16 m, 357 steps, D = 714. The
// boundaries are the ends of the first steps that lie mostly on the new piece: the corner of
// the step 200..202 m begins at 202, the others at most 3 m after their piece.
TEST_F(MapComputation, AStadiumGivesFourPartsWhereItsPiecesMeet) {
    TrackShapeOptions o;
    o.pieces = {StraightPiece(200), LeftArc(50, 180), StraightPiece(200), LeftArc(50, 180)};
    o.laps = 2;
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    maptest::DefaultFactors(map);
    ASSERT_EQ(Build(map, o, CVEKGestioneMappa::kAlgorithmLateral, 0), 1);
    EXPECT_EQ(map.GetStepPairs().size(), 357U);
    ASSERT_EQ(map.GetPointCount(), 715U);
    const std::vector<Seg> parts = Segments(map);
    ASSERT_EQ(parts.size(), 4U);
    EXPECT_EQ(parts[0].kind, Kind::Straight);
    EXPECT_EQ(parts[1].kind, Kind::Corner1);
    EXPECT_EQ(parts[2].kind, Kind::Straight);
    EXPECT_EQ(parts[3].kind, Kind::Corner1);
    EXPECT_EQ(parts[1].start, 202);
    const double arc = 50 * kPi;
    const double geometry[3] = {200, 200 + arc, 400 + arc};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(parts[i].end, parts[i + 1].start);
        EXPECT_GE(parts[i].end, geometry[i]);
        EXPECT_LE(parts[i].end, geometry[i] + 3.0);
    }
    EXPECT_EQ(parts[0].start, 0);
    EXPECT_EQ(parts[3].end, 713);
}

// A figure eight closes on a total heading of 0: every increment is scaled by 1 - T / (2 pi).
// With the second loop 10 degrees short, T is about 10 degrees (the lap's last 1.6 m, less
// than a step, are not read: 0.032 rad more) and the closed sum T (1 - T / 2 pi).
TEST_F(MapComputation, AFigureEightIsScaledTowardsNoTurnAndHasBothCornerKinds) {
    TrackShapeOptions o;
    o.pieces = {LeftArc(50, 360), RightArc(50, 350)};
    o.laps = 1;
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    maptest::DefaultFactors(map);
    map.SetMapShape(Shape::FigureEight);
    ASSERT_EQ(Build(map, o, CVEKGestioneMappa::kAlgorithmLateral, 0), 1);
    const std::vector<Seg> parts = Segments(map);
    ASSERT_EQ(parts.size(), 3U);
    EXPECT_EQ(parts[1].kind, Kind::Corner1);
    EXPECT_EQ(parts[2].kind, Kind::Corner2);
    const double t = map.GetBuildState().totalHeading;
    EXPECT_NEAR(t, 10 * kPi / 180 + 1.6 / 50, 0.01);
    EXPECT_NEAR(map.GetBuildState().correction, t / (2 * kPi), 1e-6);
    EXPECT_NEAR(map.GetBuildState().closedHeading, t * (1 - t / (2 * kPi)), 1e-5);
}

// Open: no closing; the path keeps the first integration and its end stays where it was (a
// quarter of a circle short of the start), though the last point still repeats the first.
TEST_F(MapComputation, AnOpenShapeIsNotClosed) {
    TrackShapeOptions o;
    o.pieces = {LeftArc(50, 270)};
    o.laps = 1;
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    maptest::DefaultFactors(map);
    map.SetMapShape(Shape::OpenShaped);
    ASSERT_EQ(Build(map, o, CVEKGestioneMappa::kAlgorithmLateral, 0), 1);
    const std::vector<CVEKGestioneMappa::SMapPoint>& p = map.GetPoints();
    const std::size_t n = p.size();
    EXPECT_EQ(p[n - 1].x, p[0].x);
    EXPECT_EQ(p[n - 1].y, p[0].y);
    // Point j lies j + 1 m along the arc; 117 steps reach 234 m. The arc spans 100 m both ways.
    const auto first = testsupport::TrackPointAt(o.pieces, 1.0);
    const auto last = testsupport::TrackPointAt(o.pieces, static_cast<double>(n - 1));
    const double chord = std::hypot(last.first - first.first, last.second - first.second) * 100;
    EXPECT_NEAR(std::hypot(p[n - 2].x - p[0].x, p[n - 2].y - p[0].y), chord, 100.0);
    EXPECT_GT(chord, 7000.0);
    EXPECT_EQ(map.GetBuildState().closedHeading, 0.0F);
}

// Corners on a straight line at 72 km/h: steps of 2 m, a 50 m arc turns 0.04 rad a step (the
// threshold is 0.02). A corner counts once the step that starts it and five more are beyond
// the threshold; its boundary is then that first step. Open shapes, so that no closing scales
// the increments.
TEST_F(MapComputation, ACornerNeedsSixStepsBeyondTheThresholdAndStartsAtTheFirst) {
    struct Case {
        const char* what;
        double arcM;
        std::vector<Seg> parts;
    };
    // The arc starts at 100 m, the end of step 49: steps 50.. lie on it.
    const Case cases[] = {
        {"one step", 2, {{0, 299, Kind::Straight}}},
        {"five steps", 10, {{0, 299, Kind::Straight}}},
        {"six steps",
         12,
         {{0, 102, Kind::Straight}, {102, 114, Kind::Corner1}, {114, 299, Kind::Straight}}},
        {"nine steps",
         18,
         {{0, 102, Kind::Straight}, {102, 120, Kind::Corner1}, {120, 299, Kind::Straight}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrackShapeOptions o;
        o.pieces = {StraightPiece(100), LeftArc(50, c.arcM / 50 * 180 / kPi),
                    StraightPiece(200 - c.arcM)};
        CVEKGestioneMappa map(nullptr, nullptr, 0);
        maptest::DefaultFactors(map);
        map.SetMapShape(Shape::OpenShaped);
        ASSERT_EQ(Build(map, o, CVEKGestioneMappa::kAlgorithmLateral, 0), 1);
        EXPECT_EQ(Segments(map), c.parts);
    }
}

// 80 s at 72 km/h: 800 steps, parts shorter than 8 steps are absorbed by the part before them,
// which takes their end and kind.
TEST_F(MapComputation, APartShorterThanAHundredthOfTheLapJoinsThePartBeforeIt) {
    TrackShapeOptions o;
    o.pieces = {StraightPiece(500), LeftArc(50, 12.0 / 50 * 180 / kPi), StraightPiece(1088)};
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    maptest::DefaultFactors(map);
    map.SetMapShape(Shape::OpenShaped);
    ASSERT_EQ(Build(map, o, CVEKGestioneMappa::kAlgorithmLateral, 0), 1);
    EXPECT_EQ(shape.lapDurationsMs[0], 80000U);
    // The corner of steps 250..255 (6 steps) ends at step 256, 514 m.
    EXPECT_EQ(Segments(map),
              (std::vector<Seg>{{0, 514, Kind::Corner1}, {514, 1599, Kind::Straight}}));
}

TEST_F(MapComputation, ASlalomThatKeepsNinetyPartsGivesNoMapAndNoMessage) {
    TrackShapeOptions o;
    o.pieces.push_back(StraightPiece(40));
    for (int i = 0; i < 95; ++i) {
        const double degrees = 30.0 / 50 * 180 / kPi; // 30 m, 15 steps
        o.pieces.push_back(i % 2 == 0 ? LeftArc(50, degrees) : RightArc(50, degrees));
    }
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    maptest::DefaultFactors(map);
    map.SetMapShape(Shape::OpenShaped);
    std::vector<platform::UserMessage> shown;
    map.SetMessageSink([&](const platform::UserMessage& m) { shown.push_back(m); });
    EXPECT_EQ(Build(map, o, CVEKGestioneMappa::kAlgorithmLateral, 0), 0);
    EXPECT_EQ(map.GetPointCount(), 0U);
    EXPECT_FALSE(map.IsValid());
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(map.GetLastMessage().has_value());

    // Half as many corners fit.
    o.pieces.resize(40);
    EXPECT_EQ(Build(map, o, CVEKGestioneMappa::kAlgorithmLateral, 0), 1);
    EXPECT_EQ(map.GetSegments().size(), 40U);
}

// The factors at their slider ends. A moves the corner threshold A x 0.02 (an 80 m arc turns
// 0.025 a step); B adds (B - 1) x 0.02 to every step; C zeroes steps below C x 0.0314.
TEST_F(MapComputation, TheThreeFactorsMoveThresholdBiasAndDeadBand) {
    struct Case {
        const char* what;
        double radiusM;
        float a, b, c;
        std::size_t parts;
        double heading; // T over the lap's steps, radians
    };
    // A 300 m lap of one arc: 150 steps.
    const Case cases[] = {
        {"A 0.5", 80, 0.5F, 1.0F, 0.1F, 2, 150 * 0.025},
        {"A 1.0", 80, 1.0F, 1.0F, 0.1F, 2, 150 * 0.025},
        {"A 1.5", 80, 1.5F, 1.0F, 0.1F, 1, 150 * 0.025},
        {"B 1.5 on a straight", 0, 1.0F, 1.5F, 0.1F, 1, 150 * 0.01},
        {"B 0.5 on a straight", 0, 1.0F, 0.5F, 0.1F, 1, -150 * 0.01},
        {"C 1 hides the arc", 80, 0.5F, 1.0F, 1.0F, 1, 0.0},
        {"C 0 keeps a gentle arc", 1000, 1.0F, 1.0F, 0.0F, 1, 150 * 0.002},
        {"C 0.1 hides it", 1000, 1.0F, 1.0F, 0.1F, 1, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrackShapeOptions o;
        o.pieces = {c.radiusM == 0 ? StraightPiece(300)
                                   : LeftArc(c.radiusM, 300 / c.radiusM * 180 / kPi)};
        o.laps = 1;
        CVEKGestioneMappa map(nullptr, nullptr, 0);
        map.CornerFactor = c.a;
        map.ShapeFactor = c.b;
        map.ThresholdFactor = c.c;
        map.SetMapShape(Shape::OpenShaped);
        ASSERT_EQ(Build(map, o, CVEKGestioneMappa::kAlgorithmLateral, 0), 1);
        EXPECT_EQ(map.GetStepPairs().size(), 150U);
        EXPECT_EQ(map.GetSegments().size(), c.parts);
        // The lateral channel's raw steps (1/437 g) leave up to 1.2 % on the gentle arc.
        EXPECT_NEAR(map.GetBuildState().totalHeading, c.heading,
                    0.015 * std::fabs(c.heading) + 1e-4);
    }
}

} // namespace

namespace {

TEST_F(MapComputation, AComputedMapWrittenAndReadBackIsTheSameMap) {
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    maptest::DefaultFactors(map);
    TrackShapeOptions o;
    o.pieces = {StraightPiece(200), LeftArc(50, 180), StraightPiece(200), LeftArc(50, 180)};
    ASSERT_EQ(Build(map, o, CVEKGestioneMappa::kAlgorithmLateral, 0), 1);
    map.EditRecord().SetName("Stadium.mp");
    testsupport::TempDir dir;
    const std::string path = dir.File("Stadium.mp");
    ASSERT_EQ(map.WriteMapFile(path), 1);
    EXPECT_EQ(std::filesystem::file_size(path), 746U + 8U * 715U);
    CVEKGestioneMappa back(nullptr, nullptr, 0);
    ASSERT_EQ(back.ReadMapFile(path), 1);
    EXPECT_EQ(back.GetRecord(), map.GetRecord());
    ASSERT_EQ(back.GetPointCount(), map.GetPointCount());
    for (std::size_t i = 0; i < map.GetPointCount(); ++i) {
        ASSERT_EQ(back.GetPoints()[i].x, map.GetPoints()[i].x) << i;
        ASSERT_EQ(back.GetPoints()[i].y, map.GetPoints()[i].y) << i;
    }
    EXPECT_EQ(Segments(back), Segments(map));
    EXPECT_EQ(back.GetRecord().GetTestName(), "Track shape");
}

} // namespace
