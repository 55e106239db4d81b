/*
 * Puts the slider on an axis made of the enabled laps' totals and gives each band the whole of its
 * segment's first lap. PlaceCheckButtons needs the cells' hit rectangles already laid out; the
 * click, drag and cursor methods then test the pointer against those rectangles. Clicks and drags
 * change the document and leave bands and cells as they are.
 */
#include "panels/CXTLXRangeSliderSnapOn.h"

#include "app/core/IPanelDocument.h"
#include "data/CTLXTratto.h"

#include <algorithm>
#include <cmath>

panels::RangeAxis CXTLXRangeSliderSnapOn::Axis() const {
    return DistanceBase() ? panels::RangeAxis::EnabledDistance : panels::RangeAxis::EnabledTime;
}

// Makes the same DistanceBase choice as Axis, so the maximum and the cell fields read for that
// axis stay in one unit.
double CXTLXRangeSliderSnapOn::AxisMaximum() const {
    return DistanceBase() ? static_cast<double>(m_range->enabledLength)
                          : static_cast<double>(m_range->enabledTimeMs);
}

void CXTLXRangeSliderSnapOn::SpanBand(SSegmentBand& band) const {
    const int lap = band.segment->GetFirstLap();
    // A lap index without a cell gives an empty span at 0 instead of indexing past m_cells.
    if (lap < 0 || lap >= static_cast<int>(m_cells.size())) {
        (void)band.SetSpan(0.0, 0.0);
        return;
    }
    const SLapCell& cell = m_cells[static_cast<std::size_t>(lap)];
    if (DistanceBase()) {
        const double start = cell.enabledStartDistance;
        (void)band.SetSpan(start, std::min(start + cell.enabledLength, m_range->maximum));
        return;
    }
    // The time end stops at the maximum cut to whole milliseconds: start 60000, duration 30000.6
    // and maximum 90000.6 give an end of 90000.
    const double start = cell.enabledStartTimeMs;
    (void)band.SetSpan(start,
                       std::min(start + cell.enabledDurationMs, std::trunc(m_range->maximum)));
}

void CXTLXRangeSliderSnapOn::PlaceCheckButtons() {
    const panels::SRangeSliderGeometry g = CurrentGeometry();
    const int inset = DistanceBase() ? 2 : 1;
    for (SLapCell& cell : m_cells) {
        if (cell.hit.IsRectEmpty()) {
            continue;
        }
        const int x = cell.hit.left;
        cell.checkButton = CRect(x + inset, g.zoom.top, x + 17, g.plot.top - 1);
        // Overwrites the label the layout made, which would run under the box: with x = 100 the
        // text starts at 117.
        cell.label = CRect(x + 17, g.zoom.top, cell.hit.right, g.plot.top - 1);
        // A box that does not fit its cell is neither drawn nor clicked.
        if (cell.checkButton.right > cell.hit.right) {
            cell.checkButton.SetRectEmpty();
        }
    }
}

bool CXTLXRangeSliderSnapOn::ClickCheckButton(CPoint point) {
    for (std::size_t lap = 0; lap < m_cells.size(); ++lap) {
        if (!m_cells[lap].checkButton.PtInRect(point)) {
            continue;
        }
        // A cell's index is its lap number. Hiding needs the id of the segment shown for the lap,
        // showing needs the lap itself.
        const int segmentId = ShownSegmentOfLap(static_cast<int>(lap));
        if (segmentId >= 0) {
            m_document->HideLap(m_test, segmentId, Notify::Yes);
        } else {
            (void)m_document->ShowLap(m_test, static_cast<int>(lap), Notify::Yes);
        }
        return true;
    }
    return false;
}

void CXTLXRangeSliderSnapOn::DragBand(int x) {
    if (m_draggedBand < 0 || m_draggedBand >= static_cast<int>(m_bands.size())) {
        return;
    }
    CTLXTratto* segment = m_bands[static_cast<std::size_t>(m_draggedBand)].segment;
    if (segment == nullptr) {
        return;
    }
    SetHandCursor(kClosedHandCursor);
    // The pointer's cell: x' is the pointer less the offset from the band's centre.
    const int pointerX = x + m_dragOffset.x;
    for (std::size_t lap = 0; lap < m_cells.size(); ++lap) {
        const SLapCell& cell = m_cells[lap];
        // Cells are half open, so a pixel on a shared edge belongs to the right-hand cell alone.
        if (cell.hit.IsRectEmpty() || pointerX < cell.hit.left || pointerX >= cell.hit.right) {
            continue;
        }
        // Pointer moves inside the lap where the segment already starts send nothing to the
        // document.
        if (segment->GetWindowStartTime() != static_cast<std::uint32_t>(cell.startTimeMs)) {
            m_document->SetSegmentLap(segment, static_cast<int>(lap), 0);
        }
        return;
    }
}

bool CXTLXRangeSliderSnapOn::OpenHandAt(CPoint point) const {
    if (BandAt(point) < 0) {
        return false;
    }
    // A check box lying over a band takes the click, so no open hand is offered there.
    return std::none_of(m_cells.begin(), m_cells.end(),
                        [&](const SLapCell& cell) { return cell.checkButton.PtInRect(point); });
}
