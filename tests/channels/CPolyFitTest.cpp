/*
 * Checks the least-squares polynomial fit and the series filters that come with it. References are
 * Eigen's QR solver for the fit, a plainly written average for the moving average, the computed
 * frequency response for the 13-tap filter, and hand-worked numbers elsewhere. The filters
 * overwrite the series they are given, so a test makes its copy or expected result before the
 * call. Other tests fill the outputs with a marker value or compare bit patterns to show that
 * refused input changes nothing.
 */
#include "channels/CPolyFit.h"

#include <gtest/gtest.h>

#include <Eigen/Dense>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

// Eigen's Householder QR least-squares solution of the same Vandermonde system.
Eigen::VectorXd QrCoefficients(const std::vector<double>& x, const std::vector<double>& y,
                               int degree) {
    const auto n = static_cast<Eigen::Index>(x.size());
    Eigen::MatrixXd a(n, degree + 1);
    for (Eigen::Index i = 0; i < n; ++i) {
        for (int k = 0; k <= degree; ++k) {
            // Row i holds the powers 1, x, x^2 and so on. std::pow(0, 0) is 1, so the constant
            // column is right at x = 0 too.
            a(i, k) = std::pow(x[static_cast<std::size_t>(i)], k);
        }
    }
    const Eigen::VectorXd b = Eigen::Map<const Eigen::VectorXd>(y.data(), n);
    // QR works on the matrix itself and does not form the normal equations, so it loses less
    // precision than a solver that does and can serve as the reference.
    return a.colPivHouseholderQr().solve(b);
}

// Comparing bits is stricter than comparing floats: it tells 0 from -0, and it lets a NaN equal
// itself, which == does not.
uint32_t Bits(float v) {
    uint32_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

// The moving average written the plain way, one output at a time, in the documented order.
std::vector<float> NaiveMovingAverage(const std::vector<float>& s, int k) {
    // Starting from a copy leaves the first and last k values as they were. The sums read s and
    // not out, so no average feeds into the next one.
    std::vector<float> out = s;
    const int n = static_cast<int>(s.size());
    for (int i = k; i <= n - k - 1; ++i) {
        // Centre first, then the left and right neighbour at distance 1, 2 and so on. Float
        // addition depends on its order, so another order could change the last bits and fail the
        // exact comparison.
        float sum = s[static_cast<std::size_t>(i)];
        for (int j = 1; j <= k; ++j) {
            sum += s[static_cast<std::size_t>(i - j)];
            sum += s[static_cast<std::size_t>(i + j)];
        }
        out[static_cast<std::size_t>(i)] = sum / static_cast<float>(2 * k + 1);
    }
    return out;
}

std::vector<float> RandomSeries(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> dist(-50.0f, 50.0f);
    std::vector<float> s(n);
    for (float& v : s) {
        v = dist(rng);
    }
    return s;
}

} // namespace

TEST(CPolyFit, CoefficientsMatchQrLeastSquares) {
    struct Case {
        int n;
        int degree;
        double xLow;
        double xHigh;
    };
    const Case cases[] = {{5, 0, 0, 4},    {7, 2, 0, 6},   {40, 3, -1, 1},
                          {100, 3, 0, 10}, {25, 4, -2, 2}, {12, 1, 3, 9}};
    std::mt19937 rng(7);
    CPolyFit fit; // one object for every case: its work arrays are reused
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n=" << c.n << " degree=" << c.degree);
        std::uniform_real_distribution<double> noise(-0.5, 0.5);
        std::vector<double> x(static_cast<std::size_t>(c.n));
        std::vector<double> y(x.size());
        for (std::size_t i = 0; i < x.size(); ++i) {
            // Spreads the points evenly with both ends included. The division needs at least two
            // points.
            x[i] = c.xLow + (c.xHigh - c.xLow) * static_cast<double>(i) / (c.n - 1);
            y[i] = 3.0 - 2.0 * x[i] + 0.25 * x[i] * x[i] + noise(rng);
        }
        std::vector<double> coef(static_cast<std::size_t>(c.degree) + 1);
        std::vector<double> fitted(x.size()), residuals(x.size()), scaled(x.size());
        // Starts with the wrong answer, so the check below proves that Fit sets the flag.
        bool singular = true;
        EXPECT_TRUE(fit.Fit(x.data(), y.data(), c.n, c.degree, coef.data(), fitted.data(),
                            residuals.data(), scaled.data(), singular));
        EXPECT_FALSE(singular);
        const Eigen::VectorXd expected = QrCoefficients(x, y, c.degree);
        for (int k = 0; k <= c.degree; ++k) {
            EXPECT_NEAR(coef[static_cast<std::size_t>(k)], expected(k), 1e-9) << "k=" << k;
        }
        for (std::size_t i = 0; i < x.size(); ++i) {
            double value = 0;
            for (int k = 0; k <= c.degree; ++k) {
                value += expected(k) * std::pow(x[i], k);
            }
            EXPECT_NEAR(fitted[i], value, 1e-9);
            // Residuals are fitted minus measured, the reverse of the usual sign. The scaled ones
            // are the same numbers divided by 10.
            EXPECT_NEAR(residuals[i], value - y[i], 1e-9);
            EXPECT_NEAR(scaled[i], (value - y[i]) / 10.0, 1e-10);
        }
    }
}

