// Export, removal, properties, mail and folder opening of registered tests in the browser.

#include "BrowserCommandsFixture.h"

#include "platform/IniFile.h"
#include "platform/MailTransport.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcError.h"
#include "platform/Shell.h"
#include "support/FakeMailTransport.h"
#include "support/FakeShell.h"
#include "testdb/ui/CDlgRemoveTlxFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <future>

namespace {

namespace fs = std::filesystem;
using browsertest::BrowserCommandsTest;

// Builds the fixed moment that the export clock returns. std::tm counts years from 1900 and months
// from zero, so LocalTime(2024, 5, 1, 14, 30, 5) stores 124 and 4 while day, hour, minute and
// second go in unchanged.
std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // A negative value leaves it to mktime to work out whether summer time applies. With 0, a May
    // time could come back one hour later in a zone that has summer time, and the expected folder
    // name would no longer match.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

// Cuts the last four characters and appends a dot and the suffix, so "x/run.tlx" with "gpk" gives
// "x/run.gpk". The path must therefore end in a dot and a three-letter extension, in either case.
// The suffix keeps its own case, which matters on file systems that tell "GG" from "gg".
std::string Companion(const std::string& testPath, const std::string& suffix) {
    return testPath.substr(0, testPath.size() - 4) + "." + suffix;
}

// --- Export --------------------------------------------------------------------------------

TEST_F(BrowserCommandsTest, ExportOfOneTestFollowsTheDriveRule) {
    MakeView();
    const std::string test = Register("fixed/run.tlx", "Run");
    testsupport::WriteBytes(Companion(test, "gpk"), "gps");
    const std::string bytes = testsupport::ReadBytes(test);
    const struct {
        platform::DriveType type;
        bool allowed;
    } cases[] = {
        {platform::DriveType::Removable, true}, {platform::DriveType::Fixed, true},
        {platform::DriveType::Remote, true},    {platform::DriveType::InvalidRoot, true},
        {platform::DriveType::CdRom, false},    {platform::DriveType::RamDisk, false},
        {platform::DriveType::Unknown, false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        cdDriveType = c.type;
        // Dropped on every pass, since otherwise the message from the CdRom pass would still be
        // there when RamDisk expects exactly one.
        ui.messages.clear();
        // The counter gives cd/0/copy.tlx, cd/1/copy.tlx and so on, so a copy left by an allowed
        // pass cannot be mistaken for the result of a later one.
        const std::string target = sources.File("cd/" + std::to_string(n++) + "/copy.tlx");
        // The folder is made beforehand, so a target that is absent after a refused pass was not
        // missed merely for want of its folder.
        fs::create_directories(fs::path(target).parent_path());
        Select({test});
        ui.fileAnswers.push_back({target});
        view->OnExportTests();
        // The chooser's request is checked for refused drives too: the drive follows from the path
        // the user picks, so the question comes before the refusal.
        const platform::SFileChooserRequest& request = ui.fileRequests.back();
        EXPECT_FALSE(request.open);
        EXPECT_TRUE(request.overwritePrompt);
        EXPECT_TRUE(request.hideReadOnly);
        EXPECT_TRUE(request.pathMustExist);
        EXPECT_TRUE(request.refuseReadOnly);
        EXPECT_FALSE(request.multiSelect);
        EXPECT_EQ(request.title, "Export test");
        EXPECT_EQ(request.filter, "VEK - Zentor 2 (*.tlx)|*.TLX||");
        EXPECT_EQ(request.defaultExtension, "TLX");
        EXPECT_EQ(request.initialName, "run.tlx");
        if (c.allowed) {
            EXPECT_TRUE(ui.messages.empty());
            EXPECT_EQ(testsupport::ReadBytes(target), bytes);
            // The companion takes the name chosen for the copy, not that of the source: run.gpk
            // arrives as copy.gpk.
            EXPECT_EQ(testsupport::ReadBytes(Companion(target, "gpk")), "gps");
        } else {
            EXPECT_EQ(Messages(), (std::vector<std::string>{"Impossible to save on this media."}));
            EXPECT_FALSE(fs::exists(target));
            EXPECT_FALSE(fs::exists(Companion(target, "gpk")));
        }
    }
}

// Covers two targets that already exist: an older export, which must be replaced together with its
// companion, and the test's own file, which must survive. The original bytes are read before
// either export so that both results are compared with the untouched state.
TEST_F(BrowserCommandsTest, ExportOfOneTestReplacesAChosenFileAndLeavesTheTestItselfIntact) {
    MakeView();
    const std::string test = Register("fixed/run.tlx", "Run");
    testsupport::WriteBytes(Companion(test, "Engine"), "engine settings");
    const std::string bytes = testsupport::ReadBytes(test);
    const std::string target = sources.File("out/run.tlx");
    fs::create_directories(sources.File("out"));
    // Both older files differ in content from the new ones, so equality after the export proves
    // that they were replaced and not just left standing.
    testsupport::WriteBytes(target, "an older export");
    testsupport::WriteBytes(Companion(target, "Engine"), "older settings");

    Select({test});
    ui.fileAnswers.push_back({target}); // the chooser has asked, and the user said yes
    view->OnExportTests();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(testsupport::ReadBytes(target), bytes);
    EXPECT_EQ(testsupport::ReadBytes(Companion(target, "Engine")), "engine settings");

    // Onto itself: nothing to copy, nothing lost.
    ui.fileAnswers.push_back({test});
    // The selection from the first export still holds. A copy that emptied its target before
    // reading the source would destroy the test here, which the comparison with the earlier bytes
    // would show.
    view->OnExportTests();
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(testsupport::ReadBytes(test), bytes);
    EXPECT_EQ(testsupport::ReadBytes(Companion(test, "Engine")), "engine settings");
}

// Three exports run with one selection: onto a refused drive, into a fresh dated subfolder, and
// into that same subfolder again. The steps depend on their order, because the last one needs the
// files that the second one made.
TEST_F(BrowserCommandsTest, ExportOfSeveralTestsGoesIntoOneDatedSubfolder) {
    MakeView();
    // The tests come from three different folders, yet the export puts them side by side. Their
    // file names must differ for that, as they do here.
    const std::vector<std::string> tests = {Register("fixed/a/one.tlx", "One"),
                                            Register("fixed/b/two.tlx", "Two"),
                                            Register("fixed/c/three.tlx", "Three")};
    // Just the first and third tests get a companion, so the list of five files below also shows
    // that nothing is invented for the second.
    testsupport::WriteBytes(Companion(tests[0], "gpk"), "gps one");
    testsupport::WriteBytes(Companion(tests[2], "GG"), "gg three");
    // A frozen clock makes the subfolder's name predictable and lets the last export hit the same
    // second as the one before it.
    view->SetExportClockForTests([] { return LocalTime(2024, 5, 1, 14, 30, 5); });
    const std::string out = sources.File("out");
    fs::create_directories(out);
    Select(tests);

    // A CD refuses: nothing is made.
    ui.folderAnswer = sources.File("cd");
    fs::create_directories(ui.folderAnswer);
    view->OnExportTests();
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Impossible to save on this media."}));
    // An empty folder shows that the refusal comes before the dated subfolder is created, not
    // merely before the copying.
    EXPECT_TRUE(fs::is_empty(ui.folderAnswer));
    EXPECT_EQ(ui.browseTitles.back(), "Select folder to which export tests");

    ui.messages.clear();
    ui.folderAnswer = out;
    view->OnExportTests();
    // The name is VEK_ followed by the clock's year, month, day, hour, minute and second, padded
    // with zeros to two digits: month 5 becomes 05 and second 5 becomes 05.
    const std::string sub = out + "/VEK_2024_05_01_14_30_05";
    EXPECT_EQ(Messages(),
              (std::vector<std::string>{"Selected tests were saved into a subfolder named\n' "
                                        "VEK_2024_05_01_14_30_05 '\ninto the folder you choose."}));
    std::vector<std::string> made;
    for (const auto& entry : fs::directory_iterator(sub)) {
        made.push_back(entry.path().filename().string());
    }
    // A directory iterator promises no order. The sort compares bytes, so upper case comes first
    // and three.GG stands before three.tlx.
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made,
              (std::vector<std::string>{"one.gpk", "one.tlx", "three.GG", "three.tlx", "two.tlx"}));
    EXPECT_EQ(testsupport::ReadBytes(sub + "/two.tlx"), testsupport::ReadBytes(tests[1]));
    EXPECT_EQ(testsupport::ReadBytes(sub + "/one.gpk"), "gps one");

    // The same second again: the folder is there, and nothing in it is overwritten.
    testsupport::WriteBytes(sub + "/two.tlx", "kept");
    ui.messages.clear();
    // The frozen clock yields the same subfolder name. A folder that is already there is accepted,
    // and the refusals come from the single files within it.
    view->OnExportTests();
    const auto messages = Messages();
    // This has to be an ASSERT: the range of the first three messages taken next would run past
    // the end if fewer had been shown.
    ASSERT_EQ(messages.size(), 4u); // each test refused, then the closing message
    // Each refusal names the copy that exists and the system's reason.
    std::vector<std::string> refusals(messages.begin(), messages.begin() + 3);
    // Sorting keeps the check independent of the order in which the selected tests are handled.
    std::sort(refusals.begin(), refusals.end());
    // The text is fetched from the system and not spelled out, since its wording depends on the
    // platform.
    const std::string exists = std::string(": ") + std::strerror(EEXIST);
    EXPECT_EQ(refusals,
              (std::vector<std::string>{sub + "/one.tlx" + exists, sub + "/three.tlx" + exists,
                                        sub + "/two.tlx" + exists}));
    EXPECT_EQ(testsupport::ReadBytes(sub + "/two.tlx"), "kept");
    EXPECT_EQ(ui.waitCursorDepth, 0); // gone before each message
}

// A plain file occupies the name of the dated subfolder, so creating the folder fails with EEXIST.
// Two tests are selected but one message is expected: the export stops at the folder, without a
// refusal per test and without the closing message.
TEST_F(BrowserCommandsTest, ASubfolderThatCannotBeMadeShowsTheSystemError) {
    MakeView();
    const std::vector<std::string> tests = {Register("fixed/one.tlx", "One"),
                                            Register("fixed/two.tlx", "Two")};
    view->SetExportClockForTests([] { return LocalTime(2024, 5, 1, 14, 30, 5); });
    const std::string out = sources.File("out");
    fs::create_directories(out);
    testsupport::WriteBytes(out + "/VEK_2024_05_01_14_30_05", "a file in the way");
    Select(tests);
    ui.folderAnswer = out;
    view->OnExportTests();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text,
              out + "/VEK_2024_05_01_14_30_05: " + std::string(std::strerror(EEXIST)));
    EXPECT_EQ(ui.messages[0].icon, platform::MessageIcon::Information);

