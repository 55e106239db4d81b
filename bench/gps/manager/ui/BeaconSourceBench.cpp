// The beacon choice by test over 10,000 tests: the dialog opened, its grid filled and sorted by
// test name, against the same opening in the source order (filled without sorting), taken in
// turn. Targets: at most 150 ms of CPU time, and at most 1.5 x the unsorted opening.
// Run it pinned to one core (taskset -c N), offscreen.

#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/ui/CDlg_SelectTlxDbSourceForBeacon.h"
#include "support/BenchMain.h"
#include "support/BenchReport.h"
#include "support/BenchTiming.h"
#include "support/TestsDb.h"
#include "testdb/IDBFileTLX.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>

namespace {

// Times the opening of the beacon dialog on generated rows, sorted and unsorted. The program sets
// up Qt and the manager context, writes driver and track names to a tests database, and hands two
// closures to FastestInTurn; they differ only in the sort column they store in the manager's
// shared grid settings before making the dialog. The exit status is 0 only if the target is met
// and the last dialog showed as many rows as were generated.
constexpr int kBeaconBenchRows = 10000;
constexpr double kBeaconBenchLimitMs = 150.0;

std::map<std::int32_t, STestRow> BeaconBenchRows() {
    // The fixed seed gives the same names at every run with the same standard library, so the sort
    // has the same work to do.
    std::mt19937 random(119);
    std::uniform_int_distribution<int> letter('a', 'z');
    std::map<std::int32_t, STestRow> rows;
    for (std::int32_t code = 1; code <= kBeaconBenchRows; ++code) {
        STestRow& row = rows[code];
        row.code = code;
        for (int i = 0; i < 12; ++i) {
            const char c = static_cast<char>(letter(random));
            row.testName += (i % 3 == 0) ? static_cast<char>(c - 'a' + 'A') : c;
        }
        // Drivers run from 0 to 16 and tracks from 0 to 22, while the inserts in main name 1 to
        // 22: code 34 gets driver 0, for which they add no name.
        row.driverCode = code % 17;
        row.trackCode = code % 23;
        // 7919 shares no factor with 100000, so the 10,000 times are distinct but not in code
        // order: code 1 adds 7919 and code 13 adds 2947.
        row.fileTime = 1600000000 + (code * 7919) % 100000;
        row.folder = "/tests/";
        row.fileName = row.testName + ".tlx";
    }
    return rows;
}

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    // A platform already chosen in the environment is kept. This must come before the
    // QApplication, which picks its platform plugin when it is constructed.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    SGpsManagerContext context;
    context.programFolder = programFolder.Path();
    SetGPSManagerContext(std::move(context));
    const std::map<std::int32_t, STestRow> rows = BeaconBenchRows();
    // The driver and track names come from a tests database, as the dialog reads them.
    std::string drivers = "INSERT INTO TAB_PILOTI (CODICE_PILOTA, NOME_PILOTA) VALUES ";
    std::string tracks = "INSERT INTO TAB_PISTE (CODICE_PISTA, NOME_PISTA) VALUES ";
    for (int i = 1; i < 23; ++i) {
        const std::string separator = i > 1 ? ", " : "";
        drivers += separator + "(" + std::to_string(i) + ", 'Driver " + std::to_string(i) + "')";
        tracks += separator + "(" + std::to_string(i) + ", 'Track " + std::to_string(i) + "')";
    }
    const std::string databaseFolder = programFolder.Path() + "/BeaconBenchTests";
    std::string error;
    IDBFileTLX* database = nullptr;
    try {
        std::filesystem::create_directories(databaseFolder);
        testsupport::BuildTestsDatabase(databaseFolder, {drivers, tracks});
        database = CreateTestDatabase(databaseFolder, "TlxTest_DB_20000", error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (database == nullptr) {
        std::fprintf(stderr, "no tests database: %s\n", error.c_str());
        return 1;
    }
    QWidget owner;
    owner.resize(1000, 800);
    int shownRows = 0;
    // sortColumn is captured by value because it is gone once this call returns, while the closure
    // runs later.
    const auto open = [&](int sortColumn) {
        return [&, sortColumn] {
            // Both closures write to the same settings, so each one sets its column again at every
            // run, before the dialog exists.
            SGpsGridSort& sort = GetGPSManagerGlobal()->GetGridSort();
            sort.testColumn = sortColumn;
            sort.testDescending = false;
            CDlg_SelectTlxDbSourceForBeacon dialog(&owner, database, rows, &owner);
            (void)dialog.CreateChild(CDlg_SelectTlxDbSourceForBeacon::kTemplateId, &owner, nullptr,
                                     1);
            shownRows = static_cast<int>(dialog.GetDisplayOrder().size());
        };
    };
    const std::vector<benchsupport::SFigure> figures =
        benchsupport::FastestInTurn({open(1), open(0)});
    std::printf("%d rows shown\n", shownRows);
    const bool met = benchsupport::Report({"beacon choice by test, 10,000 rows sorted by name",
                                           figures[0] * 1000.0, "ms", kBeaconBenchLimitMs, true,
                                           "the same opening unsorted", figures[1] * 1000.0, 1.5});
    DestroyTestDatabase(database);
    DestroyGPSManagerGlobal();
    return met && shownRows == kBeaconBenchRows ? 0 : 1;
}
