#pragma once
// Period and frequency of a channel's rate code as the test's tables keep them: codes outside
// the rate table give 32000 ms and 0 Hz.

#include "channels/SampleRates.h"

#include <cstdint>

namespace data {

inline std::uint32_t FrequencyOf(std::uint16_t rate) {
    std::int16_t f = 0;
    (void)GetRateFrequency(rate, f);
    return f > 0 ? static_cast<std::uint32_t>(f) : 0U;
}

inline std::uint32_t PeriodOf(std::uint16_t rate) {
    std::int16_t p = 32000;
    (void)GetRatePeriod(rate, p);
    return p > 0 ? static_cast<std::uint32_t>(p) : 32000U;
}

// Both at once, for a timing entry.
inline void RateOf(std::uint16_t rate, std::uint16_t& period, std::uint16_t& frequency) {
    period = static_cast<std::uint16_t>(PeriodOf(rate));
    frequency = static_cast<std::uint16_t>(FrequencyOf(rate));
}

} // namespace data
