// Reading a one-hour processed GPS cache (72,000 samples: a 10 Hz receiver upsampled to 20 Hz)
// from a buffer, against copying the same bytes into fresh memory; and the time lookup of a
// million random times on that track, against std::lower_bound over the sample times.
// Targets: the read within 20 ms and 5 x the copy; the lookup within 1 x std::lower_bound.

#include "gps/CGPSFile.h"
#include "gps/CGPSTrackData.h"
#include "gps/CVEKStreamBuffer.h"
#include "support/BenchMain.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr std::uint32_t kSamples = 72000;
constexpr std::uint32_t kStepMs = 50;
constexpr std::size_t kLookups = 1000000;

// A circuit-like loop with a little jitter in the sample times, as a receiver gives.
struct HourTrack {
    HourTrack() : track(1) {
        std::mt19937 rng(7);
        std::uniform_int_distribution<int> jitter(-2, 2);
        for (std::uint32_t i = 0; i < kSamples; ++i) {
            SGpsSample s;
            s.timeMs = i * kStepMs + static_cast<std::uint32_t>(jitter(rng) + 2);
            const double a = i * 0.001;
            s.posEast = 400.0 * std::cos(a);
            s.posNorth = 250.0 * std::sin(a);
            s.posUp = 3.0 * std::sin(3 * a);
            s.velEast = -0.4 * std::sin(a) * 20;
            s.velNorth = 0.25 * std::cos(a) * 20;
            s.speed = 20.0;
            s.distance = i * 1.0;
            s.gpsFix = 3;
            s.numSV = 9;
            track.AddSample(s);
            track.AddColour(kDefaultGpsColour);
            times.push_back(s.timeMs);
        }
        track.UpdateSamplePeriod();
        CGPSFile(std::string(), &track).WriteToBuffer(buffer);
        std::uniform_int_distribution<std::uint32_t> when(0, times.back());
        for (std::size_t i = 0; i < kLookups; ++i) {
            queries.push_back(when(rng));
        }
    }
    CGPSTrackData track;
    CVEKStreamBuffer buffer{0x500000, false};
    std::vector<std::uint32_t> times;
    std::vector<std::uint32_t> queries;
};

HourTrack& Hour() {
    static HourTrack h;
    return h;
}

void BM_ReadCache(benchmark::State& state) {
    HourTrack& h = Hour();
    for (auto _ : state) {
        if (!h.buffer.SetReadPosition(0)) {
            state.SkipWithError("empty buffer");
            return;
        }
        CGPSTrackData track(1);
        CGPSFile(std::string(), &track).ReadFromBuffer(h.buffer);
        benchmark::DoNotOptimize(track.samples.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * h.buffer.GetSize());
}

void BM_CopyCacheBytes(benchmark::State& state) {
    HourTrack& h = Hour();
    const std::uint8_t* bytes = h.buffer.GetPointerAt(0);
    const std::size_t size = h.buffer.GetSize();
    for (auto _ : state) {
        std::unique_ptr<std::uint8_t[]> copy(new std::uint8_t[size]);
        std::memcpy(copy.get(), bytes, size);
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * size);
}

void BM_FindSampleIndex(benchmark::State& state) {
    HourTrack& h = Hour();
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::uint32_t t : h.queries) {
            sum += h.track.FindSampleIndex(t);
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_LowerBound(benchmark::State& state) {
    HourTrack& h = Hour();
    for (auto _ : state) {
        std::uint64_t sum = 0;
        for (std::uint32_t t : h.queries) {
            sum += static_cast<std::uint64_t>(std::lower_bound(h.times.begin(), h.times.end(), t) -
                                              h.times.begin());
        }
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(BM_ReadCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyCacheBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindSampleIndex)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LowerBound)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    // Freed heap memory stays with the process, so both sides write into memory touched before.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    benchsupport::ReportTimes(reporter, {{"BM_ReadCache", "BM_CopyCacheBytes", 5.0, 20.0},
                                         {"BM_FindSampleIndex", "BM_LowerBound", 1.0, 0}});
    return benchsupport::ExitStatus();
}
