// Lines, rectangles, rounded shapes, regions, gradients and raster operations of the device
// context, checked pixel by pixel against where the framework puts them.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/CMemDC.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/gdi/StockObjects.h"
#include "platform/gdi/SystemLook.h"

#include "GdiTestImages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A COLORREF holds red in its low byte, so RGB(255, 0, 0) is 0x0000FF. White and black read the
// same in either byte order and can be written as plain numbers; red and blue go through RGB.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Scans the whole image, not just the area drawn on. Together with a few probes at known places,
// an exact count also rules out stray pixels elsewhere.
int CountNot(const QImage& image, COLORREF colour) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            n += PixelAt(image, x, y) != colour ? 1 : 0;
        }
    }
    return n;
}

} // namespace

// Each case checks the start pixel, the end pixel and the total count. A line covers as many
// pixels as its longer axis has steps, the start included and the end left out.
TEST(CDCLines, LineToLeavesItsEndPixelUndrawn) {
    struct SCase {
        CPoint from;
        CPoint to;
    };
    // Which end stays undrawn depends on the direction, so most lines appear both ways round.
    // Flat, steep, diagonal and uneven slopes are all present.
    const SCase cases[] = {
        {{2, 5}, {12, 5}},  {{12, 5}, {2, 5}},  {{5, 2}, {5, 12}},  {{5, 12}, {5, 2}},
        {{2, 2}, {12, 12}}, {{12, 12}, {2, 2}}, {{2, 12}, {12, 2}}, {{3, 4}, {14, 9}},
        {{14, 9}, {3, 4}},  {{4, 3}, {9, 14}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.from.x << "," << c.from.y << ") -> (" << c.to.x
                                        << "," << c.to.y << ")");
        QImage image = WhiteImage(16, 16);
        {
            // The inner scope ends the context before the image is read, so the checks see what
            // remains in the image once the context is gone.
            CImageDC dc(image);
            dc.MoveTo(c.from);
            ASSERT_TRUE(dc.LineTo(c.to));
            // The position moves onto the end point although that pixel is not drawn. A following
            // LineTo starts there and draws it, which is how chained lines join without a gap or a
            // double pixel.
            EXPECT_EQ(dc.GetCurrentPosition(), c.to);
        }
        EXPECT_EQ(PixelAt(image, c.from.x, c.from.y), kBlack) << Picture(image, 0, 0, 16, 16);
        EXPECT_EQ(PixelAt(image, c.to.x, c.to.y), kWhite) << Picture(image, 0, 0, 16, 16);
        // For (3,4) to (14,9) the steps are max(11, 5) = 11, so 11 pixels are expected: x 3 to 13,
        // one in each column.
        const int steps = std::max(std::abs(c.to.x - c.from.x), std::abs(c.to.y - c.from.y));
        EXPECT_EQ(CountNot(image, kWhite), steps);
    }
}

TEST(CDCLines, ALineFromJustOutsideTheImageWritesOnlyItsPixels) {
    // The image is the first rows of a larger buffer: a pixel written past its end shows there.
    constexpr int kWidth = 16;
    constexpr int kHeight = 8;
    // Two spare rows follow the 8 that the image shows. They start with all bits set, so a black
    // pixel written there changes the word.
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(kWidth) * (kHeight + 2),
                                      0xFFFFFFFFu);
    // This QImage constructor wraps the memory without copying it, with a stride of 16 * 4 = 64
    // bytes. The vector must therefore outlive the image and must not be resized while it is in
    // use.
    QImage image(reinterpret_cast<uchar*>(buffer.data()), kWidth, kHeight, kWidth * 4,
                 QImage::Format_RGB32);
    {
        CImageDC dc(image);
        dc.SelectStockObject(BLACK_PEN);
        // From the row below the last one up, and from the column right of the last one left.
        dc.MoveTo(3, kHeight);
        // The start (3, 8) would be word 8 * 16 + 3 = 131, inside the spare rows. Only y 7 down to
        // 2 may be written: 8 is outside the image and 1 is the undrawn end.
        dc.LineTo(3, 1);
        dc.MoveTo(kWidth, 5);
        // The start (16, 5) would be word 5 * 16 + 16 = 96, which is still inside the image memory
        // but belongs to the next row. A check of the spare rows alone would not notice it.
        dc.LineTo(8, 5);
    }
    // Starts at word 128, the first one after the image's last row.
    for (std::size_t i = static_cast<std::size_t>(kWidth) * kHeight; i < buffer.size(); ++i) {
        EXPECT_EQ(buffer[i], 0xFFFFFFFFu) << "pixel " << i - kWidth * kHeight << " past the end";
    }
    // Cutting off the outside start must not cost the first inside pixel: row 7 for the vertical
    // line, column 15 for the horizontal one.
    EXPECT_EQ(PixelAt(image, 3, kHeight - 1), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(image, 3, 2), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(image, kWidth - 1, 5), RGB(0, 0, 0));
    EXPECT_EQ(PixelAt(image, 9, 5), RGB(0, 0, 0));
    // The pixel past the end of row 5 is the first of row 6.
    EXPECT_EQ(PixelAt(image, 0, 6), RGB(255, 255, 255));
}

TEST(CDCLines, ZeroLengthLineAndPolylineFollowTheEndRule) {
    QImage image = WhiteImage(12, 12);
    {
        CImageDC dc(image);
        dc.MoveTo(3, 3);
        dc.LineTo(3, 3); // nothing
        const CPoint points[] = {{1, 6}, {6, 6}, {6, 10}, {9, 10}};
        ASSERT_TRUE(dc.Polyline(points, 4));
    }
    EXPECT_EQ(PixelAt(image, 3, 3), kWhite);
    EXPECT_EQ(PixelAt(image, 1, 6), kBlack);
    EXPECT_EQ(PixelAt(image, 6, 6), kBlack); // inner vertices are drawn
    EXPECT_EQ(PixelAt(image, 6, 10), kBlack);
    EXPECT_EQ(PixelAt(image, 9, 10), kWhite); // the last point is not
    // The three segments give 5, 4 and 3 pixels, 12 together. Each inner vertex is drawn once, by
    // the segment that starts there, since the segment that arrives leaves its end out.
    EXPECT_EQ(CountNot(image, kWhite), 5 + 4 + 3);
}

// With R2_NOTXORPEN a pixel d becomes not (p xor d), and doing that again with the same pen p
// gives d back; plain xor undoes itself in the same way. That holds only if both passes touch
// exactly the same pixels.
TEST(CDCLines, NotXorLineDrawnTwiceRestoresTheBackground) {
    QImage image = WhiteImage(40, 20);
    for (int x = 0; x < 40; ++x) {
        for (int y = 0; y < 20; ++y) {
            // The background differs from pixel to pixel, so a restored pixel must get its own old
            // value and not just some common colour. The largest channel values are 39 * 6 = 234
            // and 19 * 12 = 228, which fit a byte.
            image.setPixel(x, y, qRgb(x * 6, y * 12, 100));
        }
    }
    // A deep copy, independent of the pixels the context is about to change.
    const QImage before = image.copy();
    {
        CImageDC dc(image);
        CPen pen(PS_SOLID, 1, RGB(0x20, 0x40, 0x60));
        dc.SelectObject(&pen);
        dc.SetROP2(R2_NOTXORPEN);
        dc.MoveTo(1, 2);
        dc.LineTo(37, 17);
        // The second pass runs in the same direction as the first. Drawn backwards it would leave
        // out (1, 2) and draw (37, 17), and both end pixels would stay changed.
        dc.MoveTo(1, 2);
        dc.LineTo(37, 17);
        dc.SetROP2(R2_XORPEN);
        dc.MoveTo(35, 1);
        dc.LineTo(2, 15);
        dc.MoveTo(35, 1);
        dc.LineTo(2, 15);
    }
    EXPECT_EQ(image, before);
}

TEST(CDCLines, NotXorLineOnWhiteDrawsThePenColour) {
    QImage image = WhiteImage(10, 4);
    {
        CImageDC dc(image);
        // GDI draws a pen of width 0 one pixel wide, so it serves here like the width 1 pen of the
        // test before.
        CPen pen(PS_SOLID, 0, RGB(0x20, 0x40, 0x60));
        dc.SelectObject(&pen);
        dc.SetROP2(R2_NOTXORPEN);
        dc.MoveTo(0, 1);
        dc.LineTo(9, 1);
    }
    // not (pen xor white) = pen
    EXPECT_EQ(PixelAt(image, 4, 1), RGB(0x20, 0x40, 0x60));
}

