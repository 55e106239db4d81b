/*
 * Turns a GpsTrackDbSpec into SQL text and runs it to make a SQLite database. Column lists are
 * stacked by schema level, CreateTable and Insert form the statements, and GpsTrackDbSql puts
 * tables before rows. BuildGpsTrackDatabase hands these to the project's builder as one script,
 * then runs the extra statements over its own connection. RefusingTrigger and WriteLogTriggers
 * only return SQL, which takes effect once executed, for example through extraSql.
 */
#include "support/GpsTrackDb.h"

#include "SensorsDbBuilder.h"
#include "platform/odbc/OdbcConnection.h"
#include "support/SensorsDb.h"

#include <stdexcept>
#include <string_view>

namespace testsupport {

namespace {

struct Column {
    const char* name;
    const char* type;
};

// No column is declared as a key or NOT NULL, which is what lets rows with duplicate keys or NULLs
// go in.
constexpr Column kBaseTrack[] = {
    {"UL_MPK_Key", "INTEGER"},         {"UL_MPK_ID", "INTEGER"},
    {"UL_MKP_VEK_ID", "INTEGER"},      {"UL_MPK_Flags", "INTEGER"},
    {"UL_GPS_Ms_In_Week", "INTEGER"},  {"US_GPS_Week_Nr", "SMALLINT"},
    {"US_GPS_Lap_Lines", "SMALLINT"},  {"US_GPS_Centralina", "SMALLINT"},
    {"US_GPS_ID_Logger", "SMALLINT"},  {"UL_Firm_Version", "INTEGER"},
    {"SZ_MPK_Name", "VARCHAR(255)"},   {"SZ_MPK_Variant", "VARCHAR(255)"},
    {"UL_MPK_Metres", "INTEGER"},      {"SL_REF_X", "INTEGER"},
    {"SL_REF_Y", "INTEGER"},           {"SL_REF_Z", "INTEGER"},
    {"SZ_MPK_Town", "VARCHAR(255)"},   {"SZ_MPK_File", "VARCHAR(255)"},
    {"SZ_TRACK_FILE", "VARCHAR(255)"},
};
constexpr Column kTimeTrack[] = {
    {"MPK_TIME_YEAR", "INTEGER"}, {"MPK_TIME_MONTH", "INTEGER"}, {"MPK_TIME_DAY", "INTEGER"},
    {"MPK_TIME_HOUR", "INTEGER"}, {"MPK_TIME_MIN", "INTEGER"},
};
constexpr Column kUpgrade2Track[] = {
    {"UL_GIRO_SCELTO", "INTEGER"},        {"UL_NUMERO_GIRI", "INTEGER"},
    {"SZ_KML_FILE_NAME", "VARCHAR(255)"}, {"UL_ANGOLO_ROTAZIONE", "REAL"},
    {"SL_REF_X_LLH", "DOUBLE"},           {"SL_REF_Y_LLH", "DOUBLE"},
    {"SL_REF_Z_LLH", "DOUBLE"},
};
constexpr Column kUpgrade3Track[] = {
    {"SZ_MPK_NATION", "VARCHAR(255)"},
    {"SZ_MPK_CONFIG", "VARCHAR(255)"},
};
constexpr Column kBaseLine[] = {
    {"UL_LINES_Key", "INTEGER"}, {"UL_MPK_Key", "INTEGER"}, {"L_LINE_INDEX", "INTEGER"},
    {"L_POS_X", "INTEGER"},      {"L_POS_Y", "INTEGER"},    {"L_POS_Z", "INTEGER"},
};
constexpr Column kUpgradeLine[] = {
    {"L_POS_X_LLH", "DOUBLE"},
    {"L_POS_Y_LLH", "DOUBLE"},
    {"L_POS_Z_LLH", "DOUBLE"},
};

template <std::size_t N> void Append(std::vector<Column>& out, const Column (&columns)[N]) {
    out.insert(out.end(), columns, columns + N);
}

// Levels are cumulative and compared with >=, so the enumerators must stay in ascending order. The
// track table has 19 columns at Base, then 24, 31 and 33.
std::vector<Column> TrackColumns(GpsDbLevel level) {
    std::vector<Column> columns;
    Append(columns, kBaseTrack);
    if (level >= GpsDbLevel::TimeColumns) {
        Append(columns, kTimeTrack);
    }
    if (level >= GpsDbLevel::Upgrade2) {
        Append(columns, kUpgrade2Track);
    }
    if (level >= GpsDbLevel::Complete) {
        Append(columns, kUpgrade3Track);
    }
    return columns;
}

// The line table grows only at the last level, from six columns to nine.
std::vector<Column> LineColumns(GpsDbLevel level) {
    std::vector<Column> columns;
    Append(columns, kBaseLine);
    if (level >= GpsDbLevel::Complete) {
        Append(columns, kUpgradeLine);
    }
    return columns;
}

// The match is exact and the first pair wins. Both tables pass through here, so respelling
// UL_MPK_Key changes it in each; names in rows and extra columns are not translated.
std::string Spelled(const GpsTrackDbSpec& spec, const std::string& name) {
    for (const auto& [from, to] : spec.spelledAs) {
        if (from == name) {
            return to;
        }
    }
    return name;
}

std::string CreateTable(const GpsTrackDbSpec& spec, const char* table,
                        const std::vector<Column>& columns, const std::vector<std::string>& extra) {
    std::string sql = std::string("CREATE TABLE ") + table + " (";
    bool first = true;
    for (const Column& column : columns) {
        if (!first) {
            sql += ", ";
        }
        first = false;
        sql += Spelled(spec, column.name) + " " + column.type;
    }
    for (const std::string& column : extra) {
        // The leading comma relies on a column before it, which both base lists provide.
        sql += ", " + column;
    }
    return sql + ")";
}

// Values are pasted in as SQL literals, so text brings its own quotes: UL_MPK_Key with 1 and
// SZ_MPK_Name with 'Adria' give (UL_MPK_Key, SZ_MPK_Name) VALUES (1, 'Adria'). A row needs at
// least one column.
std::string Insert(const char* table, const GpsDbRow& row) {
    std::string names;
    std::string values;
    for (const auto& [name, value] : row) {
        if (!names.empty()) {
            names += ", ";
            values += ", ";
        }
        names += name;
        values += value;
    }
    return std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" + values + ")";
}

std::vector<std::string> Names(const std::vector<Column>& columns) {
    std::vector<std::string> names;
    for (const Column& column : columns) {
        names.emplace_back(column.name);
    }
    return names;
}

} // namespace

