#include "data/DistanceIndex.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace data {

namespace {

// About this many table entries per bucket: the search between two starts stays in a cache line
// or two while the buckets take a quarter of the table's memory.
constexpr std::size_t kEntriesPerBucket = 8;
constexpr std::size_t kSmallestIndexedTable = 64;

// The first index in e[0..n) whose entry is not below d (n when none), without branches on the
// entries: the comparisons of a lookup at random are as good as random.
std::int64_t LowerBound(const float* e, std::int64_t n, float d) {
    if (n <= 0) {
        return 0;
    }
    std::int64_t lo = 0;
    std::int64_t len = n;
    while (len > 1) {
        const std::int64_t half = len / 2;
        lo += half & -static_cast<std::int64_t>(e[lo + half - 1] < d);
        len -= half;
    }
    return lo + (e[lo] < d ? 1 : 0);
}

} // namespace

void DistanceIndex::Clear() {
    m_of = nullptr;
    m_count = 0;
    m_built = false;
    m_usable = false;
    m_edges.clear();
    m_starts.clear();
}

void DistanceIndex::Build(const float* entries, std::size_t count) {
    Clear();
    m_of = entries;
    m_count = count;
    m_built = true;
    if (entries == nullptr || count < kSmallestIndexedTable ||
        count >= std::numeric_limits<std::uint32_t>::max()) {
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!std::isfinite(entries[i]) || (i > 0 && entries[i] < entries[i - 1])) {
            return;
        }
    }
    const double first = entries[0];
    const double span = static_cast<double>(entries[count - 1]) - first;
    if (!(span > 0.0)) {
        return;
    }
    const std::size_t buckets = count / kEntriesPerBucket;
    m_first = first;
    m_bucketsPerUnit = static_cast<double>(buckets) / span;
    m_edges.resize(buckets + 1);
    m_starts.resize(buckets + 1);
    std::size_t i = 0;
    for (std::size_t b = 0; b <= buckets; ++b) {
        const float edge = static_cast<float>(first + span * static_cast<double>(b) /
                                                          static_cast<double>(buckets));
        while (i < count && entries[i] < edge) {
            ++i;
        }
        m_edges[b] = edge;
        m_starts[b] = static_cast<std::uint32_t>(i);
    }
    m_usable = true;
}

std::int64_t DistanceIndex::Find(const float* e, std::size_t count, float d) {
    if (!m_usable || !IsFor(e, count) || std::isnan(d)) {
        return -1;
    }
    const auto buckets = static_cast<std::int64_t>(m_edges.size()) - 1;
    const double x = (static_cast<double>(d) - m_first) * m_bucketsPerUnit;
    std::int64_t b = x <= 0.0                            ? 0
                     : x >= static_cast<double>(buckets) ? buckets - 1
                                                         : static_cast<std::int64_t>(x);
    // The edges were rounded to single precision: a distance next to one may belong to a bucket
    // beside the one its quotient names.
    while (b > 0 && d < m_edges[static_cast<std::size_t>(b)]) {
        --b;
    }
    while (b + 1 < buckets && d >= m_edges[static_cast<std::size_t>(b + 1)]) {
        ++b;
    }
    const auto n = static_cast<std::int64_t>(count);
    // Every entry before this bucket's start is below its edge, and the next bucket's start is
    // not below the next edge: the answer lies between the two starts, both included (past the
    // last edge, anywhere up to the table's end).
    const std::int64_t start = m_starts[static_cast<std::size_t>(b)];
    const std::int64_t end =
        d >= m_edges[static_cast<std::size_t>(b + 1)]
            ? n
            : std::min<std::int64_t>(m_starts[static_cast<std::size_t>(b + 1)] + 1, n);
    const std::int64_t k = start + LowerBound(e + start, end - start, d);
    // The table may have been changed in place since: the answer must still sit on the rise
    // through d.
    if ((k > 0 && !(e[k - 1] < d)) || (k < n && !(e[k] >= d))) {
        m_usable = false;
        return -1;
    }
    return k;
}

} // namespace data
