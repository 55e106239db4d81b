// The axis painter's drawing: the X axis with its labels, title and vertical grid, the scale
// columns left and right of a plot with the horizontal grid, and the legend boxes.

#include "charts/CVEKGestionePlot.h"

#include "base/FormatValue.h"
#include "charts/CChan.h"
#include "charts/CPlot.h"
#include "charts/GdiSlots.h"
#include "charts/PlotGeometry.h"
#include "charts/ScaleTicks.h"
#include "charts/ScopedDCState.h"
#include "platform/gdi/CDC.h"
#include "trackmap/draw/CDisegnaGraficoMFC.h"

#include <algorithm>
#include <cmath>
#include <optional>

using charts::ClampPosition;
using charts::RoundAddHalf;
using charts::SScaleTicks;

namespace {

using charts::Line;

void SelectFontOrDefault(CDC& dc, CFont* font) {
    if (font == nullptr || dc.SelectObject(font) == nullptr) {
        (void)dc.SelectStockObject(DEFAULT_GUI_FONT);
    }
}

using charts::Share;

} // namespace

CVEKGestionePlot::CVEKGestionePlot(bool screenStyle)
    : AxisPen(PS_SOLID, 1, AxisTextColour), GridPen(PS_SOLID, 1, GridColour),
      ZeroLinePen(PS_SOLID, 2, GridColour), BackgroundBrush(BackgroundColour),
      m_bScreenStyle(screenStyle) {}

CVEKGestionePlot::~CVEKGestionePlot() = default;

void CVEKGestionePlot::AdjustFormatDecimals(double step, std::string& format) {
    format = CPlot::AdjustFormatDecimals(format, step);
}

// --- X axis -------------------------------------------------------------------------------------

namespace {

// The font (or the default one), measured on sample, then the pen and the transparent text of
// an axis; answers the sample's extent.
CSize PrepareAxisText(CDC& dc, CFont* font, const char* sample, CPen* pen, COLORREF colour) {
    SelectFontOrDefault(dc, font);
    const CSize extent = dc.GetTextExtent(sample);
    (void)dc.SelectObject(pen);
    (void)dc.SetTextColor(colour);
    (void)dc.SetBkMode(TRANSPARENT);
    (void)dc.SetTextAlign(TA_LEFT | TA_TOP);
    return extent;
}

// The X axis's values on its line: where a value lies, and the short marks below the line.
struct SXAxisScale {
    const CRect& area;
    const SScaleTicks& ticks;
    int tick = 0; // the minor mark's length, negative on y-up paper
    int y0 = 0;

    [[nodiscard]] int Position(double v) const {
        return ClampPosition(area.left +
                             RoundAddHalf((v - ticks.lo) * area.Width() / ticks.Range()));
    }
    void Minor(CDC& dc, int x) const {
        x = std::min(x, area.right);
        Line(dc, x, y0, x, y0 + tick);
    }
};

// The minor marks before the first major tick, as far as the axis reaches.
void DrawXMinorsBefore(CDC& dc, const SXAxisScale& scale) {
    if (!scale.ticks.HasMinorsBefore()) {
        return;
    }
    for (int q = 1; q <= 3; ++q) {
        const int x = scale.Position(scale.ticks.MinorBefore(q));
        if (x < scale.area.left) {
            break;
        }
        scale.Minor(dc, x);
    }
}

// The title centred in the axis area, in the middle of the last step when it fits there, else
// at the tick.
void DrawXAxisTitle(CDC& dc, const SXAxisScale& scale, const std::string& title, double t,
                    int labelWidth) {
    const int w = scale.area.Width();
    const double span = scale.ticks.Range();
    const int stepPx = ClampPosition(RoundAddHalf(w * scale.ticks.step / span));
    const CSize size = dc.GetTextExtent(title);
    int left = scale.Position(t);
    if (labelWidth / 2 + size.cx + 2 < stepPx) {
        left = scale.Position(t + scale.ticks.step / 2) - size.cx / 2 - 1;
    }
    const int mid = (scale.area.top + scale.area.bottom) / 2;
    const int d = scale.tick < 0 ? -1 : 1;
    (void)dc.DrawText(title, CRect(left, mid, left + size.cx, mid + d * size.cy),
                      DT_SINGLELINE | DT_VCENTER);
}

// Each major tick with its minor marks after it and its label; the title after the last but one.
void DrawXMajors(CDC& dc, const SXAxisScale& scale, const std::string& title,
                 const std::string& format, bool minorTicks) {
    const SScaleTicks& ticks = scale.ticks;
    const int l = scale.tick;
    const int n = ticks.majorCount - 1;
    int counter = title.empty() ? n : 0;
    for (int k = 0; k < ticks.majorCount; ++k, ++counter) {
        const double t = ticks.Major(k);
        if (minorTicks) {
            for (int q = 1; q <= 3; ++q) {
                scale.Minor(dc, scale.Position(ticks.MinorAfter(k, q)));
            }
        }
        const int unclamped = scale.Position(t);
        const std::string text =
            base::FormatValue(std::ceil(t) == t ? std::string_view("%.0f") : format, t);
        const int width = dc.GetTextExtent(text).cx;
        if (unclamped >= scale.area.left) {
            const int x = std::min(unclamped, scale.area.right);
            Line(dc, x, scale.y0, x, scale.y0 + 2 * l);
            const int shift = t == ticks.hi ? width : t == ticks.lo ? 0 : width / 2;
            (void)dc.TextOut(x - shift, scale.y0 + 3 * l, text);
        }
        if (counter == n - 1) {
            DrawXAxisTitle(dc, scale, title, t, width);
        }
    }
}

// A vertical grid line over the plot at every major tick, the zero line with its own pen.
void DrawXGrid(CDC& dc, const SXAxisScale& scale, const CRect& plotArea, CPen* grid, CPen* zero) {
    for (int k = 0; k < scale.ticks.majorCount; ++k) {
        const double g = scale.ticks.Major(k);
        (void)dc.SelectObject(g == 0 ? zero : grid);
        const int x = scale.Position(g);
        Line(dc, x, plotArea.top, x, plotArea.bottom);
    }
}

} // namespace

