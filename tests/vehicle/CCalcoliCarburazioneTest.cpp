// The carburation calculator on segments of real tests: the channels it needs, a lambda left
// out, the unit texts shared by every calculator, its mappings by the chart rule, and the
// series and histograms of a lap of the generated car against the numpy reference.

#include "vehicle/CCalcoliCarburazione.h"

#include "NumpyReference.h"
#include "VehicleTestCompare.h"
#include "VehicleTestData.h"
#include "channels/CIstogramma.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using vehicletest::Channel;
using vehicletest::CLoadedTest;
using vehicletest::OneLap;

namespace {

// Each value comes from its index rather than from a running sum, so rounding does not build up
// along the series. Ramp(300, 4000, 20) runs from 4000 to 4000 + 20 * 299 = 9980; n = 0 gives an
// empty vector.
std::vector<float> Ramp(std::size_t n, float start, float step) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = start + step * static_cast<float>(i);
    }
    return v;
}

// Sets the ranges but not the use flags, which each test chooses for itself. Lambda's range lies
// evenly around 0, so a series of zeros falls in the middle of the histogram instead of on an
// edge.
void Ranges(CCalcoliCarburazione& c) {
    c.m_rpmRange = {0.0F, 15000.0F};
    c.m_lambdaRange = {-1.0F, 1.0F};
    c.m_egtRange = {0.0F, 1000.0F};
    c.m_tpsRange = {0.0F, 100.0F};
    c.m_gearRange = {0.0F, 7.0F};
}

// The unit texts are static and outlive any one calculator. Resetting them on both sides of a test
// keeps its expectations on empty texts independent of what ran before, and leaves nothing behind
// for the tests that follow.
class Carburation : public ::testing::Test {
protected:
    void SetUp() override { CCalcoliCarburazione::ResetUnitTexts(); }
    void TearDown() override { CCalcoliCarburazione::ResetUnitTexts(); }
};

TEST_F(Carburation, StartsEmptyWithNineThirtyByThirtyHistograms) {
    const CCalcoliCarburazione c;
    EXPECT_EQ(c.m_count, 0U);
    EXPECT_EQ(c.m_showPoints, 1);
    EXPECT_EQ(c.m_showLine, 0);
    // The list holds pointers to the owning members, hence the double step through h->get() and
    // (*h)->. The histograms must exist from construction on, before any call to Compute.
    for (const auto* h :
         {&c.m_rpmHistogram, &c.m_lambdaByRpm, &c.m_egtByRpm, &c.m_tpsByRpm, &c.m_gearByRpm,
          &c.m_lambdaHistogram, &c.m_egtByLambda, &c.m_tpsByLambda, &c.m_gearByLambda}) {
        // The fatal form stops the test here, because the next two lines dereference the
        // histogram.
        ASSERT_NE(h->get(), nullptr);
        EXPECT_EQ((*h)->GetBinCapacity(), 30);
        EXPECT_EQ((*h)->GetRowCapacity(), 30);
    }
}

