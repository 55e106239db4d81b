#pragma once
// A position in the scene's space (metres, x east, y north, z up). Points and vectors are apart:
// a point moves by a vector, and two points differ by a vector.

#include "platform/geom3d/CVector3D.h"

class CPoint3D {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr CPoint3D() = default;
    constexpr CPoint3D(double px, double py, double pz) : x(px), y(py), z(pz) {}

    // The vector from the origin to this point, and back.
    [[nodiscard]] constexpr CVector3D AsVector() const { return {x, y, z}; }
    [[nodiscard]] static constexpr CPoint3D FromVector(const CVector3D& v) {
        return {v.x, v.y, v.z};
    }

    [[nodiscard]] double DistanceTo(const CPoint3D& o) const { return (*this - o).Length(); }

    constexpr CPoint3D operator+(const CVector3D& v) const { return {x + v.x, y + v.y, z + v.z}; }
    constexpr CPoint3D operator-(const CVector3D& v) const { return {x - v.x, y - v.y, z - v.z}; }
    constexpr CVector3D operator-(const CPoint3D& o) const { return {x - o.x, y - o.y, z - o.z}; }
    // Scaling about the origin (weights of barycentric sums, unit conversions).
    constexpr CPoint3D operator*(double k) const { return {x * k, y * k, z * k}; }
    constexpr CPoint3D& operator+=(const CVector3D& v) {
        x += v.x;
        y += v.y;
        z += v.z;
        return *this;
    }
    constexpr CPoint3D& operator-=(const CVector3D& v) {
        x -= v.x;
        y -= v.y;
        z -= v.z;
        return *this;
    }
    constexpr bool operator==(const CPoint3D&) const = default;
};
