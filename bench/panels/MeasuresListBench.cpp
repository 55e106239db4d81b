// The measures list with 100 measures over 10 shown segments (1,000 channel rows).
//  Refresh: RefreshValues after a cursor move. Reference: a plain loop copying the same 1,000
//  values and texts into a vector after the same move. Target: at most 1 ms and 3 times the
//  reference (it runs on every cursor move).
//  Rebuild: at most 20 ms. Repaint: one full repaint of a 260 x 800 list, at most 10 ms.

#include "EvenLapsSpec.h"

#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "panels/CXListCtrlMisure.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "support/BenchMain.h"
#include "support/app/DocumentHarness.h"
#include "support/panels/PanelTests.h"
#include "support/panels/RecordingPanelDocument.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Times three operations of the measures list: refreshing its values, rebuilding its rows and
// painting it. The fixture makes one test with a channel for each measure, shows its laps as
// segments, fills the list and collects the channels behind its rows. The refresh and its
// reference loop both move the cursors with the clock paused and then read the same channels. main
// owns the fixture and lends it to the benchmarks through g_fixture, which has to be set before
// they run.
constexpr int kMeasures = 100;
constexpr int kSegments = 10;
constexpr int kWidth = 260;
constexpr int kHeight = 800;

// Ten laps of 60 s with the measures' channels.
[[gnu::noinline]] testsupport::SPanelTestSpec Spec() {
    return panelbench::EvenLapsSpec(kSegments, 60000, kMeasures);
}

struct SFixture {
    explicit SFixture(const std::string& folder) : app(folder) {
        IProfile& profile = *app.GetProfile();
        IFinestra* graph = profile.OpenWindow(1);
        profile.GetCurrentLayout()->SetCurrentWindow(graph);
        profile.SetShowMainMeasuresListGroupedByTLX(0);
        const testsupport::SPanelTestSpec spec = Spec();
        CTLX* test =
            doc.AddTest(testsupport::MakePanelTest(app, folder + "/DATA", 1, "bench.tlx", spec));
        // The measures take their names from the spec the test was made from, so each one has a
        // channel of the same name in that test.
        for (const testsupport::SPanelChannel& c : spec.channels) {
            profile.AddMeasure(c.name, SChiaveBase{0, -1}, 0.0F, 100.0F, 1, false, 0.0F, false,
                               0.0F, "rpm", false);
            profile.FindMeasure(c.name)->SetShown(graph, true);
        }
        doc.carryOut = true;
        for (int lap = 0; lap < kSegments; ++lap) {
            (void)doc.ShowLap(test, lap, Notify::No);
        }
        doc.carryOut = false;
        list.resize(kWidth, kHeight);
        list.SetContext(&doc, &profile, profile.GetCurrentLayout());
        list.Rebuild();
        list.show();
        // Handles the events that showing the list has queued, so that they do not fall into the
        // first timed pass.
        QApplication::processEvents();
        // Rows without row data are passed over, which leaves one entry for each channel row: 100
        // measures over 10 segments give 1,000. The pointers are borrowed, not owned.
        for (int row = 0; row < list.GetItemCount(); ++row) {
            if (const CXListCtrlMisure::DATIRIGA* d = list.GetRowData(row)) {
                channels.push_back(d->channel);
            }
        }
    }
    // Moves every shown segment's cursor, to a new place each time.
    void MoveCursor() {
        // The fraction climbs by 0.01 from 0.05 until it has passed 0.9, then starts again at
        // 0.05. It so stays between 0 and 1 and differs from the one before.
        cursor = cursor > 0.9F ? 0.05F : cursor + 0.01F;
        for (int s = 0; s < doc.GetSegmentCount(); ++s) {
            doc.GetSegment(s)->SetCursorFraction(cursor);
        }
    }

    testsupport::HarnessApp app;
    testsupport::RecordingPanelDocument doc;
    CXListCtrlMisure list;
    std::vector<CTLXMisura*> channels;
    float cursor = 0.05F;
};

SFixture* g_fixture = nullptr;

void BM_RefreshValues(benchmark::State& state) {
    for (auto _ : state) {
        // The cursor move is needed to give the list new values, but its cost belongs to neither
        // side of the comparison.
        state.PauseTiming();
        g_fixture->MoveCursor();
        state.ResumeTiming();
        g_fixture->list.RefreshValues();
    }
}

void BM_CopyValues(benchmark::State& state) {
    // Sized once, outside the loop, so that the passes reuse the pairs and the reference is mostly
    // the reading and copying.
    std::vector<std::pair<float, std::string>> copies(g_fixture->channels.size());
    for (auto _ : state) {
        state.PauseTiming();
        g_fixture->MoveCursor();
        state.ResumeTiming();
        for (std::size_t i = 0; i < copies.size(); ++i) {
            const CTLXMisura& channel = *g_fixture->channels[i];
            copies[i].first = channel.GetCurrentValue();
            copies[i].second = channel.GetValueText();
        }
        benchmark::DoNotOptimize(copies.data());
    }
}

void BM_Rebuild(benchmark::State& state) {
    for (auto _ : state) {
        g_fixture->list.Rebuild();
    }
}

void BM_Repaint(benchmark::State& state) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        // render paints into the image before it returns, whereas update() would only queue a
        // paint that the loop never waits for.
        g_fixture->list.render(&image);
    }
}

} // namespace

BENCHMARK(BM_RefreshValues)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopyValues)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // The fixture holds a widget, so it must come after the QApplication; as the later local it is
    // also destroyed first.
    SFixture fixture(programFolder.Path());
    g_fixture = &fixture;
    std::printf("%zu channel rows\n", fixture.channels.size());
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    // The limits are in milliseconds, although the refresh and its reference are shown in
    // microseconds. An empty reference name leaves just the time limit.
    const bool met =
        benchsupport::ReportTimes(reporter, {{"BM_RefreshValues", "BM_CopyValues", 3.0, 1.0},
                                             {"BM_Rebuild", "", 0, 20.0},
                                             {"BM_Repaint", "", 0, 10.0}});
    g_fixture = nullptr;
    return met ? 0 : 1;
}
