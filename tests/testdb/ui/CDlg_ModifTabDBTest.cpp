/*
 * Checks the dialog that adds, renames and deletes the vehicles, drivers, championships and tracks
 * that registered tests refer to. The fixture builds a tests database in the harness's folder, and
 * AddTest registers tests in it, with or without a file on disk. Run queues an action with the
 * modal answerer and then opens the editor, so the action works the dialog from inside DoModal and
 * closes it with a button. The outcome is read back from the tables through SQL, from the test
 * files by opening them anew, and from the messages kept by the UI-services fake.
 */
#include "ImportSupport.h"

#include "data/CTLX.h"
#include "platform/gdi/WindowTimers.h"
#include "support/FakeUiServices.h"
#include "support/TestsDb.h"
#include "testdb/ui/CDlg_ModifTabDB.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

using importtest::Rows;

// Google Test makes a new fixture object for each test, so the queued actions, the recorded
// messages and the editor start anew.
class CDlg_ModifTabDBTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kart gets code 3 and GT code 4, the two codes AddTest is called with. The list also has
        // a None line, so the vehicles read GT, Kart, None.
        testsupport::BuildTestsDatabase(
            harness.folder.Path(),
            {"INSERT INTO TAB_VEICOLI (CODICE_VEICOLO, NOME_VEICOLO) VALUES (3, 'Kart'), "
             "(4, 'GT')"});
        std::string error;
        database = CreateTestDatabase(harness.folder.Path(), "TlxTest_DB_20000", error);
        // A failure here ends SetUp; Google Test then skips the test's body but still runs
        // TearDown.
        ASSERT_NE(database, nullptr) << error;
    }
    void TearDown() override { DestroyTestDatabase(database); }

    // A registered test of the vehicle; its file is written unless missing.
    std::string AddTest(const std::string& name, int32_t vehicle, bool missing = false) {
        const std::string folder = harness.folder.File("tests") + "/";
        if (!missing) {
            importtest::STestTexts texts;
            // The text in the file has to agree with the code in the row below: 3 is Kart, and
            // another code is taken as GT, which fits 4.
            texts.vehicle = vehicle == 3 ? "Kart" : "GT";
            importtest::WriteTestFile(folder + name + ".tlx", texts);
        }
        STestRow row;
        row.testName = name;
        row.fileName = name + ".tlx";
        row.folder = folder;
        row.vehicleCode = vehicle;
        // Code 0 is None, the same code the deleting test expects once a test's vehicle is gone.
        row.driverCode = row.championshipCode = row.trackCode = 0;
        row.testTypeCode = 1;
        EXPECT_EQ(database->GetRSDbProve()->Insert(&row), 1);
        return folder + name + ".tlx";
    }
    // Opens the file in a CTLX of its own, so the answer is what was saved on disk, not what the
    // editor holds in memory.
    std::string VehicleOfFile(const std::string& path) {
        CTLX test(harness.app.GetVehicleTypeSetting(), harness.app.GetProfile(),
                  harness.app.GetUnitsManager(), harness.app.GetMathEngine(), -1);
        int error = 0;
        EXPECT_EQ(test.Open(path, 1, 1, 0, error, nullptr, -1), 1) << error;
        return test.GetTestInfo().GetVehicle();
    }
    std::vector<std::vector<std::string>> Sql(const std::string& sql) const {
        return Rows(harness.folder.Path(), sql);
    }
    testdb::STestFileServices Services() {
        return {harness.app.GetVehicleTypeSetting(), harness.app.GetProfile(),
                harness.app.GetUnitsManager(), harness.app.GetMathEngine()};
    }
    // Runs the vehicles editor opened on the line of that position.
    int Run(int selection, std::function<void(CDlg_ModifTabDB&)> action,
            const char* table = "TAB_VEICOLI") {
        // Another Run in the same test replaces the previous editor, as the loop over the four
        // tables does. The action must be queued before DoModal, which returns once the dialog has
        // closed.
        editor = std::make_unique<CDlg_ModifTabDB>(database, table, selection, Services());
        answerer.Add([action](QDialog& d) { action(static_cast<CDlg_ModifTabDB&>(d)); });
        return editor->DoModal();
    }
    template <typename W> static W* Item(QDialog& dialog, int id) {
        // Controls carry their decimal id as object name; the result is null when no child of type
        // W has that name.
        return dialog.findChild<W*>(QString::number(id));
    }
    static std::vector<std::string> Lines(const QListWidget* list) {
        std::vector<std::string> lines;
        for (int i = 0; i < list->count(); ++i) {
            lines.push_back(list->item(i)->text().toStdString());
        }
        return lines;
    }
    // Sends key events, so the text goes through the edit's own input handling. The old name is
    // cleared first because the keys insert at the cursor.
    static void Type(CDlg_ModifTabDB& d, const char* text) {
        d.GetNameEdit()->clear();
        QTest::keyClicks(d.GetNameEdit(), QString::fromUtf8(text));
    }
    // A button pressed as the user sees it: after the enabling timer's tick.
    static void Press(QDialog& d, int id) {
        (void)platform::FireTimerForTests(&d, CDlg_ModifTabDB::kEnableTimer);
        // click() does nothing on a disabled button, so a command switched off by the tick shows
        // up in a test only as a missing result.
        Item<QPushButton>(d, id)->click();
    }

    testsupport::DocumentHarness harness;
    testsupport::FakeUiServices ui;
    importtest::ModalAnswerer answerer;
    IDBFileTLX* database = nullptr;
    // Kept after DoModal returns, so that a test can still ask for the kind and the selected
    // position.
    std::unique_ptr<CDlg_ModifTabDB> editor;
};

