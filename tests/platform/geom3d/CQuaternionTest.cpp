/*
 * Compares quaternion rotations with closed-form matrices and with vectors turned by hand.
 * Matrices or rotated vectors are compared, rather than components, in nearly all checks, since q
 * and −q describe the same rotation. Zero axes and zero directions must give the identity.
 */
#include "platform/geom3d/CQuaternion.h"

#include "platform/geom3d/Geom3dExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

using geom3dtest::ClosedForm;
using geom3dtest::ExpectMatrixNear;
using geom3dtest::Multiply;

CVector3D AxisOf(char axis) {
    return axis == 'x' ? CVector3D(1, 0, 0) : axis == 'y' ? CVector3D(0, 1, 0) : CVector3D(0, 0, 1);
}

TEST(CQuaternion, MatricesEqualTheClosedFormRotations) {
    for (char axis : {'x', 'y', 'z'}) {
        for (double degrees : {90.0, -90.0, 5.0, 180.0, 33.0}) {
            SCOPED_TRACE(std::string(1, axis) + " " + std::to_string(degrees));
            // The axis has length 3, so FromAxisAngle must normalise it for the matrix to be a
            // pure rotation.
            const CQuaternion q = CQuaternion::FromAxisAngle(AxisOf(axis) * 3.0, degrees);
            ExpectMatrixNear(q.Matrix(), ClosedForm(axis, degrees));
            // The conjugate of a unit quaternion is its inverse, the same turn by the opposite
            // angle.
            ExpectMatrixNear(q.Conjugate().Matrix(), ClosedForm(axis, -degrees));
        }
    }
    ExpectMatrixNear(CQuaternion().Matrix(), ClosedForm('x', 0.0));
    ExpectMatrixNear(CQuaternion::FromAxisAngle(CVector3D(), 40.0).Matrix(), ClosedForm('z', 0.0));
}

TEST(CQuaternion, ProductRotatesByTheRightFactorFirst) {
    const CQuaternion a = CQuaternion::FromAxisAngle(CVector3D(1, 0, 0), 90.0);
    const CQuaternion b = CQuaternion::FromAxisAngle(CVector3D(0, 0, 1), 90.0);
    ExpectMatrixNear((a * b).Matrix(), Multiply(ClosedForm('x', 90.0), ClosedForm('z', 90.0)));
    // b first: east turns north, then the quarter turn about x takes north up.
    const CVector3D v = (a * b).Rotate(CVector3D(1, 0, 0));
    EXPECT_NEAR(v.x, 0.0, 1e-12);
    EXPECT_NEAR(v.y, 0.0, 1e-12);
    EXPECT_NEAR(v.z, 1.0, 1e-12);
    const CVector3D w = a.Rotate(b.Rotate(CVector3D(0.3, -2.0, 1.5)));
    const CVector3D u = (a * b).Rotate(CVector3D(0.3, -2.0, 1.5));
    EXPECT_NEAR(u.x, w.x, 1e-12);
    EXPECT_NEAR(u.y, w.y, 1e-12);
    EXPECT_NEAR(u.z, w.z, 1e-12);
}

TEST(CQuaternion, FromToTakesOneDirectionOntoTheOther) {
    const CVector3D cases[][2] = {
        {{0, 0, 1}, {0.25, 0, 0.9682458365518543}},
        {{1, 2, 3}, {-3, 0.5, 1}},
        {{1, 0, 0}, {-2, 0, 0}},
        {{0, 0, 1}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c[1].x);
        // The inputs need not be unit vectors, so both sides are normalised before comparing.
        const CVector3D r = CQuaternion::FromTo(c[0], c[1]).Rotate(c[0].Normalized());
        const CVector3D expected = c[1].Normalized();
        EXPECT_NEAR(r.x, expected.x, 1e-12);
        EXPECT_NEAR(r.y, expected.y, 1e-12);
        EXPECT_NEAR(r.z, expected.z, 1e-12);
    }
    EXPECT_EQ(CQuaternion::FromTo(CVector3D(), CVector3D(1, 0, 0)), CQuaternion());
}

} // namespace
