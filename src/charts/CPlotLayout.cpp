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

} // namespace

void CPlotLayout::Clear() {
    m_xScaleRows.clear();
    m_leftScaleColumns.clear();
    m_rightScaleColumns.clear();
    m_splitBandRows.clear();
    m_triggerBoxes.clear();
    m_xScaleSwatches.clear();
}

int CPlotLayout::FindXAxisRow(CPoint point, CRect& found) const {
    return FindFirst(m_xScaleRows, point, found);
}

int CPlotLayout::FindXAxisSwatch(CPoint point, CRect& found) const {
    return FindFirst(m_xScaleSwatches, point, found);
}
