#pragma once
// Where one strip chart drew its areas and items at its last layout pass; the chart set's back
// buffer keeps one per plot and its hit tests read them.

#include "platform/Rect.h"

#include <vector>

class CTLXTratto;

class CPlotLayout {
public:
    // The eight areas, set by every layout pass.
    CRect m_rcTitle;
    CRect m_rcGraph;
    CRect m_rcPlot;
    CRect m_rcReadout;
    CRect m_rcXScale;
    CRect m_rcLeftScales;
    CRect m_rcRightScales;
    CRect m_rcSplitBand;

    // The item lists, in drawing order.
    std::vector<CRect> m_xScaleRows;
    std::vector<CRect> m_leftScaleColumns;
    std::vector<CRect> m_rightScaleColumns;
    std::vector<CRect> m_splitBandRows;
    std::vector<CRect> m_triggerBoxes;
    std::vector<CRect> m_xScaleSwatches;

    // Beside the x-scale rows and swatches, the segment each stands for (the x-axis trace's
    // m_pSegment, not owned, may be null), so that a hit maps to its segment.
    std::vector<CTLXTratto*> m_xScaleRowSegments;
    std::vector<CTLXTratto*> m_xScaleSwatchSegments;

    // Append a row or a swatch with its segment.
    void AddXAxisRow(const CRect& row, CTLXTratto* segment);
    void AddXAxisSwatch(const CRect& swatch, CTLXTratto* segment);
    // The segment of x-scale row (or swatch) i; null outside the list.
    [[nodiscard]] CTLXTratto* GetXAxisRowSegment(int index) const;
    [[nodiscard]] CTLXTratto* GetXAxisSwatchSegment(int index) const;

    // Empties the six lists and the segments beside them; the eight areas stay until the next
    // layout pass.
    void Clear();
    // The index of the first x-scale row (or swatch) holding the point, with that rectangle
    // normalised in found; -1 when none.
    [[nodiscard]] int FindXAxisRow(CPoint point, CRect& found) const;
    [[nodiscard]] int FindXAxisSwatch(CPoint point, CRect& found) const;
};
