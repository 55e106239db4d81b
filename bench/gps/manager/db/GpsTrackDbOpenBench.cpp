// Opening the GPS track database as the program does at every start (upgrade check, both
// tables loaded into their maps), against a plain ODBC loop that connects and fetches the same
// two SELECTs. A database of 2,000 tracks and 12,000 lines.
// Target: at most 150 ms of CPU time (run pinned to one core: taskset -c 0), and at most 3 times
// the plain loop.

#include "gps/manager/db/CDbMpkRqb.h"
#include "gps/manager/db/GpsManagerConstants.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcStatement.h"
#include "support/BenchReport.h"
#include "support/GpsTrackDb.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

namespace odbc = platform::odbc;

constexpr int kTracks = 2000;
constexpr int kLinesPerTrack = 6;

// One database for the run, its DSN written by a first open.
struct SFixture {
    testsupport::TempDir dir;
    std::string folder = dir.Path() + "/";

    SFixture() {
        testsupport::GpsTrackDbSpec spec;
        for (int t = 0; t < kTracks; ++t) {
            const std::string k = std::to_string(t);
            spec.tracks.push_back({{"UL_MPK_Key", k},
                                   {"UL_MPK_ID", k},
                                   {"SZ_MPK_Name", "'Track " + k + "'"},
                                   {"SZ_MPK_Variant", "'Variant'"},
                                   {"SZ_KML_FILE_NAME", "'Track " + k + ".kml'"},
                                   {"SL_REF_X_LLH", "45.123456"},
                                   {"SZ_MPK_NATION", "'Italy'"},
                                   {"SZ_MPK_CONFIG", "'Auto'"}});
            for (int l = 0; l < kLinesPerTrack; ++l) {
                const std::string key = std::to_string(t * kLinesPerTrack + l);
                spec.lines.push_back({{"UL_LINES_Key", key},
                                      {"UL_MPK_Key", k},
                                      {"L_LINE_INDEX", std::to_string(l)},
                                      {"L_POS_X", "438012345"},
                                      {"L_POS_X_LLH", "45.5"}});
            }
        }
        testsupport::BuildGpsTrackDatabase(dir.Path(), spec);
        NS_Db060203::CDbMpkRqb first(folder);
        (void)first.OpenDatabase(true, false);
    }
};

SFixture& Fixture() {
    static SFixture fixture;
    return fixture;
}

std::string SelectOf(const auto& columns, std::string_view table) {
    std::string sql = "select ";
    for (std::size_t c = 0; c < columns.size(); ++c) {
        if (c > 0) {
            sql += ", ";
        }
        sql.append(columns[c]);
    }
    sql += " from [";
    sql.append(table);
    return sql + "]";
}

void BM_GpsTrackDbOpen(benchmark::State& state) {
    SFixture& f = Fixture();
    int tracks = 0;
    int lines = 0;
    for (auto _ : state) {
        NS_Db060203::CDbMpkRqb database(f.folder);
        if (!database.OpenDatabase(true, false)) {
            state.SkipWithError("open failed");
            return;
        }
        tracks = database.GetAllTracks()->GetCount();
        lines = database.GetAllLines()->GetCount();
    }
    state.counters["tracks"] = tracks;
    state.counters["lines"] = lines;
}
BENCHMARK(BM_GpsTrackDbOpen)->Unit(benchmark::kMillisecond);

// The reference: connect through the same DSN and fetch both SELECTs, every value read.
void BM_PlainOdbcTrackFetch(benchmark::State& state) {
    SFixture& f = Fixture();
    const std::string tracksSql = SelectOf(gps::manager::kTrackColumns, gps::manager::kTracksTable);
    const std::string linesSql = SelectOf(gps::manager::kLineColumns, gps::manager::kLinesTable);
    std::size_t rows = 0;
    for (auto _ : state) {
        odbc::OdbcConnection connection;
        if (!connection.Open("FILEDSN=" + f.folder + "DBRQB.dsn;DATABASE=" + f.folder +
                                 "GPSManager_081211.mdb",
                             odbc::OpenMode::ReadWrite)) {
            state.SkipWithError("connect failed");
            return;
        }
        rows = 0;
        for (const std::string* sql : {&tracksSql, &linesSql}) {
            odbc::OdbcStatement statement(connection);
            if (!statement.ExecuteDirect(*sql)) {
                state.SkipWithError("query failed");
                return;
            }
            bool hasRow = false;
            while (statement.Fetch(hasRow) && hasRow) {
                benchmark::DoNotOptimize(statement.Row().data());
                ++rows;
            }
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_PlainOdbcTrackFetch)->Unit(benchmark::kMillisecond);

const bool kTarget =
    benchsupport::AddTimeTarget({"BM_GpsTrackDbOpen", "BM_PlainOdbcTrackFetch", 3.0, 150.0});

} // namespace
