#pragma once
// The chart-frame painter: the horizontal value axis under a plot, vertical scale columns left
// and right of it, the grid lines that continue the ticks across the plot, the plot frame and a
// boxed legend, drawn from the rectangles, ranges and traces its caller gives (it keeps no chart
// data). The second base of the X-Y, histogram and frequency views. Its module also holds the
// splitters with which a printed page is divided into header, body and footer and its header
// into title, information and map areas, and the test whether the printer page stands upright.
//
// Every drawing operation leaves the context's objects, colours and modes as it found them.

#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CPen.h"

#include <cstdint>
#include <string>
#include <vector>

class CChan;
class CDC;
class CFont;

class CVEKGestionePlot {
public:
    // One vertical scale column: its two bounds in either order (the smaller is the column's
    // minimum) and the index, in the caller's trace list, of the trace whose unit and format the
    // column shows.
    struct ScalaAsse {
        float m_fA = 0.0f;
        float m_fB = 0.0f;
        std::int32_t m_nTrace = 0;
    };

    // screenStyle: set by the plot views, which draw in pixels on screen and on paper.
    explicit CVEKGestionePlot(bool screenStyle);
    virtual ~CVEKGestionePlot();
    CVEKGestionePlot(const CVEKGestionePlot&) = delete;
    CVEKGestionePlot& operator=(const CVEKGestionePlot&) = delete;

    // The tick-label format for a tick step, adapted in place: from a step of 1 a format with
    // "." becomes "%.0f"; below 1 a format with "." but no ".0" stays and any other becomes
    // "%0.<n>f" with the fewest decimals n that show the step.
    static void AdjustFormatDecimals(double step, std::string& format);

    // The axis along the top edge of axisArea with its labels below; the vertical grid across
    // plotArea. Pens and font may be none (the painter's own, the default GUI font); an empty
    // format is "%.0f" and an empty title is not drawn. Layout kind 3 never steps by 5 x 10^k
    // for 10^k >= 1.
    void DrawXAxis(CDC& dc, const CRect& axisArea, const CRect& plotArea, COLORREF textColour,
                   CPen* gridPen, CFont* font, float min, float max, int layoutKind,
                   const std::string& title, const std::string& format, CPen* axisPen,
                   CPen* zeroPen, bool verticalGrid, bool minorTicks);
    // Scale columns filling axisArea, counted from its right edge, ticks pointing left; then the
    // plot frame. With scales, one column per record (a record whose trace index lies outside
    // the trace list draws nothing); without, one column over the two pointed-to bounds with
    // trace 0, or none when there are no traces. The first column draws the horizontal grid.
    void DrawLeftAxes(CDC& dc, const CRect& axisArea, const CRect& plotArea, const float* boundA,
                      const float* boundB, const std::vector<const CChan*>& traces,
                      bool horizontalGrid, const std::vector<ScalaAsse>* scales, bool minorTicks,
                      CFont* font);
    // The same right of the plot: columns counted from the left, ticks pointing right; only the
    // left edge of the area is drawn at the end.
    void DrawRightAxes(CDC& dc, const CRect& axisArea, const CRect& plotArea, const float* boundA,
                       const float* boundB, const std::vector<const CChan*>& traces,
                       bool horizontalGrid, const std::vector<ScalaAsse>* scales, bool minorTicks,
                       CFont* font);
    // One boxed row per trace (a trace with equal scale ends leaves its row empty); kinds 1 and
    // 11 show the cursor values, at the right edge while *sidePosition is below 0.5 (or none),
    // else at the left edge.
    void DrawLegend(CDC& dc, const CRect& plotArea, CFont* font,
                    const std::vector<const CChan*>& traces, int layoutKind,
                    const float* sidePosition);

    // The text colour of the axes (black); the histogram view also writes its own texts in it.
    [[nodiscard]] COLORREF GetAxisTextColour() const { return AxisTextColour; }
    [[nodiscard]] bool IsScreenStyle() const { return m_bScreenStyle; }

    COLORREF AxisTextColour = 0x000000;
    CPen AxisPen;
    COLORREF GridColour = 0xD2D2D2;
    CPen GridPen;
    CPen ZeroLinePen;
    COLORREF BackgroundColour = 0xFFFFFF;
    CBrush BackgroundBrush;
    COLORREF LegendTextColour = 0x000000;

private:
    struct SColumnCall;
    void DrawAxes(CDC& dc, const SColumnCall& call);
    bool m_bScreenStyle;
};

// Each fills the destination from the source with integer divisions truncating toward zero, so
// that a page whose y grows upwards (bottom below top in numbers) divides the same way.
// h = bottom - top, w = right - left of the source.

// The top eighth: left, top, right, top + h / 8.
void SplitRectHeader(const CRect& source, CRect& destination);
// Between header and footer: left, top + h / 8, right, bottom - h / 7.
void SplitRectBody(const CRect& source, CRect& destination);
// The bottom seventh: left, bottom - h / 7, right, bottom.
void SplitRectFooter(const CRect& source, CRect& destination);
// The top quarter, without the right fifth unless the whole width is asked for.
void SplitHeaderTitle(const CRect& source, CRect& destination, bool wholeWidth);
// The right fifth, full height (the map area).
void SplitHeaderLogo(const CRect& source, CRect& destination);
// Below the top quarter, without the right fifth unless the whole width is asked for.
void SplitHeaderInfo(const CRect& source, CRect& destination, bool wholeWidth);

// True without a printer device context; otherwise whether the page is not wider than high in
// device pixels.
[[nodiscard]] bool IsPortraitPrinter(const CDC* printerDC);
