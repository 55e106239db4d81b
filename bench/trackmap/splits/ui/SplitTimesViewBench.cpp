// The split-times view's refresh on its largest daily work: five tests of 60 laps on a 40-segment
// map, the last test's tab selected as the view opens it, table mode. Every lap or map change
// refreshes the whole table, so the reference in the same run is what a refresh cannot avoid:
// the five tests' map split computation and one plain pass setting as many cells of a list of
// the same size to fixed texts. Targets (CPU time, pinned to one core, fastest of the rounds):
// the refresh within 60 ms and within 2 x the reference.

#include "app/CAnalyzerDoc.h"
#include "controls/CXListCtrl.h"
#include "data/CTLX.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IFinestra.h"
#include "profile/IProfile.h"
#include "support/BenchMain.h"
#include "support/ui/BenchFrame.h"
#include "support/ui/WidgetBenchMain.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"
#include "support/TrackMapFile.h"
#include "support/app/DocumentHarness.h"
#include "trackmap/CVEKGestioneMappa.h"
#include "trackmap/splits/ui/CView_SplitMappa.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kTests = 5;
constexpr int kLaps = 60;
constexpr int kSegments = 40;
constexpr std::uint32_t kMapPoints = 4000; // one point a metre

// A test of laps of about 70 s whose speed varies within each lap and from lap to lap, so that
// every lap has its own split times.
std::string WriteTest(const std::string& folder, int index) {
    testsupport::TlxFixture f;
    f.header.version = 600;
    f.header.fileName = "bench" + std::to_string(index) + ".tlx";
    f.header.dateText = "12-05-2024 10:30:00";
    f.info.testName = "Test " + std::to_string(index + 1);
    std::vector<std::uint16_t> speed;
    for (int l = 0; l < kLaps; ++l) {
        const std::uint32_t ms = 70000U + static_cast<std::uint32_t>((l * 37 + index * 11) % 900);
        testsupport::FixtureLap lap;
        lap.run = 1;
        lap.number = static_cast<std::int16_t>(l + 1);
        lap.duration = ms;
        f.laps.push_back(lap);
        for (std::uint32_t i = 0; i < ms / 10; ++i) {
            speed.push_back(static_cast<std::uint16_t>(30 + (i / 50 + l * 3 + index) % 13));
        }
    }
    speed.push_back(36);
    testsupport::FixtureChannel channel;
    channel.name = "Speed";
    channel.sensorCode = 1;
    channel.category = 3;
    channel.rateCode = 5; // 100 Hz
    channel.raw = std::move(speed);
    f.channels.push_back(std::move(channel));
    f.runs.resize(1);
    testsupport::FillDerivedFields(f);
    const std::string path = folder + "/" + f.header.fileName;
    testsupport::SaveTlx(testsupport::WriteTlx(f), path);
    return path;
}

class CSplitsWorkspace {
public:
    CSplitsWorkspace() {
        doc = &h.MakeDocument();
        const std::string data = h.folder.Path() + "/DATA";
        std::filesystem::create_directories(data);
        for (int k = 0; k < kTests; ++k) {
            auto made = std::make_unique<CTLX>(h.app.GetVehicleTypeSetting(), h.app.GetProfile(),
                                               h.app.GetUnitsManager(), h.app.GetMathEngine(), k);
            int error = 0;
            if (made->Open(WriteTest(data, k), 1, 0, 0, error, h.app.GetVehicleTypeSetting()) ==
                    0 ||
                !made->BuildDistanceTable()) {
                std::fprintf(stderr, "test %d did not open: %d\n", k, error);
                std::exit(2);
            }
            tests.push_back(doc->AppendLoadedTest(std::move(made)));
        }
        const std::string tracks = platform::ProgramFolder() + "/TRACKS";
        std::filesystem::create_directories(tracks);
        testsupport::MapFile map =
            testsupport::RectangleMap(1200.0F, 800.0F, kMapPoints, kSegments);
        testsupport::WriteBytes(tracks + "/Bench.mp", map.Bytes());
        if (doc->LoadTrackMap("Bench.mp") != 1 ||
            static_cast<int>(doc->GetMapManager().GetSegments().size()) != kSegments) {
            std::fprintf(stderr, "the map did not load\n");
            std::exit(2);
        }

        main.resize(1300, 900);
        auto* mdi = new QMdiArea(&main);
        main.setCentralWidget(mdi);
        view = benchsupport::OpenInBenchFrame<CView_SplitMappa>(
            *mdi, h.app.GetProfile()->OpenWindow(7), doc);
        view->resize(1200, 800);
        view->OnInitialUpdate();
        QApplication::processEvents();
        CXListCtrl& shown = *view->GetList();
        rows = shown.GetItemCount();
        columns = shown.GetColumnCount();
        // The last test's table: its lap rows at least, a column per segment and four more.
        if (view->GetSelectedTabTest() != tests.back() || rows < kLaps ||
            columns != kSegments + 3) {
            std::fprintf(stderr, "the view shows %d rows and %d columns of %s\n", rows, columns,
                         view->GetSelectedTabTest() == tests.back() ? "the last test"
                                                                    : "another tab");
            std::exit(2);
        }

        // The reference's list: as many rows and columns, made once.
        plain = new CXListCtrl(DEFAULT_CHARSET, &main);
        plain->resize(1200, 800);
        for (int c = 0; c < columns; ++c) {
            (void)plain->InsertColumn(c, QString(), LVCFMT_RIGHT, 50);
        }
        for (int r = 0; r < rows; ++r) {
            (void)plain->InsertItem(r, QString());
        }
    }

    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    std::vector<CTLX*> tests;
    QMainWindow main;
    CView_SplitMappa* view = nullptr;
    CXListCtrl* plain = nullptr; // a child of main
    int rows = 0;
    int columns = 0;
};

// Made on first use; gone before the application object.
std::unique_ptr<CSplitsWorkspace>& WorkspaceSlot() {
    static std::unique_ptr<CSplitsWorkspace> workspace;
    return workspace;
}

CSplitsWorkspace& Workspace() {
    if (WorkspaceSlot() == nullptr) {
        WorkspaceSlot() = std::make_unique<CSplitsWorkspace>();
    }
    return *WorkspaceSlot();
}

void BM_RefreshAll(benchmark::State& state) {
    CSplitsWorkspace& w = Workspace();
    for (auto _ : state) {
        w.view->RefreshAll();
    }
    state.counters["rows"] = w.view->GetList()->GetItemCount();
    state.counters["columns"] = w.view->GetList()->GetColumnCount();
}

void BM_SectorsAndListWrites(benchmark::State& state) {
    CSplitsWorkspace& w = Workspace();
    // Two texts in turn, so that every pass really changes every cell (the list skips a text
    // that a cell already holds).
    const QString texts[2] = {QStringLiteral("12.345"), QStringLiteral("54.321")};
    int pass = 0;
    for (auto _ : state) {
        for (CTLX* test : w.tests) {
            benchmark::DoNotOptimize(test->ComputeMapSectors());
        }
        const QString& text = texts[pass++ % 2];
        for (int r = 0; r < w.rows; ++r) {
            for (int c = 0; c < w.columns; ++c) {
                benchmark::DoNotOptimize(w.plain->SetCellText(r, c, text));
            }
        }
    }
}

BENCHMARK(BM_RefreshAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SectorsAndListWrites)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::PinToOneCore();
    return benchsupport::RunWidgetBenchmarks(
        argc, argv, {{"BM_RefreshAll", "BM_SectorsAndListWrites", 2.0, 60.0}},
        [] { WorkspaceSlot().reset(); });
}
