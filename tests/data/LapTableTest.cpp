// The lap table as opening leaves it: lap kinds, the repairs of run and lap numbers, times and
// durations, the rules of the logger kind and firmware, the run table and the best lap.

#include "TlxTestFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace testsupport;
using tlxtest::Folder;
using tlxtest::SmallFixture;

namespace {

// Writes small recordings with chosen laps to a folder, opens them and checks the lap records, run
// table and header that opening leaves. WithLaps is the common path: LapSpec rows become fixture
// laps, the fixture is written as a file, and a fresh CTLX opens it, so the repairs under test
// have already run when it returns. Some tests then change records in memory and call PickBestLap
// or ComputeRunStats to get new results. The file version passed to WithLaps matters, because the
// rules for runs and lap numbers differ between versions.
struct LapSpec {
    std::uint32_t duration;
    std::int16_t number;
    std::int16_t run;
    std::uint8_t kind = 0;
    std::int16_t enabled = 1;
    // Zero means no separate official time: after opening, such a lap reports its duration
    // instead.
    std::uint32_t official = 0;
};

// Opens a version's small test with the given laps and returns it.
std::unique_ptr<CTLX> WithLaps(Folder& folder, std::uint16_t version,
                               const std::vector<LapSpec>& laps,
                               const std::function<void(TlxFixture&)>& more = nullptr) {
    TlxFixture f = SmallFixture(version);
    f.laps.clear();
    for (const LapSpec& l : laps) {
        FixtureLap lap;
        lap.duration = l.duration;
        lap.number = l.number;
        lap.run = l.run;
        lap.kind = l.kind;
        lap.enabled = l.enabled;
        lap.official = l.official;
        f.laps.push_back(lap);
    }
    // From version 600 on, the fixture gets a single run record, number 1, whatever runs the laps
    // name. A test whose laps span two runs therefore also shows whether opening adds the missing
    // record.
    if (version >= 600) {
        f.runs.clear();
        FixtureRun r;
        r.number = 1;
        f.runs.push_back(r);
    }
    // The callback runs last, just before writing, so its header values win over the defaults of
    // SmallFixture.
    if (more) {
        more(f);
    }
    const std::string path = folder.Write("t.tlx", WriteTlx(f));
    std::unique_ptr<CTLX> t = folder.NewTest();
    int error = 0;
    // EXPECT is needed here because ASSERT returns without a value and cannot be used in a
    // function that returns one. After a failed open the test still gets the object.
    EXPECT_EQ(t->Open(path, 1, 0, 0, error), 1) << error;
    return t;
}

std::vector<int> Runs(const CTLX& t) {
    std::vector<int> v;
    for (const TlxLapRecord& r : t.GetLapRecords()) {
        v.push_back(r.GetRunNumber());
    }
    return v;
}

std::vector<int> Numbers(const CTLX& t) {
    std::vector<int> v;
    for (const TlxLapRecord& r : t.GetLapRecords()) {
        v.push_back(r.GetLapNumber());
    }
    return v;
}

} // namespace

