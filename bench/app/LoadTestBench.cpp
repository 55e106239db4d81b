// Loading and unloading a test through the document, each beside its reference in the same run:
//  LoadTest of a one-hour 100-channel 1 kHz version-600 test (default math set, a one-hour 10 Hz
//  GPS cache beside it, a tests-database row, a registered map, 10 recording views) against
//  CTLX::Open of the same file with the same services plus LoadGpkFile of the same cache: at
//  most 1.2 x and 1.5 s; the document's own steps (the load less the open and the cache read)
//  at most 100 ms, and 150 ms for a 400-channel 100 Hz hour with its own cache; with
//  DisableNotMarker on and 30 laps to disable at most 1.1 x the load with it off. The first open
//  of the test (its backup copy made) at most 1.2 x a later open of the same file, both with the
//  file in the page cache and on memory an open has just given back, and the copy
//  byte-identical to the file. UnloadTest of the unmodified
//  test at most 20 ms; of a modified one at most 1.5 x one synced atomic write of the file's
//  bytes (a second file beside the old one, synced and renamed: the save's own work). The peak
//  memory of one load, in a child process, at most the peak of one open alone + 2 x the cache
//  size + 32 MB. Exits non-zero when a line misses.

#include "PeakMemory.h"

#include "app/CAnalyzerDoc.h"
#include "data/CTLX.h"
#include "data/TlxFiles.h"
#include "gps/CGPSTrackDataMng.h"
#include "platform/FileIo.h"
#include "support/BenchMain.h"
#include "support/GpsTrajectory.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"
#include "support/app/DocumentHarness.h"
#include "support/app/GpsTestFiles.h"
#include "support/app/LoadTestSupport.h"
#include "testdb/CDBFileTLX.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr std::uint32_t kHourS = 3600;
constexpr int kLaps = 60;
constexpr int kViews = 10;

// An hour in 60 laps of 60 s, every other lap of kind 2 (not closed by a lap marker); a moving
// speed channel first, then ramps of the generic sensor.
testsupport::TlxFixture HourTest(const std::string& fileName, int channels, std::uint16_t rateCode,
                                 std::uint32_t hz) {
    testsupport::TlxFixture f;
    f.header.version = 600;
    f.header.fileName = fileName;
    f.info.testName = "Hour";
    const std::size_t samples = static_cast<std::size_t>(kHourS) * hz;
    for (int c = 0; c < channels; ++c) {
        testsupport::FixtureChannel ch;
        ch.name = c == 0 ? std::string("Speed") : std::string("Ch ");
        if (c > 0) {
            ch.name += std::to_string(c);
        }
        ch.sensorCode = c == 0 ? 1 : 0;
        ch.category = c == 0 ? 3 : 0;
        ch.rateCode = rateCode;
        ch.origin = static_cast<std::uint8_t>(c % 120);
        ch.raw.resize(samples);
        for (std::size_t i = 0; i < samples; ++i) {
            ch.raw[i] = c == 0 ? 36 : static_cast<std::uint16_t>((i + c) % 4096);
        }
        f.channels.push_back(std::move(ch));
    }
    for (int lap = 0; lap < kLaps; ++lap) {
        testsupport::FixtureLap l;
        l.number = static_cast<std::int16_t>(lap + 1);
        l.duration = kHourS * 1000 / kLaps;
        l.kind = lap % 2 == 0 ? 2 : 0;
        f.laps.push_back(l);
    }
    f.runs.resize(1);
    testsupport::FillDerivedFields(f);
    return f;
}

// An hour of 10 Hz fixes around a circle driven in one lap's time, one run from the start of
// the test, as the cache of its processed track.
const std::string& HourGpk() {
    static const std::string bytes = [] {
        testsupport::GpsPathOptions o;
        o.kind = testsupport::GpsPathKind::CircleRight;
        o.speed = 20;
        o.radius = 20 * (kHourS / kLaps) / (2 * 3.14159265358979323846);
        o.hz = 10;
        o.startClockMs = 0;
        o.durationS = kHourS;
        return testsupport::TrajectoryGpk(testsupport::SynthesiseGps(o));
    }();
    return bytes;
}

// The hour-long tests and their caches, written once into a folder of their own, so that a
// child process loads the parent's files.
const testsupport::TempDir& DataFolder() {
    static const testsupport::TempDir folder;
    return folder;
}

std::string WriteHourFiles(const std::string& fileName, int channels, std::uint16_t rateCode,
                           std::uint32_t hz) {
    const std::string path = DataFolder().File(fileName);
    testsupport::SaveTlx(testsupport::WriteTlx(HourTest(fileName, channels, rateCode, hz)), path);
    testsupport::WriteSideFile(path, "gpk", HourGpk());
    return path;
}

