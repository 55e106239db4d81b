// The map drawings as recorded and as rendered: the fonts, pens and lines of the track map on
// screen and on paper, its start arrow and corner numbers at their places by hand, the pixels of
// a rendered map, the creation dialog's preview, and the track report's parallel lines with the
// geometry they are built from.

#include "trackmap/draw/CDisegnaMappaMFC.h"

#include "platform/gdi/CFixedPitchMeasurer.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/CRecordingDC.h"
#include "support/TempDir.h"
#include "support/TrackMapFile.h"
#include "trackmap/SCircuitoDisegno.h"
#include "trackmap/STrackMapData.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace drawmaptest {

using Op = SDrawRecord::Op;

constexpr COLORREF kBackground = RGB(250, 250, 240);
constexpr COLORREF kStraight = RGB(0, 160, 0);
constexpr COLORREF kCorner1 = RGB(220, 0, 0);
constexpr COLORREF kCorner2 = RGB(0, 0, 220);
constexpr COLORREF kMark = RGB(20, 20, 20);

class DrawMap : public ::testing::Test {
protected:
    void Load(const testsupport::MapFile& file) {
        const std::string path = dir.File(file.name);
        testsupport::WriteBytes(path, file.Bytes());
        ASSERT_EQ(map.ReadMapFile(path), 1);
    }
    // The square map into (20, 10) .. (520, 1010), y down, no margin: the fitting's own points.
    void Draw(CDC& dc, bool labels, COLORREF mark = kMark, COLORREF straight = kStraight,
              std::int16_t segments = 90) {
        CDisegnaMappaMFC::DrawTrackMap(dc, CRect(20, 10, 520, 1010), map, &data, segments,
                                       SHIFTJIS_CHARSET, labels, 0.0F, 4, kBackground, straight,
                                       kCorner1, kCorner2, mark);
    }
    [[nodiscard]] static std::vector<SDrawRecord> LinesOf(const CRecordingDC& dc, COLORREF pen) {
        std::vector<SDrawRecord> out;
        for (const SDrawRecord& r : dc.RecordsOf(Op::Line)) {
            if (r.pen.lopnColor == pen) {
                out.push_back(r);
            }
        }
        return out;
    }
    [[nodiscard]] static bool HasLine(const std::vector<SDrawRecord>& lines, CPoint a, CPoint b) {
        return std::any_of(lines.begin(), lines.end(), [&](const SDrawRecord& r) {
            return r.points.size() == 2 && r.points[0] == a && r.points[1] == b;
        });
    }

    testsupport::TempDir dir;
    CVEKGestioneMappa map{nullptr, nullptr, 0};
    STrackMapData data;
};

TEST_F(DrawMap, OnScreenTheSegmentsTicksAndArrowTakeTheirPens) {
    Load(testsupport::SquareMap());
    CRecordingDC dc(CSize(600, 1100));
    Draw(dc, false);
    ASSERT_EQ(data.GetPointCount(), 40U);
    const std::vector<SDrawRecord> fills = dc.RecordsOf(Op::FillRect);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills.front().rect, CRect(20, 10, 520, 1010));
    EXPECT_EQ(fills.front().colour, kBackground);

    // Each segment's lines in its kind's pen, inside-frame and pen width 4, up to its last
    // point but one: the first corner from (520, 260) down to point 19.
    const std::vector<SDrawRecord> corner = LinesOf(dc, kCorner1);
    ASSERT_FALSE(corner.empty());
    for (const SDrawRecord& r : corner) {
        EXPECT_EQ(r.pen.lopnStyle, static_cast<UINT>(PS_INSIDEFRAME));
        EXPECT_EQ(r.pen.lopnWidth.x, 4);
    }
    EXPECT_TRUE(HasLine(corner, data.points[9], data.points[10]));
    EXPECT_TRUE(HasLine(corner, data.points[18], data.points[19]));
    const std::vector<SDrawRecord> straight = LinesOf(dc, kStraight);
    EXPECT_TRUE(HasLine(straight, data.points[0], data.points[1]));
    EXPECT_TRUE(HasLine(straight, data.points[19], data.points[20]));
    EXPECT_FALSE(HasLine(straight, data.points[9], data.points[10]));

    // The mark pen (width 3): the ticks and, at the start, the arrow from tick end 2 (20, 245)
    // to (70, 245), its head's tip there and its barbs 11 back at (59, 245) and 4 aside, each
    // rounded as the arrow-head helper rounds: (59 - 0.5, 245 - 4 + 0.5), (59 + 0.5, 245 + 3.5)
    // truncated.
    const std::vector<SDrawRecord> marks = LinesOf(dc, kMark);
    ASSERT_FALSE(marks.empty());
    for (const SDrawRecord& r : marks) {
        EXPECT_EQ(r.pen.lopnStyle, static_cast<UINT>(PS_SOLID));
        EXPECT_EQ(r.pen.lopnWidth.x, 3);
    }
    EXPECT_TRUE(HasLine(marks, CPoint(20, 260), CPoint(20, 275)));
    EXPECT_TRUE(HasLine(marks, CPoint(20, 260), CPoint(20, 245)));
    EXPECT_TRUE(HasLine(marks, CPoint(520, 260), CPoint(515, 260)));
    EXPECT_TRUE(HasLine(marks, CPoint(520, 260), CPoint(525, 260)));
    EXPECT_TRUE(HasLine(marks, CPoint(20, 245), CPoint(70, 245)));
    std::set<std::pair<int, int>> barbs;
    for (const SDrawRecord& r : marks) {
        if (r.points[0] == CPoint(70, 245) && r.points[1] != CPoint(70, 245)) {
            barbs.insert({r.points[1].x, r.points[1].y});
        }
    }
    EXPECT_EQ(barbs, (std::set<std::pair<int, int>>{{58, 241}, {59, 248}}));
    EXPECT_TRUE(dc.RecordsOf(Op::TextOut).empty()) << "no labels asked for";
    EXPECT_EQ(dc.GetTextColor(), RGB(0, 0, 0)) << "the text colour is restored";
}

