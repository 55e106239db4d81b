/*
 * Builds a small test description for a given file version and turns images or plain bytes into
 * files in a temporary folder. SmallFixture fills the header and texts first, adds channels made
 * by Channel, then laps, a run and a download block where the version takes them, and has the
 * derived fields filled last. The two Write overloads end in the same one and return the full
 * path, which is what OpenFull expects.
 */
#include "TlxTestFiles.h"

#include <cmath>

namespace tlxtest {

namespace {

// The samples run from base to base + 399 in steps of 7 and wrap: k = 58 gives 406 % 400 = 6, so
// base + 6. Old versions get category 0 and floats in values, the others raw words in raw; only
// one of the two vectors is filled.
testsupport::FixtureChannel Channel(const std::string& name, std::int16_t code,
                                    std::uint16_t category, std::uint16_t rate, std::size_t n,
                                    std::uint16_t base, bool old) {
    testsupport::FixtureChannel c;
    c.name = name;
    c.unit = std::string(1, 'u');
    c.sensorCode = code;
    c.category = old ? 0 : category;
    c.rateCode = rate;
    for (std::size_t k = 0; k < n; ++k) {
        const auto raw = static_cast<std::uint16_t>(base + (k * 7) % 400);
        if (old) {
            // Values on whole raw steps of the old sensor codes.
            c.values.push_back(code == 1 ? static_cast<float>(raw) / 10.0F
                                         : static_cast<float>(raw));
        } else {
            c.raw.push_back(raw);
        }
    }
    return c;
}

} // namespace

testsupport::TlxFixture SmallFixture(std::uint16_t version) {
    const bool old = version == 100 || version == 200 || version == 320;
    testsupport::TlxFixture f;
    f.header.version = version;
    f.header.fileName = "small.tlx";
    f.header.dateText = "14-06-25 10:32:05";
    f.header.loggerKind = 2;
    f.header.firmwareWord = 0x00301200;
    f.header.loggerIdFirst = 0x22;
    f.header.loggerIdSecond = 0x10;
    f.header.loggerIdThird = 0x05;
    f.info.vehicle = "Car";
    f.info.track = "Track";
    f.info.driver = "Driver";
    f.info.testName = "Small test";
    // 30 s: 3000 samples at 100 Hz, 300 at 10 Hz.
    if (version == 550) {
        f.channels.push_back(Channel("RPM", 0, 4, 2, 300, 1000, false));
        f.channels.push_back(Channel("WheelSpd", 1, 3, 2, 300, 500, false));
    } else {
        f.channels.push_back(Channel("RPM", 0, 4, 5, 3000, 1000, old));
        f.channels.push_back(Channel("WheelSpd", 1, 3, 5, 3000, 500, old));
        f.channels.push_back(Channel("WaterTemp", 92, 1, 2, 300, 800, old));
    }
    // WheelSpd is the second channel in both channel sets, so index 1 fits version 550 as well.
    if (old) {
        f.header.durationMs = 30000;
    } else {
        f.header.speedReference = 1;
    }
    // The laps add up to 30000 ms, the length of the channels above and the duration in the old
    // header; change them together. Both splits lie inside the shortest lap of 9000 ms.
    const std::uint32_t durations[3] = {9000, 11000, 10000};
    for (int i = 0; i < 3; ++i) {
        testsupport::FixtureLap lap;
        lap.duration = durations[i];
        lap.number = static_cast<std::int16_t>(i + 1);
        lap.run = 1;
        lap.splits = {3000, 6000};
        lap.name = version >= 500 ? "lap" : "";
        f.laps.push_back(lap);
    }
    if (version >= 600) {
        testsupport::FixtureRun run;
        run.number = 1;
        run.createdS = 1750000000;
        f.runs.push_back(run);
    }
    if (version == 500 || version == 550) {
        f.download = std::string(3000, '\x5A');
    }
    // Has to stay after the last change to the channels, laps and runs, since it fills fields
    // derived from them.
    testsupport::FillDerivedFields(f);
    return f;
}

std::string Folder::Write(const std::string& name, const testsupport::TlxImage& image) {
    return Write(name, image.bytes);
}

std::string Folder::Write(const std::string& name, const std::string& bytes) {
    const std::string path = m_dir.File(name);
    testsupport::WriteBytes(path, bytes);
    return path;
}

int OpenFull(CTLX& test, const std::string& path, int& error) {
    return test.Open(path, 1, 0, 0, error);
}

} // namespace tlxtest
