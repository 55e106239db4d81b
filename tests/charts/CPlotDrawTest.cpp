// The strip chart's own painters in pixels: background and split band, triggers and traces, and
// input they must survive (missing and infinite values, empty splits, inside-out plots).

#include "charts/CPlot.h"
#include "charts/CPlotLayout.h"

#include "PlotTestSupport.h"
#include "platform/gdi/GdiTestImages.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <span>
#include <string>
#include <vector>

namespace {

using chartstest::CFixedTextDC;
using chartstest::ScaleTrace;

constexpr COLORREF kFill = 0xE0F0FF;
constexpr COLORREF kShade = 0xA0B0C0;
constexpr COLORREF kBand = 0x405060;
constexpr std::array<COLORREF, 2> kBlockFill{0x0000C0, 0x00C000};
constexpr std::array<COLORREF, 2> kBlockText{0xFFFFFF, 0x000001};

std::unique_ptr<CSplit> Split(std::vector<float>& lengths, std::vector<int>& ids,
                              std::vector<std::string> labels, float tail = 0) {
    auto split = std::make_unique<CSplit>(kBlockFill.data(), kBlockText.data(), 2);
    split->SetData(SSplitArrays::Copy(lengths, ids), &labels);
    split->m_fTail = tail;
    return split;
}

// --- Background and band -------------------------------------------------------------------------

// Graph (0, 37, 400, 200) under a band of two splits (band (-3, 1, 403, 35), rows from base 31
// with u = 15: (0, 13, 400, 31) and (0, -2, 400, 16)).
struct SBandPlot {
    SBandPlot() : dc(CSize(420, 210), 7, 13) {
        plot.SetBackColors(kFill, kShade);
        plot.SetBandColor(kBand);
        plot.m_bShowBand = true;
    }
    void Draw() { plot.Draw(dc, CRect(0, 0, 401, 201), layout); }
    COLORREF At(int x, int y) const { return PixelAt(dc.Image(), x, y); }
    CFixedTextDC dc;
    CPlot plot;
    CPlotLayout layout;
};

TEST(CPlotBackground, BlocksShadeTheGraphAndFillTheirBandRows) {
    std::vector<float> lengths{1, 2, 1};
    std::vector<int> ids{0, 0, 1};
    std::vector<float> lengths2{1};
    std::vector<int> ids2{1};
    SBandPlot p;
    // Blocks 0..100, 100..300, 300..400; the label list has no third label.
    p.plot.AddSplit(Split(lengths, ids, {"L1", "L2"}));
    // Half of the width for one shaded block, the tail empty; painted over the first split.
    p.plot.AddSplit(Split(lengths2, ids2, {"S"}, 1));
    p.Draw();
    EXPECT_EQ(p.layout.m_rcGraph, CRect(0, 37, 400, 200));
    EXPECT_EQ(p.layout.m_splitBandRows, (std::vector<CRect>{{0, 13, 400, 31}, {0, -2, 400, 16}}));

    // Graph: the second split shades 0..200 over the first; 200..300 keeps the fill, the id-1
    // block 300..400 the shade.
    EXPECT_EQ(p.At(50, 120), kShade);
    EXPECT_EQ(p.At(199, 120), kShade);
    EXPECT_EQ(p.At(250, 120), kFill);
    EXPECT_EQ(p.At(350, 120), kShade);
    // Boundary lines of the first split only, at each block's right edge from graph top + 1.
    for (int x : {100, 300}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(p.At(x, 38), 0x787878u);
        EXPECT_EQ(p.At(x, 199), 0x787878u);
        EXPECT_NE(p.At(x, 37), 0x787878u);
    }
    EXPECT_EQ(p.At(400, 120), 0x787878u);
    EXPECT_EQ(p.At(200, 120), kFill); // the second split's edge: no boundary line
    // The graph's bottom edge in the frame colour.
    EXPECT_EQ(p.At(250, 200), 0u);

    // Band row 0 (visible from y 16, where row 1 ends): equal ids leave one unit of band
    // between them, different ids touch.
    EXPECT_EQ(p.At(50, 25), kBlockFill[0]);
    EXPECT_EQ(p.At(99, 25), kBlockFill[0]);
    EXPECT_EQ(p.At(100, 25), kBand);
    EXPECT_EQ(p.At(101, 25), kBlockFill[0]);
    EXPECT_EQ(p.At(299, 25), kBlockFill[0]);
    EXPECT_EQ(p.At(300, 25), kBlockFill[1]);
    // Row 1: the second split's one block over 0..200, then the band.
    EXPECT_EQ(p.At(150, 8), kBlockFill[1]);
    EXPECT_EQ(p.At(250, 8), kBand);
    // Band frame in the frame colour.
    EXPECT_EQ(p.At(250, 1), 0u);
    EXPECT_EQ(p.At(250, 34), 0u);

    // Labels centred on one line in their blocks, in the block's text colour; the missing third
    // label is an empty text.
    const std::vector<SDrawRecord> texts = chartstest::BoxedTexts(p.dc);
    ASSERT_EQ(texts.size(), 4u);
    const CRect blocks[] = {
        {0, 13, 100, 31}, {101, 13, 300, 31}, {300, 13, 400, 31}, {0, -2, 200, 16}};
    const char* labels[] = {"L1", "L2", "", "S"};
    const COLORREF colours[] = {kBlockText[0], kBlockText[0], kBlockText[1], kBlockText[1]};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts[i].rect, blocks[i]);
        EXPECT_EQ(texts[i].text, labels[i]);
        EXPECT_EQ(texts[i].flags, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        EXPECT_EQ(texts[i].textColour, colours[i]);
    }
}

