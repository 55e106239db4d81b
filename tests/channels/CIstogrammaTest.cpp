/*
 * Checks the histogram class and its text helpers against references worked out separately: GSL
 * histograms and statistics for random series, and counts small enough to do by hand for edges,
 * smoothing, classes and bad samples. A test builds an object with fixed capacities, runs Compute
 * or Compute2D on it and reads the results back through getters. Several tests run one object
 * repeatedly, so anything left over from the former run would show as a wrong count or percentage.
 * In the two-channel mode the bins of x own a further histogram of y, reached by pointer from the
 * outer object.
 */
#include "channels/CIstogramma.h"

#include <gtest/gtest.h>

#include <gsl/gsl_histogram.h>
#include <gsl/gsl_histogram2d.h>
#include <gsl/gsl_statistics_double.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// The seed makes a run repeatable, but the standard leaves the distribution's algorithm to the
// library, so the numbers can differ between platforms. Expected values therefore have to be
// derived from the returned series and not written down as constants.
std::vector<float> Uniform(std::size_t n, float lo, float hi, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(lo, hi);
    std::vector<float> v(n);
    for (float& x : v) {
        x = dist(rng);
    }
    return v;
}

// Cumulative normal distribution rounded to four decimals, as in a printed table: z = 1.0 gives
// 0.8413 and z = 0.9 gives 0.8159.
double PrintedNormal(double z) {
    return std::round(0.5 * std::erfc(-z / std::sqrt(2.0)) * 1e4) / 1e4;
}

// Adds the two outside groups to the bins. Together they hold every counted sample, so the sum is
// 100 up to float rounding. Pass the bin count of the last computation, or part of the samples is
// missed.
float PercentSum(const CIstogramma& h, int bins) {
    float sum = h.GetBelowPercent() + h.GetAbovePercent();
    for (int i = 0; i < bins; ++i) {
        sum += h.GetBinPercent(i);
    }
    return sum;
}

} // namespace

