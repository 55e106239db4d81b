// Lap objects: label texts over runs and lap numbers, split slots from the recorded marks,
// timing at the split lines of a track map, and statistics over splits and sectors.

#include "data/CTLXGiro.h"

#include "data/CTLXGiroList.h"
#include "support/TlxFixture.h"
#include "TlxTestLoad.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::FixtureChannel;
using testsupport::FixtureLap;
using testsupport::TlxFixture;

namespace {

// Marks are cumulative times from the lap start, not durations of the single splits. With official
// left at 0 the lap's duration serves as its official time, as the label test shows: a lap of
// 80000 ms gives the value 80000.
FixtureLap Lap(std::uint32_t duration, std::int16_t number, std::int16_t run = 1,
               std::vector<std::uint32_t> marks = {}, std::uint32_t official = 0) {
    FixtureLap l;
    l.duration = duration;
    l.number = number;
    l.run = run;
    l.official = official;
    // Fills the slots from the front and leaves the rest at their defaults. There is no bounds
    // check, so a caller must not pass more marks than the fixture lap has room for.
    for (std::size_t i = 0; i < marks.size(); ++i) {
        l.splits[i] = marks[i];
    }
    return l;
}

// A 10 Hz speed channel and a 10 Hz channel whose sample k reads k, long enough for the laps.
TlxFixture Session(std::vector<FixtureLap> laps, int runs = 1) {
    TlxFixture f;
    f.header.version = 600;
    f.header.fileName = "laps.tlx";
    f.info.testName = "Friday";
    std::uint64_t total = 0;
    for (const FixtureLap& l : laps) {
        total += l.duration;
    }
    FixtureChannel speed;
    speed.name = "Speed";
    speed.sensorCode = 1;
    speed.category = 3;
    speed.rateCode = 2;
    // One sample per 100 ms and ten to spare, so the last lap never runs out of data: laps of
    // 70000 and 80000 ms give 1510 samples.
    speed.raw.assign(total / 100 + 10, 36);
    FixtureChannel ramp;
    ramp.name = "Ramp";
    ramp.sensorCode = 999;
    ramp.rateCode = 2;
    for (std::uint64_t k = 0; k < total / 100 + 10; ++k) {
        // The cast to 16 bits means that reading and index agree only up to 65535, roughly 6553
        // seconds of laps.
        ramp.raw.push_back(static_cast<std::uint16_t>(k));
    }
    // The order fixes the channel numbers: speed is 0 and the ramp is 1, the number the statistics
    // test passes.
    f.channels = {speed, ramp};
    f.laps = std::move(laps);
    f.runs.resize(static_cast<std::size_t>(runs));
    // Called last, once the channels, laps and runs it can draw on are in place.
    testsupport::FillDerivedFields(f);
    return f;
}

struct Loaded {
    // The step is the distance in metres covered per 100 ms. The load is checked with EXPECT
    // because ASSERT returns from the function, which a constructor does not allow.
    explicit Loaded(const TlxFixture& f, float step = 1.0F) {
        EXPECT_TRUE(datatest::LoadFixture(test, f));
        datatest::SetLinearDistanceTable(test, step);
        // Follows the distance table because the lap objects hold distances as well as times, and
        // those have to come from the table just set.
        test.RebuildLapList();
    }
    // The index must be below the lap count: GetAt gives a null pointer beyond it, and this
    // dereferences the result without a check.
    CTLXGiro& Lap(int i) { return *test.GetLapList()->GetAt(i); }
    CTLX test{nullptr, nullptr, datatest::Units(), nullptr, 1};
};

} // namespace

