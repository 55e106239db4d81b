/*
 * Gives the calculators a common time grid and storage. VisibleSampleSpan finds the aligned start
 * and the count, AllocateSeries makes series of a given count, SampleChannel fills one from a
 * channel, and SeriesValueAtTime and RangeToPixel read a value and place it on a pixel scale. No
 * state is kept here, so the same start and period must be passed at each step.
 */
#include "vehicle/VehicleSeries.h"

#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <new>
#include <vector>

namespace vehicle {

void FreeSeries(std::initializer_list<Series*> series) {
    for (Series* s : series) {
        // The swap hands the memory to a temporary that dies here; clear() would keep the
        // capacity.
        Series().swap(*s);
    }
}

bool AllocateSeries(std::initializer_list<Series*> series, std::uint32_t count) {
    FreeSeries(series);
    // The filters index the series with int.
    if (count < kMinimumCount || count > static_cast<std::uint32_t>(INT_MAX)) {
        return false;
    }
    try {
        for (Series* s : series) {
            s->resize(count);
        }
    } catch (const std::bad_alloc&) {
        // Series already resized are emptied too, so a failure never leaves them with different
        // lengths.
        FreeSeries(series);
        return false;
    }
    return true;
}

float SeriesValueAtTime(std::span<const float> series, std::uint32_t firstSampleTime,
                        std::uint16_t period, std::uint32_t time) {
    if (series.size() < 2 || period == 0) {
        return 0.0F;
    }
    const std::uint32_t elapsed = time > firstSampleTime ? time - firstSampleTime : 0;
    // With first sample 1000, period 10 and time 1025, elapsed is 25, index 2 and remainder 5:
    // halfway between samples 2 and 3.
    const std::size_t index = std::min<std::size_t>(elapsed / period, series.size() - 2);
    const std::size_t next = std::min<std::size_t>(index + 1, series.size() - 1);
    const float a = series[index];
    const std::uint32_t remainder = elapsed % period;
    // On a sample its value as it stands (the same for finite values): an infinite sample would
    // otherwise give 0 x infinity.
    if (remainder == 0) {
        return a;
    }
    return a + static_cast<float>(remainder) * (series[next] - a) / static_cast<float>(period);
}

int RangeToPixel(float value, SValueRange range, int p0, int p1) {
    if (range.minimum == range.maximum) {
        return p0;
    }
    const float scaled =
        (value - range.minimum) * static_cast<float>(p1 - p0) / (range.maximum - range.minimum);
    // NaN would pass through the clamp, and converting it to int is undefined.
    if (std::isnan(scaled)) {
        return p0;
    }
    // Clamped in floating point first, so that no infinite or huge value is ever converted.
    const double lo = std::min(p0, p1);
    const double hi = std::max(p0, p1);
    // Truncation is towards zero: 25 on a range 0 to 100 with p0 200 and p1 0 scales to -50, then
    // -49.5, and gives 151.
    const double pixel = std::clamp(p0 + std::trunc(static_cast<double>(scaled) + 0.5), lo, hi);
    return static_cast<int>(pixel);
}

SSampleSpan VisibleSampleSpan(const CTLXTratto& segment, std::uint16_t period,
                              std::uint32_t referenceSampleCount) {
    SSampleSpan span;
    if (period == 0) {
        return span;
    }
    span.firstSampleTime = segment.GetWindowStartTime() / period * period;
    const std::uint32_t visible = segment.GetVisibleDuration() / period;
    const std::uint32_t skipped = span.firstSampleTime / period;
    // The test keeps the unsigned difference from wrapping when the segment starts past the
    // channel's last sample.
    const std::uint32_t left = referenceSampleCount > skipped ? referenceSampleCount - skipped : 0;
    span.count = std::min(visible, left);
    return span;
}

void SampleChannel(const CTLXMisura& channel, std::uint32_t firstSampleTime, std::uint16_t period,
                   std::span<float> out) {
    std::vector<std::uint32_t> times(out.size());
    // Summed in 64 bits so that times beyond the 32-bit range stay at its top instead of wrapping
    // to early ones.
    std::uint64_t t = firstSampleTime;
    for (std::uint32_t& time : times) {
        time = static_cast<std::uint32_t>(std::min<std::uint64_t>(t, UINT32_MAX));
        t += period;
    }
    std::vector<float> values;
    channel.GetValuesAtTimes(times, values);
    std::copy(values.begin(), values.end(), out.begin());
}

} // namespace vehicle
