// Test-file speeds: the record byte sum against memcpy of the same bytes (the sum must keep up
// with a copy), and the generation of the realistic session fixture.

#include "base/CVEKGestioneUtility.h"
#include "support/BenchMain.h"
#include "support/SessionGenerator.h"
#include "support/TlxFixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::vector<unsigned char> Bytes(std::size_t n) {
    std::vector<unsigned char> b(n);
    std::uint32_t x = 12345;
    for (unsigned char& c : b) {
        x = x * 1664525U + 1013904223U;
        c = static_cast<unsigned char>(x >> 24);
    }
    return b;
}

// 1 MB stays in cache (the records of a test); 64 MB is a raw block from memory.
void BM_ByteSum(benchmark::State& state) {
    const std::vector<unsigned char> data = Bytes(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::uint32_t sum = 0;
        CVEKGestioneUtility::ComputeByteSum(data.data(), data.size(), sum);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ByteSum)->Arg(1 << 20)->Arg(64 << 20);

void BM_Memcpy(benchmark::State& state) {
    const std::vector<unsigned char> data = Bytes(static_cast<std::size_t>(state.range(0)));
    std::vector<unsigned char> copy(data.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), data.data(), data.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_Memcpy)->Arg(1 << 20)->Arg(64 << 20);

// The whole road from nothing to the bytes of the 30-minute car session (about 6 M samples).
void BM_GenerateCarSession600(benchmark::State& state) {
    std::uint64_t samples = 0;
    for (auto _ : state) {
        const testsupport::Session s = testsupport::GenerateSession({}, 600);
        const testsupport::TlxImage img = testsupport::WriteTlx(s.fixture);
        benchmark::DoNotOptimize(img.bytes.data());
        samples = s.truth.sampleCount;
    }
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_GenerateCarSession600)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    benchsupport::ReportRates(reporter, {{"BM_ByteSum/1048576", "BM_Memcpy/1048576"},
                                         {"BM_ByteSum/67108864", "BM_Memcpy/67108864"}});
    return benchsupport::ExitStatus();
}
