#pragma once
// The rigid and similarity transformations of points and directions that the geometry kit's
// objects apply to their parts: rotation about an axis, scaling about a centre, mirrors through
// a point, about an axis and about a plane. Angles are in degrees, counter-clockwise looking
// against the axis direction (the right-hand rule).

#include "platform/geom3d/CLine3D.h"
#include "platform/geom3d/CPlane.h"
#include "platform/geom3d/CPoint3D.h"
#include "platform/geom3d/CVector3D.h"

namespace geom3d {

// A zero axis direction leaves the input unchanged.
[[nodiscard]] CVector3D Rotated(const CVector3D& v, const CVector3D& axisDirection, double degrees);
[[nodiscard]] CPoint3D Rotated(const CPoint3D& p, const CLine3D& axis, double degrees);

[[nodiscard]] CPoint3D Scaled(const CPoint3D& p, const CPoint3D& centre, double factor);

[[nodiscard]] CPoint3D MirroredThrough(const CPoint3D& p, const CPoint3D& centre);
// About the axis line (a half turn about it); a direction about the axis direction.
[[nodiscard]] CPoint3D MirroredAbout(const CPoint3D& p, const CLine3D& axis);
[[nodiscard]] CVector3D MirroredAbout(const CVector3D& v, const CVector3D& axisDirection);
// Reflections in the plane.
[[nodiscard]] CPoint3D MirroredAbout(const CPoint3D& p, const CPlane& plane);
[[nodiscard]] CVector3D MirroredAbout(const CVector3D& v, const CPlane& plane);

} // namespace geom3d
