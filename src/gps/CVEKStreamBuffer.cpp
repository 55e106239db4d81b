/*
 * Keeps the bytes in one vector whose size is also the reported size, so padding added by growth
 * counts as content. Read and ReadInPlace advance one shared read position and leave the storage
 * alone. Append adds exactly the bytes given, while WriteAt, EnsureSize and GetPointerAt grow to
 * the size that GrownSize works out.
 */
#include "gps/CVEKStreamBuffer.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::uint64_t kMaxSize = 0xFFFFFFFFULL;
constexpr std::uint32_t kDefaultPreallocation = 0x100000;

} // namespace

CVEKStreamBuffer::CVEKStreamBuffer(std::uint32_t initialSize, bool preallocate)
    : m_growthStep(initialSize) {
    if (preallocate) {
        if (m_growthStep == 0) {
            m_growthStep = kDefaultPreallocation;
        }
        m_storage.assign(m_growthStep, 0);
        m_discardOnFirstWrite = true;
    } else if (initialSize != 0) {
        m_storage.reserve(initialSize);
    }
}

CVEKStreamBuffer::~CVEKStreamBuffer() = default;

bool CVEKStreamBuffer::SetReadPosition(std::uint32_t position) {
    if (position >= m_storage.size()) {
        return false;
    }
    m_readPosition = position;
    return true;
}

std::uint32_t CVEKStreamBuffer::Read(void* destination, std::uint32_t count) {
    if (destination == nullptr || m_readPosition >= m_storage.size()) {
        return 0;
    }
    const auto available = static_cast<std::uint32_t>(m_storage.size() - m_readPosition);
    const std::uint32_t n = std::min(count, available);
    if (n == 0) {
        return 0;
    }
    std::memcpy(destination, m_storage.data() + m_readPosition, n);
    m_readPosition += n;
    return n;
}

const std::uint8_t* CVEKStreamBuffer::ReadInPlace(std::uint32_t count) {
    // The read position can lie beyond the size once the preallocated bytes are dropped. It is
    // tested first because the unsigned subtraction would otherwise wrap and let the read through.
    if (m_readPosition > m_storage.size() || m_storage.size() - m_readPosition < count) {
        return nullptr;
    }
    const std::uint8_t* p = m_storage.data() + m_readPosition;
    m_readPosition += count;
    return p;
}

void CVEKStreamBuffer::DiscardPreallocation() {
    if (m_discardOnFirstWrite) {
        // Clearing keeps the allocated memory, so the first appended bytes land at offset 0
        // without a new allocation as long as they fit. The read position stays where it is.
        m_storage.clear();
        m_discardOnFirstWrite = false;
    }
}

std::uint32_t CVEKStreamBuffer::Append(const void* source, std::uint32_t length) {
    if (source == nullptr || length == 0) {
        return 0;
    }
    DiscardPreallocation();
    if (m_storage.size() + std::uint64_t{length} > kMaxSize) {
        return 0;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(source);
    m_storage.insert(m_storage.end(), bytes, bytes + length);
    return length;
}

// Works in 64 bits so that the limit test sees the true size. With a step of 16, an end of 16 or
// of 20 gives 32; with a step of 0, an end of 20 gives 21.
std::uint64_t CVEKStreamBuffer::GrownSize(std::uint64_t end) const {
    const std::uint64_t grown =
        m_growthStep == 0 ? end + 1 : std::uint64_t{m_growthStep} * (end / m_growthStep + 1);
    return grown > kMaxSize ? 0 : grown;
}

std::uint32_t CVEKStreamBuffer::EnsureSize(std::uint32_t minimum, std::uint8_t fill) {
    if (m_storage.size() > minimum) {
        return GetSize();
    }
    const std::uint64_t grown = GrownSize(minimum);
    if (grown == 0) {
        return 0;
    }
    m_storage.resize(grown, fill);
    return GetSize();
}

std::uint8_t* CVEKStreamBuffer::GetPointerAt(std::uint32_t offset) {
    // With a step of 16, offset 40 in an empty buffer grows it to 48 bytes, which leaves 8
    // writable from there.
    if (m_storage.empty() || offset >= m_storage.size()) {
        const std::uint64_t grown = GrownSize(offset);
        if (grown == 0) {
            return nullptr;
        }
        m_storage.resize(grown, 0);
    }
    return m_storage.data() + offset;
}

std::uint32_t CVEKStreamBuffer::WriteAt(const void* source, std::uint32_t length,
                                        std::uint32_t offset) {
    if (source == nullptr || length == 0) {
        return 0;
    }
    DiscardPreallocation();
    const std::uint64_t end = std::uint64_t{offset} + length;
    if (end > kMaxSize) {
        return 0;
    }
    // A size equal to end grows as well: with a step of 0, writing 4 bytes at offset 6 of a
    // 10-byte buffer makes it 11 bytes long.
    if (m_storage.size() <= end) {
        const std::uint64_t grown = GrownSize(end);
        if (grown == 0) {
            return 0;
        }
        m_storage.resize(grown, 0);
    }
    std::memcpy(m_storage.data() + offset, source, length);
    return length;
}
