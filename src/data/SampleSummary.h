#pragma once
// The smallest and largest sample of every block of 64 and of 4096 samples of one channel, so
// that the extremes of any stretch are answered from whole blocks and at most two partial blocks
// at its ends instead of a walk over every sample. Built over the samples it is given and valid
// only while they stay as they are; the test keeps one per channel (CTLX::GetSampleSummary).

#include <cstddef>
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
    static constexpr std::size_t kFineBlock = 64;
    static constexpr std::size_t kBlocksPerCoarse = 64;
    static constexpr std::size_t kCoarseBlock = kFineBlock * kBlocksPerCoarse; // 4096 samples

    // One pass over the samples; keeps a view of them for the partial blocks of the queries.
    explicit CSampleSummary(std::span<const float> samples);

    // True when built over exactly these samples (same memory, same count).
    [[nodiscard]] bool IsFor(std::span<const float> samples) const {
        return samples.data() == m_samples.data() && samples.size() == m_samples.size();
    }
    [[nodiscard]] std::size_t GetSampleCount() const { return m_samples.size(); }
    // The extremes of samples first .. last - 1, the range cut to the samples; empty when nothing
    // of it is left.
    [[nodiscard]] SSampleRange MinMax(std::size_t first, std::size_t last) const;

private:
    std::span<const float> m_samples;
    // Smallest and largest of whole blocks, apart so that a run of blocks is read as the samples
    // are.
    std::vector<float> m_fineMin; // blocks of kFineBlock samples
    std::vector<float> m_fineMax;
    std::vector<float> m_coarseMin; // blocks of kCoarseBlock samples
    std::vector<float> m_coarseMax;
};

} // namespace data
