/*
 * Fits polynomials by weighted least squares and evaluates them. PolyFit and PolyFitSeveral check
 * their input, let Prepare build the projection matrix B from the points, sigmas and degree, and
 * let Apply multiply B by the values. Because B does not depend on the values, several value sets
 * can share one Prepare. The matrices live in the caller's workspace and the next fit overwrites
 * them, so two fits must not use one workspace at the same time.
 */
#include "gps/CPolyFitter.h"

#include <array>
#include <cmath>

namespace {

// x^e by repeated squaring, as the design matrix is defined.
double PowerBySquaring(double x, unsigned e) {
    // Each set bit of e multiplies in the matching square: e = 5, binary 101, takes x and x^4. For
    // e = 0 the loop is skipped and the result is 1, even for x = 0.
    double result = 1.0;
    double base = x;
    while (e != 0) {
        if ((e & 1U) != 0) {
            result *= base;
        }
        base *= base;
        e >>= 1U;
    }
    return result;
}

} // namespace

// The shape may shrink while capacity keeps the largest allocation so far, so old values can
// remain in data and a caller must write each entry before reading it. Even 65,535 x 65,535 fits
// the 32-bit product.
void SMatrix::Resize(std::uint16_t newRows, std::uint16_t newCols, bool zeroFill) {
    const std::uint32_t needed = std::uint32_t{newRows} * newCols;
    if (needed > capacity) {
        data = zeroFill ? std::make_unique<double[]>(needed)
                        : std::make_unique_for_overwrite<double[]>(needed);
        capacity = needed;
    }
    rows = newRows;
    cols = newCols;
}

// Factorises A = L L', inverts the triangular L, then forms the inverse of A as inv(L)' inv(L).
// For A = [4 2; 2 3], L is [2 0; 1 1.414] and the result is [0.375 -0.25; -0.25 0.5]. Entries of
// out are written only in the last stage, so a false return leaves them as they were.
bool InvertSymmetric(const SMatrix& a, SMatrix& out, double tol) {
    const std::size_t n = a.rows;
    if (a.cols != n || out.rows != n || out.cols != n || n == 0) {
        return false;
    }
    // The fits of the track builder are of order 2 at most: their work stays on the stack.
    constexpr std::size_t kSmall = 8;
    // Only the entries written below are read: no clearing needed.
    std::array<double, kSmall * kSmall> lSmall;
    std::array<double, kSmall * kSmall> invSmall;
    std::array<double, kSmall> reciprocalSmall;
    std::vector<double> lLarge;
    std::vector<double> invLarge;
    std::vector<double> reciprocalLarge;
    double* l = lSmall.data();
    double* inv = invSmall.data();
    double* reciprocal = reciprocalSmall.data();
    if (n > kSmall) {
        lLarge.assign(n * n, 0.0);
        invLarge.assign(n * n, 0.0);
        reciprocalLarge.assign(n, 0.0);
        l = lLarge.data();
        inv = invLarge.data();
        reciprocal = reciprocalLarge.data();
    }
    for (std::size_t k = 0; k < n; ++k) {
        for (std::size_t i = k; i < n; ++i) {
            // A NaN off the diagonal differs from itself and is refused here too.
            if (i != k && a.At(k, i) != a.At(i, k)) {
                return false;
            }
            double f = a.At(k, i);
            for (std::size_t j = 0; j < k; ++j) {
                f -= l[i * n + j] * l[k * n + j];
            }
            if (i == k) {
                // A pivot that is not finite fails as well as one below the tolerance.
                if (!std::isfinite(f) || !(f >= tol)) {
                    return false;
                }
                reciprocal[k] = 1.0 / std::sqrt(f);
                l[k * n + k] = std::sqrt(f);
            } else {
                l[i * n + k] = f * reciprocal[k];
            }
        }
    }
    for (std::size_t k = 0; k < n; ++k) {
        inv[k * n + k] = reciprocal[k];
        for (std::size_t j = 0; j < k; ++j) {
            double s = 0.0;
            // inv(L) is lower triangular like L, so the sum can start at j; it uses rows j to k -
            // 1, which are already done.
            for (std::size_t e = j; e < k; ++e) {
                s += inv[e * n + j] * l[k * n + e];
            }
            inv[k * n + j] = -s * reciprocal[k];
        }
    }
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j <= i; ++j) {
            double s = 0.0;
            // Row k of inv(L) ends at column k, so the terms with k < i are zero and were never
            // stored.
            for (std::size_t k = i; k < n; ++k) {
                s += inv[k * n + i] * inv[k * n + j];
            }
            out.At(i, j) = s;
            out.At(j, i) = s;
        }
    }
    return true;
}

