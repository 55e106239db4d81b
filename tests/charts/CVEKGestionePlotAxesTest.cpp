// The axis painter on a recording context whose texts measure by a fixed pitch: ticks, labels,
// titles, grid lines, scale columns with the unit rule and legend boxes, positions worked out by
// hand from the rounding rule x = left + trunc((v - min) x W / span + 0.5).

#include "charts/CVEKGestionePlot.h"

#include "charts/PlotTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace axispaintertest {

using chartstest::CFixedTextDC;
using chartstest::ScaleTrace;

// One written text with the position it was written at; the tests compare x and y as the left and
// top of the text.
struct SOut {
    int x = 0;
    int y = 0;
    std::string text;
};

// Keeps the drawing order, which the label tests rely on when they compare whole lists.
std::vector<SOut> TextOuts(const CRecordingDC& dc) {
    std::vector<SOut> out;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::TextOut)) {
        out.push_back({r.points[0].x, r.points[0].y, r.text});
    }
    return out;
}

// Returns the first match, or null when the text was never written. The pointer leads into the
// caller's vector, so that vector must be a named local that outlives its use, and callers assert
// on null before they read a position.
const SOut* FindText(const std::vector<SOut>& texts, const std::string& text) {
    const auto it =
        std::find_if(texts.begin(), texts.end(), [&](const SOut& t) { return t.text == text; });
    return it != texts.end() ? &*it : nullptr;
}

std::vector<SDrawRecord> Lines(const CRecordingDC& dc) {
    return dc.RecordsOf(SDrawRecord::Op::Line);
}

// The vertical lines that cross the plot from top to bottom (the vertical grid).
std::vector<SDrawRecord> VerticalGrid(const CRecordingDC& dc, const CRect& plot) {
    std::vector<SDrawRecord> out;
    for (const SDrawRecord& r : Lines(dc)) {
        // Only lines drawn downwards over the exact plot height count, which leaves out the axis
        // line. Lines on the plot's left or right edge are kept, so the grid line of a tick at the
        // left end is found too.
        if (r.points[0].x == r.points[1].x && r.points[0].y == plot.top &&
            r.points[1].y == plot.bottom) {
            out.push_back(r);
        }
    }
    return out;
}

// The horizontal lines that cross the plot from its left to its right edge, frame excluded.
std::vector<SDrawRecord> HorizontalGrid(const CRecordingDC& dc, const CRect& plot) {
    std::vector<SDrawRecord> out;
    for (const SDrawRecord& r : Lines(dc)) {
        const int y = r.points[0].y;
        // The top and bottom edges are left out because frame lines there have the same ends as a
        // grid line and could not be told apart from one.
        if (r.points[1].y == y && r.points[0].x == plot.left && r.points[1].x == plot.right &&
            y != plot.top && y != plot.bottom) {
            out.push_back(r);
        }
    }
    return out;
}

// The test framework builds a new fixture for each test, so no painter state passes from one test
// to the next.
class AxisPainter : public ::testing::Test {
protected:
    CVEKGestionePlot painter{true};
};

// --- Formats -----------------------------------------------------------------------------------

TEST_F(AxisPainter, AdjustFormatDecimalsFollowsTheStep) {
    // A whole step strips the decimals from "%.2f" but leaves "%d" alone. A fractional step keeps
    // a format that already has decimals, and otherwise puts in one with places down to the step's
    // first nonzero digit: 0.02 gets two, while 0.25 gets only one.
    struct Case {
        double step;
        const char* format;
        const char* expected;
    };
    const Case cases[] = {{2, "%.2f", "%.0f"},   {0.2, "%.2f", "%.2f"}, {0.2, "%.0f", "%0.1f"},
                          {0.02, "%d", "%0.2f"}, {0.5, "%d", "%0.1f"},  {0.25, "%.0f", "%0.1f"},
                          {5, "%d", "%d"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.step) + " " + c.format);
        // The format is rewritten in place, so each case works on its own copy.
        std::string format = c.format;
        CVEKGestionePlot::AdjustFormatDecimals(c.step, format);
        EXPECT_EQ(format, c.expected);
    }
}

// --- X axis ------------------------------------------------------------------------------------

