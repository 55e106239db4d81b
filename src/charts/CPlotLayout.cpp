#include "charts/CPlotLayout.h"

namespace {

int FindFirst(const std::vector<CRect>& items, CPoint point, CRect& found) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        found = items[i];
        // The y-up print mapping stores its rectangles bottom above top.
        found.NormalizeRect();
        if (found.PtInRect(point)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

CTLXTratto* SegmentAt(const std::vector<CTLXTratto*>& segments, int index) {
    if (index < 0 || index >= static_cast<int>(segments.size())) {
        return nullptr;
    }
    return segments[static_cast<std::size_t>(index)];
}

} // namespace

void CPlotLayout::Clear() {
    m_xScaleRows.clear();
    m_leftScaleColumns.clear();
    m_rightScaleColumns.clear();
    m_splitBandRows.clear();
    m_triggerBoxes.clear();
    m_xScaleSwatches.clear();
    m_xScaleRowSegments.clear();
    m_xScaleSwatchSegments.clear();
}

void CPlotLayout::AddXAxisRow(const CRect& row, CTLXTratto* segment) {
    m_xScaleRows.push_back(row);
    m_xScaleRowSegments.push_back(segment);
}

void CPlotLayout::AddXAxisSwatch(const CRect& swatch, CTLXTratto* segment) {
    m_xScaleSwatches.push_back(swatch);
    m_xScaleSwatchSegments.push_back(segment);
}

CTLXTratto* CPlotLayout::GetXAxisRowSegment(int index) const {
    return SegmentAt(m_xScaleRowSegments, index);
}

CTLXTratto* CPlotLayout::GetXAxisSwatchSegment(int index) const {
    return SegmentAt(m_xScaleSwatchSegments, index);
}

int CPlotLayout::FindXAxisRow(CPoint point, CRect& found) const {
    return FindFirst(m_xScaleRows, point, found);
}

int CPlotLayout::FindXAxisSwatch(CPoint point, CRect& found) const {
    return FindFirst(m_xScaleSwatches, point, found);
}
