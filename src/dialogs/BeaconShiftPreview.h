#pragma once
// The preview of a beacon shift: the lap starts and durations a test would get if every lap mark
// moved by the mean time the vehicle needs to cover a distance. Works on a copy of the laps; the
// test is only read.

#include <cstdint>
#include <vector>

class CTLX;

namespace dialogs {

struct SLapTimes {
    std::uint32_t startMs = 0;
    std::uint32_t durationMs = 0;
};

// The test's own lap table, as far as the header counts laps.
[[nodiscard]] std::vector<SLapTimes> LapTimesOf(const CTLX& test);

// The stored numbers matter only to the dialog; named for its branches.
enum class BeaconCheck {
    Nothing,    // no distance, or fewer than two laps
    TooWide,    // beyond kMaxBeaconShiftM
    Impossible, // no lap gives a time offset, or the offsets exceed the test
    Previewed,  // laps changed
};

inline constexpr float kMaxBeaconShiftM = 200.0F;

// distanceM: the signed shift in metres (positive: the real beacon is after the recorded one).
// On Previewed the laps hold the moved starts and their new durations; else they are unchanged.
[[nodiscard]] BeaconCheck PreviewBeaconShift(const CTLX& test, float distanceM,
                                             std::vector<SLapTimes>& laps);

} // namespace dialogs
