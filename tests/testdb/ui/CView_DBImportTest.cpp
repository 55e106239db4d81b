// The import command of the tests browser, over a fake document: the import asks it only for
// the services that open a test file, whether tests are loaded and the bar toggle around the
// properties dialog.

#include "BrowserCommandsFixture.h"

#include "platform/odbc/OdbcError.h"
#include "profile/IProfile.h"

#include <QCheckBox>
#include <QComboBox>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
using browsertest::kAlreadyThere;

class CView_DBImportTest : public browsertest::BrowserCommandsTest {
protected:
    CView_DBImportTest() : BrowserCommandsTest(browsertest::BrowserDocument::Fake) {}

    std::vector<std::string> ExtraSql() const override {
        return {"INSERT INTO TAB_VEICOLI (CODICE_VEICOLO, NOME_VEICOLO) VALUES (5, 'GT')"};
    }

    // The properties dialog answered with a name and comments, then OK.
    void AnswerOk(const std::string& name, const std::string& comments = "wet",
                  std::function<void()> beforeOk = {}) {
        answerer.Add([=](QDialog& dialog) {
            auto* edit = dialog.findChild<QLineEdit*>(QString::number(CDlg_Properties::kNameEdit));
            edit->setText(QString::fromStdString(name));
            dialog.findChild<QPlainTextEdit*>(QString::number(CDlg_Properties::kCommentsEdit))
                ->setPlainText(QString::fromStdString(comments));
            if (beforeOk) {
                beforeOk();
            }
            dialog.findChild<QPushButton*>(QString::number(IDOK))->click();
        });
    }
    void Import(const std::vector<std::string>& paths) {
        ui.fileAnswers.push_back(paths);
        view->OnImportTests();
    }
    std::size_t TestRows() const { return Rows("SELECT CODICE_PROVA FROM TAB_PROVE").size(); }
};

TEST_F(CView_DBImportTest, AFixedDiskTestIsRegisteredInPlaceWithTheDialogsValues) {
    MakeView();
    const std::string path = Source("fixed/run.tlx");
    AnswerOk("Session A", "wet track");
    Import({path});

    ASSERT_EQ(ui.fileRequests.size(), 1u);
    const platform::SFileChooserRequest& request = ui.fileRequests[0];
    EXPECT_TRUE(request.open && request.multiSelect && request.mustExist);
    EXPECT_TRUE(request.pathMustExist && request.hideReadOnly && request.resizable);
    EXPECT_FALSE(request.refuseReadOnly);
    EXPECT_EQ(request.filter, "VEK - Zentor 2 (*.tlx)|*.TLX||");
    EXPECT_EQ(request.title, "Open TLX file");
    EXPECT_EQ(request.initialFolder, harness.folder.Path()); // no folder of a last import yet
    EXPECT_EQ(answerer.Answered(), 1);
    EXPECT_TRUE(ui.messages.empty()) << Messages()[0];
    EXPECT_EQ(ui.waitCursorDepth, 0);

    const auto rows = Rows("SELECT NOME_PROVA, NOME_FILE, PATH_FILE, IS_IMPORTATO, COMMENTO, "
                           "NUMERO_GIRI_PROVA, NUMERO_GIRO_BEST, TEMPO_GIRO_BEST, "
                           "V.NOME_VEICOLO, P.NOME_PILOTA, T.NOME_PISTA, C.NOME_CAMPIONATO, "
                           "CODICE_TIPOPROVA FROM TAB_PROVE "
                           "JOIN TAB_VEICOLI V USING (CODICE_VEICOLO) "
                           "JOIN TAB_PILOTI P USING (CODICE_PILOTA) "
                           "JOIN TAB_PISTE T USING (CODICE_PISTA) "
                           "JOIN TAB_CAMPIONATI C USING (CODICE_CAMPIONATO)");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"Session A", "run.tlx", sources.Path() + "/fixed/",
                                                 "1", "wet track", "3", "2000007", "9000", "Kart",
                                                 "Ann", "Monza", "Cup", "1"}));
    EXPECT_EQ(harness.app.GetProfile()->GetFolderLastImport(), sources.Path() + "/fixed");
    // The file carries the same texts and still opens.
    const auto test = Reopen(path);
    const TlxTestInfo& info = test->GetTestInfo();
    EXPECT_EQ(info.GetTestName(), "Session A");
    EXPECT_EQ(info.GetNotes(), "wet track");
    EXPECT_EQ(info.GetVehicle(), "Kart");
    EXPECT_EQ(info.GetSecondPartText(), "");
    // The new row leads the list.
    EXPECT_EQ(view->GetTestList()->GetItemText(0, 0).toStdString(), "Session A");

    // The same file again: refused, nothing changes.
    Import({path});
    EXPECT_EQ(Messages(), (std::vector<std::string>{kAlreadyThere}));
    EXPECT_EQ(TestRows(), 1u);
    EXPECT_EQ(ui.fileRequests[1].initialFolder, sources.Path() + "/fixed");
}