TEST(CIstogramma, CountsAndStatisticsMatchGsl) {
    struct Case {
        int bins;
        float low;
        float high;
    };
    // Ranges whose inner edges are not floats, so that no sample sits on an edge.
    const Case cases[] = {
        {50, -9.7f, 13.3f}, {2, -1.1f, 1.3f}, {37, 13.3f, -9.7f}, {64, 0.1f, 7.3f}};
    const std::vector<float> values = Uniform(20000, -12.0f, 16.0f, 5);
    // The capacity equals the largest case. The cases run 50, 2, 37 and 64 bins on this one
    // object, so a shorter run follows a longer one and leftovers would be noticed.
    CIstogramma h(64, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bins << " bins " << c.low << " .. " << c.high);
        h.Compute(values.data(), static_cast<int>(values.size()), 20, c.bins, c.low, c.high, false);
        // The third case gives its bounds high first. GSL accepts ascending ranges only, so the
        // reference needs them sorted.
        const double lo = std::min(c.low, c.high);
        const double hi = std::max(c.low, c.high);
        gsl_histogram* g = gsl_histogram_alloc(static_cast<std::size_t>(c.bins));
        gsl_histogram_set_ranges_uniform(g, lo, hi);
        std::vector<double> inside;
        int below = 0;
        int above = 0;
        for (float v : values) {
            // GSL returns 0 when the sample fell into a bin and an error code when it lies
            // outside, without calling its error handler. The lower bound counts as inside and the
            // upper one as outside, which is the rule the class must share.
            if (gsl_histogram_increment(g, v) == 0) {
                inside.push_back(v);
            } else if (v < lo) {
                ++below;
            } else {
                ++above;
            }
        }
        const double n = static_cast<double>(values.size());
        EXPECT_EQ(h.GetSampleCount(), static_cast<int>(values.size()));
        EXPECT_EQ(h.GetInsideCount(), static_cast<int>(inside.size()));
        EXPECT_EQ(h.GetBelowCount(), below);
        EXPECT_EQ(h.GetAboveCount(), above);
        EXPECT_FLOAT_EQ(h.GetBelowPercent(), static_cast<float>(below * 100.0 / n));
        EXPECT_FLOAT_EQ(h.GetAboveTime(), static_cast<float>(above * 20.0));
        // Two maxima are followed: this one starts from the outside groups, the next one sees bins
        // alone. They differ widely for the range -1.1 .. 1.3, where about 39 % of the samples lie
        // below, 52 % above and only some 4 % in each bin.
        double maxPercent = std::max(below, above) * 100.0 / n;
        double maxBinPercent = 0;
        for (int i = 0; i < c.bins; ++i) {
            const double count = gsl_histogram_get(g, static_cast<std::size_t>(i));
            EXPECT_EQ(h.GetBinCount(i), static_cast<int>(count)) << "bin " << i;
            EXPECT_FLOAT_EQ(h.GetBinPercent(i), static_cast<float>(count * 100.0 / n));
            EXPECT_FLOAT_EQ(h.GetBinTime(i), static_cast<float>(count * 20.0));
            EXPECT_NEAR(h.GetBinLowEdge(i), g->range[i], 1e-5);
            maxPercent = std::max(maxPercent, count * 100.0 / n);
            maxBinPercent = std::max(maxBinPercent, count * 100.0 / n);
        }
        EXPECT_FLOAT_EQ(h.GetMaxPercent(), static_cast<float>(maxPercent));
        EXPECT_FLOAT_EQ(h.GetMaxBinPercent(), static_cast<float>(maxBinPercent));
        // Turns the percentage back into a count and multiplies by the 20 time units that each
        // sample stands for.
        EXPECT_FLOAT_EQ(h.GetMaxBinTime(), static_cast<float>(maxBinPercent * n / 100.0 * 20.0));
        // Mean and deviation cover the samples inside the range alone. GSL's deviation divides by
        // n - 1, so the class must do so too.
        EXPECT_NEAR(h.GetMean(), gsl_stats_mean(inside.data(), 1, inside.size()), 1e-5);
        EXPECT_NEAR(h.GetStandardDeviation(), gsl_stats_sd(inside.data(), 1, inside.size()), 1e-5);
        // Unlike the mean, the extremes are taken over the whole series, including samples outside
        // the range.
        EXPECT_EQ(h.GetMinValue(), *std::min_element(values.begin(), values.end()));
        EXPECT_EQ(h.GetMaxValue(), *std::max_element(values.begin(), values.end()));
        EXPECT_EQ(h.GetLow(), c.low); // kept in the order given
        EXPECT_EQ(h.GetHigh(), c.high);
        EXPECT_NEAR(PercentSum(h, c.bins), 100.0f, 1e-3f);
        gsl_histogram_free(g);
    }
}

// Bins contain their lower edge and not their upper one. 0 and 1.999 go to bin 0, 2.0 to bin 1,
// both 4.0 to bin 2 and 9.999 to bin 4, while 10.0 counts as above and -0.001 as below: six inside
// and two outside make the eight samples.
TEST(CIstogramma, RangeEdgesAndOrder) {
    // Bins of width 2 over [0, 10): exact edges.
    const std::vector<float> values = {0.0f, 1.999f, 2.0f, 9.999f, 10.0f, -0.001f, 4.0f, 4.0f};
    CIstogramma forward(5, 0);
    CIstogramma reversed(5, 0);
    forward.Compute(values.data(), 8, 1, 5, 0.0f, 10.0f, false);
    // Swapped bounds must give the same bins, numbered upwards from the smaller bound. Only GetLow
    // and GetHigh show the order in which the bounds were given.
    reversed.Compute(values.data(), 8, 1, 5, 10.0f, 0.0f, false);
    const int expected[5] = {2, 1, 2, 0, 1};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(forward.GetBinCount(i), expected[i]) << i;
        EXPECT_EQ(reversed.GetBinCount(i), expected[i]) << i;
        EXPECT_FLOAT_EQ(forward.GetBinLow(i), 2.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(reversed.GetBinLowEdge(i), 2.0f * static_cast<float>(i));
    }
    EXPECT_EQ(forward.GetAboveCount(), 1); // 10 = high goes above
    EXPECT_EQ(forward.GetBelowCount(), 1);
    EXPECT_EQ(reversed.GetLow(), 10.0f);
    EXPECT_EQ(reversed.GetHigh(), 0.0f);

    // A value that the bin formula rounds up to the bin count still lands in the last bin.
    const float wide[2] = {0.5f, 0.25f};
    CIstogramma h(4, 0);
    // Next to 1e30 the samples vanish in rounding: 0.5 + 1e30 equals the whole width, so the
    // relative position is 1 and the index 4 * 1 = 4, one past the last bin. Both samples are
    // still below the upper bound, so they must count as inside, and without a clamp the index
    // would leave the array.
    h.Compute(wide, 2, 1, 4, -1e30f, 1.0f, false);
    EXPECT_EQ(h.GetBinCount(3), 2);
    EXPECT_EQ(h.GetInsideCount(), 2);
}

