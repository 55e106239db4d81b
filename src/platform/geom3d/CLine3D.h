#pragma once
// An axis: a point on it and its direction. The axis arguments of the geometry kit's rotations,
// translations along an axis and mirrors about an axis.

#include "platform/geom3d/CPoint3D.h"
#include "platform/geom3d/CVector3D.h"

class CLine3D {
public:
    constexpr CLine3D() = default;
    constexpr CLine3D(const CPoint3D& point, const CVector3D& direction)
        : m_point(point), m_direction(direction) {}

    [[nodiscard]] constexpr const CPoint3D& Point() const { return m_point; }
    // As given; the operations that need a unit direction normalise it themselves.
    [[nodiscard]] constexpr const CVector3D& Direction() const { return m_direction; }

    // The foot of the perpendicular from p; the axis point itself when the direction is zero.
    [[nodiscard]] CPoint3D ClosestPoint(const CPoint3D& p) const {
        const CVector3D d = m_direction.Normalized();
        return m_point + d * (p - m_point).Dot(d);
    }

private:
    CPoint3D m_point;
    CVector3D m_direction{0.0, 0.0, 1.0};
};
