// The graph layout routines: rectangles of both orientations worked out by hand from the
// margins (100 units a column on a y-up page, 40 pixels times the pen scale on a y-down one),
// bands cut with the multiplication before the division, and the graph's drawing objects.

#include "trackmap/draw/CDisegnaGraficoMFC.h"

#include "platform/gdi/CBrush.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/CRecordingDC.h"

#include <gtest/gtest.h>

#include <string>

namespace graphlayouttest {

using Flags = CDisegnaGraficoMFC::AxisFlags;

// Checks the graph layout and drawing-object routines against rectangles, colours and font fields
// fixed in advance. A layout request carries the graph rectangle, the axis kind and a list of
// output pointers; the routine writes through these, and the tests read the locals they name. SAll
// holds one full result, so a table row can state its expectation in the shape the helper returns.
// Its flags start at 9, a value no row expects, which exposes a flag left unwritten even where 0
// is expected.
struct SAll {
    CRect r, p, a, b, x;
    Flags flags{9, 9, 9, 9};
};

SAll ByCount(int kind, bool printing, const CRect& graph) {
    SAll s;
    CDisegnaGraficoMFC::SAreasByAxisCount request;
    request.kind = kind;
    request.flags = &s.flags;
    request.printing = printing;
    request.graph = graph;
    // The pointers go by position: frame, plot, left axes, right axes, x axis. They aim into the
    // local s, so the request must not be used after this function returns.
    request.out = {&s.r, &s.p, &s.a, &s.b, &s.x};
    CDisegnaGraficoMFC::ComputeAreasByAxisCount(request);
    return s;
}

TEST(CDisegnaGraficoMFC, AreasByAxisCountOnScreenAndPaper) {
    struct Case {
        const char* name;
        int kind;
        bool printing;
        CRect graph;
        SAll expected;
    };
    // Kind 3 has two axis columns on the left and one on the right: on screen 4 + 2 x 40 = 84 and
    // 1000 - 4 - 40 = 956, with 8 kept above and 28 below. Printing y down multiplies these
    // margins by 8, to 672, 7648, 64 and 4576. Kind 5 lays out like kind 0, without columns. Y up,
    // kind 4 starts at 10 + 2 x 100 = 210 and its plot ends at 1780, 10 short of the frame.
    const Case cases[] = {
        {"kind 3 on screen",
         3,
         false,
         CRect(0, 0, 1000, 600),
         {CRect(84, 8, 956, 572),
          CRect(84, 8, 956, 572),
          CRect(0, 8, 84, 572),
          CRect(956, 8, 1000, 572),
          CRect(84, 572, 956, 600),
          {1, 1, 1, 0}}},
        {"kind 3 printing y down",
         3,
         true,
         CRect(0, 0, 8000, 4800),
         {CRect(672, 64, 7648, 4576),
          CRect(672, 64, 7648, 4576),
          CRect(0, 64, 672, 4576),
          CRect(7648, 64, 8000, 4576),
          CRect(672, 4576, 7648, 4800),
          {1, 1, 1, 0}}},
        {"kind 0",
         0,
         false,
         CRect(0, 0, 1000, 600),
         {CRect(4, 8, 996, 572),
          CRect(4, 8, 996, 572),
          CRect(0, 8, 4, 572),
          CRect(996, 8, 1000, 572),
          CRect(4, 572, 996, 600),
          {0, 0, 0, 0}}},
        {"kind 5",
         5,
         false,
         CRect(0, 0, 1000, 600),
         {CRect(4, 8, 996, 572),
          CRect(4, 8, 996, 572),
          CRect(0, 8, 4, 572),
          CRect(996, 8, 1000, 572),
          CRect(4, 572, 996, 600),
          {0, 0, 0, 0}}},
        {"kind 4 y up",
         4,
         false,
         CRect(0, 1000, 2000, 0),
         {CRect(210, 980, 1790, 70),
          CRect(210, 980, 1780, 70),
          CRect(0, 1000, 209, 70),
          CRect(1780, 1000, 1980, 70),
          CRect(210, 69, 1780, 2),
          {1, 1, 1, 1}}},
        {"kind 1 y up printing keeps its units",
         1,
         true,
         CRect(0, 1000, 2000, 0),
         {CRect(110, 980, 1990, 70),
          CRect(110, 980, 1980, 70),
          CRect(0, 1000, 109, 70),
          CRect(1980, 1000, 1980, 70),
          CRect(110, 69, 1980, 2),
          {1, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SAll s = ByCount(c.kind, c.printing, c.graph);
        EXPECT_EQ(s.r, c.expected.r);
        EXPECT_EQ(s.p, c.expected.p);
        EXPECT_EQ(s.a, c.expected.a);
        EXPECT_EQ(s.b, c.expected.b);
        EXPECT_EQ(s.x, c.expected.x);
        EXPECT_EQ(s.flags, c.expected.flags);
    }
}

TEST(CDisegnaGraficoMFC, OptionalAreasMakeRoomAndAreLeftAloneWhenNotAsked) {
    // Differs from each rectangle expected here, so a write to t in the second half would show.
    const CRect untouched(1, 2, 3, 4);
    CRect r, p, a, b, x, t, l, z, y;
    CDisegnaGraficoMFC::SAreasByAxisCount request;
    request.kind = 0;
    request.graph = CRect(0, 0, 1000, 600);
    request.out = {&r, &p, &a, &b, &x, &t, &l, &z, &y};
    CDisegnaGraficoMFC::ComputeAreasByAxisCount(request);
    // With the four extra areas requested the frame's top moves from 8 to 16 and its bottom from
    // 572 to 492; the end of this test has the figures without them.
    EXPECT_EQ(r, CRect(4, 16, 996, 492));
    EXPECT_EQ(x, CRect(4, 492, 996, 600));
    EXPECT_EQ(t, CRect(4, 1, 996, 15));
    // An area without width is still written: both sides sit on the graph's right edge, 1000,
    // while its height follows the frame.
    EXPECT_EQ(l, CRect(1000, 16, 1000, 492));
    EXPECT_EQ(z, CRect(4, 601, 996, 596));
    EXPECT_EQ(y, CRect(0, 601, 4, 596));

    t = untouched;
    // The shorter list puts the last four pointers back to their defaults, so the frame regains
    // its room and t keeps the value just stored.
    request.out = {&r, &p, &a, &b, &x};
    request.flags = nullptr;
    CDisegnaGraficoMFC::ComputeAreasByAxisCount(request);
    EXPECT_EQ(r, CRect(4, 8, 996, 572));
    EXPECT_EQ(t, untouched);
}

TEST(CDisegnaGraficoMFC, BandsShareTheFrameAndKeepTheLargestMargins) {
    // A frame 400 high: graph 436 high less 8 above and 28 below.
    CRect r, p, a, b, x;
    Flags flags{};
    CDisegnaGraficoMFC::SAreasByAxisCountAndSide side;
    side.bandCount = 4;
    side.band = 2;
    // The two kinds are separate inputs. Kind 1 gives this band's flags, while kind 4 sets the
    // margins, 4 + 2 x 40 = 84 on both sides, so bands with fewer axes still line up with the
    // others.
    side.flagsKind = 1;
    side.axisKind = 4;
    side.flags = &flags;
    side.graph = CRect(0, 0, 1000, 436);
    side.out = {&r, &p, &a, &b, &x};
    CDisegnaGraficoMFC::ComputeAreasByAxisCountAndSide(side);
    EXPECT_EQ(r, CRect(84, 8, 916, 408));
    // Bands count from 0: band 2 of 4 runs from 8 + 2 x 400 / 4 = 208 to 8 + 3 x 400 / 4 = 308.
    EXPECT_EQ(p, CRect(84, 208, 916, 308));
    EXPECT_EQ(a, CRect(0, 208, 84, 308));
    EXPECT_EQ(b, CRect(916, 208, 1000, 308));
    EXPECT_EQ(x, CRect(84, 408, 916, 436));
    EXPECT_EQ(flags, (Flags{1, 0, 0, 0})); // the band's own count

    // A y-up page: bands go down from the frame's top, the right axes span the whole height.
    side.graph = CRect(0, 1000, 2000, 0);
    side.band = 1;
    side.bandCount = 3;
    CDisegnaGraficoMFC::ComputeAreasByAxisCountAndSide(side);
    EXPECT_EQ(r, CRect(210, 980, 1790, 70));
    // The frame is 980 - 70 = 910 high, which three does not divide. 910 / 3 truncates to 303 and
    // 1820 / 3 to 606, so band 1 runs from 677 down to 374.
    EXPECT_EQ(p, CRect(210, 980 - 910 / 3, 1790, 980 - 1820 / 3));
    EXPECT_EQ(a, CRect(0, p.top, 209, p.bottom));
    EXPECT_EQ(b, CRect(1790, 1000, 1990, 0));
    EXPECT_EQ(x, CRect(210, 69, 1790, 2));

    CRect single;
    CDisegnaGraficoMFC::SAreasSingleAxis one;
    one.bandCount = 4;
    one.band = 3;
    one.graph = CRect(0, 0, 1000, 436);
    // The null entry is the right axes' place, which this layout accepts as not wanted. One column
    // on the left gives 4 + 40 = 44.
    one.out = {&r, &single, &a, nullptr, &x};
    CDisegnaGraficoMFC::ComputeAreasSingleAxis(one);
    EXPECT_EQ(r, CRect(44, 8, 996, 408));
    EXPECT_EQ(single, CRect(44, 308, 996, 408));
    EXPECT_EQ(a, CRect(0, 308, 44, 408));
    EXPECT_EQ(x, CRect(44, 408, 996, 436));
    one.printing = true;
    one.graph = CRect(0, 0, 8000, 4800);
    one.bandCount = 1;
    one.band = 0;
    CDisegnaGraficoMFC::ComputeAreasSingleAxis(one);
    // Margins times 8 again: 44 x 8 = 352, 8000 - 4 x 8 = 7968, 8 x 8 = 64 and 4800 - 28 x 8 =
    // 4576.
    EXPECT_EQ(r, CRect(352, 64, 7968, 4576));
}

TEST(CDisegnaGraficoMFC, BackgroundTakesThePrintColourOnPaper) {
    for (const bool printing : {false, true}) {
        SCOPED_TRACE(printing);
        CRecordingDC dc(CSize(100, 100));
        dc.SetPrinting(printing);
        CDisegnaGraficoMFC::FillBackground(dc, CRect(10, 10, 50, 50), 0x0000FF, 0x00FF00);
        // A COLORREF keeps red in its low byte, so the screen pixel is red and the printed one
        // green.
        EXPECT_EQ(dc.GetPixel(20, 20), printing ? 0x00FF00u : 0x0000FFu);
    }
}

TEST(CDisegnaGraficoMFC, DrawingObjectsOnScreenAndPaper) {
    struct Case {
        bool printing;
        CRect graph;
        int height, width;
        COLORREF axis, dashed;
    };
    // Printing replaces both the caller's axis colour 0x123456 and the dashed pen's lighter grey
    // with 0x808080. A font width of 0 leaves the character width to the font mapper; paper asks
    // for 24 explicitly.
    const Case cases[] = {
        {false, CRect(0, 0, 1000, 600), 35, 0, 0x123456, 0x969696},
        {true, CRect(0, 2000, 3000, 0), 32, 24, 0x808080, 0x808080},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.printing);
        CRecordingDC dc(CSize(100, 100));
        dc.SetPrinting(c.printing);
        CFont horizontal, vertical;
        CPen frame, axis, dashed;
        CBrush green, red, blue;
        CDisegnaGraficoMFC::CreateGdiObjects(dc, horizontal, vertical, frame, axis, &dashed,
                                             c.graph, &green, &red, &blue, 128, 0x123456);
        LOGFONT h{}, v{};
        ASSERT_TRUE(horizontal.GetLogFont(&h));
        ASSERT_TRUE(vertical.GetLogFont(&v));
        EXPECT_EQ(h.lfHeight, c.height);
        EXPECT_EQ(h.lfWidth, c.width);
        EXPECT_EQ(h.lfWeight, 400);
        EXPECT_EQ(h.lfEscapement, 0);
        EXPECT_EQ(h.lfCharSet, 128);
        EXPECT_EQ(std::string(h.lfFaceName), "Arial");
        EXPECT_EQ(v.lfHeight, c.height);
        EXPECT_EQ(v.lfWeight, 100);
        // Escapement counts tenths of a degree counter-clockwise, so -900 turns the text a quarter
        // turn clockwise and it reads downwards.
        EXPECT_EQ(v.lfEscapement, -900);
        LOGPEN pen{};
        ASSERT_TRUE(frame.GetLogPen(&pen));
        EXPECT_EQ(pen.lopnColor, 0u);
        // A GDI pen of width 0 draws one device pixel wide whatever the mapping.
        EXPECT_EQ(pen.lopnWidth.x, 0);
        ASSERT_TRUE(axis.GetLogPen(&pen));
        EXPECT_EQ(pen.lopnColor, c.axis);
        ASSERT_TRUE(dashed.GetLogPen(&pen));
        EXPECT_EQ(pen.lopnColor, c.dashed);
        LOGBRUSH brush{};
        ASSERT_TRUE(green.GetLogBrush(&brush));
        EXPECT_EQ(brush.lbColor, 0xC400u);
        ASSERT_TRUE(red.GetLogBrush(&brush));
        EXPECT_EQ(brush.lbColor, 0x0000FFu);
        ASSERT_TRUE(blue.GetLogBrush(&brush));
        EXPECT_EQ(brush.lbColor, 0xFF0000u);
        CDisegnaGraficoMFC::DeleteGdiObjects(horizontal, vertical, frame, axis, &dashed, &green,
                                             &red, &blue);
        // After deletion the wrappers hold no object, so reading a description back fails; one
        // font, one pen and one brush are tried.
        EXPECT_FALSE(horizontal.GetLogFont(&h));
        EXPECT_FALSE(axis.GetLogPen(&pen));
        EXPECT_FALSE(blue.GetLogBrush(&brush));
    }
}

TEST(CDisegnaGraficoMFC, SmallQueries) {
    EXPECT_EQ(CDisegnaGraficoMFC::GetPenScale(true), 8);
    EXPECT_EQ(CDisegnaGraficoMFC::GetPenScale(false), 1);
    // Top 10 over bottom 0 means y grows upwards, hence -1. A rectangle without height counts as y
    // down and gives 1.
    EXPECT_EQ(CDisegnaGraficoMFC::GetVerticalDirection(CRect(0, 10, 5, 0)), -1);
    EXPECT_EQ(CDisegnaGraficoMFC::GetVerticalDirection(CRect(0, 0, 5, 0)), 1);
    // The range takes in the neighbours 0, 2, 10 and 12 of the two kinds that must match.
    for (int kind = 0; kind <= 12; ++kind) {
        EXPECT_EQ(CDisegnaGraficoMFC::IsLayoutKindOneOrEleven(kind), kind == 1 || kind == 11);
    }
}

} // namespace graphlayouttest
