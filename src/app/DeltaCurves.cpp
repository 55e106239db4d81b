/*
 * Turns lap times into smoothed difference curves against a reference lap, and supplies the value
 * range and cursor index that go with them. BuildDeltaCurve subtracts first and then smooths the
 * result in place.
 */
#include "app/DeltaCurves.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace app {

int PickDeltaReference(std::span<const float> durations) {
    int best = -1;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        // The strict comparison keeps the first of equal durations: 90, 88, 88 gives index 1.
        if (best < 0 || durations[i] < durations[static_cast<std::size_t>(best)]) {
            best = static_cast<int>(i);
        }
    }
    return best;
}

void FillDeltaDifference(std::span<const float> time, std::span<const float> reference,
                         std::span<float> out) {
    const std::size_t n = std::min({time.size(), reference.size(), out.size()});
    for (std::size_t k = 0; k < n; ++k) {
        out[k] = time[k] - reference[k];
    }
}

void SmoothDeltaCurves(std::span<const std::span<float>> curves) {
    std::size_t longest = 0;
    for (const std::span<float> curve : curves) {
        longest = std::max(longest, curve.size());
    }
    for (std::size_t k = 0; k + 4 < longest; ++k) {
        for (const std::span<float> curve : curves) {
            // k runs on to the longest curve's end, so shorter curves drop out: one of 6 values
            // takes part for k = 0 and 1.
            if (k + 4 >= curve.size()) {
                continue;
            }
            float* v = curve.data() + k;
            const float sum = v[0] + v[1] + v[2] + v[3] + v[4];
            // Written back before the next step reads it: 0 0 5 0 0 0 becomes 0 0 1 0.2 0 0. The
            // two values at either end are not changed.
            v[2] = static_cast<float>(sum / 5.0);
        }
    }
}

void BuildDeltaCurve(std::span<const float> time, std::span<const float> reference,
                     std::span<float> out) {
    FillDeltaDifference(time, reference, out);
    const std::span<float> one[] = {out};
    SmoothDeltaCurves(one);
}

void ExtendDeltaRange(std::span<const float> curve, float& low, float& high) {
    // Eight running extremes side by side, so that the comparisons do not wait on each other.
    constexpr std::size_t kLanes = 8;
    std::array<float, kLanes> lo{};
    std::array<float, kLanes> hi{};
    // Starting from the caller's range lets several curves widen the same pair, and an empty curve
    // leaves it as it was.
    lo.fill(low);
    hi.fill(high);
    std::size_t k = 0;
    for (; k + kLanes <= curve.size(); k += kLanes) {
        for (std::size_t j = 0; j < kLanes; ++j) {
            const float v = curve[k + j];
            lo[j] = v < lo[j] ? v : lo[j];
            hi[j] = v > hi[j] ? v : hi[j];
        }
    }
    for (; k < curve.size(); ++k) {
        lo[0] = curve[k] < lo[0] ? curve[k] : lo[0];
        hi[0] = curve[k] > hi[0] ? curve[k] : hi[0];
    }
    for (std::size_t j = 0; j < kLanes; ++j) {
        low = lo[j] < low ? lo[j] : low;
        high = hi[j] > high ? hi[j] : high;
    }
}

std::size_t DeltaCurveIndex(float c) {
    const double at = std::floor(static_cast<double>(c) * (kDeltaCurvePoints - 1));
    // The negated test also sends NaN to 0, which must not reach the cast. A fraction of 0.5 gives
    // 999.5 and so point 999.
    if (!(at > 0.0)) {
        return 0;
    }
    return std::min(static_cast<std::size_t>(at), kDeltaCurvePoints - 1);
}

} // namespace app
