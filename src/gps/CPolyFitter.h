#pragma once
// The weighted least-squares polynomial fit of the GPS track builder: a dense row-major matrix,
// the inverse of a symmetric positive-definite matrix by Cholesky factorisation, the fit and its
// evaluation, and a workspace whose matrices are kept from fit to fit. (The unweighted fit of
// the numeric tools is channels::CPolyFit.)

#include "gps/Geodesy.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct SMatrix {
    std::unique_ptr<double[]> data;
    std::uint16_t rows = 0;
    std::uint16_t cols = 0;
    std::uint32_t capacity = 0;

    // Sets the shape; storage is allocated anew (zero-filled when asked) only when it must grow,
    // and nothing is cleared when it suffices.
    void Resize(std::uint16_t newRows, std::uint16_t newCols, bool zeroFill);
    [[nodiscard]] double& At(std::size_t r, std::size_t c) { return data[c + r * cols]; }
    [[nodiscard]] double At(std::size_t r, std::size_t c) const { return data[c + r * cols]; }
};

// Inverts a symmetric positive-definite n x n matrix into out (already n x n). False when the
// shapes differ, A is not exactly symmetric, or a pivot is below tol or not finite.
[[nodiscard]] bool InvertSymmetric(const SMatrix& a, SMatrix& out, double tol);

// The reusable work matrices of PolyFit.
class CPolyFitter {
public:
    SMatrix X; // points x coefficients
    SMatrix W; // points x 1
    SMatrix M; // coefficients x coefficients
    SMatrix C; // the inverse of M
    SMatrix B; // coefficients x points
};

// The result codes of PolyFit; the stored numbers are the codes.
enum class PolyFitResult : int {
    Ok = 0,
    Failed = -1,   // the normal matrix could not be inverted; out is empty
    BadInput = -2, // lengths differ, more than 30,000 points, or a sigma not finite and > 0
};

inline constexpr std::size_t kPolyFitMaxPoints = 30000;

// Weighted fit of y against x (weights 1 / sigma^2); out(j) is the coefficient of x^j.
[[nodiscard]] int PolyFit(CPolyFitter& workspace, std::span<const double> x,
                          std::span<const double> y, std::span<const double> sigma,
                          std::uint8_t degree, std::vector<double>& out);
// PolyFit of several value sets over the same points and sigmas: the same results, bit for bit,
// as one PolyFit each, with the normal matrix factorised once.
[[nodiscard]] int PolyFitSeveral(CPolyFitter& workspace, std::span<const double> x,
                                 std::span<const double> sigma, std::uint8_t degree,
                                 std::span<const std::span<const double>> ys,
                                 std::span<std::vector<double>* const> outs);
[[nodiscard]] double EvaluatePolynomial(std::span<const double> coefficients, double x);
// (a.week - b.week) x 604,800,000 + a.time - b.time, in floating point.
[[nodiscard]] double GpsTimeDiffMs(const SGpsTime& a, const SGpsTime& b);
