// Segments on a hand-built test whose distance table is a straight line (0.1 m per ms), so that
// every time, distance and fraction below can be worked out by hand: construction and limits,
// ids, names, split lines, lists, the axis mapping, readouts, windows, zoom and pan in the four
// combinations of snap and plot base, and the time base.

#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"

#include "support/HandBuiltTest.h"
#include "channels/CVehicleTypeSetting.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/PlotState.h"
#include "support/SoftAssertRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using testsupport::HandChannel;
using testsupport::HandLap;
using testsupport::HandTest;

namespace {

// A snap setting paired with a plot base. Snap 1 lets a segment span a free range of the test,
// while snap 0 lays it on the common axis and shows the part between its zoom fractions. The name
// is used for the trace messages of failing cases.
struct Mode {
    int snap;
    data::PlotBase base;
    const char* name;
};
constexpr Mode kOnTime{1, data::PlotBase::Time, "snap on, time"};
constexpr Mode kOnDistance{1, data::PlotBase::Distance, "snap on, distance"};
constexpr Mode kOffTime{0, data::PlotBase::Time, "snap off, time"};
constexpr Mode kOffDistance{0, data::PlotBase::Distance, "snap off, distance"};
constexpr Mode kModes[] = {kOnTime, kOnDistance, kOffTime, kOffDistance};

// Common axis of the snap-off cases: the longest lap of 52 s, and a common distance of 4000 m
// against a first lap of 5000 m (stretch factor 1.25).
constexpr float kCommonTime = 52000.0F;
constexpr float kCommonDistance = 4000.0F;

// Writes the shared plot state that the segments read when they are asked, so it affects segments
// that already exist as well as later ones. A common span is nonzero only in the snap-off mode
// whose base it belongs to. The state stays until the next call, so a loop over modes has to call
// this before it adds or queries a segment.
void Apply(const Mode& m, float commonTime = kCommonTime, float commonDistance = kCommonDistance) {
    data::SPlotState& s = data::PlotState();
    s.SnapMode = m.snap;
    s.PlotBase = m.base;
    s.CommonTimeSpan = m.snap == 0 && m.base == data::PlotBase::Time ? commonTime : 0.0F;
    s.CommonDistance = m.snap == 0 && m.base == data::PlotBase::Distance ? commonDistance : 0.0F;
}

// Laps of 60, 50, 52 and 48 s (official time of lap 2: 50.25 s) starting at 0, 60, 110 and
// 162 s, at 100 m/s: they start at 0, 6000, 11000 and 16200 m; the test ends at 210 s and
// 21000 m. Channel 0 reads t / 10 at time t (ms), channel 1 reads 1.
HandTest FourLaps() {
    HandTest t;
    t.testName = "Monza Friday";
    HandChannel ramp;
    ramp.name = "Distance";
    ramp.rateCode = 5; // 100 Hz
    // 21000 samples at 10 ms cover the 210 s of the laps. Sample i belongs to time 10 x i ms and
    // holds i, so 85000 ms reads 8500, which is also the distance in metres at that time.
    ramp.samples.resize(21000);
    for (std::size_t i = 0; i < ramp.samples.size(); ++i) {
        ramp.samples[i] = static_cast<float>(i);
    }
    HandChannel level;
    level.name = "Level";
    level.samples.assign(21000, 1.0F);
    t.channels = {ramp, level};
    // Each entry is the duration in ms, the lap number, the run number and, where given, the
    // official time. Only lap 2 has one here, 250 ms longer than its measured 50 s, so a result
    // shows which of the two it was taken from.
    t.laps = {{60000, 1, 1}, {50000, 2, 1, 50250}, {52000, 3, 1}, {48000, 4, 1}};
    t.runs = {{1}};
    // One entry per 100 ms. The end of the test, 210000 ms, is index 2100, and the size of 2102
    // leaves one more entry behind it, so the table still has a right-hand neighbour at the very
    // end.
    t.distanceTable.resize(210000 / 100 + 2);
    for (std::size_t k = 0; k < t.distanceTable.size(); ++k) {
        t.distanceTable[k] = 10.0F * static_cast<float>(k);
    }
    return t;
}

// Holds one test and one segment list. Each case starts with the four laps and may call Load to
// replace them with a changed copy.
class SegmentTest : public ::testing::Test {
protected:
    void SetUp() override { Load(FourLaps()); }
    // The list was built on a reference to the test, so it has to go first.
    void TearDown() override {
        m_list.reset();
        m_test.reset();
    }
    // Replaces the test and starts an empty list on it. References returned by an earlier Add are
    // dead afterwards, because the old list is destroyed with its segments before the old test is
    // replaced.
    void Load(const HandTest& spec) {
        m_list.reset();
        m_test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
        ASSERT_TRUE(testsupport::FillTest(*m_test, spec));
        // Has to follow FillTest and precede the first segment: the lap start distances and
        // lengths that the segments work with come from the distance table just filled in.
        m_test->RebuildLapDistances(true);
        m_list = std::make_unique<CTLXTrattoList>(*m_test, nullptr);
    }
    // The default zoom shows the middle half of the segment, with the cursor at its centre.
    // Segments stay in the list until it is cleared or reloaded, so a loop that calls this keeps
    // adding to the same list.
    CTLXTratto& Add(std::uint32_t start, std::uint32_t duration, float cursor = 0.5F,
                    float zoomStart = 0.25F, float zoomEnd = 0.75F) {
        return *m_list->Add(start, duration, cursor, zoomStart, zoomEnd, true);
    }