TEST(CDCLines, DottedPenFillsItsGapsOnlyWhenOpaque) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
        SCOPED_TRACE(mode);
        QImage image = WhiteImage(20, 3);
        // Green is neither the pen, the background colour nor white, so a gap that was left alone
        // can be told from one that was painted.
        image.fill(qRgb(0, 255, 0));
        {
            CImageDC dc(image);
            CPen pen(PS_DOT, 1, kBlack);
            dc.SelectObject(&pen);
            dc.SetBkMode(mode);
            // The background colour is set in both modes, so it is the mode alone that decides
            // whether the gaps turn red or stay green.
            dc.SetBkColor(kRed);
            dc.MoveTo(0, 1);
            // The line covers x 0 to 11, two full periods of the six-pixel pattern.
            dc.LineTo(12, 1);
        }
        // Three on, three off.
        for (int x = 0; x < 12; ++x) {
            // x / 3 numbers the groups of three: 0 to 2 and 6 to 8 are pen, 3 to 5 and 9 to 11 are
            // gap.
            const bool on = (x / 3) % 2 == 0;
            const COLORREF gap = mode == OPAQUE ? kRed : RGB(0, 255, 0);
            EXPECT_EQ(PixelAt(image, x, 1), on ? kBlack : gap) << x;
        }
    }
}

// Rectangles are half-open: the right and bottom coordinates name the first column and row
// outside. The probes sit on both sides of those limits.
TEST(CDCShapes, FillRectAndFrameRectStopBeforeRightAndBottom) {
    QImage image = WhiteImage(20, 20);
    {
        CImageDC dc(image);
        CBrush red(kRed);
        CBrush blue(kBlue);
        // Covers x 2 to 7 and y 3 to 8, that is 6 by 6 pixels.
        dc.FillRect(CRect(2, 3, 8, 9), &red);
        // The frame is one pixel thick and lies within x 10 to 15 and y 10 to 17.
        dc.FrameRect(CRect(10, 10, 16, 18), &blue);
    }
    EXPECT_EQ(PixelAt(image, 2, 3), kRed);
    EXPECT_EQ(PixelAt(image, 7, 8), kRed);
    EXPECT_EQ(PixelAt(image, 8, 8), kWhite);
    EXPECT_EQ(PixelAt(image, 7, 9), kWhite);
    EXPECT_EQ(PixelAt(image, 10, 10), kBlue);
    EXPECT_EQ(PixelAt(image, 15, 17), kBlue);
    EXPECT_EQ(PixelAt(image, 15, 12), kBlue);
    EXPECT_EQ(PixelAt(image, 12, 17), kBlue);
    EXPECT_EQ(PixelAt(image, 12, 12), kWhite); // inside the frame
    EXPECT_EQ(PixelAt(image, 16, 12), kWhite);
    EXPECT_EQ(PixelAt(image, 12, 18), kWhite);
}

TEST(CDCShapes, RectangleDrawsItsPenInsideTheBox) {
    QImage image = WhiteImage(40, 20);
    {
        CImageDC dc(image);
        CBrush red(kRed);
        dc.SelectObject(&red);
        dc.Rectangle(2, 2, 10, 10); // black one-pixel pen
        CPen wide(PS_SOLID, 3, kBlue);
        dc.SelectObject(&wide);
        // The box covers 12 to 21 in x. The pen takes 12 to 14 and 19 to 21, which leaves 15 to 18
        // for the brush.
        dc.Rectangle(12, 2, 22, 12);
        dc.SelectStockObject(NULL_PEN);
        // The box would reach x 29 and y 7, but without a pen the brush stops at x 28 and y 6.
        // Code that fills with a null pen has to pass a box one larger to cover the same pixels.
        dc.Rectangle(24, 2, 30, 8);
    }
    EXPECT_EQ(PixelAt(image, 2, 2), kBlack);
    EXPECT_EQ(PixelAt(image, 9, 9), kBlack);
    EXPECT_EQ(PixelAt(image, 9, 5), kBlack);
    EXPECT_EQ(PixelAt(image, 3, 3), kRed);
    EXPECT_EQ(PixelAt(image, 8, 8), kRed);
    EXPECT_EQ(PixelAt(image, 10, 5), kWhite);
    EXPECT_EQ(PixelAt(image, 5, 10), kWhite);
    // Three pixels of pen inside the box, then the brush.
    EXPECT_EQ(PixelAt(image, 12, 6), kBlue);
    EXPECT_EQ(PixelAt(image, 14, 6), kBlue);
    EXPECT_EQ(PixelAt(image, 15, 6), kRed);
    EXPECT_EQ(PixelAt(image, 21, 6), kBlue);
    EXPECT_EQ(PixelAt(image, 22, 6), kWhite);
    // Without a pen the filled box is one pixel smaller each way.
    EXPECT_EQ(PixelAt(image, 24, 2), kRed);
    EXPECT_EQ(PixelAt(image, 28, 6), kRed);
    EXPECT_EQ(PixelAt(image, 29, 6), kWhite);
    EXPECT_EQ(PixelAt(image, 28, 7), kWhite);
}

TEST(CDCShapes, RoundRectAndEllipseKeepTheirCornersAndEdges) {
    QImage image = WhiteImage(60, 30);
    {
        CImageDC dc(image);
        CBrush red(kRed);
        dc.SelectObject(&red);
        // The corner ellipses are 10 wide and high, so they reach about 5 pixels along each side.
        // The probes at x 15 and y 12 are well clear of them, on the straight edges.
        dc.RoundRect(2, 2, 28, 22, 10, 10);
        dc.Ellipse(32, 2, 52, 22);
    }
    // Round rectangle: corners cut, straight edges on the box, the brush inside.
    EXPECT_EQ(PixelAt(image, 2, 2), kWhite);
    EXPECT_EQ(PixelAt(image, 27, 21), kWhite);
    EXPECT_EQ(PixelAt(image, 15, 2), kBlack);
    EXPECT_EQ(PixelAt(image, 15, 21), kBlack);
    EXPECT_EQ(PixelAt(image, 2, 12), kBlack);
    EXPECT_EQ(PixelAt(image, 27, 12), kBlack);
    EXPECT_EQ(PixelAt(image, 28, 12), kWhite);
    EXPECT_EQ(PixelAt(image, 15, 22), kWhite);
    EXPECT_EQ(PixelAt(image, 15, 12), kRed);
    // Walking in from the cut corner, the outline comes before the brush.
    int i = 0;
    // Walks the diagonal from the box corner to the first pixel that is not white. The bound of 10
    // ends the walk when nothing was drawn, and the check after it then fails.
    while (i < 10 && PixelAt(image, 2 + i, 2 + i) == kWhite) {
        ++i;
    }
    EXPECT_EQ(PixelAt(image, 2 + i, 2 + i), kBlack);
    // Two pixels past the first outline pixel leaves room for the outline's stair steps before the
    // brush is expected.
    EXPECT_EQ(PixelAt(image, 4 + i, 4 + i), kRed);
    // Ellipse: the outline touches the box's middle columns and rows.
    EXPECT_EQ(PixelAt(image, 32, 12), kBlack);
    EXPECT_EQ(PixelAt(image, 51, 12), kBlack);
    EXPECT_EQ(PixelAt(image, 42, 2), kBlack);
    EXPECT_EQ(PixelAt(image, 42, 21), kBlack);
    EXPECT_EQ(PixelAt(image, 42, 12), kRed);
    // Even one pixel in from the corner of its box the ellipse has drawn nothing yet.
    EXPECT_EQ(PixelAt(image, 33, 3), kWhite);
    EXPECT_EQ(PixelAt(image, 52, 12), kWhite);
}

