// Fitting a map into a rectangle: the scale choice, the integer points and each segment's marks
// by hand from the fitting's rules, maps from files with bad segment indexes, rectangles with no
// room, and the creation dialog's preview curves of a computed map.

#include "trackmap/CVEKGestioneMappa.h"

#include "support/TempDir.h"
#include "support/TrackMapFile.h"
#include "support/TrackShape.h"
#include "trackmap/MapShapeSupport.h"
#include "trackmap/SCircuitoDisegno.h"
#include "trackmap/STrackMapData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace {

using Marks = STrackMapData::SSegmentMarks;

class MapFitting : public ::testing::Test {
protected:
    // The map read from its file, as the document reads it.
    void Load(const testsupport::MapFile& file) {
        const std::string path = dir.File(file.name);
        testsupport::WriteBytes(path, file.Bytes());
        ASSERT_EQ(map.ReadMapFile(path), 1);
    }

    testsupport::TempDir dir;
    CVEKGestioneMappa map{nullptr, nullptr, 0};
    STrackMapData data;
};

TEST(MapScale, TheLongerSideFillsTheRectangleAndTheShorterIsRaisedWhenBelowHalf) {
    const struct {
        const char* name;
        float w;
        float h;
        float sx;
        float sy;
        int ox;
        int oy;
    } kCases[] = {
        // 0.05 is not below half of 0.1: 1000 x 250, centred 375 down.
        {"10000 x 5000", 10000.0F, 5000.0F, 0.1F, 0.05F, 0, 375},
        // 0.02 is below half of 0.1: raised by two thirds of 0.08 to 0.0733, so the drawing is
        // 2000 x 0.0733 = 146.7 high: (1000 - 146.7) / 2 = 853 / 2 = 426 down.
        {"10000 x 2000", 10000.0F, 2000.0F, 0.1F, 0.02F + 0.08F * 2.0F / 3.0F, 0, 426},
        // The taller map: the height's scale, the width's raised the same way.
        {"2000 x 10000", 2000.0F, 10000.0F, 0.02F + 0.08F * 2.0F / 3.0F, 0.1F, 426, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const auto s = CVEKGestioneMappa::ChooseMapScale(c.w, c.h, 1000, 1000, 0.0F);
        ASSERT_TRUE(s.has_value());
        EXPECT_FLOAT_EQ(s->sx, c.sx);
        EXPECT_FLOAT_EQ(s->sy, c.sy);
        EXPECT_EQ(s->ox, c.ox);
        EXPECT_EQ(s->oy, c.oy);
    }
}

TEST(MapScale, AMapThatDoesNotFitShrinksByTenthsUntilItDoes) {
    // 1000 x 900 into 100 x 50: sx = 0.1, sy = 0.09 draws 81 high; a tenth less each time
    // gives 72.9, 65.6, 59.0, 53.1 and 47.8, the first that fits.
    const auto s = CVEKGestioneMappa::ChooseMapScale(1000.0F, 900.0F, 100, 50, 0.0F);
    ASSERT_TRUE(s.has_value());
    float sx = 0.1F;
    float sy = 0.1F * 900.0F / 1000.0F;
    for (int i = 0; i < 5; ++i) {
        sx -= sx / 10.0F;
        sy -= sy / 10.0F;
    }
    EXPECT_FLOAT_EQ(s->sx, sx);
    EXPECT_FLOAT_EQ(s->sy, sy);
    EXPECT_LE(s->sy * 900.0F, 50.0F);
    EXPECT_GT(s->sy / 0.9F * 900.0F, 50.0F);
}

TEST(MapScale, ARectangleWithNoRoomGivesNoScaleInsteadOfShrinkingForever) {
    const struct {
        const char* name;
        int width;
        int height;
        float margin;
    } kCases[] = {
        {"no width", 0, 1000, 0.0F},
        {"negative height", 1000, -5, 0.0F},
        // The track report's ten lines 14 apart need 280 beside the map.
        {"ten lines of -14 in 200", 200, 200, 2.0F * -14.0F * 10.0F},
        {"a map of no size", 1000, 1000, 0.0F},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const float w = c.width == 1000 && c.height == 1000 ? 0.0F : 10000.0F;
        EXPECT_FALSE(CVEKGestioneMappa::ChooseMapScale(w, w / 2, c.width, c.height, c.margin));
    }
}

TEST_F(MapFitting, TheSquareMapsPointsAndMarksFollowTheFittingRules) {
    Load(testsupport::SquareMap());
    // 500 x 1000 from (20, 10), y down: s = 0.05 both ways, 500 x 500 centred 250 down.
    map.ScaleMapToRect(10, 1010, 20, 520, &data);
    ASSERT_EQ(data.GetPointCount(), 40U);
    EXPECT_EQ(data.points[0], CPoint(20, 260));
    EXPECT_EQ(data.points[1], CPoint(70, 260));
    EXPECT_EQ(data.points[10], CPoint(520, 260));
    EXPECT_EQ(data.points[25], CPoint(270, 760));
    EXPECT_EQ(data.points[39], CPoint(20, 310));

    const struct {
        const char* name;
        std::size_t segment;
        Marks marks;
    } kCases[] = {
        // The start line: direction point 1 (50 > 4 x 5 from the start); tick direction (50, 0)
        // over 50, half-length 15: u = 15, v = 0.
        {"start line", 0, {{270, 260}, {20, 260}, {20, 275}, {20, 245}, {70, 260}}},
        // Down the right edge: (0, 50) over 50, half-length 5: u = 0, v = 5.
        {"first corner", 1, {{520, 510}, {520, 260}, {515, 260}, {525, 260}, {520, 260}}},
        // Leftward, (-50, 0): u = trunc(-5 + 0.5) = -4, toward zero.
        {"bottom straight", 2, {{270, 760}, {520, 760}, {520, 756}, {520, 764}, {520, 760}}},
        // Upward, (0, -50): v = -4; nine points: mid point 30 + 9 / 2.
        {"last corner", 3, {{20, 560}, {20, 760}, {24, 760}, {16, 760}, {20, 760}}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const Marks& m = data.segments[c.segment];
        EXPECT_EQ(m.mid, c.marks.mid);
        EXPECT_EQ(m.start, c.marks.start);
        EXPECT_EQ(m.tickEnd1, c.marks.tickEnd1);
        EXPECT_EQ(m.tickEnd2, c.marks.tickEnd2);
        EXPECT_EQ(m.direction, c.marks.direction);
    }
}

TEST_F(MapFitting, WithTheYAxisUpTheMapStillGrowsTowardTheRectanglesBottom) {
    Load(testsupport::SquareMap());
    map.ScaleMapToRect(1010, 10, 20, 520, &data);
    ASSERT_EQ(data.GetPointCount(), 40U);
    EXPECT_EQ(data.points[0], CPoint(20, 760));
    EXPECT_EQ(data.points[11], CPoint(520, 710));
    EXPECT_EQ(data.points[25], CPoint(270, 260));
    // The first corner now runs (0, -50): v = trunc(-5 + 0.5) = -4, toward zero.
    const Marks& corner = data.segments[1];
    EXPECT_EQ(corner.tickEnd1, CPoint(524, 760));
    EXPECT_EQ(corner.tickEnd2, CPoint(516, 760));
    EXPECT_EQ(corner.mid, CPoint(520, 510));
    // The start line's tick: (50, 0), u = 15.
    EXPECT_EQ(data.segments[0].tickEnd1, CPoint(20, 775));
    EXPECT_EQ(data.segments[0].tickEnd2, CPoint(20, 745));
}

TEST_F(MapFitting, SegmentsFromAFileBeyondThePointsOrWithoutADirectionStayOnTheMap) {
    testsupport::MapFile file = testsupport::SquareMap();
    // Beyond the points, reversed, one point long, and all on one point.
    file.segments = {{0, 500, 0}, {30, 10, 1}, {5, 6, 0}, {600, 700, 2}};
    Load(file);
    map.ScaleMapToRect(10, 1010, 20, 520, &data);
    ASSERT_EQ(data.GetPointCount(), 40U);
    // Clamped to 0 .. 39: the mid point is point 19.
    EXPECT_EQ(data.segments[0].mid, data.points[19]);
    EXPECT_EQ(data.segments[0].direction, data.points[1]);
    // Reversed: its marks on its start.
    EXPECT_EQ(data.segments[1].mid, data.points[30]);
    // No inner point, no point after the start of the last: no tick, ends on the start.
    for (const std::size_t s : {std::size_t{2}, std::size_t{3}}) {
        SCOPED_TRACE(s);
        const Marks& m = data.segments[s];
        EXPECT_EQ(m.tickEnd1, m.start);
        EXPECT_EQ(m.tickEnd2, m.start);
    }
    EXPECT_EQ(data.segments[3].start, data.points[39]);
}

TEST_F(MapFitting, NoRoomOrNoValidMapLeavesTheFittedMapWithoutPoints) {
    Load(testsupport::SquareMap());
    map.ScaleMapToRect(10, 1010, 20, 520, &data);
    ASSERT_EQ(data.GetPointCount(), 40U);
    map.ScaleMapToRect(10, 1010, 20, 20, &data); // no width
    EXPECT_EQ(data.GetPointCount(), 0U);
    map.ScaleMapToRect(10, 10, 20, 520, &data); // no height
    EXPECT_EQ(data.GetPointCount(), 0U);

    CVEKGestioneMappa none(nullptr, nullptr, 0);
    STrackMapData untouched;
    untouched.Init();
    ASSERT_EQ(untouched.ResizePoints(3), 1);
    none.ScaleMapToRect(0, 100, 0, 100, &untouched);
    EXPECT_EQ(untouched.GetPointCount(), 3U); // nothing done without a map
}

TEST(TrackMapData, InitClearsEverythingAndResizeGivesZeroedPoints) {
    STrackMapData d;
    d.markSize = 9;
    d.segments[89].mid = CPoint(4, 4);
    ASSERT_EQ(d.ResizePoints(4), 1);
    d.points[2] = CPoint(7, 7);
    EXPECT_EQ(d.ResizePoints(4), 1);
    EXPECT_EQ(d.points[2], CPoint(7, 7)); // the same count keeps the points
    EXPECT_EQ(d.ResizePoints(6), 1);
    EXPECT_EQ(d.points[2], CPoint(0, 0));
    d.Init();
    EXPECT_EQ(d.markSize, 5);
    EXPECT_EQ(d.segments[89].mid, CPoint(0, 0));
    EXPECT_EQ(d.GetPointCount(), 0U);
}

TEST(TrackReportDrawing, ClearDeletesItsLinesAndTheSegmentsCopyMemberByMember) {
    SCircuitoDisegno drawing;
    drawing.name = "x";
    CVEKGestioneMappa::SCircuitoTratto t;
    t.name = "s";
    t.tickEnd1 = CPoint(1, 2);
    t.direction = CPoint(3, 4);
    t.directionFound = 1;
    drawing.segments.push_back(t);
    EXPECT_EQ(drawing.segments.back().direction, CPoint(3, 4));
    EXPECT_EQ(drawing.segments.back().directionFound, 1);
    drawing.lines.push_back(std::make_unique<CVEKGestioneMappa::SCircuitoPunti>());
    drawing.Clear();
    EXPECT_TRUE(drawing.name.empty());
    EXPECT_TRUE(drawing.segments.empty());
    EXPECT_TRUE(drawing.lines.empty());
}

// A right-hand circle at a constant 72 km/h: a speed that does not vary and a turn value that
// does.
TEST(TrajectoryCurves, TheFlatSpeedLiesOnTheBottomAndTheTurnValueSpansTheStrip) {
    maptest::ShapeFiles files;
    testsupport::TrackShapeOptions o;
    o.pieces = {testsupport::StraightPiece(100), testsupport::RightArc(40, 360)};
    o.laps = 3;
    const testsupport::TrackShapeTest shape = testsupport::MakeTrackShapeTest(o);
    const std::unique_ptr<CTLX> test = files.Open(shape);
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    maptest::DefaultFactors(map);
    map.SetMapAlgorithm(CVEKGestioneMappa::kAlgorithmLateral);
    ASSERT_EQ(map.BuildMapFromLap(test.get(), 1, shape.speedChannel, shape.lateralChannel,
                                  shape.yawChannel),
              1);
    const std::size_t m = map.GetResampledPairs().size();
    const std::size_t n = std::min<std::size_t>(map.GetPointCount(), m);
    ASSERT_GT(n, 100U);

    std::vector<CPoint> speed;
    std::vector<CPoint> turn;
    // y up, as the dialog's preview is drawn: top 300 above bottom 100.
    map.GetTrajectoryCurves(300, 100, 10, 410, speed, turn);
    ASSERT_EQ(speed.size(), n);
    ASSERT_EQ(turn.size(), n);
    const auto& pairs = map.GetResampledPairs();
    const auto& bounds = map.GetPairBounds();
    ASSERT_EQ(bounds.minSpeed, bounds.maxSpeed);
    for (std::size_t i = 0; i < n; i += n / 7) {
        SCOPED_TRACE(i);
        EXPECT_EQ(speed[i].x, 10 + static_cast<int>(static_cast<double>(i) * 400 / m));
        EXPECT_EQ(turn[i].x, speed[i].x);
        const double expected =
            100 + (pairs[i].turn - bounds.minTurn) * 200.0 / (bounds.maxTurn - bounds.minTurn);
        EXPECT_NEAR(turn[i].y, expected, 1.0);
    }
    // The speed does not vary: its whole curve lies on the bottom.
    EXPECT_EQ(std::count_if(speed.begin(), speed.end(), [](CPoint p) { return p.y == 100; }),
              static_cast<std::ptrdiff_t>(n));
    const auto [low, high] =
        std::minmax_element(turn.begin(), turn.end(), [](CPoint a, CPoint b) { return a.y < b.y; });
    EXPECT_EQ(low->y, 100);
    EXPECT_GE(high->y, 299);

    // Without a map both lists are empty.
    CVEKGestioneMappa none(nullptr, nullptr, 0);
    none.GetTrajectoryCurves(300, 100, 10, 410, speed, turn);
    EXPECT_TRUE(speed.empty());
    EXPECT_TRUE(turn.empty());
}

} // namespace
