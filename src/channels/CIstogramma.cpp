/*
 * Sorts samples into equal bins over a half-open range and derives from the counts each bin's
 * percentage, time, edge and normal-curve share. Compute makes one pass over the values, then
 * StoreSummary sets the totals, mean and deviation that FinishBins reads, so that order has to
 * stay. Compute2D does the same for x, but also sorts the y values by x group and runs Compute on
 * one sub-histogram per group. The readers return what the last computation stored. The free
 * functions at the end supply the normal-curve share and the tooltip texts.
 */
#include "channels/CIstogramma.h"

#include "platform/AllocationFailure.h"
#include "platform/NumberText.h"
#include "platform/PrintfFormat.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <new>
#include <utility>

namespace {

// Starting values for the running minimum and maximum. They remain in the results when no valid
// sample arrives, so a reader can meet them after an empty computation.
constexpr float kNoSmallest = 1e30f;
constexpr float kNoLargest = -1e30f;

// Standard normal cumulative probability at z = -3.4, -3.3, ..., 3.4, to four decimals as a
// printed table gives it.
constexpr std::array<double, 69> kNormalTable = {
    0.0003, 0.0005, 0.0007, 0.0010, 0.0013, 0.0019, 0.0026, 0.0035, 0.0047, 0.0062, 0.0082, 0.0107,
    0.0139, 0.0179, 0.0228, 0.0287, 0.0359, 0.0446, 0.0548, 0.0668, 0.0808, 0.0968, 0.1151, 0.1357,
    0.1587, 0.1841, 0.2119, 0.2420, 0.2743, 0.3085, 0.3446, 0.3821, 0.4207, 0.4602, 0.5000, 0.5398,
    0.5793, 0.6179, 0.6554, 0.6915, 0.7257, 0.7580, 0.7881, 0.8159, 0.8413, 0.8643, 0.8849, 0.9032,
    0.9192, 0.9332, 0.9452, 0.9554, 0.9641, 0.9713, 0.9772, 0.9821, 0.9861, 0.9893, 0.9918, 0.9938,
    0.9953, 0.9965, 0.9974, 0.9981, 0.9987, 0.9990, 0.9993, 0.9995, 0.9997,
};

// Probability of the tenth of a standard deviation ending at row e.
constexpr std::array<double, 69> MakeDifferences() {
    std::array<double, 69> d{};
    // The first row has no predecessor to subtract. Its 0.0002 is also the value at which the
    // lower tail of NormalIntervalFraction ends, so table and tail meet at z = -3.4.
    d[0] = 0.0002;
    for (std::size_t e = 1; e < d.size(); ++e) {
        // Row 34 (z = 0), for example, gives 0.5000 - 0.4602 = 0.0398, the probability between z =
        // -0.1 and z = 0.
        d[e] = kNormalTable[e] - kNormalTable[e - 1];
    }
    return d;
}
constexpr std::array<double, 69> kNormalDifferences = MakeDifferences();

// z of a table row: row 0 is -3.4, row 34 is 0 and row 68 is 3.4.
double RowZ(int e) {
    return -3.4 + 0.1 * e;
}

float Percent(int count, int total) {
    // Without samples the share is 0 instead of a division by zero. The product is formed in
    // double, so a large count cannot overflow int.
    return total > 0 ? static_cast<float>(static_cast<double>(count) * 100.0 / total) : 0.0f;
}

float Time(int sampleTime, int count) {
    // Multiplied in double because period times count can exceed the int range in a long
    // recording.
    return static_cast<float>(static_cast<double>(sampleTime) * count);
}

// Bin of a value inside [lo, hi): trunc((v - lo) * n / (hi - lo)), kept within 0 .. n - 1 (a
// value just below hi can round up to n).
int BinOf(float v, double lo, double hi, int n) {
    // With lo = 0, hi = 10 and n = 5 the value 7.3 gives t = 3.65, so bin 3. Callers pass only
    // values with lo <= v < hi, which implies hi > lo and a divisor that is not zero.
    const double t = (static_cast<double>(v) - lo) * n / (hi - lo);
    // Written as a negation so that a t that is not a number, as an infinite lower bound produces,
    // also ends in bin 0 and does not reach the integer cast.
    if (!(t >= 0.0)) {
        return 0;
    }
    return t < n ? static_cast<int>(t) : n - 1;
}

} // namespace

