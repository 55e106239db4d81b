/*
 * Checks the numbers a formula produces when it is run over the sampled channels of a test. Input
 * rows are added to a fake test, Run appends a result row carrying the formula, and CompileForTest
 * compiles that formula and fills the row, bringing inputs to the result's period first. Several
 * tests use a period of 1000 ms because smoothing then changes nothing, and laps are added where
 * time and integrals have to restart. The last test runs the engine's own default set on constant
 * channels.
 */
#include "channels/CMatematica.h"

#include "channels/CUnitPreferences.h"
#include "support/FakeMathTest.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using testsupport::FakeMathTest;
using testsupport::TempDir;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The moving average as defined for the filters, written plainly: every element with k
// neighbours on both sides becomes the mean of those 2k + 1 elements of the input.
void NaiveMovingAverage(std::vector<float>& v, int k) {
    const int n = static_cast<int>(v.size());
    if (n < k + 2) {
        return;
    }
    // The sums read this untouched copy; reading v would mix already averaged elements into later
    // means.
    const std::vector<float> in = v;
    for (int i = k; i < n - k; ++i) {
        double sum = 0.0;
        for (int j = i - k; j <= i + k; ++j) {
            sum += in[static_cast<std::size_t>(j)];
        }
        v[static_cast<std::size_t>(i)] = static_cast<float>(sum / (2 * k + 1));
    }
}

std::vector<float> Ramp(std::size_t n, float start, float step) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        v[i] = start + step * static_cast<float>(i);
    }
    return v;
}

class MathEvaluation : public ::testing::Test {
protected:
    // Without preferences the bike functions give the same metric results as a default
    // CUnitPreferences.
    MathEvaluation() : m_engine(nullptr, m_dir.Path()) {}

    // Adds a row holding the formula to the test and computes it. The row starts filled with
    // a sentinel, so untouched samples show.
    std::vector<float> Run(FakeMathTest& test, const std::string& formula, int32_t periodMs,
                           std::size_t count, bool expectOk = true) {
        // Each call appends a new row, so one test object can serve several formulas and earlier
        // results stay in it. The period and count belong to the result row and need not match
        // those of the inputs.
        const int row =
            test.AddRow("Result", periodMs, std::vector<float>(count, kSentinel), formula);
        EXPECT_EQ(m_engine.CompileForTest(test, row), expectOk) << formula;
        return test.Samples(row);
    }

    static constexpr float kSentinel = -12345.0f;
    TempDir m_dir;
    CMatematica m_engine;
};

} // namespace

TEST_F(MathEvaluation, DivisionByZeroGivesZero) {
    FakeMathTest test;
    test.AddRow("a", 100, Ramp(20, 1.0f, 1.0f));
    // A zero divisor yields 0, even for 0/0, and the formula goes on from there: 1/(2-2)+3 is 0 +
    // 3.
    for (const char* formula : {"a/0", "a/(a-a)", "0/(a*0)", "1/(2-2)+3"}) {
        SCOPED_TRACE(formula);
        const float expected = std::string(formula) == "1/(2-2)+3" ? 3.0f : 0.0f;
        for (float v : Run(test, formula, 100, 20)) {
            EXPECT_EQ(v, expected);
        }
    }
}

TEST_F(MathEvaluation, TimeAndIntegralsFollowTheLaps) {
    FakeMathTest test;
    // Laps are given as start and length in ms: 0 to 1000, 1000 to 2500 and 2500 to 3500, which 35
    // samples of 100 ms fill exactly.
    test.AddLap(0, 1000);
    test.AddLap(1000, 1500);
    test.AddLap(2500, 1000);
    const std::size_t n = 35;
    const std::vector<float> time = Run(test, "time()", 100, n);
    const std::vector<float> lapInteg = Run(test, "lap_integ(1)", 100, n);
    const std::vector<float> integ = Run(test, "integ(1)", 100, n);
    // Both functions carry a value from sample to sample, and one formula must keep the two apart:
    // integ(2) rises 0.2 per sample, so ten times it is 2i, while time() restarts at each lap.
    const std::vector<float> twoCalls = Run(test, "time() + 10*integ(2)", 100, n);
    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        // Laps change at the samples 10 and 25, where (i + 1) x 100 ms passes the lap's end.
        const std::size_t lapStart = i < 10 ? 0 : i < 25 ? 10 : 25;
        // The first sample of a lap counts as 0: sample 9 reads 0.9 and sample 10 reads 0 again.
        const float sinceLap = 0.1f * static_cast<float>(i - lapStart);
        EXPECT_NEAR(time[i], sinceLap, 1e-5);
        EXPECT_NEAR(lapInteg[i], sinceLap, 1e-5);
        EXPECT_NEAR(integ[i], 0.1f * static_cast<float>(i), 1e-5);
        EXPECT_NEAR(twoCalls[i], sinceLap + 2.0f * static_cast<float>(i), 1e-4);
    }
}

