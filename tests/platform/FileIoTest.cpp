/*
 * Checks file writes that go to a temporary file beside the target and take its name by a rename,
 * so that a reader finds the old bytes or the new ones. Hooks make a chosen path or stage fail,
 * and the tests then look at the target's bytes, at the folder for leftovers and at the reason
 * reported. Further tests cover renames, the release of large replaced files, the clean-up after
 * writers that were killed, and writes through symbolic links. The files live in temporary folders
 * made for each test.
 */
#include "platform/FileIo.h"

#include "platform/BackgroundRelease.h"

#include "support/TempDir.h"
#include "support/WriterChild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// POSIX leaves this declaration to the program; posix_spawn below hands the environment on to the
// child.
extern char** environ;

using namespace platform;
using testsupport::TempDir;

namespace {

// Counts hidden names too, so a temporary file left behind, whose name starts with a dot, raises
// the number. It does not go into subfolders.
int CountEntries(const std::string& folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) {
        ++n;
    }
    return n;
}

// The number of a process that has ended (started and reaped).
pid_t EndedProcess() {
    pid_t pid = -1;
    char program[] = "/bin/true";
    char* argv[] = {program, nullptr};
    if (::posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
        return -1;
    }
    // Without the wait the child would stay as a zombie and its number would still name a process.
    // Once it is reaped the number is free, and the system could give it to a new process later.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

// Sets a file's last write secondsAgo in the past.
void Age(const std::string& path, int secondsAgo) {
    struct timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= secondsAgo;
    // The first entry is the access time and the second the last write; both get the same past
    // moment.
    times[1] = times[0];
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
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

// Hooks nest by replacing each other. Under the inner one a write to a goes through although the
// outer one would fail it, and when the inner one ends, a fails again and b goes through.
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

    // Fails a write to whatever path, until Restore is called.
    platform::ScopedWriteFault writeFault([](const std::string&) { return true; });
    EXPECT_FALSE(WriteFileAtomic(path, "new bytes"));
    writeFault.Restore();
    EXPECT_EQ(testsupport::ReadBytes(path), "old bytes");
    EXPECT_EQ(CountEntries(dir.Path()), 1);

    // The target folder is a regular file.
    testsupport::WriteBytes(dir.File("notafolder"), "x");
    EXPECT_FALSE(WriteFileAtomic(dir.File("notafolder/inner.txt"), "y"));

    // Given up after some bytes were written: Abort has to remove the temporary file, and the
    // target was not touched yet.
    AtomicFileWriter abandoned;
    ASSERT_TRUE(abandoned.Open(path));
    ASSERT_TRUE(abandoned.Write("partial"));
    abandoned.Abort();
    EXPECT_EQ(testsupport::ReadBytes(path), "old bytes");
    // The target and the plain file made above, and nothing else.
    EXPECT_EQ(CountEntries(dir.Path()), 2);
}

// A write streamed to the disk goes out in pieces of tens of megabytes: a file of a few pieces,
// written in parts that end inside pieces and across them, or in one part, holds every byte at
// its place. Each 8-byte word holds its own offset, so a piece written twice, lost or shifted
// shows at once.
TEST(FileIo, AStreamedWriteHoldsEveryByteAtItsPlaceAcrossItsPieces) {
    TempDir dir;
    const std::string path = dir.File("large.tlx");
    // 70 MiB and 13 bytes, a size that is no multiple of a piece or a word. The last whole word
    // starts at 70 MiB, and the five bytes after it stay zero.
    std::string bytes((std::size_t{70} << 20) + 13, '\0');
    for (std::size_t at = 0; at + 8 <= bytes.size(); at += 8) {
        const std::uint64_t word = at;
        std::memcpy(bytes.data() + at, &word, sizeof word);
    }
    const struct {
        const char* what;
        std::size_t part; // bytes per Write; 0: WriteFileAtomic in one call
    } cases[] = {{"odd parts", 7'340'033}, {"one part", 0}, {"small parts", 65'537}};
    // Both part sizes are one byte over a round number, 7 MiB and 64 KiB, so the part ends drift
    // against the pieces. The first size makes ten full parts, 73400330 bytes, and a last one of
    // 3.
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        testsupport::WriteBytes(path, "old bytes");
        if (tc.part == 0) {
            ASSERT_TRUE(WriteFileAtomic(path, bytes, true));
        } else {
            AtomicFileWriter writer;
            ASSERT_TRUE(writer.Open(path, WriteCaching::StreamToDisk));
            for (std::size_t at = 0; at < bytes.size(); at += tc.part) {
                ASSERT_TRUE(writer.Write(bytes.data() + at, std::min(tc.part, bytes.size() - at)));
            }
            ASSERT_TRUE(writer.Commit(true));
        }
        std::string back;
        ASSERT_TRUE(ReadWholeFile(path, back));
        ASSERT_EQ(back.size(), bytes.size());
        // Compared as a truth value, because EXPECT_EQ would print both texts of 70 MiB on a
        // failure.
        EXPECT_TRUE(back == bytes);
        EXPECT_EQ(CountEntries(dir.Path()), 1);
    }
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
                // The hook looks at the target's path, for the copy as well, so the write to
                // other.ini goes through while the fault is set.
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

TEST(FileIo, ARenameMovesTheFileOverTheTargetOrLeavesBothAsTheyWere) {
    TempDir dir;
    const std::string from = dir.File("pending");
    const std::string to = dir.File("taken");
    testsupport::WriteBytes(dir.File("plain"), "x");
    // Failures from the hook and from the system have to look the same to the caller: false, the
    // target's name and a reason, with both files as they were.
    const struct {
        const char* what;
        std::string target;
        bool seam;
        const char* reason;
    } failures[] = {
        {"the seam", to, true, "Input/output error"},
        {"a folder holds the name", dir.File("folder"), false, "Is a directory"},
        {"a file where the folder should be", dir.File("plain") + "/taken", false,
         "Not a directory"},
    };
    // Makes the folder and one inside it, so the target's name belongs to a folder that is not
    // empty. It comes after the table, which holds just the names.
    std::filesystem::create_directories(dir.File("folder") + "/inside");
    testsupport::WriteBytes(from, "moved bytes");
    testsupport::WriteBytes(to, "old bytes");
    for (const auto& tc : failures) {
        SCOPED_TRACE(tc.what);
        ScopedWriteStageFault fault([&](const std::string& p, WriteStage s) {
            return tc.seam && p == tc.target && s == WriteStage::Rename;
        });
        WriteFailure failure;
        EXPECT_FALSE(RenameFile(from, tc.target, true, &failure));
        EXPECT_EQ(failure.Describe(), tc.target + ": " + tc.reason);
        EXPECT_EQ(testsupport::ReadBytes(from), "moved bytes");
        EXPECT_EQ(testsupport::ReadBytes(to), "old bytes");
    }
    for (const bool sync : {false, true}) {
        SCOPED_TRACE(sync ? "synced" : "not synced");
        WriteFailure failure;
        ASSERT_TRUE(RenameFile(from, to, sync, &failure));
        EXPECT_FALSE(failure.Failed());
        EXPECT_FALSE(std::filesystem::exists(from));
        EXPECT_EQ(testsupport::ReadBytes(to), "moved bytes");
        // Moves the file back, so that the second pass finds it under its first name again.
        ASSERT_TRUE(RenameFile(to, from, sync));
    }
    // The loop left nothing under the target's name, so ENOENT here speaks of the missing source.
    WriteFailure failure;
    EXPECT_FALSE(RenameFile(dir.File("missing"), to, false, &failure));
    EXPECT_EQ(failure.errorNumber, ENOENT);
}

// The descriptors of this process that name path, the file there now or one removed from it.
std::vector<std::string> DescriptorsNaming(const std::string& path) {
    std::vector<std::string> named;
    // Each entry here is a link to what the descriptor has open. For a removed file the system
    // adds " (deleted)" to the name, which is why a match of the beginning is enough.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        // Reading the link may fail when a descriptor closes in the meantime; the error code lets
        // the loop skip it instead of throwing.
        std::error_code error;
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.rfind(path, 0) == 0) {
            named.push_back(target);
        }
    }
    return named;
}

// A large file that a write replaces is let go on the release thread, and nothing of it is
// held once the releases are finished; a replacement that fails holds nothing either.
TEST(FileIo, AReplacedLargeFileIsLetGoWhateverTheWritesOutcome) {
    const TempDir dir;
    const std::string path = dir.File("large.tlx");
    const std::string first(std::size_t{17} << 20, 'a');
    const std::string second(std::size_t{17} << 20, 'b');
    ASSERT_TRUE(WriteFileAtomic(path, first, true));
    ASSERT_TRUE(WriteFileAtomic(path, second, true));
    // Has to come before the look at the descriptors: until the release thread is done, it may
    // still hold the replaced file open.
    FinishBackgroundReleases();
    EXPECT_EQ(testsupport::ReadBytes(path), second);
    EXPECT_TRUE(DescriptorsNaming(path).empty());
    {
        // The temporary file vanishes just before its rename, which then fails.
        ScopedWriteStageFault fault([&](const std::string& p, WriteStage s) {
            if (p == path && s == WriteStage::Rename) {
                for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
                    // The leading dot tells the temporary file from the target, which has to
                    // survive.
                    if (entry.path().filename().string().rfind(".large.tlx", 0) == 0) {
                        std::filesystem::remove(entry.path());
                    }
                }
            }
            // The hook itself reports no fault. The rename is really tried and fails in the
            // system, since its source is gone.
            return false;
        });
        EXPECT_FALSE(WriteFileAtomic(path, first, true));
    }
    EXPECT_EQ(testsupport::ReadBytes(path), second);
    // Checked without finishing the releases first: a failed replacement must not have handed over
    // a descriptor of the file that stays.
    EXPECT_TRUE(DescriptorsNaming(path).empty());
    EXPECT_EQ(CountEntries(dir.Path()), 1);
}

