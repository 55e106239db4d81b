// Printing a strip chart: on y-up paper (MM_LOMETRIC at 254 dpi, one unit a pixel) the chart is
// the screen chart with its y coordinates turned, on a white background with paper shading and
// its title; the print font and the y-up twins of the scale columns.

#include "charts/CPlot.h"
#include "charts/CPlotLayout.h"

#include "PlotTestSupport.h"
#include "platform/gdi/CRasterPageDC.h"
#include "platform/gdi/GdiTestImages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using chartstest::CFixedTextDC;
using chartstest::ScaleTrace;

constexpr COLORREF kTwinFill = 0xE0F0FF;
constexpr COLORREF kTwinShade = 0xA0B0C0;
constexpr COLORREF kTwinTrace = 0x0000FF;

// Plot (0, 0, 600, 300) on screen: title 17, band 20, left column (0, 37, 56, 274), right
// column (544, 37, 600, 274), graph (56, 37, 544, 274), x scale (56, 274, 544, 300).
struct STwinData {
    std::vector<float> lengths{1, 2, 1};
    std::vector<int> ids{0, 0, 1};
    std::vector<float> x{0, 20, 40, 60, 80, 100};
    std::vector<float> y{10, 35.5f, 80, 62.25f, 120, 3};
    std::vector<int> flags{1, 1, 1, 0, 1, 1};
};

void TwinPlot(CPlot& plot, STwinData& data) {
    plot.SetBackColors(kTwinFill, kTwinShade);
    plot.m_bShowTitle = true;
    plot.m_strTitle = "Twin";
    plot.m_bShowBand = true;
    auto split = std::make_unique<CSplit>(nullptr, nullptr, 0);
    std::vector<std::string> labels{"a", "b", "c"};
    split->SetData(SSplitArrays::Copy(data.lengths, data.ids), &labels);
    plot.AddSplit(std::move(split));
    plot.AddXAxis(ScaleTrace(0, 100, "%.1f"));
    // The right column's low end is no tick (the right side places its lowest label apart).
    plot.AddChannelToAxis(ScaleTrace(5, 105, "%.0f", true, "bar"), CPlot::AxisSide::Right);
    auto trace = ScaleTrace(0, 100, "%.2f", true, "km/h");
    trace->SetColor(kTwinTrace);
    trace->SetData(STraceArrays::Copy(data.x, data.y, data.flags), 0, 100);
    plot.AddChannelToAxis(std::move(trace), CPlot::AxisSide::Left);
}

bool InOneColumn(int x0, int x1) {
    return (x0 <= 56 && x1 <= 56) || (x0 >= 544 && x1 >= 544);
}

// Positions worked out from a rounded product of the scale (column ticks, labels, unit texts,
// grid rows, trace points), which the rounding toward zero of the turned products may move by
// one unit on paper.
bool IsRounded(const SDrawRecord& r) {
    if (r.op == SDrawRecord::Op::Line) {
        if (r.pen.lopnColor == kTwinTrace) {
            return true;
        }
        const bool horizontal = r.points[0].y == r.points[1].y;
        const bool inColumns = InOneColumn(r.points[0].x, r.points[1].x);
        const bool gridRow = r.points[0].x == 56 && r.points[1].x == 544 &&
                             std::abs(r.points[0].y) != 37 && std::abs(r.points[0].y) != 274;
        return horizontal && (inColumns || gridRow);
    }
    if (r.op == SDrawRecord::Op::DrawText) {
        return InOneColumn(r.rect.left, r.rect.right);
    }
    return false;
}

void ExpectTurned(int screen, int paper, bool rounded) {
    if (rounded) {
        EXPECT_LE(std::abs(paper + screen), 1) << screen << " / " << paper;
    } else {
        EXPECT_EQ(paper, -screen);
    }
}