TEST(CPlotBackground, EmptySplitsAndHiddenBandsDrawNoBlocks) {
    struct Case {
        const char* name;
        std::vector<float> lengths;
        std::vector<int> ids;
        float tail;
        bool band;
        bool blocks;
    };
    const Case cases[] = {
        {"total 0", {0, 0}, {1, 1}, 0, true, false},
        {"negative total", {-1, -2}, {1, 1}, 0, true, false},
        {"negative tail", {1}, {1}, -1, true, false},
        {"hidden band", {1, 1}, {1, 1}, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> lengths = c.lengths;
        std::vector<int> ids = c.ids;
        SBandPlot p;
        p.plot.m_bShowBand = c.band;
        p.plot.AddSplit(Split(lengths, ids, {}, c.tail));
        p.Draw();
        const CRect& graph = p.layout.m_rcGraph;
        const int midY = (graph.top + graph.bottom) / 2;
        // Blocks with a non-zero id shade the graph; without blocks it keeps the fill.
        EXPECT_EQ(p.At(100, midY), c.blocks ? kShade : kFill);
        EXPECT_TRUE(chartstest::BoxedTexts(p.dc).empty());
        ASSERT_EQ(p.layout.m_splitBandRows.size(), 1u);
        if (c.band) {
            const CRect& row = p.layout.m_splitBandRows[0];
            EXPECT_EQ(p.At(200, (row.top + row.bottom) / 2), kBand);
        }
    }
}

TEST(CPlotBackground, ABlockOfNoLengthIsDroppedAndTheOthersShareTheWidth) {
    std::vector<float> lengths{1, 0, -5, std::numeric_limits<float>::quiet_NaN(), 1};
    std::vector<int> ids{1, 0, 0, 0, 0};
    SBandPlot p;
    p.plot.AddSplit(Split(lengths, ids, {"a", "b", "c", "d", "e"}));
    p.Draw();
    // Two blocks remain, 0..200 and 200..400, with their own labels; one split: band
    // (-3, 1, 403, 18), base 14, u 13, row (0, -2, 400, 14).
    const std::vector<SDrawRecord> texts = chartstest::BoxedTexts(p.dc);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "a");
    EXPECT_EQ(texts[0].rect, CRect(0, -2, 200, 14));
    EXPECT_EQ(texts[1].text, "e");
    EXPECT_EQ(texts[1].rect, CRect(200, -2, 400, 14));
    EXPECT_EQ(p.At(100, 120), kShade);
    EXPECT_EQ(p.At(300, 120), kFill);
}

TEST(CPlotBackground, ABandWithoutSplitsIsItsRectangleAlone) {
    SBandPlot p;
    p.Draw();
    // Band height 3: (-3, 1, 403, 1) holds nothing; no rows.
    EXPECT_TRUE(p.layout.m_splitBandRows.empty());
    EXPECT_EQ(p.dc.RecordsOf(SDrawRecord::Op::Rectangle).size(), 1u);
    EXPECT_EQ(p.dc.RecordsOf(SDrawRecord::Op::Rectangle)[0].rect, CRect(-3, 1, 403, 1));
}

