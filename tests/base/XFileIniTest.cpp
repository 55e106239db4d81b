/*
 * Checks ini file access through an object that is first given a path and a section and then asked
 * for keys. The tests look at both sides: the values the object answers and, after most writes,
 * the exact bytes on disk. Some files are written directly instead of through the object, to try
 * line ends, quoting, and changes made without the object knowing. Apart from the path test, each
 * test works in a temporary folder of its own.
 */
#include "base/XFileIni_RQB.h"

#include "platform/FileIo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <sys/stat.h>
#include <utime.h>

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

TEST(XFileIni_RQB, PathsFromFolderAndNameOrFromOnePath) {
    struct Case {
        // The kept folder ends in a separator even when it was set without one, and follows the
        // path's own style: C:\ini becomes C:\ini\, not C:\ini/.
        std::string folder, name, full, keptFolder;
    };
    const Case cases[] = {
        {"/data/ini", "Filter.ini", "/data/ini/Filter.ini", "/data/ini/"},
        {"/data/ini/", "Filter.ini", "/data/ini/Filter.ini", "/data/ini/"},
        {"C:\\ini", "Filter.ini", "C:\\ini\\Filter.ini", "C:\\ini\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.full);
        XFileIni_RQB ini;
        ini.SetFile(c.folder, c.name);
        EXPECT_EQ(ini.GetFilePath(), c.full);
        EXPECT_EQ(ini.GetFolder(), c.keptFolder);
        EXPECT_EQ(ini.GetFileName(), c.name);

        // The same path given in one piece must split into the same folder and name as the pair
        // above.
        XFileIni_RQB whole;
        whole.SetFullPath(c.full);
        EXPECT_EQ(whole.GetFilePath(), c.full);
        EXPECT_EQ(whole.GetFolder(), c.keptFolder);
        EXPECT_EQ(whole.GetFileName(), c.name);
    }
}

TEST(XFileIni_RQB, StringsAndIntsRoundTrip) {
    TempDir dir;
    XFileIni_RQB ini;
    ini.SetFile(dir.Path(), "GMDF.ini");
    ini.SetSection("GMDColInfo");
    ASSERT_TRUE(ini.WriteInt("COL_001", 120));
    // INT_MIN has no positive counterpart in an int, so code that negates before printing digits
    // would fail here.
    ASSERT_TRUE(ini.WriteInt("COL_002", INT_MIN));
    ASSERT_TRUE(ini.WriteString("Track", "Mugello Circuit"));
    // A file made from nothing gets CR LF line ends, and its keys stand in the order they were
    // written.
    EXPECT_EQ(ReadBytes(dir.File("GMDF.ini")),
              "[GMDColInfo]\r\nCOL_001=120\r\nCOL_002=-2147483648\r\nTrack=Mugello Circuit\r\n");

    XFileIni_RQB other; // names match whatever their case
    other.SetFullPath(dir.File("GMDF.ini"));
    other.SetSection("gmdcolinfo");
    int value = 0;
    EXPECT_TRUE(other.ReadInt("col_001", value));
    EXPECT_EQ(value, 120);
    EXPECT_TRUE(other.ReadInt("COL_002", value));
    EXPECT_EQ(value, INT_MIN);
    std::string text;
    EXPECT_TRUE(other.ReadString("TRACK", text));
    EXPECT_EQ(text, "Mugello Circuit");
}

TEST(XFileIni_RQB, ReadsFollowTheDefaultRules) {
    TempDir dir;
    WriteBytes(dir.File("f.ini"),
               "[Filter]\nMixed=12abc\nWord=abc\nEmpty=\nQuoted=\"  spaced  \"\nNeg= -7 \n");
    XFileIni_RQB ini;
    ini.SetFile(dir.Path(), "f.ini");
    ini.SetSection("Filter");
    struct IntCase {
        const char* key;
        // A number is read from the leading digits, so 12abc gives 12, and a text without digits
        // still counts as found and gives 0. An empty text counts as not found, just like an
        // absent key.
        bool found;
        int value;
    };
    const IntCase ints[] = {
        {"Mixed", true, 12},  {"Word", true, 0},     {"Neg", true, -7},
        {"Empty", false, 99}, {"Absent", false, 99},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE(c.key);
        // No key in the file holds 99, so a variable still at 99 proves that a failed read left it
        // alone.
        int value = 99;
        EXPECT_EQ(ini.ReadInt(c.key, value), c.found);
        EXPECT_EQ(value, c.value);
    }
    struct TextCase {
        const char* key;
        const char* initial;
        // The answer tells whether the text looked up is non-empty, with the default standing in
        // for an absent key. It does not tell whether the variable is empty: the key Empty with
        // default X answers false and leaves X.
        bool answer;
        const char* value;
    };
    const TextCase texts[] = {
        {"Absent", "X", true, "X"}, // the default is the answer
        {"Absent", "", false, ""},
        {"Empty", "X", false, "X"}, // an empty text keeps the value
        {"Quoted", "X", true, "  spaced  "},
        {"Mixed", "", true, "12abc"},
    };
    for (const TextCase& c : texts) {
        SCOPED_TRACE(std::string(c.key) + " default " + c.initial);
        std::string value = c.initial;
        EXPECT_EQ(ini.ReadStringDefault(c.key, value), c.answer);
        EXPECT_EQ(value, c.value);
    }
    // Without a default the rule differs: an absent key answers true and wipes the old text.
    std::string value = "old";
    EXPECT_TRUE(ini.ReadString("Absent", value));
    EXPECT_EQ(value, "");
}

TEST(XFileIni_RQB, LongValuesAreReadWhole) {
    TempDir dir;
    XFileIni_RQB ini;
    ini.SetFile(dir.Path(), "long.ini");
    ini.SetSection("Paths");
    std::string path;
    // Ten parts of 8 characters and thirty of 9 make a path of 350 characters.
    for (int i = 0; i < 40; ++i) {
        path += "/folder" + std::to_string(i);
    }
    // Guards the premise: a shorter path would also pass through a 255-character buffer and prove
    // nothing.
    ASSERT_GT(path.size(), 255u);
    ASSERT_TRUE(ini.WriteString("Data", path));
    std::string value;
    EXPECT_TRUE(ini.ReadStringDefault("Data", value));
    EXPECT_EQ(value, path);
    EXPECT_TRUE(ini.ReadString("Data", value));
    EXPECT_EQ(value, path);
}

TEST(XFileIni_RQB, DegreeSignIsOneWindowsByteInTheFile) {
    TempDir dir;
    XFileIni_RQB ini;
    ini.SetFile(dir.Path(), "u.ini");
    ini.SetSection("Units");
    // The literal is split because a hex escape swallows all hex digits after it, and C is one.
    ASSERT_TRUE(ini.WriteString("Temp", "\xC2\xB0"
                                        "C"));
    // The two UTF-8 bytes C2 B0 shrink to the single byte B0 on disk, and the read below must
    // widen them again.
    EXPECT_EQ(ReadBytes(dir.File("u.ini")), "[Units]\r\nTemp=\xB0"
                                            "C\r\n");
    std::string value;
    EXPECT_TRUE(ini.ReadString("Temp", value));
    EXPECT_EQ(value, "\xC2\xB0"
                     "C");
}

TEST(XFileIni_RQB, WritesKeepCommentsAndOtherSections) {
    TempDir dir;
    const std::string path = dir.File("c.ini");
    WriteBytes(path, "; settings\n[A]\nx=1\n# note\n[B]\ny=2\n");
    XFileIni_RQB ini;
    ini.SetFullPath(path);
    ini.SetSection("A");
    ASSERT_TRUE(ini.WriteInt("x", 5));
    ini.SetSection("C");
    ASSERT_TRUE(ini.WriteString("z", "new"));
    // Only the value of x changes in place, and the new section goes to the end. Both use the bare
    // LF the file already had, not the CR LF of a new file.
    EXPECT_EQ(ReadBytes(path), "; settings\n[A]\nx=5\n# note\n[B]\ny=2\n[C]\nz=new\n");
}

TEST(XFileIni_RQB, AFailedWriteLeavesTheFileAsItWas) {
    TempDir dir;
    WriteBytes(dir.File("blocker"), "a regular file");
    XFileIni_RQB blocked;
    // The folder part names a regular file, so nothing can be created or opened below it.
    blocked.SetFile(dir.File("blocker"), "x.ini");
    blocked.SetSection("S");
    EXPECT_FALSE(blocked.WriteString("k", "v"));
    EXPECT_EQ(ReadBytes(dir.File("blocker")), "a regular file");
    std::string value = "d";
    EXPECT_TRUE(blocked.ReadStringDefault("k", value)); // unreadable: the default
    EXPECT_EQ(value, "d");

    const std::string path = dir.File("keep.ini");
    WriteBytes(path, "[S]\r\nk=old\r\n");
    XFileIni_RQB ini;
    ini.SetFullPath(path);
    ini.SetSection("S");
    // The predicate answers true for whatever path it is given, so no write gets through until
    // Restore.
    platform::ScopedWriteFault writeFault([](const std::string&) { return true; });
    EXPECT_FALSE(ini.WriteInt("k", 1));
    writeFault.Restore();
    EXPECT_EQ(ReadBytes(path), "[S]\r\nk=old\r\n");
    // The object must answer the old text too: the 1 that never reached the disk may not linger in
    // its cache.
    EXPECT_TRUE(ini.ReadString("k", value));
    EXPECT_EQ(value, "old");
}

TEST(XFileIni_RQB, AFileChangedBehindTheCacheIsReRead) {
    TempDir dir;
    const std::string path = dir.File("r.ini");
    WriteBytes(path, "[S]\nk=1\n");
    XFileIni_RQB ini;
    ini.SetFullPath(path);
    ini.SetSection("S");
    int value = 0;
    // This read fills the cache; without it the second read would have nothing stale to answer.
    EXPECT_TRUE(ini.ReadInt("k", value));
    EXPECT_EQ(value, 1);
    WriteBytes(path, "[S]\nk=2\n"); // same size: only the time tells
    struct utimbuf times {};
    // Two writes in quick succession can carry the same file time, so a fixed time long past is
    // set to make the difference certain.
    times.actime = times.modtime = 1000000000;
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
    EXPECT_TRUE(ini.ReadInt("k", value));
    EXPECT_EQ(value, 2);
}

TEST(XFileIni_RQB, WindowsSeparatorsReachTheSameFile) {
    TempDir dir;
    XFileIni_RQB slash;
    slash.SetFile(dir.Path(), "w.ini");
    slash.SetSection("S");
    ASSERT_TRUE(slash.WriteString("k", "v"));
    // Turns each slash of the folder into a backslash, so the second object gets the same place
    // spelled the Windows way.
    std::string back = dir.Path();
    for (char& c : back) {
        if (c == '/') {
            c = '\\';
        }
    }
    XFileIni_RQB windows;
    windows.SetFile(back, "w.ini");
    windows.SetSection("S");
    std::string value;
    EXPECT_TRUE(windows.ReadString("k", value));
    EXPECT_EQ(value, "v");
}
