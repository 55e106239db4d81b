#include "charts/ScaleTicks.h"

#include "charts/PlotGeometry.h"

#include <algorithm>
#include <cmath>

namespace charts {

namespace {

// A tick this close to a value, in steps, is that value.
constexpr double kSnap = 1e-6;

int LabelCount(double size, float factor, int text) {
    if (text <= 0) {
        return 0;
    }
    return std::max(0, ClampToInt(size * static_cast<double>(factor) / text));
}

} // namespace

int HorizontalLabelCount(int rowWidth, int textWidth) {
    return LabelCount(rowWidth, 0.4f, textWidth);
}

int VerticalLabelCount(int columnHeight, int textHeight) {
    return LabelCount(std::abs(static_cast<double>(columnHeight)), 0.35f, textHeight);
}

double SScaleTicks::Snap(double value) const {
    const double near = kSnap * step;
    if (std::abs(value) < near) {
        return 0.0;
    }
    if (std::abs(value - lo) < near) {
        return lo;
    }
    if (std::abs(value - hi) < near) {
        return hi;
    }
    return value;
}

double SScaleTicks::AtQuarters(double quarters) const {
    // Whole numbers times a whole digit, then one division by a power of ten: the result is the
    // decimal value rounded once, so 5 x 0.2 is 1 and never 1.0000000000000002.
    const double units = quarters * digit;
    if (exponent >= 0) {
        return units * std::pow(10.0, exponent) / 4;
    }
    return units / (4 * std::pow(10.0, -exponent));
}

double SScaleTicks::Major(int k) const {
    return k == 0 ? first : Snap(AtQuarters(4 * (firstIndex + k)));
}

double SScaleTicks::MinorAfter(int k, int quarter) const {
    return Snap(AtQuarters(4 * (firstIndex + k) + quarter));
}

double SScaleTicks::MinorBefore(int quarter) const {
    return Snap(AtQuarters(4 * firstIndex - quarter));
}

std::optional<SScaleTicks> ComputeTicks(double a, double b, int n, StepRule rule) {
    if (!IsUsableRange(a, b) || n <= 0) {
        return std::nullopt;
    }
    SScaleTicks t;
    t.lo = std::min(a, b);
    t.hi = std::max(a, b);
    const double range = t.hi - t.lo;
    if (!std::isfinite(range)) {
        return std::nullopt;
    }
    const double exponent = std::floor(std::log10(range / n));
    const double p = std::pow(10.0, exponent);
    t.step = p;
    if (range > 2 * p * n) {
        const bool twoOnly = rule == StepRule::NoFiveFromOne && p >= 1;
        t.digit = twoOnly || range <= 5 * p * n ? 2 : 5;
        t.step = t.digit * p;
    }
    if (!(t.step > 0) || !std::isfinite(t.step)) {
        return std::nullopt;
    }
    t.exponent = static_cast<int>(exponent);
    t.firstIndex = std::ceil(t.lo / t.step);
    t.first = t.firstIndex * t.step;
    if (t.lo > t.first) {
        t.first += t.step;
        t.firstIndex += 1;
    }
    const double last = std::floor((t.hi - t.first) / t.step + kSnap);
    if (!std::isfinite(t.first) || !(last >= 0)) {
        return t; // no major tick lies on the scale
    }
    t.majorCount = static_cast<int>(std::min(last, static_cast<double>(kMaxTickSteps))) + 1;
    t.first = t.Snap(t.AtQuarters(4 * t.firstIndex));
    return t;
}

} // namespace charts
