#include "data/SampleSummary.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace data {

namespace {

// Eight lanes, each the extreme of every eighth value, merged as a tree (lanes k and k + 4, then
// k and k + 2, then 0 and 1): the vector path and the scalar one keep the same lanes and order,
// so both give the same bits (the sign of a zero included). _mm_min_ps(v, m) is v < m ? v : m,
// which keeps m for a NaN v; _mm_max_ps likewise, and Pick is the same.
constexpr std::size_t kLanes = 8;

template <bool kMax> float Pick(float v, float m) {
    if constexpr (kMax) {
        return v > m ? v : m;
    } else {
        return v < m ? v : m;
    }
}

SSampleRange LaneRange(const float* s, std::size_t n) {
    SSampleRange r;
    std::size_t i = 0;
#if defined(__SSE2__)
    __m128 lo0 = _mm_set1_ps(r.min);
    __m128 lo1 = lo0;
    __m128 hi0 = _mm_set1_ps(r.max);
    __m128 hi1 = hi0;
    for (; i + kLanes <= n; i += kLanes) {
        const __m128 a = _mm_loadu_ps(s + i);
        const __m128 b = _mm_loadu_ps(s + i + 4);
        lo0 = _mm_min_ps(a, lo0);
        lo1 = _mm_min_ps(b, lo1);
        hi0 = _mm_max_ps(a, hi0);
        hi1 = _mm_max_ps(b, hi1);
    }
    __m128 lo = _mm_min_ps(lo1, lo0);
    __m128 hi = _mm_max_ps(hi1, hi0);
    lo = _mm_min_ps(_mm_movehl_ps(lo, lo), lo);
    hi = _mm_max_ps(_mm_movehl_ps(hi, hi), hi);
    lo = _mm_min_ss(_mm_shuffle_ps(lo, lo, 1), lo);
    hi = _mm_max_ss(_mm_shuffle_ps(hi, hi, 1), hi);
    r.min = _mm_cvtss_f32(lo);
    r.max = _mm_cvtss_f32(hi);
#else
    float lo[kLanes];
    float hi[kLanes];
    std::fill(std::begin(lo), std::end(lo), r.min);
    std::fill(std::begin(hi), std::end(hi), r.max);
    for (; i + kLanes <= n; i += kLanes) {
        for (std::size_t k = 0; k < kLanes; ++k) {
            lo[k] = Pick<false>(s[i + k], lo[k]);
            hi[k] = Pick<true>(s[i + k], hi[k]);
        }
    }
    for (std::size_t half = kLanes / 2; half > 0; half /= 2) {
        for (std::size_t k = 0; k < half; ++k) {
            lo[k] = Pick<false>(lo[k + half], lo[k]);
            hi[k] = Pick<true>(hi[k + half], hi[k]);
        }
    }
    r.min = lo[0];
    r.max = hi[0];
#endif
    for (; i < n; ++i) {
        r.Add(s[i]);
    }
    return r;
}

// The extremes of entries from .. to - 1 of a level.
SSampleRange Entries(const SSampleRange* level, std::size_t from, std::size_t to) {
    SSampleRange r;
    for (std::size_t i = from; i < to; ++i) {
        r.Add(level[i]);
    }
    return r;
}

constexpr std::size_t kLine = 64;

// How many items of size bytes from p lie before its next 64-byte boundary.
std::size_t ItemsToLine(const void* p, std::size_t size) {
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    if (address % size != 0) {
        return 0;
    }
    return ((kLine - address % kLine) % kLine) / size;
}

} // namespace

SSampleRange RangeOfSamples(const float* s, std::size_t n) {
    return n == 0 ? SSampleRange{} : LaneRange(s, n);
}

CSampleSummary::CSampleSummary(std::span<const float> samples) : m_samples(samples) {
    static std::atomic<std::uint64_t> s_serials{0};
    m_serial = ++s_serials;
    m_offset = std::min(ItemsToLine(samples.data(), sizeof(float)), samples.size());
    std::vector<std::size_t> counts;
    for (std::size_t n = (samples.size() - m_offset) / kBlock; n > 0; n /= kLevelRatio) {
        counts.push_back(n);
        if (n < kLevelRatio) {
            break;
        }
    }
    if (counts.empty()) {
        return;
    }
    // Each level padded to whole cache lines, one line more for the alignment of the first.
    constexpr std::size_t kPerLine = kLine / sizeof(SSampleRange);
    const auto padded = [](std::size_t n) { return (n + kPerLine - 1) / kPerLine * kPerLine; };
    std::size_t total = kPerLine;
    for (const std::size_t n : counts) {
        total += padded(n);
    }
    m_storage.resize(total);
    std::size_t at = ItemsToLine(m_storage.data(), sizeof(SSampleRange));
    for (const std::size_t n : counts) {
        m_levels.push_back({at, n});
        at += padded(n);
    }
    SSampleRange* level = m_storage.data() + m_levels[0].start;
    const float* s = samples.data() + m_offset;
    for (std::size_t b = 0; b < m_levels[0].count; ++b) {
        level[b] = LaneRange(s + b * kBlock, kBlock);
    }
    for (std::size_t k = 1; k < m_levels.size(); ++k) {
        const SSampleRange* below = Level(k - 1);
        SSampleRange* here = m_storage.data() + m_levels[k].start;
        for (std::size_t b = 0; b < m_levels[k].count; ++b) {
            here[b] = Entries(below, b * kLevelRatio, (b + 1) * kLevelRatio);
        }
    }
}

SSampleRange CSampleSummary::MinMax(std::size_t first, std::size_t last) const {
    last = std::min(last, m_samples.size());
    if (first >= last) {
        return {};
    }
    const float* s = m_samples.data();
    // So few samples are read faster than the levels' entries and the ends around them. Any
    // longer range holds whole blocks, the offset being under a block.
    constexpr std::size_t kWalked = 4 * kBlock;
    if (m_levels.empty() || last - first <= kWalked) {
        return RangeOfSamples(s + first, last - first);
    }
    // Whole blocks a .. b - 1 of level 0; what lies outside them is a partial block at each end.
    std::size_t a = first <= m_offset ? 0 : (first - m_offset + kBlock - 1) / kBlock;
    std::size_t b = (last - m_offset) / kBlock;
    SSampleRange r = RangeOfSamples(s + first, m_offset + a * kBlock - first);
    r.Add(RangeOfSamples(s + m_offset + b * kBlock, last - m_offset - b * kBlock));
    // Up the levels while whole entries of the next one fit between a and b, taking the ends
    // that do not.
    std::size_t k = 0;
    for (; k + 1 < m_levels.size(); ++k) {
        const std::size_t up0 = (a + kLevelRatio - 1) / kLevelRatio;
        const std::size_t up1 = b / kLevelRatio;
        if (up0 >= up1) {
            break;
        }
        r.Add(Entries(Level(k), a, up0 * kLevelRatio));
        r.Add(Entries(Level(k), up1 * kLevelRatio, b));
        a = up0;
        b = up1;
    }
    r.Add(Entries(Level(k), a, b));
    return r;
}

void CSampleSummary::Prefetch(std::size_t at) const {
#if defined(__GNUC__)
    if (at >= m_samples.size()) {
        return;
    }
    __builtin_prefetch(m_samples.data() + at);
    if (!m_levels.empty() && at >= m_offset) {
        const std::size_t block = (at - m_offset) / kBlock;
        if (block < m_levels[0].count) {
            __builtin_prefetch(Level(0) + block);
        }
    }
#else
    (void)at;
#endif
}

} // namespace data