TEST(CPlotPrint, YUpPaperIsTheScreenChartTurned) {
    STwinData screenData;
    STwinData paperData;
    CFixedTextDC screen(CSize(610, 310), 7, 13);
    CPlot screenPlot;
    TwinPlot(screenPlot, screenData);
    CPlotLayout screenLayout;
    screenPlot.Draw(screen, CRect(0, 0, 601, 301), screenLayout);

    CFixedTextDC paper(CSize(610, 310), 7, 13, 254);
    paper.SetPrinting(true);
    (void)paper.SetMapMode(MM_LOMETRIC);
    CPlot paperPlot;
    TwinPlot(paperPlot, paperData);
    CPlotLayout paperLayout;
    // The page's bottom truncates 0.5 + 300 where the screen's truncates 0.5 - 301: the page
    // is one unit shorter for the same plot.
    paperPlot.Print(paper, CRect(0, 0, 601, -300), paperLayout, CPlot::PrintDirection::YUp);

    EXPECT_EQ(paperLayout.m_rcPlot, CRect(0, 0, 600, -300));
    EXPECT_EQ(screenLayout.m_rcGraph, CRect(56, 37, 544, 274));
    EXPECT_EQ(paperLayout.m_rcGraph, CRect(56, -37, 544, -274));

    const std::vector<SDrawRecord>& s = screen.Records();
    const std::vector<SDrawRecord>& p = paper.Records();
    ASSERT_EQ(s.size(), p.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i) + " " + s[i].text);
        ASSERT_EQ(p[i].op, s[i].op);
        EXPECT_EQ(p[i].text, s[i].text);
        EXPECT_EQ(p[i].pen.lopnColor, s[i].pen.lopnColor);
        EXPECT_EQ(p[i].pen.lopnWidth.x, s[i].pen.lopnWidth.x);
        EXPECT_EQ(p[i].textColour, s[i].textColour);
        const bool rounded = IsRounded(s[i]);
        ASSERT_EQ(p[i].points.size(), s[i].points.size());
        for (std::size_t k = 0; k < s[i].points.size(); ++k) {
            EXPECT_EQ(p[i].points[k].x, s[i].points[k].x);
            ExpectTurned(s[i].points[k].y, p[i].points[k].y, rounded);
        }
        EXPECT_EQ(p[i].rect.left, s[i].rect.left);
        EXPECT_EQ(p[i].rect.right, s[i].rect.right);
        ExpectTurned(s[i].rect.top, p[i].rect.top, rounded);
        ExpectTurned(s[i].rect.bottom, p[i].rect.bottom, rounded);
        if (s[i].op == SDrawRecord::Op::FillRect) {
            // White paper and its own shading instead of the screen's colours.
            const COLORREF expected = s[i].brush.lbColor == kTwinFill    ? 0xFFFFFFu
                                      : s[i].brush.lbColor == kTwinShade ? 0xF2F2F2u
                                                                         : s[i].brush.lbColor;
            EXPECT_EQ(p[i].brush.lbColor, expected);
        }
    }
    // On the page the blocks read as on screen: the first two white, the id-1 block shaded.
    const QImage& page = paper.Image();
    EXPECT_EQ(PixelAt(page, 100, 150), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(page, 250, 150), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(page, 500, 150), 0xF2F2F2u);
    EXPECT_EQ(PixelAt(screen.Image(), 500, 150), kTwinShade);
    // The band row and the title on the page where they are on screen.
    EXPECT_EQ(screenLayout.m_splitBandRows, (std::vector<CRect>{{56, 15, 544, 31}}));
    EXPECT_EQ(paperLayout.m_splitBandRows, (std::vector<CRect>{{56, -15, 544, -31}}));
}