void CVEKGestionePlot::DrawXAxis(CDC& dc, const CRect& axisArea, const CRect& plotArea,
                                 COLORREF textColour, CPen* gridPen, CFont* font, float min,
                                 float max, int layoutKind, const std::string& title,
                                 const std::string& format, CPen* axisPen, CPen* zeroPen,
                                 bool verticalGrid, bool minorTicks) {
    charts::CScopedDCState state(dc);
    CPen* axis = axisPen != nullptr ? axisPen : &AxisPen;
    const int labelWidth = PrepareAxisText(dc, font, "1234567", axis, textColour).cx;

    const int w = axisArea.Width();
    const int m = charts::HorizontalLabelCount(w, labelWidth);
    int l = 3 * CDisegnaGraficoMFC::GetPenScale(dc.IsPrinting());
    if (CDisegnaGraficoMFC::GetVerticalDirection(axisArea) < 0) {
        l = -l;
    }
    const int y0 = axisArea.top;
    Line(dc, axisArea.left, y0, axisArea.right, y0);
    if (min == max) {
        return;
    }
    const charts::StepRule rule =
        layoutKind == 3 ? charts::StepRule::NoFiveFromOne : charts::StepRule::OneTwoFive;
    const std::optional<SScaleTicks> ticks = charts::ComputeTicks(min, max, m, rule);
    if (!ticks) {
        return;
    }
    std::string adapted = format.empty() ? std::string("%.0f") : format;
    AdjustFormatDecimals(ticks->step, adapted);
    const SXAxisScale scale{axisArea, *ticks, l, y0};
    DrawXMinorsBefore(dc, scale);
    DrawXMajors(dc, scale, title, adapted, minorTicks);
    if (verticalGrid) {
        DrawXGrid(dc, scale, plotArea, gridPen != nullptr ? gridPen : &GridPen,
                  zeroPen != nullptr ? zeroPen : &ZeroLinePen);
    }
}

// --- Scale columns -------------------------------------------------------------------------------

struct CVEKGestionePlot::SColumnCall {
    const CRect* axisArea = nullptr;
    const CRect* plotArea = nullptr;
    const float* boundA = nullptr;
    const float* boundB = nullptr;
    const std::vector<const CChan*>* traces = nullptr;
    bool horizontalGrid = false;
    const std::vector<ScalaAsse>* scales = nullptr;
    bool minorTicks = false;
    CFont* font = nullptr;
    bool left = true;
};

