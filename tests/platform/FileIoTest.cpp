#include "platform/FileIo.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;
using testsupport::TempDir;

namespace {

int CountEntries(const std::string& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) {
        ++n;
    }
    return n;
}

} // namespace

TEST(FileIo, AtomicWriteReplacesAndLeavesNoTemporary) {
    TempDir dir;
    const std::string path = dir.File("a.txt");
    ASSERT_TRUE(WriteFileAtomic(path, "first"));
    ASSERT_TRUE(WriteFileAtomic(path, "second", true));
    std::string back;
    ASSERT_TRUE(ReadWholeFile(path, back));
    EXPECT_EQ(back, "second");
    EXPECT_EQ(CountEntries(dir.Path()), 1);
}

TEST(FileIo, ScopedWriteFaultPutsThePreviousHookBack) {
    TempDir dir;
    const std::string a = dir.File("a.txt");
    const std::string b = dir.File("b.txt");
    {
        ScopedWriteFault outer([&](const std::string& p) { return p == a; });
        {
            ScopedWriteFault inner([&](const std::string& p) { return p == b; });
            EXPECT_TRUE(WriteFileAtomic(a, "1"));
            EXPECT_FALSE(WriteFileAtomic(b, "1"));
        }
        EXPECT_FALSE(WriteFileAtomic(a, "2"));
        EXPECT_TRUE(WriteFileAtomic(b, "2"));
        // An early restore is not undone by the destructor.
        outer.Restore();
        EXPECT_TRUE(WriteFileAtomic(a, "3"));
    }
    EXPECT_TRUE(WriteFileAtomic(a, "4"));
    EXPECT_TRUE(WriteFileAtomic(b, "4"));
    EXPECT_EQ(testsupport::ReadBytes(a), "4");
}

TEST(FileIo, FailedWritesKeepTheOldFile) {
    TempDir dir;
    const std::string path = dir.File("keep.ini");
    testsupport::WriteBytes(path, "old bytes");

    platform::ScopedWriteFault writeFault([](const std::string&) { return true; });
    EXPECT_FALSE(WriteFileAtomic(path, "new bytes"));
    writeFault.Restore();
    EXPECT_EQ(testsupport::ReadBytes(path), "old bytes");
    EXPECT_EQ(CountEntries(dir.Path()), 1);

    // The target folder is a regular file.
    testsupport::WriteBytes(dir.File("notafolder"), "x");
    EXPECT_FALSE(WriteFileAtomic(dir.File("notafolder/inner.txt"), "y"));

    AtomicFileWriter abandoned;
    ASSERT_TRUE(abandoned.Open(path));
    ASSERT_TRUE(abandoned.Write("partial"));
    abandoned.Abort();
    EXPECT_EQ(testsupport::ReadBytes(path), "old bytes");
    EXPECT_EQ(CountEntries(dir.Path()), 2);
}

TEST(FileIo, AWriteOrCopyFailingAtAnyStepKeepsTheOldFileAndLeavesNoTemporary) {
    TempDir dir;
    const std::string path = dir.File("keep.ini");
    const std::string source = dir.File("source.ini");
    testsupport::WriteBytes(source, "copied bytes");
    const struct {
        const char* what;
        WriteStage stage;
    } stages[] = {{"create", WriteStage::Create},
                  {"write", WriteStage::Write},
                  {"flush", WriteStage::Flush},
                  {"rename", WriteStage::Rename}};
    for (const auto& tc : stages) {
        for (const bool sync : {false, true}) {
            SCOPED_TRACE(std::string(tc.what) + (sync ? " synced" : ""));
            testsupport::WriteBytes(path, "old bytes");
            {
                ScopedWriteStageFault fault(
                    [&](const std::string& p, WriteStage s) { return p == path && s == tc.stage; });
                EXPECT_FALSE(WriteFileAtomic(path, "new bytes", sync));
                EXPECT_FALSE(CopyFileAtomic(source, path, sync));
                EXPECT_TRUE(WriteFileAtomic(dir.File("other.ini"), "other", sync));
            }
            EXPECT_EQ(testsupport::ReadBytes(path), "old bytes");
            EXPECT_EQ(CountEntries(dir.Path()), 3); // source, target and the other file
            // Without the fault the same write goes through.
            EXPECT_TRUE(WriteFileAtomic(path, "new bytes", sync));
            EXPECT_EQ(testsupport::ReadBytes(path), "new bytes");
        }
    }
}

TEST(FileIo, ReadingAFolderOrMissingFileFails) {
    TempDir dir;
    std::string out = "unchanged";
    EXPECT_FALSE(ReadWholeFile(dir.Path(), out));
    EXPECT_FALSE(ReadWholeFile(dir.File("missing"), out));
    EXPECT_EQ(out, "unchanged");
}