// A pen and brush of one colour cover the shape the two colours would share between them, with
// every pen width and with a raster operation that reads the pixels; a null pen leaves the
// right column and bottom row to the background.
TEST(CDCShapes, OnePenAndBrushColourCoversWhatOutlineAndInsideCover) {
    for (const int width : {1, 3}) {
        for (const int rop2 : {R2_COPYPEN, R2_XORPEN}) {
            SCOPED_TRACE(std::to_string(width) + " " + std::to_string(rop2));
            // The pen is red in each picture and only the brush colour and pen style vary, so two
            // pictures of the same width and operation can differ only where the brush or the
            // style matters.
            auto draw = [&](COLORREF brushColour, int penStyle) {
                QImage image = WhiteImage(60, 30);
                CImageDC dc(image);
                CPen pen(penStyle, width, kRed);
                CBrush brush(brushColour);
                dc.SelectObject(&pen);
                dc.SelectObject(&brush);
                (void)dc.SetROP2(rop2);
                dc.RoundRect(2, 2, 28, 22, 10, 10);
                dc.Ellipse(32, 2, 52, 22);
                return image;
            };
            const QImage apart = draw(kBlue, PS_SOLID);
            const QImage together = draw(kRed, PS_SOLID);
            // The brush result is sampled from inside the round rectangle, because it depends on
            // the operation: blue copied is blue, but blue xor white is RGB(255, 255, 0), and red
            // xor white is RGB(0, 255, 255).
            const COLORREF blueThere = PixelAt(apart, 15, 12);
            const COLORREF redThere = PixelAt(together, 15, 12);
            int inside = 0;
            for (int y = 0; y < 30; ++y) {
                for (int x = 0; x < 60; ++x) {
                    const bool brushed = PixelAt(apart, x, y) == blueThere;
                    inside += brushed ? 1 : 0;
                    // Where the two-colour picture shows brush, the one-colour picture must show
                    // its own brush result; elsewhere the pictures must agree. With xor, a pixel
                    // covered by both pen and brush would be toggled twice and turn back to white.
                    EXPECT_EQ(PixelAt(together, x, y), brushed ? redThere : PixelAt(apart, x, y))
                        << x << "," << y;
                }
            }
            // Guards against an empty comparison: with hardly any brushed pixels the loop would
            // prove nothing about the inside. The threshold leaves room for the 3-pixel pen, which
            // takes a good part of both shapes.
            EXPECT_GT(inside, 300);
            // A null pen: the brush alone, short of the box's right column and bottom row.
            const QImage bare = draw(kRed, PS_NULL);
            // Row 20 of the ellipse is filled while row 21, the last row of its box, stays white.
            // The round rectangle is checked the same way on its last row 21 and last column 27.
            EXPECT_EQ(PixelAt(bare, 42, 12), redThere);
            EXPECT_EQ(PixelAt(bare, 42, 20), redThere);
            EXPECT_EQ(PixelAt(bare, 42, 21), kWhite);
            EXPECT_EQ(PixelAt(bare, 15, 21), kWhite);
            EXPECT_EQ(PixelAt(bare, 27, 12), kWhite);
        }
    }
}

TEST(CRgnCombine, OperationsKeepTheRightPixels) {
    struct SCase {
        // The four probe points stand for the four possible memberships: only in A, only in B, in
        // both and in neither. The flags give the expected answer for the first three; the fourth
        // is outside under each of these operations.
        int mode;
        bool onlyA, onlyB, both;
        // Only the intersection, (5,5)-(10,10), is a single rectangle and so SIMPLEREGION. The
        // other three results have steps or gaps and are COMPLEXREGION.
        int type;
    };
    // A = (0,0)-(10,10), B = (5,5)-(15,15); probes at (2,2), (12,12), (7,7), (12,2).
    const SCase cases[] = {
        {RGN_AND, false, false, true, SIMPLEREGION},
        {RGN_OR, true, true, true, COMPLEXREGION},
        {RGN_DIFF, true, false, false, COMPLEXREGION},
        {RGN_XOR, true, true, false, COMPLEXREGION},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.mode);
        CRgn a, b, r;
        ASSERT_TRUE(a.CreateRectRgn(0, 0, 10, 10));
        ASSERT_TRUE(b.CreateRectRgn(5, 5, 15, 15));
        // CombineRgn writes into an existing region, so the destination is created first, here as
        // an empty one.
        ASSERT_TRUE(r.CreateRectRgn(0, 0, 0, 0));
        EXPECT_EQ(r.CombineRgn(&a, &b, c.mode), c.type);
        EXPECT_EQ(r.PtInRegion(2, 2), c.onlyA);
        EXPECT_EQ(r.PtInRegion(12, 12), c.onlyB);
        EXPECT_EQ(r.PtInRegion(7, 7), c.both);
        // (12, 2) lies within the box round A and B but in neither of them, so a result that fell
        // back to the bounding box would fail here.
        EXPECT_FALSE(r.PtInRegion(12, 2));
        // The right and bottom limits are outside the region, so B's corner (15, 15) is not part
        // of it.
        EXPECT_FALSE(r.PtInRegion(15, 15));

        QImage image = WhiteImage(16, 16);
        {
            CImageDC dc(image);
            CBrush red(kRed);
            // Filling has to agree with PtInRegion: the same points are looked up again as pixels
            // below.
            EXPECT_TRUE(dc.FillRgn(&r, &red));
        }
        EXPECT_EQ(PixelAt(image, 2, 2), c.onlyA ? kRed : kWhite);
        EXPECT_EQ(PixelAt(image, 7, 7), c.both ? kRed : kWhite);
    }
    // Of the three regions only a is ever created; neither the second source nor the destination
    // holds anything to work with.
    CRgn missing, a, result;
    a.CreateRectRgn(0, 0, 4, 4);
    EXPECT_EQ(result.CombineRgn(&a, &missing, RGN_OR), RGN_ERROR); // result never created
}

TEST(CRgnShapes, RoundRectRegionFillsAndFramesItsPixels) {
    CRgn round;
    // The region covers x 0 to 19 and y 0 to 15, with quarter ellipses 4 pixels wide and high cut
    // at the corners.
    ASSERT_TRUE(round.CreateRoundRectRgn(0, 0, 20, 16, 8, 8));
    EXPECT_FALSE(round.PtInRegion(0, 0));
    EXPECT_FALSE(round.PtInRegion(19, 15));
    EXPECT_TRUE(round.PtInRegion(10, 0));
    EXPECT_TRUE(round.PtInRegion(0, 8));
    EXPECT_TRUE(round.PtInRegion(19, 8));
    EXPECT_FALSE(round.PtInRegion(20, 8));
    EXPECT_FALSE(round.PtInRegion(10, 16));
    CRect box;
    // The return value tells the kind of region and the argument receives its bounds. The cut
    // corners make it complex although the bounds are the full rectangle.
    EXPECT_EQ(round.GetRgnBox(&box), COMPLEXREGION);
    EXPECT_EQ(box, CRect(0, 0, 20, 16));

    QImage image = WhiteImage(24, 20);
    {
        CImageDC dc(image);
        CBrush blue(kBlue);
        // The frame lies inside the region: with a thickness of 1 the top edge is row 0 and the
        // bottom edge row 15, and row 1 is already free again at x 10.
        EXPECT_TRUE(dc.FrameRgn(&round, &blue, 1, 1));
    }
    EXPECT_EQ(PixelAt(image, 10, 0), kBlue);
    EXPECT_EQ(PixelAt(image, 10, 15), kBlue);
    EXPECT_EQ(PixelAt(image, 0, 8), kBlue);
    EXPECT_EQ(PixelAt(image, 19, 8), kBlue);
    EXPECT_EQ(PixelAt(image, 10, 1), kWhite);
    EXPECT_EQ(PixelAt(image, 10, 8), kWhite);
    EXPECT_EQ(PixelAt(image, 0, 0), kWhite);
}

TEST(CDCGradient, VerticalFillWithReversedCornersStillFills) {
    QImage image = WhiteImage(20, 12);
    {
        CImageDC dc(image);
        TRIVERTEX v[2];
        // The colour channels have 16 bits and the picture takes the high byte, so 0xFF00 is full
        // intensity.
        v[0] = {18, 0, 0xFF00, 0, 0, 0}; // top, right
        v[1] = {2, 10, 0, 0, 0xFF00, 0}; // bottom, left
        // The mesh entry holds indices into v, not coordinates. The two vertices span x 2 to 17
        // and y 0 to 9 whichever of them is further left.
        GRADIENT_RECT rect{0, 1};
        ASSERT_TRUE(dc.GradientFill(v, 2, &rect, 1, GRADIENT_FILL_RECT_V));
    }
    // The top row has exactly the colour of the vertex at y 0, across the full width.
    EXPECT_EQ(PixelAt(image, 2, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 17, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 18, 0), kWhite);
    EXPECT_EQ(PixelAt(image, 1, 5), kWhite);
    EXPECT_EQ(PixelAt(image, 10, 10), kWhite);
    // Row 5 of 10: half way (0xFF00 * 5 / 10 = 0x7F80, high byte 0x7F).
    EXPECT_EQ(PixelAt(image, 10, 5), RGB(0x7F, 0, 0x7F));
    // Row 9 of 10: red is 0xFF00 * 1 / 10 = 0x1980 and blue 0xFF00 * 9 / 10 = 0xE580, high bytes
    // 0x19 and 0xE5. The pure end colour would belong to row 10, which is outside, so it is never
    // reached.
    EXPECT_EQ(PixelAt(image, 10, 9), RGB(0x19, 0, 0xE5));
}

