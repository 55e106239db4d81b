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

TEST(FileIo, ReadingAFolderOrMissingFileFails) {
    TempDir dir;
    std::string out = "unchanged";
    EXPECT_FALSE(ReadWholeFile(dir.Path(), out));
    EXPECT_FALSE(ReadWholeFile(dir.File("missing"), out));
    EXPECT_EQ(out, "unchanged");
}