struct SLoadFixture {
    // The document over the test at path, with its database row and the map of its track.
    explicit SLoadFixture(std::string testPath)
        : path(std::move(testPath)), gpk(testsupport::SidePath(path, "gpk")) {
        testsupport::WriteTrackMap(harness.folder.Path(), "imola.mp");
        const std::filesystem::path file(path);
        const std::string fileName = file.filename().string();
        const std::string folder = file.parent_path().string();
        database = testsupport::OpenLoadDatabase(
            harness,
            {testsupport::TestRowSql({1, "Hour", fileName, folder + "/", 3, 0, 0, "", "imola.mp"}),
             testsupport::LookupRowSql("TAB_PISTE", 3, "Imola")});
        doc = &harness.MakeDocument();
        for (int v = 0; v < kViews; ++v) {
            std::string name = "v";
            name += std::to_string(v);
            views.push_back(std::make_unique<testsupport::RecordingView>(name, hints));
            doc->AddView(views.back().get());
        }
    }
    // Unloads whatever is loaded without saving it, so that each load starts from nothing.
    void Clear() {
        while (doc->GetTestCount() > 0) {
            doc->GetTest(0)->SetModified(0);
            (void)doc->UnloadTest(doc->GetTest(0)); // unmodified: it unloads
        }
        hints.clear();
    }
    void Load() {
        // The GPS-valid byte tells that the track came from the cache.
        if (doc->LoadTest(path, Notify::Yes) != 1 || doc->GetTest(0)->GetGpsValid() != 1) {
            std::fprintf(stderr, "the test did not load with its GPS track\n");
        }
        hints.clear();
    }

    testsupport::DocumentHarness harness;
    std::unique_ptr<CDBFileTLX> database;
    std::vector<testsupport::SReceivedHint> hints;
    std::vector<std::unique_ptr<testsupport::RecordingView>> views;
    CAnalyzerDoc* doc = nullptr;
    std::string path;
    std::string gpk;
};

SLoadFixture& Hour1kHz() {
    static SLoadFixture fixture(WriteHourFiles("hour1k.tlx", 100, 8, 1000));
    return fixture;
}

const std::string& Hour400Path() {
    static const std::string path = WriteHourFiles("hour400.tlx", 400, 5, 100);
    return path;
}

// Made at its first benchmark, after those of the 1 kHz fixture: the segments read the plot
// state of the newest document, so each fixture's benchmarks run while its document is newest.
SLoadFixture& Hour400() {
    static SLoadFixture fixture(Hour400Path());
    return fixture;
}

std::unique_ptr<CTLX> OpenTest(testsupport::DocumentHarness& h, const std::string& path) {
    auto test = std::make_unique<CTLX>(h.app.GetVehicleTypeSetting(), h.app.GetProfile(),
                                       h.app.GetUnitsManager(), h.app.GetMathEngine(), 1);
    int error = -1;
    if (test->Open(path, 1, 0, 0, error, h.app.GetVehicleTypeSetting()) == 0) {
        return nullptr;
    }
    test->SetModified(0);
    return test;
}

// The open alone, or the open and the cache read, as the load does them; the release of the
// test and its track is left out, as the unload is left out of the load.
void OpenReference(benchmark::State& state, SLoadFixture& f, bool withCache) {
    f.Clear();
    for (auto _ : state) {
        std::unique_ptr<CTLX> test = OpenTest(f.harness, f.path);
        if (!test) {
            state.SkipWithError("the test did not open");
            break;
        }
        auto gps = std::make_unique<CGPSTrackDataMng>();
        if (withCache && !gps->LoadGpkFile(f.gpk, 1).Succeeded()) {
            state.SkipWithError("the cache was not read");
            break;
        }
        state.PauseTiming();
        test.reset();
        gps.reset();
        state.ResumeTiming();
    }
}

void LoadTest(benchmark::State& state, SLoadFixture& f, bool disableNotMarker) {
    f.harness.app.disableNotMarker = disableNotMarker;
    for (auto _ : state) {
        state.PauseTiming();
        f.Clear();
        state.ResumeTiming();
        f.Load();
    }
    f.Clear();
    f.harness.app.disableNotMarker = false;
}

