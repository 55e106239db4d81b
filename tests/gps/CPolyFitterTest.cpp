// The weighted fit against Eigen (QR of sqrt(W) X) and hand arithmetic.

#include "gps/CPolyFitter.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Runs one fit in a new workspace, so that no earlier fit can influence it. The output starts with
// a dummy value, which shows whether PolyFit replaces old contents instead of appending to them.
std::vector<double> Fit(const std::vector<double>& x, const std::vector<double>& y,
                        const std::vector<double>& s, int degree, int* code = nullptr) {
    CPolyFitter w;
    std::vector<double> out = {99.0};
    const int r = PolyFit(w, x, y, s, static_cast<std::uint8_t>(degree), out);
    if (code != nullptr) {
        *code = r;
    }
    return out;
}

TEST(PolyFit, StraightLineThroughThreePoints) {
    int code = 1;
    // The points lie on y = 1 + 2x. Coefficients come lowest power first, so c[0] is the constant,
    // and the value at 3 is 1 + 2 * 3 = 7.
    const std::vector<double> c = Fit({0, 1, 2}, {1, 3, 5}, {1, 1, 1}, 1, &code);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(c.size(), 2U);
    EXPECT_NEAR(c[0], 1.0, 1e-12);
    EXPECT_NEAR(c[1], 2.0, 1e-12);
    EXPECT_NEAR(EvaluatePolynomial(c, 3.0), 7.0, 1e-12);
    EXPECT_EQ(EvaluatePolynomial(std::vector<double>{4.0}, 0.0), 4.0);
}

// Points that lie exactly on a quadratic leave no residual, so the sigmas cannot change the
// answer.
TEST(PolyFit, RecoversExactQuadraticsWhateverTheWeights) {
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coef(-50, 50);
    std::uniform_real_distribution<double> sig(0.01, 3.0);
    for (int round = 0; round < 50; ++round) {
        SCOPED_TRACE(round);
        // The higher coefficients are scaled down because t reaches about 425, and its square
        // would otherwise swamp the other terms.
        const double a = coef(rng), b = coef(rng) / 100, c = coef(rng) / 1e4;
        std::vector<double> x, y, s;
        for (int i = -3; i <= 3; ++i) {
            // The jitter stays within 50 either way of a spacing of 125, so neighbouring points
            // are at least 25 apart and the fit cannot become singular.
            const double t = 125.0 * i + coef(rng);
            x.push_back(t);
            y.push_back(a + b * t + c * t * t);
            s.push_back(sig(rng));
        }
        const std::vector<double> got = Fit(x, y, s, 2);
        ASSERT_EQ(got.size(), 3U);
        for (double t : {-400.0, 0.0, 250.0}) {
            EXPECT_NEAR(EvaluatePolynomial(got, t), a + b * t + c * t * t, 1e-9);
        }
    }
}

TEST(PolyFit, FiveMillisecondWindowsAgreeWithEigen) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> val(-2000, 2000);
    std::uniform_real_distribution<double> sig(0.005, 5.0);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        const int degree = round % 3;
        std::vector<double> x, y, s;
        for (int i = 0; i < 5; ++i) {
            x.push_back(-500.0 + 250.0 * i + val(rng) / 100);
            y.push_back(val(rng));
            s.push_back(sig(rng));
        }
        const std::vector<double> got = Fit(x, y, s, degree);
        ASSERT_EQ(got.size(), static_cast<std::size_t>(degree + 1));
        Eigen::MatrixXd a(5, degree + 1);
        Eigen::VectorXd b(5);
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j <= degree; ++j) {
                // Dividing a row and its value by sigma turns the weighted problem into an
                // ordinary least-squares one, in which each squared residual carries the weight 1
                // / sigma². Eigen then solves the scaled rows directly by QR.
                a(i, j) = std::pow(x[i], j) / s[i];
            }
            b(i) = y[i] / s[i];
        }
        const Eigen::VectorXd ref = a.colPivHouseholderQr().solve(b);
        for (int j = 0; j <= degree; ++j) {
            // The tolerance is relative for coefficients above 1 in size and absolute below, so
            // that values near zero do not demand impossible precision.
            EXPECT_NEAR(got[j], ref(j), 1e-9 * std::max(1.0, std::fabs(ref(j))));
        }
    }
}

