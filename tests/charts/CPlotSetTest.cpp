// The chart set over its back buffer: rendering only into a new buffer, the copy and the overlay
// on the target, the zoom band, alignment of the scale columns, printing, and the hit tests over
// the layouts of the last rendering.

#include "charts/CPlotSet.h"

#include "charts/CPlotArea.h"
#include "charts/CPlotLayout.h"

#include "PlotTestSupport.h"
#include "platform/gdi/GdiTestImages.h"
#include "platform/gdi/SystemLook.h"

#include "support/SoftAssertRecorder.h"

#include <gtest/gtest.h>

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

namespace plotsettest {

using chartstest::CFixedTextDC;
using chartstest::ScaleTrace;

constexpr CSize kSize(600, 400);
const CRect kChart(0, 0, 600, 400);
constexpr COLORREF kFill = 0xE0F0FF;
constexpr COLORREF kRed = 0x0000FF;

// Tokens standing for the segments of the x scales.
struct SSegments {
    std::array<char, 4> tokens{};
    CTLXTratto* operator()(int i) {
        return reinterpret_cast<CTLXTratto*>(&tokens[static_cast<std::size_t>(i)]);
    }
};

// Two plots stacked, each with two x scales (so with swatches) standing for segments 2k and
// 2k + 1; the first with three left scales, the second with one.
void FillSet(CPlotSet& set, SSegments& segments) {
    for (int k = 0; k < 2; ++k) {
        auto plot = std::make_unique<CPlot>();
        plot->m_fTop = 50.0f * static_cast<float>(k);
        plot->m_fHeight = 50.0f;
        plot->SetBackColors(kFill, kFill);
        plot->SetCursorColor(kRed);
        for (int x = 0; x < 2; ++x) {
            auto axis = ScaleTrace(0, 100.0f * static_cast<float>(x + 1));
            axis->m_pSegment = segments(2 * k + x);
            axis->m_crColor = x == 0 ? 0x00FF00 : 0xFF0000;
            plot->AddXAxis(std::move(axis));
        }
        for (int t = 0; t < (k == 0 ? 3 : 1); ++t) {
            plot->AddChannelToAxis(ScaleTrace(0, 10), CPlot::AxisSide::Left);
        }
        set.AddPlot(std::move(plot));
    }
}

CPoint Centre(const CRect& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TEST(CPlotSet, StartsEmptyOnTheButtonFaceAndOwnsItsPlots) {
    CPlotSet set;
    EXPECT_EQ(set.m_crBack, GetSysColor(COLOR_BTNFACE));
    EXPECT_FALSE(set.m_bRedraw);
    EXPECT_FALSE(set.m_bRange);
    EXPECT_FALSE(set.m_bZoomBand);
    EXPECT_EQ(set.m_fCursor, 0.0f);
    EXPECT_EQ(set.m_fRangeEnd, 0.0f);
    EXPECT_EQ(set.m_fZoomAnchor, 0.0f);
    EXPECT_TRUE(set.m_strReadoutRight.empty());
    EXPECT_TRUE(set.m_strReadoutLeft.empty());
    EXPECT_EQ(set.GetPlotCount(), 0);

    CPlot* first = set.AddPlot(std::make_unique<CPlot>());
    EXPECT_EQ(set.AddPlot(nullptr), nullptr);
    EXPECT_EQ(set.GetPlot(0), first);
    // A bad index answers none and reports itself, never throws into a paint or mouse handler.
    testsupport::SoftAssertRecorder asserts;
    EXPECT_EQ(set.GetPlot(1), nullptr);
    EXPECT_EQ(set.GetPlot(-1), nullptr);
    EXPECT_EQ(asserts.Take(), 2);
    set.RemoveAll();
    EXPECT_EQ(set.GetPlotCount(), 0);
    EXPECT_EQ(set.GetPlot(0), nullptr);
    EXPECT_EQ(asserts.Take(), 1);
}

TEST(CPlotSet, ASetWithoutPlotsRendersItsBackgroundAndHitsNothing) {
    CPlotSet set;
    set.m_crBack = 0x123456;
    CPlotArea area;
    CFixedTextDC target(kSize, 7, 13);
    set.Draw(target, kChart, area, kChart);
    EXPECT_EQ(PixelAt(target.Image(), 0, 0), 0x123456u);
    EXPECT_EQ(PixelAt(target.Image(), 599, 399), 0x123456u);
    EXPECT_EQ(PixelAt(target.Image(), 300, 200), 0x123456u);
    EXPECT_EQ(area.GetLayoutCount(), 0);
    for (const CPoint p : {CPoint(0, 0), CPoint(300, 200), CPoint(599, 399)}) {
        CRect found;
        EXPECT_EQ(area.FindPlotAtPoint(target, p, found), -1);
        EXPECT_EQ(area.HitXAxis(target, p).plot, -1);
        EXPECT_EQ(area.HitXAxisSwatch(target, p).plot, -1);
    }
    EXPECT_EQ(area.GetXAxisSegment(0, 0, CPlotArea::XAxisItem::Row), nullptr);
}

TEST(CPlotSet, AlignedPlotsReserveTheColumnsOfTheBusiestAndShareTheirGraphEdges) {
    SSegments segments;
    CPlotSet set;
    FillSet(set, segments);
    set.GetPlot(1)->AddChannelToAxis(ScaleTrace(0, 1), CPlot::AxisSide::Right);
    set.AlignAxisWidths();
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(set.GetPlot(k)->GetMinLeftAxes(), 3);
        EXPECT_EQ(set.GetPlot(k)->GetMinRightAxes(), 1);
    }
    // Printed through the recording device, whose texts measure 7 units a character: three
    // columns of "12345678" (56) on the left, one on the right.
    CFixedTextDC paper(kSize, 7, 13);
    set.Print(paper, kChart, CPlot::PrintDirection::YDown);
    std::vector<int> graphLefts;
    std::vector<int> graphRights;
    for (const SDrawRecord& r : paper.RecordsOf(SDrawRecord::Op::FillRect)) {
        if (r.brush.lbColor == 0xFFFFFF && r.rect != kChart) {
            graphLefts.push_back(r.rect.left);
            graphRights.push_back(r.rect.right);
        }
    }
    EXPECT_EQ(graphLefts, (std::vector<int>{168, 168}));
    EXPECT_EQ(graphRights, (std::vector<int>{599 - 56, 599 - 56}));

    // On screen the same: every graph of the stack starts and ends at the same x.
    CPlotArea area;
    CFixedTextDC target(kSize, 7, 13);
    set.Draw(target, kChart, area, kChart);
    const CPlotLayout& first = *area.GetLayout(0);
    const CPlotLayout& second = *area.GetLayout(1);
    EXPECT_EQ(first.m_rcGraph.left, second.m_rcGraph.left);
    EXPECT_EQ(first.m_rcGraph.right, second.m_rcGraph.right);
    ASSERT_EQ(second.m_leftScaleColumns.size(), 1u);
    EXPECT_EQ(second.m_leftScaleColumns[0].Width() * 3, second.m_rcLeftScales.Width());
}

TEST(CPlotSet, WithTheRedrawFlagEveryPaintRendersAndWithoutOnlyTheFirst) {
    SSegments segments;
    CPlotSet set;
    FillSet(set, segments);
    CPlotArea area;
    CFixedTextDC target(kSize, 7, 13);
    set.m_bRedraw = true;
    for (int paint = 1; paint <= 3; ++paint) {
        set.Draw(target, kChart, area, kChart);
        EXPECT_EQ(set.GetRenderCount(), paint);
    }
    EXPECT_TRUE(set.m_bRedraw) << "the set never clears the flag";

    // A new fill shows at the next rendering only.
    const CRect& graph = area.GetLayout(0)->m_rcGraph;
    CPoint inGraph(-1, -1);
    for (int x = Centre(graph).x; x < graph.right && inGraph.x < 0; ++x) {
        if (PixelAt(target.Image(), x, Centre(graph).y) == kFill) {
            inGraph = CPoint(x, Centre(graph).y);
        }
    }
    ASSERT_GE(inGraph.x, 0);
    set.m_bRedraw = false;
    set.GetPlot(0)->SetBackColors(0x00FFFF, 0x00FFFF);
    set.Draw(target, kChart, area, kChart);
    EXPECT_EQ(set.GetRenderCount(), 3);
    EXPECT_EQ(PixelAt(target.Image(), inGraph.x, inGraph.y), kFill);
    set.m_bRedraw = true;
    set.Draw(target, kChart, area, kChart);
    EXPECT_EQ(PixelAt(target.Image(), inGraph.x, inGraph.y), 0x00FFFFu);
}

TEST(CPlotSet, AKeptBufferPaintsTheImageOfAFreshRenderingWithTheOverlayMoved) {
    SSegments segments;
    CPlotSet set;
    FillSet(set, segments);
    CPlotArea area;
    CFixedTextDC target(kSize, 7, 13);
    set.m_fCursor = 0.2f;
    set.Draw(target, kChart, area, kChart);
    set.m_fCursor = 0.6f;
    target.Clear();
    set.Draw(target, kChart, area, kChart);
    EXPECT_EQ(set.GetRenderCount(), 1);
    // One copy of the chart rectangle, then only the overlay.
    const std::vector<SDrawRecord> copies = target.RecordsOf(SDrawRecord::Op::BitBlt);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].rect, kChart);
    EXPECT_EQ(copies[0].flags, SRCCOPY);
    EXPECT_TRUE(target.RecordsOf(SDrawRecord::Op::FillRect).empty());

    SSegments otherSegments;
    CPlotSet fresh;
    FillSet(fresh, otherSegments);
    fresh.m_fCursor = 0.6f;
    CPlotArea freshArea;
    CFixedTextDC freshTarget(kSize, 7, 13);
    fresh.Draw(freshTarget, kChart, freshArea, kChart);
    EXPECT_TRUE(target.Image() == freshTarget.Image())
        << "the cursor of the first paint was drawn into the buffer";
}

