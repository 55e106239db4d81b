// The layout pass: the eight rectangles of a plot from its placement, its measured digits
// ("12345678" is 56 x 13 here) and what it shows, worked out by hand from the layout formulas.

#include "charts/CPlot.h"
#include "charts/CPlotLayout.h"

#include "PlotTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using chartstest::CFixedTextDC;
using chartstest::ScaleTrace;

struct SRects {
    CRect plot, title, readout, band, graph, left, right, xScale;
};

// The example plot: top half of a 1000 x 600 area, title and readout shown, band shown with one
// split, one scaled x axis, two left columns reserved, no right column.
void ExamplePlot(CPlot& plot) {
    plot.m_fHeight = 50;
    plot.m_bShowTitle = true;
    plot.m_strTitle = "Speed";
    plot.m_bShowReadout = true;
    plot.m_bShowBand = true;
    plot.AddSplit(std::make_unique<CSplit>(nullptr, nullptr, 0));
    plot.AddXAxis(ScaleTrace(0, 100));
    plot.SetMinAxisCounts(2, 0);
}

enum class Pass { Screen, PrintYUp, PrintYDown };

SRects LayOut(const std::function<void(CPlot&)>& configure, Pass pass) {
    CFixedTextDC dc(CSize(1000, 600), 7, 13, pass == Pass::PrintYUp ? 254 : 96);
    CPlot plot;
    ExamplePlot(plot);
    configure(plot);
    CPlotLayout layout;
    switch (pass) {
    case Pass::Screen:
        plot.Draw(dc, CRect(0, 0, 1000, 600), layout);
        break;
    case Pass::PrintYUp:
        dc.SetPrinting(true);
        (void)dc.SetMapMode(MM_LOMETRIC);
        plot.Print(dc, CRect(0, 0, 1000, -600), layout, CPlot::PrintDirection::YUp);
        break;
    case Pass::PrintYDown:
        dc.SetPrinting(true);
        plot.Print(dc, CRect(0, 0, 1000, 600), layout, CPlot::PrintDirection::YDown);
        break;
    }
    return {layout.m_rcPlot,  layout.m_rcTitle,      layout.m_rcReadout,     layout.m_rcSplitBand,
            layout.m_rcGraph, layout.m_rcLeftScales, layout.m_rcRightScales, layout.m_rcXScale};
}