TEST_F(CView_DBImportTest, FilesThatCannotBeImportedAreToldAndTheOthersFollow) {
    MakeView();
    const std::string apostrophe = Source("it's/run.tlx");
    const std::string corrupt = sources.File("bad/corrupt.tlx");
    fs::create_directories(sources.File("bad"));
    testsupport::WriteBytes(corrupt, std::string(300, 'x'));
    const std::string cancelled = Source("fixed/cancelled.tlx");
    const std::string good = Source("fixed/good.tlx");
    AnswerCancel();
    AnswerOk("Good");
    Import({apostrophe, corrupt, cancelled, good});

    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "The path and the name of the selected file can NOT use ' ' ' "
                           "character.\nImpossible to import the file you choose. Try again "
                           "after renaming it on your hard drive.");
    EXPECT_FALSE(messages[1].empty());
    EXPECT_EQ(answerer.Answered(), 2); // the cancelled and the good file
    const auto rows = Rows("SELECT NOME_FILE FROM TAB_PROVE");
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"good.tlx"}}));
}

TEST_F(CView_DBImportTest, TestsFromARemovableDriveAreCopiedWithTheirCompanions) {
    MakeView();
    std::vector<std::string> paths;
    for (const std::string folder : {"a", "b", "c"}) {
        paths.push_back(Source("stick/" + folder + "/run.tlx"));
        testsupport::WriteBytes(sources.File("stick/" + folder + "/run.gpk"), "gps " + folder);
        AnswerOk("Run " + folder);
    }
    Import(paths);
    EXPECT_TRUE(ui.messages.empty()) << Messages()[0];

    const std::string data = harness.folder.File("DATA");
    const std::vector<std::string> targets = {data + "/", data + "/000001/", data + "/000002/"};
    const auto rows = Rows("SELECT PATH_FILE, NOME_PROVA FROM TAB_PROVE ORDER BY CODICE_PROVA");
    ASSERT_EQ(rows.size(), 3u);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(targets[i]);
        EXPECT_EQ(rows[i][0], targets[i]);
        EXPECT_TRUE(fs::is_regular_file(targets[i] + "run.tlx"));
        EXPECT_EQ(testsupport::ReadBytes(targets[i] + "run.gpk"),
                  "gps " + std::string(1, static_cast<char>('a' + i)));
        // The copy is what was saved; the original on the stick is left alone.
        EXPECT_EQ(Reopen(targets[i] + "run.tlx")->GetTestInfo().GetTestName(), rows[i][1]);
        EXPECT_EQ(Reopen(paths[i])->GetTestInfo().GetTestName(), "Morning");
    }
    EXPECT_EQ(harness.app.GetProfile()->GetFolderLastImport(), sources.Path() + "/stick/c");
}

TEST_F(CView_DBImportTest, ACopyThatCannotBeMadeIsRefused) {
    MakeView();
    const std::string data = harness.folder.File("DATA");
    fs::create_directories(data);
    testsupport::WriteBytes(data + "/run.tlx", "taken");
    testsupport::WriteBytes(data + "/000001", "a file where the subfolder must go");
    Import({Source("stick/run.tlx")});
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Impossible to import the file you choose. Try again after "
                                        "copying it on your hard drive."}));
    EXPECT_EQ(answerer.Answered(), 0);
    EXPECT_EQ(TestRows(), 0u);
}