TEST(CPlotSet, ABufferRectangleWithoutSizeMakesNoBufferAndDrawsNothing) {
    SSegments segments;
    CPlotSet set;
    FillSet(set, segments);
    set.m_bRedraw = true;
    for (const CRect& buffer : {CRect(0, 0, 0, 400), CRect(0, 0, 600, 0), CRect()}) {
        CPlotArea area;
        CFixedTextDC target(kSize, 7, 13);
        set.Draw(target, kChart, area, buffer);
        EXPECT_EQ(area.GetBufferDC(), nullptr);
        EXPECT_TRUE(target.Records().empty());
        EXPECT_FALSE(area.CreateBuffer(target, buffer));
    }
    EXPECT_EQ(set.GetRenderCount(), 0);

    CPlotArea area;
    CFixedTextDC target(kSize, 7, 13);
    EXPECT_TRUE(area.CreateBuffer(target, CRect(10, 10, 110, 60)));
    EXPECT_FALSE(area.CreateBuffer(target, kChart)) << "a buffer exists";
    EXPECT_EQ(area.GetBufferDC()->GetCurrentBitmap()->GetBitmapDimension(), CSize(100, 50));
    area.ReleaseBuffer();
    EXPECT_EQ(area.GetBufferDC(), nullptr);
    EXPECT_TRUE(area.CreateBuffer(target, kChart));
}

