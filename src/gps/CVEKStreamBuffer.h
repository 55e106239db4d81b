#pragma once
// A growable, contiguous byte buffer with a read position: carries the whole of a raw GPS file
// or a processed GPS cache in memory for their readers and writers. It knows nothing of formats.
// Sizes stay below 4 GiB; a growth that would pass 4 GiB - 1 is refused instead of wrapping.

#include <cstdint>
#include <vector>

class CVEKStreamBuffer {
public:
    // initialSize is the growth step and, when not 0, the room reserved. With preallocate the
    // buffer holds growthStep zero bytes (a step of 0 becomes 1 MiB) until its first write.
    explicit CVEKStreamBuffer(std::uint32_t initialSize = 0, bool preallocate = false);
    virtual ~CVEKStreamBuffer();
    CVEKStreamBuffer(const CVEKStreamBuffer&) = delete;
    CVEKStreamBuffer& operator=(const CVEKStreamBuffer&) = delete;

    [[nodiscard]] std::uint32_t GetSize() const {
        return static_cast<std::uint32_t>(m_storage.size());
    }
    [[nodiscard]] std::uint32_t GetReadPosition() const { return m_readPosition; }
    // False, changing nothing, unless the position is below the size.
    [[nodiscard]] bool SetReadPosition(std::uint32_t position);
    // Copies up to count bytes from the read position; returns how many (0 at the end).
    std::uint32_t Read(void* destination, std::uint32_t count);
    // The count bytes at the read position, read in place (the read position moves past them);
    // null, moving nothing, when fewer remain. Valid until the buffer grows or is emptied.
    [[nodiscard]] const std::uint8_t* ReadInPlace(std::uint32_t count);
    // Adds the bytes at the end; returns the length, 0 for nothing or a refused growth.
    std::uint32_t Append(const void* source, std::uint32_t length);
    // Grows to a whole number of steps above minimum, new bytes set to fill; returns the size,
    // 0 when the growth is refused.
    std::uint32_t EnsureSize(std::uint32_t minimum, std::uint8_t fill);
    // Address of the byte at offset, growing with zeros first when needed; the bytes from there
    // to the end are contiguous and writable. Null when the growth is refused. Valid until the
    // next operation that grows or empties the buffer.
    [[nodiscard]] std::uint8_t* GetPointerAt(std::uint32_t offset);
    // Copies the bytes over the buffer at offset, growing it first; returns the length, 0 for
    // nothing or a refused growth.
    std::uint32_t WriteAt(const void* source, std::uint32_t length, std::uint32_t offset);

private:
    // The size that growth to hold byte `end - 1` gives: whole steps, at least one byte beyond
    // the end (a step of 0: exactly one byte beyond); 0 when beyond 4 GiB - 1.
    [[nodiscard]] std::uint64_t GrownSize(std::uint64_t end) const;
    void DiscardPreallocation();

    std::vector<std::uint8_t> m_storage;
    std::uint32_t m_growthStep = 0;
    std::uint32_t m_readPosition = 0;
    bool m_discardOnFirstWrite = false;
};