TEST(FileIo, ReadingAFolderOrMissingFileFails) {
    TempDir dir;
    std::string out = "unchanged";
    // Linux lets a folder be opened for reading and refuses the read itself, so a check of the
    // open alone would not catch this.
    EXPECT_FALSE(ReadWholeFile(dir.Path(), out));
    EXPECT_FALSE(ReadWholeFile(dir.File("missing"), out));
    EXPECT_EQ(out, "unchanged");
}

TEST(FileIo, AFailedWriteNamesTheFileAndTheSystemsReason) {
    TempDir dir;
    const std::string path = dir.File("keep.ini");
    const std::string source = dir.File("source.ini");
    testsupport::WriteBytes(path, "old bytes");
    testsupport::WriteBytes(source, "copied bytes");
    testsupport::WriteBytes(dir.File("plain"), "x");
    std::filesystem::create_directory(dir.File("folder"));
    // The stage is captured by value because it is a parameter that ends with this call; the path
    // lives as long as the test and can be taken by reference.
    const auto stageFault = [&](WriteStage stage) {
        return
            [&path, stage](const std::string& p, WriteStage s) { return p == path && s == stage; };
    };
    struct Case {
        const char* what;
        std::function<bool(WriteFailure&)> write;
        std::string expected;
    };
    // Faults at Create and Write, and the fault for a whole path, read as a full disk, those at
    // Flush and Rename as an input/output error. The name in front is the target's, except where a
    // copy cannot read its source: then it is the source's. Each hook lives inside its own
    // function, so it is gone when the results are checked.
    const std::vector<Case> cases = {
        {"no inode",
         [&](WriteFailure& f) {
             ScopedWriteStageFault fault(stageFault(WriteStage::Create));
             return WriteFileAtomic(path, "new", true, &f);
         },
         path + ": No space left on device"},
        {"no space",
         [&](WriteFailure& f) {
             ScopedWriteStageFault fault(stageFault(WriteStage::Write));
             return CopyFileAtomic(source, path, false, &f);
         },
         path + ": No space left on device"},
        {"flush",
         [&](WriteFailure& f) {
             ScopedWriteStageFault fault(stageFault(WriteStage::Flush));
             return WriteFileAtomic(path, "new", true, &f);
         },
         path + ": Input/output error"},
        {"rename",
         [&](WriteFailure& f) {
             ScopedWriteStageFault fault(stageFault(WriteStage::Rename));
             return WriteFileAtomic(path, "new", false, &f);
         },
         path + ": Input/output error"},
        {"full disk at commit",
         [&](WriteFailure& f) {
             ScopedWriteFault fault([&](const std::string& p) { return p == path; });
             return WriteFileAtomic(path, "new", true, &f);
         },
         path + ": No space left on device"},
        {"folder is a file",
         [&](WriteFailure& f) {
             return WriteFileAtomic(dir.File("plain/inner.ini"), "new", true, &f);
         },
         dir.File("plain/inner.ini") + ": Not a directory"},
        {"missing folder",
         [&](WriteFailure& f) {
             return WriteFileAtomic(dir.File("missing/inner.ini"), "new", true, &f);
         },
         dir.File("missing/inner.ini") + ": No such file or directory"},
        {"target is a folder",
         [&](WriteFailure& f) { return WriteFileAtomic(dir.File("folder"), "new", true, &f); },
         dir.File("folder") + ": Is a directory"},
        {"missing source",
         [&](WriteFailure& f) { return CopyFileAtomic(dir.File("nothing.ini"), path, true, &f); },
         dir.File("nothing.ini") + ": No such file or directory"},
        {"source is a folder",
         [&](WriteFailure& f) { return CopyFileAtomic(dir.File("folder"), path, true, &f); },
         dir.File("folder") + ": Is a directory"},
        {"target exists",
         [&](WriteFailure& f) { return CopyFileAtomicIfMissing(source, path, &f); },
         path + ": File exists"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFailure failure;
        ASSERT_FALSE(c.write(failure));
        EXPECT_TRUE(failure.Failed());
        EXPECT_EQ(failure.Describe(), c.expected);
        // The reason goes on a line of its own below the caller's message; without a failure the
        // message stays as it is.
        EXPECT_EQ(WithWriteFailure("Error writing file.", failure),
                  "Error writing file.\n" + c.expected);
        EXPECT_EQ(testsupport::ReadBytes(path), "old bytes");
        EXPECT_TRUE(testsupport::TemporaryFilesIn(dir.Path()).empty());
    }
    // A write that goes through leaves nothing to tell.
    WriteFailure none;
    ASSERT_TRUE(WriteFileAtomic(path, "new bytes", true, &none));
    EXPECT_FALSE(none.Failed());
    EXPECT_EQ(WithWriteFailure("Saved.", none), "Saved.");
    // The writer keeps the first failure: later steps fail for the same reason.
    AtomicFileWriter writer;
    // Opened before the fault is set, so that Write is the first step to fail.
    ASSERT_TRUE(writer.Open(path));
    {
        ScopedWriteStageFault fault(stageFault(WriteStage::Write));
        EXPECT_FALSE(writer.Write("a"));
    }
    // The hook is gone by now, yet the writer still refuses: after one failed step the temporary
    // file is incomplete, and a commit would put it in the target's place.
    EXPECT_FALSE(writer.Write("b"));
    EXPECT_FALSE(writer.Commit(true));
    EXPECT_EQ(writer.Failure().Describe(), path + ": No space left on device");
    EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
}

TEST(FileIo, ATemporaryFileOfAKilledWriterGoesAtTheNextSaveAndALiveOnesStays) {
    TempDir dir;
    const std::string path = dir.File("run.tlx");
    testsupport::WriteBytes(path, "old bytes");
    // Another process with a write to the path under way. Its temporary file has to be in the
    // folder once it has started, as the count of one below checks.
    testsupport::WriterChild child(path);
    ASSERT_TRUE(child.Started()) << child.Output();
    const std::vector<std::string> left = testsupport::TemporaryFilesIn(dir.Path());
    ASSERT_EQ(left.size(), 1U);
    // A dot, the target's name and ".tmp" come first; a later save finds the leftovers of the same
    // target by such names.
    EXPECT_EQ(left[0].rfind(".run.tlx.tmp", 0), 0U) << left[0];
    // Alive in another process: kept by a save of the same file and by the folder's clean-up,
    // even once it was not written for long.
    Age(dir.File(left[0]), 3600);
    // Saves the same target while the child still writes: the two do not share a temporary file,
    // so this write goes through.
    ASSERT_TRUE(WriteFileAtomic(path, "saved while it writes", true));
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.Path()), 0U);
    EXPECT_EQ(testsupport::TemporaryFilesIn(dir.Path()), left);
    // Killed half-way: its file stays behind until the next save of that file.
    child.Kill();
    EXPECT_EQ(testsupport::TemporaryFilesIn(dir.Path()), left);
    ASSERT_TRUE(WriteFileAtomic(path, "saved again", true));
    EXPECT_TRUE(testsupport::TemporaryFilesIn(dir.Path()).empty());
    EXPECT_EQ(testsupport::ReadBytes(path), "saved again");

    // One of another file goes when the folder is cleaned, not by this file's save.
    testsupport::WriterChild other(dir.File("other.tlx"));
    ASSERT_TRUE(other.Started()) << other.Output();
    other.Kill();
    ASSERT_TRUE(WriteFileAtomic(path, "third", true));
    // A save cleans up after its own target alone; the file left for other.tlx waits for the
    // clean-up of the folder, which returns how many it removed.
    EXPECT_EQ(testsupport::TemporaryFilesIn(dir.Path()).size(), 1U);
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.Path()), 1U);
    EXPECT_TRUE(testsupport::TemporaryFilesIn(dir.Path()).empty());
    EXPECT_EQ(testsupport::ReadBytes(path), "third");
}

