// Lap editing in memory: switching laps off and on, splitting a lap in two and merging a lap
// with the next one, and what happens to the laps around them.

#include "data/CTLX.h"

#include "data/CTLXGiro.h"
#include "data/CTLXGiroList.h"
#include "data/TlxErrors.h"
#include "support/TlxFixture.h"
#include "TlxTestLoad.h"

#include <gtest/gtest.h>

#include <vector>

using data::Code;
using data::TlxError;
using testsupport::FixtureChannel;
using testsupport::FixtureLap;
using testsupport::TlxFixture;

namespace {

// Builds one lap description. The name is made from run and number, so run 1 number 5 gives "lap
// 1.5"; it stays fixed when a lap is renumbered, which lets the tests tell which original lap an
// extra came from.
FixtureLap Lap(std::int16_t run, std::int16_t number, std::uint32_t duration,
               std::uint32_t official = 0) {
    FixtureLap l;
    l.run = run;
    l.number = number;
    l.duration = duration;
    l.official = official;
    l.name = "lap " + std::to_string(run) + "." + std::to_string(number);
    return l;
}

// Builds a whole session from the laps given in order, with one channel covering their summed
// duration at one sample per 100 ms: a 60000 ms lap accounts for 600 samples. Pass a larger run
// count when laps use run numbers above 1.
TlxFixture Session(const std::vector<FixtureLap>& laps, int runs = 1) {
    TlxFixture f;
    f.header.version = 600;
    f.header.fileName = "edit.tlx";
    f.info.testName = "Edit";
    // Summed in 64 bits because the lap durations are 32-bit and their total could wrap.
    std::uint64_t total = 0;
    for (const FixtureLap& l : laps) {
        total += l.duration;
    }
    FixtureChannel speed;
    speed.name = "Speed";
    speed.sensorCode = 1;
    speed.category = 3;
    speed.rateCode = 2;
    speed.raw.assign(total / 100, 36);
    f.channels = {speed};
    f.laps = laps;
    f.runs.resize(static_cast<std::size_t>(runs));
    // Runs last, once channels, laps and runs are all in place.
    testsupport::FillDerivedFields(f);
    return f;
}

// Holds a session loaded into a CTLX with its distance table and lap list prepared, ready for
// editing. The tests read the lap list after an edit without rebuilding it, so the edit itself has
// to refresh it.
struct Loaded {
    explicit Loaded(const TlxFixture& f) {
        // A fatal assertion returns from its function and cannot be used in a constructor, so a
        // failed load is recorded and the test carries on.
        EXPECT_TRUE(datatest::LoadFixture(test, f));
        datatest::SetLinearDistanceTable(test, 1.0F);
        test.RebuildLapList();
    }
    // Takes a zero-based table index, not a lap number, and does no range check. Fetch the record
    // again after a split or merge, since changing the table can invalidate earlier references.
    const TlxLapRecord& Lap(int i) { return test.GetLapRecords()[static_cast<std::size_t>(i)]; }
    CTLX test{nullptr, nullptr, datatest::Units(), nullptr, 1};
};

} // namespace

TEST(CTLXLapEditing, EnableKeepsOneLapEnabledAndMovesTheBestLap) {
    Loaded t(Session({Lap(1, 1, 70000), Lap(1, 2, 65000), Lap(1, 3, 68000)}));
    // Lap number 2 sits at index 1 and is the shortest at 65000 ms. EnableLap takes the index,
    // while the header reports the number.
    ASSERT_EQ(t.test.GetHeader().GetBestLapNumber(), 2);
    // Index 3 is one past the last of three laps. Both refusals must leave the modified mark at 0.
    EXPECT_FALSE(t.test.EnableLap(3, false));
    EXPECT_FALSE(t.test.EnableLap(-1, true));
    EXPECT_EQ(t.test.GetModified(), 0);

    // Disabling the best lap chooses again among the others.
    EXPECT_TRUE(t.test.EnableLap(1, false));
    EXPECT_EQ(t.Lap(1).GetEnabled(), 0);
    EXPECT_EQ(t.test.GetModified(), 1);
    // With 65000 ms switched off, 68000 ms beats 70000 ms, so lap number 3 takes over.
    EXPECT_EQ(t.test.GetHeader().GetBestLapNumber(), 3);
    EXPECT_EQ(t.test.GetHeader().GetBestLapMs(), 68000U);
    EXPECT_TRUE(t.test.EnableLap(0, false));
    // The last enabled lap stays enabled.
    t.test.SetModified(0);
    EXPECT_FALSE(t.test.EnableLap(2, false));
    EXPECT_EQ(t.Lap(2).GetEnabled(), 1);
    EXPECT_EQ(t.test.GetModified(), 0);
    EXPECT_EQ(t.test.GetLapList()->CountEnabledLaps(), 1);
    EXPECT_TRUE(t.test.EnableLap(1, true));
    EXPECT_EQ(t.Lap(1).GetEnabled(), 1);
    EXPECT_EQ(t.test.GetModified(), 1);
    // Disabling a lap that is not the best leaves the best alone.
    EXPECT_TRUE(t.test.EnableLap(1, false));
    EXPECT_EQ(t.test.GetHeader().GetBestLapNumber(), 3);
}

