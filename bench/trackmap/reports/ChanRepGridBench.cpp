// The channel report's values grid repainted whole, as sorting and scrolling repaint it: a
// 40-lap report of 60 statistic columns (six channels, each with all ten statistics) in a
// 1280 x 800 grid rendered into an image of that size, beside a plain QTableWidget of the same
// size holding the same texts (recorded only: the grid also paints bars, frames, bold fonts and
// title rows that the table does not). Target: the repaint within 20 ms of CPU time. Run it
// pinned to one core (taskset -c N).

#include "ChanRepStatistics.h"

#include "data/CTLX.h"
#include "profile/CMisura.h"
#include "profile/CProfile.h"
#include "profile/IFinestra.h"
#include "profile/ISalvaDatiRapportoMisure.h"
#include "support/BenchMain.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"
#include "trackmap/reports/ui/CXListCtrlChanRepValues.h"
#include "trackmap/reports/ui/CXListCtrl_RapportoMisure_Header.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>

#include <cstdio>
#include <memory>
#include <string>

namespace {

// Sets up a values grid and a plain table with the same texts, then times how long each takes to
// render into an image. SChanRepGridBench writes and opens a small test, asks the profile's
// measures for their statistics, lets the header and grid build the report, and copies the
// finished cells into the table. The two benchmarks get it from GridBench(), which makes it at
// first use. It lives in GridSlot() so that main can destroy the widgets before the QApplication.
constexpr int kLaps = 40;
constexpr int kChannels = 6;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr std::uint32_t kLapMs = 60000;
constexpr std::size_t kLapSamples = 600; // 10 Hz

// The header is declared before the grid, which keeps a reference to it, so the grid is destroyed
// first. In the same way the test goes before the profile. The table is a finished copy and needs
// none of the others once built.
struct SChanRepGridBench {
    SChanRepGridBench() {
        window = profile.OpenWindow(10);
        ISalvaDatiRapportoMisure& s = *window->GetSettingsRapportoMisure();
        // With every split view off, the rows come from the laps alone.
        s.SetViewTLXSplitGroupByTheSameLap(false);
        s.SetViewTLXSplitGroupByTheSameSplitNumber(false);
        s.SetViewMAPSplitGroupByTheSameLap(false);
        s.SetViewMAPSplitGroupByTheSameSplitNumber(false);
        s.SetViewStatisticsForEachSplitGroup(false);
        s.SetViewStatisticsForAllSplitGroups(false);
        testsupport::TlxFixture f;
        f.header.version = 600;
        f.header.fileName = "Bench.tlx";
        f.info.testName = "Bench";
        for (int k = 0; k < kLaps; ++k) {
            testsupport::FixtureLap lap;
            lap.number = static_cast<std::int16_t>(k + 1);
            lap.duration = kLapMs;
            f.laps.push_back(lap);
        }
        for (int c = 0; c < kChannels; ++c) {
            testsupport::FixtureChannel channel;
            channel.name = "Ch" + std::to_string(c);
            channel.sensorCode = 1;
            channel.function = 5;
            channel.rateCode = 3;
            channel.raw.resize(kLapSamples * kLaps);
            for (std::size_t i = 0; i < channel.raw.size(); ++i) {
                channel.raw[i] =
                    static_cast<std::uint16_t>((i * static_cast<std::size_t>(7 + c)) % 4000);
            }
            f.channels.push_back(std::move(channel));
        }
        f.runs.resize(1);
        testsupport::FillDerivedFields(f);
        const std::string path = folder.File("Bench.tlx");
        testsupport::SaveTlx(testsupport::WriteTlx(f), path);
        test = std::make_unique<CTLX>(nullptr, &profile, nullptr, nullptr, 0);
        int error = -1;
        if (test->Open(path, 1, 0, 0, error, nullptr) == 0) {
            std::fprintf(stderr, "the test did not open: %d\n", error);
            // Ends the whole program, since neither benchmark has anything to draw without the
            // test.
            std::exit(1);
        }
        for (int c = 0; c < kChannels; ++c) {
            const std::string name = "Ch" + std::to_string(c);
            profile.AddMeasure(name, {0, 0}, 0.0F, 4000.0F, 0, false, 0.0F, false, 0.0F, "", false);
            auto* m = static_cast<CMisura*>(profile.FindMeasure(name));
            (void)m->SetOrder(window, c);
            chanrepbench::WantEveryStatistic(*m, window);
            // Every other channel's maximum as bars.
            m->SetWantMaxHeader(window, c % 2 == 0);
        }
        header = std::make_unique<CXListCtrl_RapportoMisure_Header>(0);
        grid = std::make_unique<CXListCtrlChanRepValues>(*header);
        // Header and grid need each other: the grid takes the header when it is made, and the
        // header gets the grid only here, once both exist. The rebuild further down relies on this
        // link.
        header->Init(window, nullptr, &profile, nullptr, grid.get(), nullptr);
        grid->resize(kWidth, kHeight);
        grid->show();
        (void)grid->Rebuild(test.get());
        // Handles the events left by the show and the rebuild now, before the widths are copied
        // and anything is timed.
        QApplication::processEvents();

        table = std::make_unique<QTableWidget>(grid->GetItemCount(), grid->GetColumnCount());
        table->resize(kWidth, kHeight);
        // Without its own headers the table paints only cells over the whole area.
        table->verticalHeader()->hide();
        table->horizontalHeader()->hide();
        for (int r = 0; r < grid->GetItemCount(); ++r) {
            const ChanRepRow* row = grid->RowOf(r);
            for (int c = 0; c < grid->GetColumnCount(); ++c) {
                table->setColumnWidth(c, grid->GetColumnWidth(c));
                // Not every column need have an entry: a negative index, a row without data or an
                // index past the row's cells leaves the table's cell without an item.
                const int e = header->GetEntryOfColumn(c);
                if (e >= 0 && row != nullptr && e < static_cast<int>(row->cells.size())) {
                    table->setItem(r, c,
                                   new QTableWidgetItem(QString::fromStdString(
                                       row->cells[static_cast<std::size_t>(e)].text)));
                }
            }
        }
        table->show();
        QApplication::processEvents();
    }