TEST_F(AxisPainter, XAxisWithEqualBoundsDrawsOnlyItsLineAndRestoresTheContext) {
    // With min equal to max the span is zero and the rounding rule would divide by it, so no tick
    // can be placed. Although a title is given and both flags are on, only the axis line may
    // appear.
    CFixedTextDC dc(CSize(800, 400), 8, 16);
    // Pen, font, text colour and background mode are set to values that are easy to recognise, so
    // that anything the painter selects and fails to put back shows up in the checks at the end.
    CPen pen(PS_SOLID, 3, 0x123456);
    CFont font;
    (void)font.CreateFont(20, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    (void)dc.SelectObject(&pen);
    (void)dc.SelectObject(&font);
    (void)dc.SetTextColor(0x00FF00);
    (void)dc.SetBkMode(OPAQUE);
    const CRect axis(10, 300, 570, 330);
    painter.DrawXAxis(dc, axis, CRect(10, 10, 570, 300), 0, nullptr, nullptr, 5.0f, 5.0f, 2, "km",
                      "", nullptr, nullptr, true, true);
    const std::vector<SDrawRecord> lines = Lines(dc);
    // Exactly one line also proves that no grid line was drawn.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].points, (std::vector<CPoint>{{10, 300}, {570, 300}}));
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::TextOut).empty());
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::DrawText).empty());
    LOGPEN logPen;
    ASSERT_TRUE(dc.GetCurrentPen()->GetLogPen(&logPen));
    EXPECT_EQ(logPen.lopnColor, 0x123456u);
    LOGFONT logFont;
    ASSERT_TRUE(dc.GetCurrentFont()->GetLogFont(&logFont));
    EXPECT_EQ(logFont.lfHeight, 20);
    EXPECT_EQ(dc.GetTextColor(), 0x00FF00u);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
}

TEST_F(AxisPainter, XAxisLabelsWholeValuesWithoutDecimalsAndAlignsTheEnds) {
    // "1234567" is 7 wide: M = trunc(700 x 0.4 / 7) = 40, 37.5 / 40 gives p = 0.1 and step 0.5.
    CFixedTextDC dc(CSize(800, 400), 1, 10);
    const CRect axis(10, 300, 710, 330);
    painter.DrawXAxis(dc, axis, CRect(10, 10, 710, 300), 0, nullptr, nullptr, 0.0f, 37.5f, 2, "",
                      "%.2f", nullptr, nullptr, false, false);
    const std::vector<SOut> texts = TextOuts(dc);
    // Labels 3 x 3 below the axis: y0 + 3L with L = 3.
    ASSERT_NE(FindText(texts, "0"), nullptr);
    // The first label starts at the axis's left end instead of being centred on its tick, so it
    // does not stick out to the left.
    EXPECT_EQ(FindText(texts, "0")->x, 10);
    EXPECT_EQ(FindText(texts, "0")->y, 309);
    ASSERT_NE(FindText(texts, "37.50"), nullptr);
    // The last tick falls on the right end, so its label ends there: "37.50" is five characters of
    // width 1.
    EXPECT_EQ(FindText(texts, "37.50")->x, 710 - 5);
    // 1 at 10 + trunc(1 x 700 / 37.5 + 0.5) = 29, centred: 29 - 1 / 2.
    ASSERT_NE(FindText(texts, "1"), nullptr);
    EXPECT_EQ(FindText(texts, "1")->x, 29);
    ASSERT_NE(FindText(texts, "0.50"), nullptr);
    // 0.5 x 700 / 37.5 + 0.5 = 9.83, cut to 9; half of the four wide "0.50" is then taken off to
    // centre it.
    EXPECT_EQ(FindText(texts, "0.50")->x, 10 + 9 - 2);
    // A whole value drops the decimals of "%.2f", so the tick at 1 is written "1".
    EXPECT_EQ(FindText(texts, "1.00"), nullptr);
    EXPECT_EQ(texts.size(), 76u); // 0, 0.5, ... 37.5
}

