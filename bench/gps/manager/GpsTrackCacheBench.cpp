// Building the track cache (the database opened again, every track made a record and its lines
// attached) against opening the database alone. A database of 2,000 tracks and 12,000 lines.
// Target: at most 1.3 times the open alone.

#include "gps/manager/CGestione_MpkData_Base.h"
#include "gps/manager/db/CDbMpkRqb.h"
#include "support/BenchReport.h"
#include "support/GpsTrackDb.h"
#include "support/SensorsDb.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

constexpr int kTracks = 2000;
constexpr int kLinesPerTrack = 6;

// A program folder inside a parent of its own, its database's DSN written by a first open.
struct SFixture {
    testsupport::TempDir dir;
    std::string program = dir.Path() + "/prog";
    std::string folder = program + "/COMMON/DB/";

    SFixture() {
        testsupport::UseProjectOdbcDrivers();
        std::filesystem::create_directories(folder);
        testsupport::GpsTrackDbSpec spec;
        for (int t = 0; t < kTracks; ++t) {
            const std::string k = std::to_string(t);
            spec.tracks.push_back({{"UL_MPK_Key", k},
                                   {"SZ_MPK_Name", "'Track " + k + "'"},
                                   {"SZ_KML_FILE_NAME", "'Track " + k + ".kml'"},
                                   {"SZ_MPK_NATION", "'Italy'"}});
            for (int l = 0; l < kLinesPerTrack; ++l) {
                // Lines of a track spread over the table, as edits leave them.
                const std::string key = std::to_string(l * kTracks + t);
                spec.lines.push_back({{"UL_LINES_Key", key},
                                      {"UL_MPK_Key", k},
                                      {"L_LINE_INDEX", std::to_string(l)},
                                      {"L_POS_X_LLH", "45.5"}});
            }
        }
        testsupport::BuildGpsTrackDatabase(folder, spec);
        NS_Db060203::SetDbFolder(program);
        NS_Db060203::CDbMpkRqb first(folder);
        (void)first.OpenDatabase(true, false);
    }
};

SFixture& Fixture() {
    static SFixture fixture;
    return fixture;
}

void BM_GpsTrackCacheBuild(benchmark::State& state) {
    (void)Fixture();
    int records = 0;
    for (auto _ : state) {
        CGestione_MpkData_Base::DeleteMpkDataCache();
        CGestione_MpkData_Base* cache = CGestione_MpkData_Base::GetMpkDataCache();
        if (cache == nullptr) {
            state.SkipWithError("no cache");
            return;
        }
        records = cache->GetRecords().GetCount();
    }
    CGestione_MpkData_Base::DeleteMpkDataCache();
    NS_Db060203::DeleteMpkDatabase();
    state.counters["tracks"] = records;
}
BENCHMARK(BM_GpsTrackCacheBuild)->Unit(benchmark::kMillisecond);

// The reference: the database opened and loaded as the cache's build opens it.
void BM_GpsTrackDbOpenAlone(benchmark::State& state) {
    SFixture& f = Fixture();
    int lines = 0;
    for (auto _ : state) {
        NS_Db060203::CDbMpkRqb database(f.folder);
        if (!database.OpenDatabase(true, false)) {
            state.SkipWithError("open failed");
            return;
        }
        lines = database.GetAllLines()->GetCount();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_GpsTrackDbOpenAlone)->Unit(benchmark::kMillisecond);

const bool kTarget =
    benchsupport::AddTimeTarget({"BM_GpsTrackCacheBuild", "BM_GpsTrackDbOpenAlone", 1.3, 0.0});

} // namespace
