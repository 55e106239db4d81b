#pragma once
// Whole-file reads and atomic writes: a file is written to a temporary file in the same folder,
// flushed and renamed over the target, so an existing file is never lost to a failed write.
// The temporary file is hidden, named after its target and the writing process
// (".<name>.tmp<pid>-XXXXXX"), and locked (flock) while its writer lives, so that one left by a
// killed writer can be told from one being written and removed.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

[[nodiscard]] bool ReadWholeFile(const std::string& path, std::string& out);

// Why a write failed: the file and the system's reason.
struct WriteFailure {
    std::string path;    // the file being written (a copy's source when reading it failed)
    int errorNumber = 0; // errno of the failing step; 0 while nothing failed

    [[nodiscard]] bool Failed() const { return errorNumber != 0; }
    // The system's text for errorNumber ("No space left on device").
    [[nodiscard]] std::string Reason() const;
    // "<path>: <reason>" (the reason alone without a path), the line that a message names the
    // failure by; empty while nothing failed.
    [[nodiscard]] std::string Describe() const;
};

// The system's text for an errno value (thread-safe).
[[nodiscard]] std::string SystemErrorText(int errorNumber);

// text, then the failure's line on a line of its own; text alone while nothing failed.
[[nodiscard]] std::string WithWriteFailure(std::string text, const WriteFailure& failure);

// Opens a regular file for reading (close-on-exec) and gives its size; -1 when it cannot be
// opened or is not a regular file (errno then EISDIR for a folder, EINVAL for another kind).
// The caller closes the descriptor.
[[nodiscard]] int OpenRegularFile(const std::string& path, std::uint64_t& size);

// The file that path names once its symbolic links are followed (only the last part is; a
// relative link counts from its own folder); path itself when it is no link or leads nowhere
// yet. False with errno (ELOOP for links in a circle) when a link cannot be read.
[[nodiscard]] bool ResolveSymbolicLinks(const std::string& path, std::string& resolved);

// What tells one state of a file from another: which file it is (device, inode), its size and
// its last modification to the nanosecond.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modifiedNs = 0;

    [[nodiscard]] bool operator==(const FileIdentity&) const = default;
};

// The identity of the file path leads to (links followed); false with errno when there is none.
[[nodiscard]] bool GetFileIdentity(const std::string& path, FileIdentity& out);

// How a writer treats the page cache of what it has written.
enum class WriteCaching {
    Keep,         // left to the kernel: the file stays cached, written out whenever it likes
    StreamToDisk, // for a large file committed with sync: written out piece by piece as it goes
                  // and its written pieces dropped from the cache, so that the file holds a few
                  // tens of megabytes of memory at a time instead of its size, and the final
                  // fsync has little left to do
};

// Streams a replacement of one file. Nothing reaches the target until Commit succeeds; an
// abandoned or failed writer removes its temporary file and leaves the target as it was. A
// target that is a symbolic link stays one: the file it leads to is replaced, the temporary
// file made beside that file.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    [[nodiscard]] bool Open(const std::string& targetPath,
                            WriteCaching caching = WriteCaching::Keep);
    [[nodiscard]] bool Write(const void* data, std::size_t size);
    [[nodiscard]] bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // Appends count bytes of the open file sourceFd from its offset 0, copied by the kernel
    // (copy_file_range: a shared extent where the file system has one), through a buffer where
    // the two files cannot be copied that way.
    [[nodiscard]] bool WriteFromFile(int sourceFd, std::uint64_t count);
    // sync: fsync the file and its folder (tests and databases must survive a crash).
    [[nodiscard]] bool Commit(bool sync = false);
    // As Commit, but fails and leaves the target alone when it exists by then.
    [[nodiscard]] bool CommitIfMissing(bool sync = false);
    void Abort();
    [[nodiscard]] bool IsOpen() const { return m_fd >= 0; }
    // The first step that failed since Open (the target's path and errno).
    [[nodiscard]] const WriteFailure& Failure() const { return m_failure; }
    // Notes a failure found by the caller (a source that could not be read), unless one is
    // noted already.
    void NoteFailure(const std::string& path, int errorNumber);

