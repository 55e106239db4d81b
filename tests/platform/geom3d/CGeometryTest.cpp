/*
 * Checks the geometry base classes through two small concrete types, a marker point and a straight
 * segment. The marker hands each transformation to the kit's point functions, so a result can be
 * read from its public point. The segment supplies the parameter range and evaluation that a curve
 * needs. Copies are made through the virtual Copy and held by base pointer, then compared after
 * the original has changed.
 */
#include "platform/geom3d/CCurve.h"
#include "platform/geom3d/CGeometry.h"
#include "platform/geom3d/Geom3dExpect.h"
#include "platform/geom3d/Transform3D.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The smallest kit object: one point, transformed by the kit's point functions.
class CMarkerGeometry final : public CGeometry {
public:
    explicit CMarkerGeometry(const CPoint3D& p) : CGeometry(GeometryKind::Point), point(p) {}
    std::unique_ptr<CGeometry> Copy() const override {
        // The copy constructor also copies the base part, which is how the kind reaches the copy.
        return std::make_unique<CMarkerGeometry>(*this);
    }
    void Translate(const CVector3D& v) override { point += v; }
    void Rotate(const CLine3D& axis, double degrees) override {
        point = geom3d::Rotated(point, axis, degrees);
    }
    void Scale(const CPoint3D& centre, double factor) override {
        point = geom3d::Scaled(point, centre, factor);
    }
    void MirrorThrough(const CPoint3D& centre) override {
        point = geom3d::MirroredThrough(point, centre);
    }
    void MirrorAbout(const CLine3D& axis) override { point = geom3d::MirroredAbout(point, axis); }
    void MirrorAbout(const CPlane& plane) override { point = geom3d::MirroredAbout(point, plane); }
    // A single point has no direction to reverse.
    void Reverse() override {}

    CPoint3D point;
};

// A straight segment as a curve over [0, 1].
class CSegmentCurve final : public CCurve {
public:
    // The 7 is a curve type that the test reads back through CurveType(). The kind is not passed
    // here, so it has to come from CCurve.
    CSegmentCurve(const CPoint3D& a, const CPoint3D& b) : CCurve(7), m_a(a), m_b(b) {}
    std::unique_ptr<CGeometry> Copy() const override {
        return std::make_unique<CSegmentCurve>(*this);
    }
    CPoint3D PointAt(double t) const override {
        // Parameters outside [0, 1] are clamped to the nearer end, so t = 1.5 gives m_b.
        return m_a + (m_b - m_a) * std::clamp(t, 0.0, 1.0);
    }
    double FirstParameter() const override { return 0.0; }
    double LastParameter() const override { return 1.0; }
    bool IsClosed() const override { return false; }
    void Translate(const CVector3D& v) override {
        m_a += v;
        m_b += v;
    }
    // From here to MirrorAbout the transformations leave the segment where it is, so it cannot
    // serve to test them; Translate and Reverse do change its ends.
    void Rotate(const CLine3D&, double) override {}
    void Scale(const CPoint3D&, double) override {}
    void MirrorThrough(const CPoint3D&) override {}
    void MirrorAbout(const CLine3D&) override {}
    void MirrorAbout(const CPlane&) override {}
    void Reverse() override { std::swap(m_a, m_b); }

private:
    CPoint3D m_a;
    CPoint3D m_b;
};

TEST(CGeometry, EveryTranslationMovesByItsVector) {
    CMarkerGeometry marker(CPoint3D(1, 1, 1));
    // The marker does not define this or the other two Translate... helpers. They are inherited
    // and reach point through the virtual Translate override.
    marker.TranslateBy(1, 2, 3);
    EXPECT_EQ(marker.point, CPoint3D(2, 3, 4));
    // The vector is target minus start, (−1, 0, 2), and the marker need not lie at either point:
    // (2, 3, 4) becomes (1, 3, 6).
    marker.TranslateFromTo(CPoint3D(10, 10, 10), CPoint3D(9, 10, 12));
    EXPECT_EQ(marker.point, CPoint3D(1, 3, 6));
    // Along the axis's unit direction, whatever the direction's length.
    marker.TranslateAlong(CLine3D(CPoint3D(5, 5, 5), CVector3D(0, 0, -2)), 3.0);
    EXPECT_EQ(marker.point, CPoint3D(1, 3, 3));
    // A zero direction has no unit vector; the marker must stay put rather than become NaN.
    marker.TranslateAlong(CLine3D(CPoint3D(), CVector3D()), 3.0);
    EXPECT_EQ(marker.point, CPoint3D(1, 3, 3));

    // Relative to the axis the marker is at (0, 3); a quarter turn takes it to (−3, 0), and adding
    // the axis point gives x = −2. The cosine of 90° is not exactly zero in floating point, hence
    // the comparison with a tolerance.
    marker.Rotate(CLine3D(CPoint3D(1, 0, 0), CVector3D(0, 0, 1)), 90.0);
    geom3dtest::ExpectPointNear(marker.point, CPoint3D(-2, 0, 3));
    marker.MirrorAbout(CPlane(CPoint3D(0, 0, 1), CVector3D(0, 0, 1)));
    geom3dtest::ExpectPointNear(marker.point, CPoint3D(-2, 0, -1));
}

TEST(CGeometry, CopyIsIndependentAndKeepsTheKind) {
    CMarkerGeometry marker(CPoint3D(1, 2, 3));
    const std::unique_ptr<CGeometry> copy = marker.Copy();
    marker.TranslateBy(1, 0, 0);
    EXPECT_EQ(copy->Kind(), GeometryKind::Point);
    // The downcast is valid because Copy creates the same class as its source.
    EXPECT_EQ(static_cast<const CMarkerGeometry&>(*copy).point, CPoint3D(1, 2, 3));

    CSegmentCurve segment(CPoint3D(0, 0, 0), CPoint3D(10, 0, 0));
    const std::unique_ptr<CGeometry> curve = segment.Copy();
    EXPECT_EQ(curve->Kind(), GeometryKind::Curve);
    const auto& asCurve = static_cast<const CCurve&>(*curve);
    EXPECT_EQ(asCurve.CurveType(), 7);
    EXPECT_EQ(asCurve.PointAt(0.25), CPoint3D(2.5, 0, 0));
    EXPECT_FALSE(asCurve.IsClosed());
    // Swaps the ends of the original after copying; the copy must still start at (0, 0, 0).
    segment.Reverse();
    EXPECT_EQ(segment.PointAt(segment.FirstParameter()), CPoint3D(10, 0, 0));
    EXPECT_EQ(asCurve.PointAt(asCurve.FirstParameter()), CPoint3D(0, 0, 0));
}

} // namespace
