// The suspension calculator on segments of hand-built tests: the curve interpolation, the
// velocity with its first sample and its orientation from the reference speed, the damper and
// spring forces by hand, the pixel mappings, the filter raised and put back on a real session,
// and a whole damper channel against the numpy reference.

#include "vehicle/CCalcoliSospensioni.h"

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
using Curve = CCalcoliSospensioni::Curve;

namespace {

// These are rate codes, not frequencies; the hertz value is only in the name. A test's time
// arithmetic depends on it: at 100 Hz a sample lasts 10 ms, at 500 Hz 2 ms.
constexpr std::uint16_t kRate1Hz = 0;
constexpr std::uint16_t kRate10Hz = 2;
constexpr std::uint16_t kRate100Hz = 5;
constexpr std::uint16_t kRate500Hz = 7;
// A pass count outside 1 .. 10: the channel counts as filtered, its samples stay as given.
constexpr std::uint16_t kFilteredWithoutPasses = 15;

// The abscissas are 0 .. 12, yet travels of 50 or 100 mm still come out as gain x travel + offset,
// because the interpolation extends the end segments past the first and last point.
Curve Line(float gain, float offset = 0.0F) {
    Curve c{};
    for (int k = 0; k < 13; ++k) {
        c[static_cast<std::size_t>(k)] = {static_cast<float>(k), gain * k + offset};
    }
    return c;
}

// A one-lap test of a travel channel "Susp" (and optionally a reference speed "Speed"), with the
// travel marked filtered so that its samples stay exactly as given.
struct Travel {
    // The loaded test must live as long as the two pointers below are used: the segment belongs to
    // it, and the channel is looked up in that segment.
    CLoadedTest test;
    CTLXTratto* segment = nullptr;
    CTLXMisura* channel = nullptr;
    Travel(std::vector<float> travel, std::uint16_t rate, std::uint32_t durationMs,
           std::vector<float> speed = {}, std::uint16_t speedRate = kRate10Hz,
           std::uint32_t segmentStart = 0) {
        // "Susp" has to go in first: its index 0 is what the filter word below is written to, and
        // "Speed", when given, then gets index 1.
        std::vector<testsupport::HandChannel> channels = {Channel("Susp", std::move(travel), rate)};
        const bool withSpeed = !speed.empty();
        if (withSpeed) {
            channels.push_back(Channel("Speed", std::move(speed), speedRate));
        }
        testsupport::HandTest spec = OneLap(std::move(channels), durationMs);
        // The reference is the index of "Speed" in the channel list, and -1 means that the test
        // has no reference speed.
        spec.speedReference = withSpeed ? 1 : -1;
        // The checks here are EXPECT and not ASSERT because a fatal gtest assertion returns from
        // the function, which a constructor does not allow. A failed setup therefore does not stop
        // the test body.
        EXPECT_TRUE(test.Fill(spec));
        test.Test().GetChannelRecords()[0].SetFilterWord(kFilteredWithoutPasses);
        // The segment always runs to the end of the test: a start of 20 in 100 ms gives a length
        // of 80 ms.
        segment = &test.AddSegment(segmentStart, durationMs - segmentStart);
        channel = CLoadedTest::Channel(*segment, "Susp");
        EXPECT_NE(channel, nullptr);
    }
};

// With all three curves equal to y = x, the position is the raw travel and the forces are not
// scaled, so the expected values can be worked out from the samples alone. Tests that need another
// curve replace it after this call and before Compute.
void Identity(CCalcoliSospensioni& c) {
    c.m_wheelCurve = Line(1.0F);
    c.m_suspensionCurve = Line(1.0F);
    c.m_springCurve = Line(1.0F);
}

// The first two are values for the mode argument of Compute: advanced keeps the sign of the raw
// derivative, basic orients it from the reference speed. The third is a hint that forces a
// recomputation.
constexpr int kAdvanced = 1;
constexpr int kBasic = 0;
constexpr int kRedraw = 0;

} // namespace

