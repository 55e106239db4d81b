#pragma once
// A lookup aid for a table of distances that never falls (the 100 ms distance table): the range
// of the test's distance cut into equal buckets, each with the first entry not below its lower
// edge, so that a distance at random is found with one bucket and a short search between two
// bucket starts instead of a search of the whole table.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace data {

class DistanceIndex {
public:
    // Takes the table's bucket starts; a table shorter than a few buckets, with entries that are
    // not finite or that fall, or of no length, gets no index (Find answers -1).
    void Build(const float* entries, std::size_t count);
    void Clear();
    // True when built (usable or not) for this table.
    bool IsFor(const float* entries, std::size_t count) const {
        return m_of == entries && m_count == count && m_built;
    }
    // The first index whose entry is not below d (count when none), as a search of the whole
    // table would find it; -1 when there is no index or the table no longer holds the entries it
    // was built from around the answer (the index is then dropped until it is built again).
    std::int64_t Find(const float* entries, std::size_t count, float d);

private:
    const float* m_of = nullptr;
    std::size_t m_count = 0;
    bool m_built = false;
    bool m_usable = false;
    double m_first = 0.0;
    double m_bucketsPerUnit = 0.0;
    std::vector<float> m_edges;          // lower edge of each bucket, and the end
    std::vector<std::uint32_t> m_starts; // first entry not below each edge
};

} // namespace data
