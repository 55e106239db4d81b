/*
 * Fills caller buffers from memory or an open file, accepting a request only if it lies wholly
 * within the known size. The cursor asks its source for each block and advances only after
 * success, so a failed read leaves its position unchanged. File reads carry their own offset and
 * share no file position, so threads can read together, but Open and Close must not run alongside
 * them.
 */
#include "data/TlxByteSource.h"

#include "platform/FileIo.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace data {

bool CTlxMemorySource::ReadAt(std::uint64_t offset, void* destination, std::size_t n) {
    // Subtracting after the first test avoids overflow in offset + n. With 10 bytes, offset 8 and
    // n 3 fail because 3 > 2; offset 10 with n 0 passes.
    if (offset > m_bytes.size() || n > m_bytes.size() - offset) {
        m_failure = ReadFailure::PastEnd;
        return false;
    }
    // An empty span may hold a null pointer, which memcpy must not be given.
    if (n > 0) {
        std::memcpy(destination, m_bytes.data() + offset, n);
    }
    return true;
}

CTlxFileSource::~CTlxFileSource() {
    Close();
}

bool CTlxFileSource::Open(const std::string& path) {
    // Closing first means a failed open leaves the source closed with size 0, not on the previous
    // file.
    Close();
    std::uint64_t size = 0;
    const int fd = platform::OpenRegularFile(path, size);
    if (fd < 0) {
        return false;
    }
    m_fd = fd;
    m_size = size;
    m_failure = ReadFailure::None;
    return true;
}

void CTlxFileSource::Close() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    m_size = 0;
}

bool CTlxFileSource::ReadAt(std::uint64_t offset, void* destination, std::size_t n) {
    if (m_fd < 0) {
        m_failure = ReadFailure::Io;
        return false;
    }
    if (offset > m_size || n > m_size - offset) {
        m_failure = ReadFailure::PastEnd;
        return false;
    }
    auto* p = static_cast<char*>(destination);
    while (n > 0) {
        // Large reads go in pieces: the kernel caps one read near 2 GB.
        const std::size_t piece = n < (std::size_t{1} << 30) ? n : (std::size_t{1} << 30);
        const ssize_t got = ::pread(m_fd, p, piece, static_cast<off_t>(offset));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            m_failure = ReadFailure::Io;
            return false;
        }
        if (got == 0) {
            m_failure = ReadFailure::PastEnd; // the file shrank under us
            return false;
        }
        // pread may return fewer bytes than asked, so the loop continues from where it stopped.
        p += got;
        offset += static_cast<std::uint64_t>(got);
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

bool CTlxReader::Read(void* destination, std::size_t n) {
    if (!m_source.ReadAt(m_position, destination, n)) {
        m_failure = m_source.LastFailure();
        return false;
    }
    m_position += n;
    return true;
}

bool CTlxReader::Skip(std::uint64_t n) {
    if (m_position > Size() || n > Size() - m_position) {
        m_failure = ReadFailure::PastEnd;
        return false;
    }
    m_position += n;
    return true;
}

} // namespace data
