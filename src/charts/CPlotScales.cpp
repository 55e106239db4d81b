// The scales of a strip chart: x-scale rows under the graph with the vertical grid, scale columns
// left and right of it with the horizontal grid and the unit texts, on screen (d = 1) and on
// y-up paper (d = -1, every vertical offset turned).

#include "charts/CPlot.h"

#include "base/FormatValue.h"
#include "charts/CPlotLayout.h"
#include "charts/GdiSlots.h"
#include "charts/PlotGeometry.h"
#include "charts/ScaleTicks.h"
#include "charts/ScopedDCState.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

using charts::ClampPosition;
using charts::RoundAddHalf;
using charts::SScaleTicks;

namespace {

constexpr UINT kOneLineCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;

using charts::Share;

enum class Align { Left, Centre, Right };

// A scale label with its top at top (y grows by d), its left end, centre or right end at x; the
// context measures it once while it aligns it. A label is printed as it stands ("&" included).
void Label(CDC& dc, int x, int top, int d, Align align, const std::string& text) {
    // Wider than any label: the text is placed by its alignment, never cut.
    constexpr int kReach = 1 << 16;
    constexpr UINT kLabel = DT_TOP | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX;
    CRect area(x, top, x + kReach, top + d);
    UINT format = kLabel | DT_LEFT;
    if (align == Align::Centre) {
        area = CRect(x - kReach, top, x + kReach, top + d);
        format = kLabel | DT_CENTER;
    } else if (align == Align::Right) {
        area = CRect(x - kReach, top, x, top + d);
        format = kLabel | DT_RIGHT;
    }
    (void)dc.DrawText(text, area, format);
}

using charts::Line;

// One scale column while its labels are drawn, and the state of the unit-text rule: the
// position P carried over from column to column and the mark of a placed unit, per column.
struct SColumn {
    bool left = true; // scale line on the column's right edge, labels left of it
    int d = 1;        // 1: y down; -1: y up
    int x = 0;        // the scale line
    int unitLeft = 0; // the span of the unit text
    int unitRight = 0;
    int h = 0; // text height
    std::string format;
    std::string unit;
};

struct SUnitRule {
    std::optional<int> p;
    bool placed = false;
};

void DrawColumnLabel(CDC& dc, const SColumn& c, int top, const std::string& text) {
    if (c.left) {
        Label(dc, c.x - 9, top, c.d, Align::Right, text);
    } else {
        Label(dc, c.x + 9, top, c.d, Align::Left, text);
    }
}

void DrawUnit(CDC& dc, const SColumn& c, int top, int bottom) {
    (void)dc.DrawText(c.unit, CRect(c.unitLeft, top, c.unitRight, bottom), kOneLineCentred);
}

// The label of major tick value v at y, with the unit-text rule: labels come in rising value;
// the unit takes the first gap after a recorded position, or the label's own place when the
// gap is too small.
void DrawColumnLabelWithUnit(CDC& dc, const SColumn& c, const SScaleTicks& ticks, double v, int y,
                             SUnitRule& rule) {
    const std::string text = base::FormatValue(c.format, v);
    const int d = c.d;
    const int h = c.h;
    const int centred = y - d * (h / 2);
    if (v == ticks.lo) {
        // On screen the right side puts its lowest label one unit lower than the left side.
        const int top = !c.left && d == 1 ? y - h + 1 : y - d * (h + 1);
        DrawColumnLabel(dc, c, top, text);
        rule.p = y - d * h;
        return;
    }
    if (v == ticks.hi) {
        DrawColumnLabel(dc, c, y, text);
        return;
    }
    if (!rule.p) {
        DrawColumnLabel(dc, c, centred, text);
        rule.p = y - d * h;
        return;
    }
    if (rule.placed) {
        DrawColumnLabel(dc, c, centred, text);
        return;
    }
    const int gap = d * (*rule.p - (y + d * (h / 2)));
    const bool replaces = c.left ? gap < h : gap <= h;
    if (replaces) {
        DrawUnit(dc, c, centred, centred + d * h);
    } else {
        DrawUnit(dc, c, y + d * (h / 2), *rule.p);
        DrawColumnLabel(dc, c, centred, text);
    }
    rule.placed = true;
}

// The pens a grid line takes: the zero-line pen at 0, the grid pen elsewhere.
struct SGridPens {
    CPen* grid = nullptr;
    CPen* zero = nullptr;
    CPen* frame = nullptr;
};

// Ticks and labels of one column in rising value; with a graph, a grid line across it at every
// major tick strictly inside the scale, drawn before its tick.
void DrawColumnTicks(CDC& dc, const SColumn& c, const SScaleTicks& ticks, const CRect& scales,
                     const CRect* graph, const SGridPens& pens, SUnitRule& rule) {
    const int d = c.d;
    const double scale = scales.Height() / ticks.Range();
    auto position = [&](double v) {
        return ClampPosition(scales.bottom - RoundAddHalf((v - ticks.lo) * scale));
    };
    const int direction = c.left ? -1 : 1;
    auto tick = [&](double v, int length) {
        int y = position(v);
        if (d * (y - scales.bottom) > 0) {
            return; // below the scale
        }
        if (d * (y - scales.top) < 0) {
            y = scales.top; // above it: on its top edge
        }
        Line(dc, c.x, y, c.x + direction * length, y);
    };
    if (ticks.HasMinorsBefore()) {
        for (int q = 3; q >= 1; --q) {
            tick(ticks.MinorBefore(q), 3);
        }
    }
    for (int j = 0; j < ticks.majorCount; ++j) {
        const double v = ticks.Major(j);
        const int y = position(v);
        if (graph != nullptr && v > ticks.lo && v < ticks.hi) {
            (void)dc.SelectObject(v == 0 ? pens.zero : pens.grid);
            Line(dc, graph->left, y, graph->right, y);
            (void)dc.SelectObject(pens.frame);
        }
        tick(v, 6);
        DrawColumnLabelWithUnit(dc, c, ticks, v, y, rule);
        for (int q = 1; q <= 3; ++q) {
            tick(ticks.MinorAfter(j, q), 3);
        }
    }
}

} // namespace