TEST(LapTable, KindsThatCountAsComplete) {
    Folder folder;
    std::unique_ptr<CTLX> t = WithLaps(folder, 600, {{10000, 1, 1}});
    // The kinds are picked on both sides of a change in the answer, such as 1 and 2, 11 and 12, 13
    // and 14, 16 and 17, or 127 and 128. SetKind changes the loaded record directly, so one opened
    // file serves all cases.
    const struct {
        int kind;
        bool complete;
    } cases[] = {{0, true},    {1, true},   {2, false},   {7, false},  {8, false},   {11, false},
                 {12, true},   {13, true},  {14, false},  {16, false}, {17, true},   {127, true},
                 {128, false}, {129, true}, {131, false}, {132, true}, {135, false}, {136, true},
                 {139, false}, {140, true}, {255, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        t->GetLapRecords()[0].SetKind(static_cast<std::uint8_t>(c.kind));
        EXPECT_EQ(t->IsLapComplete(0), c.complete);
        EXPECT_EQ(t->IsLapComplete(-1), c.complete); // modulo the lap count
    }
}

TEST(LapTable, RunAndLapNumbersAreRepaired) {
    Folder folder;
    std::unique_ptr<CTLX> t = WithLaps(
        folder, 600, {{1000, 1, 1}, {1000, 2, 1}, {1000, 1, 0}, {1000, 2, 0}, {1000, 1, 2}});
    // Run 0 after run 1 becomes run 2, and the last lap, already in run 2, joins it. Its lap
    // number 1 would then follow number 2 within the same run, so it is raised to 3.
    EXPECT_EQ(Runs(*t), (std::vector<int>{1, 1, 2, 2, 2}));
    EXPECT_EQ(Numbers(*t), (std::vector<int>{1, 2, 1, 2, 3}));
    // Two runs now: the run table follows the laps, the new record created.
    ASSERT_EQ(t->GetRunRecords().size(), 2U);
    EXPECT_EQ(t->GetRunRecords()[1].GetRunNumber(), 2);
    EXPECT_GT(t->GetRunRecords()[1].GetCreatedS(), 0U);
    EXPECT_EQ(t->GetModified(), 1);
    // Numbering may start above 1: the first 3 stays, the repeated 3 becomes 4, and 5 already
    // fits. Unlike the case above, where a run record was added, this repair leaves the modified
    // mark at 0.
    std::unique_ptr<CTLX> u = WithLaps(folder, 600, {{1000, 3, 1}, {1000, 3, 1}, {1000, 5, 1}});
    EXPECT_EQ(Numbers(*u), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(u->GetModified(), 0);
}

TEST(LapTable, TimesAreChainedAndUnsetLapTimesTakeTheDuration) {
    Folder folder;
    std::unique_ptr<CTLX> t =
        WithLaps(folder, 600,
                 {{9000, 1, 1, 0, 1, 0}, {0, 2, 1, 0, 1, 0xCB3434CBU}, {21000, 3, 1, 0, 1, 20500}});
    const auto& laps = t->GetLapRecords();
    EXPECT_EQ(laps[1].GetStartMs(), 9000U);
    // A start is the previous start plus the previous duration. The second lap lasts 0 ms, so the
    // third starts at 9000 + 0, the same moment as the second.
    EXPECT_EQ(laps[2].GetStartMs(), 9000U);
    EXPECT_EQ(laps[0].GetOfficialMs(), 9000U);
    // The value 0xCB3434CB in the file is not kept as a time. The lap reports its own duration,
    // which is 0 here.
    EXPECT_EQ(laps[1].GetOfficialMs(), 0U);
    EXPECT_EQ(laps[1].GetFlag114(), 0U);
    EXPECT_EQ(laps[2].GetOfficialMs(), 20500U);
    EXPECT_EQ(laps[2].GetFlag114(), 1U);
}

TEST(LapTable, LoggerKindAndFirmwareRulesOfVersion550) {
    struct Case {
        std::uint32_t firmware;
        std::uint8_t kind;
        std::uint8_t idFirst;
        std::uint8_t idSecond;
        bool oneRun;
    };
    // The two id bytes form one number, the first byte being the high one: 0x01 and 0x37 give 256
    // + 55 = 311. The first two rows use the large id 0x2210, so a low id cannot be what merges
    // their runs. The last two rows differ in kind alone: id 5 merges the runs for kind 10 but not
    // for kind 2.
    const Case cases[] = {
        {0x100000, 2, 0x22, 0x10, true},  // old firmware: one run
        {0x200010, 3, 0x22, 0x10, true},  // kind 3: one run
        {0x200010, 5, 0x01, 0x36, true},  // 0x0136 = 310, below 311
        {0x200010, 9, 0x01, 0x37, false}, // 311
        {0x300000, 10, 0x00, 0x05, true}, {0x300000, 2, 0x00, 0x05, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Folder folder;
        std::unique_ptr<CTLX> t = WithLaps(
            folder, 550, {{10000, 1, 1}, {10000, 1, 2}, {10000, 1, 3}}, [&](TlxFixture& f) {
                f.header.firmwareWord = c.firmware;
                f.header.loggerKind = c.kind;
                f.header.loggerIdFirst = c.idFirst;
                f.header.loggerIdSecond = c.idSecond;
            });
        if (c.oneRun) {
            // Once the three runs are merged, their lap numbers 1, 1, 1 would repeat within one
            // run, so they are counted up to 1, 2, 3.
            EXPECT_EQ(Runs(*t), (std::vector<int>{1, 1, 1}));
            EXPECT_EQ(Numbers(*t), (std::vector<int>{1, 2, 3}));
        } else {
            EXPECT_EQ(Runs(*t), (std::vector<int>{1, 2, 3}));
        }
    }
}

TEST(LapTable, LapsOfLoggerKindThreeEndWithTheChannels) {
    Folder folder;
    // The channels last 30 s (10 Hz x 300): laps of 20, 15 and 5 s are cut to 20, 10 and 0.
    std::unique_ptr<CTLX> t = WithLaps(folder, 550, {{20000, 1, 1}, {15000, 2, 1}, {5000, 3, 1}},
                                       [](TlxFixture& f) { f.header.loggerKind = 3; });
    const auto& laps = t->GetLapRecords();
    // Durations are cut in lap order against the time that is left: 20 s leaves 10 s for the
    // second lap, which uses it up, so the third keeps its record with a duration of 0.
    EXPECT_EQ(laps[0].GetDurationMs(), 20000U);
    EXPECT_EQ(laps[1].GetDurationMs(), 10000U);
    EXPECT_EQ(laps[2].GetDurationMs(), 0U);
    EXPECT_EQ(laps[1].GetLengthSamples(), 200U); // 20 Hz of channels for 10 s
    // Version 500 with a logger kind above 3: a duration far from the samples' is replaced.
    TlxFixture f = SmallFixture(550);
    // The version is changed after the fixture is built, so the content is that of version 550
    // under a header saying 500. This part keeps the fixture's own laps and opens with other flags
    // than WithLaps, hence the separate steps.
    f.header.version = 500;
    f.header.loggerKind = 4;
    f.laps[1].lengthSamples = 100; // 5 s at 20 Hz
    EXPECT_EQ(f.laps.size(), 3U);
    const std::string path = folder.Write("v.tlx", WriteTlx(f));
    std::unique_ptr<CTLX> v = folder.NewTest();
    int error = 0;
    ASSERT_EQ(v->Open(path, 0, 1, 0, error), 1);
    EXPECT_EQ(v->GetLapRecords()[1].GetDurationMs(), 5000U);
}

TEST(LapTable, BestLapPrefersCompleteEnabledLaps) {
    Folder folder;
    std::unique_ptr<CTLX> t = WithLaps(folder, 600,
                                       {{9000, 1, 1, 2},
                                        {11000, 2, 1, 0},
                                        {8000, 3, 1, 0, 0},
                                        {10000, 4, 1, 0, 1, 10500},
                                        {12000, 5, 1, 1}});
    // Lap 3 is shorter but disabled, and lap 1 is shorter but of an incomplete kind. That leaves
    // 11000, 10000 and 12000 ms, so lap 4 wins.
    EXPECT_EQ(t->GetHeader().GetBestLapNumber(), 4);
    EXPECT_EQ(t->GetHeader().GetBestLapMs(), 10000U);
    EXPECT_EQ(t->GetExtension().GetBestOfficialLapNumber(), 4);
    EXPECT_EQ(t->GetExtension().GetBestOfficialMs(), 10500U);
    // This is the position in the lap table counted from 0, not the lap number: index 3 holds lap
    // 4.
    EXPECT_EQ(t->FindBestLapIndex(true), 3);
    // Only incomplete laps enabled: the shortest of them.
    for (TlxLapRecord& r : t->GetLapRecords()) {
        r.SetKind(9);
    }
    t->PickBestLap();
    // With no complete lap left, the 8000 ms lap is still passed over because it is disabled, and
    // the next shortest is lap 1 with 9000 ms.
    EXPECT_EQ(t->GetHeader().GetBestLapNumber(), 1);
    EXPECT_EQ(t->GetHeader().GetBestLapMs(), 9000U);
    // No lap enabled: the first lap's numbers and official time.
    for (TlxLapRecord& r : t->GetLapRecords()) {
        r.SetEnabled(0);
    }
    t->PickBestLap();
    EXPECT_EQ(t->GetExtension().GetBestOfficialLapNumber(), 1);
    EXPECT_EQ(t->GetExtension().GetBestOfficialMs(), 9000U);
    // The largest 32-bit value stands for no best duration, so code that reads this field must not
    // treat it as a lap time.
    EXPECT_EQ(t->GetHeader().GetBestLapMs(), 0xFFFFFFFFU);
}

TEST(LapTable, RunRangesAndStatistics) {
    Folder folder;
    std::unique_ptr<CTLX> t = WithLaps(
        folder, 600,
        {{9000, 1, 1, 2}, {11000, 2, 1}, {8000, 1, 2}, {7000, 2, 2, 3}, {10000, 3, 2, 0, 0}});
    int first = -1;
    int last = -1;
    // With true the first argument is the run's position counted from 0, with false it is the run
    // number. So 1 means run 2 here and run 1 below, and position 2 fails because there are two
    // runs. Both ends of the range are lap indices and are included.
    ASSERT_TRUE(t->GetRunLapRange(1, true, first, last));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 4);
    ASSERT_TRUE(t->GetRunLapRange(1, false, first, last));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, 1);
    EXPECT_FALSE(t->GetRunLapRange(7, false, first, last));
    EXPECT_FALSE(t->GetRunLapRange(2, true, first, last));
    t->ComputeRunStats(1, false);
    // The reference stays in use across the second ComputeRunStats call, which has to refill this
    // same table entry for the checks below to see the new values.
    const RunStats& s = t->GetRunStatsTable()[1];
    EXPECT_EQ(s.shortestLap, 2); // lap 3 (7 s) is incomplete, lap 4 disabled
    EXPECT_EQ(s.shortestMs, 8000U);
    t->ComputeRunStats(1, true);
    // With true the incomplete 7 s lap at index 3 takes part and becomes the shortest.
    EXPECT_EQ(s.shortestLap, 3);
    EXPECT_EQ(s.bestOfficialMs, 7000U);
    // The best lap over the runs: the shortest complete one of any run.
    EXPECT_EQ(t->GetHeader().GetBestLapNumber(), 1);
    // Lap numbers start again in each run here, so lap 1 alone would be ambiguous and the run has
    // to be stored with it.
    EXPECT_EQ(t->GetHeader().GetBestLapRun(), 2);
    EXPECT_EQ(t->GetHeader().GetBestLapMs(), 8000U);
}

TEST(LapTable, OldFilesNumberTheirLapsAndRunOneRun) {
    Folder folder;
    std::unique_ptr<CTLX> t = WithLaps(folder, 320, {{10000, 0, 5}, {10000, 0, 5}, {10000, 0, 5}});
    EXPECT_EQ(Numbers(*t), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Runs(*t), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(t->GetRunRecords().size(), 1U);
    // Version 451 keeps the first lap number and raises what does not increase: 4 stays, 2 becomes
    // 5, and 6 is already above 5. The run numbers 7, 9 and 2 are all replaced by 1.
    std::unique_ptr<CTLX> u = WithLaps(folder, 451, {{10000, 4, 7}, {10000, 2, 9}, {10000, 6, 2}});
    EXPECT_EQ(Runs(*u), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(Numbers(*u), (std::vector<int>{4, 5, 6}));
}
