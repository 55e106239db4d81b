// The display context over ranges of hand-made straight tracks: clones kept, boxes, the beacon
// bound to the first lap, view scales, the pick-name draw and the lookups behind a pick.

#include "view3d/CGLDisplayContext.h"

#include "SceneFixture.h"
#include "view3d/CGLBeacon.h"
#include "view3d/CGLCursor.h"
#include "view3d/CGLLapLine.h"
#include "view3d/CGLTrajectory.h"

#include <gtest/gtest.h>

namespace {

// Hands trajectories, cursors and lap lines over straight tracks to a display context and checks
// what it keeps, draws and finds. Objects are cloned on the way in, so the tests reach the kept
// ones through the lap and track lists and compare them with those handed over. The first lap
// object decides the box and the beacon, which makes the order of the adds matter. The live count
// of scene objects is static, so ownership checks compare with a value read beforehand.
std::unique_ptr<CGLTrajectory> Trajectory(const CGPSTrackRange* range) {
    return std::make_unique<CGLTrajectory>(CData3DCurve(range), 0.0, 1.0, false);
}

TEST(CGLDisplayContext, StartsEmptyAndIgnoresNull) {
    CGLDisplayContext dc;
    EXPECT_TRUE(dc.IsEmpty());
    EXPECT_FALSE(dc.HasLapObjects());
    EXPECT_EQ(dc.GetViewScale(), 1000.0);
    EXPECT_EQ(dc.GetLapBox(), CBoundingBox());
    dc.AddLapObject(nullptr);
    dc.AddTrackTrajectory(nullptr);
    EXPECT_TRUE(dc.IsEmpty());
    // Each lookup on an empty context answers null, so a caller tests the returned pointer and
    // needs no IsEmpty call first.
    EXPECT_EQ(dc.GetCurrentBeacon(), nullptr);
    EXPECT_EQ(dc.FindCursor(0), nullptr);
    EXPECT_EQ(dc.FindTrajectory(0), nullptr);
    EXPECT_EQ(dc.FindRangeByName(123), nullptr);
    EXPECT_EQ(dc.GetFirstLapPoint(), CPoint3D());
    scenetest::SRecording rec;
    dc.DrawScene(3);
    // An empty context makes no GL call at all, not even the InitNames and PushName that open the
    // draw of a filled one.
    EXPECT_TRUE(rec.gl.Calls().empty());
}

TEST(CGLDisplayContext, KeepsClonesAndTheGiverKeepsItsOwn) {
    scenetest::SStraightTrack track;
    const int before = CGLObject::GetLiveCount();
    CGLDisplayContext dc;
    {
        auto t = Trajectory(track.range.get());
        dc.AddTrackTrajectory(t.get());
        // One is the local trajectory and one the context's clone. A track trajectory creates no
        // beacon, which would have raised the count by a third.
        EXPECT_EQ(CGLObject::GetLiveCount(), before + 2);
    }
    // The giver's object is gone here and the clone lives on, so the context does not depend on
    // the pointer it was given.
    EXPECT_EQ(CGLObject::GetLiveCount(), before + 1);
    EXPECT_FALSE(dc.IsEmpty());
    EXPECT_FALSE(dc.HasLapObjects());
    // The first trajectory's box, smaller than −1 … 1 on y.
    EXPECT_EQ(dc.GetTrackBox(), CBoundingBox(CPoint3D(20, 0, 2), CPoint3D(60, 0, 4)));
    scenetest::SStraightTrack other(10, 0, 2);
    auto second = Trajectory(other.range.get());
    dc.AddTrackTrajectory(second.get());
    // The second trajectory widens the box: the low corner goes from (20, 0, 2) to (0, 0, 1),
    // while the high corner stays at (60, 0, 4).
    EXPECT_EQ(dc.GetTrackBox(), CBoundingBox(CPoint3D(0, 0, 1), CPoint3D(60, 0, 4)));
    dc.ClearTrackList();
    EXPECT_EQ(dc.GetTrackBox(), CBoundingBox());
    EXPECT_TRUE(dc.IsEmpty());
}

TEST(CGLDisplayContext, FirstLapObjectFixesTheBoxAndBindsTheBeaconLaterOnesGetTheScale) {
    scenetest::SStraightTrack track;
    CGLDisplayContext dc;
    auto t = Trajectory(track.range.get());
    dc.AddLapObject(t.get());
    EXPECT_EQ(dc.GetLapBox(), CBoundingBox(CPoint3D(20, 0, 2), CPoint3D(60, 0, 4)));
    CGLBeacon* beacon = dc.GetCurrentBeacon();
    ASSERT_NE(beacon, nullptr);
    EXPECT_EQ(beacon->GetKindFlags(), 0x8001);
    EXPECT_EQ(beacon->GetValue(), 16.0);
    // Compared as pointers: the beacon's frame refers to the range itself, so the range has to
    // stay alive while the beacon is bound to it.
    EXPECT_EQ(beacon->GetFrame().GetRange(), track.range.get());
    auto* kept = dynamic_cast<CGLTrajectory*>(dc.GetLapList().Head()->Object());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetBeacon(), beacon);
    // Only the clone is bound to the beacon; the caller's trajectory stays as it was.
    EXPECT_EQ(t->GetBeacon(), nullptr);

