#pragma once
// A rotation as a unit quaternion (w, x, y, z): built from an axis and an angle, composed by
// product, applied to vectors, and turned into the 4 × 4 matrix that OpenGL multiplies in.

#include "platform/geom3d/CVector3D.h"

#include <array>

// Column-major 4 × 4 matrix, element (row r, column c) at [c * 4 + r], as glMultMatrixd takes it.
using Matrix4d = std::array<double, 16>;

class CQuaternion {
public:
    double w = 1.0;
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;

    // The identity rotation.
    constexpr CQuaternion() = default;
    constexpr CQuaternion(double qw, double qx, double qy, double qz)
        : w(qw), x(qx), y(qy), z(qz) {}

    // Rotation by degrees about axis (right-hand rule); a zero axis gives the identity.
    [[nodiscard]] static CQuaternion FromAxisAngle(const CVector3D& axis, double degrees);
    // The shortest rotation taking direction from onto direction to (identity when either is
    // zero; a half turn about a perpendicular axis when they are opposite).
    [[nodiscard]] static CQuaternion FromTo(const CVector3D& from, const CVector3D& to);

    // Hamilton product: (a * b) rotates by b first, then by a.
    [[nodiscard]] CQuaternion operator*(const CQuaternion& o) const;
    [[nodiscard]] constexpr CQuaternion Conjugate() const { return {w, -x, -y, -z}; }
    // Unit copy; a zero quaternion gives the identity.
    [[nodiscard]] CQuaternion Normalized() const;

    [[nodiscard]] CVector3D Rotate(const CVector3D& v) const;
    // The rotation matrix, column-major.
    [[nodiscard]] Matrix4d Matrix() const;

    constexpr bool operator==(const CQuaternion&) const = default;
};
