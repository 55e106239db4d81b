#pragma once
// A frame of the scene: an origin and three directions X, Y, Z that the set operations keep
// unit, perpendicular and right-handed (Z = X × Y). A fresh frame has the origin (0, 0, 0) and
// zero directions until its owner sets them. The cursor, lap-line and beacon frames derive from
// it.

#include "platform/geom3d/CGeometry.h"

class CAxisSystem : public CGeometry {
public:
    CAxisSystem() : CGeometry(GeometryKind::Frame) {}
    CAxisSystem(const CAxisSystem&) = default;

    [[nodiscard]] std::unique_ptr<CGeometry> Copy() const override;

    [[nodiscard]] const CPoint3D& GetOrigin() const { return m_origin; }
    // The origin as a vector.
    [[nodiscard]] CVector3D GetLocation() const { return m_origin.AsVector(); }
    [[nodiscard]] const CVector3D& GetXDirection() const { return m_x; }
    [[nodiscard]] const CVector3D& GetYDirection() const { return m_y; }
    [[nodiscard]] const CVector3D& GetZDirection() const { return m_z; }

    void SetOrigin(const CPoint3D& origin) { m_origin = origin; }
    // X = v normalised; Y and Z keep their parts perpendicular to the new X (Y first, else Z),
    // normalised, and the third follows from the right-hand rule; they stay zero when neither
    // has such a part.
    void SetXDirection(const CVector3D& v);
    // Y = the part of v perpendicular to X, normalised; Z = X × Y. Throws CGeomException
    // (kParallel) when v is parallel to X (a zero v or X included).
    void SetYDirection(const CVector3D& v);
    // Z = the part of v perpendicular to X, normalised; Y = Z × X. Throws as SetYDirection.
    void SetZDirection(const CVector3D& v);

    // The origin moves; the directions stay.
    void Translate(const CVector3D& v) override { m_origin += v; }
    // The origin and X turn; Y and Z are re-derived as SetXDirection does.
    void Rotate(const CLine3D& axis, double degrees) override;
    // The origin scales; a negative factor reverses the three directions.
    void Scale(const CPoint3D& centre, double factor) override;
    // The origin is mirrored and the three directions reversed.
    void MirrorThrough(const CPoint3D& centre) override;
    // The origin about the axis line, each direction about the axis direction (one parallel to
    // the axis is reversed instead).
    void MirrorAbout(const CLine3D& axis) override;
    // The origin and the three directions reflected in the plane.
    void MirrorAbout(const CPlane& plane) override;
    // The three directions reversed.
    void Reverse() override;

private:
    CPoint3D m_origin;
    CVector3D m_x;
    CVector3D m_y;
    CVector3D m_z;
};
