#pragma once
// The geometry kit's abstract object: a kind, a copy, and the transformations every kit object
// takes. The scene's geometry objects (curves bound to GPS ranges, cursor and lap-line frames,
// the beacon) derive from it.

#include "platform/geom3d/CLine3D.h"
#include "platform/geom3d/CPlane.h"
#include "platform/geom3d/CPoint3D.h"
#include "platform/geom3d/CVector3D.h"

#include <memory>

enum class GeometryKind {
    Point = 1,
    Curve = 2,
    Surface = 3,
    Frame = 4,
};

class CGeometry {
public:
    virtual ~CGeometry() = default;
    CGeometry& operator=(const CGeometry&) = delete;

    [[nodiscard]] GeometryKind Kind() const { return m_kind; }
    // A new object of the same class and state; the caller owns it.
    [[nodiscard]] virtual std::unique_ptr<CGeometry> Copy() const = 0;

    // Translation by a vector; the other three translations are expressed through it.
    virtual void Translate(const CVector3D& v) = 0;
    void TranslateBy(double dx, double dy, double dz) { Translate(CVector3D(dx, dy, dz)); }
    void TranslateFromTo(const CPoint3D& from, const CPoint3D& to) { Translate(to - from); }
    // By distance along the axis's unit direction (nothing for a zero direction).
    void TranslateAlong(const CLine3D& axis, double distance) {
        Translate(axis.Direction().Normalized() * distance);
    }
    // Degrees, right-hand rule about the axis direction.
    virtual void Rotate(const CLine3D& axis, double degrees) = 0;
    virtual void Scale(const CPoint3D& centre, double factor) = 0;
    virtual void MirrorThrough(const CPoint3D& centre) = 0;
    virtual void MirrorAbout(const CLine3D& axis) = 0;
    virtual void MirrorAbout(const CPlane& plane) = 0;
    // Reverses the object's orientation (a curve's direction, a frame's axes).
    virtual void Reverse() = 0;

protected:
    explicit CGeometry(GeometryKind kind) : m_kind(kind) {}
    CGeometry(const CGeometry&) = default;

private:
    GeometryKind m_kind;
};