// '#' where the image has that colour, '.' elsewhere.
std::string Mask(const QImage& image, int left, int top, int width, int height, COLORREF on) {
    std::string out = "\n";
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) {
            out += PixelAt(image, x, y) == on ? '#' : '.';
        }
        out += '\n';
    }
    return out;
}

// --- Triggers ------------------------------------------------------------------------------------

TEST(CPlotTriggers, LineMarkerAndALabelOnlyWhereItFits) {
    CFixedTextDC dc(CSize(420, 210), 7, 13);
    CPlot plot;
    plot.SetBackColors(kFill, kShade);
    plot.SetGridColor(0x303030);
    plot.SetCursorColor(0x0000FF);
    auto fits = std::make_unique<CTrigger>();
    fits->m_fPosition = 0.5f; // x 200; label "T1" 14 wide: c = 186, and 0 < 176
    fits->SetLabel("T1");
    plot.AddTrigger(std::move(fits));
    auto near = std::make_unique<CTrigger>();
    near->m_fPosition = 0.05f; // x 20: c = 6, and 0 < -4 fails: no label
    near->SetLabel("T2");
    plot.AddTrigger(std::move(near));
    CPlotLayout layout;
    plot.Draw(dc, CRect(0, 0, 401, 201), layout);
    // Graph (0, 1, 400, 200).
    EXPECT_EQ(layout.m_triggerBoxes, (std::vector<CRect>{{196, 1, 204, 9}, {16, 1, 24, 9}}));
    const QImage& image = dc.Image();
    // The pentagon (x, top + 8), (x + 4, top + 4), (x + 4, top), (x - 4, top), (x - 4, top + 4)
    // filled with the trigger's brush over the line, its left and top edges in, its right and
    // bottom edges out; the line below it in the grid pen.
    EXPECT_EQ(Mask(image, 194, 1, 13, 10, 190), "\n"
                                                "..########...\n"
                                                "..########...\n"
                                                "..########...\n"
                                                "..########...\n"
                                                "..########...\n"
                                                "...######....\n"
                                                "....####.....\n"
                                                ".....##......\n"
                                                ".............\n"
                                                ".............\n");
    EXPECT_EQ(PixelAt(image, 200, 3), 190u);
    EXPECT_EQ(PixelAt(image, 200, 100), 0x303030u);
    // The label box (c - 12, top + 2, x - 8, top + cy + 4) in the grid pen and fill brush, the
    // text at (c - 11, top + 3) in the cursor colour.
    const std::vector<SDrawRecord> boxes = dc.RecordsOf(SDrawRecord::Op::Rectangle);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].rect, CRect(174, 3, 192, 18));
    EXPECT_EQ(boxes[0].pen.lopnColor, 0x303030u);
    EXPECT_EQ(boxes[0].brush.lbColor, kFill);
    const std::vector<SDrawRecord> texts = dc.RecordsOf(SDrawRecord::Op::TextOut);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "T1");
    EXPECT_EQ(texts[0].points[0], CPoint(175, 4));
    EXPECT_EQ(texts[0].textColour, 0x0000FFu);
    EXPECT_EQ(texts[0].bkColour, kFill);
}

// --- Traces --------------------------------------------------------------------------------------

constexpr COLORREF kTrace = 0x0000FF;

bool Red(const QImage& image, int x, int y) {
    return PixelAt(image, x, y) == kTrace;
}

// Red pixels of row y from x0 to x1 (exclusive), as a run-length text: "10-59".
std::string RedRuns(const QImage& image, int y, int x0, int x1) {
    std::string out;
    int start = -1;
    for (int x = x0; x <= x1; ++x) {
        const bool red = x < x1 && Red(image, x, y);
        if (red && start < 0) {
            start = x;
        } else if (!red && start >= 0) {
            out += (out.empty() ? "" : " ") + std::to_string(start) + "-" + std::to_string(x - 1);
            start = -1;
        }
    }
    return out;
}

