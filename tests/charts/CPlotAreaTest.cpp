// The back buffer's hit tests over layouts filled by hand: two plots stacked, each with a graph,
// a plot rectangle around it with three swatches, and an x-scale strip below with one row per
// segment.

#include "charts/CPlotArea.h"

#include "platform/gdi/CDC.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Plot k spans y 0..200 shifted by 220 k; the graph is x 50..450, y 20..150; the strip y
// 160..200 holds three rows of 12 pixels from y 162; swatches sit at the plot's top right.
void FillPlot(CPlotLayout& layout, int k) {
    const int dy = 220 * k;
    layout.m_rcPlot = CRect(0, dy, 500, dy + 200);
    layout.m_rcGraph = CRect(50, dy + 20, 450, dy + 150);
    layout.m_rcXScale = CRect(50, dy + 160, 450, dy + 200);
    for (int row = 0; row < 3; ++row) {
        layout.m_xScaleRows.emplace_back(50, dy + 162 + 12 * row, 450, dy + 174 + 12 * row);
        layout.m_xScaleSwatches.emplace_back(400 + 15 * row, dy + 2, 410 + 15 * row, dy + 12);
    }
}

class PlotArea : public ::testing::Test {
protected:
    void SetUp() override {
        area.AllocLayouts(2);
        FillPlot(*area.GetLayout(0), 0);
        FillPlot(*area.GetLayout(1), 1);
    }
    CPlotArea area;
    CDC dc;
};

TEST_F(PlotArea, EachHitTestAnswersThePlotAndTheItemUnderThePoint) {
    struct Case {
        CPoint point;
        int graph, strip, row, plot, swatch;
    };
    const Case cases[] = {
        {{100, 50}, 0, -1, -1, 0, -1},   // in the first graph
        {{100, 270}, 1, -1, -1, 1, -1},  // in the second graph
        {{100, 165}, -1, 0, 0, 0, -1},   // first row of the first strip
        {{449, 411}, -1, 1, 2, 1, -1},   // last row of the second strip, right edge inside
        {{100, 198}, -1, 0, -1, 0, -1},  // strip below the rows
        {{416, 225}, -1, -1, -1, 1, 1},  // second swatch of the second plot
        {{450, 50}, -1, -1, -1, 0, -1},  // right edge of the graph is outside
        {{100, 210}, -1, -1, -1, -1, -1} // between the plots
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        CRect graph;
        EXPECT_EQ(area.FindPlotAtPoint(dc, c.point, graph), c.graph);
        if (c.graph >= 0) {
            EXPECT_EQ(graph, area.GetLayout(c.graph)->m_rcGraph);
        }
        const SPlotItemHit strip = area.HitXAxis(dc, c.point);
        EXPECT_EQ(strip.plot, c.strip);
        EXPECT_EQ(strip.item, c.row);
        const SPlotItemHit swatch = area.HitXAxisSwatch(dc, c.point);
        EXPECT_EQ(swatch.plot, c.plot);
        EXPECT_EQ(swatch.item, c.swatch);
    }
}

TEST_F(PlotArea, PointsAreTestedInLogicalUnitsAndReversedRectanglesAreNormalised) {
    // A viewport origin of (10, 20): device (110, 70) is logical (100, 50), in the first graph.
    (void)dc.SetViewportOrg(10, 20);
    CRect graph;
    EXPECT_EQ(area.FindPlotAtPoint(dc, CPoint(110, 70), graph), 0);
    EXPECT_EQ(area.FindPlotAtPoint(dc, CPoint(100, 50), graph), 0);
    EXPECT_EQ(area.FindPlotAtPoint(dc, CPoint(55, 35), graph), -1);
    (void)dc.SetViewportOrg(0, 0);

    // As the y-up print mapping stores it: bottom above top.
    CPlotLayout& first = *area.GetLayout(0);
    first.m_rcGraph = CRect(50, 150, 450, 20);
    EXPECT_EQ(area.FindPlotAtPoint(dc, CPoint(100, 50), graph), 0);
    EXPECT_EQ(graph, CRect(50, 20, 450, 150));
}

TEST_F(PlotArea, ClearedOrMissingLayoutsFindNothing) {
    area.GetLayout(0)->Clear();
    EXPECT_EQ(area.HitXAxis(dc, CPoint(100, 165)).item, -1);
    EXPECT_EQ(area.HitXAxis(dc, CPoint(100, 165)).plot, 0);
    EXPECT_EQ(area.HitXAxisSwatch(dc, CPoint(405, 5)).item, -1);
    EXPECT_EQ(area.GetLayout(2), nullptr);
    EXPECT_EQ(area.GetLayout(-1), nullptr);
    area.FreeLayouts();
    CRect graph;
    EXPECT_EQ(area.FindPlotAtPoint(dc, CPoint(100, 50), graph), -1);
}

TEST(PlotLayout, OverlappingItemsAnswerTheFirstOfTheList) {
    CPlotLayout layout;
    layout.m_xScaleRows = {CRect(0, 0, 10, 10), CRect(5, 5, 15, 15)};
    CRect found;
    EXPECT_EQ(layout.FindXAxisRow(CPoint(7, 7), found), 0);
    EXPECT_EQ(layout.FindXAxisRow(CPoint(12, 12), found), 1);
    EXPECT_EQ(found, CRect(5, 5, 15, 15));
}

} // namespace
