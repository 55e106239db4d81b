#pragma once
// Records the test keeps in memory beside the stored blocks: per-channel timing and statistics,
// per-lap distances and per-run statistics. Never written to a file.

#include <cstdint>

// One per channel. The first 8 bytes (period, frequency, minimum) are the part the loader
// clears for channels whose record is not marked valid.
struct TlxChannelTiming {
    std::uint16_t periodMs = 0;
    std::uint16_t frequencyHz = 0;
    float minimum = 0.0F;
    float average = 0.0F;
    float maximum = 0.0F;
    std::int32_t unitClass = 2; // from the units manager
};

// One per lap: the lap record's start and duration, its start distance and length from the
// distance table.
struct LapDistanceEntry {
    std::uint32_t startMs = 0;
    std::uint32_t durationMs = 0;
    float startDistance = 0.0F;
    float length = 0.0F;
};

// One per run; the "none" values are all bits set.
struct RunStats {
    std::uint32_t word = 0;
    std::int16_t shortestLap = -1;
    std::uint32_t shortestMs = 0xFFFFFFFFU;
    std::int16_t bestOfficialLap = -1;
    std::uint32_t bestOfficialMs = 0xFFFFFFFFU;
};
