/*
 * Checks path and file helpers that are called without an object. The first tests work on real
 * entries in a temporary folder: they ask what exists, create folders and change a file's mode,
 * then look at the disk to see what was done and what was left alone. The later tests run tables
 * of texts through helpers that trim, clean or split a path, with no entries set up for them.
 * Slashes and backslashes both count as separators, so many cases come in both spellings.
 */
#include "base/XFile_RQB.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/stat.h>
#include <utime.h>

using testsupport::ReadBytes;
using testsupport::TempDir;
using testsupport::WriteBytes;

namespace {

// Doubles slashes only: /a/b becomes //a//b.
std::string Doubled(const std::string& path) {
    std::string out;
    for (char c : path) {
        out += c;
        if (c == '/') {
            out += c;
        }
    }
    return out;
}

// The path is taken by value, so the edit works on a copy and the caller's text stays as it was.
std::string Backslashed(std::string path) {
    for (char& c : path) {
        if (c == '/') {
            c = '\\';
        }
    }
    return path;
}

// Every path below the folder, relative to it.
std::set<std::string> Tree(const std::string& root) {
    // The iterator gives entries in no fixed order; a sorted set lets two listings be compared
    // directly.
    std::set<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        out.insert(std::filesystem::relative(e.path(), root).string());
    }
    return out;
}

} // namespace

TEST(XFile_RQB, ExistenceOfFilesFoldersAndTheRoot) {
    TempDir dir;
    const std::string d = dir.Path();
    std::filesystem::create_directory(d + "/sub");
    WriteBytes(d + "/a.txt", "x");
    struct Case {
        std::string path;
        // The last flag holds when the path itself exists or when its parent folder does. So
        // missing.txt passes because its folder is there, while missing/x.txt fails because the
        // folder missing is not.
        bool file, folder, orParent;
    };
    const Case cases[] = {
        {d + "/a.txt", true, false, true},
        {Doubled(d + "/a.txt"), true, false, true}, // every separator doubled
        {"/" + d + "/a.txt", true, false, true},    // a leading pair tested as one
        {Backslashed(d + "/a.txt"), true, false, true},
        {d + "/sub", false, true, true},
        {d + "/sub/", false, true, true}, // trailing separator
        {d + "/sub//", false, true, true},
        {Backslashed(d + "/sub/"), false, true, true},
        {"/", false, true, true},
        {"//", false, true, true},
        {d + "/missing.txt", false, false, true}, // the parent exists
        {d + "/missing/x.txt", false, false, false},
        {d + "/a.txt/", false, false, false}, // a file is not a folder
        {d + "/a.txt/b", false, false, false},
        {"", false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.path + "'");
        EXPECT_EQ(XFile_RQB::PathOfFileExists(c.path), c.file);
        EXPECT_EQ(XFile_RQB::PathOfFolderExists(c.path), c.folder);
        EXPECT_EQ(XFile_RQB::PathOrParentExists(c.path), c.orParent);
    }
}

TEST(XFile_RQB, CreateFolderPathMakesEveryMissingLevel) {
    TempDir dir;
    const std::string d = dir.Path();
    ASSERT_TRUE(XFile_RQB::CreateFolderPath(d + "/a/b/c"));
    // Compares the whole listing, so a stray extra folder would fail as well as an absent level.
    EXPECT_EQ(Tree(d), (std::set<std::string>{"a", "a/b", "a/b/c"}));
    EXPECT_TRUE(XFile_RQB::CreateFolderPath(d + "/a/b/c/")); // already there
    // Once converted, the part below the temporary folder reads \x\\y\z\, which tries backslashes,
    // a doubled separator and a trailing one in a single call.
    ASSERT_TRUE(XFile_RQB::CreateFolderPath(Backslashed(d + "/x//y\\z\\")));
    EXPECT_TRUE(std::filesystem::is_directory(d + "/x/y/z"));
    // The root already exists and counts as success, while an empty path names nothing to create
    // and fails.
    EXPECT_TRUE(XFile_RQB::CreateFolderPath("/"));
    EXPECT_FALSE(XFile_RQB::CreateFolderPath(""));
}

TEST(XFile_RQB, CreateFolderPathStopsAtARegularFile) {
    TempDir dir;
    const std::string d = dir.Path();
    std::filesystem::create_directory(d + "/a");
    WriteBytes(d + "/a/blocker", "keep me");
    const auto before = Tree(d);
    // The regular file stands in the middle of the first path and at the end of the second. An
    // existing entry is thus not enough for success: it has to be a folder.
    EXPECT_FALSE(XFile_RQB::CreateFolderPath(d + "/a/blocker/b/c"));
    EXPECT_FALSE(XFile_RQB::CreateFolderPath(d + "/a/blocker"));
    EXPECT_EQ(Tree(d), before); // nothing created past the failure
    EXPECT_EQ(ReadBytes(d + "/a/blocker"), "keep me");
}

TEST(XFile_RQB, SetFileStatusNormalMakesAFileWritableAndKeepsItsTimes) {
    TempDir dir;
    const std::string path = dir.File("db.sqlite");
    WriteBytes(path, "data");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    struct utimbuf times {};
    // The two times differ from each other and from now, so swapping them, copying one over the
    // other or touching the file would all show.
    times.actime = 1000000000;
    times.modtime = 1100000000;
    ASSERT_EQ(::utime(path.c_str(), &times), 0);

    EXPECT_TRUE(XFile_RQB::SetFileStatusNormal(Doubled(path)));
    // The status is taken before the content is read below, because reading may move the access
    // time that is checked.
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits: 0444 has gained write access for
    // the owner only.
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    EXPECT_EQ(st.st_mtime, 1100000000);
    EXPECT_EQ(st.st_atime, 1000000000);
    EXPECT_EQ(ReadBytes(path), "data");

    // A folder and a missing file are both refused.
    EXPECT_FALSE(XFile_RQB::SetFileStatusNormal(dir.Path()));
    EXPECT_FALSE(XFile_RQB::SetFileStatusNormal(dir.File("missing")));
}

