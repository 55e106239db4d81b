// The frame's set operations (unit, perpendicular, right-handed, the parallel refusal) and its
// transformations, against hand-worked frames.

#include "platform/geom3d/CAxisSystem.h"

#include "platform/geom3d/CGeomException.h"
#include "platform/geom3d/CPlaneSurface.h"

#include <gtest/gtest.h>

namespace {

// Frames are built by setting directions one at a time, then changed by a setter or a
// transformation and compared with results worked by hand. Order matters: X comes first, because Y
// and Z are made perpendicular to it and the remaining axis is derived to keep the frame
// right-handed. Directions are compared within 1e-12, since normalizing and turning them leaves
// rounding errors. The last test turns a plane surface in the same manner.
void ExpectNear(const CVector3D& got, const CVector3D& want) {
    EXPECT_NEAR(got.x, want.x, 1e-12);
    EXPECT_NEAR(got.y, want.y, 1e-12);
    EXPECT_NEAR(got.z, want.z, 1e-12);
}

// The lengths 3 and 2 are deliberately not 1, so each use also relies on the setters normalizing.
// Z is never set: it follows as X × Y = (0, 0, 1).
CAxisSystem Standard() {
    CAxisSystem f;
    f.SetXDirection({3, 0, 0});
    f.SetYDirection({0, 2, 0});
    return f;
}

TEST(CAxisSystem, FreshFrameHasZeroDirectionsUntilSet) {
    CAxisSystem f;
    EXPECT_TRUE(f.GetXDirection().IsZero());
    EXPECT_TRUE(f.GetYDirection().IsZero());
    EXPECT_TRUE(f.GetZDirection().IsZero());
    f.SetXDirection({0, 0, 7});
    ExpectNear(f.GetXDirection(), {0, 0, 1});
    EXPECT_TRUE(f.GetYDirection().IsZero());
}

TEST(CAxisSystem, SetYTakesThePerpendicularPartAndZFollowsRightHanded) {
    CAxisSystem f;
    f.SetXDirection({1, 0, 0});
    // Taking the part along X, (5, 0, 0), from (5, 5, 0) leaves (0, 5, 0), which becomes (0, 1, 0)
    // at unit length.
    f.SetYDirection({5, 5, 0});
    ExpectNear(f.GetYDirection(), {0, 1, 0});
    ExpectNear(f.GetZDirection(), {0, 0, 1});
    // This vector is already perpendicular to X, so it is only normalized; Y is then derived again
    // as Z × X, which points along (0, 1, -1).
    f.SetZDirection({0, 1, 1});
    ExpectNear(f.GetZDirection(), CVector3D(0, 1, 1).Normalized());
    ExpectNear(f.GetYDirection(), CVector3D(0, 1, -1).Normalized());
}

TEST(CAxisSystem, SetYOrZParallelToXThrowsCodeOne) {
    CAxisSystem f = Standard();
    for (const CVector3D& v : {CVector3D(2, 0, 0), CVector3D(-1, 0, 0), CVector3D()}) {
        // EXPECT_THROW checks only the type, so the code is read in a catch block; ADD_FAILURE
        // reports a setter that returns normally.
        try {
            f.SetYDirection(v);
            ADD_FAILURE() << "no exception";
        } catch (const CGeomException& e) {
            EXPECT_EQ(e.Code(), 1);
        }
        EXPECT_THROW(f.SetZDirection(v), CGeomException);
    }
    // The frame is unchanged by the refusals.
    ExpectNear(f.GetYDirection(), {0, 1, 0});
}

TEST(CAxisSystem, SetXKeepsYAndZPerpendicular) {
    CAxisSystem f = Standard();
    // The old Y loses its part along the new X: (0, 1, 0) - (0.5, 0.5, 0) = (-0.5, 0.5, 0),
    // normalized to (-r, r, 0). Z was perpendicular to the new X already and stays.
    f.SetXDirection({1, 1, 0});
    const double r = 1.0 / std::sqrt(2.0);
    ExpectNear(f.GetXDirection(), {r, r, 0});
    ExpectNear(f.GetYDirection(), {-r, r, 0});
    ExpectNear(f.GetZDirection(), {0, 0, 1});
    // Along the old Y: Y has no perpendicular part left, so Z keeps its own and Y = Z × X.
    CAxisSystem g = Standard();
    g.SetXDirection({0, 1, 0});
    ExpectNear(g.GetZDirection(), {0, 0, 1});
    ExpectNear(g.GetYDirection(), {-1, 0, 0});
}

TEST(CAxisSystem, TransformationsMoveTheOriginAndTurnTheDirections) {
    CAxisSystem f = Standard();
    f.SetOrigin({1, 2, 3});
    f.TranslateBy(1, 1, 1);
    EXPECT_EQ(f.GetOrigin(), CPoint3D(2, 3, 4));
    EXPECT_EQ(f.GetLocation(), CVector3D(2, 3, 4));
    ExpectNear(f.GetXDirection(), {1, 0, 0});

    CAxisSystem r = Standard();
    r.SetOrigin({1, 0, 0});
    // The angle is in degrees. A quarter turn about the Z axis takes (1, 0, 0) to (0, 1, 0), for
    // the origin and the X direction alike.
    r.Rotate(CLine3D({0, 0, 0}, {0, 0, 1}), 90.0);
    EXPECT_NEAR(r.GetOrigin().x, 0.0, 1e-12);
    EXPECT_NEAR(r.GetOrigin().y, 1.0, 1e-12);
    ExpectNear(r.GetXDirection(), {0, 1, 0});
    ExpectNear(r.GetYDirection(), {-1, 0, 0});

    CAxisSystem s = Standard();
    s.SetOrigin({2, 0, 0});
    // The origin moves to 1 + (2 - 1) * -2 = -1. Directions keep unit length, so only the factor's
    // sign reaches them, reversing X.
    s.Scale({1, 0, 0}, -2.0);
    EXPECT_EQ(s.GetOrigin(), CPoint3D(-1, 0, 0));
    ExpectNear(s.GetXDirection(), {-1, 0, 0});

    CAxisSystem m = Standard();
    m.SetOrigin({1, 1, 1});
    // The origin makes a half turn about the axis: x stays, y and z change sign. X does not follow
    // that turn, which would leave it as it was.
    m.MirrorAbout(CLine3D({0, 0, 0}, {1, 0, 0}));
    ExpectNear(m.GetOrigin().AsVector(), {1, -1, -1});
    ExpectNear(m.GetXDirection(), {-1, 0, 0}); // parallel to the axis: reversed
    ExpectNear(m.GetYDirection(), {0, -1, 0});

    CAxisSystem p = Standard();
    p.SetOrigin({0, 0, 5});
    // The default plane acts as z = 0 here: the origin's height changes sign and Z is reversed,
    // while X, lying in the plane, stays.
    p.MirrorAbout(CPlane());
    ExpectNear(p.GetOrigin().AsVector(), {0, 0, -5});
    ExpectNear(p.GetZDirection(), {0, 0, -1});
    ExpectNear(p.GetXDirection(), {1, 0, 0});
}

TEST(CPlaneSurface, CopiesAndTurnsItsPlane) {
    CPlaneSurface s(CPlane({0, 0, 2}, {0, 0, 1}));
    const auto copy = s.Copy();
    ASSERT_NE(dynamic_cast<CPlaneSurface*>(copy.get()), nullptr);
    EXPECT_EQ(copy->Kind(), GeometryKind::Surface);
    // A quarter turn about the X axis takes (x, y, z) to (x, -z, y), so the normal (0, 0, 1)
    // becomes (0, -1, 0) and the origin (0, 0, 2) becomes (0, -2, 0).
    s.Rotate(CLine3D({0, 0, 0}, {1, 0, 0}), 90.0);
    ExpectNear(s.GetPlane().Normal(), {0, -1, 0});
    ExpectNear(s.GetPlane().Origin().AsVector(), {0, -2, 0});
    s.Reverse();
    ExpectNear(s.GetPlane().Normal(), {0, 1, 0});
}

} // namespace