// A capacity below 2 leaves m_allocated false and the capacity 0; the compute methods then return
// at once and the indexed readers give 0.
CIstogramma::CIstogramma(int binCapacity, int rowCapacity) {
    if (binCapacity < 2) {
        return;
    }
    const auto bins = static_cast<std::size_t>(binCapacity);
    m_binCapacity = binCapacity;
    m_edges.assign(bins, 0.0f);
    m_counts.assign(bins, 0);
    m_times.assign(bins, 0.0f);
    m_percents.assign(bins, 0.0f);
    m_normalPercents.assign(bins, 0.0f);
    m_allocated = true;
    if (rowCapacity >= 2) {
        m_rowCapacity = rowCapacity;
        m_rows.reserve(bins + 2);
        for (std::size_t i = 0; i < bins + 2; ++i) {
            // Each sub-histogram gets the row capacity as its own bin capacity and no rows of its
            // own, so the nesting ends after one level. The two extra entries are the groups below
            // and above the range.
            m_rows.emplace_back(rowCapacity, 0);
        }
        m_twoDimensional = true;
    }
}

// Clears the results but keeps the capacities, the arrays and the class edges, so the object can
// be computed again. The extremes become 0 here, not the 1e30 markers, which is why GetRowMax
// reads 0 for a bin with too few samples.
void CIstogramma::ResetToEmpty() {
    m_low = m_high = 0;
    m_bins = 0;
    m_maxCount = m_maxTime = m_maxPercent = 0;
    m_maxBinCount = m_maxBinTime = m_maxBinPercent = 0;
    m_sampleCount = m_insideCount = m_belowCount = m_aboveCount = 0;
    m_belowTime = m_aboveTime = m_belowPercent = m_abovePercent = 0;
    m_mean = m_standardDeviation = 0;
    m_minValue = m_maxValue = 0;
    m_sampleTime = 0;
    std::fill(m_edges.begin(), m_edges.end(), 0.0f);
    std::fill(m_counts.begin(), m_counts.end(), 0);
    std::fill(m_times.begin(), m_times.end(), 0.0f);
    std::fill(m_percents.begin(), m_percents.end(), 0.0f);
    std::fill(m_normalPercents.begin(), m_normalPercents.end(), 0.0f);
    std::fill(m_classValues.begin(), m_classValues.end(), 0.0f);
    for (CIstogramma& row : m_rows) {
        row.ResetToEmpty();
    }
}

void CIstogramma::Compute(const float* values, int count, int sampleTime, int bins, float low,
                          float high, bool smooth) {
    // Rejected arguments leave the previous results standing. A count of 0 is accepted and
    // produces an empty histogram.
    if (!m_allocated || bins < 2 || bins > m_binCapacity || count < 0 ||
        (values == nullptr && count > 0)) {
        return;
    }
    // The bounds are kept in the order given, while the binning below works with the ordered pair
    // lo and hi.
    m_low = low;
    m_high = high;
    m_bins = bins;
    m_sampleTime = sampleTime;
    m_minValue = kNoSmallest;
    m_maxValue = kNoLargest;
    m_belowCount = m_aboveCount = m_insideCount = 0;
    std::fill(m_counts.begin(), m_counts.end(), 0);
    std::fill(m_classValues.begin(), m_classValues.end(), 0.0f);
    const double lo = std::min(low, high);
    const double hi = std::max(low, high);
    const auto n = static_cast<std::size_t>(count);

    int valid = 0;
    double sum = 0.0;
    float smallest = kNoSmallest;
    float largest = kNoLargest;
    int below = 0;
    int above = 0;
    int32_t* counts = m_counts.data();
    const bool classes = m_hasClasses;
    for (std::size_t i = 0; i < n; ++i) {
        const float v = values[i];
        if (std::isnan(v)) {
            continue;
        }
        ++valid;
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
        // The range is half-open: a value equal to hi counts as above. When lo equals hi every
        // valid sample falls below or above, so BinOf is not reached with a range of zero width.
        if (v < lo) {
            ++below;
        } else if (v >= hi) {
            ++above;
        } else {
            ++counts[BinOf(v, lo, hi, bins)];
            sum += v;
            if (classes) {
                // The class index is the number of edges at or below the value. With edges 0 and
                // 50, the value -1 gives class 0, 20 gives class 1 and 50 gives class 2. It is at
                // most the edge count, which fits the array of edge count + 1 entries.
                std::size_t c = 0;
                for (int32_t edge : m_classEdges) {
                    c += static_cast<float>(edge) <= v ? 1 : 0;
                }
                // A plain count for now; the loop at the end of the method turns it into a
                // percentage.
                m_classValues[c] += 1.0f;
            }
        }
    }
    StoreSummary(values, n, lo, hi, valid, below, above, sum, smallest, largest);

    FinishBins(bins, static_cast<float>(lo), static_cast<float>(hi), true, smooth);

    for (float& c : m_classValues) {
        // Classes are shares of the samples inside the range, whereas the bins' percentages refer
        // to all valid samples, including those below and above.
        c = m_insideCount > 0 ? c * 100.0f / static_cast<float>(m_insideCount) : 0.0f;
    }
}

