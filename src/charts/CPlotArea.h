#pragma once
// The back buffer of a chart view: a memory context holding the rendered charts, one plot layout
// per plot of the last rendering, and the hit tests the document turns mouse events into.

#include "charts/CPlotLayout.h"
#include "platform/Rect.h"

#include <memory>
#include <vector>

class CBitmap;
class CDC;
class CTLXTratto;

// A hit of the x-scale strip or of the swatches: the plot, the area that holds the point
// (logical units, normalised) and the item index (-1 when the point is on no item).
struct SPlotItemHit {
    int plot = -1;
    int item = -1;
    CRect area;
};

class CPlotArea {
public:
    // The two item lists of the x scales that record a segment.
    enum class XAxisItem { Row, Swatch };

    CPlotArea();
    ~CPlotArea();
    CPlotArea(const CPlotArea&) = delete;
    CPlotArea& operator=(const CPlotArea&) = delete;

    // A memory context compatible with target and a bitmap of the rectangle's width and height
    // selected into it (black, MM_TEXT, origin at the bitmap's top-left). False, and nothing
    // made, when a buffer exists, when the rectangle has no width or no height (a minimised
    // window) or when the bitmap cannot be made.
    [[nodiscard]] bool CreateBuffer(CDC& target, const CRect& rect);
    // The same, with the pixels inside painted (buffer pixels) left unset: the caller paints
    // every one of them before the buffer is read.
    [[nodiscard]] bool CreateBuffer(CDC& target, const CRect& rect, const CRect& painted);
    // Deletes the context and the bitmap; the layouts stay.
    void ReleaseBuffer();
    // The memory context while the buffer exists, else null.
    [[nodiscard]] CDC* GetBufferDC() const { return m_pMemDC.get(); }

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

    // The segment recorded for x-scale row (or swatch) item of plot at the last rendering, so
    // that a hit maps to the segment shown there (not owned); null for an index out of range or
    // an item drawn without a segment.
    [[nodiscard]] CTLXTratto* GetXAxisSegment(int plot, int item, XAxisItem kind) const;

private:
    std::vector<CPlotLayout> m_layouts;
    // The context goes before the bitmap selected into it.
    std::unique_ptr<CBitmap> m_pBitmap;
    std::unique_ptr<CDC> m_pMemDC;
};
