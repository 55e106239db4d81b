// The layout pass of a strip chart and its painters other than the scales: background, split
// band, triggers, traces and title, on screen and on paper.

#include "charts/CPlot.h"

#include "charts/CPlotLayout.h"
#include "charts/PlotGeometry.h"
#include "charts/ScopedDCState.h"
#include "platform/SoftAssert.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/StockObjects.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using charts::ClampPosition;
using charts::RoundAddHalf;

namespace {

constexpr COLORREF kPaperFill = 0xFFFFFF;
constexpr COLORREF kPaperShade = 0xF2F2F2;
constexpr int kScreenFontHeight = 35; // print font, y-up paper
constexpr int kPaperFontHeight = 90;  // print font, y-down paper

// One block of a split as drawn across the graph: its index (for its label), id and edges.
struct SBlock {
    int index = 0;
    int id = 0;
    int left = 0;
    int right = 0;
};

// Walks the blocks of a split across the graph's width, each taking its length's share of the
// total (lengths plus tail). Blocks of no positive length are left out; a total of 0 or less
// gives no blocks.
template <class Visit> void ForEachBlock(const CSplit& split, const CRect& graph, Visit visit) {
    if (split.m_nCount <= 0 || split.m_pLengths == nullptr || split.m_pIds == nullptr) {
        return;
    }
    double total = split.m_fTail;
    for (int k = 0; k < split.m_nCount; ++k) {
        const double length = split.m_pLengths[k];
        if (length > 0 && std::isfinite(length)) {
            total += length;
        }
    }
    if (!(total > 0) || !std::isfinite(total)) {
        return;
    }
    const double width = graph.Width();
    double s = 0;
    for (int k = 0; k < split.m_nCount; ++k) {
        const double length = split.m_pLengths[k];
        if (!(length > 0) || !std::isfinite(length)) {
            continue;
        }
        SBlock block;
        block.index = k;
        block.id = split.m_pIds[k];
        block.left = ClampPosition(graph.left + RoundAddHalf(width * s / total));
        block.right = ClampPosition(graph.left + RoundAddHalf(width * (s + length) / total));
        visit(block);
        s += length;
    }
}

} // namespace

// --- Draw and Print ------------------------------------------------------------------------------

void CPlot::Draw(CDC& dc, const CRect& area, CPlotLayout& layout) {
    charts::CScopedDCState state(dc);
    (void)dc.SelectStockObject(DEFAULT_GUI_FONT);
    Render(dc, area, layout, SPass{});
}

CRect CPlot::FilledGraph(CDC& dc, const CRect& area, CPlotLayout& layout) const {
    charts::CScopedDCState state(dc);
    (void)dc.SelectStockObject(DEFAULT_GUI_FONT);
    LayOut(dc, area, layout, SPass{});
    const CRect& plot = layout.m_rcPlot;
    if (plot.Width() == 0 || plot.Height() == 0) {
        return {};
    }
    return layout.m_rcGraph;
}

void CPlot::Print(CDC& dc, const CRect& page, CPlotLayout& layout, PrintDirection direction) {
    const bool yUp = direction == PrintDirection::YUp;
    CFont font;
    charts::CScopedDCState state(dc);
    CFont* stock = platform::StockFont(DEFAULT_GUI_FONT);
    (void)dc.SelectObject(stock);
    LOGFONT lf;
    const bool described = stock != nullptr && stock->GetLogFont(&lf);
    lf.lfHeight = yUp ? kScreenFontHeight : kPaperFontHeight;
    // Without the print font the page is printed in the stock font.
    const bool made = described && font.CreateFontIndirect(&lf);
    ANALYSIS_ASSERT(made, {});
    if (made) {
        (void)dc.SelectObject(&font);
    }
    SPass pass;
    pass.d = yUp ? -1 : 1;
    pass.printing = true;
    pass.upAxes = yUp;
    Render(dc, page, layout, pass);
}