TEST(FileIo, AWriterOfThisProcessKeepsItsTemporaryFileAndCommits) {
    TempDir dir;
    const std::string path = dir.File("a.txt");
    AtomicFileWriter first;
    ASSERT_TRUE(first.Open(path));
    ASSERT_TRUE(first.Write("first writer"));
    const std::vector<std::string> temp = testsupport::TemporaryFilesIn(dir.Path());
    ASSERT_EQ(temp.size(), 1U);
    Age(dir.File(temp[0]), 3600); // its lock, not its age, tells that it is alive
    ASSERT_TRUE(WriteFileAtomic(path, "second writer", true));
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.Path()), 0U);
    EXPECT_EQ(testsupport::TemporaryFilesIn(dir.Path()), temp);
    // The later commit wins: the second writer's bytes were in place and are replaced by those of
    // the writer that opened first.
    ASSERT_TRUE(first.Commit(true));
    EXPECT_EQ(testsupport::ReadBytes(path), "first writer");
    EXPECT_TRUE(testsupport::TemporaryFilesIn(dir.Path()).empty());
}

TEST(FileIo, UnlockedTemporaryFilesGoByTheirProcessAndTheirAge) {
    // Files made here carry no lock: as a killed writer's, or a writer's between making its
    // file and locking it, or one of the earlier form that named no process.
    const pid_t ended = EndedProcess();
    // A failed start gives -1, and names built from that would test something else.
    ASSERT_GT(ended, 0);
    const std::string own = std::to_string(::getpid());
    const std::string gone = std::to_string(ended);
    // In these names the process number stands between ".tmp" and a dash, with six characters
    // after it. An ended process makes a file go at once, whatever its age. With a live process,
    // or with none named, the age decides: a fresh file stays, one of 120 or 3600 seconds goes. A
    // name that does not fit the form stays, however old it is.
    struct Case {
        std::string name;
        int ageS;
        bool removed;
    };
    // clang-format off
    const Case cases[] = {
        {".t.txt.tmp" + gone + "-a1B2c3", 0, true},      // its process ended
        {".t.txt.tmp" + own + "-a1B2c3", 0, false},      // alive, maybe not locked yet
        {".t.txt.tmp" + own + "-a1B2c3", 120, true},     // unlocked for long: the number was reused
        {".t.txt.tmpA1b2C3", 0, false},                  // earlier form, recently written
        {".t.txt.tmpA1b2C3", 3600, true},                // earlier form, long left
        {".my.tmp.file.tmp" + gone + "-zzzzzz", 0, true}, // ".tmp" in the target's name
        {"t.txt.tmp" + gone + "-a1B2c3", 3600, false},   // not hidden
        {".t.txt.tmp" + gone + "-a1B2", 3600, false},    // not mkstemp's six characters
        {".t.txt.tmp" + gone + "a1B2c3", 3600, false},   // no dash after the process
        {".t.txt.tmpx" + gone + "-a1B2c3", 3600, false}, // not a process number
        {".t.txt.tmp", 3600, false},
        {".tmp" + gone + "-a1B2c3", 3600, false},        // no target
        {".t.txt", 3600, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + std::to_string(c.ageS) + " s");
        // A folder for each case, so the count returned speaks of one file alone.
        TempDir dir;
        testsupport::WriteBytes(dir.File(c.name), "left");
        Age(dir.File(c.name), c.ageS);
        EXPECT_EQ(RemoveStaleTemporaryFiles(dir.Path()), c.removed ? 1U : 0U);
        EXPECT_EQ(std::filesystem::exists(dir.File(c.name)), !c.removed);
    }
    // Only regular files: a folder of such a name stays.
    TempDir dir;
    std::filesystem::create_directory(dir.File(".t.txt.tmp" + gone + "-a1B2c3"));
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.Path()), 0U);
    EXPECT_TRUE(std::filesystem::exists(dir.File(".t.txt.tmp" + gone + "-a1B2c3")));
    // A missing folder counts as nothing to remove and is no error.
    EXPECT_EQ(RemoveStaleTemporaryFiles(dir.File("missing")), 0U);
}

