// The plot state and segment settings of their owner: start values, owners installed for their
// lifetime and the previous one back at their end, the answer without an owner, and segment ids.

#include "data/PlotState.h"

#include "support/SoftAssertRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace {

// Checks which plot state and segment settings the global accessors hand out while ScopedPlotState
// owners come and go. The accessors lead to the newest living owner, and to start values plus a
// soft assert when there is none. Each test that watches for soft asserts creates its recorder
// before any owner, and Take returns the count since the previous Take. The helpers compare
// against the start values or move a state away from them, so a state that was not reset shows up.
void ExpectStartValues(const data::SPlotState& s) {
    EXPECT_EQ(s.PlotBase, data::PlotBase::Distance);
    EXPECT_EQ(s.SnapMode, 0);
    EXPECT_EQ(s.CommonTimeSpan, 0.0F);
    EXPECT_EQ(s.CommonDistance, 0.0F);
    EXPECT_EQ(s.LoadedRunCount, 0);
    EXPECT_EQ(s.CursorAnimationFlag, 0);
    EXPECT_TRUE(s.ShownSegments.empty());
}

void ExpectStartValues(const data::SSegmentSettings& s) {
    EXPECT_EQ(s.spectrumPeaksWanted, 0);
    EXPECT_EQ(s.histogramPeaksWanted, 0);
    EXPECT_EQ(s.histogramMode, 0);
    EXPECT_TRUE(s.SegmentIdList.empty());
}

// Gives every field that ExpectStartValues checks a different value. The null entry is enough, as
// the checks look only at whether the list is empty.
void Change(data::SPlotState& s) {
    s.PlotBase = data::PlotBase::Time;
    s.SnapMode = 1;
    s.CommonTimeSpan = 90000.0F;
    s.CommonDistance = 1200.0F;
    s.LoadedRunCount = 3;
    s.CursorAnimationFlag = 1;
    s.ShownSegments.push_back(nullptr);
}

TEST(PlotState, AnOwnerStartsOnDistanceWithSnapOffAndIsWhatTheSegmentsRead) {
    testsupport::SoftAssertRecorder asserts;
    data::ScopedPlotState owner;
    ExpectStartValues(owner.State());
    ExpectStartValues(owner.Settings());
    // Comparing addresses proves that accessor and owner share one object, so the writes below
    // through the accessors must show up in the owner.
    EXPECT_EQ(&data::PlotState(), &owner.State());
    EXPECT_EQ(&data::SegmentSettings(), &owner.Settings());
    Change(data::PlotState());
    data::SegmentSettings().histogramMode = 2;
    EXPECT_EQ(owner.State().SnapMode, 1);
    EXPECT_EQ(owner.Settings().histogramMode, 2);
    EXPECT_EQ(asserts.Take(), 0);
}

TEST(PlotState, ANewerOwnerStartsFreshAndTheOlderComesBackAtItsEnd) {
    testsupport::SoftAssertRecorder asserts;
    data::ScopedPlotState older;
    Change(older.State());
    older.Settings().spectrumPeaksWanted = 1;
    // Taken while the older owner is installed, so the id goes into its list. The newer owner
    // starts with an empty list and hands out the same number, which means ids are unique within
    // one owner but not across owners.
    const int olderId = data::AllocateSegmentId();
    {
        data::ScopedPlotState newer;
        ExpectStartValues(data::PlotState());
        ExpectStartValues(data::SegmentSettings());
        EXPECT_EQ(data::AllocateSegmentId(), olderId) << "ids are the newer owner's own";
        data::PlotState().LoadedRunCount = 7;
    }
    EXPECT_EQ(&data::PlotState(), &older.State());
    EXPECT_EQ(older.State().LoadedRunCount, 3);
    EXPECT_EQ(older.State().SnapMode, 1);
    EXPECT_EQ(older.Settings().spectrumPeaksWanted, 1);
    EXPECT_EQ(older.Settings().SegmentIdList, (std::vector<int>{olderId}));
    EXPECT_EQ(asserts.Take(), 0);
}

