#pragma once
// Telemetry dumps of the racing simulator ("telemetry_dump.nkt"), written byte by byte from a
// plain description, and the synthetic session as such a dump. Written apart from the importer,
// with its own offsets.

#include "support/SessionGenerator.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct NktChannel {
    std::string name; // single-byte characters, up to 31 in the 32-byte field
    std::uint32_t unitCode = 4;
    std::uint32_t rateField = 100; // the whole 32-bit field; its low 16 bits are the rate in Hz
    std::vector<float> samples;
    std::optional<std::uint32_t> count; // default: the number of samples
};

struct NktFile {
    std::string driver;
    std::string car;
    std::string track;
    std::vector<NktChannel> channels;          // the first one carries the lap number
    std::optional<std::uint32_t> channelCount; // default: the number of channels
    // Fill the bytes the importer must not read with a pattern instead of zeros.
    bool patternInUnreadBytes = true;
};

std::string WriteNkt(const NktFile& file);

struct NktSessionOptions {
    std::uint32_t hz = 100;              // every channel but the lap channel
    std::uint32_t lapHz = 100;           // the lap channel
    bool unsupportedRateChannel = false; // a 3 Hz channel after the lap channel
};

// The car session as the simulator would dump it: "LAP" (the lap under way), "SPEED" (m/s),
// "G_LAT", "G_LON" (g), "ROTY" (rad/s), "EN_RPMS", and channels of other names ("THROTTLE",
// "BRAKE", "STEER", "WATER_T" in degrees Celsius, "DAMPER_FL" in m, "FUEL_MAP" constant).
NktFile NktFromSession(const SimulatedSession& simulation, const NktSessionOptions& options);

} // namespace testsupport
