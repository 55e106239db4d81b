/*
 * Tests the edit control that cleans its text as it changes. The filter itself is checked on plain
 * strings through a table of cases, with no widget; the widget tests then type, paste and set text
 * to see the same rules applied to the live control, its caret and its notifications. The
 * coordinate edit is checked last, as a variant with a fixed kind and length.
 */
#include "controls/CXEdit.h"
#include "controls/CXEditCoord.h"
#include "platform/gdi/WindowMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// One row of the filter table. The kind is 0 for decimal, 1 for signed, 2 for unsigned and 3 for
// coordinate; caret is a position in the text before filtering, expectedCaret one in the result.
struct FilterCase {
    const char* name;
    int kind;
    int maximumLength;
    bool strict;
    QString text;
    int caret;
    QString expected;
    int expectedCaret;
};

// Built from its code point, so the test does not depend on the encoding of the source file.
const QString kDegree = QString(QChar(0x00B0));

TEST(CXEdit, FilterTables) {
    const FilterCase cases[] = {
        // Decimal numbers: commas become points, letters go.
        {"decimal comma", 0, 10, false, "1,5", 3, "1.5", 3},
        {"decimal pasted letters", 0, 10, false, "a1b2", 4, "12", 2},
        {"decimal leading letters", 0, 10, false, "ab1", 3, "1", 1},
        {"decimal keeps sign and blank", 0, 10, false, "-1 .5", 5, "-1 .5", 5},
        {"decimal drops high and plus", 0, 10, false, QString("+1") + QChar(0x00E9) + "2", 4, "12",
         2},
        {"decimal empty", 0, 10, false, "", 0, "", 0},
        // Coordinates.
        {"coordinate dms", 3, 30, false, "45" + kDegree + "30'15\"N", 10,
         "45" + kDegree + "30'15\"N", 10},
        {"coordinate lower case", 3, 30, false, "45,5e", 5, "45.5", 4},
        {"coordinate capital east", 3, 30, false, "45.5 E", 6, "45.5 E", 6},
        {"coordinate west and south", 3, 30, false, "-12.5W 3S xO", 12, "-12.5W 3S O", 11},
        // Integers: commas, points and letters go; kind 1 keeps the minus.
        {"signed", 1, 10, false, "-1,2.3+", 7, "-123", 4},
        {"signed drops accents", 1, 10, false, QString("1") + QChar(0x00E9) + "2", 3, "12", 2},
        {"unsigned", 2, 10, false, "-12a3", 5, "123", 3},
        // Strict rebuild: sign (kind 1 only) then digits, blanks and controls go too.
        {"strict signed plus", 1, 10, true, "+1 2x3", 6, "+123", 4},
        {"strict signed inner sign", 1, 10, true, "1-2", 3, "12", 2},
        {"strict unsigned", 2, 10, true, "-1 2", 4, "12", 2},
        // The maximum length is cut first, whatever the caret.
        {"cut before filter", 0, 4, false, "12345a", 2, "1234", 2},
        {"cut then filter", 0, 4, false, "1a2345", 6, "123", 3},
        // The caret moves back by what went before it only.
        {"caret before removed", 0, 10, false, "12ab", 1, "12", 1},
        {"caret inside removed", 0, 10, false, "1ab2", 2, "12", 1},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.name);
        QString text = c.text;
        int caret = c.caret;
        // Text and caret are changed in place. For "1a2345" with a maximum of 4 and the caret at
        // 6, the cut leaves "1a23" and limits the caret to 4; dropping the letter gives "123" and
        // moves it to 3.
        CXEdit::FilterText(c.kind, c.maximumLength, c.strict, text, caret);
        EXPECT_EQ(text.toStdString(), c.expected.toStdString());
        EXPECT_EQ(caret, c.expectedCaret);
        EXPECT_GE(caret, 0);
        EXPECT_LE(caret, text.size());
    }
}

TEST(CXEdit, FilterCountsRemovedCharacters) {
    QString text = "a1,b2";
    // Only the two letters count as removed; the comma is replaced by a point. The unsigned filter
    // below drops the comma as well and so returns 3.
    EXPECT_EQ(CXEdit::FilterDecimal(text), 2);
    EXPECT_EQ(text, "1.2");
    text = "a1,b2";
    EXPECT_EQ(CXEdit::FilterUnsignedInteger(text), 3);
    EXPECT_EQ(text, "12");
}

class CXEditWidget : public ::testing::Test {
protected:
    void SetUp() override {
        m_window.resize(200, 60);
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }
    // The edits are locals of the test bodies, so they are destroyed, and leave this parent,
    // before the window goes.
    QWidget m_window;
};