    // No folder chosen: nothing at all.
    ui.messages.clear();
    // An empty answer stands for a folder dialog that was dismissed. The export must then end
    // silently, although tests are still selected.
    ui.folderAnswer.clear();
    view->OnExportTests();
    EXPECT_TRUE(ui.messages.empty());
}

// --- Removal -------------------------------------------------------------------------------

class RemovalTest : public BrowserCommandsTest {
protected:
    RemovalTest() : BrowserCommandsTest(browsertest::BrowserDocument::Fake) {}
    // The removal dialog answered with the box set to alsoFromDisk.
    void AnswerRemoval(bool alsoFromDisk) {
        // Queues the answer, so it must be called before the command that opens the dialog. The
        // handler runs after this method has returned, which is why it captures the flag by value;
        // a reference to the parameter would dangle by then.
        answerer.Add([alsoFromDisk](QDialog& dialog) {
            dialog.findChild<QCheckBox*>(QString::number(CDlgRemoveTlxFile::kAlsoFromDiskBox))
                ->setChecked(alsoFromDisk);
            dialog.findChild<QPushButton*>(QString::number(IDOK))->click();
        });
    }
    // Counts the whole table, not just the selected tests, so the expected numbers hold for a
    // table that contains nothing but what the test itself registered.
    std::size_t RowCount() const { return Rows("SELECT CODICE_PROVA FROM TAB_PROVE").size(); }
};

