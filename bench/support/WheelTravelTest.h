#pragma once
// The test the suspension benchmarks compute on: four wheel travels at 500 Hz over five laps
// of 90 s, with a distance table of 20 m/s.

#include "support/HandBuiltTest.h"

#include <cstddef>
#include <cstdint>

namespace benchsupport {

inline constexpr std::uint32_t kWheelTravelLapMs = 90'000;
inline constexpr int kWheelTravelLaps = 5;
inline constexpr int kWheelTravelWheels = 4;
inline constexpr std::uint16_t kWheelTravelRateCode = 7; // 500 Hz
inline constexpr std::size_t kWheelTravelSamples = kWheelTravelLaps * kWheelTravelLapMs / 2;

// Channels "Susp0" .. "Susp3", each a slow wave of its own over a fast ripple.
[[nodiscard]] testsupport::HandTest WheelTravelTest();

} // namespace benchsupport
