#pragma once
// Whole-file reads and atomic writes: a file is written to a temporary file in the same folder,
// flushed and renamed over the target, so an existing file is never lost to a failed write.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

[[nodiscard]] bool ReadWholeFile(const std::string& path, std::string& out);

// Opens a regular file for reading (close-on-exec) and gives its size; -1 when it cannot be
// opened or is not a regular file. The caller closes the descriptor.
[[nodiscard]] int OpenRegularFile(const std::string& path, std::uint64_t& size);

// Streams a replacement of one file. Nothing reaches the target until Commit succeeds; an
// abandoned or failed writer removes its temporary file and leaves the target as it was.
class AtomicFileWriter {
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter&) = delete;
    AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

    [[nodiscard]] bool Open(const std::string& targetPath);
    [[nodiscard]] bool Write(const void* data, std::size_t size);
    [[nodiscard]] bool Write(std::string_view bytes) { return Write(bytes.data(), bytes.size()); }
    // sync: fsync the file and its folder (tests and databases must survive a crash).
    [[nodiscard]] bool Commit(bool sync = false);
    // As Commit, but fails and leaves the target alone when it exists by then.
    [[nodiscard]] bool CommitIfMissing(bool sync = false);
    void Abort();
    [[nodiscard]] bool IsOpen() const { return m_fd >= 0; }

private:
    [[nodiscard]] bool Finish(bool sync, bool replace);

    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    bool m_failed = false;
};

[[nodiscard]] bool WriteFileAtomic(const std::string& path, std::string_view bytes,
                                   bool sync = false);

// Copies a regular file atomically over target (the same rules as WriteFileAtomic). False when
// source is missing or not a regular file (a folder, a FIFO) or the copy fails; target is then
// untouched.
[[nodiscard]] bool CopyFileAtomic(const std::string& source, const std::string& target,
                                  bool sync = false);

// The same copy, flushed, that never replaces a target: false when target exists already, also
// when another program puts it there during the copy.
[[nodiscard]] bool CopyFileAtomicIfMissing(const std::string& source, const std::string& target);

// Test seam: when set, a write to a path for which the hook answers true fails at Commit, as a
// full disk would; the target stays untouched.
void SetWriteFaultHookForTests(std::function<bool(const std::string& path)> hook);

// The steps of an atomic write, as a staged fault hook sees them: making the temporary file,
// writing into it, flushing and closing it at Commit, renaming it over the target.
enum class WriteStage { Create, Write, Flush, Rename };

// Test seam: when set, the step of a write to a path for which the hook answers true fails as
// the system call would (no space, no inode, an I/O error); the target stays untouched and the
// temporary file is removed.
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