TEST(CDCGradient, HorizontalFillAndBadMeshes) {
    QImage image = WhiteImage(12, 4);
    {
        CImageDC dc(image);
        TRIVERTEX v[2] = {{0, 0, 0, 0, 0, 0}, {10, 4, 0, 0xFF00, 0, 0}};
        GRADIENT_RECT rect{0, 1};
        ASSERT_TRUE(dc.GradientFill(v, 2, &rect, 1, GRADIENT_FILL_RECT_H));
        // Index 5 points past the two vertices given, so the call has to be refused before it
        // reads one.
        GRADIENT_RECT bad{0, 5};
        EXPECT_FALSE(dc.GradientFill(v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
        // Here the mesh is good and the mode 7 is not one of the GRADIENT_FILL values.
        EXPECT_FALSE(dc.GradientFill(v, 2, &rect, 1, 7));
    }
    EXPECT_EQ(PixelAt(image, 0, 2), RGB(0, 0, 0));
    // Column 5 of 10 gets half of 0xFF00, which is 0x7F80 and so 0x7F. The refused calls came
    // after the good one and must have left it as it was.
    EXPECT_EQ(PixelAt(image, 5, 2), RGB(0, 0x7F, 0));
    EXPECT_EQ(PixelAt(image, 10, 2), kWhite);
}

// Inverting and xor drawing are their own inverse, so each operation is done twice over the same
// rectangle and the final image must equal the first.
TEST(CDCRasterOps, InvertAndFocusRectangleUndoThemselves) {
    QImage image = WhiteImage(30, 30);
    for (int y = 0; y < 30; ++y) {
        // The coloured diagonal runs through the rectangles, so the operations have to bring back
        // more than plain white.
        image.setPixel(y, y, qRgb(10, 200, 30));
    }
    const QImage before = image.copy();
    {
        CImageDC dc(image);
        dc.InvertRect(CRect(2, 2, 12, 12));
        // Each channel becomes 255 minus itself: 10, 200, 30 turns into 245, 55, 225.
        EXPECT_EQ(dc.GetPixel(5, 5), RGB(245, 55, 225));
        EXPECT_EQ(dc.GetPixel(4, 5), kBlack);
        dc.InvertRect(CRect(2, 2, 12, 12));
        dc.PatBlt(14, 14, 6, 6, DSTINVERT);
        dc.PatBlt(14, 14, 6, 6, DSTINVERT);
        dc.DrawFocusRect(CRect(3, 15, 25, 28));
        // Neighbouring pixels along the top edge differ, so the dots are one pixel long. The
        // second call must place its dots identically, or the image would not come back.
        EXPECT_NE(dc.GetPixel(3, 15), dc.GetPixel(4, 15)); // dotted
        dc.DrawFocusRect(CRect(3, 15, 25, 28));
    }
    EXPECT_EQ(image, before);
}

TEST(CDCEdges, RaisedAndSunkenEdgesUseTheSystemColours) {
    QImage image = WhiteImage(30, 30);
    CRect raised(1, 1, 13, 13);
    CRect sunken(15, 1, 27, 13);
    {
        CImageDC dc(image);
        // BF_ADJUST moves the rectangle in by the two pixels of the edge, so (1,1,13,13) comes
        // back as (3,3,11,11). The sunken call does not ask for it.
        EXPECT_TRUE(dc.DrawEdge(&raised, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST));
        EXPECT_TRUE(dc.DrawEdge(&sunken, EDGE_SUNKEN, BF_RECT));
        dc.Draw3dRect(CRect(2, 16, 10, 24), kRed, kBlue);
        // Draw3dRect leaves the context's background colour at its second colour. A caller that
        // draws opaque text afterwards has to set its own.
        EXPECT_EQ(dc.GetBkColor(), kBlue);
    }
    EXPECT_EQ(raised, CRect(3, 3, 11, 11));
    // A raised edge has two rings. At the upper left the light colour is outside and the highlight
    // inside; at the lower right the dark shadow is outside and the plain shadow inside.
    EXPECT_EQ(PixelAt(image, 1, 1), GetSysColor(COLOR_3DLIGHT));
    EXPECT_EQ(PixelAt(image, 2, 2), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(PixelAt(image, 12, 12), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(PixelAt(image, 11, 11), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelAt(image, 12, 1), GetSysColor(COLOR_3DDKSHADOW)); // corner goes to the dark side
    EXPECT_EQ(PixelAt(image, 6, 6), GetSysColor(COLOR_BTNFACE));
    // The sunken edge puts its shadows at the upper left, plain shadow outside and dark shadow
    // inside, and the highlight on the outer lower right.
    EXPECT_EQ(PixelAt(image, 15, 1), GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(PixelAt(image, 16, 2), GetSysColor(COLOR_3DDKSHADOW));
    EXPECT_EQ(PixelAt(image, 26, 12), GetSysColor(COLOR_BTNHIGHLIGHT));
    EXPECT_EQ(PixelAt(image, 20, 6), kWhite); // no middle asked
    EXPECT_EQ(PixelAt(image, 2, 16), kRed);
    // Of the four corners only the upper left takes the first colour; the upper right and lower
    // left already belong to the second.
    EXPECT_EQ(PixelAt(image, 9, 16), kBlue);
    EXPECT_EQ(PixelAt(image, 2, 23), kBlue);
    EXPECT_EQ(PixelAt(image, 9, 23), kBlue);
    EXPECT_EQ(PixelAt(image, 10, 20), kWhite);
}

TEST(CDCFrameControl, CheckBoxShowsItsMarkOnlyWhenChecked) {
    for (bool checked : {false, true}) {
        SCOPED_TRACE(checked);
        QImage image = WhiteImage(16, 16);
        {
            CImageDC dc(image);
            CRect box(1, 1, 14, 14);
            EXPECT_TRUE(dc.DrawFrameControl(&box, DFC_BUTTON,
                                            DFCS_BUTTONCHECK | (checked ? DFCS_CHECKED : 0)));
        }
        int black = 0;
        // The box covers 1 to 13, and the scan from 3 to 11 leaves out a two-pixel border on each
        // side. Dark pixels of the edge are therefore not counted as part of the mark.
        for (int y = 3; y < 12; ++y) {
            for (int x = 3; x < 12; ++x) {
                black += PixelAt(image, x, y) == kBlack ? 1 : 0;
            }
        }
        // The exact count fixes the size of the mark, and zero shows that an unchecked box has no
        // black pixel inside.
        EXPECT_EQ(black, checked ? 21 : 0);
        EXPECT_EQ(PixelAt(image, 1, 1), GetSysColor(COLOR_BTNSHADOW));
    }
}

TEST(CDCFrameControl, FlatCheckBoxHasAOnePixelShadowFrameAroundTheWindowColour) {
    // Flat, flat and checked, flat three-state and checked: the frame is one shadow pixel wide
    // and the box inside it starts at once, filled as the sunken box is filled.
    struct SCase {
        UINT state;
        COLORREF inside;
        // The number of pixels in the mark's colour, 0 when the box is not checked.
        int markPixels;
    };
    const std::vector<SCase> cases{
        {DFCS_BUTTONCHECK | DFCS_FLAT, GetSysColor(COLOR_WINDOW), 0},
        {DFCS_BUTTONCHECK | DFCS_FLAT | DFCS_CHECKED, GetSysColor(COLOR_WINDOW), 21},
        {DFCS_BUTTON3STATE | DFCS_FLAT | DFCS_CHECKED, GetSysColor(COLOR_BTNFACE), 21},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.state);
        QImage image = WhiteImage(20, 20);
        {
            CImageDC dc(image);
            CRect box(2, 2, 15, 15);
            EXPECT_TRUE(dc.DrawFrameControl(&box, DFC_BUTTON, c.state));
        }
        const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
        // The box (2,2,15,15) covers 2 to 14, so k runs along the full length of the four sides,
        // corners included.
        for (int k = 2; k < 15; ++k) {
            EXPECT_EQ(PixelAt(image, k, 2), shadow) << k;
            EXPECT_EQ(PixelAt(image, k, 14), shadow) << k;
            EXPECT_EQ(PixelAt(image, 2, k), shadow) << k;
            EXPECT_EQ(PixelAt(image, 14, k), shadow) << k;
        }
        // No second ring of the sunken edge.
        EXPECT_EQ(PixelAt(image, 3, 3), c.inside);
        EXPECT_EQ(PixelAt(image, 13, 13), c.inside);
        EXPECT_EQ(PixelAt(image, 1, 1), kWhite);
        // The mark colour follows from the expected fill: a three-state box on the button face has
        // a grey mark, the others use the window text colour. This works only while the window and
        // button face colours differ.
        const COLORREF mark = c.inside == GetSysColor(COLOR_BTNFACE)
                                  ? GetSysColor(COLOR_GRAYTEXT)
                                  : GetSysColor(COLOR_WINDOWTEXT);
        int marked = 0;
        // With a frame of one pixel the inside is 3 to 13, wider than in the sunken box, yet the
        // mark keeps its 21 pixels.
        for (int y = 3; y < 14; ++y) {
            for (int x = 3; x < 14; ++x) {
                marked += PixelAt(image, x, y) == mark ? 1 : 0;
            }
        }
        EXPECT_EQ(marked, c.markPixels);
    }
}

TEST(CDCPen, InsideFrameKeepsWideStrokesInsideRectanglesAndEllipsesAndIsSolidOnLines) {
    // A 3-pixel inside-frame pen on the rectangle (2, 2, 18, 18): the stroke covers 2..4 and
    // 15..17, nothing outside; the same rectangle with the solid pen of the same width draws
    // the same pixels, and a line of either pen covers the same pixels too.
    const auto draw = [](int style, bool ellipse) {
        QImage image = WhiteImage(20, 20);
        {
            CImageDC dc(image);
            // Only the style changes between calls; width and colours stay the same, so the
            // pictures can be compared whole.
            CPen pen(style, 3, kBlack);
            CBrush brush(kRed);
            dc.SelectObject(&pen);
            dc.SelectObject(&brush);
            if (ellipse) {
                dc.Ellipse(2, 2, 18, 18);
            } else {
                dc.Rectangle(2, 2, 18, 18);
            }
        }
        return image;
    };
    const QImage rect = draw(PS_INSIDEFRAME, false);
    // Rows 1 and 18 are the first ones outside the box, rows 2 and 17 its first and last. Row 4 is
    // the innermost row of the upper stroke, and at (5, 5) the brush begins.
    for (int k = 2; k < 18; ++k) {
        EXPECT_EQ(PixelAt(rect, k, 1), kWhite) << k;
        EXPECT_EQ(PixelAt(rect, k, 18), kWhite) << k;
        EXPECT_EQ(PixelAt(rect, k, 2), kBlack) << k;
        EXPECT_EQ(PixelAt(rect, k, 4), kBlack) << k;
        EXPECT_EQ(PixelAt(rect, k, 17), kBlack) << k;
    }
    EXPECT_EQ(PixelAt(rect, 5, 5), kRed);
    EXPECT_EQ(rect, draw(PS_SOLID, false));
    const QImage ellipse = draw(PS_INSIDEFRAME, true);
    // Scans the full width and height just outside the box, so a wide stroke that spilled over the
    // ellipse's edge at any point would show.
    for (int k = 0; k < 20; ++k) {
        EXPECT_EQ(PixelAt(ellipse, k, 1), kWhite) << k;
        EXPECT_EQ(PixelAt(ellipse, 1, k), kWhite) << k;
        EXPECT_EQ(PixelAt(ellipse, k, 18), kWhite) << k;
        EXPECT_EQ(PixelAt(ellipse, 18, k), kWhite) << k;
    }
    EXPECT_EQ(PixelAt(ellipse, 10, 2), kBlack);
    EXPECT_EQ(PixelAt(ellipse, 10, 10), kRed);
    const auto line = [](int style, int width) {
        QImage image = WhiteImage(20, 20);
        {
            CImageDC dc(image);
            CPen pen(style, width, kBlack);
            dc.SelectObject(&pen);
            dc.MoveTo(2, 10);
            dc.LineTo(17, 10);
        }
        return image;
    };
    // A line has no inside for the stroke to keep to, so both styles must give the same picture,
    // at width 3 and at width 1.
    EXPECT_EQ(line(PS_INSIDEFRAME, 3), line(PS_SOLID, 3));
    EXPECT_EQ(line(PS_INSIDEFRAME, 1), line(PS_SOLID, 1));
}

TEST(CDCObjects, MissingObjectsChangeNothingAndDrawNothing) {
    QImage image = WhiteImage(10, 10);
    {
        CImageDC dc(image);
        CPen empty;
        CBrush noBrush;
        // An object that was never created cannot be selected: the call returns null and the
        // current pen stays. Code that saves the return value to select it back later has to
        // expect null.
        EXPECT_EQ(dc.SelectObject(&empty), nullptr);
        // SelectObject is overloaded by object type; the cast picks the pen version, which a bare
        // nullptr could not.
        EXPECT_EQ(dc.SelectObject(static_cast<CPen*>(nullptr)), nullptr);
        dc.FillRect(CRect(0, 0, 10, 10), &noBrush);
        EXPECT_FALSE(dc.FillRgn(nullptr, &noBrush));
        CRgn noRegion;
        CBrush red(kRed);
        EXPECT_FALSE(dc.FillRgn(&noRegion, &red));
        // The stock black pen is still the one selected.
        LOGPEN lp;
        ASSERT_TRUE(dc.GetCurrentPen()->GetLogPen(&lp));
        EXPECT_EQ(lp.lopnColor, kBlack);
    }
    EXPECT_EQ(CountNot(image, kWhite), 0);

    // A pen destroyed while selected keeps drawing with what the context holds.
    QImage second = WhiteImage(10, 10);
    {
        CImageDC dc(second);
        {
            // The pen object is destroyed at the end of this scope, before the line is drawn.
            auto pen = std::make_unique<CPen>(PS_SOLID, 1, kRed);
            dc.SelectObject(pen.get());
        }
        dc.MoveTo(0, 5);
        dc.LineTo(9, 5);
    }
    EXPECT_EQ(PixelAt(second, 4, 5), kRed);

    // A context that was never attached refuses everything.
    CDC none;
    EXPECT_EQ(none.GetSafeHdc(), nullptr);
    EXPECT_FALSE(none.LineTo(5, 5));
    EXPECT_FALSE(none.Rectangle(0, 0, 4, 4));
    // CLR_INVALID has its high byte set, so it cannot be mistaken for a colour made by RGB.
    EXPECT_EQ(none.GetPixel(0, 0), CLR_INVALID);
}

TEST(CDCObjects, SelectObjectGivesThePreviousAndRestoreDCUndoesChanges) {
    QImage image = WhiteImage(20, 20);
    CImageDC dc(image);
    CPen red(PS_SOLID, 1, kRed);
    CPen* previous = dc.SelectObject(&red);
    // The very same stock object comes back, not just a pen with equal properties, so callers may
    // compare and reselect the pointer.
    EXPECT_EQ(previous, platform::StockPen(BLACK_PEN));
    EXPECT_EQ(dc.SelectObject(previous), &red);

    const int level = dc.SaveDC();
    // SaveDC returns the depth of the saved states, 1 for the first.
    EXPECT_EQ(level, 1);
    dc.SelectObject(&red);
    dc.SetTextColor(kBlue);
    dc.SetMapMode(MM_LOMETRIC);
    // The clip is given in the units of the mode just set. In MM_LOMETRIC y grows upwards, so the
    // bottom of a rectangle below the origin is negative.
    dc.IntersectClipRect(0, 0, 2, -2);
    EXPECT_TRUE(dc.RestoreDC(-1));
    // The -1 means the latest saved state. The one state was used up by the call before, so
    // nothing is left to restore.
    EXPECT_FALSE(dc.RestoreDC(-1));
    EXPECT_EQ(dc.GetTextColor(), kBlack);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    CRect clip;
    EXPECT_EQ(dc.GetClipBox(&clip), SIMPLEREGION);
    // The clip is back to the whole image, measured in pixels again because the mapping mode was
    // restored too.
    EXPECT_EQ(clip, CRect(0, 0, 20, 20));
    LOGPEN lp;
    dc.GetCurrentPen()->GetLogPen(&lp);
    EXPECT_EQ(lp.lopnColor, kBlack);
}

TEST(CDCClip, ClipRectanglesLimitEveryDrawing) {
    QImage image = WhiteImage(20, 20);
    {
        CImageDC dc(image);
        EXPECT_EQ(dc.IntersectClipRect(5, 5, 15, 15), SIMPLEREGION);
        // Cuts a hole over 8 to 11 in both directions. The region becomes complex, but its
        // bounding box stays (5,5,15,15), so GetClipBox alone does not reveal the hole.
        EXPECT_EQ(dc.ExcludeClipRect(8, 8, 12, 12), COMPLEXREGION);
        CRect box;
        dc.GetClipBox(&box);
        EXPECT_EQ(box, CRect(5, 5, 15, 15));
        EXPECT_FALSE(dc.PtVisible(10, 10));
        EXPECT_TRUE(dc.PtVisible(6, 6));
        // The fill and the line both ask for more than the clip allows. The clip limits the pixels
        // written, not the shape: the line starts at x 0 but appears only from x 5.
        dc.FillSolidRect(CRect(0, 0, 20, 20), kRed);
        dc.MoveTo(0, 6);
        dc.LineTo(20, 6);
    }
    EXPECT_EQ(PixelAt(image, 4, 4), kWhite);
    EXPECT_EQ(PixelAt(image, 5, 5), kRed);
    EXPECT_EQ(PixelAt(image, 10, 10), kWhite);
    EXPECT_EQ(PixelAt(image, 14, 14), kRed);
    EXPECT_EQ(PixelAt(image, 15, 15), kWhite);
    EXPECT_EQ(PixelAt(image, 3, 6), kWhite);
    // Row 6 passes above the hole, so the line is drawn there.
    EXPECT_EQ(PixelAt(image, 6, 6), kBlack);
}

TEST(CDCBrushes, HatchedBrushDrawsEveryEighthRow) {
    QImage image = WhiteImage(16, 16);
    {
        CImageDC dc(image);
        CBrush hatch(HS_HORIZONTAL, kBlue);
        // In transparent mode only the hatch lines are painted and the pixels between them are
        // left as they are.
        dc.SetBkMode(TRANSPARENT);
        dc.FillRect(CRect(0, 0, 16, 16), &hatch);
    }
    int rows = 0;
    for (int y = 0; y < 16; ++y) {
        // One column is enough to count horizontal lines, and the count does not depend on which
        // rows they fall on.
        rows += PixelAt(image, 3, y) == kBlue ? 1 : 0;
    }
    EXPECT_EQ(rows, 2);
    // Two rows of 16 pixels make 32, so the lines run the full width and nothing else is painted.
    EXPECT_EQ(CountNot(image, kWhite), 32);
}

TEST(CDCMemory, MemoryContextBlitsItsBitmap) {
    QImage screen = WhiteImage(30, 30);
    CImageDC dc(screen);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&dc));
    // Before a bitmap is selected the context draws on its 1x1 stock bitmap.
    EXPECT_TRUE(memory.Rectangle(0, 0, 5, 5));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 10, 8));
    // The bitmap selected before is kept because it has to be put back later, which frees the new
    // one for another context.
    CBitmap* old = memory.SelectObject(&bitmap);
    ASSERT_NE(old, nullptr);
    memory.FillSolidRect(CRect(0, 0, 10, 8), kRed);
    memory.FillSolidRect(CRect(2, 2, 4, 4), kBlue);
    // A bitmap is selected into one context at a time.
    CDC other;
    other.CreateCompatibleDC(&dc);
    EXPECT_EQ(other.SelectObject(&bitmap), nullptr);

    // The copy fills x 5 to 14 and y 6 to 13. The blue square at 2 to 3 in the bitmap lands at x 7
    // to 8 and y 8 to 9.
    ASSERT_TRUE(dc.BitBlt(5, 6, 10, 8, &memory, 0, 0, SRCCOPY));
    EXPECT_EQ(dc.GetPixel(5, 6), kRed);
    EXPECT_EQ(dc.GetPixel(7, 8), kBlue);
    EXPECT_EQ(dc.GetPixel(14, 13), kRed);
    EXPECT_EQ(dc.GetPixel(15, 13), kWhite);
    EXPECT_EQ(dc.GetPixel(14, 14), kWhite);
    // Xor of the same picture gives black.
    ASSERT_TRUE(dc.BitBlt(5, 6, 10, 8, &memory, 0, 0, SRCINVERT));
    EXPECT_EQ(dc.GetPixel(6, 7), kBlack);
    // Putting the old bitmap back releases this one, so the selection into the other context,
    // refused above, now succeeds.
    memory.SelectObject(old);
    EXPECT_NE(other.SelectObject(&bitmap), nullptr);
}

