#pragma once
// Traces of long windows reduced to what a plot's pixel columns can show: per column the first,
// smallest, largest and last sample, the extremes answered by the channel's min/max summary, so
// that a trace costs what the plot is wide and not what the window holds. Drawn through the chart
// engine, each column covers the pixels that drawing every sample would (smallest to largest,
// joined to its neighbours), and a spike of one sample stays in its column however the window
// pans. Windows of few samples keep the trace of equal steps.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

class CChan;
class CTLXTratto;

namespace data {
class CSampleSummary;
}

namespace charts {

// Points of the traces made of equal steps, and the x range of every channel trace (0 .. 2000).
inline constexpr int kTraceSteps = 2000;

// A trace as CChan::SetData takes it.
struct SDecimatedTrace {
    std::vector<float> x;
    std::vector<float> y;
    std::vector<int> penFlags; // every one 1: NaN values make the gaps, as the engine draws them
};

// True when a window of that many samples is drawn per column: it holds more than twice as many
// samples as the plot has columns.
[[nodiscard]] bool ShouldDecimate(std::size_t windowSamples, int columns);

// Column j (0 .. bounds.size() - 2) gathers the samples bounds[j] .. bounds[j + 1] - 1 (the
// bounds never fall; indices past the samples are cut off). Its points stand at
// x0 + (x1 - x0) * j / columns: its first sample, the extreme nearer to it, the other extreme,
// its last sample, each left out where it repeats the value before it in the column. A column
// of NaN samples only gives its first and last (NaN: a gap); a column without samples gives
// nothing, so its neighbours are joined across it as a drawing of every sample would join them.
// summary must have been built over samples.
[[nodiscard]] SDecimatedTrace DecimateColumns(std::span<const float> samples,
                                              const data::CSampleSummary& summary,
                                              std::span<const std::size_t> bounds, float x0,
                                              float x1);

// The column bounds (columns + 1 of them) of the segment's visible window for samples of that
// period (ms) whose first is at time 0: as the engine rounds, column j takes the times from
// window fraction (j - 0.5) / columns to (j + 0.5) / columns, the first column from 0, the last
// up to 1 inclusive; the fractions become times through CTLXTratto::StepToTime with 2 x columns
// steps (time or distance base, snap on or off). Samples past the segment's position limit
// (CTLXTratto::GetPositionTimeLimit) or past sampleCount belong to no column. Empty for columns
// below 1 or a period of 0.
[[nodiscard]] std::vector<std::size_t> SegmentColumnBounds(const CTLXTratto& segment,
                                                           std::uint32_t periodMs,
                                                           std::size_t sampleCount, int columns);

// Column bounds made once per segment, sample period, sample count and width: the traces of one
// segment share them, so a build of many measures maps the window's times once. Holds segment
// addresses: cleared by its owner when a build starts.
class CColumnBoundsCache {
public:
    [[nodiscard]] const std::vector<std::size_t>&
    Get(const CTLXTratto& segment, std::uint32_t periodMs, std::size_t sampleCount, int columns);
    void Clear();

private:
    struct SKey {
        const CTLXTratto* segment = nullptr;
        std::uint32_t period = 0;
        std::size_t count = 0;
        int columns = 0;
        bool operator==(const SKey&) const = default;
    };
    // A build has a handful of segments and periods: a list searched in order.
    std::vector<std::pair<SKey, std::vector<std::size_t>>> m_entries;
};

// The points of decimated traces kept from one build to the next: a trace whose summary (so its
// samples) and column bounds are those of a kept one takes its points again instead of walking
// its columns. Keeps what was asked for since the last Sweep and the sweep before.
class CDecimatedTraceCache {
public:
    // The points of the samples' columns (DecimateColumns over 0 .. kTraceSteps, without pen
    // flags), made when not kept. summary must have been built over samples.
    [[nodiscard]] const SDecimatedTrace& Get(std::span<const float> samples,
                                             const data::CSampleSummary& summary,
                                             std::span<const std::size_t> bounds);
    // Drops the traces not asked for since the last sweep: called once a build is done.
    void Sweep();
    void Clear();

private:
    struct SEntry {
        std::uint64_t summary = 0; // its serial
        const float* samples = nullptr;
        std::size_t count = 0;
        std::vector<std::size_t> bounds;
        SDecimatedTrace points;
        bool used = false;
    };
    // A build shows a few dozen traces: a list searched in order.
    std::vector<SEntry> m_entries;
};

// The samples of channel n of the segment (CTLXTratto::GetMisura) for a graph columns pixels
// wide, attached to the trace as owned arrays with the x range 0 .. kTraceSteps. False, the trace
// untouched, when the channel has no samples or no period or when its visible window holds no
// more than twice as many samples as columns (ShouldDecimate): the caller then makes the trace
// of kTraceSteps equal steps. The summary is built on the first call for the channel. With a
// cache, the column bounds come from it (and go into it); with traces, the points too.
// User-interface thread (the test's summaries are).
[[nodiscard]] bool MakeDecimatedTrace(const CTLXTratto& segment, int channel, int columns,
                                      CChan& trace, CColumnBoundsCache* cache = nullptr,
                                      CDecimatedTraceCache* traces = nullptr);

} // namespace charts