TEST_F(DrawMap, FontsPensAndWhiteDifferOnPaperAndOnScreen) {
    Load(testsupport::SquareMap());
    const gdi::CFixedPitchMeasurer measurer(12, 20);
    const struct {
        const char* name;
        bool printing;
        int fontHeight;
        int fontWidth;
        int markPen;
        int labelPen;
        int segmentPen;
        COLORREF white;
        int labelDown;
    } kCases[] = {
        {"screen", false, 30, 40, 3, 4, 4, RGB(255, 255, 255), 15},
        {"paper", true, 20, 15, 8, 6, 8, 0xC8C8C8, 10},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        CRecordingDC dc(CSize(600, 1100));
        dc.SetPrinting(c.printing);
        dc.SetTextMeasurer(&measurer);
        (void)dc.SetTextColor(RGB(1, 2, 3));
        Draw(dc, true, RGB(255, 255, 255), RGB(255, 255, 255));
        const std::vector<SDrawRecord> texts = dc.RecordsOf(Op::TextOut);
        ASSERT_EQ(texts.size(), 2U);
        EXPECT_EQ(texts[0].text, "1");
        EXPECT_EQ(texts[1].text, "2");
        for (const SDrawRecord& t : texts) {
            EXPECT_EQ(t.font.lfHeight, c.fontHeight);
            EXPECT_EQ(t.font.lfWidth, c.fontWidth);
            EXPECT_EQ(t.font.lfWeight, FW_SEMIBOLD);
            EXPECT_EQ(t.font.lfCharSet, SHIFTJIS_CHARSET);
            EXPECT_EQ(t.font.lfFaceName, std::string("Arial"));
            EXPECT_EQ(t.textColour, RGB(0, 0, 0));
        }
        // The first corner's mid point (520, 510): the label 10 left and c.labelDown down, its
        // box 7 left, 8 right of the text and 35 beyond its top and bottom.
        const CPoint at(510, 510 + c.labelDown);
        EXPECT_EQ(texts[0].points[0], at);
        const std::vector<SDrawRecord> boxes = dc.RecordsOf(Op::Rectangle);
        ASSERT_EQ(boxes.size(), 2U);
        EXPECT_EQ(boxes[0].rect, CRect(at.x - 7, at.y - 35, at.x + 12 + 8, at.y - 20 + 35));
        EXPECT_EQ(boxes[0].pen.lopnWidth.x, c.labelPen);
        EXPECT_EQ(boxes[0].pen.lopnColor, c.white);
        const std::vector<SDrawRecord> marks = LinesOf(dc, c.white);
        ASSERT_FALSE(marks.empty());
        const auto markLine = std::find_if(marks.begin(), marks.end(), [](const SDrawRecord& r) {
            return r.points[0] == CPoint(20, 260) && r.points[1] == CPoint(20, 275);
        });
        ASSERT_NE(markLine, marks.end());
        EXPECT_EQ(markLine->pen.lopnWidth.x, c.markPen);
        const auto segment = std::find_if(marks.begin(), marks.end(), [](const SDrawRecord& r) {
            return r.pen.lopnStyle == static_cast<UINT>(PS_INSIDEFRAME);
        });
        ASSERT_NE(segment, marks.end()) << "the white straights";
        EXPECT_EQ(segment->pen.lopnWidth.x, c.segmentPen);
        EXPECT_EQ(dc.GetTextColor(), RGB(1, 2, 3));
    }
}

