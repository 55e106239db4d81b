// Opening the sensors database built from the seed (connection, read-only set-up and the seven
// tables into memory), against the connection alone. Target: the whole open under 200 ms.

#include "support/BenchReport.h"

#include "channels/CDBSensori.h"
#include "platform/odbc/OdbcConnection.h"
#include "support/SensorsDb.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// The database is built once, on the first call, which both benchmarks make before their timed
// loops. The directory object is static and declared first because the lambda needs its path, and
// it has to stay alive while later rounds open files in it.
const std::string& SeedFolder() {
    static testsupport::TempDir dir;
    static const std::string folder = [] {
        testsupport::BuildSensorsDatabase(dir.Path());
        return dir.Path();
    }();
    return folder;
}

void BM_SensorsDbOpen(benchmark::State& state) {
    const std::string& folder = SeedFolder();
    for (auto _ : state) {
        // Made inside the loop, so each round opens from a new object and its destruction is timed
        // too.
        CDBSensori db;
        std::string error;
        if (!db.Open(folder, error)) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError(error.c_str());
            break;
        }
        benchmark::DoNotOptimize(db.GetSensori());
    }
}
BENCHMARK(BM_SensorsDbOpen)->Unit(benchmark::kMillisecond);

void BM_SensorsDbConnectOnly(benchmark::State& state) {
    const std::string& folder = SeedFolder();
    const std::string connect =
        "FILEDSN=" + folder + "/VEKDB.dsn;DATABASE=" + folder + "/Configs_20800VEK.mdb";
    for (auto _ : state) {
        // Also local to the round, so connecting never reuses an earlier connection object.
        platform::odbc::OdbcConnection connection;
        if (!connection.Open(connect, platform::odbc::OpenMode::ReadOnly)) {
            state.SkipWithError("connect failed");
            break;
        }
    }
}
BENCHMARK(BM_SensorsDbConnectOnly)->Unit(benchmark::kMillisecond);

const bool kTarget =
    benchsupport::AddTimeTarget({"BM_SensorsDbOpen", "BM_SensorsDbConnectOnly", 0, 200.0});

} // namespace