void CIstogramma::Compute2D(const float* xValues, const float* yValues, int count, int sampleTime,
                            int xBins, int yBins, float& xLow, float& xHigh, float& yLow,
                            float& yHigh, bool smooth) {
    // yBins is checked against the row capacity here because a sub-histogram's Compute would
    // otherwise return without doing anything and keep its old results.
    if (!m_allocated || !m_twoDimensional || xBins < 2 || xBins > m_binCapacity || yBins < 2 ||
        yBins > m_rowCapacity || count < 0 ||
        ((xValues == nullptr || yValues == nullptr) && count > 0)) {
        return;
    }
    const auto n = static_cast<std::size_t>(count);
    const auto groups = static_cast<std::size_t>(xBins) + 2; // below, bins, above
    // Where each sample goes (-1: nowhere), and the y values sorted by group.
    std::vector<int32_t> group;
    std::vector<float> sortedY;
    std::vector<std::size_t> start;
    try {
        // These work arrays are obtained before any member changes, so running out of memory here
        // leaves the earlier histogram and the caller's ranges as they were.
        group.resize(n);
        sortedY.resize(n);
        // One entry more than there are groups: after the counts are summed, entry g is where
        // group g begins and entry g + 1 is where it ends.
        start.assign(groups + 1, 0);
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
        return;
    }

    m_low = xLow;
    m_high = xHigh;
    if (xLow > xHigh) {
        // The ranges are references, so the caller sees them put in order; m_low and m_high have
        // already taken the x bounds as they were passed.
        std::swap(xLow, xHigh);
    }
    if (yLow > yHigh) {
        std::swap(yLow, yHigh);
    }
    m_bins = xBins;
    m_sampleTime = sampleTime;
    std::fill(m_counts.begin(), m_counts.end(), 0);
    // GroupByX leaves plain group sizes in start, which ComputeGroupRows turns into offsets.
    // FinishBins comes last and needs the counts and the summary that GroupByX stored.
    GroupByX(xValues, yValues, n, xBins, xLow, xHigh, group, start);
    ComputeGroupRows(yValues, n, group, start, sortedY, sampleTime, yBins, yLow, yHigh, smooth);
    FinishBins(xBins, xLow, xHigh, false, smooth);
}

