#pragma once
// Least-squares polynomial fit and the small in-place filters built around it: spike removal,
// centred moving average, the fixed 13-tap low-pass FIR and the decimal-to-sixtieths conversion.

#include <vector>

// Least-squares fit y ~ c0 + c1 x + ... + cd x^d through the normal equations, solved by
// Gauss-Jordan elimination with full pivoting. The work arrays are kept between calls so that
// repeated small fits (one per sample in PolyFitSmooth) do not allocate.
class CPolyFit {
public:
    CPolyFit() = default;
    virtual ~CPolyFit();

    // x and y hold n values; coefficients receives d + 1 values; fitted, residuals and
    // scaledResiduals receive n values each (any of those three may be null when not wanted).
    // residual = fitted - y; scaled residual = residual / 1000 * 100.
    // singular is set when d + 1 >= n (nothing else is written), when a pivot is zero (the
    // elimination stops, nothing else is written) or when the determinant of the normal matrix
    // is below 1e-7 (the results are written: they are whatever the elimination gave).
    // Returns true when the outputs were written.
    [[nodiscard]] bool Fit(const double* x, const double* y, int n, int degree,
                           double* coefficients, double* fitted, double* residuals,
                           double* scaledResiduals, bool& singular);

    // Same as the free MovingAverage below, for callers that reach the filters through the class.
    static void MovingAverage(float* series, int n, int halfWidth);

private:
    void BuildNormalEquations(const double* x, const double* y, std::size_t rows, std::size_t cols);
    [[nodiscard]] bool InvertNormalMatrix(std::size_t cols, double& determinant);
    void StoreFit(const double* y, std::size_t rows, std::size_t cols, double* coefficients,
                  double* fitted, double* residuals, double* scaledResiduals) const;

    std::vector<double> m_design; // n rows of 1, x, x^2, ...
    std::vector<double> m_normal; // (d + 1) square
    std::vector<double> m_rhs;
    std::vector<int> m_pivotUsed;
    std::vector<int> m_pivotRow;
    std::vector<int> m_pivotColumn;
};

// Spike removal in place: a degree-d fit over every window of w samples (abscissae 0 .. w - 1,
// windows starting at 0 .. L - w - 1, each seeing the values replaced so far); the centre sample
// (index w / 2 of the window) is replaced by the fitted value when its absolute residual exceeds
// threshold times the mean absolute residual of the other w - 1 places.
// Nothing happens when L < w + 1 or when no fit of that degree is possible (d + 1 >= w).
void PolyFitSmooth(float* series, int length, int window, int degree, float threshold);

// Centred moving average in place: values k .. n - k - 1 become the mean of the 2k + 1 input
// values around them, summed in single precision as s(i), s(i-1), s(i+1), s(i-2), s(i+2), ...
// and divided by 2k + 1; the first and last k values keep theirs. Nothing happens when
// n < k + 2 or k <= 0.
void MovingAverage(float* series, int n, int halfWidth);

// Low-pass 13-tap FIR in place, followed by removal of the filter's delay (the lag 0 to 12 of the
// largest positive correlation between input and output). Nothing happens when n < 15.
void FilterLowPassFir13(float* series, int n);

// Integer part kept, fraction times 0.6 (so 12.5 gives 12.3: 12 units 30 sixtieths); a result
// that would round up to a whole unit at the given decimals stays just below it
// (12.9999 with 2 decimals gives 12.59). Single precision throughout.
[[nodiscard]] float DecimalToSexagesimal(float value, int decimals);

// DecimalToSexagesimal with any factor in place of 0.6.
[[nodiscard]] float ScaleFraction(float value, int decimals, float factor);