TEST(CPlotPrint, ThePrintedPageIsWhiteWithPaperShadingAndItsTitle) {
    // A printer page at 254 dpi, the texts in the real print font: the page's own layout says
    // where to look (device row = -y).
    std::vector<float> lengths{1, 2, 1};
    std::vector<int> ids{0, 0, 1};
    const std::vector<COLORREF> fills{0x00C0C0, 0xC0C000};
    CPlot plot;
    plot.SetBackColors(kTwinFill, kTwinShade);
    plot.m_strTitle = "Lap 3"; // not shown on screen, printed on paper
    plot.m_bShowBand = true;
    auto split = std::make_unique<CSplit>(fills.data(), fills.data(), 2);
    split->SetData(SSplitArrays::Copy(lengths, ids), nullptr);
    plot.AddSplit(std::move(split));
    plot.AddXAxis(ScaleTrace(0, 100));
    CRasterPageDC page(CSize(810, 410));
    ASSERT_EQ(page.StartDoc("chart"), 1);
    ASSERT_EQ(page.StartPage(), 1);
    (void)page.SetMapMode(MM_LOMETRIC);
    CPlotLayout layout;
    plot.Print(page, CRect(0, 0, 801, -400), layout, CPlot::PrintDirection::YUp);
    (void)page.EndPage();
    (void)page.EndDoc();
    const QImage& image = page.Page();
    const CRect& g = layout.m_rcGraph;
    ASSERT_GT(g.top, g.bottom); // y up
    const int w = g.Width();
    const int row = -(g.top + g.bottom) / 2;
    const int edge1 = g.left + (w + 2) / 4; // round(w / 4)
    const int edge2 = g.left + (3 * w + 2) / 4;
    EXPECT_EQ(PixelAt(image, (g.left + edge1) / 2, row), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(image, (edge1 + edge2) / 2, row), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(image, (edge2 + g.right) / 2, row), 0xF2F2F2u);
    EXPECT_EQ(PixelAt(image, edge1, row), 0x787878u);
    EXPECT_EQ(PixelAt(image, edge2, row), 0x787878u);
    // The band's blocks in their colours.
    ASSERT_EQ(layout.m_splitBandRows.size(), 1u);
    const CRect& band = layout.m_splitBandRows[0];
    const int bandRow = -(band.top + band.bottom) / 2;
    EXPECT_EQ(PixelAt(image, (g.left + edge1) / 2, bandRow), fills[0]);
    EXPECT_EQ(PixelAt(image, (edge2 + g.right) / 2, bandRow), fills[1]);
    // The title is printed: dark pixels in its rectangle.
    const CRect& t = layout.m_rcTitle;
    ASSERT_LT(t.bottom, t.top);
    int dark = 0;
    for (int y = -t.top; y < -t.bottom; ++y) {
        for (int x = t.left; x < t.right; ++x) {
            dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20);
}

TEST(CPlotPrint, TheTitleIsPrintedWheneverItIsNotEmpty) {
    CFixedTextDC paper(CSize(610, 310), 7, 13);
    paper.SetPrinting(true);
    CPlot plot;
    plot.m_strTitle = "Lap 3";
    CPlotLayout layout;
    plot.Print(paper, CRect(0, 0, 601, 301), layout, CPlot::PrintDirection::YDown);
    const std::vector<SDrawRecord> texts = chartstest::BoxedTexts(paper);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Lap 3");
    EXPECT_EQ(texts[0].rect, CRect(0, 0, 600, 17));
    // The same plot on screen, title hidden: no title.
    CFixedTextDC screen(CSize(610, 310), 7, 13);
    plot.Draw(screen, CRect(0, 0, 601, 301), layout);
    EXPECT_TRUE(screen.RecordsOf(SDrawRecord::Op::DrawText).empty());
}

TEST(CPlotPrint, ThePrintFontFollowsTheFlagAndTheContextGetsItsFontBack) {
    for (const auto direction : {CPlot::PrintDirection::YUp, CPlot::PrintDirection::YDown}) {
        const bool yUp = direction == CPlot::PrintDirection::YUp;
        SCOPED_TRACE(yUp ? "y up" : "y down");
        CFixedTextDC paper(CSize(610, 310), 7, 13, 254);
        paper.SetPrinting(true);
        if (yUp) {
            (void)paper.SetMapMode(MM_LOMETRIC);
        }
        LOGFONT own;
        own.lfHeight = 21;
        own.lfFaceName = "Monospace";
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&own));
        (void)paper.SelectObject(&font);
        (void)paper.SetTextColor(0x00FF00);
        CPlot plot;
        plot.AddXAxis(ScaleTrace(0, 10));
        CPlotLayout layout;
        plot.Print(paper, CRect(0, 0, 601, yUp ? -300 : 301), layout, direction);
        const std::vector<SDrawRecord> texts = paper.RecordsOf(SDrawRecord::Op::DrawText);
        ASSERT_FALSE(texts.empty());
        for (const SDrawRecord& t : texts) {
            EXPECT_EQ(t.font.lfHeight, yUp ? 35 : 90);
            EXPECT_EQ(t.textColour, 0u);
        }
        LOGFONT after;
        ASSERT_TRUE(paper.GetCurrentFont()->GetLogFont(&after));
        EXPECT_EQ(after.lfHeight, 21);
        EXPECT_EQ(paper.GetTextColor(), 0x00FF00u);
    }
}

TEST(CPlotPrint, YUpColumnsTurnTheirOffsetsAndCountByTheirHeight) {
    // Right column 0..100 on y-up paper, 321 high (top -1, bottom -322), text 13 high: n 8,
    // step 10; y = -322 - trunc(-3.21 v + 0.5).
    CFixedTextDC paper(CSize(610, 330), 7, 13, 254);
    paper.SetPrinting(true);
    (void)paper.SetMapMode(MM_LOMETRIC);
    CPlot plot;
    plot.AddChannelToAxis(ScaleTrace(0, 100, "%.0f", true, "rpm"), CPlot::AxisSide::Right);
    CPlotLayout layout;
    plot.Print(paper, CRect(0, 0, 601, -322), layout, CPlot::PrintDirection::YUp);
    ASSERT_EQ(layout.m_rcRightScales, CRect(544, -1, 600, -322));
    const std::vector<chartstest::SText> texts = chartstest::TextsOut(paper);
    ASSERT_GE(texts.size(), 2u);
    // The low label at tick - d (h + 1) on both sides: -322 + 14.
    EXPECT_EQ(texts[0], (chartstest::SText{{553, -308}, "0"}));
    // P = -322 + 13 = -309; "20" at -322 + 63 = -259 is centred: top -259 + 6. "10" at
    // -322 + 31 = -291 left a gap of (-291 - 6) - -309 = 12, within one text height: the unit
    // took its place, centred on its tick.
    EXPECT_EQ(texts[1], (chartstest::SText{{553, -253}, "20"}));
    const std::vector<SDrawRecord> units = chartstest::BoxedTexts(paper);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].text, "rpm");
    EXPECT_EQ(units[0].rect, CRect(554, -285, 599, -298));
    // The top label has its top at its tick, -322 + trunc(320.5): one unit under the column's
    // top, where the screen's rounding would reach it.
    EXPECT_EQ(texts.back(), (chartstest::SText{{553, -2}, "100"}));
}

} // namespace