TEST_F(CView_DBImportTest, ATestHiddenByTheCriteriaSwitchesThemOff) {
    harness.app.GetProfile()->SetCriteriVehicle({5});
    harness.app.GetProfile()->SetUsaCriteriSelezione(1);
    MakeView();
    auto* useCriteria =
        view->findChild<QCheckBox*>(QString::number(static_cast<int>(BrowserControl::UseCriteria)));
    ASSERT_TRUE(useCriteria->isChecked());
    AnswerOk("Hidden");
    Import({Source("fixed/kart.tlx")});
    EXPECT_FALSE(useCriteria->isChecked());
    EXPECT_EQ(harness.app.GetProfile()->GetUsaCriteriSelezione(), 0);
    EXPECT_EQ(view->GetTestList()->GetItemText(0, 0).toStdString(), "Hidden");
}

TEST_F(CView_DBImportTest, AnInsertThatFailsIsReportedAndTheFileIsStillSaved) {
    MakeView();
    const std::string path = Source("fixed/run.tlx");
    std::unique_ptr<platform::odbc::ScopedOdbcFault> fault;
    // The connection refuses every call from the moment the user confirms.
    AnswerOk("Chosen", "wet", [&] {
        fault = std::make_unique<platform::odbc::ScopedOdbcFault>(
            [](std::string_view) { return true; });
    });
    Import({path});
    fault.reset();
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "The tests database could not be updated.\nInjected failure"}));
    EXPECT_EQ(TestRows(), 0u);
    EXPECT_EQ(Reopen(path)->GetTestInfo().GetTestName(), "Chosen");
}

// The properties dialog of an import runs inside the document's bar-toggle block, and its lists
// can be chosen from only while the document holds no test.
TEST_F(CView_DBImportTest, ThePropertiesDialogIsBlockedAndItsListsOpenOnlyWithoutLoadedTests) {
    MakeView();
    const auto loadedTest = Reopen(Source("loaded/held.tlx"));
    const struct {
        const char* what;
        bool anyLoaded;
        bool editable;
    } cases[] = {{"no test loaded", false, true}, {"a test loaded", true, false}};
    bool blocked = false;
    bool editable = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fakeDocument->loaded.clear();
        if (c.anyLoaded) {
            fakeDocument->loaded.push_back(loadedTest.get());
        }
        const int runsBefore = fakeDocument->dialogsRun;
        blocked = false;
        editable = !c.editable;
        answerer.Add([&](QDialog& dialog) {
            blocked = fakeDocument->toggleBlocked;
            const auto& properties = static_cast<CDlg_Properties&>(dialog);
            editable = properties.GetTestTypeList()->isEnabled() &&
                       properties.GetList(testdb::LookupKind::Tracks)->isEnabled();
            dialog.findChild<QPushButton*>(QString::number(IDCANCEL))->click();
        });
        Import({Source(std::string("fixed/") + (c.anyLoaded ? "second" : "first") + ".tlx")});
        EXPECT_EQ(answerer.Answered(), runsBefore + 1);
        EXPECT_EQ(fakeDocument->dialogsRun, runsBefore + 1);
        EXPECT_TRUE(blocked);
        EXPECT_FALSE(fakeDocument->toggleBlocked);
        EXPECT_EQ(editable, c.editable);
    }
    EXPECT_EQ(TestRows(), 0u); // both cancelled
}

} // namespace

TEST_F(CView_DBImportTest, ACutOrGarbledFileIsRefusedNamingItAndAddsNoRow) {
    MakeView();
    const std::string cut = Source("fixed/cut.tlx");
    importtest::DamageTestFile(cut, importtest::FileDamage::CutInHalf);
    const std::string garbled = Source("fixed/garbled.tlx");
    importtest::DamageTestFile(garbled, importtest::FileDamage::GarbageInChannelBlock);
    const std::string good = Source("fixed/good.tlx");
    const std::string cutBytes = testsupport::ReadBytes(cut);
    AnswerOk("Good");
    Import({cut, garbled, good});
    const auto messages = Messages();
    ASSERT_EQ(messages.size(), 2U);
    // Each names its own file, after the reader's message.
    const std::string files[] = {cut, garbled};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(files[i]);
        ASSERT_GT(messages[i].size(), files[i].size() + 1);
        EXPECT_EQ(messages[i].substr(messages[i].size() - files[i].size() - 1), "\n" + files[i])
            << messages[i];
    }
    EXPECT_EQ(answerer.Answered(), 1);
    EXPECT_EQ(Rows("SELECT NOME_FILE FROM TAB_PROVE"),
              (std::vector<std::vector<std::string>>{{"good.tlx"}}));
    EXPECT_EQ(testsupport::ReadBytes(cut), cutBytes); // nothing written over it
}
