// Math channels: a single-pass formula over 10 M samples against muparser's bulk evaluation of
// the same formula (one thread), the built-in set over a 30-minute test at 100 Hz, and a gear
// channel at 1 kHz over 30 minutes (three passes, inputs smoothed with a half-width of 500).

#include "support/BenchReport.h"

#include "channels/CMatematica.h"
#include "support/FakeMathTest.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>
#include <muParser.h>
#include <omp.h>

#include <cmath>
#include <random>
#include <vector>

using testsupport::FakeMathTest;

namespace {

constexpr const char* kGSum = "sqrt((AccLat^2)+(AccLong^2))";

std::vector<float> Noise(std::size_t n, unsigned seed, float scale) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> dist(0.0f, scale);
    std::vector<float> v(n);
    for (float& x : v) {
        x = dist(rng);
    }
    return v;
}

// A session of laps through six gears: the engine sweeps 4000..9000 rpm in each gear and the
// speed follows the gear's ratio, with a little noise on both; a stop every few minutes.
void AddDrive(FakeMathTest& test, std::size_t n, int32_t periodMs) {
    std::vector<float> rpm(n);
    std::vector<float> speed(n);
    const std::size_t perGear = static_cast<std::size_t>(4000 / periodMs); // 4 s in each gear
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.0f, 1.0f);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t cycle = i / (6 * perGear);
        const int gear = static_cast<int>((i / perGear) % 6) + 1;
        const float phase = static_cast<float>(i % perGear) / static_cast<float>(perGear);
        const bool stopped = cycle % 20 == 19 && gear <= 2;
        const float r = stopped ? 900.0f : 4000.0f + 5000.0f * phase;
        const float ratio = 0.006f + 0.004f * static_cast<float>(gear);
        rpm[i] = r + 20.0f * noise(rng);
        speed[i] = stopped ? 0.0f : ratio * r + 0.2f * noise(rng);
    }
    test.AddRow("Engine", periodMs, rpm);
    test.AddRow("Speed #1", periodMs, speed);
}

void AddLaps(FakeMathTest& test, uint32_t totalMs, uint32_t lapMs) {
    for (uint32_t t = 0; t < totalMs; t += lapMs) {
        test.AddLap(t, std::min(lapMs, totalMs - t));
    }
}

void BM_MathSinglePass(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    testsupport::TempDir dir;
    CMatematica engine(nullptr, dir.Path());
    FakeMathTest test;
    test.AddRow("AccLat", 10, Noise(n, 1, 1.0f));
    test.AddRow("AccLong", 10, Noise(n, 2, 0.7f));
    const int row = test.AddRow("VEK_G_sum", 10, std::vector<float>(n), kGSum);
    // One computation first, as the reference's buffers are also in memory before it runs:
    // the engine keeps its input buffers from one channel to the next.
    if (!engine.CompileForTest(test, row)) {
        state.SkipWithError("formula did not compute");
    }
    for (auto _ : state) {
        if (!engine.CompileForTest(test, row)) {
            state.SkipWithError("formula did not compute");
            break;
        }
        benchmark::DoNotOptimize(test.GetChannelSamples(row));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

void BM_MuparserBulk(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    omp_set_num_threads(1);
    const std::vector<float> lat = Noise(n, 1, 1.0f);
    const std::vector<float> lon = Noise(n, 2, 0.7f);
    std::vector<double> accLat(lat.begin(), lat.end());
    std::vector<double> accLong(lon.begin(), lon.end());
    std::vector<double> out(n);
    mu::Parser parser;
    parser.DefineVar("AccLat", accLat.data());
    parser.DefineVar("AccLong", accLong.data());
    parser.SetExpr(kGSum);
    for (auto _ : state) {
        parser.Eval(out.data(), static_cast<int>(n));
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

void BM_MathDefaultSet(benchmark::State& state) {
    const std::size_t n = 30 * 60 * 100; // 30 minutes at 100 Hz
    testsupport::TempDir dir;
    CMatematica engine(nullptr, dir.Path());
    FakeMathTest test;
    AddDrive(test, n, 10);
    test.AddRow("Speed #2", 10, Noise(n, 3, 1.0f));
    test.AddRow("AccLat", 10, Noise(n, 4, 1.0f));
    test.AddRow("AccLong", 10, Noise(n, 5, 0.7f));
    test.AddRow("Linear Acc.", 10, Noise(n, 6, 0.5f));
    test.AddRow("Lateral acc.", 10, Noise(n, 7, 1.0f));
    test.AddRow("Steer", 10, Noise(n, 8, 30.0f));
    AddLaps(test, 30 * 60 * 1000, 95000);
    std::vector<SCanaleMath> set;
    engine.GetMathChannels(set);
    std::vector<int> rows;
    for (const SCanaleMath& c : set) {
        // At the test's own 100 Hz, ten times the samples of the set's 10 Hz.
        rows.push_back(test.AddRow(c.m_name, 10, std::vector<float>(n), c.m_formula));
    }
    for (auto _ : state) {
        for (int row : rows) {
            if (!engine.CompileForTest(test, row)) {
                state.SkipWithError("a channel of the set did not compute");
                break;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n * rows.size()));
}

void BM_MathGear1kHz(benchmark::State& state) {
    const std::size_t n = 30 * 60 * 1000; // 30 minutes at 1 kHz
    testsupport::TempDir dir;
    CMatematica engine(nullptr, dir.Path());
    FakeMathTest test;
    AddDrive(test, n, 1);
    AddLaps(test, static_cast<uint32_t>(n), 95000);
    const int row =
        test.AddRow("VEK_Gear", 1, std::vector<float>(n), "gear(Engine, Speed #1, 1, 6)");
    for (auto _ : state) {
        if (!engine.CompileForTest(test, row)) {
            state.SkipWithError("gear did not compute");
            break;
        }
        benchmark::DoNotOptimize(test.GetChannelSamples(row));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

} // namespace

BENCHMARK(BM_MathSinglePass)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MuparserBulk)->Arg(10'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MathDefaultSet)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MathGear1kHz)->Unit(benchmark::kMillisecond)->Iterations(2);

// 10 M samples at 20 M samples/s or better: 500 ms.
static const bool kMathTargets =
    benchsupport::AddTimeTarget(
        {"BM_MathSinglePass/10000000", "BM_MuparserBulk/10000000", 3, 500}) &&
    benchsupport::AddTimeTarget({"BM_MathDefaultSet", "", 0, 500}) &&
    benchsupport::AddTimeTarget({"BM_MathGear1kHz", "", 0, 5000});