TEST_F(MathEvaluation, TestWithoutLapsIsOneLap) {
    FakeMathTest test;
    const std::vector<float> time = Run(test, "time()", 50, 30);
    for (std::size_t i = 0; i < time.size(); ++i) {
        EXPECT_NEAR(time[i], 0.05f * static_cast<float>(i), 1e-5);
    }
}

TEST_F(MathEvaluation, DerivStartsFromZeroAndIgnoresLaps) {
    FakeMathTest test;
    test.AddRow("a", 100, {5.0f, 7.0f, 4.0f, 4.0f});
    test.AddLap(0, 100);
    test.AddLap(100, 300);
    const std::vector<float> d = Run(test, "deriv(a)", 100, 4);
    // The value before the first sample is taken as 0, so sample 0 gives (5 - 0) / 0.1 = 50. The
    // second lap starts at sample 1, yet the result there is (7 - 5) / 0.1 = 20 and not 70.
    const float expected[] = {50.0f, 20.0f, -30.0f, 0.0f};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_NEAR(d[i], expected[i], 1e-4) << i;
    }
}

TEST_F(MathEvaluation, WholeChannelFunctionsRunPassesAndResmoothTheirInputs) {
    FakeMathTest test;
    const std::size_t n = 40;
    std::vector<float> step(n, 0.0f);
    for (std::size_t i = 20; i < n; ++i) {
        step[i] = 10.0f;
    }
    // A step and a single spike make each further smoothing visible; a constant or a straight ramp
    // would look the same after any number of them.
    step[7] = 25.0f;
    test.AddRow("a", 100, step);
    test.AddRow("b", 100, std::vector<float>(n, 3000.0f));
    test.AddRow("c", 100, std::vector<float>(n, 60.0f));
    struct Case {
        const char* formula;
        int smoothings; // 10 Hz target: half-width 5
    };
    // The special functions are multiplied by 0, so the result is a itself. What shows is how
    // often they smoothed a, although a is not their argument: once for the bike functions, twice
    // for slip, three times for gear, and not at all for abs.
    const Case cases[] = {
        {"a + 0*abs(b)", 0},
        {"a + 0*bike_acclat(c, b)", 1},
        {"a + 0*bike_cornrad(c, b)", 1},
        {"a + 0*bike_angle(c, b)", 1},
        {"a + 0*slip(b, c)", 2},
        {"a + 0*gear(b, c, 1, 6)", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        std::vector<float> expected = step;
        for (int s = 0; s < c.smoothings; ++s) {
            // Each pass averages the output of the one before, which is not the same as one wider
            // mean.
            NaiveMovingAverage(expected, 5);
        }
        const std::vector<float> got = Run(test, c.formula, 100, n);
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_NEAR(got[i], expected[i], 1e-4) << i;
        }
    }
}

TEST_F(MathEvaluation, SlipIsOneAtConstantRatioAndAboveWhenSamplesDoNotQualify) {
    // 1 Hz: the smoothing half-width is 0, so the inputs stay as they are.
    FakeMathTest test;
    const std::vector<float> speed = Ramp(10, 10.0f, 1.0f);
    std::vector<float> rpm(10);
    for (std::size_t i = 0; i < 10; ++i) {
        rpm[i] = 50.0f * speed[i];
    }
    test.AddRow("rpm", 1000, rpm);
    test.AddRow("speed", 1000, speed);
    for (float v : Run(test, "slip(rpm, speed)", 1000, 10)) {
        EXPECT_FLOAT_EQ(v, 1.0f);
    }
    // Two stationary samples count as 0 in the mean: the others give 10 / 8.
    std::vector<float> rpm2 = rpm;
    std::vector<float> speed2 = speed;
    // If the eight moving samples have the ratio r, the mean over all ten is 0.8 r, and r / 0.8 r
    // is 1.25.
    rpm2[0] = rpm2[1] = 0.0f;
    speed2[0] = speed2[1] = 0.0f;
    test.AddRow("rpm2", 1000, rpm2);
    test.AddRow("speed2", 1000, speed2);
    const std::vector<float> slip = Run(test, "slip(rpm2, speed2)", 1000, 10);
    EXPECT_EQ(slip[0], 0.0f);
    EXPECT_EQ(slip[1], 0.0f);
    for (std::size_t i = 2; i < 10; ++i) {
        EXPECT_NEAR(slip[i], 1.25f, 1e-6) << i;
    }
}

