// The tests browser's filling of its list: Query with a restriction of three groups over a
// tests table of 10,000 rows, walked to its end with -4, and LoadAll of the four lookups of 300
// rows each. Reference: a plain ODBC fetch loop of the same SELECT with the same bound codes.
// Target: the whole under 80 ms.

#include "support/BenchReport.h"

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcStatement.h"
#include "support/TempDir.h"
#include "support/TestsDb.h"
#include "testdb/IDBFileTLX.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace {

// Shared by the fixture, which creates the database under this name, and the plain fetch, which
// builds its .dsn and .mdb paths from it.
constexpr const char* kName = "TlxTest_DB_20000";

// Writes the codes into the text as numbers, 304 comparisons in three groups. The counts 100, 200
// and 4 must match the group calls in BM_PlainOdbcFetch, or the two benchmarks select different
// rows.
std::string Restriction() {
    std::string vehicles, tracks, types;
    for (int i = 0; i < 100; ++i) {
        vehicles += (i ? " OR " : "") + std::string("CODICE_VEICOLO = ") + std::to_string(i);
    }
    for (int i = 0; i < 200; ++i) {
        tracks += (i ? " OR " : "") + std::string("CODICE_PISTA = ") + std::to_string(i);
    }
    for (int i = 0; i < 4; ++i) {
        types += (i ? " OR " : "") + std::string("CODICE_TIPOPROVA = ") + std::to_string(i);
    }
    return "(" + vehicles + ") AND (" + tracks + ") AND (" + types + ")";
}

// The recursion starts at 1 and stops once i reaches 299, giving codes 1 to 299 named "Name 1" to
// "Name 299".
std::string LookupRows(const char* table, const char* code, const char* name) {
    return std::string("INSERT INTO ") + table + " (" + code + ", " + name +
           ") WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 299) "
           "SELECT i, 'Name ' || i FROM c";
}

struct SFixture {
    testsupport::TempDir dir;
    IDBFileTLX* db = nullptr;
    std::string error;

    SFixture() {
        // Codes are remainders of the row number: row 301 gets type 1, vehicle 1 and track 1.
        // Vehicle and track are equal in each row and types stay below 4, so the vehicle group
        // alone decides: 3399 of these 10,000 rows have i % 300 below 100.
        const std::string tests =
            "INSERT INTO TAB_PROVE (CODICE_PROVA, NOME_PROVA, NOME_FILE, PATH_FILE, "
            "DATAORA_FILE, IS_IMPORTATO, CODICE_TIPOPROVA, CODICE_VEICOLO, CODICE_PILOTA, "
            "CODICE_CAMPIONATO, CODICE_PISTA, COMMENTO, DATAORA_PROVA, NUMERO_GIRI_PROVA, "
            "NUMERO_GIRO_BEST, TEMPO_GIRO_BEST, NOME_MAPPA) WITH RECURSIVE c(i) AS (SELECT 1 "
            "UNION ALL SELECT i + 1 FROM c WHERE i < 10000) SELECT i, 'Test ' || i, 'file' || i "
            "|| '.tlx', '/home/user/tests/season/', '2024-01-01 10:00:00', 0, i % 4, i % 300, "
            "i % 300, i % 50, i % 300, 'A comment on the test', '2024-01-01 10:00:00', 20, "
            "1000005, 65000, 'track.map' FROM c";
        testsupport::BuildTestsDatabase(
            dir.Path(), {tests, LookupRows("TAB_VEICOLI", "CODICE_VEICOLO", "NOME_VEICOLO"),
                         LookupRows("TAB_PILOTI", "CODICE_PILOTA", "NOME_PILOTA"),
                         LookupRows("TAB_CAMPIONATI", "CODICE_CAMPIONATO", "NOME_CAMPIONATO"),
                         LookupRows("TAB_PISTE", "CODICE_PISTA", "NOME_PISTA")});
        db = CreateTestDatabase(dir.Path(), kName, error);
    }
    // The destructor body runs before the members are destroyed, so the database is let go while
    // its temporary folder still exists.
    ~SFixture() { DestroyTestDatabase(db); }
};

// Built on first use and shared by both benchmarks, so the cost of filling the tables falls
// outside the timed loops, and a run that filters both out never pays it.
SFixture& Fixture() {
    static SFixture fixture;
    return fixture;
}