TEST(PlotState, WithoutAnOwnerTheAnswerIsTheStartStateWithASoftAssert) {
    testsupport::SoftAssertRecorder asserts;
    {
        data::ScopedPlotState ended;
        // The owner is changed before it ends, so start values seen afterwards cannot be leftovers
        // that happen to match.
        Change(ended.State());
        ended.Settings().histogramMode = 2;
    }
    ExpectStartValues(data::PlotState());
    EXPECT_EQ(asserts.Take(), 1);
    // What is written without an owner is not kept for the next caller.
    Change(data::PlotState());
    ExpectStartValues(data::PlotState());
    data::SegmentSettings().histogramPeaksWanted = 1;
    ExpectStartValues(data::SegmentSettings());
    // One soft assert for each accessor call since the last Take: two to PlotState and two to
    // SegmentSettings.
    EXPECT_EQ(asserts.Take(), 4);
}

TEST(PlotState, AnOwnerEndingOutOfTurnIsASoftAssertAndLeavesTheNewerInstalled) {
    testsupport::SoftAssertRecorder asserts;
    data::ScopedPlotState oldest;
    // Plain locals would end in reverse order of creation. The pointer and the optional let the
    // test end the middle owner first.
    auto middle = std::make_unique<data::ScopedPlotState>();
    std::optional<data::ScopedPlotState> newest;
    newest.emplace();
    newest->State().LoadedRunCount = 5;
    middle.reset();
    // The middle owner is not the installed one when it ends, which costs one soft assert but must
    // not disturb the newest.
    EXPECT_EQ(asserts.Take(), 1);
    EXPECT_EQ(&data::PlotState(), &newest->State());
    EXPECT_EQ(data::PlotState().LoadedRunCount, 5);
    // The newest owner's end skips the one that is gone.
    newest.reset();
    // The newest owner was installed on top of the middle one. Going back to that one would leave
    // the accessors pointing at a destroyed object, so the oldest has to be found instead.
    EXPECT_EQ(&data::PlotState(), &oldest.State());
    EXPECT_EQ(asserts.Take(), 0);
}

TEST(PlotState, AStoredPlotBaseIsTheTimeAxisOnlyForZeroAndStoresBackAsItsNumber) {
    struct Case {
        int stored;
        data::PlotBase base;
        int storedBack;
    };
    // Reading and storing back does not preserve every number: 2 and -1 are read as Distance and
    // stored as 1.
    const Case cases[] = {{0, data::PlotBase::Time, 0},
                          {1, data::PlotBase::Distance, 1},
                          {2, data::PlotBase::Distance, 1},
                          {-1, data::PlotBase::Distance, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(data::PlotBaseOf(c.stored), c.base);
        EXPECT_EQ(static_cast<int>(data::PlotBaseOf(c.stored)), c.storedBack);
    }
}

TEST(PlotState, SegmentIdsTakeTheSmallestFreeNumber) {
    data::ScopedPlotState owner;
    EXPECT_EQ(data::AllocateSegmentId(), 0);
    EXPECT_EQ(data::AllocateSegmentId(), 1);
    EXPECT_EQ(data::AllocateSegmentId(), 2);
    EXPECT_EQ(data::AllocateSegmentId(), 3);
    data::ReleaseSegmentId(2);
    // 0, 1 and 3 live: the hole is filled first, then the list grows again.
    EXPECT_EQ(data::AllocateSegmentId(), 2);
    EXPECT_EQ(data::AllocateSegmentId(), 4);
    data::ReleaseSegmentId(0);
    data::ReleaseSegmentId(17); // not live: nothing happens
    // The list keeps the order of allocation and is not sorted. It was 0, 1, 3 after the first
    // release, 2 and 4 were appended, and then 0 was taken out.
    EXPECT_EQ(data::SegmentSettings().SegmentIdList, (std::vector<int>{1, 3, 2, 4}));
    EXPECT_EQ(data::AllocateSegmentId(), 0);
}

} // namespace
