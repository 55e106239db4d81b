#include "charts/TraceDecimation.h"

#include "charts/CChan.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/SampleSummary.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace charts {

namespace {

// The points of one column, at x, written into arrays with room for four per column.
class CColumnWriter {
public:
    CColumnWriter(float* x, float* y, std::size_t& count, float at)
        : m_x(x), m_y(y), m_count(count), m_at(at) {}

    void Add(float y) {
        // A repeat would be a line of no length; a NaN never repeats, so a gap stays a gap.
        if (m_inColumn > 0 && y == m_last) {
            return;
        }
        m_x[m_count] = m_at;
        m_y[m_count] = y;
        ++m_count;
        m_last = y;
        ++m_inColumn;
    }

private:
    float* m_x;
    float* m_y;
    std::size_t& m_count;
    float m_at;
    float m_last = 0.0F;
    int m_inColumn = 0;
};

void WriteColumn(std::span<const float> samples, const data::CSampleSummary& summary,
                 std::size_t first, std::size_t last, CColumnWriter& column) {
    const float a = samples[first];
    const float b = samples[last - 1];
    column.Add(a);
    if (last - first > 2) {
        const data::SSampleRange r = summary.MinMax(first, last);
        if (!r.IsEmpty()) {
            // The nearer extreme first: the column is drawn down and up once, not three times.
            const bool maxFirst = r.max - a < a - r.min;
            column.Add(maxFirst ? r.max : r.min);
            column.Add(maxFirst ? r.min : r.max);
        }
    }
    column.Add(b);
}

// The points of every column into x and y, which have room for 4 per column; answers how many.
std::size_t DecimateInto(std::span<const float> samples, const data::CSampleSummary& summary,
                         std::span<const std::size_t> bounds, float x0, float x1, float* x,
                         float* y) {
    std::size_t count = 0;
    const std::size_t columns = bounds.size() - 1;
    const double span = static_cast<double>(x1) - x0;
    std::size_t previous = 0;
    // Far enough ahead that the fetch is done when its column comes; for columns whose ends lie
    // pages apart, which the processor's own fetching ahead does not follow.
    constexpr std::size_t kAhead = 16;
    constexpr std::size_t kFarColumn = 1024;
    const bool fetch = columns > 0 && bounds.back() - bounds.front() >= kFarColumn * columns;
    for (std::size_t j = 0; j < columns; ++j) {
        if (fetch && j + kAhead < columns) {
            summary.Prefetch(bounds[j + kAhead]);
        }
        const std::size_t first = std::max(std::min(bounds[j], samples.size()), previous);
        const std::size_t last = std::max(std::min(bounds[j + 1], samples.size()), first);
        previous = last;
        if (first == last) {
            continue;
        }
        const auto at = static_cast<float>(x0 + span * static_cast<double>(j) / columns);
        CColumnWriter column(x, y, count, at);
        WriteColumn(samples, summary, first, last, column);
    }
    return count;
}

// The step of 2 x columns steps at which column j begins (its end for j = columns).
int EdgeStep(int j, int columns) {
    if (j == 0) {
        return 0;
    }
    return j == columns ? 2 * columns : 2 * j - 1;
}

} // namespace

bool ShouldDecimate(std::size_t windowSamples, int columns) {
    return columns > 0 && windowSamples > 2 * static_cast<std::size_t>(columns);
}

SDecimatedTrace DecimateColumns(std::span<const float> samples, const data::CSampleSummary& summary,
                                std::span<const std::size_t> bounds, float x0, float x1) {
    SDecimatedTrace out;
    if (bounds.size() < 2) {
        return out;
    }
    const std::size_t room = 4 * (bounds.size() - 1);
    out.x.resize(room);
    out.y.resize(room);
    const std::size_t n =
        DecimateInto(samples, summary, bounds, x0, x1, out.x.data(), out.y.data());
    out.x.resize(n);
    out.y.resize(n);
    out.penFlags.assign(n, 1);
    return out;
}

std::vector<std::size_t> SegmentColumnBounds(const CTLXTratto& segment, std::uint32_t periodMs,
                                             std::size_t sampleCount, int columns) {
    std::vector<std::size_t> bounds;
    if (columns < 1 || periodMs == 0) {
        return bounds;
    }
    const std::uint64_t p = periodMs;
    const std::uint64_t limit = segment.GetPositionTimeLimit();
    const std::uint64_t cap = std::min<std::uint64_t>(sampleCount, limit / p + 1);
    bounds.reserve(static_cast<std::size_t>(columns) + 1);
    std::uint64_t previous = 0;
    for (int j = 0; j <= columns; ++j) {
        std::uint32_t t = 0;
        // A time past the limit is still the time of the step; the cap cuts its samples off.
        (void)segment.StepToTime(t, 2 * columns, EdgeStep(j, columns));
        // The first sample at or after a column's start; after the last column's end time, the
        // one past it.
        std::uint64_t b = j < columns ? (t + p - 1) / p : t / p + 1;
        b = std::max(std::min(b, cap), previous);
        bounds.push_back(static_cast<std::size_t>(b));
        previous = b;
    }
    return bounds;
}