// --- X scales ------------------------------------------------------------------------------------

void CPlot::DrawXAxes(CDC& dc, const CRect& strip, const CRect& graph, CPlotLayout& layout,
                      int d) const {
    charts::CScopedDCState state(dc);
    (void)dc.SelectObject(m_pFramePen.get());
    (void)dc.SetTextColor(m_crFrame);
    (void)dc.SetBkMode(TRANSPARENT);
    (void)dc.SetTextAlign(TA_LEFT | TA_TOP);
    if (m_aXAxis.empty()) {
        return;
    }
    const int n = charts::HorizontalLabelCount(strip.Width(), dc.GetTextExtent("1234567").cx);
    // The grid follows the first x scale, shown or not.
    DrawXAxisGrid(dc, *m_aXAxis.front(), strip, graph, n);
    const int m = ScaledXAxisCount();
    const bool swatches = m_aXAxis.size() > 1;
    int k = 0;
    for (const auto& trace : m_aXAxis) {
        if (!trace->m_bShowScale) {
            continue;
        }
        const int y = strip.top + Share(strip.Height(), k, m);
        const CRect row(strip.left, y, strip.right, strip.top + Share(strip.Height(), k + 1, m));
        layout.AddXAxisRow(row, trace->m_pSegment);
        DrawXAxisRow(dc, *trace, strip, y, d, n, swatches, layout);
        ++k;
    }
}

void CPlot::DrawXAxisGrid(CDC& dc, const CChan& trace, const CRect& strip, const CRect& graph,
                          int n) const {
    const std::optional<SScaleTicks> ticks =
        charts::ComputeTicks(trace.m_fScaleA, trace.m_fScaleB, n);
    if (!ticks) {
        return;
    }
    const double scale = strip.Width() / ticks->Range();
    for (int k = 0; k < ticks->majorCount; ++k) {
        const double v = ticks->Major(k);
        const int x = ClampPosition(strip.left + RoundAddHalf((v - ticks->lo) * scale));
        (void)dc.SelectObject(v == 0 ? m_pZeroLinePen.get() : m_pGridPen.get());
        Line(dc, x, graph.top, x, graph.bottom);
    }
    (void)dc.SelectObject(m_pFramePen.get());
}

void CPlot::DrawXAxisRow(CDC& dc, const CChan& trace, const CRect& strip, int y, int d, int n,
                         bool swatch, CPlotLayout& layout) const {
    Line(dc, strip.left, y, strip.right, y);
    if (!charts::IsUsableRange(trace.m_fScaleA, trace.m_fScaleB)) {
        return;
    }
    if (swatch) {
        // Left of the graph, beside its row; its offsets stay as on screen.
        CRect box(strip.left - 30, y + 5, strip.left - 15, y + 20);
        layout.AddXAxisSwatch(box, trace.m_pSegment);
        charts::CScopedDCState state(dc);
        dc.FillSolidRect(box, trace.m_crColor);
        (void)dc.DrawEdge(&box, EDGE_RAISED, BF_RECT);
    }
    const std::optional<SScaleTicks> ticks =
        charts::ComputeTicks(trace.m_fScaleA, trace.m_fScaleB, n);
    if (!ticks) {
        return;
    }
    const std::string format = AdjustFormatDecimals(trace.m_strFormat, ticks->step);
    const double scale = strip.Width() / ticks->Range();
    auto position = [&](double v) {
        return ClampPosition(strip.left + RoundAddHalf((v - ticks->lo) * scale));
    };
    auto tick = [&](double v, int length, bool leftClipped) {
        const int x = position(v);
        if (leftClipped && x < strip.left) {
            return;
        }
        const int at = std::min(x, strip.right);
        Line(dc, at, y, at, y + length * d);
    };
    if (ticks->HasMinorsBefore()) {
        for (int q = 3; q >= 1; --q) {
            tick(ticks->MinorBefore(q), 3, true);
        }
    }
    for (int k = 0; k < ticks->majorCount; ++k) {
        const double v = ticks->Major(k);
        tick(v, 6, true);
        const std::string text =
            base::FormatValue(v == std::floor(v) ? std::string_view("%.0f") : format, v);
        const Align align = v == ticks->lo   ? Align::Left
                            : v == ticks->hi ? Align::Right
                                             : Align::Centre;
        Label(dc, position(v), y + 9 * d, d, align, text);
        for (int q = 1; q <= 3; ++q) {
            tick(ticks->MinorAfter(k, q), 3, false);
        }
    }
}