TEST(CTLXLapEditing, InsertSplitsALapAndRenumbersItsRun) {
    Loaded t(Session(
        {Lap(1, 4, 60000), Lap(1, 5, 90000, 90250), Lap(1, 6, 70000), Lap(2, 1, 65000)}, 2));
    TlxLapRecord& old = t.test.GetLapRecords()[1];
    // These values are set so that the checks below can tell what each half inherits from what is
    // reset.
    old.SetLengthSamples(9000);
    old.SetKind(3);
    old.SetFlags(0x8000);
    old.SetCount41(7);
    old.SetFlag114(5);
    old.SetSplitMark(0, 20000);
    for (std::size_t i = 0; i < 6; ++i) {
        old.SetStat(i, static_cast<float>(i) + 0.5F);
    }
    TlxLapRecord& after = t.test.GetLapRecords()[2];
    after.SetSplitMark(0, 30000);
    after.SetKind(1);
    // Copied before the split so the growth can be measured: one more lap adds 288.
    const std::uint32_t storedBefore = t.test.GetHeader().GetStoredLength();

    int error = -1;
    // The split time counts from the lap's own start: 30000 into a lap starting at 60000 puts the
    // boundary at 90000. Fatal on failure, because the reads below index the enlarged table.
    ASSERT_TRUE(t.test.InsertLap(1, 30000, error));
    EXPECT_EQ(error, 0);
    ASSERT_EQ(t.test.GetHeader().GetLapCount(), 5);
    ASSERT_EQ(t.test.GetLapRecords().size(), 5U);
    EXPECT_EQ(t.test.GetLapExtras().size(), 5U);
    EXPECT_EQ(t.test.GetLapDistanceTable().size(), 5U);
    EXPECT_EQ(t.test.GetHeader().GetStoredLength(), storedBefore + 288U);

    const TlxLapRecord& first = t.Lap(1);
    EXPECT_EQ(first.GetStartMs(), 60000U);
    EXPECT_EQ(first.GetDurationMs(), 30000U);
    EXPECT_EQ(first.GetOfficialMs(), 30000U);
    // Samples are shared in proportion to time: 9000 * 30000 / 90000 = 3000, leaving 6000 for the
    // second half.
    EXPECT_EQ(first.GetLengthSamples(), 3000U);
    EXPECT_EQ(first.GetLapNumber(), 5);
    EXPECT_EQ(first.GetRunNumber(), 1);
    // The first half is marked with kind 12 and keeps the flags and counters; the second half
    // keeps the old kind 3 and starts with those cleared.
    EXPECT_EQ(first.GetKind(), 12);
    EXPECT_EQ(first.GetEnabled(), 1);
    EXPECT_EQ(first.GetFlags(), 0x8000);
    EXPECT_EQ(first.GetCount41(), 7);
    EXPECT_EQ(first.GetFlag114(), 5U);
    const TlxLapRecord& second = t.Lap(2);
    EXPECT_EQ(second.GetStartMs(), 90000U);
    EXPECT_EQ(second.GetDurationMs(), 60000U);
    // The first half's official time equals its plain duration, so the second takes the rest:
    // 90250 - 30000 = 60250.
    EXPECT_EQ(second.GetOfficialMs(), 60250U);
    EXPECT_EQ(second.GetLengthSamples(), 6000U);
    EXPECT_EQ(second.GetLapNumber(), 6);
    EXPECT_EQ(second.GetRunNumber(), 1);
    EXPECT_EQ(second.GetKind(), 3);
    EXPECT_EQ(second.GetFlags(), 0);
    EXPECT_EQ(second.GetCount41(), 0);
    EXPECT_EQ(second.GetFlag114(), 0U);
    // Split marks are cleared in both halves, as they described the undivided lap, while the six
    // statistics are copied to both.
    for (const TlxLapRecord* r : {&first, &second}) {
        for (std::size_t i = 0; i < 10; ++i) {
            EXPECT_EQ(r->GetSplitMark(i), 0U);
            EXPECT_EQ(r->GetSplitKind(i), 12);
        }
        for (std::size_t i = 0; i < 6; ++i) {
            EXPECT_EQ(r->GetStat(i), static_cast<float>(i) + 0.5F);
        }
    }
    // Both parts carry the old lap's extra; the later laps move up with theirs.
    EXPECT_EQ(t.test.GetLapExtras()[1].GetName(), "lap 1.5");
    EXPECT_EQ(t.test.GetLapExtras()[2].GetName(), "lap 1.5");
    EXPECT_EQ(t.test.GetLapExtras()[3].GetName(), "lap 1.6");
    EXPECT_EQ(t.test.GetLapExtras()[4].GetName(), "lap 2.1");
    // Later laps of the same run are renumbered; other runs keep their numbers.
    EXPECT_EQ(t.Lap(3).GetLapNumber(), 7);
    EXPECT_EQ(t.Lap(3).GetStartMs(), 150000U);
    EXPECT_EQ(t.Lap(3).GetSplitMark(0), 30000U);
    EXPECT_EQ(t.Lap(3).GetKind(), 1);
    EXPECT_EQ(t.Lap(4).GetLapNumber(), 1);
    EXPECT_EQ(t.Lap(4).GetRunNumber(), 2);
    EXPECT_EQ(t.Lap(0).GetLapNumber(), 4);
    // The lap distances and the lap objects follow the new table.
    EXPECT_EQ(t.test.GetLapDistanceTable()[2].startMs, 90000U);
    EXPECT_FLOAT_EQ(t.test.GetLapDistanceTable()[2].length, 600.0F);
    ASSERT_EQ(t.test.GetLapList()->GetCount(), 5);
    // The label shows the official 60250 ms, not the 60000 ms duration.
    EXPECT_EQ(t.test.GetLapList()->GetAt(2)->GetLabelWithTime(), "run 1 / lap 6 - 01.00.250");
}