TEST(CIstogramma, SmoothingAveragesInnerPercentages) {
    // Counts 1, 2, 3, 4 of 10 samples: 10, 20, 30, 40 %.
    const std::vector<float> values = {0.5f, 1.5f, 1.5f, 2.5f, 2.5f, 2.5f, 3.5f, 3.5f, 3.5f, 3.5f};
    CIstogramma h(8, 0);
    // Smoothing replaces an inner bin by the mean of itself and its two neighbours and keeps the
    // first and last. An even slope is unchanged by this: (10 + 20 + 30) / 3 = 20.
    h.Compute(values.data(), 10, 1, 4, 0.0f, 4.0f, true);
    EXPECT_FLOAT_EQ(h.GetBinPercent(0), 10.0f);
    EXPECT_FLOAT_EQ(h.GetBinPercent(1), 20.0f);
    EXPECT_FLOAT_EQ(h.GetBinPercent(2), 30.0f);
    EXPECT_FLOAT_EQ(h.GetBinPercent(3), 40.0f);
    EXPECT_FLOAT_EQ(h.GetMaxPercent(), 40.0f);

    const std::vector<float> bumpy = {0.5f, 1.5f, 1.5f, 1.5f, 1.5f, 2.5f, 3.5f, 3.5f, 3.5f, 3.5f};
    h.Compute(bumpy.data(), 10, 1, 4, 0.0f, 4.0f, true); // 10, 40, 10, 40 unsmoothed
    EXPECT_FLOAT_EQ(h.GetBinPercent(0), 10.0f);
    // (10 + 40 + 10) / 3 = 20, and for the next bin (40 + 10 + 40) / 3 = 30. Both use unsmoothed
    // neighbours; a pass that read its own output would give (20 + 10 + 40) / 3 = 23.3 for bin 2.
    EXPECT_FLOAT_EQ(h.GetBinPercent(1), 20.0f);
    EXPECT_FLOAT_EQ(h.GetBinPercent(2), 30.0f);
    EXPECT_FLOAT_EQ(h.GetBinPercent(3), 40.0f);
    EXPECT_FLOAT_EQ(h.GetMaxBinPercent(), 40.0f); // taken before smoothing

    h.Compute(bumpy.data(), 10, 1, 2, 0.0f, 4.0f, true); // two bins: nothing to smooth
    EXPECT_FLOAT_EQ(h.GetBinPercent(0), 50.0f);
    EXPECT_FLOAT_EQ(h.GetBinPercent(1), 50.0f);
    EXPECT_EQ(h.GetBinPercent(2), 0.0f); // nothing left over from the four-bin computation
}

