// The cursor overlay of a strip chart: cursor and range lines, the marks of the live values, the
// value box beside the cursor and the readout strip. Drawn on the target after every copy of the
// back buffer, so it measures its texts on every call and makes only the circles' pen and brush.

#include "charts/CPlot.h"

#include "base/FormatValue.h"
#include "channels/CPolyFit.h"
#include "charts/CPlotLayout.h"
#include "charts/GdiSlots.h"
#include "charts/PlotGeometry.h"
#include "charts/ScopedDCState.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

// The x of a fraction of the graph's width; NaN at the left edge.
int FractionX(const CRect& graph, float fraction) {
    // A graph from 50 to 250 and a fraction of 0.25 give 50 + 50 = 100. The fraction is not held
    // to 0..1 here.
    return graph.left + charts::RoundPosition(graph.Width() * static_cast<double>(fraction));
}

using charts::Line;

// ValueY divides by the span of the scale, so a trace must pass this test before its values are
// placed.
bool HasScale(const CChan& trace) {
    return charts::IsUsableRange(trace.m_fScaleA, trace.m_fScaleB);
}

// A pace is marked in minutes and seconds, as its scale reads.
double MarkValue(const CChan& trace, float value) {
    return trace.m_strUnit == "min/km" ? DecimalToSexagesimal(value, 1) : value;
}

// The y of v on the trace's scale over the graph, kept within the graph; none for NaN.
std::optional<int> ValueY(const CChan& trace, const CRect& graph, double v) {
    if (std::isnan(v)) {
        return std::nullopt;
    }
    const double lo = std::min(trace.m_fScaleA, trace.m_fScaleB);
    const double hi = std::max(trace.m_fScaleA, trace.m_fScaleB);
    // Worked out in double and clamped before the conversion to int, so a value far off the scale
    // lands on an edge. With y growing upwards, top 110, bottom 10 and a scale of 0 to 50, a v of
    // 25 gives 10 + 50 = 60, and a v of 60 gives 130, held at 110.
    const double y =
        graph.bottom + charts::RoundAddHalf((v - lo) * (graph.top - graph.bottom) / (hi - lo));
    const double top = std::min(graph.top, graph.bottom);
    const double bottom = std::max(graph.top, graph.bottom);
    return charts::ClampPosition(std::clamp(y, top, bottom));
}

int Width(const CDC& dc, const std::string& text) {
    return dc.GetTextExtent(text).cx;
}

} // namespace

void CPlot::DrawCursor(CDC& dc, float cursor, bool range, float rangeEnd,
                       const std::string& readoutRight, const std::string& readoutLeft,
                       COLORREF back, const CPlotLayout& layout) {
    charts::CScopedDCState state(dc);
    const CRect& graph = layout.m_rcGraph;
    (void)dc.SelectObject(m_pCursorPen.get());
    const int x = FractionX(graph, cursor);
    Line(dc, x, graph.top, x, graph.bottom);
    if (range) {
        const int end = FractionX(graph, rangeEnd);
        Line(dc, end, graph.top, end, graph.bottom);
        // DrawRangeValues draws the rows and the lines between values together, so both go when
        // the box is off. DrawCursorValues is called regardless because it also draws the marks.
        if (m_bShowValueBox) {
            DrawRangeValues(dc, graph, cursor, rangeEnd);
        }
    } else {
        DrawCursorValues(dc, graph, cursor);
    }
    if (m_bShowReadout) {
        DrawReadout(dc, layout.m_rcReadout, readoutRight, readoutLeft, back);
    }
}

void CPlot::DrawCursorValues(CDC& dc, const CRect& graph, float cursor) {
    charts::CScopedDCState state(dc);
    const int h = SelectOverlayText(dc);
    const int x = FractionX(graph, cursor);
    // Stays empty for CursorMarkMode::None, which makes the loop below skip every trace. An x of
    // 100 gives 90 to 110 for Short; the ends are not clamped to the graph.
    std::optional<std::pair<int, int>> extent;
    switch (m_nCursorMarkMode) {
    case CursorMarkMode::None:
        break;
    case CursorMarkMode::Short:
        extent = {x - 10, x + 10};
        break;
    case CursorMarkMode::Long:
        extent = {x - 30, x + 30};
        break;
    case CursorMarkMode::Line:
        extent = {graph.left, graph.right};
        break;
    }
    (void)dc.SelectObject(m_pCursorPen.get());
    for (const auto& trace : m_aChannels) {
        if (!extent || trace->m_pCursorValue == nullptr || !HasScale(*trace)) {
            continue;
        }
        if (const std::optional<int> y =
                ValueY(*trace, graph, MarkValue(*trace, *trace->m_pCursorValue))) {
            Line(dc, extent->first, *y, extent->second, *y);
        }
    }
    if (!m_bShowValueBox) {
        return;
    }
    // Values as stored: the pace is not converted here.
    std::vector<SValueText> values;
    // One entry is stored per channel, even for one without a usable scale, so that values[i]
    // belongs to m_aChannels[i] when the rows are drawn.
    values.reserve(m_aChannels.size());
    int nameWidth = 0;
    int valueWidth = 0;
    for (const auto& trace : m_aChannels) {
        SValueText value;
        value.text = trace->m_pCursorValue != nullptr
                         ? base::FormatValue(trace->m_strFormat, *trace->m_pCursorValue)
                         : trace->m_strName;
        value.width = Width(dc, value.text);
        nameWidth = std::max(nameWidth, Width(dc, trace->m_strName));
        valueWidth = std::max(valueWidth, value.width);
        values.push_back(std::move(value));
    }
    const SValueBox box =
        PlaceValueBox(graph, NextValueBoxSide(cursor, 0.75f, 0.25f), nameWidth, valueWidth, h);
    for (std::size_t i = 0; i < m_aChannels.size(); ++i) {
        if (HasScale(*m_aChannels[i])) {
            DrawValueRow(dc, *m_aChannels[i], box, static_cast<int>(i), graph, values[i]);
        }
    }
}