// Creates all nine companions next to the test and then checks each one for presence or absence,
// so a file deleted by mistake fails the test just as a file left behind does.
TEST_F(RemovalTest, RemovalFromTheDiskDeletesTheTestsOwnFilesOnly) {
    MakeView();
    const std::vector<std::string> kept = {"Engine", "GG", "Fork", "TrRep"};
    // For run.tlx five companions go and the four in kept stay. For CAPS.TLX the list is empty:
    // the test file itself is deleted, but all nine companions remain, because the extension is in
    // upper case.
    const struct {
        const char* name;
        std::vector<std::string> deleted; // the suffixes besides the test file
    } cases[] = {
        {"run.tlx", {"bak", "gpk", "imd", "dat", "rrk"}},
        {"CAPS.TLX", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string test = Register(std::string("fixed/") + c.name, "Doomed");
        std::vector<std::string> all = kept;
        for (const std::string suffix : {"bak", "gpk", "imd", "dat", "rrk"}) {
            all.push_back(suffix);
        }
        for (const std::string& suffix : all) {
            testsupport::WriteBytes(Companion(test, suffix), suffix);
        }
        Select({test});
        AnswerRemoval(true);
        view->OnRemoveTests();
        EXPECT_TRUE(ui.messages.empty());
        EXPECT_FALSE(fs::exists(test));
        for (const std::string& suffix : all) {
            const bool gone =
                std::find(c.deleted.begin(), c.deleted.end(), suffix) != c.deleted.end();
            EXPECT_EQ(fs::exists(Companion(test, suffix)), !gone) << suffix;
        }
        // The row goes in both cases, which also leaves the table empty for the next pass.
        EXPECT_EQ(RowCount(), 0u);
        EXPECT_EQ(view->GetTestList()->GetItemCount(), 0);
    }
}

// Starts with three rows and follows the count: 2 after the removal whose file deletion fails, 1
// after a removal that leaves the disk alone, and still 1 after Cancel.
TEST_F(RemovalTest, RowsGoEvenWhenTheirFilesCannotOrAreNotToBeDeleted) {
    MakeView();
    const std::string stuck = Register("fixed/stuck.tlx", "Stuck");
    const std::string keep = Register("fixed/keep.tlx", "Keep");
    const std::string other = Register("fixed/other.tlx", "Other");
    // Something that cannot be deleted stands where the backup goes.
    fs::remove(Companion(stuck, "bak"));
    // The inner folder matters: an empty directory could be removed by an ordinary delete call,
    // while one with content makes it fail.
    fs::create_directories(Companion(stuck, "bak") + "/inside");
    testsupport::WriteBytes(Companion(stuck, "rrk"), "rrk");

    Select({stuck});
    AnswerRemoval(true);
    view->OnRemoveTests();
    // The message names the test's path, not the companion that could not be deleted.
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "Problems found while deleting file from hard disk. Please check "
                              "your data folder. (" +
                              stuck + ")"}));
    EXPECT_FALSE(fs::exists(stuck));
    EXPECT_TRUE(fs::exists(Companion(stuck, "rrk"))); // the files after the failure stay
    EXPECT_EQ(RowCount(), 2u);

    // Without the disk option the file stays; Cancel keeps everything.
    ui.messages.clear();
    Select({keep});
    AnswerRemoval(false);
    view->OnRemoveTests();
    EXPECT_TRUE(fs::exists(keep));
    EXPECT_EQ(RowCount(), 1u);
    Select({other});
    AnswerCancel();
    view->OnRemoveTests();
    EXPECT_EQ(RowCount(), 1u);
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(view->GetTestList()->GetItemCount(), 1);
    EXPECT_TRUE(ui.messages.empty());
}