// The first open: no backup copy beside the test yet. The copy runs on after the open returns
// and is waited for outside the timing, so that it does not slow what is timed next.
void BM_FirstOpen1kHz(benchmark::State& state) {
    SLoadFixture& f = Hour1kHz();
    f.Clear();
    const std::string copy = data::FirstOpenCopyPath(f.path);
    for (auto _ : state) {
        state.PauseTiming();
        data::FinishFirstOpenCopy(f.path);
        // The later open runs on the memory that this one has just given back; on a virtual
        // machine that hands free memory back to its host, memory untouched for a few seconds
        // costs several times as much to fault in again. An open given back just before (the
        // copy still there, so none is made) gives this one the same start.
        (void)OpenTest(f.harness, f.path);
        std::filesystem::remove(copy);
        state.ResumeTiming();
        std::unique_ptr<CTLX> test = OpenTest(f.harness, f.path);
        state.PauseTiming();
        if (!test) {
            state.SkipWithError("the test did not open");
            break;
        }
        test.reset();
        data::FinishFirstOpenCopy(f.path);
        state.ResumeTiming();
    }
    data::FinishFirstOpenCopy(f.path);
}

// The copy holds the file's bytes.
bool ReportCopyIdentical(const SLoadFixture& f) {
    std::string test;
    std::string copy;
    const bool same = platform::ReadWholeFile(f.path, test) &&
                      platform::ReadWholeFile(data::FirstOpenCopyPath(f.path), copy) &&
                      test == copy;
    std::printf("backup copy of the first open: %s (%.1f MB)\n",
                same ? "byte-identical" : "DIFFERS OR MISSING -- MISSED",
                static_cast<double>(test.size()) / 1e6);
    return same;
}

// A later open: the copy is there from the first.
void BM_Open1kHz(benchmark::State& state) {
    OpenReference(state, Hour1kHz(), false);
}
void BM_OpenAndCache1kHz(benchmark::State& state) {
    OpenReference(state, Hour1kHz(), true);
}
void BM_LoadTest1kHz(benchmark::State& state) {
    LoadTest(state, Hour1kHz(), false);
}
void BM_LoadTest1kHzDisableNotMarker(benchmark::State& state) {
    LoadTest(state, Hour1kHz(), true);
}
void BM_OpenAndCache400(benchmark::State& state) {
    OpenReference(state, Hour400(), true);
}
void BM_LoadTest400(benchmark::State& state) {
    LoadTest(state, Hour400(), false);
}

void BM_UnloadUnmodified(benchmark::State& state) {
    SLoadFixture& f = Hour1kHz();
    for (auto _ : state) {
        state.PauseTiming();
        f.Clear();
        f.Load();
        state.ResumeTiming();
        if (!f.doc->UnloadTest(f.doc->GetTest(0))) {
            state.SkipWithError("the test stayed loaded");
        }
    }
}

void BM_UnloadModified(benchmark::State& state) {
    SLoadFixture& f = Hour1kHz();
    for (auto _ : state) {
        state.PauseTiming();
        f.Clear();
        f.Load();
        f.doc->GetTest(0)->GetTestInfo().SetNotes("changed");
        f.doc->GetTest(0)->SetModified(1);
        state.ResumeTiming();
        if (!f.doc->UnloadTest(f.doc->GetTest(0))) {
            state.SkipWithError("the test stayed loaded");
        }
    }
}

// Reads the file through a small buffer, so that its pages are cached without holding it whole.
std::uint64_t ReadThrough(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> buffer(std::size_t{4} << 20);
    std::uint64_t total = 0;
    while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
        total += static_cast<std::uint64_t>(in.gcount());
    }
    return total;
}

// The reference of the modified unload: the file's bytes, already in memory, written as a save
// writes a test (a second file beside the old one, synced, renamed over a file of its own). The
// file it replaces is read first, untimed: the unload replaces a test the load has just read,
// whose pages are still cached and are given back when it goes.
void BM_SyncedAtomicWrite(benchmark::State& state) {
    SLoadFixture& f = Hour1kHz();
    f.Clear();
    const std::string bytes = testsupport::ReadFileBytes(f.path);
    const std::string copy = f.path + ".copy";
    if (!platform::WriteFileAtomic(copy, bytes, true)) {
        state.SkipWithError("the write failed");
    }
    for (auto _ : state) {
        state.PauseTiming();
        benchmark::DoNotOptimize(ReadThrough(copy));
        state.ResumeTiming();
        if (!platform::WriteFileAtomic(copy, bytes, true)) {
            state.SkipWithError("the write failed");
        }
    }
    std::filesystem::remove(copy);
}

// The open builds the channels on worker threads: the CPU column is the whole process's, and the
// targets hold on the wall clock.
#define LOAD_BENCH(name)                                                                           \
    BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(1)->MeasureProcessCPUTime()