TEST(CPlotLayoutPass, RectanglesFollowPlacementDigitsAndWhatIsShown) {
    struct Case {
        const char* name;
        std::function<void(CPlot&)> configure;
        Pass pass;
        SRects expected;
    };
    const auto same = [](CPlot&) {};
    const Case cases[] = {
        // The one-unit gap: right 999, bottom 299. Heads: title 17, readout 17, band 17 + 3.
        {"example",
         same,
         Pass::Screen,
         {{0, 0, 999, 299},
          {112, 0, 999, 17},
          {112, 17, 999, 34},
          {109, 35, 1002, 52},
          {112, 54, 999, 273},
          {0, 54, 112, 273},
          {999, 54, 999, 273},
          {112, 273, 999, 299}}},
        // Columns reserved on both sides without a single axis trace.
        {"reserved columns",
         [](CPlot& p) { p.SetMinAxisCounts(2, 1); },
         Pass::Screen,
         {{0, 0, 999, 299},
          {112, 0, 943, 17},
          {112, 17, 943, 34},
          {109, 35, 946, 52},
          {112, 54, 943, 273},
          {0, 54, 112, 273},
          {943, 54, 999, 273},
          {112, 273, 943, 299}}},
        // Axis traces count beyond the reserved columns; unscaled x axes take no row.
        {"axis traces",
         [](CPlot& p) {
             p.AddChannelToAxis(ScaleTrace(0, 1), CPlot::AxisSide::Left);
             p.AddChannelToAxis(ScaleTrace(0, 1), CPlot::AxisSide::Left);
             p.AddChannelToAxis(ScaleTrace(0, 1), CPlot::AxisSide::Left);
             p.AddChannelToAxis(ScaleTrace(0, 1), CPlot::AxisSide::Right);
             p.AddXAxis(ScaleTrace(0, 1, "%.0f", false));
             p.AddXAxis(ScaleTrace(0, 1));
         },
         Pass::Screen,
         {{0, 0, 999, 299},
          {168, 0, 943, 17},
          {168, 17, 943, 34},
          {165, 35, 946, 52},
          {168, 54, 943, 247},
          {0, 54, 168, 247},
          {943, 54, 999, 247},
          {168, 247, 943, 299}}},
        // A hidden band still takes one unit.
        {"hidden band",
         [](CPlot& p) { p.m_bShowBand = false; },
         Pass::Screen,
         {{0, 0, 999, 299},
          {112, 0, 999, 17},
          {112, 17, 999, 34},
          {109, 35, 1002, 33},
          {112, 35, 999, 273},
          {0, 35, 112, 273},
          {999, 35, 999, 273},
          {112, 273, 999, 299}}},
        // Two splits: 2 x 17 + 3.
        {"two splits",
         [](CPlot& p) { p.AddSplit(std::make_unique<CSplit>(nullptr, nullptr, 0)); },
         Pass::Screen,
         {{0, 0, 999, 299},
          {112, 0, 999, 17},
          {112, 17, 999, 34},
          {109, 35, 1002, 69},
          {112, 71, 999, 273},
          {0, 71, 112, 273},
          {999, 71, 999, 273},
          {112, 273, 999, 299}}},
        // On screen an empty or a hidden title takes no height.
        {"empty title",
         [](CPlot& p) { p.m_strTitle.clear(); },
         Pass::Screen,
         {{0, 0, 999, 299},
          {112, 0, 999, 0},
          {112, 0, 999, 17},
          {109, 18, 1002, 35},
          {112, 37, 999, 273},
          {0, 37, 112, 273},
          {999, 37, 999, 273},
          {112, 273, 999, 299}}},
        {"hidden title",
         [](CPlot& p) { p.m_bShowTitle = false; },
         Pass::Screen,
         {{0, 0, 999, 299},
          {112, 0, 999, 0},
          {112, 0, 999, 17},
          {109, 18, 1002, 35},
          {112, 37, 999, 273},
          {0, 37, 112, 273},
          {999, 37, 999, 273},
          {112, 273, 999, 299}}},
        // Placed in the lower half of the area, a quarter of its width in.
        {"placed",
         [](CPlot& p) {
             p.m_fLeft = 25;
             p.m_fWidth = 50;
             p.m_fTop = 50;
         },
         Pass::Screen,
         {{250, 300, 749, 599},
          {362, 300, 749, 317},
          {362, 317, 749, 334},
          {359, 335, 752, 352},
          {362, 354, 749, 573},
          {250, 354, 362, 573},
          {749, 354, 749, 573},
          {362, 573, 749, 599}}},
        // On paper a title counts whenever it is not empty, shown or not.
        {"printed, hidden title",
         [](CPlot& p) { p.m_bShowTitle = false; },
         Pass::PrintYDown,
         {{0, 0, 999, 299},
          {112, 0, 999, 17},
          {112, 17, 999, 34},
          {109, 35, 1002, 52},
          {112, 54, 999, 273},
          {0, 54, 112, 273},
          {999, 54, 999, 273},
          {112, 273, 999, 299}}},
        // y up: every vertical offset turned; the bottom truncates 0.5 + 300 to -300.
        {"printed y-up",
         [](CPlot& p) { p.m_bShowTitle = false; },
         Pass::PrintYUp,
         {{0, 0, 999, -300},
          {112, 0, 999, -17},
          {112, -17, 999, -34},
          {109, -35, 1002, -52},
          {112, -54, 999, -274},
          {0, -54, 112, -274},
          {999, -54, 999, -274},
          {112, -274, 999, -300}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SRects got = LayOut(c.configure, c.pass);
        EXPECT_EQ(got.plot, c.expected.plot);
        EXPECT_EQ(got.title, c.expected.title);
        EXPECT_EQ(got.readout, c.expected.readout);
        EXPECT_EQ(got.band, c.expected.band);
        EXPECT_EQ(got.graph, c.expected.graph);
        EXPECT_EQ(got.left, c.expected.left);
        EXPECT_EQ(got.right, c.expected.right);
        EXPECT_EQ(got.xScale, c.expected.xScale);
    }
}

TEST(CPlotLayoutPass, TheHiddenBandStillRecordsItsRows) {
    CFixedTextDC dc(CSize(1000, 600), 7, 13);
    CPlot plot;
    ExamplePlot(plot);
    plot.AddSplit(std::make_unique<CSplit>(nullptr, nullptr, 0));
    CPlotLayout layout;
    plot.Draw(dc, CRect(0, 0, 1000, 600), layout);
    // Band (109, 35, 1002, 69): base 65, u = 30 / 2 = 15; rows reach 3 units beyond u.
    EXPECT_EQ(layout.m_splitBandRows, (std::vector<CRect>{{112, 47, 999, 65}, {112, 32, 999, 50}}));
    plot.m_bShowBand = false;
    plot.Draw(dc, CRect(0, 0, 1000, 600), layout);
    // Band (109, 35, 1002, 33): base 29, u = -6 / 2 = -3.
    EXPECT_EQ(layout.m_splitBandRows, (std::vector<CRect>{{112, 29, 999, 29}, {112, 32, 999, 32}}));
}

TEST(CPlotLayoutPass, AnEmptyAreaIsLaidOutAndNothingIsDrawn) {
    for (const CRect& area : {CRect(10, 10, 10, 500), CRect(10, 10, 900, 10)}) {
        CFixedTextDC dc(CSize(1000, 600), 7, 13);
        CPlot plot;
        ExamplePlot(plot);
        plot.AddChannelToAxis(ScaleTrace(0, 1), CPlot::AxisSide::Left);
        plot.AddTrigger(std::make_unique<CTrigger>());
        CPlotLayout layout;
        layout.m_xScaleRows.emplace_back(1, 1, 2, 2);
        plot.Draw(dc, area, layout);
        EXPECT_EQ(layout.m_rcPlot.Width() * layout.m_rcPlot.Height(), 0);
        EXPECT_TRUE(layout.m_xScaleRows.empty());
        EXPECT_TRUE(layout.m_leftScaleColumns.empty());
        EXPECT_TRUE(dc.Records().empty());
    }
}

} // namespace
