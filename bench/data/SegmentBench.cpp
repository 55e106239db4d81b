// Segment speeds on a 30-minute test of 100 channels at 100 Hz with 90 s laps: building 20
// segments (each with its copies of the 100 channels), moving the cursor of all of them, and the
// time base of one lap at 2000 distance steps. Each is set beside a reference of the same run:
// building as many bare channel objects, reading as many channel values, and as many plain
// time-at-distance lookups.

#include "support/BenchMain.h"
#include "support/HandBuiltTest.h"
#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kChannels = 100;
// Segment s starts at lap s, so this must not exceed kLaps. With both at 20, the last segment
// starts at 1,710,000 ms and ends exactly with the test at 1,800,000 ms.
constexpr int kSegments = 20;
constexpr std::uint32_t kLapMs = 90000;
constexpr int kLaps = 20;

// The member order matters. The test is given the address of units, and units that of prefs, so
// test is declared last: it is then destroyed first, while both still exist.
struct Bench {
    CUnitPreferences prefs;
    CUnitsManager units;
    std::unique_ptr<CTLX> test;

    Bench() {
        units.Init(nullptr, &prefs);
        testsupport::HandTest spec;
        // One sample every 10 ms gives 9,000 per lap and 180,000 per channel.
        const std::size_t samples = kLapMs / 10 * kLaps;
        for (int n = 0; n < kChannels; ++n) {
            testsupport::HandChannel ch;
            ch.name = "Channel " + std::to_string(n);
            ch.sensorCode = 999;
            ch.samples.resize(samples);
            for (std::size_t i = 0; i < samples; ++i) {
                // Adding n shifts the phase, so the channels do not all hold the same curve.
                ch.samples[i] = static_cast<float>(std::sin(0.001 * static_cast<double>(i) + n));
            }
            spec.channels.push_back(std::move(ch));
        }
        for (int l = 0; l < kLaps; ++l) {
            spec.laps.push_back({kLapMs, static_cast<std::int16_t>(l + 1), 1});
        }
        spec.runs = {{1}};
        // Speed between 20 and 60 m/s along each lap.
        spec.distanceTable.resize(kLapMs / 100 * kLaps + 2);
        // The table has one entry per 100 ms, 900 per lap, and two more past the last lap: 18,002
        // in all. The running sum is kept in double so that rounding to float does not build up
        // from entry to entry.
        double d = 0.0;
        for (std::size_t k = 0; k < spec.distanceTable.size(); ++k) {
            spec.distanceTable[k] = static_cast<float>(d);
            // Distance covered in 0.1 s at the current speed. At k = 225 the sine is 1, so the
            // speed is 60 m/s and the step 6 m; at k = 675 it is 20 m/s and 2 m. One sine period
            // spans one lap, so each lap comes to about 3,600 m.
            d += 0.1 * (40.0 + 20.0 * std::sin(2.0 * M_PI * static_cast<double>(k) / 900.0));
        }
        test = std::make_unique<CTLX>(nullptr, nullptr, &units, nullptr, 0);
        (void)testsupport::FillTest(*test, spec);
        // Has to follow FillTest, which supplies the laps and the distance table. The time base
        // benchmark and its reference both read the resulting lap distances.
        test->RebuildLapDistances(true);
    }
};

// Built on the first call and shared by all the benchmarks. Each one calls it ahead of its loop,
// so the construction is not timed.
Bench& Shared() {
    static Bench bench;
    return bench;
}

void BM_Build20SegmentsOf100Channels(benchmark::State& state) {
    Bench& b = Shared();
    data::ScopedPlotState plotState;
    for (auto _ : state) {
        // The list is made anew in each iteration, so the time includes releasing the segments as
        // well as building them.
        CTLXTrattoList list(*b.test, nullptr);
        for (int s = 0; s < kSegments; ++s) {
            benchmark::DoNotOptimize(
                list.Add(static_cast<std::uint32_t>(s) * kLapMs, kLapMs, 0.5F, 0.0F, 1.0F, true));
        }
    }
}
BENCHMARK(BM_Build20SegmentsOf100Channels)->Unit(benchmark::kMillisecond);

void BM_Reference2000ChannelObjects(benchmark::State& state) {
    Bench& b = Shared();
    for (auto _ : state) {
        // Declared inside the loop so that destroying the 2,000 objects is timed here too, as it
        // is for the segment list.
        std::vector<std::unique_ptr<CTLXMisura>> channels;
        channels.reserve(kSegments * kChannels);
        for (int s = 0; s < kSegments; ++s) {
            for (int n = 0; n < kChannels; ++n) {
                channels.push_back(std::make_unique<CTLXMisura>(*b.test, n, s));
            }
        }
        benchmark::DoNotOptimize(channels.data());
    }
}
BENCHMARK(BM_Reference2000ChannelObjects)->Unit(benchmark::kMillisecond);