TEST_F(CDlg_ModifTabDBTest, EachKindHasItsTitleAndOtherTablesCloseAtOnce) {
    struct Case {
        const char* table;
        const char* title;
        int icon;
    };
    const Case cases[] = {{"TAB_VEICOLI", "Vehicle", 275},
                          {"TAB_PILOTI", "Driver", 272},
                          {"TAB_CAMPIONATI", "Championship", 271},
                          {"TAB_PISTE", "Track", 273}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        QString title;
        std::vector<std::string> lines;
        EXPECT_EQ(Run(
                      0,
                      [&](CDlg_ModifTabDB& d) {
                          title = d.windowTitle();
                          lines = Lines(d.GetValueList());
                          // No test is registered in this database, so there is nothing related to
                          // list.
                          EXPECT_FALSE(d.GetRelatedList()->isEnabled());
                          Press(d, IDOK);
                      },
                      c.table),
                  IDOK);
        EXPECT_EQ(title.toStdString(), c.title);
        EXPECT_EQ(CDlg_ModifTabDB::IconOfKind(editor->GetKind()), c.icon);
        EXPECT_FALSE(lines.empty());
    }
    // TAB_PROVE holds the tests themselves and is not one of the four editable tables. No action
    // is queued, since DoModal has to return by itself.
    CDlg_ModifTabDB other(database, "TAB_PROVE", 0, Services());
    EXPECT_EQ(other.DoModal(), IDCANCEL);
}

TEST_F(CDlg_ModifTabDBTest, RenamingRewritesTheFilesOfEveryTestUsingTheValue) {
    // Three tests use vehicle 3 and must be rewritten; the one on vehicle 4 must keep its text.
    const std::vector<std::string> files = {AddTest("a", 3), AddTest("b", 3), AddTest("c", 3)};
    const std::string other = AddTest("d", 4);
    AddTest("gone", 3, true); // a file that does not open is skipped
    std::vector<std::string> related;
    Run(1, [&](CDlg_ModifTabDB& d) { // lines: GT, Kart, None
        EXPECT_EQ(d.GetNameEdit()->text(), QStringLiteral("Kart"));
        related = Lines(d.GetRelatedList());
        Type(d, "Kart 125");
        // This tick is asserted, whereas Press fires the timer again and drops the result.
        ASSERT_TRUE(platform::FireTimerForTests(&d, CDlg_ModifTabDB::kEnableTimer));
        Press(d, CDlg_ModifTabDB::kRenameButton);
        EXPECT_EQ(d.GetValueList()->currentItem()->text(), QStringLiteral("Kart 125"));
        Press(d, IDCANCEL); // the changes stay
    });
    // Read before the rename. The test without a file is listed too, because its row exists.
    EXPECT_EQ(related,
              (std::vector<std::string>{"a (a.tlx)", "b (b.tlx)", "c (c.tlx)", "gone (gone.tlx)"}));
    // Kart 125 sorts where Kart stood, between GT and None, so the position is still 1 after
    // Cancel.
    EXPECT_EQ(editor->GetSelectionIndex(), 1);
    EXPECT_EQ(ui.waitCursorDepth, 0);
    EXPECT_EQ(Sql("SELECT NOME_VEICOLO FROM TAB_VEICOLI WHERE CODICE_VEICOLO = 3"),
              (std::vector<std::vector<std::string>>{{"Kart 125"}}));
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(VehicleOfFile(file), "Kart 125");
    }
    EXPECT_EQ(VehicleOfFile(other), "GT");
    // The rename changes the name and keeps code 3, so the four rows a, b, c and gone still point
    // to it.
    EXPECT_EQ(Sql("SELECT COUNT(*) FROM TAB_PROVE WHERE CODICE_VEICOLO = 3"),
              (std::vector<std::vector<std::string>>{{"4"}}));
}

