#pragma once
// A chart view's stack of strip charts and the cursor state they share. The set owns its plots;
// it renders them into the view's back buffer only when the buffer is new, copies the buffer to
// the target on every paint and draws the cursor overlay on the target, never into the buffer.

#include "charts/CPlot.h"
#include "platform/ColorRef.h"
#include "platform/Rect.h"

#include <memory>
#include <string>
#include <vector>

class CDC;
class CPlotArea;

class CPlotSet {
public:
    // The background is the system button-face colour.
    CPlotSet();
    ~CPlotSet();
    CPlotSet(const CPlotSet&) = delete;
    CPlotSet& operator=(const CPlotSet&) = delete;

    // Appends the plot, now owned by the set (null adds nothing); gives it back.
    CPlot* AddPlot(std::unique_ptr<CPlot> plot);
    // None (and a soft assert) for a bad index.
    [[nodiscard]] CPlot* GetPlot(int index) const;
    [[nodiscard]] int GetPlotCount() const { return static_cast<int>(m_aPlots.size()); }
    void RemoveAll() { m_aPlots.clear(); }
    // Gives every plot the largest left and the largest right scale-column count of the stack as
    // its minimum, so that every graph starts and ends at the same x.
    void AlignAxisWidths();

    // With m_bRedraw the buffer is released first. Into a new buffer only: the chart rectangle
    // filled with m_crBack, one layout per plot and every plot drawn. Then the chart rectangle
    // (target's logical units, as in the buffer) is copied to the target and the overlay drawn
    // there. A buffer rectangle of no width or height draws nothing.
    void Draw(CDC& target, const CRect& chart, CPlotArea& area, const CRect& bufferRect);
    // The overlay of every plot in the layouts of the last rendering, then the zoom band while
    // m_bZoomBand is set. The target is left as it was.
    void DrawCursor(CDC& target, const CPlotArea& area);
    // Inverts every graph between m_fZoomAnchor and m_fCursor: drawing it twice restores it.
    void DrawZoomBand(CDC& target, const CPlotArea& area) const;
    // The plots on paper in a rectangle filled white, through a layout area of their own; no
    // overlay. The context is left as it was.
    void Print(CDC& dc, const CRect& page, CPlot::PrintDirection direction);

    // How many times the plots were rendered into a buffer.
    [[nodiscard]] int GetRenderCount() const { return m_nRenders; }

    COLORREF m_crBack;
    // Every draw renders again while set; the builder sets it, the set never clears it.
    bool m_bRedraw = false;
    // Fractions of the graphs' width, 0 at the left edge, until the owning view sets them.
    float m_fCursor = 0.0f;
    bool m_bRange = false;
    float m_fRangeEnd = 0.0f;
    std::string m_strReadoutRight;
    std::string m_strReadoutLeft;
    bool m_bZoomBand = false; // a zoom selection is being dragged from m_fZoomAnchor
    float m_fZoomAnchor = 0.0f;

private:
    void Render(CDC& buffer, const CRect& chart, CPlotArea& area);
    // The chart's back colour wherever no plot fills its graph; lays the plots out in area.
    void FillOutsideGraphs(CDC& buffer, const CRect& chart, CPlotArea& area) const;

    std::vector<std::unique_ptr<CPlot>> m_aPlots; // top to bottom
    int m_nRenders = 0;
};