TEST(CPolyFit, TooFewPointsReportSingularAndWriteNothing) {
    struct Case {
        int n;
        int degree;
    };
    // As many points as coefficients is already too few: 4 points with degree 3 would fix the
    // cubic exactly, yet the fit is refused. The last entry covers a negative degree.
    const Case cases[] = {{4, 3}, {3, 3}, {2, 5}, {0, 0}, {5, -1}};
    CPolyFit fit;
    const std::vector<double> x = {0, 1, 2, 3, 4};
    const std::vector<double> y = {1, 2, 3, 4, 5};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n=" << c.n << " degree=" << c.degree);
        // -7 marks untouched elements. Eight places are enough for the largest request, degree 5
        // with its 6 coefficients.
        std::vector<double> coef(8, -7.0), fitted(8, -7.0), res(8, -7.0), scaled(8, -7.0);
        bool singular = false;
        EXPECT_FALSE(fit.Fit(x.data(), y.data(), c.n, c.degree, coef.data(), fitted.data(),
                             res.data(), scaled.data(), singular));
        EXPECT_TRUE(singular);
        for (std::size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(coef[i], -7.0);
            EXPECT_EQ(fitted[i], -7.0);
            EXPECT_EQ(res[i], -7.0);
            EXPECT_EQ(scaled[i], -7.0);
        }
    }
}

TEST(CPolyFit, ZeroPivotStopsTheElimination) {
    // Every x equal: the normal matrix has rank one, exactly (powers of two), so the second
    // pivot is zero.
    const std::vector<double> x(6, 2.0);
    // With x = 2 the first two rows of the normal matrix are 6, 12, 24 and 12, 24, 48. Elimination
    // leaves 24 - 12 * 12 / 6 = 0 as the second pivot, with no rounding, so the zero is met
    // exactly.
    const std::vector<double> y = {1, 2, 3, 4, 5, 6};
    std::vector<double> coef(3, -7.0), fitted(6, -7.0);
    bool singular = false;
    CPolyFit fit;
    // The arrays for residuals and scaled residuals may be null when they are not wanted.
    EXPECT_FALSE(
        fit.Fit(x.data(), y.data(), 6, 2, coef.data(), fitted.data(), nullptr, nullptr, singular));
    EXPECT_TRUE(singular);
    for (double c : coef) {
        EXPECT_EQ(c, -7.0);
    }
    for (double f : fitted) {
        EXPECT_EQ(f, -7.0);
    }
}