// Drives the dialog directly on an ini file of its own, without a view. The calls to run build on
// each other through that file, so their order is part of the test.
TEST_F(RemovalTest, TheDialogRemembersTheDiskOptionOnOkOnly) {
    const std::string ini = sources.File("QZ2Analysis.ini");
    // Opens the dialog once, sets the box to tick and closes it with OK or Cancel. The result is
    // the state the box had on opening, before it was touched, which is what the previous runs
    // left in the ini file.
    const auto run = [&](bool tick, bool ok) {
        bool shownTicked = false;
        answerer.Add([&](QDialog& dialog) {
            auto* box =
                dialog.findChild<QCheckBox*>(QString::number(CDlgRemoveTlxFile::kAlsoFromDiskBox));
            shownTicked = box->isChecked();
            box->setChecked(tick);
            dialog.findChild<QPushButton*>(QString::number(ok ? IDOK : IDCANCEL))->click();
        });
        // A new dialog object for each run means that a remembered state can come from the ini
        // file alone. The handler may capture locals by reference because it runs inside DoModal.
        CDlgRemoveTlxFile dialog(nullptr, ini);
        const int answer = dialog.DoModal();
        EXPECT_EQ(answer, ok ? IDOK : IDCANCEL);
        if (ok) {
            EXPECT_EQ(dialog.IsAlsoFromDisk(), tick);
        }
        return shownTicked;
    };
    EXPECT_FALSE(run(true, true)); // the first removal: unticked
    EXPECT_TRUE(run(false, false));
    // Read after the cancelled run that had cleared the box: the 1 stored by the first OK is still
    // in the file.
    EXPECT_EQ(testsupport::ReadBytes(ini).find("AlsoFromHD=1") != std::string::npos, true);
    EXPECT_TRUE(run(false, true)); // Cancel left it ticked
    // The OK in the run before stored the cleared box, so this time it opens unticked.
    EXPECT_FALSE(run(false, true));
    // Any value but 0 and 1 would do here: 5 must still open the box ticked.
    testsupport::WriteBytes(ini, "[RemoveTlxFile]\nAlsoFromHD=5\n");
    // The file was just rewritten behind the ini layer's back, so its cached content has to be
    // dropped before the dialog reads the setting again.
    platform::IniFlushCache();
    EXPECT_TRUE(run(true, false));
}

