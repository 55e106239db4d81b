/*
 * Builds a test file in memory from a shape and a sample formula, then writes it to the given
 * folder. Laps come first, then the channels with their samples, then the derived fields, and last
 * the file itself.
 */
#include "support/LapsTestFile.h"

#include "support/TlxFixture.h"

namespace benchsupport {

std::string
WriteLapsTestFile(const std::string& folder, const SLapsTestFile& shape,
                  const std::function<double(int channel, std::uint32_t sample)>& rawCount) {
    testsupport::TlxFixture f;
    f.header.version = 600;
    f.header.fileName = shape.fileName;
    f.info.testName = shape.testName;
    for (int l = 0; l < shape.laps; ++l) {
        testsupport::FixtureLap lap;
        lap.run = 1;
        lap.number = static_cast<std::int16_t>(l + 1);
        lap.duration = shape.lapMs;
        f.laps.push_back(lap);
    }
    // At 1 kHz a millisecond is one sample: 5 laps of 90,000 ms need 450,000 samples per channel.
    const std::uint32_t samples = static_cast<std::uint32_t>(shape.laps) * shape.lapMs;
    for (std::size_t c = 0; c < shape.channelNames.size(); ++c) {
        testsupport::FixtureChannel channel;
        channel.name = shape.channelNames[c];
        channel.sensorCode = 1;
        channel.category = 3;
        channel.rateCode = 8; // 1 kHz
        channel.raw.resize(samples);
        for (std::uint32_t i = 0; i < samples; ++i) {
            // The cast drops the fraction, 1234.9 becoming 1234. rawCount must stay within 0 to
            // 65535, since converting a double outside the target's range is undefined.
            channel.raw[i] = static_cast<std::uint16_t>(rawCount(static_cast<int>(c), i));
        }
        f.channels.push_back(std::move(channel));
    }
    f.runs.resize(1);
    testsupport::FillDerivedFields(f);
    const std::string path = folder + "/" + shape.fileName;
    testsupport::SaveTlx(testsupport::WriteTlx(f), path);
    return path;
}

} // namespace benchsupport