const std::vector<std::size_t>& CColumnBoundsCache::Get(const CTLXTratto& segment,
                                                        std::uint32_t periodMs,
                                                        std::size_t sampleCount, int columns) {
    const SKey key{&segment, periodMs, sampleCount, columns};
    for (const auto& [known, bounds] : m_entries) {
        if (known == key) {
            return bounds;
        }
    }
    m_entries.emplace_back(key, SegmentColumnBounds(segment, periodMs, sampleCount, columns));
    return m_entries.back().second;
}

void CColumnBoundsCache::Clear() {
    m_entries.clear();
}

const SDecimatedTrace& CDecimatedTraceCache::Get(std::span<const float> samples,
                                                 const data::CSampleSummary& summary,
                                                 std::span<const std::size_t> bounds) {
    const std::uint64_t serial = summary.GetSerial();
    for (SEntry& e : m_entries) {
        if (e.summary == serial && e.samples == samples.data() && e.count == samples.size() &&
            std::equal(e.bounds.begin(), e.bounds.end(), bounds.begin(), bounds.end())) {
            e.used = true;
            return e.points;
        }
    }
    SEntry& e = m_entries.emplace_back();
    e.summary = serial;
    e.samples = samples.data();
    e.count = samples.size();
    e.bounds.assign(bounds.begin(), bounds.end());
    if (bounds.size() >= 2) {
        const std::size_t room = 4 * (bounds.size() - 1);
        e.points.x.resize(room);
        e.points.y.resize(room);
        const std::size_t n =
            DecimateInto(samples, summary, bounds, 0.0F, static_cast<float>(kTraceSteps),
                         e.points.x.data(), e.points.y.data());
        e.points.x.resize(n);
        e.points.y.resize(n);
    }
    e.used = true;
    return e.points;
}

void CDecimatedTraceCache::Sweep() {
    std::erase_if(m_entries, [](const SEntry& e) { return !e.used; });
    for (SEntry& e : m_entries) {
        e.used = false;
    }
}

void CDecimatedTraceCache::Clear() {
    m_entries.clear();
}

bool MakeDecimatedTrace(const CTLXTratto& segment, int channel, int columns, CChan& trace,
                        CColumnBoundsCache* cache, CDecimatedTraceCache* traces) {
    const CTLXMisura* misura = segment.GetMisura(channel);
    if (misura == nullptr) {
        return false;
    }
    const std::span<const float> samples = misura->GetSamples();
    const std::uint32_t period = misura->GetSamplePeriod();
    if (samples.empty() || period == 0) {
        return false;
    }
    std::vector<std::size_t> own;
    if (cache == nullptr) {
        own = SegmentColumnBounds(segment, period, samples.size(), columns);
    }
    const std::vector<std::size_t>& bounds =
        cache != nullptr ? cache->Get(segment, period, samples.size(), columns) : own;
    if (bounds.empty() || !ShouldDecimate(bounds.back() - bounds.front(), columns)) {
        return false;
    }
    const data::CSampleSummary* summary = misura->GetSampleSummary();
    if (summary == nullptr) {
        return false;
    }
    if (traces != nullptr) {
        const SDecimatedTrace& kept = traces->Get(samples, *summary, bounds);
        const std::size_t n = kept.x.size();
        STraceArrays arrays;
        arrays.x = std::make_unique_for_overwrite<float[]>(std::max<std::size_t>(n, 1));
        arrays.y = std::make_unique_for_overwrite<float[]>(std::max<std::size_t>(n, 1));
        arrays.penFlags = std::make_unique_for_overwrite<int[]>(std::max<std::size_t>(n, 1));
        std::copy_n(kept.x.data(), n, arrays.x.get());
        std::copy_n(kept.y.data(), n, arrays.y.get());
        std::fill_n(arrays.penFlags.get(), n, 1);
        arrays.count = static_cast<int>(n);
        trace.SetData(std::move(arrays), 0.0F, static_cast<float>(kTraceSteps));
        return true;
    }
    // Written straight into the arrays the trace takes over: at most four points per column.
    const std::size_t room = 4 * (bounds.size() - 1);
    STraceArrays arrays;
    arrays.x = std::make_unique<float[]>(room);
    arrays.y = std::make_unique<float[]>(room);
    const std::size_t n =
        DecimateInto(samples, *summary, bounds, 0.0F, static_cast<float>(kTraceSteps),
                     arrays.x.get(), arrays.y.get());
    arrays.penFlags = std::make_unique<int[]>(std::max<std::size_t>(n, 1));
    std::fill_n(arrays.penFlags.get(), n, 1);
    arrays.count = static_cast<int>(n);
    trace.SetData(std::move(arrays), 0.0F, static_cast<float>(kTraceSteps));
    return true;
}

} // namespace charts