// For the upper bound 37.5 the raw step is 37.5 / 4 = 9.375, so p = 1 and the step is normally 5.
// Kind 3 falls back to 2, which gives 19 labels up to 36. The bound itself gets no label because
// it is not a multiple of the step.
TEST_F(AxisPainter, KindThreeNeverStepsByFiveFromOneUp) {
    // M = trunc(560 x 0.4 / 56) = 4 labels.
    struct Case {
        int kind;
        float max;
        std::vector<std::string> labels;
    };
    // With an upper bound of 3.75 the raw step is 0.9375, so p drops to 0.1 and kind 3 may use the
    // five again.
    const Case cases[] = {
        {2, 37.5f, {"0", "5", "10", "15", "20", "25", "30", "35"}},
        {11, 37.5f, {"0", "5", "10", "15", "20", "25", "30", "35"}},
        {3,
         37.5f,
         {"0", "2", "4", "6", "8", "10", "12", "14", "16", "18", "20", "22", "24", "26", "28", "30",
          "32", "34", "36"}},
        // Below 1 the five stays: p = 0.1, step 0.5.
        {3, 3.75f, {"0", "0.5", "1", "1.5", "2", "2.5", "3", "3.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CFixedTextDC dc(CSize(800, 400), 8, 16);
        painter.DrawXAxis(dc, CRect(0, 300, 560, 330), CRect(0, 0, 560, 300), 0, nullptr, nullptr,
                          0.0f, c.max, c.kind, "", "%.1f", nullptr, nullptr, false, false);
        std::vector<std::string> labels;
        for (const SOut& t : TextOuts(dc)) {
            labels.push_back(t.text);
        }
        // Comparing the whole list checks the order from left to right and that nothing extra is
        // written.
        EXPECT_EQ(labels, c.labels);
    }
}

// Titles are recorded as DrawText and tick labels as TextOut, which is how the tests tell the two
// apart. An empty title must leave no DrawText record at all.
TEST_F(AxisPainter, XAxisTitleOnceAtTheLastButOneTickAndGridAtEveryTick) {
    struct Case {
        std::string title;
        int drawn;
    };
    const Case cases[] = {{"", 0}, {"km", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        CFixedTextDC dc(CSize(800, 400), 8, 16);
        const CRect axis(0, 300, 560, 340);
        const CRect plot(0, 20, 560, 300);
        painter.DrawXAxis(dc, axis, plot, 0, nullptr, nullptr, 0.0f, 37.5f, 2, c.title, "", nullptr,
                          nullptr, true, true);
        const std::vector<SDrawRecord> titles = dc.RecordsOf(SDrawRecord::Op::DrawText);
        // A fatal check, because the lines below read the first title.
        ASSERT_EQ(static_cast<int>(titles.size()), c.drawn);
        if (c.drawn == 1) {
            // Ticks 0 .. 35 by 5: the last but one is 30; a step is trunc(560 x 5 / 37.5 + 0.5)
            // = 75 pixels, more than 16 / 2 + 16 + 2, so the title is centred at 32.5:
            // trunc(32.5 x 560 / 37.5 + 0.5) - 8 - 1.
            EXPECT_EQ(titles[0].text, "km");
            // 32.5 x 560 / 37.5 + 0.5 is cut to 485, less 9 gives 476. "km" is 16 wide, so the box
            // ends at 492 and is one text line high.
            EXPECT_EQ(titles[0].rect, CRect(476, 320, 492, 336));
            EXPECT_EQ(titles[0].flags, static_cast<UINT>(DT_SINGLELINE | DT_VCENTER));
        }
        // Every tick has its grid line, 0 included, in the zero pen (2 wide) at 0.
        const std::vector<SDrawRecord> grid = VerticalGrid(dc, plot);
        // Eight lines for the ticks 0 to 35 by 5; the one for 0 lies on the plot's left edge.
        ASSERT_EQ(grid.size(), 8u);
        for (const SDrawRecord& g : grid) {
            EXPECT_EQ(g.pen.lopnWidth.x, g.points[0].x == 0 ? 2 : 1) << g.points[0].x;
            EXPECT_EQ(g.pen.lopnColor, 0xD2D2D2u);
        }
    }
}

// 100 x 0.4 = 40 is less than the 56 pixels of the seven character sample, so M is 0 and there is
// no step to work with. Labels, title and grid all fall away, even though they are asked for.
TEST_F(AxisPainter, NarrowXAxisGetsOnlyItsLine) {
    CFixedTextDC dc(CSize(800, 400), 8, 16);
    painter.DrawXAxis(dc, CRect(0, 300, 100, 330), CRect(0, 0, 100, 300), 0, nullptr, nullptr, 0.0f,
                      100.0f, 2, "km", "", nullptr, nullptr, true, true);
    EXPECT_EQ(Lines(dc).size(), 1u);
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::TextOut).empty());
}

// --- Scale columns -------------------------------------------------------------------------------

TEST_F(AxisPainter, LeftAxesWithoutScalesOrTracesDrawOnlyTheFrame) {
    CFixedTextDC dc(CSize(800, 600), 8, 16);
    const CRect area(0, 10, 100, 410);
    const CRect plot(100, 10, 700, 410);
    painter.DrawLeftAxes(dc, area, plot, nullptr, nullptr, {}, true, nullptr, true, nullptr);
    std::vector<std::vector<CPoint>> lines;
    for (const SDrawRecord& r : Lines(dc)) {
        lines.push_back(r.points);
    }
    EXPECT_EQ(lines, (std::vector<std::vector<CPoint>>{{{100, 10}, {700, 10}},
                                                       {{100, 410}, {700, 410}},
                                                       {{100, 10}, {100, 410}},
                                                       {{700, 10}, {700, 410}}}));
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::TextOut).empty());
}

