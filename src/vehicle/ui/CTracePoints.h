#pragma once
// The points of the suspension window's time and spectrum traces, one per plot column. A chart
// draws up to three time traces of each calculator and the calculators of one segment show the
// same times, so each column's time is worked out once per segment and chart, and where it falls
// on the samples once per calculator. A trace whose columns and calculator are unchanged since
// an earlier chart (the charts are drawn again on every cursor move) keeps its points.

#include "platform/Rect.h"
#include "vehicle/CCalcoliSospensioni.h"

#include <cstdint>
#include <map>
#include <span>
#include <tuple>
#include <vector>

class CTLXTratto;

class CTracePoints {
public:
    // Starts a chart: the segments' columns are worked out again when next asked for, as the
    // plot or a segment's zoom may have changed since the last one.
    void Reset();
    // The points of the series of the calculator across plot: from the column after its left
    // edge to its right edge, each column that shows a time of the calculator's segment, up to
    // the first whose pixel cannot be had or lies past the last sample. The mapping is set as the
    // series' setter sets it. Valid until the next call.
    [[nodiscard]] std::span<const CPoint> Trace(CCalcoliSospensioni& calculator,
                                                CCalcoliSospensioni::TraceSeries series,
                                                const CRect& plot);
    // The spectrum of the calculator across plot, from its left edge to the column before its
    // right edge: column x shows the frequency (x - left) x rate / (width + 1) on the scale
    // minimum .. maximum (dB). Valid until the next call.
    [[nodiscard]] std::span<const CPoint> Spectrum(const CCalcoliSospensioni& calculator,
                                                   const CRect& plot, float rate, float minimum,
                                                   float maximum);
    // How many traces were made rather than kept, since construction.
    [[nodiscard]] int GetTracesMade() const { return m_tracesMade; }

private:
    // The columns of a plot that show a time of one segment, with their times. The version
    // changes whenever they do.
    struct SColumns {
        std::vector<int> x;
        std::vector<std::uint32_t> times;
        std::uint64_t version = 0;
        std::uint64_t chart = 0; // the chart that last worked them out
    };
    using ColumnsKey = std::tuple<const CTLXTratto*, int, int, int, int>;
    // Everything a trace's points depend on besides its columns' version.
    struct SInputs {
        std::uint64_t columns = 0;
        std::uint64_t generation = 0;
        const float* samples = nullptr;
        std::size_t size = 0;
        std::uint32_t count = 0;
        std::uint16_t period = 0;
        std::uint32_t windowStart = 0;
        float minimum = 0.0F;
        float maximum = 0.0F;
        bool operator==(const SInputs&) const = default;
    };
    struct STrace {
        SInputs inputs;
        std::vector<CPoint> points;
        std::uint64_t chart = 0; // the chart that last drew it
    };
    using TraceKey = std::tuple<const CCalcoliSospensioni*, int, int, int, int, int>;
    struct SSpectrumInputs {
        std::uint64_t generation = 0;
        std::uint32_t bins = 0;
        float rate = 0.0F;
        float minimum = 0.0F;
        float maximum = 0.0F;
        bool operator==(const SSpectrumInputs&) const = default;
    };
    struct SSpectrum {
        SSpectrumInputs inputs;
        std::vector<CPoint> points;
        std::uint64_t chart = 0;
    };
    using SpectrumKey = std::tuple<const CCalcoliSospensioni*, int, int, int, int>;

    [[nodiscard]] const SColumns& ColumnsOf(const CTLXTratto& segment, const CRect& plot);
    void MakePoints(CCalcoliSospensioni& calculator, CCalcoliSospensioni::TraceSeries series,
                    const CRect& plot, const SColumns& columns, STrace& trace);

    std::uint64_t m_chart = 1;
    std::uint64_t m_versions = 0;
    std::map<ColumnsKey, SColumns> m_columns;
    std::map<TraceKey, STrace> m_traces;
    std::map<SpectrumKey, SSpectrum> m_spectra;
    std::vector<int> m_x;
    std::vector<std::uint32_t> m_times;
    const CCalcoliSospensioni* m_spotsOf = nullptr;
    std::uint64_t m_spotsOn = 0; // the columns' version m_spots were located for
    std::vector<CCalcoliSospensioni::SSampleSpot> m_spots;
    std::vector<int> m_pixels;
    int m_tracesMade = 0;
};
