// Pictures read from files and drawn scaled into a rectangle, centred, keeping their aspect.

#include "platform/gdi/COlePictureFile.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/CRecordingDC.h"

#include "GdiTestImages.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QImage>

using testsupport::TempDir;

namespace {

// A 200 x 100 picture: red left half, blue right half.
std::string WritePicture(const TempDir& dir, const char* name, const char* format) {
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 0));
    for (int y = 0; y < 100; ++y) {
        for (int x = 100; x < 200; ++x) {
            image.setPixel(x, y, qRgb(0, 0, 255));
        }
    }
    const std::string path = dir.File(name);
    EXPECT_TRUE(image.save(QString::fromStdString(path), format));
    return path;
}

} // namespace

TEST(COlePictureFile, ReadsTheCommonFormats) {
    TempDir dir;
    for (const char* format : {"BMP", "PNG", "JPEG", "ICO"}) {
        SCOPED_TRACE(format);
        const std::string path = WritePicture(dir, (std::string("p.") + format).c_str(), format);
        COlePictureFile picture;
        EXPECT_EQ(picture.LoadFromFile(path), 1);
        CRecordingDC dc;
        const CSize expected = std::string(format) == "ICO" ? CSize(200, 100) : CSize(200, 100);
        EXPECT_EQ(picture.GetSizePixels(&dc), expected);
    }
}

TEST(COlePictureFile, DrawScalesToTheLimitingSideAndCentres) {
    TempDir dir;
    COlePictureFile picture;
    ASSERT_EQ(picture.LoadFromFile(WritePicture(dir, "p.bmp", "BMP")), 1);
    EXPECT_EQ(picture.GetSizeHimetric(), CSize(5292, 2646)); // 200 px at 96 dpi

    CRecordingDC dc;
    EXPECT_EQ(picture.Draw(&dc, 0, 0, 100, 100), 1);
    EXPECT_EQ(picture.Draw(&dc, 0, 0, 0, 0), 1);      // natural size at the origin
    EXPECT_EQ(picture.Draw(&dc, 10, 10, 110, 40), 1); // the height limits
    const auto draws = dc.RecordsOf(SDrawRecord::Op::DrawIcon);
    ASSERT_EQ(draws.size(), 3u);
    EXPECT_EQ(draws[0].rect, CRect(0, 25, 100, 75));
    EXPECT_EQ(draws[1].rect, CRect(0, 0, 200, 100));
    EXPECT_EQ(draws[2].rect, CRect(30, 10, 90, 40));

    QImage image = WhiteImage(100, 100);
    {
        CImageDC idc(image);
        picture.Draw(&idc, 0, 0, 100, 100);
    }
    EXPECT_EQ(PixelAt(image, 50, 10), 0xFFFFFFu);
    EXPECT_EQ(PixelAt(image, 20, 50), RGB(255, 0, 0));
    EXPECT_EQ(PixelAt(image, 80, 50), RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(image, 50, 90), 0xFFFFFFu);
}

TEST(COlePictureFile, PrinterResolutionGrowsThePixelSize) {
    TempDir dir;
    COlePictureFile picture;
    ASSERT_EQ(picture.LoadFromFile(WritePicture(dir, "p.png", "PNG")), 1);
    QImage page = WhiteImage(10, 10, 600);
    CImageDC dc(page);
    EXPECT_EQ(picture.GetSizePixels(&dc), CSize(1250, 625));
}

TEST(COlePictureFile, BadInputDrawsNothing) {
    TempDir dir;
    COlePictureFile picture;
    EXPECT_EQ(picture.LoadFromFile(dir.File("missing.bmp")), 0);
    testsupport::WriteBytes(dir.File("garbage.bmp"), "not a picture at all");
    EXPECT_EQ(picture.LoadFromFile(dir.File("garbage.bmp")), 0);
    // A metafile cannot be read here and fails like any unreadable file.
    testsupport::WriteBytes(dir.File("drawing.emf"),
                            std::string("\x01\x00\x00\x00\x6c\x00\x00\x00", 8) +
                                std::string(100, '\0'));
    EXPECT_EQ(picture.LoadFromFile(dir.File("drawing.emf")), 0);
    CRecordingDC dc;
    EXPECT_EQ(picture.GetSizePixels(&dc), CSize(0, 0));
    EXPECT_EQ(picture.Draw(&dc, 0, 0, 100, 100), 1);

    // A failed load on an opened file drops the picture held before.
    ASSERT_EQ(picture.LoadFromFile(WritePicture(dir, "p.bmp", "BMP")), 1);
    EXPECT_EQ(picture.LoadFromFile(dir.File("missing.bmp")), 0);
    EXPECT_TRUE(picture.HasPicture()); // the file could not be opened: kept
    EXPECT_EQ(picture.LoadFromFile(dir.File("garbage.bmp")), 0);
    EXPECT_FALSE(picture.HasPicture());

    // Zero-width and zero-height targets draw nothing and divide by nothing.
    ASSERT_EQ(picture.LoadFromFile(dir.File("p.bmp")), 1);
    EXPECT_EQ(picture.Draw(&dc, 10, 10, 10, 50), 1);
    EXPECT_EQ(picture.Draw(&dc, 10, 10, 50, 10), 1);
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::DrawIcon).empty());
}