TEST(CIstogramma, BadSamplesAndDegenerateRanges) {
    CIstogramma h(10, 0);
    const std::vector<float> withBad = {1.0f, kNaN, 2.0f, kInf, -kInf, 3.0f, kNaN};
    h.Compute(withBad.data(), 7, 10, 4, 0.0f, 4.0f, false);
    // NaN is neither below, inside nor above, so it is left out of the total as well. The
    // infinities do count, one on each side, which makes each outside group 1 of 5, or 20 %.
    EXPECT_EQ(h.GetSampleCount(), 5); // the two NaN counted nowhere
    EXPECT_EQ(h.GetInsideCount(), 3);
    EXPECT_EQ(h.GetBelowCount(), 1);
    EXPECT_EQ(h.GetAboveCount(), 1);
    EXPECT_FLOAT_EQ(h.GetBelowPercent(), 20.0f);
    EXPECT_NEAR(PercentSum(h, 4), 100.0f, 1e-4f);
    EXPECT_FLOAT_EQ(h.GetMean(), 2.0f);
    // For 1, 2, 3 the squared deviations add up to 2, and 2 / (3 - 1) = 1. Dividing by n would
    // give 0.816.
    EXPECT_FLOAT_EQ(h.GetStandardDeviation(), 1.0f);
    EXPECT_EQ(h.GetMinValue(), -kInf);
    EXPECT_EQ(h.GetMaxValue(), kInf);

    struct Case {
        const char* name;
        std::vector<float> values;
        float low;
        float high;
    };
    // Each entry leaves fewer than two usable samples inside. Mean and deviation then both read 0,
    // even for the single inside sample 1.0. The last entry passes the data pointer of an empty
    // vector, which may be null.
    const Case fewInside[] = {
        {"none inside", {-5.0f, 9.0f}, 0.0f, 4.0f},
        {"one inside", {-5.0f, 1.0f, 9.0f}, 0.0f, 4.0f},
        {"equal bounds", {1.0f, 2.0f, 3.0f}, 2.0f, 2.0f},
        {"only NaN", {kNaN, kNaN}, 0.0f, 4.0f},
        {"no samples", {}, 0.0f, 4.0f},
    };
    for (const Case& c : fewInside) {
        SCOPED_TRACE(c.name);
        // The object still holds mean 2 and deviation 1 from the computation above, so the zeros
        // below also show that a run without a result clears the old one.
        h.Compute(c.values.data(), static_cast<int>(c.values.size()), 10, 4, c.low, c.high, true);
        EXPECT_EQ(h.GetMean(), 0.0f);
        EXPECT_EQ(h.GetStandardDeviation(), 0.0f);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(h.GetBinNormalPercent(i), 0.0f);
            // With only NaN or no samples the total is 0, and an unguarded division by it would
            // give NaN here.
            EXPECT_TRUE(std::isfinite(h.GetBinPercent(i)));
        }
        EXPECT_TRUE(std::isfinite(h.GetBelowPercent()));
    }

    // A constant series: no spread, so no normal curve, and nothing that is not a number.
    const std::vector<float> constant(50, 1.5f);
    h.Compute(constant.data(), 50, 10, 4, 0.0f, 4.0f, false);
    EXPECT_FLOAT_EQ(h.GetMean(), 1.5f);
    EXPECT_EQ(h.GetStandardDeviation(), 0.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(h.GetBinNormalPercent(i), 0.0f);
    }
    EXPECT_FLOAT_EQ(h.GetBinPercent(1), 100.0f);
}

TEST(CIstogramma, BinCountsOutsideTheCapacityDoNothing) {
    const std::vector<float> values = {1.0f, 2.0f, 3.0f};
    CIstogramma h(4, 0);
    h.Compute(values.data(), 3, 10, 4, 0.0f, 4.0f, false);
    // With a capacity of 4, the counts 2 to 4 are usable. A refused call must leave the former
    // results whole: the low bound stays 0 instead of becoming 10, and the sample 1.0 is still in
    // bin 1.
    for (int bins : {1, 0, -3, 5}) {
        SCOPED_TRACE(bins);
        h.Compute(values.data(), 3, 10, bins, 10.0f, 20.0f, false);
        EXPECT_EQ(h.GetLow(), 0.0f);
        EXPECT_EQ(h.GetBinCount(1), 1);
    }
    EXPECT_EQ(h.GetBinPercent(-1), 0.0f);
    EXPECT_EQ(h.GetBinPercent(4), 0.0f);

    CIstogramma none(1, 5); // no arrays, so no rows either
    none.Compute(values.data(), 3, 10, 2, 0.0f, 4.0f, false);
    EXPECT_FALSE(none.IsTwoDimensional());
    EXPECT_EQ(none.GetBinPercent(0), 0.0f);
    EXPECT_EQ(none.GetBinLow(0), 0.0f);
    EXPECT_EQ(none.GetSampleCount(), 0);
    EXPECT_EQ(none.GetMaxPercent(), 0.0f);
}

