/*
 * Builds a telemetry dump as one byte string, and turns a simulated session into the description
 * such a dump is built from. WriteNkt lays down a fixed-size header, then for each channel a
 * fixed-size descriptor followed directly by its raw float samples. Known fields are written over
 * a zeroed or patterned block, so bytes no field covers keep the filler. NktFromSession only fills
 * an NktFile; the order of its channels is their order in the dump.
 */
#include "support/NktWriter.h"

#include <cstring>

namespace testsupport {

namespace {

// Offsets of the dump, transcribed from the format's table.
constexpr std::size_t kHeaderBytes = 1480;
constexpr std::size_t kDriver = 132;
constexpr std::size_t kCar = 260;
constexpr std::size_t kTrack = 324;
constexpr std::size_t kChannelCount = 452;
constexpr std::size_t kDescriptorBytes = 1068;
constexpr std::size_t kName = 0;
constexpr std::size_t kUnit = 32;
constexpr std::size_t kRate = 36;
constexpr std::size_t kCount = 40;

// Stores the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void PutU32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

// Clears the full field first, which also wipes any pattern there, then copies at most width - 1
// bytes so that a terminating zero remains. The 128-byte driver field holds up to 127 characters.
void PutText(std::string& b, std::size_t at, const std::string& text, std::size_t width) {
    std::memset(&b[at], 0, width);
    std::memcpy(&b[at], text.data(), std::min(text.size(), width - 1));
}

std::string Block(std::size_t size, bool pattern, unsigned salt) {
    std::string b(size, '\0');
    if (pattern) {
        for (std::size_t i = 0; i < size; ++i) {
            // Gives values from 0xA0 to 0xC4, never zero, so filler can't pass for an empty field.
            // The salt shifts the sequence from block to block.
            b[i] = static_cast<char>(0xA0 + (i * 7 + salt) % 37);
        }
    }
    return b;
}

} // namespace

std::string WriteNkt(const NktFile& f) {
    std::string out = Block(kHeaderBytes, f.patternInUnreadBytes, 1);
    PutText(out, kDriver, f.driver, kCar - kDriver);
    PutText(out, kCar, f.car, kTrack - kCar);
    PutText(out, kTrack, f.track, kChannelCount - kTrack);
    PutU32(out, kChannelCount,
           f.channelCount.value_or(static_cast<std::uint32_t>(f.channels.size())));
    unsigned salt = 2;
    for (const NktChannel& ch : f.channels) {
        std::string d = Block(kDescriptorBytes, f.patternInUnreadBytes, salt++);
        PutText(d, kName, ch.name, 32);
        PutU32(d, kUnit, ch.unitCode);
        PutU32(d, kRate, ch.rateField);
        // An explicit count is written as given while the samples below follow the vector, so a
        // test can make the two disagree.
        PutU32(d, kCount, ch.count.value_or(static_cast<std::uint32_t>(ch.samples.size())));
        out += d;
        const std::size_t at = out.size();
        out.resize(at + 4 * ch.samples.size());
        std::memcpy(&out[at], ch.samples.data(), 4 * ch.samples.size());
    }
    return out;
}

NktFile NktFromSession(const SimulatedSession& sim, const NktSessionOptions& o) {
    NktFile f;
    f.driver = "Test Driver";
    f.car = "GT car";
    f.track = "Circuito Sintetico";
    auto channel = [&](const char* name, std::uint32_t unit, std::uint32_t hz,
                       const std::vector<double>& values, double scale) {
        NktChannel ch;
        ch.name = name;
        ch.unitCode = unit;
        ch.rateField = hz;
        ch.samples.reserve(values.size());
        for (const double v : values) {
            ch.samples.push_back(static_cast<float>(v * scale));
        }
        f.channels.push_back(std::move(ch));
    };
    const std::uint32_t hz = o.hz;
    channel("LAP", 4, o.lapHz, SampleSessionSignal(sim, "Lap", o.lapHz), 1.0);
    if (o.unsupportedRateChannel) {
        NktChannel odd;
        odd.name = "TYRE_T";
        odd.unitCode = 1;
        odd.rateField = 3;
        odd.samples.assign(300, 80.0F);
        f.channels.push_back(odd);
    }
    // Scales from km/h to m/s: 90 becomes 25.
    channel("SPEED", 5, hz, SampleSessionSignal(sim, "WheelSpd", hz), 1.0 / 3.6);
    channel("G_LAT", 2, hz, SampleSessionSignal(sim, "LatAcc", hz), 1.0);
    channel("G_LON", 2, hz, SampleSessionSignal(sim, "LonAcc", hz), 1.0);
    channel("ROTY", 3, hz, SampleSessionSignal(sim, "YawRate", hz), 3.14159265358979 / 180.0);
    channel("EN_RPMS", 4, hz, SampleSessionSignal(sim, "RPM", hz), 1.0);
    channel("THROTTLE", 4, hz, SampleSessionSignal(sim, "Throttle", hz), 1.0);
    channel("BRAKE", 4, hz, SampleSessionSignal(sim, "Brake", hz), 1.0);
    channel("STEER", 4, hz, SampleSessionSignal(sim, "Steering", hz), 1.0);
    channel("WATER_T", 1, 10, SampleSessionSignal(sim, "WaterTemp", 10), 1.0);
    channel("DAMPER_FL", 0, hz, SampleSessionSignal(sim, "Damper_FL", hz), 0.001);
    NktChannel fuel;
    fuel.name = "FUEL_MAP";
    fuel.unitCode = 4;
    fuel.rateField = 1;
    // Borrows the length of the lap signal sampled at 1 Hz, so this constant channel spans the
    // same session as the others.
    fuel.samples.assign(SampleSessionSignal(sim, "Lap", 1).size(), 3.0F);
    f.channels.push_back(fuel);
    return f;
}

} // namespace testsupport
