// The tests browser's first fill: FillTestList over 10,000 tests (lookups of 300 rows each),
// every column sized to its content, then one sort by "File date". Reference: the bare query
// and walk of the same rows through the tests recordset. Target: the whole at most 500 ms.

#include "support/BenchMain.h"
#include "support/BenchReport.h"

#include "controls/CXListCtrl.h"
#include "support/TestsDb.h"
#include "support/app/DocumentHarness.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/ui/CView_DB.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Builds one tests database and one browser view, then times them in two benchmarks that share
// that single fixture. LookupRows and SFixture write the rows as SQL, CreateTestDatabase opens
// them, and the view is made only if that gave a database. Each benchmark first checks the part of
// the fixture it uses and skips with the stored error text if it is null. The QApplication in main
// has to exist before the first benchmark runs, because the fixture makes a widget.
constexpr double kMaxMs = 500.0;

// Returns one INSERT that makes its own rows by recursion: it starts at 1 and adds one while i <
// 299, so the codes are 1 to 299 and code 7 is named 'Name 7'. The arguments are joined into the
// SQL unquoted, so they must be plain identifiers.
std::string LookupRows(const char* table, const char* code, const char* name) {
    return std::string("INSERT INTO ") + table + " (" + code + ", " + name +
           ") WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 299) "
           "SELECT i, 'Name ' || i FROM c";
}

struct SFixture {
    testsupport::DocumentHarness harness;
    IDBFileTLX* db = nullptr;
    std::unique_ptr<CView_DB> view;
    std::string error;

    SFixture() {
        harness.MakeDocument();
        // File dates scattered over the rows, so that the sort has work to do.
        const std::string tests =
            "INSERT INTO TAB_PROVE (CODICE_PROVA, NOME_PROVA, NOME_FILE, PATH_FILE, "
            "DATAORA_FILE, IS_IMPORTATO, CODICE_TIPOPROVA, CODICE_VEICOLO, CODICE_PILOTA, "
            "CODICE_CAMPIONATO, CODICE_PISTA, COMMENTO, DATAORA_PROVA, NUMERO_GIRI_PROVA, "
            "NUMERO_GIRO_BEST, TEMPO_GIRO_BEST, NOME_MAPPA) WITH RECURSIVE c(i) AS (SELECT 1 "
            "UNION ALL SELECT i + 1 FROM c WHERE i < 10000) SELECT i, 'Test ' || i, 'file' || i "
            "|| '.tlx', '/home/user/tests/season/', "
            "datetime('2024-01-01 10:00:00', '+' || ((i * 7919) % 10000) || ' minutes'), 0, "
            "i % 21, i % 300, i % 300, i % 50, i % 300, 'A comment on the test', "
            "'2024-01-01 10:00:00', 20, 1000005, 65000 + i, 'track.map' FROM c";
        // 7919 shares no factor with 10000, so the file dates of the 10,000 tests all differ: row
        // 1 is 7919 minutes after the start, row 2 only 5838.
        testsupport::BuildTestsDatabase(
            harness.folder.Path(),
            {tests, LookupRows("TAB_VEICOLI", "CODICE_VEICOLO", "NOME_VEICOLO"),
             LookupRows("TAB_PILOTI", "CODICE_PILOTA", "NOME_PILOTA"),
             LookupRows("TAB_CAMPIONATI", "CODICE_CAMPIONATO", "NOME_CAMPIONATO"),
             LookupRows("TAB_PISTE", "CODICE_PISTA", "NOME_PISTA")});
        db = CreateTestDatabase(harness.folder.Path(), "TlxTest_DB_20000", error);
        if (db != nullptr) {
            view = std::make_unique<CView_DB>(harness.Doc(), nullptr, nullptr, db);
            view->resize(1000, 700);
            view->OnInitialUpdate();
        }
    }
    ~SFixture() {
        // The view was given the database pointer, so it goes while the database still exists.
        view.reset();
        DestroyTestDatabase(db);
    }
};

SFixture& Fixture() {
    static SFixture fixture;
    return fixture;
}

void BM_BrowserFillSizeAndSort(benchmark::State& state) {
    SFixture& f = Fixture();
    if (!f.view) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    CXListCtrl* list = f.view->GetTestList();
    for (auto _ : state) {
        state.PauseTiming();
        // Emptying the list stays out of the measured time, and every pass starts from no rows.
        list->DeleteAllItems();
        state.ResumeTiming();
        f.view->FillTestList();
        // The widths come from the cell texts, so this has to follow the fill.
        for (int c = 0; c < CView_DB::kTestListColumnCount; ++c) {
            list->SetColumnWidth(c, LVSCW_AUTOSIZE);
        }
        f.view->SortListByColumn(*list, 1, true, testdb::SortKeyKind::Date);
    }
    state.counters["rows"] = static_cast<double>(list->GetItemCount());
}
BENCHMARK(BM_BrowserFillSizeAndSort)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_QueryAndWalk(benchmark::State& state) {
    SFixture& f = Fixture();
    if (f.db == nullptr) {
        state.SkipWithError(f.error.c_str());
        return;
    }
    std::size_t rows = 0;
    for (auto _ : state) {
        STestRow row;
        // Reset on each pass, so that the counter shows the rows of one walk and not their sum.
        rows = 0;
        // The first call starts the query and the later ones step on into the same row; any result
        // other than 1 ends the walk.
        for (int r = f.db->GetRSDbProve()->Query(&row, 0, ""); r == 1;
             r = f.db->GetRSDbProve()->Query(&row, -4, nullptr)) {
            ++rows;
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_QueryAndWalk)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        // Qt picks its platform when the application object is made, so this comes first. A value
        // already set by the caller is kept.
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    const bool met = benchsupport::ReportTimes(
        reporter, {{"BM_BrowserFillSizeAndSort", "BM_QueryAndWalk", 0, kMaxMs}});
    return met ? 0 : 1;
}