TEST_F(CXEditWidget, TypingCommaGivesPoint) {
    CXEdit edit(0, 10, false, &m_window);
    edit.show();
    edit.setFocus();
    QTest::keyClicks(&edit, "1,5");
    EXPECT_EQ(edit.text(), "1.5");
    // Replacing the comma keeps the length, so the caret stays behind the last typed character.
    EXPECT_EQ(edit.cursorPosition(), 3);
}

TEST_F(CXEditWidget, PasteKeepsCaretWithTheUser) {
    CXEdit edit(0, 10, false, &m_window);
    edit.show();
    edit.setText("99");
    // Between the two nines, so that the paste has text on both sides and the caret can be told
    // from the end of the text.
    edit.setCursorPosition(1);
    QApplication::clipboard()->setText("a1b2");
    edit.paste();
    // "9a1b29": the two letters go, the caret stays after the pasted digits.
    EXPECT_EQ(edit.text(), "9129");
    EXPECT_EQ(edit.cursorPosition(), 3);
}

TEST_F(CXEditWidget, ParentHearsOfEveryChangeAfterCleaning) {
    CXEdit edit(0, 10, false, &m_window);
    SetDlgCtrlID(&edit, 1028);
    QStringList seen;
    QStringList commands;
    QObject::connect(&edit, &CXEdit::EditChanged, [&] { seen << edit.text(); });
    SetMessageHandler(&m_window, WM_COMMAND, [&](const CWindowMessageEvent& m) -> LRESULT {
        EXPECT_EQ(LOWORD(m.wParam), 1028u);
        EXPECT_EQ(HIWORD(m.wParam), EN_CHANGE);
        commands << edit.text();
        return 0;
    });
    edit.setText("x7");
    // At least one change must be heard, or the loop below would check nothing. The exact number
    // is left open, but signal and command have to agree on it.
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_EQ(commands, seen);
    for (const QString& text : seen) {
        EXPECT_EQ(text, "7");
    }
}

TEST_F(CXEditWidget, UnfilteredTextStaysUntilNextChange) {
    CXEdit edit(0, 10, false, &m_window);
    edit.show();
    // With false the text goes in as it is, but the filter stays on, so the next key cleans the
    // whole text: "abc12" becomes "12".
    edit.SetTextFiltered("abc1", false);
    EXPECT_EQ(edit.text(), "abc1");
    EXPECT_TRUE(edit.IsFilterActive());
    edit.setFocus();
    // Moves the caret to the end without selecting, so the typed digit is appended and replaces
    // nothing.
    edit.end(false);
    QTest::keyClicks(&edit, "2");
    EXPECT_EQ(edit.text(), "12");
}

TEST_F(CXEditWidget, MaximumLengthCutsTypedText) {
    CXEdit edit(2, 3, false, &m_window);
    edit.show();
    edit.setFocus();
    QTest::keyClicks(&edit, "12345");
    EXPECT_EQ(edit.text(), "123");
}

TEST_F(CXEditWidget, StrictFlagsAndFocusText) {
    CXEdit strict(1, 10, true, &m_window);
    CXEdit loose(1, 10, false, &m_window);
    EXPECT_TRUE(strict.IsStrict());
    EXPECT_FALSE(loose.IsStrict());
    strict.show();
    loose.show();
    m_window.activateWindow();
    // Focus changes reach the edits only while their window is active, and the last expectation
    // depends on one.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_window));
    strict.setFocus();
    QTest::keyClicks(&strict, "+4a2");
    // The strict signed filter keeps a leading plus, which the loose one would drop.
    EXPECT_EQ(strict.text(), "+42");
    // The text is recorded when the focus leaves the edit, so it is still empty here and filled
    // once loose has taken over.
    EXPECT_TRUE(strict.GetLastFocusText().isEmpty());
    loose.setFocus();
    QApplication::processEvents();
    EXPECT_EQ(strict.GetLastFocusText(), "+42");
}

TEST_F(CXEditWidget, CoordinateEditFiltersAgainAfterOneUnfilteredChange) {
    CXEditCoord edit(&m_window);
    EXPECT_EQ(edit.GetKind(), CXEdit::kCoordinate);
    EXPECT_EQ(edit.GetMaximumLength(), 30);
    edit.show();
    edit.SetTextWithFilter("lat 45,5", false);
    EXPECT_EQ(edit.text(), "lat 45,5");
    EXPECT_TRUE(edit.IsFilterActive());
    edit.setText("lat 45,5N");
    // The lower case letters go, the comma becomes a point, and the blank and the capital N are
    // allowed in a coordinate.
    EXPECT_EQ(edit.text(), " 45.5N");
}

} // namespace
