// The hand-over lists "FileToOpen.kjs" and "FileToAdd.kjs": entry numbering, joined paths,
// notes, missing entries and counts that are missing, damaged or huge.

#include "app/core/CHandOverFileList.h"

#include "platform/IniFile.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace {

class HandOverList : public ::testing::Test {
protected:
    void Write(const char* name, const std::string& text) {
        testsupport::WriteBytes(folder.File(name), text);
        platform::IniFlushCache();
    }

    testsupport::TempProgramFolder folder;
    CHandOverFileList list;
};

} // namespace

TEST_F(HandOverList, AddListStartsAtEntryZeroWithPathNameAndNote) {
    Write("FileToAdd.kjs", "[GENERAL]\r\nNFILES=2\r\nPATH_0000=Examples\\\r\nNAME_0000=a.tlx\r\n"
                           "NOTE_0000=First example\r\nNAME_0001=b.tlx\r\n");
    EXPECT_EQ(list.GetAddCount(), 2);
    std::string text;
    EXPECT_TRUE(list.GetAddFile(0, text));
    EXPECT_EQ(text, "Examples\\a.tlx");
    EXPECT_TRUE(list.GetAddNote(0, text));
    EXPECT_EQ(text, "First example");
    EXPECT_TRUE(list.GetAddFile(1, text));
    EXPECT_EQ(text, "b.tlx");
    EXPECT_FALSE(list.GetAddNote(1, text));
    EXPECT_EQ(text, "");
    EXPECT_FALSE(list.GetAddFile(2, text));
    EXPECT_EQ(text, "");
}

TEST_F(HandOverList, OpenListStartsAtEntryOne) {
    Write("FileToOpen.kjs", "[GENERAL]\nNFILES=1\nPATH_0001=/data/tests/\nNAME_0001=run 7.tlx\n");
    EXPECT_EQ(list.GetOpenCount(), 1);
    std::string text = "stale";
    EXPECT_FALSE(list.GetOpenFile(0, text));
    EXPECT_EQ(text, "");
    EXPECT_TRUE(list.GetOpenFile(1, text));
    EXPECT_EQ(text, "/data/tests/run 7.tlx");
}

TEST_F(HandOverList, ValuesAreReadWhole) {
    const std::string name(600, 'n');
    Write("FileToOpen.kjs", "[GENERAL]\nNFILES=1\nPATH_0001=/d/\nNAME_0001=" + name + "\n");
    std::string text;
    EXPECT_TRUE(list.GetOpenFile(1, text));
    EXPECT_EQ(text, "/d/" + name);
}

TEST_F(HandOverList, CountsThatAreMissingDamagedOrHuge) {
    struct Case {
        const char* file;
        int count;
    };
    const Case cases[] = {
        {nullptr, 0},
        {"[GENERAL]\nPATH_0001=x\n", 0},
        {"[GENERAL]\nNFILES=abc\n", 0},
        {"[GENERAL]\nNFILES=-4\n", 0},
        {"[GENERAL]\nNFILES=\n", 0},
        {"[OTHER]\nNFILES=3\n", 0},
        {"[GENERAL]\nNFILES=3\n", 3},
        {"[general]\nnfiles=10000\n", 10000},
        {"[GENERAL]\nNFILES=10001\n", 10000},
        {"[GENERAL]\nNFILES=2147483647\n", 10000},
        {"[GENERAL]\nNFILES=99999999999999999999\n", 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file == nullptr ? "no file" : c.file);
        (void)list.DeleteOpenList();
        (void)list.DeleteAddList();
        platform::IniFlushCache();
        if (c.file != nullptr) {
            Write("FileToOpen.kjs", c.file);
            Write("FileToAdd.kjs", c.file);
        }
        EXPECT_EQ(list.GetOpenCount(), c.count);
        EXPECT_EQ(list.GetAddCount(), c.count);
    }
}

TEST_F(HandOverList, HugeCountWalksOnlyTheCappedEntries) {
    Write("FileToOpen.kjs", "[GENERAL]\nNFILES=2147483647\nPATH_0001=/a/\nNAME_0001=b.tlx\n");
    const auto start = std::chrono::steady_clock::now();
    int found = 0;
    std::string text;
    for (int n = 1; n <= list.GetOpenCount(); ++n) {
        found += list.GetOpenFile(n, text) ? 1 : 0;
    }
    EXPECT_EQ(found, 1);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST_F(HandOverList, DeleteRemovesOnlyItsList) {
    Write("FileToOpen.kjs", "[GENERAL]\nNFILES=1\n");
    Write("FileToAdd.kjs", "[GENERAL]\nNFILES=1\n");
    EXPECT_TRUE(list.DeleteOpenList());
    EXPECT_FALSE(std::filesystem::exists(folder.File("FileToOpen.kjs")));
    EXPECT_TRUE(std::filesystem::exists(folder.File("FileToAdd.kjs")));
    EXPECT_TRUE(list.DeleteAddList());
    EXPECT_FALSE(std::filesystem::exists(folder.File("FileToAdd.kjs")));
    EXPECT_TRUE(list.DeleteAddList());
}

TEST(HandOverListKeys, EntryKeysHaveFourDigits) {
    EXPECT_EQ(CHandOverFileList::EntryKey("PATH", 0), "PATH_0000");
    EXPECT_EQ(CHandOverFileList::EntryKey("NAME", 12), "NAME_0012");
    EXPECT_EQ(CHandOverFileList::EntryKey("NOTE", 12345), "NOTE_12345");
}
