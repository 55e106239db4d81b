#pragma once
// The points of the suspension window's time traces, one per plot column. A chart draws up to
// three traces of each calculator, and the calculators of one segment show the same times, so
// each column's time is worked out once per segment and where it falls on the samples once per
// calculator, until Reset: then each trace only reads its series.

#include "platform/Rect.h"
#include "vehicle/CCalcoliSospensioni.h"

#include <cstdint>
#include <span>
#include <vector>

class CTLXTratto;

class CTimeTracePoints {
public:
    // Forgets what was worked out: before a chart, whose plot or segments may have changed.
    void Reset();
    // The points of the series of the calculator across plot: from the column after its left
    // edge to its right edge, each column that shows a time of the calculator's segment, up to
    // the first whose pixel cannot be had or lies past the last sample. The mapping is set as the
    // series' setter sets it. Valid until the next call.
    [[nodiscard]] std::span<const CPoint> Trace(CCalcoliSospensioni& calculator,
                                                CCalcoliSospensioni::TraceSeries series,
                                                const CRect& plot);

private:
    // The columns of the plot that show a time of one segment, with their times.
    struct SColumns {
        const CTLXTratto* segment = nullptr;
        std::vector<int> x;
        std::vector<std::uint32_t> times;
    };
    // The index in m_columns of the segment's columns, worked out when missing.
    [[nodiscard]] std::size_t ColumnsOf(const CTLXTratto& segment, const CRect& plot);

    CRect m_plot;
    std::vector<SColumns> m_columns; // the first m_columnsUsed are worked out
    std::size_t m_columnsUsed = 0;
    const CCalcoliSospensioni* m_spotsOf = nullptr;
    std::size_t m_spotsOn = 0; // the columns m_spots were located for
    std::vector<CCalcoliSospensioni::SSampleSpot> m_spots;
    std::vector<int> m_pixels;
    std::vector<CPoint> m_points;
};
