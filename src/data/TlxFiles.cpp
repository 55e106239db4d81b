#include "data/TlxFiles.h"

#include "data/TlxByteSource.h"
#include "platform/BackgroundCopy.h"
#include "platform/FileIo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace data {

namespace {

std::function<bool(const std::string&)>& WritableCheck() {
    static std::function<bool(const std::string&)> check;
    return check;
}

// Below this size the copy is made at once: a few milliseconds, less than a thread's start is
// worth to the one who then reads the copy.
std::uint64_t& CopyInBackgroundFrom() {
    static std::uint64_t bytes = std::uint64_t{32} << 20;
    return bytes;
}

constexpr std::size_t kCopyPiece = std::size_t{4} << 20;

} // namespace

std::string FirstOpenCopyPath(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    const std::size_t nameLength =
        slash == std::string::npos ? path.size() : path.size() - slash - 1;
    if (nameLength < 3) {
        return path + ".bak";
    }
    return path.substr(0, path.size() - 3) + "bak";
}

bool MakeFirstOpenCopy(const std::string& path) {
    const std::string copy = FirstOpenCopyPath(path);
    struct stat st {};
    if (copy == path || ::lstat(copy.c_str(), &st) == 0) {
        return true; // kept from the first opening
    }
    if (::stat(path.c_str(), &st) == 0 &&
        static_cast<std::uint64_t>(st.st_size) >= CopyInBackgroundFrom()) {
        // Started now and finished before this program's first write to either file: the open
        // does not wait for a copy of a large test.
        return platform::StartBackgroundCopy(path, copy);
    }
    std::uint64_t size = 0;
    const int fd = platform::OpenRegularFile(path, size);
    if (fd < 0) {
        return false;
    }
    platform::AtomicFileWriter writer;
    const bool copied =
        writer.Open(copy) && writer.WriteFromFile(fd, size) && writer.CommitIfMissing(false);
    ::close(fd);
    return copied;
}

void FinishFirstOpenCopy(const std::string& path) {
    // By the test's file (its inode, while it is the file that was opened) and by the copy's
    // name, which also finds a copy whose test another program has replaced meanwhile.
    platform::FinishBackgroundCopies(path);
    platform::FinishBackgroundCopies(FirstOpenCopyPath(path));
}

ScopedBackgroundCopyFrom::ScopedBackgroundCopyFrom(std::uint64_t bytes)
    : m_previous(std::exchange(CopyInBackgroundFrom(), bytes)) {}

ScopedBackgroundCopyFrom::~ScopedBackgroundCopyFrom() {
    platform::FinishBackgroundCopies();
    CopyInBackgroundFrom() = m_previous;
}

bool IsWritableByUser(const std::string& path) {
    if (WritableCheck()) {
        return WritableCheck()(path);
    }
    return ::access(path.c_str(), W_OK) == 0;
}

void SetWritableCheckForTests(std::function<bool(const std::string& path)> check) {
    WritableCheck() = std::move(check);
}

ScopedWritableCheck::ScopedWritableCheck(std::function<bool(const std::string& path)> check)
    : m_previous(std::exchange(WritableCheck(), std::move(check))) {}

ScopedWritableCheck::~ScopedWritableCheck() {
    Restore();
}

void ScopedWritableCheck::Restore() {
    if (m_active) {
        m_active = false;
        WritableCheck() = std::move(m_previous);
    }
}

bool CopyRange(CTlxByteSource& source, std::uint64_t offset, std::uint64_t count,
               platform::AtomicFileWriter& writer) {
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::uint64_t>(count, kCopyPiece)));
    while (count > 0) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, kCopyPiece));
        if (!source.ReadAt(offset, buffer.data(), piece) || !writer.Write(buffer.data(), piece)) {
            return false;
        }
        offset += piece;
        count -= piece;
    }
    return true;
}

} // namespace data