TEST(CPlotSet, TheZoomBandInvertsEveryGraphFromAnchorToCursorAndTwiceRestores) {
    SSegments segments;
    CPlotSet set;
    FillSet(set, segments);
    CPlotArea area;
    CFixedTextDC plain(kSize, 7, 13);
    set.m_fCursor = 0.75f;
    set.Draw(plain, kChart, area, kChart);

    CFixedTextDC banded(kSize, 7, 13);
    set.m_bZoomBand = true;
    set.m_fZoomAnchor = 0.25f;
    set.Draw(banded, kChart, area, kChart);
    std::vector<CRect> bands;
    for (int k = 0; k < 2; ++k) {
        const CRect& g = area.GetLayout(k)->m_rcGraph;
        const int w = g.Width();
        bands.emplace_back(g.left + (w + 2) / 4, g.top, g.left + (3 * w + 2) / 4, g.bottom);
    }
    int inverted = 0;
    for (int y = 0; y < kSize.cy; ++y) {
        for (int x = 0; x < kSize.cx; ++x) {
            const bool inBand = bands[0].PtInRect(CPoint(x, y)) || bands[1].PtInRect(CPoint(x, y));
            const COLORREF before = PixelAt(plain.Image(), x, y);
            const COLORREF after = PixelAt(banded.Image(), x, y);
            if (after != (inBand ? ~before & 0xFFFFFFu : before)) {
                ADD_FAILURE() << "pixel " << x << "," << y;
                return;
            }
            inverted += inBand ? 1 : 0;
        }
    }
    EXPECT_GT(inverted, 0);

    // Anchor right of the cursor: the same band.
    set.m_fZoomAnchor = 0.75f;
    set.m_fCursor = 0.25f;
    const QImage before = banded.Image();
    set.DrawZoomBand(banded, area);
    set.DrawZoomBand(banded, area);
    EXPECT_TRUE(banded.Image() == before);
    set.DrawZoomBand(banded, area);
    EXPECT_EQ(PixelAt(banded.Image(), bands[1].left, bands[1].top + 3),
              PixelAt(plain.Image(), bands[1].left, bands[1].top + 3));
}

