/*
 * Checks the preview of a beacon shift against lap times worked out by hand and against the shift
 * that the test object does itself. Each case builds a test at a constant 10 m/s, so that 1 m is
 * 100 ms, copies its laps with LapTimesOf and lets PreviewBeaconShift change that copy. Starts and
 * Durations then split the copy into plain lists of milliseconds for the comparison.
 */
#include "dialogs/BeaconShiftPreview.h"

#include "data/CTLX.h"
#include "support/HandBuiltTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

using dialogs::BeaconCheck;
using dialogs::SLapTimes;

namespace {

// Complete laps of the given durations and a 10 Hz speed reference of 10 m/s (1 m per sample),
// as long as the laps together.
std::unique_ptr<CTLX> ConstantSpeedTest(const std::vector<std::uint32_t>& durations) {
    testsupport::HandTest t;
    t.testName = "Beacon";
    std::int16_t number = 1;
    for (const std::uint32_t d : durations) {
        t.laps.push_back({d, number++, 1});
    }
    const std::uint32_t total = std::accumulate(durations.begin(), durations.end(), 0U);
    testsupport::HandChannel speed;
    speed.name = "Speed";
    speed.category = 3;
    speed.rateCode = 2;
    speed.samples.assign(total / 100, 10.0F);
    t.channels = {speed};
    t.runs = {{1}};
    t.speedReference = 0;
    // Entry k is the distance at k x 100 ms, so 1 m per entry agrees with the 10 m/s of the speed
    // channel. A different speed needs a different table. Three laps of 60000 ms give 1800 samples
    // and 1802 entries.
    t.distanceTable.resize(total / 100 + 2);
    for (std::size_t k = 0; k < t.distanceTable.size(); ++k) {
        t.distanceTable[k] = static_cast<float>(k);
    }
    auto test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
    // An EXPECT, because the ASSERT macros return without a value and cannot stand in a function
    // that returns one.
    EXPECT_TRUE(testsupport::FillTest(*test, t));
    test->SetSpeedFactor(1.0F);
    // Only after the table has been filled in, as the lap distances are taken from it.
    test->RebuildLapDistances(true);
    return test;
}

std::vector<std::uint32_t> Starts(const std::vector<SLapTimes>& laps) {
    std::vector<std::uint32_t> v;
    for (const SLapTimes& l : laps) {
        v.push_back(l.startMs);
    }
    return v;
}

std::vector<std::uint32_t> Durations(const std::vector<SLapTimes>& laps) {
    std::vector<std::uint32_t> v;
    for (const SLapTimes& l : laps) {
        v.push_back(l.durationMs);
    }
    return v;
}

} // namespace

// The limit itself is allowed in both directions: 200 m passes and 201 m does not. 660 ft is
// 201.168 m and so falls just outside. A distance of zero or a lone lap gives Nothing, since there
// is no inner lap mark to move.
TEST(BeaconShiftPreview, RefusesShiftsBeyond200MetresAndIgnoresEmptyOnes) {
    struct SCase {
        const char* what;
        std::vector<std::uint32_t> laps;
        float distance;
        BeaconCheck expected;
    };
    const SCase cases[] = {
        {"201 m after", {60000, 60000, 60000}, 201.0F, BeaconCheck::TooWide},
        {"201 m before", {60000, 60000, 60000}, -201.0F, BeaconCheck::TooWide},
        {"660 ft in metres", {60000, 60000, 60000}, 660.0F * 0.3048F, BeaconCheck::TooWide},
        {"200 m after", {60000, 60000, 60000}, 200.0F, BeaconCheck::Previewed},
        {"200 m before", {60000, 60000, 60000}, -200.0F, BeaconCheck::Previewed},
        {"no distance", {60000, 60000, 60000}, 0.0F, BeaconCheck::Nothing},
        {"a single lap", {60000}, 50.0F, BeaconCheck::Nothing},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto test = ConstantSpeedTest(c.laps);
        std::vector<SLapTimes> laps = dialogs::LapTimesOf(*test);
        const std::vector<SLapTimes> before = laps;
        EXPECT_EQ(dialogs::PreviewBeaconShift(*test, c.distance, laps), c.expected);
        // Any answer but Previewed has to leave the caller's laps as they were.
        if (c.expected != BeaconCheck::Previewed) {
            EXPECT_EQ(Starts(laps), Starts(before));
            EXPECT_EQ(Durations(laps), Durations(before));
        }
    }
}

