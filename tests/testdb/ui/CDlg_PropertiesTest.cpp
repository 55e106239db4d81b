/*
 * Checks the dialog that edits a test's name, comments, notes, type and its vehicle, track, driver
 * and championship. A test usually writes a test file, opens it as a CTLX, builds the dialog on it
 * and queues an action that works the dialog while DoModal runs. Afterwards it compares the
 * dialog's result and values, the messages recorded by the UI-services fake and the names left in
 * the tables. Opening the dialog can itself add rows to the database, and the values confirmed
 * with OK reach the test file only after ApplyProperties and a save.
 */
#include "ImportSupport.h"

#include "data/CTLX.h"
#include "platform/gdi/WindowTimers.h"
#include "support/FakeUiServices.h"
#include "support/TestsDb.h"
#include "testdb/TestImport.h"
#include "testdb/ui/CDlg_ModifTabDB.h"
#include "testdb/ui/CDlg_Properties.h"

#include <gtest/gtest.h>

#include <QTest>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

namespace {

using importtest::Rows;
using testdb::LookupKind;

class CDlg_PropertiesTest : public ::testing::Test {
protected:
    // Starts without extra rows; a test that needs some calls Build again with its own SQL.
    void SetUp() override { Build({}); }
    void TearDown() override { DestroyTestDatabase(database); }

    // Replaces the database in the same folder, so the old one is closed first; on the call from
    // SetUp that pointer is still null. Dialogs must be created after Build, since they are given
    // the database pointer.
    void Build(const std::vector<std::string>& sql) {
        DestroyTestDatabase(database);
        testsupport::BuildTestsDatabase(harness.folder.Path(), sql);
        std::string error;
        database = CreateTestDatabase(harness.folder.Path(), "TlxTest_DB_20000", error);
        ASSERT_NE(database, nullptr) << error;
    }
    testdb::STestFileServices Services() {
        return {harness.app.GetVehicleTypeSetting(), harness.app.GetProfile(),
                harness.app.GetUnitsManager(), harness.app.GetMathEngine()};
    }
    // The counter gives each call a file of its own, tests/1.tlx and then tests/2.tlx, so a test
    // may open several in a loop.
    std::unique_ptr<CTLX> OpenTest(const importtest::STestTexts& texts = {}) {
        const std::string path = harness.folder.File("tests/" + std::to_string(++m_files) + ".tlx");
        importtest::WriteTestFile(path, texts);
        auto test =
            std::make_unique<CTLX>(harness.app.GetVehicleTypeSetting(), harness.app.GetProfile(),
                                   harness.app.GetUnitsManager(), harness.app.GetMathEngine(), -1);
        int error = 0;
        // EXPECT rather than ASSERT, because the fatal kind can be used only in functions that
        // return void.
        EXPECT_EQ(test->Open(path, 1, 1, 0, error, nullptr, -1), 1) << error;
        return test;
    }
    // Runs the dialog, with action answering it; the dialog's result.
    int Run(CDlg_Properties& dialog, CTLX* test, std::function<void(CDlg_Properties&)> action) {
        // Queued before DoModal, which returns once the action has closed the dialog. The callers
        // pass a null test here, and the dialog then shows the one given to its constructor.
        answerer.Add([action](QDialog& d) { action(static_cast<CDlg_Properties&>(d)); });
        return dialog.DoModal(test);
    }
    template <typename W> static W* Item(QDialog& dialog, int id) {
        return dialog.findChild<W*>(QString::number(id));
    }
    // No timer is fired first, so the button must already be enabled; click() on a disabled one
    // does nothing.
    static void Click(QDialog& dialog, int id) { Item<QPushButton>(dialog, id)->click(); }
    static std::vector<std::string> Lines(const QComboBox* list) {
        std::vector<std::string> lines;
        for (int i = 0; i < list->count(); ++i) {
            lines.push_back(list->itemText(i).toStdString());
        }
        return lines;
    }
    // Sorted by SQLite's default byte order, which the expected lists must follow; the dialog's
    // own lists sort differently.
    std::vector<std::string> Names(const std::string& table, const std::string& column) const {
        std::vector<std::string> names;
        for (const auto& row :
             Rows(harness.folder.Path(), "SELECT " + column + " FROM " + table + " ORDER BY 1")) {
            names.push_back(row[0]);
        }
        return names;
    }

