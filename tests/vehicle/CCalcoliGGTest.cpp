// The G-G calculator on segments of real tests: the quadrants of each pair, the channels each
// flag needs, the reference channel's time base and sample count, its mappings, and the sums of
// a lap of the generated car against the numpy reference.

#include "vehicle/CCalcoliGG.h"

#include "NumpyReference.h"
#include "VehicleTestCompare.h"
#include "VehicleTestData.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using vehicletest::Channel;
using vehicletest::CLoadedTest;
using vehicletest::OneLap;
using Pair = CCalcoliGG::Pair;

namespace {

// Four constant channels of 100 samples at 100 Hz, one second.
struct Constant {
    // The segment pointer refers to what this member hands out, so both stay together for the life
    // of the object.
    CLoadedTest test;
    CTLXTratto* segment = nullptr;
    // Assertions that return cannot stand in a constructor, so a failed fill is recorded with
    // EXPECT_TRUE and the code carries on.
    Constant(float lateral, float longitudinal, float gpsLateral, float gpsLongitudinal) {
        EXPECT_TRUE(
            test.Fill(OneLap({Channel("LatAcc", std::vector<float>(100, lateral)),
                              Channel("LonAcc", std::vector<float>(100, longitudinal)),
                              Channel("GPS_LatAcc", std::vector<float>(100, gpsLateral)),
                              Channel("GPS_LonAcc", std::vector<float>(100, gpsLongitudinal))},
                             1000),
                      {"g", "g", "G", "G"}));
        segment = &test.AddSegment(0, 1000);
    }
    // The lookup goes through the segment, because Compute wants the segment's own channel objects
    // together with that same segment.
    CTLXMisura* operator[](const std::string& name) const {
        return CLoadedTest::Channel(*segment, name);
    }
};

// A calculator that was never given a segment must read as having no samples, so callers can test
// m_count before anything else.
TEST(CCalcoliGG, StartsEmpty) {
    const CCalcoliGG c;
    EXPECT_EQ(c.m_count, 0U);
    EXPECT_EQ(c.m_inertialTotal, 0.0F);
    EXPECT_EQ(c.m_segment, nullptr);
    for (const std::string& u : c.m_unitTexts) {
        EXPECT_TRUE(u.empty());
    }
}

// The two pairs swap quadrants 1 and 2. With lateral at zero or above, a longitudinal value of
// zero or above is inertial quadrant 1 but GPS quadrant 2, and a negative one is inertial 2 but
// GPS 1. Quadrants 3 (both negative) and 4 (lateral negative, longitudinal zero or above) agree.
TEST(CCalcoliGG, EachPairNumbersItsQuadrants) {
    struct Case {
        float lateral;
        float longitudinal;
        int inertialQuadrant;
        int gpsQuadrant;
        float magnitude;
    };
    // Zero counts with the positive values on either axis: (0, -0.5) is not in quadrant 3, and
    // (-0.2, 0) lands in 4. The last row has no magnitude, so each quadrant must stay at zero.
    const Case cases[] = {{0.0F, -0.5F, 2, 1, 0.5F},
                          {-0.2F, 0.0F, 4, 4, 0.2F},
                          {0.3F, 0.4F, 1, 2, 0.5F},
                          {-0.6F, -0.8F, 3, 3, 1.0F},
                          {0.0F, 0.0F, 1, 2, 0.0F}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "(" << k.lateral << ", " << k.longitudinal << ")");
        const Constant t(k.lateral, k.longitudinal, k.lateral, k.longitudinal);
        CCalcoliGG c;
        c.m_useGps = 1;
        c.m_useInertial = 1;
        c.Compute(t["LatAcc"], t["LonAcc"], t["GPS_LatAcc"], t["GPS_LonAcc"], t.segment);
        ASSERT_EQ(c.m_count, 100U);
        // The sums add up the length of each sample's vector without averaging: (-0.6, -0.8) has
        // length 1.0, and 100 samples give 100.
        const float total = 100.0F * k.magnitude;
        EXPECT_NEAR(c.m_inertialTotal, total, 1e-4F);
        EXPECT_NEAR(c.m_gpsTotal, total, 1e-4F);
        for (int q = 1; q <= 4; ++q) {
            // Constant channels put the whole total in a single quadrant, so the other three must
            // stay at zero.
            EXPECT_NEAR(c.GetQuadrantSum(Pair::Inertial, q), q == k.inertialQuadrant ? total : 0,
                        1e-4F)
                << "inertial " << q;
            EXPECT_NEAR(c.GetQuadrantSum(Pair::Gps, q), q == k.gpsQuadrant ? total : 0, 1e-4F)
                << "GPS " << q;
        }
        // Interleaved: inertial then GPS, quadrant by quadrant.
        EXPECT_EQ(c.m_quadrantSums[2 * (k.inertialQuadrant - 1)],
                  c.GetQuadrantSum(Pair::Inertial, k.inertialQuadrant));
        // Quadrant q of the inertial pair sits at index 2(q - 1) and that of the GPS pair one
        // after it, so quadrant 3 uses slots 4 and 5.
        EXPECT_EQ(c.m_quadrantSums[2 * (k.gpsQuadrant - 1) + 1],
                  c.GetQuadrantSum(Pair::Gps, k.gpsQuadrant));
    }
}

