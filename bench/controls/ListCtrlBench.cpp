// The extended list against a plain QTableWidget holding the same texts: filling 5,000 rows of
// 12 text cells, and one full repaint of a 1280x800 list. Prints each case's time and the ratio
// to its reference.

#include "controls/CXListCtrl.h"
#include "support/BenchMain.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 5000;
constexpr int kColumns = 12;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// Built on the first call and kept for the whole run, 60,000 strings in row order: cell (r, c)
// sits at r * 12 + c. Row 2, column 3 is therefore entry 27 and reads "2.3 s". Both fill functions
// use this same index.
const std::vector<QString>& Texts() {
    static const std::vector<QString> texts = [] {
        std::vector<QString> t;
        t.reserve(kRows * kColumns);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kColumns; ++c) {
                t.push_back(QStringLiteral("%1.%2 s").arg(r).arg(c));
            }
        }
        return t;
    }();
    return texts;
}

std::unique_ptr<CXListCtrl> MakeList() {
    auto list = std::make_unique<CXListCtrl>(0);
    list->resize(kWidth, kHeight);
    for (int c = 0; c < kColumns; ++c) {
        list->InsertColumn(c, QStringLiteral("Column %1").arg(c), LVCFMT_LEFT, 100);
    }
    list->show();
    // Handles the events queued by showing the widget here, so that they do not fall into the
    // caller's timed part.
    QApplication::processEvents();
    return list;
}

// InsertItem both creates the row and sets its first text, so the inner loop starts at column 1. A
// fill is 5,000 inserts plus 55,000 SetCellText calls, and it expects a list whose columns exist
// already.
void FillList(CXListCtrl& list) {
    const std::vector<QString>& texts = Texts();
    for (int r = 0; r < kRows; ++r) {
        list.InsertItem(r, texts[static_cast<std::size_t>(r * kColumns)]);
        for (int c = 1; c < kColumns; ++c) {
            list.SetCellText(r, c, texts[static_cast<std::size_t>(r * kColumns + c)]);
        }
    }
}

// The columns come from the constructor here. The row header and grid lines are switched off so
// that the table does not spend time on them in the comparison.
std::unique_ptr<QTableWidget> MakeTable() {
    auto table = std::make_unique<QTableWidget>(0, kColumns);
    table->resize(kWidth, kHeight);
    table->verticalHeader()->hide();
    table->setShowGrid(false);
    table->show();
    QApplication::processEvents();
    return table;
}

void FillTable(QTableWidget& table) {
    const std::vector<QString>& texts = Texts();
    for (int r = 0; r < kRows; ++r) {
        table.insertRow(r);
        for (int c = 0; c < kColumns; ++c) {
            // The table takes ownership of each item, so nothing here deletes them, and the cost
            // of allocating 60,000 items counts as part of the fill.
            table.setItem(r, c,
                          new QTableWidgetItem(texts[static_cast<std::size_t>(r * kColumns + c)]));
        }
    }
}

void XListInsert(benchmark::State& state) {
    // Builds the shared strings before the loop. Otherwise whichever fill ran first would be
    // charged for formatting them.
    Texts();
    for (auto _ : state) {
        state.PauseTiming();
        auto list = MakeList();
        state.ResumeTiming();
        FillList(*list);
        // Still inside the timed part, so work that the fill only queued, such as layout or paint
        // events, is counted as well.
        QApplication::processEvents();
        state.PauseTiming();
        // Destroying the list explicitly keeps it out of the measurement: at the end of the scope,
        // the timer is already running again.
        list.reset();
        state.ResumeTiming();
    }
}

void TableWidgetInsert(benchmark::State& state) {
    Texts();
    for (auto _ : state) {
        state.PauseTiming();
        auto table = MakeTable();
        state.ResumeTiming();
        FillTable(*table);
        QApplication::processEvents();
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
}

void XListRepaint(benchmark::State& state) {
    auto list = MakeList();
    FillList(*list);
    // The events left over from the fill are handled before the loop, which then times rendering
    // alone.
    QApplication::processEvents();
    // One image of the widget's own size serves all iterations, so its allocation is not timed and
    // the whole widget fits in it.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        list->render(&image);
    }
}

void TableWidgetRepaint(benchmark::State& state) {
    auto table = MakeTable();
    FillTable(*table);
    QApplication::processEvents();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        table->render(&image);
    }
}

} // namespace

BENCHMARK(XListInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(TableWidgetInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(XListRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(TableWidgetRepaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    // Unlike a plain null test, this also treats a variable that is set but empty as missing.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    benchsupport::ReportTimes(reporter, {{"XListInsert", "TableWidgetInsert", 0, 200.0},
                                         {"XListRepaint", "TableWidgetRepaint", 0, 20.0}});
    return benchsupport::ExitStatus();
}
