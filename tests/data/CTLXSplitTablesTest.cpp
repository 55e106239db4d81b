// The split-time tables of all laps: marker splits from the recorded marks and map sectors from
// the split lines of a track map, with bests, deltas against the best lap and the rolling best.

#include "data/CTLX.h"

#include "support/TlxFixture.h"
#include "TlxTestLoad.h"

#include <gtest/gtest.h>

#include <vector>

using testsupport::FixtureChannel;
using testsupport::FixtureLap;
using testsupport::TlxFixture;

namespace {

// Builds a one-run session from the given laps, with a single channel long enough to cover them.
// The sum of the lap durations sets the sample count, and the derived fields are filled last
// because they depend on what was set before.
TlxFixture Session(const std::vector<FixtureLap>& laps) {
    TlxFixture f;
    f.header.version = 600;
    f.header.fileName = "splits.tlx";
    f.info.testName = "Splits";
    std::uint64_t total = 0;
    for (const FixtureLap& l : laps) {
        total += l.duration;
    }
    FixtureChannel speed;
    speed.name = "Speed";
    speed.sensorCode = 1;
    speed.category = 3;
    speed.rateCode = 2;
    // One sample per 100 ms and ten spare ones: laps of 70000, 66000 and 68000 ms make 204000 ms
    // and so 2050 samples.
    speed.raw.assign(total / 100 + 10, 36);
    f.channels = {speed};
    f.laps = laps;
    f.runs.resize(1);
    testsupport::FillDerivedFields(f);
    return f;
}

// The marks are times in ms from the start of the lap, not leg lengths: 20000 and 45000 in a lap
// of 70000 mean legs of 20, 25 and 25 s. Slots without a mark keep the fixture's default, and the
// number of marks is not checked against the slots.
FixtureLap MarkedLap(std::int16_t number, std::uint32_t official,
                     std::vector<std::uint32_t> marks) {
    FixtureLap l;
    l.number = number;
    l.duration = official;
    l.official = official;
    for (std::size_t i = 0; i < marks.size(); ++i) {
        l.splits[i] = marks[i];
    }
    return l;
}

// Sector times (ms) of every lap over lines of 400, 350 and 250 m; each sector is driven at a
// constant speed, so the distance table is exact and so are the times read back from it.
struct SectorLap {
    std::uint32_t s1;
    std::uint32_t s2;
    std::uint32_t s3;
};

constexpr float kLines[] = {400.0F, 350.0F, 250.0F};

// Loads laps with the given sector times, then replaces the distance table by one computed from
// them. A failed ASSERT leaves only this helper; the calling test goes on.
void LoadSectors(CTLX& t, const std::vector<SectorLap>& laps) {
    std::vector<FixtureLap> records;
    std::int16_t number = 1;
    for (const SectorLap& l : laps) {
        FixtureLap r;
        r.number = number++;
        r.duration = l.s1 + l.s2 + l.s3;
        records.push_back(r);
    }
    ASSERT_TRUE(datatest::LoadFixture(t, Session(records)));
    std::vector<float>& table = t.EditDistanceTable();
    table.clear();
    float at = 0.0F;
    // The table starts with the distance at time 0 and then gets one entry per 100 ms, so a lap of
    // 100 s adds 1000 entries.
    table.push_back(at);
    for (const SectorLap& l : laps) {
        const std::uint32_t times[] = {l.s1, l.s2, l.s3};
        for (int j = 0; j < 3; ++j) {
            // Sector times must be multiples of 100 ms, or the remainder is lost. 40000 ms gives
            // 400 steps, which over the 400 m line are 1 m each.
            const std::uint32_t steps = times[j] / 100;
            const float from = at;
            for (std::uint32_t k = 1; k <= steps; ++k) {
                // Each entry is computed from the start of the sector instead of from the entry
                // before it, so rounding errors do not add up along the sector.
                table.push_back(from +
                                kLines[j] * static_cast<float>(k) / static_cast<float>(steps));
            }
            at = from + kLines[j];
        }
    }
    // One more entry, so the end of the last lap is not the last thing in the table: a single lap
    // of 100 s gives 1002 entries.
    table.push_back(at + 1.0F);
    // The lap distances are rebuilt only now because they come from the table just replaced. The
    // map length of 1000 m equals the lap length, so distances need no scaling in the sector
    // tests.
    t.RebuildLapDistances(true);
    t.SetMapSplits("Circuit", 1000.0F, kLines);
}

// Takes the index of a lap, counted from 0, and enters its number, run and duration in the header.
// The deltas of the map sectors are measured against this lap.
void SetBestByDuration(CTLX& t, int lap) {
    const TlxLapRecord& r = t.GetLapRecords()[static_cast<std::size_t>(lap)];
    t.GetHeader().SetBestLapNumber(r.GetLapNumber());
    t.GetHeader().SetBestLapRun(r.GetRunNumber());
    t.GetHeader().SetBestLapMs(r.GetDurationMs());
}

} // namespace