// A split time must fall strictly inside the lap. A bad time returns false with error 0, so
// callers must test the return value; a bad index reports 12.
TEST(CTLXLapEditing, InsertRefusals) {
    Loaded t(Session({Lap(1, 1, 60000), Lap(1, 2, 60000)}));
    struct Case {
        const char* what;
        int lap;
        std::uint32_t time;
        int error;
    };
    const Case cases[] = {
        {"at the lap start", 0, 0, 0},    {"at the lap end", 0, 60000, 0},
        {"beyond the lap", 1, 70000, 0},  {"a lap outside the table", 2, 1000, 12},
        {"a negative lap", -1, 1000, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int error = -1;
        EXPECT_FALSE(t.test.InsertLap(c.lap, c.time, error));
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(t.test.GetHeader().GetLapCount(), 2);
        EXPECT_EQ(t.test.GetLapRecords().size(), 2U);
    }

    // A lap count at the largest the header holds cannot grow.
    CTLX full(nullptr, nullptr, nullptr, nullptr, 1);
    // Records, extras and header count are kept in step, and 500 lies inside the 1000 ms lap, so
    // only the count limit can cause the refusal.
    full.GetLapRecords().resize(32767);
    full.GetLapExtras().resize(32767);
    full.GetHeader().SetLapCount(32767);
    full.GetLapRecords()[0].SetDurationMs(1000);
    int error = 0;
    EXPECT_FALSE(full.InsertLap(0, 500, error));
    EXPECT_EQ(error, Code(TlxError::ModifyingLaps));
    EXPECT_EQ(full.GetLapRecords().size(), 32767U);
}

TEST(CTLXLapEditing, InsertKeepsLongLapsSampleCountsIn64Bits) {
    Loaded t(Session({Lap(1, 1, 4000000), Lap(1, 2, 60000)}));
    t.test.GetLapRecords()[0].SetLengthSamples(1500000);
    int error = -1;
    // 1500000 * 2000000 is 3000000000000, far above the 32-bit limit. Wrapped before dividing by
    // 4000000 it would give 528 instead of 750000.
    ASSERT_TRUE(t.test.InsertLap(0, 2000000, error));
    EXPECT_EQ(t.Lap(0).GetLengthSamples(), 750000U);
    EXPECT_EQ(t.Lap(1).GetLengthSamples(), 750000U);
}

TEST(CTLXLapEditing, MergeAbsorbsTheNextLap) {
    Loaded t(Session(
        {Lap(1, 1, 50000), Lap(1, 2, 60000, 60100), Lap(1, 3, 62000, 61900), Lap(1, 4, 70000)}));
    TlxLapRecord& a = t.test.GetLapRecords()[1];
    TlxLapRecord& b = t.test.GetLapRecords()[2];
    // The higher value alternates between the two laps, so copying either lap whole would fail.
    // The merged result takes the lower value at index 0 and the higher at the other five.
    const float statsA[6] = {5, 1, 9, 2, 8, 3};
    const float statsB[6] = {4, 2, 7, 5, 9, 1};
    for (std::size_t i = 0; i < 6; ++i) {
        a.SetStat(i, statsA[i]);
        b.SetStat(i, statsB[i]);
    }
    a.SetFlags(0x0101);
    b.SetFlags(0x8000);
    a.SetCount41(3);
    b.SetCount41(4);
    a.SetFlag114(0);
    b.SetFlag114(9);
    a.SetLengthSamples(600);
    b.SetLengthSamples(620);
    a.SetSplitMark(0, 20000);
    b.SetSplitMark(0, 31000);
    // The first lap is switched off to show that the merged lap comes out enabled.
    a.SetEnabled(0);
    const std::uint32_t storedBefore = t.test.GetHeader().GetStoredLength();

    int error = -1;
    ASSERT_TRUE(t.test.UnisciGiroAlSuccessivo(1, error));
    EXPECT_EQ(error, 0);
    ASSERT_EQ(t.test.GetHeader().GetLapCount(), 3);
    ASSERT_EQ(t.test.GetLapRecords().size(), 3U);
    EXPECT_EQ(t.test.GetLapExtras().size(), 3U);
    EXPECT_EQ(t.test.GetLapDistanceTable().size(), 3U);
    EXPECT_EQ(t.test.GetHeader().GetStoredLength(), storedBefore - 288U);
    const TlxLapRecord& m = t.Lap(1);
    EXPECT_EQ(m.GetStartMs(), 50000U);
    EXPECT_EQ(m.GetDurationMs(), 122000U);
    // Official times are added too: 60100 + 61900 = 122000.
    EXPECT_EQ(m.GetOfficialMs(), 122000U);
    EXPECT_EQ(m.GetKind(), 13);
    EXPECT_EQ(m.GetEnabled(), 1);
    EXPECT_EQ(m.GetLapNumber(), 2);
    EXPECT_EQ(m.GetLengthSamples(), 1220U);
    // Flags are combined bitwise, 0x0101 with 0x8000, and the counters add up, 3 + 4 = 7.
    EXPECT_EQ(m.GetFlags(), 0x8101);
    EXPECT_EQ(m.GetCount41(), 7);
    // The values 0 and 9 give 1, so this ends as a yes or no mark rather than a sum or a copy.
    EXPECT_EQ(m.GetFlag114(), 1U);
    EXPECT_EQ(m.GetSplitMark(0), 20000U);
    const float merged[6] = {4, 2, 9, 5, 9, 3};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(m.GetStat(i), merged[i]) << i;
    }
    // The merged lap keeps its own name; the later laps move down with theirs and keep their
    // numbers.
    EXPECT_EQ(t.test.GetLapExtras()[1].GetName(), "lap 1.2");
    EXPECT_EQ(t.test.GetLapExtras()[2].GetName(), "lap 1.4");
    EXPECT_EQ(t.Lap(2).GetLapNumber(), 4);
    EXPECT_EQ(t.Lap(2).GetStartMs(), 172000U);
    EXPECT_FLOAT_EQ(t.test.GetLapDistanceTable()[1].length, 1220.0F);
    ASSERT_EQ(t.test.GetLapList()->GetCount(), 3);
    EXPECT_EQ(t.test.GetLapList()->GetAt(1)->GetLapTimeText(), "02.02.000");
}

TEST(CTLXLapEditing, MergeRefusals) {
    Loaded t(Session({Lap(1, 1, 50000), Lap(1, 2, 60000)}));
    // Index 1 is the last lap and has no successor; 2 and -1 lie outside the table. Error starts
    // at 0 so that the refusal has to write the code.
    for (const int lap : {1, 2, -1}) {
        SCOPED_TRACE(lap);
        int error = 0;
        EXPECT_FALSE(t.test.UnisciGiroAlSuccessivo(lap, error));
        EXPECT_EQ(error, Code(TlxError::ModifyingLaps));
        EXPECT_EQ(t.test.GetHeader().GetLapCount(), 2);
    }
    // A single lap is also the last one, so index 0 is refused here.
    Loaded one(Session({Lap(1, 1, 50000)}));
    int error = 0;
    EXPECT_FALSE(one.test.UnisciGiroAlSuccessivo(0, error));
    EXPECT_EQ(error, Code(TlxError::ModifyingLaps));
}
