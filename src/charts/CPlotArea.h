#pragma once
// The back buffer of a chart view: one plot layout per plot of the last rendering, and the hit
// tests the document turns mouse events into. The buffer itself comes with the chart set.

#include "charts/CPlotLayout.h"
#include "platform/Rect.h"

#include <vector>

class CDC;

// A hit of the x-scale strip or of the swatches: the plot, the area that holds the point
// (logical units, normalised) and the item index (-1 when the point is on no item).
struct SPlotItemHit {
    int plot = -1;
    int item = -1;
    CRect area;
};

class CPlotArea {
public:
    // Replaces the layouts by n empty ones (none for n <= 0).
    void AllocLayouts(int n);
    void FreeLayouts() { m_layouts.clear(); }
    [[nodiscard]] int GetLayoutCount() const { return static_cast<int>(m_layouts.size()); }
    // None outside 0..count-1.
    [[nodiscard]] CPlotLayout* GetLayout(int index);
    [[nodiscard]] const CPlotLayout* GetLayout(int index) const;

    // The point is in device units of dc; the areas are tested in its logical units. Each
    // answers the first plot that holds the point, or -1.
    // The graph rectangle.
    [[nodiscard]] int FindPlotAtPoint(const CDC& dc, CPoint point, CRect& graph) const;
    // The x-scale strip, with the x-scale row as item.
    [[nodiscard]] int FindXAxisAtPoint(const CDC& dc, CPoint point, int& item, CRect& strip,
                                       CRect& row) const;
    // The plot rectangle, with the x-scale swatch as item.
    [[nodiscard]] int FindXAxisSwatchAtPoint(const CDC& dc, CPoint point, int& item, CRect& plot,
                                             CRect& swatch) const;

    // The same tests with their answers in one record.
    [[nodiscard]] SPlotItemHit HitXAxis(const CDC& dc, CPoint point) const;
    [[nodiscard]] SPlotItemHit HitXAxisSwatch(const CDC& dc, CPoint point) const;

private:
    std::vector<CPlotLayout> m_layouts;
};