namespace {

// One column while its labels are drawn, and the label rule's state.
struct SColumnDraw {
    bool left = true;
    int d = 1;     // 1: y down; -1: y up
    int x = 0;     // the axis line
    int outer = 0; // the column's far edge
    int cy = 0;    // text height
    const CChan* trace = nullptr;
    std::string format;
    bool nameDrawn = false;
};

void ColumnLabel(CDC& dc, const SColumnDraw& c, int top, const std::string& text) {
    const int width = dc.GetTextExtent(text).cx;
    (void)dc.TextOut(c.left ? c.x - 9 - width : c.x + 9, top, text);
}

CRect NameRect(const SColumnDraw& c, int top, int bottom) {
    return c.left ? CRect(c.outer + 1, top, c.x - 10, bottom)
                  : CRect(c.x + 10, top, c.outer - 1, bottom);
}

// The label of tick t at y; the column's name takes the first gap above a written label that
// holds it, or the label's own place when the gap is too small.
void TickLabel(CDC& dc, SColumnDraw& c, const SScaleTicks& ticks, double t, int y,
               int& previousTop) {
    const std::string text = base::FormatValue(c.format, t);
    const int cy = c.cy;
    const int d = c.d;
    const int centred = y - d * (cy / 2);
    if (t == ticks.hi) {
        ColumnLabel(dc, c, y, text);
        return;
    }
    if (t == ticks.lo) {
        ColumnLabel(dc, c, y - d * (cy - 1), text);
        previousTop = y - d * cy;
        return;
    }
    if (previousTop == -1) {
        ColumnLabel(dc, c, centred, text);
        previousTop = y - d * cy;
        return;
    }
    if (c.nameDrawn) {
        ColumnLabel(dc, c, centred, text);
        return;
    }
    constexpr UINT kCentred = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    const int below = y + d * (cy / 2);
    if (d * (previousTop - below) >= cy) {
        (void)dc.DrawText(c.trace->m_strUnit, NameRect(c, below, previousTop), kCentred);
        ColumnLabel(dc, c, centred, text);
    } else {
        // In the label's place, centred on the tick.
        (void)dc.DrawText(c.trace->m_strUnit, NameRect(c, centred, centred + d * cy), kCentred);
    }
    c.nameDrawn = true;
}

// The trace and the bounds of column i: its scale record's, or without records the first
// trace's with the call's bounds. False for a record that names no trace.
bool ColumnScale(const std::vector<CVEKGestionePlot::ScalaAsse>* scales,
                 const std::vector<const CChan*>& traces, const float* boundA, const float* boundB,
                 int i, const CChan*& trace, double& a, double& b) {
    if (scales != nullptr) {
        const CVEKGestionePlot::ScalaAsse& record = (*scales)[static_cast<std::size_t>(i)];
        if (record.m_nTrace < 0 || record.m_nTrace >= static_cast<int>(traces.size())) {
            return false;
        }
        trace = traces[static_cast<std::size_t>(record.m_nTrace)];
        a = record.m_fA;
        b = record.m_fB;
        return true;
    }
    trace = traces.front();
    a = boundA != nullptr ? *boundA : 0.0f;
    b = boundB != nullptr ? *boundB : a;
    return true;
}

// Column i of columns in the area: its axis line at the edge towards the plot, its far edge.
void PlaceColumn(SColumnDraw& c, const CRect& area, int i, int columns) {
    const int w = area.Width();
    if (c.left) {
        c.x = area.right - Share(w, i, columns);
        c.outer = area.right - Share(w, i + 1, columns);
    } else {
        c.x = area.left + Share(w, i, columns);
        c.outer = area.left + Share(w, i + 1, columns);
    }
}

// What the ticks of one column draw besides the column: the pens, the plot's grid (from the
// first column only) and the minor marks.
struct SColumnTicks {
    const CRect& area;
    const CRect& plot;
    bool firstColumn = false;
    bool horizontalGrid = false;
    bool minorTicks = false;
    CPen* axisPen = nullptr;
    CPen* gridPen = nullptr;
    CPen* zeroPen = nullptr;
};

// The column's minor and major marks with the labels, and the grid lines of the first column.
// Ticks below the column are left out, those above it sit on its top edge.
void DrawColumnTicks(CDC& dc, SColumnDraw& c, const SScaleTicks& ticks, const SColumnTicks& call,
                     int& previousTop) {
    const CRect& area = call.area;
    const int d = c.d;
    const int direction = c.left ? -1 : 1;
    const double scale = area.Height() / ticks.Range();
    const auto position = [&](double v) {
        return ClampPosition(area.bottom - RoundAddHalf((v - ticks.lo) * scale));
    };
    const auto belowBottom = [&](int y) { return d * (y - area.bottom) > 0; };
    const auto clampTop = [&](int y) { return d * (y - area.top) < 0 ? area.top : y; };
    const auto minor = [&](double v) {
        const int y = position(v);
        if (!belowBottom(y)) {
            const int at = clampTop(y);
            Line(dc, c.x, at, c.x + direction * 3, at);
        }
    };
    if (ticks.HasMinorsBefore()) {
        for (int q = 1; q <= 3; ++q) {
            minor(ticks.MinorBefore(q));
        }
    }
    for (int k = 0; k < ticks.majorCount; ++k) {
        const double t = ticks.Major(k);
        if (call.minorTicks) {
            for (int q = 1; q <= 3; ++q) {
                minor(ticks.MinorAfter(k, q));
            }
        }
        int y = position(t);
        if (belowBottom(y)) {
            continue;
        }
        y = clampTop(y);
        if (call.firstColumn && t > ticks.lo && t < ticks.hi) {
            (void)dc.SelectObject(t == 0 ? call.zeroPen : call.gridPen);
            if (call.horizontalGrid) {
                Line(dc, call.plot.left, y, call.plot.right, y);
            }
        }
        (void)dc.SelectObject(call.axisPen);
        Line(dc, c.x, y, c.x + direction * 6, y);
        TickLabel(dc, c, ticks, t, y, previousTop);
    }
}

// The plot's frame lines that the left columns close, or the right columns' inner edge.
void DrawColumnsFrame(CDC& dc, const CRect& area, const CRect& plot, bool left) {
    if (left) {
        Line(dc, plot.left, plot.top, plot.right, plot.top);
        Line(dc, plot.left, plot.bottom, plot.right, plot.bottom);
        Line(dc, area.right, area.top, area.right, area.bottom);
        Line(dc, plot.right, plot.top, plot.right, plot.bottom);
    } else {
        Line(dc, area.left, area.top, area.left, area.bottom);
    }
}

} // namespace

