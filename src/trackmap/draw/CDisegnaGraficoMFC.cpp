/*
 * Cuts a graph's rectangle into frame, plot, axis and optional areas, and makes and deletes the
 * GDI objects it is drawn with. The three layout routines share one path: the y direction, scale
 * and column counts are read first, the margins are taken off to get the frame, and the plot and
 * axis areas are derived from that frame before being written to the rectangles the caller passed.
 * They differ in whether the frame is split into bands and in how the right side is treated.
 * Nothing is kept between calls, but created GDI objects stay with the caller until it has them
 * deleted.
 */
#include "trackmap/draw/CDisegnaGraficoMFC.h"

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"

#include <cmath>

namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kPrintGrey = 0x808080;
constexpr COLORREF kScreenDashGrey = 0x969696;
constexpr int kScreenFontHeight = 35;
constexpr int kNormalWeight = 400;
constexpr int kThinWeight = 100;
// Escapement counts tenths of a degree, so this is a quarter turn.
constexpr int kDownward = -900;

struct SLayout {
    bool yUp = false;
    int s = 1; // the y-down sizes' scale
    CDisegnaGraficoMFC::SAxisCounts counts;
};

// The frame of a graph: margins by the column counts, room for a title and a lower band when
// they are asked for.
CRect Frame(const CRect& g, const SLayout& l, const CDisegnaGraficoMFC::SAreas& out) {
    // The request is made by the pointer alone: a non-null title or lower band changes the frame,
    // and with it every area derived from it.
    const bool title = out.title != nullptr;
    const bool lower = out.lowerBand != nullptr;
    // Larger y is higher here, so the top margin is subtracted and the bottom one added. Two left
    // columns and one right give side margins of 210 and 110.
    if (l.yUp) {
        return {g.left + 100 * l.counts.left + 10, g.top - (title ? 40 : 20),
                g.right - 100 * l.counts.right - 10, g.bottom + (lower ? 270 : 70)};
    }
    // One left column takes 44 on screen and 352 on paper, where s is 8.
    return {g.left + (40 * l.counts.left + 4) * l.s, g.top + (title ? 16 : 8) * l.s,
            g.right - (40 * l.counts.right + 4) * l.s, g.bottom - (lower ? 108 : 28) * l.s};
}

// Band band of count of the frame, the multiplication before the division.
CRect Band(const CRect& r, int band, int count) {
    // Without bands the whole frame is used, which also avoids dividing by zero.
    if (count <= 0) {
        return r;
    }
    // The sign carries the y direction, and the wider type keeps the products from overflowing.
    // Bands count from 0 at the top. For top 0, bottom 100 and three bands, band 1 runs from 33 to
    // 66 and band 2 starts at 66, so rounding leaves no gaps between neighbours.
    const long long span = static_cast<long long>(r.top) - r.bottom;
    return {r.left, static_cast<int>(r.top - span * band / count), r.right,
            static_cast<int>(r.top - span * (band + 1) / count)};
}

// The left axes beside a band.
CRect BandLeftAxes(const CRect& g, const CRect& p, bool yUp) {
    return {g.left, p.top, yUp ? p.left - 1 : p.left, p.bottom};
}

// Placed under the whole frame rather than under one band, so all bands of a graph share the same
// x axis area.
CRect BandXAxis(const CRect& g, const CRect& r, bool yUp) {
    return yUp ? CRect(r.left, r.bottom - 1, r.right, r.bottom - 68)
               : CRect(r.left, r.bottom, r.right, g.bottom);
}

// The optional rectangles every layout fills alike from its own A, X, B and P.
void FillOptional(const CDisegnaGraficoMFC::SAreas& out, const CRect& g, bool yUp, const CRect& a,
                  const CRect& x, const CRect& p, int rightSideLeft) {
    const int lowerTop = yUp ? x.bottom - 1 : x.bottom + 1;
    const int lowerBottom = yUp ? g.bottom + 10 : g.bottom - 4;
    if (out.lowerLeft != nullptr) {
        *out.lowerLeft = CRect(a.left, lowerTop, a.right, lowerBottom);
    }
    if (out.lowerBand != nullptr) {
        *out.lowerBand = CRect(x.left, lowerTop, x.right, lowerBottom);
    }
    // Starts at the edge the caller names: the end of the right axes, or the plot's own right edge
    // in the layout without them.
    if (out.rightSide != nullptr) {
        *out.rightSide = CRect(rightSideLeft, p.top, g.right, p.bottom);
    }
    if (out.title != nullptr) {
        *out.title = yUp ? CRect(p.left, g.top - 2, p.right, p.top + 2)
                         : CRect(p.left, g.top + 1, p.right, p.top - 1);
    }
}