void CIstogramma::GroupByX(const float* xValues, const float* yValues, std::size_t n, int xBins,
                           double lo, double hi, std::vector<int32_t>& group,
                           std::vector<std::size_t>& start) {
    int valid = 0;
    int below = 0;
    int above = 0;
    double sum = 0.0;
    float smallest = kNoSmallest;
    float largest = kNoLargest;
    int32_t* counts = m_counts.data();
    const auto aboveGroup = static_cast<int32_t>(xBins) + 1;
    for (std::size_t i = 0; i < n; ++i) {
        const float v = xValues[i];
        if (std::isnan(v)) {
            group[i] = -1;
            continue;
        }
        ++valid;
        smallest = std::min(smallest, v);
        largest = std::max(largest, v);
        int32_t g;
        if (v < lo) {
            ++below;
            g = 0;
        } else if (v >= hi) {
            ++above;
            g = aboveGroup;
        } else {
            const int bin = BinOf(v, lo, hi, xBins);
            ++counts[bin];
            sum += v;
            g = bin + 1;
        }
        // A y that is not a number is left out of its group's histogram.
        if (std::isnan(yValues[i])) {
            // The sample has already been counted in its x bin, so a bin's count can be larger
            // than the number of samples in its sub-histogram.
            group[i] = -1;
        } else {
            group[i] = g;
            // Counted one place further on, so that the running sum in ComputeGroupRows turns
            // entry g into the first position of group g.
            ++start[static_cast<std::size_t>(g) + 1];
        }
    }
    StoreSummary(xValues, n, lo, hi, valid, below, above, sum, smallest, largest);
}

void CIstogramma::ComputeGroupRows(const float* yValues, std::size_t n,
                                   const std::vector<int32_t>& group,
                                   std::vector<std::size_t>& start, std::vector<float>& sortedY,
                                   int sampleTime, int yBins, float yLow, float yHigh,
                                   bool smooth) {
    const std::size_t groups = start.size() - 1;
    for (std::size_t g = 0; g < groups; ++g) {
        // Turns sizes into offsets: groups of 2, 0 and 3 samples arrive as 0, 2, 0, 3 and become
        // 0, 2, 2, 5.
        start[g + 1] += start[g];
    }
    // The write positions are a copy because start is still needed unchanged to find each group's
    // beginning and size.
    std::vector<std::size_t> next(start.begin(), start.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        if (group[i] >= 0) {
            // Places each y value at the next free position of its group, which makes every group
            // one contiguous stretch that Compute can take as an array. Samples keep their
            // original order within a group.
            sortedY[next[static_cast<std::size_t>(group[i])]++] = yValues[i];
        }
    }
    for (std::size_t g = 0; g < groups; ++g) {
        const std::size_t size = start[g + 1] - start[g];
        // The above group's histogram has the slot after the last bin of the capacity.
        CIstogramma& row = m_rows[g + 1 == groups ? m_rows.size() - 1 : g];
        if (size >= 2) {
            row.Compute(sortedY.data() + start[g], static_cast<int>(size), sampleTime, yBins, yLow,
                        yHigh, smooth);
        } else {
            row.ResetToEmpty();
        }
    }
    // Bins beyond this computation's hold nothing from an earlier, wider one.
    for (std::size_t g = groups - 1; g + 1 < m_rows.size(); ++g) {
        // With a capacity of 10 and 4 x bins, rows 0 to 4 hold the below group and the bins, rows
        // 5 to 10 are emptied here and row 11 keeps the above group.
        m_rows[g].ResetToEmpty();
    }
}

void CIstogramma::StoreSummary(const float* values, std::size_t n, double lo, double hi, int valid,
                               int below, int above, double sum, float smallest, float largest) {
    m_sampleCount = valid;
    m_minValue = smallest;
    m_maxValue = largest;
    m_belowCount = below;
    m_aboveCount = above;
    // Valid samples that are neither below nor above, which is the number of terms in sum.
    m_insideCount = valid - below - above;

    m_mean = 0;
    m_standardDeviation = 0;
    // The deviation divides by the count less one, so a single inside sample would divide by zero;
    // with fewer than two, both figures stay 0.
    if (m_insideCount >= 2) {
        m_mean = static_cast<float>(sum / m_insideCount);
        const double mean = m_mean;
        double squares = 0.0;
        for (std::size_t i = 0; i < n; ++i) {
            const float v = values[i];
            // Has to select the same samples as the binning pass, since the divisor comes from its
            // counts. A value that is not a number fails both comparisons and is skipped.
            if (v >= lo && v < hi) {
                const double d = v - mean;
                squares += d * d;
            }
        }
        // Sample standard deviation: the values 1 and 3 have mean 2 and squares summing to 2,
        // which gives the square root of 2 / 1, about 1.41.
        m_standardDeviation = static_cast<float>(std::sqrt(squares / (m_insideCount - 1)));
    }
}

