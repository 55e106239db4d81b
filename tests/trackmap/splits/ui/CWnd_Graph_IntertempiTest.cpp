// The split-time graph on hand-made laps: ranks, the strip cells in proportion to the segment
// lengths, the bars on screen, the details of a segment under the pointer and the guarded zero
// scale.

#include "trackmap/splits/ui/CWnd_Graph_Intertempi.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kGreen = RGB(0, 150, 0);

CWnd_Graph_Intertempi::CFGGIRO Lap(int index, std::vector<float> splits, COLORREF colour) {
    CWnd_Graph_Intertempi::CFGGIRO lap;
    lap.testName = "Kart";
    lap.lapIndex = index;
    lap.lapNumber = index + 1;
    lap.officialMs = 60000;
    lap.colour = colour;
    lap.splitsMs = std::move(splits);
    return lap;
}

class SplitGraph : public ::testing::Test {
protected:
    SplitGraph() : graph(0) {
        // A strip of 400 pixels: 80 on the left for the time band, 10 on the right.
        graph.resize(490, 300);
        graph.Segments() = {{0, 100, 0}, {100, 300, 1}, {300, 400, 2}};
    }
    QImage Render() {
        QImage image(graph.size(), QImage::Format_RGB32);
        graph.render(&image);
        return image;
    }
    static bool Is(const QImage& image, int x, int y, COLORREF c) {
        const QRgb p = image.pixel(x, y);
        return qRed(p) == GetRValue(c) && qGreen(p) == GetGValue(c) && qBlue(p) == GetBValue(c);
    }
    CWnd_Graph_Intertempi graph;
};

TEST_F(SplitGraph, StripCellsFollowTheSegmentLengthsAndFasterBarsLieOnTop) {
    graph.Laps() = {Lap(0, {20000, 0, 30000}, kRed), Lap(1, {20000, 40000, 25000}, kGreen)};
    const QImage image = Render();
    EXPECT_EQ(graph.CellOf(0).left, 80);
    EXPECT_EQ(graph.CellOf(0).right, 180);
    EXPECT_EQ(graph.CellOf(1).right, 380);
    EXPECT_EQ(graph.CellOf(2).right, 480);
    EXPECT_FLOAT_EQ(graph.GetTopValue(), 44000.0F);
    // Equal times both rank 0; a split of 0 ranks first.
    EXPECT_EQ(graph.Laps()[0].ranks[0], 0);
    EXPECT_EQ(graph.Laps()[1].ranks[0], 0);
    EXPECT_EQ(graph.Laps()[0].ranks[1], 0);
    EXPECT_EQ(graph.Laps()[1].ranks[1], 1);
    EXPECT_EQ(graph.Laps()[0].ranks[2], 1);

    const CRect plot = graph.GetPlotRect();
    const int y = plot.bottom - 5;
    // Segment 0: the first of the equal laps lies on top; segment 1: only the green bar;
    // segment 2: the faster green over the slower red, whose top shows above it.
    EXPECT_TRUE(Is(image, 130, y, kRed));
    EXPECT_TRUE(Is(image, 280, y, kGreen));
    EXPECT_TRUE(Is(image, 430, y, kGreen));
    const int redTop = plot.bottom - static_cast<int>(30000.0F / 44000.0F * plot.Height());
    EXPECT_TRUE(Is(image, 430, redTop + 3, kRed));
    // The strip cells in the map's default colours.
    const int strip = (graph.GetStripRect().top + graph.GetStripRect().bottom) / 2;
    EXPECT_TRUE(Is(image, 100, strip, RGB(0, 196, 0)));
    EXPECT_TRUE(Is(image, 460, strip, RGB(0, 0, 255)));
}

TEST_F(SplitGraph, DetailsNameTheFastestLapAndTheGapsOfTheOthers) {
    graph.Laps() = {Lap(0, {20000, 0, 30000}, kRed), Lap(1, {20000, 40000, 25000}, kGreen)};
    (void)Render();
    const std::vector<std::string> equal = graph.PartDetailTexts(0);
    ASSERT_EQ(equal.size(), 2U);
    EXPECT_EQ(equal[0], "Test Kart -  lap 1 - 01.00.000 - 20.000 [s] best split");
    EXPECT_EQ(equal[1], "Test Kart -  lap 2 - 01.00.000 - 20.000 [s] 0.000 [s] slower");
    const std::vector<std::string> zero = graph.PartDetailTexts(1);
    EXPECT_EQ(zero[0], "Test Kart -  lap 1 - 01.00.000 - 0.000 [s] best split");
    EXPECT_EQ(zero[1], "Test Kart -  lap 2 - 01.00.000 - 40.000 [s] 40.000 [s] slower");

    // The pointer over the last segment's part of the plot.
    const CRect plot = graph.GetPlotRect();
    graph.OnMouseMove(CPoint(430, plot.top + 10));
    EXPECT_EQ(graph.GetShownSegment(), 2);
    // Over the strip band, outside the plot, nothing changes.
    graph.OnMouseMove(CPoint(130, graph.GetStripRect().top + 2));
    EXPECT_EQ(graph.GetShownSegment(), 2);

    graph.Laps() = {Lap(0, {20000, 15000, 30000}, kRed)};
    (void)Render();
    EXPECT_EQ(graph.PartDetailTexts(0)[0], "Test Kart -  lap 1 - 01.00.000 - 20.000 [s] ");
}

TEST_F(SplitGraph, ZeroTimesAndZeroLengthsDrawNoBarsAndNoCells) {
    graph.Laps() = {Lap(0, {0, 0, 0}, kRed)};
    QImage image = Render();
    EXPECT_FLOAT_EQ(graph.GetTopValue(), 0.0F);
    const CRect plot = graph.GetPlotRect();
    EXPECT_FALSE(Is(image, 130, plot.bottom - 5, kRed));

    graph.Segments() = {{5, 5, 0}, {5, 5, 1}};
    image = Render();
    EXPECT_TRUE(graph.CellOf(0).IsRectNull());
    graph.OnMouseMove(CPoint(200, graph.GetPlotRect().top + 10));
    EXPECT_EQ(graph.GetShownSegment(), 0);
    graph.Laps().clear();
    image = Render();
    EXPECT_TRUE(Is(image, 200, graph.GetLegendRect().top + 2, RGB(255, 255, 255)));
}

} // namespace