TEST_F(DrawMap, TheTenthCornersLabelStartsTwentyLeftOfItsMidPoint) {
    // Twenty segments: straight, corner 1, straight, corner 2, ...: ten corners.
    Load(testsupport::RectangleMap(10000.0F, 6000.0F, 2000, 20));
    CRecordingDC dc(CSize(600, 1100));
    Draw(dc, true);
    const std::vector<SDrawRecord> texts = dc.RecordsOf(Op::TextOut);
    ASSERT_EQ(texts.size(), 10U);
    for (std::size_t k = 0; k < texts.size(); ++k) {
        SCOPED_TRACE(k + 1);
        const CPoint mid = data.segments[2 * k + 1].mid;
        EXPECT_EQ(texts[k].text, std::to_string(k + 1));
        EXPECT_EQ(texts[k].points[0], CPoint(mid.x - (k + 1 >= 10 ? 20 : 10), mid.y + 15));
    }
}

TEST_F(DrawMap, FewerSegmentsAskedForDrawFewerAndAnInvalidMapOnlyTheBackground) {
    Load(testsupport::SquareMap());
    {
        CRecordingDC dc(CSize(600, 1100));
        Draw(dc, true, kMark, kStraight, 1);
        EXPECT_TRUE(LinesOf(dc, kCorner1).empty());
        EXPECT_TRUE(dc.RecordsOf(Op::TextOut).empty());
    }
    CVEKGestioneMappa none(nullptr, nullptr, 0);
    ASSERT_EQ(data.ResizePoints(5), 1);
    CRecordingDC dc(CSize(600, 1100));
    CDisegnaMappaMFC::DrawTrackMap(dc, CRect(0, 0, 500, 500), none, &data, 4, 0, true, 0.1F, 4,
                                   kBackground, kStraight, kCorner1, kCorner2, kMark);
    ASSERT_EQ(dc.Records().size(), 1U);
    EXPECT_EQ(dc.Records().front().op, Op::FillRect);
    EXPECT_EQ(data.GetPointCount(), 0U);
    // A margin that leaves no room: the background only, the same way.
    dc.Clear();
    CDisegnaMappaMFC::DrawTrackMap(dc, CRect(0, 0, 500, 500), map, &data, 4, 0, true, 0.5F, 4,
                                   kBackground, kStraight, kCorner1, kCorner2, kMark);
    ASSERT_EQ(dc.Records().size(), 1U);
    EXPECT_EQ(data.GetPointCount(), 0U);
}

TEST_F(DrawMap, ARenderedMapShowsEachKindInItsColourAndTheArrowInTheMarks) {
    // Four segments of a 10000 x 6000 rectangle: straight, corner 1, straight, corner 2.
    Load(testsupport::RectangleMap(10000.0F, 6000.0F, 400, 4));
    QImage image(400, 300, QImage::Format_RGB32);
    {
        CImageDC dc(image);
        // Without the corner numbers, whose boxes would cover the corners' middles.
        CDisegnaMappaMFC::DrawTrackMap(dc, CRect(0, 0, 400, 300), map, &data, 4, 0, false, 0.1F, 4,
                                       kBackground, kStraight, kCorner1, kCorner2, kMark);
    }
    ASSERT_EQ(data.GetPointCount(), 400U);
    const auto colourAt = [&image](CPoint p) {
        const QRgb c = image.pixel(p.x, p.y);
        return RGB(qRed(c), qGreen(c), qBlue(c));
    };
    const auto& p = data.points;
    EXPECT_EQ(colourAt(p[50]), kStraight);
    EXPECT_EQ(colourAt(p[160]), kCorner1);
    EXPECT_EQ(colourAt(p[250]), kStraight);
    EXPECT_EQ(colourAt(p[360]), kCorner2);
    EXPECT_EQ(colourAt(CPoint(5, 5)), kBackground);
    // The arrow beside the start line, halfway along its shaft.
    const STrackMapData::SSegmentMarks& start = data.segments[0];
    const CPoint shaftMid((2 * start.tickEnd2.x + start.direction.x - start.start.x) / 2,
                          (2 * start.tickEnd2.y + start.direction.y - start.start.y) / 2);
    EXPECT_EQ(colourAt(shaftMid), kMark);
}

