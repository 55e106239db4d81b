/*
 * Fits polynomials by least squares and cleans float series in place by spike removal, averaging
 * and low-pass filtering. Fit runs three stages over shared work arrays: the powers of x and the
 * normal equations are built, elimination turns the right-hand side into the coefficients, and the
 * stored powers then give fitted values and residuals. Each stage needs the one before it, so one
 * CPolyFit object cannot serve two fits at once. PolyFitSmooth slides such a fit along a series,
 * while the average and the FIR work in blocks with a fixed order of float additions.
 */
#include "channels/CPolyFit.h"

#include "platform/AllocationFailure.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

// Compared with the raw determinant, which shrinks as the x values move closer together, so the
// limit depends on the units of x.
constexpr double kSingularDeterminant = 1e-7;
// Keeps a running product of large pivots finite; a later pivot below 1 still lowers it from here.
constexpr double kDeterminantCap = 1e20;

// Taps of the low-pass filter before normalisation (symmetric around tap 6).
constexpr float kFir13Taps[13] = {
    0.00424066f,   0.0264928304f, 0.0176518466f, -0.0714714527f, -0.0324235596f,
    0.304461896f,  0.539653063f,  0.304461896f,  -0.0324235596f, -0.0714714527f,
    0.0176518466f, 0.0264928304f, 0.00424066f,
};

// Outputs computed per block of the moving average; a block is at least k long so that the
// results of one block can be written back once the next block has read its inputs.
constexpr int kAverageBlock = 4096;

} // namespace

CPolyFit::~CPolyFit() = default;

bool CPolyFit::Fit(const double* x, const double* y, int n, int degree, double* coefficients,
                   double* fitted, double* residuals, double* scaledResiduals, bool& singular) {
    const int b = degree + 1;
    // A fit needs more points than coefficients: degree 2 has three coefficients, so n = 3 is
    // refused and n = 4 is the least accepted. This also turns away n <= 0 before the casts to an
    // unsigned size.
    if (degree < 0 || b >= n) {
        singular = true;
        return false;
    }
    const std::size_t rows = static_cast<std::size_t>(n);
    const std::size_t cols = static_cast<std::size_t>(b);
    try {
        m_design.resize(rows * cols);
        m_normal.resize(cols * cols);
        m_rhs.resize(cols);
        // The pivot marks must be cleared for every fit because elimination leaves them set; the
        // other arrays are fully written before they are read, so a resize is enough.
        m_pivotUsed.assign(cols, 0);
        m_pivotRow.resize(cols);
        m_pivotColumn.resize(cols);
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
        singular = true;
        return false;
    }
    BuildNormalEquations(x, y, rows, cols);
    double determinant = 1.0;
    // On entry m_rhs holds the sums of powers times y; on success it holds the coefficients, which
    // StoreFit reads. m_design is left alone, so the fitted values can be taken from it.
    if (!InvertNormalMatrix(cols, determinant)) {
        singular = true;
        return false;
    }
    StoreFit(y, rows, cols, coefficients, fitted, residuals, scaledResiduals);
    // A small determinant is only a warning: the outputs are already stored and the call returns
    // true, so a caller that cares must test singular as well as the result.
    singular = determinant < kSingularDeterminant;
    return true;
}

// The design matrix of the powers of x, then the normal equations m v = A^T y.
void CPolyFit::BuildNormalEquations(const double* x, const double* y, std::size_t rows,
                                    std::size_t cols) {
    double* a = m_design.data();
    for (std::size_t i = 0; i < rows; ++i) {
        double* row = a + i * cols;
        row[0] = 1.0;
        for (std::size_t k = 1; k < cols; ++k) {
            // Each power comes from the one before it, so x = 3 with four columns gives 1, 3, 9,
            // 27.
            row[k] = row[k - 1] * x[i];
        }
    }

    double* m = m_normal.data();
    double* v = m_rhs.data();
    // For x = 0, 1, 2, y = 1, 3, 5 and degree 1 this gives m = {3, 3; 3, 5} and v = {9, 13}. Both
    // halves of the symmetric matrix are filled because the elimination works on whole rows.
    for (std::size_t j = 0; j < cols; ++j) {
        for (std::size_t k = 0; k < cols; ++k) {
            double sum = 0.0;
            for (std::size_t i = 0; i < rows; ++i) {
                sum += a[i * cols + j] * a[i * cols + k];
            }
            m[j * cols + k] = sum;
        }
        double sum = 0.0;
        for (std::size_t i = 0; i < rows; ++i) {
            sum += a[i * cols + j] * y[i];
        }
        v[j] = sum;
    }
}

