#pragma once
// A parametric curve of the geometry kit: a point for each parameter between the first and the
// last, closed or open, with a curve type number that lets a scene tell its curves apart.

#include "platform/geom3d/CGeometry.h"

class CCurve : public CGeometry {
public:
    // Point at parameter t; t is clamped into [FirstParameter, LastParameter] by implementers.
    [[nodiscard]] virtual CPoint3D PointAt(double t) const = 0;
    [[nodiscard]] virtual double FirstParameter() const = 0;
    [[nodiscard]] virtual double LastParameter() const = 0;
    [[nodiscard]] virtual bool IsClosed() const = 0;
    [[nodiscard]] int CurveType() const { return m_curveType; }

protected:
    explicit CCurve(int curveType) : CGeometry(GeometryKind::Curve), m_curveType(curveType) {}
    CCurve(const CCurve&) = default;

private:
    int m_curveType;
};