// Three calculators share one segment and differ in the channels they are handed: engine speed
// with exhaust temperature computes, engine speed with throttle alone does not, and neither does
// exhaust temperature without engine speed. A refused computation shows as m_count 0.
TEST_F(Carburation, EngineSpeedAndOneOfLambdaAndExhaustTemperatureAreNeeded) {
    CLoadedTest t;
    ASSERT_TRUE(
        t.Fill(OneLap({Channel("RPM", Ramp(300, 4000, 20)), Channel("EGT", Ramp(300, 500, 1)),
                       Channel("TPS", Ramp(300, 10, 0.25F))},
                      3000),
               {"rpm", "C", "%"}));
    // The segment spans the whole lap: 300 samples in 3000 ms is one every 10 ms, which gives the
    // count of 300 expected below.
    CTLXTratto& s = t.AddSegment(0, 3000);
    CTLXMisura* rpm = CLoadedTest::Channel(s, "RPM");
    CTLXMisura* egt = CLoadedTest::Channel(s, "EGT");
    CTLXMisura* tps = CLoadedTest::Channel(s, "TPS");
    CCalcoliCarburazione withEgt;
    Ranges(withEgt);
    withEgt.m_useEgt = 1;
    withEgt.m_useTps = 1;
    withEgt.m_useLambda = 1; // flagged but missing: zeros, no title part
    // The arguments go in the order engine speed, lambda, exhaust temperature, throttle, gear,
    // then the segment. A null pointer stands for a channel the test does not have.
    withEgt.Compute(rpm, nullptr, egt, tps, nullptr, &s);
    ASSERT_EQ(withEgt.m_count, 300U);
    EXPECT_EQ(withEgt.m_title, "RPM - EGT - TPS");
    EXPECT_EQ(withEgt.m_lambda, vehicle::Series(300, 0.0F));
    EXPECT_EQ(CCalcoliCarburazione::GetUnitTexts().egt, "C");
    EXPECT_EQ(CCalcoliCarburazione::GetUnitTexts().lambda, "");
    // The exhaust temperature is averaged over 7 samples: a ramp stays a ramp inside.
    EXPECT_NEAR(withEgt.m_egt[100], 600.0F, 1e-3F);
    // The first sample keeps its raw value. A window merely cut off at the edge would average 500
    // to 503 and give 501.5.
    EXPECT_EQ(withEgt.m_egt[0], 500.0F);

    CCalcoliCarburazione tpsOnly;
    Ranges(tpsOnly);
    tpsOnly.m_useTps = 1;
    tpsOnly.Compute(rpm, nullptr, nullptr, tps, nullptr, &s);
    EXPECT_EQ(tpsOnly.m_count, 0U);
    CCalcoliCarburazione noRpm;
    noRpm.Compute(nullptr, nullptr, egt, tps, nullptr, &s);
    EXPECT_EQ(noRpm.m_count, 0U);
}

TEST_F(Carburation, LambdaLeftOutIsZerosBinnedAsSuch) {
    CLoadedTest t;
    ASSERT_TRUE(t.Fill(
        OneLap({Channel("RPM", Ramp(300, 4000, 20)), Channel("Lambda", Ramp(300, 0.8F, 0.001F)),
                Channel("EGT", Ramp(300, 500, 1))},
               3000)));
    CTLXTratto& s = t.AddSegment(0, 3000);
    CCalcoliCarburazione c;
    Ranges(c);
    // Here the channel exists and is passed to Compute, so the zeros come from the flag alone,
    // unlike the earlier test where the channel was missing.
    c.m_useLambda = 0;
    c.m_useEgt = 1;
    c.Compute(CLoadedTest::Channel(s, "RPM"), CLoadedTest::Channel(s, "Lambda"),
              CLoadedTest::Channel(s, "EGT"), nullptr, nullptr, &s);
    ASSERT_EQ(c.m_count, 300U);
    EXPECT_EQ(c.m_title, "RPM - EGT");
    EXPECT_EQ(c.m_lambda, vehicle::Series(300, 0.0F));
    // Lambda 0 on -1 .. 1 in 30 bins: bin 15 holds every sample.
    EXPECT_EQ(c.m_lambdaHistogram->GetBinCount(15), 300);
    EXPECT_EQ(c.m_egtByLambda->GetBinCount(15), 300);
    // The exhaust temperature rises along the lap, so the maximum of the one filled bin is the
    // last sample. It is compared with the calculator's own averaged series, not with the raw
    // ramp's 799.
    EXPECT_FLOAT_EQ(c.m_egtByLambda->GetRowMax(15), c.m_egt[299]);
    // Engine speed 4000 .. 9980 on 0 .. 15000: 500 rpm a bin, 25 samples each from bin 8.
    EXPECT_EQ(c.m_rpmHistogram->GetBinCount(8), 25);
    EXPECT_EQ(c.m_lambdaByRpm->GetRowMax(8), 0.0F);
}

