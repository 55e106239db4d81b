#include "platform/geom3d/CQuaternion.h"

#include <cmath>
#include <numbers>

CQuaternion CQuaternion::FromAxisAngle(const CVector3D& axis, double degrees) {
    const CVector3D k = axis.Normalized();
    if (k.IsZero()) {
        return {};
    }
    const double half = degrees * std::numbers::pi / 360.0;
    const double s = std::sin(half);
    return {std::cos(half), k.x * s, k.y * s, k.z * s};
}

CQuaternion CQuaternion::FromTo(const CVector3D& from, const CVector3D& to) {
    const CVector3D a = from.Normalized();
    const CVector3D b = to.Normalized();
    if (a.IsZero() || b.IsZero()) {
        return {};
    }
    const double d = a.Dot(b);
    if (d <= -1.0 + 1e-15) {
        // Opposite: any axis perpendicular to a does.
        CVector3D perpendicular = a.Cross(CVector3D(1.0, 0.0, 0.0));
        if (perpendicular.Length() < 1e-6) {
            perpendicular = a.Cross(CVector3D(0.0, 1.0, 0.0));
        }
        return FromAxisAngle(perpendicular, 180.0);
    }
    // The half-way construction: (1 + a·b, a × b) normalised is the rotation by the angle
    // between a and b about a × b, without an acos near its singular ends.
    const CVector3D c = a.Cross(b);
    return CQuaternion(1.0 + d, c.x, c.y, c.z).Normalized();
}

CQuaternion CQuaternion::operator*(const CQuaternion& o) const {
    return {w * o.w - x * o.x - y * o.y - z * o.z, w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x, w * o.z + x * o.y - y * o.x + z * o.w};
}

CQuaternion CQuaternion::Normalized() const {
    const double n = std::sqrt(w * w + x * x + y * y + z * z);
    if (!(n > 0.0) || !std::isfinite(1.0 / n)) {
        return {};
    }
    return {w / n, x / n, y / n, z / n};
}

CVector3D CQuaternion::Rotate(const CVector3D& v) const {
    // v' = v + 2w (u × v) + 2 u × (u × v), u the vector part.
    const CVector3D u(x, y, z);
    const CVector3D t = u.Cross(v) * 2.0;
    return v + t * w + u.Cross(t);
}

Matrix4d CQuaternion::Matrix() const {
    const double xx = x * x;
    const double yy = y * y;
    const double zz = z * z;
    const double xy = x * y;
    const double xz = x * z;
    const double yz = y * z;
    const double wx = w * x;
    const double wy = w * y;
    const double wz = w * z;
    // Column-major: [c * 4 + r].
    return {1.0 - 2.0 * (yy + zz),
            2.0 * (xy + wz),
            2.0 * (xz - wy),
            0.0,
            2.0 * (xy - wz),
            1.0 - 2.0 * (xx + zz),
            2.0 * (yz + wx),
            0.0,
            2.0 * (xz + wy),
            2.0 * (yz - wx),
            1.0 - 2.0 * (xx + yy),
            0.0,
            0.0,
            0.0,
            0.0,
            1.0};
}
