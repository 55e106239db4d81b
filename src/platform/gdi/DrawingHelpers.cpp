#include "platform/gdi/DrawingHelpers.h"

#include <cmath>
#include <limits>

namespace gdi {
namespace {

// Drops the fraction (toward zero) and clamps to the int range.
int ToInt(double v) {
    constexpr double lo = static_cast<double>(std::numeric_limits<int>::min());
    constexpr double hi = static_cast<double>(std::numeric_limits<int>::max());
    if (!(v > lo)) {
        return std::numeric_limits<int>::min();
    }
    if (v >= hi) {
        return std::numeric_limits<int>::max();
    }
    return static_cast<int>(std::trunc(v));
}

// Adds 0.5 and drops the fraction.
int Round(double v) {
    return ToInt(v + 0.5);
}

} // namespace

void ComputeArrowHead(int x0, int y0, int x1, int y1, int length, int halfWidth, CPoint& first,
                      CPoint& second) {
    const double dx = static_cast<double>(x1) - static_cast<double>(x0);
    const double dy = static_cast<double>(y1) - static_cast<double>(y0);
    const double g = std::sqrt(dx * dx + dy * dy);
    if (g < 1.0) {
        first = CPoint(x0, y0);
        second = first;
        return;
    }
    double len = length;
    if (len < 1.0) {
        len = 0.0;
    } else if (len > g) {
        len = std::floor(g);
    }
    const int bx = Round(x0 + dx * len / g);
    const int by = Round(y0 + dy * len / g);
    const double acrossX = dy * halfWidth / g;
    const double acrossY = dx * halfWidth / g;
    first = CPoint(ToInt(bx - (acrossX + 0.5)), ToInt(by + acrossY + 0.5));
    second = CPoint(ToInt(bx + acrossX + 0.5), ToInt(by - (acrossY + 0.5)));
}

} // namespace gdi