TEST(CTLXGiro, LabelsOverRunsAndLapNumbers) {
    struct Case {
        const char* what;
        std::vector<FixtureLap> laps;
        int runs;
        const char* label;
        const char* shortNumber;
        const char* shortWithTime;
        const char* padded;
        const char* full;
        const char* testName;
    };
    // Printed numbers start at 1 even where the stored ones do not. With runs stored as 0 and 1,
    // stored run 1 is shown as run 2, while with runs 1 and 2 the stored number is shown as it is.
    // In the same way laps stored as -1 and 0 make the second one lap 1. The padded form sets each
    // number in a width of three.
    const Case cases[] = {
        {"one run",
         {Lap(70000, 3), Lap(80000, 4)},
         1,
         "lap 4",
         "4",
         "4 - 01.20.000",
         "  4 - 01.20.000",
         "run 1 / lap 4",
         "Friday"},
        {"two runs, first run numbered 0",
         {Lap(70000, 3, 0), Lap(80000, 4, 1)},
         2,
         "run 2 / lap 4",
         "2 / 4",
         "2 / 4 - 01.20.000",
         "  2 /   4 - 01.20.000",
         "run 2 / lap 4",
         "Friday :  run"},
        {"two runs numbered from 1",
         {Lap(70000, 3, 1), Lap(80000, 4, 2)},
         2,
         "run 2 / lap 4",
         "2 / 4",
         "2 / 4 - 01.20.000",
         "  2 /   4 - 01.20.000",
         "run 2 / lap 4",
         "Friday :  run"},
        {"lap number 0",
         {Lap(70000, -1), Lap(80000, 0)},
         1,
         "lap 1",
         "1",
         "1 - 01.20.000",
         "  1 - 01.20.000",
         "run 1 / lap 1",
         "Friday"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded t(Session(c.laps, c.runs));
        // Every case looks at its second lap, which starts where the first ends, at 70000 ms, and
        // lasts 80000 ms. That is why the time texts are the same for all cases.
        const CTLXGiro& lap = t.Lap(1);
        EXPECT_EQ(lap.GetShortLabel(), c.shortNumber);
        EXPECT_EQ(lap.GetShortLabelWithTime(), c.shortWithTime);
        EXPECT_EQ(lap.GetPaddedLabel(), c.padded);
        EXPECT_EQ(lap.GetFullLabel(), c.full);
        EXPECT_EQ(lap.GetTestNameText(), c.testName);
        EXPECT_EQ(lap.GetLapTimeText(), "01.20.000");
        EXPECT_EQ(lap.GetLabelWithTime(), std::string(c.label) + " - 01.20.000");
        EXPECT_EQ(lap.GetTestLabel(), std::string(c.testName) + " :  " + c.label + " - 01.20.000");
        EXPECT_EQ(lap.GetStartTimeText(), "01.10.000");
        EXPECT_EQ(lap.GetLabelWithStart(), std::string(c.label) + " - 01.10.000");
        float index = -1.0F;
        EXPECT_EQ(lap.GetLapLabel(index), c.label);
        // The value is the lap's position in the list, counted from 0, and not the number printed
        // in the label.
        EXPECT_EQ(index, 1.0F);
        // The test's wrappers take the lap modulo the lap count.
        EXPECT_EQ(t.test.GetLapLabelText(3, index), c.label);
        // With two laps both 3 and -1 lead to lap 1, so a negative index has to wrap to the end of
        // the list.
        EXPECT_EQ(t.test.GetLapShortLabel(-1), c.shortNumber);
        EXPECT_EQ(t.test.GetLapLabelWithTime(1), lap.GetLabelWithTime());
        EXPECT_EQ(t.test.GetLapLabelWithStart(1), lap.GetLabelWithStart());
        std::uint32_t official = 0;
        EXPECT_EQ(t.test.GetLapTimeTextAndValue(1, official), "01.20.000");
        EXPECT_EQ(official, 80000U);
        EXPECT_EQ(t.test.GetLapTimeText(1), "01.20.000");
    }
}

TEST(CTLXGiro, LapLengthAndOfficialTime) {
    // 2 m per 100 ms: an 80 s lap is 1600 m long.
    Loaded t(Session({Lap(70000, 1), Lap(80000, 2, 1, {}, 80250)}), 2.0F);
    float length = 0.0F;
    EXPECT_EQ(t.Lap(1).GetLapLengthText(length), "1600.0");
    EXPECT_FLOAT_EQ(length, 1600.0F);
    EXPECT_EQ(t.test.GetLapLengthText(1, length), "1600.0");
    std::uint32_t official = 0;
    // The official time of 80250 ms wins over the duration of 80000 ms in the text, whereas the
    // length above still follows from the duration: 800 steps of 2 m.
    EXPECT_EQ(t.Lap(1).GetLapTimeTextAndValue(official), "01.20.250");
    EXPECT_EQ(official, 80250U);
    // A lap without marks has no slot at all, rather than a single one spanning the whole lap.
    EXPECT_EQ(t.Lap(0).GetSplitsInUse(), 0);
    EXPECT_FALSE(t.Lap(0).HasSplit(0));

    // There are no laps here, so an index cannot be reduced modulo the lap count. The texts come
    // back empty, and length, still 1600 from above, is set to 0.
    CTLX bare(nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(bare.GetLapTimeText(0), "");
    EXPECT_EQ(bare.GetLapLengthText(0, length), "");
    EXPECT_EQ(length, 0.0F);
}

TEST(CTLXGiro, SplitSlotsFromCumulativeMarks) {
    // Marks 25 000 and 50 000 ms, official lap time 80 000: three slots.
    Loaded t(Session({Lap(60000, 1), Lap(80000, 2, 1, {25000, 50000})}));
    const CTLXGiro& lap = t.Lap(1);
    ASSERT_EQ(lap.GetSplitsInUse(), 3);
    struct Expect {
        std::uint32_t start;
        std::uint32_t duration;
        const char* splitText;
        const char* cumulativeText;
        float cumulativeDistance;
        float splitLength;
        const char* cumulativeDistanceText;
        const char* splitLengthText;
    };
    // Starts are in test time: the lap begins at 60000 ms, so the marks fall at 85000 and 110000.
    // The third slot has no mark of its own and takes what is left of the lap, 80000 - 50000 =
    // 30000 ms. At 1 m per 100 ms, 25000 ms are 250 m.
    const Expect expect[] = {
        {60000, 25000, "00.25.000", "00.25.000", 250.0F, 250.0F, "250.0", "250.0"},
        {85000, 25000, "00.25.000", "00.50.000", 500.0F, 250.0F, "500.0", "250.0"},
        {110000, 30000, "00.30.000", "01.20.000", 800.0F, 300.0F, "800.0", "300.0"},
    };
    for (int n = 0; n < 3; ++n) {
        SCOPED_TRACE(n);
        const CTLXGiro::SSplitSlot& s = lap.GetSlot(n);
        EXPECT_TRUE(lap.HasSplit(n));
        EXPECT_EQ(s.startMs, expect[n].start);
        EXPECT_EQ(s.durationMs, expect[n].duration);
        EXPECT_EQ(s.name, "split " + std::to_string(n + 1));
        EXPECT_EQ(s.label, "lap 2 - split " + std::to_string(n + 1));
        EXPECT_EQ(s.testNameLabel, "Friday :  split " + std::to_string(n + 1));
        float value = 0.0F;
        // The flag selects the slot alone when true and the running total from the lap start when
        // false. The value is in milliseconds, as a float.
        EXPECT_EQ(lap.GetSplitTime(n, true, value), expect[n].splitText);
        EXPECT_EQ(value, static_cast<float>(expect[n].duration));
        EXPECT_EQ(lap.GetSplitTimeText(n, false), expect[n].cumulativeText);
        EXPECT_EQ(lap.GetSplitDistance(n, false, value), expect[n].cumulativeDistanceText);
        EXPECT_FLOAT_EQ(value, expect[n].cumulativeDistance);
        EXPECT_EQ(lap.GetSplitDistance(n, true, value), expect[n].splitLengthText);
        EXPECT_FLOAT_EQ(value, expect[n].splitLength);
        EXPECT_EQ(lap.GetSplitName(n, value), "split " + std::to_string(n + 1));
        EXPECT_EQ(value, static_cast<float>(n));
    }
    float value = 0.0F;
    // The cumulative value of a slot is the lap record's mark.
    EXPECT_EQ(lap.GetSplitTimeText(1, false), "00.50.000");
    (void)lap.GetSplitTime(1, false, value);
    EXPECT_EQ(value, 50000.0F);
    EXPECT_FALSE(lap.HasSplit(3));
    // Slot 3 is merely unused, while 11 lies past the last possible slot: ten marks give eleven
    // slots, numbered 0 to 10.
    EXPECT_FALSE(lap.HasSplit(11));
    EXPECT_EQ(lap.GetSplitName(11, value), "");
    // What the value becomes on a bad index differs by method: -1 for the name and the distance, 0
    // for the time.
    EXPECT_EQ(value, -1.0F);
    EXPECT_EQ(lap.GetSplitTime(11, true, value), "");
    EXPECT_EQ(value, 0.0F);
    EXPECT_EQ(lap.GetSplitDistance(11, false, value), "");
    EXPECT_EQ(value, -1.0F);
    EXPECT_EQ(lap.GetSplitNameText(-1), "");
}

TEST(CTLXGiro, LastLegNeverUnderflows) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> marks;
        int slots;
        std::uint32_t lastLeg;
        const char* lastLegText;
    };
    // The last leg is the official time minus the last mark, in unsigned arithmetic. For 80000 -
    // 90000 a plain subtraction would wrap to 4294957296, so the leg must stop at 0. Ten marks
    // leave 80000 - 10000 = 70000 for the eleventh slot.
    const Case cases[] = {
        {"mark beyond the official time", {25000, 90000}, 3, 0, "00.00.000"},
        {"ten marks",
         {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000},
         11,
         70000,
         "01.10.000"},
        {"one mark", {40000}, 2, 40000, "00.40.000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded t(Session({Lap(80000, 1, 1, c.marks)}));
        const CTLXGiro& lap = t.Lap(0);
        ASSERT_EQ(lap.GetSplitsInUse(), c.slots);
        const CTLXGiro::SSplitSlot& last = lap.GetSlot(c.slots - 1);
        EXPECT_EQ(last.durationMs, c.lastLeg);
        EXPECT_EQ(last.splitTimeText, c.lastLegText);
        // The running total of the last slot is the lap's official time in every case, even where
        // a mark lies beyond it.
        EXPECT_EQ(last.cumulativeTimeText, "01.20.000");
        EXPECT_FLOAT_EQ(last.cumulativeDistance, 800.0F);
        // A slot can count as in use and still not be a split: a leg of zero duration makes
        // HasSplit false.
        EXPECT_EQ(lap.HasSplit(c.slots - 1), c.lastLeg != 0);
    }
}

TEST(CTLXGiro, MapSplitsAtTheLinesOfTheTrack) {
    // 1.25 m per 100 ms: an 80 s lap is 1000 m, the reference length.
    Loaded t(Session({Lap(80000, 1), Lap(80000, 2)}), 1.25F);
    const float lengths[] = {400.0F, 350.0F, 250.0F};
    t.test.SetMapSplits("Circuit", 1000.0F, lengths);
    EXPECT_EQ(t.test.GetModified(), 0);
    EXPECT_EQ(t.test.GetMapLabel(), "Circuit [ Friday ] ");
    ASSERT_EQ(t.test.GetMapSplits().size(), 3U);
    const float starts[] = {0.0F, 400.0F, 750.0F};
    const float ends[] = {400.0F, 750.0F, 1000.0F};
    const char* const lengthTexts[] = {"400.0", "350.0", "250.0"};
    const char* const endTexts[] = {"400.0", "750.0", "1000.0"};
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        const CTLX::SSplitMappa& line = t.test.GetMapSplits()[static_cast<std::size_t>(j)];
        // Exact comparison is fine for these floats, since 400, 750 and 1000 are whole numbers
        // that the sums reach without rounding.
        EXPECT_EQ(line.startDistance, starts[j]);
        EXPECT_EQ(line.length, lengths[j]);
        EXPECT_EQ(line.endDistance, ends[j]);
        EXPECT_EQ(line.lengthText, lengthTexts[j]);
        EXPECT_EQ(line.endDistanceText, endTexts[j]);
    }

    const CTLXGiro& lap = t.Lap(1);
    EXPECT_EQ(lap.GetMapLabelText(), "Circuit [ Friday ]  :  lap 2 - 01.20.000");
    // A line's time follows from its distance: 400 m at 1.25 m per 100 ms are reached after 32000
    // ms, 750 m after 60000 and 1000 m after 80000. A sector's time is the difference between
    // neighbouring lines, for example 60000 - 32000 = 28000.
    const std::int32_t endMs[] = {32000, 60000, 80000};
    const std::int32_t sectorMs[] = {32000, 28000, 20000};
    const char* const endTimeTexts[] = {"00.32.000", "01.00.000", "01.20.000"};
    const char* const sectorTexts[] = {"00.32.000", "00.28.000", "00.20.000"};
    for (int j = 0; j < 3; ++j) {
        SCOPED_TRACE(j);
        const CTLXGiro::SSplitMappa& m = lap.GetMapSplits()[static_cast<std::size_t>(j)];
        EXPECT_EQ(m.name, "split " + std::to_string(j + 1));
        EXPECT_EQ(m.label, "lap 2 / split " + std::to_string(j + 1));
        // These times count from the lap start, unlike the start of a recorded split slot, which
        // is in test time.
        EXPECT_EQ(m.endMs, endMs[j]);
        EXPECT_EQ(m.durationMs, sectorMs[j]);
        EXPECT_EQ(m.startMs, endMs[j] - sectorMs[j]);
        EXPECT_EQ(m.endTimeText, endTimeTexts[j]);
        EXPECT_EQ(m.sectorTimeText, sectorTexts[j]);
        EXPECT_EQ(m.mapLabelWithName, "Circuit [ Friday ]  :  split " + std::to_string(j + 1));
        float value = 0.0F;
        EXPECT_EQ(lap.GetMapSplitTime(j, true, value), m.sectorTimeText);
        EXPECT_EQ(value, static_cast<float>(sectorMs[j]));
        EXPECT_EQ(lap.GetMapSplitTime(j, false, value), m.endTimeText);
        EXPECT_EQ(value, static_cast<float>(endMs[j]));
        EXPECT_EQ(lap.GetMapSplitDistance(j, true, value), lengthTexts[j]);
        EXPECT_EQ(value, lengths[j]);
        EXPECT_EQ(lap.GetMapSplitDistance(j, false, value), endTexts[j]);
        EXPECT_EQ(lap.GetMapSplitName(j, value), m.name);
        EXPECT_EQ(value, static_cast<float>(j));
        std::uint32_t from = 0;
        std::uint32_t to = 0;
        ASSERT_TRUE(lap.GetMapSectorWindow(j, from, to));
        // The window is in test time, so the lap's start at 80000 ms is added: the second sector
        // runs from 112000 to 140000.
        EXPECT_EQ(from, 80000U + static_cast<std::uint32_t>(endMs[j] - sectorMs[j]));
        EXPECT_EQ(to, 80000U + static_cast<std::uint32_t>(endMs[j]));
    }
    float value = 1.0F;
    EXPECT_EQ(lap.GetMapSplitName(3, value), "");
    // Starting value at 1 shows that the failed call writes it. Here a bad index gives 0, not the
    // -1 of GetSplitName.
    EXPECT_EQ(value, 0.0F);
    EXPECT_EQ(lap.GetMapSplitTime(-1, true, value), "");
    EXPECT_EQ(lap.GetMapSplitDistance(3, true, value), "");
    std::uint32_t from = 0;
    std::uint32_t to = 0;
    EXPECT_FALSE(lap.GetMapSectorWindow(3, from, to));

    // With two runs the stored run and lap numbers name the line.
    Loaded two(Session({Lap(80000, 1, 1), Lap(80000, 1, 2)}, 2), 1.25F);
    two.test.SetMapSplits("Circuit", 1000.0F, lengths);
    EXPECT_EQ(two.Lap(1).GetMapSplits()[2].label, "run 2 / lap 1 / split 3");

    // A new map replaces the lines; none leaves every lap without map splits.
    t.test.SetMapSplits("Other", 500.0F, {});
    EXPECT_FALSE(t.test.HasMapSplits());
    EXPECT_TRUE(t.Lap(0).GetMapSplits().empty());
    EXPECT_FALSE(t.Lap(0).GetMapSectorWindow(0, from, to));
}

