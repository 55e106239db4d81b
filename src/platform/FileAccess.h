#pragma once
// How an existing file can be opened without creating it: for reading and writing, else for
// reading only. Runs as root see every file as writable, so a test seam can refuse the
// read-write open of chosen paths.

#include <cstdint>
#include <functional>
#include <string>

namespace platform {

enum class ExistingFileAccess { None, ReadOnly, ReadWrite };

// A regular file that opens read-write gives ReadWrite, one that opens only for reading
// ReadOnly, with its size in bytes; a missing file, a folder or an unreadable file None (size
// 0). Nothing is created.
[[nodiscard]] ExistingFileAccess ProbeExistingFile(const std::string& path, std::uint64_t& size);

// Test seam: while set, the read-write open of a path for which the hook answers true fails
// as on a read-only file; the one before is put back at the end of the scope.
class ScopedReadWriteRefusal {
public:
    explicit ScopedReadWriteRefusal(std::function<bool(const std::string& path)> refuse);
    ~ScopedReadWriteRefusal();
    ScopedReadWriteRefusal(const ScopedReadWriteRefusal&) = delete;
    ScopedReadWriteRefusal& operator=(const ScopedReadWriteRefusal&) = delete;

private:
    std::function<bool(const std::string& path)> m_previous;
};

} // namespace platform
