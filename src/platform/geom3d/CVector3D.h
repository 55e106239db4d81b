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
    // Without overflow or underflow in between (the length of (1e200, 1e200, 0) is finite).
    [[nodiscard]] double Length() const { return std::hypot(x, y, z); }
    // A unit copy; a zero vector, or one with a component that is not finite, gives zero, never
    // NaN. The vector is first scaled by its largest component, so that huge and tiny vectors
    // have a direction too.
    [[nodiscard]] CVector3D Normalized() const {
        const double largest = std::fmax(std::fabs(x), std::fmax(std::fabs(y), std::fabs(z)));
        if (!(largest > 0.0) || !IsFinite()) {
            return {};
        }
        const CVector3D scaled(x / largest, y / largest, z / largest);
        const double length = scaled.Length();
        return {scaled.x / length, scaled.y / length, scaled.z / length};
    }
    [[nodiscard]] bool IsFinite() const {
        return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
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