void CPlot::Render(CDC& dc, const CRect& area, CPlotLayout& layout, const SPass& pass) {
    LayOut(dc, area, layout, pass);
    const CRect& plot = layout.m_rcPlot;
    if (plot.Width() == 0 || plot.Height() == 0) {
        return;
    }
    const CRect& graph = layout.m_rcGraph;
    if (pass.printing) {
        PrintBackground(dc, graph);
    } else {
        DrawBackground(dc, graph);
    }
    DrawXAxes(dc, layout.m_rcXScale, graph, layout, pass.d);
    if (pass.upAxes) {
        PrintLeftAxes(dc, layout.m_rcLeftScales, graph, layout);
        PrintRightAxes(dc, layout.m_rcRightScales, graph, layout);
    } else {
        DrawLeftAxes(dc, layout.m_rcLeftScales, graph, layout);
        DrawRightAxes(dc, layout.m_rcRightScales, graph, layout);
    }
    DrawSplitBand(dc, layout.m_rcSplitBand, graph, layout, pass.d);
    DrawTriggers(dc, graph, layout);
    DrawTraces(dc, graph, pass.d);
    if (pass.printing ? !m_strTitle.empty() : m_bShowTitle) {
        DrawTitle(dc, layout.m_rcTitle);
    }
}

int CPlot::ScaledXAxisCount() const {
    return static_cast<int>(std::count_if(m_aXAxis.begin(), m_aXAxis.end(),
                                          [](const auto& trace) { return trace->m_bShowScale; }));
}

// --- Layout --------------------------------------------------------------------------------------

void CPlot::LayOut(CDC& dc, const CRect& area, CPlotLayout& layout, const SPass& pass) const {
    layout.Clear();
    const double w = area.Width();
    const double h = area.Height();
    const double left = m_fLeft;
    const double top = m_fTop;
    // The right and bottom edges truncate 0.5 - x, which leaves one unit between plots placed at
    // touching percentages.
    const int l = ClampPosition(area.left + std::trunc(w * left / 100 + 0.5));
    const int t = ClampPosition(area.top + std::trunc(h * top / 100 + 0.5));
    const int r = ClampPosition(area.left - std::trunc(0.5 - w * (left + m_fWidth) / 100));
    const int b = ClampPosition(area.top - std::trunc(0.5 - h * (top + m_fHeight) / 100));

    const CSize digits = dc.GetTextExtent("12345678");
    const int cx = digits.cx;
    const int cy = digits.cy;
    const int nX = ScaledXAxisCount();
    const int nL = std::max(m_nMinLeftAxes, GetLeftAxisCount());
    const int nR = std::max(m_nMinRightAxes, GetRightAxisCount());
    const bool titled = (pass.printing || m_bShowTitle) && !m_strTitle.empty();
    const int d = pass.d;
    const int titleH = titled ? cy + 4 : 0;
    const int readoutH = m_bShowReadout ? cy + 4 : 0;
    const int bandH = m_bShowBand ? (cy + 4) * GetSplitCount() + 3 : 1;
    const int xScaleH = 2 * cy * nX;
    const int leftW = cx * nL;
    const int rightW = cx * nR;
    const int head = titleH + readoutH + bandH;

    layout.m_rcPlot = CRect(l, t, r, b);
    layout.m_rcTitle = CRect(l + leftW, t, r - rightW, t + d * titleH);
    layout.m_rcReadout = CRect(l + leftW, t + d * titleH, r - rightW, t + d * (titleH + readoutH));
    layout.m_rcSplitBand =
        CRect(l + leftW - 3, t + d * (titleH + readoutH + 1), r - rightW + 3, t + d * (head - 2));
    layout.m_rcGraph = CRect(l + leftW, t + d * head, r - rightW, b - d * xScaleH);
    layout.m_rcLeftScales = CRect(l, t + d * head, l + leftW, b - d * xScaleH);
    layout.m_rcRightScales = CRect(r - rightW, t + d * head, r, b - d * xScaleH);
    layout.m_rcXScale = CRect(l + leftW, b - d * xScaleH, r - rightW, b);
}