// --- Properties ----------------------------------------------------------------------------

class PropertiesTest : public BrowserCommandsTest {
protected:
    // Seeds a track, a championship and the row "Lender", which ties track 7 to the map name
    // spa_map. That row lends its map to another test moved to the same track, and its path leads
    // to no file, which the missing-file test relies on.
    std::vector<std::string> ExtraSql() const override {
        return {"INSERT INTO TAB_PISTE (CODICE_PISTA, NOME_PISTA) VALUES (7, 'Spa')",
                "INSERT INTO TAB_CAMPIONATI (CODICE_CAMPIONATO, NOME_CAMPIONATO) VALUES (4, "
                "'Winter')",
                "INSERT INTO TAB_PROVE (CODICE_PROVA, NOME_PROVA, NOME_FILE, PATH_FILE, "
                "CODICE_PISTA, NOME_MAPPA, CODICE_TIPOPROVA, CODICE_VEICOLO, CODICE_PILOTA, "
                "CODICE_CAMPIONATO) VALUES (900, 'Lender', 'lender.tlx', '/elsewhere/', 7, "
                "'spa_map', 0, 0, 0, 0)"};
    }
    // Changes the database through a connection of its own, past the view, so a list that is
    // already filled does not show the change until it is filled again. NoCreat=1 stops the SQLite
    // driver from creating an empty database when the path is wrong. A failed ASSERT leaves this
    // helper, but the calling test goes on.
    void Execute(const std::string& sql) {
        namespace odbc = platform::odbc;
        odbc::OdbcConnection connection;
        odbc::OdbcError error;
        ASSERT_TRUE(connection.Open("DRIVER={SQLite3};DATABASE=" + harness.folder.Path() +
                                        "/TlxTest_DB_20000.mdb;NoCreat=1",
                                    odbc::OpenMode::ReadWrite, &error))
            << error.message;
        ASSERT_TRUE(connection.Execute(sql, {}, &error)) << error.message;
    }
};

