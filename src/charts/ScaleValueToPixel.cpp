#include "charts/ScaleValueToPixel.h"

#include <algorithm>
#include <cmath>

int ScaleValueToPixel(float value, float minimum, float maximum, int p0, int p1) {
    if (minimum == maximum) {
        return p0;
    }
    const float factor = static_cast<float>(p1 - p0) / (maximum - minimum);
    // The product in single precision too, as the factor; the half is added in double.
    const double offset = static_cast<double>((value - minimum) * factor);
    if (std::isnan(offset)) {
        return p0;
    }
    const int lo = std::min(p0, p1);
    const int hi = std::max(p0, p1);
    // Clamped in double first: an infinite or huge offset never reaches the int conversion.
    const double pixel = static_cast<double>(p0) + std::trunc(offset + 0.5);
    return static_cast<int>(std::clamp(pixel, static_cast<double>(lo), static_cast<double>(hi)));
}
