#include "platform/geom3d/CAxisSystem.h"

#include "platform/geom3d/CGeomException.h"
#include "platform/geom3d/Transform3D.h"

namespace {

// The part of v perpendicular to the unit direction d.
CVector3D PerpendicularPart(const CVector3D& v, const CVector3D& d) {
    return v - d * v.Dot(d);
}

} // namespace

std::unique_ptr<CGeometry> CAxisSystem::Copy() const {
    return std::make_unique<CAxisSystem>(*this);
}

void CAxisSystem::SetXDirection(const CVector3D& v) {
    m_x = v.Normalized();
    const CVector3D y = PerpendicularPart(m_y, m_x).Normalized();
    if (!y.IsZero()) {
        m_y = y;
        m_z = m_x.Cross(m_y);
        return;
    }
    const CVector3D z = PerpendicularPart(m_z, m_x).Normalized();
    if (!z.IsZero()) {
        m_z = z;
        m_y = m_z.Cross(m_x);
        return;
    }
    m_y = {};
    m_z = {};
}

void CAxisSystem::SetYDirection(const CVector3D& v) {
    if (v.IsParallel(m_x)) {
        throw CGeomException(CGeomException::kParallel);
    }
    const CVector3D unit = v.Normalized();
    m_y = m_x.Cross(unit.Cross(m_x)).Normalized();
    m_z = m_x.Cross(m_y);
}

void CAxisSystem::SetZDirection(const CVector3D& v) {
    if (v.IsParallel(m_x)) {
        throw CGeomException(CGeomException::kParallel);
    }
    const CVector3D unit = v.Normalized();
    m_z = m_x.Cross(unit.Cross(m_x)).Normalized();
    m_y = m_z.Cross(m_x);
}

void CAxisSystem::Rotate(const CLine3D& axis, double degrees) {
    m_origin = geom3d::Rotated(m_origin, axis, degrees);
    SetXDirection(geom3d::Rotated(m_x, axis.Direction(), degrees));
}

void CAxisSystem::Scale(const CPoint3D& centre, double factor) {
    m_origin = geom3d::Scaled(m_origin, centre, factor);
    if (factor < 0.0) {
        Reverse();
    }
}

void CAxisSystem::MirrorThrough(const CPoint3D& centre) {
    m_origin = geom3d::MirroredThrough(m_origin, centre);
    Reverse();
}

void CAxisSystem::MirrorAbout(const CLine3D& axis) {
    m_origin = geom3d::MirroredAbout(m_origin, axis);
    const CVector3D d = axis.Direction();
    for (CVector3D* v : {&m_x, &m_y, &m_z}) {
        *v = v->IsParallel(d) ? -*v : geom3d::MirroredAbout(*v, d);
    }
}

void CAxisSystem::MirrorAbout(const CPlane& plane) {
    m_origin = geom3d::MirroredAbout(m_origin, plane);
    m_x = geom3d::MirroredAbout(m_x, plane);
    m_y = geom3d::MirroredAbout(m_y, plane);
    m_z = geom3d::MirroredAbout(m_z, plane);
}

void CAxisSystem::Reverse() {
    m_x = -m_x;
    m_y = -m_y;
    m_z = -m_z;
}
