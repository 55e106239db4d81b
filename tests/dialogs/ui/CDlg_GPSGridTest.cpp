// The 3D window's grid dialog as a user meets it: the caller's size and step in their edits with
// their spins, a step or size outside its range and a text that is not a number refused with
// their messages and the dialog kept open, OK giving both numbers, Cancel the caller's.

#include "dialogs/ui/CDlg_GPSGrid.h"

#include "controls/CXEdit.h"
#include "support/FakeUiServices.h"
#include "support/ModalDialogDriver.h"

#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Typing goes through real key events, which setText would bypass. The old text is selected and
// removed with Backspace first, so the characters replace it instead of joining it. The cast gives
// null for a missing or different control; the ASSERT then leaves only this helper, and the caller
// carries on.
void TypeInto(CDlg_GPSGrid& dialog, int id, const char* text) {
    auto* edit = qobject_cast<CXEdit*>(dialog.GetDlgItem(id));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// The click is handled before mouseClick returns, so a caller can check on the next line whether
// the dialog is still open.
void ClickOk(CDlg_GPSGrid& dialog) {
    QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
}

TEST(CDlg_GPSGrid, OpensWithTheValuesAndTheSpinsRanges) {
    CDlg_GPSGrid dialog(CDlg_GPSGrid::kDefaultSize, CDlg_GPSGrid::kDefaultStep, nullptr);
    bool seen = false;
    // DoModal blocks until the dialog ends, so the callback has to be registered before it and has
    // to end the dialog itself. The seen flag proves that the checks inside really ran.
    testsupport::WhenModal<CDlg_GPSGrid>([&](CDlg_GPSGrid& shown) {
        seen = true;
        auto* step = qobject_cast<CXEdit*>(shown.GetDlgItem(CDlg_GPSGrid::kStepEdit));
        auto* size = qobject_cast<CXEdit*>(shown.GetDlgItem(CDlg_GPSGrid::kSizeEdit));
        auto* stepSpin = qobject_cast<QSpinBox*>(shown.GetDlgItem(CDlg_GPSGrid::kStepSpin));
        auto* sizeSpin = qobject_cast<QSpinBox*>(shown.GetDlgItem(CDlg_GPSGrid::kSizeSpin));
        ASSERT_TRUE(step && size && stepSpin && sizeSpin);
        EXPECT_EQ(step->text().toStdString(), "50.0");
        EXPECT_EQ(size->text().toStdString(), "5000.0");
        EXPECT_EQ(step->GetKind(), CXEdit::kDecimal);
        EXPECT_EQ(step->GetMaximumLength(), 10);
        EXPECT_EQ(size->GetMaximumLength(), 10);
        EXPECT_EQ(stepSpin->minimum(), 1);
        EXPECT_EQ(stepSpin->maximum(), 1000);
        EXPECT_EQ(sizeSpin->minimum(), 100);
        EXPECT_EQ(sizeSpin->maximum(), 1000000);
        // One step adds a whole 1 to 50.0, and the edit shows the result with its one decimal
        // again, 51.0.
        stepSpin->stepUp();
        EXPECT_EQ(step->text().toStdString(), "51.0") << "the spin steps the edit";
        shown.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_TRUE(seen);
}

TEST(CDlg_GPSGrid, RefusesValuesOutsideTheRangesAndTextsThatAreNoNumbers) {
    struct SCase {
        const char* what;
        int edit;
        const char* text;
        const char* message; // empty: accepted
    };
    // The steps 1000 and 1001 together pin the upper bound as inclusive. A text that is no number
    // gets its own message, without a range.
    const SCase cases[] = {
        {"a size below 100", CDlg_GPSGrid::kSizeEdit, "50",
         "Please enter a number between 100 and 1000000."},
        {"a step of 1000", CDlg_GPSGrid::kStepEdit, "1000", ""},
        {"a step of 1001", CDlg_GPSGrid::kStepEdit, "1001",
         "Please enter a number between 1 and 1000."},
        {"a step that is no number", CDlg_GPSGrid::kStepEdit, "abc", "Please enter a number."},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fake in each pass, made before the dialog, keeps the message count to this case
        // alone.
        testsupport::FakeUiServices ui;
        // The size comes first and the step second. Both are plain numbers, so swapping them would
        // still compile.
        CDlg_GPSGrid dialog(5000.0, 50.0, nullptr);
        bool openAfterOk = false;
        testsupport::WhenModal<CDlg_GPSGrid>([&](CDlg_GPSGrid& shown) {
            TypeInto(shown, c.edit, c.text);
            ClickOk(shown);
            openAfterOk = shown.isVisible();
            // Only a refusal leaves the dialog open, and then the callback must end it or DoModal
            // would not return. After an accepted OK the result has to stay IDOK.
            if (openAfterOk) {
                EXPECT_TRUE(shown.GetDlgItem(c.edit)->hasFocus());
                shown.EndDialog(IDCANCEL);
            }
        });
        const int result = dialog.DoModal();
        // The accepted branch expects a step of exactly 1000.0, so a further accepted case would
        // need expected values of its own.
        if (std::string(c.message).empty()) {
            EXPECT_EQ(result, IDOK);
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(dialog.GetStep(), 1000.0);
            EXPECT_EQ(dialog.GetSize(), 5000.0);
        } else {
            EXPECT_EQ(result, IDCANCEL);
            EXPECT_TRUE(openAfterOk);
            ASSERT_EQ(ui.messages.size(), 1U);
            EXPECT_EQ(ui.messages[0].text, c.message);
            EXPECT_EQ(dialog.GetStep(), 50.0) << "Cancel leaves the caller's values";
            EXPECT_EQ(dialog.GetSize(), 5000.0);
        }
    }
}

TEST(CDlg_GPSGrid, OkGivesBothNumbers) {
    CDlg_GPSGrid dialog(5000.0, 50.0, nullptr);
    testsupport::WhenModal<CDlg_GPSGrid>([](CDlg_GPSGrid& shown) {
        // Both edits change before the one OK, and the two numbers differ, so a swapped result
        // would show. 25.5 is exact in binary, which lets the comparison below be exact.
        TypeInto(shown, CDlg_GPSGrid::kSizeEdit, "2500");
        TypeInto(shown, CDlg_GPSGrid::kStepEdit, "25.5");
        ClickOk(shown);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetSize(), 2500.0);
    EXPECT_EQ(dialog.GetStep(), 25.5);
}

} // namespace
