#include "data/SampleSummary.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace data {

namespace {

// Eight lanes, each the extremes of every eighth sample, merged in lane order: the vector path
// and the scalar one keep the same lanes and order, so both give the same bits (the sign of a
// zero included). _mm_min_ps(v, m) is v < m ? v : m, which keeps m for a NaN v.
constexpr std::size_t kLanes = 8;

SSampleRange MergeLanes(const float (&lo)[kLanes], const float (&hi)[kLanes]) {
    SSampleRange r;
    for (std::size_t k = 0; k < kLanes; ++k) {
        r.Add(SSampleRange{lo[k], hi[k]});
    }
    return r;
}

SSampleRange LaneRange(const float* s, std::size_t n) {
    float lo[kLanes];
    float hi[kLanes];
    std::size_t i = 0;
#if defined(__SSE2__)
    __m128 lo0 = _mm_set1_ps(SSampleRange{}.min);
    __m128 lo1 = lo0;
    __m128 hi0 = _mm_set1_ps(SSampleRange{}.max);
    __m128 hi1 = hi0;
    for (; i + kLanes <= n; i += kLanes) {
        const __m128 a = _mm_loadu_ps(s + i);
        const __m128 b = _mm_loadu_ps(s + i + 4);
        lo0 = _mm_min_ps(a, lo0);
        lo1 = _mm_min_ps(b, lo1);
        hi0 = _mm_max_ps(a, hi0);
        hi1 = _mm_max_ps(b, hi1);
    }
    _mm_storeu_ps(lo, lo0);
    _mm_storeu_ps(lo + 4, lo1);
    _mm_storeu_ps(hi, hi0);
    _mm_storeu_ps(hi + 4, hi1);
#else
    std::fill(std::begin(lo), std::end(lo), SSampleRange{}.min);
    std::fill(std::begin(hi), std::end(hi), SSampleRange{}.max);
    for (; i + kLanes <= n; i += kLanes) {
        for (std::size_t k = 0; k < kLanes; ++k) {
            const float v = s[i + k];
            lo[k] = v < lo[k] ? v : lo[k];
            hi[k] = v > hi[k] ? v : hi[k];
        }
    }
#endif
    SSampleRange r = MergeLanes(lo, hi);
    for (; i < n; ++i) {
        r.Add(s[i]);
    }
    return r;
}

} // namespace

SSampleRange RangeOfSamples(const float* s, std::size_t n) {
    return n == 0 ? SSampleRange{} : LaneRange(s, n);
}

CSampleSummary::CSampleSummary(std::span<const float> samples) : m_samples(samples) {
    const std::size_t fine = samples.size() / kFineBlock;
    m_fine.resize(fine);
    for (std::size_t b = 0; b < fine; ++b) {
        m_fine[b] = LaneRange(samples.data() + b * kFineBlock, kFineBlock);
    }
    m_coarse.resize(fine / kBlocksPerCoarse);
    for (std::size_t c = 0; c < m_coarse.size(); ++c) {
        SSampleRange r;
        for (std::size_t b = c * kBlocksPerCoarse; b < (c + 1) * kBlocksPerCoarse; ++b) {
            r.Add(m_fine[b]);
        }
        m_coarse[c] = r;
    }
}

SSampleRange CSampleSummary::FineBlocks(std::size_t from, std::size_t to) const {
    SSampleRange r;
    for (std::size_t b = from; b < to; ++b) {
        r.Add(m_fine[b]);
    }
    return r;
}

SSampleRange CSampleSummary::MinMax(std::size_t first, std::size_t last) const {
    last = std::min(last, m_samples.size());
    if (first >= last) {
        return {};
    }
    const float* s = m_samples.data();
    // Whole fine blocks f0 .. f1 - 1; what lies outside them is one partial block at each end.
    const std::size_t f0 = (first + kFineBlock - 1) / kFineBlock;
    const std::size_t f1 = last / kFineBlock;
    if (f0 >= f1) {
        return RangeOfSamples(s + first, last - first);
    }
    SSampleRange r = RangeOfSamples(s + first, f0 * kFineBlock - first);
    r.Add(RangeOfSamples(s + f1 * kFineBlock, last - f1 * kFineBlock));
    // Whole coarse blocks c0 .. c1 - 1 inside them.
    const std::size_t c0 = (f0 + kBlocksPerCoarse - 1) / kBlocksPerCoarse;
    const std::size_t c1 = f1 / kBlocksPerCoarse;
    if (c0 >= c1) {
        r.Add(FineBlocks(f0, f1));
        return r;
    }
    r.Add(FineBlocks(f0, c0 * kBlocksPerCoarse));
    for (std::size_t c = c0; c < c1; ++c) {
        r.Add(m_coarse[c]);
    }
    r.Add(FineBlocks(c1 * kBlocksPerCoarse, f1));
    return r;
}

} // namespace data
