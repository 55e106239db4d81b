/*
 * Makes small tests from a list of lap times instead of a simulated session. MakeLapsTest writes a
 * fixture to disk, opens it as a CTLX and then replaces its distance table, while LoadLapsTest
 * also hands the result to the harness's document, which must exist by then. FourLapHandTest only
 * fills a description and touches no file.
 */
#include "support/app/LapsTest.h"

#include "data/CTLX.h"
#include "support/TlxFixture.h"
#include "support/app/DocumentHarness.h"

#include <filesystem>
#include <stdexcept>

namespace testsupport {

std::unique_ptr<CTLX> MakeLapsTest(DocumentHarness& h, int id, const std::string& fileName,
                                   const SLapsTest& spec) {
    TlxFixture f;
    f.header.version = 600;
    f.header.fileName = fileName;
    f.info.testName = spec.testName;
    std::uint64_t total = 0;
    std::int16_t number = 1;
    for (const std::uint32_t ms : spec.lapsMs) {
        FixtureLap lap;
        lap.run = 1;
        lap.number = number++;
        lap.duration = ms;
        f.laps.push_back(lap);
        total += ms;
    }
    FixtureChannel speed;
    speed.name = spec.channelName;
    speed.sensorCode = 1;
    speed.category = 3;
    speed.rateCode = 2;
    // One sample per 100 ms plus a closing one: laps totalling 273500 ms give 2736 samples.
    speed.raw.assign(total / 100 + 1, 36);
    f.channels = {speed};
    // The extra channels copy the first one, samples included, and differ only in name, numbered
    // from 1.
    for (int c = 1; c <= spec.extraChannels; ++c) {
        FixtureChannel extra = speed;
        extra.name = spec.channelName + " " + std::to_string(c);
        f.channels.push_back(std::move(extra));
    }
    f.runs.resize(1);
    FillDerivedFields(f);
    const std::string folderPath = h.folder.Path() + "/DATA";
    std::filesystem::create_directories(folderPath);
    const std::string path = folderPath + "/" + fileName;
    SaveTlx(WriteTlx(f), path);
    auto test = std::make_unique<CTLX>(h.app.GetVehicleTypeSetting(), h.app.GetProfile(),
                                       h.app.GetUnitsManager(), h.app.GetMathEngine(), id);
    int error = -1;
    // A result of 0 from Open counts as failure here.
    if (test->Open(path, 1, 0, 0, error, h.app.GetVehicleTypeSetting()) == 0) {
        throw std::runtime_error("test file " + path + " did not open: " + std::to_string(error));
    }
    std::vector<float>& table = test->EditDistanceTable();
    // The table is emptied even when the spec wants none, so nothing from opening the file remains
    // in it.
    table.clear();
    if (spec.distanceTable) {
        table.resize(total / 100 + 2);
        for (std::size_t k = 0; k < table.size(); ++k) {
            table[k] = 10.0F * static_cast<float>(k);
        }
    }
    // Lap distances are rebuilt after the table is edited, as they would otherwise predate it.
    test->RebuildLapDistances(true);
    return test;
}

CTLX* LoadLapsTest(DocumentHarness& h, const std::string& fileName, const SLapsTest& spec) {
    CAnalyzerDoc& doc = h.Doc();
    return doc.AppendLoadedTest(MakeLapsTest(h, doc.GetFreeTestId(), fileName, spec));
}

HandTest FourLapHandTest() {
    HandTest t;
    t.testName = "Imola";
    HandChannel level;
    level.name = "Level";
    level.samples.assign(27400, 1.0F);
    t.channels = {level};
    t.laps = {{90000, 1, 1}, {60000, 2, 1}, {62000, 3, 1}, {61500, 4, 1}};
    t.runs = {{1}};
    // 273500 is the sum of the four lap times and must follow them when they change; it gives 2737
    // entries, from 0 to 27360.
    t.distanceTable.resize(273500 / 100 + 2);
    for (std::size_t k = 0; k < t.distanceTable.size(); ++k) {
        t.distanceTable[k] = 10.0F * static_cast<float>(k);
    }
    return t;
}

} // namespace testsupport
