#pragma once
// The time-compare kernel: the reference lap of a set, one smoothed difference curve against it,
// and the curve point of a cursor fraction. Plain spans, no Qt.

#include <cstddef>
#include <span>

namespace app {

inline constexpr std::size_t kDeltaCurvePoints = 2000;

// The index of the smallest duration, the lowest on ties; -1 for none.
[[nodiscard]] int PickDeltaReference(std::span<const float> durations);

// out[k] = time[k] - reference[k] over the shortest of the three spans.
void FillDeltaDifference(std::span<const float> time, std::span<const float> reference,
                         std::span<float> out);

// In place in every curve, for k = 0 .. n - 5: the five values from k are averaged into
// out[k + 2], so that each average already uses the two before it. Curves shorter than 5 stay.
// The curves are walked side by side: each one's averages form a chain of dependent steps, and
// interleaved chains run at the processor's throughput instead of its latency. Every curve gets
// the bits it would get alone.
void SmoothDeltaCurves(std::span<const std::span<float>> curves);

// low and high widened to the curve's smallest and largest values.
void ExtendDeltaRange(std::span<const float> curve, float& low, float& high);

// FillDeltaDifference, then SmoothDeltaCurves of that one curve.
void BuildDeltaCurve(std::span<const float> time, std::span<const float> reference,
                     std::span<float> out);

// The point of a cursor fraction: the integer part of c x (points - 1), within the curve.
[[nodiscard]] std::size_t DeltaCurveIndex(float c);

} // namespace app
