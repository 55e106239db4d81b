// The cursor and lap-line crosses and the beacon: their frames from the range (one table of
// velocities), the arms through the recorder, sizes, highlight, clones, geometry copies and
// boxes.

#include "view3d/CGLCursor.h"

#include "SceneFixture.h"
#include "platform/geom3d/CGeomException.h"
#include "view3d/CGLBeacon.h"
#include "view3d/CGLLapLine.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Directions come out of a normalisation, so they are compared with a small tolerance instead of
// exactly.
void ExpectNear(const CVector3D& got, const CVector3D& want) {
    EXPECT_NEAR(got.x, want.x, 1e-12);
    EXPECT_NEAR(got.y, want.y, 1e-12);
    EXPECT_NEAR(got.z, want.z, 1e-12);
}

// X is the velocity's direction, Y is up x X and Z is X x Y. For (3, 0, 3) this gives X = (r, 0,
// r), Y = (0, 1, 0) and Z = (-r, 0, r).
TEST(CCursor, FrameFollowsTheVelocityWithinItsLimits) {
    const double r = 1.0 / std::sqrt(2.0);
    struct SCase {
        CVector3D velocity, x, y, z;
    };
    // Speeds from 0.5 to 200 inclusive turn the frame; 0.4999 and 200.0001 fall back to east,
    // north and up. For a vertical velocity up x X is zero, so Y is set to north and Z follows as
    // (-1, 0, 0).
    const SCase cases[] = {
        {{10, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 10, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {{0, 0, 5}, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}},
        {{0, 200, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {{0, 200.0001, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 0.5, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {{0, 0.4999, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{3, 0, 3}, {r, 0, r}, {0, 1, 0}, {-r, 0, r}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.velocity.x << " " << c.velocity.y << " " << c.velocity.z);
        scenetest::SStraightTrack track;
        track.range->currentPos = {4, 5, 6};
        track.range->currentVel = {c.velocity.x, c.velocity.y, c.velocity.z};
        track.range->displayOffset = {1, 2, 3};
        CCursor frame(track.range.get());
        // The constructor only binds the range. Position and directions are read by this call, so
        // it has to follow the assignments above.
        frame.UpdateFromRange();
        EXPECT_EQ(frame.GetOrigin(), CPoint3D(4, 5, 6));
        EXPECT_EQ(frame.GetLocation(), CVector3D(4, 5, 6));
        ExpectNear(frame.GetXDirection(), c.x);
        ExpectNear(frame.GetYDirection(), c.y);
        ExpectNear(frame.GetZDirection(), c.z);
        // The offset is carried beside the origin and not added to it, as the unchanged origin (4,
        // 5, 6) shows.
        EXPECT_EQ(frame.GetDisplayOffset().z, 3.0);
    }
}

TEST(CGLCursor, DrawsThreeArmsOfHalfLengthAlongItsFrameAtTheOffset) {
    scenetest::SStraightTrack track;
    track.range->currentPos = {100, 50, 2};
    track.range->currentVel = {0, 10, 0};
    track.range->displayOffset = {1, 0, 0};
    // This cross has no range and is kept for the last part, while the bound one is used for the
    // sizes, arms and highlight.
    CGLCursor cursor(CCursor(nullptr), 1.0, 0.25);
    CGLCursor bound(CCursor(track.range.get()), 1.0, 0.25);
    bound.SetSize(1000.0);
    // The half-length is 0.04 x the size given, 0.04 x 1000 = 40. The second value keeps its ratio
    // to it, 0.25 x 40 = 10.
    EXPECT_EQ(bound.GetHalfLength(), 40.0);
    EXPECT_EQ(bound.GetSecondValue(), 10.0);
    scenetest::SRecording rec;
    // Both states are switched on first so that the checks can tell drawing with them off from
    // restoring them afterwards.
    rec.gl.Enable(gl::kLighting);
    rec.gl.Enable(gl::kColorMaterial);
    const int one = 1;
    bound.Display(&one);
    const auto& prims = rec.gl.Primitives();
    ASSERT_EQ(prims.size(), 3u);
    // X along north, Y west, Z up; each arm ±40 m about the point, moved by the offset.
    const CVector3D dirs[3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
    for (std::size_t a = 0; a < 3; ++a) {
        SCOPED_TRACE(a);
        EXPECT_EQ(prims[a].mode, gl::kLines);
        ASSERT_EQ(prims[a].vertices.size(), 2u);
        const auto& from = prims[a].vertices[0];
        const auto& to = prims[a].vertices[1];
        EXPECT_NEAR(from.x, 100 - 40 * dirs[a].x, 1e-9);
        EXPECT_NEAR(to.y, 50 + 40 * dirs[a].y, 1e-9);
        EXPECT_NEAR(to.z, 2 + 40 * dirs[a].z, 1e-9);
        // The vertices themselves stay unmoved and the offset acts through the matrix: the centre
        // is at 100 in the vertices and at 100 + 1 = 101 in eye coordinates.
        EXPECT_NEAR(to.eye[0], 101 + 40 * dirs[a].x, 1e-9);
        EXPECT_EQ(from.colour, scenetest::Rgb(125, 125, 220));
        EXPECT_FALSE(from.IsEnabled(gl::kLighting));
        EXPECT_FALSE(from.IsEnabled(gl::kColorMaterial));
        EXPECT_FALSE(from.IsEnabled(gl::kDepthTest));
    }
    EXPECT_TRUE(rec.gl.StacksBalanced());
    EXPECT_TRUE(rec.gl.IsEnabled(gl::kLighting));
    EXPECT_TRUE(rec.gl.IsEnabled(gl::kColorMaterial));

    // Highlight: (0, 255, 255) until the colour is set again.
    rec.gl.ClearLog();
    bound.Highlight(&one);
    EXPECT_EQ(rec.gl.Primitives().at(0).vertices[0].colour, scenetest::Rgb(0, 255, 255));
    unsigned char c[3];
    bound.GetColor(c);
    // The highlight replaces the stored colour, so red is now 0 where it was 125.
    EXPECT_EQ(c[0], 0);

    // Without a range the cross stays around its last origin (0, 0, 0 for a fresh frame).
    rec.gl.ClearLog();
    cursor.Draw();
    ASSERT_EQ(rec.gl.Primitives().size(), 3u);
    // An arm of half-length 1 pointing east would start at -1. The 0 shows that a frame never
    // updated gives the arm no extent in x, though three lines are still drawn.
    EXPECT_EQ(rec.gl.Primitives()[0].vertices[0].x, 0.0);
}

TEST(CGLLapLine, UsesTheLapLinePointOfItsIndexModuloTenFacingEast) {
    scenetest::SStraightTrack track;
    track.range->lapLinePoints[2] = {7, 8, 9};
    // The velocity points north on purpose. A cursor would turn with it, but the lap line's first
    // arm still runs along x.
    track.range->currentVel = {0, 10, 0};
    CLapLine frame(track.range.get());
    // Index 12 modulo 10 is 2, the slot filled above.
    frame.SetLapLineIndex(12);
    CGLLapLine line(frame, 2.0, 0.3);
    scenetest::SRecording rec;
    // Nothing has updated the frame before this, so drawing itself reads the point from the range.
    // Around (7, 8, 9) with half-length 2 the arms run from x 5 to 9, from y 6 and up to z 11.
    line.Draw();
    const auto& prims = rec.gl.Primitives();
    ASSERT_EQ(prims.size(), 3u);
    EXPECT_EQ(prims[0].vertices[0].x, 5.0);
    EXPECT_EQ(prims[0].vertices[1].x, 9.0);
    EXPECT_EQ(prims[1].vertices[0].y, 6.0);
    EXPECT_EQ(prims[2].vertices[1].z, 11.0);
    line.SetSize(100.0);
    // The same rule as for the cursor: 0.04 x 100 = 4, and the second value becomes 0.3 / 2 x 4 =
    // 0.6.
    EXPECT_EQ(line.GetHalfLength(), 4.0);
    EXPECT_NEAR(line.GetSecondValue(), 0.6, 1e-12);
    // The clone keeps the index; the geometry copy is a fresh frame on the range.
    auto clone = line.Clone();
    auto* copy = dynamic_cast<CGLLapLine*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetFrame().GetLapLineIndex(), 12);
    EXPECT_EQ(copy->GetPickName(), line.GetPickName());
    EXPECT_EQ(copy->GetHalfLength(), 4.0);
    auto geometry = line.CloneGeometry();
    auto* fresh = dynamic_cast<CLapLine*>(geometry.get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetRange(), track.range.get());
    EXPECT_EQ(fresh->GetLapLineIndex(), 0);
    EXPECT_TRUE(fresh->GetXDirection().IsZero());
}

TEST(CGLCursor, BoxComesFromTheFrameItWasGiven) {
    scenetest::SStraightTrack track;
    // Its frame was never updated, so the box is the single point at zero even though the frame is
    // bound to a range.
    CGLCursor fresh(CCursor(track.range.get()), 5.0, 1.0);
    EXPECT_EQ(fresh.GetBoundingBox(), CBoundingBox(CPoint3D(0, 0, 0)));
    CCursor frame(track.range.get());
    track.range->currentPos = {10, 20, 30};
    track.range->currentVel = {0, 10, 0};
    frame.UpdateFromRange();
    CGLCursor placed(frame, 2.0, 0.5);
    // The far corner takes x from origin + h·Y (Y west), y from origin + h·Z, z from
    // origin + h·X (X north).
    EXPECT_EQ(placed.GetBoundingBox(), CBoundingBox(CPoint3D(8, 20, 30), CPoint3D(10, 20, 30)));
    auto geometry = placed.CloneGeometry();
    auto* copy = dynamic_cast<CCursor*>(geometry.get());
    ASSERT_NE(copy, nullptr);
    // The geometry copy takes over the range but not the position, so it needs an update from the
    // range before it can be used for placing.
    EXPECT_EQ(copy->GetOrigin(), CPoint3D());
    EXPECT_EQ(copy->GetRange(), track.range.get());
}

// A Y or Z axis along X has no part at right angles to it, so no frame can be built. Both senses
// are tried, the same way as X and against it.
TEST(CCursor, SettingYOrZAlongXFailsWithCodeOne) {
    scenetest::SStraightTrack track;
    CCursor frame(track.range.get());
    frame.UpdateFromRange();
    for (const CVector3D& v : {CVector3D(3, 0, 0), CVector3D(-1, 0, 0)}) {
        try {
            frame.SetYDirection(v);
            // Reached only if the call returns normally. It marks the test as failed and lets the
            // loop go on with the next vector.
            ADD_FAILURE() << "no exception";
        } catch (const CGeomException& e) {
            EXPECT_EQ(e.Code(), 1);
        }
        EXPECT_THROW(frame.SetZDirection(v), CGeomException);
    }
    // A failed call leaves the frame as it was before.
    ExpectNear(frame.GetYDirection(), {0, 1, 0});
}

TEST(CCursor, TranslationsMoveTheOriginAndKeepTheDirections) {
    scenetest::SStraightTrack track;
    track.range->currentPos = {1, 1, 1};
    CCursor frame(track.range.get());
    frame.UpdateFromRange();
    // The line's direction has length 2 but the origin moves by 3, not 6, so the distance is
    // measured along the unit direction: z goes from 1 to 4.
    frame.TranslateAlong(CLine3D({0, 0, 0}, {0, 0, 2}), 3.0);
    EXPECT_EQ(frame.GetOrigin(), CPoint3D(1, 1, 4));
    // The move is the difference of the two points, here 1 in x, wherever the points themselves
    // lie.
    frame.TranslateFromTo({0, 0, 0}, {1, 0, 0});
    EXPECT_EQ(frame.GetLocation(), CVector3D(2, 1, 4));
    ExpectNear(frame.GetXDirection(), {1, 0, 0});
    // Unlike the two translations, mirroring through a point negates the direction as well as the
    // origin: (2, 1, 4) becomes (-2, -1, -4).
    frame.MirrorThrough({0, 0, 0});
    ExpectNear(frame.GetXDirection(), {-1, 0, 0});
    EXPECT_EQ(frame.GetOrigin(), CPoint3D(-2, -1, -4));
}

TEST(CGLBeacon, FrameFromTheRangeStartAndItsLastVelocity) {
    struct SCase {
        const char* name;
        CVector3D lastVelocity, x, y, z;
    };
    // A speed of 300 still turns the beacon, although it is above the cursor's limit of 200. A
    // zero velocity has no direction and gives east, north and up.
    const SCase cases[] = {{"north", {0, 300, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
                           {"standing", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        scenetest::SStraightTrack track;
        // The velocity must be set before the frame is made, because the beacon, unlike the
        // cursor, reads the range in its constructor.
        auto& last = track.points[6];
        last.velEast = c.lastVelocity.x;
        last.velNorth = c.lastVelocity.y;
        last.velUp = c.lastVelocity.z;
        CBeacon frame(track.range.get());
        EXPECT_EQ(frame.GetOrigin(), CPoint3D(20, 0, 2));
        ExpectNear(frame.GetXDirection(), c.x);
        ExpectNear(frame.GetYDirection(), c.y);
        ExpectNear(frame.GetZDirection(), c.z);
        EXPECT_EQ(frame.GetSize(), 0.5);
        EXPECT_EQ(frame.GetSampleIndex(), -1);
    }
}

TEST(CGLBeacon, SizesRuleDrawsNothingAndGivesNoClone) {
    scenetest::SStraightTrack track;
    CGLBeacon plain(CBeacon(track.range.get()), 0x8001, 16.0, 0, 0);
    EXPECT_EQ(plain.GetObjectType(), 321098);
    EXPECT_EQ(plain.GetDerivedSize(), 0.0);
    plain.SetSizes(1000, 40);
    EXPECT_EQ(plain.GetSizeB(), 40.0);
    EXPECT_EQ(plain.GetDerivedSize(), 5.0); // 0.125 × b: the flags hold 0x8000
    // The first size follows the new call but the second keeps its earlier 40, so the derived size
    // stays 5 where 80 would have given 10.
    plain.SetSizes(2000, 80);
    EXPECT_EQ(plain.GetSizeA(), 2000.0);
    EXPECT_EQ(plain.GetSizeB(), 40.0);
    EXPECT_EQ(plain.GetDerivedSize(), 5.0);
    // Without the 0x8000 flag the derived size comes from the first size: 0.125 x 1000 = 125.
    CGLBeacon byA(CBeacon(track.range.get()), 0x0001, 16.0, 0, 0);
    byA.SetSizes(1000, 40);
    EXPECT_EQ(byA.GetDerivedSize(), 125.0);
    byA.SetSize(7);
    EXPECT_EQ(byA.GetSizeA(), 7.0);
    // Both copies are null for a beacon, so code that clones scene objects has to check the
    // result.
    EXPECT_EQ(plain.Clone(), nullptr);
    EXPECT_EQ(plain.CloneGeometry(), nullptr);
    scenetest::SRecording rec;
    const int one = 1;
    plain.Display(&one);
    // The whole call log is empty, so not even a state or matrix call is made, which is stricter
    // than finding no primitives.
    EXPECT_TRUE(rec.gl.Calls().empty());
}

} // namespace
