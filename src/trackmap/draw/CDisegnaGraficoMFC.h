#pragma once
// The layout and drawing-resource routines of the graph-like windows (the X-Y, histogram and
// frequency views and the axis painter): a graph's rectangle cut into frame, plot area, axis
// bands and optional title and legend areas; the pens, fonts and brushes of a graph; backgrounds
// filled differently on screen and on paper. A mix-in without data: every routine is static.
//
// A rectangle whose bottom is above its top in numbers (a y-up printer page) is laid out with
// fixed sizes in the page's units; any other (pixels, y down) with sizes scaled by 8 on paper.

#include "platform/ColorRef.h"
#include "platform/Rect.h"

#include <array>
#include <cstdint>

class CBrush;
class CDC;
class CFont;
class CPen;

class CDisegnaGraficoMFC {
public:
    // First left, first right, second left, second right axis present (1) or not (0).
    using AxisFlags = std::array<int, 4>;

    // The rectangles a layout fills; the optional ones (title, right-side area, lower band,
    // lower-left band) only when given, and asking for the title or the lower band also makes
    // room for it.
    struct SAreas {
        CRect* frame = nullptr;
        CRect* plot = nullptr;
        CRect* leftAxes = nullptr;
        CRect* rightAxes = nullptr; // not filled by ComputeAreasSingleAxis
        CRect* xAxis = nullptr;
        CRect* title = nullptr;
        CRect* rightSide = nullptr;
        CRect* lowerBand = nullptr;
        CRect* lowerLeft = nullptr;
    };

    // The axis kind counts scale columns: 1 one left, 2 one left and one right, 3 two left and
    // one right, 4 two and two, any other none.
    struct SAreasByAxisCount {
        int kind = 0;
        AxisFlags* flags = nullptr; // may be none
        bool printing = false;
        CRect graph;
        SAreas out;
    };
    // Band band of bandCount horizontal bands of the frame; margins from the axis kind, the
    // flags from the flags kind.
    struct SAreasByAxisCountAndSide {
        int bandCount = 1;
        int band = 0;
        int flagsKind = 0;
        int axisKind = 0;
        AxisFlags* flags = nullptr;
        bool printing = false;
        CRect graph;
        SAreas out;
    };
    // One left axis, no right one.
    struct SAreasSingleAxis {
        int bandCount = 1;
        int band = 0;
        bool printing = false;
        CRect graph;
        SAreas out;
    };

    // The rectangle in the print colour when the context prints, else in the screen colour.
    static void FillBackground(CDC& dc, const CRect& rect, COLORREF screenColour,
                               COLORREF printColour);
    [[nodiscard]] static int GetPenScale(bool printing) { return printing ? 8 : 1; }
    // -1 when the rectangle's bottom is above its top (y up), else 1.
    [[nodiscard]] static int GetVerticalDirection(const CRect& rect) {
        return rect.bottom < rect.top ? -1 : 1;
    }
    [[nodiscard]] static bool IsLayoutKindOneOrEleven(int kind) { return kind == 1 || kind == 11; }

    // Frame pen solid, width 0, black; on paper the axis and dashed pens grey 0x808080 and the
    // fonts 0.8 % of the graph's width wide and 1.6 % of (top - bottom) high, on screen the axis
    // pen in the screen colour, the dashed pen 0x969696 and the fonts 35 high in the face's own
    // width. Fonts "Arial", the horizontal one weight 400, the vertical one weight 100 with
    // escapement -900 (running downward). Brushes green 0xC400, red 0x0000FF, blue 0xFF0000.
    // The optional pen and brushes are made only when given.
    static void CreateGdiObjects(CDC& dc, CFont& horizontalFont, CFont& verticalFont,
                                 CPen& framePen, CPen& axisPen, CPen* dashedPen, const CRect& graph,
                                 CBrush* green, CBrush* red, CBrush* blue, std::uint8_t charSet,
                                 COLORREF screenAxisColour);
    // The two pens first, then the given dashed pen and brushes (dashed, green, blue, red), then
    // the two fonts.
    static void DeleteGdiObjects(CFont& horizontalFont, CFont& verticalFont, CPen& framePen,
                                 CPen& axisPen, CPen* dashedPen, CBrush* green, CBrush* red,
                                 CBrush* blue);

    static void ComputeAreasByAxisCount(const SAreasByAxisCount& request);
    static void ComputeAreasByAxisCountAndSide(const SAreasByAxisCountAndSide& request);
    static void ComputeAreasSingleAxis(const SAreasSingleAxis& request);

    // Left and right column counts of an axis kind, and its flags record.
    struct SAxisCounts {
        int left = 0;
        int right = 0;
    };
    [[nodiscard]] static SAxisCounts AxisCountsOfKind(int kind);
    [[nodiscard]] static AxisFlags AxisFlagsOfKind(int kind);
};