// Imports a test that is also loaded in the document, then edits it through the properties dialog.
// One OK has to reach four places: the database row, the file on disk, the loaded copy and the
// list.
TEST_F(PropertiesTest, ATrackChangeUpdatesTheRowTheFileAndTheLoadedCopy) {
    MakeView();
    CTLX* loaded = harness.LoadTest("Loaded", "loaded.tlx");
    const std::string path = loaded->GetFullPath();
    // The answer for the import's dialog is queued before the import is started, as is the file it
    // picks.
    AnswerOkNamed("Registered");
    ui.fileAnswers.push_back({path});
    view->OnImportTests();
    ASSERT_EQ(Rows("SELECT NOME_MAPPA FROM TAB_PROVE WHERE NOME_FILE = 'loaded.tlx'"),
              (std::vector<std::vector<std::string>>{{""}}));
    // The row says Warm-up in the Winter championship, whatever the file says.
    Execute("UPDATE TAB_PROVE SET CODICE_TIPOPROVA = 2, CODICE_CAMPIONATO = 4 WHERE NOME_FILE = "
            "'loaded.tlx'");
    // The row was changed directly in the database, so the list is filled again before the test is
    // selected and opened.
    view->FillTestList();
    Select({path});

    // Starts as the opposite of what is expected, so the check fails if the dialog never opens and
    // the handler never runs.
    bool editable = true;
    std::string startType;
    std::string startChampionship;
    // The handler first records what the dialog shows and then edits it. Capturing by reference is
    // fine because it runs within OnTestProperties, while these locals still exist.
    AnswerOk([&](QDialog& dialog) {
        auto& properties = static_cast<CDlg_Properties&>(dialog);
        editable = properties.IsEditable();
        startType = properties.GetTestTypeList()->currentText().toStdString();
        startChampionship =
            properties.GetList(testdb::LookupKind::Championships)->currentText().toStdString();
        properties.findChild<QLineEdit*>(QString::number(CDlg_Properties::kNameEdit))
            ->setText("Renamed");
        properties.findChild<QPlainTextEdit*>(QString::number(CDlg_Properties::kCommentsEdit))
            ->setPlainText("new comment");
        QComboBox* tracks = properties.GetList(testdb::LookupKind::Tracks);
        // If the track were not in the list, findText would return -1 and clear the choice; the
        // comparison with track 7 below would then fail.
        tracks->setCurrentIndex(tracks->findText("Spa"));
    });
    view->OnTestProperties();
    // The streamed text is evaluated only when the check fails, and then there is at least one
    // message, so index 0 is valid.
    EXPECT_TRUE(ui.messages.empty()) << Messages()[0];
    EXPECT_FALSE(editable); // a test is loaded
    EXPECT_EQ(startType, "Warm-up");
    EXPECT_EQ(startChampionship, "Winter");
    // Name, comment and track come from the dialog. The map, empty after the import, is now that
    // of the Lender row with the same track 7. Type 2 and championship 4 were not touched and must
    // survive the update.
    EXPECT_EQ(Rows("SELECT NOME_PROVA, COMMENTO, CODICE_PISTA, NOME_MAPPA, CODICE_TIPOPROVA, "
                   "CODICE_CAMPIONATO FROM TAB_PROVE WHERE NOME_FILE = 'loaded.tlx'"),
              (std::vector<std::vector<std::string>>{
                  {"Renamed", "new comment", "7", "spa_map", "2", "4"}}));
    // Reads the file anew from disk, so the result cannot come from the loaded copy. Winter was
    // never picked in the dialog: it went from the row through the dialog into the file.
    const auto reopened = Reopen(path);
    EXPECT_EQ(reopened->GetTestInfo().GetTestName(), "Renamed");
    EXPECT_EQ(reopened->GetTestInfo().GetTrack(), "Spa");
    EXPECT_EQ(reopened->GetTestInfo().GetChampionship(), "Winter");
    EXPECT_TRUE(fs::exists(path.substr(0, path.size() - 4) + ".bak"));
    EXPECT_EQ(loaded->GetTestInfo().GetTestName(), "Renamed");
    EXPECT_EQ(loaded->GetTestInfo().GetTrack(), "Spa");
    EXPECT_EQ(loaded->GetModified(), 1);
    EXPECT_EQ(view->GetTestList()->GetItemText(0, 0).toStdString(), "Renamed");
}

