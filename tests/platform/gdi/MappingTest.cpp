// Mapping modes of the device context: metric modes grow upwards and map their units by the
// device's resolution; origins shift; clip boxes come back in logical units.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CImageDC.h"

#include "GdiTestImages.h"

#include <gtest/gtest.h>

TEST(CDCMapping, HimetricMaps2540UnitsToOneInch) {
    QImage image = WhiteImage(250, 250, 100);
    CImageDC dc(image);
    ASSERT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 100);
    EXPECT_EQ(dc.SetMapMode(MM_HIMETRIC), MM_TEXT);
    CPoint p(2540, -2540);
    dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(100, 100));
    CPoint back(100, 100);
    dc.DPtoLP(&back);
    EXPECT_EQ(back, CPoint(2540, -2540));
    // One inch square below and right of the origin (y grows upwards).
    dc.FillSolidRect(CRect(0, 0, 2540, -2540), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 99, 99), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 100, 50), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(image, 50, 100), 0xFFFFFFu);
    CSize size(2540, 1270);
    dc.LPtoDP(&size);
    EXPECT_EQ(size, CSize(100, 50));
}

TEST(CDCMapping, LometricPrintsDownwardsFromAShiftedOrigin) {
    QImage image = WhiteImage(300, 300, 254); // one unit of 0.1 mm is one pixel
    CImageDC dc(image);
    dc.SetMapMode(MM_LOMETRIC);
    dc.SetViewportOrg(10, 290); // origin at the bottom-left corner
    CPen pen(PS_SOLID, 0, 0);
    dc.SelectObject(&pen);
    dc.MoveTo(0, 0);
    dc.LineTo(0, 200); // upwards
    EXPECT_EQ(PixelAt(image, 10, 290), 0u);
    EXPECT_EQ(PixelAt(image, 10, 91), 0u);
    EXPECT_EQ(PixelAt(image, 10, 90), 0xFFFFFFu); // the end point
    CRect clip;
    dc.GetClipBox(&clip);
    EXPECT_EQ(clip, CRect(-10, 290, 290, -10));
    // Font heights are logical units too: 25 units at 254 dpi are 25 pixels.
    LOGFONT lf;
    lf.lfHeight = -25;
    lf.lfFaceName = "Arial";
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 25);
    // Text measured with CALCRECT grows downwards in y-up units.
    CRect r(0, 100, 0, 100);
    const int h = dc.DrawText("Lap 1", &r, DT_SINGLELINE | DT_CALCRECT);
    EXPECT_EQ(r.bottom, 100 - h);
    EXPECT_GT(r.right, 0);
}

TEST(CDCMapping, WindowAndViewportOriginsShiftDrawing) {
    QImage image = WhiteImage(40, 40);
    CImageDC dc(image);
    dc.SetWindowOrg(100, 100);
    dc.SetViewportOrg(5, 5);
    dc.FillSolidRect(CRect(100, 100, 102, 102), RGB(0, 255, 0));
    EXPECT_EQ(PixelAt(image, 5, 5), RGB(0, 255, 0));
    EXPECT_EQ(PixelAt(image, 6, 6), RGB(0, 255, 0));
    EXPECT_EQ(PixelAt(image, 7, 7), 0xFFFFFFu);
    EXPECT_EQ(dc.GetPixel(101, 101), RGB(0, 255, 0));
}

TEST(CDCMapping, AnisotropicExtentsScaleEachAxis) {
    QImage image = WhiteImage(100, 100);
    CImageDC dc(image);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1000, 1000);
    dc.SetViewportExt(100, -50);
    CPoint p(500, 500);
    dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(50, -25));
}