    // Installed first and ended last: the segments read it until they are destroyed.
    data::ScopedPlotState m_plotState;
    std::unique_ptr<CTLX> m_test;
    std::unique_ptr<CTLXTrattoList> m_list;
};

// --- Construction, ids and lists
// ------------------------------------------------------------------

TEST_F(SegmentTest, ConstructorsKeepTheRangeInsideTheTest) {
    Apply(kOnTime);
    struct Case {
        const char* what;
        std::uint32_t start, duration;
        std::uint32_t wantStart, wantDuration;
        float wantDistance, wantLength;
    };
    // A range that runs past the end is moved back with its duration kept: 200000 + 50000 exceeds
    // 210000, so the start becomes 160000. A range longer than the test cannot be moved to fit, so
    // it starts at 0 and is cut to 210000.
    const Case cases[] = {
        {"inside", 60000, 50000, 60000, 50000, 6000.0F, 5000.0F},
        {"past the end", 200000, 50000, 160000, 50000, 16000.0F, 5000.0F},
        {"longer than the test", 5000, 900000, 0, 210000, 0.0F, 21000.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CTLXTratto& s = Add(c.start, c.duration);
        EXPECT_EQ(s.GetStart(), c.wantStart);
        EXPECT_EQ(s.GetDuration(), c.wantDuration);
        EXPECT_FLOAT_EQ(s.GetStartDistance(), c.wantDistance);
        EXPECT_FLOAT_EQ(s.GetLength(), c.wantLength);
        EXPECT_EQ(s.GetZoomStart(), 0.25F) << "zoom fractions are stored unchanged";
        EXPECT_EQ(s.GetZoomEnd(), 0.75F);
    }
    // The same limits expressed in metres: 20000 + 3000 passes 21000, so the start moves back to
    // 18000 m, and the table turns that into 180000 ms and the 3000 m into 30000 ms. The cursor of
    // 1.7 is limited to 1.
    const CTLXTratto* byDistance = m_list->AddByDistance(20000.0F, 3000.0F, 1.7F, 0.0F, 1.0F, true);
    EXPECT_FLOAT_EQ(byDistance->GetStartDistance(), 18000.0F);
    EXPECT_FLOAT_EQ(byDistance->GetLength(), 3000.0F);
    EXPECT_EQ(byDistance->GetStart(), 180000U);
    EXPECT_EQ(byDistance->GetDuration(), 30000U);
    EXPECT_EQ(byDistance->GetCursor(), 1.0F);
    EXPECT_EQ(m_list->AddByDistance(0.0F, 10.0F, -0.2F, 0.0F, 1.0F, true)->GetCursor(), 0.0F);
    // NaN compares false with both limits, so an ordinary pair of comparisons would let it
    // through; the expected cursor is 0.
    EXPECT_EQ(m_list->AddByDistance(0.0F, 10.0F, std::nanf(""), 0.0F, 1.0F, true)->GetCursor(),
              0.0F);
}

// Ids come from one pool shared by the lists: a new segment takes the lowest number not in use,
// and removing a segment gives its number back. The second list is local, so it is gone before
// TearDown drops the test it refers to.
TEST_F(SegmentTest, IdsAreUniqueAcrossListsAndFreedWithTheirSegments) {
    CTLXTrattoList other(*m_test, nullptr);
    CTLXTratto& a = Add(0, 1000);
    CTLXTratto* b = other.Add(0, 1000, 0.0F, 0.0F, 1.0F, true);
    CTLXTratto& c = Add(0, 1000);
    CTLXTratto* d = other.Add(0, 1000, 0.0F, 0.0F, 1.0F, true);
    EXPECT_EQ(a.GetId(), 0);
    EXPECT_EQ(b->GetId(), 1);
    EXPECT_EQ(c.GetId(), 2);
    EXPECT_EQ(d->GetId(), 3);
    EXPECT_TRUE(other.RemoveById(1)) << "two segments: one may go";
    EXPECT_FALSE(other.RemoveById(3)) << "the last one stays";
    EXPECT_EQ(other.GetCount(), 1);
    // 0, 2 and 3 live: the next id is 1, and after that 4.
    EXPECT_EQ(Add(0, 1000).GetId(), 1);
    EXPECT_EQ(Add(0, 1000).GetId(), 4);
    // An unknown id is refused and removes nothing. The four segments left in this list are 0, 2,
    // 1 and 4.
    EXPECT_FALSE(m_list->RemoveById(77));
    EXPECT_EQ(m_list->GetCount(), 4);
    // Unlike RemoveById, which refuses the last segment, this empties the list. The ids 0, 1, 2
    // and 4 become free, and 3 stays taken by the segment in the other list, which makes 0 the
    // lowest free id again.
    m_list->DeleteAll();
    EXPECT_EQ(data::SegmentSettings().SegmentIdList, (std::vector<int>{3}));
    EXPECT_EQ(CTLXTratto::AllocateId(), 0);
}

// A wrapped index is the remainder by the count, with the sign rules of C++. With two segments 3
// gives 1 and -2 gives 0, but -1 stays -1 and therefore finds nothing.
TEST_F(SegmentTest, ListAccessWrapsAndRefusesWhatItCannotGive) {
    EXPECT_EQ(m_list->GetAtWrapped(0), nullptr) << "empty list";
    EXPECT_EQ(m_list->GetAtWrapped(-3), nullptr);
    EXPECT_FALSE(m_list->RemoveById(0));
    CTLXTratto& a = Add(0, 1000);
    CTLXTratto& b = Add(1000, 1000);
    EXPECT_EQ(m_list->GetAtWrapped(0), &a);
    EXPECT_EQ(m_list->GetAtWrapped(3), &b);
    EXPECT_EQ(m_list->GetAtWrapped(-2), &a) << "a remainder of 0";
    EXPECT_EQ(a.GetMisura(0), a.GetMisura(2)) << "channel index modulo the channel count";
    // What the list cannot give is null, reported as a broken precondition.
    testsupport::SoftAssertRecorder asserts;
    EXPECT_EQ(m_list->GetAtWrapped(-1), nullptr);
    // Take also starts the count afresh, so each expectation of 1 covers just the call before it.
    EXPECT_EQ(asserts.Take(), 1);
    EXPECT_EQ(m_list->GetAt(2), nullptr);
    EXPECT_EQ(asserts.Take(), 1);
    EXPECT_EQ(a.GetMisura(-1), nullptr);
    EXPECT_EQ(asserts.Take(), 1);
}

// With no channels there is no count to take an index modulo of, so the channel lookup has to
// answer null before it divides, and the sample window reports 0 samples.
TEST_F(SegmentTest, ATestWithoutChannelsHasNoChannelCopies) {
    HandTest spec = FourLaps();
    spec.channels.clear();
    Load(spec);
    CTLXTratto& s = Add(0, 1000);
    EXPECT_EQ(s.GetMisura(0), nullptr);
    EXPECT_EQ(s.GetChannelCopyCount(), 0);
    std::uint32_t first = 1;
    std::uint16_t period = 1;
    EXPECT_EQ(s.GetSampleWindow(0, first, period, 0), 0U);
    s.SetCursorFraction(0.5F); // nothing to tell
}

// The vehicle setting decides what a new list contains. For drag racing it begins with a segment
// at time 0 with no duration, fully zoomed out and already holding copies of both channels; for a
// car it begins empty, as it does with the null setting used by the fixture.
TEST_F(SegmentTest, DragRacingListsStartWithOneSegment) {
    CVehicleTypeSetting drag(CVehicleTypeSetting::kDrag);
    CVehicleTypeSetting car(CVehicleTypeSetting::kCar);
    CTLXTrattoList dragList(*m_test, &drag);
    CTLXTrattoList carList(*m_test, &car);
    ASSERT_EQ(dragList.GetCount(), 1);
    EXPECT_EQ(carList.GetCount(), 0);
    ASSERT_NE(dragList.GetAt(0), nullptr);
    const CTLXTratto& s = *dragList.GetAt(0);
    EXPECT_EQ(s.GetStart(), 0U);
    EXPECT_EQ(s.GetDuration(), 0U);
    EXPECT_EQ(s.GetZoomEnd(), 1.0F);
    EXPECT_EQ(s.GetChannelCopyCount(), 2);
}

// Moving the cursor updates the current value of the channel copies, and a stored reference is
// what the differences and rates are measured from. The cursor 0.5 lies at 60000 + 25000 = 85000
// ms, where the ramp reads 8500.
TEST_F(SegmentTest, ChannelCopiesFollowTheCursorAndMeasureFromTheReference) {
    Apply(kOnTime);
    CTLXTratto& s = Add(60000, 50000, 0.5F, 0.0F, 1.0F);
    s.SetCursorFraction(0.5F);
    EXPECT_FLOAT_EQ(s.GetMisura(0)->GetCurrentValue(), 8500.0F);
    s.StoreCursorReference();
    // Storing the reference also raises this flag in the shared state; the end of the case shows
    // that the rate depends on it.
    EXPECT_EQ(data::PlotState().CursorAnimationFlag, 1);
    EXPECT_EQ(s.GetReferenceTime(), 85000U);
    EXPECT_EQ(s.GetReferenceFraction(), 0.5F);
    // 0.6 is 90000 ms, where the ramp reads 9000. That is 500 more than at the reference, and over
    // 5 s it makes a rate of 100 per second.
    s.SetCursorFraction(0.6F); // 5 s later, 500 m further
    EXPECT_FLOAT_EQ(s.GetMisura(0)->GetCurrentValue(), 9000.0F);
    EXPECT_FLOAT_EQ(s.GetMisura(0)->GetDifference(), 500.0F);
    EXPECT_FLOAT_EQ(s.GetMisura(0)->GetChangePerSecondRef(), 100.0F);
    EXPECT_FLOAT_EQ(s.GetCursorTimeSeconds(), 5.0F);
    // 0.4 is 80000 ms, 5 s before the reference. The cursor time keeps its negative sign, but the
    // rate becomes 0 rather than a quotient over a negative time.
    s.SetCursorFraction(0.4F); // before the reference: no time has elapsed since it
    EXPECT_FLOAT_EQ(s.GetMisura(0)->GetChangePerSecondRef(), 0.0F);
    EXPECT_FLOAT_EQ(s.GetCursorTimeSeconds(), -5.0F);
    // With the flag cleared the rate is 0 even though the cursor is after the reference again, at
    // the position that gave 100 before.
    data::PlotState().CursorAnimationFlag = 0;
    s.SetCursorFraction(0.6F);
    EXPECT_FLOAT_EQ(s.GetMisura(0)->GetChangePerSecondRef(), 0.0F);
}

// The cursor is a fraction from 0 to 1, and NaN counts as 0. Both steps go through the same
// limits: 0.9 + 0.3 stops at 1, and 1 - 0.25 gives 0.75.
TEST_F(SegmentTest, CursorFractionsAreClamped) {
    CTLXTratto& s = Add(60000, 50000);
    const std::pair<float, float> cases[] = {{-0.2F, 0.0F}, {1.7F, 1.0F}, {0.0F, 0.0F},
                                             {1.0F, 1.0F},  {0.3F, 0.3F}, {std::nanf(""), 0.0F}};
    for (const auto& [in, want] : cases) {
        SCOPED_TRACE(in);
        s.SetCursorFraction(in);
        EXPECT_EQ(s.GetCursor(), want);
    }
    s.SetCursorFraction(0.9F);
    s.StepCursorForward(0.3F);
    EXPECT_EQ(s.GetCursor(), 1.0F);
    s.StepCursorBack(0.25F);
    EXPECT_EQ(s.GetCursor(), 0.75F);
    int pixel = 0;
    // 100 + 0.75 x (500 - 100) = 400.
    s.InterpolateAtCursor(pixel, 100, 500);
    EXPECT_EQ(pixel, 400);
    s.SetCursorFraction(0.999F);
    // 100 + 0.999 x 1 = 100.999 comes out as 101, so the pixel is rounded to the nearest and not
    // cut off.
    s.InterpolateAtCursor(pixel, 100, 101);
    EXPECT_EQ(pixel, 101);
}

// --- Names and split lines --------------------------------------------------------------------

TEST_F(SegmentTest, NamesFollowSnapAndTheLoadedRunCount) {
    // Run 1 with laps 1-5, run 2 with laps 1-2, and a lap whose run has no record.
    HandTest spec = FourLaps();
    // Eight laps of 10 s, so lap n of this list starts at (n - 1) x 10000 ms. Lap numbers start
    // again in run 2, and the last lap names run 9, for which no run entry follows.
    spec.laps = {{10000, 1, 1}, {10000, 2, 1}, {10000, 3, 1, 10250}, {10000, 4, 1},
                 {10000, 5, 1}, {10000, 1, 2}, {10000, 2, 2},        {10000, 3, 9}};
    spec.runs = {{1}, {2}};
    spec.distanceTable.resize(800 + 2);
    for (std::size_t k = 0; k < spec.distanceTable.size(); ++k) {
        spec.distanceTable[k] = 10.0F * static_cast<float>(k);
    }
    Load(spec);
    struct Case {
        const char* what;
        int snap, runs;
        std::uint32_t start, duration;
        const char* shortName;
        const char* longName;
    };
    // The run number appears once more than one run is loaded, and the second end of the range
    // repeats it only when it lies in another run. With snap off the name stays with the first
    // lap, even if the range covers two.
    const Case cases[] = {
        {"one lap", 1, 1, 20000, 10000, "3", "lap 3"},
        {"two laps", 1, 1, 20000, 20000, "3-4", "lap 3-4"},
        {"two laps, snap off", 0, 1, 20000, 20000, "3", "lap 3"},
        {"part of a lap", 1, 1, 21000, 5000, "3", "lap 3"},
        {"runs: one lap", 1, 2, 20000, 10000, "1/3", "run 1/lap 3"},
        {"runs: laps 3 and 4 of run 1", 1, 2, 20000, 20000, "1/3-4", "run 1/lap 3-4"},
        {"runs: two laps, snap off", 0, 2, 20000, 20000, "1/3", "run 1/lap 3"},
        {"runs: across two runs", 1, 2, 40000, 20000, "1/5-2/1", "run 1/lap 5-run 2/lap 1"},
        {"runs: a run without record", 1, 2, 70000, 10000, "9/3", "run 9/lap 3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        data::PlotState().SnapMode = c.snap;
        data::PlotState().PlotBase = data::PlotBase::Time;
        data::PlotState().LoadedRunCount = c.runs;
        const CTLXTratto& s = Add(c.start, c.duration);
        EXPECT_EQ(s.GetShortName(), c.shortName);
        EXPECT_EQ(s.GetLongName(), c.longName);
        // Labels are the name, one space and the lap time text, so they are checked against the
        // segment's own text.
        EXPECT_EQ(s.GetShortLabel(), std::string(c.shortName) + " " + s.GetLapTimeText());
        EXPECT_EQ(s.GetLongLabel(), std::string(c.longName) + " " + s.GetLapTimeText());
    }
    data::PlotState().LoadedRunCount = 2;
    const CTLXTratto& s = Add(20000, 20000);
    // The segment covers 20 s, but the text is the official time of its first lap, 10.25 s, and
    // neither the range nor the measured 10 s.
    EXPECT_EQ(s.GetLapTimeText(), "00.10.250");
    // These are indexes into the lap and run lists, counted from 0, whereas the names show the
    // numbers stored in the laps: index 2 is "lap 3" of the run at index 0.
    EXPECT_EQ(s.GetFirstLap(), 2);
    EXPECT_EQ(s.GetLastLap(), 3);
    EXPECT_EQ(s.GetFirstRun(), 0);
    EXPECT_EQ(s.GetLastRun(), 0);
    const CTLXTratto& orphan = Add(70000, 10000);
    // Run 9 has no entry to point at, so the index is -1. The name above still shows 9, because it
    // takes the number from the lap itself. Callers have to test for -1 before they use the index.
    EXPECT_EQ(orphan.GetFirstRun(), -1);
    EXPECT_EQ(orphan.GetLastRun(), -1);
    EXPECT_EQ(orphan.GetTestName(), "Monza Friday");
}

// A split line stands where a lap ends inside the segment, stored both as a fraction of its time
// and of its distance. Its number is the lap number and its name the official lap time.
TEST_F(SegmentTest, SplitLinesMarkTheLapsThatEndInside) {
    Apply(kOnTime);
    // Laps 2 and 3 (60 .. 162 s): both end inside, the second exactly at the end.
    const CTLXTratto& s = Add(60000, 102000);
    ASSERT_EQ(s.GetTraguardi().size(), 2U);
    EXPECT_FLOAT_EQ(s.GetTraguardi()[0].timeFraction, 50000.0F / 102000.0F);
    EXPECT_FLOAT_EQ(s.GetTraguardi()[0].distanceFraction, 5000.0F / 10200.0F);
    EXPECT_EQ(s.GetTraguardoNumber(0), 2);
    EXPECT_EQ(s.GetTraguardoName(0), "00.50.250");
    // A lap end that coincides with the end of the segment still counts, so a segment of exactly
    // one lap has one line, at 1.
    EXPECT_EQ(s.GetTraguardi()[1].timeFraction, 1.0F);
    EXPECT_EQ(s.GetTraguardi()[1].distanceFraction, 1.0F);
    EXPECT_EQ(s.GetTraguardoNumber(1), 3);
    EXPECT_EQ(s.GetTraguardoName(1), "00.52.000");
    {
        testsupport::SoftAssertRecorder asserts;
        // An index outside the list, on either side, is reported and answered with a neutral
        // value. The three calls add up to three reports before Take is asked.
        EXPECT_EQ(s.GetTraguardoNumber(2), 0);
        EXPECT_EQ(s.GetTraguardoName(-1), "");
        EXPECT_EQ(s.GetTraguardoPosition(2), 0.0F);
        EXPECT_EQ(asserts.Take(), 3);
    }
    // The position is picked from the two stored fractions at the time of the call, so changing
    // the plot base takes effect without rebuilding the segment.
    data::PlotState().PlotBase = data::PlotBase::Distance;
    EXPECT_FLOAT_EQ(s.GetTraguardoPosition(0), 5000.0F / 10200.0F);
    data::PlotState().PlotBase = data::PlotBase::Time;
    EXPECT_FLOAT_EQ(s.GetTraguardoPosition(0), 50000.0F / 102000.0F);
    // A stretch inside one lap has none.
    const CTLXTratto& inside = Add(65000, 40000);
    EXPECT_TRUE(inside.GetTraguardi().empty());
    EXPECT_EQ(inside.GetTraguardoNumber(5), 0);
    EXPECT_EQ(inside.GetTraguardoName(5), "");
    EXPECT_EQ(inside.GetTraguardoPosition(5), 0.0F);
}

// Without a distance table the laps and segments have no length, so each conversion between metres
// and time is a possible division by zero. The case runs the readouts, the time base, zoom and pan
// in the four modes and asks for finite numbers, because a NaN stored in the range or the cursor
// would carry into later calls.
TEST_F(SegmentTest, ATestWithoutDistanceHasSplitLinesAtDistanceZero) {
    HandTest spec = FourLaps();
    spec.distanceTable.clear();
    Load(spec);
    // A common distance of 0, or a track map's length against laps of no length.
    for (const float commonDistance : {0.0F, kCommonDistance}) {
        for (const Mode& m : kModes) {
            SCOPED_TRACE(std::string(m.name) + ", " + std::to_string(commonDistance));
            Apply(m, kCommonTime, commonDistance);
            CTLXTratto& s = Add(0, 110000);
            EXPECT_EQ(s.GetLength(), 0.0F);
            for (const CTLXTratto::TRAGUARDO& line : s.GetTraguardi()) {
                EXPECT_EQ(line.distanceFraction, 0.0F);
                EXPECT_TRUE(std::isfinite(line.timeFraction));
            }
            s.SetCursorFraction(0.5F);
            EXPECT_TRUE(std::isfinite(s.TimeToCursorFraction(5000)));
            EXPECT_TRUE(std::isfinite(s.GetCursorDistanceInLap()));
            EXPECT_TRUE(std::isfinite(s.GetCursorTimeInLap()));
            EXPECT_TRUE(std::isfinite(s.GetCursorDistanceFromLapStart()));
            s.SetCursorPosition(100.0F);
            EXPECT_TRUE(std::isfinite(s.GetCursor()));
            for (const float v : s.BuildTimeBase(8)) {
                EXPECT_TRUE(std::isfinite(v));
            }
            s.ZoomIn();
            s.ZoomOut();
            s.PanStep(1);
            EXPECT_TRUE(std::isfinite(s.GetStartDistance()));
            EXPECT_TRUE(std::isfinite(s.GetLength()));
        }
    }
    Apply(kOnTime);
    // The missing distance does not remove the lines: laps 1 and 2 both end within 0 .. 110000 ms,
    // so there are still two.
    EXPECT_EQ(Add(0, 110000).GetTraguardi().size(), 2U);
}

TEST_F(SegmentTest, AFirstLapWithoutLengthStretchesNothing) {
    // The car stands through the last lap (162 .. 210 s).
    HandTest spec = FourLaps();
    for (std::size_t k = 0; k < spec.distanceTable.size(); ++k) {
        // Entry 1620 is 162000 ms, the start of the last lap, and holds 16200 m. The entries after
        // it repeat that value, so only this lap has no length while the distance before it is
        // unchanged.
        spec.distanceTable[k] = 10.0F * static_cast<float>(std::min<std::size_t>(k, 1620));
    }
    Load(spec);
    // This mode scales the common distance by lap length over common distance, here 0 / 4000. The
    // way back from a time to a fraction divides by that factor, which is why the results below
    // have to be finite.
    Apply(kOffDistance);
    CTLXTratto& s = Add(162000, 48000);
    ASSERT_EQ(s.GetFirstLap(), 3);
    EXPECT_EQ(m_test->GetLapDistanceTable()[3].length, 0.0F);
    EXPECT_TRUE(std::isfinite(s.TimeToCursorFraction(100000)));
    s.SetCursorFraction(0.5F);
    EXPECT_TRUE(std::isfinite(s.GetCursorTimeInLap()));
    for (const float v : s.BuildTimeBase(8)) {
        EXPECT_TRUE(std::isfinite(v));
    }
}

// The laps are still there, but with an empty run list the segment takes no lap information at
// all: the names and labels are empty and lap 2 gets no split line at its end.
TEST_F(SegmentTest, WithoutLapsOrRunsTheNamesStayEmpty) {
    HandTest spec = FourLaps();
    spec.runs.clear();
    Load(spec);
    const CTLXTratto& s = Add(60000, 50000);
    EXPECT_EQ(s.GetShortName(), "");
    EXPECT_EQ(s.GetLongLabel(), "");
    EXPECT_TRUE(s.GetTraguardi().empty());
}

// --- Lengths and statistics -----------------------------------------------------------------

TEST_F(SegmentTest, AWholeLapShowsItsOfficialTime) {
    struct Case {
        const Mode* mode;
        float zoomStart, zoomEnd;
        float seconds;
        const char* text;
        float length;
    };
    // With snap off and the zoom at 0 .. 1 the segment stands for its whole lap, so it shows the
    // official 50.25 s and the lap's 5000 m even though its own range is 40 s. Zoomed in, or with
    // snap on, it shows its own 40 s and 4000 m.
    const Case cases[] = {
        {&kOffTime, 0.0F, 1.0F, 50.25F, "00.50.250", 5000.0F},
        {&kOffDistance, 0.0F, 1.0F, 50.25F, "00.50.250", 5000.0F},
        {&kOffTime, 0.0F, 0.5F, 40.0F, "00.40.000", 4000.0F},
        {&kOnTime, 0.0F, 1.0F, 40.0F, "00.40.000", 4000.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode->name);
        Apply(*c.mode);
        // 40 s of the 50 s lap 2 (official 50.25 s).
        const CTLXTratto& s = Add(65000, 40000, 0.5F, c.zoomStart, c.zoomEnd);
        EXPECT_FLOAT_EQ(s.GetDurationSeconds(), c.seconds);
        std::string text;
        // The returned number stays the 40 s of the range in the four cases; only the text
        // switches to the official time.
        EXPECT_FLOAT_EQ(s.FormatDuration(text), 40.0F);
        EXPECT_EQ(text, c.text);
        EXPECT_FLOAT_EQ(s.GetDisplayLength(), c.length);
    }
    Apply(kOnTime);
    const CTLXTratto& part = Add(65000, 40000);
    // Measured from the start of the lap that holds the segment: 65000 - 60000 = 5000 ms, and 6500
    // - 6000 = 500 m.
    EXPECT_EQ(part.GetStartTimeInLap(), 5000);
    EXPECT_FLOAT_EQ(part.GetStartDistanceInLap(), 500.0F);
    EXPECT_EQ(part.GetTestTotalTime(), 210000U);
    EXPECT_FLOAT_EQ(part.GetTestTotalDistance(), 21000.0F);
}

// The zoom shows 0.4 .. 0.6 of the lap, where the ramp would run over about 1000. The expected
// 5000 is 11000 - 6000, the span over the full 50 s.
TEST_F(SegmentTest, StatisticsCoverTheWholeRangeWhateverTheZoom) {
    Apply(kOffTime);
    const CTLXTratto& s = Add(60000, 50000, 0.5F, 0.4F, 0.6F);
    float v = 0.0F;
    ASSERT_TRUE(s.GetChannelRange(0, v));
    EXPECT_FLOAT_EQ(v, 5000.0F);
    ASSERT_TRUE(s.GetChannelAverage(0, v));
    // The tolerance of 1 is one step of the ramp, so it does not matter whether the sample at the
    // end of the range is counted.
    EXPECT_NEAR(v, 8500.0F, 1.0F);
    float distance = 0.0F;
    float other = 0.0F;
    ASSERT_TRUE(s.GetChannelMinimum(0, v, distance, other));
    EXPECT_FLOAT_EQ(v, 6000.0F);
    ASSERT_TRUE(s.GetChannelMaximum(0, v, distance, other));
    EXPECT_FLOAT_EQ(v, 11000.0F);
    // The position of the maximum is given from the start of the segment: it lies at 11000 m in
    // the test, 5000 m after 6000 m.
    EXPECT_FLOAT_EQ(distance, 5000.0F);
}

// --- The axis in the four combinations ---------------------------------------------------------

// Segments: A = lap 2 (60 .. 110 s; with snap on one split line at its end), B = 65 .. 105 s
// (none), C = laps 2 and 3 (60 .. 162 s; a line at 50/102). Cursor 0.5, zoom 0.25 .. 0.75.
struct AxisRow {
    const char* what;
    const Mode* mode;
    std::uint32_t start, duration;
    std::uint32_t cursorTime;
    float fractionOf85s;   // TimeToCursorFraction(85 000)
    float fractionAt2500m; // after SetCursorPosition(2500)
    // Counted from a split line if the segment has one, otherwise from the start of the lap. A has
    // its line at 110 s, so the cursor at 85 s reads -25; C has passed the line at 110 s and reads
    // 1 at 111 s; B has none and reads 85 - 60 = 25.
    float timeInLapS;
    float distanceInLap;
    // Counted from the start of the first lap whatever the split lines say. In C the cursor is at
    // 11100 m and that lap began at 6000 m, hence 5100.
    float fromLapStart;
    std::uint32_t windowStart;
    std::uint32_t visibleStart, visibleLength;
    std::uint32_t sampleFirst, sampleCount; // minimum length 1000
};

// With snap off, time, the axis is 52 s long: the cursor is at 60000 + 0.5 x 52000 = 86000 and the
// window begins at 60000 + 0.25 x 52000 = 73000. The window start uses the segment's own 50 s
// instead: 60000 + 12500 = 72500. With snap off, distance, 0.5 x 4000 m x 1.25 = 2500 m, which is
// 85000 ms. With snap on the zoom fractions do not enter the axis.
const AxisRow kAxisRows[] = {
    {"A", &kOnTime, 60000, 50000, 85000, 0.5F, 0.5F, -25.0F, -2500.0F, 2500.0F, 60000, 60000, 50000,
     60000, 5000},
    {"A", &kOnDistance, 60000, 50000, 85000, 0.5F, 0.5F, -25.0F, -2500.0F, 2500.0F, 60000, 60000,
     50000, 60000, 5000},
    {"A", &kOffTime, 60000, 50000, 86000, 12000.0F / 26000.0F, 12000.0F / 26000.0F, 26.0F, 2600.0F,
     2600.0F, 72500, 73000, 26000, 72500, 2602},
    {"A", &kOffDistance, 60000, 50000, 85000, 0.5F, 0.75F, 25.0F, 2000.0F, 2000.0F, 72500, 72500,
     25000, 72500, 2502},
    {"B", &kOnTime, 65000, 40000, 85000, 0.5F, 0.5F, 25.0F, 2500.0F, 2500.0F, 65000, 65000, 40000,
     65000, 4000},
    {"B", &kOnDistance, 65000, 40000, 85000, 0.5F, 0.5F, 25.0F, 2500.0F, 2500.0F, 65000, 65000,
     40000, 65000, 4000},
    {"C", &kOnTime, 60000, 102000, 111000, 25000.0F / 102000.0F, 25000.0F / 102000.0F, 1.0F, 100.0F,
     5100.0F, 60000, 60000, 102000, 60000, 10200},
    {"C", &kOnDistance, 60000, 102000, 111000, 25000.0F / 102000.0F, 25000.0F / 102000.0F, 1.0F,
     100.0F, 5100.0F, 60000, 60000, 102000, 60000, 10200},
};

TEST_F(SegmentTest, CursorPositionReadoutAndWindowInEveryCombination) {
    for (const AxisRow& r : kAxisRows) {
        SCOPED_TRACE(std::string(r.what) + ", " + r.mode->name);
        Apply(*r.mode);
        CTLXTratto& s = Add(r.start, r.duration);
        s.SetCursorFraction(0.5F);
        EXPECT_EQ(s.GetCursorTime(), r.cursorTime);
        EXPECT_NEAR(s.TimeToCursorFraction(85000), r.fractionOf85s, 1e-6);
        EXPECT_NEAR(s.GetCursorTimeInLap(), r.timeInLapS, 1e-3);
        EXPECT_NEAR(s.GetCursorDistanceInLap(), r.distanceInLap, 1e-2);
        EXPECT_NEAR(s.GetCursorDistanceFromLapStart(), r.fromLapStart, 1e-2);
        EXPECT_EQ(s.GetWindowStartTime(), r.windowStart);
        std::uint32_t w0 = 0;
        std::uint32_t wl = 0;
        s.GetVisibleWindow(w0, wl);
        EXPECT_EQ(w0, r.visibleStart);
        EXPECT_EQ(wl, r.visibleLength);
        // Half the duration in each row, because this readout applies the zoom of 0.25 .. 0.75 to
        // the segment's own duration, with snap on as well.
        EXPECT_EQ(s.GetVisibleDuration(), r.duration / 2);
        std::uint32_t first = 0;
        std::uint16_t period = 0;
        // The 10 ms period turns the shown length into a count. With snap off 20 ms are added
        // first: (26000 + 20) / 10 = 2602. With snap on the count is the plain 50000 / 10. The
        // minimum of 1000 ms is below each window here and changes nothing.
        EXPECT_EQ(s.GetSampleWindow(0, first, period, 1000), r.sampleCount);
        EXPECT_EQ(first, r.sampleFirst);
        EXPECT_EQ(period, 10);
        // A chart position halfway between the edges is the cursor at 0.5.
        std::uint32_t t = 0;
        EXPECT_TRUE(s.PositionToTime(t, 100, 500, 300));
        EXPECT_EQ(t, r.cursorTime);
        EXPECT_TRUE(s.StepToTime(t, 8, 4));
        EXPECT_EQ(t, r.cursorTime);
        // A plot without width has no position to convert. The answer is false, but the time is
        // still written, as the start of the segment and not of the zoomed window.
        EXPECT_FALSE(s.PositionToTime(t, 100, 100, 300));
        EXPECT_EQ(t, r.start) << "no width: the start";
        EXPECT_FALSE(s.StepToTime(t, 0, 3));
        EXPECT_EQ(t, r.start);
        // The position is in metres from the start of the first lap, on the common scale when snap
        // is off in distance mode. There 2500 / 4000 = 0.625, and (0.625 - 0.25) / 0.5 = 0.75. In
        // B it is 8500 m in the test, halfway along 6500 .. 10500 m.
        s.SetCursorPosition(2500.0F);
        EXPECT_NEAR(s.GetCursor(), r.fractionAt2500m, 1e-6);
    }
}

// The two conversions have to undo each other at different zooms. The cursor time is a whole
// number of ms, so the comparison is made between times, with 1 ms allowed for rounding, and not
// between fractions.
TEST_F(SegmentTest, TimeToCursorFractionInvertsTheCursorTime) {
    for (const AxisRow& r : kAxisRows) {
        for (const float zoomStart : {0.0F, 0.25F, 0.6F}) {
            SCOPED_TRACE(std::string(r.what) + ", " + r.mode->name + ", zoom " +
                         std::to_string(zoomStart));
            Apply(*r.mode);
            CTLXTratto& s = Add(r.start, r.duration, 0.0F, zoomStart, zoomStart + 0.3F);
            for (const float c : {0.0F, 0.1F, 0.37F, 0.5F, 0.93F, 1.0F}) {
                s.SetCursorFraction(c);
                const std::uint32_t t = s.GetCursorTime();
                s.SetCursorFraction(s.TimeToCursorFraction(t));
                EXPECT_LE(std::abs(static_cast<double>(s.GetCursorTime()) - t), 1.0) << c;
            }
        }
    }
}

TEST_F(SegmentTest, PositionsPastTheLimitAnswerFalse) {
    struct Case {
        const Mode* mode;
        std::uint32_t start, duration;
        int position;
        std::uint32_t time;
        bool within;
    };
    // A position is extended beyond the plot in a straight line. Pixel 700 is (700 - 100) / 400 =
    // 1.5 windows, so with snap off, time, it is 60000 + (0.25 + 1.5 x 0.5) x 52000 = 112000. The
    // time is written even when the answer is false, and a time exactly on the limit is still
    // within.
    const Case cases[] = {
        // Snap off: the limit is the end of the first lap (110 s).
        {&kOffTime, 60000, 50000, 700, 112000, false},
        {&kOffTime, 60000, 50000, 600, 105500, true},
        {&kOffDistance, 60000, 50000, 700, 110000, true},
        {&kOffDistance, 60000, 50000, 1000, 128750, false},
        // Snap on: the test's end (210 s).
        {&kOnTime, 160000, 50000, 500, 210000, true},
        {&kOnTime, 160000, 50000, 600, 222500, false},
        // Left of the plot: clamped to the start of the test, never a wrapped time.
        {&kOnTime, 10000, 50000, -500, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode->name) + " " + std::to_string(c.position));
        Apply(*c.mode);
        const CTLXTratto& s = Add(c.start, c.duration);
        std::uint32_t t = 1;
        EXPECT_EQ(s.PositionToTime(t, 100, 500, c.position), c.within);
        EXPECT_EQ(t, c.time);
    }
    // Zoom fractions are stored as given: one below 0 reaches before the test's start, which is
    // where the cursor stays.
    Apply(kOffTime);
    // The start of this window would be -0.5 x 52000 = -26000 ms. Times are unsigned, so without
    // the limit it would turn into a huge value.
    CTLXTratto& early = Add(0, 60000, 0.0F, -0.5F, 0.5F);
    EXPECT_EQ(early.GetCursorTime(), 0U);
    EXPECT_EQ(early.GetWindowStartTime(), 0U);
    std::uint32_t w0 = 1;
    std::uint32_t wl = 1;
    early.GetVisibleWindow(w0, wl);
    EXPECT_EQ(w0, 0U);
}

// With a common distance of 0 the axis has no extent: fractions and chart positions collapse onto
// time 0, and the visible window and the sample count are 0. The way back must not divide by it
// either, so the cursor fraction comes out as 0.
TEST_F(SegmentTest, WithNoCommonDistanceEveryPositionIsTheStartOfTheTest) {
    Apply(kOffDistance, kCommonTime, 0.0F);
    CTLXTratto& s = Add(60000, 50000);
    for (const float c : {0.0F, 0.5F, 1.0F}) {
        s.SetCursorFraction(c);
        EXPECT_EQ(s.GetCursorTime(), 0U);
    }
    std::uint32_t t = 1;
    EXPECT_TRUE(s.PositionToTime(t, 100, 500, 400));
    EXPECT_EQ(t, 0U);
    EXPECT_EQ(s.TimeToCursorFraction(85000), 0.0F);
    std::uint32_t w0 = 1;
    std::uint32_t wl = 1;
    s.GetVisibleWindow(w0, wl);
    EXPECT_EQ(w0, 0U);
    EXPECT_EQ(wl, 0U);
    // This one is taken from the segment's own range, 60000 + 0.25 x 50000, and so does not depend
    // on the common distance.
    EXPECT_EQ(s.GetWindowStartTime(), 72500U);
    std::uint32_t first = 0;
    std::uint16_t period = 0;
    EXPECT_EQ(s.GetSampleWindow(0, first, period, 1000), 0U);
    EXPECT_EQ(s.GetCursorTimeInLap(), 0.0F);
    s.SetCursorPosition(1000.0F);
    EXPECT_EQ(s.GetCursor(), 0.0F);
    for (const float v : s.BuildTimeBase(5)) {
        EXPECT_EQ(v, 0.0F);
    }
}

TEST_F(SegmentTest, ShortWindowsWidenToTheMinimumLength) {
    Apply(kOffTime);
    const CTLXTratto& s = Add(60000, 50000);
    std::uint32_t first = 0;
    std::uint16_t period = 0;
    // 26 s shown, 30 s asked: (min(0.75 x 30000 / 26000, 1) - 0.25) x 50 s = 30 769 ms.
    EXPECT_EQ(s.GetSampleWindow(0, first, period, 30000), (30769U + 20U) / 10U);
    const CTLXTratto& toTheEnd = Add(60000, 50000, 0.5F, 0.5F, 1.0F);
    // The window already ends at 1, so widening it is cut off there: (1 - 0.5) x 50 s = 25 s is
    // less than asked, and the count falls back to the requested 30 s.
    EXPECT_EQ(toTheEnd.GetSampleWindow(0, first, period, 30000), (30000U + 20U) / 10U);
    // The count stops at the channel's last sample.
    Apply(kOnTime);
    const CTLXTratto& last = Add(200000, 10000);
    // From 200 s the channel has 21000 - 20000 = 1000 samples left, which is the full 10 s.
    EXPECT_EQ(last.GetSampleWindow(0, first, period, 0), 1000U);
    HandTest spec = FourLaps();
    spec.channels[0].samples.resize(20500);
    Load(spec);
    // Shortened to 20500 samples, the channel ends at 205 s and leaves 500 of the 1000. The
    // segments added before Load no longer exist at this point.
    EXPECT_EQ(Add(200000, 10000).GetSampleWindow(0, first, period, 0), 500U);
}

TEST_F(SegmentTest, TimeBaseHoldsTheTimesAtEqualDistanceSteps) {
    struct Case {
        const Mode* mode;
        std::vector<float> want;
    };
    // Snap off: q = 50 250 / 50 000 scales to the official time; k = 1.25 stretches R to L.
    const Case cases[] = {
        {&kOnTime, {0.0F, 0.0F, 0.0F, 0.0F}},
        {&kOffTime, {0.0F, 0.0F, 0.0F, 0.0F}},
        {&kOnDistance, {0.0F, 12.5F, 25.0F, 37.5F}},
        {&kOffDistance, {12.5625F, 18.84375F, 25.125F, 31.40625F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode->name);
        Apply(*c.mode);
        CTLXTratto& s = Add(60000, 50000);
        const std::span<const float> base = s.BuildTimeBase(4);
        ASSERT_EQ(base.size(), 4U);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_NEAR(base[i], c.want[i], 1e-4) << i;
        }
        // The returned span looks at the segment's own buffer and makes no copy, so the call with
        // 0, which rebuilds it, has to come after the last use of base.
        EXPECT_EQ(s.GetTimeBase().data(), base.data());
        EXPECT_TRUE(s.BuildTimeBase(0).empty());
    }
}

// --- Zoom and pan -------------------------------------------------------------------------------

struct RangeAfter {
    std::uint32_t start, duration;
    float zoomStart, zoomEnd;
};

// The window is halved and placed so that the cursor keeps its fraction and, nearly, its time.
// Snap off: the cursor is at 0.25 + 0.5 x 0.5 = 0.5 and the new width is 0.25, giving 0.375 ..
// 0.625. Snap on: 85000 - 12500 = 72500.
TEST_F(SegmentTest, ZoomInHalvesAroundTheCursor) {
    struct Case {
        const char* what;
        const Mode* mode;
        std::uint32_t start, duration;
        float cursor, zoomStart, zoomEnd;
        RangeAfter want;
    };
    // clang-format off
    const Case cases[] = {
        {"snap off", &kOffTime, 60000, 50000, 0.5F, 0.25F, 0.75F, {60000, 50000, 0.375F, 0.625F}},
        {"snap off, cursor at the end", &kOffDistance, 60000, 50000, 1.0F, 0.5F, 1.0F,
         {60000, 50000, 0.75F, 1.0F}},
        {"snap off, narrowest", &kOffTime, 60000, 50000, 0.5F, 0.5F, 0.5015F,
         {60000, 50000, 0.50025F, 0.50125F}},
        {"snap on, time", &kOnTime, 60000, 50000, 0.5F, 0.0F, 1.0F, {72500, 25000, 0.0F, 1.0F}},
        {"snap on, 1500 ms", &kOnTime, 100000, 1500, 0.5F, 0.0F, 1.0F, {100250, 1000, 0.0F, 1.0F}},
        {"snap on, distance", &kOnDistance, 60000, 50000, 0.5F, 0.0F, 1.0F,
         {72500, 25000, 0.0F, 1.0F}},
        {"snap on, distance, 15 m", &kOnDistance, 60000, 150, 0.0F, 0.0F, 1.0F,
         {60000, 100, 0.0F, 1.0F}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Apply(*c.mode);
        CTLXTratto& s = Add(c.start, c.duration, c.cursor, c.zoomStart, c.zoomEnd);
        // Read before zooming, because the cursor time afterwards is computed from the new window.
        const std::uint32_t before = s.GetCursorTime();
        s.ZoomIn();
        EXPECT_EQ(s.GetStart(), c.want.start);
        EXPECT_EQ(s.GetDuration(), c.want.duration);
        EXPECT_NEAR(s.GetZoomStart(), c.want.zoomStart, 1e-6);
        EXPECT_NEAR(s.GetZoomEnd(), c.want.zoomEnd, 1e-6);
        EXPECT_EQ(s.GetCursor(), c.cursor);
        EXPECT_NEAR(static_cast<double>(s.GetCursorTime()), before, 30.0) << "around the cursor";
    }
}

// Doubles the window around the cursor. A window that then sticks out is pushed back in with its
// width kept, and it is cut only when it is wider than what there is to show.
TEST_F(SegmentTest, ZoomOutDoublesAsFarAsTheTestAllows) {
    struct Case {
        const char* what;
        const Mode* mode;
        std::uint32_t start, duration;
        float cursor, zoomStart, zoomEnd;
        RangeAfter want;
    };
    // clang-format off
    const Case cases[] = {
        {"snap off", &kOffTime, 60000, 50000, 0.5F, 0.375F, 0.625F, {60000, 50000, 0.25F, 0.75F}},
        {"snap off, to the whole lap", &kOffTime, 60000, 50000, 0.5F, 0.25F, 0.75F,
         {60000, 50000, 0.0F, 1.0F}},
        {"snap off, against the end", &kOffDistance, 60000, 50000, 0.0F, 0.8F, 0.9F,
         {60000, 50000, 0.8F, 1.0F}},
        {"snap off, past the end", &kOffDistance, 60000, 50000, 0.5F, 0.8F, 1.0F,
         {60000, 50000, 0.6F, 1.0F}},
        {"snap on, time", &kOnTime, 60000, 50000, 0.5F, 0.0F, 1.0F, {35000, 100000, 0.0F, 1.0F}},
        {"snap on, time, at the end", &kOnTime, 190000, 20000, 0.5F, 0.0F, 1.0F,
         {170000, 40000, 0.0F, 1.0F}},
        {"snap on, time, at the start", &kOnTime, 10000, 20000, 0.9F, 0.0F, 1.0F,
         {0, 40000, 0.0F, 1.0F}},
        {"snap on, time, whole test", &kOnTime, 10000, 150000, 0.5F, 0.0F, 1.0F,
         {0, 210000, 0.0F, 1.0F}},
        {"snap on, distance", &kOnDistance, 60000, 50000, 0.5F, 0.0F, 1.0F,
         {35000, 100000, 0.0F, 1.0F}},
        {"snap on, distance, at the end", &kOnDistance, 190000, 20000, 0.5F, 0.0F, 1.0F,
         {170000, 40000, 0.0F, 1.0F}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Apply(*c.mode);
        CTLXTratto& s = Add(c.start, c.duration, c.cursor, c.zoomStart, c.zoomEnd);
        s.ZoomOut();
        EXPECT_EQ(s.GetStart(), c.want.start);
        EXPECT_EQ(s.GetDuration(), c.want.duration);
        EXPECT_NEAR(s.GetZoomStart(), c.want.zoomStart, 1e-6);
        EXPECT_NEAR(s.GetZoomEnd(), c.want.zoomEnd, 1e-6);
        EXPECT_EQ(s.GetCursor(), c.cursor);
    }
}

TEST_F(SegmentTest, ZoomToFractionsOrdersAndLimitsItsArguments) {
    Apply(kOffTime);
    CTLXTratto& s = Add(60000, 50000, 0.5F, 0.25F, 0.75F);
    // The ends may come in either order, as they do when a selection is dragged from right to
    // left.
    s.ZoomToFractions(0.8F, 0.2F, true);
    EXPECT_EQ(s.GetZoomStart(), 0.2F);
    EXPECT_EQ(s.GetZoomEnd(), 0.8F);
    s.ZoomToFractions(-0.5F, 1.5F, true);
    EXPECT_EQ(s.GetZoomStart(), 0.0F);
    EXPECT_EQ(s.GetZoomEnd(), 1.0F);
    s.ZoomToFractions(0.25F, 0.75F, true);
    // With false the fractions refer to the window on screen: 0.25 + 0.5 x 0.5 = 0.5 and 0.25 + 1
    // x 0.5 = 0.75. With true, as above, they refer to the whole segment.
    s.ZoomToFractions(1.0F, 0.5F, false); // within the shown window
    EXPECT_EQ(s.GetZoomStart(), 0.5F);
    EXPECT_EQ(s.GetZoomEnd(), 0.75F);
    EXPECT_EQ(s.GetStart(), 60000U);
    EXPECT_EQ(s.GetDuration(), 50000U);

    for (const Mode* m : {&kOnTime, &kOnDistance}) {
        SCOPED_TRACE(m->name);
        Apply(*m);
        CTLXTratto& on = Add(60000, 50000, 0.5F, 0.25F, 0.75F);
        // With snap on the selection becomes the new range, 60000 + 0.25 x 50000 = 72500 for 25000
        // ms. The zoom fractions go back to 0 .. 1, since otherwise the selection would be applied
        // a second time.
        on.ZoomToFractions(0.75F, 0.25F, true);
        EXPECT_EQ(on.GetStart(), 72500U);
        EXPECT_EQ(on.GetDuration(), 25000U);
        EXPECT_FLOAT_EQ(on.GetStartDistance(), 7250.0F);
        EXPECT_FLOAT_EQ(on.GetLength(), 2500.0F);
        EXPECT_EQ(on.GetZoomStart(), 0.0F);
        EXPECT_EQ(on.GetZoomEnd(), 1.0F);
    }
}

TEST_F(SegmentTest, IsZoomedInEachCombination) {
    struct Case {
        const Mode* mode;
        std::uint32_t start, duration;
        float zoomStart, zoomEnd;
        bool zoomed;
    };
    // With snap off any zoom other than 0 .. 1 counts. With snap on the range decides: the segment
    // is zoomed when it is shorter than half the test, 105000 ms or 10500 m, and exactly half in
    // time mode is not.
    const Case cases[] = {
        {&kOffTime, 60000, 50000, 0.0F, 1.0F, false},
        {&kOffDistance, 60000, 50000, 0.0F, 0.9F, true},
        {&kOnTime, 60000, 50000, 0.3F, 0.4F, true},
        {&kOnTime, 0, 105000, 0.0F, 1.0F, false},
        {&kOnDistance, 0, 104000, 0.0F, 1.0F, true},
        {&kOnDistance, 0, 106000, 0.0F, 1.0F, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode->name) + " " + std::to_string(c.duration));
        Apply(*c.mode);
        EXPECT_EQ(Add(c.start, c.duration, 0.5F, c.zoomStart, c.zoomEnd).IsZoomed(), c.zoomed);
    }
}

// A zoomed window moves by a twentieth of its width, and an unzoomed one with snap off goes to the
// neighbouring lap and takes over its range.
TEST_F(SegmentTest, PanStepMovesByAShareOfTheWindowOrByALap) {
    struct Case {
        const char* what;
        const Mode* mode;
        std::uint32_t start, duration;
        float zoomStart, zoomEnd;
        int direction;
        RangeAfter want;
        float wantDistance;
    };
    // clang-format off
    const Case cases[] = {
        {"off, zoomed, forward", &kOffTime, 60000, 50000, 0.25F, 0.75F, 1,
         {60000, 50000, 0.275F, 0.775F}, 6000.0F},
        {"off, zoomed, back", &kOffTime, 60000, 50000, 0.25F, 0.75F, -1,
         {60000, 50000, 0.225F, 0.725F}, 6000.0F},
        {"off, zoomed, against the start", &kOffDistance, 60000, 50000, 0.01F, 0.51F, 0,
         {60000, 50000, 0.0F, 0.5F}, 6000.0F},
        {"off, zoomed, against the end", &kOffDistance, 60000, 50000, 0.49F, 0.99F, 1,
         {60000, 50000, 0.5F, 1.0F}, 6000.0F},
        {"off, next lap", &kOffTime, 60000, 50000, 0.0F, 1.0F, 1, {110000, 52000, 0.0F, 1.0F},
         11000.0F},
        {"off, previous lap", &kOffDistance, 60000, 50000, 0.0F, 1.0F, -1, {0, 60000, 0.0F, 1.0F},
         0.0F},
        {"off, on the last lap", &kOffTime, 162000, 48000, 0.0F, 1.0F, 1,
         {162000, 48000, 0.0F, 1.0F}, 16200.0F},
        {"off, on the first lap", &kOffTime, 0, 60000, 0.0F, 1.0F, -1, {0, 60000, 0.0F, 1.0F},
         0.0F},
        {"off, direction 0", &kOffTime, 60000, 50000, 0.0F, 1.0F, 0, {60000, 50000, 0.0F, 1.0F},
         6000.0F},
        // Snap on: only the start (time) or the start distance (distance) moves.
        {"on, time, forward", &kOnTime, 60000, 50000, 0.0F, 1.0F, 1, {62500, 50000, 0.0F, 1.0F},
         6000.0F},
        {"on, time, back", &kOnTime, 60000, 50000, 0.0F, 1.0F, -1, {57500, 50000, 0.0F, 1.0F},
         6000.0F},
        {"on, time, back at the start", &kOnTime, 1000, 50000, 0.0F, 1.0F, 0,
         {0, 50000, 0.0F, 1.0F}, 100.0F},
        {"on, time, forward at the end", &kOnTime, 159000, 50000, 0.0F, 1.0F, 1,
         {160000, 50000, 0.0F, 1.0F}, 15900.0F},
        {"on, distance, forward", &kOnDistance, 60000, 50000, 0.0F, 1.0F, 1,
         {60000, 50000, 0.0F, 1.0F}, 6250.0F},
        {"on, distance, back", &kOnDistance, 60000, 50000, 0.0F, 1.0F, -1,
         {60000, 50000, 0.0F, 1.0F}, 5750.0F},
        {"on, distance, forward at the end", &kOnDistance, 159000, 50000, 0.0F, 1.0F, 1,
         {159000, 50000, 0.0F, 1.0F}, 16000.0F},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Apply(*c.mode);
        CTLXTratto& s = Add(c.start, c.duration, 0.5F, c.zoomStart, c.zoomEnd);
        s.PanStep(c.direction);
        EXPECT_EQ(s.GetStart(), c.want.start);
        EXPECT_EQ(s.GetDuration(), c.want.duration);
        EXPECT_NEAR(s.GetZoomStart(), c.want.zoomStart, 1e-6);
        EXPECT_NEAR(s.GetZoomEnd(), c.want.zoomEnd, 1e-6);
        // Checked against its own column and not derived from the start, because with snap on the
        // step moves one of the two and leaves the other where it was.
        EXPECT_NEAR(s.GetStartDistance(), c.wantDistance, 1e-2);
    }
}

// The window follows the mouse, so moving right shows earlier data. The movement is taken as a
// share of the plot width and applied to the shown window.
TEST_F(SegmentTest, DraggingMovesTheWindowWithTheMouse) {
    struct Case {
        const char* what;
        const Mode* mode;
        int origin, current;
        CRect rect;
        RangeAfter want;
    };
    const CRect plot(0, 0, 400, 300);
    // Snap on: 100 / 400 x 50000 = 12500 ms back, to 47500. Snap off: the same quarter of a window
    // 0.5 wide is 0.125, to 0.125 .. 0.625. Beyond the ends the range stops at 0 or 160000 with
    // its duration kept, and a rectangle without width moves nothing.
    const Case cases[] = {
        // 100 pixels of 400 to the right: a quarter of the window back.
        {"on, distance", &kOnDistance, 100, 200, plot, {47500, 50000, 0.25F, 0.75F}},
        {"on, time", &kOnTime, 100, 200, plot, {47500, 50000, 0.25F, 0.75F}},
        {"off", &kOffTime, 100, 200, plot, {60000, 50000, 0.125F, 0.625F}},
        {"off, to the left", &kOffDistance, 200, 0, plot, {60000, 50000, 0.5F, 1.0F}},
        {"on, time, past the start", &kOnTime, 0, 800, plot, {0, 50000, 0.25F, 0.75F}},
        {"on, time, past the end", &kOnTime, 400, -2000, plot, {160000, 50000, 0.25F, 0.75F}},
        {"on, distance, past the start", &kOnDistance, 0, 800, plot, {0, 50000, 0.25F, 0.75F}},
        {"no width", &kOnTime, 100, 200, CRect(50, 0, 50, 300), {60000, 50000, 0.25F, 0.75F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Apply(*c.mode);
        CTLXTratto& s = Add(60000, 50000, 0.5F, 0.25F, 0.75F);
        // Has to come before the first movement, since the drag is measured from this stored
        // position. The steps therefore do not add up: after 6250 ms for the half movement, the
        // full one gives 12500 from the origin, not 18750.
        s.StoreDragOrigin();
        // A first step of the drag, then the full movement from the same origin.
        s.PanByDrag(c.origin, (c.origin + c.current) / 2, c.rect);
        s.PanByDrag(c.origin, c.current, c.rect);
        EXPECT_EQ(s.GetStart(), c.want.start);
        EXPECT_EQ(s.GetDuration(), c.want.duration);
        EXPECT_NEAR(s.GetZoomStart(), c.want.zoomStart, 1e-6);
        EXPECT_NEAR(s.GetZoomEnd(), c.want.zoomEnd, 1e-6);
        // Unlike a pan step, a drag keeps the start time and the start distance together, so the
        // distance follows from the start at 0.1 m per ms.
        EXPECT_NEAR(s.GetStartDistance(), static_cast<float>(c.want.start) / 10.0F, 1e-2);
    }
    // A first drag in a test 10 s in: the segment starts 10 s in and cannot go further back.
    Apply(kOnTime);
    CTLXTratto& s = Add(10000, 50000, 0.5F, 0.25F, 0.75F);
    s.StoreDragOrigin();
    EXPECT_EQ(s.GetDragOriginTime(), 10000U);
    // The drag is one full window, 50000 ms, while just 10000 lie before the segment.
    s.PanByDrag(0, 400, plot);
    EXPECT_EQ(s.GetStart(), 0U);
}

// The setters run one after another on the same segment, so each expectation builds on the range
// left by the call before.
TEST_F(SegmentTest, RangeSettersKeepTheSegmentInsideTheTest) {
    Apply(kOnTime);
    CTLXTratto& s = Add(60000, 50000);
    s.SetDuration(400000);
    EXPECT_EQ(s.GetStart(), 0U);
    EXPECT_EQ(s.GetDuration(), 210000U);
    s.SetDuration(20000);
    // 205000 + 20000 passes the end, so the start is moved back to 190000 and the distance with
    // it.
    s.MoveStartToTime(205000);
    EXPECT_EQ(s.GetStart(), 190000U);
    EXPECT_FLOAT_EQ(s.GetStartDistance(), 19000.0F);
    // 5000 m are 50000 ms. They do not fit behind 190000, so the start moves back to 160000 and
    // the requested length is kept.
    s.SetLength(5000.0F);
    EXPECT_EQ(s.GetStart(), 160000U);
    EXPECT_EQ(s.GetDuration(), 50000U);
    // A negative index is taken as the first lap and succeeds, whereas an index past the last lap,
    // 4 with four laps, is reported and refused below.
    EXPECT_TRUE(s.SetLap(-1, true));
    EXPECT_EQ(s.GetStart(), 0U);
    EXPECT_EQ(s.GetDuration(), 60000U);
    EXPECT_TRUE(s.SetLap(2, true));
    EXPECT_EQ(s.GetStart(), 110000U);
    EXPECT_EQ(s.GetFirstLap(), 2);
    EXPECT_EQ(s.GetTraguardi().size(), 1U);
    {
        testsupport::SoftAssertRecorder asserts;
        EXPECT_FALSE(s.SetLap(4, true));
        EXPECT_EQ(asserts.Take(), 1);
        EXPECT_EQ(s.GetStart(), 110000U) << "the segment stays as it was";
        EXPECT_EQ(s.GetFirstLap(), 2);
    }
    data::PlotState().PlotBase = data::PlotBase::Distance;
    // The segment is still lap 3 with its 5200 m. The time 200000 becomes 20000 m, which is
    // limited to 21000 - 5200 = 15800 m, and the start time follows from that.
    s.MoveStartToTime(200000); // distance mode: through the distance
    EXPECT_FLOAT_EQ(s.GetStartDistance(), 15800.0F);
    EXPECT_EQ(s.GetStart(), 158000U);
    s.MoveStartToDistance(-50.0F);
    EXPECT_EQ(s.GetStart(), 0U);
    data::PlotState().PlotBase = data::PlotBase::Time;
    s.MoveStartToDistance(3000.0F); // time mode: through the time
    EXPECT_EQ(s.GetStart(), 30000U);
}

} // namespace
