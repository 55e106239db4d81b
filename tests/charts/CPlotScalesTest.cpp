// The scales of a strip chart as drawn: tick positions, labels and unit texts of the columns,
// the x-scale rows with their labels, swatches and grid, and the segments the layout records.
// Texts measure 7 units a character; positions come by hand from y = bottom - round((v - lo) x
// height / range) and x = left + round((v - lo) x width / range).

#include "charts/CPlot.h"
#include "charts/CPlotArea.h"
#include "charts/CPlotLayout.h"

#include "PlotTestSupport.h"
#include "platform/gdi/GdiTestImages.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using chartstest::CFixedTextDC;
using chartstest::ScaleTrace;
using chartstest::SText;
using chartstest::TextsOut;
using chartstest::TickColumns;
using chartstest::TickRows;

std::vector<SDrawRecord> UnitTexts(const CRecordingDC& dc) {
    return chartstest::BoxedTexts(dc);
}

// One left column of the given height (top 1, bottom height + 1) at x = 56, the graph right of
// it up to 400; nothing else but the hidden band's unit.
struct SColumnPlot {
    explicit SColumnPlot(int height, int textHeight) : dc(CSize(401, height + 2), 7, textHeight) {
        plot.SetMinAxisCounts(1, 0);
    }
    void Draw() { plot.Draw(dc, CRect(0, 0, 401, static_cast<int>(dc.Image().height())), layout); }
    CFixedTextDC dc;
    CPlot plot;
    CPlotLayout layout;
};