namespace {

// A synthetic six-gear run at 1 Hz: a stop, then 20 samples in each gear with the engine
// sweeping 3000..8700 rpm. Ratios (speed per rpm) are 0.010 to 0.030.
struct SixGearRun {
    std::vector<float> rpm;
    std::vector<float> speed;
    std::vector<int> gear;
    SixGearRun() {
        // Standing samples are labelled gear 1 because gear() is expected to give them the lowest
        // gear.
        for (int i = 0; i < 5; ++i) {
            rpm.push_back(1000.0f);
            speed.push_back(0.0f);
            gear.push_back(1);
        }
        for (int g = 1; g <= 6; ++g) {
            const float ratio = 0.006f + 0.004f * static_cast<float>(g);
            for (int k = 0; k < 20; ++k) {
                const float r = 3000.0f + 300.0f * static_cast<float>(k);
                rpm.push_back(r);
                // Speeds overlap between gears, 30 to 87 in the first and 42 to 122 in the second,
                // so only the ratio to the engine speed identifies a gear.
                speed.push_back(ratio * r);
                gear.push_back(g);
            }
        }
    }
};

} // namespace

TEST_F(MathEvaluation, GearFindsTheGearsOfASixGearRun) {
    const SixGearRun run;
    FakeMathTest test;
    test.AddRow("Engine", 1000, run.rpm);
    test.AddRow("Speed", 1000, run.speed);
    // At 1 Hz the three smoothing passes of gear() do nothing, so the ratio jumps between gears
    // stay sharp.
    const std::vector<float> gear = Run(test, "gear(Engine, Speed, 1, 6)", 1000, run.rpm.size());
    for (std::size_t i = 0; i < gear.size(); ++i) {
        EXPECT_EQ(gear[i], static_cast<float>(run.gear[i])) << i;
    }
    // Numbering starts at the lowest gear given.
    const std::vector<float> shifted = Run(test, "gear(Engine, Speed, 2, 7)", 1000, run.rpm.size());
    for (std::size_t i = 0; i < gear.size(); ++i) {
        // The range 2 to 7 also holds six gears, so the samples are grouped as before and every
        // number moves up by one.
        EXPECT_EQ(shifted[i], gear[i] + 1.0f) << i;
    }
}

TEST_F(MathEvaluation, GearSurvivesDegenerateArguments) {
    const SixGearRun run;
    FakeMathTest test;
    test.AddRow("Engine", 1000, run.rpm);
    test.AddRow("Speed", 1000, run.speed);
    test.AddRow("Idle", 1000, std::vector<float>(run.rpm.size(), 1000.0f));
    // More gears than centres: at most ten distinct gears come out.
    for (float v : Run(test, "gear(Engine, Speed, 1, 15)", 1000, run.rpm.size())) {
        EXPECT_GE(v, 1.0f);
        EXPECT_LE(v, 10.0f);
        EXPECT_EQ(v, std::floor(v));
    }
    // No sample qualifies: the ratio range is empty, and every sample gets one gear.
    const std::vector<float> idle = Run(test, "gear(Idle, Speed, 1, 6)", 1000, run.rpm.size());
    // Which gear comes out is left open; it only has to be the same throughout and lie within the
    // range.
    for (float v : idle) {
        EXPECT_EQ(v, idle[0]);
        EXPECT_GE(v, 1.0f);
        EXPECT_LE(v, 6.0f);
    }
    // Highest below lowest, and NaN gear numbers.
    for (float v : Run(test, "gear(Engine, Speed, 6, 1)", 1000, run.rpm.size())) {
        // With the limits reversed, every sample gets the first of the two, here 6.
        EXPECT_EQ(v, 6.0f);
    }
    // NaN limits give 0 rather than a NaN result.
    test.AddRow("Bad", 1000, std::vector<float>(run.rpm.size(), kNaN));
    for (float v : Run(test, "gear(Engine, Speed, Bad, Bad)", 1000, run.rpm.size())) {
        EXPECT_EQ(v, 0.0f);
    }
}

