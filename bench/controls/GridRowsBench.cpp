// Growing a six-column grid of mixed cell kinds to 10,000 rows with its kinds kept, against the
// grid base's plain row-count change of the same grid. Target: at most 300 ms.

#include "controls/CVEKGridCtrl.h"
#include "support/BenchMain.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// The grids start with one row, so each timed call adds 9,999 rows.
constexpr int kRows = 10000;
constexpr double kLimitMs = 300.0;

// Both benchmarks call this for a grid of their own, so they start from the same six columns, size
// and visible state, and differ only in the row-count call they time.
std::unique_ptr<CVEKGridCtrl> MakeGrid() {
    auto grid = std::make_unique<CVEKGridCtrl>(1, 0, 1, 0);
    const int kinds[] = {0, 3, 4, 2, 7, 5};
    std::vector<CVEKGridCtrl::SColumnDef> columns;
    for (int kind : kinds) {
        CVEKGridCtrl::SColumnDef d;
        d.headerText = QString("kind %1").arg(kind);
        d.widthWeight = 60;
        d.cellKind = static_cast<std::uint32_t>(kind);
        d.stateValues = {5949695, 16777215, 65535, 16764879, 13158600};
        columns.push_back(d);
    }
    grid->DefineColumns(static_cast<int>(columns.size()), columns.data());
    grid->resize(400, 300);
    grid->show();
    return grid;
}

void BM_SetRowCountKeepKinds(benchmark::State& state) {
    auto grid = MakeGrid();
    for (auto _ : state) {
        grid->SetRowCountKeepKinds(kRows);
        state.PauseTiming();
        // Shrinking back to one row is untimed but necessary: without it, the second iteration
        // would ask for 10,000 rows on a grid that already has them and would measure no growth.
        grid->SetRowCountKeepKinds(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetRowCountKeepKinds)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_SetRowCountPlain(benchmark::State& state) {
    auto grid = MakeGrid();
    for (auto _ : state) {
        grid->SetRowCount(kRows);
        state.PauseTiming();
        grid->SetRowCount(1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetRowCountPlain)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    // The offscreen platform is only a default: a value already in the environment wins. This must
    // come before the QApplication constructor, which picks the platform plugin.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n%d rows:\n", kRows);
    // The benchmark names must match the registered function names. The last value is the limit in
    // milliseconds for the first one.
    benchsupport::ReportTimes(reporter,
                              {{"BM_SetRowCountKeepKinds", "BM_SetRowCountPlain", 0, kLimitMs}});
    return benchsupport::ExitStatus();
}