void CIstogramma::FinishBins(int bins, float lo, float hi, bool withBinMaxima, bool smooth) {
    const int total = m_sampleCount;
    const int t = m_sampleTime;
    m_maxCount = m_maxTime = m_maxPercent = 0;
    m_maxBinCount = m_maxBinTime = m_maxBinPercent = 0;

    m_belowPercent = Percent(m_belowCount, total);
    m_belowTime = Time(t, m_belowCount);
    m_abovePercent = Percent(m_aboveCount, total);
    m_aboveTime = Time(t, m_aboveCount);
    // The maxima start from the two outer groups and are raised by the bins in the loop below.
    m_maxPercent = std::max(m_belowPercent, m_abovePercent);
    m_maxTime = std::max(m_belowTime, m_aboveTime);
    // Compute passes true and Compute2D false, so after a two-channel pass the largest count and
    // the bins-alone maxima stay 0.
    if (withBinMaxima) {
        m_maxCount = static_cast<float>(std::max(m_belowCount, m_aboveCount));
    }

    const double low = lo;
    const double width = static_cast<double>(hi) - low;
    const bool normal = m_insideCount >= 2;
    for (int j = 0; j < bins; ++j) {
        const auto k = static_cast<std::size_t>(j);
        const int c = m_counts[k];
        // Calculated from the bin number and not by adding up a step, so rounding errors do not
        // accumulate. For a range of 0 to 10 in 5 bins, bin 3 starts at 6.
        m_edges[k] = static_cast<float>(low + width * j / bins);
        m_percents[k] = Percent(c, total);
        m_times[k] = Time(t, c);
        m_maxPercent = std::max(m_maxPercent, m_percents[k]);
        m_maxTime = std::max(m_maxTime, m_times[k]);
        if (withBinMaxima) {
            m_maxCount = std::max(m_maxCount, static_cast<float>(c));
            m_maxBinCount = std::max(m_maxBinCount, static_cast<float>(c));
            m_maxBinPercent = std::max(m_maxBinPercent, m_percents[k]);
            m_maxBinTime = std::max(m_maxBinTime, m_times[k]);
        }
        // The normal curve is read at the middle of the bin: 7 for the bin from 6 to 8.
        const auto centre = static_cast<float>(low + width * (j + 0.5) / bins);
        // This is the share of a tenth of a standard deviation at the centre, whatever the width
        // of the bin, so these percentages do not add up to 100 over the bins.
        m_normalPercents[k] =
            normal ? 100.0f * NormalIntervalFraction(centre, m_mean, m_standardDeviation) : 0.0f;
    }
    const auto used = static_cast<std::size_t>(bins);
    // The arrays keep their full capacity, so entries left by an earlier computation with more
    // bins are cleared. The counts were already cleared before binning.
    std::fill(m_edges.begin() + static_cast<std::ptrdiff_t>(used), m_edges.end(), 0.0f);
    std::fill(m_percents.begin() + static_cast<std::ptrdiff_t>(used), m_percents.end(), 0.0f);
    std::fill(m_times.begin() + static_cast<std::ptrdiff_t>(used), m_times.end(), 0.0f);
    std::fill(m_normalPercents.begin() + static_cast<std::ptrdiff_t>(used), m_normalPercents.end(),
              0.0f);

    // Averages each inner bin with its two neighbours; the first and last bins keep their values.
    // Only the percentages change, and the maxima were taken before, so they can exceed every
    // smoothed bin.
    if (smooth && bins > 2) {
        float previous = m_percents[0];
        for (std::size_t k = 1; k + 1 < used; ++k) {
            // The unsmoothed value is saved before it is overwritten, because the next bin needs
            // it as its left neighbour. Percentages 10, 40, 10, 0 become 10, 20, 16.7, 0.
            const float current = m_percents[k];
            m_percents[k] = (previous + current + m_percents[k + 1]) / 3.0f;
            previous = current;
        }
    }
}

