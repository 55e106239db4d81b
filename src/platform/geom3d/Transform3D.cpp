/*
 * Points are transformed through their offset from a centre, an axis point or a foot, while
 * directions have no position and use the axis or normal alone.
 */
#include "platform/geom3d/Transform3D.h"

#include <cmath>
#include <numbers>

namespace geom3d {

CVector3D Rotated(const CVector3D& v, const CVector3D& axisDirection, double degrees) {
    const CVector3D k = axisDirection.Normalized();
    if (k.IsZero()) {
        // With a zero k the formula below would shrink v to v·cos.
        return v;
    }
    // Rodrigues: v cos + (k × v) sin + k (k·v)(1 − cos).
    const double radians = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    return v * c + k.Cross(v) * s + k * (k.Dot(v) * (1.0 - c));
}

CPoint3D Rotated(const CPoint3D& p, const CLine3D& axis, double degrees) {
    return axis.Point() + Rotated(p - axis.Point(), axis.Direction(), degrees);
}

CPoint3D Scaled(const CPoint3D& p, const CPoint3D& centre, double factor) {
    return centre + (p - centre) * factor;
}

CPoint3D MirroredThrough(const CPoint3D& p, const CPoint3D& centre) {
    return centre - (p - centre);
}

CPoint3D MirroredAbout(const CPoint3D& p, const CLine3D& axis) {
    const CPoint3D foot = axis.ClosestPoint(p);
    // Steps from the foot as far as p lies on the other side: foot 2 and p 5 give −1.
    return foot - (p - foot);
}

CVector3D MirroredAbout(const CVector3D& v, const CVector3D& axisDirection) {
    const CVector3D k = axisDirection.Normalized();
    return k * (2.0 * k.Dot(v)) - v;
}

CPoint3D MirroredAbout(const CPoint3D& p, const CPlane& plane) {
    // Twice the distance crosses the plane: height 3 above z = 0 becomes −3.
    return p - plane.Normal() * (2.0 * plane.SignedDistance(p));
}

CVector3D MirroredAbout(const CVector3D& v, const CPlane& plane) {
    return v - plane.Normal() * (2.0 * plane.Normal().Dot(v));
}

} // namespace geom3d
