// Registering 500 small generated tests in a fresh tests database, against opening the same
// 500 tests alone; and the first-run search's walk of a tree of 20,000 entries, against a plain
// recursive directory walk of the same tree.
//  Targets: registration at most 1.5 times the opening; the walk at most 2 times the plain one.

#include "app/CUserFolderTestSearch.h"
#include "app/ui/TestRegistration.h"
#include "data/CTLX.h"
#include "platform/FileIo.h"
#include "platform/ProgramFolder.h"
#include "support/BenchMain.h"
#include "support/SensorsDb.h"
#include "support/TestsDb.h"
#include "support/TlxFixture.h"
#include "testdb/IDBFileTLX.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr int kTests = 500;
constexpr int kWalkFolders = 200;
constexpr int kFilesPerFolder = 99; // with the folders: 20,000 entries
constexpr int kTestsInTree = 20;

std::string Numbered(const char* stem, int n) {
    char text[48];
    std::snprintf(text, sizeof text, "%s %d", stem, n);
    return text;
}

testsupport::TlxImage SmallTest(int i) {
    testsupport::TlxFixture f;
    f.header.version = 600;
    f.header.fileName = "t.tlx";
    f.header.dateText = "14-06-25 10:32:05";
    f.header.speedReference = 1;
    // Names repeat as in a real archive: a few vehicles and tracks, more drivers.
    f.info.vehicle = Numbered("Vehicle", i % 10);
    f.info.driver = Numbered("Driver", i % 40);
    f.info.track = Numbered("Track", i % 8);
    f.info.championship = Numbered("Cup", i % 3);
    f.info.testName = Numbered("Test", i);
    const std::string names[] = {"RPM", "WheelSpd"};
    for (const std::string& name : names) {
        testsupport::FixtureChannel c;
        c.name.assign(name);
        c.unit.assign(1, 'u');
        c.category = 4;
        c.rateCode = 2;
        for (int k = 0; k < 300; ++k) {
            c.raw.push_back(static_cast<std::uint16_t>(1000 + (k * 7 + i) % 400));
        }
        f.channels.push_back(c);
    }
    for (std::int16_t n = 1; n <= 3; ++n) {
        testsupport::FixtureLap lap;
        lap.number = n;
        lap.duration = 9000U + static_cast<std::uint32_t>(n) * 500U;
        f.laps.push_back(lap);
    }
    testsupport::FixtureRun run;
    run.createdS = 1750000000;
    f.runs.push_back(run);
    testsupport::FillDerivedFields(f);
    return testsupport::WriteTlx(f);
}

const std::vector<std::string>& TestPaths() {
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> v;
        const std::string folder = platform::ProgramFolder() + "/DATA/Bench";
        fs::create_directories(folder);
        for (int i = 0; i < kTests; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "/t%03d.tlx", i);
            v.push_back(folder + name);
            testsupport::SaveTlx(SmallTest(i), v.back());
        }
        return v;
    }();
    return paths;
}

void BM_RegisterTests(benchmark::State& state) {
    const std::vector<std::string>& paths = TestPaths();
    testsupport::UseProjectOdbcDrivers();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const std::string folder =
            platform::ProgramFolder() + "/DATABASE" + std::to_string(round++);
        fs::create_directories(folder);
        testsupport::BuildTestsDatabase(folder);
        std::string error;
        IDBFileTLX* database = CreateTestDatabase(folder, "TlxTest_DB_20000", error);
        state.ResumeTiming();
        app::SRegistrationServices services;
        services.database = database;
        const int registered = app::RegisterTests(services, paths);
        state.PauseTiming();
        if (registered != kTests) {
            state.SkipWithError("not every test was registered");
        }
        DestroyTestDatabase(database);
        fs::remove_all(folder);
        state.ResumeTiming();
    }
}

void BM_OpenTests(benchmark::State& state) {
    const std::vector<std::string>& paths = TestPaths();
    for (auto _ : state) {
        int opened = 0;
        for (const std::string& path : paths) {
            CTLX test(nullptr, nullptr, nullptr, nullptr, -1);
            int error = 0;
            opened += test.Open(path, 1, 1, 0, error, nullptr, -1);
        }
        benchmark::DoNotOptimize(opened);
    }
}

const std::string& WalkRoot() {
    static const std::string root = [] {
        const std::string r = platform::ProgramFolder() + "/Walk";
        const std::string small = SmallTest(0).bytes;
        for (int d = 0; d < kWalkFolders; ++d) {
            char folder[64];
            std::snprintf(folder, sizeof folder, "/f%d/g%d", d / 20, d);
            const std::string path = r + folder;
            fs::create_directories(path);
            for (int k = 0; k < kFilesPerFolder; ++k) {
                // One test in each of the first folders, the rest other files.
                const bool test = d < kTestsInTree && k == 0;
                char name[32];
                std::snprintf(name, sizeof name, "/e%d.%s", k, test ? "tlx" : "txt");
                (void)platform::WriteFileAtomic(path + name, test ? small : std::string("x"));
            }
        }
        return r;
    }();
    return root;
}

class CWalkFolder : public CUserFolderTestSearch::IFolderProvider {
public:
    std::vector<std::string> Folders() const override { return {WalkRoot()}; }
};

void BM_SearchWalk(benchmark::State& state) {
    const CWalkFolder provider;
    CUserFolderTestSearch search("tlx", "VEK\\DATA", &provider);
    std::vector<std::string> targets;
    search.Run(targets, {}); // the first run copies; the timed ones find every copy up to date
    for (auto _ : state) {
        search.Run(targets, {"Quintarel", "Pelmorix", "VELDORA_PACK"});
        benchmark::DoNotOptimize(targets.data());
    }
    if (targets.size() != kTestsInTree) {
        state.SkipWithError("the walk missed tests");
    }
}

void BM_PlainWalk(benchmark::State& state) {
    const std::string& root = WalkRoot();
    for (auto _ : state) {
        std::size_t entries = 0;
        for (auto it = fs::recursive_directory_iterator(root);
             it != fs::recursive_directory_iterator(); ++it) {
            entries += it->is_regular_file() ? 1 : 0;
        }
        benchmark::DoNotOptimize(entries);
    }
}

// Both open tests, which builds their channels on worker threads, and the registration writes
// the database with synced commits: the CPU column is the whole process's, and the target holds
// on the wall clock.
BENCHMARK(BM_RegisterTests)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime();
BENCHMARK(BM_OpenTests)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime();
BENCHMARK(BM_SearchWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool kTargets =
    benchsupport::AddTimeTarget(
        {"BM_RegisterTests", "BM_OpenTests", 1.5, 0.0, benchsupport::JudgedOn::Wall}) &&
    benchsupport::AddTimeTarget({"BM_SearchWalk", "BM_PlainWalk", 2.0, 0.0});

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunWithRegisteredTargets(argc, argv);
}
