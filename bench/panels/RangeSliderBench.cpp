// The range slider over a one-hour test (30 laps of 2 minutes) with 10 shown measures on a
// 1,000-pixel plot.
//  Rebuild: the background cache drawn again (every thumb drag does it on each mouse move).
//  Reference: the same 10,000 channel lookups (CTLX::GetChannelValueAtTime) and 10,000 LineTo
//  into a memory context. Target: at most 10 ms and 1.5 times the reference.
//  Repaint: a repaint from the cache (bands, labels and close boxes over it), at most 1 ms.

#include "EvenLapsSpec.h"

#include "data/CTLX.h"
#include "panels/CXTLXRangeSlider.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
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
#include <vector>

namespace {

// Times the range slider painting into an image, once with its background cache thrown away before
// every paint and once with the cache kept. The fixture makes a test, shows two of its laps, gives
// the test to the slider and paints it a first time. The reference makes the channel lookups and
// draws the lines itself, in a memory context of the same size. The benchmarks reach the fixture
// through g_fixture, which main sets before the run and clears after it.
constexpr int kLaps = 30;
constexpr int kMeasures = 10;
constexpr int kPlotWidth = 1000;
// The plot is the client less an arrow at each side.
constexpr int kWidth = kPlotWidth + 20;
constexpr int kHeight = 100;

[[gnu::noinline]] testsupport::SPanelTestSpec Spec() {
    // 30 laps of 120,000 ms make the 3,600,000 ms that BM_LookupsAndLines divides over the plot,
    // so the two must change together.
    return panelbench::EvenLapsSpec(kLaps, 120000, kMeasures);
}

struct SFixture {
    explicit SFixture(const std::string& folder) : app(folder), slider(app.GetProfile()) {
        // This state is shared and not part of the slider, so it is set before the slider gets its
        // test and paints.
        data::PlotState().PlotBase = data::PlotBase::Time;
        IProfile& profile = *app.GetProfile();
        IFinestra* graph = profile.OpenWindow(1);
        profile.GetCurrentLayout()->SetCurrentWindow(graph);
        const testsupport::SPanelTestSpec spec = Spec();
        test = doc.AddTest(testsupport::MakePanelTest(app, folder + "/DATA", 1, "bench.tlx", spec));
        for (const testsupport::SPanelChannel& c : spec.channels) {
            profile.AddMeasure(c.name, SChiaveBase{0, -1}, 0.0F, 40000.0F, 1, false, 0.0F, false,
                               0.0F, "V", false);
            profile.FindMeasure(c.name)->SetShown(graph, true);
            // The reference loop looks values up by channel index, so the indexes are found here,
            // outside the timed part.
            channels.push_back(test->FindChannelByName(c.name));
        }
        doc.carryOut = true;
        (void)doc.ShowLap(test, 0, Notify::No);
        (void)doc.ShowLap(test, 10, Notify::No);
        doc.carryOut = false;
        slider.resize(kWidth, kHeight);
        slider.SetTest(&doc, test, &range);
        // The context draws into this image without owning it. dc is declared after target, so it
        // is destroyed before the image goes.
        target = std::make_unique<QImage>(kWidth, kHeight, QImage::Format_RGB32);
        (void)dc.AttachImage(target.get());
        slider.OnPaint(dc);
    }

    testsupport::HarnessApp app;
    testsupport::RecordingPanelDocument doc;
    CXTLXRangeSlider slider;
    SRangeSelection range;
    CTLX* test = nullptr;
    std::vector<int> channels;
    std::unique_ptr<QImage> target;
    CDC dc;
};

SFixture* g_fixture = nullptr;

void BM_RebuildCache(benchmark::State& state) {
    for (auto _ : state) {
        // Without this the paint would take the background from the cache, and the loop would time
        // the same thing as BM_RepaintFromCache.
        g_fixture->slider.InvalidateBackground();
        g_fixture->slider.OnPaint(g_fixture->dc);
    }
}

void BM_LookupsAndLines(benchmark::State& state) {
    CDC memory;
    (void)memory.CreateCompatibleDC(&g_fixture->dc);
    CBitmap bitmap;
    (void)bitmap.CreateCompatibleBitmap(&g_fixture->dc, kWidth, kHeight);
    (void)memory.SelectObject(&bitmap);
    CPen pen(PS_INSIDEFRAME, 1, 0x0000FF);
    (void)memory.SelectObject(&pen);
    const CTLX& test = *g_fixture->test;
    // 3,600 ms a pixel: the last one, x = 999, asks for 3,596,400 ms, still inside the hour.
    const double perPixel = 3600000.0 / kPlotWidth;
    for (auto _ : state) {
        for (const int channel : g_fixture->channels) {
            // Each channel starts a new line at the left edge of the plot, 10 pixels in, which is
            // half of the 20 that kWidth adds.
            memory.MoveTo(10, 50);
            for (int x = 0; x < kPlotWidth; ++x) {
                const float v =
                    test.GetChannelValueAtTime(channel, static_cast<std::uint32_t>(x * perPixel));
                // The remainder keeps the line inside the bitmap for values of 0 or more: y runs
                // from 30 to 99 in a height of 100, and a value of 150 gives 30 + 10 = 40.
                memory.LineTo(10 + x, 30 + static_cast<int>(v) % 70);
            }
        }
    }
}

void BM_RepaintFromCache(benchmark::State& state) {
    // An untimed paint fills the cache first, so the loop does not depend on which benchmark ran
    // before.
    g_fixture->slider.OnPaint(g_fixture->dc);
    for (auto _ : state) {
        g_fixture->slider.OnPaint(g_fixture->dc);
    }
}

} // namespace

BENCHMARK(BM_RebuildCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookupsAndLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepaintFromCache)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    // Made after the QApplication, which its slider needs, and destroyed before it.
    SFixture fixture(programFolder.Path());
    g_fixture = &fixture;
    std::printf("%zu lap cells, %d measures\n", fixture.slider.GetLapCells().size(), kMeasures);
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    const bool met =
        benchsupport::ReportTimes(reporter, {{"BM_RebuildCache", "BM_LookupsAndLines", 1.5, 10.0},
                                             {"BM_RepaintFromCache", "", 0, 1.0}});
    g_fixture = nullptr;
    return met ? 0 : 1;
}
