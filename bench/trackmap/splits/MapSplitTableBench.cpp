// The split table's fill on the split-times window's largest daily work: five tests of 60 laps
// on a 40-segment map, the best splits over the tests and the last test's table (its tab is the
// one the window selects as it opens), against one plain pass writing the same number of cells
// as "%.3f" texts. Target: the fill within 5 ms; the ratio is shown.

#include "support/BenchMain.h"
#include "trackmap/splits/CMapSplitTable.h"

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kTests = 5;
constexpr int kLaps = 60;
constexpr int kSegments = 40;

std::vector<SMapSplitInput> MakeInputs() {
    std::vector<SMapSplitInput> inputs(kTests);
    for (int k = 0; k < kTests; ++k) {
        SMapSplitInput& in = inputs[static_cast<std::size_t>(k)];
        in.testName = "Test " + std::to_string(k);
        in.bestSplits.assign(kSegments, {});
        for (int i = 0; i < kLaps; ++i) {
            std::uint32_t lapMs = 0;
            for (int j = 0; j < kSegments; ++j) {
                const float s = 1500.0F + static_cast<float>((i * 37 + j * 11 + k * 5) % 400);
                in.times.push_back(s);
                in.deltas.push_back(s - 1500.0F);
                lapMs += static_cast<std::uint32_t>(s);
                auto& best = in.bestSplits[static_cast<std::size_t>(j)];
                if (s < best.timeMs) {
                    best = {i, s};
                }
            }
            in.laps.push_back({1, lapMs, static_cast<std::int16_t>(i + 1), 1, lapMs, "01.10.000"});
            in.timing.push_back(1);
        }
        in.rollingStart = 3 * kSegments + 7;
        in.bestLapNumber = 5;
        in.bestLapRun = 1;
    }
    return inputs;
}

std::vector<CMapSplitTable::Kind> Kinds() {
    std::vector<CMapSplitTable::Kind> kinds;
    for (int j = 0; j < kSegments; ++j) {
        kinds.push_back(static_cast<CMapSplitTable::Kind>(j % 3));
    }
    return kinds;
}

void BM_FillSplitTable(benchmark::State& state) {
    std::vector<SMapSplitInput> inputs = MakeInputs();
    std::vector<const SMapSplitInput*> all;
    for (const SMapSplitInput& in : inputs) {
        all.push_back(&in);
    }
    std::size_t cells = 0;
    for (auto _ : state) {
        CMapSplitTable table(Kinds(), false);
        table.ComputeBestSplits(all);
        table.FillSplitTable(inputs.back());
        cells = table.GetRows().size() * static_cast<std::size_t>(table.GetColumnCount());
        benchmark::DoNotOptimize(table.GetRows().data());
    }
    state.counters["cells"] = static_cast<double>(cells);
}

void BM_FormatCells(benchmark::State& state) {
    // The same table's size: 2 * 60 lap rows, 13 other rows, 43 columns.
    const std::size_t cells = (2 * kLaps + 13) * (kSegments + 3);
    std::vector<std::string> texts(cells);
    for (auto _ : state) {
        std::array<char, 32> buffer{};
        for (std::size_t c = 0; c < cells; ++c) {
            const auto r =
                std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                              1.5 + static_cast<double>(c) * 0.001, std::chars_format::fixed, 3);
            texts[c].assign(buffer.data(), r.ptr);
        }
        benchmark::DoNotOptimize(texts.data());
    }
}

BENCHMARK(BM_FillSplitTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatCells)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    benchsupport::ReportTimes(reporter, {{"BM_FillSplitTable", "BM_FormatCells", 0.0, 5.0}});
    return benchsupport::ExitStatus();
}
