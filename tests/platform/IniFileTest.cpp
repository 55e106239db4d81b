#include "platform/IniFile.h"

#include "platform/FileIo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

using namespace platform;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

TEST(IniFile, ValuesRoundTripAndNamesIgnoreCase) {
    TempDir dir;
    const std::string path = dir.File("a.ini");
    ASSERT_TRUE(IniWriteString(path, "General", "Count", "12"));
    ASSERT_TRUE(IniWriteString(path, "general", "NAME", "Monza"));
    EXPECT_EQ(IniReadString(path, "GENERAL", "count", "x"), "12");
    EXPECT_EQ(IniReadString(path, "General", "name", "x"), "Monza");
    EXPECT_EQ(IniReadString(path, "General", "absent", "dflt"), "dflt");
    EXPECT_EQ(IniReadString(path, "Other", "Count", "dflt"), "dflt");
    // A new file uses CR LF; the second key joins the existing section.
    EXPECT_EQ(ReadBytes(path), "[General]\r\nCount=12\r\nNAME=Monza\r\n");
}

TEST(IniFile, ValuesAreTrimmedAndUnquoted) {
    TempDir dir;
    const std::string path = dir.File("q.ini");
    WriteBytes(path, "[S]\nA =  \"quoted value\"  \nB='x'\nC=\"only start\nD=  \n");
    EXPECT_EQ(IniReadString(path, "S", "A", ""), "quoted value");
    EXPECT_EQ(IniReadString(path, "S", "B", ""), "x");
    EXPECT_EQ(IniReadString(path, "S", "C", ""), "\"only start");
    std::string v = "keep";
    EXPECT_TRUE(IniReadValue(path, "S", "D", v));
    EXPECT_EQ(v, "");
}

TEST(IniFile, DegreeSignIsOneWindowsByteOnDisk) {
    TempDir dir;
    const std::string path = dir.File("u.ini");
    ASSERT_TRUE(IniWriteString(path, "Units", "Temp", "\xC2\xB0" "C"));
    EXPECT_EQ(ReadBytes(path), "[Units]\r\nTemp=\xB0" "C\r\n");
    EXPECT_EQ(IniReadString(path, "Units", "Temp", ""), "\xC2\xB0" "C");
}

TEST(IniFile, RewritesKeepCommentsOtherSectionsAndLineEnds) {
    TempDir dir;
    const std::string path = dir.File("c.ini");
    WriteBytes(path, "; head comment\n[A]\nx=1\n\n; about B\n[B]\ny=2\nnot a pair\n");
    ASSERT_TRUE(IniWriteString(path, "A", "x", "10"));
    ASSERT_TRUE(IniWriteString(path, "A", "z", "3"));
    ASSERT_TRUE(IniWriteString(path, "C", "w", "4"));
    EXPECT_EQ(ReadBytes(path), "; head comment\n[A]\nx=10\nz=3\n\n; about B\n[B]\ny=2\n"
                               "not a pair\n[C]\nw=4\n");
    ASSERT_TRUE(IniDeleteKey(path, "a", "X"));
    ASSERT_TRUE(IniDeleteSection(path, "b"));
    EXPECT_EQ(ReadBytes(path), "; head comment\n[A]\nz=3\n\n; about B\n[C]\nw=4\n");
    EXPECT_EQ(IniSectionNames(path), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(IniKeyNames(path, "A"), (std::vector<std::string>{"z"}));
}

TEST(IniFile, CrLfAndCrCrLfFilesRead) {
    TempDir dir;
    const std::string path = dir.File("w.ini");
    WriteBytes(path, "[S]\r\nk=v\r\r\nm=n\r\n");
    EXPECT_EQ(IniReadString(path, "S", "k", ""), "v");
    EXPECT_EQ(IniReadString(path, "S", "m", ""), "n");
    ASSERT_TRUE(IniWriteString(path, "S", "m", "o"));
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=v\r\nm=o\r\n");
}

TEST(IniFile, MissingFileReadsAsDefaults) {
    TempDir dir;
    EXPECT_EQ(IniReadString(dir.File("none.ini"), "S", "k", "d"), "d");
    EXPECT_TRUE(IniSectionNames(dir.File("none.ini")).empty());
    EXPECT_EQ(IniReadString(dir.Path(), "S", "k", "d"), "d"); // a folder
}

TEST(IniFile, FailedWriteLeavesTheFileIntact) {
    TempDir dir;
    WriteBytes(dir.File("blocker"), "regular file");
    EXPECT_FALSE(IniWriteString(dir.File("blocker/x.ini"), "S", "k", "v"));

    const std::string path = dir.File("keep.ini");
    WriteBytes(path, "[S]\nk=old\n");
    SetWriteFaultHookForTests([](const std::string&) { return true; });
    EXPECT_FALSE(IniWriteString(path, "S", "k", "new"));
    SetWriteFaultHookForTests(nullptr);
    EXPECT_EQ(ReadBytes(path), "[S]\nk=old\n");
    EXPECT_EQ(IniReadString(path, "S", "k", ""), "old");
}

TEST(IniFile, AFileChangedBehindTheCacheIsReRead) {
    TempDir dir;
    const std::string path = dir.File("r.ini");
    WriteBytes(path, "[S]\nk=1\n");
    EXPECT_EQ(IniReadString(path, "S", "k", ""), "1");
    WriteBytes(path, "[S]\nk=2\n"); // same size: only the time tells
    struct utimbuf times {};
    times.actime = times.modtime = 1000000000; // force a different time
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
    EXPECT_EQ(IniReadString(path, "S", "k", ""), "2");
    WriteBytes(path, "[S]\nk=333\n");
    EXPECT_EQ(IniReadString(path, "S", "k", ""), "333");
}

TEST(IniFile, LineBreaksInValuesCannotAddKeys) {
    TempDir dir;
    const std::string path = dir.File("b.ini");
    ASSERT_TRUE(IniWriteString(path, "S", "k", "a\r\nevil=1"));
    EXPECT_EQ(IniReadString(path, "S", "evil", "none"), "none");
    EXPECT_EQ(IniReadString(path, "S", "k", ""), "a  evil=1");
}
