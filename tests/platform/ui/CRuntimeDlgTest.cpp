// The run-time dialog builder: dialog units from the dialog font, the type words of the control
// lines, and OK and Cancel ending the dialog.

#include "platform/ui/CRuntimeDlg.h"

#include "platform/ui/CStatic.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The product is divided once and rounded to the nearest integer, with halves going away from zero
// on both sides. 7 * 1 / 3 is 2.33 and gives 2, 5 * -3 / 2 is -7.5 and gives -8. A zero
// denominator answers -1 instead of dividing.
TEST(DialogUnits, MulDivRoundsHalfAwayFromZero) {
    struct SCase {
        int number, numerator, denominator, result;
    };
    const SCase cases[] = {
        {157, 6, 4, 236}, // 235.5
        {157, 7, 4, 275}, // 274.75
        {20, 13, 8, 33},  // 32.5
        {-5, 3, 2, -8},   // -7.5
        {5, -3, 2, -8},   {7, 1, 3, 2}, {1, 1, 0, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " " << c.numerator << " " << c.denominator);
        EXPECT_EQ(platform::MulDiv(c.number, c.numerator, c.denominator), c.result);
    }
}

// Horizontal edges are scaled by cx / 4 and vertical ones by cy / 8, each edge rounded on its own:
// 335 * 6 / 4 is 502.5 and gives 503, 20 * 13 / 8 is 32.5 and gives 33.
TEST(DialogUnits, RectanglesConvertByQuartersAndEighths) {
    // The classic 8-point dialog font: 6 x 13 base units.
    EXPECT_EQ(platform::MapDialogUnits(CRect(157, 8, 335, 20), CSize(6, 13)),
              CRect(236, 13, 503, 33));
    // A rectangle of 4 x 8 units is exactly one base unit each way, so the font's own size comes
    // back without rounding.
    EXPECT_EQ(platform::MapDialogUnits(CRect(0, 0, 4, 8), CSize(7, 16)), CRect(0, 0, 7, 16));
}

class CCountingDialog : public CRuntimeDlg {
public:
    int exchanges = 0;
    int inits = 0;
    std::vector<int> commands;

protected:
    // Counted so that OnInitDialog can check the order: the exchange has to have run exactly once
    // by then, or an override touching bound controls would find them unbound.
    void DoDataExchange() override { ++exchanges; }
    bool OnInitDialog() override {
        ++inits;
        EXPECT_EQ(exchanges, 1); // the controls are bound first
        return CRuntimeDlg::OnInitDialog();
    }
    // Records the id and does not forward it, so a command that arrives here has no further effect
    // on the dialog.
    void OnCommand(int id) override { commands.push_back(id); }
};

