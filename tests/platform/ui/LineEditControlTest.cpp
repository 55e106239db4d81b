/*
 * Runs the name guard on a QLineEdit fed by paste, by keystrokes and by setText, and checks how
 * the control's UTF-8 byte offsets map onto the field's own text.
 */
#include "platform/ui/LineEditControl.h"

#include "base/CVEKGestioneUtility.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A name field as the dialogs wire it: every change of the text runs the name guard.
void GuardNames(QLineEdit& edit) {
    // Removing a character changes the text and so fires this handler again from within itself;
    // the nesting ends once a pass finds nothing to remove.
    QObject::connect(&edit, &QLineEdit::textChanged, [&edit] {
        platform::LineEditControl control(&edit);
        CVEKGestioneUtility::RemoveInvalidNameChars(control);
    });
}

TEST(LineEditControl, PastedNameLosesEveryInvalidCharacter) {
    QLineEdit edit;
    GuardNames(edit);
    QApplication::clipboard()->setText("a/b:c?.d");
    edit.setFocus();
    edit.paste();
    EXPECT_EQ(edit.text(), "abcd");
}

TEST(LineEditControl, TypedAndSetTextsAreGuarded) {
    QLineEdit edit;
    GuardNames(edit);
    edit.show();
    QTest::keyClicks(&edit, "Mu*gello 'GP'.");
    EXPECT_EQ(edit.text(), "Mugello GP");
    edit.setText(QString::fromUtf8("Spa \xC2\xB0<1>\\2\"3\"..."));
    // The literal is split because a hex escape takes in every hex digit that follows, so the
    // digits 123 would otherwise join it.
    EXPECT_EQ(edit.text(), QString::fromUtf8("Spa \xC2\xB0"
                                             "123"));
}

TEST(LineEditControl, SelectionUsesByteOffsetsOfUtf8Text) {
    QLineEdit edit(QString::fromUtf8("\xC2\xB0"
                                     "C/x"));
    platform::LineEditControl control(&edit);
    EXPECT_EQ(control.Text(), "\xC2\xB0"
                              "C/x");
    // The sign fills bytes 0 and 1 and "C" byte 2, so the slash runs from 3 up to, not including,
    // 4, though its QString index is 2.
    control.SetSelection(3, 4); // the "/" after a two-byte character
    EXPECT_EQ(edit.selectedText(), "/");
    control.ClearSelection();
    EXPECT_EQ(edit.text(), QString::fromUtf8("\xC2\xB0"
                                             "Cx"));
}

} // namespace