// The ranges are left unset because this test reads nothing but the shared texts. The two
// calculators run in turn on tests with different units, so a text kept per calculator, or one set
// once and then held, would fail.
TEST_F(Carburation, TheLastComputedSegmentDecidesTheUnitTexts) {
    CLoadedTest a;
    ASSERT_TRUE(a.Fill(
        OneLap({Channel("RPM", Ramp(300, 4000, 20)), Channel("Lambda", Ramp(300, 0.8F, 0.001F))},
               3000),
        {"rpm", "lambda"}));
    CLoadedTest b;
    ASSERT_TRUE(b.Fill(
        OneLap({Channel("RPM", Ramp(300, 4000, 20)), Channel("Lambda", Ramp(300, 12.0F, 0.01F)),
                Channel("EGT", Ramp(300, 500, 1))},
               3000),
        {"rpm", "AFR", "C"}));
    CTLXTratto& sa = a.AddSegment(0, 3000);
    CTLXTratto& sb = b.AddSegment(0, 3000);
    CCalcoliCarburazione first;
    CCalcoliCarburazione second;
    first.m_useLambda = 1;
    second.m_useLambda = 1;
    first.Compute(CLoadedTest::Channel(sa, "RPM"), CLoadedTest::Channel(sa, "Lambda"), nullptr,
                  nullptr, nullptr, &sa);
    EXPECT_EQ(CCalcoliCarburazione::GetUnitTexts().lambda, "lambda");
    second.Compute(CLoadedTest::Channel(sb, "RPM"), CLoadedTest::Channel(sb, "Lambda"),
                   CLoadedTest::Channel(sb, "EGT"), nullptr, nullptr, &sb);
    EXPECT_EQ(CCalcoliCarburazione::GetUnitTexts().rpm, "rpm");
    EXPECT_EQ(CCalcoliCarburazione::GetUnitTexts().lambda, "AFR");
    EXPECT_EQ(CCalcoliCarburazione::GetUnitTexts().egt, "C");
    // The first again: its test has no EGT channel, so that text goes empty.
    first.Compute(CLoadedTest::Channel(sa, "RPM"), CLoadedTest::Channel(sa, "Lambda"), nullptr,
                  nullptr, nullptr, &sa);
    EXPECT_EQ(CCalcoliCarburazione::GetUnitTexts().lambda, "lambda");
    EXPECT_EQ(CCalcoliCarburazione::GetUnitTexts().egt, "");
    // The reset clears the texts even while calculators that have computed are still alive.
    CCalcoliCarburazione::ResetUnitTexts();
    EXPECT_EQ(CCalcoliCarburazione::GetUnitTexts().lambda, "");
}

