// Unloading tests from the document: the save first and what a failed save asks, the last
// unload's clean-up and hint, the unload command with several tests, reloading and the close of
// the program.

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "app/DocLoadFixture.h"

#include "data/CTLX.h"
#include "platform/FileIo.h"
#include "support/TempDir.h"
#include "support/app/DocumentHarness.h"
#include "support/app/LoadTestSupport.h"
#include "testdb/CDBFileTLX.h"
#include "testdb/IRSDb.h"
#include "testdb/TestDbRows.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using platform::MessageAnswer;

class DocUnload : public DocLoadFixture {
protected:
    CTLX* Load(const std::string& fileName, const std::string& testName = "Load") {
        testsupport::SLoadTestSpec spec;
        spec.testName = testName;
        spec.notes = "Before";
        const std::string path = testsupport::WriteLoadTest(h, fileName, spec);
        if (doc->LoadTest(path, Notify::Yes) != 1) {
            ADD_FAILURE() << "did not load " << path;
            return nullptr;
        }
        return doc->GetTest(doc->GetTestCount() - 1);
    }
    // A change the user made: new notes and the first lap disabled.
    static void Change(CTLX& test) {
        test.GetTestInfo().SetNotes("After");
        ASSERT_TRUE(test.EnableLap(0, false));
        test.SetModified(1);
    }
    std::vector<std::string> Messages() const {
        std::vector<std::string> texts;
        for (const platform::UserMessage& m : h.host.messages) {
            texts.push_back(m.text);
        }
        return texts;
    }
};

// What the user reads of a save that the disk refused: the test's text, the file and the reason.
std::string SaveErrorText(const std::string& path) {
    std::string text;
    std::string key;
    std::string table;
    CTLX::GetErrorMessageTexts(11, text, key, table);
    return text + "\n" + path + ": No space left on device";
}

TEST_F(DocUnload, AModifiedTestIsSavedAndReopensWithItsChanges) {
    CTLX* test = Load("a.tlx");
    ASSERT_NE(test, nullptr);
    Change(*test);
    const std::string path = test->GetFullPath();

    EXPECT_TRUE(doc->UnloadTest(test));

    EXPECT_EQ(doc->GetTestCount(), 0);
    EXPECT_TRUE(h.host.messages.empty());
    ASSERT_EQ(doc->LoadTest(path, Notify::No), 1);
    CTLX* back = doc->GetTest(0);
    EXPECT_EQ(back->GetTestInfo().GetNotes(), "After");
    ASSERT_EQ(back->GetLapRecords().size(), 2U);
    EXPECT_EQ(back->GetLapRecords()[0].GetEnabled(), 0);
    EXPECT_NE(back->GetLapRecords()[1].GetEnabled(), 0);
    EXPECT_EQ(back->GetModified(), 0);
}

