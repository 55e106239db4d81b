/*
 * Builds the descriptions by which recordsets bind the tables, and the SQL that creates TAB_RUN.
 * The column lists are compile-time arrays whose positions are the numbers of the column enums;
 * Describe copies a list into a TableDescription together with the position of its counter column.
 * The lookup tables share one three-column shape and go through Lookup. The run columns serve both
 * the description and the CREATE statement, so those two cannot drift apart.
 */
#include "testdb/TestDbTables.h"

#include <algorithm>
#include <iterator>
#include <span>
#include <string_view>
#include <type_traits>
#include <utility>

namespace testdb {

namespace {

using platform::odbc::ColumnType;
using platform::odbc::TableColumn;
using platform::odbc::TableDescription;

// Short names keep the column lists below readable as tables; flags and long texts are spelled
// out.
constexpr ColumnType L = ColumnType::Int32;
constexpr ColumnType S = ColumnType::Float32;
constexpr ColumnType T = ColumnType::Text;
constexpr ColumnType D = ColumnType::Timestamp;

// The name is a view, so it must point at text that outlives the spec, as the string literals used
// here do.
struct ColumnSpec {
    std::string_view name;
    ColumnType type;
};

// ProveColumn numbers these rows, so a column is added or moved in both places at once:
// CODICE_PROVA is row 1 because kProveCode is 1.
constexpr ColumnSpec kProveColumns[] = {
    {"COUNTER_TAB_PROVE", L},
    {"CODICE_PROVA", L},
    {"NOME_PROVA", T},
    {"NOME_FILE", ColumnType::LongText},
    {"PATH_FILE", ColumnType::LongText},
    {"DATAORA_FILE", D},
    {"IS_IMPORTATO", ColumnType::Flag},
    {"CODICE_TIPOPROVA", L},
    {"CODICE_VEICOLO", L},
    {"CODICE_PILOTA", L},
    {"CODICE_CAMPIONATO", L},
    {"CODICE_PISTA", L},
    {"COMMENTO", T},
    {"DATAORA_PROVA", D},
    {"NUMERO_GIRI_PROVA", L},
    {"NUMERO_GIRO_BEST", L},
    {"TEMPO_GIRO_BEST", L},
    {"NOME_MAPPA", ColumnType::LongText},
};
// Compares the count only. It catches a column added on one side, but two swapped rows pass, so
// the order must be kept by hand.
static_assert(std::size(kProveColumns) == kProveColumnCount);

// A fourth column, ORDINE_VISUALIZZAZIONE, keeps this table from going through Lookup, which
// builds exactly three.
constexpr ColumnSpec kTestTypeColumns[] = {
    {"COUNTER_TIPOPROVE", L},
    {"CODICE_TIPOPROVA", L},
    {"TIPOPROVE", T},
    {"ORDINE_VISUALIZZAZIONE", L},
};
static_assert(std::size(kTestTypeColumns) == kTypeColumnCount);

// TAB_RUN in the table's order.
constexpr ColumnSpec kRunColumns[] = {
    {"COUNTER_TAB_RUN", L},
    {"CODICE_RUN", L},
    {"CODICE_PROVA", L},
    {"NUMERO_RUN", L},
    {"NOME_RUN", T},
    {"NOTE_RUN", T},
    {"CODICE_TIPO_RUN", L},
    {"DRIVE_NUMBER", L},
    {"DRIVEN_NUMBER", L},
    {"WHEEL_CIRC", S},
    {"WHEEL_PULSE_NUMBER", L},
    {"DATE_TIME", D},
    {"VEHICLE_WEIGHT", S},
    {"LIGHT_CONDITION", L},
    {"WEATHER_CONDITION", L},
    {"WIND_DIRECTION", L},
    {"WIND_SPEED", S},
    {"TEMP_AIR", S},
    {"HUMIDITY", S},
    {"PRESSURE", S},
    {"CORRECTED_AIR", S},
    {"CORRECTED_ALTITUDE", S},
    {"RATIO_AIR_DENSITY", S},
    {"DEW_POINT", S},
    {"NOTE_WEATHER", T},
    {"BALLAST", S},
    {"TEMP_ASPHALT", S},
    {"USED_WORD_001", L},
    {"USED_DWORD_002", L},
    {"USED_DWORD_003", L},
    {"USED_DWORD_004", L},
    {"USED_DWORD_005", L},
    {"USED_DWORD_006", L},
    {"USED_DWORD_007", L},
    {"USED_DWORD_008", L},
    {"USED_float_009", S},
    {"USED_float_010", S},
    {"USED_float_011", S},
    {"USED_DWORD_012", L},
    {"USED_BYTE_013", L},
    {"USED_BYTE_014", L},
    {"USED_DWORD_015", L},
    {"USED_float_016", S},
    {"USED_float_017", S},
    {"USED_float_018", S},
    {"USED_float_019", S},
    {"USED_float_020", S},
    {"USED_float_021", S},
    {"USED_float_022", S},
    {"USED_float_023", S},
    {"USED_float_024", S},
    {"USED_DWORD_025", L},
    {"USED_char_array_026", T},
    {"USED_char_array_027", T},
    {"USED_char_array_028", T},
    {"USED_BOOL_029", L},
    {"USED_DWORD_030", L},
    {"USED_float_031", S},
    {"USED_float_032", S},
    {"USED_float_033", S},
    {"USED_float_034", S},
    {"USED_float_035", S},
    {"USED_DWORD_036", L},
    {"USED_DWORD_037", L},
    {"USED_DWORD_038", L},
};
// The 65 are 27 columns up to TEMP_ASPHALT and 38 USED_ ones, so the USED_ column numbered n
// stands at position 26 + n.
static_assert(std::size(kRunColumns) == kRunColumnCount);
// Each column that RunColumn names, at its number.
constexpr std::pair<RunColumn, std::string_view> kNamedRunColumns[] = {
    {kRunCounter, "COUNTER_TAB_RUN"},
    {kRunCode, "CODICE_RUN"},
    {kRunTestCode, "CODICE_PROVA"},
    {kRunNumber, "NUMERO_RUN"},
    {kRunName, "NOME_RUN"},
    {kRunNote, "NOTE_RUN"},
    {kRunFirstValue, "CODICE_TIPO_RUN"},
    {kRunWeatherNote, "NOTE_WEATHER"},
    {kRunBallast, "BALLAST"},
    {kRunTempAsphalt, "TEMP_ASPHALT"},
    {kRunSpareText026, "USED_char_array_026"},
    {kRunSpareText027, "USED_char_array_027"},
    {kRunSpareText028, "USED_char_array_028"},
};
// Compares names as well as positions. RunColumn jumps to 24 and 52 by explicit numbers, and a
// column inserted before them would otherwise shift the bindings unnoticed. USED_char_array_026,
// for instance, must stand at 26 + 26 = 52.
static_assert(std::ranges::all_of(kNamedRunColumns, [](const auto& named) {
    return kRunColumns[named.first].name == named.second;
}));

// Serves the CREATE statement of TAB_RUN, whose columns need just INTEGER, REAL, TEXT and
// TIMESTAMP. The switch has no default, so a compiler can warn when ColumnType gains a value; the
// return after it covers a number outside the enum.
const char* SqlType(ColumnType type) {
    switch (type) {
    case ColumnType::Int32:
    case ColumnType::Flag:
        return "INTEGER";
    case ColumnType::Float32:
        return "REAL";
    case ColumnType::Int16:
        return "SMALLINT";
    case ColumnType::Double:
        return "DOUBLE";
    case ColumnType::Timestamp:
        return "TIMESTAMP";
    case ColumnType::Text:
    case ColumnType::LongText:
        return "TEXT";
    }
    return "TEXT";
}

// keyColumn is a position within columns. The names are copied into strings, so the description
// does not depend on the specs once the call returns.
TableDescription Describe(std::string_view table, std::span<const ColumnSpec> columns,
                          int keyColumn) {
    TableDescription description{std::string(table), {}, keyColumn};
    description.columns.reserve(columns.size());
    for (const ColumnSpec& column : columns) {
        description.columns.push_back(TableColumn{std::string(column.name), column.type});
    }
    return description;
}

// The array lives only for this call, which is enough because Describe copies it. Its order must
// follow LookupColumn: counter 0, code 1, name 2.
TableDescription Lookup(const char* table, const char* counter, const char* code,
                        const char* name) {
    const ColumnSpec columns[] = {{counter, L}, {code, L}, {name, T}};
    static_assert(std::extent_v<decltype(columns)> == kLookupColumnCount);
    return Describe(table, columns, kLookupCounter);
}

} // namespace

TableDescription TestsTable() {
    return Describe("TAB_PROVE", kProveColumns, kProveCounter);
}

TableDescription RunsTable() {
    return Describe("TAB_RUN", kRunColumns, kRunCounter);
}

TableDescription TestTypesTable() {
    return Describe("VEK_TIPOPROVE", kTestTypeColumns, kTypeCounter);
}

// Written out in place, as this table has no column enum; the closing 0 is the key, the position
// of COUNTER_TAB_MAPPE.
TableDescription MapsTable() {
    return {"TAB_MAPPE",
            {{"COUNTER_TAB_MAPPE", L},
             {"CODICE_MAPPA", L},
             {"PATH_MAPPA", T},
             {"FILE_MAPPA", T},
             {"CODICE_PISTA", L},
             {"IS_DEFAULT_FOR_PISTA", L}},
            0};
}

TableDescription VehiclesTable() {
    return Lookup("TAB_VEICOLI", "COUNTER_TAB_VEICOLI", "CODICE_VEICOLO", "NOME_VEICOLO");
}

TableDescription DriversTable() {
    return Lookup("TAB_PILOTI", "COUNTER_PILOTI", "CODICE_PILOTA", "NOME_PILOTA");
}

TableDescription ChampionshipsTable() {
    return Lookup("TAB_CAMPIONATI", "COUNTER_TAB_CAMPIONATI", "CODICE_CAMPIONATO",
                  "NOME_CAMPIONATO");
}

TableDescription TracksTable() {
    return Lookup("TAB_PISTE", "COUNTER_TAB_PISTE", "CODICE_PISTA", "NOME_PISTA");
}

// The key is written by hand and the other 64 columns are appended from kRunColumns, as in ",
// CODICE_RUN INTEGER, CODICE_PROVA INTEGER". Without IF NOT EXISTS, SQLite reports an error when
// the table is already there.
std::string CreateRunsTableSql() {
    // SQLite takes COUNTER as a type name but leaves such a column NULL: the key must be an
    // INTEGER PRIMARY KEY to be assigned.
    std::string sql = "CREATE TABLE TAB_RUN (COUNTER_TAB_RUN INTEGER CONSTRAINT COUNTER_TAB_RUN "
                      "PRIMARY KEY AUTOINCREMENT";
    // The loop skips position 0 because the text above already defines it. With the counter
    // elsewhere, it would be declared twice and another column lost.
    static_assert(kRunCounter == 0);
    for (const ColumnSpec& column : std::span(kRunColumns).subspan(1)) {
        sql += ", ";
        sql += column.name;
        sql += ' ';
        sql += SqlType(column.type);
    }
    sql += ')';
    return sql;
}

} // namespace testdb