// --- Background ----------------------------------------------------------------------------------

void CPlot::DrawBackground(CDC& dc, const CRect& graph) const {
    FillBackground(dc, graph, m_crFill, m_crShade);
}

void CPlot::PrintBackground(CDC& dc, const CRect& graph) const {
    FillBackground(dc, graph, kPaperFill, kPaperShade);
}

void CPlot::FillBackground(CDC& dc, const CRect& graph, COLORREF fill, COLORREF shade) const {
    charts::CScopedDCState state(dc);
    dc.FillSolidRect(graph, fill);
    (void)dc.SelectObject(m_pFramePen.get());
    dc.MoveTo(graph.left, graph.bottom);
    dc.LineTo(graph.right, graph.bottom);
    for (std::size_t f = 0; f < m_aSplits.size(); ++f) {
        ForEachBlock(*m_aSplits[f], graph, [&](const SBlock& block) {
            // Over the plain fill the first split's unshaded blocks would change nothing;
            // later splits paint over the shading of earlier ones.
            if (block.id != 0 || f > 0) {
                dc.FillSolidRect(CRect(block.left, graph.top, block.right, graph.bottom),
                                 block.id != 0 ? shade : fill);
            }
        });
    }
}

// --- Split band ----------------------------------------------------------------------------------

void CPlot::DrawSplitBand(CDC& dc, const CRect& band, const CRect& graph, CPlotLayout& layout,
                          int d) const {
    charts::CScopedDCState state(dc);
    if (m_bShowBand) {
        (void)dc.SelectObject(m_pFramePen.get());
        (void)dc.SelectObject(m_pBandBrush.get());
        dc.Rectangle(band);
    }
    const int n = GetSplitCount();
    if (n == 0) {
        return; // the rows share the band by the split count
    }
    (void)dc.SetBkMode(TRANSPARENT);
    const int base = band.bottom - 4 * d;
    const int u = (base - band.top) / n;
    for (int f = 0; f < n; ++f) {
        const CSplit& split = *m_aSplits[static_cast<std::size_t>(f)];
        const CRect row(graph.left, base - (f + 1) * u - 3 * d, graph.right, base - f * u);
        layout.m_splitBandRows.push_back(row);
        bool previous = false;
        int previousId = 0;
        ForEachBlock(split, graph, [&](const SBlock& block) {
            if (m_bShowBand) {
                // Blocks of one id side by side keep a one-unit gap between them.
                const int left = previous && block.id == previousId ? block.left + 1 : block.left;
                const CRect area(left, row.top, block.right, row.bottom);
                dc.FillSolidRect(area, split.GetBlockColor(block.id));
                (void)dc.SetTextColor(split.GetBlockTextColor(block.id));
                (void)dc.DrawText(split.GetLabel(block.index), area,
                                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            }
            if (f == 0 && split.GetPen() != nullptr) {
                // Lap or sector boundaries across the graph.
                (void)dc.SelectObject(split.GetPen());
                dc.MoveTo(block.right, graph.top + d);
                dc.LineTo(block.right, graph.bottom);
            }
            previous = true;
            previousId = block.id;
        });
    }
}

// --- Triggers ------------------------------------------------------------------------------------

void CPlot::DrawTriggers(CDC& dc, const CRect& graph, CPlotLayout& layout) const {
    if (m_aTriggers.empty()) {
        return;
    }
    charts::CScopedDCState state(dc);
    (void)dc.SelectObject(m_pGridPen.get());
    (void)dc.SetBkColor(m_crFill);
    (void)dc.SelectObject(m_pFillBrush.get());
    (void)dc.SetTextColor(m_crCursor);
    (void)dc.SetTextAlign(TA_LEFT | TA_TOP);
    const int top = graph.top;
    for (const auto& trigger : m_aTriggers) {
        if (!std::isfinite(trigger->m_fPosition)) {
            continue;
        }
        const int x = ClampPosition(
            graph.left + RoundAddHalf(graph.Width() * static_cast<double>(trigger->m_fPosition)));
        dc.MoveTo(x, graph.top);
        dc.LineTo(x, graph.bottom);
        if (trigger->m_pBrush != nullptr) {
            const CPoint marker[] = {
                {x, top + 8}, {x + 4, top + 4}, {x + 4, top}, {x - 4, top}, {x - 4, top + 4}};
            CGdiObject* pen = dc.SelectStockObject(NULL_PEN);
            CBrush* brush = dc.SelectObject(trigger->m_pBrush.get());
            (void)dc.Polygon(marker, 5);
            (void)dc.SelectObject(brush);
            (void)dc.SelectObject(pen);
        }
        const CSize label = dc.GetTextExtent(trigger->m_strLabel);
        const int c = x - label.cx;
        if (graph.left < c - 10) {
            // The label sits left of the line, in a framed box.
            dc.Rectangle(c - 12, top + 2, x - 8, top + label.cy + 4);
            (void)dc.TextOut(c - 11, top + 3, trigger->m_strLabel);
        }
        layout.m_triggerBoxes.emplace_back(x - 4, top, x + 4, top + 8);
    }
}

// --- Traces --------------------------------------------------------------------------------------

namespace {

// RoundPosition of a value that is not NaN, without a branch: the minimum and maximum give the
// clamp's ends (and a NaN the lower one, whatever it is used for).
int RoundNumberPosition(double value) {
    constexpr double kLimit = charts::kPositionLimit;
    return static_cast<int>(std::min(kLimit, std::max(-kLimit, value + 0.5)));
}

#if defined(__SSE2__)
// What the placement of a trace's points works with, for two points a step.
struct SPlacement {
    double lo = 0;
    double sy = 0;
    double x0 = 0;
    double sx = 0;
    int top = 0;
    int bottom = 0;
    int left = 0;
};

// The larger and smaller of each lane (SSE2 has no such instruction for 32-bit lanes).
__m128i MaxLanes(__m128i a, __m128i b) {
    const __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, a), _mm_andnot_si128(greater, b));
}