// One 1-unit red trace, scale 0..100, x 0..400, drawn by a plot into (0, 0, 401, 202).
CPlotLayout DrawOneTrace(CFixedTextDC& dc, const std::vector<float>& x, const std::vector<float>& y,
                         const std::vector<int>& flags) {
    CPlot plot;
    auto trace = ScaleTrace(0, 100, "%.0f", false);
    trace->SetColorAndWidth(kTrace, 1);
    trace->SetData(STraceArrays::Copy(x, y, flags), 0, 400);
    plot.AddChannel(std::move(trace));
    CPlotLayout layout;
    plot.Draw(dc, CRect(0, 0, 401, 202), layout);
    return layout;
}

TEST(CPlotTraces, PointsFollowTheScaleEdgesAndPenFlags) {
    // Graph (0, 1, 400, 201); scale 0..100 (sy = -2), x 0..400 (sx = 1); a 1-unit pen.
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    std::vector<float> x{10, 60, 60, 110, 110, 160, 160, 210, 260, 300, 350, 450, 450, 470};
    std::vector<float> y{150, 150, -50, -50, 50, 50, kNaN, 50, 50, 50, 50, 50, kInf, -kInf};
    std::vector<int> flags{0, 1, 0, 1, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1};
    CFixedTextDC dc(CSize(500, 202), 7, 13);
    const CPlotLayout layout = DrawOneTrace(dc, x, y, flags);
    ASSERT_EQ(layout.m_rcGraph, CRect(0, 1, 400, 201));
    const QImage& image = dc.Image();
    // Over the scale: on the top edge, the first point reached by a move whatever its flag.
    EXPECT_EQ(RedRuns(image, 1, 0, 455), "10-59 450-450");
    // Under it (after a move, flag 0): on the bottom edge, up to where the next line rises.
    EXPECT_EQ(RedRuns(image, 201, 0, 120), "60-110");
    // 50 maps to 201 + trunc(-100 + 0.5) = 102. The NaN leaves 160..209 empty, the flag 2
    // leaves 260..299; x beyond the range is drawn beyond the graph (to 450).
    EXPECT_EQ(RedRuns(image, 102, 100, 455), "110-159 210-259 300-450");
    // +inf sits on the top edge, -inf on the bottom edge.
    const std::vector<SDrawRecord> lines = dc.RecordsOf(SDrawRecord::Op::Line);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2].points, (std::vector<CPoint>{{450, 102}, {450, 1}}));
    EXPECT_EQ(lines.back().points, (std::vector<CPoint>{{450, 1}, {470, 201}}));
}

TEST(CPlotTraces, EveryPointLandsWhereTheScalePutsItWhateverItsPlaceInTheTrace) {
    // Graph (0, 1, 400, 201); scale 0..100 (sy = -2), x 0..400 (sx = 1); a 1-unit pen. Each
    // value is taken through float to double, then value + 0.5 is truncated toward zero:
    // 25.3f is 25.2999992..., -50.5999984 + 0.5 gives -50 and the row 151.
    struct SPoint {
        float x;
        float y;
        CPoint at;
    };
    const SPoint points[] = {
        {10, 50, {10, 102}},       {20, 0, {20, 201}},      {30, 100, {30, 2}},
        {40.4F, 25.3F, {40, 151}}, {50, 150, {50, 1}},      {60, -20, {60, 201}},
        {70, 12.75F, {70, 176}},   {80.5F, 99.9F, {81, 2}}, {90, 0.3F, {90, 201}},
    };
    // Led by none or one point, and cut short: each value takes every place of the placement's
    // pairs and its last odd point.
    for (const int lead : {0, 1}) {
        for (std::size_t n = 1; n <= std::size(points); ++n) {
            SCOPED_TRACE(testing::Message() << "lead " << lead << ", " << n << " points");
            std::vector<float> x;
            std::vector<float> y;
            std::vector<CPoint> want;
            if (lead == 1) {
                x.push_back(5);
                y.push_back(50);
                want.emplace_back(5, 102);
            }
            for (std::size_t k = 0; k < n; ++k) {
                x.push_back(points[k].x);
                y.push_back(points[k].y);
                want.push_back(points[k].at);
            }
            if (want.size() < 2) {
                continue;
            }
            const std::vector<int> flags(x.size(), 1);
            CFixedTextDC dc(CSize(500, 202), 7, 13);
            const CPlotLayout layout = DrawOneTrace(dc, x, y, flags);
            std::vector<CPoint> got;
            for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Line)) {
                if (r.pen.lopnColor == kTrace) {
                    if (got.empty()) {
                        got.push_back(r.points[0]);
                    }
                    got.push_back(r.points[1]);
                }
            }
            EXPECT_EQ(got, want);
        }
    }
}