LOAD_BENCH(BM_FirstOpen1kHz);
LOAD_BENCH(BM_Open1kHz);
LOAD_BENCH(BM_OpenAndCache1kHz);
LOAD_BENCH(BM_LoadTest1kHz);
LOAD_BENCH(BM_LoadTest1kHzDisableNotMarker);
LOAD_BENCH(BM_UnloadUnmodified);
LOAD_BENCH(BM_UnloadModified);
LOAD_BENCH(BM_SyncedAtomicWrite);
// Last, as the 400-channel fixture's document is the newer one from its making on.
LOAD_BENCH(BM_OpenAndCache400);
LOAD_BENCH(BM_LoadTest400);

// One open, or one load through the document, of the test at path, in this child process.
int RunChild(std::string_view mode, const std::string& path) {
    if (mode == "open") {
        testsupport::DocumentHarness h;
        return OpenTest(h, path) ? 0 : 1;
    }
    SLoadFixture f(path);
    if (f.doc->LoadTest(path, Notify::Yes) != 1 || f.doc->GetTest(0)->GetGpsValid() != 1) {
        std::fprintf(stderr, "the test did not load with its GPS track\n");
        return 1;
    }
    f.Clear();
    return 0;
}

// The peak of one load beside the peak of one open, each in a child of its own.
bool ReportPeaks(const char* self, const SLoadFixture& f) {
    const double openPeak = benchsupport::ChildPeak(self, {"open", f.path});
    const double loadPeak = benchsupport::ChildPeak(self, {"load", f.path});
    const auto cache = static_cast<double>(std::filesystem::file_size(f.gpk));
    if (openPeak <= 0 || loadPeak <= 0) {
        std::printf("peak memory: a child failed\n");
        return false;
    }
    std::printf("peak memory: open alone %.1f MB, cache %.1f MB\n", openPeak / 1e6, cache / 1e6);
    benchsupport::SCheck peak;
    peak.what = "peak memory of a load";
    peak.value = {loadPeak / 1e6};
    peak.unit = "MB";
    peak.limit = (openPeak + 2 * cache + 32 * 1024.0 * 1024.0) / 1e6;
    return benchsupport::Report(peak);
}

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    if (argc >= 4 && std::string_view(argv[1]) == "--child") {
        const int rc = RunChild(argv[2], argv[3]);
        benchsupport::PrintOwnPeak();
        return rc;
    }
    benchsupport::CRecordingReporter reporter;
    // The hour-long files are written before anything is timed.
    (void)Hour1kHz();
    (void)Hour400Path();
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    bool ok = benchsupport::ReportTimes(
        reporter,
        {{"BM_FirstOpen1kHz", "BM_Open1kHz", 1.2, 0, benchsupport::JudgedOn::Wall},
         {"BM_LoadTest1kHz", "BM_OpenAndCache1kHz", 1.2, 1500, benchsupport::JudgedOn::Wall},
         {"BM_LoadTest1kHzDisableNotMarker", "BM_LoadTest1kHz", 1.1, 0,
          benchsupport::JudgedOn::Wall},
         {"BM_UnloadUnmodified", "", 0, 20, benchsupport::JudgedOn::Wall},
         {"BM_UnloadModified", "BM_SyncedAtomicWrite", 1.5, 0, benchsupport::JudgedOn::Wall}});
    if (reporter.FastestMs("BM_FirstOpen1kHz").wall >= 0) {
        ok = ReportCopyIdentical(Hour1kHz()) && ok;
    }
    // The document's own steps: the load less the open and the cache read of the same files.
    const auto own = [&](const char* load, const char* open, double limitMs, const char* what) {
        const benchsupport::SFigure l = reporter.FastestMs(load);
        const benchsupport::SFigure o = reporter.FastestMs(open);
        if (l.wall >= 0 && o.wall >= 0) {
            benchsupport::SCheck steps;
            steps.what = what;
            steps.value = l - o;
            steps.unit = "ms";
            steps.limit = limitMs;
            steps.judgedOn = benchsupport::JudgedOn::Wall;
            ok = benchsupport::Report(steps) && ok;
        }
    };
    own("BM_LoadTest1kHz", "BM_OpenAndCache1kHz", 100, "document steps, 100 ch 1 kHz");
    own("BM_LoadTest400", "BM_OpenAndCache400", 150, "document steps, 400 ch 100 Hz");
    ok = ReportPeaks(argv[0], Hour1kHz()) && ok;
    return ok ? 0 : 1;
}