float CIstogramma::GetBinPercent(int i) const {
    // Checked against the capacity, not the bins of the last computation; the unused entries in
    // between hold 0.
    return i >= 0 && i < m_binCapacity ? m_percents[static_cast<std::size_t>(i)] : 0.0f;
}

float CIstogramma::GetBinTime(int i) const {
    return i >= 0 && i < m_binCapacity ? m_times[static_cast<std::size_t>(i)] : 0.0f;
}

float CIstogramma::GetBinLowEdge(int i) const {
    return i >= 0 && i < m_binCapacity ? m_edges[static_cast<std::size_t>(i)] : 0.0f;
}

float CIstogramma::GetBinNormalPercent(int i) const {
    return i >= 0 && i < m_binCapacity ? m_normalPercents[static_cast<std::size_t>(i)] : 0.0f;
}

int CIstogramma::GetBinCount(int i) const {
    return i >= 0 && i < m_binCapacity ? m_counts[static_cast<std::size_t>(i)] : 0;
}

float CIstogramma::GetRowMax(int i) const {
    const CIstogramma* row = GetBinHistogram(i);
    // The maximum covers all the bin's valid y values, including those outside the y range.
    return row != nullptr ? row->m_maxValue : 0.0f;
}

const CIstogramma* CIstogramma::GetBinHistogram(int i) const {
    if (!m_twoDimensional || i < 0 || i >= m_binCapacity) {
        return nullptr;
    }
    // Entry 0 belongs to the below group, so bin i is one further on. A bin beyond those last
    // computed gives an emptied histogram, not null.
    return &m_rows[static_cast<std::size_t>(i) + 1];
}

const CIstogramma* CIstogramma::GetBelowHistogram() const {
    return m_twoDimensional ? &m_rows.front() : nullptr;
}

const CIstogramma* CIstogramma::GetAboveHistogram() const {
    return m_twoDimensional ? &m_rows.back() : nullptr;
}

void CIstogramma::SetClasses(int edgeCount, const int32_t* edges) {
    // The old classes go first, so invalid arguments leave the histogram without classes.
    FreeClasses();
    if (edgeCount < 0 || (edges == nullptr && edgeCount > 0)) {
        return;
    }
    m_classEdges.assign(edges, edges + edgeCount);
    // One class more than there are edges. The values stay 0 until the next Compute fills them.
    m_classValues.assign(static_cast<std::size_t>(edgeCount) + 1, 0.0f);
    m_hasClasses = true;
}

void CIstogramma::FreeClasses() {
    m_hasClasses = false;
    m_classEdges.clear();
    m_classValues.clear();
}

bool CIstogramma::HasClasses() const {
    // With zero edges this is false, although GetClassPercent still answers for the single class
    // 0.
    return m_hasClasses && !m_classEdges.empty();
}

bool CIstogramma::GetClassPercent(int i, float& value) const {
    if (!m_hasClasses || i < 0 || static_cast<std::size_t>(i) >= m_classValues.size()) {
        return false;
    }
    value = m_classValues[static_cast<std::size_t>(i)];
    return true;
}

bool CIstogramma::FormatClassPercent(int i, std::string& text, const char* format) const {
    float value = 0;
    if (format == nullptr || !GetClassPercent(i, value)) {
        return false;
    }
    // The caller's format may be a channel's, read from a database: checked.
    text = platform::FormatDouble(format, static_cast<double>(value), "%.1f") + "%";
    return true;
}

std::string& CIstogramma::FormatClassTip(std::string& out, float lowEdge, float highEdge,
                                         std::string_view channelUnit, float value,
                                         std::string_view valueUnit) {
    FormatBinTooltip(out, lowEdge, highEdge, channelUnit, value, valueUnit);
    return out;
}

