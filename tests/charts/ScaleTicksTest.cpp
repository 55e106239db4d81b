// The tick rule of the strip-chart scales, with steps, first ticks and tick lists worked out by
// hand from the rule: p = 10^floor(log10(range / n)), step p, 2p or 5p, first = ceil(lo / step)
// x step.

#include "charts/CPlot.h"
#include "charts/ScaleTicks.h"

#include "base/FormatValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using charts::ComputeTicks;
using charts::SScaleTicks;

std::vector<double> Majors(const SScaleTicks& t) {
    std::vector<double> out;
    for (int k = 0; k < t.majorCount; ++k) {
        out.push_back(t.Major(k));
    }
    return out;
}

std::vector<double> Steps(double first, double step, int count) {
    std::vector<double> out;
    for (int k = 0; k < count; ++k) {
        out.push_back(first + k * step);
    }
    return out;
}

TEST(ScaleTicks, StepFirstTickAndMajorTicksFollowTheRule) {
    struct Case {
        const char* name;
        float a, b;
        int n;
        double step, first;
        int majors;
    };
    const Case cases[] = {
        // range 100, n 7: p 10, 100 is not above 140
        {"0..100", 0.0f, 100.0f, 7, 10, 0, 11},
        // p 0.1, 1 > 0.8 and not above 2.0
        {"0..1 n 4", 0.0f, 1.0f, 4, 0.2, 0, 6},
        // ends in either order
        {"1..0 n 4", 1.0f, 0.0f, 4, 0.2, 0, 6},
        // p 1, 15.9 above 14, not above 35: step 2; ceil(-1.85) x 2 = -2; -2 .. 12
        {"-3.7..12.2", -3.7f, 12.2f, 7, 2, -2, 8},
        // 13 / 6: p 1, 13 > 12: step 2 ... with n 7, 13 is not above 14: step 1
        {"0..13 n 6", 0.0f, 13.0f, 6, 2, 0, 7},
        {"0..13 n 7", 0.0f, 13.0f, 7, 1, 0, 14},
        // 0.7f / 7 is just under 0.1: p 0.01, 0.7 > 0.35: step 0.05; 0 .. 0.7 is 15 ticks
        {"0..0.7", 0.0f, 0.7f, 7, 0.05, 0, 15},
        // p 0.1, 2 > 1.4, not above 3.5: step 0.2; -1 .. 1
        {"-1..1", -1.0f, 1.0f, 7, 0.2, -1, 11},
        // a step far below the float spacing of the ends
        {"1e7..1e7+1", 1e7f, 1e7f + 1.0f, 7, 0.1, 1e7, 11},
        // lo above ceil(lo / step) x step cannot happen with exact values; a first tick above lo
        {"5..105", 5.0f, 105.0f, 8, 10, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto t = ComputeTicks(c.a, c.b, c.n);
        ASSERT_TRUE(t.has_value());
        EXPECT_DOUBLE_EQ(t->step, c.step);
        EXPECT_DOUBLE_EQ(t->first, c.first);
        ASSERT_EQ(t->majorCount, c.majors);
        const std::vector<double> expected = Steps(c.first, c.step, c.majors);
        const std::vector<double> got = Majors(*t);
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_NEAR(got[k], expected[k], 1e-6 * c.step) << "major " << k;
        }
    }
}

TEST(ScaleTicks, TicksNearZeroAndTheEndsAreExactlyThoseValues) {
    // The top tick of 0..0.7 is the float end itself, not a value just above it.
    const auto top = ComputeTicks(0.0f, 0.7f, 7);
    ASSERT_TRUE(top.has_value());
    EXPECT_EQ(top->Major(top->majorCount - 1), static_cast<double>(0.7f));
    EXPECT_EQ(top->Major(top->majorCount - 1), top->hi);

    // The zero of -1..1 is 0, so its label is "0.0", not "-0.0".
    const auto sym = ComputeTicks(-1.0f, 1.0f, 7);
    ASSERT_TRUE(sym.has_value());
    EXPECT_EQ(sym->Major(5), 0.0);
    EXPECT_FALSE(std::signbit(sym->Major(5)));
    EXPECT_EQ(base::FormatValue("%0.1f", sym->Major(5)), "0.0");
    EXPECT_EQ(base::FormatValue("%0.1f", sym->Major(4)), "-0.2");
    EXPECT_EQ(sym->Major(0), sym->lo);
    EXPECT_EQ(sym->Major(10), sym->hi);

    // 1e7 .. 1e7 + 1 ends with its high end.
    const auto fine = ComputeTicks(1e7f, 1e7f + 1.0f, 7);
    ASSERT_TRUE(fine.has_value());
    EXPECT_EQ(fine->Major(10), 1e7 + 1);
    EXPECT_EQ(base::FormatValue("%0.1f", fine->Major(3)), "10000000.3");
}

