#pragma once
// The tables of the tests database as the recordsets bind them: every column in the table's
// order with its type, and the statement that creates TAB_RUN. Each column enum below is checked
// against its table's names at compile time.

#include "platform/odbc/OdbcTableRecordset.h"

#include <string>

namespace testdb {

// Column positions of TAB_PROVE.
enum ProveColumn : int {
    kProveCounter,
    kProveCode,
    kProveTestName,
    kProveFileName,
    kProveFolder,
    kProveFileTime,
    kProveImported,
    kProveTestType,
    kProveVehicle,
    kProveDriver,
    kProveChampionship,
    kProveTrack,
    kProveComment,
    kProveTestTime,
    kProveLapCount,
    kProveBestLap,
    kProveBestTime,
    kProveMapName,
    kProveColumnCount
};

// Column positions of the lookup tables and of VEK_TIPOPROVE.
enum LookupColumn : int { kLookupCounter, kLookupCode, kLookupName, kLookupColumnCount };
enum TestTypeColumn : int {
    kTypeCounter,
    kTypeCode,
    kTypeName,
    kTypeDisplayOrder,
    kTypeColumnCount
};

// Column positions of TAB_RUN that the run row reads by name.
enum RunColumn : int {
    kRunCounter,
    kRunCode,
    kRunTestCode,
    kRunNumber,
    kRunName,
    kRunNote,
    // The 18 values from CODICE_TIPO_RUN to DEW_POINT follow in order.
    kRunFirstValue,
    kRunWeatherNote = 24,
    kRunBallast,
    kRunTempAsphalt,
    kRunSpareText026 = 52,
    kRunSpareText027,
    kRunSpareText028,
    kRunColumnCount = 65,
};

[[nodiscard]] platform::odbc::TableDescription TestsTable();
[[nodiscard]] platform::odbc::TableDescription RunsTable();
[[nodiscard]] platform::odbc::TableDescription TestTypesTable();
[[nodiscard]] platform::odbc::TableDescription MapsTable();
[[nodiscard]] platform::odbc::TableDescription VehiclesTable();
[[nodiscard]] platform::odbc::TableDescription DriversTable();
[[nodiscard]] platform::odbc::TableDescription ChampionshipsTable();
[[nodiscard]] platform::odbc::TableDescription TracksTable();

// CREATE TABLE TAB_RUN with its 65 columns, in SQLite's form.
[[nodiscard]] std::string CreateRunsTableSql();

} // namespace testdb