TEST_F(CDlg_ModifTabDBTest, DeletingSetsTheTestsToNoneAndAsksOnlyWhenTestsUseIt) {
    const std::vector<std::string> files = {AddTest("a", 3), AddTest("b", 3)};
    // One answer for two deletions: only Kart, which two tests use, may ask.
    ui.answers = {platform::MessageAnswer::Yes};
    Run(1, [&](CDlg_ModifTabDB& d) {
        Press(d, CDlg_ModifTabDB::kDeleteButton);
        EXPECT_EQ(d.GetValueList()->currentItem()->text(), QStringLiteral("None"));
        EXPECT_EQ(d.GetNameEdit()->text(), QStringLiteral("None"));
        // GT, used by no test, goes without a question.
        d.GetValueList()->setCurrentRow(0);
        Press(d, CDlg_ModifTabDB::kDeleteButton);
        EXPECT_EQ(Lines(d.GetValueList()), (std::vector<std::string>{"None"}));
        Press(d, IDOK);
    });
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "The field in related tests will be set to 'None', continue?");
    EXPECT_EQ(ui.messages[0].buttons, platform::MessageButtons::YesNoKeeping);
    EXPECT_EQ(Sql("SELECT NOME_VEICOLO FROM TAB_VEICOLI"),
              (std::vector<std::vector<std::string>>{{"None"}}));
    // A single distinct code means that both tests moved from 3 to 0; the files are checked
    // separately below.
    EXPECT_EQ(Sql("SELECT DISTINCT CODICE_VEICOLO FROM TAB_PROVE"),
              (std::vector<std::vector<std::string>>{{"0"}}));
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(VehicleOfFile(file), "None");
    }
}

TEST_F(CDlg_ModifTabDBTest, AddingRefusesNoneAndApostrophesAndListedNames) {
    Run(1, [&](CDlg_ModifTabDB& d) {
        // The default value and a listed name in another letter case cannot be added.
        for (const char* listed : {"none", "NONE", "kart"}) {
            SCOPED_TRACE(listed);
            Type(d, listed);
            ASSERT_TRUE(platform::FireTimerForTests(&d, CDlg_ModifTabDB::kEnableTimer));
            EXPECT_FALSE(Item<QPushButton>(d, CDlg_ModifTabDB::kAddButton)->isEnabled());
        }
        // Unlike a listed name, an apostrophe leaves the button enabled. Pressing it gives the
        // message and adds the name without the character, so Bob's becomes Bobs.
        Type(d, "Bob's");
        ASSERT_TRUE(platform::FireTimerForTests(&d, CDlg_ModifTabDB::kEnableTimer));
        EXPECT_TRUE(Item<QPushButton>(d, CDlg_ModifTabDB::kAddButton)->isEnabled());
        Press(d, CDlg_ModifTabDB::kAddButton);
        EXPECT_EQ(d.GetValueList()->currentItem()->text(), QStringLiteral("Bobs"));
        Press(d, IDOK);
    });
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Inserted name can NOT use ' ' ' character.");
    EXPECT_EQ(Sql("SELECT NOME_VEICOLO FROM TAB_VEICOLI ORDER BY 1"),
              (std::vector<std::vector<std::string>>{{"Bobs"}, {"GT"}, {"Kart"}, {"None"}}));
}

TEST_F(CDlg_ModifTabDBTest, EnterAddsAndKeepsTheDialogWhileClickingOkCloses) {
    bool openAfterEnter = false;
    const int result = Run(0, [&](CDlg_ModifTabDB& d) {
        QApplication::setActiveWindow(&d);
        // A widget gets the keyboard focus only in the active window, hence the activation before
        // it.
        d.GetNameEdit()->setFocus();
        Type(d, "Porsche");
        QTest::keyClick(d.GetNameEdit(), Qt::Key_Return);
        openAfterEnter = d.isVisible();
        // Typed but not added: OK closes the dialog without storing it, so Ferrari is absent from
        // the table below.
        Type(d, "Ferrari");
        QTest::mouseClick(Item<QPushButton>(d, IDOK), Qt::LeftButton);
    });
    EXPECT_TRUE(openAfterEnter);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(Sql("SELECT NOME_VEICOLO FROM TAB_VEICOLI ORDER BY 1"),
              (std::vector<std::vector<std::string>>{{"GT"}, {"Kart"}, {"None"}, {"Porsche"}}));
    EXPECT_EQ(editor->GetSelectionIndex(), 3); // GT, Kart, None, Porsche
}

} // namespace