TEST(PolyFit, RefusesBadInputAndSingularFits) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::vector<double> x, y, s;
        int degree;
        int code;
    };
    // Code -2 stands for unusable input, such as mismatched lengths or a sigma that is not
    // positive and finite. Code -1 means the input is well formed but does not determine the
    // polynomial: too few points, or equal x values, which make the columns for 1 and x
    // proportional.
    const Case cases[] = {
        {"lengths differ", {0, 1, 2}, {1, 2}, {1, 1, 1}, 1, -2},
        {"sigmas short", {0, 1, 2}, {1, 2, 3}, {1, 1}, 1, -2},
        {"zero sigma", {0, 1, 2}, {1, 2, 3}, {1, 0, 1}, 1, -2},
        {"negative sigma", {0, 1, 2}, {1, 2, 3}, {1, -1, 1}, 1, -2},
        {"infinite sigma", {0, 1, 2}, {1, 2, 3}, {1, inf, 1}, 1, -2},
        {"NaN sigma", {0, 1, 2}, {1, 2, 3}, {std::nan(""), 1, 1}, 1, -2},
        {"two points, degree 2", {0, 1}, {1, 2}, {1, 1}, 2, -1},
        {"no point", {}, {}, {}, 0, -1},
        {"equal x, degree 1", {3, 3, 3}, {1, 2, 3}, {1, 1, 1}, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int code = 1;
        const std::vector<double> out = Fit(c.x, c.y, c.s, c.degree, &code);
        EXPECT_EQ(code, c.code);
        // Only the singular case is required to empty the output; for -2 its contents are not
        // checked.
        if (c.code == -1) {
            EXPECT_TRUE(out.empty());
        }
    }
    // The largest accepted number of points is 30000. The extra point added below lies on the same
    // line, 2 + 3 * 30 = 92, so the count is the only reason for its refusal.
    std::vector<double> x(30000), y(30000), s(30000, 1.0);
    for (std::size_t i = 0; i < x.size(); ++i) {
        x[i] = static_cast<double>(i) / 1000.0;
        y[i] = 2.0 + 3.0 * x[i];
    }
    int code = 1;
    const std::vector<double> big = Fit(x, y, s, 1, &code);
    EXPECT_EQ(code, 0);
    EXPECT_NEAR(big.at(1), 3.0, 1e-9);
    x.push_back(30.0);
    y.push_back(92.0);
    s.push_back(1.0);
    (void)Fit(x, y, s, 1, &code);
    EXPECT_EQ(code, -2);
}

// Builds a matrix from nested rows. The number of rows is also used as the number of columns, so
// each row must have at least that many entries.
SMatrix Square(const std::vector<std::vector<double>>& rows) {
    SMatrix m;
    m.Resize(static_cast<std::uint16_t>(rows.size()), static_cast<std::uint16_t>(rows.size()),
             true);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t c = 0; c < rows.size(); ++c) {
            m.At(r, c) = rows[r][c];
        }
    }
    return m;
}

TEST(InvertSymmetric, InvertsWellConditionedMatricesAndRefusesTheRest) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> val(-1, 1);
    Eigen::MatrixXd g(5, 5);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            g(r, c) = val(rng);
        }
    }
    // A matrix times its transpose has no negative eigenvalues, and adding 5 to the diagonal lifts
    // them to at least 5, so this matrix is safely invertible for whatever values were drawn.
    const Eigen::MatrixXd spd = g * g.transpose() + 5.0 * Eigen::MatrixXd::Identity(5, 5);
    SMatrix a;
    a.Resize(5, 5, true);
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c <= r; ++c) {
            // Only the lower triangle is read and then mirrored, because InvertSymmetric demands
            // exact symmetry and rounding in the product could leave tiny differences.
            a.At(r, c) = a.At(c, r) = spd(r, c);
        }
    }
    SMatrix out;
    out.Resize(5, 5, true);
    ASSERT_TRUE(InvertSymmetric(a, out, 1e-10));
    const Eigen::MatrixXd ref = spd.inverse();
    for (int r = 0; r < 5; ++r) {
        for (int c = 0; c < 5; ++c) {
            EXPECT_NEAR(out.At(r, c), ref(r, c), 1e-12 * ref.cwiseAbs().maxCoeff());
            // The inverse must be symmetric to the last bit, not just within the tolerance.
            EXPECT_EQ(out.At(r, c), out.At(c, r));
        }
    }

    struct Case {
        const char* what;
        std::vector<std::vector<double>> rows;
    };
    // The indefinite matrix is invertible but still refused: eliminating its first row leaves a
    // second pivot of 1 - 2 * 2 = -3. The asymmetric one differs by just 1e-12, so no tolerance
    // applies to symmetry.
    const Case refused[] = {
        {"zero matrix", {{0, 0}, {0, 0}}},
        {"not exactly symmetric", {{2, 1}, {1 + 1e-12, 2}}},
        {"NaN entry", {{2, std::nan("")}, {std::nan(""), 2}}},
        {"NaN pivot", {{std::nan(""), 0}, {0, 2}}},
        {"infinite pivot", {{std::numeric_limits<double>::infinity(), 0}, {0, 2}}},
        {"indefinite", {{1, 2}, {2, 1}}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const SMatrix m = Square(c.rows);
        SMatrix o;
        o.Resize(2, 2, true);
        EXPECT_FALSE(InvertSymmetric(m, o, 1e-10));
    }
    // The output must already have the shape of the input; it is not resized to fit.
    SMatrix wrongShape;
    wrongShape.Resize(3, 3, true);
    EXPECT_FALSE(InvertSymmetric(Square({{2, 0}, {0, 2}}), wrongShape, 1e-10));
    SMatrix notSquare;
    notSquare.Resize(2, 3, true);
    EXPECT_FALSE(InvertSymmetric(notSquare, wrongShape, 1e-10));
}