    testsupport::DocumentHarness harness;
    testsupport::FakeUiServices ui;
    importtest::ModalAnswerer answerer;
    IDBFileTLX* database = nullptr;
    int m_files = 0;
};

TEST_F(CDlg_PropertiesTest, OpeningChoosesTheTestsValuesAndAddsTheMissingOnes) {
    importtest::STestTexts texts;
    texts.vehicle = "";
    // Neither Imola nor the driver is in the new database, so opening the dialog has to add both.
    texts.track = "Imola";
    texts.driver = "O'Neil";
    texts.championshipNeverWritten = true;
    auto test = OpenTest(texts);
    CDlg_Properties dialog(database, true, test.get(), Services());
    const int result = Run(dialog, nullptr, [](CDlg_Properties& d) {
        EXPECT_EQ(d.GetList(LookupKind::Vehicles)->currentText(), QStringLiteral("None"));
        EXPECT_EQ(d.GetList(LookupKind::Tracks)->currentText(), QStringLiteral("Imola"));
        // The apostrophe is dropped from the file's O'Neil, both in the list and in the row that
        // is added.
        EXPECT_EQ(d.GetList(LookupKind::Drivers)->currentText(), QStringLiteral("ONeil"));
        EXPECT_EQ(d.GetList(LookupKind::Championships)->currentText(), QStringLiteral("None"));
        EXPECT_EQ(Item<QLineEdit>(d, CDlg_Properties::kNameEdit)->text(),
                  QStringLiteral("Morning"));
        EXPECT_EQ(Item<QPlainTextEdit>(d, CDlg_Properties::kNotesEdit)->toPlainText(), "");
        // The type is compared by the code stored with the line, not by its position.
        EXPECT_EQ(d.GetTestTypeList()->currentData().toInt(), 1);
        Click(d, IDCANCEL); // nothing typed: no question
    });
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(ui.messages.empty());
    // The rows added at opening stay after Cancel.
    EXPECT_EQ(Names("TAB_PISTE", "NOME_PISTA"), (std::vector<std::string>{"Imola", "None"}));
    EXPECT_EQ(Names("TAB_PILOTI", "NOME_PILOTA"), (std::vector<std::string>{"None", "ONeil"}));
    EXPECT_EQ(Names("TAB_VEICOLI", "NOME_VEICOLO"), (std::vector<std::string>{"None"}));
}

TEST_F(CDlg_PropertiesTest, OkFollowsTheNameAndAnEmptyNameBecomesTestTlx) {
    auto test = OpenTest();
    CDlg_Properties dialog(database, true, test.get(), Services());
    const int result = Run(dialog, nullptr, [](CDlg_Properties& d) {
        auto* name = Item<QLineEdit>(d, CDlg_Properties::kNameEdit);
        auto* ok = Item<QPushButton>(d, IDOK);
        name->setText(QStringLiteral("a/b:c*d.e"));
        EXPECT_EQ(name->text(), QStringLiteral("abcde")); // removed on every change
        name->clear();
        // The state of OK follows the name only at a tick of this timer, so the test fires it by
        // hand before looking at the button.
        ASSERT_TRUE(platform::FireTimerForTests(&d, CDlg_Properties::kOkTimer));
        EXPECT_FALSE(ok->isEnabled());
        name->setText(QStringLiteral("x"));
        ASSERT_TRUE(platform::FireTimerForTests(&d, CDlg_Properties::kOkTimer));
        EXPECT_TRUE(ok->isEnabled());
        // OK is still enabled from the last tick although the name is now empty. The click is
        // therefore accepted, and the default name Test_TLX must take its place.
        name->clear(); // confirmed before the next tick
        ok->click();
    });
    EXPECT_EQ(result, IDOK);
    const testdb::STestProperties& values = dialog.GetValues();
    EXPECT_EQ(values.name, "Test_TLX");
    EXPECT_EQ(values.vehicle, "Kart");
    // Kart comes from the test file and was not in the table, so a code above 0 shows that the
    // dialog added the row and took over its code.
    EXPECT_GT(values.vehicleCode, 0);
    EXPECT_EQ(values.testTypeCode, 1);
}

TEST_F(CDlg_PropertiesTest, TheTestTypeIsChosenByItsCode) {
    struct Case {
        const char* name;
        bool typePresent;
        int expectedRow; // -1: the line with code 25
    };
    for (const Case c : {Case{"present", true, -1}, Case{"absent", false, 0}}) {
        SCOPED_TRACE(c.name);
        // Both branches spell out the vector type because a braced list cannot be an operand of
        // the conditional operator.
        Build(c.typePresent
                  ? std::vector<std::string>{"INSERT INTO VEK_TIPOPROVE (CODICE_TIPOPROVA, "
                                             "TIPOPROVE, ORDINE_VISUALIZZAZIONE) "
                                             "VALUES (25, 'Endurance', 25)"}
                  : std::vector<std::string>{});
        importtest::STestTexts texts;
        texts.testTypeCode = 25;
        auto test = OpenTest(texts);
        CDlg_Properties dialog(database, true, test.get(), Services());
        (void)Run(dialog, nullptr, [&](CDlg_Properties& d) {
            QComboBox* types = d.GetTestTypeList();
            // For the present type the row is looked up by code 25, and findData gives -1 if it is
            // missing, which the assertion below catches. For the absent type the first line is
            // expected.
            const int expected = c.expectedRow >= 0 ? c.expectedRow : types->findData(25);
            ASSERT_GE(expected, 0);
            EXPECT_EQ(types->currentIndex(), expected);
            Click(d, IDCANCEL);
        });
    }
}

TEST_F(CDlg_PropertiesTest, WithoutTheEditableFlagOnlyTheTextsCanChange) {
    auto test = OpenTest();
    CDlg_Properties dialog(database, false, test.get(), Services());
    (void)Run(dialog, nullptr, [](CDlg_Properties& d) {
        // The lists and the buttons that open the table editors are different widget classes, so
        // they are looked up by their common base QWidget.
        for (const int id : {CDlg_Properties::kTrackList, CDlg_Properties::kVehicleList,
                             CDlg_Properties::kDriverList, CDlg_Properties::kChampionshipList,
                             CDlg_Properties::kTestTypeList, CDlg_Properties::kVehicleButton,
                             CDlg_Properties::kTrackButton, CDlg_Properties::kDriverButton,
                             CDlg_Properties::kChampionshipButton}) {
            SCOPED_TRACE(id);
            EXPECT_FALSE(Item<QWidget>(d, id)->isEnabled());
        }
        for (const int id : {CDlg_Properties::kNameEdit, CDlg_Properties::kCommentsEdit,
                             CDlg_Properties::kNotesEdit}) {
            EXPECT_TRUE(Item<QWidget>(d, id)->isEnabled());
        }
        Click(d, IDCANCEL);
    });
}

TEST_F(CDlg_PropertiesTest, ATestWhoseFileIsClosedIsRefused) {
    // Constructed but not opened, which is what the dialog has to detect.
    CTLX closed(harness.app.GetVehicleTypeSetting(), harness.app.GetProfile(),
                harness.app.GetUnitsManager(), harness.app.GetMathEngine(), -1);
    CDlg_Properties dialog(database, true, &closed, Services());
    // -1 is neither IDOK nor IDCANCEL, so a caller can tell a refusal from a cancelled dialog.
    EXPECT_EQ(dialog.DoModal(&closed), -1);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              "It's impossible to modify test properties: the file is closed.");
    // No dialog may have appeared; the message alone tells the user.
    EXPECT_EQ(answerer.Answered(), 0);
}

