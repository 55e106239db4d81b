// System colours and metrics come from the installed look, classic by default, and changes are
// announced.

#include "platform/gdi/CImageList.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/ResourceImages.h"
#include "platform/gdi/SystemLook.h"

#include "GdiTestImages.h"

#include <gtest/gtest.h>

namespace {

// Answers one colour and one metric with values unlike the classic ones, 0x123456 against RGB(212,
// 208, 200) and 5 against 2, so a check can tell which look is installed. Other indices get 0.
class CFixedLook : public ISystemLook {
public:
    COLORREF SysColor(int index) const override { return index == COLOR_BTNFACE ? 0x123456 : 0; }
    int SystemMetric(int index) const override { return index == SM_CXEDGE ? 5 : 0; }
};

} // namespace

TEST(SystemLook, ClassicByDefaultAndReplaceableWithNotice) {
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(10, 36, 106));
    EXPECT_EQ(GetSysColor(COLOR_GRAYTEXT), RGB(128, 128, 128));
    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 2);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
    LOGBRUSH lb;
    ASSERT_TRUE(GetSysColorBrush(COLOR_BTNFACE)->GetLogBrush(&lb));
    EXPECT_EQ(lb.lbColor, RGB(212, 208, 200));

    // The callback holds this counter by reference, so it has to be unsubscribed before the test
    // returns.
    int notices = 0;
    const int id = platform::SubscribeSystemLookChanged([&] { ++notices; });
    platform::SetSystemLook(std::make_shared<CFixedLook>());
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0x123456u);
    EXPECT_EQ(GetSystemMetrics(SM_CXEDGE), 5);
    // The brush is asked for anew after the change; its colour has to follow the installed look,
    // not the one it had before.
    ASSERT_TRUE(GetSysColorBrush(COLOR_BTNFACE)->GetLogBrush(&lb));
    EXPECT_EQ(lb.lbColor, 0x123456u);
    // Unsubscribing comes before the look is put back, so a count still at 1 shows that the
    // callback is gone.
    platform::UnsubscribeSystemLookChanged(id);
    // A null look brings the classic one back. The look is shared state, and leaving CFixedLook in
    // place would reach the tests that run later.
    platform::SetSystemLook(nullptr);
    EXPECT_EQ(notices, 1);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(212, 208, 200));
}

TEST(ResourceImages, IconsOfTheProgramLoadById) {
    const HICON icon = platform::LoadIconResource(384);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size, CSize(16, 16));
    EXPECT_EQ(platform::LoadIconResource(384), icon); // loaded once
    EXPECT_TRUE(platform::LoadIconResource(205));
    EXPECT_FALSE(platform::LoadIconResource(999999));
    EXPECT_TRUE(platform::LoadBitmapResource(999999).isNull());
}

TEST(CImageList, CutsBitmapsAndDrawsWithMaskAndBackground) {
    // Two 4x4 images: a red one and a blue one, each with a white (masked) corner.
    QImage strip(8, 4, QImage::Format_RGB32);
    strip.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 4; ++y) {
        for (int x = 4; x < 8; ++x) {
            strip.setPixel(x, y, qRgb(0, 0, 255));
        }
    }
    strip.setPixel(0, 0, qRgb(255, 255, 255));
    strip.setPixel(4, 0, qRgb(255, 255, 255));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateFromImage(strip));
    CImageList list;
    ASSERT_TRUE(list.Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 2));
    // The 8 pixel strip is cut into two 4 pixel images; Add answers the index of the first. White
    // is the mask colour.
    EXPECT_EQ(list.Add(&bitmap, RGB(255, 255, 255)), 0);
    EXPECT_EQ(list.GetImageCount(), 2);
    ASSERT_GE(list.Add(platform::LoadIconResource(384)), 2);

    // Green occurs in neither image, nor as mask or background, so a pixel's colour tells where it
    // came from.
    QImage image = WhiteImage(20, 10);
    image.fill(qRgb(0, 255, 0));
    {
        CImageDC dc(image);
        EXPECT_TRUE(list.Draw(&dc, 1, CPoint(2, 2), ILD_TRANSPARENT));
        // Set only after the transparent draw; ILD_NORMAL then fills the masked corner with black.
        list.SetBkColor(RGB(0, 0, 0));
        EXPECT_TRUE(list.Draw(&dc, 0, CPoint(10, 2), ILD_NORMAL));
        EXPECT_FALSE(list.Draw(&dc, 7, CPoint(0, 0), ILD_NORMAL));
    }
    // Pixel (1, 1) of image 1, which was drawn at (2, 2).
    EXPECT_EQ(PixelAt(image, 3, 3), RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(image, 2, 2), RGB(0, 255, 0)); // transparent corner
    EXPECT_EQ(PixelAt(image, 11, 3), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 10, 2), RGB(0, 0, 0)); // background colour in the mask
    EXPECT_TRUE(list.Remove(0));
    // Two cut images and the icon made three, less the one removed.
    EXPECT_EQ(list.GetImageCount(), 2);
    // An index of -1 empties the list.
    EXPECT_TRUE(list.Remove(-1));
    EXPECT_EQ(list.GetImageCount(), 0);
}