TEST(BeaconShiftPreview, LaterBeaconMovesStartsButTheFirstAndClampsAtTheTestLength) {
    {
        // 50 m at 10 m/s: every lap but the last ends 5 s before its mark.
        auto test = ConstantSpeedTest({60000, 60000, 60000});
        std::vector<SLapTimes> laps = dialogs::LapTimesOf(*test);
        ASSERT_EQ(dialogs::PreviewBeaconShift(*test, 50.0F, laps), BeaconCheck::Previewed);
        // The starts at 60000 and 120000 move by 5000 ms, and the first stays at 0. The test keeps
        // its length of 180000 ms, so the last lap shrinks to 180000 - 125000 = 55000.
        EXPECT_EQ(Starts(laps), (std::vector<std::uint32_t>{0, 65000, 125000}));
        EXPECT_EQ(Durations(laps), (std::vector<std::uint32_t>{65000, 60000, 55000}));
    }
    // 50 m at 10 m/s is 5 s after each lap end; the third lap ends 3 s before the test and gives
    // only those, the last none: the mean is (5000 + 5000 + 3000) / 3 = 4333 ms.
    auto test = ConstantSpeedTest({60000, 0, 60000, 3000});
    std::vector<SLapTimes> laps = dialogs::LapTimesOf(*test);
    ASSERT_EQ(dialogs::PreviewBeaconShift(*test, 50.0F, laps), BeaconCheck::Previewed);
    // The second lap starts with the third and keeps its start; the last is clamped.
    EXPECT_EQ(Starts(laps), (std::vector<std::uint32_t>{0, 60000, 64333, 123000}));
    // The last start would be 120000 + 4333 = 124333, past the end at 123000, and is held there
    // with no time left. Each duration is the gap to the next start, so the empty second lap grows
    // to 64333 - 60000 = 4333.
    EXPECT_EQ(Durations(laps), (std::vector<std::uint32_t>{60000, 4333, 58667, 0}));
}

TEST(BeaconShiftPreview, EarlierBeaconSetsEarlyStartsToZero) {
    // 5 m before each lap end is 500 ms, except the first lap's 200 ms: the mean is 400 ms.
    auto test = ConstantSpeedTest({200, 60000, 60000});
    std::vector<SLapTimes> laps = dialogs::LapTimesOf(*test);
    ASSERT_EQ(dialogs::PreviewBeaconShift(*test, -5.0F, laps), BeaconCheck::Previewed);
    // The second start, 200 - 400, would be negative and becomes 0; the third is 60200 - 400 =
    // 59800. The first lap is left with 0 ms, and the last gets 120200 - 59800 = 60400.
    EXPECT_EQ(Starts(laps), (std::vector<std::uint32_t>{0, 0, 59800}));
    EXPECT_EQ(Durations(laps), (std::vector<std::uint32_t>{0, 59800, 60400}));
}

// Two laps and 50 m would otherwise be previewed, so the answer comes from the missing speed
// reference alone.
TEST(BeaconShiftPreview, ImpossibleWithoutASpeedReference) {
    auto test = ConstantSpeedTest({60000, 60000});
    test->GetHeader().SetSpeedReference(-1);
    std::vector<SLapTimes> laps = dialogs::LapTimesOf(*test);
    EXPECT_EQ(dialogs::PreviewBeaconShift(*test, 50.0F, laps), BeaconCheck::Impossible);
    EXPECT_EQ(Starts(laps), (std::vector<std::uint32_t>{0, 60000}));
}

TEST(BeaconShiftPreview, PreviewMatchesTheTestsOwnShift) {
    // At 10 m/s these are shifts of 5 s, -0.5 s, 12 s, -20 s and 0.05 s: some longer than the
    // short laps, the last one shorter than a sample period. The laps of 200, 0 and 1000 ms bring
    // in the clamping at both ends.
    for (const float distance : {50.0F, -5.0F, 120.0F, -200.0F, 0.5F}) {
        SCOPED_TRACE(distance);
        auto test = ConstantSpeedTest({200, 45000, 0, 61000, 59000, 1000});
        // The preview has to be taken before the real shift, which changes the test's own laps;
        // for the same reason each distance gets a new test.
        std::vector<SLapTimes> laps = dialogs::LapTimesOf(*test);
        ASSERT_EQ(dialogs::PreviewBeaconShift(*test, distance, laps), BeaconCheck::Previewed);
        int error = 0;
        ASSERT_TRUE(test->ShiftLapMarkersByDistance(distance, error)) << error;
        const std::vector<SLapTimes> shifted = dialogs::LapTimesOf(*test);
        EXPECT_EQ(Starts(laps), Starts(shifted));
        EXPECT_EQ(Durations(laps), Durations(shifted));
    }
}