    CGLCursor cursor(CCursor(track.range.get()), 1.0, 0.25);
    dc.AddLapObject(&cursor);
    // The cursor pulls the low corner from (20, 0, 2) to (0, 0, 0); the high corner is unchanged.
    EXPECT_EQ(dc.GetLapBox(), CBoundingBox(CPoint3D(0, 0, 0), CPoint3D(60, 0, 4)));
    auto* keptCursor = dynamic_cast<CGLCursor*>(dc.GetLapList().Head()->Next()->Object());
    ASSERT_NE(keptCursor, nullptr);
    // A later lap object takes its half length from the context's scale, so the clone has 40 where
    // the giver keeps its 1.0.
    EXPECT_EQ(keptCursor->GetHalfLength(), 40.0);
    EXPECT_EQ(cursor.GetHalfLength(), 1.0);
    EXPECT_EQ(dc.FindCursor(track.range->id), keptCursor);
    EXPECT_EQ(dc.FindTrajectory(track.range->id), kept);
    EXPECT_EQ(dc.FindCursor(track.range->id + 1000), nullptr);

    // The first number becomes the beacon's size A, the second its size B and the cursor's half
    // length. Both reach objects that are already kept, without adding them again.
    dc.SetViewScale(500.0, 20.0);
    EXPECT_EQ(keptCursor->GetHalfLength(), 20.0);
    EXPECT_EQ(beacon->GetSizeA(), 500.0);
    EXPECT_EQ(beacon->GetSizeB(), 20.0);

    // Clearing keeps the beacon; the next first lap object re-binds it.
    dc.ClearLapList();
    EXPECT_EQ(dc.GetLapBox(), CBoundingBox());
    EXPECT_EQ(dc.GetCurrentBeacon(), beacon);
    // With the lap list empty, the context stores the 800 but does not pass it on, so the beacon
    // stays at the 500 set before.
    dc.SetViewScale(800.0, 99.0);
    EXPECT_EQ(beacon->GetSizeA(), 500.0);
    EXPECT_EQ(dc.GetViewScale(), 800.0);
    scenetest::SStraightTrack next(10, 4, 3);
    auto t2 = Trajectory(next.range.get());
    dc.AddLapObject(t2.get());
    // The beacon is bound anew and not replaced, so a pointer taken before the clear still refers
    // to the current one.
    EXPECT_EQ(dc.GetCurrentBeacon(), beacon);
    EXPECT_EQ(beacon->GetFrame().GetRange(), next.range.get());
    EXPECT_EQ(beacon->GetFrame().GetOrigin(), CPoint3D(40, 0, 3));

