// The data export of a long session (20 channels at 100 Hz, 50 laps of 90 s: 450,000 rows, 9
// million values) in the Excel text format and the own CSV format, against formatting as many
// floats with std::to_chars into one buffer written with one call.

#include "data/CTLX.h"
#include "dialogs/CExportCsvWriter.h"
#include "dialogs/CExportTextWriter.h"
#include "platform/FileIo.h"
#include "support/BenchMain.h"
#include "support/HandBuiltTest.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numeric>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int kChannels = 20;
constexpr int kLaps = 50;
constexpr std::uint32_t kLapMs = 90000;
// One sample every 10 ms gives 50 * 90000 / 10 = 450,000 samples per channel. The divisor has to
// agree with the step and the rate set in Request().
constexpr std::size_t kSamples = std::size_t{kLaps} * kLapMs / 10; // 100 Hz

// Request() hands out a raw pointer to the test owned here, so the session must outlive each
// request made from it.
struct SSession {
    SSession() {
        testsupport::HandTest spec;
        spec.testName = "Bench";
        for (int c = 0; c < kChannels; ++c) {
            testsupport::HandChannel channel;
            channel.name = "Channel" + std::to_string(c);
            channel.samples.resize(kSamples);
            // The integer before scaling stays within 0 to 19999, and a float holds its eighths
            // exactly. Sample 1 of channel 1 is (37 + 101) * 0.125 = 17.25; no value exceeds
            // 2499.875.
            for (std::size_t k = 0; k < kSamples; ++k) {
                // Values of a few digits with three decimals, as channels have.
                channel.samples[k] =
                    static_cast<float>((k * 37 + static_cast<std::size_t>(c) * 101) % 20000) *
                    0.125F;
            }
            spec.channels.push_back(std::move(channel));
        }
        for (int l = 0; l < kLaps; ++l) {
            testsupport::HandLap lap;
            lap.durationMs = kLapMs;
            lap.number = static_cast<std::int16_t>(l + 1);
            spec.laps.push_back(lap);
        }
        test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 1);
        // A throw here leaves the static in Session() unconstructed, so no benchmark measures a
        // partly filled test.
        if (!testsupport::FillTest(*test, spec)) {
            throw std::runtime_error("the session does not fit the test");
        }
    }
    dialogs::SExportRequest Request(dialogs::ExportFormat format) const {
        dialogs::SExportRequest r;
        r.test = test.get();
        r.channels.resize(kChannels);
        std::iota(r.channels.begin(), r.channels.end(), 0);
        r.laps.resize(kLaps);
        // These entries run from 0 to 49, while the lap numbers given in the constructor run from
        // 1 to 50.
        std::iota(r.laps.begin(), r.laps.end(), 0);
        r.abscissa = dialogs::ExportAbscissa::Time;
        r.stepMs = 10;
        r.sampleRateHz = 100;
        r.format = format;
        // Each of the two formats used here gets its own file, so the size read after one
        // benchmark is not that of the other's output.
        r.path = dir.File(format == dialogs::ExportFormat::Csv ? "bench.csv" : "bench.xls");
        return r;
    }
    std::unique_ptr<CTLX> test;
    testsupport::TempDir dir;
};

const SSession& Session() {
    // Built on the first call, which each benchmark makes ahead of its timing loop, so filling 9
    // million samples is not part of the measured time.
    static const SSession session;
    return session;
}

void BM_ExportText(benchmark::State& state) {
    const dialogs::SExportRequest r = Session().Request(dialogs::ExportFormat::Excel);
    for (auto _ : state) {
        // Each iteration uses a new writer and writes to the same path; the request is prepared
        // once, outside the timing.
        if (dialogs::CExportTextWriter().Write(r) != dialogs::ExportResult::Written) {
            state.SkipWithError("the export failed");
        }
    }
    // The size of the file left by the last iteration, in millions of bytes, not a total over the
    // iterations.
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(r.path)) / 1e6;
}
BENCHMARK(BM_ExportText)->Unit(benchmark::kMillisecond);

void BM_ExportCsv(benchmark::State& state) {
    const dialogs::SExportRequest r = Session().Request(dialogs::ExportFormat::Csv);
    for (auto _ : state) {
        if (dialogs::CExportCsvWriter().Write(r) != dialogs::ExportResult::Written) {
            state.SkipWithError("the export failed");
        }
    }
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(r.path)) / 1e6;
}
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond);

// The same 9 million values as "%.3f" with to_chars, tab-separated into one buffer, written with
// one call.
void BM_FormatReference(benchmark::State& state) {
    const SSession& s = Session();
    const std::string path = s.dir.File("reference.txt");
    std::vector<std::span<const float>> channels;
    for (int c = 0; c < kChannels; ++c) {
        channels.push_back(s.test->GetChannelSamples(c));
    }
    // 16 characters per value make 144,000,000 bytes. The longest value, "2499.875", takes 8 and
    // its tab one more, so the unchecked tab write below stays inside the buffer.
    std::vector<char> buffer(std::size_t{kChannels} * kSamples * 16);
    std::size_t size = 0;
    for (auto _ : state) {
        char* at = buffer.data();
        char* const end = buffer.data() + buffer.size();
        // Row by row across the channels, so neighbouring values in the text come from different
        // sample arrays.
        for (std::size_t k = 0; k < kSamples; ++k) {
            for (const std::span<const float>& values : channels) {
                at = std::to_chars(at, end, static_cast<double>(values[k]),
                                   std::chars_format::fixed, 3)
                         .ptr;
                *at++ = '\t';
            }
        }
        size = static_cast<std::size_t>(at - buffer.data());
        // The write is inside the timed loop because the exports it is compared with also include
        // theirs.
        if (!platform::WriteFileAtomic(path, std::string_view(buffer.data(), size))) {
            state.SkipWithError("the reference write failed");
        }
    }
    state.counters["MB"] = static_cast<double>(size) / 1e6;
}
BENCHMARK(BM_FormatReference)->Unit(benchmark::kMillisecond);

// Initialising this constant registers both targets before main() runs. The names must match the
// benchmark functions, and 2.0 is the allowed multiple of the reference time.
[[maybe_unused]] const bool kTargets =
    benchsupport::AddTimeTarget({"BM_ExportText", "BM_FormatReference", 2.0}) &&
    benchsupport::AddTimeTarget({"BM_ExportCsv", "BM_FormatReference", 2.0});

} // namespace

int main(int argc, char** argv) {
    return benchsupport::RunWithRegisteredTargets(argc, argv);
}