TEST_F(Carburation, MappingsFollowTheChartRule) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    // p0 is the pixel of the minimum and p1 that of the maximum, so p0 > p1 describes an axis
    // whose pixels fall as the value rises.
    struct Case {
        float value;
        float minimum;
        float maximum;
        int p0;
        int p1;
        int expected;
    };
    // Values outside the range stop at its ends: -4 gives p0 and infinity gives p1. NaN and a
    // range of no width (3..3) give p0. On a rising axis 2.5 of 10 over 200 pixels is 50. On a
    // falling one the result is one more than the plain proportion: 300 - 0.73 * 200 = 154 becomes
    // 155, and 100 - 50 = 50 becomes 51.
    const Case cases[] = {
        {2.5F, 0.0F, 10.0F, 0, 200, 50},  {7.3F, 0.0F, 10.0F, 300, 100, 155},
        {-4.0F, 0.0F, 10.0F, 0, 200, 0},  {NAN, 0.0F, 10.0F, 12, 200, 12},
        {kInf, 0.0F, 10.0F, 0, 200, 200}, {5.0F, 3.0F, 3.0F, 70, 200, 70},
        {5.0F, 0.0F, 10.0F, 100, 0, 51},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << k.value << " on " << k.minimum << ".." << k.maximum
                                          << " to " << k.p0 << ".." << k.p1);
        CCalcoliCarburazione c;
        // The series are filled by hand, without Compute, so that neither averaging nor a real
        // channel affects the value being mapped. Allocate has to come first, since the fills
        // below work on the size it gives the series.
        ASSERT_TRUE(c.Allocate(8));
        c.m_period = 10;
        // With a period of 10 the eight samples stand at 1000 to 1070, so the time 1030 used below
        // is sample 3, well inside.
        c.m_firstSampleTime = 1000;
        std::fill(c.m_rpm.begin(), c.m_rpm.end(), k.value);
        std::fill(c.m_lambda.begin(), c.m_lambda.end(), k.value);
        std::fill(c.m_egt.begin(), c.m_egt.end(), k.value);
        // All three quantities get the same value and range, so one expected pixel serves for the
        // three mappings.
        c.m_rpmRange = c.m_lambdaRange = c.m_egtRange = {k.minimum, k.maximum};
        // No case expects -1, so a mapping that returned true without writing its result would be
        // noticed.
        int rpm = -1;
        int lambda = -1;
        int egt = -1;
        ASSERT_TRUE(c.RpmToPixel(1030, k.p0, k.p1, rpm));
        ASSERT_TRUE(c.LambdaToPixel(1030, k.p0, k.p1, lambda));
        ASSERT_TRUE(c.EgtToPixel(1030, k.p0, k.p1, egt));
        EXPECT_EQ(rpm, k.expected);
        EXPECT_EQ(lambda, k.expected);
        EXPECT_EQ(egt, k.expected);
    }
    // Without samples the mapping returns false and leaves the caller's variable as it was, which
    // the odd start value of -5 makes visible.
    const CCalcoliCarburazione empty;
    int pixel = -5;
    EXPECT_FALSE(empty.LambdaToPixel(0, 0, 100, pixel));
    EXPECT_EQ(pixel, -5);
}

