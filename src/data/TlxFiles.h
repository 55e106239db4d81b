#pragma once
// File-system steps around a test file: the copy kept from its first opening, the writability
// test, and copies of byte ranges into a replacement file.

#include <cstdint>
#include <functional>
#include <string>

namespace platform {
class AtomicFileWriter;
}

namespace data {

class CTlxByteSource;

// The path with its last three characters replaced by "bak" ("run.tlx" gives "run.bak"); a
// file name shorter than three characters gets ".bak" appended instead.
std::string FirstOpenCopyPath(const std::string& path);
// Copies the file once beside itself (an existing copy is never replaced), by the kernel and
// without a sync. A large file is copied on a thread of its own, started at once: the copy holds
// the file as it was at this call, and any writer of the file or of its copy through
// platform::AtomicFileWriter or RenameFile waits for it first. False when the copy could not be
// made (or started); nothing is left half written.
[[nodiscard]] bool MakeFirstOpenCopy(const std::string& path);
// Waits until the copy of the file at path (its first-open copy) is on disk.
void FinishFirstOpenCopy(const std::string& path);
// Test seam: files from this size on are copied on a thread of their own while set (32 MB
// otherwise); waits for every copy before the previous size is put back.
class ScopedBackgroundCopyFrom {
public:
    explicit ScopedBackgroundCopyFrom(std::uint64_t bytes);
    ~ScopedBackgroundCopyFrom();
    ScopedBackgroundCopyFrom(const ScopedBackgroundCopyFrom&) = delete;
    ScopedBackgroundCopyFrom& operator=(const ScopedBackgroundCopyFrom&) = delete;

private:
    std::uint64_t m_previous;
};
// The user may write the file (the Linux form of a file without the read-only attribute).
bool IsWritableByUser(const std::string& path);
// Test seam: answers the writability test in place of the file system while set.
void SetWritableCheckForTests(std::function<bool(const std::string& path)> check);
// Sets the writability check for its life and puts the one before back, so that a failed
// assertion cannot leave it set for the tests that follow.
class ScopedWritableCheck {
public:
    explicit ScopedWritableCheck(std::function<bool(const std::string& path)> check);
    ~ScopedWritableCheck();
    ScopedWritableCheck(const ScopedWritableCheck&) = delete;
    ScopedWritableCheck& operator=(const ScopedWritableCheck&) = delete;
    // Puts the previous check back now; the destructor then leaves it alone.
    void Restore();

private:
    std::function<bool(const std::string& path)> m_previous;
    bool m_active = true;
};

// Streams count bytes of the source from offset into the writer, in pieces.
[[nodiscard]] bool CopyRange(CTlxByteSource& source, std::uint64_t offset, std::uint64_t count,
                             platform::AtomicFileWriter& writer);

// The backup name a save used to keep while writing; a successful save leaves none.
inline constexpr const char* kSaveBackupName = "VEK_AnalysisTlx.bak";

} // namespace data