TEST(CPlotTraces, TracesWithoutUsableDataAreSkipped) {
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> x{0, 100, 200};
    std::vector<float> y{10, 20, 30};
    std::vector<int> flags{1, 1, 1};
    struct Case {
        const char* name;
        float a, b, x0, x1;
        int count;
        bool arrays;
    };
    const Case cases[] = {
        {"no samples", 0, 100, 0, 200, 0, true},
        {"no arrays", 0, 100, 0, 200, 3, false},
        {"equal scale ends", 5, 5, 0, 200, 3, true},
        {"NaN scale end", kNaN, 100, 0, 200, 3, true},
        {"infinite scale end", 0, std::numeric_limits<float>::infinity(), 0, 200, 3, true},
        {"empty x range", 0, 100, 50, 50, 3, true},
        {"NaN x range", 0, 100, 0, kNaN, 3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CFixedTextDC dc(CSize(300, 120), 7, 13);
        CPlot plot;
        auto trace = ScaleTrace(c.a, c.b, "%.0f", false);
        trace->SetColor(kTrace);
        if (c.arrays) {
            trace->SetData(
                STraceArrays::Copy(std::span(x).first(static_cast<std::size_t>(c.count)), y, flags),
                c.x0, c.x1);
        } else {
            trace->m_nCount = c.count;
        }
        plot.AddChannel(std::move(trace));
        CPlotLayout layout;
        plot.Draw(dc, CRect(0, 0, 201, 101), layout);
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Line)) {
            EXPECT_NE(r.pen.lopnColor, kTrace);
        }
    }
}

TEST(CPlotTraces, InfiniteXIsHeldWithinTheDevicesReach) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    std::vector<float> x{-kInf, 100, kInf};
    std::vector<float> y{50, 50, 50};
    std::vector<int> flags{1, 1, 1};
    CFixedTextDC dc(CSize(300, 120), 7, 13);
    CPlot plot;
    auto trace = ScaleTrace(0, 100, "%.0f", false);
    trace->SetColor(kTrace);
    trace->SetData(STraceArrays::Copy(x, y, flags), 0, 200);
    plot.AddChannel(std::move(trace));
    CPlotLayout layout;
    plot.Draw(dc, CRect(0, 0, 201, 101), layout);
    std::vector<SDrawRecord> lines;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Line)) {
        if (r.pen.lopnColor == kTrace) {
            lines.push_back(r);
        }
    }
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].points[0].x, -536870912);
    EXPECT_EQ(lines[0].points[1].x, 100);
    EXPECT_EQ(lines[1].points[1].x, 536870912);
    EXPECT_TRUE(Red(dc.Image(), 50, lines[0].points[0].y));
    EXPECT_TRUE(Red(dc.Image(), 150, lines[0].points[0].y));
}

// --- Odd geometry --------------------------------------------------------------------------------

TEST(CPlotDraw, TinyAndInsideOutPlotsDrawWithoutFault) {
    std::vector<float> x{0, 1};
    std::vector<float> y{0, 1};
    std::vector<int> flags{1, 1};
    std::vector<float> lengths{1, 1};
    std::vector<int> ids{0, 1};
    for (const CRect& area : {CRect(0, 0, 30, 20), CRect(0, 0, 3, 2), CRect(0, 20, 30, 0),
                              CRect(5, 5, 6, 6), CRect(0, 0, 200, 40)}) {
        SCOPED_TRACE(std::to_string(area.right) + "x" + std::to_string(area.bottom));
        CFixedTextDC dc(CSize(220, 60), 7, 13);
        CPlot plot;
        plot.m_bShowTitle = true;
        plot.m_strTitle = "Title";
        plot.m_bShowReadout = true;
        plot.m_bShowBand = true;
        plot.AddSplit(Split(lengths, ids, {"a", "b"}));
        plot.AddXAxis(ScaleTrace(0, 1));
        plot.AddXAxis(ScaleTrace(0, 2));
        plot.AddChannelToAxis(ScaleTrace(0, 1), CPlot::AxisSide::Left);
        plot.AddChannelToAxis(ScaleTrace(0, 1), CPlot::AxisSide::Right);
        auto trace = ScaleTrace(0, 1, "%.0f", false);
        trace->SetData(STraceArrays::Copy(x, y, flags), 0, 1);
        plot.AddChannel(std::move(trace));
        auto trigger = std::make_unique<CTrigger>();
        trigger->m_fPosition = 0.5f;
        trigger->SetLabel("lap 1");
        plot.AddTrigger(std::move(trigger));
        CPlotLayout layout;
        plot.Draw(dc, area, layout);
        plot.Print(dc, area, layout, CPlot::PrintDirection::YDown);
        EXPECT_EQ(layout.m_rcPlot.left, area.left);
    }
}