void CVEKGestionePlot::DrawLeftAxes(CDC& dc, const CRect& axisArea, const CRect& plotArea,
                                    const float* boundA, const float* boundB,
                                    const std::vector<const CChan*>& traces, bool horizontalGrid,
                                    const std::vector<ScalaAsse>* scales, bool minorTicks,
                                    CFont* font) {
    DrawAxes(dc, {&axisArea, &plotArea, boundA, boundB, &traces, horizontalGrid, scales, minorTicks,
                  font, true});
}

void CVEKGestionePlot::DrawRightAxes(CDC& dc, const CRect& axisArea, const CRect& plotArea,
                                     const float* boundA, const float* boundB,
                                     const std::vector<const CChan*>& traces, bool horizontalGrid,
                                     const std::vector<ScalaAsse>* scales, bool minorTicks,
                                     CFont* font) {
    DrawAxes(dc, {&axisArea, &plotArea, boundA, boundB, &traces, horizontalGrid, scales, minorTicks,
                  font, false});
}

void CVEKGestionePlot::DrawAxes(CDC& dc, const SColumnCall& call) {
    charts::CScopedDCState state(dc);
    const int cy = PrepareAxisText(dc, call.font, "123456", &AxisPen, AxisTextColour).cy;
    const CRect& area = *call.axisArea;
    const CRect& plot = *call.plotArea;
    const std::vector<const CChan*>& traces = *call.traces;
    const int m = charts::VerticalLabelCount(area.Height(), cy);
    const int d = CDisegnaGraficoMFC::GetVerticalDirection(area);
    const int columns = call.scales != nullptr ? static_cast<int>(call.scales->size())
                        : traces.empty()       ? 0
                                               : 1;
    int previousTop = -1;
    for (int i = 0; i < columns; ++i) {
        SColumnDraw c;
        c.left = call.left;
        c.d = d;
        c.cy = cy;
        double a = 0;
        double b = 0;
        if (!ColumnScale(call.scales, traces, call.boundA, call.boundB, i, c.trace, a, b)) {
            continue;
        }
        PlaceColumn(c, area, i, columns);
        Line(dc, c.x, area.top, c.x, area.bottom);
        if (c.trace == nullptr) {
            continue;
        }
        const std::optional<SScaleTicks> ticks = charts::ComputeTicks(a, b, m);
        if (!ticks) {
            continue;
        }
        c.format = c.trace->m_strFormat;
        AdjustFormatDecimals(ticks->step, c.format);
        const SColumnTicks ticksCall{
            area,     plot,     i == 0,      call.horizontalGrid, call.minorTicks,
            &AxisPen, &GridPen, &ZeroLinePen};
        DrawColumnTicks(dc, c, *ticks, ticksCall, previousTop);
    }
    (void)dc.SelectObject(&AxisPen);
    DrawColumnsFrame(dc, area, plot, call.left);
}

