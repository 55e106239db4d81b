/*
 * Builds on disk what the loading tests read: test files in DATA, a track map in TRACKS and a
 * tests database filled by SQL statements. The two test writers fill a fixture, serialise it and
 * answer the path of the saved file. The row helpers only make statement text, which a test hands
 * to OpenLoadDatabase; that function builds the database, opens it and points the harness
 * application at it. The file names and folders put into the rows have to match those given to the
 * writers for a row to lead to its file.
 */
#include "support/app/LoadTestSupport.h"

#include "support/TestsDb.h"
#include "support/app/DocumentHarness.h"
#include "testdb/CDBFileTLX.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace testsupport {

namespace {

// Creating a folder that already exists is no error, so several files can be written in one test.
std::string DataFolder(DocumentHarness& h) {
    const std::string folder = h.folder.Path() + "/DATA";
    std::filesystem::create_directories(folder);
    return folder;
}

// Copies bytes because the offsets need not suit the type: 746 is not a multiple of 4, so a float
// could not be stored there through a pointer. T sets the width written, and the caller's buffer
// must reach at + sizeof value.
template <typename T> void Put(std::vector<char>& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

// SQL text literal: the quote doubled.
std::string Quoted(const std::string& text) {
    // O'Neil becomes 'O''Neil', so a quote inside the text does not end the literal.
    std::string out = "'";
    for (const char c : text) {
        out += c;
        if (c == '\'') {
            out += '\'';
        }
    }
    return out + "'";
}

} // namespace

std::string WriteLoadTest(DocumentHarness& h, const std::string& fileName,
                          const SLoadTestSpec& spec) {
    TlxFixture f;
    f.header.version = 600;
    f.header.fileName = fileName;
    f.info.testName = spec.testName;
    f.info.notes = spec.notes;
    f.info.driver = spec.driver;
    f.info.track = spec.track;
    f.info.vehicle = spec.vehicle;
    f.loggerModel = spec.loggerModel;
    std::uint64_t total = 0;
    // Serves as an ordered set: laps of runs 2, 1, 2 give the two runs 1 and 2, in that order.
    std::map<std::int16_t, bool> runs;
    for (const SLoadLap& l : spec.laps) {
        FixtureLap lap;
        lap.run = l.run;
        lap.number = l.number;
        lap.duration = l.durationMs;
        lap.kind = l.kind;
        f.laps.push_back(lap);
        total += l.durationMs;
        runs[l.run] = true;
    }
    // 10 Hz speed of 36 raw steps: a moving vehicle, so the test has a distance table.
    FixtureChannel speed;
    speed.name = "Speed";
    speed.sensorCode = 1;
    speed.category = 3;
    speed.rateCode = 2;
    // One sample per 100 ms and one more to close the last interval: the default laps last 119000
    // ms, which gives 1191 samples.
    speed.raw.assign(total / 100 + 1, 36);
    f.channels = {speed};
    // Taken by copy, since the rate code and samples set by the caller are replaced here while the
    // spec stays unchanged.
    for (FixtureChannel extra : spec.extraChannels) {
        extra.rateCode = 2;
        extra.raw.assign(total / 100 + 1, 10);
        f.channels.push_back(std::move(extra));
    }
    for (const auto& [number, used] : runs) {
        FixtureRun run;
        run.number = static_cast<std::uint16_t>(number);
        f.runs.push_back(run);
    }
    // Runs once laps, channels and runs are all in place, as it completes the fixture from them.
    FillDerivedFields(f);
    const std::string path = DataFolder(h) + "/" + fileName;
    SaveTlx(WriteTlx(f), path);
    return path;
}

std::string WriteSessionTest(DocumentHarness& h, const std::string& fileName,
                             SessionVehicle vehicle, std::uint32_t loggerModel) {
    SessionOptions options;
    options.vehicle = vehicle;
    Session session = GenerateSession(options, 600);
    // Replaces the generated name, so that the header names the file it is stored in.
    session.fixture.header.fileName = fileName;
    session.fixture.loggerModel = loggerModel;
    const std::string path = DataFolder(h) + "/" + fileName;
    SaveTlx(WriteTlx(session.fixture), path);
    return path;
}

// The map file from its byte layout: record (name at 40, point count at 90, part count at 118,
// parts of 6 bytes from 120), then the points.
void WriteTrackMap(const std::string& programFolder, const std::string& name) {
    // The record takes 746 bytes and each point 8, so the file has 1546 bytes. Zero filling gives
    // every field not set below a defined value.
    std::vector<char> bytes(746 + 100 * 8, 0);
    // At most 40 bytes are copied, so a longer name is cut and cannot run on into the point count
    // at 90.
    std::memcpy(bytes.data() + 40, name.data(), std::min<std::size_t>(name.size(), 40));
    Put<std::uint32_t>(bytes, 90, 100);
    Put<std::uint16_t>(bytes, 118, 2);
    Put<std::uint16_t>(bytes, 120, 0);
    Put<std::uint16_t>(bytes, 122, 40);
    // The second part starts 6 bytes after the first, at 126. The last two bytes of each part stay
    // zero.
    Put<std::uint16_t>(bytes, 126, 40);
    Put<std::uint16_t>(bytes, 128, 100);
    for (std::size_t i = 0; i < 100; ++i) {
        // Point i lies at (i, 0), a straight line. The last one starts at 1538 and ends exactly at
        // the buffer's end.
        Put<float>(bytes, 746 + 8 * i, static_cast<float>(i));
        Put<float>(bytes, 746 + 8 * i + 4, 0.0F);
    }
    std::filesystem::create_directories(programFolder + "/TRACKS");
    std::ofstream(programFolder + "/TRACKS/" + name, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TestRowSql(const SLoadRow& row) {
    return "INSERT INTO TAB_PROVE (CODICE_PROVA, NOME_PROVA, NOME_FILE, PATH_FILE, CODICE_PISTA, "
           "CODICE_PILOTA, CODICE_VEICOLO, COMMENTO, NOME_MAPPA, NUMERO_GIRI_PROVA, "
           "NUMERO_GIRO_BEST, TEMPO_GIRO_BEST) VALUES (" +
           std::to_string(row.code) + ", " + Quoted(row.testName) + ", " + Quoted(row.fileName) +
           ", " + Quoted(row.folder) + ", " + std::to_string(row.trackCode) + ", " +
           std::to_string(row.driverCode) + ", " + std::to_string(row.vehicleCode) + ", " +
           Quoted(row.comment) + ", " + Quoted(row.mapName) + ", 0, 0, 0)";
}

std::string LookupRowSql(const std::string& table, std::int32_t code, const std::string& name) {
    static const std::map<std::string, std::pair<std::string, std::string>> columns = {
        {"TAB_PILOTI", {"CODICE_PILOTA", "NOME_PILOTA"}},
        {"TAB_PISTE", {"CODICE_PISTA", "NOME_PISTA"}},
        {"TAB_VEICOLI", {"CODICE_VEICOLO", "NOME_VEICOLO"}}};
    // A table other than these three makes at() throw std::out_of_range.
    const auto& [codeColumn, nameColumn] = columns.at(table);
    return "INSERT INTO " + table + " (" + codeColumn + ", " + nameColumn + ") VALUES (" +
           std::to_string(code) + ", " + Quoted(name) + ")";
}

std::unique_ptr<CDBFileTLX> OpenLoadDatabase(DocumentHarness& h,
                                             const std::vector<std::string>& sql) {
    const std::string folder = h.folder.File("DATABASE");
    BuildTestsDatabase(folder, sql);
    auto database = std::make_unique<CDBFileTLX>(folder, "TlxTest_DB_20000");
    std::string error;
    // Anything but 1 is a failure. The throw comes before the application gets the pointer, so it
    // is never left with a destroyed database.
    if (database->OpenTestDatabase(error) != 1) {
        throw std::runtime_error("tests database did not open: " + error);
    }
    // The application holds a plain pointer, so the caller must keep the returned object for as
    // long as the application uses it.
    h.app.testsDatabase = database.get();
    return database;
}

std::string ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace testsupport
