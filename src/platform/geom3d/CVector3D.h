#pragma once
// A direction or displacement in the scene's space (metres, x east, y north, z up): the vector
// algebra of the 3D view.

#include <cmath>

class CVector3D {
public:
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    constexpr CVector3D() = default;
    constexpr CVector3D(double vx, double vy, double vz) : x(vx), y(vy), z(vz) {}

    [[nodiscard]] constexpr double Dot(const CVector3D& o) const {
        return x * o.x + y * o.y + z * o.z;
    }
    [[nodiscard]] constexpr CVector3D Cross(const CVector3D& o) const {
        return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
    }
    [[nodiscard]] double Length() const { return std::sqrt(Dot(*this)); }
    // A unit copy; a zero vector (or one too small to divide by) stays zero, never NaN.
    [[nodiscard]] CVector3D Normalized() const {
        const double length = Length();
        if (!(length > 0.0) || !std::isfinite(1.0 / length)) {
            return {};
        }
        return {x / length, y / length, z / length};
    }
    // True when the cross product is exactly zero (a zero vector is parallel to every vector).
    [[nodiscard]] constexpr bool IsParallel(const CVector3D& o) const {
        const CVector3D c = Cross(o);
        return c.x == 0.0 && c.y == 0.0 && c.z == 0.0;
    }
    [[nodiscard]] constexpr bool IsZero() const { return x == 0.0 && y == 0.0 && z == 0.0; }

    constexpr CVector3D operator+(const CVector3D& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr CVector3D operator-(const CVector3D& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr CVector3D operator-() const { return {-x, -y, -z}; }
    constexpr CVector3D operator*(double k) const { return {x * k, y * k, z * k}; }
    constexpr CVector3D& operator+=(const CVector3D& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr CVector3D& operator-=(const CVector3D& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr CVector3D& operator*=(double k) {
        x *= k;
        y *= k;
        z *= k;
        return *this;
    }
    constexpr bool operator==(const CVector3D&) const = default;
};

constexpr CVector3D operator*(double k, const CVector3D& v) {
    return v * k;
}
