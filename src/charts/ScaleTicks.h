#pragma once
// The tick rule shared by every scale of a strip chart: how many labels fit, a 1-2-5 step, the
// first tick at or above the low end, major ticks up to the high end and quarter-step minor ticks.
// Tick k is first + k x step counted from the unsnapped first tick, worked as a whole number of
// quarter steps times the step's digit and power of ten, so that a tick on a round value is that
// value whatever the ends' single-precision error; a long or a fine scale loses no tick.

#include <optional>

namespace charts {

// No scale has more steps than this, major or minor.
inline constexpr int kMaxTickSteps = 1000;

// Labels that fit in a row of that width when "1234567" is textWidth wide, and in a column of
// that height (either sign: a y-up column counts its absolute height) when "123456" is
// textHeight high. The factors are the single-precision 0.4 and 0.35, worked in double: 300 x
// 0.35f / 15 is just under 7 and gives 6. A text size of 0 or less gives 0.
[[nodiscard]] int HorizontalLabelCount(int rowWidth, int textWidth);
[[nodiscard]] int VerticalLabelCount(int columnHeight, int textHeight);

// The ticks of one scale. Values within a millionth of a step of 0, lo or hi are exactly that
// value, so labels and comparisons with the ends hold.
struct SScaleTicks {
    double lo = 0;
    double hi = 0;
    double step = 0;
    double first = 0;      // the first major, snapped
    int majorCount = 0;    // majors k = 0 .. majorCount - 1
    double firstIndex = 0; // the first major is firstIndex steps from 0
    int digit = 1;         // step = digit x 10^exponent, digit 1, 2 or 5
    int exponent = 0;

    [[nodiscard]] double Range() const { return hi - lo; }
    [[nodiscard]] double Major(int k) const;
    // The minor tick quarter/4 of a step after major k (quarter 1 to 3); those after the last
    // major may lie above hi.
    [[nodiscard]] double MinorAfter(int k, int quarter) const;
    // The three minor ticks before the first major exist when first is above lo.
    [[nodiscard]] bool HasMinorsBefore() const { return first > lo; }
    [[nodiscard]] double MinorBefore(int quarter) const;
    [[nodiscard]] double Snap(double value) const;
    // The value that lies this many quarter steps from 0, unsnapped.
    [[nodiscard]] double AtQuarters(double quarters) const;
};

// How a step grows past p = 10^floor(log10(range / n)): to 2p or 5p, or (for axes that count
// in whole twos) to 2p but never 5p once p is 1 or more.
enum class StepRule { OneTwoFive, NoFiveFromOne };

// The ticks of the scale with ends a and b (either order) and n labels; nullopt when the ends
// are not usable (equal, NaN or infinite) or n is 0 or less.
[[nodiscard]] std::optional<SScaleTicks> ComputeTicks(double a, double b, int n,
                                                      StepRule rule = StepRule::OneTwoFive);

} // namespace charts