TEST(CTLXGiro, EnabledBestLapAndSegments) {
    Loaded t(Session({Lap(70000, 1), Lap(65000, 2), Lap(68000, 3)}));
    // The record is changed after the lap list was built and the list is not rebuilt, so the lap
    // object has to read the flag from the record each time.
    t.test.GetLapRecords()[2].SetEnabled(0);
    EXPECT_TRUE(t.Lap(0).IsEnabled());
    EXPECT_FALSE(t.Lap(2).IsEnabled());
    EXPECT_EQ(t.test.GetLapList()->CountEnabledLaps(), 2);
    EXPECT_TRUE(t.Lap(1).IsBestLap());
    EXPECT_FALSE(t.Lap(0).IsBestLap());
    // Any value other than -1 would do: it proves that a failed search overwrites the id.
    int id = 7;
    EXPECT_FALSE(t.Lap(0).HasSegment());
    EXPECT_FALSE(t.Lap(0).FindSegmentId(id));
    EXPECT_EQ(id, -1);
    // The wrapped access turns -1 into the last of the three laps, while the plain one answers an
    // index past the end with null.
    EXPECT_EQ(t.test.GetLapList()->GetAtWrapped(-1), t.test.GetLapList()->GetAt(2));
    EXPECT_EQ(t.test.GetLapList()->GetAt(3), nullptr);
}