// A rename onto a link's name would replace the link itself, so the writer has to follow the links
// first and rename over the file at their end.
TEST(FileIo, AWriteThroughASymbolicLinkReplacesTheFileItLeadsToAndKeepsTheLink) {
    TempDir dir;
    std::filesystem::create_directory(dir.File("real"));
    std::filesystem::create_directory(dir.File("links"));
    const std::string real = dir.File("real/run.tlx");
    const std::string source = dir.File("source.tlx");
    testsupport::WriteBytes(source, "copied");
    // A relative link, a link to that link (an absolute one), and a link to a file not there yet.
    std::filesystem::create_symlink("../real/run.tlx", dir.File("links/run.tlx"));
    // The relative links are read from the folder that holds them, not from the working folder, so
    // following the chain has to combine an absolute step with a relative one.
    std::filesystem::create_symlink(dir.File("links/run.tlx"), dir.File("links/chain.tlx"));
    std::filesystem::create_symlink("../real/new.tlx", dir.File("links/new.tlx"));
    const struct {
        const char* what;
        std::string link;
        std::string target;
        std::function<bool(const std::string&)> write;
        std::string expected;
    } cases[] = {
        {"write", dir.File("links/run.tlx"), real,
         [](const std::string& p) { return WriteFileAtomic(p, "written", true); }, "written"},
        {"copy through two links", dir.File("links/chain.tlx"), real,
         [&](const std::string& p) { return CopyFileAtomic(source, p); }, "copied"},
        {"streamed", dir.File("links/run.tlx"), real,
         [](const std::string& p) {
             AtomicFileWriter writer;
             return writer.Open(p) && writer.Write("streamed") && writer.Commit();
         },
         "streamed"},
        {"dangling link", dir.File("links/new.tlx"), dir.File("real/new.tlx"),
         [](const std::string& p) { return WriteFileAtomic(p, "made"); }, "made"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the old bytes back, since the cases before have written through to the same file.
        // The dangling link's own target does not exist until its case writes it.
        testsupport::WriteBytes(real, "old");
        ASSERT_TRUE(c.write(c.link));
        // is_symlink looks at the name itself, while ReadBytes below follows it, so together they
        // show that the link is still there and leads to the new bytes.
        EXPECT_TRUE(std::filesystem::is_symlink(c.link));
        EXPECT_EQ(testsupport::ReadBytes(c.target), c.expected);
        EXPECT_EQ(testsupport::ReadBytes(c.link), c.expected);
        // Both folders are checked, the one of the link and the one of the file it leads to,
        // because a leftover could lie in either.
        EXPECT_TRUE(testsupport::TemporaryFilesIn(dir.File("links")).empty());
        EXPECT_TRUE(testsupport::TemporaryFilesIn(dir.File("real")).empty());
    }
    // A failed write through the link leaves the file it leads to alone, and fault hooks see the
    // name the caller gave.
    testsupport::WriteBytes(real, "old");
    {
        ScopedWriteStageFault fault([&](const std::string& p, WriteStage stage) {
            return p == dir.File("links/run.tlx") && stage == WriteStage::Rename;
        });
        WriteFailure failure;
        EXPECT_FALSE(WriteFileAtomic(dir.File("links/run.tlx"), "lost", true, &failure));
        // The failure also carries the link's name and not the resolved one, so a message shows
        // the path the user knows.
        EXPECT_EQ(failure.path, dir.File("links/run.tlx"));
    }
    EXPECT_EQ(testsupport::ReadBytes(real), "old");
    EXPECT_TRUE(testsupport::TemporaryFilesIn(dir.File("real")).empty());
    // Links in a circle fail with the system's reason.
    std::filesystem::create_symlink("b.tlx", dir.File("links/a.tlx"));
    // a.tlx leads to b.tlx and back, so following them has no end; the writer has to give up with
    // ELOOP and leave the links as they are.
    std::filesystem::create_symlink("a.tlx", dir.File("links/b.tlx"));
    WriteFailure loop;
    EXPECT_FALSE(WriteFileAtomic(dir.File("links/a.tlx"), "x", false, &loop));
    EXPECT_EQ(loop.errorNumber, ELOOP);
    EXPECT_TRUE(std::filesystem::is_symlink(dir.File("links/a.tlx")));
}
