// Building the track of a one-hour run at 10 Hz (36,000 fixes on a 100 m circle at 20 m/s,
// with noise), against the same number of isolated weighted fits: six 5-point fits per fix for
// the resampling and six 9-point fits per sample (72,000) in each of the two smoothing passes.
// Targets: the build within 400 ms and 1.5 x the fits.

#include "gps/CDATFileParser.h"
#include "gps/CGPSTrackBuilder.h"
#include "gps/CPolyFitter.h"
#include "gps/CVEKStreamBuffer.h"
#include "support/BenchMain.h"
#include "support/GpsFixture.h"
#include "support/GpsTrajectory.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

struct HourRun {
    HourRun() {
        testsupport::GpsPathOptions o;
        o.kind = testsupport::GpsPathKind::CircleRight;
        o.speed = 20;
        o.radius = 100;
        o.hz = 10;
        o.durationS = 3600 - 0.1;
        o.noisePositionM = 0.5;
        o.noiseVelocityMS = 0.05;
        trajectory = testsupport::SynthesiseGps(o);
        testsupport::RrkRun run;
        run.records = trajectory.records;
        const std::string bytes = testsupport::WriteRrk({run});
        CVEKStreamBuffer buffer;
        (void)buffer.Append(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        CDATFileParser parser;
        parser.ReadRrkBuffer(buffer, &container);
    }
    testsupport::GpsTrajectory trajectory;
    CRunInProvaContainer container;
};

HourRun& Hour() {
    static HourRun h;
    return h;
}

void BM_BuildTrack(benchmark::State& state) {
    HourRun& h = Hour();
    const auto& e = h.trajectory.originEcef;
    for (auto _ : state) {
        CGPSTrackData track(1);
        CGPSTrackBuilder builder(h.container.runs.at(0).get(), &track, nullptr, {e[0], e[1], e[2]});
        double offset = 0;
        builder.BuildTrack(offset, 2.0F, 1);
        benchmark::DoNotOptimize(track.samples.data());
    }
}

void Fits(CPolyFitter& w, std::size_t count, std::size_t points, std::mt19937& rng) {
    std::uniform_real_distribution<double> val(-50, 50);
    std::vector<double> x(points), y(points), s(points, 1.0);
    std::vector<double> out;
    for (std::size_t i = 0; i < points; ++i) {
        x[i] = (static_cast<double>(i) - points / 2.0) * 100.0;
        y[i] = val(rng);
    }
    for (std::size_t k = 0; k < count; ++k) {
        y[k % points] += 0.001;
        benchmark::DoNotOptimize(PolyFit(w, x, y, s, 2, out));
    }
}

void BM_IsolatedFits(benchmark::State& state) {
    const std::size_t fixes = Hour().container.runs.at(0)->records.size();
    std::mt19937 rng(2);
    for (auto _ : state) {
        CPolyFitter w;
        Fits(w, 6 * fixes, 5, rng);
        Fits(w, 2 * 6 * 2 * fixes, 9, rng);
    }
}

BENCHMARK(BM_BuildTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsolatedFits)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    (void)Hour(); // the run is made before anything is timed
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    benchsupport::ReportTimes(reporter, {{"BM_BuildTrack", "BM_IsolatedFits", 1.5, 400.0}});
    return benchsupport::ExitStatus();
}
