// The GPS step of loading a one-hour test (10 Hz fixes on a 60 s lap, upsampled to 20 Hz):
// from its cache (LoadGpkBuffer, AlignToNearbyTrack onto a second loaded track 1,200 m away,
// BuildLapLines with 60 marks) against LoadGpkBuffer alone, and the first open from the raw
// recording (ParseRrkBuffer, BuildTrackToGpkBuffer, writing the cache, lap lines and
// ResampleToChannels at 10 per second).
// Targets: from the cache within 40 ms and 3 x LoadGpkBuffer; from the raw file within 600 ms.

#include "gps/CGPSTrackDataMng.h"
#include "gps/CVEKStreamBuffer.h"
#include "platform/FileIo.h"
#include "support/BenchMain.h"
#include "support/GpsFixture.h"
#include "support/GpsTrajectory.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kLapS = 60.0;
constexpr double kPi = 3.14159265358979323846;

testsupport::GpsPathOptions HourCircle(double latDeg) {
    testsupport::GpsPathOptions o;
    o.kind = testsupport::GpsPathKind::CircleRight;
    o.originLat = latDeg;
    o.speed = 20;
    // The circumference is speed times lap time, 20 * 60 = 1200 m, which gives a radius of about
    // 191 m. The 20 repeats the speed above, so change both together.
    o.radius = 20 * kLapS / (2 * kPi);
    o.hz = 10;
    // The 5 s beyond the hour leave room after the last lap mark, and 3605 s at 10 Hz is the
    // 36,050 passed to ResampleToChannels() below.
    o.durationS = 3600 + 5;
    o.noisePositionM = 0.5;
    o.noiseVelocityMS = 0.05;
    return o;
}

std::string RrkOf(const testsupport::GpsPathOptions& o) {
    testsupport::RrkRun run;
    run.records = testsupport::SynthesiseGps(o).records;
    return testsupport::WriteRrk({run});
}

// Parsing and building share one manager, since the build works on what the parse left in it. The
// build arguments equal those in BM_GpsStepFromRaw, so both benchmarks deal with the same track.
std::string CacheOf(const std::string& rrk) {
    CGPSTrackDataMng m;
    CVEKStreamBuffer in;
    (void)in.Append(rrk.data(), static_cast<std::uint32_t>(rrk.size()));
    CVEKStreamBuffer out(0x500000);
    double offset = 0;
    SGpsResult result = m.ParseRrkBuffer(in);
    // The build is skipped after a failed parse, so the text printed below belongs to the step
    // that failed first.
    if (result.Succeeded()) {
        result = m.BuildTrackToGpkBuffer(out, 1, {0}, offset, 1, 10.0F, 2.0F);
    }
    if (!result.Succeeded()) {
        std::printf("the cache could not be made: %s\n", result.Text());
        std::exit(1);
    }
    // Copied out with an explicit length: the stream buffer ends with this function, and binary
    // data may contain zero bytes.
    return {reinterpret_cast<const char*>(out.GetPointerAt(0)), out.GetSize()};
}

struct HourTests {
    HourTests()
        : rrk(RrkOf(HourCircle(45.6))), cache(CacheOf(rrk)),
          nearbyCache(CacheOf(RrkOf(HourCircle(45.6 + 1200.0 / 111132.0)))) {
        for (int k = 1; k <= 60; ++k) {
            // Marks in milliseconds, one lap apart: the first is 1000 + 60000 - 30000 = 31000 and
            // the last 3,571,000, before the path ends at 3,605,000.
            marks.push_back(static_cast<std::uint32_t>(1000 + k * kLapS * 1000 - 30000));
        }
    }
    std::string rrk;
    std::string cache;
    std::string nearbyCache;
    std::vector<std::uint32_t> marks;
};

HourTests& Hour() {
    static HourTests h;
    return h;
}

std::unique_ptr<CVEKStreamBuffer> BufferOf(const std::string& bytes) {
    auto b = std::make_unique<CVEKStreamBuffer>(0x500000);
    (void)b->Append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    return b;
}

void BM_LoadGpkBuffer(benchmark::State& state) {
    const auto buffer = BufferOf(Hour().cache);
    std::size_t samples = 0;
    for (auto _ : state) {
        // A new manager per iteration, so its construction and destruction count towards this
        // reference time.
        CGPSTrackDataMng m;
        if (!m.LoadGpkBuffer(*buffer, 1).Succeeded()) {
            state.SkipWithError("the cache was not read");
            break;
        }
        // The key 1 is the one given to LoadGpkBuffer(); the track is looked up only after that
        // load has succeeded.
        samples = m.FindTrack(1)->samples.size();
        benchmark::DoNotOptimize(m.FindTrack(1)->samples.data());
    }
    state.counters["samples"] = static_cast<double>(samples);
}