// Gauss-Jordan inversion of the normal matrix with full pivoting, the right-hand side carried
// along; false when no pivot is left. determinant gets the product of the pivots (capped).
bool CPolyFit::InvertNormalMatrix(std::size_t cols, double& determinant) {
    double* m = m_normal.data();
    double* v = m_rhs.data();
    for (std::size_t step = 0; step < cols; ++step) {
        double largest = 0.0;
        std::size_t pivotRow = 0;
        std::size_t pivotCol = 0;
        bool found = false;
        for (std::size_t r = 0; r < cols; ++r) {
            if (m_pivotUsed[r] != 0) {
                continue;
            }
            for (std::size_t c = 0; c < cols; ++c) {
                // The strict comparison starts from 0, so a zero is not taken as a pivot, and
                // neither is a NaN, since comparing with one is false.
                if (m_pivotUsed[c] == 0 && std::fabs(m[r * cols + c]) > largest) {
                    largest = std::fabs(m[r * cols + c]);
                    pivotRow = r;
                    pivotCol = c;
                    found = true;
                }
            }
        }
        if (!found) {
            // Every remaining element is zero (or not a number): no division by zero.
            return false;
        }
        m_pivotUsed[pivotCol] = 1;
        // Moving the pivot onto the diagonal puts each unknown in the entry of v with its own
        // column number, so the coefficients need no reordering at the end. Each exchange of rows
        // flips the determinant's sign.
        if (pivotRow != pivotCol) {
            for (std::size_t c = 0; c < cols; ++c) {
                std::swap(m[pivotRow * cols + c], m[pivotCol * cols + c]);
            }
            std::swap(v[pivotRow], v[pivotCol]);
            determinant = -determinant;
        }
        m_pivotRow[step] = static_cast<int>(pivotRow);
        m_pivotColumn[step] = static_cast<int>(pivotCol);

        double* prow = m + pivotCol * cols;
        const double pivot = prow[pivotCol];
        determinant *= pivot;
        if (determinant > kDeterminantCap) {
            determinant = kDeterminantCap;
        }
        // Writing 1 here before the division leaves 1 / pivot in this place, which lets the
        // inverse grow inside the matrix without a second array.
        prow[pivotCol] = 1.0;
        for (std::size_t c = 0; c < cols; ++c) {
            prow[c] /= pivot;
        }
        v[pivotCol] /= pivot;
        for (std::size_t r = 0; r < cols; ++r) {
            if (r == pivotCol) {
                continue;
            }
            double* row = m + r * cols;
            const double factor = row[pivotCol];
            // Cleared after its value is saved in factor, so the subtraction below leaves this
            // place with its entry of the inverse, -factor / pivot.
            row[pivotCol] = 0.0;
            for (std::size_t c = 0; c < cols; ++c) {
                row[c] -= prow[c] * factor;
            }
            v[r] -= v[pivotCol] * factor;
        }
    }
    // Row exchanges during elimination leave the columns of the inverse permuted. Undoing them
    // restores the order, and it must run from the last step to the first because later exchanges
    // were made on top of earlier ones.
    for (std::size_t step = cols; step-- > 0;) {
        const auto r = static_cast<std::size_t>(m_pivotRow[step]);
        const auto c = static_cast<std::size_t>(m_pivotColumn[step]);
        if (r != c) {
            for (std::size_t k = 0; k < cols; ++k) {
                std::swap(m[k * cols + r], m[k * cols + c]);
            }
        }
    }

    return true;
}