TEST(CPlotSet, PrintingFillsThePageWhiteDrawsEveryPlotAndNoOverlay) {
    SSegments segments;
    CPlotSet set;
    FillSet(set, segments);
    set.m_fCursor = 0.5f;
    set.m_crBack = 0x123456;
    CFixedTextDC paper(kSize, 7, 13);
    (void)paper.SetTextColor(0x010203);
    (void)paper.SetBkColor(0x040506);
    set.Print(paper, kChart, CPlot::PrintDirection::YDown);
    const std::vector<SDrawRecord> fills = paper.RecordsOf(SDrawRecord::Op::FillRect);
    ASSERT_FALSE(fills.empty());
    EXPECT_EQ(fills[0].rect, kChart);
    EXPECT_EQ(fills[0].brush.lbColor, 0xFFFFFFu);
    EXPECT_EQ(paper.GetBkColor(), 0x040506u);
    EXPECT_EQ(paper.GetTextColor(), 0x010203u);
    // Both plots printed (each its x-scale swatches), nothing in the cursor colour.
    int swatches = 0;
    for (const SDrawRecord& r : paper.RecordsOf(SDrawRecord::Op::DrawEdge)) {
        swatches += r.rect.Width() == 15 ? 1 : 0;
    }
    EXPECT_EQ(swatches, 4);
    for (const SDrawRecord& r : paper.RecordsOf(SDrawRecord::Op::Line)) {
        EXPECT_NE(r.pen.lopnColor, kRed);
    }
    // The graphs on paper, not in the fill colour.
    for (const SDrawRecord& r : fills) {
        EXPECT_NE(r.brush.lbColor, kFill);
    }
}

// --- Hit tests over a rendering ------------------------------------------------------------------

class RenderedSet : public ::testing::Test {
protected:
    void SetUp() override {
        FillSet(set, segments);
        set.AlignAxisWidths();
        set.Draw(target, kChart, area, kChart);
    }
    const CPlotLayout& Layout(int k) const { return *area.GetLayout(k); }

    SSegments segments;
    CPlotSet set;
    CPlotArea area;
    CFixedTextDC target{kSize, 7, 13};
};