TEST(CCalcoliSospensioni, InterpolatesThirteenPointCurves) {
    Curve descending{};
    for (int k = 0; k < 13; ++k) {
        // Here x runs 12 .. 0 while y runs 0 .. 36, so y = 3 x (12 - x): 9.5 gives 7.5, and -1,
        // past the last point, gives 39.
        descending[static_cast<std::size_t>(k)] = {12.0F - k, 3.0F * k};
    }
    Curve flat = Line(1.0F);
    for (auto& p : flat) {
        p.m_i = 4.0F;
    }
    Curve zigzag = Line(1.0F);
    // The abscissas become 0 .. 5, 2, 7 .. 12. The curve gives 0 even for x = 3, which lies on an
    // intact stretch: the order of the whole curve counts, not just that of the pair around x.
    zigzag[6].m_i = 2.0F;
    Curve step = Line(1.0F);
    // The points are now (3, 3), (4, 4), (4, 9), (6, 6). At x = 4 the answer must be 9 and not the
    // 4 that the pair 3 .. 4 would give at its upper end.
    step[5] = {4.0F, 9.0F}; // x 4 twice: 4 .. 4 is no pair, the next one (4 .. 6) is taken
    struct Case {
        const char* what;
        Curve curve;
        float x;
        float expected;
    };
    const Case cases[] = {
        {"identity inside", Line(1.0F), 5.5F, 5.5F},
        {"y = 2x past the last point", Line(2.0F), 13.0F, 26.0F},
        {"y = 2x before the first point", Line(2.0F), -1.0F, -2.0F},
        {"descending abscissas", descending, 9.5F, 7.5F},
        {"descending past the last point", descending, -1.0F, 39.0F},
        {"all abscissas equal", flat, 4.0F, 0.0F},
        {"abscissas neither rising nor falling", zigzag, 3.0F, 0.0F},
        {"equal neighbours take the next pair", step, 4.0F, 9.0F},
        {"after the equal neighbours", step, 5.0F, 9.0F + (5.0F - 4.0F) * (6.0F - 9.0F) / 2.0F},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_FLOAT_EQ(CCalcoliSospensioni::InterpolateCurve13(k.x, k.curve), k.expected);
    }
}

TEST(CCalcoliSospensioni, StartsWithItsDefaults) {
    const CCalcoliSospensioni c;
    EXPECT_EQ(c.m_count, 0U);
    EXPECT_TRUE(c.m_needsRecompute);
    EXPECT_EQ(c.m_positionRange.maximum, 100.0F);
    EXPECT_EQ(c.m_velocityRange.minimum, -100.0F);
    EXPECT_EQ(c.m_totalForceRange.maximum, 1000.0F);
    EXPECT_EQ(c.m_positiveTransition, 20.0F);
    EXPECT_EQ(c.m_negativeTransition, 20.0F);
    EXPECT_EQ(c.GetHistogram().GetBinCapacity(), 31);
    // A cursor hint normally keeps the series, but a new object has none yet, so even this hint
    // must ask for a computation.
    EXPECT_TRUE(c.NeedsRecompute(CCalcoliSospensioni::kHintCursorMoved));
}

// The planted value 99 tells a kept series from a recomputed one, since these samples cannot
// produce it at that place. A cursor hint must leave it, and a redraw must overwrite it with (1 -
// 0) x 500 = 500.
TEST(CCalcoliSospensioni, KeepsItsSeriesOnCursorAndZoomHints) {
    Travel t({0, 1, 3, 6, 10, 15, 21, 28, 36, 45}, kRate500Hz, 20);
    CCalcoliSospensioni c;
    Identity(c);
    c.Compute(t.channel, t.segment, kAdvanced, 0, 0, kRedraw);
    ASSERT_GT(c.m_count, 0U);
    EXPECT_FALSE(c.m_needsRecompute);
    for (const int hint : {1, 4}) {
        SCOPED_TRACE(hint);
        EXPECT_FALSE(c.NeedsRecompute(hint));
    }
    // Hints outside the two above lead to a recomputation, including 19, which has the bit of hint
    // 1 set: hints are compared as whole values, not as bit masks.
    for (const int hint : {0, 2, 8, 19}) {
        SCOPED_TRACE(hint);
        EXPECT_TRUE(c.NeedsRecompute(hint));
    }
    c.m_velocity[1] = 99.0F;
    c.Compute(t.channel, t.segment, kAdvanced, 0, 0, CCalcoliSospensioni::kHintCursorMoved);
    EXPECT_EQ(c.m_velocity[1], 99.0F);
    c.Compute(t.channel, t.segment, kAdvanced, 0, 0, kRedraw);
    EXPECT_EQ(c.m_velocity[1], 500.0F);
}

// Codes 0, 2 and 3 are front wheels, and 1, 4 and 5 are rear ones. The orientation test relies on
// this when it takes wheel 0 as a front wheel and wheel 5 as a rear one.
TEST(CCalcoliSospensioni, FrontWheelsByCode) {
    CCalcoliSospensioni c;
    const bool front[] = {true, false, true, true, false, false};
    for (int code = 0; code < 6; ++code) {
        SCOPED_TRACE(code);
        c.m_wheelCode = code;
        EXPECT_EQ(c.IsFrontWheel(), front[code]);
    }
}

