/*
 * Transforms a plane by passing its origin and normal through the geom3d functions and building a
 * new CPlane from the results. X and Y are derived afresh from the normal, so a turn about the
 * normal itself does not turn them.
 */
#include "platform/geom3d/CPlaneSurface.h"

#include "platform/geom3d/Transform3D.h"

std::unique_ptr<CGeometry> CPlaneSurface::Copy() const {
    return std::make_unique<CPlaneSurface>(*this);
}

void CPlaneSurface::Rebuild(const CPoint3D& origin, const CVector3D& normal) {
    // A transformation of a plane never gives a zero normal: the normal stays unit.
    m_plane = CPlane(origin, normal);
}

void CPlaneSurface::Rotate(const CLine3D& axis, double degrees) {
    Rebuild(geom3d::Rotated(m_plane.Origin(), axis, degrees),
            geom3d::Rotated(m_plane.Normal(), axis.Direction(), degrees));
}

// Scaling changes no direction, so only the origin moves and the in-plane directions are kept as
// they are.
void CPlaneSurface::Scale(const CPoint3D& centre, double factor) {
    m_plane.SetOrigin(geom3d::Scaled(m_plane.Origin(), centre, factor));
}

void CPlaneSurface::MirrorThrough(const CPoint3D& centre) {
    // A mirror through a point turns directions over, hence the negated normal.
    Rebuild(geom3d::MirroredThrough(m_plane.Origin(), centre), -m_plane.Normal());
}

void CPlaneSurface::MirrorAbout(const CLine3D& axis) {
    Rebuild(geom3d::MirroredAbout(m_plane.Origin(), axis),
            geom3d::MirroredAbout(m_plane.Normal(), axis.Direction()));
}

void CPlaneSurface::MirrorAbout(const CPlane& plane) {
    Rebuild(geom3d::MirroredAbout(m_plane.Origin(), plane),
            geom3d::MirroredAbout(m_plane.Normal(), plane));
}

void CPlaneSurface::Reverse() {
    Rebuild(m_plane.Origin(), -m_plane.Normal());
}