    // A giver's trajectory carrying the beacon is copied with it; clearing the beacons leaves
    // no kept object pointing at it.
    t2->SetBeacon(beacon);
    dc.AddTrackTrajectory(t2.get());
    auto* track2 = dynamic_cast<CGLTrajectory*>(dc.GetTrackList().Head()->Object());
    ASSERT_NE(track2, nullptr);
    EXPECT_EQ(track2->GetBeacon(), beacon);
    dc.ClearBeacons();
    EXPECT_EQ(dc.GetCurrentBeacon(), nullptr);
    EXPECT_EQ(track2->GetBeacon(), nullptr);
    // This trajectory got its beacon from the context and not by copying, so both ways of holding
    // the pointer are covered.
    EXPECT_EQ(dynamic_cast<CGLTrajectory&>(*dc.GetLapList().Head()->Object()).GetBeacon(), nullptr);
}

TEST(CGLDisplayContext, FirstLapObjectThatIsNotATrajectoryGetsNoBeacon) {
    scenetest::SStraightTrack track;
    CGLDisplayContext dc;
    CLapLine frame(track.range.get());
    CGLLapLine line(frame, 3.0, 0.5);
    dc.AddLapObject(&line);
    // A lap line as first object leaves a box that is the single point (0, 0, 0).
    EXPECT_EQ(dc.GetLapBox(), CBoundingBox(CPoint3D(0, 0, 0)));
    EXPECT_EQ(dc.GetCurrentBeacon(), nullptr);
    auto* kept = dynamic_cast<CGLLapLine*>(dc.GetLapList().Head()->Object());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->GetHalfLength(), 3.0); // the first object gets no view scale
    // The range id does match the kept lap line, but the lookup also asks for the type, so only a
    // trajectory would answer.
    EXPECT_EQ(dc.FindTrajectory(track.range->id), nullptr);
    // The same holds for pick names: the name belongs to a kept object, yet a lap line leads to no
    // range.
    EXPECT_EQ(dc.FindRangeByName(line.GetPickName()), nullptr);
}

TEST(CGLDisplayContext, DrawSceneLoadsPickNamesInOrderAndShowsBeaconsAfterTheFirstTrajectory) {
    scenetest::SStraightTrack track;
    CGLDisplayContext dc;
    // Made before the trajectory but added after it, so the name order expected below comes from
    // the list and not from the order of creation.
    CGLCursor cursor(CCursor(track.range.get()), 1.0, 0.25);
    auto t = Trajectory(track.range.get());
    dc.AddLapObject(t.get());
    dc.AddLapObject(&cursor);
    CGLLapLine line(CLapLine(track.range.get()), 1.0, 0.1);
    dc.AddLapObject(&line);
    scenetest::SRecording rec;
    dc.DrawScene(3);
    const auto& calls = rec.gl.Calls();
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "InitNames");
    EXPECT_EQ(calls[1].name, "PushName");
    // GL accepts LoadName only while the name stack is not empty, so a placeholder 0 is pushed
    // before the first object loads its name.
    EXPECT_EQ(calls[1].numbers.at(0), 0.0);
    // Clones carry the pick names of their originals, so the local objects can supply the expected
    // values. The beacon loads no name of its own.
    EXPECT_EQ(rec.gl.LoadedNames(),
              (std::vector<unsigned int>{static_cast<unsigned int>(t->GetPickName()),
                                         static_cast<unsigned int>(cursor.GetPickName()),
                                         static_cast<unsigned int>(line.GetPickName())}));
    // The clone starts in mode 2: the first display stores only; the crosses draw 3 arms each.
    EXPECT_EQ(rec.gl.Primitives().size(), 6u);
    rec.gl.ClearLog();
    dc.DrawScene(3);
    // Two crosses with 3 arms each give 6, and the trajectory stored by the first draw adds its
    // line strip, which comes first.
    EXPECT_EQ(rec.gl.Primitives().size(), 7u);
    EXPECT_EQ(rec.gl.Primitives()[0].mode, gl::kLineStrip);
    EXPECT_EQ(rec.gl.AttribStackDepth(), 0);
    EXPECT_EQ(rec.gl.MatrixStackDepth(gl::kModelview), 0);
}