TEST(CCalcoliSospensioni, DerivesTheVelocityWithItsFirstSample) {
    // Every 2 ms: differences 1, 2, 3 ... mm give 500, 1000, 1500 ... mm/s.
    const std::vector<float> travel = {0, 1, 3, 6, 10, 15, 21, 28, 36, 45};
    {
        SCOPED_TRACE("window at the channel's start");
        Travel t(travel, kRate500Hz, 20);
        CCalcoliSospensioni c;
        Identity(c);
        c.Compute(t.channel, t.segment, kAdvanced, 0, 0, kRedraw);
        ASSERT_GE(c.m_count, 4U);
        EXPECT_EQ(c.m_windowStart, 0U);
        // The first sample has no predecessor, so it gets half of the second velocity: 500 / 2 =
        // 250. From the second on, each value is the difference to the sample before it times 500.
        const float expected[] = {250, 500, 1000, 1500};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(c.m_velocity[static_cast<std::size_t>(i)], expected[i]) << i;
        }
    }
    {
        SCOPED_TRACE("window from 4 ms: the sample before it");
        // The segment starts at 4 ms, which is sample 2 (3 mm). Sample 1 (1 mm) lies outside the
        // window but exists in the channel, so the first velocity is a true difference and not the
        // halved value.
        Travel t(travel, kRate500Hz, 20, {}, kRate10Hz, 4);
        CCalcoliSospensioni c;
        Identity(c);
        c.Compute(t.channel, t.segment, kAdvanced, 0, 0, kRedraw);
        ASSERT_GE(c.m_count, 2U);
        EXPECT_EQ(c.m_windowStart, 4U);
        EXPECT_FLOAT_EQ(c.m_position[0], 3.0F);
        EXPECT_FLOAT_EQ(c.m_velocity[0], 1000.0F); // (3 - 1) x 500
        EXPECT_FLOAT_EQ(c.m_velocity[1], 1500.0F);
    }
}