TEST(CPolyFit, SmallDeterminantIsReportedButSolved) {
    // x spread over a thousandth: the normal matrix is regular but its determinant is tiny.
    std::vector<double> x(10), y(10);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = 1e-4 * static_cast<double>(i);
        y[i] = 1.0 + 100.0 * x[i];
    }
    Eigen::MatrixXd a(10, 3);
    for (int i = 0; i < 10; ++i) {
        a(i, 0) = 1;
        a(i, 1) = x[static_cast<std::size_t>(i)];
        a(i, 2) = x[static_cast<std::size_t>(i)] * x[static_cast<std::size_t>(i)];
    }
    // Checks the premise of the test, that this data does give a tiny determinant.
    ASSERT_LT((a.transpose() * a).determinant(), 1e-7);
    std::vector<double> coef(3);
    bool singular = false;
    CPolyFit fit;
    // The return value and the flag say different things: true means that coefficients were
    // written, while the flag warns that they may be imprecise. A caller that looks at one of them
    // misses the other case.
    EXPECT_TRUE(
        fit.Fit(x.data(), y.data(), 10, 2, coef.data(), nullptr, nullptr, nullptr, singular));
    EXPECT_TRUE(singular);
    // Only the constant term is compared. x stays below 0.001, so a change of 1 in the quadratic
    // coefficient moves the curve by less than 1e-6, and the data barely determine it.
    EXPECT_NEAR(coef[0], 1.0, 1e-6);
}

TEST(MovingAverage, DocumentedExamples) {
    struct Case {
        std::vector<float> in;
        int k;
        std::vector<float> out;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5}, 1, {1, 2, 3, 4, 5}},  {{0, 0, 9, 0, 0}, 1, {0, 3, 3, 3, 0}},
        {{0, 0, 9, 0, 0}, 0, {0, 0, 9, 0, 0}},  {{0, 0, 9, 0, 0}, 2, {0, 0, 1.8f, 0, 0}},
        {{0, 0, 9, 0, 0}, 3, {0, 0, 9, 0, 0}}, // k + 2 <= n, but no value has 3 neighbours
        {{0, 0, 9, 0}, 3, {0, 0, 9, 0}},       // n < k + 2
        {{0, 0, 9, 0, 0}, -1, {0, 0, 9, 0, 0}},
    };
    // With k = 1 the 9 is shared among three places, 9 / 3 = 3. With k = 2 only the middle value
    // has two neighbours on each side and becomes 9 / 5 = 1.8. A value without k neighbours on
    // both sides keeps its input.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "k=" << c.k << " n=" << c.in.size());
        std::vector<float> s = c.in;
        MovingAverage(s.data(), static_cast<int>(s.size()), c.k);
        for (std::size_t i = 0; i < s.size(); ++i) {
            EXPECT_FLOAT_EQ(s[i], c.out[i]) << "i=" << i;
        }
    }
    std::vector<float> s = {0, 0, 9, 0, 0};
    CPolyFit::MovingAverage(s.data(), 5, 1);
    EXPECT_FLOAT_EQ(s[1], 3.0f);
}

TEST(MovingAverage, SameBitsAsThePlainSumInTheDocumentedOrder) {
    // Lengths around the internal block size and half-widths up to the math engine's 500.
    struct Case {
        std::size_t n;
        int k;
    };
    const Case cases[] = {{11, 5},     {4095, 1},   {4097, 3},   {8192 + 17, 5}, {12000, 7},
                          {9000, 500}, {1001, 500}, {1002, 500}, {20000, 4100}};
    // A series of 1001 with k = 500 has exactly one value to average and 1002 has two, the
    // tightest lengths for that width.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "n=" << c.n << " k=" << c.k);
        std::vector<float> s = RandomSeries(c.n, static_cast<unsigned>(c.n + c.k));
        // Must come before the call below, which overwrites s.
        const std::vector<float> expected = NaiveMovingAverage(s, c.k);
        MovingAverage(s.data(), static_cast<int>(s.size()), c.k);
        // Counting the differences gives one failure per case instead of thousands of lines.
        std::size_t mismatches = 0;
        for (std::size_t i = 0; i < s.size(); ++i) {
            mismatches += Bits(s[i]) != Bits(expected[i]) ? 1 : 0;
        }
        EXPECT_EQ(mismatches, 0u);
    }
}

// A constant passes unchanged only if the taps are divided by their sum, about 1.0376; otherwise
// 7.25 would come out near 7.52. The check covers the ends too, where the filter lacks samples on
// one side.
TEST(FilterLowPassFir13, ConstantSeriesStaysConstant) {
    std::vector<float> s(200, 7.25f);
    FilterLowPassFir13(s.data(), static_cast<int>(s.size()));
    for (float v : s) {
        EXPECT_NEAR(v, 7.25f, 7.25f * 1e-6f);
    }
}