std::vector<std::string> GpsTrackColumnsAt(GpsDbLevel level) {
    return Names(TrackColumns(level));
}

std::vector<std::string> GpsLineColumnsAt(GpsDbLevel level) {
    return Names(LineColumns(level));
}

std::vector<std::string> GpsTrackDbSql(const GpsTrackDbSpec& spec) {
    std::vector<std::string> sql;
    if (spec.withTracksTable) {
        sql.push_back(
            CreateTable(spec, "GPS_MPK", TrackColumns(spec.level), spec.extraTrackColumns));
    }
    if (spec.withLinesTable) {
        sql.push_back(CreateTable(spec, "GPS_LAP_SPLIT_LINES", LineColumns(spec.level), {}));
    }
    // Rows are emitted even if their table was left out, so such a spec should carry no rows for
    // it.
    for (const GpsDbRow& row : spec.tracks) {
        sql.push_back(Insert("GPS_MPK", row));
    }
    for (const GpsDbRow& row : spec.lines) {
        sql.push_back(Insert("GPS_LAP_SPLIT_LINES", row));
    }
    return sql;
}

void BuildGpsTrackDatabase(const std::string& folder, const GpsTrackDbSpec& spec) {
    UseProjectOdbcDrivers();
    std::string script;
    for (const std::string& statement : GpsTrackDbSql(spec)) {
        script += statement + ";\n";
    }
    const std::string_view scripts[] = {script};
    std::string error;
    if (!sensorsdb::BuildGpsTrackDatabase(folder, scripts, error)) {
        throw std::runtime_error(error);
    }
    if (spec.extraSql.empty()) {
        return;
    }
    // One by one: a trigger's body holds semicolons that a script would split at.
    platform::odbc::OdbcConnection connection;
    platform::odbc::OdbcError odbcError;
    // NoCreat=1 makes the driver fail on a missing file instead of creating an empty database, so
    // a wrong path shows up here.
    if (!connection.Open("DRIVER={SQLite3};DATABASE=" + folder + "/" +
                             sensorsdb::kGpsTrackDatabaseFileName + ";NoCreat=1",
                         platform::odbc::OpenMode::ReadWrite, &odbcError)) {
        throw std::runtime_error("cannot open the fixture: " + odbcError.message);
    }
    for (const std::string& statement : spec.extraSql) {
        if (!connection.Execute(statement, {}, &odbcError)) {
            throw std::runtime_error(statement + ": " + odbcError.message);
        }
    }
}

// The counter gives each trigger its own name, as SQLite requires within a database, so one spec
// can hold several. BEFORE acts ahead of the change, and ABORT undoes the current statement but
// keeps earlier ones of the transaction. DELETE with the condition "OLD.UL_MPK_Key = 7" refuses
// only deletions of rows with key 7.
std::string RefusingTrigger(const std::string& table, const std::string& operation,
                            const std::string& condition) {
    static int counter = 0;
    std::string sql = "CREATE TRIGGER refuse_" + std::to_string(++counter) + " BEFORE " +
                      operation + " ON " + table;
    if (!condition.empty()) {
        sql += " WHEN " + condition;
    }
    return sql + " BEGIN SELECT RAISE(ABORT, 'refused by the test'); END";
}

// Returns seven statements, the table first because the triggers write to it. With AFTER, a write
// refused by a BEFORE trigger leaves no entry. Run through extraSql, they follow the spec's rows,
// which are therefore not logged.
std::vector<std::string> WriteLogTriggers() {
    std::vector<std::string> sql{
        "CREATE TABLE write_log (seq INTEGER PRIMARY KEY, op TEXT, tbl TEXT, row_key INTEGER)"};
    const std::pair<const char*, const char*> tables[] = {{"GPS_MPK", "UL_MPK_Key"},
                                                          {"GPS_LAP_SPLIT_LINES", "UL_LINES_Key"}};
    for (const auto& [table, key] : tables) {
        for (const char* op : {"INSERT", "UPDATE", "DELETE"}) {
            // A delete trigger has only OLD; an update logs the key as it is after the change.
            const std::string row = std::string(op) == "DELETE" ? "OLD" : "NEW";
            sql.push_back(std::string("CREATE TRIGGER log_") + op + "_" + table + " AFTER " + op +
                          " ON " + table + " BEGIN INSERT INTO write_log (op, tbl, row_key) " +
                          "VALUES ('" + op + "', '" + table + "', " + row + "." + key + "); END");
        }
    }
    return sql;
}

} // namespace testsupport