TEST(CPlotDraw, LeavesTheContextAsItWas) {
    std::vector<float> x{0, 50, 100};
    std::vector<float> y{0, 80, 20};
    std::vector<int> flags{1, 1, 1};
    std::vector<float> lengths{1, 1};
    std::vector<int> ids{0, 1};
    CFixedTextDC dc(CSize(420, 220), 7, 13);
    CPen pen(PS_DASH, 1, 0x112233);
    CBrush brush(0x445566);
    LOGFONT lf;
    lf.lfHeight = 19;
    lf.lfFaceName = "Monospace";
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    (void)dc.SelectObject(&pen);
    (void)dc.SelectObject(&brush);
    (void)dc.SelectObject(&font);
    (void)dc.SetTextColor(0x00AA00);
    (void)dc.SetBkColor(0x0000AA);
    (void)dc.SetBkMode(OPAQUE);
    (void)dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
    dc.MoveTo(7, 9);

    CPlot plot;
    plot.m_bShowTitle = true;
    plot.m_strTitle = "All of it";
    plot.m_bShowBand = true;
    plot.AddSplit(Split(lengths, ids, {"a", "b"}));
    plot.AddXAxis(ScaleTrace(0, 100));
    plot.AddXAxis(ScaleTrace(0, 50));
    plot.AddChannelToAxis(ScaleTrace(0, 100, "%.1f", true, "bar"), CPlot::AxisSide::Left);
    auto trace = ScaleTrace(0, 100, "%.0f", true, "km/h");
    trace->SetData(STraceArrays::Copy(x, y, flags), 0, 100);
    plot.AddChannelToAxis(std::move(trace), CPlot::AxisSide::Right);
    auto trigger = std::make_unique<CTrigger>();
    trigger->m_fPosition = 0.7f;
    trigger->SetLabel("lap 2");
    plot.AddTrigger(std::move(trigger));
    CPlotLayout layout;
    plot.Draw(dc, CRect(0, 0, 401, 201), layout);
    plot.Print(dc, CRect(0, 0, 401, 201), layout, CPlot::PrintDirection::YDown);

    LOGPEN lp;
    ASSERT_TRUE(dc.GetCurrentPen()->GetLogPen(&lp));
    EXPECT_EQ(lp.lopnColor, 0x112233u);
    EXPECT_EQ(lp.lopnStyle, static_cast<UINT>(PS_DASH));
    LOGBRUSH lb;
    ASSERT_TRUE(dc.GetCurrentBrush()->GetLogBrush(&lb));
    EXPECT_EQ(lb.lbColor, 0x445566u);
    LOGFONT current;
    ASSERT_TRUE(dc.GetCurrentFont()->GetLogFont(&current));
    EXPECT_EQ(current.lfHeight, 19);
    EXPECT_EQ(dc.GetTextColor(), 0x00AA00u);
    EXPECT_EQ(dc.GetBkColor(), 0x0000AAu);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetTextAlign(), TA_RIGHT | TA_BOTTOM);
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(7, 9));
    // Everything was drawn: labels, swatches, band labels, the trigger's label, the title.
    EXPECT_EQ(layout.m_xScaleSwatches.size(), 2u);
    EXPECT_FALSE(dc.RecordsOf(SDrawRecord::Op::TextOut).empty());
}

} // namespace