void CPolyFit::StoreFit(const double* y, std::size_t rows, std::size_t cols, double* coefficients,
                        double* fitted, double* residuals, double* scaledResiduals) const {
    const double* a = m_design.data();
    const double* v = m_rhs.data();
    for (std::size_t k = 0; k < cols; ++k) {
        coefficients[k] = v[k];
    }
    for (std::size_t i = 0; i < rows; ++i) {
        double value = 0.0;
        for (std::size_t k = 0; k < cols; ++k) {
            value += a[i * cols + k] * v[k];
        }
        // Taken before any output is written, and with the sign of fitted minus measured: a spike
        // above the curve has a negative residual.
        const double residual = value - y[i];
        if (fitted != nullptr) {
            fitted[i] = value;
        }
        if (residuals != nullptr) {
            residuals[i] = residual;
        }
        if (scaledResiduals != nullptr) {
            scaledResiduals[i] = residual / 1000.0 * 100.0;
        }
    }
}

void CPolyFit::MovingAverage(float* series, int n, int halfWidth) {
    ::MovingAverage(series, n, halfWidth);
}

void PolyFitSmooth(float* series, int length, int window, int degree, float threshold) {
    // The last test guarantees at least one window and keeps the unsigned subtraction for
    // lastStart from wrapping below zero.
    if (series == nullptr || window < 2 || degree < 0 || degree + 1 >= window ||
        length < window + 1) {
        return;
    }
    const auto w = static_cast<std::size_t>(window);
    std::vector<double> x;
    std::vector<double> y;
    std::vector<double> fitted;
    std::vector<double> residuals;
    std::vector<double> coefficients;
    try {
        x.resize(w);
        y.resize(w);
        fitted.resize(w);
        residuals.resize(w);
        coefficients.resize(static_cast<std::size_t>(degree) + 1);
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
        return;
    }
    // Positions are counted from the start of the window, so x is the same for every window and
    // only y has to be refilled.
    for (std::size_t j = 0; j < w; ++j) {
        x[j] = static_cast<double>(j);
    }
    const std::size_t centre = w / 2;
    CPolyFit fit;
    // With length 10 and window 5 the starts are 0 to 4 and the centres 2 to 6, so samples 0, 1
    // and 7 to 9 keep their values.
    const std::size_t lastStart = static_cast<std::size_t>(length) - w - 1;
    for (std::size_t start = 0; start <= lastStart; ++start) {
        for (std::size_t j = 0; j < w; ++j) {
            y[j] = series[start + j];
        }
        bool singular = false;
        if (!fit.Fit(x.data(), y.data(), window, degree, coefficients.data(), fitted.data(),
                     residuals.data(), nullptr, singular)) {
            continue;
        }
        double sum = 0.0;
        for (std::size_t j = 0; j < w; ++j) {
            // The centre is left out of the mean so that a spike does not raise the limit it is
            // measured against.
            if (j != centre) {
                sum += std::fabs(residuals[j]);
            }
        }
        const double mean = sum / static_cast<double>(w - 1);
        // With a mean of 0.2 and a threshold of 3 a centre residual of 0.7 is replaced and one of
        // 0.5 stays. A NaN on either side makes the test false, which keeps the sample.
        if (std::fabs(residuals[centre]) > mean * threshold) {
            series[start + centre] = static_cast<float>(fitted[centre]);
        }
    }
}