TEST(CPlotScales, ColumnTicksLabelsAndUnitFollowTheTickRule) {
    struct Case {
        const char* name;
        float a, b;
        const char* format;
        int height, textHeight;
        std::vector<int> majorRows;
        std::vector<SText> labels;
        CRect unit; // where the unit text goes
    };
    const Case cases[] = {
        // n 7, step 10; "10" is too close to the "0" label: the unit takes its place.
        {"0..100 in 320/15",
         0,
         100,
         "%.0f",
         320,
         15,
         {321, 289, 257, 225, 193, 161, 129, 97, 65, 33, 1},
         {{{40, 305}, "0"},
          {{33, 250}, "20"},
          {{33, 218}, "30"},
          {{33, 186}, "40"},
          {{33, 154}, "50"},
          {{33, 122}, "60"},
          {{33, 90}, "70"},
          {{33, 58}, "80"},
          {{33, 26}, "90"},
          {{26, 1}, "100"}},
         {1, 282, 46, 297}},
        // n 4, step 0.2: "%.0f" becomes "%0.1f".
        {"0..1 n 4",
         0,
         1,
         "%.0f",
         200,
         15,
         {201, 161, 121, 81, 41, 1},
         {{{26, 185}, "0.0"},
          {{26, 154}, "0.2"},
          {{26, 114}, "0.4"},
          {{26, 74}, "0.6"},
          {{26, 34}, "0.8"},
          {{26, 1}, "1.0"}},
         {1, 168, 46, 186}},
        // "%.2f" is kept.
        {"0..1 n 4 %.2f",
         0,
         1,
         "%.2f",
         200,
         15,
         {201, 161, 121, 81, 41, 1},
         {{{19, 185}, "0.00"},
          {{19, 154}, "0.20"},
          {{19, 114}, "0.40"},
          {{19, 74}, "0.60"},
          {{19, 34}, "0.80"},
          {{19, 1}, "1.00"}},
         {1, 168, 46, 186}},
        // step 2 from -2: neither end is a tick; the first label records the position.
        {"-3.7..12.2",
         -3.7f,
         12.2f,
         "%.0f",
         320,
         15,
         {287, 247, 206, 166, 126, 86, 45, 5},
         {{{33, 280}, "-2"},
          {{40, 240}, "0"},
          {{40, 199}, "2"},
          {{40, 159}, "4"},
          {{40, 119}, "6"},
          {{40, 79}, "8"},
          {{33, 38}, "10"},
          {{33, -2}, "12"}},
         {1, 254, 46, 272}},
        // 300 x 0.35f / 15 gives 6 labels: step 2 (7 would give 1).
        {"0..13 in 300/15",
         0,
         13,
         "%.0f",
         300,
         15,
         {301, 255, 209, 163, 116, 70, 24},
         {{{40, 285}, "0"},
          {{40, 248}, "2"},
          {{40, 202}, "4"},
          {{40, 156}, "6"},
          {{40, 109}, "8"},
          {{33, 63}, "10"},
          {{33, 17}, "12"}},
         {1, 262, 46, 286}},
        // The top tick 0.7 is there and labelled as the top of the scale.
        {"0..0.7",
         0,
         0.7f,
         "%.0f",
         320,
         15,
         {321, 298, 275, 252, 230, 207, 184, 161, 138, 115, 92, 70, 47, 24, 1},
         {{{19, 305}, "0.00"},
          {{19, 268}, "0.10"},
          {{19, 245}, "0.15"},
          {{19, 223}, "0.20"},
          {{19, 200}, "0.25"},
          {{19, 177}, "0.30"},
          {{19, 154}, "0.35"},
          {{19, 131}, "0.40"},
          {{19, 108}, "0.45"},
          {{19, 85}, "0.50"},
          {{19, 63}, "0.55"},
          {{19, 40}, "0.60"},
          {{19, 17}, "0.65"},
          {{19, 1}, "0.70"}},
         {1, 291, 46, 306}},
        // The zero of -1..1 prints "0.0".
        {"-1..1",
         -1,
         1,
         "%.0f",
         320,
         15,
         {321, 289, 257, 225, 193, 161, 129, 97, 65, 33, 1},
         {{{19, 305}, "-1.0"},
          {{19, 250}, "-0.6"},
          {{19, 218}, "-0.4"},
          {{19, 186}, "-0.2"},
          {{26, 154}, "0.0"},
          {{26, 122}, "0.2"},
          {{26, 90}, "0.4"},
          {{26, 58}, "0.6"},
          {{26, 26}, "0.8"},
          {{26, 1}, "1.0"}},
         {1, 282, 46, 297}},
        // Steps of 0.1 on 1e7: eleven ticks, and the drawing ends.
        {"1e7..1e7+1",
         1e7f,
         1e7f + 1.0f,
         "%.0f",
         320,
         15,
         {321, 289, 257, 225, 193, 161, 129, 97, 65, 33, 1},
         {{{-23, 305}, "10000000.0"},
          {{-23, 250}, "10000000.2"},
          {{-23, 218}, "10000000.3"},
          {{-23, 186}, "10000000.4"},
          {{-23, 154}, "10000000.5"},
          {{-23, 122}, "10000000.6"},
          {{-23, 90}, "10000000.7"},
          {{-23, 58}, "10000000.8"},
          {{-23, 26}, "10000000.9"},
          {{-23, 1}, "10000001.0"}},
         {1, 282, 46, 297}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SColumnPlot p(c.height, c.textHeight);
        p.plot.AddChannelToAxis(ScaleTrace(c.a, c.b, c.format, true, "km/h"),
                                CPlot::AxisSide::Left);
        p.Draw();
        EXPECT_EQ(TickRows(p.dc, 56, -6), c.majorRows);
        EXPECT_EQ(TextsOut(p.dc), c.labels);
        const std::vector<SDrawRecord> units = UnitTexts(p.dc);
        ASSERT_EQ(units.size(), 1u);
        EXPECT_EQ(units[0].text, "km/h");
        EXPECT_EQ(units[0].rect, c.unit);
        EXPECT_EQ(units[0].flags, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EXPECT_EQ(p.layout.m_leftScaleColumns, (std::vector<CRect>{{0, 1, 56, c.height + 1}}));
    }
}

TEST(CPlotScales, MinorTicksOutsideTheColumnAndTheGridLines) {
    SColumnPlot p(320, 15);
    p.plot.AddChannelToAxis(ScaleTrace(-3.7f, 12.2f), CPlot::AxisSide::Left);
    p.plot.SetGridColor(0x123456);
    p.Draw();
    // Before the first major tick: -3.5, -3 and -2.5; after the last: 12.5, 13 and 13.5 lie
    // above the column and are drawn on its top edge.
    const std::vector<int> minors = TickRows(p.dc, 56, -3);
    ASSERT_EQ(minors.size(), 3u + 8u * 3u);
    EXPECT_EQ(std::vector<int>(minors.begin(), minors.begin() + 3),
              (std::vector<int>{317, 307, 297}));
    EXPECT_EQ(std::vector<int>(minors.end() - 3, minors.end()), (std::vector<int>{1, 1, 1}));
    // A grid line across the graph at every major tick inside the scale, the zero line with the
    // 2-unit pen; each drawn before its tick.
    std::vector<int> gridRows;
    const auto& records = p.dc.Records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        const SDrawRecord& r = records[i];
        if (r.op == SDrawRecord::Op::Line && r.points[0] == CPoint(56, r.points[0].y) &&
            r.points[1] == CPoint(400, r.points[0].y) && r.pen.lopnColor == 0x123456u) {
            gridRows.push_back(r.points[0].y);
            EXPECT_EQ(r.pen.lopnWidth.x, r.points[0].y == 247 ? 2 : 1);
            ASSERT_LT(i + 1, records.size());
            EXPECT_EQ(records[i + 1].points,
                      (std::vector<CPoint>{{56, r.points[0].y}, {50, r.points[0].y}}));
        }
    }
    EXPECT_EQ(gridRows, (std::vector<int>{287, 247, 206, 166, 126, 86, 45, 5}));
}

TEST(CPlotScales, UnitTextPositionCarriesFromColumnToColumn) {
    // Two left columns and one right column, 320 high, text 13 high (n 8, step 10). Left
    // (0, 1, 112, 321), graph (112, 1, 544, 321), right (544, 1, 600, 321).
    CFixedTextDC dc(CSize(601, 322), 7, 13);
    CPlot plot;
    plot.AddChannelToAxis(ScaleTrace(0, 100, "%.0f", true, "km/h"), CPlot::AxisSide::Left);
    plot.AddChannelToAxis(ScaleTrace(5, 105, "%.0f", true, "bar"), CPlot::AxisSide::Left);
    plot.AddChannelToAxis(ScaleTrace(0, 100, "%.0f", true, "rpm"), CPlot::AxisSide::Right);
    CPlotLayout layout;
    plot.Draw(dc, CRect(0, 0, 601, 322), layout);
    EXPECT_EQ(layout.m_leftScaleColumns, (std::vector<CRect>{{56, 1, 112, 321}, {0, 1, 56, 321}}));
    EXPECT_EQ(layout.m_rightScaleColumns, (std::vector<CRect>{{544, 1, 600, 321}}));

    const std::vector<SText> expected = {
        // Column 0: "0" at 321 records P = 308; "10" at 289 leaves a gap of 308 - 295 = 13,
        // not less than 13: the unit goes into it and "10" stays.
        {{96, 307}, "0"},
        {{89, 283}, "10"},
        {{89, 251}, "20"},
        {{89, 219}, "30"},
        {{89, 187}, "40"},
        {{89, 155}, "50"},
        {{89, 123}, "60"},
        {{89, 91}, "70"},
        {{89, 59}, "80"},
        {{89, 27}, "90"},
        {{82, 1}, "100"},
        // Column 1 (5..105) has no label of its low end: its "10" at 305 measures against the
        // P of column 0 (gap -3) and gives its place to the unit.
        {{33, 267}, "20"},
        {{33, 235}, "30"},
        {{33, 203}, "40"},
        {{33, 171}, "50"},
        {{33, 139}, "60"},
        {{33, 107}, "70"},
        {{33, 75}, "80"},
        {{33, 43}, "90"},
        {{26, 11}, "100"},
        // Right: its low label one unit lower (top 309); a gap of 13 is at most one text
        // height, so the unit takes the place of "10".
        {{553, 309}, "0"},
        {{553, 251}, "20"},
        {{553, 219}, "30"},
        {{553, 187}, "40"},
        {{553, 155}, "50"},
        {{553, 123}, "60"},
        {{553, 91}, "70"},
        {{553, 59}, "80"},
        {{553, 27}, "90"},
        {{553, 1}, "100"}};
    EXPECT_EQ(TextsOut(dc), expected);
    const std::vector<SDrawRecord> units = UnitTexts(dc);
    ASSERT_EQ(units.size(), 3u);
    EXPECT_EQ(units[0].text, "km/h");
    EXPECT_EQ(units[0].rect, CRect(57, 295, 102, 308));
    EXPECT_EQ(units[1].text, "bar");
    EXPECT_EQ(units[1].rect, CRect(1, 299, 46, 312));
    EXPECT_EQ(units[2].text, "rpm");
    EXPECT_EQ(units[2].rect, CRect(554, 283, 599, 296));
    // The right side draws no grid: the only lines across the graph are the left column's.
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Line)) {
        if (r.points[0].x == 112 && r.points[1].x == 544 && r.points[0].y == r.points[1].y &&
            r.points[0].y > 1 && r.points[0].y < 321) {
            EXPECT_EQ(r.pen.lopnColor, 0xD2D2D2u) << r.points[0].y;
        }
    }
}

