#pragma once
// The GL view of the analysis 3D window: the document's scene with its legend, the ruler always
// drawn, the grid on request, a right double-click toggling the curtains and the ground plane,
// zooming out limited to 4.8 times the fitted view, and the cursor kept in view.

#include "view3d/CGLViewBase.h"

class CGLView_Analysis final : public CGLViewBase {
public:
    static constexpr double kZoomOutLimit = 4.8;

    explicit CGLView_Analysis(const SGLViewSetup& setup) : CGLViewBase(setup) {}
    ~CGLView_Analysis() override = default;

    // Fits, then limits zooming out to 4.8 times the fitted zoom.
    void ResetZoom() override;
    // Toggles the data source's curtain; 1.
    int OnRightDoubleClick() override;
    void SetGridVisible(bool visible) { m_showGrid = visible; }
    [[nodiscard]] bool IsGridVisible() const { return m_showGrid; }
    // The grid's plane, its size and its step in the user's length unit.
    void GetGridPlane(CPlane& plane, double& size, double& step);
    void SetGridPlane(const CPlane& plane, double size, double step);
    void TopViewAndFit();
    // Pans half-way towards the first lap's current point when it left the central area.
    void KeepCursorInView();
    // Inside w / 6 … w − w / 6 and h / 6 … h − h / 6 (y from the top).
    [[nodiscard]] bool IsInCentralArea(int x, int y) const;

private:
    void DrawOverlayFurniture() override;
};
