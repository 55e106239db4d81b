#pragma once
// Tests of the data model filled straight from a small description, as an opener leaves them:
// counts, channel records, timing, float samples, laps in sequence and run records. Used where a
// test needs exact samples or an exact distance table rather than a file round trip.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CTLX;

namespace testsupport {

struct HandChannel {
    std::string name;
    std::int16_t sensorCode = 0;
    std::int16_t category = 0;
    std::uint16_t rateCode = 5; // 100 Hz
    std::vector<float> samples;
    std::optional<std::uint32_t> sampleCount; // default: samples.size()
    std::int16_t derivedKind = 0;
    float param0 = 0.0F;
    bool derived = false; // derived channels follow the acquired ones
};

struct HandLap {
    std::uint32_t durationMs = 0;
    std::int16_t number = 1;
    std::int16_t run = 1;
    std::uint32_t officialMs = 0; // 0: the duration
    std::uint8_t kind = 0;
};

struct HandRun {
    std::uint16_t number = 1;
    std::uint32_t teethA = 0;
    std::uint32_t teethB = 0;
    float wheelMm = 0.0F;
};

struct HandTest {
    std::string testName;
    std::vector<HandChannel> channels;
    std::vector<HandLap> laps; // start times follow from the durations
    std::vector<HandRun> runs;
    std::int16_t speedReference = -1;
    // The 100 ms distance table as given; empty for none.
    std::vector<float> distanceTable;
};

// False when the test's tables cannot hold the description.
bool FillTest(CTLX& test, const HandTest& spec);

} // namespace testsupport
