/*
 * Draws a square mesh of lines centred on PointAt(0, 0) of a plane. The setters take lengths in
 * the user's unit and store metres beside them, and drawing uses the metres alone. Display needs a
 * non-null mode but draws the same for each value.
 */
#include "view3d/CGLGrid.h"

#include "platform/gl/GLCurrent.h"
#include "platform/gl/IGLApi.h"

#include <cmath>

CGLGrid::CGLGrid(float unitFactor) : m_unitFactor(unitFactor) {
    SetTypeCode(kGridTypeCode);
    SetPickName(0);
    SetColour(125, 125, 125);
    const bool metres = unitFactor == 1.0F;
    SetExtentInUnits(metres ? 5000.0 : 15000.0);
    SetStepInUnits(metres ? 50.0 : 150.0);
}

CGLGrid::CGLGrid(const CPlane& plane, double extentM, double stepM)
    : m_extentM(extentM), m_stepM(stepM), m_plane(plane), m_extentUnits(extentM),
      m_stepUnits(stepM) {
    SetTypeCode(kGridTypeCode);
    SetPickName(0);
    SetColour(255, 125, 125);
}

void CGLGrid::SetExtentInUnits(double extent) {
    m_extentUnits = extent;
    // At 4 units per metre, 15000 units become 3750 m.
    m_extentM = extent / static_cast<double>(m_unitFactor);
}

void CGLGrid::SetStepInUnits(double step) {
    m_stepUnits = step;
    m_stepM = step / static_cast<double>(m_unitFactor);
}

std::unique_ptr<CGLObject> CGLGrid::Clone() const {
    return std::make_unique<CGLGrid>(m_plane, m_extentM, m_stepM);
}

void CGLGrid::Display(const int* mode) {
    if (mode != nullptr) {
        Draw();
    }
}

void CGLGrid::Draw() {
    // A step that is not positive would never reach the far side.
    if (!(m_stepM > 0.0) || !std::isfinite(m_stepM) || !std::isfinite(m_extentM)) {
        return;
    }
    IGLApi& api = gl::Api();
    PushUnlitStateInColour();
    const double h = m_extentM / 2.0;
    const auto segment = [&](const CPoint3D& a, const CPoint3D& b) {
        api.Vertex3d(a.x, a.y, a.z);
        api.Vertex3d(b.x, b.y, b.z);
    };
    api.Begin(gl::kLines);
    // Lines run from −h in whole steps: 5000 m by 50 m gives u = −2500 … 2500, 101 lines each way.
    // An extent that is no multiple of the step leaves the far edge without a line.
    for (double u = -h; u <= h; u += m_stepM) {
        segment(m_plane.PointAt(u, -h), m_plane.PointAt(u, h));
    }
    for (double v = -h; v <= h; v += m_stepM) {
        segment(m_plane.PointAt(-h, v), m_plane.PointAt(h, v));
    }
    api.End();
    api.PopAttrib();
}
