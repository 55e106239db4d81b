// The recording device context keeps each call with its arguments and the state it ran in.

#include "platform/gdi/CRecordingDC.h"

#include <gtest/gtest.h>

TEST(CRecordingDC, KeepsCallsAndTheirState) {
    CRecordingDC dc;
    CPen pen(PS_DASH, 1, RGB(1, 2, 3));
    dc.SelectObject(&pen);
    dc.SetROP2(R2_XORPEN);
    dc.MoveTo(1, 2);
    dc.LineTo(30, 40);
    dc.SetROP2(R2_COPYPEN);
    CBrush brush(RGB(9, 8, 7));
    dc.FillRect(CRect(0, 0, 5, 5), &brush);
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
    CRect measure = rect;
    dc.DrawText("Speed", &measure, DT_CALCRECT); // measuring draws nothing

    const auto& records = dc.Records();
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].op, SDrawRecord::Op::Line);
    EXPECT_EQ(records[0].points, (std::vector<CPoint>{{1, 2}, {30, 40}}));
    EXPECT_EQ(records[0].pen.lopnStyle, static_cast<UINT>(PS_DASH));
    EXPECT_EQ(records[0].pen.lopnColor, RGB(1, 2, 3));
    EXPECT_EQ(records[0].rop2, R2_XORPEN);
    EXPECT_EQ(records[1].op, SDrawRecord::Op::FillRect);
    EXPECT_EQ(records[1].brush.lbColor, RGB(9, 8, 7));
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
    EXPECT_GT(dc.GetTextExtent("Speed").cx, 20);
    dc.Clear();
    EXPECT_TRUE(dc.Records().empty());
}
