// Beacon shift: the time to cover a distance at the speed-reference channel's speed, and every
// lap start moved by the mean of those times, with its refusals and clamps.

#include "data/CTLX.h"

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

// 0.25 m/s per speed unit: a speed of 40 is 10 m/s, exactly.
constexpr float kSpeedFactor = 0.25F;

// Laps of the given durations; a 10 Hz speed channel of `samples` samples reading 10 m/s
// (1 m per sample), and optionally a longer second channel.
TlxFixture Session(const std::vector<std::uint32_t>& durations, std::size_t samples,
                   std::size_t otherSamples = 0, std::uint16_t speedRate = 2) {
    TlxFixture f;
    f.header.version = 600;
    f.header.fileName = "beacon.tlx";
    f.info.testName = "Beacon";
    FixtureChannel speed;
    speed.name = "Speed";
    speed.sensorCode = 1;
    speed.category = 3;
    speed.rateCode = speedRate;
    speed.raw.assign(samples, 40);
    f.channels = {speed};
    if (otherSamples > 0) {
        FixtureChannel rpm;
        rpm.name = "RPM";
        rpm.rateCode = 2;
        rpm.raw.assign(otherSamples, 5000);
        f.channels.push_back(rpm);
    }
    std::int16_t number = 1;
    for (const std::uint32_t d : durations) {
        FixtureLap l;
        l.number = number++;
        l.duration = d;
        f.laps.push_back(l);
    }
    f.header.speedReference = 0;
    f.runs.resize(1);
    testsupport::FillDerivedFields(f);
    return f;
}

struct Loaded {
    explicit Loaded(const TlxFixture& f) {
        EXPECT_TRUE(datatest::LoadFixture(test, f));
        test.SetSpeedFactor(kSpeedFactor);
        datatest::SetLinearDistanceTable(test, 1.0F);
    }
    std::vector<std::uint32_t> Starts() const {
        std::vector<std::uint32_t> v;
        for (const TlxLapRecord& r : test.GetLapRecords()) {
            v.push_back(r.GetStartMs());
        }
        return v;
    }
    std::vector<std::uint32_t> Durations() const {
        std::vector<std::uint32_t> v;
        for (const TlxLapRecord& r : test.GetLapRecords()) {
            v.push_back(r.GetDurationMs());
        }
        return v;
    }
    CTLX test{nullptr, nullptr, datatest::Units(), nullptr, 1};
};

} // namespace

TEST(CTLXBeaconShift, TimeToCoverADistance) {
    Loaded t(Session({60000, 60000, 60000}, 1800));
    struct Case {
        int lap;
        float distance;
        std::int32_t ms;
    };
    const Case cases[] = {
        {0, 30.0F, 3000},
        {0, 25.5F, 2550},
        {0, -30.0F, -3000},
        {1, 0.4F, 40},
        {1, -0.4F, -40},
        {0, 0.0F, 0},
        {3, 30.0F, 0},
        {-1, 30.0F, 0},
        // After the last lap there is nothing to walk; before the first one, nothing either.
        {2, 30.0F, 0},
        {0, -70000.0F, -60000},
        // The samples run out: the whole of them.
        {1, 1000000.0F, 60000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lap << " " << c.distance);
        EXPECT_EQ(t.test.GetTimeToCoverDistance(c.lap, c.distance), c.ms);
    }
    // Incomplete laps and tests without a usable speed reference give 0.
    t.test.GetLapRecords()[0].SetKind(8);
    EXPECT_EQ(t.test.GetTimeToCoverDistance(0, 30.0F), 0);
    t.test.GetHeader().SetSpeedReference(-1);
    EXPECT_EQ(t.test.GetTimeToCoverDistance(1, 30.0F), 0);
}

