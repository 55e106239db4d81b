/*
 * Turns a series into screen points, at most one per pixel column. ColumnsOf keeps the columns and
 * times of each segment for one plot rectangle, and Trace reuses the spots located last, so
 * further series of the same calculator and segment need only MapTrace. A new rectangle drops
 * both.
 */
#include "vehicle/ui/CTimeTracePoints.h"

#include "data/CTLXTratto.h"

#include <algorithm>

void CTimeTracePoints::Reset() {
    m_columnsUsed = 0;
    // Slot indices are reused after a reset, so m_spotsOn alone could match the columns of another
    // segment.
    m_spotsOf = nullptr;
}

std::size_t CTimeTracePoints::ColumnsOf(const CTLXTratto& segment, const CRect& plot) {
    if (plot != m_plot) {
        Reset();
        m_plot = plot;
    }
    for (std::size_t i = 0; i < m_columnsUsed; ++i) {
        // Found by address: if a segment's data change in place, its old columns are returned
        // until Reset or a new plot rectangle.
        if (m_columns[i].segment == &segment) {
            return i;
        }
    }
    if (m_columnsUsed == m_columns.size()) {
        m_columns.emplace_back();
    }
    SColumns& columns = m_columns[m_columnsUsed++];
    columns.segment = &segment;
    columns.x.clear();
    columns.times.clear();
    const auto width = static_cast<std::size_t>(std::max(plot.Width(), 0));
    columns.x.reserve(width);
    columns.times.reserve(width);
    for (int x = plot.left + 1; x <= plot.right; ++x) {
        std::uint32_t time = 0;
        if (segment.PositionToTime(time, plot.left, plot.right, x)) {
            columns.x.push_back(x);
            columns.times.push_back(time);
        }
    }
    return m_columnsUsed - 1;
}

std::span<const CPoint> CTimeTracePoints::Trace(CCalcoliSospensioni& calculator,
                                                CCalcoliSospensioni::TraceSeries series,
                                                const CRect& plot) {
    // The span from an earlier call refers to these points, so it must be used before the next
    // Trace.
    m_points.clear();
    if (calculator.m_segment == nullptr) {
        return m_points;
    }
    const std::size_t index = ColumnsOf(*calculator.m_segment, plot);
    const SColumns& columns = m_columns[index];
    if (m_spotsOf != &calculator || m_spotsOn != index) {
        calculator.LocateTimes(columns.times, m_spots);
        m_spotsOf = &calculator;
        m_spotsOn = index;
    }
    m_pixels.resize(m_spots.size());
    const std::size_t count = calculator.MapTrace(series, m_spots, plot.bottom, plot.top, m_pixels);
    m_points.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        m_points.emplace_back(columns.x[i], m_pixels[i]);
    }
    return m_points;
}