TEST_F(DocUnload, AFailedSaveKeepsTheFileAndAsksBeforeTheChangesAreLost) {
    struct Case {
        const char* what;
        MessageAnswer answer;
        bool unloaded;
    };
    const std::vector<Case> cases = {{"No keeps the test", MessageAnswer::No, false},
                                     {"Yes unloads it", MessageAnswer::Yes, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTLX* test = Load("a.tlx");
        ASSERT_NE(test, nullptr);
        const std::string path = test->GetFullPath();
        const std::string before = testsupport::ReadFileBytes(path);
        Change(*test);
        h.host.messages.clear();
        h.host.messageAnswers = {MessageAnswer::Ok, c.answer};
        log.clear();
        {
            platform::ScopedWriteFault fault([](const std::string&) { return true; });
            EXPECT_EQ(doc->UnloadTest(test), c.unloaded);
        }
        EXPECT_EQ(testsupport::ReadFileBytes(path), before);
        ASSERT_EQ(h.host.messages.size(), 2U);
        EXPECT_EQ(h.host.messages[0].text, SaveErrorText(path));
        EXPECT_EQ(h.host.messages[1].text, "The changes to " + path +
                                               " could not be saved. Unload the test anyway "
                                               "and lose them?");
        EXPECT_EQ(h.host.messages[1].buttons, platform::MessageButtons::YesNoKeeping);
        EXPECT_EQ(doc->GetTestCount(), c.unloaded ? 0 : 1);
        const bool hint16 = std::any_of(
            log.begin(), log.end(), [](const auto& r) { return r.hint == ViewHint::TestUnloaded; });
        EXPECT_EQ(hint16, c.unloaded);
        if (!c.unloaded) {
            EXPECT_EQ(test->GetModified(), 1);
            EXPECT_EQ(test->GetTestInfo().GetNotes(), "After");
            // Kept loaded, the reload stops there too.
            h.host.messageAnswers = {MessageAnswer::Ok, MessageAnswer::No};
            {
                platform::ScopedWriteFault fault([](const std::string&) { return true; });
                doc->ReloadTest(test, Notify::No);
            }
            ASSERT_EQ(doc->GetTestCount(), 1);
            EXPECT_EQ(doc->GetTest(0), test);
            test->SetModified(0);
            ASSERT_TRUE(doc->UnloadTest(test));
        }
    }
}

TEST_F(DocUnload, ClosingAsksAboutATestWhoseSaveFailed) {
    CTLX* saved = Load("a.tlx", "A");
    CTLX* failing = Load("b.tlx", "B");
    ASSERT_NE(saved, nullptr);
    ASSERT_NE(failing, nullptr);
    Change(*saved);
    Change(*failing);
    const std::string failingPath = failing->GetFullPath();
    const std::string before = testsupport::ReadFileBytes(failingPath);
    platform::ScopedWriteFault fault(
        [failingPath](const std::string& path) { return path == failingPath; });

    h.host.messageAnswers = {MessageAnswer::Ok, MessageAnswer::No};
    EXPECT_FALSE(doc->SaveModifiedTestsBeforeClose());
    EXPECT_EQ(saved->GetModified(), 0);
    EXPECT_EQ(failing->GetModified(), 1);
    EXPECT_EQ(Messages(), (std::vector<std::string>{SaveErrorText(failingPath),
                                                    "The changes to " + failingPath +
                                                        " could not be saved. Close anyway "
                                                        "and lose them?"}));
    // Enter keeps the changes: No is the default answer.
    EXPECT_EQ(h.host.messages[1].buttons, platform::MessageButtons::YesNoKeeping);
    EXPECT_EQ(doc->GetTestCount(), 2);

    // Yes gives the changes up: the document then empties without asking again.
    h.host.messages.clear();
    h.host.messageAnswers = {MessageAnswer::Ok, MessageAnswer::Yes};
    EXPECT_TRUE(doc->SaveModifiedTestsBeforeClose());
    EXPECT_EQ(h.host.messages.size(), 2U);
    doc->DeleteContents();
    EXPECT_EQ(doc->GetTestCount(), 0);
    EXPECT_EQ(h.host.messages.size(), 2U);
    EXPECT_EQ(testsupport::ReadFileBytes(failingPath), before);
}

TEST_F(DocUnload, TheLastUnloadClearsTheMapTheCursorAndSendsACountOfZero) {
    auto database = testsupport::OpenLoadDatabase(
        h, {testsupport::TestRowSql({1, "A", "a.tlx", Data(), 3, 0, 0, "", "imola.mp"}),
            testsupport::TestRowSql({2, "B", "b.tlx", Data(), 3, 0, 0, "", "imola.mp"})});
    CTLX* first = Load("a.tlx", "A");
    CTLX* second = Load("b.tlx", "B");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(doc->GetMapManager().IsValid());
    std::vector<int> counts;
    view.onUpdate = [&](ViewHint hint) {
        if (hint == ViewHint::TestUnloaded) {
            counts.push_back(**std::get_if<const int*>(&log.back().payload));
        }
    };
    h.host.calls.clear();

    ASSERT_TRUE(doc->UnloadTest(first));
    EXPECT_TRUE(doc->GetMapManager().IsValid());
    EXPECT_FLOAT_EQ(doc->GetCursorFraction(), 0.5F);
    ASSERT_TRUE(doc->UnloadTest(second));

    EXPECT_EQ(counts, (std::vector<int>{1, 0}));
    EXPECT_FALSE(doc->GetMapManager().IsValid());
    EXPECT_FLOAT_EQ(doc->GetCursorFraction(), 0.0F);
    EXPECT_EQ(std::count(h.host.calls.begin(), h.host.calls.end(), "SetTestsLoaded 0"), 1);
    EXPECT_EQ(std::count(h.host.calls.begin(), h.host.calls.end(), "RemoveSuspensionMenu"), 1);
    h.app.testsDatabase = nullptr;
}

TEST_F(DocUnload, TheUnloadCommandAsksWhichTestWhenThereAreSeveral) {
    CTLX* only = Load("a.tlx", "A");
    ASSERT_NE(only, nullptr);
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kUnloadTest));
    EXPECT_EQ(doc->GetTestCount(), 0);
    EXPECT_TRUE(std::none_of(h.host.calls.begin(), h.host.calls.end(),
                             [](const std::string& c) { return c.starts_with("ChooseTest"); }));

    CTLX* a = Load("a.tlx", "A");
    CTLX* b = Load("b.tlx", "B");
    h.host.calls.clear();
    h.host.chosenTest = nullptr;
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kUnloadTest));
    EXPECT_EQ(doc->GetTestCount(), 2);
    EXPECT_EQ(std::count(h.host.calls.begin(), h.host.calls.end(),
                         "ChooseTest Confirm test to close (toggle blocked)"),
              1);
    EXPECT_TRUE(h.host.barToggleEnabled);

    h.host.chosenTest = b;
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kUnloadTest));
    ASSERT_EQ(doc->GetTestCount(), 1);
    EXPECT_EQ(doc->GetTest(0), a);
}

