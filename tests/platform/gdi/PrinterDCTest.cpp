// Printing contexts over a PDF writer and onto a page image: pages, resolution, caps and the
// printer's metric drawing.

#include "platform/gdi/CPrinterDC.h"

#include "platform/gdi/CRasterPageDC.h"
#include "support/TempDir.h"

#include "GdiTestImages.h"

#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>

TEST(CPrinterDC, PrintsPagesAtThePrintersResolution) {
    testsupport::TempDir dir;
    const std::string path = dir.File("report.pdf");
    {
        QPdfWriter writer(QString::fromStdString(path));
        writer.setResolution(300);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        CPrinterDC dc(&writer);
        ASSERT_NE(dc.GetSafeHdc(), nullptr);
        EXPECT_TRUE(dc.IsPrinting());
        EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
        EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
        // A4 is 210 mm wide: 2480 pixels at 300 dpi, 10 mm (118 pixels) of margin each side.
        EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALWIDTH), 2480, 1);
        EXPECT_NEAR(dc.GetDeviceCaps(PHYSICALOFFSETX), 118, 1);
        EXPECT_NEAR(dc.GetDeviceCaps(HORZRES), 2480 - 2 * 118, 2);
        EXPECT_EQ(dc.GetImage(), nullptr);
        EXPECT_EQ(dc.StartDoc("Report"), 1);
        ASSERT_EQ(dc.StartPage(), 1);
        dc.SetMapMode(MM_LOMETRIC);
        CPoint p(254, -254); // one inch right and down
        dc.LPtoDP(&p);
        EXPECT_EQ(p, CPoint(300, 300));
        dc.Rectangle(100, -100, 1000, -500);
        dc.TextOut(100, -600, "Page one");
        EXPECT_EQ(dc.EndPage(), 1);
        ASSERT_EQ(dc.StartPage(), 1);
        dc.TextOut(100, -100, "Page two");
        EXPECT_EQ(dc.EndPage(), 1);
        EXPECT_EQ(dc.EndDoc(), 1);
        EXPECT_EQ(dc.GetSafeHdc(), nullptr);
    }
    const std::string pdf = testsupport::ReadBytes(path);
    ASSERT_GT(pdf.size(), 100u);
    EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
    // One page object per sheet ("/Type /Pages" is the tree that holds them).
    std::size_t pages = 0;
    for (std::size_t pos = pdf.find("/Type /Page"); pos != std::string::npos;
         pos = pdf.find("/Type /Page", pos + 1)) {
        if (pdf.compare(pos, 12, "/Type /Pages") != 0) {
            ++pages;
        }
    }
    EXPECT_EQ(pages, 2u);
}

TEST(CRasterPageDC, PrintsTenthsOfAMillimetreOntoPixels) {
    CRasterPageDC dc(CSize(400, 300), 254);
    ASSERT_NE(dc.GetSafeHdc(), nullptr);
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetImage(), nullptr); // a printer's pixels are not the context's
    struct SCap {
        int index;
        int value;
    };
    // 400 pixels at 254 dpi are 40 mm; the whole sheet is printable.
    const SCap caps[] = {
        {TECHNOLOGY, DT_RASPRINTER},
        {LOGPIXELSX, 254},
        {LOGPIXELSY, 254},
        {HORZRES, 400},
        {VERTRES, 300},
        {HORZSIZE, 40},
        {VERTSIZE, 30},
        {PHYSICALWIDTH, 400},
        {PHYSICALHEIGHT, 300},
        {PHYSICALOFFSETX, 0},
        {PHYSICALOFFSETY, 0},
        {RASTERCAPS, RC_BITBLT},
    };
    for (const SCap& c : caps) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(dc.GetDeviceCaps(c.index), c.value);
    }
    EXPECT_EQ(dc.StartDoc("Page"), 1);
    ASSERT_EQ(dc.StartPage(), 1);
    dc.SetMapMode(MM_LOMETRIC);
    dc.FillSolidRect(CRect(100, -50, 200, -120), RGB(255, 0, 0));
    dc.Rectangle(20, -20, 60, -40);
    dc.MoveTo(10, -200);
    dc.LineTo(300, -200);
    EXPECT_EQ(dc.EndPage(), 1);
    EXPECT_EQ(dc.StartPage(), -1); // one sheet
    EXPECT_EQ(dc.EndDoc(), 1);

    const QImage& page = dc.Page();
    ASSERT_EQ(page.size(), QSize(400, 300));
    struct SPixel {
        int x;
        int y;
        COLORREF colour;
    };
    const SPixel pixels[] = {
        // The filled box covers 100..199 across and 50..119 down.
        {100, 50, RGB(255, 0, 0)},
        {199, 119, RGB(255, 0, 0)},
        {99, 50, RGB(255, 255, 255)},
        {200, 50, RGB(255, 255, 255)},
        {100, 49, RGB(255, 255, 255)},
        {100, 120, RGB(255, 255, 255)},
        // The rectangle's outline runs on 20..59 across and 20..39 down, white inside.
        {20, 20, 0},
        {59, 20, 0},
        {20, 39, 0},
        {58, 39, 0},
        {40, 20, 0},
        {21, 21, RGB(255, 255, 255)},
        {60, 40, RGB(255, 255, 255)},
        // The line 20 mm down from 1 mm to 30 mm.
        {10, 200, 0},
        {150, 200, 0},
        {299, 200, 0},
        {150, 199, RGB(255, 255, 255)},
        {150, 201, RGB(255, 255, 255)},
        {9, 200, RGB(255, 255, 255)},
    };
    for (const SPixel& p : pixels) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        EXPECT_EQ(PixelAt(page, p.x, p.y), p.colour);
    }
}