// The 200 wide area is cut into two columns of 100. The first scale record gets the one next to
// the plot, with its line at x = 200, and the second the one further left, with its line at x =
// 100. The last member of a record is the index of its trace in the list.
TEST_F(AxisPainter, TwoScalesMakeTwoEqualColumnsWithTheGridInTheRightmost) {
    CFixedTextDC dc(CSize(800, 600), 8, 16);
    const CRect area(0, 10, 200, 410);
    const CRect plot(200, 10, 700, 410);
    // The traces' own range is 0 to 0, so the numbers on the axes can only come from the scale
    // records.
    auto speed = ScaleTrace(0, 0, "%.0f", true, "km/h");
    auto pressure = ScaleTrace(0, 0, "%.0f", true, "bar");
    const std::vector<const CChan*> traces{speed.get(), pressure.get()};
    // H = 400: M = trunc(400 x 0.35 / 16) = 8; 0 .. 100 steps by 10, 40 pixels apart.
    const std::vector<CVEKGestionePlot::ScalaAsse> scales{{100.0f, 0.0f, 0}, {-50.0f, 50.0f, 1}};
    painter.DrawLeftAxes(dc, area, plot, nullptr, nullptr, traces, true, &scales, false, nullptr);
    int axisLines = 0;
    for (const SDrawRecord& r : Lines(dc)) {
        if (r.points[0].y == 10 && r.points[1].y == 410 && r.points[0].x == r.points[1].x) {
            // Two of the three lines coincide at x = 200, since the area's right edge is also the
            // line of the first column; the third is at x = 100.
            axisLines += r.points[0].x == 200 || r.points[0].x == 100 ? 1 : 0;
        }
    }
    EXPECT_EQ(axisLines, 3); // the two columns' lines and the area's right edge
    // The grid follows the first column only (ticks 10 .. 90 of 0 .. 100): none at its min or
    // max, none at the second column's 0 (which would be 2 wide).
    const std::vector<SDrawRecord> grid = HorizontalGrid(dc, plot);
    std::vector<int> ys;
    for (const SDrawRecord& g : grid) {
        ys.push_back(g.points[0].y);
        EXPECT_EQ(g.pen.lopnWidth.x, 1);
    }
    // A tick v lies at 410 - v x 400 / 100, so 10 is at 370 and 90 at 50. The second column's 0
    // would be at 210, where the first column has its 50, so a wide pen there would give it away.
    EXPECT_EQ(ys, (std::vector<int>{370, 330, 290, 250, 210, 170, 130, 90, 50}));
    // Labels right-aligned 9 left of each column's line.
    const std::vector<SOut> texts = TextOuts(dc);
    const SOut* top = FindText(texts, "100");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->x, 200 - 9 - 24);
    // The label at the max starts at the column's top edge instead of being centred on it, so it
    // stays inside the area; the one at the min is likewise kept above the bottom edge.
    EXPECT_EQ(top->y, 10);
    const SOut* low = FindText(texts, "-50");
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->x, 100 - 9 - 24);
    EXPECT_EQ(low->y, 410 - 15);
}

