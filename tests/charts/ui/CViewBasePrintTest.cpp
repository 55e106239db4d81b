// The printed page of a view on the analysis base, as a PDF rendered back with pdftoppm: the
// header, body and footer frames where the page division puts them and the title in its box.

#include "charts/ui/CViewBase.h"

#include "app/CAnalyzerDoc.h"
#include "support/charts/ViewBaseFixture.h"
#include "support/TempDir.h"

#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

bool IsDark(const QImage& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) {
        return false;
    }
    const QRgb p = image.pixel(x, y);
    return qRed(p) < 80 && qGreen(p) < 80 && qBlue(p) < 80;
}

// A dark pixel within two pixels of (x, y) across the line's direction.
bool DarkNear(const QImage& image, int x, int y, bool horizontalLine) {
    for (int d = -2; d <= 2; ++d) {
        if (IsDark(image, horizontalLine ? x : x + d, horizontalLine ? y + d : y)) {
            return true;
        }
    }
    return false;
}

TEST(ViewBasePrint, APrintedPageShowsTheThreeFramesWhereThePageDivisionPutsThem) {
    testsupport::ViewBaseHarness v;
    testsupport::TempDir folder;
    testsupport::CTestView& view = v.OpenView("view");
    v.LoadTest("Alpha");
    const std::string pdf = folder.File("page.pdf");
    ASSERT_TRUE(view.PrintToPdf(pdf));
    ASSERT_GT(view.printDpi, 0);

    QProcess render;
    render.start("pdftoppm", {"-r", "100", "-png", "-singlefile", QString::fromStdString(pdf),
                              QString::fromStdString(folder.File("page"))});
    ASSERT_TRUE(render.waitForFinished(60000)) << "pdftoppm (poppler-utils) is needed";
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage image(QString::fromStdString(folder.File("page.png")));
    ASSERT_FALSE(image.isNull());

    // The printable area in 0.1 mm (y down here), divided by hand: inset 1/60 of the width at
    // the left, 1/75 at the right, 1/75 of the height at the top and 1/60 at the bottom; the
    // header the top eighth of the rest, the footer its bottom seventh.
    const double dpi = view.printDpi;
    const double w = view.printArea.cx * 254.0 / dpi;
    const double h = view.printArea.cy * 254.0 / dpi;
    const double left = w / 60;
    const double right = w - w / 75;
    const double top = h / 75;
    const double bottom = h - h / 60;
    const double headerBottom = top + (bottom - top) / 8;
    const double footerTop = bottom - (bottom - top) / 7;
    // 0.1 mm of the printable area to the pixels of the 100 dpi picture of the paper.
    const auto px = [&](double units, int offset) {
        return static_cast<int>(std::lround((units * dpi / 254.0 + offset) * 100.0 / dpi));
    };
    const auto x = [&](double units) { return px(units, view.printOffset.x); };
    const auto y = [&](double units) { return px(units, view.printOffset.y); };

    const int middleX = x((left + right) / 2);
    for (const double edge : {top, headerBottom, footerTop, bottom}) {
        SCOPED_TRACE(edge);
        EXPECT_TRUE(DarkNear(image, middleX, y(edge), true));
        EXPECT_TRUE(DarkNear(image, x(left + (right - left) / 3), y(edge), true));
    }
    for (const double middle : {(headerBottom + footerTop) / 2, (footerTop + bottom) / 2}) {
        SCOPED_TRACE(middle);
        EXPECT_TRUE(DarkNear(image, x(left), y(middle), false));
        EXPECT_TRUE(DarkNear(image, x(right), y(middle), false));
        // Inside a frame the empty body and footer are paper.
        EXPECT_FALSE(IsDark(image, middleX, y(middle)));
    }
    // Outside the frames: paper.
    EXPECT_FALSE(IsDark(image, x(left) - 6, y((headerBottom + footerTop) / 2)));
    EXPECT_FALSE(IsDark(image, middleX, y(bottom) + 6));

    // The title box: the header's top quarter over its left four fifths; the title is drawn in
    // the part right of the logo's sixth, away from the box's edges.
    const double titleRight = left + (right - left) * 4 / 5;
    const double titleBottom = top + (headerBottom - top) / 4;
    const double textLeft = left + (titleRight - left) / 6;
    int dark = 0;
    for (int py = y(top) + 4; py < y(titleBottom) - 4; ++py) {
        for (int pxl = x(textLeft) + 4; pxl < x(titleRight) - 4; ++pxl) {
            dark += IsDark(image, pxl, py) ? 1 : 0;
        }
    }
    EXPECT_GT(dark, 20) << "the title's text";
}

} // namespace