__m128i MinLanes(__m128i a, __m128i b) {
    const __m128i greater = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(greater, b), _mm_andnot_si128(greater, a));
}

// The first count points (an even count) placed four or two at a time, with the scalar loop's
// operations in its order, so each point gets the same bits: the clamps of RoundNumberPosition
// are maxpd and minpd with the value first (a NaN gives the lower end, as std::max(-limit, NaN)
// does), the integer ones emulated. Gives the marks' OR.
template <int D>
unsigned char PlacePairs(const SPlacement& p, const float* xs, const float* ys, const int* flags,
                         int count, CPoint* points, unsigned char* marks) {
    static_assert(sizeof(CPoint) == 2 * sizeof(int) && std::is_standard_layout_v<CPoint>);
    constexpr double kLimit = charts::kPositionLimit;
    const __m128d lo = _mm_set1_pd(p.lo);
    const __m128d sy = _mm_set1_pd(p.sy);
    const __m128d x0 = _mm_set1_pd(p.x0);
    const __m128d sx = _mm_set1_pd(p.sx);
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d upper = _mm_set1_pd(kLimit);
    const __m128d lower = _mm_set1_pd(-kLimit);
    const __m128i top = _mm_set1_epi32(p.top);
    const __m128i bottom = _mm_set1_epi32(p.bottom);
    const __m128i left = _mm_set1_epi32(p.left);
    const __m128i zero = _mm_setzero_si128();
    const __m128i positionHigh = _mm_set1_epi32(charts::kPositionLimit);
    const __m128i positionLow = _mm_set1_epi32(-charts::kPositionLimit);
    const auto round = [&](__m128d value) {
        return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(_mm_add_pd(value, half), lower), upper));
    };
    unsigned char anyBreak = 0;
    // Four points a step: two pairs of doubles, their integers in one register.
    const auto pair = [&](int k, __m128i& v, __m128i& u) {
        const __m128d y =
            _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(ys + k))));
        const __m128d x =
            _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<const double*>(xs + k))));
        const __m128d dy = _mm_mul_pd(_mm_sub_pd(y, lo), sy);
        const __m128d dx = _mm_mul_pd(_mm_sub_pd(x, x0), sx);
        v = round(dy);
        u = round(dx);
        return _mm_movemask_pd(_mm_or_pd(_mm_cmpunord_pd(dy, dy), _mm_cmpunord_pd(dx, dx)));
    };
    // The rows and columns of the points of v and u (RoundNumberPosition's), as the scalar
    // loop's clamps give them.
    const auto place = [&](__m128i v, __m128i u, __m128i& row, __m128i& column) {
        if constexpr (D > 0) {
            row = MaxLanes(_mm_add_epi32(bottom, MinLanes(v, zero)), top);
        } else {
            row = MinLanes(_mm_add_epi32(bottom, MaxLanes(v, zero)), top);
        }
        row = MinLanes(MaxLanes(row, positionLow), positionHigh);
        column = MinLanes(MaxLanes(_mm_add_epi32(left, u), positionLow), positionHigh);
    };
    const auto mark = [&](int k, int gap) {
        const auto m = static_cast<unsigned char>(gap != 0 ? 2 : (flags[k] != 1 ? 1 : 0));
        marks[k] = m;
        return m;
    };
    int k = 0;
    for (; k + 3 < count; k += 4) {
        __m128i v01;
        __m128i u01;
        __m128i v23;
        __m128i u23;
        const int gaps = pair(k, v01, u01) | pair(k + 2, v23, u23) << 2;
        __m128i row;
        __m128i column;
        place(_mm_unpacklo_epi64(v01, v23), _mm_unpacklo_epi64(u01, u23), row, column);
        auto* out = reinterpret_cast<__m128i*>(points + k);
        _mm_storeu_si128(out, _mm_unpacklo_epi32(column, row));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi32(column, row));
        anyBreak |= mark(k, gaps & 1) | mark(k + 1, gaps & 2) | mark(k + 2, gaps & 4) |
                    mark(k + 3, gaps & 8);
    }
    for (; k + 1 < count; k += 2) {
        __m128i v;
        __m128i u;
        const int gaps = pair(k, v, u);
        __m128i row;
        __m128i column;
        place(v, u, row, column);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(points + k), _mm_unpacklo_epi32(column, row));
        anyBreak |= mark(k, gaps & 1) | mark(k + 1, gaps & 2);
    }
    return anyBreak;
}
#endif

