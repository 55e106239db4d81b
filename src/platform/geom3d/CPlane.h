#pragma once
// A plane of the scene: an origin, two in-plane unit directions X and Y and the unit normal, so
// that the point at parameters (u, v) is origin + u·X + v·Y. Grids and ground rectangles lie on
// one.

#include "platform/geom3d/CPoint3D.h"
#include "platform/geom3d/CVector3D.h"

class CPlane {
public:
    // The ground plane z = 0: X east, Y north, normal up.
    CPlane() = default;
    // Through origin with the given normal (normalised). X is the part of (1, 0, 0)
    // perpendicular to the normal (of (0, 1, 0) when the normal is along x), Y = normal × X.
    // Throws CGeomException (kParallel) for a zero normal.
    CPlane(const CPoint3D& origin, const CVector3D& normal);
    // Through three points: origin = p1, X = direction p1 → p2, normal = (p2 − p1) × (p3 − p1)
    // normalised, Y = normal × X. Throws CGeomException (kParallel) when the points are
    // collinear (the cross product is exactly zero).
    CPlane(const CPoint3D& p1, const CPoint3D& p2, const CPoint3D& p3);

    [[nodiscard]] const CPoint3D& Origin() const { return m_origin; }
    [[nodiscard]] const CVector3D& XDirection() const { return m_x; }
    [[nodiscard]] const CVector3D& YDirection() const { return m_y; }
    [[nodiscard]] const CVector3D& Normal() const { return m_normal; }

    [[nodiscard]] CPoint3D PointAt(double u, double v) const {
        return m_origin + m_x * u + m_y * v;
    }
    // D of the plane equation normal·p + D = 0.
    [[nodiscard]] double ConstantTerm() const { return -m_normal.Dot(m_origin.AsVector()); }
    // Signed distance of p along the normal.
    [[nodiscard]] double SignedDistance(const CPoint3D& p) const {
        return m_normal.Dot(p.AsVector()) + ConstantTerm();
    }

    void Translate(const CVector3D& v) { m_origin += v; }
    void SetOrigin(const CPoint3D& origin) { m_origin = origin; }

private:
    CPoint3D m_origin;
    CVector3D m_x{1.0, 0.0, 0.0};
    CVector3D m_y{0.0, 1.0, 0.0};
    CVector3D m_normal{0.0, 0.0, 1.0};
};