TEST_F(DrawMap, TheOutlineOfAnInvalidMapIsItsBackgroundAlone) {
    CRecordingDC dc;
    CDisegnaMappaMFC::DrawMapOutline(dc, map, CRect(0, 100, 300, 0), 2, kBackground, kCorner1,
                                     kCorner2);
    EXPECT_EQ(dc.RecordsOf(Op::FillRect).size(), 1U);
    EXPECT_TRUE(dc.RecordsOf(Op::Polyline).empty());
    EXPECT_EQ(dc.GetBkColor(), kBackground);
}

// --- The track report's lines -----------------------------------------------------------------

TEST(MapGeometry, PerpendicularSlopeAndPointsAlongIt) {
    const struct {
        CPoint p;
        CPoint q;
        float slope;
    } kSlopes[] = {
        {{0, 0}, {0, 5}, 0.0F},     // Dx = Px
        {{3, 3}, {3, 3}, 0.0F},     // P = D
        {{0, 0}, {5, 0}, 10000.0F}, // only Dy = Py
        {{0, 0}, {2, 4}, -0.5F},    // -(2) / 4
        {{10, 10}, {7, 16}, 0.5F},  // -(-3) / 6
    };
    for (const auto& c : kSlopes) {
        SCOPED_TRACE(::testing::Message() << c.q.x << "," << c.q.y);
        EXPECT_FLOAT_EQ(CDisegnaMappaMFC::PerpendicularSlope(c.p, c.q), c.slope);
    }
    const struct {
        float slope;
        int distance;
        CPoint expected;
    } kAlong[] = {
        {0.0F, 10, {110, 50}},
        {0.0F, -10, {90, 50}},
        // cos(atan 1) x 10 = 7.07.
        {1.0F, 10, {107, 57}},
        // sin(atan 10000) x 10 = 9.99999995: truncated to 9.
        {10000.0F, 10, {100, 59}},
        {-1.0F, 10, {107, 43}},
    };
    for (const auto& c : kAlong) {
        SCOPED_TRACE(c.slope);
        CPoint r;
        CDisegnaMappaMFC::PointAlongSlope(r, CPoint(100, 50), c.slope, c.distance);
        EXPECT_EQ(r, c.expected);
    }
    // Across the way (10, 0) by 3: up with the side set, down without.
    EXPECT_EQ(CDisegnaMappaMFC::PerpendicularOffset({0, 0}, {10, 0}, 3.0, true), CPoint(0, -3));
    EXPECT_EQ(CDisegnaMappaMFC::PerpendicularOffset({0, 0}, {10, 0}, 3.0, false), CPoint(0, 3));
    // (3, 4) has length 5: 10 across is (8, -6) on the set side; 10.9 counts as 10.
    EXPECT_EQ(CDisegnaMappaMFC::PerpendicularOffset({1, 1}, {4, 5}, 10.9, true), CPoint(9, -5));
}

class TrackReportMap : public DrawMap {
protected:
    // Stand-ins for the shown segments: only their addresses are kept.
    std::vector<CTLXTratto*> Shown(std::size_t n) {
        std::vector<CTLXTratto*> out;
        for (std::size_t i = 0; i < n; ++i) {
            out.push_back(reinterpret_cast<CTLXTratto*>(&m_slots[i]));
        }
        return out;
    }
    SCircuitoDisegno drawing;

private:
    std::array<int, 16> m_slots{};
};

