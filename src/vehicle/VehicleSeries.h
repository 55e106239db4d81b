#pragma once
// What the vehicle calculators share: a display range, their series on one time base (first
// sample time + i x period), the lookup of a series at a time, the range-to-pixel rule of the
// engine and G-G windows, the sample span of a segment and the sampling of a channel on it.

#include "platform/ZeroedAllocator.h"

#include <cstdint>
#include <initializer_list>
#include <span>

class CTLXMisura;
class CTLXTratto;

namespace vehicle {

using Series = platform::ZeroedVector<float>;

// A display scale of one channel, as the profile's measure gives it.
struct SValueRange {
    float minimum = 0.0F;
    float maximum = 0.0F;
};

// Standard gravity: a channel in g to m/s^2 and back.
inline constexpr float kGravity = 9.8065F;

// The series hold fewer than this many samples: no series at all.
inline constexpr std::uint32_t kMinimumCount = 8;

// Every series emptied and its memory given back.
void FreeSeries(std::initializer_list<Series*> series);
// Frees the series, then gives each count zeros; false (all freed) for a count below
// kMinimumCount, beyond what the filters index, or when memory runs out.
[[nodiscard]] bool AllocateSeries(std::initializer_list<Series*> series, std::uint32_t count);

// The value of a series at an absolute time (ms): elapsed = time - first (0 when not later),
// index = elapsed / period limited to size - 2, next = index + 1 limited to size - 1, linear
// between them by (elapsed mod period) / period; on a sample (remainder 0) that sample as it
// stands, so an infinite sample is not turned into NaN. 0 for fewer than two samples or a period
// of 0.
[[nodiscard]] float SeriesValueAtTime(std::span<const float> series, std::uint32_t firstSampleTime,
                                      std::uint16_t period, std::uint32_t time);

// p0 + trunc((value - minimum) x (p1 - p0) / (maximum - minimum) + 0.5) in that order, clamped
// between the smaller and the larger of p0 and p1. p0 for an empty range and for NaN; an
// infinite value gives the clamped end.
[[nodiscard]] int RangeToPixel(float value, SValueRange range, int p0, int p1);

// The samples of a segment's visible part on a reference channel's time base: the first sample
// time is the visible start aligned down to the period, the count the smaller of the visible
// duration / period and the samples the channel holds from there (0 past its last sample).
struct SSampleSpan {
    std::uint32_t firstSampleTime = 0;
    std::uint32_t count = 0;
};
[[nodiscard]] SSampleSpan VisibleSampleSpan(const CTLXTratto& segment, std::uint16_t period,
                                            std::uint32_t referenceSampleCount);

// out[i] = the channel's value at first + i x period, linear between its samples (the test's
// value lookup).
void SampleChannel(const CTLXMisura& channel, std::uint32_t firstSampleTime, std::uint16_t period,
                   std::span<float> out);

} // namespace vehicle
