#pragma once
// A plane of the scene as an object of the geometry kit, so that a plane can be handed out where
// the kit's objects are (the geometry copy of a ground rectangle). Its transformations move the
// plane's origin and turn its normal; the in-plane directions follow from the normal.

#include "platform/geom3d/CGeometry.h"
#include "platform/geom3d/CPlane.h"

class CPlaneSurface : public CGeometry {
public:
    explicit CPlaneSurface(const CPlane& plane)
        : CGeometry(GeometryKind::Surface), m_plane(plane) {}
    CPlaneSurface(const CPlaneSurface&) = default;

    [[nodiscard]] const CPlane& GetPlane() const { return m_plane; }

    [[nodiscard]] std::unique_ptr<CGeometry> Copy() const override;
    void Translate(const CVector3D& v) override { m_plane.Translate(v); }
    void Rotate(const CLine3D& axis, double degrees) override;
    void Scale(const CPoint3D& centre, double factor) override;
    void MirrorThrough(const CPoint3D& centre) override;
    void MirrorAbout(const CLine3D& axis) override;
    void MirrorAbout(const CPlane& plane) override;
    // The normal turns over.
    void Reverse() override;

private:
    void Rebuild(const CPoint3D& origin, const CVector3D& normal);

    CPlane m_plane;
};