TEST(CCalcoliSospensioni, OrientsTheVelocityFromTheReferenceSpeed) {
    // One second: the speed rises for half a second and falls; the travel is high while it
    // rises and low while it falls (a cosine from 80 to 20 mm).
    std::vector<float> speed = {10, 12, 14, 16, 18, 20, 17, 14, 11, 8};
    std::vector<float> travel(100);
    for (std::size_t i = 0; i < travel.size(); ++i) {
        // The travel falls through the whole second, so the raw velocity keeps one sign and a
        // wrong orientation shows in every moving sample.
        travel[i] = 50.0F + 30.0F * static_cast<float>(std::cos(3.14159265 * i / 100.0));
    }
    struct Case {
        int wheel;
        int reboundPositive;
        bool negated;
    };
    // Falling speed, lower travel: a front wheel whose raw derivative has bump positive is
    // negated for "bump" and kept for "rebound"; a rear wheel the other way round.
    const Case cases[] = {{0, 0, true}, {0, 1, false}, {5, 0, false}, {5, 1, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(::testing::Message() << "wheel " << k.wheel << " flag " << k.reboundPositive);
        Travel t(travel, kRate100Hz, 1000, speed, kRate10Hz);
        CCalcoliSospensioni raw;
        Identity(raw);
        // The advanced run supplies the unoriented derivative for the same wheel. The basic run
        // below must equal it or its exact negative.
        raw.Compute(t.channel, t.segment, kAdvanced, k.wheel, 0, kRedraw);
        CCalcoliSospensioni c;
        Identity(c);
        c.m_reboundPositive = k.reboundPositive;
        c.Compute(t.channel, t.segment, kBasic, k.wheel, 0, kRedraw);
        ASSERT_EQ(c.m_count, raw.m_count);
        ASSERT_GT(c.m_count, 10U);
        const float sign = k.negated ? -1.0F : 1.0F;
        for (std::size_t i = 0; i < c.m_count; ++i) {
            // Exact equality is right here: changing the sign of a float rounds nothing, so
            // orientation must not alter the magnitude.
            ASSERT_EQ(c.m_velocity[i], sign * raw.m_velocity[i]) << i;
        }
        // This confirms the premise of the case table, a negative raw velocity in the middle of
        // the window. Without it the signs above could agree for the wrong reason.
        EXPECT_LT(raw.m_velocity[50], 0.0F); // the travel falls
    }
}

TEST(CCalcoliSospensioni, OrientsNothingWhenTheReferenceCannotTell) {
    std::vector<float> travel(40);
    for (std::size_t i = 0; i < travel.size(); ++i) {
        // The differences are 0.25, 0.75, 1.25 ... mm, so the velocities grow from sample to
        // sample and a shift by one sample would be noticed.
        travel[i] = static_cast<float>(i * i) * 0.25F;
    }
    {
        SCOPED_TRACE("10 Hz reference, 40 samples at 500 Hz: no reference step in the window");
        // A 10 Hz reference has a sample every 100 ms and the window lasts 80 ms, so there is no
        // change of speed to orient by.
        Travel t(travel, kRate500Hz, 80, {10, 20}, kRate10Hz);
        CCalcoliSospensioni c;
        Identity(c);
        c.Compute(t.channel, t.segment, kBasic, 0, 0, kRedraw);
        ASSERT_GE(c.m_count, 3U);
        // With a reference speed present the first velocity stays 0. The rule of halving the
        // second one would give 62.5 here; it applies in the block below, where no reference
        // exists.
        EXPECT_EQ(c.m_velocity[0], 0.0F);
        EXPECT_FLOAT_EQ(c.m_velocity[1], 0.25F * 500.0F);
        EXPECT_FLOAT_EQ(c.m_velocity[2], 0.75F * 500.0F);
    }
    {
        SCOPED_TRACE("no reference speed: derived as in advanced mode");
        Travel t(travel, kRate500Hz, 80);
        CCalcoliSospensioni basic;
        Identity(basic);
        basic.Compute(t.channel, t.segment, kBasic, 0, 0, kRedraw);
        CCalcoliSospensioni advanced;
        Identity(advanced);
        advanced.Compute(t.channel, t.segment, kAdvanced, 0, 0, kRedraw);
        ASSERT_EQ(basic.m_count, advanced.m_count);
        for (std::size_t i = 0; i < basic.m_count; ++i) {
            ASSERT_EQ(basic.m_velocity[i], advanced.m_velocity[i]) << i;
        }
        EXPECT_FLOAT_EQ(basic.m_velocity[0], 0.5F * basic.m_velocity[1]);
    }
}

TEST(CCalcoliSospensioni, DamperForceByZone) {
    // One sample a second: the travel's differences are the speeds 50, 20, 30, 0, -5, -40 mm/s.
    const std::vector<float> travel = {0, 50, 70, 100, 100, 95, 55, 55};
    // Each entry belongs to the travel sample one place later: 50 is the step from 0 to 50. The
    // speed 30 sits exactly on the upper transition and still uses the low zone, 11.3 x 30 + 42.2
    // = 381.2, where the high zone would give 383.5.
    const float speeds[] = {50, 20, 30, 0, -5, -40};
    // Transitions +30 and -10, the default law, by hand: 2.6 x 50 + 305.5, 11.3 x 20 + 42.2,
    // 11.3 x 30 + 42.2, 0 + 42.2, -15.3 x 5 + 42.2, -3.9 x 40 - 71.4.
    const float byHand[] = {435.5F, 268.2F, 381.2F, 42.2F, -34.3F, -227.4F};
    struct Case {
        const char* what;
        Curve wheel;
        float ratio;
    };
    // When the wheel moves twice as far as the sensor, both forces shrink by the square root of
    // 1/2: 435.5 becomes about 307.9. The velocity does not change with the wheel curve, so the
    // same speeds are expected in both cases.
    const Case cases[] = {{"identity curves", Line(1.0F), 1.0F},
                          {"wheel twice the sensor", Line(2.0F), std::sqrt(0.5F)}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Travel t(travel, kRate1Hz, 8000);
        CCalcoliSospensioni c;
        Identity(c);
        c.m_wheelCurve = k.wheel;
        // A slope of 10 makes the spring force easy to tell from the travel: 50 mm gives 500
        // before the ratio.
        c.m_springCurve = Line(10.0F);
        c.m_positiveTransition = 30.0F;
        c.m_negativeTransition = -10.0F;
        c.Compute(t.channel, t.segment, kAdvanced, 0, 0, kRedraw);
        ASSERT_GE(c.m_count, 7U);
        // The loop checks samples 1 .. 6, hence the count of at least 7 above. Sample 0 is left
        // out because its velocity is the halved 25, which is not in the table.
        for (std::size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(speeds[i]);
            ASSERT_EQ(c.m_velocity[i + 1], speeds[i]);
            EXPECT_NEAR(c.m_damperForce[i + 1], byHand[i] * k.ratio, 1e-3);
            const float spring = 10.0F * travel[i + 1] * k.ratio;
            EXPECT_NEAR(c.m_springForce[i + 1], spring, 1e-3);
            // The total is the sum of two forces that were each allowed 1e-3, so its tolerance is
            // twice that.
            EXPECT_NEAR(c.m_totalForce[i + 1], byHand[i] * k.ratio + spring, 2e-3);
        }
    }
}

// The flag changes the force but not the stored velocity: the speed is negated only to select the
// zone and evaluate its line. At 50 mm/s the force is therefore 3.9 x (-50) - 71.4 = -266.4, where
// the plain case gives 435.5.
TEST(CCalcoliSospensioni, ReboundPositiveChoosesTheZonesOfTheNegatedSpeed) {
    const std::vector<float> travel = {0, 50, 70, 100, 100, 95, 55, 55};
    Travel t(travel, kRate1Hz, 8000);
    CCalcoliSospensioni c;
    Identity(c);
    c.m_positiveTransition = 30.0F;
    c.m_negativeTransition = -10.0F;
    c.m_reboundPositive = 1;
    c.Compute(t.channel, t.segment, kAdvanced, 0, 0, kRedraw);
    ASSERT_GE(c.m_count, 7U);
    EXPECT_EQ(c.m_velocity[1], 50.0F); // advanced mode keeps the raw sign
    EXPECT_NEAR(c.m_damperForce[1], -3.9F * 50.0F - 71.4F, 1e-3); // -50: high negative
    EXPECT_NEAR(c.m_damperForce[6], 2.6F * 40.0F + 305.5F, 1e-3); // +40: high positive
    EXPECT_NEAR(c.m_damperForce[5], 11.3F * 5.0F + 42.2F, 1e-3);  // +5: low positive
}

TEST(CCalcoliSospensioni, MapsSeriesToPixels) {
    Travel t({0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, kRate100Hz, 100);
    CCalcoliSospensioni c;
    Identity(c);
    c.Compute(t.channel, t.segment, kAdvanced, 0, 0, kRedraw);
    ASSERT_GE(c.m_count, 9U);
    // It starts as true so that the check for false below proves that the call wrote it.
    bool pastEnd = true;
    int pixel = -1;
    // Range 0 .. 100 on pixels 200 (bottom) .. 100 (top): -1 pixel a unit, and
    // trunc(-25 + 0.5) = -24 from the bottom.
    EXPECT_TRUE(c.SetPositionPixelMapping(25, pixel, 200, 100, pastEnd));
    // 25 ms lies halfway between the samples 20 and 30, so the value is 25 and the pixel 200 - 24
    // = 176. This call also stores the mapping that PositionToPixel uses in the loop below.
    EXPECT_EQ(pixel, 176);
    EXPECT_FALSE(pastEnd);
    struct Case {
        const char* what;
        float value;
        int expected;
    };
    // An inside value of 30 gives trunc(-30 + 0.5) = -29, so 171. Values outside the range stop at
    // the nearer end, infinities included, and a NaN goes to the bottom pixel.
    const Case cases[] = {{"inside", 30.0F, 171},
                          {"above the top", 250.0F, 100},
                          {"below the bottom", -40.0F, 200},
                          {"not a number", std::numeric_limits<float>::quiet_NaN(), 200},
                          {"plus infinity", std::numeric_limits<float>::infinity(), 100},
                          {"minus infinity", -std::numeric_limits<float>::infinity(), 200}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Sample 3 lies exactly at 30 ms, so the planted value is read without blending in a
        // neighbour.
        c.m_position[3] = k.value;
        EXPECT_TRUE(c.PositionToPixel(30, pixel, pastEnd));
        EXPECT_EQ(pixel, k.expected);
    }
    // With equal limits no scale can be formed: the setter reports failure but still writes the
    // bottom pixel.
    c.m_velocityRange = {5.0F, 5.0F};
    pixel = -1;
    EXPECT_FALSE(c.SetVelocityPixelMapping(30, pixel, 200, 100, pastEnd));
    EXPECT_EQ(pixel, 200) << "an empty range: the bottom pixel";
    // Swapping with an empty temporary removes this one series while the sample count stays. That
    // differs from having no samples at all, where the setter writes the bottom pixel.
    vehicle::Series().swap(c.m_springForce);
    pixel = -1;
    EXPECT_FALSE(c.SetSpringForcePixelMapping(30, pixel, 200, 100, pastEnd));
    EXPECT_EQ(pixel, -1) << "a missing series leaves the pixel";
    EXPECT_FALSE(c.SpringForceToPixel(30, pixel, pastEnd));
}

TEST(CCalcoliSospensioni, ReadsSeriesAtTimes) {
    Travel t({0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, kRate100Hz, 100, {}, kRate10Hz, 20);
    CCalcoliSospensioni c;
    Identity(c);
    c.Compute(t.channel, t.segment, kAdvanced, 0, 0, kRedraw);
    ASSERT_EQ(c.m_windowStart, 20U);
    ASSERT_GE(c.m_count, 3U);
    bool pastEnd = true;
    // A time before the window start of 20 ms is held at the first sample, travel 20, and does not
    // count as past the end.
    EXPECT_FLOAT_EQ(c.ValueAtTime(c.m_position, 5, pastEnd), 20.0F);
    EXPECT_FALSE(pastEnd);
    // 35 ms lies halfway between the samples at 30 and 40 ms, whose values are 30 and 40.
    EXPECT_FLOAT_EQ(c.ValueAtTime(c.m_position, 35, pastEnd), 35.0F);
    EXPECT_FALSE(pastEnd);
    (void)c.ValueAtTime(c.m_position, 20 + 10 * c.m_count, pastEnd);
    // The time asked for is one period after the last sample. That is the first time reported as
    // past the end.
    EXPECT_TRUE(pastEnd);
    // Both neighbours of 45 ms have the velocity 10 mm x 100 = 1000 mm/s, so interpolating between
    // them changes nothing.
    EXPECT_FLOAT_EQ(c.VelocityAtTime(45), 1000.0F);
    CCalcoliSospensioni empty;
    EXPECT_EQ(empty.ValueAtTime(empty.m_position, 0, pastEnd), 0.0F);
    int pixel = -1;
    EXPECT_FALSE(empty.SetPositionPixelMapping(0, pixel, 200, 100, pastEnd));
    EXPECT_EQ(pixel, 200);
}

// The expected pixels come from the calculator's own single-time calls, the setter for the first
// time and the mapper for the rest. MapTrace must return the same pixels in one pass, stop at the
// same place and leave the same scale behind.
TEST(CCalcoliSospensioni, MapTraceGivesTheSettersAndMappersPixels) {
    Travel t({0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, kRate100Hz, 100, {}, kRate10Hz, 20);
    CCalcoliSospensioni c;
    Identity(c);
    c.Compute(t.channel, t.segment, kAdvanced, 0, 0, kRedraw);
    ASSERT_EQ(c.m_windowStart, 20U);
    ASSERT_GE(c.m_count, 6U);
    // The NaN sits at 40 ms and the infinity at 60 ms, so the times 33, 38, 47 and 61 reach them
    // only through interpolation with a neighbour.
    c.m_position[2] = std::numeric_limits<float>::quiet_NaN();
    c.m_position[4] = std::numeric_limits<float>::infinity();
    c.m_velocityRange = {5.0F, 5.0F};
    vehicle::Series().swap(c.m_springForce);
    using Series = CCalcoliSospensioni::TraceSeries;
    const std::uint32_t end = 20 + 10 * c.m_count;
    // The times are deliberately unsorted, with 38 after 61: each one is located by itself, and
    // the output keeps the order of the input.
    const std::vector<std::uint32_t> inside = {0, 20, 25, 33, 47, 61, 38, 95};
    std::vector<std::uint32_t> pastEnd = inside;
    // The end time goes in at index 4, followed by 30, which is inside the window again. Just 4
    // pixels may result, because the trace ends at the first time past the end instead of skipping
    // it.
    pastEnd.insert(pastEnd.begin() + 4, {end, 30});
    struct Case {
        const char* what;
        Series series;
        const std::vector<std::uint32_t>* times;
        std::size_t expected;
    };
    const Case cases[] = {
        {"before, on and between samples, NaN and infinity", Series::Position, &inside, 8},
        {"stops at the first time past the end", Series::Position, &pastEnd, 4},
        {"the damper force", Series::DamperForce, &inside, 8},
        {"an empty range", Series::Velocity, &inside, 0},
        {"a missing series", Series::SpringForce, &inside, 0},
        {"no times", Series::TotalForce, nullptr, 0},
    };
    // The setters work out the scale from the range and the two end pixels and store it. The total
    // force is handled after the switch, so every path returns a value.
    const auto setter = [&](Series s, std::uint32_t time, int& pixel, bool& past) {
        switch (s) {
        case Series::Position:
            return c.SetPositionPixelMapping(time, pixel, 300, 40, past);
        case Series::Velocity:
            return c.SetVelocityPixelMapping(time, pixel, 300, 40, past);
        case Series::DamperForce:
            return c.SetDamperForcePixelMapping(time, pixel, 300, 40, past);
        case Series::SpringForce:
            return c.SetSpringForcePixelMapping(time, pixel, 300, 40, past);
        case Series::TotalForce:
            break;
        }
        return c.SetTotalForcePixelMapping(time, pixel, 300, 40, past);
    };
    // The mappers take no end pixels: they reuse the scale that the last setter stored, so they
    // are valid only after a successful setter of the same series.
    const auto mapper = [&](Series s, std::uint32_t time, int& pixel, bool& past) {
        switch (s) {
        case Series::Position:
            return c.PositionToPixel(time, pixel, past);
        case Series::Velocity:
            return c.VelocityToPixel(time, pixel, past);
        case Series::DamperForce:
            return c.DamperForceToPixel(time, pixel, past);
        case Series::SpringForce:
            return c.SpringForceToPixel(time, pixel, past);
        case Series::TotalForce:
            break;
        }
        return c.TotalForceToPixel(time, pixel, past);
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<std::uint32_t> times =
            k.times != nullptr ? *k.times : std::vector<std::uint32_t>{};
        // One time at a time: the setter for the first, the mapper after it.
        std::vector<int> expected;
        // The setter runs only while nothing has been collected, and a failure ends the loop, so
        // it is called at most once per case.
        for (std::uint32_t time : times) {
            int pixel = 0;
            bool past = false;
            if (!(expected.empty() ? setter(k.series, time, pixel, past)
                                   : mapper(k.series, time, pixel, past)) ||
                past) {
                break;
            }
            expected.push_back(pixel);
        }
        ASSERT_EQ(expected.size(), k.expected);
        // The scale left by the single-time calls is saved and replaced by 7. A MapTrace that
        // yields pixels must restore the saved scale, and one that yields none must leave the 7
        // alone.
        const float scale = c.m_pixelScale;
        c.m_pixelScale = 7.0F;
        std::vector<CCalcoliSospensioni::SSampleSpot> spots;
        // Locating depends on the times and not on the series, so the spots are worked out first
        // and then handed to MapTrace with the series to draw.
        c.LocateTimes(times, spots);
        // The output needs one place for each time before the call. It is cut to the returned
        // count afterwards, so that leftover -1 entries do not enter the comparison.
        std::vector<int> pixels(times.size(), -1);
        const std::size_t count = c.MapTrace(k.series, spots, 300, 40, pixels);
        pixels.resize(count);
        EXPECT_EQ(pixels, expected);
        EXPECT_EQ(c.m_pixelScale, k.expected > 0 ? scale : 7.0F) << "the mapping kept";
    }
}

TEST(CCalcoliSospensioni, FormatsTheCursorVelocity) {
    Travel t({0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, kRate100Hz, 100);
    CCalcoliSospensioni c;
    Identity(c);
    c.Compute(t.channel, t.segment, kAdvanced, 0, 0, kRedraw);
    c.UpdateCursorTexts();
    // The cursor at the first sample: half the second sample's 1000 mm/s.
    EXPECT_EQ(t.segment->GetCursorTime(), 0U);
    EXPECT_EQ(c.m_cursorVelocityText, "500.00");
    EXPECT_EQ(c.m_cursorPositionText, t.channel->GetValueText());
}

// Compute filters an unfiltered channel for its own use and then restores it. The test checks both
// sides: samples, filter code and modified flag end as they began, while the position series
// differs from the raw samples.
TEST(CCalcoliSospensioni, FiltersAnUnfilteredChannelAndPutsItBack) {
    CLoadedTest session;
    ASSERT_TRUE(session.OpenCarSession());
    const vehicletest::SLapSpan lap = vehicletest::FirstFlyingLap();
    CTLXTratto& segment = session.AddSegment(lap.startMs, 2000);
    CTLXMisura* channel = nullptr;
    for (int i = 0; i < segment.GetChannelCopyCount() && channel == nullptr; ++i) {
        CTLXMisura* m = segment.GetMisura(i);
        // A filter code below 1 marks a channel as unfiltered. The sample minimum passes over
        // channels too short to be useful here.
        if (m != nullptr && m->GetFilterCode() < 1 && m->GetSampleCount() > 100) {
            channel = m;
        }
    }
    ASSERT_NE(channel, nullptr);
    // This must be a copy: the channel's own samples are what Compute may change and has to put
    // back.
    const std::vector<float> before(channel->GetSamples().begin(), channel->GetSamples().end());
    const int filter = channel->GetFilterCode();
    // The flag is cleared first so that a modification left behind by the temporary filtering
    // would show.
    session.Test().SetModified(0);
    CCalcoliSospensioni c;
    Identity(c);
    c.Compute(channel, &segment, kAdvanced, 0, 0, kRedraw);
    ASSERT_GT(c.m_count, 0U);
    EXPECT_EQ(channel->GetFilterCode(), filter);
    EXPECT_EQ(session.Test().GetModified(), 0);
    const std::vector<float> after(channel->GetSamples().begin(), channel->GetSamples().end());
    EXPECT_EQ(after, before);
    // The travel was taken from the filtered samples.
    const std::size_t from = c.m_windowStart / c.m_period;
    // With identity curves the position is the travel itself, so a single sample that differs from
    // the raw one proves that filtered values were used.
    bool differs = false;
    for (std::size_t i = 0; i < c.m_count && !differs; ++i) {
        differs = c.m_position[i] != before[from + i];
    }
    EXPECT_TRUE(differs);
}

TEST(CCalcoliSospensioni, AWholeDamperChannelMatchesTheNumpyReference) {
    // Two seconds at 500 Hz: travel of two tones, curves with a bend.
    std::vector<float> travel(1000);
    for (std::size_t i = 0; i < travel.size(); ++i) {
        const double s = static_cast<double>(i) / 500.0;
        // The travel stays within 6 +/- 3, so between 3 and 9, inside the abscissas 0 .. 12 of the
        // curves. This test therefore exercises the inner segments and not the extrapolation.
        travel[i] = static_cast<float>(6.0 + 2.5 * std::sin(2 * 3.14159265 * 3 * s) +
                                       0.5 * std::sin(2 * 3.14159265 * 17 * s));
    }
    Travel t(travel, kRate500Hz, 2000);
    CCalcoliSospensioni c;
    for (int k = 0; k < 13; ++k) {
        const auto kk = static_cast<std::size_t>(k);
        const float x = static_cast<float>(k);
        // Quadratic ordinates give each of the 12 segments its own slope, so taking a neighbouring
        // segment would change the result.
        c.m_wheelCurve[kk] = {x, 1.5F * x + 0.05F * x * x};
        c.m_suspensionCurve[kk] = {x, 0.8F * x + 0.02F * x * x};
        c.m_springCurve[kk] = {x, 20.0F * x + 3.0F * x * x};
    }
    c.m_positiveTransition = 30.0F;
    c.m_negativeTransition = -10.0F;
    c.m_velocityRange = {-1500.0F, 1500.0F};
    // The thresholds are set after the velocity range and before Compute, so that the samples are
    // counted in classes that match the vmin and vmax given to the reference.
    c.SetHistogramThresholds();
    c.Compute(t.channel, t.segment, kAdvanced, 0, 0, kRedraw);
    ASSERT_EQ(c.m_count, 1000U);

    vehicletest::CNumpyReference ref;
    ref.Set("n", c.m_count);
    ref.Set("period", c.m_period);
    ref.Set("ptrans", c.m_positiveTransition);
    ref.Set("ntrans", c.m_negativeTransition);
    ref.Set("vmin", c.m_velocityRange.minimum);
    ref.Set("vmax", c.m_velocityRange.maximum);
    // The order matters: high positive, low positive, low negative, high negative is the index
    // order of the coefficient array. The reference receives the calculator's own coefficients, so
    // the comparison is about the formulas and not about the default numbers.
    const char* zones[] = {"hp", "lp", "ln", "hn"};
    for (std::size_t z = 0; z < 4; ++z) {
        ref.Set(std::string(zones[z]) + "_gain", c.m_damperCoefficients[z].gain);
        ref.Set(std::string(zones[z]) + "_offset", c.m_damperCoefficients[z].offset);
    }
    ref.Input("pos", travel);
    // A curve is split into separate x and y lists, in point order, because the reference takes
    // each array under its own name.
    const auto input = [&](const std::string& x, const std::string& y, const Curve& curve) {
        std::vector<float> xs;
        std::vector<float> ys;
        for (const auto& p : curve) {
            xs.push_back(p.m_i);
            ys.push_back(p.m_j);
        }
        ref.Input(x, xs);
        ref.Input(y, ys);
    };
    input("wx", "wy", c.m_wheelCurve);
    input("sx", "sy", c.m_suspensionCurve);
    input("fx", "fy", c.m_springCurve);
    std::string error;
    ASSERT_TRUE(ref.Run("suspension", error)) << error;
    vehicletest::ExpectSeriesNear(c.m_velocity, ref.Output("velocity"), "velocity");
    vehicletest::ExpectSeriesNear(c.m_damperForce, ref.Output("damper"), "damper force");
    vehicletest::ExpectSeriesNear(c.m_springForce, ref.Output("spring"), "spring force");
    vehicletest::ExpectSeriesNear(c.m_totalForce, ref.Output("total"), "total force");
    const std::vector<double> counts = ref.Output("counts");
    // The size is asserted first because the loop below indexes 31 classes, the histogram's
    // default capacity.
    ASSERT_EQ(counts.size(), 31U);
    for (int i = 0; i < 31; ++i) {
        EXPECT_EQ(c.GetHistogram().GetBinCount(i), static_cast<int>(counts[i])) << "class " << i;
    }
}

// With a count of 0 nothing is divided or indexed: the setter returns false with the bottom pixel,
// and a velocity read gives 0.
TEST(CCalcoliSospensioni, AWindowWithoutSamplesLeavesNoSeries) {
    // 10 samples at 100 Hz cover 100 ms of a one-second lap; the segment starts at 500 ms.
    Travel t({0, 10, 20, 30, 40, 50, 60, 70, 80, 90}, kRate100Hz, 1000, {}, kRate10Hz, 500);
    CCalcoliSospensioni c;
    Identity(c);
    c.Compute(t.channel, t.segment, kAdvanced, 0, 0, kRedraw);
    EXPECT_EQ(c.m_count, 0U);
    EXPECT_FALSE(c.HasSeries());
    EXPECT_TRUE(c.m_position.empty());
    int pixel = -1;
    bool pastEnd = false;
    EXPECT_FALSE(c.SetDamperForcePixelMapping(600, pixel, 200, 100, pastEnd));
    EXPECT_EQ(pixel, 200);
    EXPECT_EQ(c.VelocityAtTime(-1), 0.0F);
}

TEST(CCalcoliSospensioni, SamplesThatAreNoNumbersComputeWithoutHarm) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> travel(100, 50.0F);
    // One missing travel sample spoils two differences, the one into it (10) and the one out of it
    // (11). The rest of the travel is constant, so the other velocities are 0.
    travel[10] = nan;
    // The reference speed has a NaN too, at 500 ms, so the orientation step of basic mode also
    // meets a value that is no number.
    const std::vector<float> speed = {10, 12, 14, 16, 18, nan, 17, 14, 11, 8};
    Travel t(travel, kRate100Hz, 1000, speed, kRate10Hz);
    CCalcoliSospensioni c;
    Identity(c);
    c.SetHistogramThresholds();
    c.Compute(t.channel, t.segment, kBasic, 0, 0, kRedraw);
    ASSERT_EQ(c.m_count, 100U);
    EXPECT_TRUE(std::isnan(c.m_velocity[10]));
    EXPECT_TRUE(std::isnan(c.m_velocity[11]));
    // A velocity of 0 far from sample 10 shows that the NaN does not spread along the series.
    EXPECT_EQ(c.m_velocity[50], 0.0F);
    // The two velocities that are no numbers are counted in no class.
    EXPECT_EQ(c.GetHistogram().GetSampleCount(), 98);
}
