/*
 * Checks vectors, points, bounding boxes and the free transformation functions against results
 * worked out by hand. Exact equality is used where the inputs and results are exactly
 * representable, and a tolerance where division, roots or trigonometry round. Several cases sit at
 * the limits of a double, where squaring a component would underflow or overflow. Degenerate input
 * such as a zero vector or a zero axis has a defined result rather than NaN.
 */
#include "platform/geom3d/CBoundingBox.h"
#include "platform/geom3d/CPoint3D.h"
#include "platform/geom3d/CVector3D.h"
#include "platform/geom3d/Transform3D.h"

#include "platform/geom3d/Geom3dExpect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using geom3dtest::ExpectPointNear;
using geom3dtest::ExpectVectorNear;

TEST(CVector3D, AlgebraFollowsClosedForms) {
    const CVector3D a(1.0, 2.0, 3.0);
    const CVector3D b(-4.0, 5.0, 0.5);
    EXPECT_EQ(a + b, CVector3D(-3.0, 7.0, 3.5));
    EXPECT_EQ(a - b, CVector3D(5.0, -3.0, 2.5));
    EXPECT_EQ(a * 2.0, CVector3D(2.0, 4.0, 6.0));
    EXPECT_EQ(2.0 * a, a * 2.0);
    EXPECT_DOUBLE_EQ(a.Dot(b), -4.0 + 10.0 + 1.5);
    // (2·0.5 − 3·5, 3·(−4) − 1·0.5, 1·5 − 2·(−4))
    EXPECT_EQ(a.Cross(b), CVector3D(-14.0, -12.5, 13.0));
    // The cross product is perpendicular to its factors: −14 − 25 + 39 = 0, exact with these
    // values.
    EXPECT_DOUBLE_EQ(a.Cross(b).Dot(a), 0.0);
    EXPECT_DOUBLE_EQ(CVector3D(3.0, 4.0, 12.0).Length(), 13.0);
    ExpectVectorNear(CVector3D(3.0, 4.0, 12.0).Normalized(), {3.0 / 13, 4.0 / 13, 12.0 / 13});
}

TEST(CVector3D, NormalisingAZeroOrTinyVectorGivesZeroNeverNaN) {
    // The smallest positive double; its square underflows to zero. A length taken from plain
    // squares would then be 0, and dividing a zero component by it gives NaN.
    const double tiny = std::numeric_limits<double>::denorm_min();
    for (const CVector3D& v :
         {CVector3D(), CVector3D(tiny, 0.0, 0.0), CVector3D(0.0, -tiny, tiny)}) {
        SCOPED_TRACE(v.x);
        const CVector3D n = v.Normalized();
        EXPECT_FALSE(std::isnan(n.x) || std::isnan(n.y) || std::isnan(n.z));
        // Leaves room for rounding in the last digits of a unit length.
        EXPECT_LE(n.Length(), 1.0 + 1e-15);
    }
    EXPECT_EQ(CVector3D().Normalized(), CVector3D());
    // Tiny and huge vectors keep their direction.
    ExpectVectorNear(CVector3D(0.0, -tiny, 0.0).Normalized(), {0.0, -1.0, 0.0});
    // The squares, near 1e601, do not fit in a double, so the components have to be scaled before
    // they are squared.
    ExpectVectorNear(CVector3D(3e300, 4e300, 0.0).Normalized(), {0.6, 0.8, 0.0});
    EXPECT_DOUBLE_EQ(CVector3D(3e300, 4e300, 0.0).Length(), 5e300);
    const double infinity = std::numeric_limits<double>::infinity();
    // Infinity divided by an infinite length is NaN; the rule is to return the zero vector
    // instead.
    EXPECT_EQ(CVector3D(infinity, 0.0, 0.0).Normalized(), CVector3D());
}

