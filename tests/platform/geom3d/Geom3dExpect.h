#pragma once
// The geometry tests' closed forms and comparisons: textbook rotation matrices about the axes,
// a plain 4 × 4 product, and element-wise checks.

#include "platform/geom3d/CPoint3D.h"
#include "platform/geom3d/CQuaternion.h"
#include "platform/geom3d/CVector3D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace geom3dtest {

// Rotation by degrees about the coordinate axis 'x', 'y' or 'z', column-major.
inline Matrix4d ClosedForm(char axis, double degrees) {
    const double a = degrees * std::numbers::pi / 180.0;
    const double c = std::cos(a);
    const double s = std::sin(a);
    const int i = axis == 'x' ? 0 : axis == 'y' ? 1 : 2;
    const int j = (i + 1) % 3;
    const int k = (i + 2) % 3;
    Matrix4d m{};
    m[i * 4 + i] = 1.0;
    m[15] = 1.0;
    m[j * 4 + j] = c;
    m[k * 4 + k] = c;
    m[j * 4 + k] = s;  // row k, column j
    m[k * 4 + j] = -s; // row j, column k
    return m;
}

inline Matrix4d Multiply(const Matrix4d& a, const Matrix4d& b) {
    Matrix4d m{};
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            for (int k = 0; k < 4; ++k) {
                m[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
            }
        }
    }
    return m;
}

inline Matrix4d Transposed(const Matrix4d& a) {
    Matrix4d m{};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            m[c * 4 + r] = a[r * 4 + c];
        }
    }
    return m;
}

inline CVector3D Apply(const Matrix4d& m, const CVector3D& v) {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

inline void ExpectMatrixNear(const Matrix4d& actual, const Matrix4d& expected) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << "element " << i;
    }
}

inline void ExpectVectorNear(const CVector3D& actual, const CVector3D& expected,
                             double tolerance = 1e-12) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

inline void ExpectPointNear(const CPoint3D& actual, const CPoint3D& expected) {
    ExpectVectorNear(actual.AsVector(), expected.AsVector());
}

} // namespace geom3dtest
