#pragma once
// Bounded byte sources for the test-file readers: a file or a block of memory, read at offsets
// with every read checked against the end, so that one reader serves files, fuzzers and
// benchmarks alike; ReadAt may be called from several threads at once. A cursor over a source
// reads consecutive blocks.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace data {

// Why a read failed: the source ended before the bytes asked for, or the system refused.
enum class ReadFailure { None, PastEnd, Io };

class CTlxByteSource {
public:
    virtual ~CTlxByteSource() = default;
    virtual std::uint64_t Size() const = 0;
    // Reads exactly n bytes at offset; false (and the reason) on a short or failed read.
    [[nodiscard]] virtual bool ReadAt(std::uint64_t offset, void* destination, std::size_t n) = 0;
    ReadFailure LastFailure() const { return m_failure.load(std::memory_order_relaxed); }

protected:
    // Several threads may read one source at once (the raw block of a large test).
    std::atomic<ReadFailure> m_failure{ReadFailure::None};
};

// Bytes held by the caller, who keeps them alive while the source is used.
class CTlxMemorySource final : public CTlxByteSource {
public:
    explicit CTlxMemorySource(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}
    std::uint64_t Size() const override { return m_bytes.size(); }
    [[nodiscard]] bool ReadAt(std::uint64_t offset, void* destination, std::size_t n) override;

private:
    std::span<const std::uint8_t> m_bytes;
};

// A regular file opened for reading; the size is taken once when it is opened.
class CTlxFileSource final : public CTlxByteSource {
public:
    CTlxFileSource() = default;
    ~CTlxFileSource() override;
    CTlxFileSource(const CTlxFileSource&) = delete;
    CTlxFileSource& operator=(const CTlxFileSource&) = delete;

    // False when the path cannot be opened or is not a regular file.
    [[nodiscard]] bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }
    std::uint64_t Size() const override { return m_size; }
    [[nodiscard]] bool ReadAt(std::uint64_t offset, void* destination, std::size_t n) override;

private:
    int m_fd = -1;
    std::uint64_t m_size = 0;
};

// Consecutive reads from a position of a source.
class CTlxReader {
public:
    explicit CTlxReader(CTlxByteSource& source) : m_source(source) {}

    std::uint64_t Position() const { return m_position; }
    std::uint64_t Size() const { return m_source.Size(); }
    std::uint64_t Remaining() const { return m_position < Size() ? Size() - m_position : 0; }
    // A position past the end is allowed; the next read fails.
    void Seek(std::uint64_t position) { m_position = position; }
    [[nodiscard]] bool Read(void* destination, std::size_t n);
    [[nodiscard]] bool Skip(std::uint64_t n);
    ReadFailure LastFailure() const { return m_failure; }
    CTlxByteSource& Source() { return m_source; }

private:
    CTlxByteSource& m_source;
    std::uint64_t m_position = 0;
    ReadFailure m_failure = ReadFailure::None;
};

} // namespace data