TEST(CTLXSplitTables, MarkerSplitsWithBestsDeltasAndRollingBest) {
    CTLX t(nullptr, nullptr, datatest::Units(), nullptr, 1);
    ASSERT_TRUE(datatest::LoadFixture(
        t, Session({MarkedLap(1, 70000, {20000, 45000}), MarkedLap(2, 66000, {19000, 43000}),
                    MarkedLap(3, 68000, {21000, 44000})})));
    // The best lap by official time is lap 2 (66 s).
    ASSERT_EQ(t.GetExtension().GetBestOfficialLapNumber(), 2);
    EXPECT_EQ(t.ComputeMarkerSplits(), 3);
    const CTLX::SSplitResults r = t.GetMarkerSplitResults();
    // Three laps of six slots each; slot j of lap i is cell 6 x i + j.
    ASSERT_EQ(r.times.size(), 18U);
    // Seconds per leg, the last one running to the end of the lap. Lap 2 has marks at 19 and 43 s
    // in 66 s, so 19, 24 and 23. Unused slots hold -1.
    const std::vector<float> times = {20, 25, 25, -1, -1, -1, 19, 24, 23,
                                      -1, -1, -1, 21, 23, 24, -1, -1, -1};
    // Each cell less the same slot of lap 2: lap 1 gives 20 - 19, 25 - 24 and 25 - 23. Unused
    // slots give -1 - (-1) = 0.
    const std::vector<float> deltas = {1, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, -1, 1, 0, 0, 0};
    for (std::size_t c = 0; c < 18; ++c) {
        SCOPED_TRACE(c);
        EXPECT_FLOAT_EQ(r.times[c], times[c]);
        EXPECT_FLOAT_EQ(r.deltas[c], deltas[c]);
    }
    // The laps here are indices from 0, unlike the lap number 2 above. The second slot holds 25,
    // 24 and 23, so its best is lap index 2. Slots that no lap uses stay at 0.
    const CTLX::SBestCell best[] = {{1, 19}, {2, 23}, {1, 23}, {0, 0}, {0, 0}, {0, 0}};
    for (std::size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(r.best[k].lap, best[k].lap);
        EXPECT_FLOAT_EQ(r.best[k].time, best[k].time);
    }
    EXPECT_EQ(std::vector<std::int16_t>(r.valid.begin(), r.valid.end()),
              (std::vector<std::int16_t>{1, 1, 1}));
    // Six consecutive cells, unused ones (-1) included; ties move the start on: the last of the
    // windows summing to 63 begins at cell 6.
    EXPECT_EQ(r.rollingStart, 6);
    // Cells 6 to 11 give 19 + 24 + 23 - 3 = 63; moving on by one cell gives 65, as the 19 is
    // replaced by the 21 of the next lap.
    EXPECT_EQ(r.rollingTime, 63U);
}

TEST(CTLXSplitTables, MarkerSplitsOfDisabledLapsAndMarksBeyondTheLap) {
    CTLX t(nullptr, nullptr, datatest::Units(), nullptr, 1);
    ASSERT_TRUE(datatest::LoadFixture(
        t, Session({MarkedLap(1, 70000, {20000, 80000}), MarkedLap(2, 66000, {19000, 43000}),
                    MarkedLap(3, 68000, {}), MarkedLap(4, 60000, {30000})})));
    // The lap is disabled and the best lap set before the computation, which uses both.
    t.GetLapRecords()[1].SetEnabled(0);
    t.GetExtension().SetBestOfficialLapNumber(4);
    t.GetExtension().SetBestOfficialRun(1);
    // Two, because only the first and the fourth lap yield split times; the third is valid but has
    // no marks.
    EXPECT_EQ(t.ComputeMarkerSplits(), 2);
    const CTLX::SSplitResults r = t.GetMarkerSplitResults();
    // A mark beyond the official time is left out and the last leg takes its slot; a disabled
    // lap has no slots; a lap without marks has no last leg.
    const std::vector<float> times = {20, 50, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                      -1, -1, -1, -1, -1, -1, 30, 30, -1, -1, -1, -1};
    // Lap 1 keeps its mark at 20 s. The one at 80 s lies past its 70 s, so the second slot gets
    // the rest, 70 - 20 = 50. Lap 4 gives 30 and 60 - 30 = 30.
    for (std::size_t c = 0; c < times.size(); ++c) {
        SCOPED_TRACE(c);
        EXPECT_FLOAT_EQ(r.times[c], times[c]);
    }
    EXPECT_EQ(std::vector<std::int16_t>(r.valid.begin(), r.valid.end()),
              (std::vector<std::int16_t>{1, 0, 1, 1}));
    // Deltas against lap 4; the disabled lap keeps 0.
    EXPECT_FLOAT_EQ(r.deltas[0], -10.0F);
    // 50 s against the 30 s of lap 4.
    EXPECT_FLOAT_EQ(r.deltas[1], 20.0F);
    EXPECT_FLOAT_EQ(r.deltas[6], 0.0F);
    EXPECT_FLOAT_EQ(r.deltas[12], -31.0F); // unused slots take part: -1 - 30
    // The -1 of an unused slot does not count as a best time, although it does enter the deltas
    // and the rolling sums. Between 20 and 30 s the first lap wins.
    EXPECT_EQ(r.best[0].lap, 0);
    EXPECT_FLOAT_EQ(r.best[0].time, 20.0F);
    EXPECT_EQ(r.best[1].lap, 3);
    EXPECT_FLOAT_EQ(r.best[1].time, 30.0F);
    // The disabled lap breaks the run of cells: laps 3 and 4 give twelve in a row, and the
    // first window past six cells (13 .. 18: five unused slots and 30 s) is the best.
    EXPECT_EQ(r.rollingStart, 13);
    // 30 - 5 = 25 s. The next window already holds both legs of lap 4 and gives 60 - 4 = 56.
    EXPECT_EQ(r.rollingTime, 25U);
}

