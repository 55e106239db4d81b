// The number-entry dialog as a user meets it: the caller's title above the entry and in the
// caption, the suggestions beside it, one number or a ratio of two, a text that is not a number
// refused with a message and the dialog kept open, Cancel leaving the caller's values.

#include "dialogs/ui/CDlg_InsertFloat.h"

#include "controls/CXEdit.h"
#include "support/FakeUiServices.h"
#include "support/ModalDialogDriver.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

using Suggestions = CDlg_InsertFloat::SSuggestions;

// The item may be a label or an edit, so both casts are tried. A missing item or another kind of
// control gives "(none)", which makes a comparison fail with a readable value instead of following
// a null pointer.
std::string Text(const CDlg_InsertFloat& dialog, int id) {
    if (auto* label = qobject_cast<QLabel*>(dialog.GetDlgItem(id))) {
        return label->text().toStdString();
    }
    if (auto* edit = qobject_cast<CXEdit*>(dialog.GetDlgItem(id))) {
        return edit->text().toStdString();
    }
    return "(none)";
}

// The edit already holds the caller's value or an earlier attempt, so everything is selected and
// deleted before the new text goes in key by key.
void TypeInto(CDlg_InsertFloat& dialog, int id, const char* text) {
    auto* edit = qobject_cast<CXEdit*>(dialog.GetDlgItem(id));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

void ClickOk(CDlg_InsertFloat& dialog) {
    QTest::mouseClick(dialog.GetDlgItem(IDOK), Qt::LeftButton);
}

TEST(CDlg_InsertFloat, FormatsTheSuggestionsForOneNumberAndForARatio) {
    struct SCase {
        const char* what;
        bool ratio;
        // The three numbers are minimum, maximum and default, in that order: {80, 500, 150} gives
        // "80.000000", "500.000000" and "150.000000".
        Suggestions first;
        Suggestions second;
        const char* minimum;
        const char* maximum;
        const char* def;
    };
    // A single number is written with six decimals. A ratio pairs the two sets entry by entry and
    // drops the decimals of whole numbers: the minimums 8 and 50 become "8 : 50", the defaults 10
    // and 90 become "10 : 90".
    const SCase cases[] = {
        {"one number, six decimals",
         false,
         {80, 500, 150},
         {},
         "80.000000",
         "500.000000",
         "150.000000"},
        {"one number with a fraction",
         false,
         {0.5F, 1.5F, 0.62F},
         {},
         "0.500000",
         "1.500000",
         "0.620000"},
        {"a ratio of first and second",
         true,
         {8, 20, 10},
         {50, 100, 90},
         "8 : 50",
         "20 : 100",
         "10 : 90"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog is never shown here, so its labels must already be filled when the
        // constructor returns. The entry values 1 and 2 occur in none of the suggestions, so
        // mixing them up with a suggestion would show.
        const CDlg_InsertFloat dialog("Title", 1.0F, c.first, c.ratio, 2.0F, c.second, nullptr);
        EXPECT_EQ(dialog.GetMinimumText(), c.minimum);
        EXPECT_EQ(dialog.GetMaximumText(), c.maximum);
        EXPECT_EQ(dialog.GetDefaultText(), c.def);
        EXPECT_EQ(Text(dialog, CDlg_InsertFloat::kMinimumText), c.minimum);
        EXPECT_EQ(Text(dialog, CDlg_InsertFloat::kMaximumText), c.maximum);
        EXPECT_EQ(Text(dialog, CDlg_InsertFloat::kDefaultText), c.def);
    }
}

TEST(CDlg_InsertFloat, OpensWithTheTitleTheValueSelectedAndTheRatioPartsAsAsked) {
    // Both modes run through the same checks, and only the visibility of the ratio parts may
    // differ. The second edit exists in either mode and is merely hidden for a single number.
    for (const bool ratio : {false, true}) {
        SCOPED_TRACE(ratio);
        CDlg_InsertFloat dialog("Insert vehicle + driver mass [lb]", 330.693F, {1, 2, 3}, ratio,
                                90.0F, {4, 5, 6}, nullptr);
        bool seen = false;
        // The checks run inside the modal loop because focus and visibility mean something only
        // while the dialog is on screen: a Qt widget counts as visible only when its parents are
        // shown too.
        testsupport::WhenModal<CDlg_InsertFloat>([&](CDlg_InsertFloat& shown) {
            seen = true;
            EXPECT_EQ(shown.windowTitle().toStdString(), "Insert vehicle + driver mass [lb]");
            EXPECT_EQ(Text(shown, CDlg_InsertFloat::kTitleStatic),
                      "Insert vehicle + driver mass [lb]");
            auto* first = qobject_cast<CXEdit*>(shown.GetDlgItem(CDlg_InsertFloat::kFirstEdit));
            auto* second = qobject_cast<CXEdit*>(shown.GetDlgItem(CDlg_InsertFloat::kSecondEdit));
            // 330.693F has no exact binary form, yet the edit must show the short decimal and not
            // the digits of the rounding error.
            EXPECT_EQ(first->text().toStdString(), "330.693");
            EXPECT_EQ(first->GetKind(), CXEdit::kDecimal);
            EXPECT_EQ(first->GetMaximumLength(), 10);
            EXPECT_EQ(second->GetMaximumLength(), 10);
            EXPECT_TRUE(first->hasFocus());
            // With the whole text selected, the first key the user types replaces the old value.
            EXPECT_EQ(first->selectedText(), first->text());
            EXPECT_EQ(second->isVisible(), ratio);
            EXPECT_EQ(shown.GetDlgItem(CDlg_InsertFloat::kSeparator)->isVisible(), ratio);
            shown.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_TRUE(seen);
    }
}

TEST(CDlg_InsertFloat, OkTakesTheTypedNumbers) {
    CDlg_InsertFloat dialog("Insert pinion : crown teeth number", 10.0F, {8, 20, 10}, true, 90.0F,
                            {50, 100, 90}, nullptr);
    // 12 and 87.5 are exact as floats, so the results can be compared without a tolerance. The
    // second number also shows that a ratio part may have a fraction.
    testsupport::WhenModal<CDlg_InsertFloat>([](CDlg_InsertFloat& shown) {
        TypeInto(shown, CDlg_InsertFloat::kFirstEdit, "12");
        TypeInto(shown, CDlg_InsertFloat::kSecondEdit, "87.5");
        ClickOk(shown);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.GetValue(), 12.0F);
    EXPECT_EQ(dialog.GetSecondValue(), 87.5F);
}

TEST(CDlg_InsertFloat, ATextThatIsNotANumberKeepsTheDialogOpenWithTheMessage) {
    struct SCase {
        const char* what;
        bool ratio;
        int edit;
    };
    // In the ratio case only the second edit is spoiled and the first keeps its valid number, so
    // the refusal can come only from the second.
    const SCase cases[] = {
        {"the only number", false, CDlg_InsertFloat::kFirstEdit},
        {"the second of a ratio", true, CDlg_InsertFloat::kSecondEdit},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::FakeUiServices ui;
        CDlg_InsertFloat dialog("Insert vehicle Cx", 0.62F, {0.5F, 1.5F, 0.62F}, c.ratio, 90.0F,
                                {1, 1, 1}, nullptr);
        // What holds right after the refusal is copied into these flags, because the dialog has
        // closed by the time DoModal returns.
        bool openAfterRefusal = false;
        bool focusOnRefused = false;
        testsupport::WhenModal<CDlg_InsertFloat>([&](CDlg_InsertFloat& shown) {
            TypeInto(shown, c.edit, "abc");
            ClickOk(shown);
            openAfterRefusal = shown.isVisible();
            focusOnRefused = shown.GetDlgItem(c.edit)->hasFocus();
            // The second attempt happens in the same dialog: 0.7 replaces the refused text and OK
            // now closes it. The single message counted below shows that this OK raised no other.
            TypeInto(shown, c.edit, "0.7");
            ClickOk(shown);
        });
        EXPECT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(openAfterRefusal);
        EXPECT_TRUE(focusOnRefused);
        ASSERT_EQ(ui.messages.size(), 1U);
        EXPECT_EQ(ui.messages[0].text, "Please enter a number.");
        // The message belongs to the dialog itself, not to the null parent the dialog was built
        // with.
        EXPECT_EQ(ui.messages[0].parent, &dialog);
        if (c.ratio) {
            // The first number was not typed over, so it has to come back as exactly the float the
            // caller passed, even though OK accepted the ratio as a whole.
            EXPECT_EQ(dialog.GetValue(), 0.62F);
            EXPECT_EQ(dialog.GetSecondValue(), 0.7F);
        } else {
            EXPECT_EQ(dialog.GetValue(), 0.7F);
            EXPECT_EQ(dialog.GetSecondValue(), 90.0F); // not read outside a ratio
        }
    }
}

TEST(CDlg_InsertFloat, CancelLeavesTheCallersValues) {
    // Its messages are not checked here. It stands ready for the one that refusing "abc" raises.
    testsupport::FakeUiServices ui;
    CDlg_InsertFloat dialog("Wheel circ. [mm]", 830.0F, {500, 1500, 830}, false, 0.0F, {}, nullptr);
    testsupport::WhenModal<CDlg_InsertFloat>([](CDlg_InsertFloat& shown) {
        // Two attempts precede the Cancel: a refused text, then a valid 900 that is never
        // confirmed. Neither may replace the caller's 830.
        TypeInto(shown, CDlg_InsertFloat::kFirstEdit, "abc");
        ClickOk(shown);
        TypeInto(shown, CDlg_InsertFloat::kFirstEdit, "900");
        QTest::mouseClick(shown.GetDlgItem(IDCANCEL), Qt::LeftButton);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(dialog.GetValue(), 830.0F);
}

} // namespace