// Lets a caller leave out any of the main rectangles by passing null.
void Store(CRect* target, const CRect& value) {
    if (target != nullptr) {
        *target = value;
    }
}

// The scale s is used only by the y-down sizes; a y-up page has fixed sizes whatever printing
// says.
SLayout LayoutOf(const CRect& graph, bool printing, int axisKind) {
    SLayout l;
    l.yUp = CDisegnaGraficoMFC::GetVerticalDirection(graph) < 0;
    l.s = CDisegnaGraficoMFC::GetPenScale(printing);
    l.counts = CDisegnaGraficoMFC::AxisCountsOfKind(axisKind);
    return l;
}

} // namespace

CDisegnaGraficoMFC::SAxisCounts CDisegnaGraficoMFC::AxisCountsOfKind(int kind) {
    switch (kind) {
    case 1:
        return {1, 0};
    case 2:
        return {1, 1};
    case 3:
        return {2, 1};
    case 4:
        return {2, 2};
    default:
        return {0, 0};
    }
}

// The entries alternate between left and right, so {1, 1, 1, 0} for kind 3 means two left axes and
// one right. This has to agree with AxisCountsOfKind, which reserves the margins for the same
// kinds.
CDisegnaGraficoMFC::AxisFlags CDisegnaGraficoMFC::AxisFlagsOfKind(int kind) {
    switch (kind) {
    case 1:
        return {1, 0, 0, 0};
    case 2:
        return {1, 1, 0, 0};
    case 3:
        return {1, 1, 1, 0};
    case 4:
        return {1, 1, 1, 1};
    default:
        return {0, 0, 0, 0};
    }
}

void CDisegnaGraficoMFC::FillBackground(CDC& dc, const CRect& rect, COLORREF screenColour,
                                        COLORREF printColour) {
    dc.FillSolidRect(rect, dc.IsPrinting() ? printColour : screenColour);
}

void CDisegnaGraficoMFC::CreateGdiObjects(CDC& dc, CFont& horizontalFont, CFont& verticalFont,
                                          CPen& framePen, CPen& axisPen, CPen* dashedPen,
                                          const CRect& graph, CBrush* green, CBrush* red,
                                          CBrush* blue, std::uint8_t charSet,
                                          COLORREF screenAxisColour) {
    (void)framePen.CreatePen(PS_SOLID, 0, kBlack);
    const bool printing = dc.IsPrinting();
    // Width 0 lets GDI choose the width that suits the height.
    int fontWidth = 0;
    int fontHeight = kScreenFontHeight;
    if (printing) {
        // A y-up graph 10010 wide and 7030 high gives a width of 80 and a height of 112. A y-down
        // rectangle makes the height negative, which CreateFont reads as character height instead
        // of cell height.
        fontWidth = static_cast<int>(std::trunc((graph.right - graph.left) * 0.008));
        fontHeight = static_cast<int>(std::trunc((graph.top - graph.bottom) * 0.016));
    }
    (void)axisPen.CreatePen(PS_SOLID, 0, printing ? kPrintGrey : screenAxisColour);
    // GDI draws dashes only with pens at most one unit wide, so a wider pen here would come out
    // solid.
    if (dashedPen != nullptr) {
        (void)dashedPen->CreatePen(PS_DASH, 0, printing ? kPrintGrey : kScreenDashGrey);
    }
    (void)horizontalFont.CreateFont(fontHeight, fontWidth, 0, 0, kNormalWeight, 0, 0, 0, charSet, 0,
                                    0, 0, 0, "Arial");
    (void)verticalFont.CreateFont(fontHeight, fontWidth, kDownward, 0, kThinWeight, 0, 0, 0,
                                  charSet, 0, 0, 0, 0, "Arial");
    // A COLORREF keeps red in its lowest byte, then green, then blue, so 0xC400 is green at 196 of
    // 255.
    if (green != nullptr) {
        (void)green->CreateSolidBrush(0xC400);
    }
    if (red != nullptr) {
        (void)red->CreateSolidBrush(0x0000FF);
    }
    if (blue != nullptr) {
        (void)blue->CreateSolidBrush(0xFF0000);
    }
}

