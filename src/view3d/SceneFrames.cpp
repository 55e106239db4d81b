#include "view3d/SceneFrames.h"

#include "platform/geom3d/CAxisSystem.h"
#include "platform/geom3d/CGeomException.h"

namespace view3d {

void OrientAlong(CAxisSystem& frame, const CVector3D& d) {
    CVector3D x = d.Normalized();
    if (x.IsZero()) {
        x = {1.0, 0.0, 0.0};
    }
    frame.SetXDirection(x);
    const CVector3D e = CVector3D(0.0, 0.0, 1.0).Cross(frame.GetXDirection());
    const CVector3D y = e.Length() >= 0.5 ? e.Normalized() : CVector3D(0.0, 1.0, 0.0);
    try {
        // Neither choice is parallel to a unit X: e is perpendicular to it, and (0, 1, 0) is
        // taken only when X is near the vertical.
        frame.SetYDirection(y);
        CVector3D z = frame.GetXDirection().Cross(y).Normalized();
        if (z.Length() < 0.5) {
            z = {0.0, 0.0, 1.0};
        }
        frame.SetZDirection(z);
    } catch (const CGeomException&) {
        // Unreachable by the argument above; the frame keeps what SetXDirection left.
    }
}

} // namespace view3d