TEST(CGLDisplayContext, PickNamesResolveToTheFirstTrajectorysRangeAndItsNearestSample) {
    scenetest::SStraightTrack a;
    scenetest::SStraightTrack b(10, 0, 8);
    a.range->currentPos = {33, 0, 0};
    CGLDisplayContext dc;
    auto ta = Trajectory(a.range.get());
    auto tb = Trajectory(b.range.get());
    dc.AddLapObject(ta.get());
    dc.AddLapObject(tb.get());
    dc.AddLapObject(ta.get()); // handed over twice: the first in list order answers
    // 0 is the placeholder DrawScene pushes, so it must not lead to a range.
    EXPECT_EQ(dc.FindRangeByName(0), nullptr);
    EXPECT_EQ(dc.FindRangeByName(ta->GetPickName()), a.range.get());
    EXPECT_EQ(dc.FindRangeByName(tb->GetPickName()), b.range.get());
    // The point is the current position of the first lap trajectory's range; b plays no part in
    // it.
    EXPECT_EQ(dc.GetFirstLapPoint(), CPoint3D(33, 0, 0));

    // Start values that no search returns, so an output left untouched can be told from one that
    // was written.
    std::uint32_t index = 999;
    double fraction = -1.0;
    EXPECT_EQ(dc.FindNearestSampleOnTrack(ta->GetPickName(), {42, 3, 2}, index, fraction),
              a.range.get());
    double expectedFraction = 0.0;
    // Checked against the range's own search and then against fixed numbers, so an error shared by
    // both searches would still show.
    EXPECT_EQ(index, a.range->FindNearestSample(42, 3, 2, expectedFraction));
    EXPECT_EQ(index, 4u);
    EXPECT_EQ(fraction, expectedFraction);
    EXPECT_NEAR(fraction, 0.2, 0.02);
    index = 999;
    EXPECT_EQ(dc.FindNearestSampleOnTrack(12345, {42, 3, 2}, index, fraction), nullptr);
    // An unknown name returns before the search, and the caller's index keeps its old value.
    EXPECT_EQ(index, 999u);
}

TEST(CGLDisplayContext, AddsClearsAndDestructionLeaveNoObjectBehind) {
    const int before = CGLObject::GetLiveCount();
    {
        CGPSTrackData data(1);
        for (int i = 0; i < 50; ++i) {
            SGpsSample s;
            s.timeMs = static_cast<std::uint32_t>(100 * i);
            s.posEast = i;
            s.velEast = 10;
            data.AddSample(s);
            // One colour goes in with each sample, which keeps both arrays the same length.
            data.AddColour(kDefaultGpsColour);
        }
        // The range starts at sample 5 and holds 20, so its last sample is 5 + 20 − 1 = 24.
        auto range = data.CreateRange(3, 5, 20, data.samples[5], data.samples[24]);
        ASSERT_NE(range, nullptr);
        CGLDisplayContext dc;
        // ClearLapList leaves the beacon and the track list alone, so later rounds bind the beacon
        // again while the track list grows by one trajectory a round.
        for (int round = 0; round < 3; ++round) {
            auto t = Trajectory(range.get());
            CGLCursor cursor(CCursor(range.get()), 1, 0.25);
            dc.AddTrackTrajectory(t.get());
            dc.AddLapObject(t.get());
            dc.AddLapObject(&cursor);
            scenetest::SRecording rec;
            dc.DrawScene(4);
            // The first draw of a fresh trajectory clone only stores, so a second one is needed to
            // run the path that draws it.
            dc.DrawScene(4);
            EXPECT_TRUE(rec.gl.StacksBalanced());
            dc.ClearLapList();
        }
        dc.ClearBeacons();
        EXPECT_EQ(dc.GetCurrentBeacon(), nullptr);
        auto t = Trajectory(range.get());
        // This clone and the three track trajectories are still kept at the end of the block, so
        // the final count covers the context's destructor as well.
        dc.AddLapObject(t.get());
        // The context goes before the range it draws.
    }
    EXPECT_EQ(CGLObject::GetLiveCount(), before);
}

} // namespace