TEST_F(Carburation, ALapOfTheGeneratedCarAgreesWithTheReference) {
    CLoadedTest t;
    ASSERT_TRUE(t.OpenCarSession());
    const vehicletest::SLapSpan lap = vehicletest::FirstFlyingLap();
    CTLXTratto& s = t.AddSegment(lap.startMs, lap.durationMs);
    struct Use {
        const char* what;
        int lambda, egt, tps, gear;
    };
    // The second use still passes the lambda and gear channels to Compute and leaves them out by
    // flag, and the reference receives the same flags.
    const Use uses[] = {{"every channel", 1, 1, 1, 1}, {"lambda left out", 0, 1, 1, 0}};
    for (const Use& u : uses) {
        SCOPED_TRACE(u.what);
        CCalcoliCarburazione c;
        c.m_rpmRange = {0.0F, 20000.0F};
        c.m_lambdaRange = {0.6F, 1.2F};
        c.m_egtRange = {0.0F, 1000.0F};
        c.m_tpsRange = {0.0F, 100.0F};
        c.m_gearRange = {0.0F, 7.0F};
        c.m_useLambda = u.lambda;
        c.m_useEgt = u.egt;
        c.m_useTps = u.tps;
        c.m_useGear = u.gear;
        CTLXMisura* rpm = CLoadedTest::Channel(s, "RPM");
        // The order is that of Compute's arguments, as the call below picks them by position. The
        // names are also the keys under which the reference gets its inputs.
        const std::vector<std::pair<const char*, CTLXMisura*>> inputs = {
            {"lambda", CLoadedTest::Channel(s, "Lambda")},
            {"egt", CLoadedTest::Channel(s, "EGT")},
            {"tps", CLoadedTest::Channel(s, "Throttle")},
            {"gear", CLoadedTest::Channel(s, "Gear")}};
        c.Compute(rpm, inputs[0].second, inputs[1].second, inputs[2].second, inputs[3].second, &s);
        // This also protects the next line: without an engine speed channel the count would be 0
        // and the test would end before rpm is dereferenced.
        ASSERT_GT(c.m_count, 1000U);
        EXPECT_EQ(CCalcoliCarburazione::GetUnitTexts().rpm, rpm->GetUnitText());
        vehicletest::CNumpyReference ref;
        ref.Set("n", c.m_count);
        ref.Set("rpm_min", c.m_rpmRange.minimum);
        ref.Set("rpm_max", c.m_rpmRange.maximum);
        ref.Set("lambda_min", c.m_lambdaRange.minimum);
        ref.Set("lambda_max", c.m_lambdaRange.maximum);
        ref.Set("use_lambda", u.lambda);
        ref.Set("use_egt", u.egt);
        ref.Set("use_tps", u.tps);
        ref.Set("use_gear", u.gear);
        // The inputs are sampled on the time base that Compute has just set (first time, period
        // and count), so they can be gathered no earlier than this. That way both sides work on
        // the same instants, sample for sample.
        ref.Input("rpm", vehicletest::RawSamples(*rpm, c.m_firstSampleTime, c.m_period, c.m_count));
        for (const auto& [name, channel] : inputs) {
            ASSERT_NE(channel, nullptr) << name;
            ref.Input(name, vehicletest::ValuesOnTimeBase(*channel, c.m_firstSampleTime, c.m_period,
                                                          c.m_count));
        }
        std::string error;
        ASSERT_TRUE(ref.Run("carburation", error)) << error;
        vehicletest::ExpectSeriesNear(c.m_rpm, ref.Output("rpm"), "rpm");
        vehicletest::ExpectSeriesNear(c.m_lambda, ref.Output("lambda"), "lambda");
        vehicletest::ExpectSeriesNear(c.m_egt, ref.Output("egt"), "egt");
        vehicletest::ExpectSeriesNear(c.m_tps, ref.Output("tps"), "tps");
        vehicletest::ExpectSeriesNear(c.m_gear, ref.Output("gear"), "gear");
        const struct {
            const char* name;
            const CIstogramma* histogram;
        } counts[] = {{"rpm_counts", c.m_rpmHistogram.get()},
                      {"lambda_counts", c.m_lambdaHistogram.get()}};
        for (const auto& h : counts) {
            const std::vector<double> expected = ref.Output(h.name);
            ASSERT_EQ(expected.size(), 30U) << h.name;
            for (int k = 0; k < 30; ++k) {
                // Counts are whole numbers, so they are compared without tolerance; a single
                // sample in a neighbouring bin fails the test.
                EXPECT_EQ(h.histogram->GetBinCount(k), expected[static_cast<std::size_t>(k)])
                    << h.name << " bin " << k;
            }
        }
        const struct {
            const char* name;
            const CIstogramma* histogram;
            bool exact; // averaged only: the same float32 sums, bit for bit
        } maxima[] = {{"lambda_by_rpm", c.m_lambdaByRpm.get(), false},
                      {"egt_by_rpm", c.m_egtByRpm.get(), true},
                      {"tps_by_rpm", c.m_tpsByRpm.get(), true},
                      {"gear_by_rpm", c.m_gearByRpm.get(), true},
                      {"egt_by_lambda", c.m_egtByLambda.get(), false},
                      {"tps_by_lambda", c.m_tpsByLambda.get(), false},
                      {"gear_by_lambda", c.m_gearByLambda.get(), false}};
        for (const auto& h : maxima) {
            const std::vector<double> expected = ref.Output(h.name);
            ASSERT_EQ(expected.size(), 30U) << h.name;
            std::vector<float> actual;
            for (int k = 0; k < 30; ++k) {
                actual.push_back(h.histogram->GetRowMax(k));
                // The exact check comes on top of the tolerant comparison after the loop, which
                // runs for every entry. Widening a float to double loses nothing, so equality here
                // really compares the float32 results.
                if (h.exact) {
                    EXPECT_EQ(actual.back(), expected[static_cast<std::size_t>(k)])
                        << h.name << " bin " << k;
                }
            }
            vehicletest::ExpectSeriesNear(actual, expected, h.name);
        }
    }
}

} // namespace