TEST(XFile_RQB, TrailingSeparators) {
    struct Case {
        // A path that holds no separator gets a slash, so x becomes x/ and the empty text becomes
        // /. Removing takes the root down to an empty text, so the two calls do not always undo
        // each other.
        std::string path, added, removed;
        bool ends;
    };
    const Case cases[] = {
        {"C:\\x\\", "C:\\x\\", "C:\\x", true},
        {"C:\\x", "C:\\x\\", "C:\\x", false}, // the path's own kind of separator
        {"/x/", "/x/", "/x", true},
        {"/x", "/x/", "/x", false},
        {"x", "x/", "x", false},
        {"/", "/", "", true},
        {"", "/", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.path + "'");
        EXPECT_EQ(XFile_RQB::AddTrailingBackslash(c.path), c.added);
        EXPECT_EQ(XFile_RQB::RemoveTrailingBackslash(c.path), c.removed);
        EXPECT_EQ(XFile_RQB::EndsWithBackslash(c.path), c.ends);
    }
    // In memory this is \\srv\\a//b///c. Each run of one kind of separator shrinks to a single
    // one, including the leading pair and the run of three.
    std::string p = "\\\\srv\\\\a//b///c";
    XFile_RQB::CollapseDoubleBackslashes(p);
    EXPECT_EQ(p, "\\srv\\a/b/c");
}

TEST(XFile_RQB, NameCleaners) {
    struct Case {
        // The two cleaners work on different sets. The remover also drops separators, colons and
        // apostrophes, which the replacer leaves alone: a-b:c becomes abc in one and a_b:c in the
        // other.
        std::string name, removed;
        // Each flag tells whether that cleaner changed the text, so a clean or empty name answers
        // false.
        bool anyRemoved;
        std::string replaced;
        bool anyReplaced;
    };
    const Case cases[] = {
        {"a-b:c", "abc", true, "a_b:c", true},
        {"abc", "abc", false, "abc", false},
        {"", "", false, "", false},
        {"Track 1+2", "Track 12", true, "Track 1_2", true},
        {"a\\b/c'd:e", "abcde", true, "a\\b/c'd:e", false}, // left alone by the replacer
        {"*,;?!^\"><+-%&|", "", true, "______________", true},
        {"Mugello \xC2\xB0"
         "C",
         "Mugello \xC2\xB0"
         "C",
         false,
         "Mugello \xC2\xB0"
         "C",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.name + "'");
        // The cleaners edit their argument in place, so each one gets a fresh copy of the name.
        std::string removed = c.name;
        EXPECT_EQ(XFile_RQB::RemoveInvalidFileNameChars(removed), c.anyRemoved);
        EXPECT_EQ(removed, c.removed);
        std::string replaced = c.name;
        EXPECT_EQ(XFile_RQB::ReplaceInvalidFileNameChars(replaced, '_'), c.anyReplaced);
        EXPECT_EQ(replaced, c.replaced);
    }
}

TEST(XFile_RQB, SplitsPathsAsTheCRunTimeDoes) {
    struct Case {
        std::string path, drive, folder, name, extension;
    };
    const Case cases[] = {
        {"/home/u/a.txt", "", "/home/u/", "a", ".txt"},
        {"C:\\a\\b.txt", "C:", "\\a\\", "b", ".txt"},
        {"C:/data/.profile", "C:", "/data/", "", ".profile"}, // dot-file: all extension
        {"/data/README", "", "/data/", "README", ""},
        {"archive.tar.gz", "", "", "archive.tar", ".gz"},
        {"/data/dir.d/file", "", "/data/dir.d/", "file", ""},
        {"/data/name.", "", "/data/", "name", "."},
        {"C:", "C:", "", "", ""},
        {"D:name.ini", "D:", "", "name", ".ini"},
        {"/folder/", "", "/folder/", "", ""},
        {"\\\\server\\share\\x.kml", "", "\\\\server\\share\\", "x", ".kml"},
        {"1:x", "", "", "1:x", ""}, // only a letter makes a drive
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.path + "'");
        // The question marks show that a part the path lacks is set to empty, not left as it was.
        std::string drive = "?", folder = "?", name = "?", extension = "?";
        XFile_RQB::SplitPath(c.path, drive, folder, name, extension);
        EXPECT_EQ(drive, c.drive);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(extension, c.extension);
        EXPECT_EQ(XFile_RQB::GetFolderOfPath(c.path), c.drive + c.folder);
        EXPECT_EQ(XFile_RQB::GetDirPartOfPath(c.path), c.folder);
    }
}

TEST(XFile_RQB, ParentFolders) {
    struct Case {
        std::string folder, parent;
    };
    const Case cases[] = {
        {"C:\\a\\b\\", "C:\\a\\"},
        {"C:\\a\\b", "C:\\a\\"},
        {"/a/b/", "/a/"},
        {"/a/.hidden/", "/a/"},
        {"/a/", "/"},
        {"C:\\", "C:"},
        {"/", ""},
        {"a", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.folder + "'");
        EXPECT_EQ(XFile_RQB::GetParentFolder(c.folder), c.parent);
    }
}
