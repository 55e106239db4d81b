// Histogram computations against GSL's increments of the same uniform bins.

#include "support/BenchReport.h"

#include "channels/CIstogramma.h"

#include <benchmark/benchmark.h>
#include <gsl/gsl_histogram.h>
#include <gsl/gsl_histogram2d.h>

#include <random>
#include <vector>

namespace {

constexpr std::size_t kSamples = 10'000'000;
constexpr std::size_t kPairs = 2'000'000;

// Seed 1 has its own cached vector and any other seed shares the second one, so two sets can be
// held at once. A slot is refilled only when its size differs from n, and that changes the vector
// behind references handed out earlier, so each benchmark fetches its own at the start. The
// generator is seeded again for a refill, which makes equal n and seed give equal samples. With
// mean 50 and deviation 30, about one sample in ten lies outside 0..100.
const std::vector<float>& Samples(std::size_t n, unsigned seed) {
    static std::vector<float> x;
    static std::vector<float> y;
    std::vector<float>& v = seed == 1 ? x : y;
    if (v.size() != n) {
        std::mt19937 rng(seed);
        std::normal_distribution<float> dist(50.0f, 30.0f);
        v.resize(n);
        for (float& s : v) {
            s = dist(rng);
        }
    }
    return v;
}

void BM_HistogramCompute(benchmark::State& state) {
    const std::vector<float>& v = Samples(kSamples, 1);
    CIstogramma h(50, 0);
    for (auto _ : state) {
        h.Compute(v.data(), static_cast<int>(v.size()), 10, 50, 0.0f, 100.0f, true);
        benchmark::DoNotOptimize(h.GetMaxPercent());
    }
}

void BM_GslHistogramIncrement(benchmark::State& state) {
    const std::vector<float>& v = Samples(kSamples, 1);
    gsl_histogram* g = gsl_histogram_alloc(50);
    // The allocation leaves the bin edges unset. Uniform edges make each bin 2 wide, so 37.5
    // counts in bin 18, which covers 36 up to but not including 38.
    gsl_histogram_set_ranges_uniform(g, 0.0, 100.0);
    for (auto _ : state) {
        // Without the reset, counts would add up from round to round; its cost is part of the
        // measured time.
        gsl_histogram_reset(g);
        for (float s : v) {
            gsl_histogram_increment(g, s);
        }
        benchmark::DoNotOptimize(g->bin);
    }
    gsl_histogram_free(g);
}

void BM_HistogramCompute2D(benchmark::State& state) {
    const std::vector<float>& x = Samples(kPairs, 1);
    const std::vector<float>& y = Samples(kPairs, 2);
    CIstogramma h(60, 60);
    for (auto _ : state) {
        // Set again each round, so every call starts from 0..100 whatever it does with these
        // variables.
        float xl = 0, xh = 100, yl = 0, yh = 100;
        h.Compute2D(x.data(), y.data(), static_cast<int>(kPairs), 10, 60, 60, xl, xh, yl, yh,
                    false);
        benchmark::DoNotOptimize(h.GetRowMax(30));
    }
}

void BM_GslHistogram2DIncrement(benchmark::State& state) {
    const std::vector<float>& x = Samples(kPairs, 1);
    const std::vector<float>& y = Samples(kPairs, 2);
    gsl_histogram2d* g = gsl_histogram2d_alloc(60, 60);
    gsl_histogram2d_set_ranges_uniform(g, 0.0, 100.0, 0.0, 100.0);
    for (auto _ : state) {
        gsl_histogram2d_reset(g);
        for (std::size_t i = 0; i < kPairs; ++i) {
            gsl_histogram2d_increment(g, x[i], y[i]);
        }
        benchmark::DoNotOptimize(g->bin);
    }
    gsl_histogram2d_free(g);
}

} // namespace

BENCHMARK(BM_HistogramCompute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GslHistogramIncrement)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistogramCompute2D)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GslHistogram2DIncrement)->Unit(benchmark::kMillisecond);

// The initializer runs before main; && means the second target is added only if the first call
// returns true.
static const bool kTargets =
    benchsupport::AddTimeTarget({"BM_HistogramCompute", "BM_GslHistogramIncrement", 2, 100}) &&
    benchsupport::AddTimeTarget({"BM_HistogramCompute2D", "BM_GslHistogram2DIncrement", 0, 150});