// Ends that single precision cannot hold: the first tick snaps to the end, the later ticks count
// from the unsnapped first, so a tick on a whole number is that number and takes "%.0f" as the
// scale's labels do.
TEST(ScaleTicks, LaterTicksCarryNoErrorOfAnEndThatIsNotRepresentable) {
    struct Case {
        float a, b;
        int n;
        std::vector<std::string> labels; // "%.0f" where integral, else "%.2f"
    };
    const Case cases[] = {
        // p 0.1, 2.3 > 1.4: step 0.2; first -0.6 is the float end
        {-0.6f,
         1.7f,
         7,
         {"-0.60", "-0.40", "-0.20", "0", "0.20", "0.40", "0.60", "0.80", "1", "1.20", "1.40",
          "1.60"}},
        // p 0.1, 2.5 > 1.4: step 0.2; the first tick is the float end -0.2, the sum of -0.2 and
        // 6 x 0.2 in double would be just above 1
        {-0.2f,
         2.3f,
         7,
         {"-0.20", "0", "0.20", "0.40", "0.60", "0.80", "1", "1.20", "1.40", "1.60", "1.80", "2",
          "2.20"}},
        // step 0.2 from ceil(-7.5) x 0.2 = -1.4, an end that snaps nowhere
        {-1.5f,
         1.7f,
         7,
         {"-1.40", "-1.20", "-1", "-0.80", "-0.60", "-0.40", "-0.20", "0", "0.20", "0.40", "0.60",
          "0.80", "1", "1.20", "1.40", "1.60"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ".." << c.b << " n " << c.n);
        const auto t = ComputeTicks(c.a, c.b, c.n);
        ASSERT_TRUE(t.has_value());
        std::vector<std::string> labels;
        for (int k = 0; k < t->majorCount; ++k) {
            const double v = t->Major(k);
            labels.push_back(base::FormatValue(v == std::floor(v) ? "%.0f" : "%.2f", v));
        }
        EXPECT_EQ(labels, c.labels);
    }
}

TEST(ScaleTicks, MinorTicksAreQuarterStepsBeforeTheFirstAndAfterEveryMajor) {
    const auto t = ComputeTicks(-3.7f, 12.2f, 7);
    ASSERT_TRUE(t.has_value());
    ASSERT_TRUE(t->HasMinorsBefore());
    EXPECT_DOUBLE_EQ(t->MinorBefore(1), -2.5);
    EXPECT_DOUBLE_EQ(t->MinorBefore(2), -3.0);
    EXPECT_DOUBLE_EQ(t->MinorBefore(3), -3.5);
    EXPECT_DOUBLE_EQ(t->MinorAfter(0, 1), -1.5);
    // After the last major (12) they lie above the scale.
    EXPECT_DOUBLE_EQ(t->MinorAfter(7, 1), 12.5);
    EXPECT_DOUBLE_EQ(t->MinorAfter(7, 3), 13.5);

    const auto exact = ComputeTicks(0.0f, 100.0f, 7);
    ASSERT_TRUE(exact.has_value());
    EXPECT_FALSE(exact->HasMinorsBefore());
}

TEST(ScaleTicks, UnusableEndsAndNoRoomGiveNoTicks) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(ComputeTicks(5.0f, 5.0f, 7));
    EXPECT_FALSE(ComputeTicks(nan, 5.0f, 7));
    EXPECT_FALSE(ComputeTicks(0.0f, inf, 7));
    EXPECT_FALSE(ComputeTicks(-inf, inf, 7));
    EXPECT_FALSE(ComputeTicks(0.0f, 1.0f, 0));
    EXPECT_FALSE(ComputeTicks(0.0f, 1.0f, -3));
    // The widest float scale still has its ticks.
    const float big = std::numeric_limits<float>::max();
    const auto wide = ComputeTicks(-big, big, 7);
    ASSERT_TRUE(wide.has_value());
    EXPECT_GT(wide->majorCount, 0);
    // However many labels fit, a scale has at most 1001 major ticks.
    const auto dense = ComputeTicks(0.0f, 1.0f, 1000000000);
    ASSERT_TRUE(dense.has_value());
    EXPECT_EQ(dense->majorCount, charts::kMaxTickSteps + 1);
}

TEST(ScaleTicks, LabelCountsUseTheSinglePrecisionFactorsInDouble) {
    struct Case {
        int size, text, vertical, horizontal;
    };
    const Case cases[] = {
        {320, 15, 7, 8},  // 112 / 15; 128 / 15
        {300, 15, 6, 8},  // 300 x 0.35f = 104.99999.. (105 in float arithmetic: 7)
        {-300, 15, 6, 0}, // a y-up column counts its height; a row of negative width none
        {490, 49, 3, 4},  // 490 x 0.4f = 196.0000029..
        {100, 0, 0, 0},   // no text height: no labels
        {10, 15, 0, 0},   // too small for one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + "/" + std::to_string(c.text));
        EXPECT_EQ(charts::VerticalLabelCount(c.size, c.text), c.vertical);
        EXPECT_EQ(charts::HorizontalLabelCount(c.size, c.text), c.horizontal);
    }
}

TEST(CPlot, AdjustFormatDecimalsFollowsTheStep) {
    struct Case {
        const char* format;
        double step;
        const char* adjusted;
    };
    const Case cases[] = {
        {"%.2f", 2, "%.0f"},     {"%.2f", 1, "%.0f"},       {"%d", 5, "%d"},
        {"%.2f", 0.2, "%.2f"},   {"%.0f", 0.2, "%0.1f"},    {"%d", 0.02, "%0.2f"},
        {"%.0f", 0.05, "%0.2f"}, {"%g", 0.5, "%0.1f"},      {"%.3f", 0.001, "%.3f"},
        {"%.0f", 1e-6, "%0.6f"}, {"%.0f", 1e-12, "%0.12f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " / " + std::to_string(c.step));
        EXPECT_EQ(CPlot::AdjustFormatDecimals(c.format, c.step), c.adjusted);
    }
}

} // namespace
