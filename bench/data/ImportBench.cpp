// Importing simulator telemetry dumps in MB/s of input (the whole conversion: reading, laps,
// conversions and the atomic, synced write of the test), against reading the same file once.
// Target: 150 MB/s of input or more.

#include "data/CTLXImporter.h"
#include "platform/FileIo.h"
#include "support/BenchMain.h"
#include "support/NktWriter.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <map>
#include <string>

namespace {

testsupport::TempDir& Dir() {
    static testsupport::TempDir dir;
    return dir;
}

// The car session dumped with every channel at hz.
const std::string& DumpPath(std::uint32_t hz) {
    static std::map<std::uint32_t, std::string> paths;
    auto it = paths.find(hz);
    if (it == paths.end()) {
        testsupport::SessionOptions options;
        const auto sim = testsupport::SimulateSession(options);
        testsupport::NktSessionOptions nkt;
        nkt.hz = hz;
        nkt.lapHz = hz;
        const std::string path = Dir().File("dump" + std::to_string(hz) + ".nkt");
        testsupport::WriteBytes(path,
                                testsupport::WriteNkt(testsupport::NktFromSession(*sim, nkt)));
        it = paths.emplace(hz, path).first;
    }
    return it->second;
}

std::int64_t SizeOf(const std::string& path) {
    std::string bytes;
    (void)platform::ReadWholeFile(path, bytes);
    return static_cast<std::int64_t>(bytes.size());
}

void BM_Import(benchmark::State& state) {
    const std::string& input = DumpPath(static_cast<std::uint32_t>(state.range(0)));
    const std::string output = Dir().File("out.tlx");
    for (auto _ : state) {
        CTLXImporter importer(nullptr, nullptr, nullptr, nullptr, 0);
        int flag = 0;
        if (!importer.Convert(input, output, "Bench", flag, nullptr)) {
            state.SkipWithError("import failed");
        }
    }
    state.SetBytesProcessed(state.iterations() * SizeOf(input));
}

// The reference: the input read once, whole.
void BM_ReadInput(benchmark::State& state) {
    const std::string& input = DumpPath(static_cast<std::uint32_t>(state.range(0)));
    std::string bytes;
    for (auto _ : state) {
        if (!platform::ReadWholeFile(input, bytes)) {
            state.SkipWithError("read failed");
        }
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * SizeOf(input));
}

// 100 Hz: a 30-minute session of 12 channels (8 MB); 500 Hz: 40 MB.
BENCHMARK(BM_Import)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadInput)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    // Freed blocks stay with the process (see the decode benchmark).
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    // The import syncs the test it writes: its rate holds on the wall clock.
    benchsupport::ReportRates(
        reporter, {{"BM_Import/100", "BM_ReadInput/100", 150, benchsupport::JudgedOn::Wall},
                   {"BM_Import/500", "BM_ReadInput/500", 150, benchsupport::JudgedOn::Wall}});
    return benchsupport::ExitStatus();
}