TEST(CPlotScales, ColumnsWithoutRoomOrRangeDrawTheirLineOnly) {
    struct Case {
        const char* name;
        float a, b;
        int height, textHeight;
        std::vector<std::string> labels;
        std::size_t units;
    };
    const Case cases[] = {
        // 60 x 0.35 / 13: one label, step 100: only the ends are labelled, no unit.
        {"only the ends", 0, 100, 60, 13, {"0", "100"}, 0},
        {"equal ends", 5, 5, 320, 13, {}, 0},
        {"NaN end", std::numeric_limits<float>::quiet_NaN(), 100, 320, 13, {}, 0},
        {"infinite end", 0, std::numeric_limits<float>::infinity(), 320, 13, {}, 0},
        {"text height 0", 0, 100, 320, 0, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SColumnPlot p(c.height, c.textHeight);
        p.plot.AddChannelToAxis(ScaleTrace(c.a, c.b, "%.0f", true, "km/h"), CPlot::AxisSide::Left);
        p.Draw();
        EXPECT_EQ(chartstest::TextsOnly(TextsOut(p.dc)), c.labels);
        EXPECT_EQ(UnitTexts(p.dc).size(), c.units);
        // The column's scale line is there in every case.
        const auto lines = p.dc.RecordsOf(SDrawRecord::Op::Line);
        EXPECT_NE(
            std::find_if(lines.begin(), lines.end(),
                         [&](const SDrawRecord& r) {
                             return r.points == std::vector<CPoint>{{56, 1}, {56, c.height + 1}};
                         }),
            lines.end());
        if (c.labels.empty()) {
            EXPECT_TRUE(TickRows(p.dc, 56, -6).empty());
            EXPECT_TRUE(TickRows(p.dc, 56, -3).empty());
        }
    }
}

TEST(CPlotScales, FormatsFromFilesArePrintedThroughTheCheckedFormatter) {
    struct Case {
        const char* format;
        const char* low;
        const char* high;
    };
    // 0..100 in 320/15: step 10, labels 0, 20, ..., 100 ("10" gives way to the unit). A format
    // that is not one number's conversion prints as "%.2f".
    const Case cases[] = {
        {"%s", "0.00", "100.00"},    {"%n", "0.00", "100.00"},    {"%d", "0", "100"},
        {"%f %f", "0.00", "100.00"}, {"speed", "0.00", "100.00"}, {"%.1f%%", "0", "100"},
        {"%5.1e", "0", "100"},       {"", "0.00", "100.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        SColumnPlot p(320, 15);
        p.plot.AddChannelToAxis(ScaleTrace(0, 100, c.format), CPlot::AxisSide::Left);
        p.Draw();
        const std::vector<std::string> texts = chartstest::TextsOnly(TextsOut(p.dc));
        ASSERT_EQ(texts.size(), 10u);
        EXPECT_EQ(texts.front(), c.low);
        EXPECT_EQ(texts.back(), c.high);
    }
}

TEST(CPlotScales, ReservedColumnsStayEmpty) {
    SColumnPlot p(320, 13);
    p.plot.SetMinAxisCounts(3, 2);
    p.plot.AddChannelToAxis(ScaleTrace(0, 100), CPlot::AxisSide::Left);
    p.Draw();
    // Three columns of 56 reserved on the left (0..168); only the first is drawn and recorded.
    EXPECT_EQ(p.layout.m_leftScaleColumns, (std::vector<CRect>{{112, 1, 168, 321}}));
    EXPECT_TRUE(p.layout.m_rightScaleColumns.empty());
    EXPECT_FALSE(TickRows(p.dc, 168, -6).empty());
    EXPECT_TRUE(TickRows(p.dc, 112, -6).empty());
    EXPECT_TRUE(TickRows(p.dc, 56, -6).empty());
}

// --- X scales ------------------------------------------------------------------------------------

// A plot of x scales only: strip from x 0 to 600, its rows 26 high from y 100 - 26 x count.
struct SXScalePlot {
    SXScalePlot() : dc(CSize(700, 200), 7, 13) {}
    void Draw(CRect area = CRect(0, 0, 601, 101)) { plot.Draw(dc, area, layout); }
    CFixedTextDC dc;
    CPlot plot;
    CPlotLayout layout;
};

TEST(CPlotScales, XScaleLabelsIntegralTicksWithoutDecimals) {
    SXScalePlot p;
    p.plot.AddXAxis(ScaleTrace(0, 2, "%.2f"));
    p.Draw();
    // Strip (0, 74, 600, 100); 600 x 0.4f / 49: n 4, step 0.2; x = 300 v.
    EXPECT_EQ(p.layout.m_xScaleRows, (std::vector<CRect>{{0, 74, 600, 100}}));
    EXPECT_EQ(TickColumns(p.dc, 74, 6),
              (std::vector<int>{0, 60, 120, 180, 240, 300, 360, 420, 480, 540, 600}));
    // Integral values in "%.0f", the others in the adjusted "%.2f"; left-aligned at the low
    // end, right-aligned at the high end, centred between, tops 9 below the line.
    const std::vector<SText> expected = {
        {{0, 83}, "0"},      {{46, 83}, "0.20"},  {{106, 83}, "0.40"}, {{166, 83}, "0.60"},
        {{226, 83}, "0.80"}, {{296, 83}, "1"},    {{346, 83}, "1.20"}, {{406, 83}, "1.40"},
        {{466, 83}, "1.60"}, {{526, 83}, "1.80"}, {{593, 83}, "2"}};
    EXPECT_EQ(TextsOut(p.dc), expected);
    // Minor ticks every 15 units; the three after the top end are held at the strip's right.
    const std::vector<int> minors = TickColumns(p.dc, 74, 3);
    ASSERT_EQ(minors.size(), 33u);
    EXPECT_EQ(minors[0], 15);
    EXPECT_EQ(std::vector<int>(minors.end() - 3, minors.end()), (std::vector<int>{600, 600, 600}));
    // One trace: no swatch. The vertical grid follows its majors, the zero line 2 units wide.
    EXPECT_TRUE(p.layout.m_xScaleSwatches.empty());
    std::vector<int> grid;
    for (const SDrawRecord& r : p.dc.RecordsOf(SDrawRecord::Op::Line)) {
        if (r.points[0].y == 1 && r.points[1].y == 74 && r.points[0].x == r.points[1].x &&
            r.pen.lopnColor == 0xD2D2D2u) {
            grid.push_back(r.points[0].x);
            EXPECT_EQ(r.pen.lopnWidth.x, r.points[0].x == 0 ? 2 : 1);
        }
    }
    EXPECT_EQ(grid, (std::vector<int>{0, 60, 120, 180, 240, 300, 360, 420, 480, 540, 600}));
}

TEST(CPlotScales, XScaleRowsAndSwatchesRecordTheirSegments) {
    std::array<char, 4> tokens{};
    auto segment = [&](int i) {
        return reinterpret_cast<CTLXTratto*>(&tokens[static_cast<std::size_t>(i)]);
    };
    SXScalePlot p;
    p.plot.SetMinAxisCounts(1, 0); // the swatches lie in the left column's width
    auto add = [&](float a, float b, bool shown, int seg, COLORREF colour) {
        auto trace = ScaleTrace(a, b, "%.0f", shown);
        trace->m_pSegment = segment(seg);
        trace->m_crColor = colour;
        p.plot.AddXAxis(std::move(trace));
    };
    add(0, 10, true, 0, 0x0000FF);
    add(0, 20, false, 1, 0x00FF00); // no row
    add(5, 5, true, 2, 0xFF0000);   // a row with its line only: no swatch
    add(0, 30, true, 3, 0x00FFFF);
    p.Draw(CRect(0, 0, 601, 101));
    // Three scaled rows share the strip (56, 22, 600, 100): 78 x k / 3.
    EXPECT_EQ(p.layout.m_xScaleRows,
              (std::vector<CRect>{{56, 22, 600, 48}, {56, 48, 600, 74}, {56, 74, 600, 100}}));
    EXPECT_EQ(p.layout.m_xScaleRowSegments,
              (std::vector<CTLXTratto*>{segment(0), segment(2), segment(3)}));
    EXPECT_EQ(p.layout.m_xScaleSwatches, (std::vector<CRect>{{26, 27, 41, 42}, {26, 79, 41, 94}}));
    EXPECT_EQ(p.layout.m_xScaleSwatchSegments, (std::vector<CTLXTratto*>{segment(0), segment(3)}));
    EXPECT_EQ(PixelAt(p.dc.Image(), 30, 35), 0x0000FFu);
    // The equal-ended row has its line and nothing else.
    EXPECT_TRUE(TickColumns(p.dc, 48, 6).empty());
    EXPECT_TRUE(TickColumns(p.dc, 48, 3).empty());

    // A hit on the third row maps to the fourth trace's segment.
    CPlotArea area;
    area.AllocLayouts(1);
    *area.GetLayout(0) = p.layout;
    const SPlotItemHit hit = area.HitXAxis(p.dc, CPoint(300, 80));
    EXPECT_EQ(hit.plot, 0);
    EXPECT_EQ(hit.item, 2);
    EXPECT_EQ(area.GetLayout(0)->GetXAxisRowSegment(hit.item), segment(3));
    const SPlotItemHit swatch = area.HitXAxisSwatch(p.dc, CPoint(30, 85));
    EXPECT_EQ(swatch.item, 1);
    EXPECT_EQ(area.GetLayout(0)->GetXAxisSwatchSegment(swatch.item), segment(3));
    EXPECT_EQ(area.GetLayout(0)->GetXAxisSwatchSegment(2), nullptr);
    // A cleared layout forgets the segments with the rows.
    p.layout.Clear();
    EXPECT_TRUE(p.layout.m_xScaleRowSegments.empty());
    EXPECT_EQ(p.layout.GetXAxisRowSegment(0), nullptr);
}

} // namespace
