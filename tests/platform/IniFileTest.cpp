/*
 * Exercises INI access in two ways: path-based calls, where a write is on disk when the call
 * returns, and an IniDocument, which holds its edits in memory until Save. The tests work on files
 * in a TempDir. They seed exact bytes with WriteBytes where the starting layout matters, then
 * check either the value read back or the raw bytes, since line ends, comments and encoding show
 * only there. A group in the middle changes a file between two reads of the same path, so a stale
 * cached copy would give the old value.
 */
#include "platform/IniFile.h"

#include "platform/FileIo.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

using namespace platform;
using platform::IniDocument;
using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

// The second write finds [General] through "general", so no second section appears. The spelling
// already in the file stays for the section, while a new key is stored as passed, here NAME.
TEST(IniFile, ValuesRoundTripAndNamesIgnoreCase) {
    TempDir dir;
    const std::string path = dir.File("a.ini");
    ASSERT_TRUE(IniWriteString(path, "General", "Count", "12"));
    ASSERT_TRUE(IniWriteString(path, "general", "NAME", "Monza"));
    EXPECT_EQ(IniReadString(path, "GENERAL", "count", "x"), "12");
    EXPECT_EQ(IniReadString(path, "General", "name", "x"), "Monza");
    // Two different misses give the default: a key absent from a present section, and a known key
    // name asked for in a section that does not exist.
    EXPECT_EQ(IniReadString(path, "General", "absent", "dflt"), "dflt");
    EXPECT_EQ(IniReadString(path, "Other", "Count", "dflt"), "dflt");
    // A new file uses CR LF; the second key joins the existing section.
    EXPECT_EQ(ReadBytes(path), "[General]\r\nCount=12\r\nNAME=Monza\r\n");
}

TEST(IniFile, ValuesAreTrimmedAndUnquoted) {
    TempDir dir;
    const std::string path = dir.File("q.ini");
    // Blanks around a value go first, then one matching pair of quotes, double or single. C has no
    // closing quote, so its opening one stays part of the value.
    WriteBytes(path, "[S]\nA =  \"quoted value\"  \nB='x'\nC=\"only start\nD=  \n");
    EXPECT_EQ(IniReadString(path, "S", "A", ""), "quoted value");
    EXPECT_EQ(IniReadString(path, "S", "B", ""), "x");
    EXPECT_EQ(IniReadString(path, "S", "C", ""), "\"only start");
    // The preset text proves that D is found and overwritten with an empty value; a key that is
    // present but empty counts as found.
    std::string v = "keep";
    EXPECT_TRUE(IniReadValue(path, "S", "D", v));
    EXPECT_EQ(v, "");
}

TEST(IniFile, DegreeSignIsOneWindowsByteOnDisk) {
    TempDir dir;
    const std::string path = dir.File("u.ini");
    // The literal is split because C is a hex digit: written as one piece, the escape would run on
    // into it.
    ASSERT_TRUE(IniWriteString(path, "Units", "Temp",
                               "\xC2\xB0"
                               "C"));
    EXPECT_EQ(ReadBytes(path), "[Units]\r\nTemp=\xB0"
                               "C\r\n");
    EXPECT_EQ(IniReadString(path, "Units", "Temp", ""), "\xC2\xB0"
                                                        "C");
}

