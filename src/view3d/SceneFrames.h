#pragma once
// The rule by which the cursor, lap-line and beacon frames turn along a direction of travel.

class CAxisSystem;
class CVector3D;

namespace view3d {

// X = d normalised ((1, 0, 0) for a zero or non-finite d); Y = (0, 0, 1) × X normalised when
// that is at least 0.5 long, else the part of (0, 1, 0) perpendicular to X; Z = X × Y. The frame
// is unit, perpendicular and right-handed afterwards.
void OrientAlong(CAxisSystem& frame, const CVector3D& d);

} // namespace view3d
