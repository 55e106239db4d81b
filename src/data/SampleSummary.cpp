#include "data/SampleSummary.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace data {

namespace {

// Eight lanes, each the extreme of every eighth value, merged in lane order: the vector path and
// the scalar one keep the same lanes and order, so both give the same bits (the sign of a zero
// included). _mm_min_ps(v, m) is v < m ? v : m, which keeps m for a NaN v; _mm_max_ps likewise.
constexpr std::size_t kLanes = 8;

template <bool kMax> float Pick(float v, float m) {
    if constexpr (kMax) {
        return v > m ? v : m;
    } else {
        return v < m ? v : m;
    }
}

template <bool kMax> float Extreme(const float* s, std::size_t n) {
    const float none = kMax ? SSampleRange{}.max : SSampleRange{}.min;
    float lane[kLanes];
    std::size_t i = 0;
#if defined(__SSE2__)
    __m128 a = _mm_set1_ps(none);
    __m128 b = a;
    for (; i + kLanes <= n; i += kLanes) {
        if constexpr (kMax) {
            a = _mm_max_ps(_mm_loadu_ps(s + i), a);
            b = _mm_max_ps(_mm_loadu_ps(s + i + 4), b);
        } else {
            a = _mm_min_ps(_mm_loadu_ps(s + i), a);
            b = _mm_min_ps(_mm_loadu_ps(s + i + 4), b);
        }
    }
    _mm_storeu_ps(lane, a);
    _mm_storeu_ps(lane + 4, b);
#else
    std::fill(std::begin(lane), std::end(lane), none);
    for (; i + kLanes <= n; i += kLanes) {
        for (std::size_t k = 0; k < kLanes; ++k) {
            lane[k] = Pick<kMax>(s[i + k], lane[k]);
        }
    }
#endif
    float r = none;
    for (const float v : lane) {
        r = Pick<kMax>(v, r);
    }
    for (; i < n; ++i) {
        r = Pick<kMax>(s[i], r);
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
            lo[k] = Pick<false>(s[i + k], lo[k]);
            hi[k] = Pick<true>(s[i + k], hi[k]);
        }
    }
#endif
    SSampleRange r;
    for (std::size_t k = 0; k < kLanes; ++k) {
        r.Add(SSampleRange{lo[k], hi[k]});
    }
    for (; i < n; ++i) {
        r.Add(s[i]);
    }
    return r;
}

// The extremes of the blocks from .. to - 1 of a level.
SSampleRange Blocks(const std::vector<float>& mins, const std::vector<float>& maxs,
                    std::size_t from, std::size_t to) {
    if (from >= to) {
        return {};
    }
    return {Extreme<false>(mins.data() + from, to - from),
            Extreme<true>(maxs.data() + from, to - from)};
}

} // namespace

SSampleRange RangeOfSamples(const float* s, std::size_t n) {
    return n == 0 ? SSampleRange{} : LaneRange(s, n);
}

CSampleSummary::CSampleSummary(std::span<const float> samples) : m_samples(samples) {
    const std::size_t fine = samples.size() / kFineBlock;
    m_fineMin.resize(fine);
    m_fineMax.resize(fine);
    for (std::size_t b = 0; b < fine; ++b) {
        const SSampleRange r = LaneRange(samples.data() + b * kFineBlock, kFineBlock);
        m_fineMin[b] = r.min;
        m_fineMax[b] = r.max;
    }
    const std::size_t coarse = fine / kBlocksPerCoarse;
    m_coarseMin.resize(coarse);
    m_coarseMax.resize(coarse);
    for (std::size_t c = 0; c < coarse; ++c) {
        const SSampleRange r =
            Blocks(m_fineMin, m_fineMax, c * kBlocksPerCoarse, (c + 1) * kBlocksPerCoarse);
        m_coarseMin[c] = r.min;
        m_coarseMax[c] = r.max;
    }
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
        r.Add(Blocks(m_fineMin, m_fineMax, f0, f1));
        return r;
    }
    r.Add(Blocks(m_fineMin, m_fineMax, f0, c0 * kBlocksPerCoarse));
    r.Add(Blocks(m_coarseMin, m_coarseMax, c0, c1));
    r.Add(Blocks(m_fineMin, m_fineMax, c1 * kBlocksPerCoarse, f1));
    return r;
}

} // namespace data