float NormalIntervalFraction(float x, float mean, float standardDeviation) {
    const float z = (x - mean) / standardDeviation;
    // Also covers a deviation of 0: x equal to the mean gives a z that is not a number, and any
    // other x an infinite one, so both yield 0.
    if (std::isnan(z) || z < -10.0f || z >= 10.0f) {
        return 0.0f;
    }
    if (z < -3.4) {
        // Straight line from 0 at z = -10 up to 0.0002 at z = -3.4; halfway, at -6.7, it gives
        // 0.0001.
        return (z + 10.0f) * 0.0002f / 6.6f;
    }
    if (z >= 3.4) {
        // The mirror image of the lower tail, falling from 0.0002 at z = 3.4 to 0 at z = 10.
        return 0.0002f - (z - 3.4f) * 0.0002f / 6.6f;
    }
    // The added 0.05 keeps a z that lies on a table row from being cut to the row before when the
    // product rounds to just under a whole number.
    int e = static_cast<int>((z + 3.4) * 10.0 + 0.05);
    // Row e + 1 is read as well, so e must stop one short of the last row, 68.
    e = std::clamp(e, 0, 67);
    const auto k = static_cast<std::size_t>(e);
    const double d0 = kNormalDifferences[k];
    const double d1 = kNormalDifferences[k + 1];
    // For z = 1.05 the row is 44 (z = 1.0), with differences 0.0254 and 0.0230; halfway between
    // them the result is 0.0242.
    return static_cast<float>(d0 + (d1 - d0) * (z - RowZ(e)) / (RowZ(e + 1) - RowZ(e)));
}

std::string FormatOneDecimal(float value) {
    if (!std::isfinite(value)) {
        // Infinities and values that are not a number have no digits to split, so they are printed
        // directly.
        return platform::FormatC("%g", static_cast<double>(value));
    }
    std::string out;
    if (value < 0.0f) {
        out = "-";
        // The rest works on the absolute value, so halves round away from zero for negative
        // numbers.
        value = -value;
    }
    float whole = std::trunc(value);
    const float fraction = value - whole;
    if (fraction == 0.0f) {
        return out + platform::FormatC("%.0f", static_cast<double>(whole));
    }
    const float tenths = 10.0f * fraction;
    float digit = std::trunc(tenths);
    const float rest = tenths - digit;
    // Looks at the second decimal digit only and rounds up from 5.
    if (rest != 0.0f && std::trunc(10.0f * rest) >= 5.0f) {
        digit += 1.0f;
        // A tenth rounded up to 10 carries into the whole part: 9.97 has digit 9 and rest 0.7,
        // which becomes digit 0 and whole 10, printed as "10". This must happen before the whole
        // part is written.
        if (digit >= 10.0f) {
            digit = 0.0f;
            whole += 1.0f;
        }
    }
    out += platform::FormatC("%.0f", static_cast<double>(whole));
    if (digit != 0.0f) {
        out += '.';
        out += static_cast<char>('0' + static_cast<int>(digit));
    }
    return out;
}

void JoinBinTooltipText(std::string& out, std::string_view valueText, std::string_view valueUnit,
                        std::string_view lowText, std::string_view highText,
                        std::string_view channelUnit) {
    // Built in a separate string because the views may refer to the text held by out; out is
    // replaced only after all parts have been copied.
    std::string text;
    // The 7 is the length of the separators: three blanks, the three characters around the
    // underscore and the blank before the channel unit.
    text.reserve(valueText.size() + valueUnit.size() + lowText.size() + highText.size() +
                 channelUnit.size() + 7);
    text.append(valueText).append(valueUnit).append("   ");
    text.append(lowText).append(" _ ").append(highText).append(" ").append(channelUnit);
    out = std::move(text);
}

void FormatHistogramClassText(std::string& out, std::string_view percentText,
                              std::string_view percentUnit, std::string_view lowText,
                              std::string_view highText, std::string_view unit) {
    JoinBinTooltipText(out, percentText, percentUnit, lowText, highText, unit);
}

void FormatBinTooltip(std::string& out, float lowEdge, float highEdge, std::string_view channelUnit,
                      float value, std::string_view valueUnit) {
    // The strings made by FormatOneDecimal live until the call returns, so the views of them stay
    // valid. A value of 12.34 in "%" with edges 10 and 20 in "mm" gives "12.3%   10 _ 20 mm".
    JoinBinTooltipText(out, FormatOneDecimal(value), valueUnit, FormatOneDecimal(lowEdge),
                       FormatOneDecimal(highEdge), channelUnit);
}