TEST(FilterLowPassFir13, DelayOfTheFilterIsRemoved) {
    // A symmetric 13-tap filter delays by 6 samples and scales a sinusoid by its response
    // A(w) = sum h(j) cos(w (j - 6)): after delay removal the output lines up with the input.
    const double taps[13] = {0.00424066,   0.0264928304, 0.0176518466, -0.0714714527, -0.0324235596,
                             0.304461896,  0.539653063,  0.304461896,  -0.0324235596, -0.0714714527,
                             0.0176518466, 0.0264928304, 0.00424066};
    double sum = 0;
    for (double t : taps) {
        sum += t;
    }
    const double periods[] = {40.0, 25.0, 64.0};
    for (double period : periods) {
        SCOPED_TRACE(testing::Message() << "period=" << period);
        const double w = 2 * M_PI / period;
        double response = 0;
        for (int j = 0; j < 13; ++j) {
            // The taps are symmetric about number 6, so the sine parts cancel and the response is
            // this plain cosine sum. Dividing by the sum makes it 1 for a constant.
            response += taps[j] / sum * std::cos(w * (j - 6));
        }
        const int n = 400;
        std::vector<float> s(n);
        for (int t = 0; t < n; ++t) {
            s[static_cast<std::size_t>(t)] = static_cast<float>(std::sin(w * t + 0.3));
        }
        FilterLowPassFir13(s.data(), n);
        // Skips 13 samples at each end, where the start of the filter and the filled last places
        // differ from the pure sinusoid.
        for (int t = 13; t < n - 13; ++t) {
            EXPECT_NEAR(s[static_cast<std::size_t>(t)], response * std::sin(w * t + 0.3), 2e-6)
                << "t=" << t;
        }
        // The last 6 places repeat the last filtered value.
        for (int t = n - 6; t < n; ++t) {
            EXPECT_EQ(s[static_cast<std::size_t>(t)], s[static_cast<std::size_t>(n - 7)]);
        }
    }
}

TEST(FilterLowPassFir13, BadSamplesDoNotHideTheDelay) {
    const int n = 400;
    const double w = 2 * M_PI / 40.0;
    std::vector<float> clean(n);
    for (int t = 0; t < n; ++t) {
        clean[static_cast<std::size_t>(t)] = static_cast<float>(std::sin(w * t));
    }
    std::vector<float> bad = clean;
    bad[200] = std::numeric_limits<float>::quiet_NaN();
    bad[300] = std::numeric_limits<float>::infinity();
    FilterLowPassFir13(clean.data(), n);
    FilterLowPassFir13(bad.data(), n);
    // Away from the two bad samples the output is the clean one: same lag found.
    for (int t = 20; t < 190; ++t) {
        // With the delay removed, an output depends on the 6 samples on either side, so index 189
        // reaches to 195 and stays clear of the NaN at 200. A different lag would shift the whole
        // series and break the equality everywhere.
        EXPECT_EQ(bad[static_cast<std::size_t>(t)], clean[static_cast<std::size_t>(t)]);
    }
}

TEST(FilterLowPassFir13, ShortSeriesUnchanged) {
    // 14 samples, one more than the filter has taps, are still too few to be filtered.
    std::vector<float> s = {1, 5, 2, 8, 3, 9, 4, 7, 1, 0, 2, 6, 3, 5};
    const std::vector<float> before = s;
    FilterLowPassFir13(s.data(), static_cast<int>(s.size()));
    EXPECT_EQ(s, before);
}

