/*
 * Turns a calculator's series and spectrum into one point per plot column, and keeps the results
 * in maps from one chart to the next. Trace obtains the segment's columns, gathers the values its
 * points depend on and calls MakePoints only when one of them differs; Spectrum works likewise,
 * without columns. Reset must come before each chart, because the counter it raises is what makes
 * the columns be worked out again and lets old entries be dropped.
 */
#include "vehicle/ui/CTracePoints.h"

#include "channels/CFFT.h"
#include "data/CTLXTratto.h"

#include <algorithm>

namespace {

// What was not drawn in this many charts is dropped: a window draws two time charts a paint.
constexpr std::uint64_t kKeptCharts = 8;

} // namespace

// An entry goes once its last chart is more than kKeptCharts back: at chart 20 one last used in
// chart 11 is erased (11 + 8 < 20), one from chart 12 stays.
void CTracePoints::Reset() {
    ++m_chart;
    // The spots are matched by calculator and columns' version alone, which would not show that
    // the calculator's series changed between charts.
    m_spotsOf = nullptr;
    std::erase_if(m_columns, [&](const auto& e) { return e.second.chart + kKeptCharts < m_chart; });
    std::erase_if(m_traces, [&](const auto& e) { return e.second.chart + kKeptCharts < m_chart; });
    std::erase_if(m_spectra, [&](const auto& e) { return e.second.chart + kKeptCharts < m_chart; });
}

const CTracePoints::SColumns& CTracePoints::ColumnsOf(const CTLXTratto& segment,
                                                      const CRect& plot) {
    // A missing entry is created here with chart 0, which m_chart, starting at 1, does not equal:
    // new columns are therefore worked out below.
    SColumns& columns =
        m_columns[ColumnsKey{&segment, plot.left, plot.top, plot.right, plot.bottom}];
    if (columns.chart == m_chart) {
        return columns;
    }
    columns.chart = m_chart;
    m_x.clear();
    m_times.clear();
    for (int x = plot.left + 1; x <= plot.right; ++x) {
        std::uint32_t time = 0;
        if (segment.PositionToTime(time, plot.left, plot.right, x)) {
            m_x.push_back(x);
            m_times.push_back(time);
        }
    }
    // Equal columns keep their version, and with it the traces made from them. Version 0 marks a
    // new entry, which needs a number even when it has no columns. The numbers come from one
    // counter for all entries, so a version alone tells which segment, plot and times are meant.
    if (columns.version == 0 || m_x != columns.x || m_times != columns.times) {
        columns.x.swap(m_x);
        columns.times.swap(m_times);
        columns.version = ++m_versions;
    }
    return columns;
}

void CTracePoints::MakePoints(CCalcoliSospensioni& calculator,
                              CCalcoliSospensioni::TraceSeries series, const CRect& plot,
                              const SColumns& columns, STrace& trace) {
    ++m_tracesMade;
    // The other series of the same calculator reuse the located spots, as long as they are asked
    // for in a row.
    if (m_spotsOf != &calculator || m_spotsOn != columns.version) {
        calculator.LocateTimes(columns.times, m_spots);
        m_spotsOf = &calculator;
        m_spotsOn = columns.version;
    }
    m_pixels.resize(m_spots.size());
    // Pixel i belongs to column i, and count may stop short of the last column.
    const std::size_t count = calculator.MapTrace(series, m_spots, plot.bottom, plot.top, m_pixels);
    trace.points.clear();
    trace.points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        trace.points.emplace_back(columns.x[i], m_pixels[i]);
    }
}

std::span<const CPoint> CTracePoints::Trace(CCalcoliSospensioni& calculator,
                                            CCalcoliSospensioni::TraceSeries series,
                                            const CRect& plot) {
    if (calculator.m_segment == nullptr) {
        return {};
    }
    const SColumns& columns = ColumnsOf(*calculator.m_segment, plot);
    const std::span<const float> samples = calculator.SeriesOf(series);
    const vehicle::SValueRange range = calculator.RangeOf(series);
    const SInputs inputs{columns.version,
                         calculator.GetSeriesGeneration(),
                         samples.data(),
                         samples.size(),
                         calculator.m_count,
                         calculator.m_period,
                         calculator.m_windowStart,
                         range.minimum,
                         range.maximum};
    STrace& trace = m_traces[TraceKey{&calculator, static_cast<int>(series), plot.left, plot.top,
                                      plot.right, plot.bottom}];
    // Chart 0 means the entry was only just created and holds no points, whatever its inputs say.
    if (trace.chart != 0 && trace.inputs == inputs) {
        // Kept: the calculator is left with the mapping that making the points would set.
        if (!columns.times.empty()) {
            (void)calculator.KeepTraceMapping(series, plot.bottom, plot.top);
        }
    } else {
        MakePoints(calculator, series, plot, columns, trace);
        trace.inputs = inputs;
    }
    trace.chart = m_chart;
    return trace.points;
}

std::span<const CPoint> CTracePoints::Spectrum(const CCalcoliSospensioni& calculator,
                                               const CRect& plot, float rate, float minimum,
                                               float maximum) {
    const CFFT& spectrum = calculator.GetSpectrum();
    const SSpectrumInputs inputs{calculator.GetSeriesGeneration(), spectrum.GetBinCount(), rate,
                                 minimum, maximum};
    SSpectrum& trace =
        m_spectra[SpectrumKey{&calculator, plot.left, plot.top, plot.right, plot.bottom}];
    // The calculator's generation stands for the amplitudes here: a new spectrum under an
    // unchanged generation would not be drawn.
    if (trace.chart == 0 || !(trace.inputs == inputs)) {
        ++m_tracesMade;
        trace.inputs = inputs;
        trace.points.clear();
        trace.points.reserve(static_cast<std::size_t>(std::max(plot.Width(), 0)));
        // The divisor is one more than the width: with a width of 100 and a rate of 100, column 50
        // shows 50 x 100 / 101 = 49.5.
        const float width = static_cast<float>(plot.Width() + 1);
        for (int x = plot.left; x < plot.right; ++x) {
            const float f = static_cast<float>(x - plot.left) * rate / width;
            // The result of the call is ignored, so a column whose pixel it leaves alone lies on
            // the bottom edge.
            int pixel = plot.bottom;
            (void)spectrum.GetAmplitudeAtFrequency(f, pixel, plot.bottom, plot.top, minimum,
                                                   maximum);
            trace.points.emplace_back(x, pixel);
        }
    }
    trace.chart = m_chart;
    return trace.points;
}