TEST(CIstogramma, ClassesSplitTheInsideSamples) {
    const int32_t edges[3] = {-20, 0, 20};
    // Three thresholds make four classes: below -20, -20 up to 0, 0 up to 20, and 20 or more. The
    // first four values fall into one class each. 99 lies outside the computed range -30 .. 30 and
    // is left out of the total, so each class has 1 of 4, or 25 %, and not 20 %.
    const std::vector<float> values = {-25.0f, -5.0f, 5.0f, 25.0f, 99.0f};
    CIstogramma h(10, 0);
    EXPECT_FALSE(h.HasClasses());
    h.SetZoneThresholds(3, edges);
    EXPECT_TRUE(h.HasZones());
    for (int run = 0; run < 2; ++run) { // counters start again at every computation
        SCOPED_TRACE(run);
        h.Compute(values.data(), 5, 10, 6, -30.0f, 30.0f, false);
        for (int i = 0; i < 4; ++i) {
            float v = -1;
            EXPECT_TRUE(h.GetClassPercent(i, v));
            EXPECT_FLOAT_EQ(v, 25.0f) << "class " << i;
        }
    }
    float untouched = -1;
    // Valid class numbers are 0 to 3, one more than there are thresholds. For others the call
    // returns false and leaves the caller's variable as it was.
    EXPECT_FALSE(h.GetClassPercent(4, untouched));
    EXPECT_FALSE(h.GetClassPercent(-1, untouched));
    EXPECT_EQ(untouched, -1.0f);

    std::string text = "old";
    // The format applies to the number alone; the percent sign is appended afterwards.
    EXPECT_TRUE(h.FormatClassPercent(2, text, "%.1f"));
    EXPECT_EQ(text, "25.0%");
    EXPECT_TRUE(h.FormatClassPercent(2, text, "%.3e"));
    EXPECT_EQ(text, "2.500e+01%");
    EXPECT_TRUE(h.FormatClassPercent(2, text, "%s")); // a format printf cannot fill safely
    EXPECT_EQ(text, "25.0%");
    text = "old";
    EXPECT_FALSE(h.FormatClassPercent(4, text, "%.1f"));
    EXPECT_EQ(text, "old");

    // An edge value belongs to the class above it.
    const std::vector<float> onEdges = {-20.0f, 0.0f, 20.0f, 21.0f};
    h.Compute(onEdges.data(), 4, 10, 6, -30.0f, 30.0f, false);
    float v = 0;
    ASSERT_TRUE(h.GetClassPercent(0, v));
    // -20 goes to class 1, 0 to class 2, and both 20 and 21 to class 3. That leaves class 0 empty
    // and gives class 3 two of four samples.
    EXPECT_EQ(v, 0.0f);
    ASSERT_TRUE(h.GetClassPercent(3, v));
    EXPECT_FLOAT_EQ(v, 50.0f);

    h.FreeClasses();
    EXPECT_FALSE(h.HasClasses());
    EXPECT_FALSE(h.FormatClassPercent(0, text, "%.1f"));
    h.SetClasses(0, edges);
    EXPECT_FALSE(h.HasClasses());
}