TEST(CVector3D, ParallelMeansCrossProductExactlyZero) {
    struct Case {
        CVector3D a;
        CVector3D b;
        bool parallel;
    };
    const Case cases[] = {
        {{1, 2, 3}, {2, 4, 6}, true},  {{1, 2, 3}, {-1, -2, -3}, true},
        {{1, 2, 3}, {0, 0, 0}, true},  {{1, 0, 0}, {1, 1e-300, 0}, false},
        {{1, 0, 0}, {0, 1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b.y);
        EXPECT_EQ(c.a.IsParallel(c.b), c.parallel);
    }
}

TEST(CPoint3D, PointsMoveByVectorsAndDifferByVectors) {
    const CPoint3D p(1.0, 2.0, 3.0);
    const CPoint3D q(4.0, 6.0, 3.0);
    EXPECT_EQ(q - p, CVector3D(3.0, 4.0, 0.0));
    EXPECT_EQ(p + (q - p), q);
    EXPECT_EQ(q - (q - p), p);
    EXPECT_DOUBLE_EQ(p.DistanceTo(q), 5.0);
}

TEST(CBoundingBox, ExtendsByPointsAndBoxes) {
    // A default box is not empty but spans −1 to 1 on each axis. The box below starts from a
    // single point instead, so its minimum and maximum coincide.
    const CBoundingBox fresh;
    EXPECT_EQ(fresh.Minimum(), CPoint3D(-1, -1, -1));
    EXPECT_EQ(fresh.Maximum(), CPoint3D(1, 1, 1));

    CBoundingBox box(CPoint3D(2.0, -3.0, 5.0));
    EXPECT_EQ(box.Minimum(), box.Maximum());
    // Each axis is handled by itself: x lowers the minimum to −1, y raises the maximum to 4, and z
    // raises it to 5.5.
    box.Extend(CPoint3D(-1.0, 4.0, 5.5));
    EXPECT_EQ(box.Minimum(), CPoint3D(-1.0, -3.0, 5.0));
    EXPECT_EQ(box.Maximum(), CPoint3D(2.0, 4.0, 5.5));
    // A point inside changes nothing.
    CBoundingBox copy = box;
    copy.Extend(CPoint3D(0.0, 0.0, 5.2));
    EXPECT_EQ(copy, box);

    const CBoundingBox other(CPoint3D(10.0, -1.0, -7.0), CPoint3D(11.0, 0.0, 6.0));
    // The other box widens x up to 11 and z to −7 and 6; its y range of −1 to 0 already lies
    // within −3 to 4.
    box.Extend(other);
    EXPECT_EQ(box.Minimum(), CPoint3D(-1.0, -3.0, -7.0));
    EXPECT_EQ(box.Maximum(), CPoint3D(11.0, 4.0, 6.0));
    EXPECT_TRUE(box.Contains(CPoint3D(10.5, -0.5, 0.0)));
    EXPECT_FALSE(box.Contains(CPoint3D(12.0, 0.0, 0.0)));

    // Set discards the old extent, where Extend would have kept it.
    box.Set(CPoint3D(1.0, 1.0, 1.0));
    EXPECT_EQ(box, CBoundingBox(CPoint3D(1.0, 1.0, 1.0)));
}

TEST(Transform3D, RotationsAndMirrorsMatchHandResults) {
    // The direction has length 2, which must not affect the results.
    const CLine3D zThroughOneOne(CPoint3D(1.0, 1.0, 0.0), CVector3D(0.0, 0.0, 2.0));
    // A quarter turn about a vertical axis through (1, 1): (2, 1, 5) goes to (1, 2, 5).
    ExpectPointNear(geom3d::Rotated(CPoint3D(2.0, 1.0, 5.0), zThroughOneOne, 90.0),
                    {1.0, 2.0, 5.0});
    ExpectVectorNear(geom3d::Rotated(CVector3D(0.0, 1.0, 0.0), CVector3D(1, 0, 0), 90.0),
                     {0, 0, 1});
    // A zero axis defines no rotation, so the vector comes back unchanged whatever the angle.
    EXPECT_EQ(geom3d::Rotated(CVector3D(1.0, 2.0, 3.0), CVector3D(), 45.0), CVector3D(1, 2, 3));

    // A negative factor goes through the centre to the other side: 1 + (3 − 1) × −2 = −3.
    EXPECT_EQ(geom3d::Scaled(CPoint3D(3, 3, 3), CPoint3D(1, 1, 1), -2.0), CPoint3D(-3, -3, -3));
    EXPECT_EQ(geom3d::MirroredThrough(CPoint3D(3, 0, -1), CPoint3D(1, 1, 1)), CPoint3D(-1, 2, 3));
    // Mirroring about a line is a half turn around it: x = 2 is 1 beyond the axis at x = 1 and
    // goes to 0, while the height along the axis stays 5.
    ExpectPointNear(geom3d::MirroredAbout(CPoint3D(2.0, 1.0, 5.0), zThroughOneOne),
                    {0.0, 1.0, 5.0});
    ExpectVectorNear(geom3d::MirroredAbout(CVector3D(1, 1, 0), CVector3D(1, 0, 0)), {1, -1, 0});

    const CPlane raised(CPoint3D(0.0, 0.0, 2.0), CVector3D(0.0, 0.0, 5.0));
    // The plane is z = 2, so the height becomes 2 × 2 − 5 = −1.
    ExpectPointNear(geom3d::MirroredAbout(CPoint3D(3.0, 4.0, 5.0), raised), {3.0, 4.0, -1.0});
    // A vector has no position, so the plane's height plays no part and just the component along
    // the normal changes sign.
    ExpectVectorNear(geom3d::MirroredAbout(CVector3D(1.0, 2.0, 3.0), raised), {1.0, 2.0, -3.0});
}

} // namespace
