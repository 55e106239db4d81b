// Moving average (against the plain one-output-at-a-time sum) and spike removal.

#include "support/BenchReport.h"

#include "channels/CPolyFit.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Times MovingAverage against a direct summation, and PolyFitSmooth on its own, over seeded random
// series. Every filter works in place, so each iteration first copies the untouched input back
// with the clock stopped; otherwise later rounds would smooth data that is already smooth. The
// fixed seed gives both moving averages the same values for a given length.
std::vector<float> Series(std::size_t n) {
    std::mt19937 rng(3);
    std::normal_distribution<float> dist(0.0f, 1.0f);
    std::vector<float> s(n);
    for (float& v : s) {
        v = dist(rng);
    }
    return s;
}

// The same sums written one output at a time: what the vectorised form is measured against.
void PlainMovingAverage(float* s, int n, int k, std::vector<float>& out) {
    // Starting from a copy leaves the first and last k samples as they were, since the loop never
    // reaches them.
    out.assign(s, s + n);
    // Only full windows are averaged: n = 10 and k = 2 give i from 2 to 7, each sum divided by 5.
    // If n is below 2k + 1 the loop does not run.
    for (int i = k; i <= n - k - 1; ++i) {
        float sum = s[i];
        for (int j = 1; j <= k; ++j) {
            // Reads come from s and results go to out, so no average includes an already averaged
            // neighbour.
            sum += s[i - j];
            sum += s[i + j];
        }
        out[static_cast<std::size_t>(i)] = sum / static_cast<float>(2 * k + 1);
    }
    std::copy(out.begin(), out.end(), s);
}

void BM_MovingAverage(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto k = static_cast<int>(state.range(1));
    const std::vector<float> input = Series(n);
    std::vector<float> s;
    for (auto _ : state) {
        state.PauseTiming();
        s = input;
        state.ResumeTiming();
        MovingAverage(s.data(), static_cast<int>(n), k);
        benchmark::DoNotOptimize(s.data());
    }
}

void BM_PlainMovingAverage(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const auto k = static_cast<int>(state.range(1));
    const std::vector<float> input = Series(n);
    std::vector<float> s;
    // Kept outside the loop so its storage is reused; only the first timed call has to allocate
    // it.
    std::vector<float> out;
    for (auto _ : state) {
        state.PauseTiming();
        s = input;
        state.ResumeTiming();
        PlainMovingAverage(s.data(), static_cast<int>(n), k, out);
        benchmark::DoNotOptimize(s.data());
    }
}

void BM_PolyFitSmooth(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    const std::vector<float> input = Series(n);
    std::vector<float> s;
    for (auto _ : state) {
        state.PauseTiming();
        s = input;
        state.ResumeTiming();
        PolyFitSmooth(s.data(), static_cast<int>(n), 7, 2, 2.0f);
        benchmark::DoNotOptimize(s.data());
    }
}

} // namespace

// The arguments are length and half-width k, so the windows span 11 and 1001 samples. The plain
// version must use the same pairs to be comparable.
BENCHMARK(BM_MovingAverage)
    ->Args({10'000'000, 5})
    ->Args({1'800'000, 500})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainMovingAverage)
    ->Args({10'000'000, 5})
    ->Args({1'800'000, 500})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolyFitSmooth)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The && chain registers from left to right and continues only while AddTimeTarget returns true.
// Both arguments appear in the names, joined by slashes.
static const bool kTargets =
    benchsupport::AddTimeTarget(
        {"BM_MovingAverage/10000000/5", "BM_PlainMovingAverage/10000000/5", 0, 100}) &&
    benchsupport::AddTimeTarget(
        {"BM_MovingAverage/1800000/500", "BM_PlainMovingAverage/1800000/500", 0, 1000}) &&
    benchsupport::AddTimeTarget({"BM_PolyFitSmooth/1000000", "", 0, 500});