void MovingAverage(float* series, int n, int halfWidth) {
    if (series == nullptr || halfWidth <= 0 || n < halfWidth + 2) {
        return;
    }
    const std::size_t k = static_cast<std::size_t>(halfWidth);
    const std::size_t count = static_cast<std::size_t>(n);
    if (count < 2 * k + 1) {
        return; // no value has k neighbours on both sides
    }
    const std::size_t first = k;
    // For n = 10 and k = 2 the positions 2 to 7 are replaced. The check above ensures at least one
    // such position, so the loop below runs and the final copy has a block to write.
    const std::size_t end = count - k; // one past the last value replaced
    // A block reads k values back from its start. With the block no shorter than k, that reaches
    // only into the block just before it, whose results are still held in the buffer.
    const std::size_t block = std::max<std::size_t>(kAverageBlock, k);
    std::vector<float> buffers;
    try {
        buffers.resize(2 * block);
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
        return;
    }
    const float divisor = static_cast<float>(2 * k + 1);
    float* current = buffers.data();
    float* previous = buffers.data() + block;
    std::size_t previousStart = 0;
    std::size_t previousLength = 0;

    // Each block's sums run offset by offset across all its positions (so the additions
    // vectorise) while every output still adds its inputs in the order s(i), s(i-1), s(i+1), ...
    for (std::size_t start = first; start < end; start += block) {
        const std::size_t length = std::min(block, end - start);
        float* acc = current;
        const float* centre = series + start;
        for (std::size_t i = 0; i < length; ++i) {
            acc[i] = centre[i];
        }
        std::size_t j = 1;
        // Four offsets share one pass to save loads and stores of the running sums. For k = 6 this
        // loop takes offsets 1 to 4 and the next one takes 5 and 6.
        for (; j + 3 <= k; j += 4) {
            const float* l1 = centre - j;
            const float* h1 = centre + j;
            const float* l2 = centre - (j + 1);
            const float* h2 = centre + (j + 1);
            const float* l3 = centre - (j + 2);
            const float* h3 = centre + (j + 2);
            const float* l4 = centre - (j + 3);
            const float* h4 = centre + (j + 3);
            for (std::size_t i = 0; i < length; ++i) {
                float s = acc[i];
                s = s + l1[i];
                s = s + h1[i];
                s = s + l2[i];
                s = s + h2[i];
                s = s + l3[i];
                s = s + h3[i];
                s = s + l4[i];
                s = s + h4[i];
                acc[i] = s;
            }
        }
        for (; j <= k; ++j) {
            const float* lo = centre - j;
            const float* hi = centre + j;
            for (std::size_t i = 0; i < length; ++i) {
                // The brackets keep the same order as the loop above; adding lo and hi together
                // first could round differently.
                acc[i] = (acc[i] + lo[i]) + hi[i];
            }
        }
        for (std::size_t i = 0; i < length; ++i) {
            acc[i] = acc[i] / divisor;
        }
        // The previous block's inputs are no longer needed: this block was the last to read them.
        if (previousLength > 0) {
            std::copy(previous, previous + previousLength, series + previousStart);
        }
        // Only the pointers change places: the sums just made wait in previous, and the buffer
        // already written back is reused.
        std::swap(current, previous);
        previousStart = start;
        previousLength = length;
    }
    // No later block reads around the last one, so its results can go straight into the series.
    std::copy(previous, previous + previousLength, series + previousStart);
}