TEST(CDCMemory, ABitmapPaintedByItsOwnerStartsBlackRoundThePaintedPart) {
    // The painted rectangles of a back buffer: inside, across an edge, wholly outside, empty.
    const CRect painted[] = {CRect(2, 1, 7, 5), CRect(-3, 4, 4, 20), CRect(20, 0, 30, 8),
                             CRect(3, 3, 3, 6)};
    for (const CRect& p : painted) {
        SCOPED_TRACE(testing::Message()
                     << p.left << "," << p.top << " " << p.right << "," << p.bottom);
        CBitmap bitmap;
        // The last argument names the part the caller promises to paint itself; only the rest has
        // to be cleared. The context may be null here.
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(nullptr, 10, 8, p));
        const QImage& image = bitmap.Image();
        ASSERT_EQ(image.size(), QSize(10, 8));
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 10; ++x) {
                // Pixels inside the rectangle are not checked, since their content is up to the
                // owner. For (-3,4,4,20) that exempts x 0 to 3 and y 4 to 7; the outside and the
                // empty rectangle exempt nothing, so all 80 pixels must be black.
                if (!p.PtInRect(CPoint(x, y))) {
                    ASSERT_EQ(image.pixel(x, y), 0xFF000000u) << x << "," << y;
                }
            }
        }
    }
}