void CPlot::DrawRangeValues(CDC& dc, const CRect& graph, float cursor, float rangeEnd) {
    charts::CScopedDCState state(dc);
    const int h = SelectOverlayText(dc);
    const int x1 = FractionX(graph, cursor);
    const int x2 = FractionX(graph, rangeEnd);
    std::vector<SValueText> printed;
    printed.reserve(m_aChannels.size());
    int nameWidth = 0;
    int valueWidth = 0;
    for (const auto& trace : m_aChannels) {
        const CChan& t = *trace;
        nameWidth = std::max(nameWidth, Width(dc, t.m_strName));
        SValueText row;
        // A channel with no value shows its name in the value column too. Its entry is stored
        // before moving on, which keeps printed in step with m_aChannels.
        if (t.m_pCursorValue == nullptr) {
            row.text = t.m_strName;
            row.width = Width(dc, row.text);
            valueWidth = std::max(valueWidth, row.width);
            printed.push_back(std::move(row));
            continue;
        }
        std::string tail;
        if (t.m_pRangeDelta != nullptr) {
            tail += "   " + base::FormatValue(t.m_strFormat, *t.m_pRangeDelta);
        }
        if (t.m_bShowRate && t.m_pRangeRate != nullptr) {
            tail += "   (" + base::FormatValue(t.m_strFormat, *t.m_pRangeRate) + ")";
        }
        row.text = base::FormatValue(t.m_strFormat, *t.m_pCursorValue) + tail;
        row.width = Width(dc, row.text);
        // The box is as wide as the converted pace needs, while its row prints the stored one.
        const std::string measured =
            base::FormatValue(t.m_strFormat, MarkValue(t, *t.m_pCursorValue)) + tail;
        valueWidth = std::max(valueWidth, measured == row.text ? row.width : Width(dc, measured));
        printed.push_back(std::move(row));
    }
    const SValueBox box =
        PlaceValueBox(graph, NextValueBoxSide(cursor, 0.7f, 0.3f), nameWidth, valueWidth, h);
    for (std::size_t i = 0; i < m_aChannels.size(); ++i) {
        const CChan& t = *m_aChannels[i];
        // With m_bRangeLine off a trace loses its row as well as its line, though its texts have
        // already counted towards the box's widths.
        if (!HasScale(t) || !t.m_bRangeLine) {
            continue;
        }
        if (t.m_pCursorValue != nullptr && t.m_pRangeDelta != nullptr) {
            // From the value at the cursor to the range's reference value at its other end.
            const double value = *t.m_pCursorValue;
            const std::optional<int> y1 = ValueY(t, graph, value);
            // A value of 50 with a delta of 8 puts the far end of the line at 42.
            const std::optional<int> y2 = ValueY(t, graph, value - *t.m_pRangeDelta);
            if (y1 && y2) {
                (void)dc.SelectObject(m_pCursorPen.get());
                // The cursor pen is selected again for each line because DrawValueRow leaves the
                // grid pen selected.
                Line(dc, x1, *y1, x2, *y2);
            }
        }
        DrawValueRow(dc, t, box, static_cast<int>(i), graph, printed[i]);
    }
}

void CPlot::InvertRange(CDC& dc, const CPlotLayout& layout, float from, float to) const {
    const CRect& graph = layout.m_rcGraph;
    // from may lie to the right of to, so the band is normalised before use. Inverting the same
    // band twice restores its pixels.
    CRect band(FractionX(graph, from), graph.top, FractionX(graph, to), graph.bottom);
    band.NormalizeRect();
    dc.InvertRect(band);
}