    testsupport::TempDir folder;
    CProfile profile{nullptr, nullptr};
    IFinestra* window = nullptr;
    std::unique_ptr<CTLX> test;
    std::unique_ptr<CXListCtrl_RapportoMisure_Header> header;
    std::unique_ptr<CXListCtrlChanRepValues> grid;
    std::unique_ptr<QTableWidget> table;
};

// Holds the bench in a pointer and not as a plain static, because a plain static would be
// destroyed only after main has returned, when the QApplication is already gone.
std::unique_ptr<SChanRepGridBench>& GridSlot() {
    static std::unique_ptr<SChanRepGridBench> bench;
    return bench;
}

// Makes the bench on first use, so it needs a living QApplication. A call after the slot has been
// reset would build a new one.
SChanRepGridBench& GridBench() {
    if (!GridSlot()) {
        GridSlot() = std::make_unique<SChanRepGridBench>();
    }
    return *GridSlot();
}

void ChanRepGridRepaint(benchmark::State& state) {
    SChanRepGridBench& b = GridBench();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        // render() paints the whole widget into the image at once, whether or not the screen would
        // need it, so each pass is a full repaint.
        b.grid->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["rows"] = b.grid->GetItemCount();
    state.counters["entries"] = static_cast<double>(b.header->GetModel().GetEntries().size());
}

void TableWidgetRepaint(benchmark::State& state) {
    SChanRepGridBench& b = GridBench();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        b.table->render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

BENCHMARK(ChanRepGridRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(TableWidgetRepaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    // Has to precede the QApplication, which reads it when made. Unlike a default, it replaces a
    // value that the caller has set.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchsupport::CRecordingReporter reporter;
    const bool ran = benchsupport::RunBenchmarks(argc, argv, reporter);
    // Done before the result is looked at, so that the widgets go before the QApplication on the
    // failing path too.
    GridSlot().reset();
    if (!ran) {
        return 1;
    }
    std::printf("\n");
    benchsupport::ReportTimes(reporter, {{"ChanRepGridRepaint", "TableWidgetRepaint", 0.0, 20.0}});
    return benchsupport::ExitStatus();
}
