#pragma once
// The value-to-pixel mapping of the channel plot windows (the X-Y view and the vehicle views):
// a value between two bounds to a pixel between two ends, rounded and kept between the ends.

#include <algorithm>
#include <cmath>

// p0 when the bounds are equal; otherwise p0 + trunc((value - minimum) x factor + 0.5), the
// factor (p1 - p0) / (maximum - minimum) in single precision, clamped between the smaller and the
// larger of p0 and p1. A NaN value, NaN bounds or a NaN factor give p0.
[[nodiscard]] int ScaleValueToPixel(float value, float minimum, float maximum, int p0, int p1);

namespace charts {

// ScaleValueToPixel with its factor worked out once, for the many values of one range.
class CPixelScale {
public:
    CPixelScale(float minimum, float maximum, int p0, int p1)
        : m_minimum(minimum), m_p0(p0), m_lo(std::min(p0, p1)), m_hi(std::max(p0, p1)),
          m_flat(minimum == maximum),
          m_factor(m_flat ? 0.0f : static_cast<float>(p1 - p0) / (maximum - minimum)) {}

    [[nodiscard]] int operator()(float value) const {
        if (m_flat) {
            return m_p0;
        }
        // The product in single precision too, as the factor; the half is added in double.
        const double offset = static_cast<double>((value - m_minimum) * m_factor);
        if (std::isnan(offset)) {
            return m_p0;
        }
        // Kept far beyond any pixel first, so that an infinite or huge offset reaches the
        // conversion (which truncates toward zero) as a number it can hold.
        constexpr double kFar = 1e15;
        const auto step = static_cast<long long>(std::clamp(offset + 0.5, -kFar, kFar));
        return static_cast<int>(
            std::clamp(m_p0 + step, static_cast<long long>(m_lo), static_cast<long long>(m_hi)));
    }

private:
    float m_minimum;
    int m_p0;
    int m_lo;
    int m_hi;
    bool m_flat;
    float m_factor;
};

} // namespace charts