// Without scale records a single column takes its bounds from the two pointers. In -50 to 50 the
// value 0 lies at 410 - 50 x 400 / 100 = 210, and that grid line alone gets the wide pen.
TEST_F(AxisPainter, GridAtZeroIsTwoUnitsWide) {
    CFixedTextDC dc(CSize(800, 600), 8, 16);
    const CRect area(0, 10, 100, 410);
    const CRect plot(100, 10, 700, 410);
    auto trace = ScaleTrace(0, 0, "%.0f", true, "g");
    const float a = -50.0f;
    const float b = 50.0f;
    painter.DrawLeftAxes(dc, area, plot, &a, &b, {trace.get()}, true, nullptr, false, nullptr);
    int zero = 0;
    for (const SDrawRecord& g : HorizontalGrid(dc, plot)) {
        if (g.points[0].y == 210) {
            ++zero;
            EXPECT_EQ(g.pen.lopnWidth.x, 2);
        } else {
            EXPECT_EQ(g.pen.lopnWidth.x, 1);
        }
    }
    EXPECT_EQ(zero, 1);
}

TEST_F(AxisPainter, ShortColumnGetsOnlyLines) {
    CFixedTextDC dc(CSize(800, 600), 8, 16);
    const CRect area(0, 10, 100, 50); // 40 x 0.35 / 16 < 1
    const CRect plot(100, 10, 700, 50);
    auto trace = ScaleTrace(0, 0, "%.0f", true, "g");
    const float a = 0.0f;
    const float b = 100.0f;
    painter.DrawLeftAxes(dc, area, plot, &a, &b, {trace.get()}, true, nullptr, true, nullptr);
    // Four frame lines and one column line. The column line and the frame's left side lie on each
    // other at x = 100 but are recorded separately.
    EXPECT_EQ(Lines(dc).size(), 5u); // the column's line and the frame
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::TextOut).empty());
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::DrawText).empty());
}

TEST_F(AxisPainter, TheNameTakesTheGapOrTheLabelsPlaceWithTheLabelTopSharedByColumns) {
    // H = 400, cy = 16: ticks every 40 pixels. Column 0 (0 .. 100): the min label's top is
    // remembered at 410 - 16; at 10 (y 370) the gap from 378 to 394 holds the name, and the
    // label is written. Column 1 (5 .. 105) has no label at its min: its first tick, 10 at
    // y = 410 - 20, finds the remembered top of column 0, whose gap is too small, and the name
    // takes the label's place.
    CFixedTextDC dc(CSize(800, 600), 8, 16);
    const CRect area(0, 10, 200, 410);
    const CRect plot(200, 10, 700, 410);
    auto first = ScaleTrace(0, 0, "%.0f", true, "km/h");
    auto second = ScaleTrace(0, 0, "%.0f", true, "bar");
    const std::vector<const CChan*> traces{first.get(), second.get()};
    const std::vector<CVEKGestionePlot::ScalaAsse> scales{{0.0f, 100.0f, 0}, {5.0f, 105.0f, 1}};
    painter.DrawLeftAxes(dc, area, plot, nullptr, nullptr, traces, false, &scales, false, nullptr);
    const std::vector<SDrawRecord> names = dc.RecordsOf(SDrawRecord::Op::DrawText);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].text, "km/h");
    // The label of 10 ends at 370 + 8 = 378 and the min label starts at 394, so the gap is 16,
    // just enough for one line of text. Sideways the box lies inside the column from 100 to 200.
    EXPECT_EQ(names[0].rect, CRect(101, 378, 190, 394));
    EXPECT_EQ(names[1].text, "bar");
    // The tick 10 of 5 to 105 lies 20 above the bottom, at 390, so its label would fill 382 to
    // 398. That reaches below the remembered 394 and leaves no gap.
    EXPECT_EQ(names[1].rect, CRect(1, 382, 90, 398));
    const std::vector<SOut> texts = TextOuts(dc);
    // Both columns have a tick at 10, so a single "10" proves that the second column gave up its
    // label for the name.
    int tens = 0;
    for (const SOut& t : texts) {
        if (t.text == "10") {
            ++tens;
            EXPECT_EQ(t.x, 200 - 9 - 16); // column 0's only
            EXPECT_EQ(t.y, 370 - 8);
        }
    }
    EXPECT_EQ(tens, 1);
}