// Keeps the box away from the cursor without flickering between sides. An m_fLastCursor of -1
// means no earlier position, and the half of the graph decides. After that the side changes only
// past the far limit: with 0.75 and 0.25, a start at 0.4 gives Right, which holds until the cursor
// exceeds 0.75, and the Left that follows holds until it drops below 0.25. Each call stores the
// cursor, so call it once per drawn box.
CPlot::ValueBoxSide CPlot::NextValueBoxSide(float cursor, float toLeft, float toRight) {
    if (m_fLastCursor == -1.0f) {
        m_nValueBoxSide = cursor < 0.5f ? ValueBoxSide::Right : ValueBoxSide::Left;
    } else if (m_nValueBoxSide == ValueBoxSide::Right && cursor > toLeft) {
        m_nValueBoxSide = ValueBoxSide::Left;
    } else if (m_nValueBoxSide == ValueBoxSide::Left && cursor < toRight) {
        m_nValueBoxSide = ValueBoxSide::Right;
    }
    m_fLastCursor = cursor;
    return m_nValueBoxSide;
}

CPlot::SValueBox CPlot::PlaceValueBox(const CRect& graph, ValueBoxSide side, int nameWidth,
                                      int valueWidth, int h) const {
    SValueBox box;
    // Room for the circle (h), the name, the value and 8 units of spacing. With h 12, a name of 40
    // and a value of 30 the width is 90. In a graph starting at 100, the left box spans 104 to 194
    // and values end at 192, so the widest name ends at 116 + 40 = 156, 6 units before the widest
    // value at 162.
    box.width = valueWidth + h + nameWidth + 8;
    box.h = h;
    if (side == ValueBoxSide::Left) {
        box.left = graph.left + 4;
        box.valueEdge = graph.left + box.width + 2;
    } else {
        box.valueEdge = graph.right - 6;
        box.left = graph.right - box.width - 4;
    }
    return box;
}

void CPlot::DrawValueRow(CDC& dc, const CChan& trace, const SValueBox& box, int slot,
                         const CRect& graph, const SValueText& value) const {
    const int h = box.h;
    const int e = box.left;
    // The slot is the channel's index, so a skipped channel leaves its row empty. With h 12 the
    // rows are 17 apart and each box covers offsets 4 to 19, which leaves a gap of 2 before the
    // next.
    const int r = graph.top + (h + 5) * slot;
    (void)dc.SelectObject(m_pGridPen.get());
    (void)dc.SelectObject(m_pFillBrush.get());
    dc.Rectangle(e, r + 4, e + box.width, r + h + 7);
    {
        // Made for the circle and gone after it.
        CPen pen(PS_SOLID, 1, trace.m_crColor);
        // The shared pen and brush are selected back before these two leave scope, since GDI does
        // not delete an object that is still selected.
        CBrush brush(trace.m_crColor);
        (void)dc.SelectObject(&pen);
        (void)dc.SelectObject(&brush);
        dc.Ellipse(e + 2, r + 7, e + h - 2, r + h + 4);
        (void)dc.SelectObject(m_pGridPen.get());
        (void)dc.SelectObject(m_pFillBrush.get());
    }
    const int top = r + 6;
    (void)dc.TextOut(e + h, top, trace.m_strName);
    (void)dc.TextOut(box.valueEdge - value.width, top, value.text);
}

// Sets up the text state that DrawValueRow relies on and returns the height of a digit, the unit
// for row height and circle size. The settings stay on the context, so callers open a
// CScopedDCState first.
int CPlot::SelectOverlayText(CDC& dc) const {
    (void)dc.SelectStockObject(DEFAULT_GUI_FONT);
    (void)dc.SetTextColor(m_crCursor);
    (void)dc.SetBkColor(m_crFill);
    (void)dc.SetBkMode(TRANSPARENT);
    (void)dc.SetTextAlign(TA_LEFT | TA_TOP);
    return dc.GetTextExtent("8").cy;
}

void CPlot::DrawReadout(CDC& dc, const CRect& strip, const std::string& right,
                        const std::string& left, COLORREF back) const {
    charts::CScopedDCState state(dc);
    (void)dc.SelectStockObject(DEFAULT_GUI_FONT);
    (void)dc.SetTextColor(m_crFrame);
    dc.FillSolidRect(strip, back);
    (void)dc.SetBkColor(back);
    CRect edge = strip;
    (void)dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
    const CRect inner(strip.left + 4, strip.top, strip.right - 4, strip.bottom);
    // DT_VCENTER takes effect only with DT_SINGLELINE, and DT_NOPREFIX prints an ampersand as
    // itself. Both texts share one rectangle, so long ones can overlap, the left one drawn last.
    constexpr UINT kOneLine = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    (void)dc.DrawText(right, inner, kOneLine | DT_RIGHT);
    (void)dc.DrawText(left, inner, kOneLine | DT_LEFT);
}
