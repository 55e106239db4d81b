/*
 * Runs the backup and restore of a test file against real files in temporary folders. MakeBackup
 * copies the test beside itself once, and RestoreBackup keeps the re-split test under another
 * name, puts the backup over the test and then removes the backup. Write faults are injected for
 * one target path and one stage at a time, to show that a failure at any listed stage leaves the
 * files as they were and names its reason. The last test checks that the same messages can come
 * from a language file.
 */
#include "gps/manager/LapSplitBackup.h"

#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/lang/LanguageLibrary.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using gps::manager::BackupPath;
using gps::manager::HasBackup;
using gps::manager::MakeBackup;
using gps::manager::RestoreBackup;
using platform::WriteStage;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// True for a folder as well, whereas HasBackup accepts a regular file and rejects a folder.
bool Exists(const std::string& path) {
    return std::filesystem::exists(std::filesystem::path(path));
}

// A text shorter than the start compares unequal, so no length check is needed.
bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// A stage of writing a file and the system's text for the error, which the message must contain.
struct SStageCase {
    WriteStage stage;
    const char* reason;
};
const std::vector<SStageCase> kStages = {{WriteStage::Create, "No space left on device"},
                                         {WriteStage::Write, "No space left on device"},
                                         {WriteStage::Flush, "Input/output error"},
                                         {WriteStage::Rename, "Input/output error"}};

TEST(LapSplitBackup, IsMadeOnceAndNeverReplaced) {
    testsupport::TempDir dir;
    const std::string test = dir.File("Imola 1.tlx");
    // The length is given because the bytes contain a zero: 8 + 1 + 4 = 13. Without it the string
    // would end after "original" and the test would not show that the copy is binary.
    WriteBytes(test, std::string("original\0laps", 13));
    EXPECT_FALSE(HasBackup(test));
    platform::UserMessage failure;
    ASSERT_TRUE(MakeBackup(test, failure));
    // The suffix goes after the whole name, extension included.
    EXPECT_EQ(BackupPath(test), dir.File("Imola 1.tlx.bak.BeforeBeaconMng"));
    EXPECT_TRUE(HasBackup(test));
    EXPECT_EQ(ReadBytes(BackupPath(test)), std::string("original\0laps", 13));
    // A second re-split of the same test keeps the first copy: it holds the laps before any.
    WriteBytes(test, "re-split once");
    // Reports success although nothing is copied, so a caller can ask for a backup before each
    // re-split.
    ASSERT_TRUE(MakeBackup(test, failure));
    EXPECT_EQ(ReadBytes(BackupPath(test)), std::string("original\0laps", 13));
    EXPECT_TRUE(failure.text.empty());
}

TEST(LapSplitBackup, AFailedBackupStopsWithItsMessage) {
    testsupport::TempDir dir;
    const std::string test = dir.File("t.tlx");
    const std::string expected =
        "The backup '" + BackupPath(test) + "' could not be written; the laps were not changed.";
    for (const SStageCase& c : kStages) {
        SCOPED_TRACE(static_cast<int>(c.stage));
        WriteBytes(test, "laps");
        // The fault is matched by the final path of the backup, even for the stages that come
        // before the rename. It lasts until the end of the round, so the next round starts with
        // its own fault alone.
        platform::ScopedWriteStageFault fault([&](const std::string& path, WriteStage stage) {
            return path == BackupPath(test) && stage == c.stage;
        });
        platform::UserMessage failure;
        EXPECT_FALSE(MakeBackup(test, failure));
        // Just the start is compared, since the system's reason follows it.
        EXPECT_TRUE(StartsWith(failure.text, expected)) << failure.text;
        EXPECT_NE(failure.text.find(c.reason), std::string::npos) << failure.text;
        EXPECT_EQ(failure.icon, platform::MessageIcon::Stop);
        EXPECT_FALSE(HasBackup(test));
        // Checked apart from HasBackup, which would also be false for something at that path that
        // is not a regular file.
        EXPECT_FALSE(Exists(BackupPath(test)));
        EXPECT_EQ(ReadBytes(test), "laps");
        // Nothing of the temporary file is left beside the test.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                std::filesystem::directory_iterator()),
                  1);
    }
}

TEST(LapSplitBackup, AFolderInTheWayIsNoBackup) {
    testsupport::TempDir dir;
    // A folder where the backup would go.
    const std::string test = dir.File("t.tlx");
    WriteBytes(test, "laps");
    // A file cannot be renamed over a folder, so the backup has to fail here without an injected
    // fault.
    std::filesystem::create_directory(BackupPath(test));
    platform::UserMessage failure;
    EXPECT_FALSE(HasBackup(test));
    EXPECT_FALSE(MakeBackup(test, failure));
    EXPECT_TRUE(StartsWith(failure.text, "The backup '" + BackupPath(test) + "' could not"))
        << failure.text;
    EXPECT_EQ(ReadBytes(test), "laps");
    // A regular file where the test's folder should be: there is nothing to copy.
    WriteBytes(dir.File("blocker"), "x");
    // The path runs through a regular file, so neither the test nor its backup can exist there.
    const std::string lost = dir.File("blocker") + "/t.tlx";
    platform::UserMessage second;
    EXPECT_FALSE(MakeBackup(lost, second));
    EXPECT_TRUE(StartsWith(second.text, "The backup '" + BackupPath(lost) + "'")) << second.text;
    EXPECT_EQ(ReadBytes(dir.File("blocker")), "x");
}