// Counterpart of CreateGdiObjects, to be given the same optional objects. They should be selected
// out of the device context first, because GDI does not delete a pen or brush that is still
// selected.
void CDisegnaGraficoMFC::DeleteGdiObjects(CFont& horizontalFont, CFont& verticalFont,
                                          CPen& framePen, CPen& axisPen, CPen* dashedPen,
                                          CBrush* green, CBrush* red, CBrush* blue) {
    (void)framePen.DeleteObject();
    (void)axisPen.DeleteObject();
    if (dashedPen != nullptr) {
        (void)dashedPen->DeleteObject();
    }
    for (CBrush* brush : {green, blue, red}) {
        if (brush != nullptr) {
            (void)brush->DeleteObject();
        }
    }
    (void)horizontalFont.DeleteObject();
    (void)verticalFont.DeleteObject();
}

void CDisegnaGraficoMFC::ComputeAreasByAxisCount(const SAreasByAxisCount& request) {
    const CRect& g = request.graph;
    const SLayout l = LayoutOf(g, request.printing, request.kind);
    if (request.flags != nullptr) {
        *request.flags = AxisFlagsOfKind(request.kind);
    }
    const CRect r = Frame(g, l, request.out);
    // Y up, the plot gives up another 10 units on the right. For a graph 1000 wide and 800 high
    // with kind 2 and no title or lower band, the frame is 110 to 890 across and 780 to 70 down,
    // and the plot ends at 880.
    const CRect p = l.yUp ? CRect(r.left, r.top, r.right - 10, r.bottom) : r;
    // Y up, the axis areas begin at the graph's top, above the plot; y down they match the plot's
    // height.
    const CRect a =
        l.yUp ? CRect(g.left, g.top, p.left - 1, r.bottom) : CRect(g.left, p.top, p.left, p.bottom);
    const CRect b = l.yUp ? CRect(p.right, g.top, p.right + 100 * l.counts.right, r.bottom)
                          : CRect(p.right, p.top, g.right, p.bottom);
    // In the example above this is 110 to 880 across and 69 down to 2, just inside the graph's
    // bottom at 0.
    const CRect x = l.yUp ? CRect(p.left, p.bottom - 1, p.right, r.bottom - 68)
                          : CRect(r.left, r.bottom, r.right, g.bottom);
    Store(request.out.frame, r);
    Store(request.out.plot, p);
    Store(request.out.leftAxes, a);
    Store(request.out.rightAxes, b);
    Store(request.out.xAxis, x);
    FillOptional(request.out, g, l.yUp, a, x, p, b.right);
}

void CDisegnaGraficoMFC::ComputeAreasByAxisCountAndSide(const SAreasByAxisCountAndSide& request) {
    const CRect& g = request.graph;
    // The margins follow axisKind while the flags follow flagsKind, so a band can report fewer
    // axes than the frame leaves room for.
    const SLayout l = LayoutOf(g, request.printing, request.axisKind);
    if (request.flags != nullptr) {
        *request.flags = AxisFlagsOfKind(request.flagsKind);
    }
    const CRect r = Frame(g, l, request.out);
    const CRect p = Band(r, request.band, request.bandCount);
    const CRect a = BandLeftAxes(g, p, l.yUp);
    // Y up, the right axes span the graph's full height whatever the band; y down they follow the
    // band, as the left ones do in both cases.
    const CRect b = l.yUp ? CRect(p.right, g.top, p.right + 100 * l.counts.right, g.bottom)
                          : CRect(p.right, p.top, g.right, p.bottom);
    const CRect x = BandXAxis(g, r, l.yUp);
    Store(request.out.frame, r);
    Store(request.out.plot, p);
    Store(request.out.leftAxes, a);
    Store(request.out.rightAxes, b);
    Store(request.out.xAxis, x);
    FillOptional(request.out, g, l.yUp, a, x, p, b.right);
}

void CDisegnaGraficoMFC::ComputeAreasSingleAxis(const SAreasSingleAxis& request) {
    const CRect& g = request.graph;
    // Kind 1 reserves one left column and none on the right, leaving only the small fixed margin
    // there.
    const SLayout l = LayoutOf(g, request.printing, 1);
    const CRect r = Frame(g, l, request.out);
    const CRect p = Band(r, request.band, request.bandCount);
    const CRect a = BandLeftAxes(g, p, l.yUp);
    const CRect x = BandXAxis(g, r, l.yUp);
    Store(request.out.frame, r);
    Store(request.out.plot, p);
    Store(request.out.leftAxes, a);
    Store(request.out.xAxis, x);
    // With no right axes computed, the right-side area begins directly at the plot's edge.
    FillOptional(request.out, g, l.yUp, a, x, p, p.right);
}