namespace {

// The point limit also keeps the count within the 16-bit matrix shape that Prepare casts it to.
bool ValidInput(std::size_t points, std::span<const double> sigma) {
    if (sigma.size() != points || points > kPolyFitMaxPoints) {
        return false;
    }
    for (double s : sigma) {
        if (!std::isfinite(s) || !(s > 0.0)) {
            return false;
        }
    }
    return true;
}

// X, W, the normal matrix, its inverse C and the projection B = C X' W of one set of points.
bool Prepare(CPolyFitter& w, std::span<const double> x, std::span<const double> sigma,
             std::uint8_t degree) {
    const std::size_t points = x.size();
    const std::size_t m = std::size_t{degree} + 1;
    const auto p16 = static_cast<std::uint16_t>(points);
    const auto m16 = static_cast<std::uint16_t>(m);
    w.X.Resize(p16, m16, false);
    w.W.Resize(p16, 1, false);
    for (std::size_t i = 0; i < points; ++i) {
        for (std::size_t j = 0; j < m; ++j) {
            w.X.At(i, j) = PowerBySquaring(x[i], static_cast<unsigned>(j));
        }
        w.W.At(i, 0) = 1.0 / sigma[i] / sigma[i];
    }
    w.M.Resize(m16, m16, false);
    for (std::size_t r = 0; r < m; ++r) {
        for (std::size_t c = r; c < m; ++c) {
            double s = 0.0;
            for (std::size_t i = 0; i < points; ++i) {
                s += w.X.At(i, r) * w.W.At(i, 0) * w.X.At(i, c);
            }
            w.M.At(r, c) = s;
            // Storing the same s in both halves meets the exact symmetry test of InvertSymmetric.
            w.M.At(c, r) = s;
        }
    }
    w.C.Resize(m16, m16, true);
    // With no points M is all zero, its first pivot misses the tolerance and the fit ends as
    // Failed.
    if (!InvertSymmetric(w.M, w.C, 1e-10)) {
        return false;
    }
    w.B.Resize(m16, p16, false);
    for (std::size_t j = 0; j < m; ++j) {
        for (std::size_t i = 0; i < points; ++i) {
            double s = 0.0;
            for (std::size_t k = 0; k < m; ++k) {
                s += w.C.At(j, k) * w.X.At(i, k);
            }
            w.B.At(j, i) = s * w.W.At(i, 0);
        }
    }
    return true;
}

// The coefficients B Y of one set of values.
void Apply(const CPolyFitter& w, std::span<const double> y, std::vector<double>& out) {
    // Coefficients are appended, so the caller must have emptied out, and y must be as long as B
    // has columns.
    for (std::size_t j = 0; j < w.B.rows; ++j) {
        double s = 0.0;
        for (std::size_t i = 0; i < y.size(); ++i) {
            s += w.B.At(j, i) * y[i];
        }
        out.push_back(s);
    }
}

} // namespace

int PolyFit(CPolyFitter& w, std::span<const double> x, std::span<const double> y,
            std::span<const double> sigma, std::uint8_t degree, std::vector<double>& out) {
    if (y.size() != x.size() || !ValidInput(x.size(), sigma)) {
        return static_cast<int>(PolyFitResult::BadInput);
    }
    out.clear();
    if (!Prepare(w, x, sigma, degree)) {
        return static_cast<int>(PolyFitResult::Failed);
    }
    Apply(w, y, out);
    return static_cast<int>(PolyFitResult::Ok);
}

int PolyFitSeveral(CPolyFitter& w, std::span<const double> x, std::span<const double> sigma,
                   std::uint8_t degree, std::span<const std::span<const double>> ys,
                   std::span<std::vector<double>* const> outs) {
    if (ys.size() != outs.size() || !ValidInput(x.size(), sigma)) {
        return static_cast<int>(PolyFitResult::BadInput);
    }
    for (std::span<const double> y : ys) {
        if (y.size() != x.size()) {
            return static_cast<int>(PolyFitResult::BadInput);
        }
    }
    // The lengths are checked before this, so BadInput changes no output. Each pointer must be
    // non-null and name a different vector, since Apply appends.
    for (std::vector<double>* out : outs) {
        out->clear();
    }
    if (!Prepare(w, x, sigma, degree)) {
        return static_cast<int>(PolyFitResult::Failed);
    }
    for (std::size_t k = 0; k < ys.size(); ++k) {
        Apply(w, ys[k], *outs[k]);
    }
    return static_cast<int>(PolyFitResult::Ok);
}

double EvaluatePolynomial(std::span<const double> coefficients, double x) {
    // x^0 and x^1 are exact; from x^2 on the standard power function.
    double sum = 0.0;
    for (std::size_t i = 0; i < coefficients.size(); ++i) {
        const double power = i == 0 ? 1.0 : i == 1 ? x : std::pow(x, static_cast<double>(i));
        sum += coefficients[i] * power;
    }
    return sum;
}

// The fields become double before they are subtracted, so an earlier a gives a negative result.
// Week 1 at 100 ms against week 0 at 604,799,900 ms gives 200.
double GpsTimeDiffMs(const SGpsTime& a, const SGpsTime& b) {
    return (static_cast<double>(a.week) - static_cast<double>(b.week)) * kGpsWeekMs +
           static_cast<double>(a.timeOfWeekMs) - static_cast<double>(b.timeOfWeekMs);
}