TEST(RuntimeDialog, BuildsTheControlLines) {
    CCountingDialog dialog;
    EXPECT_TRUE(dialog.AddItem("LTEXT", "", "Left", 0x80, 10, 10, 60, 8, 100));
    // The lower-case word is accepted like the upper-case ones, so type words are matched without
    // regard to case.
    EXPECT_TRUE(dialog.AddItem("ctext", "", "Centre", 0, 10, 20, 60, 8, 101));
    // CONTROL takes its kind from the class name in the second argument and its type from the
    // style bits, which are read back as SS_BITMAP below.
    EXPECT_TRUE(dialog.AddItem("CONTROL", "Static", "", 0x000E, 10, 30, 40, 20, 102));
    EXPECT_TRUE(dialog.AddItem("PUSHBUTTON", "", "&Apply", 0, 80, 10, 50, 14, 103));
    EXPECT_TRUE(dialog.AddItem("DEFPUSHBUTTON", "", "OK", WS_TABSTOP, 80, 30, 50, 14, IDOK));
    // A type word or a control class the builder does not support is refused and adds nothing, so
    // seven calls leave five items.
    EXPECT_FALSE(dialog.AddItem("LISTBOX", "", "", 0, 0, 0, 10, 10, 104));
    EXPECT_FALSE(dialog.AddItem("CONTROL", "SysTabControl32", "", 0, 0, 0, 10, 10, 105));
    EXPECT_EQ(dialog.GetItems().size(), 5u);

    // The empty rectangle lets the dialog take its size from its controls. The buttons reach
    // furthest right, 80 + 50 = 130, and the bitmap furthest down, 30 + 20 = 50. With base units
    // of 6 x 13 and the margin added, that makes 206 x 93 pixels.
    ASSERT_TRUE(dialog.CreateRuntime("Built",
                                     WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_CENTER,
                                     WS_EX_DLGMODALFRAME, CRect(), nullptr));
    EXPECT_EQ(dialog.inits, 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.windowTitle(), "Built");
    // The base units depend on the fonts of the machine, so the expected geometry is computed from
    // them instead of being written as pixels.
    const CSize base = dialog.GetBaseUnits();
    ASSERT_GT(base.cx, 0);
    ASSERT_GT(base.cy, 0);

    auto* left = qobject_cast<CStatic*>(GetDlgItem(&dialog, 100));
    ASSERT_NE(left, nullptr);
    // SS_LEFT is zero and cannot be tested as a bit, so the whole type field is masked out and
    // compared.
    EXPECT_EQ(left->GetStyle() & SS_TYPEMASK, SS_LEFT);
    EXPECT_NE(left->GetStyle() & SS_NOPREFIX, 0u);
    // WS_GROUP was not in the style passed to AddItem. The LTEXT type word brings it along.
    EXPECT_NE(left->GetStyle() & WS_GROUP, 0u);
    EXPECT_EQ(left->geometry(),
              QRect(platform::MulDiv(10, base.cx, 4), platform::MulDiv(10, base.cy, 8),
                    platform::MulDiv(60, base.cx, 4), platform::MulDiv(8, base.cy, 8)));
    EXPECT_EQ(qobject_cast<CStatic*>(GetDlgItem(&dialog, 101))->GetStyle() & SS_TYPEMASK,
              SS_CENTER);
    EXPECT_EQ(qobject_cast<CStatic*>(GetDlgItem(&dialog, 102))->GetStyle() & SS_TYPEMASK,
              SS_BITMAP);
    auto* ok = qobject_cast<QPushButton*>(GetDlgItem(&dialog, IDOK));
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(ok->isDefault());
    // 130 x 50 units of controls with a margin of 7.
    EXPECT_EQ(dialog.size(),
              QSize(platform::MulDiv(137, base.cx, 4), platform::MulDiv(57, base.cy, 8)));

    auto* apply = qobject_cast<QPushButton*>(GetDlgItem(&dialog, 103));
    ASSERT_NE(apply, nullptr);
    // An ordinary button only reports its id through OnCommand and leaves the dialog open, while
    // OK hides it and sets the result.
    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(dialog.commands, std::vector<int>{103});
    EXPECT_TRUE(dialog.isVisible());
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), IDOK);
}

// No Cancel button is present, so Escape must reach the cancel path by itself and still answer
// IDCANCEL.
TEST(RuntimeDialog, EscapeCancels) {
    CRuntimeDlg dialog;
    dialog.AddItem("DEFPUSHBUTTON", "", "OK", 0, 10, 10, 50, 14, IDOK);
    ASSERT_TRUE(
        dialog.CreateRuntime("Esc", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, CRect(), nullptr));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), IDCANCEL);
    // Built once only.
    EXPECT_FALSE(dialog.CreateRuntime("Again", WS_POPUP, 0, CRect(), nullptr));
}

TEST(RuntimeDialog, ModalRunAnswersTheEndingButton) {
    CRuntimeDlg dialog;
    dialog.AddItem("DEFPUSHBUTTON", "", "OK", 0, 10, 10, 50, 14, IDOK);
    // Queued before DoModal, which blocks until the dialog ends. The shot fires in its event loop,
    // when the button already exists. With the dialog as context object, the call is dropped if
    // the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog] {
        QTest::mouseClick(qobject_cast<QPushButton*>(GetDlgItem(&dialog, IDOK)), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal("Modal", WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, CRect(), nullptr),
              IDOK);
}

} // namespace