// --- Scale columns -------------------------------------------------------------------------------

void CPlot::DrawLeftAxes(CDC& dc, const CRect& scales, const CRect& graph,
                         CPlotLayout& layout) const {
    DrawVerticalAxes(dc, scales, graph, layout, true, 1);
}

void CPlot::DrawRightAxes(CDC& dc, const CRect& scales, const CRect& graph,
                          CPlotLayout& layout) const {
    DrawVerticalAxes(dc, scales, graph, layout, false, 1);
}

void CPlot::PrintLeftAxes(CDC& dc, const CRect& scales, const CRect& graph,
                          CPlotLayout& layout) const {
    DrawVerticalAxes(dc, scales, graph, layout, true, -1);
}

void CPlot::PrintRightAxes(CDC& dc, const CRect& scales, const CRect& graph,
                           CPlotLayout& layout) const {
    DrawVerticalAxes(dc, scales, graph, layout, false, -1);
}

void CPlot::DrawVerticalAxes(CDC& dc, const CRect& scales, const CRect& graph, CPlotLayout& layout,
                             bool left, int d) const {
    charts::CScopedDCState state(dc);
    (void)dc.SelectObject(m_pFramePen.get());
    (void)dc.SetTextColor(m_crFrame);
    (void)dc.SetBkMode(TRANSPARENT);
    (void)dc.SetTextAlign(TA_LEFT | TA_TOP);
    const std::vector<CChan*>& traces = left ? m_aLeftAxis : m_aRightAxis;
    const int columns =
        std::max(left ? m_nMinLeftAxes : m_nMinRightAxes, static_cast<int>(traces.size()));
    const int h = dc.GetTextExtent("123456").cy;
    const int n = charts::VerticalLabelCount(scales.Height(), h);
    const int width = scales.Width();
    SUnitRule rule;
    for (std::size_t k = 0; k < traces.size(); ++k) {
        const CChan& trace = *traces[k];
        const int inner = Share(width, static_cast<int>(k), columns);
        const int outer = Share(width, static_cast<int>(k) + 1, columns);
        SColumn c;
        c.left = left;
        c.d = d;
        c.h = h;
        c.unit = trace.m_strUnit;
        CRect column;
        if (left) {
            c.x = scales.right - inner;
            column = CRect(scales.right - outer, scales.top, c.x, scales.bottom);
            c.unitLeft = column.left + 1;
            c.unitRight = c.x - 10;
        } else {
            c.x = scales.left + inner;
            column = CRect(c.x, scales.top, scales.left + outer, scales.bottom);
            c.unitLeft = c.x + 10;
            c.unitRight = column.right - 1;
        }
        (left ? layout.m_leftScaleColumns : layout.m_rightScaleColumns).push_back(column);
        Line(dc, c.x, scales.top, c.x, scales.bottom);
        const std::optional<SScaleTicks> ticks =
            charts::ComputeTicks(trace.m_fScaleA, trace.m_fScaleB, n);
        if (!ticks) {
            continue;
        }
        c.format = AdjustFormatDecimals(trace.m_strFormat, ticks->step);
        rule.placed = false;
        const SGridPens pens{m_pGridPen.get(), m_pZeroLinePen.get(), m_pFramePen.get()};
        // The innermost left column draws the horizontal grid.
        DrawColumnTicks(dc, c, *ticks, scales, left && k == 0 ? &graph : nullptr, pens, rule);
    }
    if (left) {
        Line(dc, graph.left, graph.top, graph.right, graph.top);
        Line(dc, graph.left, graph.bottom, graph.right, graph.bottom);
        Line(dc, scales.right, scales.top, scales.right, scales.bottom);
    } else {
        Line(dc, scales.left, scales.top, scales.left, scales.bottom);
    }
}