namespace {

constexpr int kFirTaps = 13;
// Must stay a multiple of 8, because the AVX2 path splits a block into whole registers of eight
// floats.
constexpr std::size_t kFirBlock = 64;

// y[i] = sum over j of h[j] x[i - j] for i in i0 .. i0 + len - 1, taps in order from 0, each
// output from 0: the same sums in the same order whatever width the compiler gives the loop.
inline void ConvolveBlock(const float* h, const float* x, float* y, std::size_t i0,
                          std::size_t len) {
    // Sized for a full block, so len must not exceed kFirBlock; i0 must be at least 12 so that the
    // oldest input read, x[i0 - 12], exists.
    float acc[kFirBlock];
    for (std::size_t k = 0; k < len; ++k) {
        acc[k] = 0.0f;
    }
    for (std::size_t j = 0; j < static_cast<std::size_t>(kFirTaps); ++j) {
        const float tap = h[j];
        const float* in = x + i0 - j;
        for (std::size_t k = 0; k < len; ++k) {
            acc[k] += tap * in[k];
        }
    }
    for (std::size_t k = 0; k < len; ++k) {
        y[i0 + k] = acc[k];
    }
}

void ConvolveGeneric(const float* h, const float* x, float* y, std::size_t count) {
    // Starts at 13, so y[0] to y[12] are not written here and the caller has to fill them.
    for (std::size_t i0 = kFirTaps; i0 < count; i0 += kFirBlock) {
        ConvolveBlock(h, x, y, i0, std::min(kFirBlock, count - i0));
    }
}

// Sum over t = 0 .. last of x[t] y[t + g] for the lags g = 0 .. 15, finite products only, each
// lag's sum in rising t; y holds last + 16 values.
void CorrelateGeneric(const float* x, const float* y, std::size_t last, float* correlation) {
#if defined(__SSE2__)
    __m128 acc[4] = {_mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps(), _mm_setzero_ps()};
    // Masking off the sign bit gives the absolute value, and the test against infinity is false
    // for both infinity and NaN. The resulting mask turns such a product into +0.
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
    const __m128 infinity = _mm_set1_ps(std::numeric_limits<float>::infinity());
    for (std::size_t t = 0; t <= last; ++t) {
        const __m128 v = _mm_set1_ps(x[t]);
        for (std::size_t q = 0; q < 4; ++q) {
            const __m128 p = _mm_mul_ps(v, _mm_loadu_ps(y + t + 4 * q));
            const __m128 finite = _mm_cmplt_ps(_mm_and_ps(p, magnitude), infinity);
            acc[q] = _mm_add_ps(acc[q], _mm_and_ps(p, finite));
        }
    }
    for (std::size_t q = 0; q < 4; ++q) {
        _mm_storeu_ps(correlation + 4 * q, acc[q]);
    }
#else
    // This form adds to correlation whereas the vector forms overwrite it, so the caller must pass
    // an array of zeros.
    for (std::size_t t = 0; t <= last; ++t) {
        for (std::size_t g = 0; g < 16; ++g) {
            const float product = x[t] * y[t + g];
            if (std::isfinite(product)) {
                correlation[g] += product;
            }
        }
    }
#endif
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Defined only where the target attribute and the processor check exist; FilterLowPassFir13 tests
// it before naming the AVX2 functions.
#define ANALYSIS_FIR_AVX2 1
// The same loops eight lanes wide; multiplies and adds stay separate, as in the generic path.
__attribute__((target("avx2"))) void ConvolveAvx2(const float* h, const float* x, float* y,
                                                  std::size_t count) {
    for (std::size_t i0 = kFirTaps; i0 < count; i0 += kFirBlock) {
        const std::size_t len = std::min(kFirBlock, count - i0);
        // A short tail goes through the scalar block, since eight-lane stores would run past the
        // end of y. With count = 100 the block at 13 is full and the one at 77 has 23 values.
        if (len < kFirBlock) {
            ConvolveBlock(h, x, y, i0, len);
            continue;
        }
        __m256 acc[kFirBlock / 8];
        for (__m256& a : acc) {
            a = _mm256_setzero_ps();
        }
        for (std::size_t j = 0; j < static_cast<std::size_t>(kFirTaps); ++j) {
            const __m256 tap = _mm256_set1_ps(h[j]);
            const float* in = x + i0 - j;
            for (std::size_t q = 0; q < kFirBlock / 8; ++q) {
                acc[q] = _mm256_add_ps(acc[q], _mm256_mul_ps(tap, _mm256_loadu_ps(in + 8 * q)));
            }
        }
        for (std::size_t q = 0; q < kFirBlock / 8; ++q) {
            _mm256_storeu_ps(y + i0 + 8 * q, acc[q]);
        }
    }
}

__attribute__((target("avx2"))) void CorrelateAvx2(const float* x, const float* y, std::size_t last,
                                                   float* correlation) {
    __m256 acc0 = _mm256_setzero_ps();
    __m256 acc1 = _mm256_setzero_ps();
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256 infinity = _mm256_set1_ps(std::numeric_limits<float>::infinity());
    for (std::size_t t = 0; t <= last; ++t) {
        const __m256 v = _mm256_set1_ps(x[t]);
        const __m256 p0 = _mm256_mul_ps(v, _mm256_loadu_ps(y + t));
        const __m256 p1 = _mm256_mul_ps(v, _mm256_loadu_ps(y + t + 8));
        // The ordered comparison is false for NaN, so this mask drops the same products as the
        // generic version.
        const __m256 f0 = _mm256_cmp_ps(_mm256_and_ps(p0, magnitude), infinity, _CMP_LT_OQ);
        const __m256 f1 = _mm256_cmp_ps(_mm256_and_ps(p1, magnitude), infinity, _CMP_LT_OQ);
        acc0 = _mm256_add_ps(acc0, _mm256_and_ps(p0, f0));
        acc1 = _mm256_add_ps(acc1, _mm256_and_ps(p1, f1));
    }
    _mm256_storeu_ps(correlation, acc0);
    _mm256_storeu_ps(correlation + 8, acc1);
}

bool HasAvx2() {
    // Asked once and remembered. The AVX2 functions may run only after this returns true, as a
    // processor without those instructions would stop the program.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

void FilterLowPassFir13(float* series, int n) {
    constexpr int kTaps = 13;
    if (series == nullptr || n < kTaps + 2) {
        return;
    }
    float taps[kTaps];
    // Dividing by the sum, about 1.0376, makes the taps add up to 1, so a constant series keeps
    // its level; the middle tap becomes about 0.520.
    float tapSum = 0.0f;
    for (float t : kFir13Taps) {
        tapSum += t;
    }
    for (int j = 0; j < kTaps; ++j) {
        taps[j] = kFir13Taps[j] / tapSum;
    }
    const auto count = static_cast<std::size_t>(n);
    // Three spare zeros: the delay search reads sixteen lags at a time.
    std::vector<float> y;
    try {
        y.resize(count + 3, 0.0f);
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
        return;
    }
    // The convolution starts at index 13, so the first outputs are plain copies of the input.
    for (int i = 0; i < kTaps; ++i) {
        y[static_cast<std::size_t>(i)] = series[i];
    }
    // The filter delays its input by about half its length: find the lag that lines the output
    // up with the input best. Products that are not finite are left out, so that one bad sample
    // cannot hide the delay of the whole series. Each lag's sum runs over t in rising order; the
    // lags are summed side by side (a product left out adds +0, which never changes a sum that
    // starts at +0).
    float correlation[16] = {};
    // For count = 100 this is 86: lag 12 reads up to y[98], inside the real output, and lag 15 up
    // to y[101], inside the padding.
    const std::size_t last = count - 14;
#if defined(ANALYSIS_FIR_AVX2)
    if (HasAvx2()) {
        ConvolveAvx2(taps, series, y.data(), count);
        CorrelateAvx2(series, y.data(), last, correlation);
    } else {
        ConvolveGeneric(taps, series, y.data(), count);
        CorrelateGeneric(series, y.data(), last, correlation);
    }
#else
    ConvolveGeneric(taps, series, y.data(), count);
    CorrelateGeneric(series, y.data(), last, correlation);
#endif
    int lag = 0;
    float best = 0.0f;
    // Only lags 0 to 12 compete, though sixteen were summed. The strict test keeps the smaller lag
    // on a tie, and lag 0 stands when no sum is positive.
    for (int g = 0; g < kTaps; ++g) {
        if (correlation[g] > best) {
            best = correlation[g];
            lag = g;
        }
    }
    // The padding has to go before the shift, or its zeros would be moved into the end of the
    // series.
    y.resize(count);
    if (lag > 0) {
        const auto g = static_cast<std::size_t>(lag);
        // Copying towards the front is valid although the ranges overlap. With lag 6 and count
        // 100, y[6] to y[99] move to 0 to 93, and places 94 to 99 repeat the last value moved.
        std::copy(y.begin() + static_cast<std::ptrdiff_t>(g), y.end(), y.begin());
        const float lastValue = y[count - g - 1];
        std::fill(y.begin() + static_cast<std::ptrdiff_t>(count - g), y.end(), lastValue);
    }
    // The series is first written here, so the filter and the lag search both saw the original
    // input and a failed allocation changes nothing.
    std::copy(y.begin(), y.end(), series);
}

float ScaleFraction(float value, int decimals, float factor) {
    // Truncation goes towards zero, so the fraction carries the sign of the value: -12.5 with
    // factor 0.6 gives -12 - 0.3 = -12.3.
    const float whole = std::trunc(value);
    const float fraction = (value - whole) * factor;
    const float step = std::pow(10.0f, static_cast<float>(-decimals));
    // For 7.995 with 2 decimals the scaled fraction is 0.597, only 0.003 short of 0.6 and under
    // the step of 0.01, so the result is 7.59 where rounding would show 7.60.
    if (std::fabs(factor - fraction) < step) {
        return whole + factor - step;
    }
    return whole + fraction;
}

float DecimalToSexagesimal(float value, int decimals) {
    return ScaleFraction(value, decimals, 0.6f);
}
