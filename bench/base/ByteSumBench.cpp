// ComputeByteSum over a 256 MB buffer against plain byte-at-a-time loops, in the same run.
// Target: at least 2 GB/s. Prints its speed and its ratio to each reference.

#include "base/CVEKGestioneUtility.h"
#include "support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kBufferBytes = 256u << 20;

const std::vector<unsigned char>& Buffer() {
    static const std::vector<unsigned char> buffer = [] {
        std::vector<unsigned char> b(kBufferBytes);
        std::mt19937 rng(42);
        for (auto& x : b) {
            x = static_cast<unsigned char>(rng());
        }
        return b;
    }();
    return buffer;
}

// The loop as anyone would write it; the compiler may vectorise it at -O3.
uint32_t PlainLoop(const unsigned char* data, std::size_t length) {
    uint32_t sum = 0;
    for (std::size_t i = 0; i < length; ++i) {
        sum += data[i];
    }
    return sum;
}

// The same loop kept to one byte per step.
__attribute__((optimize("no-tree-vectorize"))) uint32_t ByteAtATime(const unsigned char* data,
                                                                    std::size_t length) {
    uint32_t sum = 0;
    for (std::size_t i = 0; i < length; ++i) {
        sum += data[i];
    }
    return sum;
}

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(kBufferBytes));
}

void BM_ComputeByteSum(benchmark::State& state) {
    const auto& b = Buffer();
    for (auto _ : state) {
        uint32_t sum = 0;
        CVEKGestioneUtility::ComputeByteSum(b.data(), b.size(), sum);
        benchmark::DoNotOptimize(sum);
    }
    SetBytes(state);
}

void BM_PlainLoop(benchmark::State& state) {
    const auto& b = Buffer();
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlainLoop(b.data(), b.size()));
    }
    SetBytes(state);
}

void BM_ByteAtATime(benchmark::State& state) {
    const auto& b = Buffer();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ByteAtATime(b.data(), b.size()));
    }
    SetBytes(state);
}

BENCHMARK(BM_ComputeByteSum)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByteAtATime)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    // The buffer is made before any timing starts, and all three sums must agree.
    const auto& b = Buffer();
    uint32_t sum = 0;
    CVEKGestioneUtility::ComputeByteSum(b.data(), b.size(), sum);
    if (sum != PlainLoop(b.data(), b.size()) || sum != ByteAtATime(b.data(), b.size())) {
        std::fprintf(stderr, "sums differ\n");
        return 1;
    }
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    benchsupport::ReportRates(reporter, {{"BM_ComputeByteSum", "BM_PlainLoop", 2000},
                                         {"BM_ComputeByteSum", "BM_ByteAtATime", 2000}});
    return benchsupport::ExitStatus();
}