TEST_F(AxisPainter, ScaleRecordsWithAnUnknownTraceAreSkipped) {
    CFixedTextDC dc(CSize(800, 600), 8, 16);
    auto trace = ScaleTrace(0, 0, "%.0f", true, "g");
    // The list holds one trace, so 3 is past its end and -1 before its start. Both records must be
    // passed over without reading a trace, and leave neither a column line nor a name.
    const std::vector<CVEKGestionePlot::ScalaAsse> scales{{0.0f, 100.0f, 3}, {0.0f, 100.0f, -1}};
    painter.DrawRightAxes(dc, CRect(700, 10, 800, 410), CRect(100, 10, 700, 410), nullptr, nullptr,
                          {trace.get()}, false, &scales, true, nullptr);
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::TextOut).empty());
    ASSERT_EQ(Lines(dc).size(), 1u); // the area's left edge
    EXPECT_EQ(Lines(dc)[0].points, (std::vector<CPoint>{{700, 10}, {700, 410}}));
}

// --- Legend --------------------------------------------------------------------------------------

TEST_F(AxisPainter, LegendRowsWidthsAndSides) {
    auto speed = ScaleTrace(0, 100);
    speed->m_strName = "Speed";
    speed->m_strFormat = "%.1f";
    speed->m_strExtra = " s";
    const float value = 12.5f;
    const float delta = 1.0f;
    // The trace keeps only the addresses, so both locals have to live until the last DrawLegend
    // call.
    speed->m_pCursorValue = &value;
    speed->m_pRangeDelta = &delta;
    auto flat = ScaleTrace(4, 4);
    flat->m_strName = "Flat";
    auto rpm = ScaleTrace(0, 1);
    rpm->m_strName = "RPM";
    rpm->m_crColor = 0x0000FF;
    const std::vector<const CChan*> traces{speed.get(), flat.get(), rpm.get()};
    const CRect plot(100, 50, 700, 450);
    struct Case {
        int kind;
        float side;
        int boxLeft;
        int boxWidth;
        std::string value; // written right-aligned at valueRight, or nothing
        int valueRight;
    };
    // cy = 16; the widest name "Speed" is 40; the widest value "12.5(1.0) s" is 88.
    const Case cases[] = {
        {3, 0.0f, 700 - 4 - 63, 16 + 7 + 40, "", 0},
        {1, 0.2f, 700 - 4 - 152, 16 + 8 + 88 + 40, "12.5 s", 700 - 6},
        {11, 0.7f, 104, 16 + 8 + 88 + 40, "12.5 s", 100 + 2 + 152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CFixedTextDC dc(CSize(800, 600), 8, 16);
        painter.DrawLegend(dc, plot, nullptr, traces, c.kind, &c.side);
        const std::vector<SDrawRecord> boxes = dc.RecordsOf(SDrawRecord::Op::Rectangle);
        ASSERT_EQ(boxes.size(), 2u); // the flat trace's row stays empty
        // The first box runs from 4 to 23 below the plot's top; the second has the same offsets
        // plus 42.
        EXPECT_EQ(boxes[0].rect, CRect(c.boxLeft, 54, c.boxLeft + c.boxWidth, 73));
        EXPECT_EQ(boxes[1].rect, CRect(c.boxLeft, 50 + 42 + 4, c.boxLeft + c.boxWidth, 50 + 65));
        const std::vector<SDrawRecord> dots = dc.RecordsOf(SDrawRecord::Op::Ellipse);
        ASSERT_EQ(dots.size(), 2u);
        EXPECT_EQ(dots[1].rect, CRect(c.boxLeft + 2, 99, c.boxLeft + 14, 112));
        EXPECT_EQ(dots[1].brush.lbColor, 0x0000FFu);
        const std::vector<SOut> texts = TextOuts(dc);
        ASSERT_NE(FindText(texts, "RPM"), nullptr);
        EXPECT_EQ(FindText(texts, "RPM")->x, c.boxLeft + 16);
        EXPECT_EQ(FindText(texts, "RPM")->y, 50 + 42 + 6);
        const SOut* written = FindText(texts, "12.5 s");
        if (c.value.empty()) {
            EXPECT_EQ(written, nullptr);
            EXPECT_EQ(texts.size(), 2u);
        } else {
            ASSERT_NE(written, nullptr);
            // "12.5 s" is 48 wide and ends 2 inside the box's right edge, on whichever side the
            // box stands.
            EXPECT_EQ(written->x, c.valueRight - 48);
            EXPECT_EQ(written->y, 56);
        }
    }
}

} // namespace axispaintertest