TEST_F(DocUnload, SavingWithTheDatabaseWritesTheRowAndTheTrackCodeOfTheTrackName) {
    auto database = testsupport::OpenLoadDatabase(
        h, {testsupport::TestRowSql({1, "Row", "a.tlx", Data(), 0, 0, 0, "Row comment", ""}),
            testsupport::LookupRowSql("TAB_PISTE", 9, "Mugello")});
    CTLX* test = Load("a.tlx", "A");
    ASSERT_NE(test, nullptr);
    test->GetTestInfo().SetTrack("Mugello");
    test->GetTestInfo().SetNotes("Wet");
    test->SetModified(1);

    EXPECT_EQ(doc->SaveTestAndUpdateDatabase(test), 1);
    EXPECT_EQ(doc->SaveTestAndUpdateDatabase(nullptr), 0);

    STestRow row;
    row.fileName = "a.tlx";
    row.folder = Data();
    ASSERT_EQ(database->GetRSDbProve()->Query(&row, -5, nullptr), 1);
    EXPECT_EQ(row.trackCode, 9);
    EXPECT_EQ(row.comment, "Wet");
    EXPECT_EQ(row.testName, "A");
    EXPECT_EQ(test->GetModified(), 0);
    EXPECT_EQ(h.host.waitCursorDepth, 0);
    h.app.testsDatabase = nullptr;
}

TEST_F(DocUnload, ReloadingLoadsThePathAgainAfterTheUnload) {
    CTLX* test = Load("a.tlx", "A");
    ASSERT_NE(test, nullptr);
    Change(*test);
    const std::string path = test->GetFullPath();
    doc->ReloadTest(test, Notify::Yes);
    ASSERT_EQ(doc->GetTestCount(), 1);
    EXPECT_EQ(doc->GetTest(0)->GetFullPath(), path);
    EXPECT_EQ(doc->GetTest(0)->GetTestInfo().GetNotes(), "After");
}

TEST_F(DocUnload, OpeningTheDocumentLoadsTheTestAtItsPath) {
    testsupport::SLoadTestSpec spec;
    const std::string path = testsupport::WriteLoadTest(h, "a.tlx", spec);
    EXPECT_TRUE(doc->OnOpenDocument(path));
    ASSERT_EQ(doc->GetTestCount(), 1);
    EXPECT_EQ(doc->GetTest(0)->GetFullPath(), path);
    EXPECT_TRUE(doc->OnOpenDocument(Data() + "missing.tlx"));
    EXPECT_EQ(doc->GetTestCount(), 1);
    EXPECT_TRUE(h.host.messages.empty());
}

} // namespace

TEST_F(DocUnload, ASaveOverAFileReplacedSinceTheLoadAsksNamingItAndKeepsTheOtherFileByDefault) {
    const struct {
        const char* what;
        MessageAnswer answer;
        bool kept;
    } cases[] = {{"No, Enter's answer", MessageAnswer::No, true},
                 {"Yes", MessageAnswer::Yes, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CTLX* test = Load(std::string("replaced-") + (c.kept ? "k" : "o") + ".tlx", "R");
        ASSERT_NE(test, nullptr);
        const std::string path = test->GetFullPath();
        Change(*test);
        // The logger's download copied over it: another file in its place.
        const std::string incoming = path + ".incoming";
        testsupport::WriteBytes(incoming, "another program's file");
        std::filesystem::rename(incoming, path);
        h.host.messages.clear();
        h.host.messageAnswers = {c.answer};
        ASSERT_TRUE(doc->UnloadTest(test));
        ASSERT_EQ(h.host.messages.size(), 1U);
        EXPECT_EQ(h.host.messages[0].buttons, platform::MessageButtons::YesNoKeeping);
        EXPECT_EQ(h.host.messages[0].text.rfind(path + " was changed by another program", 0), 0U)
            << h.host.messages[0].text;
        EXPECT_NE(testsupport::ReadFileBytes(path), "another program's file");
        std::vector<std::string> keptFiles;
        for (const auto& e :
             std::filesystem::directory_iterator(std::filesystem::path(path).parent_path())) {
            const std::string stem = std::filesystem::path(path).stem().string();
            if (e.path().filename().string().rfind(stem + " ", 0) == 0 &&
                testsupport::ReadFileBytes(e.path().string()) == "another program's file") {
                keptFiles.push_back(e.path().filename().string());
            }
        }
        EXPECT_EQ(keptFiles.size(), c.kept ? 1U : 0U);
    }
}