TEST(CIstogramma, NormalPercentagesFollowThePrintedTable) {
    // Row e of the table is z = -3.4 + 0.1 e: the share of the tenth of a standard deviation
    // ending there, here for a mean of 5 and a deviation of 2.
    EXPECT_NEAR(NormalIntervalFraction(5.0f - 6.8f, 5.0f, 2.0f), 0.0002f, 1e-6f);
    // Row 0 is checked apart because it breaks the pattern used here: the difference of the
    // rounded values would be 0.0003 - 0.0002 = 0.0001, while its entry is 0.0002.
    for (int e = 1; e <= 68; ++e) {
        SCOPED_TRACE(e);
        const double z = -3.4 + 0.1 * e;
        // The rounding matters. For z = 1.0 the table gives 0.8413 - 0.8159 = 0.0254, whereas the
        // exact share is 0.025405, which is further off than the tolerance of 2e-6.
        const double expected = PrintedNormal(z) - PrintedNormal(z - 0.1);
        EXPECT_NEAR(NormalIntervalFraction(static_cast<float>(5.0 + 2.0 * z), 5.0f, 2.0f), expected,
                    2e-6);
    }
    // Half-way between two rows: half-way between their shares.
    const double between =
        (PrintedNormal(1.0) - PrintedNormal(0.9) + PrintedNormal(1.1) - PrintedNormal(1.0)) / 2;
    // The two rows hold 0.0254 and 0.0230, so 1.05 must give 0.0242.
    EXPECT_NEAR(NormalIntervalFraction(1.05f, 0.0f, 1.0f), between, 2e-6);
    // Linear tails out to 10 deviations, nothing beyond; nothing without a spread.
    EXPECT_NEAR(NormalIntervalFraction(-5.0f, 0.0f, 1.0f), 5.0 * 0.0002 / 6.6, 1e-7);
    // The tail falls in a straight line from 0.0002 at 3.4 deviations to 0 at 10, a length of 6.6.
    // At 5 it has run 1.6 of that, which leaves about 0.00015, the same as at -5 on the other
    // side.
    EXPECT_NEAR(NormalIntervalFraction(5.0f, 0.0f, 1.0f), 0.0002 - 1.6 * 0.0002 / 6.6, 1e-7);
    EXPECT_EQ(NormalIntervalFraction(-10.5f, 0.0f, 1.0f), 0.0f);
    EXPECT_EQ(NormalIntervalFraction(10.0f, 0.0f, 1.0f), 0.0f);
    // Without a spread the distance in deviations would be 1 / 0 here and 0 / 0 on the next line,
    // so a zero deviation has to be handled before dividing.
    EXPECT_EQ(NormalIntervalFraction(1.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(NormalIntervalFraction(0.0f, 0.0f, 0.0f), 0.0f);

    // The histogram's normal percentages are 100 times the share at each bin's centre.
    const std::vector<float> values = Uniform(1000, -3.0f, 3.0f, 8);
    CIstogramma h(12, 0);
    h.Compute(values.data(), 1000, 1, 12, -3.0f, 3.0f, false);
    for (int i = 0; i < 12; ++i) {
        // The bins are 6 / 12 = 0.5 wide, so the centre is a quarter above the lower edge. The
        // share belongs to a tenth of a deviation and not to the width of the bin.
        const float centre = -3.0f + 0.5f * static_cast<float>(i) + 0.25f;
        EXPECT_NEAR(h.GetBinNormalPercent(i),
                    100.0f * NormalIntervalFraction(centre, h.GetMean(), h.GetStandardDeviation()),
                    1e-4f);
    }
}

TEST(CIstogramma, TwoChannelRowsMatchGsl2D) {
    const std::size_t n = 5000;
    const std::vector<float> x = Uniform(n, -12.0f, 12.0f, 21);
    std::vector<float> y = Uniform(n, -6.0f, 6.0f, 22);
    // This pair has a valid x and still counts as a sample. The pair with a NaN in x, set below,
    // is dropped whole, which is why the sample count is n - 1.
    y[7] = kNaN;
    std::vector<float> xs = x;
    xs[9] = kNaN;
    const int nx = 7;
    const int ny = 5;
    CIstogramma h(10, 8);
    ASSERT_TRUE(h.IsTwoDimensional());
    float xLow = 10.0f, xHigh = -10.0f, yLow = 5.0f, yHigh = -5.0f; // given high before low
    h.Compute2D(xs.data(), y.data(), static_cast<int>(n), 20, nx, ny, xLow, xHigh, yLow, yHigh,
                false);
    EXPECT_EQ(xLow, -10.0f); // put in order and written back
    EXPECT_EQ(xHigh, 10.0f);
    EXPECT_EQ(yLow, -5.0f);
    EXPECT_EQ(yHigh, 5.0f);
    EXPECT_EQ(h.GetSampleCount(), static_cast<int>(n) - 1);

    gsl_histogram2d* g = gsl_histogram2d_alloc(nx, ny);
    gsl_histogram2d_set_ranges_uniform(g, -10.0, 10.0, -5.0, 5.0);
    std::vector<float> rowMax(nx, -1e30f);
    std::vector<int> xCount(nx, 0);
    for (std::size_t i = 0; i < n; ++i) {
        if (std::isnan(xs[i])) {
            continue;
        }
        gsl_histogram2d_increment(g, xs[i], y[i]);
        if (xs[i] >= -10.0f && xs[i] < 10.0f) {
            // Same bin rule as in one dimension: x = 0 gives 10 * 7 / 20 = 3.5, so bin 3.
            const auto k = static_cast<std::size_t>((xs[i] + 10.0) * nx / 20.0);
            ++xCount[k];
            if (!std::isnan(y[i])) {
                // The maximum is not limited to the y range. y reaches up to 6 while the range
                // ends at 5, so a row's maximum can lie above its last bin.
                rowMax[k] = std::max(rowMax[k], y[i]);
            }
        }
    }
    for (int k = 0; k < nx; ++k) {
        SCOPED_TRACE(testing::Message() << "x bin " << k);
        // An x bin counts its samples whatever their y is, so its count can exceed the sum of the
        // bins in its row.
        EXPECT_EQ(h.GetBinCount(k), xCount[static_cast<std::size_t>(k)]);
        const CIstogramma* row = h.GetBinHistogram(k);
        ASSERT_NE(row, nullptr);
        for (int j = 0; j < ny; ++j) {
            EXPECT_EQ(row->GetBinCount(j),
                      static_cast<int>(gsl_histogram2d_get(g, static_cast<std::size_t>(k),
                                                           static_cast<std::size_t>(j))));
        }
        EXPECT_EQ(h.GetRowMax(k), rowMax[static_cast<std::size_t>(k)]);
    }
    gsl_histogram2d_free(g);
    // The groups outside the x range have their own y histograms.
    int belowY = 0;
    int aboveY = 0;
    for (std::size_t i = 0; i < n; ++i) {
        belowY += xs[i] < -10.0f && !std::isnan(y[i]) ? 1 : 0;
        aboveY += xs[i] >= 10.0f && !std::isnan(y[i]) ? 1 : 0;
    }
    EXPECT_EQ(h.GetBelowHistogram()->GetSampleCount(), belowY);
    EXPECT_EQ(h.GetAboveHistogram()->GetSampleCount(), aboveY);
    // Only the time and percent maxima are kept in this mode.
    EXPECT_EQ(h.GetMaxCount(), 0.0f);
    EXPECT_EQ(h.GetMaxBinPercent(), 0.0f);
    EXPECT_GT(h.GetMaxPercent(), 0.0f);
    EXPECT_NEAR(PercentSum(h, nx), 100.0f, 1e-3f);

    CIstogramma oneChannel(10, 0);
    EXPECT_EQ(oneChannel.GetRowMax(0), 0.0f);
    EXPECT_EQ(oneChannel.GetBinHistogram(0), nullptr);
}

TEST(CIstogramma, TwoChannelBinWithOneSampleIsEmptied) {
    CIstogramma h(4, 4);
    float xl = 0, xh = 4, yl = 0, yh = 10;
    // The x bins are 1 wide. Bins 0 and 1 and the groups below and above get two samples each, the
    // least for which a y histogram is kept.
    const std::vector<float> x1 = {0.5f, 0.6f, 1.5f, 1.6f, -1.0f, -2.0f, 9.0f, 9.5f};
    const std::vector<float> y1 = {3.0f, 7.0f, 2.0f, 4.0f, 1.0f, 2.0f, 5.0f, 6.0f};
    h.Compute2D(x1.data(), y1.data(), 8, 10, 4, 4, xl, xh, yl, yh, false);
    EXPECT_EQ(h.GetRowMax(0), 7.0f);
    EXPECT_EQ(h.GetRowMax(1), 4.0f);
    EXPECT_EQ(h.GetRowMax(2), 0.0f); // no samples
    EXPECT_EQ(h.GetBelowHistogram()->GetMaxValue(), 2.0f);
    EXPECT_EQ(h.GetAboveHistogram()->GetMaxValue(), 6.0f);

    // Now bin 0 and the groups hold one sample each: their former histograms are gone.
    const std::vector<float> x2 = {0.5f, 1.5f, 1.6f, -1.0f, 9.0f};
    const std::vector<float> y2 = {3.0f, 8.0f, 9.0f, 1.0f, 5.0f};
    h.Compute2D(x2.data(), y2.data(), 5, 10, 4, 4, xl, xh, yl, yh, false);
    // The single sample has y = 3, yet the maximum reads 0: neither the 7 of the former run nor
    // the 3 may appear. The row object itself still exists and can be read, but it is empty.
    EXPECT_EQ(h.GetRowMax(0), 0.0f);
    EXPECT_EQ(h.GetBinHistogram(0)->GetSampleCount(), 0);
    EXPECT_EQ(h.GetBinHistogram(0)->GetBinPercent(1), 0.0f);
    EXPECT_EQ(h.GetRowMax(1), 9.0f);
    EXPECT_EQ(h.GetBelowHistogram()->GetSampleCount(), 0);
    EXPECT_EQ(h.GetAboveHistogram()->GetMaxPercent(), 0.0f);

    // Y bins beyond the row capacity: nothing happens.
    h.Compute2D(x1.data(), y1.data(), 8, 10, 4, 5, xl, xh, yl, yh, false);
    // 9 is the result of the second computation. Had the call been carried out, the first data set
    // would have given 4.
    EXPECT_EQ(h.GetRowMax(1), 9.0f);
}

// A zero after the point is dropped together with the point, so 12.96 gives 13 and 12.04 gives 12.
// Halves go away from zero: -3.25, exact in binary, becomes -3.3. Large values are written out
// without an exponent.
TEST(FormatOneDecimal, RoundsOnTheSecondDecimal) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {12.34f, "12.3"}, {12.35f, "12.4"}, {12.96f, "13"},          {12.04f, "12"},
        {0.0f, "0"},      {7.0f, "7"},      {9.96f, "10"},           {0.05f, "0.1"},
        {-3.25f, "-3.3"}, {-0.5f, "-0.5"},  {1234567.0f, "1234567"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FormatOneDecimal(c.value), c.text);
    }
}

TEST(FormatBinTooltip, JoinsValueAndEdges) {
    std::string out = "old";
    FormatBinTooltip(out, 10.0f, 12.5f, "km/h", 33.333f, "%");
    EXPECT_EQ(out, "33.3%   10 _ 12.5 km/h");

    // This helper takes finished texts and joins them unchanged. Mind the argument order: value
    // and unit come first here, whereas FormatBinTooltip takes the edges and their unit first. In
    // both cases the old content of the string is replaced.
    JoinBinTooltipText(out, "4.25", "s", "-1", "0", "mm/s");
    EXPECT_EQ(out, "4.25s   -1 _ 0 mm/s");
    FormatHistogramClassText(out, "12.0", "%", "-50", "0", "mm/s");
    EXPECT_EQ(out, "12.0%   -50 _ 0 mm/s");
    EXPECT_EQ(CIstogramma::FormatClassTip(out, -2.0f, 0.0f, "g", 1.96f, "s"), "2s   -2 _ 0 g");
}
