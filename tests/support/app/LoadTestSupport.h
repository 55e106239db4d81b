#pragma once
// Test files, tests-database rows and a track map for loading tests through the document: a
// speed channel and chosen laps (runs, numbers, kinds), the information texts, the logger model
// and further channels; rows of TAB_PROVE with their driver, track and vehicle; a map of 100
// points in two parts (0-40 and 40-100) in the program's TRACKS folder.

#include "support/SessionGenerator.h"
#include "support/TlxFixture.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CDBFileTLX;

namespace testsupport {

class DocumentHarness;

struct SLoadLap {
    std::int16_t run = 1;
    std::int16_t number = 1;
    std::uint32_t durationMs = 60000;
    std::uint8_t kind = 0;
};

struct SLoadTestSpec {
    std::string testName = "Load";
    std::string notes;
    std::string driver;
    std::string track;
    std::string vehicle;
    std::vector<SLoadLap> laps = {{1, 1, 60000, 0}, {1, 2, 59000, 0}};
    std::uint32_t loggerModel = 0;
    // Logged at 10 Hz after the speed channel; their samples are made to span the laps.
    std::vector<FixtureChannel> extraChannels;
};

// Written as <program folder>/DATA/<fileName>; answers the path.
std::string WriteLoadTest(DocumentHarness& h, const std::string& fileName,
                          const SLoadTestSpec& spec);
// The synthetic session of the vehicle (version 600) with the logger model, written the same way.
std::string WriteSessionTest(DocumentHarness& h, const std::string& fileName,
                             SessionVehicle vehicle, std::uint32_t loggerModel);

// A track map of 100 points in two parts, from the map file's byte layout (name at 40, point
// count at 90, part count at 118, parts of 6 bytes from 120, then the points), as
// <program folder>/TRACKS/<name>.
void WriteTrackMap(const std::string& programFolder, const std::string& name);

struct SLoadRow {
    std::int32_t code = 1;
    std::string testName = "Row name";
    std::string fileName;
    std::string folder; // with its trailing "/"
    std::int32_t trackCode = 0;
    std::int32_t driverCode = 0;
    std::int32_t vehicleCode = 0;
    std::string comment = "Row comment";
    std::string mapName;
};

// INSERT statements of the rows and of lookup rows (table, code, name).
std::string TestRowSql(const SLoadRow& row);
std::string LookupRowSql(const std::string& table, std::int32_t code, const std::string& name);

// The tests database under <program folder>/DATABASE with the seed and the statements, opened
// and given to the harness application (which does not own it).
[[nodiscard]] std::unique_ptr<CDBFileTLX> OpenLoadDatabase(DocumentHarness& h,
                                                           const std::vector<std::string>& sql);

// The file's bytes; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

} // namespace testsupport