// The points of a trace in the graph (y growing by D), drawn as moves and lines: a missing
// sample or a pen flag other than 1 moves, every other point is reached by a line. The points
// are placed first, without a branch per point; run holds them, and then the points reached
// since the last move, drawn in one call. breaks notes per point a gap (2) or a move (1).
template <int D>
void DrawTracePoints(CDC& dc, const CChan& t, const CRect& graph, std::vector<CPoint>& run,
                     std::vector<unsigned char>& breaks) {
    const int top = graph.top;
    const int bottom = graph.bottom;
    const int left = graph.left;
    const double lo = std::min(t.m_fScaleA, t.m_fScaleB);
    const double hi = std::max(t.m_fScaleA, t.m_fScaleB);
    const double sy = (top - bottom) / (hi - lo);
    const double sx = graph.Width() / (static_cast<double>(t.m_fX1) - t.m_fX0);
    const double x0 = t.m_fX0;
    // Kept in locals: the context's calls could change the trace as far as the compiler knows.
    const float* xs = t.m_pX;
    const float* ys = t.m_pY;
    const int* flags = t.m_pPenFlags;
    const int count = t.m_nCount;
    if (run.size() < static_cast<std::size_t>(count)) {
        run.resize(static_cast<std::size_t>(count));
    }
    if (breaks.size() < static_cast<std::size_t>(count)) {
        breaks.resize(static_cast<std::size_t>(count));
    }
    CPoint* const points = run.data();
    unsigned char* const marks = breaks.data();
    unsigned char anyBreak = 0;
    int k = 0;
#if defined(__SSE2__)
    const int pairs = count > 0 ? count & ~1 : 0;
    anyBreak = PlacePairs<D>(SPlacement{lo, sy, x0, sx, top, bottom, left}, xs, ys, flags, pairs,
                             points, marks);
    k = pairs;
#endif
    for (; k < count; ++k) {
        const double dy = (ys[k] - lo) * sy;
        const double dx = (xs[k] - x0) * sx;
        const bool gap = std::isnan(dy) | std::isnan(dx);
        // RoundNumberPosition, a NaN (left out below) giving an end: within +-2^29 each, so
        // the sums below stay in the int range.
        const int v = RoundNumberPosition(dy);
        const int u = RoundNumberPosition(dx);
        // Values under the scale sit on the bottom edge, values over it on the top edge.
        int y = 0;
        if constexpr (D > 0) {
            y = std::max(bottom + std::min(v, 0), top);
        } else {
            y = std::min(bottom + std::max(v, 0), top);
        }
        points[k] = CPoint(ClampPosition(left + u), ClampPosition(y));
        const unsigned char mark = gap ? 2 : (flags[k] != 1 ? 1 : 0);
        marks[k] = mark;
        anyBreak |= mark;
    }
    if (count <= 0) {
        return;
    }
    if (anyBreak == 0) {
        // One move and one line through the rest, as the walk below gives for such a trace.
        dc.MoveTo(points[0].x, points[0].y);
        if (count > 1) {
            (void)dc.PolylineTo(points + 1, count - 1);
        }
        return;
    }
    // The points reached since the last move are gathered at the front of run: never past the
    // point looked at.
    int reached = 0;
    const auto drawRun = [&] {
        if (reached > 0) {
            (void)dc.PolylineTo(points, reached);
            reached = 0;
        }
    };
    bool move = true; // the first point, and the one after a gap, is reached by a move
    for (int k = 0; k < count; ++k) {
        if (marks[k] == 2) {
            move = true; // a missing sample is a gap
            continue;
        }
        const CPoint p = points[k];
        if (move || marks[k] == 1) {
            drawRun();
            dc.MoveTo(p.x, p.y);
        } else {
            points[reached++] = p;
        }
        move = false;
    }
    drawRun();
}

} // namespace

