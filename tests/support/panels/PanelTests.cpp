/*
 * Turns a short description of laps and channels into a recording file on disk and opens it as a
 * CTLX, so the test comes from a file and not from fields set by hand. The laps are laid end to
 * end first, since their total time decides how many entries the channels and the distance table
 * get. The distance table is filled only after the file is open.
 */
#include "support/panels/PanelTests.h"

#include "data/CTLX.h"
#include "support/TlxFixture.h"
#include "support/app/DocumentHarness.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

SPanelTestSpec TwoRunsTwelveLaps(const std::string& testName) {
    SPanelTestSpec spec;
    spec.testName = testName;
    for (int lap = 0; lap < 12; ++lap) {
        // Laps count from 0 here: lap 0 lasts 60000 ms, lap 11 lasts 65500 ms.
        spec.lapsMs.push_back(lap == kZeroDurationLap ? 0 : 60000 + 500 * lap);
        spec.runOfLap.push_back(lap < 6 ? 1 : 2);
    }
    spec.disabledLaps = {kDisabledLap};
    return spec;
}

std::unique_ptr<CTLX> MakePanelTest(HarnessApp& app, const std::string& folder, int id,
                                    const std::string& fileName, const SPanelTestSpec& spec) {
    TlxFixture f;
    f.header.version = 600;
    f.header.fileName = fileName;
    f.info.testName = spec.testName;
    std::uint64_t total = 0;
    std::int16_t runs = 1;
    for (std::size_t k = 0; k < spec.lapsMs.size(); ++k) {
        FixtureLap lap;
        lap.run = k < spec.runOfLap.size() ? spec.runOfLap[k] : std::int16_t{1};
        lap.number = static_cast<std::int16_t>(k + 1);
        // A lap starts at the sum of the durations before it, disabled laps included. A lap of no
        // duration shares its start with the next: in TwoRunsTwelveLaps laps 8 and 9 both start at
        // 494000 ms.
        lap.start = static_cast<std::uint32_t>(total);
        lap.duration = spec.lapsMs[k];
        // disabledLaps holds indexes from 0, not the lap numbers from 1: index 3 disables lap
        // number 4.
        const bool disabled = std::find(spec.disabledLaps.begin(), spec.disabledLaps.end(),
                                        static_cast<int>(k)) != spec.disabledLaps.end();
        lap.enabled = disabled ? 0 : 1;
        runs = std::max(runs, lap.run);
        f.laps.push_back(lap);
        total += spec.lapsMs[k];
    }
    FixtureChannel speed;
    speed.name = "Speed";
    speed.sensorCode = 1;
    speed.category = 3;
    speed.rateCode = 2;
    // One sample per 100 ms and one more for the end: 689000 ms gives 6891 samples.
    speed.raw.assign(total / 100 + 1, 36);
    f.channels = {speed};
    if (!spec.channels.empty()) {
        f.channels.clear();
    }
    for (const SPanelChannel& c : spec.channels) {
        FixtureChannel channel;
        channel.name = c.name;
        channel.unit = c.unit;
        channel.function = c.function;
        channel.rateCode = 2;
        channel.raw.resize(total / 100 + 1);
        for (std::size_t k = 0; k < channel.raw.size(); ++k) {
            // The cast wraps past 65535: from a firstRaw of 65530 the seventh sample is 0.
            channel.raw[k] = static_cast<std::uint16_t>(c.firstRaw + k);
        }
        if (c.function != 0) {
            f.extension.functionsAssigned = 1;
        }
        f.channels.push_back(channel);
    }
    f.header.loggerIdFirst = spec.loggerIdFirst;
    f.runs.resize(static_cast<std::size_t>(runs));
    for (std::size_t r = 0; r < f.runs.size(); ++r) {
        f.runs[r].number = static_cast<std::uint16_t>(r + 1);
    }
    // Called once laps, channels and runs are in place, and before WriteTlx turns the fixture into
    // bytes.
    FillDerivedFields(f);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + fileName;
    SaveTlx(WriteTlx(f), path);
    auto test = std::make_unique<CTLX>(app.GetVehicleTypeSetting(), app.GetProfile(),
                                       app.GetUnitsManager(), app.GetMathEngine(), id);
    int error = -1;
    // Open answers 0 on failure, and error then goes into the exception's text.
    if (test->Open(path, 1, 0, 0, error, app.GetVehicleTypeSetting()) == 0) {
        throw std::runtime_error("test file " + path + " did not open: " + std::to_string(error));
    }
    std::vector<float>& table = test->EditDistanceTable();
    table.resize(total / 100 + 2);
    for (std::size_t k = 0; k < table.size(); ++k) {
        // Entry 600, one minute into the test, holds 6000 m.
        table[k] = 10.0F * static_cast<float>(k);
    }
    test->RebuildLapDistances(true);
    return test;
}

} // namespace testsupport