TEST_F(RenderedSet, ClicksOnRowsAndSwatchesAnswerThePlotTheItemAndItsSegment) {
    struct Case {
        const char* what;
        CPoint point;
        int stripPlot, row, plot, swatch;
    };
    const CRect& graph1 = Layout(1).m_rcGraph;
    const Case cases[] = {
        {"second row, second plot", Centre(Layout(1).m_xScaleRows.at(1)), 1, 1, 1, -1},
        {"first row, first plot", Centre(Layout(0).m_xScaleRows.at(0)), 0, 0, 0, -1},
        {"second swatch, second plot", Centre(Layout(1).m_xScaleSwatches.at(1)), -1, -1, 1, 1},
        {"first swatch, first plot", Centre(Layout(0).m_xScaleSwatches.at(0)), -1, -1, 0, 0},
        {"second graph", Centre(graph1), -1, -1, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const SPlotItemHit strip = area.HitXAxis(target, c.point);
        EXPECT_EQ(strip.plot, c.stripPlot);
        EXPECT_EQ(strip.item, c.row);
        const SPlotItemHit swatch = area.HitXAxisSwatch(target, c.point);
        EXPECT_EQ(swatch.plot, c.plot);
        EXPECT_EQ(swatch.item, c.swatch);
    }
    for (int k = 0; k < 2; ++k) {
        for (int item = 0; item < 2; ++item) {
            EXPECT_EQ(area.GetXAxisSegment(k, item, CPlotArea::XAxisItem::Row),
                      segments(2 * k + item));
            EXPECT_EQ(area.GetXAxisSegment(k, item, CPlotArea::XAxisItem::Swatch),
                      segments(2 * k + item));
        }
    }
    for (const auto& [plot, item] :
         {std::pair{2, 0}, std::pair{-1, 0}, std::pair{0, 2}, std::pair{0, -1}}) {
        EXPECT_EQ(area.GetXAxisSegment(plot, item, CPlotArea::XAxisItem::Row), nullptr);
        EXPECT_EQ(area.GetXAxisSegment(plot, item, CPlotArea::XAxisItem::Swatch), nullptr);
    }
}

TEST_F(RenderedSet, ClearedLayoutsFindNoItemsUntilTheNextRendering) {
    const CPoint row = Centre(Layout(1).m_xScaleRows.at(0));
    area.GetLayout(1)->Clear();
    EXPECT_EQ(area.HitXAxis(target, row).item, -1);
    EXPECT_EQ(area.GetXAxisSegment(1, 0, CPlotArea::XAxisItem::Row), nullptr);
    area.FreeLayouts();
    EXPECT_EQ(area.HitXAxis(target, row).plot, -1);
    CRect found;
    EXPECT_EQ(area.FindPlotAtPoint(target, Centre(kChart), found), -1);
    // Painting a kept buffer reads the layouts and draws no overlay without them.
    set.Draw(target, kChart, area, kChart);
    EXPECT_EQ(area.HitXAxis(target, row).plot, -1);
    set.m_bRedraw = true;
    set.Draw(target, kChart, area, kChart);
    EXPECT_EQ(area.HitXAxis(target, row).item, 0);
}

TEST_F(RenderedSet, AYUpContextFindsWhatTheScreenFindsAtTheSameDevicePoint) {
    // A y-up context of 0.1 mm, one unit a pixel at 254 dpi: the layouts in its logical units
    // are the screen's turned upside down, rectangles bottom above top as the print mapping
    // stores them.
    CRecordingDC paper(kSize, 254);
    (void)paper.SetMapMode(MM_LOMETRIC);
    CPlotArea turned;
    turned.AllocLayouts(2);
    auto turn = [&](CRect r) {
        paper.DPtoLP(&r);
        return r;
    };
    for (int k = 0; k < 2; ++k) {
        const CPlotLayout& screen = Layout(k);
        CPlotLayout& up = *turned.GetLayout(k);
        up.m_rcGraph = turn(screen.m_rcGraph);
        up.m_rcPlot = turn(screen.m_rcPlot);
        up.m_rcXScale = turn(screen.m_rcXScale);
        for (std::size_t i = 0; i < screen.m_xScaleRows.size(); ++i) {
            up.AddXAxisRow(turn(screen.m_xScaleRows[i]), screen.m_xScaleRowSegments[i]);
        }
        for (std::size_t i = 0; i < screen.m_xScaleSwatches.size(); ++i) {
            up.AddXAxisSwatch(turn(screen.m_xScaleSwatches[i]), screen.m_xScaleSwatchSegments[i]);
        }
    }
    ASSERT_GT(turned.GetLayout(0)->m_rcGraph.top, turned.GetLayout(0)->m_rcGraph.bottom);
    std::vector<CPoint> points;
    for (int k = 0; k < 2; ++k) {
        points.push_back(Centre(Layout(k).m_rcGraph));
        for (const CRect& r : Layout(k).m_xScaleRows) {
            points.push_back(Centre(r));
        }
        for (const CRect& r : Layout(k).m_xScaleSwatches) {
            points.push_back(Centre(r));
        }
    }
    points.emplace_back(599, 399);
    for (const CPoint p : points) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        CRect screenGraph;
        CRect upGraph;
        EXPECT_EQ(turned.FindPlotAtPoint(paper, p, upGraph),
                  area.FindPlotAtPoint(target, p, screenGraph));
        const SPlotItemHit row = turned.HitXAxis(paper, p);
        const SPlotItemHit screenRow = area.HitXAxis(target, p);
        EXPECT_EQ(row.plot, screenRow.plot);
        EXPECT_EQ(row.item, screenRow.item);
        EXPECT_EQ(turned.GetXAxisSegment(row.plot, row.item, CPlotArea::XAxisItem::Row),
                  area.GetXAxisSegment(row.plot, row.item, CPlotArea::XAxisItem::Row));
        const SPlotItemHit swatch = turned.HitXAxisSwatch(paper, p);
        const SPlotItemHit screenSwatch = area.HitXAxisSwatch(target, p);
        EXPECT_EQ(swatch.plot, screenSwatch.plot);
        EXPECT_EQ(swatch.item, screenSwatch.item);
        // The hit area comes back normalised.
        EXPECT_LE(swatch.area.top, swatch.area.bottom);
    }
}

} // namespace plotsettest
