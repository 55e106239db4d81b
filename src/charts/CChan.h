#pragma once
// One trace of the chart engine: the samples of one channel of one shown segment with its pen,
// texts, vertical scale and x range; also an x-axis scale of a strip chart (a range, format,
// unit and colour without samples) and the channel record of the X-Y, histogram and frequency
// views. A plain data holder: the strip chart reads its fields while drawing.

#include "charts/TraceArrays.h"
#include "platform/ColorRef.h"
#include "platform/gdi/CPen.h"

#include <memory>
#include <string>

class CTLXTratto;

class CChan {
public:
    // Empty texts, format "%.0f", zero scale and x range, no samples, black, width 2, pen made.
    CChan();
    ~CChan();
    CChan(const CChan&) = delete;
    CChan& operator=(const CChan&) = delete;

    // Frees the samples it holds (as FreeData), then keeps the arrays, points m_pX, m_pY and
    // m_pPenFlags into them and stores their count and the x range.
    void SetData(STraceArrays&& arrays, float x0, float x1);
    // Frees the arrays and clears their pointers; the count stays as it is.
    void FreeData();

    // Store the colour (and width) and make the pen again.
    void SetColor(COLORREF colour);
    void SetColorAndWidth(COLORREF colour, int width);
    // Deletes the pen, then makes a solid one of m_nWidth and m_crColor.
    void CreatePen();
    void DeletePen();

    std::unique_ptr<CPen> m_pPen;
    std::string m_strName;   // shown in the cursor's value box
    std::string m_strUnit;   // printed once per vertical scale
    std::string m_strFormat; // one number's printf format, printed through base::FormatValue
    std::string m_strExtra;  // a note printed after the value by the axis painter's legend
    // Vertical scale ends in display units, either order; equal ends: no usable scale. For an
    // x-axis scale this is its range.
    float m_fScaleA = 0.0f;
    float m_fScaleB = 0.0f;
    // The x values at the graph's left and right edges; equal: the trace is not drawn.
    float m_fX0 = 0.0f;
    float m_fX1 = 0.0f;
    // A scale column of its own beside the graph (an axis trace), or for an x-axis scale a
    // row under it.
    bool m_bShowScale = false;
    // Point k is (m_pX[k], m_pY[k]); a pen flag of exactly 1 draws a line to it, anything else
    // moves; the flag of point 0 is never read. A NaN value is a gap. The pointers point into
    // the arrays the trace holds (SetData).
    float* m_pX = nullptr;
    float* m_pY = nullptr;
    int* m_pPenFlags = nullptr;
    int m_nCount = 0;
    // Live values of the source channel (not owned, each may be null): at the cursor, its
    // difference to the range reference, and that difference per second.
    const float* m_pCursorValue = nullptr;
    const float* m_pRangeDelta = nullptr;
    const float* m_pRangeRate = nullptr;
    bool m_bRangeLine = false; // range mode: a reference line and a row in the value box
    bool m_bShowRate = false;  // the range row prints the rate too
    COLORREF m_crColor = 0;
    int m_nWidth = 2; // pen width in logical units
    // The segment an x-axis scale stands for (not owned), recorded with its row and swatch so a
    // hit maps to its segment; null by default.
    CTLXTratto* m_pSegment = nullptr;

private:
    STraceArrays m_arrays;
};
