// The engine calculator on segments of real tests: by hand on a steady run, in tables of units,
// thresholds and bad input, and against the numpy reference on a synthetic acceleration run and
// on a lap of the generated car session.

#include "vehicle/CCalcoliMotore.h"

#include "NumpyReference.h"
#include "VehicleTestCompare.h"
#include "VehicleTestData.h"
#include "channels/CIstogramma.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "platform/ZeroedAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using vehicletest::Channel;
using vehicletest::CLoadedTest;
using vehicletest::OneLap;

namespace {

// The per-test page's defaults of the first vehicle type, km/h shown, a wide display scale.
void Defaults(CCalcoliMotore& c) {
    // The use flags and unit codes are left as constructed, so a test that sets nothing more needs
    // just the engine-speed channel and gets kW and Nm.
    c.m_temperature = 298.0F;
    c.m_humidity = 0.0F;
    c.m_pressure = 990.0F;
    c.m_altitude = 0.0F;
    // Ratio and circumference turn engine speed into road speed: rpm x 10 / 90 x 0.83 / 60, or
    // 0.001537 m/s for each rpm. 3000 rpm is about 4.61 m/s.
    c.m_ratioNumerator = 10.0F;
    c.m_ratioDenominator = 90.0F;
    c.m_wheelCircumference = 0.83F;
    c.m_mass = 150.0F;
    c.m_cx = 0.62F;
    c.m_frontSurface = 0.82F;
    c.m_f0 = 0.01F;
    c.m_f2 = 0.00005F;
    c.m_speedUnitFactor = 1.0F / 3.6F;
    // The threshold takes effect when m_useThrottleChannel is set. Without that flag, power is
    // kept whatever this value is.
    c.m_throttleThreshold = 90.0F;
    // This range both scales the pixel mapping and sets the bins of the curves: 15000 rpm over 60
    // bins is 250 rpm a bin.
    c.m_rpmRange = {0.0F, 15000.0F};
    c.m_speedRange = {0.0F, 200.0F};
    c.m_accelerationRange = {-2.0F, 2.0F};
    c.m_throttleRange = {0.0F, 100.0F};
    c.m_powerAxisMax = 60.0F;
    c.m_torqueAxisMax = 60.0F;
}

// Engine speed climbs 10 rpm a sample, which at 100 Hz is 1000 rpm/s, so the road acceleration
// derived from it is constant.
std::vector<float> SteadyRpm(std::size_t n) {
    std::vector<float> rpm(n);
    for (std::size_t i = 0; i < n; ++i) {
        rpm[i] = 3000.0F + 10.0F * static_cast<float>(i);
    }
    return rpm;
}

// A loaded test with its one segment over the whole lap.
struct Loaded {
    CLoadedTest test;
    CTLXTratto* segment = nullptr;
    // The segment takes its length from the first lap, so the spec must hold at least one.
    explicit Loaded(const testsupport::HandTest& spec, const std::vector<std::string>& units = {}) {
        EXPECT_TRUE(test.Fill(spec, units));
        segment = &test.AddSegment(0, spec.laps[0].durationMs);
    }
    CTLXMisura* operator[](const std::string& name) const {
        return CLoadedTest::Channel(*segment, name);
    }
};

TEST(CCalcoliMotore, StartsEmptyWithTwoSixtyBySixtyHistograms) {
    const CCalcoliMotore c;
    EXPECT_EQ(c.m_count, 0U);
    EXPECT_FALSE(c.HasSeries());
    EXPECT_EQ(c.m_showPoints, 1);
    EXPECT_EQ(c.m_showLine, 0);
    EXPECT_EQ(c.m_rpmChannel, nullptr);
    EXPECT_EQ(c.m_mass, 0.0F);
    // Power and torque each have a histogram of their own with engine speed along the bins, so
    // both need the same shape.
    for (const CIstogramma* h : {&c.GetPowerHistogram(), &c.GetTorqueHistogram()}) {
        EXPECT_EQ(h->GetBinCapacity(), 60);
        EXPECT_EQ(h->GetRowCapacity(), 60);
        EXPECT_TRUE(h->IsTwoDimensional());
    }
}

// Eight samples is the smallest series accepted. Success gives six zero-filled series of equal
// length, and failure leaves none of them.
TEST(CCalcoliMotore, AllocateNeedsEightSamplesAndFreesOnFailure) {
    CCalcoliMotore c;
    EXPECT_FALSE(c.Allocate(7));
    EXPECT_EQ(c.m_count, 0U);
    ASSERT_TRUE(c.Allocate(8));
    EXPECT_EQ(c.m_count, 8U);
    for (const vehicle::Series* s :
         {&c.m_rpm, &c.m_speed, &c.m_acceleration, &c.m_throttle, &c.m_power, &c.m_torque}) {
        EXPECT_EQ(*s, vehicle::Series(8, 0.0F));
    }
    // The hook refuses requests above 1000 bytes. A thousand floats need 4000 bytes, so the call
    // below fails inside the allocation and not on the sample count.
    platform::SetZeroedAllocationFaultHookForTests([](std::size_t bytes) { return bytes > 1000; });
    EXPECT_FALSE(c.Allocate(1000));
    // The hook is cleared before the checks, so that no later allocation meets it.
    platform::SetZeroedAllocationFaultHookForTests(nullptr);
    // The eight samples from the earlier successful call are gone too: a failed Allocate does not
    // fall back to the old series.
    EXPECT_EQ(c.m_count, 0U);
    EXPECT_TRUE(c.m_rpm.empty());
    EXPECT_TRUE(c.m_torque.empty());
}

TEST(CCalcoliMotore, ASteadyRunDerivesSpeedAndAccelerationFromEngineSpeed) {
    const Loaded l(OneLap({Channel("RPM", SteadyRpm(300))}, 3000));
    CCalcoliMotore c;
    Defaults(c);
    // The last argument is the longest visible span, and 0 asks for no widening of the segment's
    // own window.
    c.Compute(l["RPM"], nullptr, nullptr, nullptr, l.segment, 0);
    ASSERT_EQ(c.m_count, 300U);
    EXPECT_EQ(c.m_period, 10);
    EXPECT_EQ(c.m_frequency, 100);
    EXPECT_EQ(c.m_firstSampleTime, 0U);
    EXPECT_EQ(c.m_title, "RPM");
    EXPECT_EQ(c.m_powerUnitText, "kW");
    EXPECT_EQ(c.m_torqueUnitText, "Nm");
    for (std::size_t i = 0; i < c.m_count; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NEAR(c.m_rpm[i], 3000.0F + 10.0F * static_cast<float>(i), 1e-3F);
        // The factor is 10 / 90 x 0.83 / 60. The tolerance scales with the speed, which roughly
        // doubles over the run.
        ASSERT_NEAR(c.m_speed[i], 0.001537037 * c.m_rpm[i], 1e-5 * c.m_speed[i]);
        // Each step of 10 rpm adds 0.01537 m/s in 10 ms, hence 1.537 m/s². The first and last
        // samples must reach it as well, so the derivation may not leave its ends at zero.
        ASSERT_NEAR(c.m_acceleration[i], 1.537037, 1e-4 * 1.537037);
    }
    // The moving average keeps the model's zeros at both ends; inside, power and torque follow
    // the hand values (1.5974 kW and 3.8135 N m at 4000 rpm) within the average's spread.
    for (const std::size_t i : {0U, 1U, 2U, 297U, 298U, 299U}) {
        EXPECT_EQ(c.m_power[i], 0.0F) << i;
        EXPECT_EQ(c.m_torque[i], 0.0F) << i;
    }
    // The slow start of the run yields no power although the speed is already rising. Sample 40 is
    // 3400 rpm, about 5.23 m/s, and power begins with the next one.
    EXPECT_EQ(c.m_power[40], 0.0F);
    EXPECT_GT(c.m_power[41], 0.0F);
    // Sample 100 is 4000 rpm. The two values are tied by the angular speed: 3.8135 N m x 418.88
    // rad/s is 1597.4 W.
    EXPECT_NEAR(c.m_power[100], 1.5974F, 2e-3F);
    EXPECT_NEAR(c.m_torque[100], 3.8135F, 2e-3F);
    // The curve: bin k of 0 .. 15000 rpm holds 250 rpm; 4000 rpm is bin 16, whose largest power
    // is that of its highest sample (4240 rpm, i = 124).
    EXPECT_FLOAT_EQ(c.GetBinLowEdge(16), 4000.0F);
    // The bin covers 4000 up to but not including 4250 rpm, which holds samples 100 to 124, 25 in
    // number.
    EXPECT_EQ(c.GetPowerHistogram().GetBinCount(16), 25);
    EXPECT_FLOAT_EQ(c.GetPowerCurve(16), c.m_power[124]);
    EXPECT_FLOAT_EQ(c.GetTorqueCurve(16), c.m_torque[124]);
    // The run starts at 3000 rpm, so the first bin has no samples, and an empty bin reads as zero.
    EXPECT_EQ(c.GetPowerCurve(0), 0.0F);
}

// With the speed channel in use, acceleration comes from that channel and not from the rising
// engine speed. A flat speed therefore gives exactly zero, and with no acceleration the power is
// zero too.
TEST(CCalcoliMotore, ConstantSpeedWithoutTheAccelerationChannelGivesNoPower) {
    const Loaded l(OneLap(
        {Channel("RPM", SteadyRpm(300)), Channel("Speed", std::vector<float>(300, 72.0F))}, 3000));
    CCalcoliMotore c;
    Defaults(c);
    c.m_useSpeedChannel = 1;
    c.Compute(l["RPM"], l["Speed"], nullptr, nullptr, l.segment, 0);
    ASSERT_EQ(c.m_count, 300U);
    EXPECT_EQ(c.m_title, "RPM - Speed");
    for (std::size_t i = 0; i < c.m_count; ++i) {
        // 72 km/h times the unit factor of 1 / 3.6 is 20 m/s, the unit in which the speed series
        // is kept.
        ASSERT_NEAR(c.m_speed[i], 20.0F, 1e-5F) << i;
        ASSERT_EQ(c.m_acceleration[i], 0.0F) << i;
        ASSERT_EQ(c.m_power[i], 0.0F) << i;
        ASSERT_EQ(c.m_torque[i], 0.0F) << i;
    }
}

TEST(CCalcoliMotore, UnitsScaleTheKilowattAndNewtonMetreSeries) {
    const Loaded l(OneLap({Channel("RPM", SteadyRpm(300))}, 3000));
    CCalcoliMotore base;
    Defaults(base);
    // No unit code is set here, so this run gives the plain kW and Nm series that the others are
    // scaled from.
    base.Compute(l["RPM"], nullptr, nullptr, nullptr, l.segment, 0);
    ASSERT_EQ(base.m_count, 300U);
    struct Case {
        int code;
        const char* powerText;
        float powerFactor;
        const char* torqueText;
        float torqueFactor;
    };
    // Codes 0 to 2 select a unit. A code outside them, above or below, leaves the text empty and
    // the values unscaled.
    const Case cases[] = {{0, "kW", 1.0F, "Nm", 1.0F},
                          {1, "CV", 1.36F, "kgm", 0.1019716F},
                          {2, "HP", 1.341022F, "lb*ft", 0.737561F},
                          {3, "", 1.0F, "", 1.0F},
                          {-1, "", 1.0F, "", 1.0F}};
    for (const Case& u : cases) {
        SCOPED_TRACE(u.code);
        CCalcoliMotore c;
        Defaults(c);
        c.m_powerUnit = u.code;
        c.m_torqueUnit = u.code;
        c.Compute(l["RPM"], nullptr, nullptr, nullptr, l.segment, 0);
        EXPECT_EQ(c.m_powerUnitText, u.powerText);
        EXPECT_EQ(c.m_torqueUnitText, u.torqueText);
        for (std::size_t i = 0; i < c.m_count; ++i) {
            // Exact equality holds because the factor is a single float multiplication on the
            // finished series. Scaling at an earlier step could round differently.
            ASSERT_EQ(c.m_power[i], base.m_power[i] * u.powerFactor) << i;
            ASSERT_EQ(c.m_torque[i], base.m_torque[i] * u.torqueFactor) << i;
        }
    }
}

TEST(CCalcoliMotore, PowerIsKeptFromTheThrottleThresholdUp) {
    std::vector<float> throttle(300, 100.0F);
    // The threshold is 90: a sample exactly on it counts, 89.9 does not, and a NaN is treated as
    // below it.
    throttle[150] = 90.0F;
    throttle[160] = 89.9F;
    throttle[170] = NAN;
    const Loaded l(OneLap({Channel("RPM", SteadyRpm(300)), Channel("Throttle", throttle)}, 3000));
    CCalcoliMotore c;
    Defaults(c);
    c.m_useThrottleChannel = 1;
    c.Compute(l["RPM"], nullptr, nullptr, l["Throttle"], l.segment, 0);
    ASSERT_EQ(c.m_count, 300U);
    EXPECT_EQ(c.m_title, "RPM - Throttle");
    EXPECT_EQ(c.m_throttle[150], 90.0F);
    EXPECT_GT(c.m_power[150], 0.0F);
    EXPECT_GT(c.m_torque[150], 0.0F);
    // The zeros are exact although the neighbours carry power, so the threshold acts after the
    // moving average. Applied before it, the neighbours would have filled the gap.
    for (const std::size_t i : {160U, 170U}) {
        EXPECT_EQ(c.m_power[i], 0.0F) << i;
        EXPECT_EQ(c.m_torque[i], 0.0F) << i;
    }
    // The sample right after a dropped one keeps its power, so a cut reaches no further than its
    // own sample.
    EXPECT_GT(c.m_power[161], 0.0F);
}

// The 90 threshold is still set here, but there is no channel to test against it. Applying it
// anyway would wipe out the whole curve.
TEST(CCalcoliMotore, AKartWithoutThrottleSensorGetsItsCurve) {
    const Loaded l(OneLap({Channel("RPM", SteadyRpm(600))}, 6000));
    CCalcoliMotore c;
    Defaults(c);
    c.m_useThrottleChannel = 0;
    c.Compute(l["RPM"], nullptr, nullptr, nullptr, l.segment, 0);
    ASSERT_EQ(c.m_count, 600U);
    float best = 0.0F;
    // The scan looks for the highest point over the bins, since many of them are empty: the run
    // covers 3000 to 8990 rpm of the 0 to 15000 range.
    for (int k = 0; k < CCalcoliMotore::kBins; ++k) {
        best = std::max(best, c.GetPowerCurve(k));
    }
    EXPECT_GT(best, 1.0F);
}

TEST(CCalcoliMotore, FailedPreconditionsLeaveNoSeries) {
    std::vector<float> shortRpm = SteadyRpm(100);
    // The short channel holds 100 samples, the first second of a three-second lap, and the last
    // one is built with a rate code that gives no rate.
    const Loaded l(OneLap({Channel("RPM", SteadyRpm(300)), Channel("Speed", SteadyRpm(300)),
                           Channel("Short", shortRpm), Channel("Unrated", SteadyRpm(300), 10)},
                          3000));
    CCalcoliMotore shortWindow;
    CLoadedTest seventy;
    ASSERT_TRUE(seventy.Fill(OneLap({Channel("RPM", SteadyRpm(300))}, 3000)));
    // 70 ms at 10 ms a sample is seven samples, one fewer than Allocate accepts.
    CTLXTratto& sevenSamples = seventy.AddSegment(1000, 70);
    CLoadedTest late;
    ASSERT_TRUE(
        late.Fill(OneLap({Channel("RPM", SteadyRpm(300)), Channel("Short", shortRpm)}, 3000)));
    // The segment begins at 2000 ms, but the short channel ends at 1000 ms, so no sample is left
    // to read.
    CTLXTratto& pastTheEnd = late.AddSegment(2000, 1000);
    struct Case {
        const char* what;
        // Each case gets a calculator that already holds a good result, then runs one compute that
        // must fail.
        std::function<void(CCalcoliMotore&)> run;
    };
    const Case cases[] = {
        {"no engine speed",
         [&](CCalcoliMotore& c) {
             c.Compute(nullptr, l["Speed"], nullptr, nullptr, l.segment, 0);
         }},
        {"no segment",
         [&](CCalcoliMotore& c) { c.Compute(l["RPM"], nullptr, nullptr, nullptr, nullptr, 0); }},
        {"speed used, no speed channel",
         [&](CCalcoliMotore& c) {
             // The flag alone demands the channel: engine speed is present, yet the calculator
             // does not fall back to deriving the speed.
             c.m_useSpeedChannel = 1;
             c.Compute(l["RPM"], nullptr, nullptr, nullptr, l.segment, 0);
         }},
        {"acceleration used, no acceleration channel",
         [&](CCalcoliMotore& c) {
             c.m_useAccelerationChannel = 1;
             c.Compute(l["RPM"], l["Speed"], nullptr, nullptr, l.segment, 0);
         }},
        {"throttle used, no throttle channel",
         [&](CCalcoliMotore& c) {
             c.m_useThrottleChannel = 1;
             // The speed channel fills the acceleration place too, which leaves the throttle
             // channel as the one thing missing.
             c.Compute(l["RPM"], l["Speed"], l["Speed"], nullptr, l.segment, 0);
         }},
        {"seven samples",
         [&](CCalcoliMotore& c) {
             c.Compute(CLoadedTest::Channel(sevenSamples, "RPM"), nullptr, nullptr, nullptr,
                       &sevenSamples, 0);
         }},
        {"a channel without a rate",
         [&](CCalcoliMotore& c) {
             c.Compute(l["Unrated"], nullptr, nullptr, nullptr, l.segment, 0);
         }},
        {"visible start past the last sample",
         [&](CCalcoliMotore& c) {
             c.Compute(CLoadedTest::Channel(pastTheEnd, "Short"), nullptr, nullptr, nullptr,
                       &pastTheEnd, 0);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CCalcoliMotore c;
        Defaults(c);
        // A compute that fails after a good one leaves nothing of the good one.
        c.Compute(l["RPM"], nullptr, nullptr, nullptr, l.segment, 0);
        // The good result has to exist first, otherwise the emptiness checked below would prove
        // nothing.
        ASSERT_EQ(c.m_count, 300U);
        k.run(c);
        EXPECT_EQ(c.m_count, 0U);
        EXPECT_TRUE(c.m_rpm.empty());
        EXPECT_TRUE(c.m_power.empty());
        // The odd starting value shows that a mapping without series returns false and does not
        // write to its output.
        int pixel = -7;
        EXPECT_FALSE(c.RpmToPixel(100, 0, 100, pixel));
        EXPECT_EQ(pixel, -7);
    }
}

// Unlike the failed preconditions, these inputs still give a full set of 600 samples. What comes
// out empty is the curve of each bin.
TEST(CCalcoliMotore, NoDryAirOrAnEmptyEngineSpeedRangeGivesZeroCurves) {
    const Loaded l(OneLap({Channel("RPM", SteadyRpm(600))}, 6000));
    struct Case {
        const char* what;
        float pressure;
        float humidity;
        float temperature;
        vehicle::SValueRange rpm;
    };
    // Each row changes one condition and keeps the rest workable. The last has a range of zero
    // width, so there is no bin to sort a sample into.
    const Case cases[] = {{"pressure below the humidity's share", 40.0F, 1.0F, 298.0F, {0, 15000}},
                          {"no temperature", 990.0F, 0.0F, 0.0F, {0, 15000}},
                          {"empty engine-speed range", 990.0F, 0.0F, 298.0F, {5000, 5000}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CCalcoliMotore c;
        Defaults(c);
        c.m_pressure = k.pressure;
        c.m_humidity = k.humidity;
        c.m_temperature = k.temperature;
        c.m_rpmRange = k.rpm;
        c.Compute(l["RPM"], nullptr, nullptr, nullptr, l.segment, 0);
        ASSERT_EQ(c.m_count, 600U);
        for (int b = 0; b < CCalcoliMotore::kBins; ++b) {
            ASSERT_EQ(c.GetPowerCurve(b), 0.0F) << b;
            ASSERT_EQ(c.GetTorqueCurve(b), 0.0F) << b;
        }
    }
}

// Compute swaps a reversed range in the public members themselves, so the caller finds them
// changed afterwards, and the result matches the run with ordered limits.
TEST(CCalcoliMotore, RangesGivenHighBeforeLowArePutInOrder) {
    const Loaded l(OneLap({Channel("RPM", SteadyRpm(600))}, 6000));
    CCalcoliMotore forward;
    CCalcoliMotore reversed;
    Defaults(forward);
    Defaults(reversed);
    reversed.m_rpmRange = {15000.0F, 0.0F};
    reversed.m_powerAxisMin = 60.0F;
    reversed.m_powerAxisMax = 0.0F;
    forward.Compute(l["RPM"], nullptr, nullptr, nullptr, l.segment, 0);
    reversed.Compute(l["RPM"], nullptr, nullptr, nullptr, l.segment, 0);
    EXPECT_EQ(reversed.m_rpmRange.minimum, 0.0F);
    EXPECT_EQ(reversed.m_rpmRange.maximum, 15000.0F);
    EXPECT_EQ(reversed.m_powerAxisMin, 0.0F);
    EXPECT_EQ(reversed.m_powerAxisMax, 60.0F);
    // The bins must match one by one. A range left reversed could still give the right totals with
    // the curve running backwards.
    for (int k = 0; k < CCalcoliMotore::kBins; ++k) {
        EXPECT_EQ(reversed.GetPowerHistogram().GetBinCount(k),
                  forward.GetPowerHistogram().GetBinCount(k))
            << k;
        EXPECT_EQ(reversed.GetPowerCurve(k), forward.GetPowerCurve(k)) << k;
        EXPECT_EQ(reversed.GetBinLowEdge(k), forward.GetBinLowEdge(k)) << k;
    }
}

TEST(CCalcoliMotore, MappingsShowEachSeriesInItsChannelsUnit) {
    std::vector<float> speed(300, 90.0F);       // km/h
    std::vector<float> acceleration(300, 0.5F); // g
    std::vector<float> throttle(300, 25.0F);
    const Loaded l(OneLap({Channel("RPM", SteadyRpm(300)), Channel("Speed", speed),
                           Channel("Acc", acceleration), Channel("Throttle", throttle)},
                          3000));
    CCalcoliMotore c;
    Defaults(c);
    c.m_useSpeedChannel = 1;
    c.m_useAccelerationChannel = 1;
    c.m_useThrottleChannel = 1;
    c.Compute(l["RPM"], l["Speed"], l["Acc"], l["Throttle"], l.segment, 0);
    ASSERT_EQ(c.m_count, 300U);
    EXPECT_EQ(c.m_title, "RPM - Speed - Acc - Throttle");
    // rpm 3000 + 10 i: 4005 rpm at 1005 ms, halfway between samples 100 and 101.
    EXPECT_NEAR(c.ValueAtTime(c.m_rpm, 1005), 4005.0F, 1e-2F);
    int pixel = 0;
    // A mapping interpolates at the given time before scaling, so a time between two samples is
    // valid. 400.5 + 0.5 gives exactly 401.
    ASSERT_TRUE(c.RpmToPixel(1005, 0, 1500, pixel));
    EXPECT_EQ(pixel, 401); // 4005 x 1500 / 15000 + 0.5 = 401
    // The mapping divides out the speed factor again, so the range is read in the channel's unit
    // while the series stays in m/s.
    ASSERT_TRUE(c.SpeedToPixel(1000, 0, 200, pixel));
    EXPECT_EQ(pixel, 90); // 25 m/s shown as 90 km/h on 0 .. 200
    // The acceleration series is in m/s² and is turned back to g for its range. Truncation is
    // toward zero, so an axis that runs upward rounds differently from one that runs downward.
    ASSERT_TRUE(c.AccelerationToPixel(1000, 400, 0, pixel));
    EXPECT_EQ(pixel, 151); // 0.5 g on -2 .. 2 from 400 up to 0: 400 + trunc(-249.5)
    // A throttle of 25 is under the threshold of 90. That clears the power, but the throttle
    // series keeps its values for display.
    ASSERT_TRUE(c.ThrottleToPixel(1000, 0, 100, pixel));
    EXPECT_EQ(pixel, 25);
    // The range is read at the time of the mapping, so the change works without a new compute. An
    // empty range yields the first pixel, here 33.
    c.m_throttleRange = {50.0F, 50.0F};
    ASSERT_TRUE(c.ThrottleToPixel(1000, 33, 100, pixel));
    EXPECT_EQ(pixel, 33);
}

TEST(CCalcoliMotore, TheLongestVisibleSpanWidensTheSampleWindow) {
    CLoadedTest t;
    ASSERT_TRUE(t.Fill(OneLap({Channel("RPM", SteadyRpm(1000))}, 10000)));
    // These plot settings are fixed by hand, because the visible window of the segment depends on
    // them.
    t.PlotState().SnapMode = 0;
    t.PlotState().CommonTimeSpan = 10000.0F;
    // The last two arguments show the first half of the segment, 5000 of its 10000 ms.
    CTLXTratto& half = t.AddSegment(0, 10000, 0.0F, 0.5F);
    CTLXMisura* rpm = CLoadedTest::Channel(half, "RPM");
    for (const std::uint32_t span : {0U, 8000U}) {
        SCOPED_TRACE(span);
        CCalcoliMotore c;
        Defaults(c);
        c.Compute(rpm, nullptr, nullptr, nullptr, &half, span);
        std::uint32_t first = 0;
        std::uint16_t period = 0;
        // The segment's own window function gives the expected count. It also fills in first, so
        // the start time can be compared only after this line.
        EXPECT_EQ(c.m_count, half.GetSampleWindow(rpm->GetChannelIndex(), first, period, span));
        EXPECT_EQ(c.m_firstSampleTime, first);
        // A span of 8000 ms needs at least 800 samples of 10 ms, more than the visible half holds.
        // At span 0 any count meets this.
        EXPECT_GE(c.m_count * 10U, span);
    }
}

// --- Against the numpy reference -------------------------------------------------------------

struct Flags {
    // The three use flags are 0 or 1, and the two unit codes follow the table of units tested
    // above.
    const char* what;
    int speed;
    int acceleration;
    int throttle;
    int powerUnit;
    int torqueUnit;
};

// Between them the rows use each unit code from 0 to 2 for power and for torque. The last row
// mixes 1 and 2, which shows that the two are chosen independently.
const Flags kFlags[] = {
    {"derived speed and acceleration", 0, 0, 0, 0, 0},
    {"speed channel, CV and kgm", 1, 0, 0, 1, 1},
    {"speed and acceleration channels, HP and lb*ft", 1, 1, 0, 2, 2},
    {"every channel", 1, 1, 1, 0, 0},
    {"throttle alone", 0, 0, 1, 1, 2},
};

// This must run after a successful Compute, because the time base and the channel pointers are
// read back from the calculator. Its settings go over as they stand after the compute, with the
// ranges already in order.
void CompareWithReference(const CCalcoliMotore& c) {
    vehicletest::CNumpyReference ref;
    ref.Set("n", c.m_count);
    ref.Set("period", c.m_period);
    ref.Set("use_speed", c.m_useSpeedChannel);
    ref.Set("use_acc", c.m_useAccelerationChannel);
    ref.Set("use_thr", c.m_useThrottleChannel);
    ref.Set("speed_factor", c.m_speedUnitFactor);
    ref.Set("num", c.m_ratioNumerator);
    ref.Set("den", c.m_ratioDenominator);
    ref.Set("circ", c.m_wheelCircumference);
    ref.Set("temperature", c.m_temperature);
    ref.Set("humidity", c.m_humidity);
    ref.Set("pressure", c.m_pressure);
    ref.Set("altitude", c.m_altitude);
    ref.Set("mass", c.m_mass);
    ref.Set("cx", c.m_cx);
    ref.Set("surface", c.m_frontSurface);
    ref.Set("f0", c.m_f0);
    ref.Set("f2", c.m_f2);
    ref.Set("power_unit", c.m_powerUnit);
    ref.Set("torque_unit", c.m_torqueUnit);
    ref.Set("thr_threshold", c.m_throttleThreshold);
    ref.Set("rpm_min", c.m_rpmRange.minimum);
    ref.Set("rpm_max", c.m_rpmRange.maximum);
    const std::uint32_t first = c.m_firstSampleTime;
    // Engine speed sets the time base, so its samples go over as stored. The other channels may
    // have another rate and are read at these instants instead.
    ref.Input("rpm", vehicletest::RawSamples(*c.m_rpmChannel, first, c.m_period, c.m_count));
    // An input is sent when its flag is set, not when its channel is present, since the callers
    // pass each channel whatever the flags say.
    if (c.m_useSpeedChannel != 0) {
        ref.Input("speed",
                  vehicletest::ValuesOnTimeBase(*c.m_speedChannel, first, c.m_period, c.m_count));
    }
    if (c.m_useAccelerationChannel != 0) {
        ref.Input("acc", vehicletest::ValuesOnTimeBase(*c.m_accelerationChannel, first, c.m_period,
                                                       c.m_count));
    }
    if (c.m_useThrottleChannel != 0) {
        ref.Input("thr", vehicletest::ValuesOnTimeBase(*c.m_throttleChannel, first, c.m_period,
                                                       c.m_count));
    }
    std::string error;
    // A failed assertion here leaves this function but not its caller, whose loop goes on to the
    // next set of flags.
    ASSERT_TRUE(ref.Run("engine", error)) << error;
    vehicletest::ExpectSeriesNear(c.m_rpm, ref.Output("rpm"), "rpm");
    vehicletest::ExpectSeriesNear(c.m_speed, ref.Output("speed"), "speed");
    vehicletest::ExpectSeriesNear(c.m_acceleration, ref.Output("acc"), "acceleration");
    vehicletest::ExpectSeriesNear(c.m_power, ref.Output("power"), "power");
    vehicletest::ExpectSeriesNear(c.m_torque, ref.Output("torque"), "torque");
    const std::vector<double> counts = ref.Output("rpm_counts");
    std::vector<float> powerCurve;
    std::vector<float> torqueCurve;
    // The size is checked with an assertion because the loop below indexes the counts up to 59.
    ASSERT_EQ(counts.size(), 60U);
    for (int k = 0; k < 60; ++k) {
        // Counts are compared exactly. A sample on the wrong side of a bin edge shows here even if
        // the curves still agree within their tolerance.
        EXPECT_EQ(c.GetPowerHistogram().GetBinCount(k), counts[static_cast<std::size_t>(k)])
            << "bin " << k;
        powerCurve.push_back(c.GetPowerCurve(k));
        torqueCurve.push_back(c.GetTorqueCurve(k));
    }
    vehicletest::ExpectSeriesNear(powerCurve, ref.Output("power_rowmax"), "power curve");
    vehicletest::ExpectSeriesNear(torqueCurve, ref.Output("torque_rowmax"), "torque curve");
}

// Three acceleration phases of a kart at 100 Hz with a lift between them, sensor noise and a
// few engine-speed spikes; speed, acceleration and throttle channels of their own.
testsupport::HandTest AccelerationRun() {
    constexpr std::size_t n = 3000;
    // The fixed seed repeats the same run each time. The noise is drawn in the order of the
    // statements below, so moving one of them changes the values that follow.
    std::mt19937 rng(20251218);
    std::normal_distribution<float> noise(0.0F, 1.0F);
    std::vector<float> rpm(n), speed(n), acceleration(n), throttle(n);
    double r = 5000.0;
    for (std::size_t i = 0; i < n; ++i) {
        // Each cycle of 1000 samples is 8 s of acceleration followed by 2 s of lift.
        const bool lift = (i % 1000) >= 800;
        // The climb eases from 900 to about 860 rpm/s. A cycle gains about 7040 rpm and loses
        // 5000, so the peaks rise from about 12040 to 14080 and then 16120 rpm.
        const double rate = lift ? -2500.0 : 900.0 - 0.05 * static_cast<double>(i % 1000);
        r += rate * 0.01;
        // Gearing and wheel must equal those in Defaults, or the speed channel would disagree with
        // the speed derived from engine speed.
        const double v = r * 10.0 / 90.0 * 0.83 / 60.0;
        rpm[i] = static_cast<float>(r) + 8.0F * noise(rng);
        speed[i] = static_cast<float>(v * 3.6) + 0.2F * noise(rng);
        // The rate in rpm/s goes through the same gearing to m/s² and is then divided by 9.8065,
        // since the channel is in g.
        acceleration[i] =
            static_cast<float>(rate * 10.0 / 90.0 * 0.83 / 60.0 / 9.8065) + 0.01F * noise(rng);
        // On the throttle, the noise of 3 around 95 takes some samples under the threshold of 90,
        // so the cut also happens in the middle of an acceleration.
        throttle[i] = lift ? 5.0F : 95.0F + 3.0F * noise(rng);
    }
    // The three spikes fall inside acceleration phases and touch engine speed alone. Runs that
    // derive the speed have to deal with them, while the speed channel does not contain them.
    for (const std::size_t spike : {333U, 1210U, 2500U}) {
        rpm[spike] += 1500.0F;
    }
    return OneLap({Channel("RPM", rpm), Channel("Speed", speed), Channel("AccLong", acceleration),
                   Channel("Throttle", throttle)},
                  30000);
}

TEST(CCalcoliMotore, AnAccelerationRunAgreesWithTheReference) {
    const Loaded l(AccelerationRun());
    for (const Flags& f : kFlags) {
        SCOPED_TRACE(f.what);
        CCalcoliMotore c;
        Defaults(c);
        // The run peaks at about 16120 rpm, so this narrower range also has samples beyond its
        // upper end.
        c.m_rpmRange = {4000.0F, 14000.0F};
        c.m_useSpeedChannel = f.speed;
        c.m_useAccelerationChannel = f.acceleration;
        c.m_useThrottleChannel = f.throttle;
        c.m_powerUnit = f.powerUnit;
        c.m_torqueUnit = f.torqueUnit;
        // The four channels are passed for each row, so the flags alone decide which of them take
        // part.
        c.Compute(l["RPM"], l["Speed"], l["AccLong"], l["Throttle"], l.segment, 0);
        ASSERT_EQ(c.m_count, 3000U);
        CompareWithReference(c);
    }
}

TEST(CCalcoliMotore, ALapOfTheGeneratedCarAgreesWithTheReference) {
    CLoadedTest t;
    ASSERT_TRUE(t.OpenCarSession());
    const vehicletest::SLapSpan lap = vehicletest::FirstFlyingLap();
    CTLXTratto& segment = t.AddSegment(lap.startMs, lap.durationMs);
    for (const Flags& f : kFlags) {
        SCOPED_TRACE(f.what);
        CCalcoliMotore c;
        Defaults(c);
        // The limits are widened and the mass, ratio and wheel replaced, because the kart values
        // in Defaults do not suit a car.
        c.m_rpmRange = {0.0F, 20000.0F};
        c.m_powerAxisMax = 500.0F;
        c.m_torqueAxisMax = 500.0F;
        c.m_mass = 700.0F;
        c.m_ratioDenominator = 40.0F;
        c.m_wheelCircumference = 1.9F;
        c.m_useSpeedChannel = f.speed;
        c.m_useAccelerationChannel = f.acceleration;
        c.m_useThrottleChannel = f.throttle;
        c.m_powerUnit = f.powerUnit;
        c.m_torqueUnit = f.torqueUnit;
        c.Compute(CLoadedTest::Channel(segment, "RPM"), CLoadedTest::Channel(segment, "WheelSpd"),
                  CLoadedTest::Channel(segment, "LonAcc"),
                  CLoadedTest::Channel(segment, "Throttle"), &segment, 0);
        ASSERT_GT(c.m_count, 1000U);
        // The first sample lies on the 10 ms grid at or before the start of the lap. Integer
        // division rounds down, so a start of 12345 ms would give 12340.
        EXPECT_EQ(c.m_firstSampleTime, lap.startMs / 10 * 10);
        CompareWithReference(c);
    }
}

} // namespace
