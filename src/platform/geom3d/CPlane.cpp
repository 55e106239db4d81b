#include "platform/geom3d/CPlane.h"

#include "platform/geom3d/CGeomException.h"

#include <cmath>

CPlane::CPlane(const CPoint3D& origin, const CVector3D& normal) : m_origin(origin) {
    const CVector3D n = normal.Normalized();
    if (n.IsZero()) {
        throw CGeomException(CGeomException::kParallel);
    }
    // The part of east perpendicular to the normal keeps a horizontal plane's X east; a normal
    // close to east takes north instead, so that X never comes from a tiny remainder.
    const CVector3D east(1.0, 0.0, 0.0);
    const CVector3D north(0.0, 1.0, 0.0);
    const CVector3D seed = std::abs(n.x) < 0.9 ? east : north;
    m_x = (seed - n * seed.Dot(n)).Normalized();
    m_normal = n;
    m_y = n.Cross(m_x);
}

CPlane::CPlane(const CPoint3D& p1, const CPoint3D& p2, const CPoint3D& p3) : m_origin(p1) {
    const CVector3D a = p2 - p1;
    const CVector3D b = p3 - p1;
    CVector3D n = a.Cross(b);
    if (n.IsZero()) {
        throw CGeomException(CGeomException::kParallel);
    }
    if (!n.IsFinite()) {
        // Far-apart points overflow the product; the unit directions give the same normal.
        n = a.Normalized().Cross(b.Normalized());
    }
    m_x = a.Normalized();
    m_normal = n.Normalized();
    if (m_x.IsZero() || m_normal.IsZero()) {
        // Infinite coordinates, or a product that vanished once scaled: no plane.
        throw CGeomException(CGeomException::kParallel);
    }
    m_y = m_normal.Cross(m_x);
}
