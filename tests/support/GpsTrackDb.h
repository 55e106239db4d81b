#pragma once
// GPS track databases for tests: GPSManager_081211.mdb at any schema level, with chosen track
// and line rows (duplicate keys, NULLs and odd letter case included) and SQLite triggers that
// refuse chosen writes or log every write into a side table, built by the project's builder
// into a folder. Written from the table layout, independently of the program's upgrade.

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

enum class GpsDbLevel {
    Base,        // the delivered columns
    TimeColumns, // + MPK_TIME_YEAR .. MPK_TIME_MIN
    Upgrade2,    // + the lap, shape-file, rotation and LLH reference columns
    Complete,    // + nation and configuration, and the lines' LLH columns
};

// One row: column name and the SQL literal of its value ("12", "'Adria'", "NULL").
using GpsDbRow = std::vector<std::pair<std::string, std::string>>;

struct GpsTrackDbSpec {
    GpsDbLevel level = GpsDbLevel::Complete;
    bool withTracksTable = true;
    bool withLinesTable = true;
    // Columns added to GPS_MPK after the level's ("UL_NUMERO_GIRI INTEGER").
    std::vector<std::string> extraTrackColumns{};
    // Column names written otherwise ("MPK_TIME_YEAR" as "mpk_time_year").
    std::vector<std::pair<std::string, std::string>> spelledAs{};
    std::vector<GpsDbRow> tracks{};
    std::vector<GpsDbRow> lines{};
    // Run last (triggers, broken tables).
    std::vector<std::string> extraSql{};
};

// The columns of GPS_MPK / GPS_LAP_SPLIT_LINES a level has, in table order.
std::vector<std::string> GpsTrackColumnsAt(GpsDbLevel level);
std::vector<std::string> GpsLineColumnsAt(GpsDbLevel level);

// The SQL of the spec: schema and rows (the extra statements run apart, one by one).
std::vector<std::string> GpsTrackDbSql(const GpsTrackDbSpec& spec);

// Builds <folder>/GPSManager_081211.mdb (no DSN: the program writes its own). Throws
// std::runtime_error on failure: a fixture that cannot be made is a broken test.
void BuildGpsTrackDatabase(const std::string& folder, const GpsTrackDbSpec& spec);

// A trigger that refuses an operation ("INSERT", "UPDATE" or "DELETE") on a table with
// RAISE(ABORT), for every row or for rows meeting condition (over NEW or OLD).
std::string RefusingTrigger(const std::string& table, const std::string& operation,
                            const std::string& condition = {});
// A side table write_log (seq, op, tbl, key) and triggers on both tables that log every
// insert, update and delete in order, with the row's key.
std::vector<std::string> WriteLogTriggers();

} // namespace testsupport