void BM_GpsStepFromCache(benchmark::State& state) {
    HourTests& h = Hour();
    const auto buffer = BufferOf(h.cache);
    const auto nearby = BufferOf(h.nearbyCache);
    for (auto _ : state) {
        // Loading and aligning the neighbour, track 0, is kept out of the timing. It has to be
        // there first, or track 1 would have no second track to align to.
        state.PauseTiming();
        auto m = std::make_unique<CGPSTrackDataMng>();
        if (!m->LoadGpkBuffer(*nearby, 0).Succeeded() || !m->AlignToNearbyTrack(0).Succeeded()) {
            state.SkipWithError("the nearby track was not loaded");
            break;
        }
        state.ResumeTiming();
        // The order matters: the track must be loaded before it can be aligned, and the lap lines
        // are built on the aligned track. The first failure stops the chain.
        const bool done = m->LoadGpkBuffer(*buffer, 1).Succeeded() &&
                          m->AlignToNearbyTrack(1).Succeeded() &&
                          m->BuildLapLines(1, h.marks).Succeeded();
        if (!done) {
            state.SkipWithError("the step failed");
            break;
        }
        benchmark::DoNotOptimize(m->FindTrack(1)->samples.data());
        state.PauseTiming();
        // The manager is on the heap so that it can be destroyed here, with the clock stopped;
        // freeing two tracks is not part of the step.
        m.reset();
        state.ResumeTiming();
    }
}

void BM_GpsStepFromRaw(benchmark::State& state) {
    HourTests& h = Hour();
    const testsupport::TempDir folder;
    const std::string gpk = folder.File("hour.gpk");
    const auto raw = BufferOf(h.rrk);
    for (auto _ : state) {
        CGPSTrackDataMng m;
        (void)raw->SetReadPosition(0); // the parser reads on from the read position
        // A fresh output buffer and manager per iteration, so no iteration appends to or reuses
        // the result of the one before.
        CVEKStreamBuffer out(0x500000);
        double offset = 0;
        if (!m.ParseRrkBuffer(*raw).Succeeded() ||
            !m.BuildTrackToGpkBuffer(out, 1, {0}, offset, 1, 10.0F, 2.0F).Succeeded()) {
            state.SkipWithError("the track was not built");
            break;
        }
        // A view, not a copy, so out must stay alive and unchanged until the file is written.
        const std::string_view bytes(reinterpret_cast<const char*>(out.GetPointerAt(0)),
                                     out.GetSize());
        if (!platform::WriteFileAtomic(gpk, bytes, false)) {
            state.SkipWithError("the cache could not be written");
            break;
        }
        // Only track 1 is in this manager, so unlike the cache benchmark there is no second track
        // to align to.
        if (!m.AlignToNearbyTrack(1).Succeeded() || !m.BuildLapLines(1, h.marks).Succeeded()) {
            state.SkipWithError("the lap lines were not built");
            break;
        }
        // Uses the offset that BuildTrackToGpkBuffer() was given to fill, so it has to follow the
        // build.
        const bool made = m.ResampleToChannels(1, {10, 36050, 0}, static_cast<float>(offset));
        benchmark::DoNotOptimize(made);
    }
}

BENCHMARK(BM_LoadGpkBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GpsStepFromCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GpsStepFromRaw)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    // Both settings ask malloc to keep freed memory in the process, so that later iterations reuse
    // it instead of taking page faults on new mappings. They come before Hour() and the
    // benchmarks, which allocate large blocks.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    (void)Hour(); // the recordings are made before anything is timed
    benchsupport::CRecordingReporter reporter;
    // The run fills the reporter that ReportTimes() reads below, so the comparison can only come
    // afterwards.
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    // The cache step is held to 3 times the plain load and to 40 ms; the raw step names no
    // reference and has only its 600 ms limit.
    benchsupport::ReportTimes(reporter, {{"BM_GpsStepFromCache", "BM_LoadGpkBuffer", 3.0, 40.0},
                                         {"BM_GpsStepFromRaw", "", 0, 600.0}});
    return benchsupport::ExitStatus();
}