void BM_TestDbQueryAndLookups(benchmark::State& state) {
    SFixture& f = Fixture();
    // The run is marked as failed with the creation error; the reporter keeps no figure for it.
    if (!f.db) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    // Built before the loop, so putting the text together is not part of the measured time.
    const std::string restriction = Restriction();
    std::size_t rows = 0;
    for (auto _ : state) {
        STestRow row;
        // Reset for each pass, so the counter shows the rows of one pass and not a total that
        // grows with the iterations.
        rows = 0;
        // The first call carries the restriction, the following ones pass -4 and no text to step
        // on. A result other than 1 ends the walk.
        for (int r = f.db->GetRSDbProve()->Query(&row, 0, restriction.c_str()); r == 1;
             r = f.db->GetRSDbProve()->Query(&row, -4, nullptr)) {
            ++rows;
        }
        // Fresh maps for each pass make LoadAll fill empty ones each time; building and freeing
        // them is timed as well.
        std::map<int32_t, std::string> vehicles, drivers, championships, tracks;
        benchmark::DoNotOptimize(f.db->GetRSDbVeicoli()->LoadAll(&vehicles));
        benchmark::DoNotOptimize(f.db->GetRSDbPiloti()->LoadAll(&drivers));
        benchmark::DoNotOptimize(f.db->GetRSDbCampionati()->LoadAll(&championships));
        benchmark::DoNotOptimize(f.db->GetRSDbPiste()->LoadAll(&tracks));
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_TestDbQueryAndLookups)->Unit(benchmark::kMillisecond);

// The same SELECT with the same bound codes, fetched by a plain loop on its own connection.
void BM_PlainOdbcFetch(benchmark::State& state) {
    SFixture& f = Fixture();
    namespace odbc = platform::odbc;
    // Opened ahead of the loop, which leaves the connection cost out of the reference.
    odbc::OdbcConnection connection;
    const std::string folder = f.dir.Path();
    if (!connection.Open("FILEDSN=" + folder + "/" + kName + ".dsn;DATABASE=" + folder + "/" +
                             kName + ".mdb",
                         odbc::OpenMode::ReadWrite)) {
        state.SkipWithError("connect failed");
        return;
    }
    std::string sql = "SELECT COUNTER_TAB_PROVE, CODICE_PROVA, NOME_PROVA, NOME_FILE, PATH_FILE, "
                      "DATAORA_FILE, IS_IMPORTATO, CODICE_TIPOPROVA, CODICE_VEICOLO, "
                      "CODICE_PILOTA, CODICE_CAMPIONATO, CODICE_PISTA, COMMENTO, DATAORA_PROVA, "
                      "NUMERO_GIRI_PROVA, NUMERO_GIRO_BEST, TEMPO_GIRO_BEST, NOME_MAPPA FROM "
                      "TAB_PROVE WHERE (";
    std::vector<odbc::OdbcValue> values;
    // Each "?" is added together with its value, so the bound values follow the order of the
    // markers. The three calls below bind 100 + 200 + 4 = 304 values.
    auto group = [&](const char* column, int count) {
        sql += '(';
        for (int i = 0; i < count; ++i) {
            sql += (i ? " OR " : "") + std::string(column) + " = ?";
            values.emplace_back(int64_t{i});
        }
        sql += ')';
    };
    group("CODICE_VEICOLO", 100);
    sql += " AND ";
    group("CODICE_PISTA", 200);
    sql += " AND ";
    group("CODICE_TIPOPROVA", 4);
    sql += ") ORDER BY COUNTER_TAB_PROVE";
    std::size_t rows = 0;
    for (auto _ : state) {
        // A new statement per pass puts preparing and executing into the measured time along with
        // the fetching.
        odbc::OdbcStatement statement(connection);
        if (!statement.Prepare(sql) || !statement.Execute(values)) {
            state.SkipWithError("query failed");
            // SkipWithError does not leave the loop by itself, hence the break.
            break;
        }
        rows = 0;
        bool hasRow = false;
        // Ends on a failed fetch as well as after the last row, which is reported by hasRow.
        while (statement.Fetch(hasRow) && hasRow) {
            benchmark::DoNotOptimize(statement.Row().data());
            ++rows;
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PlainOdbcFetch)->Unit(benchmark::kMillisecond);

// Registered during static initialisation, before main runs; the constant exists only for that
// call. The 0 leaves the ratio to the plain fetch unjudged, while 80.0 is the limit in
// milliseconds, held on the CPU clock by default: 60 ms passes, 85 ms is a miss.
const bool kTarget =
    benchsupport::AddTimeTarget({"BM_TestDbQueryAndLookups", "BM_PlainOdbcFetch", 0, 80.0});

} // namespace
