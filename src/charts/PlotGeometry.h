#pragma once
// The chart engine's position arithmetic: rounding by adding 0.5 and truncating toward zero,
// worked in double and kept within the int range, so that no sample or scale value, however
// large, infinite or missing, reaches an int conversion unchecked.

#include <cmath>

namespace charts {

// The value truncated toward zero, clamped to the int range; NaN gives 0.
[[nodiscard]] int ClampToInt(double value);

// Positions are kept within +-2^29 units, far beyond any device and well inside the int range,
// so that the few units added to a position and the difference of two positions stay in it.
inline constexpr double kPositionLimit = 536870912.0;

// The value truncated toward zero, clamped to +-kPositionLimit; NaN gives 0.
[[nodiscard]] int ClampPosition(double value);

// value + 0.5 truncated toward zero (the engine's rounding), in double.
[[nodiscard]] inline double RoundAddHalf(double value) {
    return std::trunc(value + 0.5);
}

// RoundAddHalf as a position; NaN gives 0.
[[nodiscard]] inline int RoundPosition(double value) {
    return ClampPosition(RoundAddHalf(value));
}

// Two ends that span a range: both finite and different.
[[nodiscard]] inline bool IsUsableRange(double a, double b) {
    return std::isfinite(a) && std::isfinite(b) && a != b;
}

} // namespace charts