TEST(LapSplitBackup, RestorePutsTheOriginalBackAndRemovesTheBackup) {
    testsupport::TempDir dir;
    const std::string test = dir.File("t.tlx");
    WriteBytes(test, "original");
    platform::UserMessage message;
    ASSERT_TRUE(MakeBackup(test, message));
    // Stands for the re-split, so that the two versions can be told apart after the restore.
    WriteBytes(test, "re-split");
    ASSERT_TRUE(RestoreBackup(test, message));
    EXPECT_EQ(message.text, "Original data successfully restored");
    EXPECT_EQ(message.icon, platform::MessageIcon::Information);
    EXPECT_EQ(ReadBytes(test), "original");
    EXPECT_FALSE(HasBackup(test));
    EXPECT_FALSE(Exists(BackupPath(test)));
    // The re-split laps are not lost by a restore; they are kept under this second name.
    EXPECT_EQ(ReadBytes(test + ".bak.AfterBeaconMng"), "re-split");
    // Without a backup there is nothing to restore, and the test stays.
    EXPECT_FALSE(RestoreBackup(test, message));
    EXPECT_EQ(message.text, "ATTENTION: Impossible to recover the original data test. The file '" +
                                BackupPath(test) + "' does not exist");
    EXPECT_EQ(ReadBytes(test), "original");
}

TEST(LapSplitBackup, AFailedRestoreLeavesTheTestAndTheBackup) {
    testsupport::TempDir dir;
    const std::string test = dir.File("t.tlx");
    const std::string after = test + ".bak.AfterBeaconMng";
    // One of the two copies a restore makes: the file written and the file it is read from, both
    // of which the error message names.
    struct STarget {
        std::string path;
        std::string copied;
    };
    // The copy of the re-split test first, then the backup over the test.
    const std::vector<STarget> targets = {{after, test}, {test, BackupPath(test)}};
    // Two targets with four stages each give eight rounds. A fault on the first copy must stop the
    // restore before the test is touched.
    for (const STarget& target : targets) {
        for (const SStageCase& c : kStages) {
            SCOPED_TRACE(target.path + " " + std::to_string(static_cast<int>(c.stage)));
            WriteBytes(BackupPath(test), "original");
            WriteBytes(test, "re-split");
            // The rounds that fail on the second copy have already written this file. Where it
            // does not exist, remove just returns false.
            std::filesystem::remove(after);
            platform::ScopedWriteStageFault fault([&](const std::string& path, WriteStage stage) {
                return path == target.path && stage == c.stage;
            });
            platform::UserMessage message;
            EXPECT_FALSE(RestoreBackup(test, message));
            EXPECT_TRUE(StartsWith(message.text, "ATTENTION: System Error when copying file '" +
                                                     target.copied + "' in '" + target.path + "'"))
                << message.text;
            EXPECT_NE(message.text.find(c.reason), std::string::npos) << message.text;
            // Both files must be intact in either case, so that the restore can simply be tried
            // again.
            EXPECT_EQ(ReadBytes(test), "re-split");
            EXPECT_EQ(ReadBytes(BackupPath(test)), "original");
        }
    }
}

TEST(LapSplitBackup, MessagesComeFromTheLanguageWithTheirPaths) {
    testsupport::TempDir languages;
    // The loaded language is program-wide state, so it is cleared first, and the cached INI
    // contents are dropped so that the new file is read.
    lang::ResetForTests();
    platform::IniFlushCache();
    // The copy error takes two paths, source first and target second; the other two texts take
    // one.
    testsupport::WriteLanguageFile(languages.Path(), "it.lng", 1, "Italiano", "ITA",
                                   {{"IDD_DLG_GPSMANAGER_SPLIT_LAPS_TRACK",
                                     {{"MSG_BACKUP_FAILED", "Copia '%s' non scritta"},
                                      {"MSG_ORIGINAL_TLX_NOT_EXISTS", "Manca '%s'"},
                                      {"MSG_SYS_ERROR_IN_COPY_FILE", "Errore da '%s' a '%s'"}}}});
    lang::SetLanguageFolder(languages.Path());
    lang::SetCurrentLanguage(1);
    ASSERT_NE(__LANG_Init_ALL(2), 0);
    testsupport::TempDir dir;
    const std::string test = dir.File("t.tlx");
    WriteBytes(test, "laps");
    platform::UserMessage message;
    EXPECT_FALSE(RestoreBackup(test, message));
    EXPECT_EQ(message.text, "Manca '" + BackupPath(test) + "'");
    {
        // The stage is ignored, so the first one reached fails. The inner block ends the fault
        // before the real backup is made below.
        platform::ScopedWriteStageFault fault(
            [&](const std::string& path, WriteStage) { return path == BackupPath(test); });
        EXPECT_FALSE(MakeBackup(test, message));
        EXPECT_TRUE(StartsWith(message.text, "Copia '" + BackupPath(test) + "' non scritta\n"))
            << message.text;
    }
    ASSERT_TRUE(MakeBackup(test, message));
    {
        // Matches the test's own path and nothing else: the copy of the current test succeeds and
        // the copy of the backup over it fails.
        platform::ScopedWriteStageFault fault(
            [&](const std::string& path, WriteStage) { return path == test; });
        EXPECT_FALSE(RestoreBackup(test, message));
        EXPECT_TRUE(
            StartsWith(message.text, "Errore da '" + BackupPath(test) + "' a '" + test + "'\n"))
            << message.text;
    }
    // Unloads the texts again, because the other tests here expect the built-in English ones.
    __LANG_Quit_ALL();
    lang::ResetForTests();
}

} // namespace