void BM_SetCursorFraction20x100(benchmark::State& state) {
    Bench& b = Shared();
    data::ScopedPlotState plotState;
    CTLXTrattoList list(*b.test, nullptr);
    for (int s = 0; s < kSegments; ++s) {
        (void)list.Add(static_cast<std::uint32_t>(s) * kLapMs, kLapMs, 0.5F, 0.0F, 1.0F, true);
    }
    float c = 0.0F;
    for (auto _ : state) {
        // Moves the cursor by a hundredth and returns to 0 once it has reached 0.99, so no
        // iteration repeats the position of the one before.
        c = c < 0.99F ? c + 0.01F : 0.0F;
        for (int s = 0; s < kSegments; ++s) {
            list.GetAt(s)->SetCursorFraction(c);
        }
        // The cursor calls return nothing that is used here, so this makes the compiler treat
        // their writes to memory as needed.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SetCursorFraction20x100)->Unit(benchmark::kMicrosecond);

void BM_Reference2000ValueLookups(benchmark::State& state) {
    Bench& b = Shared();
    // The 100 objects are made once and read at 20 times per iteration, which gives the 2,000
    // values that 20 segments of 100 channels have.
    std::vector<std::unique_ptr<CTLXMisura>> channels;
    for (int n = 0; n < kChannels; ++n) {
        channels.push_back(std::make_unique<CTLXMisura>(*b.test, n, 0));
    }
    float c = 0.0F;
    for (auto _ : state) {
        c = c < 0.99F ? c + 0.01F : 0.0F;
        float sum = 0.0F;
        for (int s = 0; s < kSegments; ++s) {
            // The same fraction within each lap: s = 2 and c = 0.5 give 225,000 ms, the middle of
            // the third lap.
            const auto t = static_cast<std::uint32_t>((s + c) * kLapMs);
            for (const auto& ch : channels) {
                sum += ch->GetValueAtTime(t);
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_Reference2000ValueLookups)->Unit(benchmark::kMicrosecond);

void BM_BuildTimeBase2000(benchmark::State& state) {
    Bench& b = Shared();
    data::ScopedPlotState plotState;
    plotState.State().SnapMode = 0;
    plotState.State().PlotBase = data::PlotBase::Distance;
    CTLXTrattoList list(*b.test, nullptr);
    // The segment covers the sixth lap, from 450,000 ms. The list is declared outside the loop
    // because s refers to a segment obtained from it.
    CTLXTratto& s = *list.Add(5 * kLapMs, kLapMs, 0.5F, 0.0F, 1.0F, true);
    // Set to the length of that same lap, after the segment is added and before the first time
    // base is built.
    plotState.State().CommonDistance = b.test->GetLapDistanceTable()[5].length;
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.BuildTimeBase(2000).data());
    }
}
BENCHMARK(BM_BuildTimeBase2000)->Unit(benchmark::kMicrosecond);

void BM_Reference2000TimeAtDistance(benchmark::State& state) {
    Bench& b = Shared();
    const LapDistanceEntry e = b.test->GetLapDistanceTable()[5];
    std::vector<float> out(2000);
    for (auto _ : state) {
        for (std::size_t i = 0; i < out.size(); ++i) {
            // Spreads 2,000 steps evenly over the same lap: i = 500 lies a quarter of the way
            // along, and the last step, 1999, stops one step short of the lap's end.
            const float d = e.startDistance + e.length * static_cast<float>(i) / 2000.0F;
            out[i] = static_cast<float>(b.test->GetTimeAtDistance(d));
        }
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_Reference2000TimeAtDistance)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    // The limits are in milliseconds although two of the pairs are measured in microseconds: 0.05
    // means 50 microseconds for the cursor and 0.2 means 200 for the time base.
    benchsupport::ReportTimes(
        reporter, {{"BM_Build20SegmentsOf100Channels", "BM_Reference2000ChannelObjects", 0, 5.0},
                   {"BM_SetCursorFraction20x100", "BM_Reference2000ValueLookups", 0, 0.05},
                   {"BM_BuildTimeBase2000", "BM_Reference2000TimeAtDistance", 0, 0.2}});
    return benchsupport::ExitStatus();
}
