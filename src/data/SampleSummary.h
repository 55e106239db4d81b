#pragma once
// The smallest and largest sample of every block of 16 samples of one channel, of every 8 such
// blocks, of every 8 of those and so on, so that the extremes of any stretch are answered from a
// few entries of each level and the samples of at most two partial blocks at its ends instead of
// a walk over every sample. Its levels take about a seventh of the memory of the samples. Built
// over the samples it is given and valid only while they stay as they are; the test keeps one per
// channel (CTLX::GetSampleSummary).

#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace data {

// Smallest and largest of some samples. NaN samples are left out (the chart engine draws them as
// gaps); infinite samples count (the engine draws them on the edge of the graph they exceed).
// Without any sample that counts, min is +inf and max -inf.
struct SSampleRange {
    float min = std::numeric_limits<float>::infinity();
    float max = -std::numeric_limits<float>::infinity();

    [[nodiscard]] bool IsEmpty() const { return !(min <= max); }
    void Add(float v) {
        min = v < min ? v : min;
        max = v > max ? v : max;
    }
    void Add(const SSampleRange& r) {
        min = r.min < min ? r.min : min;
        max = r.max > max ? r.max : max;
    }
};

// The extremes of n samples from s, without summary.
[[nodiscard]] SSampleRange RangeOfSamples(const float* s, std::size_t n);

class CSampleSummary {
public:
    // Level 0 holds the extremes of blocks of kBlock samples, each level above those of
    // kLevelRatio blocks of the level below, up to the level of fewer than kLevelRatio blocks. A
    // query reads at most kLevelRatio - 1 entries of a level at each end of its range, and at
    // most kBlock - 1 samples beyond the ones at its ends.
    static constexpr std::size_t kBlock = 16;
    static constexpr std::size_t kLevelRatio = 8;

    // One pass over the samples; keeps a view of them for the partial blocks of the queries.
    explicit CSampleSummary(std::span<const float> samples);

    // True when built over exactly these samples (same memory, same count).
    [[nodiscard]] bool IsFor(std::span<const float> samples) const {
        return samples.data() == m_samples.data() && samples.size() == m_samples.size();
    }
    [[nodiscard]] std::size_t GetSampleCount() const { return m_samples.size(); }
    // A number no other summary made by this process has: what was worked out from a summary
    // holds while a summary of that serial is asked for (a new one, even at the same address,
    // has a new serial).
    [[nodiscard]] std::uint64_t GetSerial() const { return m_serial; }
    // The extremes of samples first .. last - 1, the range cut to the samples; empty when nothing
    // of it is left.
    [[nodiscard]] SSampleRange MinMax(std::size_t first, std::size_t last) const;
    // Asks the processor to fetch what MinMax reads around sample at (the end of one range and
    // the start of the next) before it is asked for: the ends of a trace's columns lie far apart
    // in an hour-long channel, and each is otherwise a wait on memory.
    void Prefetch(std::size_t at) const;
    // Bytes held beside the samples.
    [[nodiscard]] std::size_t GetMemoryBytes() const {
        return m_storage.capacity() * sizeof(SSampleRange);
    }

private:
    struct SLevel {
        std::size_t start = 0; // in m_storage
        std::size_t count = 0;
    };

    [[nodiscard]] const SSampleRange* Level(std::size_t k) const {
        return m_storage.data() + m_levels[k].start;
    }

    std::span<const float> m_samples;
    std::uint64_t m_serial = 0;
    // Samples before the first block. Blocks start on 64-byte boundaries of the samples' memory,
    // so the partial block at a range's end lies on the cache line of the sample at its end.
    std::size_t m_offset = 0;
    // Every level's entries, each level starting on a 64-byte boundary, so the kLevelRatio
    // entries under one entry of the level above share one cache line.
    std::vector<SSampleRange> m_storage;
    std::vector<SLevel> m_levels;
};

} // namespace data