TEST_F(MathEvaluation, BikeFunctionsWithMetricFactors) {
    FakeMathTest test;
    test.AddRow("v", 1000, std::vector<float>(5, 36.0f)); // km/h: 10 m/s
    test.AddRow("w", 1000, std::vector<float>(5, 36.0f)); // deg/s
    test.AddRow("zero", 1000, std::vector<float>(5, 0.0f));
    test.AddRow("fast", 1000, std::vector<float>(5, 1e6f));
    test.AddRow("yaw", 1000, std::vector<float>(5, 100.0f));
    struct Case {
        const char* formula;
        float expected;
        float tolerance;
    };
    // bike_angle is limited to 70 degrees on both sides: at 1e6 km/h and 100 deg/s the arctangent
    // is close to 90. A tolerance of 0 demands the exact value, both at the limit and for a yaw
    // rate of zero.
    const Case cases[] = {
        // 10 m/s x (36 x 6.28 / 360) rad/s / 9.806
        {"bike_acclat(v, w)", 0.6404242f, 1e-6f},
        // 10 m/s / 0.628 rad/s
        {"bike_cornrad(v, w)", 15.923567f, 1e-4f},
        // atan(0.6404242) in degrees of 360 / 6.28 is 32.653038; the polynomial gives 20.74954.
        {"bike_angle(v, w)", 20.749539f, 1e-4f},
        {"bike_angle(v, zero)", 0.0f, 0.0f},
        {"bike_angle(fast, yaw)", 70.0f, 0.0f},
        {"bike_angle(fast, -yaw)", -70.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        for (float v : Run(test, c.formula, 1000, 5)) {
            EXPECT_NEAR(v, c.expected, c.tolerance);
        }
    }
}

TEST(MathBikeFunctions, FactorsComeFromTheUnitPreferences) {
    TempDir dir;
    CUnitPreferences imperial;
    imperial.SetImperial(1);
    CUnitPreferences metric;
    FakeMathTest test;
    test.AddRow("v", 1000, std::vector<float>(3, 36.0f)); // mph, or km/h
    test.AddRow("w", 1000, std::vector<float>(3, 36.0f));
    struct Case {
        const CUnitPreferences* preferences;
        const char* formula;
        float expected;
    };
    // 36 mph is 16.0934 m/s; divided by 0.628 rad/s that is 25.63 m, or 84.08 feet.
    const Case cases[] = {
        {&imperial, "bike_acclat(v, w)", 1.0306629f},  // 16.0934 m/s x 0.628 rad/s / 9.806
        {&imperial, "bike_cornrad(v, w)", 84.076433f}, // feet
        {&metric, "bike_acclat(v, w)", 0.6404242f},
        {&metric, "bike_cornrad(v, w)", 15.923567f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        // Preferences are handed over at construction, so each case builds its own engine, while
        // the test is shared and grows by one row per case.
        CMatematica engine(c.preferences, dir.Path());
        const int row = test.AddRow("Result", 1000, std::vector<float>(3), c.formula);
        ASSERT_TRUE(engine.CompileForTest(test, row));
        EXPECT_NEAR(test.Samples(row)[0], c.expected, 1e-4);
    }
}

TEST_F(MathEvaluation, ConditionsComparisonsAndSelections) {
    FakeMathTest test;
    // The second pair is equal, which is where GE and LE must give 1 and NE and LT must give 0.
    // The third is negative on both sides, so comparing magnitudes instead of values would show.
    const std::vector<float> a = {1.0f, 5.0f, -2.0f, 3.0f, 2.5f};
    const std::vector<float> b = {4.0f, 5.0f, -3.0f, 1.0f, 0.5f};
    test.AddRow("a", 100, a);
    test.AddRow("b", 100, b);
    struct Case {
        const char* formula;
        std::function<float(float, float)> expected;
    };
    // IF takes its second argument for any nonzero condition, negative included: a - 1 is 0 only
    // for the first sample. The filters drop samples equal to a limit, so band_pass(a, 1, 3) keeps
    // just 2.5. atan2 takes x first and y second, the reverse of std::atan2.
    const Case cases[] = {
        {"IF(GT(a, b), a, b)", [](float x, float y) { return x > y ? x : y; }},
        {"EQ(a, a)", [](float, float) { return 1.0f; }},
        {"EQ(a, b)", [](float x, float y) { return x == y ? 1.0f : 0.0f; }},
        {"NE(a, b)", [](float x, float y) { return x != y ? 1.0f : 0.0f; }},
        {"GE(a, b)", [](float x, float y) { return x >= y ? 1.0f : 0.0f; }},
        {"LT(a, b)", [](float x, float y) { return x < y ? 1.0f : 0.0f; }},
        {"LE(a, b)", [](float x, float y) { return x <= y ? 1.0f : 0.0f; }},
        {"IF(a - 1, 7, 8)", [](float x, float) { return x == 1.0f ? 8.0f : 7.0f; }},
        {"min(a, b)", [](float x, float y) { return x < y ? x : y; }},
        {"max(a, b)", [](float x, float y) { return x > y ? x : y; }},
        {"med(a, b)", [](float x, float y) { return (x + y) / 2.0f; }},
        {"high_pass(a, 2)", [](float x, float) { return x > 2.0f ? x : 0.0f; }},
        {"low_pass(a, 2)", [](float x, float) { return x < 2.0f ? x : 0.0f; }},
        {"band_pass(a, 1, 3)", [](float x, float) { return x > 1.0f && x < 3.0f ? x : 0.0f; }},
        {"abs(a - b)", [](float x, float y) { return std::fabs(x - y); }},
        {"atan2(a, b)", [](float x, float y) { return static_cast<float>(std::atan2(y, x)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const std::vector<float> got = Run(test, c.formula, 100, a.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i], c.expected(a[i], b[i])) << i;
        }
    }
}

TEST_F(MathEvaluation, BitFunctionsOnTruncatedIntegers) {
    struct Case {
        float a;
        float b;
        float andValue;
        float orValue;
        float xorValue;
    };
    // Arguments are cut toward zero, so 3.9 and 1.2 combine as 3 and 1. Negative ones act as
    // 32-bit two's complement: -1 is all ones, and -1 xor 255 is 4294967040. An argument that is
    // NaN, infinite or as large as 1e30 makes all three results 0, even the or of 1 and 1e30.
    const Case cases[] = {
        {12.0f, 10.0f, 8.0f, 14.0f, 6.0f},
        {3.9f, 1.2f, 1.0f, 3.0f, 2.0f},
        {-1.0f, 255.0f, 255.0f, 4294967295.0f, 4294967040.0f},
        {-3.9f, 0.0f, 0.0f, 4294967293.0f, 4294967293.0f},
        {kNaN, 1.0f, 0.0f, 0.0f, 0.0f},
        {1.0f, 1e30f, 0.0f, 0.0f, 0.0f},
        {std::numeric_limits<float>::infinity(), 1.0f, 0.0f, 0.0f, 0.0f},
    };
    FakeMathTest test;
    std::vector<float> a;
    std::vector<float> b;
    for (const Case& c : cases) {
        a.push_back(c.a);
        b.push_back(c.b);
    }
    test.AddRow("a", 100, a);
    test.AddRow("b", 100, b);
    const std::vector<float> andValues = Run(test, "bit_and(a, b)", 100, a.size());
    const std::vector<float> orValues = Run(test, "bit_or(a, b)", 100, a.size());
    const std::vector<float> xorValues = Run(test, "bit_xor(a, b)", 100, a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(andValues[i], cases[i].andValue);
        // A float cannot hold 4294967295 or 4294967293 exactly; both expected literals round to
        // 4294967296.
        EXPECT_EQ(orValues[i], cases[i].orValue);
        EXPECT_EQ(xorValues[i], cases[i].xorValue);
    }
}

TEST_F(MathEvaluation, PowerAndUnaryMinusAsCompiled) {
    FakeMathTest test;
    test.AddRow("a", 100, {3.0f});
    test.AddRow("b", 100, {-4.0f});
    struct Case {
        const char* formula;
        float expected;
    };
    // The values follow the compiler's grouping: 2^3^2 is 8^2, -a*b is -(3 x -4), and a - -b is 3
    // - 4. The root of a negative number stays NaN and is not turned into 0, unlike a division by
    // zero.
    const Case cases[] = {
        {"-2^2", -4.0f}, {"2^3^2", 64.0f},           {"a - -b", -1.0f}, {"2 3", 2.0f},
        {"-a*b", 12.0f}, {"a^0.5", std::sqrt(3.0f)}, {"1.2.3", 1.2f},   {"sqrt(0-1)", kNaN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formula);
        const float v = Run(test, c.formula, 100, 1)[0];
        // NaN compares unequal even to itself, so it needs its own check.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(v));
        } else {
            EXPECT_FLOAT_EQ(v, c.expected);
        }
    }
}

TEST_F(MathEvaluation, ChannelsOfOtherRatesAreResampledToTheTarget) {
    FakeMathTest test;
    // 5 Hz ramp of its own time in ms, 10 samples: 0 .. 1800.
    test.AddRow("slow", 200, Ramp(10, 0.0f, 200.0f));
    // 100 Hz ramp, 100 samples: 0 .. 990.
    test.AddRow("fast", 10, Ramp(100, 0.0f, 10.0f));
    // Four target samples fall in each 200 ms step, and ten such steps make 40 values. Sample 36
    // sits on the last input, 1800; samples 37 to 39 go on with the same slope up to 1950.
    const std::vector<float> slow = Run(test, "slow", 50, 50);
    for (std::size_t i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        // 40 values fit the slow channel's length (the last pair continued); then zeros.
        EXPECT_FLOAT_EQ(slow[i], i < 40 ? 50.0f * static_cast<float>(i) : 0.0f);
    }
    // At sample 3 the fast row contributes its value at 300 ms, which is 300. It lasts 1000 ms and
    // so supplies ten samples; after that only slow counts, and sample 11 is 0 + 1100.
    const std::vector<float> fast = Run(test, "fast + slow", 100, 12);
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        const float f = i < 10 ? 100.0f * static_cast<float>(i) : 0.0f;
        EXPECT_FLOAT_EQ(fast[i], f + 100.0f * static_cast<float>(i));
    }
}

TEST_F(MathEvaluation, NaNInputsStayWhereTheyAre) {
    FakeMathTest test;
    test.AddRow("a", 100, {1.0f, 2.0f, 3.0f, kNaN, 5.0f, 6.0f});
    const std::vector<float> twice = Run(test, "a*2", 100, 6);
    const std::vector<float> deriv = Run(test, "deriv(a)", 100, 6);
    for (std::size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(std::isnan(twice[i]), i == 3);
        // deriv needs the sample before, so the NaN at 3 also spoils 4; sample 5 is (6 - 5) / 0.1
        // = 10 again.
        EXPECT_EQ(std::isnan(deriv[i]), i == 3 || i == 4);
    }
    EXPECT_FLOAT_EQ(twice[5], 12.0f);
    EXPECT_FLOAT_EQ(deriv[5], 10.0f);
}

TEST_F(MathEvaluation, FailuresLeaveTheSamplesAlone) {
    FakeMathTest test;
    test.AddRow("a", 100, Ramp(5, 1.0f, 1.0f));
    // The row must still hold the sentinel, both for formulas that do not compile and for
    // VEK_Time*2, a name the engine knows but for which this test has no row to read yet.
    for (const char* formula : {"a+", "", "Unknown*2", "VEK_Time*2", "(a"}) {
        SCOPED_TRACE(formula);
        for (float v : Run(test, formula, 100, 5, false)) {
            EXPECT_EQ(v, kSentinel);
        }
    }
    // Row numbers outside 0 to count - 1 are refused; the count itself is the first one past the
    // end.
    EXPECT_FALSE(m_engine.CompileForTest(test, -1));
    EXPECT_FALSE(m_engine.CompileForTest(test, test.GetChannelCount()));
    // A working math channel the test does have is read from the test's row.
    test.AddRow("VEK_Time", 100, Ramp(5, 0.0f, 2.0f));
    const std::vector<float> v = Run(test, "VEK_Time*2", 100, 5);
    EXPECT_FLOAT_EQ(v[4], 16.0f);
    // Nothing is left behind for the next check.
    EXPECT_TRUE(m_engine.GetTokens().empty());
    EXPECT_TRUE(m_engine.GetIdentifiers().empty());
}

TEST_F(MathEvaluation, FormulaOfATestRecordIsCutTo255Characters) {
    FakeMathTest test;
    std::string formula;
    // At 400 characters the text ends on a plus sign and would not compile. The cut at 255 ends on
    // a digit and leaves 128 ones, whose sum is expected.
    while (formula.size() < 400) {
        formula += "1+";
    }
    EXPECT_FLOAT_EQ(Run(test, formula, 100, 3)[2], 128.0f);
}

TEST_F(MathEvaluation, DefaultSetOnASyntheticTest) {
    FakeMathTest test;
    const std::size_t n100 = 600; // 6 s at 100 Hz
    auto constant = [&](const char* name, float v) {
        test.AddRow(name, 10, std::vector<float>(n100, v));
    };
    constant("Speed #1", 72.0f); // km/h: 20 m/s
    constant("Speed #2", 36.0f);
    constant("Engine", 6000.0f);
    constant("AccLat", 0.6f);
    constant("AccLong", 0.8f);
    constant("Linear Acc.", 0.1f);
    constant("Lateral acc.", 0.5f);
    constant("Steer", 10.0f);
    test.AddLap(0, 3000);
    test.AddLap(3000, 3000);

    std::vector<SCanaleMath> set;
    m_engine.GetMathChannels(set);
    ASSERT_EQ(set.size(), 12u);
    std::vector<int> rows;
    for (const SCanaleMath& c : set) {
        ASSERT_EQ(c.m_rateCode, 2); // 10 Hz
        // All rows exist before the first is computed, and their numbers are kept in the order of
        // the set, which at() relies on.
        rows.push_back(test.AddRow(c.m_name, 100, std::vector<float>(60, kSentinel), c.m_formula));
    }
    for (int row : rows) {
        EXPECT_TRUE(m_engine.CompileForTest(test, row)) << test.GetChannelName(row);
    }
    auto at = [&](int k, std::size_t i) {
        return test.Samples(rows[static_cast<std::size_t>(k)])[i];
    };
    const float x = 72.0f * 0.277778f; // Speed #1 in m/s as the formulas compute it
    for (std::size_t i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        // Counts samples, not seconds. The second lap begins at sample 30, where (30 + 1) x 100 ms
        // passes 3000.
        const float sinceLap = static_cast<float>(i < 30 ? i : i - 30);
        EXPECT_FLOAT_EQ(at(0, i), 72.0f);                               // VEK_Max_Speed
        // The derivative starts from 0, so a constant speed gives a spike of 20 / 0.1 / 9.806,
        // about 20.4, at sample 0 and nothing after it.
        EXPECT_NEAR(at(1, i), i == 0 ? x / 0.1f / 9.806f : 0.0f, 1e-4); // VEK_Linear_Acc_1
        EXPECT_NEAR(at(2, i), i == 0 ? 32.8236f : 0.0f, 1e-3);          // VEK_Linear_Acc_2
        EXPECT_NEAR(at(3, i), 1.0f, 1e-5);                              // VEK_Slip_Factor
        EXPECT_NEAR(at(4, i), 1.0f, 1e-6);                              // VEK_G_sum
        // With constant inputs there are no gear changes to find, so only the range is checked.
        EXPECT_GE(at(5, i), 1.0f);                                      // VEK_Gear
        EXPECT_LE(at(5, i), 6.0f);
        EXPECT_NEAR(at(6, i), 2.214005f, 1e-5);              // VEK_Aeropower
        EXPECT_NEAR(at(7, i), 11.628252f, 1e-4);             // VEK_Wheelpower
        EXPECT_NEAR(at(8, i), 0.2801694f, 1e-5);             // VEK_Kus
        // 20 m/s over 0.1 s is 2 m per sample, added up from the start of the lap.
        EXPECT_NEAR(at(9, i), 2.0000015f * sinceLap, 1e-4);  // VEK_DistanceMeters
        EXPECT_NEAR(at(10, i), 10.560024f * sinceLap, 1e-3); // VEK_DistanceFeet
        EXPECT_NEAR(at(11, i), 0.1f * sinceLap, 1e-5);       // VEK_Time
    }
}
