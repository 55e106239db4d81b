// The spectrum's radix-2 transform against FFTW (estimate plan, in-place complex double), and the
// whole spectrum of 65536 samples.

#include "support/BenchReport.h"

#include "channels/CFFT.h"
#include "channels/Radix2Transform.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Times the in-place radix-2 transform and FFTW on identical input, and separately a whole
// spectrum computed by CFFT. The points made here are interleaved real and imaginary doubles, 2 *
// m in all, with imaginary parts 0; the fixed seed gives both transforms the same data. Each
// transform overwrites its input, so both loops restore it with the clock stopped.
std::vector<double> RandomPoints(std::size_t m) {
    std::mt19937 rng(1);
    std::normal_distribution<double> dist(0.0, 1.0);
    std::vector<double> p(2 * m);
    for (std::size_t j = 0; j < m; ++j) {
        p[2 * j] = dist(rng);
        p[2 * j + 1] = 0.0;
    }
    return p;
}

void BM_Radix2Transform(benchmark::State& state) {
    const auto m = static_cast<std::size_t>(state.range(0));
    const std::vector<double> input = RandomPoints(m);
    std::vector<double> work(input.size());
    for (auto _ : state) {
        state.PauseTiming();
        // The sizes already match, so this copies without reallocating and the buffer stays put.
        work = input;
        state.ResumeTiming();
        channels::Radix2TransformInPlace(work.data(), m);
        benchmark::DoNotOptimize(work.data());
    }
}

void BM_FftwInPlace(benchmark::State& state) {
    const auto m = static_cast<std::size_t>(state.range(0));
    const std::vector<double> input = RandomPoints(m);
    auto* work = static_cast<fftw_complex*>(fftw_malloc(sizeof(fftw_complex) * m));
    // Passing work twice makes the plan in-place. FFTW_ESTIMATE picks a plan without running trial
    // transforms, and planning stays outside the timed loop.
    fftw_plan plan =
        fftw_plan_dft_1d(static_cast<int>(m), work, work, FFTW_BACKWARD, FFTW_ESTIMATE);
    for (auto _ : state) {
        state.PauseTiming();
        // fftw_complex is a pair of doubles, real part first, which matches the interleaved layout
        // of input.
        std::copy(input.begin(), input.end(), reinterpret_cast<double*>(work));
        state.ResumeTiming();
        fftw_execute(plan);
        benchmark::DoNotOptimize(work);
    }
    fftw_destroy_plan(plan);
    fftw_free(work);
}

void BM_ComputeSpectrum(benchmark::State& state) {
    const auto n = static_cast<std::size_t>(state.range(0));
    std::mt19937 rng(2);
    std::normal_distribution<float> dist(0.0f, 1.0f);
    std::vector<float> s(n);
    for (float& v : s) {
        v = dist(rng);
    }
    // One object serves all iterations, so its construction is not timed.
    CFFT fft;
    for (auto _ : state) {
        fft.ComputeSpectrum(s.data(), static_cast<int>(n), 10);
        benchmark::DoNotOptimize(fft.GetPower().data());
    }
}

} // namespace

BENCHMARK(BM_Radix2Transform)->Arg(1 << 15)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FftwInPlace)->Arg(1 << 15)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComputeSpectrum)->Arg(65536)->Unit(benchmark::kMillisecond);

// Names carry the argument's value: 1 << 15 is 32768 and 1 << 20 is 1048576. Changing an Arg means
// changing the string too.
static const bool kTargets =
    benchsupport::AddTimeTarget({"BM_Radix2Transform/32768", "BM_FftwInPlace/32768", 8, 0}) &&
    benchsupport::AddTimeTarget({"BM_Radix2Transform/1048576", "BM_FftwInPlace/1048576", 8, 0}) &&
    benchsupport::AddTimeTarget({"BM_ComputeSpectrum/65536", "", 0, 5});
