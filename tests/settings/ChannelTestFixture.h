#pragma once
// A test whose channels carry sensor functions and positions, opened from a fixture image that
// stands for a file at a chosen path (nothing is written), for the settings tests.

#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/CTLX.h"
#include "support/TlxFixture.h"

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace settingstest {

struct SChannelSpec {
    std::string name;
    std::int32_t function = 0;
    std::int32_t position = 0;
};

// Five channels: two of function 5 at positions 1 and 2, one of function 7 at position 0, one
// without a sensor function, one of function 9 at position 3.
inline std::vector<SChannelSpec> FiveChannels() {
    return {{"RPM", 5, 1}, {"Water", 7, 0}, {"Oil", 5, 2}, {"Free", 0, 0}, {"Lambda", 9, 3}};
}

// A test with the units it reads its channels with.
struct SChannelTest {
    SChannelTest() : test(nullptr, nullptr, &units, nullptr, 1) {
        units.Init(nullptr, &preferences);
    }
    CUnitPreferences preferences;
    CUnitsManager units;
    CTLX test;
};

// Throws std::runtime_error when the image does not open.
inline std::unique_ptr<SChannelTest> OpenChannelTest(const std::vector<SChannelSpec>& channels,
                                                     const std::string& path,
                                                     const std::string& testName = "Run 3") {
    testsupport::TlxFixture fixture;
    fixture.header.version = 600;
    fixture.header.fileName = "fixture.tlx";
    fixture.extension.functionsAssigned = 1;
    fixture.info.testName = testName;
    for (const SChannelSpec& spec : channels) {
        testsupport::FixtureChannel channel;
        channel.name = spec.name;
        channel.unit = "u";
        channel.function = spec.function;
        channel.position = spec.position;
        channel.raw = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        fixture.channels.push_back(channel);
    }
    fixture.laps.resize(1);
    fixture.laps[0].duration = 100;
    fixture.runs.resize(1);
    testsupport::FillDerivedFields(fixture);
    const testsupport::TlxImage image = testsupport::WriteTlx(fixture);
    auto opened = std::make_unique<SChannelTest>();
    int error = -1;
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(image.bytes.data()), image.bytes.size());
    if (opened->test.OpenFromMemory(bytes, path, 1, 0, 1, error) != 1) {
        throw std::runtime_error("the channel test does not open: " + std::to_string(error));
    }
    opened->test.RebuildChannelList();
    return opened;
}

} // namespace settingstest
