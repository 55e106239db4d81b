#pragma once
// The chart engine's position arithmetic: rounding by adding 0.5 and truncating toward zero,
// worked in double and kept within the int range, so that no sample or scale value, however
// large, infinite or missing, reaches an int conversion unchecked.

#include <algorithm>
#include <cmath>

namespace charts {

// The value truncated toward zero, clamped to the int range; NaN gives 0.
[[nodiscard]] int ClampToInt(double value);

// The integer part of size x k / count, in 64 bits (count not 0).
[[nodiscard]] inline int Share(int size, int k, int count) {
    return static_cast<int>(static_cast<long long>(size) * k / count);
}

// Positions are kept within +-2^29 units, far beyond any device and well inside the int range,
// so that the few units added to a position, the sum of two positions and their difference stay
// in it.
inline constexpr int kPositionLimit = 1 << 29;

// The value truncated toward zero, clamped to +-kPositionLimit; NaN gives 0.
[[nodiscard]] inline int ClampPosition(double value) {
    if (!(value > -kPositionLimit)) {
        return std::isnan(value) ? 0 : -kPositionLimit;
    }
    if (!(value < kPositionLimit)) {
        return kPositionLimit;
    }
    return static_cast<int>(value);
}

[[nodiscard]] inline int ClampPosition(int value) {
    return std::clamp(value, -kPositionLimit, kPositionLimit);
}

// value + 0.5 truncated toward zero (the engine's rounding), in double.
[[nodiscard]] inline double RoundAddHalf(double value) {
    return std::trunc(value + 0.5);
}

// value + 0.5 truncated toward zero, as a position; NaN gives 0.
[[nodiscard]] inline int RoundPosition(double value) {
    return ClampPosition(value + 0.5);
}

// Two ends that span a range: both finite and different.
[[nodiscard]] inline bool IsUsableRange(double a, double b) {
    return std::isfinite(a) && std::isfinite(b) && a != b;
}

} // namespace charts