// Every raster operation of a block transfer, pixel for pixel against the operation worked on
// the two pictures, with the source and the destination partly outside their images, a clip
// rectangle, a source whose pixels carry no opaque alpha, and a copy within one context.
TEST(CDCMemory, BlockTransfersCombineEveryPixelByTheirOperation) {
    // x + 9 * y numbers the pixels of the 9-wide source, so neighbours get different values and a
    // shifted copy shows. The product can carry into the top byte, which is why colours are masked
    // to 24 bits before they are compared.
    const auto sourcePixel = [](int x, int y) { return 0x00103050u + 0x1F0B07u * (x + 9 * y); };
    const auto targetPixel = [](int x, int y) { return 0x00C08040u ^ (0x0D1113u * (x + 13 * y)); };
    struct SBox {
        int x, y, width, height;
    };
    struct SCase {
        const char* what;
        std::uint32_t rop;
        SBox dest;
        CPoint from;
        bool clip;
        bool translucent; // source pixels with alpha 0
    };
    const SCase cases[] = {
        {"copy", SRCCOPY, {2, 3, 8, 6}, {1, 1}, false, false},
        {"copy, source partly outside", SRCCOPY, {0, 0, 12, 10}, {-2, 3}, false, false},
        {"copy, destination partly outside", SRCCOPY, {-3, 7, 9, 6}, {0, 0}, false, false},
        {"copy, clipped", SRCCOPY, {0, 0, 9, 7}, {0, 0}, true, false},
        {"copy, translucent source", SRCCOPY, {1, 1, 9, 7}, {0, 0}, false, true},
        {"paint", SRCPAINT, {2, 3, 8, 6}, {1, 1}, false, false},
        {"and", SRCAND, {1, 0, 9, 7}, {0, 1}, false, true},
        {"invert", SRCINVERT, {0, 2, 9, 7}, {-1, 0}, true, false},
        {"not copy", NOTSRCCOPY, {4, 4, 9, 7}, {2, 2}, false, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // ARGB32 stores the low alpha as it is given. The expected values below ignore alpha, so a
        // transfer that blended by it would fail.
        QImage sourceImage(9, 7, c.translucent ? QImage::Format_ARGB32 : QImage::Format_RGB32);
        for (int y = 0; y < 7; ++y) {
            for (int x = 0; x < 9; ++x) {
                sourceImage.setPixel(x, y, sourcePixel(x, y) | (c.translucent ? 0u : 0xFF000000u));
            }
        }
        QImage image(12, 10, QImage::Format_RGB32);
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 12; ++x) {
                image.setPixel(x, y, targetPixel(x, y) | 0xFF000000u);
            }
        }
        const QImage before = image;
        {
            CImageDC source(sourceImage);
            CImageDC dc(image);
            if (c.clip) {
                (void)dc.IntersectClipRect(1, 2, 7, 9);
            }
            ASSERT_TRUE(dc.BitBlt(c.dest.x, c.dest.y, c.dest.width, c.dest.height, &source,
                                  c.from.x, c.from.y, c.rop));
        }
        for (int y = 0; y < 10; ++y) {
            for (int x = 0; x < 12; ++x) {
                // Maps a destination pixel back to its source pixel. In the second case the source
                // starts at (-2, 3): destination x 0 asks for column -2, which does not exist, and
                // x 2 for column 0.
                const int sx = c.from.x + x - c.dest.x;
                const int sy = c.from.y + y - c.dest.y;
                const bool inDest = x >= c.dest.x && x < c.dest.x + c.dest.width && y >= c.dest.y &&
                                    y < c.dest.y + c.dest.height;
                const bool inClip = !c.clip || (x >= 1 && x < 7 && y >= 2 && y < 9);
                const bool inSource = sx >= 0 && sx < 9 && sy >= 0 && sy < 7;
                const std::uint32_t d = before.pixel(x, y) & 0xFFFFFFu;
                std::uint32_t want = d;
                // A pixel changes only if it is in the destination rectangle, in the clip and
                // backed by a real source pixel; otherwise the old value must remain. Missing
                // source pixels do not count as black or white.
                if (inDest && inClip && inSource) {
                    const std::uint32_t s = sourcePixel(sx, sy) & 0xFFFFFFu;
                    switch (c.rop) {
                    case SRCCOPY:
                        want = s;
                        break;
                    case SRCPAINT:
                        want = d | s;
                        break;
                    case SRCAND:
                        want = d & s;
                        break;
                    case SRCINVERT:
                        want = d ^ s;
                        break;
                    // The one operation of the table left over is NOTSRCCOPY, the inverted source.
                    // A new operation in the table needs a case of its own here.
                    default:
                        want = ~s & 0xFFFFFFu;
                        break;
                    }
                }
                // The stored word: an RGB32 pixel keeps its alpha at 0xFF.
                const QRgb got = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
                if ((got & 0xFFFFFFu) != want || qAlpha(got) != 0xFF) {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << got << " for "
                                  << want;
                    // Leaves only the loop over x, so a wrong transfer reports at most one pixel
                    // per row.
                    break;
                }
            }
        }
    }

    // Within one context, overlapping: the source is read as it was before the copy.
    QImage image = WhiteImage(10, 4);
    for (int x = 0; x < 10; ++x) {
        image.setPixel(x, 1, 0xFF000000u | static_cast<QRgb>(x * 20));
    }
    {
        CImageDC dc(image);
        // Moves the row two pixels to the right onto itself. Copied in place from left to right,
        // pixel 4 would read pixel 2 after it was overwritten and get 0 instead of 40.
        ASSERT_TRUE(dc.BitBlt(2, 1, 8, 1, &dc, 0, 1, SRCCOPY));
    }
    for (int x = 2; x < 10; ++x) {
        EXPECT_EQ(image.pixel(x, 1) & 0xFFFFFFu, static_cast<QRgb>((x - 2) * 20));
    }
}