TEST(CTLXBeaconShift, TheWalkStaysInsideTheSpeedChannel) {
    // The second channel makes the test longer than the speed channel's 1500 samples.
    Loaded t(Session({60000, 90000, 50000}, 1500, 2000));
    ASSERT_EQ(t.test.GetLongestChannelDuration(), 200000U);
    EXPECT_EQ(t.test.GetTimeToCoverDistance(1, 30.0F), 0);
    EXPECT_EQ(t.test.GetTimeToCoverDistance(1, -30.0F), -3000);
    EXPECT_EQ(t.test.GetTimeToCoverDistance(0, 1000000.0F), 90000);
    // A speed channel of no fixed rate has no time base: no usable reference.
    Loaded untimed(Session({60000, 60000}, 1200, 1200, 10));
    int error = 0;
    EXPECT_EQ(untimed.test.GetTimeToCoverDistance(0, 30.0F), 0);
    EXPECT_FALSE(untimed.test.ShiftLapMarkersByDistance(30.0F, error));
    EXPECT_EQ(error, Code(TlxError::BeaconNoSpeedReference));
}

TEST(CTLXBeaconShift, ShiftMovesEveryLapStart) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> laps;
        std::size_t samples;
        float distance;
        std::vector<std::uint32_t> starts;
        std::vector<std::uint32_t> durations;
    };
    const Case cases[] = {
        // 3000, 3000 and (after the last lap) 0: the mean of the two is 3000.
        {"later", {60000, 60000, 60000}, 1800, 30.0F, {0, 63000, 123000}, {63000, 60000, 57000}},
        {"earlier", {60000, 60000, 60000}, 1800, -30.0F, {0, 57000, 117000}, {57000, 60000, 63000}},
        // 3000, 1500 and 500: 1666 each; the last start stops at the end of the test.
        {"clamped at the test end",
         {60000, 60000, 1000},
         1215,
         30.0F,
         {0, 61666, 121500},
         {61666, 59834, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Loaded t(Session(c.laps, c.samples));
        const std::uint32_t stored = t.test.GetHeader().GetStoredLength();
        int error = -1;
        ASSERT_TRUE(t.test.ShiftLapMarkersByDistance(c.distance, error));
        EXPECT_EQ(error, 0);
        EXPECT_EQ(t.Starts(), c.starts);
        EXPECT_EQ(t.Durations(), c.durations);
        EXPECT_EQ(t.test.GetModified(), 1);
        EXPECT_EQ(t.test.GetHeader().GetStoredLength(), stored);
        EXPECT_EQ(t.test.GetLapDistanceTable()[1].startMs, c.starts[1]);
    }
}

TEST(CTLXBeaconShift, RefusalsLeaveTheLapsUnchanged) {
    struct Case {
        const char* what;
        std::vector<std::uint32_t> laps;
        float distance;
        bool speedReference;
        std::uint8_t kind;
        TlxError error;
    };
    // clang-format off
    const Case cases[] = {
        {"zero distance, before the lap count", {60000}, 0.0F, false, 0, TlxError::BeaconZeroShift},
        {"one lap with a speed reference", {60000}, 30.0F, true, 0, TlxError::BeaconTooFewLaps},
        {"no speed reference", {60000, 60000}, 30.0F, false, 0, TlxError::BeaconNoSpeedReference},
        {"no complete lap", {60000, 60000, 60000}, 30.0F, true, 2, TlxError::BeaconImpossible},
        {"more time than the test", {60000, 60000, 60000}, 1000000.0F, true, 0,
         TlxError::BeaconImpossible},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::uint64_t total = 0;
        for (const std::uint32_t d : c.laps) {
            total += d;
        }
        Loaded t(Session(c.laps, total / 100));
        if (!c.speedReference) {
            t.test.GetHeader().SetSpeedReference(-1);
        }
        for (TlxLapRecord& r : t.test.GetLapRecords()) {
            r.SetKind(c.kind);
        }
        const std::vector<std::uint32_t> starts = t.Starts();
        const std::vector<std::uint32_t> durations = t.Durations();
        int error = 0;
        EXPECT_FALSE(t.test.ShiftLapMarkersByDistance(c.distance, error));
        EXPECT_EQ(error, Code(c.error));
        EXPECT_EQ(t.Starts(), starts);
        EXPECT_EQ(t.Durations(), durations);
        EXPECT_EQ(t.test.GetModified(), 0);
    }
}
