// Growing a six-column grid of mixed cell kinds to 10,000 rows with its kinds kept, against the
// grid base's plain row-count change of the same grid. Target: at most 300 ms.

#include "controls/CVEKGridCtrl.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr double kLimitMs = 300.0;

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

class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                const std::string name = run.benchmark_name();
                m_ms[name.substr(0, name.find('/'))] =
                    run.GetAdjustedRealTime() *
                    benchmark::GetTimeUnitMultiplier(benchmark::kMillisecond) /
                    benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
    }
    std::map<std::string, double> m_ms;
};

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto kept = reporter.m_ms.find("BM_SetRowCountKeepKinds");
    const auto plain = reporter.m_ms.find("BM_SetRowCountPlain");
    if (kept != reporter.m_ms.end() && plain != reporter.m_ms.end()) {
        std::printf("\nSetRowCountKeepKinds(%d): %.2f ms, plain row count %.2f ms, ratio %.2f, "
                    "limit %.0f ms: %s\n",
                    kRows, kept->second, plain->second, kept->second / plain->second, kLimitMs,
                    kept->second <= kLimitMs ? "met" : "MISSED");
    }
    return 0;
}