// A flag makes its pair mandatory: one missing channel empties the whole result, even when the
// other pair is complete, as in the second row.
TEST(CCalcoliGG, EachFlaggedPairNeedsBothItsChannels) {
    const Constant t(0.3F, 0.4F, 0.3F, 0.4F);
    struct Case {
        const char* what;
        int gps;
        int inertial;
        bool gpsLongitudinal;
        bool inertialLongitudinal;
        std::uint32_t count;
    };
    const Case cases[] = {
        {"GPS without its longitudinal channel", 1, 0, false, true, 0},
        {"both, GPS longitudinal missing", 1, 1, false, true, 0},
        {"inertial without its longitudinal channel", 0, 1, true, false, 0},
        {"neither flag", 0, 0, true, true, 0},
        {"inertial alone, the GPS pair missing is no matter", 0, 1, false, true, 100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CCalcoliGG c;
        c.m_useGps = k.gps;
        c.m_useInertial = k.inertial;
        // Both lateral channels are passed in each case, so a row differs by its flags and its
        // missing longitudinal channel.
        c.Compute(t["LatAcc"], k.inertialLongitudinal ? t["LonAcc"] : nullptr, t["GPS_LatAcc"],
                  k.gpsLongitudinal ? t["GPS_LonAcc"] : nullptr, t.segment);
        EXPECT_EQ(c.m_count, k.count);
        // The channel pointer is stored even when the compute ends with no samples.
        EXPECT_EQ(c.m_inertialLateralChannel, t["LatAcc"]);
    }
}

TEST(CCalcoliGG, TheReferenceChannelSetsTheTimeBaseAndLimitsTheCount) {
    // Inertial at 100 Hz for 10 s; GPS at 10 Hz, its lateral channel holding 6 s only.
    CLoadedTest t;
    // At 100 ms a sample, the 60 lateral values end at 6000 ms, while the 100 longitudinal ones
    // last the full 10 s.
    std::vector<float> lateral(1000), gpsLateral(60), gpsLongitudinal(100);
    for (std::size_t i = 0; i < lateral.size(); ++i) {
        // A ramp gives each sample its own value, so a later comparison shows which source sample
        // was read. This one and the GPS ramp both rise by 0.1 a second.
        lateral[i] = 0.001F * static_cast<float>(i);
    }
    for (std::size_t i = 0; i < gpsLateral.size(); ++i) {
        gpsLateral[i] = 0.01F * static_cast<float>(i);
    }
    ASSERT_TRUE(t.Fill(
        OneLap({Channel("LatAcc", lateral), Channel("LonAcc", std::vector<float>(1000, -0.1F)),
                Channel("GPS_LatAcc", gpsLateral, 2), Channel("GPS_LonAcc", gpsLongitudinal, 2)},
               10000),
        {"g", "g", "G", ""}));
    // The segment starts at 2000 ms, which is sample 20 of the GPS channels and sample 200 of the
    // inertial ones.
    CTLXTratto& s = t.AddSegment(2000, 8000);
    CCalcoliGG both;
    both.m_useGps = 1;
    both.m_useInertial = 1;
    both.Compute(CLoadedTest::Channel(s, "LatAcc"), CLoadedTest::Channel(s, "LonAcc"),
                 CLoadedTest::Channel(s, "GPS_LatAcc"), CLoadedTest::Channel(s, "GPS_LonAcc"), &s);
    // With both flags set the GPS lateral channel is the reference, so the period is its 100 ms
    // and not the inertial 10 ms.
    EXPECT_EQ(both.m_period, 100);
    EXPECT_EQ(both.m_frequency, 10);
    EXPECT_EQ(both.m_firstSampleTime, 2000U);
    // 80 visible samples, but only 60 - 20 left in the reference channel.
    EXPECT_EQ(both.m_count, 40U);
    EXPECT_EQ(both.m_unitTexts[0], "g");
    EXPECT_EQ(both.m_unitTexts[2], "G");
    // The inertial series on the GPS time base: sample 20 + i of 100 Hz at 2000 + 100 i ms.
    EXPECT_FLOAT_EQ(both.m_inertialLateral[5], lateral[250]);
    // Index 5 lies at 2000 + 5 x 100 = 2500 ms, which is sample 25 at 10 Hz.
    EXPECT_FLOAT_EQ(both.m_gpsLateral[5], gpsLateral[25]);
    CCalcoliGG inertial;
    inertial.m_useInertial = 1;
    // Without the GPS flag the inertial lateral channel becomes the reference: 8000 ms at 10 ms a
    // sample gives 800 samples.
    inertial.Compute(CLoadedTest::Channel(s, "LatAcc"), CLoadedTest::Channel(s, "LonAcc"), nullptr,
                     nullptr, &s);
    EXPECT_EQ(inertial.m_period, 10);
    EXPECT_EQ(inertial.m_count, 800U);
    EXPECT_EQ(inertial.m_unitTexts[2], "");
    // The series of an absent pair is still as long as the count and filled with zeros, so one
    // index fits each series.
    EXPECT_EQ(inertial.m_gpsLateral, vehicle::Series(800, 0.0F));
    // Past the reference channel's last sample: nothing.
    CTLXTratto& late = t.AddSegment(7000, 3000);
    CCalcoliGG past;
    past.m_useGps = 1;
    // The longitudinal channel still has data at 7000 ms. The lateral one ended at 6000 ms, and it
    // decides the count.
    past.Compute(nullptr, nullptr, CLoadedTest::Channel(late, "GPS_LatAcc"),
                 CLoadedTest::Channel(late, "GPS_LonAcc"), &late);
    EXPECT_EQ(past.m_count, 0U);
}

// A mapping scales the value from its range to the pixel span, adds 0.5, truncates and then adds
// the first pixel. The inertial lateral 0.5 on -2 .. 2 gives 2.5 / 4 x 400 = 250.
TEST(CCalcoliGG, MappingsUseEachSeriesRange) {
    const Constant t(0.5F, -1.0F, 1.5F, 2.0F);
    CCalcoliGG c;
    c.m_useGps = 1;
    c.m_useInertial = 1;
    c.m_inertialLateralRange = {-2.0F, 2.0F};
    c.m_inertialLongitudinalRange = {-2.0F, 2.0F};
    c.m_gpsLateralRange = {-2.0F, 2.0F};
    c.m_gpsLongitudinalRange = {1.0F, 1.0F};
    int pixel = -1;
    // Before a compute the mapping reports failure and leaves the caller's pixel alone, which the
    // -1 shows.
    EXPECT_FALSE(c.GpsLateralToPixel(500, 0, 400, pixel));
    EXPECT_EQ(pixel, -1);
    c.Compute(t["LatAcc"], t["LonAcc"], t["GPS_LatAcc"], t["GPS_LonAcc"], t.segment);
    ASSERT_EQ(c.m_count, 100U);
    ASSERT_TRUE(c.InertialLateralToPixel(500, 0, 400, pixel));
    EXPECT_EQ(pixel, 250);
    ASSERT_TRUE(c.InertialLongitudinalToPixel(500, 400, 0, pixel));
    EXPECT_EQ(pixel, 301); // 400 + trunc(-99.5): toward zero
    ASSERT_TRUE(c.GpsLateralToPixel(500, 0, 400, pixel));
    EXPECT_EQ(pixel, 350);
    // An empty range: the first pixel.
    ASSERT_TRUE(c.GpsLongitudinalToPixel(500, 400, 0, pixel));
    EXPECT_EQ(pixel, 400);
    // The time is far past the one second of samples, yet the lookup still gives a value of the
    // series instead of zero.
    EXPECT_FLOAT_EQ(c.ValueAtTime(c.m_gpsLateral, 12345), 1.5F);
}

TEST(CCalcoliGG, ALapOfTheGeneratedCarAgreesWithTheReference) {
    CLoadedTest t;
    ASSERT_TRUE(t.OpenCarSession());
    const vehicletest::SLapSpan lap = vehicletest::FirstFlyingLap();
    CTLXTratto& s = t.AddSegment(lap.startMs, lap.durationMs);
    // The two passes change the reference channel, and with it the period and the number of
    // samples compared.
    for (const int gps : {0, 1}) {
        SCOPED_TRACE(gps != 0 ? "GPS and inertial" : "inertial");
        CCalcoliGG c;
        c.m_useGps = gps;
        c.m_useInertial = 1;
        // The order matters, since Compute takes these by position below. The short names are the
        // keys under which the reference receives them.
        const std::vector<std::pair<const char*, CTLXMisura*>> inputs = {
            {"il", CLoadedTest::Channel(s, "LatAcc")},
            {"ig", CLoadedTest::Channel(s, "LonAcc")},
            {"gl", CLoadedTest::Channel(s, "GPS_LatAcc")},
            {"gg", CLoadedTest::Channel(s, "GPS_LonAcc")}};
        c.Compute(inputs[0].second, inputs[1].second, inputs[2].second, inputs[3].second, &s);
        ASSERT_GT(c.m_count, 100U);
        EXPECT_EQ(c.m_period, (gps != 0 ? inputs[2].second : inputs[0].second)->GetSamplePeriod());
        vehicletest::CNumpyReference ref;
        ref.Set("n", c.m_count);
        for (const auto& [name, channel] : inputs) {
            ASSERT_NE(channel, nullptr) << name;
            // The reference gets each channel resampled on the calculator's own start, period and
            // count, so both sides add up the same instants.
            ref.Input(name, vehicletest::ValuesOnTimeBase(*channel, c.m_firstSampleTime, c.m_period,
                                                          c.m_count));
        }
        std::string error;
        ASSERT_TRUE(ref.Run("gg", error)) << error;
        const std::vector<float> inertial = {c.m_inertialTotal, c.GetQuadrantSum(Pair::Inertial, 1),
                                             c.GetQuadrantSum(Pair::Inertial, 2),
                                             c.GetQuadrantSum(Pair::Inertial, 3),
                                             c.GetQuadrantSum(Pair::Inertial, 4)};
        // The GPS sums are compared on both passes: a GPS pair that is handed in gets summed even
        // with its flag at 0. The flag decides whether the pair is required and sets the time
        // base.
        const std::vector<float> gpsSums = {
            c.m_gpsTotal, c.GetQuadrantSum(Pair::Gps, 1), c.GetQuadrantSum(Pair::Gps, 2),
            c.GetQuadrantSum(Pair::Gps, 3), c.GetQuadrantSum(Pair::Gps, 4)};
        vehicletest::ExpectSeriesNear(inertial, ref.Output("inertial"), "inertial sums");
        vehicletest::ExpectSeriesNear(gpsSums, ref.Output("gps"), "GPS sums");
        // Sums above zero show that the agreement was not reached between two empty results. Both
        // quadrants checked have a negative longitudinal value.
        EXPECT_GT(c.GetQuadrantSum(Pair::Inertial, 3), 0.0F);
        EXPECT_GT(c.GetQuadrantSum(Pair::Gps, 1), 0.0F);
    }
}

} // namespace
