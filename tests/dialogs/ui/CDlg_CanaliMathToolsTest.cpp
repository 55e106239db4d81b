// The math-channel editor's formula tools driven as a user drives them: the lists a formula is
// put together from, the formula check, the constants, and channel sets read from and written
// to .amc files chosen through the file chooser's fake.

#include "dialogs/ui/CDlg_CanaliMath.h"

#include "CanaliMathFixture.h"
#include "app/core/CommandIds.h"
#include "controls/CXEdit.h"
#include "platform/IniFile.h"
#include "platform/lang/LanguageLibrary.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"

#include <QTextCursor>

#include <clocale>
#include <cmath>
#include <span>

namespace {

using namespace mathdialog;
using D = CDlg_CanaliMath;

// The name is copied by strcpy, so it must fit in m_name together with its terminating zero.
SCostanteMath Constant(const char* name, float value) {
    SCostanteMath c;
    std::strcpy(c.m_name, name);
    c.m_value = value;
    return c;
}

// The names keep the order of the list, so comparing with an expected vector checks the order as
// well as the contents.
std::vector<std::string> ConstantNames(const std::vector<SCostanteMath>& list) {
    std::vector<std::string> names;
    for (const SCostanteMath& c : list) {
        names.push_back(c.m_name);
    }
    return names;
}

// The engine's texts are 62 characters, padded with blanks.
std::string Padded(std::string text) {
    // "Error: unknown symbol" has 21 characters and gets 41 blanks; the message about the number
    // of parameters has exactly 62 and gets none. A text longer than 62 would be cut here.
    text.resize(62, ' ');
    return text;
}

// This text is compared as it stands, without Padded: it is longer than 62 characters, so padding
// to the engine's width would cut it.
const std::string kReverseOrder =
    "The formula uses some channels that are computed later. Reverse channels order.";

// A set file as the program writes it, from its text layout.
struct SSetChannel {
    const char* name;
    const char* formula;
};
// Channels and constants are numbered from 0, each in sections of their own, and the order of the
// vectors becomes the order in the file. A null version leaves the Version line out altogether,
// which is not the same as "0". Unit, scale, frequency and filter are the same for each channel,
// as the tests vary just the name and the formula.
std::string SetFileText(const char* version, const std::vector<SSetChannel>& channels,
                        const std::vector<std::pair<const char*, const char*>>& constants) {
    std::string t = "[Main]\r\nFile=VEK Math channels file\r\n";
    if (version != nullptr) {
        t += std::string("Version=") + version + "\r\n";
    }
    for (std::size_t i = 0; i < channels.size(); ++i) {
        t += "[Math Channel " + std::to_string(i) + "]\r\nName=" + channels[i].name +
             "\r\nUnit=u\r\nCat. Sensor=1\r\nZero=0.00\r\nSpan=10.00\r\nFrequency=2\r\n"
             "Filter=0\r\nFormula=" +
             channels[i].formula + "\r\n";
    }
    for (std::size_t i = 0; i < constants.size(); ++i) {
        t += "[Math Constant " + std::to_string(i) + "]\r\nName=" + constants[i].first +
             "\r\nValue=" + constants[i].second + "\r\n";
    }
    return t;
}

// Adds to the shared dialog fixture what the formula and set file tests need: a formula with a
// chosen selection, real clicks on list rows, and a temporary folder. googletest builds a new
// fixture object for each test, so no set file carries over from one test to the next.
class MathTools : public MathDialog {
protected:
    static QPlainTextEdit* Formula(const D& d) { return Item<QPlainTextEdit>(d, D::kFormula); }
    // The formula's text with the characters from..to selected (the caret at to).
    static void SetFormula(const D& d, const QString& text, int from, int to) {
        QPlainTextEdit* f = Formula(d);
        // The text goes in first, because setPlainText resets the cursor. The first setPosition
        // moves anchor and caret together, the second moves the caret alone and so spans the
        // selection. textCursor returns a copy, so nothing shows in the field until setTextCursor
        // hands it back.
        f->setPlainText(text);
        QTextCursor c = f->textCursor();
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        f->setTextCursor(c);
    }
    // A real mouse click rather than setCurrentRow, so the dialog reacts as it does to a user; the
    // constant tests depend on this, since selecting a row is what stores the constant shown
    // before. visualItemRect is in viewport coordinates, hence the click on the viewport. The row
    // must exist.
    static void ClickRow(const D& d, int id, int row) {
        auto* list = Item<QListWidget>(d, id);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    // The smaller position comes first whichever way the selection was made. With nothing selected
    // both numbers are the caret's position, which is how the insertion test reads the caret.
    static std::pair<int, int> Selection(const D& d) {
        const QTextCursor c = Formula(d)->textCursor();
        return {c.selectionStart(), c.selectionEnd()};
    }
    std::string WriteSet(const std::string& name, const std::string& text) {
        const std::string path = files.File(name);
        testsupport::WriteBytes(path, text);
        // The bytes were written past the ini layer, so its cache is flushed before the dialog
        // reads the path through that layer.
        platform::IniFlushCache();
        return path;
    }
    testsupport::TempDir files;
};

// --- Formula lists and insertion ------------------------------------------------------------

TEST_F(MathTools, FormulaListsOfferNamesSymbolsAndFunctions) {
    SetGeneral({Definition("A", "1"), Definition("B", "2")});
    math->SetConstants({Constant("K", 1.0F), Constant("PI", 3.14159F)});
    const auto d = Open(Mode::GeneralOnly);
    // On the general tab the identifiers are thirteen fixed names followed by the general channels
    // in list order; A and B therefore come last.
    EXPECT_EQ(ListTexts(*d, D::kIdentifierList),
              (std::vector<std::string>{"Engine", "Speed1", "Speed2", "AccLat", "AccLong",
                                        "AccVert", "Gyro", "Chan1", "Chan2", "Chan3", "Chan4",
                                        "LogTemp", "Battery", "A", "B"}));
    EXPECT_EQ(ListTexts(*d, D::kSymbolList),
              (std::vector<std::string>{"+", "-", "*", "/", "^", ",", "(", ")"}));
    EXPECT_EQ(
        ListTexts(*d, D::kFunctionList),
        (std::vector<std::string>{
            "sqrt",         "exp",     "log",  "ln",         "sin",      "cos",       "tan",
            "asin",         "acos",    "atan", "abs",        "deriv",    "integ",     "lap_integ",
            "min",          "med",     "max",  "high_pass",  "low_pass", "band_pass", "bit_and",
            "bit_or",       "bit_xor", "time", "bike_angle", "gear",     "slip",      "bike_acclat",
            "bike_cornrad", "GT",      "GE",   "LT",         "LE",       "EQ",        "NE",
            "IF",           "atan2"}));
    // Constants are offered in a list of their own and do not appear among the identifiers above.
    EXPECT_EQ(ListTexts(*d, D::kConstantList), (std::vector<std::string>{"K", "PI"}));
}

// The math channel is stored in the test before the dialog opens. The identifiers then run from
// the test's first channel record to M1, and G, which belongs to the general list, is not the last
// of them until tab 0 is clicked.
TEST_F(MathTools, OnATestTabTheIdentifiersAreTheTestsChannelsAndTheList) {
    CTLX* test = LoadSession("car.tlx");
    StoreMathChannels(*test, {Definition("M1", "RPM + 1")});
    SetGeneral({Definition("G", "1")});
    const auto d = Open(Mode::Tests);
    const std::vector<std::string> ids = ListTexts(*d, D::kIdentifierList);
    EXPECT_EQ(ids, IdentifierNames());
    ASSERT_FALSE(ids.empty());
    EXPECT_EQ(ids.front(), test->GetChannelRecords()[0].GetName());
    EXPECT_EQ(ids.back(), "M1");
    // Tab 0 is the general list. Changing tabs must rebuild the identifiers, or formulas there
    // would be offered names that exist only in the test.
    ClickTab(*d, 0);
    EXPECT_EQ(ListTexts(*d, D::kIdentifierList).front(), "Engine");
    EXPECT_EQ(ListTexts(*d, D::kIdentifierList).back(), "G");
}

// One dialog serves all the cases: each sets its own formula and selection, double-clicks an item,
// and then checks the field, the caret and finally the record.
TEST_F(MathTools, DoubleClickPutsTheItemOverTheFormulasSelection) {
    SetGeneral({Definition("Speed", ""), Definition("X", "")});
    math->SetConstants({Constant("PI", 3.14159F)});
    const auto d = Open(Mode::GeneralOnly);
    // Insertion works on the selected channel, so the cases rest on the first row being selected
    // as soon as the dialog opens.
    ASSERT_EQ(d->GetSelectedIndex(), 0);
    const QString ones(250, QChar('1'));
    // A function goes in with placeholder names for its parameters. This one is 35 characters
    // long, a number the caret positions below are built on.
    const QString sqrt = QStringLiteral("sqrt(ChanOrValGreaterOrEqualToZero)");
    struct Case {
        int list;
        QString item;
        QString before;
        int from;
        int to;
        QString after;
        int caret;
    };
    // Traced for the two long cases: 250 ones plus 35 characters make 285, and the cut at 254
    // leaves only "sqrt" of the insertion, with the caret at the end. Inserted at 10 instead, 10 +
    // 35 + 209 = 254, so the last 31 ones are lost and the caret stands at 10 + 35 = 45.
    const Case cases[] = {
        {D::kFunctionList, "time", "", 0, 0, "time", 4},
        {D::kFunctionList, "sqrt", "", 0, 0, sqrt, 35},
        {D::kFunctionList, "min", "2*", 2, 2, "2*min(ChanOrVal,ChanOrVal)", 26},
        {D::kIdentifierList, "X", "Speed*2", 0, 5, "X*2", 1},
        {D::kSymbolList, "^", "a2", 1, 1, "a^2", 2},
        {D::kConstantList, "PI", "2*", 2, 2, "2*PI", 4},
        // Past 254 characters the formula is cut; the caret stays after the insertion.
        {D::kFunctionList, "sqrt", ones, 250, 250, ones + "sqrt", 254},
        {D::kFunctionList, "sqrt", ones, 10, 10, ones.left(10) + sqrt + ones.left(209), 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item.toStdString() + " into " + c.before.left(12).toStdString());
        SetFormula(*d, c.before, c.from, c.to);
        DoubleClick(*d, c.list, c.item);
        EXPECT_EQ(Formula(*d)->toPlainText(), c.after);
        EXPECT_EQ(Selection(*d), std::make_pair(c.caret, c.caret));
        // The record takes the formula when the field is left.
        Leave(Formula(*d));
        EXPECT_EQ(QString::fromStdString(dialogs::RecordFormula(d->GetChannelRecords()[0])),
                  c.after);
    }
    // Cutting an overlong formula is silent: the user gets no message for it.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MathTools, InsertionNeedsASelectedChannel) {
    SetGeneral({Definition("A", "1"), Definition("B", "2")});
    const auto d = Open(Mode::GeneralOnly);
    // Two selected rows count as no selected channel, since the formula field can show only one
    // record. The symbol must then reach neither the empty field nor the two records.
    SelectRows(*d, {0, 1});
    DoubleClick(*d, D::kSymbolList, "+");
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, "Select or create the channel before to modify the formula.");
    EXPECT_EQ(ui.messages[0].buttons, platform::MessageButtons::Ok);
    EXPECT_TRUE(Formula(*d)->toPlainText().isEmpty());
    EXPECT_EQ(Names(d->GetChannelRecords()), (std::vector<std::string>{"A", "B"}));
    // The refusal must leave the records alone too, not just the field.
    EXPECT_EQ(dialogs::RecordFormula(d->GetChannelRecords()[0]), "1");
}

// --- Formula check ---------------------------------------------------------------------------

TEST_F(MathTools, TestChannelRefusesChannelsListedAfterTheShownOne) {
    struct Case {
        std::vector<const char*> list;
        int row;
        const char* shownName; // null: the record's own
        const char* formula;
        bool refused;
        int from;
        int to;
    };
    // The channel is looked up by the name shown, and every name listed after it is searched for
    // in the formula. In "Cd + Ab" both names come later than X; Ab is tried first because it is
    // listed first, and it stands at 5 to 7. When the shown name is Y no record matches, so there
    // is no "after" and nothing is refused.
    const Case cases[] = {
        // A substring of a longer name counts.
        {{"X", "Ab"}, 0, nullptr, "Abc*2", true, 0, 2},
        {{"Ab", "X"}, 1, nullptr, "Ab*2", false, 0, 0},
        // The shown channel is found ignoring case, the names in the formula are not.
        {{"X", "Ab"}, 0, "x", "Ab*2", true, 0, 2},
        {{"X", "Ab"}, 0, nullptr, "ab*2", false, 0, 0},
        // The names are tried in list order, not in formula order.
        {{"X", "Ab", "Cd"}, 0, nullptr, "Cd + Ab", true, 5, 7},
        {{"X", "Ab"}, 0, "Y", "Ab*2", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        std::vector<SCanaleMath> list;
        for (const char* name : c.list) {
            list.push_back(Definition(name, ""));
        }
        SetGeneral(list);
        // The general list is set before the dialog opens, so each case needs a dialog of its own.
        const auto d = Open(Mode::GeneralOnly);
        SelectRows(*d, {c.row});
        if (c.shownName != nullptr) {
            // setText changes the field without leaving it, so the check has to work with the name
            // as shown.
            Item<QLineEdit>(*d, D::kName)->setText(c.shownName);
        }
        SetFormula(*d, c.formula, 0, 0);
        Click(*d, D::kTestChannel);
        const std::string message = TextOf(*d, D::kMessage).toStdString();
        if (c.refused) {
            EXPECT_EQ(message, kReverseOrder);
            EXPECT_EQ(Selection(*d), std::make_pair(c.from, c.to));
        } else {
            // Passing the order check does not make the formula right. A case such as "ab*2" may
            // still bring an error from the engine, so only this one message is ruled out.
            EXPECT_NE(message, kReverseOrder);
        }
    }
}

// The dialog stays open over all the cases, so a message or selection left by one formula must be
// replaced by the next.
TEST_F(MathTools, TestChannelNamesTheEnginesErrorAndSelectsItsPlace) {
    SetGeneral({Definition("Speed", "1"), Definition("This", "")});
    const auto d = Open(Mode::GeneralOnly);
    // The second row is selected so that Speed is listed before it. With the first row shown, a
    // formula using a later channel would stop at the order check and not reach the engine.
    SelectRows(*d, {1});
    struct Case {
        const char* formula;
        const char* message;
        int from;
        int to;
    };
    // Positions count from 0 and the end is exclusive: in "Speed + .." the two dots fill 8 and 9,
    // giving 8 to 10. With a wrong number of parameters the function's name is selected, not the
    // arguments. Function names depend on case, so SQRT is an unknown identifier.
    const Case cases[] = {
        // An unreadable number: from its start over its length.
        {"Speed + ..", "Error: unknown symbol", 8, 10},
        {"Speed ! 2", "Error: unknown symbol", 6, 7},
        // Otherwise the token the engine names.
        {"Speed * Foo", "Error: an identifier, a constant or a symbol is unknown", 8, 11},
        {"Speed + 1)", "Error: there is a closed bracket without an opened one", 9, 10},
        {"sqrt(Speed, 2)", "Error: the number of parameters of the function is not correct", 0, 4},
        {"Speed * * 2", "Error: the element is not correct", 8, 9},
        {"SQRT(Speed)", "Error: an identifier, a constant or a symbol is unknown", 0, 4},
        {"Speed * 2", "Ok, the formule has been correctly interpreted", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        // The caret starts at 0 with nothing selected, so 0, 0 in the accepted case means that the
        // check left the selection alone.
        SetFormula(*d, c.formula, 0, 0);
        Click(*d, D::kTestChannel);
        EXPECT_EQ(TextOf(*d, D::kMessage).toStdString(), Padded(c.message));
        EXPECT_EQ(Selection(*d), std::make_pair(c.from, c.to));
        // A check must leave no tokens behind in the engine, whether the formula was accepted or
        // not.
        EXPECT_TRUE(math->GetTokens().empty());
    }
}

// Each case adds a channel with the formula to the test's tab and presses OK. A refused one must
// keep the dialog open, show the engine's message and leave the test's file byte for byte as it
// was.
TEST_F(MathTools, OkOnATestsTabRefusesWhatTestChannelRefusesWithItsMessage) {
    struct Case {
        const char* what;
        const char* formula;
        std::string message; // empty: accepted
    };
    const Case cases[] = {
        // A name the test no longer has (renamed in "Test channels").
        {"renamed away", "Revs / 3",
         Padded("Error: an identifier, a constant or a symbol is unknown")},
        {"a faulty formula", "RPM * ", Padded("Error: the element is not correct")},
        {"right", "RPM / 3", ""},
    };
    CTLX* test = LoadSession("car.tlx");
    const std::string before = testsupport::ReadFileBytes(test->GetFullPath());
    // The accepted case stands last: those before it compare the file with the bytes read above,
    // which a successful OK is free to change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto d = Open(Mode::Tests);
        ClickTab(*d, 1);
        Click(*d, D::kInsert);
        Enter(*d, D::kFormula, c.formula);
        Click(*d, IDOK);
        if (c.message.empty()) {
            EXPECT_EQ(d->result(), IDOK);
            continue;
        }
        EXPECT_TRUE(d->isVisible());
        EXPECT_NE(d->result(), IDOK);
        EXPECT_EQ(TextOf(*d, D::kMessage).toStdString(), c.message);
        // Nothing was applied: the test's file is as it was.
        EXPECT_EQ(testsupport::ReadFileBytes(test->GetFullPath()), before);
        // Cancel closes the refused dialog, so the next case starts without the faulty channel.
        Click(*d, IDCANCEL);
    }
}

// The language file holds just two of the texts, so the test covers both tables and also the
// fallback. Texts from the language are shown as they are, without the padding to 62; a text it
// lacks appears in English, padded.
TEST_F(MathTools, TheCheckMessageComesFromTheLanguageWhenItHasOne) {
    lang::ResetForTests();
    platform::IniFlushCache();
    testsupport::WriteLanguageFile(
        files.Path(), "it.lng", 1, "Italiano", "ITA",
        {{"MSG_TABLE_MATH", {{"ID_MSGAPP_252", "Formula corretta"}}},
         {"MSG_TABLE", {{"MSG_REVERSE_CHANNEL_ORDER", "Ordine inverso"}}}});
    lang::SetLanguageFolder(files.Path());
    lang::SetCurrentLanguage(1);
    ASSERT_NE(__LANG_Init_ALL(2), 0);
    {
        // The inner block destroys the dialog before the language is shut down below.
        SetGeneral({Definition("A", ""), Definition("B", "")});
        const auto d = Open(Mode::GeneralOnly);
        SelectRows(*d, {0});
        const std::pair<const char*, std::string> cases[] = {
            {"2 * 3", "Formula corretta"},
            {"2 * ", Padded("Error: the element is not correct")}, // not in the language
            {"B * 2", "Ordine inverso"},
        };
        for (const auto& [formula, shown] : cases) {
            SCOPED_TRACE(formula);
            SetFormula(*d, formula, 0, 0);
            Click(*d, D::kTestChannel);
            EXPECT_EQ(TextOf(*d, D::kMessage).toStdString(), shown);
        }
    }
    // The language is global state. It is shut down and reset here so that later tests see the
    // built-in English texts again.
    __LANG_Quit_ALL();
    lang::ResetForTests();
}

// The formula names both constants, so it can be accepted only if the engine knows G, which was
// created in this dialog. The engine still holds G after Cancel: checking a formula hands the
// constants over, and closing the dialog does not take them back.
TEST_F(MathTools, TestChannelHandsTheStoredConstantsToTheEngineForGood) {
    SetGeneral({Definition("A", "")});
    math->SetConstants({Constant("K", 1.0F)});
    const auto d = Open(Mode::GeneralOnly);
    // The new constant goes in after K, at row 1, and is selected. Clicking row 0 afterwards is
    // therefore a change of selection, which stores what was typed.
    Click(*d, D::kNewConstant);
    Enter(*d, D::kConstantName, "G");
    Enter(*d, D::kConstantValue, "9.81");
    ClickRow(*d, D::kConstantList, 0); // stores G
    SetFormula(*d, "G * K", 0, 0);
    Click(*d, D::kTestChannel);
    EXPECT_EQ(TextOf(*d, D::kMessage).toStdString(),
              Padded("Ok, the formule has been correctly interpreted"));
    // Cancel on purpose: with OK, the constants could have reached the engine by the confirmation
    // instead of by the check.
    Click(*d, IDCANCEL);
    std::vector<SCostanteMath> engine;
    math->GetConstants(engine);
    EXPECT_EQ(ConstantNames(engine), (std::vector<std::string>{"K", "G"}));
    EXPECT_FLOAT_EQ(engine[1].m_value, 9.81F);
}

// --- Constants -------------------------------------------------------------------------------

TEST_F(MathTools, ConstantValueIsLimitedAndShownWithG) {
    math->SetConstants({Constant("A", 1.5F), Constant("B", 2.0F)});
    const auto d = Open(Mode::GeneralOnly);
    EXPECT_EQ(TextOf(*d, D::kConstantName), "A");
    EXPECT_EQ(TextOf(*d, D::kConstantValue), "1.5");
    struct Case {
        const char* typed;
        const char* shown;
        float stored;
    };
    // Values are held between -1000000 and 1000000, and the format keeps six significant digits,
    // so 2000000 becomes 1000000 and shows as "1e+06".
    const Case cases[] = {
        {"2000000", "1e+06", 1000000.0F},
        {"-5000000", "-1e+06", -1000000.0F},
        {"0.125", "0.125", 0.125F},
        // A text that does not read keeps the stored value, and shows it again.
        {"-", "1.5", 1.5F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // A value passes through two stages: leaving the field limits it and shows it again, and
        // selecting another row writes it to the record. The checks below look at the record
        // before and after the second stage.
        ClickRow(*d, D::kConstantList, 0);
        Enter(*d, D::kConstantValue, c.typed);
        EXPECT_EQ(TextOf(*d, D::kConstantValue).toStdString(), c.shown);
        EXPECT_FLOAT_EQ(d->GetConstants()[0].m_value, 1.5F); // shown, not yet stored
        ClickRow(*d, D::kConstantList, 1);
        EXPECT_FLOAT_EQ(d->GetConstants()[0].m_value, c.stored);
        EXPECT_EQ(TextOf(*d, D::kConstantName), "B");
        // Back to the stored value for the next case.
        ClickRow(*d, D::kConstantList, 0);
        Enter(*d, D::kConstantValue, "1.5");
        ClickRow(*d, D::kConstantList, 1);
    }
}

// The name follows the same two stages as the value, but the list row already shows the new name
// before the record has it.
TEST_F(MathTools, ConstantNameIsStoredOnSelectionAndNeverLeftEmpty) {
    math->SetConstants({Constant("A", 1.5F), Constant("B", 2.0F)});
    const auto d = Open(Mode::GeneralOnly);
    EXPECT_EQ(Item<QLineEdit>(*d, D::kConstantName)->maxLength(), 32);
    auto* name = Item<QLineEdit>(*d, D::kConstantName);
    name->selectAll();
    // Emptied by keyboard and then left: the dialog fills in "New Constant" rather than accept an
    // empty name, and the row changes with it.
    QTest::keyClick(name, Qt::Key_Backspace);
    Leave(name);
    EXPECT_EQ(TextOf(*d, D::kConstantName), "New Constant");
    EXPECT_EQ(ListTexts(*d, D::kConstantList), (std::vector<std::string>{"New Constant", "B"}));
    EXPECT_EQ(d->GetSelectedConstant(), 0);
    Enter(*d, D::kConstantName, "Alpha");
    Enter(*d, D::kConstantValue, "3");
    // The field and the row were changed, yet the records still hold A and B until another row is
    // selected.
    EXPECT_EQ(ConstantNames(d->GetConstants()), (std::vector<std::string>{"A", "B"}));
    ClickRow(*d, D::kConstantList, 1);
    EXPECT_EQ(ConstantNames(d->GetConstants()), (std::vector<std::string>{"Alpha", "B"}));
    EXPECT_FLOAT_EQ(d->GetConstants()[0].m_value, 3.0F);
    EXPECT_EQ(ListTexts(*d, D::kConstantList), (std::vector<std::string>{"Alpha", "B"}));
    EXPECT_EQ(d->GetSelectedConstant(), 1);
    EXPECT_EQ(TextOf(*d, D::kConstantName), "B");
    EXPECT_EQ(TextOf(*d, D::kConstantValue), "2");
}

TEST_F(MathTools, NewAndDeleteKeepTheSelectionWhereTheUserExpectsIt) {
    struct Case {
        std::vector<SCostanteMath> constants;
        int row; // selected before, -1: none
        int button;
        std::vector<std::string> names;
        int selected;
        const char* shownName;
        const char* shownValue;
    };
    const std::vector<SCostanteMath> abc = {Constant("A", 1.0F), Constant("B", 2.0F),
                                            Constant("C", 3.0F)};
    // New inserts below the selected row: with B at 1 selected the new constant lands at 2 and C
    // moves to 3. Delete selects whatever moves up into the freed row, so removing A selects B at
    // 0; when the last row goes, as with C at 2, the selection falls back to 1.
    const Case cases[] = {
        {abc, 1, D::kNewConstant, {"A", "B", "New Constant", "C"}, 2, "New Constant", "0"},
        {{}, -1, D::kNewConstant, {"New Constant"}, 0, "New Constant", "0"},
        {abc, 1, D::kDeleteConstant, {"A", "C"}, 1, "C", "3"},
        {abc, 2, D::kDeleteConstant, {"A", "B"}, 1, "B", "2"},
        {abc, 0, D::kDeleteConstant, {"B", "C"}, 0, "B", "2"},
        // The last one gone: no selection, the fields keep their text.
        {{Constant("A", 1.5F)}, 0, D::kDeleteConstant, {}, -1, "A", "1.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + " at " + std::to_string(c.row));
        math->SetConstants(c.constants);
        const auto d = Open(Mode::GeneralOnly);
        if (c.row >= 0) {
            ClickRow(*d, D::kConstantList, c.row);
        }
        Click(*d, c.button);
        EXPECT_EQ(ConstantNames(d->GetConstants()), c.names);
        EXPECT_EQ(ListTexts(*d, D::kConstantList), c.names);
        EXPECT_EQ(d->GetSelectedConstant(), c.selected);
        EXPECT_EQ(TextOf(*d, D::kConstantName).toStdString(), c.shownName);
        EXPECT_EQ(TextOf(*d, D::kConstantValue).toStdString(), c.shownValue);
        // The dialog's own index and the list widget's selection are checked separately, as one
        // could change without the other.
        const auto selected = Item<QListWidget>(*d, D::kConstantList)->selectedItems();
        ASSERT_EQ(selected.size(), c.selected >= 0 ? 1 : 0);
        if (c.selected >= 0) {
            EXPECT_EQ(selected.front()->text().toStdString(), c.shownName);
        }
    }
}

// --- Channel sets ----------------------------------------------------------------------------

TEST_F(MathTools, ImportIntoATestTabReplacesItsListAndTheConstants) {
    CTLX* test = LoadSession("car.tlx");
    StoreMathChannels(*test, {Definition("Old", "RPM")});
    // A set without channels is still a valid set: importing it must empty the channel list, not
    // leave the old channel standing.
    const std::string constantsOnly =
        WriteSet("constants.amc", SetFileText("1", {}, {{"G", "9.810000"}}));
    // Rear uses Front and is listed after it, so the set also passes the order check when OK is
    // pressed at the end.
    const std::string two = WriteSet(
        "two.amc", SetFileText("1", {{"Front", "RPM / 2"}, {"Rear", "Front * 2"}}, {{"K", "2"}}));
    const auto d = Open(Mode::Tests);

    ui.answers = {platform::MessageAnswer::Yes};
    ui.fileAnswers = {{constantsOnly}};
    Click(*d, D::kImportSet);
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text,
              "Importing a new channels set will overwrite the existing one.\n"
              "Save the existing using export function if you want to use it again later.\n\n"
              "Continue with the import?");
    EXPECT_EQ(ui.messages[0].buttons,
              platform::MessageButtons::YesNoKeeping); // Enter keeps the set
    EXPECT_TRUE(d->GetChannelRecords().empty());
    // The tab's stored list must change together with the list on screen, or the old channel would
    // return on a change of tabs.
    EXPECT_TRUE(d->GetTab(1).channels.empty());
    EXPECT_TRUE(ListTexts(*d, D::kChannelList).empty());
    EXPECT_EQ(ConstantNames(d->GetConstants()), std::vector<std::string>{"G"});
    EXPECT_FLOAT_EQ(d->GetConstants()[0].m_value, 9.81F);
    EXPECT_EQ(ListTexts(*d, D::kConstantList), std::vector<std::string>{"G"});
    EXPECT_EQ(TextOf(*d, D::kConstantValue), "9.81");

    // The channel list is empty now: no question.
    ui.fileAnswers = {{two}};
    Click(*d, D::kImportSet);
    EXPECT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ListTexts(*d, D::kChannelList), (std::vector<std::string>{"Front", "Rear"}));
    EXPECT_EQ(Names(d->GetTab(1).channels), (std::vector<std::string>{"Front", "Rear"}));
    EXPECT_EQ(d->GetSelectedIndex(), 0);
    EXPECT_EQ(TextOf(*d, D::kFormula), "RPM / 2");
    // The expected identifiers are the test's own channels, without those whose sensor function is
    // 95 or 97, followed by the imported ones, which are in the dialog but not yet in the test.
    std::vector<std::string> expected;
    for (int n = 0; n < test->GetChannelCount(); ++n) {
        const int32_t f = test->GetChannelExtras()[static_cast<std::size_t>(n)].GetSensorFunction();
        if (f != 95 && f != 97) {
            expected.push_back(test->GetChannelRecords()[static_cast<std::size_t>(n)].GetName());
        }
    }
    expected.push_back("Front");
    expected.push_back("Rear");
    EXPECT_EQ(IdentifierNames(), expected);
    EXPECT_EQ(ListTexts(*d, D::kIdentifierList), expected);
    EXPECT_EQ(ListTexts(*d, D::kConstantList), std::vector<std::string>{"K"});

    // OK is what writes the imported list into the test. Old must be gone from it and the order of
    // the set kept.
    Click(*d, IDOK);
    std::vector<std::string> stored;
    for (const int n : dialogs::MathChannelIndexes(*test)) {
        stored.push_back(test->GetChannelRecords()[static_cast<std::size_t>(n)].GetName());
    }
    EXPECT_EQ(stored, (std::vector<std::string>{"Front", "Rear"}));
}

TEST_F(MathTools, NoToTheQuestionOrACancelledChooserChangesNothing) {
    SetGeneral({Definition("A", "1")});
    math->SetConstants({Constant("K", 1.0F)});
    const std::string set = WriteSet("set.amc", SetFileText("1", {{"B", "2"}}, {}));
    const auto d = Open(Mode::GeneralOnly);
    // The answers are used in the order of the three clicks: No to the import, Yes to the second
    // import, No to the default set.
    ui.answers = {platform::MessageAnswer::No, platform::MessageAnswer::Yes,
                  platform::MessageAnswer::No};
    ui.fileAnswers = {{set}};
    Click(*d, D::kImportSet); // No
    EXPECT_TRUE(ui.fileRequests.empty());
    // With no file answer prepared, the chooser behaves as cancelled. Cancelling after a Yes must
    // not clear the lists.
    ui.fileAnswers = {};
    Click(*d, D::kImportSet);  // Yes, then cancelled
    Click(*d, D::kDefaultSet); // No
    EXPECT_EQ(ui.messages.size(), 3U);
    // Only the import answered with Yes got as far as the chooser.
    EXPECT_EQ(ui.fileRequests.size(), 1U);
    EXPECT_EQ(ListTexts(*d, D::kChannelList), std::vector<std::string>{"A"});
    EXPECT_EQ(ConstantNames(d->GetConstants()), std::vector<std::string>{"K"});
    EXPECT_EQ(Names(d->GetTab(0).channels), std::vector<std::string>{"A"});
}

// The question is answered with Yes and a path is chosen, so unlike a cancelled chooser the import
// goes ahead. The old lists are gone even though nothing could be read in their place.
TEST_F(MathTools, ASetFileThatIsRefusedLeavesEmptyLists) {
    struct Case {
        const char* what;
        std::string path;
    };
    const Case cases[] = {
        {"no version", WriteSet("none.amc", SetFileText(nullptr, {{"B", "2"}}, {{"K", "1"}}))},
        {"version 0", WriteSet("zero.amc", SetFileText("0", {{"B", "2"}}, {{"K", "1"}}))},
        {"a folder", files.Path()},
        {"missing", files.File("gone.amc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts with one channel and one constant, so empty lists afterwards are the
        // work of the import and not of the starting state.
        SetGeneral({Definition("A", "1")});
        math->SetConstants({Constant("K", 1.0F)});
        const auto d = Open(Mode::GeneralOnly);
        ui.answers = {platform::MessageAnswer::Yes};
        ui.fileAnswers = {{c.path}};
        Click(*d, D::kImportSet);
        EXPECT_TRUE(d->GetChannelRecords().empty());
        EXPECT_TRUE(ListTexts(*d, D::kChannelList).empty());
        EXPECT_TRUE(d->GetConstants().empty());
        EXPECT_TRUE(ListTexts(*d, D::kConstantList).empty());
        EXPECT_EQ(d->GetSelectedConstant(), -1);
        // With A gone, the last of the fixed names ends the list again.
        EXPECT_EQ(ListTexts(*d, D::kIdentifierList).back(), "Battery"); // the generic names
    }
}

TEST_F(MathTools, DefaultSetIsReadWithoutAChooserAndAlwaysAsked) {
    // An import into an empty channel list asks nothing, so starting empty shows that the default
    // set asks regardless.
    SetGeneral({});
    math->SetConstants({});
    const auto d = Open(Mode::GeneralOnly);
    ui.answers = {platform::MessageAnswer::Yes};
    Click(*d, D::kDefaultSet);
    EXPECT_EQ(ui.messages.size(), 1U); // though the list was empty
    EXPECT_TRUE(ui.fileRequests.empty());
    EXPECT_EQ(ListTexts(*d, D::kChannelList),
              (std::vector<std::string>{"VEK_Max_Speed", "VEK_Linear_Acc_1", "VEK_Linear_Acc_2",
                                        "VEK_Slip_Factor", "VEK_G_sum", "VEK_Gear", "VEK_Aeropower",
                                        "VEK_Wheelpower", "VEK_Kus", "VEK_DistanceMeters",
                                        "VEK_DistanceFeet", "VEK_Time"}));
    // The first channel of the set is selected after loading, so its formula is on screen.
    EXPECT_EQ(TextOf(*d, D::kFormula), "max(Speed #1,Speed #2)");
    EXPECT_EQ(ConstantNames(d->GetConstants()),
              (std::vector<std::string>{"KM2MI", "MI2KM", "KMH2MS", "MPH2FTS", "MI2FT", "DEG2RAD",
                                        "KW2CV", "KW2HP", "BAR2KPA", "ZEROKELVIN", "ACCGRAV", "PI",
                                        "DOUBLEPI", "MASS", "WHEELBASE", "GEARFACTOR", "Cx",
                                        "FRONTSURF", "FTPERSEC"}));
}

// No file is prepared, so both choosers end as cancelled, but the fake has recorded what each was
// asked for. The single channel makes the import ask first, hence the one Yes; the export asks no
// question.
TEST_F(MathTools, TheChoosersAreAskedForSetFiles) {
    SetGeneral({Definition("A", "1")});
    const auto d = Open(Mode::GeneralOnly);
    ui.answers = {platform::MessageAnswer::Yes};
    Click(*d, D::kImportSet);
    Click(*d, D::kExportSet);
    ASSERT_EQ(ui.fileRequests.size(), 2U);
    const platform::SFileChooserRequest& in = ui.fileRequests[0];
    EXPECT_TRUE(in.open);
    EXPECT_EQ(in.title, "Import channels set");
    EXPECT_EQ(in.filter, "VEK - Math file (*.amc)|*.amc||");
    EXPECT_TRUE(in.mustExist);
    EXPECT_TRUE(in.pathMustExist);
    EXPECT_TRUE(in.hideReadOnly);
    EXPECT_FALSE(in.multiSelect);
    const platform::SFileChooserRequest& out = ui.fileRequests[1];
    EXPECT_FALSE(out.open);
    EXPECT_EQ(out.title, "Export channels set");
    EXPECT_EQ(out.filter, "VEK - Math file (*.amc)|*.amc||");
    EXPECT_EQ(out.defaultExtension, "amc");
    EXPECT_TRUE(out.overwritePrompt);
    EXPECT_TRUE(out.pathMustExist);
    EXPECT_TRUE(out.hideReadOnly);
    EXPECT_TRUE(out.refuseReadOnly);
}

// Numbers that the C library would print with a comma under a German locale.
class GermanNumbers {
public:
    // setlocale returns null when the locale is not installed and then leaves the current one in
    // place. Active lets a test stop there instead of passing without a decimal comma ever being
    // in use.
    GermanNumbers() { m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr; }
    // Goes back to "C", not to whatever locale was set before.
    ~GermanNumbers() { std::setlocale(LC_ALL, "C"); }
    GermanNumbers(const GermanNumbers&) = delete;
    GermanNumbers& operator=(const GermanNumbers&) = delete;
    [[nodiscard]] bool Active() const { return m_active; }

private:
    bool m_active = false;
};

// The export runs under a locale with a decimal comma, and the numbers in the file must still have
// a point, or the set could not be read back elsewhere.
TEST_F(MathTools, ExportWritesTheListAndTheStoredConstants) {
    SCanaleMath front = Definition("Front", "RPM / 2");
    // Zero and Span are written with two decimals, so -1.237 must come out as "-1.24".
    front.m_zeroScale = -1.237F;
    front.m_fullScale = 250.0F;
    SCanaleMath rear = Definition("Rear", "Front * 2");
    rear.m_zeroScale = 0.0F;
    rear.m_fullScale = 12.5F;
    SetGeneral({front, rear});
    math->SetConstants({Constant("A", 2.5F), Constant("B", -273.16F)});
    const auto d = Open(Mode::GeneralOnly);
    // The value is changed on screen for constant A, but no other row is selected afterwards. The
    // export writes the stored 2.5, so 7 must not turn up in the file.
    Enter(*d, D::kConstantValue, "7"); // shown, never stored
    const std::string path = files.File("out.amc");
    ui.fileAnswers = {{path}};
    {
        // The German locale lasts only for the export; reading the file and comparing happen after
        // it has been put back.
        const GermanNumbers german;
        ASSERT_TRUE(german.Active()) << "de_DE.UTF-8 missing: run scripts/bootstrap";
        Click(*d, D::kExportSet);
    }
    const auto ini = ReadIni(path);
    EXPECT_EQ(ini.at("Main").at("File"), "VEK Math channels file");
    EXPECT_EQ(ini.at("Main").at("Version"), "1");
    EXPECT_EQ(ini.at("Math Channel 0").at("Name"), "Front");
    EXPECT_EQ(ini.at("Math Channel 0").at("Zero"), "-1.24");
    EXPECT_EQ(ini.at("Math Channel 0").at("Span"), "250.00");
    EXPECT_EQ(ini.at("Math Channel 0").at("Formula"), "RPM / 2");
    EXPECT_EQ(ini.at("Math Channel 1").at("Name"), "Rear");
    EXPECT_EQ(ini.at("Math Channel 1").at("Zero"), "0.00");
    EXPECT_EQ(ini.at("Math Channel 1").at("Span"), "12.50");
    EXPECT_EQ(ini.count("Math Channel 2"), 0U);
    EXPECT_EQ(ini.at("Math Constant 0").at("Name"), "A");
    EXPECT_EQ(ini.at("Math Constant 0").at("Value"), "2.500000");
    // Constants are written with six decimals. The float nearest to -273.16 prints as -273.160004,
    // so the extra digits belong to the number format.
    EXPECT_EQ(ini.at("Math Constant 1").at("Value"), "-273.160004");
    // One section is written for each entry and none after the last.
    EXPECT_EQ(ini.count("Math Constant 2"), 0U);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MathTools, AnExportThatCannotBeWrittenIsReported) {
    SetGeneral({Definition("A", "1")});
    const auto d = Open(Mode::GeneralOnly);
    // A regular file where the folder should be.
    testsupport::WriteBytes(files.File("plain"), "x");
    // The path runs through a regular file, so it cannot be created whatever rights the user has.
    ui.fileAnswers = {{files.File("plain") + "/out.amc"}};
    Click(*d, D::kExportSet);
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_NE(ui.messages[0].text.find("could not be written"), std::string::npos);
    EXPECT_EQ(ui.messages[0].icon, platform::MessageIcon::Warning);
}

// --- Confirmation ----------------------------------------------------------------------------

TEST_F(MathTools, OkHandsTheConstantsOverBeforeTheTestsAreRewritten) {
    CTLX* test = LoadSession("car.tlx");
    math->SetConstants({Constant("K", 1.0F)});
    StoreMathChannels(*test, {Definition("Scaled", "K * RPM")});
    // The host's callback runs the dialog itself, so the test goes through the document command
    // and the document that command supplies.
    h.host.onMathChannels = [&](IMathChannelsDocument& document, MathChannelsMode mode) {
        CDlg_CanaliMath dialog(mode, document, nullptr);
        dialog.show();
        // Typed, not yet stored: OK commits the shown constant first.
        auto* value = qobject_cast<CXEdit*>(dialog.GetDlgItem(D::kConstantValue));
        // setText leaves the value in the field without leaving it and without changing the
        // selection, the two steps that would otherwise limit and store it.
        value->setText("2");
        Click(dialog, IDOK);
        return dialog.result() == IDOK;
    };
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kMathChannels));
    std::vector<SCostanteMath> engine;
    math->GetConstants(engine);
    ASSERT_EQ(engine.size(), 1U);
    EXPECT_FLOAT_EQ(engine[0].m_value, 2.0F);

    // A second object opens the file from disk, which shows that the result was saved and does not
    // live only in the open test.
    CTLX reopened(h.app.GetVehicleTypeSetting(), nullptr, h.app.GetUnitsManager(), math, 0);
    int error = 0;
    ASSERT_EQ(reopened.Open(test->GetFullPath(), 1, 0, 0, error), 1) << error;
    // The test as rewritten at OK, and as opened afresh.
    for (CTLX* t : {test, &reopened}) {
        const int scaled = t->FindChannelByName("Scaled");
        const int rpm = t->FindChannelByName("RPM");
        ASSERT_GE(scaled, 0);
        ASSERT_GE(rpm, 0);
        const std::span<const float> out = t->GetChannelSamples(scaled);
        const std::span<const float> in = t->GetChannelSamples(rpm);
        ASSERT_FALSE(out.empty());
        // The math channel runs at 10 Hz, RPM at 100 Hz: sample i is RPM's sample 10 i.
        for (std::size_t i = 0; i < out.size() && 10 * i < in.size(); i += 37) {
            SCOPED_TRACE(i);
            // The tolerance grows with the value: for an RPM of 5000 the result must be 10000
            // within about 0.5, far from the 5000 that the old constant would give. The fixed part
            // covers samples near zero.
            EXPECT_NEAR(out[i], 2.0F * in[10 * i], 1e-4F * std::abs(in[10 * i]) + 1e-4F);
        }
    }
}

} // namespace