TEST(PolyFitSmooth, SpikeInARampIsReplacedByTheParabola) {
    std::vector<float> s(100);
    for (std::size_t i = 0; i < s.size(); ++i) {
        s[i] = 0.5f * static_cast<float>(i);
    }
    s[50] += 10.0f;
    // The window of 7 centred on the spike starts at 47; the parabola fitted to it (with the
    // spike) gives the replacement.
    std::vector<double> x(7), y(7);
    for (std::size_t j = 0; j < 7; ++j) {
        x[j] = static_cast<double>(j);
        y[j] = s[47 + j];
    }
    const Eigen::VectorXd c = QrCoefficients(x, y, 2);
    // The spike sits at place 3 of the window, hence the factors 3 and 9. In a 7-point parabola
    // the centre weighs 1/3, so the 10 added to 25 comes out as about 28.33: the spike is reduced,
    // not removed.
    const double replacement = c(0) + c(1) * 3 + c(2) * 9;

    PolyFitSmooth(s.data(), static_cast<int>(s.size()), 7, 2, 2.0f);
    EXPECT_NEAR(s[50], replacement, 1e-4);
    EXPECT_LT(std::fabs(s[50] - 25.0f), 5.0f);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i != 50) {
            // The spike also lies in the windows centred on its neighbours, yet these points must
            // keep their values: the fit replaces a point that stands out and does not redraw the
            // curve.
            EXPECT_NEAR(s[i], 0.5f * static_cast<float>(i), 1e-5) << "i=" << i;
        }
    }
}

TEST(PolyFitSmooth, BadInputChangesNothingElse) {
    struct Case {
        const char* name;
        int length;
        int window;
        int degree;
        float bad; // written at index 20 when not 0
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"shorter than window + 1", 7, 7, 2, 0},
        {"degree too high for the window", 40, 3, 2, 0},
        {"window of one", 40, 1, 0, 0},
        {"not a number", 40, 7, 2, nan},
        {"infinity", 40, 7, 2, inf},
        {"minus infinity", 40, 7, 2, -inf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<float> s(40);
        for (std::size_t i = 0; i < s.size(); ++i) {
            s[i] = static_cast<float>(i % 5 == 0 ? 3 * i : i); // spiky, so a real run changes it
        }
        // A NaN compares unequal to 0, so it is written like the infinities and takes the second
        // branch below.
        if (c.bad != 0) {
            s[20] = c.bad;
        }
        std::vector<float> before = s;
        // The length is passed apart from the vector's size, so the first case offers 7 of the 40
        // values. A window of 3 with degree 2 is refused because it has no more points than
        // coefficients.
        PolyFitSmooth(s.data(), c.length, c.window, c.degree, 2.0f);
        if (c.bad == 0) {
            for (std::size_t i = 0; i < s.size(); ++i) {
                EXPECT_EQ(Bits(s[i]), Bits(before[i]));
            }
        } else {
            // Windows that see the bad sample are left alone; the others still smooth.
            for (std::size_t i = 20 - 3; i <= 20 + 3; ++i) {
                EXPECT_EQ(Bits(s[i]), Bits(before[i])) << "i=" << i;
            }
            // Index 10 holds 30 between 9 and 11, and its window 7 to 13 does not see index 20, so
            // it must be smoothed. This shows that one bad sample does not stop the whole run.
            EXPECT_NE(s[10], before[10]);
        }
    }
}

// The fraction is multiplied by 0.6 so that its digits read as sixtieths: 12.5 becomes 12.30 and
// 0.25 becomes 0.15. A fraction close to 1 must not reach 60: 12.9999 gives 0.59994, which would
// round to 0.60 but has to come out as 12.59. The sign is kept, so -1.5 gives -1.3.
TEST(DecimalToSexagesimal, SixtiethsAndTheRoundingGuard) {
    struct Case {
        float value;
        int decimals;
        float expected;
    };
    const Case cases[] = {
        {12.5f, 1, 12.3f}, {12.9999f, 2, 12.59f}, {-1.5f, 2, -1.3f},  {4.0f, 1, 4.0f},
        {0.25f, 2, 0.15f}, {5.99f, 1, 5.5f},      {5.99f, 3, 5.594f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " with " << c.decimals << " decimals");
        EXPECT_NEAR(DecimalToSexagesimal(c.value, c.decimals), c.expected, 1e-5f);
    }
    EXPECT_NEAR(ScaleFraction(3.5f, 2, 0.5f), 3.25f, 1e-6f);
    EXPECT_NEAR(ScaleFraction(3.999f, 2, 0.5f), 3.49f, 1e-5f);
}