TEST(CTLXGiro, StatisticsOverSplitsAndSectors) {
    // The ramp channel reads k at k x 100 ms.
    Loaded t(Session({Lap(60000, 1), Lap(80000, 2, 1, {25000, 50000})}), 1.25F);
    const CTLXGiro& lap = t.Lap(1);
    float value = 0.0F;
    float timeS = 0.0F;
    float distance = 0.0F;
    float other = 0.0F;
    // Slot 1 runs from 85 000 to 110 000 ms: samples 850 .. 1100.
    ASSERT_TRUE(lap.GetSplitMinimum(1, 1, value, timeS, distance, other, true));
    EXPECT_EQ(value, 850.0F);
    // The smallest reading is the window's first sample, and the expected times lie half a
    // millisecond past the sample's own time.
    EXPECT_NEAR(timeS, 0.0005, 1e-6);
    ASSERT_TRUE(lap.GetSplitMaximum(1, 1, value, timeS, distance, other, true));
    EXPECT_EQ(value, 1100.0F);
    EXPECT_NEAR(timeS, 25.0005, 1e-4);
    // The peak comes 25 s into the slot, which is 250 steps of 1.25 m.
    EXPECT_FLOAT_EQ(distance, 312.5F);
    // From the lap start rather than the window start.
    ASSERT_TRUE(lap.GetSplitMaximum(1, 1, value, timeS, distance, other, false));
    EXPECT_NEAR(timeS, 50.0005, 1e-4);
    EXPECT_FLOAT_EQ(distance, 625.0F);
    float out = 0.0F;
    ASSERT_TRUE(lap.GetSplitRange(1, 1, out));
    EXPECT_EQ(out, 250.0F);
    ASSERT_TRUE(lap.GetSplitAverage(1, 1, out));
    // The mean of an even ramp is the middle of its ends, (850 + 1100) / 2 = 975.
    EXPECT_NEAR(out, 975.0F, 1e-2);
    ASSERT_TRUE(lap.GetSplitIntegral(1, 1, out));
    // Both ends of the window count, giving 251 samples of 0.1 s each: 975 * 25.1 = 24472.5. The
    // absolute integral below is equal because the ramp has no negative readings.
    EXPECT_NEAR(out, (850.0 + 1100.0) / 2 * 251 * 0.1, 1.0);
    ASSERT_TRUE(lap.GetSplitAbsIntegral(1, 1, out));
    EXPECT_NEAR(out, (850.0 + 1100.0) / 2 * 251 * 0.1, 1.0);
    EXPECT_FALSE(lap.GetSplitAverage(11, 1, out));
    EXPECT_FALSE(lap.GetSplitMinimum(11, 1, value, timeS, distance, other, true));

    // Sectors of a 1000 m track: the second runs from 32 000 to 60 000 ms of the lap.
    EXPECT_FALSE(lap.GetMapSectorAverage(0, 1, out));
    const float lengths[] = {400.0F, 350.0F, 250.0F};
    t.test.SetMapSplits("Circuit", 1000.0F, lengths);
    ASSERT_TRUE(lap.GetMapSectorMinimum(1, 1, -1, value, other, timeS, distance, true));
    // The lap starts at 60000 ms and the sector 32000 ms later, which makes sample 920. It ends at
    // 120000 ms, sample 1200.
    EXPECT_EQ(value, 920.0F);
    ASSERT_TRUE(lap.GetMapSectorMaximum(1, 1, -1, value, other, timeS, distance, true));
    EXPECT_EQ(value, 1200.0F);
    EXPECT_NEAR(timeS, 28.0005, 1e-4);
    EXPECT_FLOAT_EQ(distance, 350.0F);
    ASSERT_TRUE(lap.GetMapSectorRange(1, 1, out));
    EXPECT_EQ(out, 280.0F);
    ASSERT_TRUE(lap.GetMapSectorAverage(1, 1, out));
    EXPECT_NEAR(out, 1060.0F, 1e-2);
    ASSERT_TRUE(lap.GetMapSectorIntegral(1, 1, out));
    // Again with both ends included: samples 920 to 1200 are 281 values with a mean of 1060.
    EXPECT_NEAR(out, 1060.0 * 281 * 0.1, 1.0);
    ASSERT_TRUE(lap.GetMapSectorAbsIntegral(1, 1, out));
    EXPECT_FALSE(lap.GetMapSectorRange(3, 1, out));
    std::vector<CTLX::Valore> list;
    std::vector<CTLX::Valore> others;
    // Every sample of the ramp is a change.
    ASSERT_TRUE(lap.GetMapSectorPeaks(1, 1, 0, 1000, 1000, list, others, true));
    // The first sample has nothing before it to differ from, so 281 samples give 280 changes and
    // the list begins with 921, one step of 1.25 m into the sector.
    ASSERT_EQ(list.size(), 280U);
    EXPECT_EQ(list.front().value, 921.0F);
    EXPECT_FLOAT_EQ(list.front().distance, 1.25F);
    EXPECT_FLOAT_EQ(list.back().distance, 350.0F);
    EXPECT_EQ(others.size(), 280U);
    EXPECT_FALSE(lap.GetMapSectorPeaks(3, 1, -1, 1000, 1000, list, others, true));

    // Against a map twice as long the same sectors give distances twice as long.
    const float doubled[] = {800.0F, 700.0F, 500.0F};
    t.test.SetMapSplits("Double", 2000.0F, doubled);
    ASSERT_TRUE(lap.GetMapSectorMaximum(1, 1, -1, value, other, timeS, distance, true));
    // The lap covers 1000 m and the map 2000 m, so the line at 800 m on the map is met 400 m into
    // the lap. The sector therefore holds the same samples as before, and only the reported
    // distances double, from 350 to 700 m.
    EXPECT_EQ(value, 1200.0F);
    EXPECT_FLOAT_EQ(distance, 700.0F);
    ASSERT_TRUE(lap.GetMapSectorPeaks(1, 1, -1, 1000, 1000, list, others, true));
    EXPECT_FLOAT_EQ(list.back().distance, 700.0F);
}