TEST(IniFile, RewritesKeepCommentsOtherSectionsAndLineEnds) {
    TempDir dir;
    const std::string path = dir.File("c.ini");
    WriteBytes(path, "; head comment\n[A]\nx=1\n\n; about B\n[B]\ny=2\nnot a pair\n");
    // Replacing x keeps its line in place. The new key z goes after the last pair of [A], before
    // the blank line, and the new section goes to the end. Added lines take the LF ends this file
    // already has, not the CR LF of a new file.
    ASSERT_TRUE(IniWriteString(path, "A", "x", "10"));
    ASSERT_TRUE(IniWriteString(path, "A", "z", "3"));
    ASSERT_TRUE(IniWriteString(path, "C", "w", "4"));
    EXPECT_EQ(ReadBytes(path), "; head comment\n[A]\nx=10\nz=3\n\n; about B\n[B]\ny=2\n"
                               "not a pair\n[C]\nw=4\n");
    ASSERT_TRUE(IniDeleteKey(path, "a", "X"));
    // Deleting [B] takes its header, its pair and the line that is not a pair. The comment ";
    // about B" survives because it stands above the header and so among the lines of [A].
    ASSERT_TRUE(IniDeleteSection(path, "b"));
    EXPECT_EQ(ReadBytes(path), "; head comment\n[A]\nz=3\n\n; about B\n[C]\nw=4\n");
    EXPECT_EQ(IniSectionNames(path), (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(IniKeyNames(path, "A"), (std::vector<std::string>{"z"}));
}

TEST(IniFile, CrLfAndCrCrLfFilesRead) {
    TempDir dir;
    const std::string path = dir.File("w.ini");
    // The doubled CR after k=v is not part of the value. Setting m rewrites the whole file, so the
    // line of k also comes out with a plain CR LF.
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
    // A regular file stands where the path needs a folder, so the write fails whatever the user's
    // permissions.
    WriteBytes(dir.File("blocker"), "regular file");
    EXPECT_FALSE(IniWriteString(dir.File("blocker/x.ini"), "S", "k", "v"));

    const std::string path = dir.File("keep.ini");
    WriteBytes(path, "[S]\nk=old\n");
    // The callback returns true for whatever path it gets, so the next write fails. The bytes and
    // the value read afterwards must both be the old ones: a failed write may not leave "new"
    // behind in memory either.
    platform::ScopedWriteFault writeFault([](const std::string&) { return true; });
    EXPECT_FALSE(IniWriteString(path, "S", "k", "new"));
    writeFault.Restore();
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
    // Both writes may fall within one timestamp tick, so a fixed time far in the past makes the
    // difference certain.
    times.actime = times.modtime = 1000000000; // force a different time
    ASSERT_EQ(::utime(path.c_str(), &times), 0);
    EXPECT_EQ(IniReadString(path, "S", "k", ""), "2");
    // Here the size changes as well, from 8 bytes to 10.
    WriteBytes(path, "[S]\nk=333\n");
    EXPECT_EQ(IniReadString(path, "S", "k", ""), "333");
}

TEST(IniFile, LineBreaksInValuesCannotAddKeys) {
    TempDir dir;
    const std::string path = dir.File("b.ini");
    // CR and LF each turn into a space, hence the two spaces in the value read back; the rest
    // stays on the line of k.
    ASSERT_TRUE(IniWriteString(path, "S", "k", "a\r\nevil=1"));
    EXPECT_EQ(IniReadString(path, "S", "evil", "none"), "none");
    EXPECT_EQ(IniReadString(path, "S", "k", ""), "a  evil=1");
}

TEST(IniFile, AReplacedFileOfEqualSizeIsNoticedAtOnce) {
    TempDir dir;
    const std::string path = dir.File("same.ini");
    WriteBytes(path, "[S]\nk=1\n");
    EXPECT_EQ(IniReadString(path, "S", "k", ""), "1");
    // Within one timestamp tick, with the same size: only the new inode tells.
    ASSERT_TRUE(WriteFileAtomic(path, "[S]\nk=2\n"));
    EXPECT_EQ(IniReadString(path, "S", "k", ""), "2");
}

TEST(IniDocument, EditsInMemoryAndSavesOnce) {
    TempDir dir;
    const std::string path = dir.File("doc.ini");
    WriteBytes(path, "; kept\n[Old]\na=1\n[Main]\nVersion=0\n");
    IniDocument doc;
    ASSERT_TRUE(doc.Load(path));
    doc.DeleteSection("old");
    // The lookup ignores case and the existing key keeps its spelling: the file ends up with
    // Version=1, not version=1.
    doc.Set("Main", "version", "1");
    doc.Set("Main", "File", "set");
    doc.Set("Math Channel 0", "Name", "Speed");
    doc.Set("Main", "Extra", "x"); // inserted into a section that is not the last
    std::string v;
    EXPECT_TRUE(doc.Get("MAIN", "file", v));
    EXPECT_EQ(v, "set");
    // Names come in file order, new keys after the old ones of their section, although another
    // section was added between File and Extra.
    EXPECT_EQ(doc.KeyNames("Main"), (std::vector<std::string>{"Version", "File", "Extra"}));
    EXPECT_EQ(ReadBytes(path), "; kept\n[Old]\na=1\n[Main]\nVersion=0\n"); // nothing written yet
    ASSERT_TRUE(doc.Save(path));
    EXPECT_EQ(ReadBytes(path),
              "; kept\n[Main]\nVersion=1\nFile=set\nExtra=x\n[Math Channel 0]\nName=Speed\n");
    EXPECT_EQ(IniReadString(path, "Math Channel 0", "Name", ""), "Speed");

    IniDocument missing;
    // A failed Load leaves an empty document that can still be filled, and the failed Save below
    // is reported through its result.
    EXPECT_FALSE(missing.Load(dir.File("none.ini")));
    EXPECT_TRUE(missing.SectionNames().empty());
    missing.Set("S", "k", "v");
    WriteBytes(dir.File("blocker"), "file");
    EXPECT_FALSE(missing.Save(dir.File("blocker/x.ini")));
}