TEST(CTLXSplitTables, MapSectorsWithBestsDeltasAndRollingBest) {
    struct Case {
        const char* what;
        std::vector<SectorLap> laps;
        int bestLap;
        std::vector<float> deltas;
        std::int16_t bestLaps[3];
        float bestTimes[3];
        std::int32_t rollingStart;
        std::uint32_t rollingTime;
    };
    const Case cases[] = {
        {"the rolling best starts at a lap's second sector",
         {{40000, 35000, 25000}, {40000, 28000, 20000}, {32000, 35000, 25000}},
         1,
         {0, 7000, 5000, 0, 0, 0, -8000, 7000, 5000},
         {2, 1, 1},
         {32000, 28000, 20000},
         4,
         80000},
        {"a window at the first sector of the first lap is never taken",
         {{32000, 28000, 20000}, {40000, 35000, 25000}, {32000, 35000, 25000}},
         0,
         {0, 0, 0, 8000, 7000, 5000, 0, 7000, 5000},
         {0, 0, 0},
         {32000, 28000, 20000},
         -1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTLX t(nullptr, nullptr, datatest::Units(), nullptr, 1);
        LoadSectors(t, c.laps);
        // Must come before the computation, which takes the lap for the deltas from the header.
        // With lap index 1 in the first case, the last lap's first sector gives 32000 - 40000 =
        // -8000.
        SetBestByDuration(t, c.bestLap);
        ASSERT_TRUE(t.ComputeMapSectors());
        const CTLX::SSplitResults r = t.GetMapSectorResults();
        ASSERT_EQ(r.slotCount, 3);
        ASSERT_EQ(r.times.size(), 9U);
        for (std::size_t i = 0; i < c.laps.size(); ++i) {
            // Map sectors are in ms, while the marker splits are in seconds. The cells run lap by
            // lap, three to a lap.
            EXPECT_FLOAT_EQ(r.times[3 * i], static_cast<float>(c.laps[i].s1));
            EXPECT_FLOAT_EQ(r.times[3 * i + 1], static_cast<float>(c.laps[i].s2));
            EXPECT_FLOAT_EQ(r.times[3 * i + 2], static_cast<float>(c.laps[i].s3));
        }
        for (std::size_t i = 0; i < 9; ++i) {
            EXPECT_FLOAT_EQ(r.deltas[i], c.deltas[i]) << i;
        }
        // On a tie the earlier lap keeps the best: in the second case laps 0 and 2 both take 32000
        // ms for the first sector, and lap 0 is expected.
        for (std::size_t j = 0; j < 3; ++j) {
            EXPECT_EQ(r.best[j].lap, c.bestLaps[j]) << j;
            EXPECT_FLOAT_EQ(r.best[j].time, c.bestTimes[j]) << j;
        }
        // A window is three cells in a row. In the first case cells 4 to 6 give 28000 + 20000 +
        // 32000 = 80000, less than the 88000 of lap index 1 alone. In the second, the lowest sum
        // is at cell 0, and the result is -1 with time 0.
        EXPECT_EQ(r.rollingStart, c.rollingStart);
        EXPECT_EQ(r.rollingTime, c.rollingTime);
        EXPECT_TRUE(t.GetLapProfile().empty()); // the scratch profile is freed
    }
}

TEST(CTLXSplitTables, MapSectorsRefusedOrInvalid) {
    const std::vector<SectorLap> laps = {{40000, 35000, 25000}, {40000, 28000, 20000}};
    {
        SCOPED_TRACE("a disabled lap is not valid");
        CTLX t(nullptr, nullptr, datatest::Units(), nullptr, 1);
        LoadSectors(t, laps);
        t.GetLapRecords()[0].SetEnabled(0);
        // One invalid lap makes the whole call return false, yet the other laps are still
        // computed: cell 4 is the second sector of the second lap. A disabled lap reads 0 here,
        // not the -1 of the marker table.
        EXPECT_FALSE(t.ComputeMapSectors());
        const CTLX::SSplitResults r = t.GetMapSectorResults();
        EXPECT_EQ(r.valid[0], 0);
        EXPECT_EQ(r.valid[1], 1);
        EXPECT_FLOAT_EQ(r.times[0], 0.0F);
        EXPECT_FLOAT_EQ(r.times[4], 28000.0F);
    }
    {
        SCOPED_TRACE("without map split lines");
        CTLX t(nullptr, nullptr, datatest::Units(), nullptr, 1);
        LoadSectors(t, laps);
        t.SetMapSplits("None", 1000.0F, {});
        EXPECT_FALSE(t.ComputeMapSectors());
    }
    {
        SCOPED_TRACE("without a distance table");
        CTLX t(nullptr, nullptr, datatest::Units(), nullptr, 1);
        LoadSectors(t, laps);
        // Has to follow the loading, which fills the table.
        t.EditDistanceTable().clear();
        EXPECT_FALSE(t.ComputeMapSectors());
    }
    {
        SCOPED_TRACE("a lap shorter than 100 ms");
        CTLX t(nullptr, nullptr, datatest::Units(), nullptr, 1);
        LoadSectors(t, laps);
        // At one profile entry per 100 ms, 99 ms would leave no entry at all.
        t.GetLapRecords()[1].SetDurationMs(99);
        EXPECT_FALSE(t.ComputeMapSectors());
    }
    {
        SCOPED_TRACE("a line beyond the lap");
        CTLX t(nullptr, nullptr, datatest::Units(), nullptr, 1);
        LoadSectors(t, laps);
        // The lines add up to 1100 m on a lap of 1000 m, so the last one is never reached and the
        // lap is not valid.
        const float lines[] = {400.0F, 350.0F, 250.0F, 100.0F};
        t.SetMapSplits("Long", 1000.0F, lines);
        EXPECT_FALSE(t.ComputeMapSectors());
        EXPECT_EQ(t.GetMapSectorResults().valid[0], 0);
    }
}

TEST(CTLXSplitTables, LapProfileIsScaledToTheTrackMap) {
    CTLX t(nullptr, nullptr, datatest::Units(), nullptr, 1);
    LoadSectors(t, {{40000, 35000, 25000}});
    // The lap is 1000 m; against a 2000 m map every distance doubles.
    t.SetMapSplits("Double", 2000.0F, kLines);
    // Only lap 0 exists, so index 5 is refused.
    EXPECT_FALSE(t.BuildLapProfile(5));
    ASSERT_TRUE(t.BuildLapProfile(0));
    ASSERT_EQ(t.GetLapProfile().size(), 1000U);
    // Entry 200 is 20 s into the lap. At 10 m/s that is 200 m, doubled to 400 m on the map.
    EXPECT_FLOAT_EQ(t.GetLapProfile()[200], 400.0F);
    EXPECT_FLOAT_EQ(t.GetSectorTimeInProfile(0, 0.0F, 400.0F, false), 20000.0F);
    // 400 to 750 m on the map is 200 to 375 m of the lap, 175 m at 10 m/s.
    EXPECT_FLOAT_EQ(t.GetSectorTimeInProfile(0, 400.0F, 750.0F, false), 17500.0F);
    // With the last argument true the sector runs to the end of the lap and the end distance of 0
    // is not used: 100000 - 37500 = 62500 ms.
    EXPECT_FLOAT_EQ(t.GetSectorTimeInProfile(0, 750.0F, 0.0F, true), 62500.0F);
    // Beyond the profile: nothing.
    EXPECT_FLOAT_EQ(t.GetSectorTimeInProfile(0, 0.0F, 2500.0F, false), 0.0F);
    // Comes after the direct reads of the profile, since computing the sectors frees it.
    ASSERT_TRUE(t.ComputeMapSectors());
    EXPECT_FLOAT_EQ(t.GetMapSectorResults().times[1], 17500.0F);
    t.GetLapRecords()[0].SetEnabled(0);
    EXPECT_FALSE(t.BuildLapProfile(0));
}
