/*
 * Adapts the shared GL view to the analysis window: fitting also renews the zoom-out limit, the
 * grid's plane, size and step pass straight through to the grid, and the first lap's point is
 * projected and panned back when it nears an edge.
 */
#include "view3d/CGLView_Analysis.h"

#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLGrid.h"
#include "view3d/CGLRuler.h"
#include "view3d/IGLSceneDataSource.h"

void CGLView_Analysis::ResetZoom() {
    if (Display() == nullptr || Display()->IsEmpty()) {
        return;
    }
    CGLViewBase::ResetZoom();
    // Read after the base has fitted, so the limit follows the new zoom: a fitted zoom of 100
    // allows 480.
    SetMaximumZoom(kZoomOutLimit * GetZoom());
}

int CGLView_Analysis::OnRightDoubleClick() {
    if (DataSource() != nullptr) {
        DataSource()->ToggleCurtain();
    }
    return 1;
}

void CGLView_Analysis::GetGridPlane(CPlane& plane, double& size, double& step) {
    plane = Grid().GetPlane();
    size = Grid().GetExtentInUnits();
    step = Grid().GetStepInUnits();
}

void CGLView_Analysis::SetGridPlane(const CPlane& plane, double size, double step) {
    Grid().SetPlane(plane);
    Grid().SetExtentInUnits(size);
    Grid().SetStepInUnits(step);
}

void CGLView_Analysis::TopViewAndFit() {
    SetTopView();
    ResetZoom();
}

bool CGLView_Analysis::IsInCentralArea(int x, int y) const {
    const int w = GetClientWidth();
    const int h = GetClientHeight();
    return w / 6 <= x && x <= w - w / 6 && h / 6 <= y && y <= h - h / 6;
}

void CGLView_Analysis::KeepCursorInView() {
    const CPoint3D point = Display() != nullptr ? Display()->GetFirstLapPoint() : CPoint3D();
    int x = 0;
    int y = 0;
    ProjectPoint(point, x, y);
    // ProjectPoint counts y from the bottom, IsInCentralArea from the top.
    y = GetClientHeight() - y;
    if (IsInCentralArea(x, y)) {
        return;
    }
    const double cx = GetClientWidth() / 2.0;
    const double cy = GetClientHeight() / 2.0;
    // With a width of 1000 and x at 900, (500 - 900) * 0.5 is -200, so the pan is +200.
    Pan(-static_cast<int>((cx - x) * 0.5), -static_cast<int>((cy - y) * 0.5));
}

void CGLView_Analysis::DrawOverlayFurniture() {
    const int outline = 1;
    Ruler().Display(&outline);
}