// Uses the seeded row whose file does not exist. No has to come before Yes, because Yes deletes
// the one row that both cases need; the selection made here serves for both.
TEST_F(PropertiesTest, AMissingFileOffersToDeleteItsRow) {
    MakeView();
    view->FillTestList();
    Select({"/elsewhere/lender.tlx"});
    const struct {
        platform::MessageAnswer answer;
        std::size_t rowsAfter;
    } cases[] = {{platform::MessageAnswer::No, 1}, {platform::MessageAnswer::Yes, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.answer));
        ui.messages.clear();
        ui.answers.push_back(c.answer);
        view->OnTestProperties();
        EXPECT_EQ(Messages(), (std::vector<std::string>{
                                  "Unable to open test (Test file path or name do not exist), "
                                  "delete this test from database ?"}));
        EXPECT_EQ(Rows("SELECT CODICE_PROVA FROM TAB_PROVE").size(), c.rowsAfter);
        // No dialog was answered: the question replaces the properties dialog and does not follow
        // it.
        EXPECT_EQ(answerer.Answered(), 0);
    }
    EXPECT_EQ(view->GetTestList()->GetItemCount(), 0);
}

TEST_F(PropertiesTest, AnUpdateThatFailsIsReported) {
    MakeView();
    // Registered before the trigger exists, so nothing that registering writes can be refused.
    const std::string path = Register("fixed/run.tlx", "Before");
    // The database itself refuses every change of a test row from now on.
    Execute("CREATE TRIGGER refuse BEFORE UPDATE ON TAB_PROVE BEGIN SELECT RAISE(ABORT, "
            "'rows are frozen'); END");
    Select({path});
    AnswerOkNamed("After");
    view->OnTestProperties();
    ASSERT_EQ(ui.messages.size(), 1u);
    // rfind with position 0 tries the start of the text alone, so this checks that the message
    // begins with the sentence. What follows is the driver's text, in which the trigger's own
    // words must turn up.
    EXPECT_EQ(ui.messages[0].text.rfind("The tests database could not be updated.\n", 0), 0u)
        << ui.messages[0].text;
    EXPECT_NE(ui.messages[0].text.find("rows are frozen"), std::string::npos);
    EXPECT_EQ(Rows("SELECT NOME_PROVA FROM TAB_PROVE WHERE NOME_FILE = 'run.tlx'"),
              (std::vector<std::vector<std::string>>{{"Before"}}));
    // The file still takes what the user gave.
    EXPECT_EQ(Reopen(path)->GetTestInfo().GetTestName(), "After");
}

// --- Mail and folders ----------------------------------------------------------------------

