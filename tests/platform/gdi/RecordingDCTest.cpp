// The recording device context keeps each call with its arguments and the state it ran in,
// measures texts as a test chooses and answers as the device a test makes it; and the raster
// capability of every kind of device.

#include "platform/gdi/CRecordingDC.h"

#include "platform/gdi/CFixedPitchMeasurer.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/CMemDC.h"
#include "platform/gdi/CPrinterDC.h"
#include "support/TempDir.h"

#include "GdiTestImages.h"

#include <gtest/gtest.h>

#include <QPdfWriter>

// Drives the context through ordinary drawing calls and then reads back what it kept: Records
// gives the calls in order, RecordsOf those of one operation. A record also holds state current
// when the call ran, so pens, fonts and modes have to be set before the call they should affect. A
// fixed-pitch measurer and chosen device caps take the place of real fonts and hardware, which
// makes layout and mapping come out as exact numbers. The last test asks several kinds of context
// for one shared capability.
TEST(CRecordingDC, KeepsCallsAndTheirState) {
    CRecordingDC dc;
    CPen pen(PS_DASH, 1, RGB(1, 2, 3));
    dc.SelectObject(&pen);
    dc.SetROP2(R2_XORPEN);
    dc.MoveTo(1, 2);
    dc.LineTo(30, 40);
    // The mode changes after the line is drawn, yet its record must still read R2_XORPEN: state is
    // captured at the call, not looked up later.
    dc.SetROP2(R2_COPYPEN);
    CBrush brush(RGB(9, 8, 7));
    dc.FillRect(CRect(0, 0, 5, 5), &brush);
    // Right and bottom are exclusive, so this covers just pixel (1, 1), on top of the FillRect
    // before it; the pixel read further down expects this colour.
    dc.FillSolidRect(CRect(1, 1, 2, 2), RGB(4, 5, 6));
    LOGFONT lf;
    lf.lfHeight = -14;
    lf.lfWeight = FW_BOLD;
    lf.lfFaceName = "Arial";
    CFont font;
    font.CreateFontIndirect(&lf);
    dc.SelectObject(&font);
    dc.SetTextColor(RGB(200, 0, 0));
    CRect rect(0, 0, 100, 20);
    dc.DrawText("Speed", &rect, DT_CENTER | DT_SINGLELINE);
    // DT_CALCRECT rewrites the rectangle it is given, so it works on a copy; rect is compared with
    // the record below.
    CRect measure = rect;
    dc.DrawText("Speed", &measure, DT_CALCRECT); // measuring draws nothing

    const auto& records = dc.Records();
    // The line, two fills and one text. MoveTo, the selections and the measuring call add nothing.
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].op, SDrawRecord::Op::Line);
    EXPECT_EQ(records[0].points, (std::vector<CPoint>{{1, 2}, {30, 40}}));
    EXPECT_EQ(records[0].pen.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(records[0].pen.lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(records[0].rop2, R2_XORPEN);
    EXPECT_EQ(records[1].op, SDrawRecord::Op::FillRect);
    EXPECT_EQ(records[1].brush.lbColor, RGB(9, 8, 7));
    // FillSolidRect takes a colour and no brush; the record holds that colour in its brush.
    EXPECT_EQ(records[2].brush.lbColor, RGB(4, 5, 6));
    const auto texts = dc.RecordsOf(SDrawRecord::Op::DrawText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Speed");
    EXPECT_EQ(texts[0].flags, DT_CENTER | DT_SINGLELINE);
    EXPECT_EQ(texts[0].rect, rect);
    EXPECT_EQ(texts[0].font.lfWeight, FW_BOLD);
    EXPECT_EQ(texts[0].font.lfFaceName, "Arial");
    EXPECT_EQ(texts[0].textColour, RGB(200, 0, 0));
    // It also draws, so pixels and measures are real.
    EXPECT_EQ(dc.GetPixel(1, 1), RGB(4, 5, 6));
    // A loose bound, because the real width depends on the font the system supplies.
    EXPECT_GT(dc.GetTextExtent("Speed").cx, 20);
    dc.Clear();
    EXPECT_TRUE(dc.Records().empty());
}

TEST(CRecordingDC, KeepsAPolylineToAsItsLines) {
    CRecordingDC dc;
    CPen pen(PS_SOLID, 2, RGB(0, 0, 255));
    dc.SelectObject(&pen);
    dc.MoveTo(5, 6);
    // The repeated point makes a line of zero length, which must still get a record of its own.
    const CPoint points[] = {{7, 9}, {7, 9}, {12, 4}};
    EXPECT_TRUE(dc.PolylineTo(points, 3));
    EXPECT_EQ(dc.GetCurrentPosition(), CPoint(12, 4));
    // An empty count and a null array are both refused, and the count of three records below shows
    // that neither leaves a trace.
    EXPECT_FALSE(dc.PolylineTo(points, 0));
    EXPECT_FALSE(dc.PolylineTo(nullptr, 2));
    const auto& records = dc.Records();
    ASSERT_EQ(records.size(), 3u);
    // Each line starts where the one before ended, the first at the MoveTo position.
    const std::vector<std::vector<CPoint>> expected = {
        {{5, 6}, {7, 9}}, {{7, 9}, {7, 9}}, {{7, 9}, {12, 4}}};
    for (std::size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(records[i].op, SDrawRecord::Op::Line);
        EXPECT_EQ(records[i].points, expected[i]);
        EXPECT_EQ(records[i].pen.lopnWidth.x, 2);
        EXPECT_EQ(records[i].pen.lopnColor, RGB(0, 0, 255));
    }
    // (7, 8) is next to the shared point (7, 9) and covered by the 2-pixel pen, so the lines are
    // painted as well as recorded.
    EXPECT_EQ(dc.GetPixel(7, 8), RGB(0, 0, 255));
}

TEST(CRecordingDC, MeasuresTextsByAFixedPitch) {
    CRecordingDC dc;
    const gdi::CFixedPitchMeasurer measurer(7, 12);
    dc.SetTextMeasurer(&measurer);
    // Seven characters of 7 units make 49.
    EXPECT_EQ(dc.GetTextExtent("1234567"), CSize(49, 12));
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    EXPECT_EQ(tm.tmHeight, 12);
    EXPECT_EQ(tm.tmAscent, 9);
    EXPECT_EQ(tm.tmDescent, 3);
    EXPECT_EQ(tm.tmAveCharWidth, 7);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    // DrawText lays out by it: measured rectangles, word breaks, the answered height.
    CRect calc(10, 10, 10, 10);
    EXPECT_EQ(dc.DrawText("Speed", &calc, DT_CALCRECT | DT_SINGLELINE), 12);
    // Five characters of 7 are 35 wide, so right is 10 + 35 = 45 and bottom is 10 + 12 = 22.
    EXPECT_EQ(calc, CRect(10, 10, 45, 22));
    CRect wrapped(0, 0, 40, 0);
    // The full text needs 7 x 7 = 49 and only 40 are there, so it breaks at the space into two
    // lines: 2 x 12 = 24 high, and the width shrinks to the 21 of "abc".
    EXPECT_EQ(dc.DrawText("abc def", &wrapped, DT_CALCRECT | DT_WORDBREAK), 24);
    EXPECT_EQ(wrapped, CRect(0, 0, 21, 24));
    // With DT_VCENTER the answer counts from the top of the rectangle: (20 - 12) / 2 = 4 above the
    // text, plus its 12.
    EXPECT_EQ(dc.DrawText("abc", CRect(0, 0, 100, 20), DT_SINGLELINE | DT_VCENTER), 4 + 12);
    // In tenths of a millimetre at 254 dpi a pixel is one unit.
    dc.SetDeviceCaps(LOGPIXELSX, 254);
    dc.SetDeviceCaps(LOGPIXELSY, 254);
    dc.SetMapMode(MM_LOMETRIC);
    // The extent stays positive although y grows upwards in this mode.
    EXPECT_EQ(dc.GetTextExtent("abc"), CSize(21, 12));
    // Back to the font's own metrics.
    dc.SetMapMode(MM_TEXT);
    dc.SetTextMeasurer(nullptr);
    // Eight characters at the fixed pitch would be 56; any other width shows the measurer is no
    // longer used.
    EXPECT_NE(dc.GetTextExtent("iiiiiiii").cx, 56);
}

TEST(CRecordingDC, AnswersAsThePrinterItIsMadeToBe) {
    CRecordingDC dc(CSize(200, 100), 96);
    EXPECT_FALSE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 200);
    // This alone turns TECHNOLOGY from display to printer; the caps set next replace single
    // values.
    dc.SetPrinting(true);
    dc.SetDeviceCaps(HORZRES, 2000);
    dc.SetDeviceCaps(VERTRES, 2800);
    dc.SetDeviceCaps(LOGPIXELSX, 300);
    // Differs from the horizontal resolution so that a mix-up of the axes would show in the
    // mapping below.
    dc.SetDeviceCaps(LOGPIXELSY, 600);
    dc.SetDeviceCaps(RASTERCAPS, 0);
    EXPECT_TRUE(dc.IsPrinting());
    EXPECT_EQ(dc.GetDeviceCaps(TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 2000);
    EXPECT_EQ(dc.GetDeviceCaps(VERTRES), 2800);
    EXPECT_EQ(dc.GetDeviceCaps(LOGPIXELSX), 300);
    EXPECT_EQ(dc.GetDeviceCaps(RASTERCAPS), 0);
    // The resolution also scales the metric mapping: one inch is 300 by 600 pixels.
    dc.SetMapMode(MM_LOMETRIC);
    // One inch right and down in tenths of a millimetre; y is negative because metric modes grow
    // upwards, and it comes out positive in device pixels.
    CPoint p(254, -254);
    dc.LPtoDP(&p);
    EXPECT_EQ(p, CPoint(300, 600));
    // A printer has no memory buffer.
    CMemDC buffered(&dc);
    EXPECT_FALSE(buffered.IsBuffered());
}

TEST(CDC, EveryDeviceCopiesImages) {
    QImage image = WhiteImage(20, 20);
    CImageDC imageDC(image);
    CDC memory;
    ASSERT_TRUE(memory.CreateCompatibleDC(&imageDC));
    CRecordingDC recording;
    QImage page = WhiteImage(20, 20, 254);
    CDC printerImage;
    ASSERT_TRUE(printerImage.AttachDevice(&page, true));
    // Declared before the writer and printer, so it is destroyed after them and the directory
    // outlasts their use of the file.
    testsupport::TempDir dir;
    QPdfWriter writer(QString::fromStdString(dir.File("caps.pdf")));
    CPrinterDC printer(&writer);
    // The casts bring the derived contexts to CDC*, the one element type the list can have.
    for (CDC* dc : {static_cast<CDC*>(&imageDC), &memory, static_cast<CDC*>(&recording),
                    &printerImage, static_cast<CDC*>(&printer)}) {
        // Masked, so a device may report further raster bits without failing.
        EXPECT_EQ(dc->GetDeviceCaps(RASTERCAPS) & RC_BITBLT, RC_BITBLT);
    }
    printer.EndDoc();
}