TEST_F(TrackReportMap, TheSecondLineRunsTheSpacingBesideTheFirstWithOnePointFewer) {
    Load(testsupport::SquareMap());
    const std::vector<CTLXTratto*> shown = Shown(2);
    for (const bool side : {true, false}) {
        SCOPED_TRACE(side);
        CDisegnaMappaMFC::FitSegmentsToRect(0, 1000, 0, 1000, &drawing, 10, side, shown, map);
        ASSERT_EQ(drawing.lines.size(), 2U);
        const std::vector<CPoint>& first = drawing.lines[0]->points;
        const std::vector<CPoint>& second = drawing.lines[1]->points;
        EXPECT_EQ(drawing.lines[0]->segment, shown[0]);
        EXPECT_EQ(drawing.lines[1]->segment, shown[1]);
        ASSERT_EQ(first.size(), 40U);
        EXPECT_EQ(first[1], CPoint(100, 0));
        ASSERT_EQ(second.size(), 39U);
        // Along the top edge (+x, y down) the set side is above it; down the right edge, right
        // of it.
        const int s = side ? 1 : -1;
        EXPECT_EQ(second[0], CPoint(0, -10 * s));
        EXPECT_EQ(second[9], CPoint(900, -10 * s));
        EXPECT_EQ(second[10], CPoint(1000 + 10 * s, 0));
        for (std::size_t i = 0; i < second.size(); ++i) {
            const double d = std::hypot(second[i].x - first[i].x, second[i].y - first[i].y);
            EXPECT_DOUBLE_EQ(d, 10.0) << i;
        }
        ASSERT_EQ(drawing.segments.size(), 4U);
        // The start: the way on is point 1, the slope across it 10000 (horizontal way), the
        // ends c x e / 2 = 10 and -(c / 2) = -5 along it.
        const CVEKGestioneMappa::SCircuitoTratto& t = drawing.segments[0];
        EXPECT_EQ(t.start, CPoint(0, 0));
        EXPECT_EQ(t.direction, CPoint(100, 0));
        EXPECT_EQ(t.directionFound, 1);
        EXPECT_EQ(t.tickEnd1, CPoint(0, 9));
        EXPECT_EQ(t.tickEnd2, CPoint(0, -4));
    }
}

TEST_F(TrackReportMap, TheDirectionSkipsNearPointsAndTheTickSpreadsWhileItsEndsAreClose) {
    testsupport::MapFile file = testsupport::SquareMap();
    file.segments = {{0, 10, 0}, {39, 39, 1}};
    Load(file);
    // Into 40 x 40: points 4 apart, so point 1 is not more than 4 away and point 2 is.
    CDisegnaMappaMFC::FitSegmentsToRect(0, 40, 0, 40, &drawing, 10, true, Shown(1), map);
    ASSERT_EQ(drawing.segments.size(), 2U);
    EXPECT_EQ(drawing.segments[0].direction, CPoint(8, 0));
    // The last point has no point after it: no direction.
    EXPECT_EQ(drawing.segments[1].direction, drawing.segments[1].start);
    EXPECT_EQ(drawing.segments[1].directionFound, 0);

    // Spacing 1: ends 1 and 0 along the slope stay closer than 5 however far D moves, so it
    // moves to the line's end.
    CDisegnaMappaMFC::FitSegmentsToRect(0, 1000, 0, 1000, &drawing, 1, true, Shown(1), map);
    ASSERT_EQ(drawing.segments.size(), 2U);
    EXPECT_EQ(drawing.segments[0].direction, drawing.lines[0]->points.back());
    EXPECT_EQ(drawing.segments[0].directionFound, 1);
}

TEST_F(TrackReportMap, NoRoomNoMapOrNoSegmentsLeaveTheDrawingEmpty) {
    Load(testsupport::SquareMap());
    CDisegnaMappaMFC::FitSegmentsToRect(0, 1000, 0, 1000, &drawing, 10, true, Shown(2), map);
    ASSERT_EQ(drawing.lines.size(), 2U);
    drawing.name = "before";
    // Ten lines 14 apart need 280 beside the map: 200 x 200 has no room.
    CDisegnaMappaMFC::FitSegmentsToRect(0, 200, 0, 200, &drawing, -14, true, Shown(10), map);
    EXPECT_TRUE(drawing.lines.empty());
    EXPECT_TRUE(drawing.segments.empty());
    EXPECT_TRUE(drawing.name.empty());
    CDisegnaMappaMFC::FitSegmentsToRect(0, 1000, 0, 1000, &drawing, 10, true, {}, map);
    EXPECT_TRUE(drawing.lines.empty());
    CVEKGestioneMappa none(nullptr, nullptr, 0);
    CDisegnaMappaMFC::FitSegmentsToRect(0, 1000, 0, 1000, &drawing, 10, true, Shown(2), none);
    EXPECT_TRUE(drawing.lines.empty());
}

} // namespace drawmaptest