TEST(CDCMemory, BufferedDrawingReachesTheTargetWhenDone) {
    QImage screen = WhiteImage(20, 20);
    CImageDC dc(screen);
    dc.FillSolidRect(CRect(0, 0, 20, 20), kBlue);
    {
        CRect area(4, 4, 16, 16);
        CMemDC buffer(&dc, &area);
        // The checks below make sense only with a real buffer, so the test ends here without one.
        ASSERT_TRUE(buffer.IsBuffered());
        // The buffer is drawn on in the coordinates of the target: (6, 6) is the target's (6, 6)
        // and not an offset into the area.
        buffer->FillSolidRect(CRect(6, 6, 10, 10), kRed);
        EXPECT_EQ(dc.GetPixel(7, 7), kBlue);      // not yet
        EXPECT_EQ(buffer->GetPixel(5, 5), kBlue); // the buffer starts as the target
    }
    // The buffer reached the target when it went out of scope above, so a reader of the target
    // must wait for that.
    EXPECT_EQ(dc.GetPixel(7, 7), kRed);
    EXPECT_EQ(dc.GetPixel(5, 5), kBlue);
    EXPECT_EQ(dc.GetPixel(2, 2), kBlue);
}

TEST(CDCShapes, PolygonFillsByTheFillModeAndOutlinesEveryEdge) {
    // A five-pointed star drawn in one stroke: its middle is inside for WINDING only.
    const CPoint star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
    for (int mode : {ALTERNATE, WINDING}) {
        SCOPED_TRACE(mode);
        QImage image = WhiteImage(40, 40);
        {
            CImageDC dc(image);
            CBrush red(kRed);
            dc.SelectObject(&red);
            dc.SetPolyFillMode(mode);
            ASSERT_TRUE(dc.Polygon(star, 5));
        }
        // The outline runs twice round the middle. An even count is outside under ALTERNATE, while
        // under WINDING any count other than zero is inside.
        EXPECT_EQ(PixelAt(image, 20, 20), mode == WINDING ? kRed : kWhite);
        EXPECT_EQ(PixelAt(image, 20, 8), kRed); // a point of the star
        EXPECT_EQ(PixelAt(image, 20, 2), kBlack);
        EXPECT_EQ(PixelAt(image, 2, 14), kBlack);
        EXPECT_EQ(PixelAt(image, 3, 3), kWhite);
    }
}

