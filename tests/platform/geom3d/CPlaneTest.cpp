/*
 * Checks how a plane builds its frame from three points or from a point and a normal. With three
 * points, X runs from the first to the second, the normal is X crossed with the direction to the
 * third, and Y completes a right-handed frame. The constant term is minus the normal's dot product
 * with the origin, so it must follow when the plane moves. Input that defines no plane must throw.
 */
#include "platform/geom3d/CGeomException.h"
#include "platform/geom3d/CPlane.h"

#include "platform/geom3d/Geom3dExpect.h"

#include <gtest/gtest.h>

namespace {

using geom3dtest::ExpectVectorNear;

TEST(CPlane, FromThreePointsTakesOriginDirectionAndNormalFromThem) {
    struct Case {
        CPoint3D p1, p2, p3;
        CVector3D x, y, normal;
        double u, v;
        CPoint3D at;
    };
    const Case cases[] = {
        {{7, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}, 2, 3, {5, 2, 0}},
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, -1, 4, {-1, 4, 0}},
        // A vertical plane facing south: X east, normal (1,0,0) × (0,0,1) = (0,−1,0), Y up.
        {{0, 5, 0}, {2, 5, 0}, {0, 5, 3}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}, 1, 1, {1, 5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p1.x);
        const CPlane plane(c.p1, c.p2, c.p3);
        EXPECT_EQ(plane.Origin(), c.p1);
        ExpectVectorNear(plane.XDirection(), c.x);
        ExpectVectorNear(plane.YDirection(), c.y);
        ExpectVectorNear(plane.Normal(), c.normal);
        ExpectVectorNear(plane.PointAt(c.u, c.v).AsVector(), c.at.AsVector());
        EXPECT_NEAR(plane.ConstantTerm(), -c.normal.Dot(c.p1.AsVector()), 1e-12);
        EXPECT_NEAR(plane.SignedDistance(c.p3), 0.0, 1e-12);
    }
}

TEST(CPlane, FarApartPointsGiveAFinitePlane) {
    // (p2 − p1) × (p3 − p1) overflows here; the plane is still z = 0 seen from below.
    const CPlane plane(CPoint3D(1e300, 0, 0), CPoint3D(-1e300, 0, 0), CPoint3D(0, 1e300, 0));
    ExpectVectorNear(plane.XDirection(), {-1, 0, 0});
    ExpectVectorNear(plane.Normal(), {0, 0, -1});
    ExpectVectorNear(plane.YDirection(), {0, 1, 0});
}

TEST(CPlane, CollinearPointsOrAZeroNormalThrowParallel) {
    // Returning normally counts as a failure, and so does an exception of another type, which is
    // not caught here and reaches the test framework.
    const auto expectParallel = [](auto&& build) {
        try {
            build();
            ADD_FAILURE() << "no exception";
        } catch (const CGeomException& e) {
            EXPECT_EQ(e.Code(), CGeomException::kParallel);
            // Pins the numeric value as well as the name, so renumbering the codes fails here.
            EXPECT_EQ(e.Code(), 1);
        }
    };
    expectParallel([] { return CPlane(CPoint3D(0, 0, 0), CPoint3D(1, 1, 1), CPoint3D(3, 3, 3)); });
    // The first two points coincide, so there is no X direction.
    expectParallel([] { return CPlane(CPoint3D(1, 2, 3), CPoint3D(1, 2, 3), CPoint3D(0, 0, 1)); });
    expectParallel([] { return CPlane(CPoint3D(1, 2, 3), CVector3D()); });
}

TEST(CPlane, FromPointAndNormalKeepsXEastWhenItCan) {
    const CPlane ground(CPoint3D(0, 0, 1), CVector3D(0, 0, 3));
    ExpectVectorNear(ground.XDirection(), {1, 0, 0});
    ExpectVectorNear(ground.YDirection(), {0, 1, 0});
    EXPECT_DOUBLE_EQ(ground.ConstantTerm(), -1.0);

    // The normal itself points east, so X cannot; north is expected instead, and Y = normal × X
    // points up.
    const CPlane facingEast(CPoint3D(), CVector3D(2, 0, 0));
    ExpectVectorNear(facingEast.XDirection(), {0, 1, 0});
    ExpectVectorNear(facingEast.YDirection(), {0, 0, 1});

    // Any normal gives an orthonormal right-handed frame.
    const CPlane tilted(CPoint3D(), CVector3D(1, -2, 0.5));
    EXPECT_NEAR(tilted.XDirection().Dot(tilted.Normal()), 0.0, 1e-12);
    EXPECT_NEAR(tilted.XDirection().Length(), 1.0, 1e-12);
    ExpectVectorNear(tilted.XDirection().Cross(tilted.YDirection()), tilted.Normal());

    CPlane moved = ground;
    moved.Translate(CVector3D(1, 2, 3));
    EXPECT_EQ(moved.Origin(), CPoint3D(1, 2, 4));
    // The origin's height went from 1 to 4 and the normal is (0, 0, 1), so the term goes from −1
    // to −4.
    EXPECT_DOUBLE_EQ(moved.ConstantTerm(), -4.0);
}

} // namespace