private:
    [[nodiscard]] bool Finish(bool sync, bool replace);
    [[nodiscard]] bool Fail(int errorNumber);
    void CloseLock();
    // StreamToDisk: starts writing out every whole piece written since the last call and drops
    // the piece before it from the cache once it is on the disk.
    [[nodiscard]] bool StreamWrittenPieces();

    std::string m_target;  // as the caller named it
    std::string m_written; // m_target with its symbolic links followed
    std::string m_temp;
    WriteFailure m_failure;
    int m_fd = -1;
    int m_lockFd = -1; // holds the temporary file's lock until it is renamed or removed
    bool m_failed = false;
    bool m_streamToDisk = false;
    std::uint64_t m_size = 0;     // bytes written through Write
    std::uint64_t m_streamed = 0; // bytes whose writing-out has been started (whole pieces)
};

// failure, when given, receives why the write failed. A synced write streams to the disk
// (WriteCaching::StreamToDisk).
[[nodiscard]] bool WriteFileAtomic(const std::string& path, std::string_view bytes,
                                   bool sync = false, WriteFailure* failure = nullptr);

// Copies a regular file atomically over target (the same rules as WriteFileAtomic). False when
// source is missing or not a regular file (a folder, a FIFO) or the copy fails; target is then
// untouched.
[[nodiscard]] bool CopyFileAtomic(const std::string& source, const std::string& target,
                                  bool sync = false, WriteFailure* failure = nullptr);

// The same copy, flushed, that never replaces a target: false when target exists already, also
// when another program puts it there during the copy.
[[nodiscard]] bool CopyFileAtomicIfMissing(const std::string& source, const std::string& target,
                                           WriteFailure* failure = nullptr);

// Renames from to to in one step, replacing a file there (both on one file system); sync:
// fsync the folder of to afterwards, so that the new name survives a crash. The staged fault
// hook sees to with WriteStage::Rename. failure, when given, receives to and the errno.
[[nodiscard]] bool RenameFile(const std::string& from, const std::string& to, bool sync = false,
                              WriteFailure* failure = nullptr);

// Removes the temporary files that atomic writers left in folder when they were killed half-way:
// those whose writing process is gone, or whose lock nobody holds any more a while after they
// were last written (the process number was given to another process). A file whose writer is
// alive, in this process or another, is never removed. Opening a writer does this for the
// temporary files of its own target. Gives the number of files removed.
std::size_t RemoveStaleTemporaryFiles(const std::string& folder);

// Test seam: when set, a write to a path for which the hook answers true fails at Commit, as a
// full disk would (ENOSPC); the target stays untouched.
void SetWriteFaultHookForTests(std::function<bool(const std::string& path)> hook);

// The steps of an atomic write, as a staged fault hook sees them: making the temporary file,
// writing into it, flushing and closing it at Commit, renaming it over the target.
enum class WriteStage { Create, Write, Flush, Rename };

// Test seam: when set, the step of a write to a path for which the hook answers true fails as
// the system call would: Create and Write with ENOSPC (no inode, no space), Flush and Rename
// with EIO; the target stays untouched and the temporary file is removed.
using WriteStageFaultHook = std::function<bool(const std::string& path, WriteStage stage)>;

// Sets the staged hook for its life and puts the one before back.
class ScopedWriteStageFault {
public:
    explicit ScopedWriteStageFault(WriteStageFaultHook hook);
    ~ScopedWriteStageFault();
    ScopedWriteStageFault(const ScopedWriteStageFault&) = delete;
    ScopedWriteStageFault& operator=(const ScopedWriteStageFault&) = delete;

private:
    WriteStageFaultHook m_previous;
};

// Sets the write-fault hook for its life and puts the one before back, so that a failed
// assertion cannot leave the fault armed for the tests that follow.
class ScopedWriteFault {
public:
    explicit ScopedWriteFault(std::function<bool(const std::string& path)> hook);
    ~ScopedWriteFault();
    ScopedWriteFault(const ScopedWriteFault&) = delete;
    ScopedWriteFault& operator=(const ScopedWriteFault&) = delete;

    // Puts the previous hook back now; the destructor then leaves the hook alone.
    void Restore();

private:
    std::function<bool(const std::string& path)> m_previous;
    bool m_active = true;
};

} // namespace platform