TEST(SMatrix, ResizeGrowsAndNeverShrinks) {
    SMatrix m;
    EXPECT_EQ(m.capacity, 0U);
    m.Resize(4, 5, true);
    EXPECT_EQ(m.capacity, 20U);
    EXPECT_EQ(m.At(3, 4), 0.0);
    // With 5 columns this is slot 3 * 5 + 4 = 19, the last of the 20. It lies outside the 2 x 2
    // matrix set up next, so its value shows whether the smaller resize touches spare room.
    m.At(3, 4) = 7.0;
    const double* storage = m.data.get();
    m.Resize(2, 2, true);
    EXPECT_EQ(m.data.get(), storage);
    EXPECT_EQ(m.capacity, 20U);
    EXPECT_EQ(m.rows, 2);
    EXPECT_EQ(m.cols, 2);
    EXPECT_EQ(storage[19], 7.0); // nothing cleared when the room suffices
    // Needs 25 slots where 20 exist, so the storage grows, and the pointer taken above must not be
    // used after this.
    m.Resize(5, 5, true);
    EXPECT_EQ(m.capacity, 25U);
    EXPECT_EQ(m.At(4, 4), 0.0);
}

TEST(PolyFit, AReusedWorkspaceGivesTheFreshResults) {
    CPolyFitter shared;
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> val(-100, 100);
    for (int round = 0; round < 30; ++round) {
        // The size climbs from 3 points with degree 0 to 8 points with degree 2 and then drops
        // back, so small fits run in a workspace still holding data from larger ones. Leftovers
        // must not affect the result, which is compared exactly.
        const int points = 3 + round % 6;
        const int degree = round % 3;
        std::vector<double> x, y, s;
        for (int i = 0; i < points; ++i) {
            x.push_back(i * 100.0 - 250);
            y.push_back(val(rng));
            s.push_back(1.0 + std::fabs(val(rng)) / 50);
        }
        std::vector<double> reused;
        ASSERT_EQ(PolyFit(shared, x, y, s, static_cast<std::uint8_t>(degree), reused), 0);
        EXPECT_EQ(reused, Fit(x, y, s, degree));
    }
}

TEST(GpsTimeDiffMs, WeeksAndTimesGoEitherWay) {
    // The result is first minus second. A week has 604800000 ms, so one week plus 1000 - 604799000
    // gives 2000.
    EXPECT_EQ(GpsTimeDiffMs({101, 1000}, {100, 604799000}), 2000.0);
    EXPECT_EQ(GpsTimeDiffMs({100, 604799000}, {101, 1000}), -2000.0);
    EXPECT_EQ(GpsTimeDiffMs({7, 5}, {7, 5}), 0.0);
    EXPECT_EQ(GpsTimeDiffMs({0, 0}, {2, 0}), -2.0 * 604800000);
}

} // namespace

namespace {

// The value sets share x and sigmas and are fitted in one call. Each must equal its separate fit
// exactly, so any change to the order of arithmetic in one path has to be made in the other too.
TEST(PolyFit, SeveralValueSetsGiveTheSingleFitsBitForBit) {
    std::mt19937 rng(21);
    std::uniform_real_distribution<double> val(-1000, 1000);
    std::uniform_real_distribution<double> sig(0.01, 4.0);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        const int points = 3 + round % 7;
        std::vector<double> x, s, y[3];
        for (int i = 0; i < points; ++i) {
            x.push_back(125.0 * i - 400.0 + val(rng) / 100);
            s.push_back(sig(rng));
            for (auto& v : y) {
                v.push_back(val(rng));
            }
        }
        CPolyFitter w;
        std::vector<double> out[3];
        // The spans look into the y vectors without owning them, so they are taken only after the
        // vectors are filled; a later push_back could move the data.
        const std::span<const double> ys[3] = {y[0], y[1], y[2]};
        std::vector<double>* outs[3] = {&out[0], &out[1], &out[2]};
        ASSERT_EQ(PolyFitSeveral(w, x, s, 2, ys, outs), 0);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(out[k], Fit(x, y[k], s, 2));
        }
    }
    CPolyFitter w;
    std::vector<double> out;
    // One value for two x positions: the length of a value set is checked against x here as well.
    const std::vector<double> x = {0, 1}, shortY = {1}, s = {1, 1};
    const std::span<const double> ys[1] = {shortY};
    std::vector<double>* outs[1] = {&out};
    EXPECT_EQ(PolyFitSeveral(w, x, s, 1, ys, outs), -2);
}

} // namespace