class MailTest : public BrowserCommandsTest {
protected:
    MailTest() : BrowserCommandsTest(browsertest::BrowserDocument::Fake) {}
    void SetUp() override {
        BrowserCommandsTest::SetUp();
        // Mail links and folders are what these tests make the shell open, so a program is set for
        // both before the test body runs.
        shell.programs[platform::kMailtoType] = "mail.desktop";
        shell.programs[platform::kFolderType] = "files.desktop";
    }
    // Runs the UI thread's events until the hand-over has come back.
    void WaitForMail() {
        // The hand-over reports back through this thread's event loop, so merely sleeping would
        // never see it finish. The limit of ten seconds turns a lost reply into a failed check
        // instead of a hang.
        QElapsedTimer clock;
        clock.start();
        while (view->IsMailPending() && clock.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        ASSERT_FALSE(view->IsMailPending());
    }
    testsupport::FakeShell shell;
};

// Holds every hand-over until the test lets it go, as a mail program does until it has the mail.
class HeldMailTransport : public testsupport::FakeMailTransport {
public:
    // Blocks the calling thread until release is fulfilled, then records the mail as the plain
    // fake does. get_future may be called once per promise, so one object serves one Send; a
    // second would throw.
    int Send(const platform::MailRequest& mail) override {
        release.get_future().wait();
        return FakeMailTransport::Send(mail);
    }
    std::promise<void> release;
};

TEST_F(MailTest, TestsAreMailedWithTheirCompanionsOffTheUiThread) {
    MakeView();
    const std::string single = Register("fixed/single.tlx", "Single");
    const std::string withGps = Register("fixed/gps.tlx", "Gps");
    testsupport::WriteBytes(Companion(withGps, "gpk"), "gps");
    // The subject follows the number of files, not of tests: a single test with a gpk companion
    // already gets the plural wording. Empty attachments mean that just the count is checked, here
    // two test files and one companion, hence 3.
    const struct {
        std::vector<std::string> selected;
        std::vector<std::string> attachments;
        std::string subject;
    } cases[] = {
        {{single}, {single}, "File '" + single + "' is being sent."},
        {{withGps}, {withGps, Companion(withGps, "gpk")}, "Selected Files are being sent. "},
        {{single, withGps}, {}, "Selected Files are being sent. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.subject);
        // A new transport for each pass, because its promise can be fulfilled only once and the
        // count of sent mails must start from zero.
        HeldMailTransport mail;
        Select(c.selected);
        view->OnSendTestsByMail();
        // Reaching this line at all shows that Send runs on another thread: on this one, the
        // command would wait for a release that comes only afterwards.
        EXPECT_TRUE(view->IsMailPending()); // the window goes on while the mail program works
        mail.release.set_value();
        // Must finish before the pass ends, since the transport that the other thread is using is
        // destroyed there.
        WaitForMail();
        ASSERT_EQ(mail.sent.size(), 1u);
        EXPECT_EQ(mail.sent[0].to, (std::vector<std::string>{"support@example.com"}));
        EXPECT_EQ(mail.sent[0].subject, c.subject);
        if (!c.attachments.empty()) {
            EXPECT_EQ(mail.sent[0].attachments, c.attachments);
        } else {
            EXPECT_EQ(mail.sent[0].attachments.size(), 3u);
        }
        // No link was opened, so the fallback stays out of the way when the hand-over succeeds.
        EXPECT_TRUE(shell.opened.empty());
    }
}

TEST_F(MailTest, AMailThatCannotBeHandedOverFallsBackToTheLink) {
    MakeView();
    const std::string test = Register("fixed/run.tlx", "Run");
    testsupport::FakeMailTransport mail;
    // A result other than zero makes the hand-over fail, which is what sends the view to the
    // mailto link.
    mail.sendError = 3;
    Select({test});
    view->OnSendTestsByMail();
    WaitForMail();
    ASSERT_EQ(shell.opened.size(), 1u);
    const std::string& link = shell.opened[0];
    EXPECT_EQ(link.rfind("mailto:support@example.com?", 0), 0u) << link;
    // Spaces appear as %20 because the text travels inside a link. The link carries no files
    // itself, so its text asks the user to attach them and names run.tlx.
    EXPECT_NE(link.find("Please%20attach%20files"), std::string::npos) << link;
    EXPECT_NE(link.find("into%20this%20e-mail."), std::string::npos) << link;
    EXPECT_NE(link.find("run.tlx"), std::string::npos) << link;
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MailTest, OpenTestFolderSkipsFoldersThatAreGone) {
    MakeView();
    const std::string kept = Register("fixed/kept/run.tlx", "Kept");
    const std::string gone = Register("fixed/gone/run.tlx", "Gone");
    // The folder is deleted after registering, so the test can still be selected although its path
    // leads nowhere.
    fs::remove_all(fs::path(gone).parent_path());
    Select({kept, gone});
    view->OnOpenTestFolder();
    // Two tests are selected and one folder is opened: the missing one is passed over without a
    // message and does not keep the other from opening.
    ASSERT_EQ(shell.opened.size(), 1u);
    EXPECT_NE(shell.opened[0].find("/fixed/kept"), std::string::npos) << shell.opened[0];
    EXPECT_TRUE(ui.messages.empty());
}

} // namespace
