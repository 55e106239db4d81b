// Printing contexts over a PDF writer: pages, resolution and the printer's metric drawing.

#include "platform/gdi/CPrinterDC.h"

#include "support/TempDir.h"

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
        if (pdf.compare(pos, 12, "/Type /Pages") != 0)
            ++pages;
    }
    EXPECT_EQ(pages, 2u);
}