TEST_F(CDlg_PropertiesTest, CancelAsksOnlyWhenTheNameOrTheCommentsChanged) {
    struct Case {
        const char* name;
        std::function<void(CDlg_Properties&)> change;
        bool asks;
    };
    // Only the name and the comments count as changes worth a question; edited notes or another
    // test type are dropped silently.
    const Case cases[] = {
        {"name",
         [](CDlg_Properties& d) { Item<QLineEdit>(d, CDlg_Properties::kNameEdit)->insert("x"); },
         true},
        {"comments",
         [](CDlg_Properties& d) {
             Item<QPlainTextEdit>(d, CDlg_Properties::kCommentsEdit)->insertPlainText("x");
         },
         true},
        {"notes",
         [](CDlg_Properties& d) {
             Item<QPlainTextEdit>(d, CDlg_Properties::kNotesEdit)->insertPlainText("x");
         },
         false},
        {"list", [](CDlg_Properties& d) { d.GetTestTypeList()->setCurrentIndex(0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        // For two presses of Cancel: No to the first question must keep the dialog open, and Yes
        // to the second must close it.
        ui.answers = {platform::MessageAnswer::No, platform::MessageAnswer::Yes};
        auto test = OpenTest();
        CDlg_Properties dialog(database, true, test.get(), Services());
        bool stayedOpen = false;
        const int result = Run(dialog, nullptr, [&](CDlg_Properties& d) {
            c.change(d);
            Click(d, IDCANCEL);
            stayedOpen = d.isVisible();
            // Without a question the first Cancel has already closed the dialog, so a second press
            // makes sense only while it is visible.
            if (stayedOpen) {
                Click(d, IDCANCEL);
            }
        });
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_EQ(stayedOpen, c.asks); // No keeps the dialog
        // Two questions when the change asks, one for each press of Cancel, and otherwise none.
        ASSERT_EQ(ui.messages.size(), c.asks ? 2u : 0u);
        if (c.asks) {
            EXPECT_EQ(ui.messages[0].text,
                      "All changes will be lost. Do you confirm the operation?");
            EXPECT_EQ(ui.messages[0].buttons, platform::MessageButtons::YesNoKeeping);
        }
        // The cases that ask nothing leave both answers unused.
        ui.answers.clear();
    }
}

TEST_F(CDlg_PropertiesTest, CommentsOfAHundredAndNinetyNineCharactersSurviveSaveAndReopen) {
    // Typed to the edit's limit and beyond: the 199 characters it keeps are saved into the test
    // file and read back whole, and the dialog shows them all again.
    QString typed;
    for (int i = 0; i < 205; ++i) {
        // Nine letters and then a space, repeated: index 9 is a space and index 10 is 'k'. The
        // last kept character, index 198, is the letter 'q', so the kept text does not end in a
        // space.
        typed.append(QChar(static_cast<char16_t>(i % 10 == 9 ? ' ' : 'a' + i % 26)));
    }
    typed[150] = QChar(u'\u00B0'); // a degree sign: one byte in the file
    const QString kept = typed.left(CDlg_Properties::kCommentsLength);
    auto test = OpenTest();
    const std::string path = test->GetFullPath();
    {
        CDlg_Properties dialog(database, true, test.get(), Services());
        const int result = Run(dialog, nullptr, [&](CDlg_Properties& d) {
            auto* comments = Item<QPlainTextEdit>(d, CDlg_Properties::kCommentsEdit);
            // Typing replaces the selection; without it the new text would join the comments
            // already in the file.
            comments->selectAll();
            QTest::keyClicks(comments, typed);
            EXPECT_EQ(comments->toPlainText(), kept);
            Click(d, IDOK);
        });
        ASSERT_EQ(result, IDOK);
        // The limit counts characters, not bytes: the kept text has 199 characters but takes 200
        // bytes in UTF-8, where the degree sign needs two.
        EXPECT_EQ(dialog.GetValues().comments, kept.toStdString());
        // The dialog's values are put into the open test here; the save below then writes them to
        // the file.
        testdb::ApplyProperties(*test, dialog.GetValues());
    }
    int error = 0;
    ASSERT_EQ(test->SaveWithBackup(error), 1) << error;
    // The first object is gone before the file is read again, so the comparison below rests on
    // what was saved.
    test.reset();

    std::unique_ptr<CTLX> again = importtest::Reopen(harness, path);
    ASSERT_NE(again, nullptr);
    // What the dialog calls comments is what the test info returns from GetNotes.
    EXPECT_EQ(again->GetTestInfo().GetNotes(), kept.toStdString());
    CDlg_Properties dialog(database, true, again.get(), Services());
    (void)Run(dialog, nullptr, [&](CDlg_Properties& d) {
        EXPECT_EQ(Item<QPlainTextEdit>(d, CDlg_Properties::kCommentsEdit)->toPlainText(), kept);
        Click(d, IDCANCEL);
    });
}

TEST_F(CDlg_PropertiesTest, ListsSortAsTheEditorsSoPositionsAgree) {
    Build({"INSERT INTO TAB_VEICOLI (CODICE_VEICOLO, NOME_VEICOLO) VALUES (1, 'élite'), "
           "(2, 'Ferrari'), (3, 'Élan'), (4, 'alfa')"});
    // Letter case does not decide: alfa precedes Ferrari, although byte order would put the
    // capitals first. The accented names follow None, with Élan before élite.
    const std::vector<std::string> expected = {"alfa", "Ferrari", "None", "Élan", "élite"};
    importtest::STestTexts texts;
    texts.vehicle = "Ferrari";
    auto test = OpenTest(texts);
    CDlg_Properties dialog(database, true, test.get(), Services());
    std::vector<std::string> editorLines;
    // Queued directly instead of through Run, because this action has to queue a second one for
    // the editor opened from within the dialog.
    answerer.Add([&](QDialog& d) {
        auto& properties = static_cast<CDlg_Properties&>(d);
        EXPECT_EQ(Lines(properties.GetList(LookupKind::Vehicles)), expected);
        // The editor opens on the same line and, on OK, its position picks the line again.
        answerer.Add([&](QDialog& editor) {
            auto* values = Item<QListWidget>(editor, CDlg_ModifTabDB::kValueList);
            for (int i = 0; i < values->count(); ++i) {
                editorLines.push_back(values->item(i)->text().toStdString());
            }
            EXPECT_EQ(values->currentItem()->text(), QStringLiteral("Ferrari"));
            // Position 3, counted from 0, is Élan in the shared order; if the two lists sorted
            // differently, the dialog would pick another vehicle.
            values->setCurrentRow(3);
            Click(editor, IDOK);
        });
        // The editor runs inside this click, so its action must be queued beforehand, and the next
        // line already sees the choice made there.
        Click(d, CDlg_Properties::kVehicleButton);
        EXPECT_EQ(properties.GetList(LookupKind::Vehicles)->currentText(), QStringLiteral("Élan"));
        Click(d, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(test.get()), IDOK);
    EXPECT_EQ(editorLines, expected);
    EXPECT_EQ(dialog.GetValues().vehicle, "Élan");
    // Élan's code from the INSERT above, which happens to equal its position in the list.
    EXPECT_EQ(dialog.GetValues().vehicleCode, 3);
}

} // namespace