// --- Legend -------------------------------------------------------------------------------------

void CVEKGestionePlot::DrawLegend(CDC& dc, const CRect& plotArea, CFont* font,
                                  const std::vector<const CChan*>& traces, int layoutKind,
                                  const float* sidePosition) {
    if (traces.empty()) {
        return;
    }
    charts::CScopedDCState state(dc);
    SelectFontOrDefault(dc, font);
    const int cy = dc.GetTextExtent("8").cy;
    (void)dc.SelectObject(&AxisPen);
    (void)dc.SelectObject(&BackgroundBrush);
    (void)dc.SetTextColor(LegendTextColour);
    (void)dc.SetBkColor(BackgroundColour);
    (void)dc.SetBkMode(TRANSPARENT);
    (void)dc.SetTextAlign(TA_LEFT | TA_TOP);
    const int s = CDisegnaGraficoMFC::GetPenScale(dc.IsPrinting());
    const int d = CDisegnaGraficoMFC::GetVerticalDirection(plotArea);

    int widestName = 0;
    int widestValue = 0;
    for (const CChan* trace : traces) {
        widestName = std::max(widestName, static_cast<int>(dc.GetTextExtent(trace->m_strName).cx));
        if (trace->m_pCursorValue == nullptr) {
            continue;
        }
        std::string value = base::FormatValue(trace->m_strFormat, *trace->m_pCursorValue);
        if (trace->m_pRangeDelta != nullptr) {
            value += base::FormatValue("(" + trace->m_strFormat + ")", *trace->m_pRangeDelta);
        }
        value += trace->m_strExtra;
        widestValue = std::max(widestValue, static_cast<int>(dc.GetTextExtent(value).cx));
    }
    const bool values = CDisegnaGraficoMFC::IsLayoutKindOneOrEleven(layoutKind);
    int boxWidth = cy + 7 * s + widestName;
    int boxLeft = plotArea.right - 4 * s - boxWidth;
    int valueRight = plotArea.right - 6 * s;
    if (values) {
        boxWidth = cy + 8 * s + widestValue + widestName;
        const bool right = sidePosition == nullptr || *sidePosition < 0.5f;
        boxLeft = right ? plotArea.right - 4 * s - boxWidth : plotArea.left + 4 * s;
        valueRight = right ? plotArea.right - 6 * s : plotArea.left + 2 * s + boxWidth;
    }
    const int top = plotArea.top;
    for (std::size_t i = 0; i < traces.size(); ++i) {
        const CChan& trace = *traces[i];
        if (trace.m_fScaleA == trace.m_fScaleB) {
            continue;
        }
        const int row = static_cast<int>(i);
        const int rowTop = top + (row * (cy + 5) + 4) * d;
        const int rowBottom = top + ((row + 1) * (cy + 5) + 2) * d;
        (void)dc.SelectObject(&GridPen);
        (void)dc.Rectangle(boxLeft, rowTop, boxLeft + boxWidth, rowBottom);
        {
            CPen pen(PS_SOLID, 1, trace.m_crColor);
            CBrush brush(trace.m_crColor);
            (void)dc.SelectObject(&pen);
            (void)dc.SelectObject(&brush);
            (void)dc.Ellipse(boxLeft + 2, rowTop + 3, boxLeft + cy - 2, rowBottom - 3);
            (void)dc.SelectObject(&GridPen);
            (void)dc.SelectObject(&BackgroundBrush);
        }
        const int textTop = top + (row * (cy + 5) + 6) * d;
        (void)dc.TextOut(boxLeft + cy, textTop, trace.m_strName);
        if (values && trace.m_pCursorValue != nullptr) {
            const std::string value =
                base::FormatValue(trace.m_strFormat, *trace.m_pCursorValue) + trace.m_strExtra;
            (void)dc.TextOut(valueRight - dc.GetTextExtent(value).cx, textTop, value);
        }
    }
}
