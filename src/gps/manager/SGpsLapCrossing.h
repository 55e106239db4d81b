#pragma once
// The records of a GPS lap detection: one per accepted passage at the lap line, one at the end
// of each run and one at the end of the data. The lap splitter owns an array of exactly 80.

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kGpsLapCrossingCount = 80;

enum class GpsLapCrossingKind : std::int32_t {
    Crossing = 0,
    FirstOfRun = 1, // the first crossing of a run
    RunEnd = 2,
    DataEnd = 3,
};

struct SGpsLapCrossing {
    double latitude = 0.0; // degrees: the sample at which the record was made
    double longitude = 0.0;
    std::uint32_t timeMs = 0; // a crossing's interpolated time, else the sample's
    std::int32_t index = 0;   // the record's place in the array
    // A crossing's sample; for a run end the one before the sample it carries; for the end of
    // the data the last sample.
    std::int32_t sampleIndex = 0;
    std::uint16_t run = 1;      // from 1
    std::uint16_t lapInRun = 0; // records within the run, from 1
    GpsLapCrossingKind kind = GpsLapCrossingKind::Crossing;

    // An array is read from the front up to the first empty record.
    [[nodiscard]] bool IsEmpty() const {
        return latitude + longitude + static_cast<double>(timeMs) + static_cast<double>(index) +
                   static_cast<double>(sampleIndex) <
               1.0;
    }
};

using SGpsLapCrossings = std::array<SGpsLapCrossing, kGpsLapCrossingCount>;
