// The About box: its five controls where the dialog units put them, the link label underlined
// at 25 points opening the web address, the logo painted in the picture's place, OK closing it.

#include "controls/CDlg_AboutRT.h"

#include "ShownPixels.h"
#include "platform/gdi/SystemLook.h"
#include "platform/ui/CRuntimeDlg.h"
#include "support/FakeShell.h"
#include "support/TempProgramFolder.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using controltest::Settle;
using controltest::Shown;

// A horizontal dialog unit is a quarter of the base width, a vertical one an eighth of the base
// height: with a base of 8 by 16, x = 157 gives 314 and y = 8 gives 16. Position and size are
// rounded separately, so the right edge can differ by a pixel from a rounded x + cx.
QRect Units(const CDlg_AboutRT& dialog, int x, int y, int cx, int cy) {
    const CSize base = dialog.GetBaseUnits();
    const int left = platform::MulDiv(x, base.cx, 4);
    const int top = platform::MulDiv(y, base.cy, 8);
    return QRect(left, top, platform::MulDiv(cx, base.cx, 4), platform::MulDiv(cy, base.cy, 8));
}

class AboutBox : public ::testing::Test {
protected:
    void SetUp() override {
        // One solid colour lets a single pixel identify the logo, and PNG is lossless, so it comes
        // back exactly. The file is written before Create so that it exists whenever the dialog
        // loads it.
        QImage logo(140, 71, QImage::Format_RGB32);
        logo.fill(QColor(0, 0, 200));
        ASSERT_TRUE(logo.save(QString::fromStdString(folder.File("VEKLogo.png")), "PNG"));
        ASSERT_TRUE(dialog.Create());
        Settle();
    }

    // The folder and the shell are declared before the dialog, so they outlive it.
    testsupport::TempProgramFolder folder;
    testsupport::FakeShell shell;
    CDlg_AboutRT dialog{"QZ2Analysis", "QZ2Analysis 3.41.00", " V E K   software developers",
                        "https://www.example.com", "VEKLogo.png"};
};

TEST_F(AboutBox, FiveControlsAtTheirDialogUnitPositions) {
    const CSize base = dialog.GetBaseUnits();
    // Guards against a degenerate font measurement, with which the positions compared below would
    // mean little.
    EXPECT_GT(base.cx, 3);
    EXPECT_GT(base.cy, 8);
    struct SCase {
        int id;
        int x, y, cx, cy;
        const char* text;
    };
    // In dialog units. The furthest right edge is 157 + 178 = 285 + 50 = 335 and the lowest bottom
    // 111 + 16 = 127; with the margin they give the 342 by 134 checked at the end.
    const SCase cases[] = {
        {1002, 157, 8, 178, 12, "QZ2Analysis 3.41.00"},
        {1003, 157, 25, 178, 52, " V E K   software developers"},
        {1004, 7, 89, 270, 37, "https://www.example.com"},
        {1007, 7, 7, 140, 71, ""},
        {IDOK, 285, 111, 50, 16, "OK"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.id);
        auto* control = qobject_cast<QWidget*>(GetDlgItem(&dialog, c.id));
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->geometry(), Units(dialog, c.x, c.y, c.cx, c.cy));
        if (auto* text = qobject_cast<CStatic*>(control)) {
            EXPECT_EQ(text->GetWindowText(), c.text);
        }
        if (auto* button = qobject_cast<QPushButton*>(control)) {
            EXPECT_EQ(button->text().toStdString(), c.text);
            EXPECT_TRUE(button->isDefault());
        }
    }
    auto* first = qobject_cast<CStatic*>(GetDlgItem(&dialog, 1002));
    // The low word holds the style bits particular to the control class; the general window styles
    // above it are masked off.
    EXPECT_EQ(first->GetStyle() & 0xFFFF, 0x1280u);
    EXPECT_NE(first->GetExStyle() & WS_EX_STATICEDGE, 0u);
    EXPECT_EQ(dialog.windowTitle(), "QZ2Analysis");
    // Sized to hold the controls with a margin of 7 units.
    EXPECT_EQ(dialog.size(),
              QSize(platform::MulDiv(342, base.cx, 4), platform::MulDiv(134, base.cy, 8)));
}

TEST_F(AboutBox, LinkLabelIsAnUnderlinedWebLinkOf25Points) {
    CLabel* link = qobject_cast<CLabel*>(GetDlgItem(&dialog, 1004));
    ASSERT_EQ(link, &dialog.GetLinkLabel());
    EXPECT_EQ(link->GetLogFont().lfUnderline, 1);
    // 25 points at 96 dots per inch are 25 * 96 / 72 = 33.3, rounded to 33. A negative lfHeight
    // asks for character height rather than cell height.
    EXPECT_EQ(link->GetLogFont().lfHeight, -33);
    EXPECT_EQ(link->GetLinkKind(), CLabel::LinkKind::Web);
    EXPECT_NE(link->GetStyle() & SS_NOTIFY, 0u);
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(30, 10));
    // Comparing the whole list also proves that one click opens the address exactly once.
    EXPECT_EQ(shell.opened, std::vector<std::string>{"https://www.example.com"});
}

TEST_F(AboutBox, LogoIsPaintedInThePicturePlace) {
    auto* place = qobject_cast<QWidget*>(GetDlgItem(&dialog, 1007));
    ASSERT_NE(place, nullptr);
    // The control only reserves the place: it stays hidden, and its geometry tells where the
    // dialog itself shows the logo.
    EXPECT_TRUE(place->isHidden());
    const QRect r = place->geometry();
    const Shown shown(dialog);
    EXPECT_EQ(shown.At(r.center().x(), r.center().y()), RGB(0, 0, 200));
    // The labels start 10 units to the right of the picture, at least 10 pixels with the base
    // checked above, so this point lies in the gap and shows that the logo does not spill over.
    EXPECT_NE(shown.At(r.right() + 5, r.center().y()), RGB(0, 0, 200));
}

TEST_F(AboutBox, OkClosesTheBox) {
    auto* ok = qobject_cast<QPushButton*>(GetDlgItem(&dialog, IDOK));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), IDOK);
}

// Builds its own dialog because the fixture always writes a logo. The missing file must not make
// Create fail; the place just keeps the dialog's face colour.
TEST(AboutBoxPicture, MissingLogoLeavesThePlaceUnpainted) {
    testsupport::TempProgramFolder folder;
    CDlg_AboutRT dialog("A", "A 1", "B", "https://example.com", "missing.png");
    ASSERT_TRUE(dialog.Create());
    Settle();
    const QRect r = qobject_cast<QWidget*>(GetDlgItem(&dialog, 1007))->geometry();
    EXPECT_EQ(Shown(dialog).At(r.center().x(), r.center().y()), GetSysColor(COLOR_BTNFACE));
}

} // namespace
