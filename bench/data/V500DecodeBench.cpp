// Decoding version-500 downloads (two passes through the 1 MB window) in MB/s of download,
// against one byte sum over the same bytes; the work memory besides the samples for two
// download sizes. Target: decode at 200 MB/s or more, memory independent of the size.

#include "base/CVEKGestioneUtility.h"
#include "data/CTLXvers500.h"
#include "support/BenchMain.h"
#include "support/DownloadWriter.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// A car logger's one-second cycle: 8 channels at 100 Hz, 4 dampers at 500 Hz, temperatures at
// 10 Hz, 3 at 20 Hz and the battery at 1 Hz (2901 samples), laps of about 90 s.
testsupport::DownloadDescription CarDownload(int cycles) {
    testsupport::DownloadDescription d;
    d.cycles = cycles;
    d.cyclesPerBlock = 4;
    const int rates[20] = {100, 100, 100, 100, 100, 100, 100, 100, 500, 500,
                           500, 500, 10,  10,  10,  10,  20,  20,  20,  1};
    const uint8_t codes[20] = {5, 5, 5, 5, 5, 5, 5, 5, 7, 7, 7, 7, 2, 2, 2, 2, 3, 3, 3, 0};
    uint32_t x = 12345;
    for (int s = 0; s < 20; ++s) {
        testsupport::DownloadSlot slot;
        slot.slot = s;
        slot.category = s == 1 ? 3 : 1;
        slot.rateCode = codes[s];
        slot.name = "Channel" + std::to_string(s);
        slot.perCycle = rates[s];
        slot.samples.resize(static_cast<std::size_t>(rates[s]) * cycles);
        for (uint16_t& v : slot.samples) {
            x = x * 1103515245U + 12345U;
            v = static_cast<uint16_t>((x >> 8) % 0x9000);
        }
        d.slots.push_back(std::move(slot));
    }
    for (int lap = 1; lap * 90 < cycles; ++lap) {
        testsupport::DownloadEvent e;
        e.beforeSample = static_cast<uint64_t>(lap) * 90 * 2901 + 1234;
        e.lapNumber = lap;
        e.timeMs = 90000;
        d.events.push_back(e);
    }
    return d;
}

const std::string& Download(int cycles) {
    static std::map<int, std::string> cache;
    auto it = cache.find(cycles);
    if (it == cache.end()) {
        it = cache.emplace(cycles, testsupport::WriteDownload(CarDownload(cycles))).first;
    }
    return it->second;
}

std::span<const uint8_t> Bytes(const std::string& s) {
    return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

void BM_DecodeFromMemory(benchmark::State& state) {
    const std::string& download = Download(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        CTLX::CTLXvers500 decoder;
        CTLX::CTLXvers500::MemoryInput input(Bytes(download));
        int error = 0;
        if (!decoder.Convert(input, 2, error)) {
            state.SkipWithError("decode failed");
        }
        benchmark::DoNotOptimize(decoder.GetSamples().data());
        state.counters["work_KB"] = static_cast<double>(decoder.GetWorkingBytes()) / 1024.0;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(download.size()));
}

void BM_DecodeFromFile(benchmark::State& state) {
    const std::string& download = Download(static_cast<int>(state.range(0)));
    static testsupport::TempDir dir;
    const std::string path = dir.File("download.bin");
    testsupport::WriteBytes(path, download);
    for (auto _ : state) {
        CTLX::CTLXvers500 decoder;
        CTLX::CTLXvers500::FileInput input;
        if (!input.Open(path, 0)) {
            state.SkipWithError("open failed");
            break;
        }
        int error = 0;
        if (!decoder.Convert(input, 2, error)) {
            state.SkipWithError("decode failed");
        }
        benchmark::DoNotOptimize(decoder.GetSamples().data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(download.size()));
}

// The reference: the least a reader can do, the byte sum of the download read once.
void BM_ByteSum(benchmark::State& state) {
    const std::string& download = Download(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        uint32_t sum = 0;
        CVEKGestioneUtility::ComputeByteSum(download.data(), download.size(), sum);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(download.size()));
}

// 1800 cycles: a 30-minute car session (10 MB); 7200: two hours (42 MB).
BENCHMARK(BM_DecodeFromMemory)->Arg(1800)->Arg(7200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeFromFile)->Arg(1800)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByteSum)->Arg(1800)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    // Freed blocks stay with the process, as in a program that has loaded tests before: every
    // iteration would otherwise map its sample block afresh, and in a virtual machine the page
    // faults of 40 MB take longer than the decode.
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    benchsupport::ReportRates(reporter, {{"BM_DecodeFromMemory/1800", "BM_ByteSum/1800", 200},
                                         {"BM_DecodeFromMemory/7200", "BM_ByteSum/1800", 200},
                                         {"BM_DecodeFromFile/1800", "BM_ByteSum/1800", 200}});
    return benchsupport::ExitStatus();
}