TEST(CDCShapes, APolygonDrawnAtManyPlacesFillsWhatItsOwnRegionHolds) {
    // A marker shape, a star and a sliver, drawn again and again at other places, whole and cut
    // by the clip: each time the filled pixels are those of Qt's region of the polygon's corners
    // where it stands (in the clip), and no other; the outline is left out (a null pen).
    const std::vector<std::vector<CPoint>> shapes = {
        {{0, 8}, {4, 4}, {4, 0}, {-4, 0}, {-4, 4}},
        {{18, 0}, {29, 34}, {0, 12}, {36, 12}, {7, 34}},
        {{0, 0}, {23, 3}, {1, 2}},
    };
    // The first place returns later, so a shape is drawn again where it already stands after being
    // drawn elsewhere. Other places push it over the left edge of the image or across the clip.
    const CPoint places[] = {{10, 10}, {37, 5}, {10, 10}, {-3, 20}, {55, 48}, {21, 33}};
    const QRect clip(4, 3, 56, 50);
    for (std::size_t s = 0; s < shapes.size(); ++s) {
        for (int mode : {ALTERNATE, WINDING}) {
            SCOPED_TRACE(testing::Message() << "shape " << s << ", mode " << mode);
            QImage drawn = WhiteImage(64, 60);
            QImage expected = WhiteImage(64, 60);
            {
                CImageDC dc(drawn);
                CBrush red(kRed);
                dc.SelectObject(&red);
                dc.SelectStockObject(NULL_PEN);
                dc.SetPolyFillMode(mode);
                // QRect takes a width and height and its right and bottom are the last pixels
                // inside: (4,3,56,50) ends at 59 and 52. The clip wants the first pixel outside,
                // hence the + 1.
                dc.IntersectClipRect(clip.left(), clip.top(), clip.right() + 1, clip.bottom() + 1);
                for (const CPoint& at : places) {
                    // A copy is moved, because Offset changes the points in place and the shape is
                    // needed unmoved for the next place.
                    std::vector<CPoint> corners = shapes[s];
                    QPolygon polygon;
                    for (CPoint& c : corners) {
                        c.Offset(at.x, at.y);
                        polygon << QPoint(c.x, c.y);
                    }
                    ASSERT_TRUE(dc.Polygon(corners.data(), static_cast<int>(corners.size())));
                    const QRegion inside(polygon,
                                         mode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
                    // The rectangles of the region are walked with both ends included, as QRect
                    // counts them. The expected picture gathers the fills of all six places before
                    // it is compared.
                    for (const QRect& r : inside.intersected(clip)) {
                        for (int y = r.top(); y <= r.bottom(); ++y) {
                            for (int x = r.left(); x <= r.right(); ++x) {
                                expected.setPixel(x, y, qRgb(255, 0, 0));
                            }
                        }
                    }
                }
            }
            EXPECT_TRUE(drawn == expected);
        }
    }
}

namespace {

// The drawn pixels' largest distance from the ellipse inscribed in the box's pixels, in units of
// its radii scaled to pixels; and the drawn pixels themselves.
struct SArcInk {
    // In pixels; stays 0 when no pixel is drawn, so callers must check that there is ink before
    // they rely on it.
    double worst = 0.0;
    std::vector<CPoint> pixels;
};

// Expects a box at least two pixels wide and high, since the radii are divisors.
SArcInk ArcInk(const QImage& image, const CRect& box) {
    // The centre and radii are those of the pixels covered, so the exclusive right and bottom
    // count one less. For (10,10,111,111) the centre is (10 + 110) / 2 = 60 and the radius (110 -
    // 10) / 2 = 50.
    const double cx = (box.left + box.right - 1) / 2.0;
    const double cy = (box.top + box.bottom - 1) / 2.0;
    const double rx = (box.right - 1 - box.left) / 2.0;
    const double ry = (box.bottom - 1 - box.top) / 2.0;
    SArcInk ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (PixelAt(image, x, y) == kWhite) {
                continue;
            }
            ink.pixels.emplace_back(x, y);
            const double u = (x - cx) / rx;
            const double v = (y - cy) / ry;
            // The root is 1 on the ellipse. On the circle of radius 50 the pixel (60, 9) gives 51
            // / 50 = 1.02 and so a distance of 1 pixel. On a long ellipse the smaller radius
            // understates the distance at the far ends.
            const double off = std::abs(std::sqrt(u * u + v * v) - 1.0) * std::min(rx, ry);
            ink.worst = std::max(ink.worst, off);
        }
    }
    return ink;
}

bool Inked(const QImage& image, int x, int y) {
    return PixelAt(image, x, y) != kWhite;
}

} // namespace

TEST(CDCArc, RunsCounterClockwiseBetweenTheRadialPoints) {
    // A dial open at the bottom: from the lower right over the top to the lower left (240
    // degrees), and the same rays the other way round: the 120 degrees at the bottom.
    const CRect box(10, 10, 111, 111); // centre (60, 60), radius 50
    // The offsets (43, 25) have a length of about 49.7, so both points lie close to the circle, 30
    // degrees below its centre line.
    const CPoint lowerRight(60 + 43, 60 + 25);
    const CPoint lowerLeft(60 - 43, 60 + 25);
    const struct {
        const char* name;
        CPoint start;
        CPoint end;
        bool top;
        bool bottom;
    } kCases[] = {
        {"over the top", lowerRight, lowerLeft, true, false},
        {"under the bottom", lowerLeft, lowerRight, false, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        QImage image = WhiteImage(130, 130);
        {
            CImageDC dc(image);
            CPen pen(PS_SOLID, 1, kBlack);
            dc.SelectObject(&pen);
            // Only the order of the two points separates the cases: the arc runs counter-clockwise
            // on the screen from start to end, and swapping them gives the remaining part of the
            // circle.
            EXPECT_TRUE(dc.Arc(box, c.start, c.end));
            // The current position stays.
            EXPECT_EQ(dc.GetCurrentPosition(), CPoint(0, 0));
        }
        const SArcInk ink = ArcInk(image, box);
        ASSERT_FALSE(ink.pixels.empty());
        EXPECT_LE(ink.worst, 1.2); // a pixel's rounding and the chords
        EXPECT_EQ(Inked(image, 60, 10), c.top) << Picture(image, 50, 8, 20, 5);
        EXPECT_EQ(Inked(image, 60, 110), c.bottom) << Picture(image, 50, 106, 20, 5);
        // The sides belong to the upper arc only.
        EXPECT_EQ(Inked(image, 10, 60), c.top);
        EXPECT_EQ(Inked(image, 110, 60), c.top);
        for (const CPoint& p : ink.pixels) {
            // Nothing past the rays (30 degrees below the centre line, with a pixel's grace).
            const bool lower = p.y > 60 + 25 + 1;
            // Row 85 holds the ray points. The upper arc may reach down to row 86 and the lower
            // one up to row 84.
            const bool upper = p.y < 60 + 25 - 1;
            EXPECT_FALSE(c.top ? lower : upper) << p.x << "," << p.y;
        }
    }
}

TEST(CDCArc, FollowsAnEllipseAndEqualRaysDrawItWhole) {
    const CRect box(5, 5, 206, 106); // radii 100 and 50
    QImage image = WhiteImage(220, 120);
    {
        CImageDC dc(image);
        CPen pen(PS_SOLID, 1, kBlue);
        dc.SelectObject(&pen);
        // The ray through a far point meets the ellipse where the ray does, not where the
        // point's angle on a circle would.
        EXPECT_TRUE(dc.Arc(box, CPoint(400, 55), CPoint(400, 55)));
    }
    const SArcInk ink = ArcInk(image, box);
    // The box is twice as wide as high, so an arc drawn as a circle would miss this limit.
    EXPECT_LE(ink.worst, 1.2);
    // The four extreme points of the ellipse must be drawn, so the arc is whole and equal rays do
    // not mean an empty one.
    EXPECT_TRUE(Inked(image, 105, 5));
    EXPECT_TRUE(Inked(image, 105, 105));
    EXPECT_TRUE(Inked(image, 5, 55));
    EXPECT_TRUE(Inked(image, 205, 55));
    // An arc has no inside: the brush is not used and the centre stays white.
    EXPECT_EQ(PixelAt(image, 105, 55), kWhite);
}

TEST(CDCArc, AWidePenDrawsAThickArcAndTheRecordKeepsTheCall) {
    const CRect box(10, 10, 111, 111);
    QImage image = WhiteImage(130, 130);
    {
        CImageDC dc(image);
        CPen pen(PS_SOLID, 3, kRed);
        dc.SelectObject(&pen);
        // The rays point straight right and straight left, so the counter-clockwise run is the
        // upper half.
        EXPECT_TRUE(dc.Arc(box, CPoint(120, 60), CPoint(0, 60)));
    }
    // Three pixels across at the top, nothing at the bottom.
    EXPECT_EQ(PixelAt(image, 60, 9), kRed);
    // The curve itself is at y 10 and the pen lies evenly on both sides of it, rows 9 to 11.
    // Unlike Rectangle, a wide arc therefore reaches one pixel outside its box.
    EXPECT_EQ(PixelAt(image, 60, 10), kRed);
    EXPECT_EQ(PixelAt(image, 60, 11), kRed);
    EXPECT_EQ(PixelAt(image, 60, 13), kWhite);
    EXPECT_EQ(PixelAt(image, 60, 110), kWhite);

    CRecordingDC recording(CSize(130, 130));
    // Recording keeps the box and the two points as they were passed, start before end, and not
    // the pixels or the chords drawn from them.
    EXPECT_TRUE(recording.Arc(box, CPoint(120, 60), CPoint(0, 60)));
    const std::vector<SDrawRecord> arcs = recording.RecordsOf(SDrawRecord::Op::Arc);
    ASSERT_EQ(arcs.size(), 1U);
    EXPECT_EQ(arcs[0].rect, box);
    EXPECT_EQ(arcs[0].points, (std::vector<CPoint>{CPoint(120, 60), CPoint(0, 60)}));
    // A context never attached draws nothing and fails.
    CDC none;
    EXPECT_FALSE(none.Arc(box, CPoint(120, 60), CPoint(0, 60)));
}
