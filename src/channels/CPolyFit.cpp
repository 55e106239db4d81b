#include "channels/CPolyFit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <new>
#include <utility>

namespace {

constexpr double kSingularDeterminant = 1e-7;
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
        m_pivotUsed.assign(cols, 0);
        m_pivotRow.resize(cols);
        m_pivotColumn.resize(cols);
    } catch (const std::bad_alloc&) {
        singular = true;
        return false;
    }

    double* a = m_design.data();
    for (std::size_t i = 0; i < rows; ++i) {
        double* row = a + i * cols;
        row[0] = 1.0;
        for (std::size_t k = 1; k < cols; ++k) {
            row[k] = row[k - 1] * x[i];
        }
    }

    double* m = m_normal.data();
    double* v = m_rhs.data();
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

    // Gauss-Jordan inversion of m with full pivoting, v carried along as the right-hand side.
    double determinant = 1.0;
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
            singular = true;
            return false;
        }
        m_pivotUsed[pivotCol] = 1;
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
            row[pivotCol] = 0.0;
            for (std::size_t c = 0; c < cols; ++c) {
                row[c] -= prow[c] * factor;
            }
            v[r] -= v[pivotCol] * factor;
        }
    }
    for (std::size_t step = cols; step-- > 0;) {
        const auto r = static_cast<std::size_t>(m_pivotRow[step]);
        const auto c = static_cast<std::size_t>(m_pivotColumn[step]);
        if (r != c) {
            for (std::size_t k = 0; k < cols; ++k) {
                std::swap(m[k * cols + r], m[k * cols + c]);
            }
        }
    }

    for (std::size_t k = 0; k < cols; ++k) {
        coefficients[k] = v[k];
    }
    for (std::size_t i = 0; i < rows; ++i) {
        double value = 0.0;
        for (std::size_t k = 0; k < cols; ++k) {
            value += a[i * cols + k] * v[k];
        }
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
    singular = determinant < kSingularDeterminant;
    return true;
}

void CPolyFit::MovingAverage(float* series, int n, int halfWidth) {
    ::MovingAverage(series, n, halfWidth);
}

void PolyFitSmooth(float* series, int length, int window, int degree, float threshold) {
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
        return;
    }
    for (std::size_t j = 0; j < w; ++j) {
        x[j] = static_cast<double>(j);
    }
    const std::size_t centre = w / 2;
    CPolyFit fit;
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
            if (j != centre) {
                sum += std::fabs(residuals[j]);
            }
        }
        const double mean = sum / static_cast<double>(w - 1);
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
    const std::size_t end = count - k; // one past the last value replaced
    const std::size_t block = std::max<std::size_t>(kAverageBlock, k);
    std::vector<float> buffers;
    try {
        buffers.resize(2 * block);
    } catch (const std::bad_alloc&) {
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
        std::swap(current, previous);
        previousStart = start;
        previousLength = length;
    }
    std::copy(previous, previous + previousLength, series + previousStart);
}

void FilterLowPassFir13(float* series, int n) {
    constexpr int kTaps = 13;
    if (series == nullptr || n < kTaps + 2) {
        return;
    }
    float taps[kTaps];
    float tapSum = 0.0f;
    for (float t : kFir13Taps) {
        tapSum += t;
    }
    for (int j = 0; j < kTaps; ++j) {
        taps[j] = kFir13Taps[j] / tapSum;
    }
    std::vector<float> y;
    try {
        y.resize(static_cast<std::size_t>(n));
    } catch (const std::bad_alloc&) {
        return;
    }
    for (int i = 0; i < kTaps; ++i) {
        y[static_cast<std::size_t>(i)] = series[i];
    }
    for (int i = kTaps; i < n; ++i) {
        float sum = 0.0f;
        for (int j = 0; j < kTaps; ++j) {
            sum += taps[j] * series[i - j];
        }
        y[static_cast<std::size_t>(i)] = sum;
    }

    // The filter delays its input by about half its length: find the lag that lines the output
    // up with the input best. Products that are not finite are left out, so that one bad sample
    // cannot hide the delay of the whole series.
    int lag = 0;
    float best = 0.0f;
    for (int g = 0; g < kTaps; ++g) {
        float correlation = 0.0f;
        for (int t = 0; t <= n - 14; ++t) {
            const float product = series[t] * y[static_cast<std::size_t>(t + g)];
            if (std::isfinite(product)) {
                correlation += product;
            }
        }
        if (correlation > best) {
            best = correlation;
            lag = g;
        }
    }
    if (lag > 0) {
        const auto g = static_cast<std::size_t>(lag);
        const auto count = static_cast<std::size_t>(n);
        std::copy(y.begin() + static_cast<std::ptrdiff_t>(g), y.end(), y.begin());
        const float last = y[count - g - 1];
        std::fill(y.begin() + static_cast<std::ptrdiff_t>(count - g), y.end(), last);
    }
    std::copy(y.begin(), y.end(), series);
}

float ScaleFraction(float value, int decimals, float factor) {
    const float whole = std::trunc(value);
    const float fraction = (value - whole) * factor;
    const float step = std::pow(10.0f, static_cast<float>(-decimals));
    if (std::fabs(factor - fraction) < step) {
        return whole + factor - step;
    }
    return whole + fraction;
}

float DecimalToSexagesimal(float value, int decimals) {
    return ScaleFraction(value, decimals, 0.6f);
}