void CPlot::DrawTraces(CDC& dc, const CRect& graph, int d) const {
    charts::CScopedDCState state(dc);
    // Kept for the thread's next plot: a chart of many plots would make and clear them for each.
    thread_local std::vector<CPoint> run;
    thread_local std::vector<unsigned char> breaks;
    for (const auto& trace : m_aChannels) {
        const CChan& t = *trace;
        if (t.m_nCount <= 0 || t.m_pX == nullptr || t.m_pY == nullptr || t.m_pPenFlags == nullptr ||
            !charts::IsUsableRange(t.m_fScaleA, t.m_fScaleB) ||
            !charts::IsUsableRange(t.m_fX0, t.m_fX1)) {
            continue;
        }
        if (t.m_pPen != nullptr) {
            (void)dc.SelectObject(t.m_pPen.get());
        }
        if (d < 0) {
            DrawTracePoints<-1>(dc, t, graph, run, breaks);
        } else {
            DrawTracePoints<1>(dc, t, graph, run, breaks);
        }
    }
    // A trace of the points of every sample is not kept for.
    constexpr std::size_t kKeptPoints = std::size_t{1} << 16;
    if (run.capacity() > kKeptPoints) {
        run = {};
        breaks = {};
    }
}

// --- Title ---------------------------------------------------------------------------------------

void CPlot::DrawTitle(CDC& dc, const CRect& title) const {
    (void)dc.DrawText(m_strTitle, title, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
