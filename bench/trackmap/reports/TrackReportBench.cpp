// The track report's rebuild and its cursor repaint on the largest daily work: ten shown laps of
// a 5-km test at 1 kHz on a 5,000-point map of four segments, coloured by channel, one maximum
// per segment and lap (40 flags). The rebuild beside the lookups it cannot avoid (one value per
// point and lap, and one minimum and maximum pass over the ten laps' samples); the cursor
// repaint of a 1280 x 800 window beside one blit of its back buffer. Targets: the rebuild
// within 20 ms and 1.5 times its reference; the repaint within 3 ms.

#include "app/CAnalyzerDoc.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/CImageDC.h"
#include "platform/ui/CCreateContext.h"
#include "profile/CMisura.h"
#include "profile/ICanale3D.h"
#include "profile/IFinestra.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiTrackReport.h"
#include "support/BenchMain.h"
#include "support/ui/BenchFrame.h"
#include "support/ui/WidgetBenchMain.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"
#include "support/TrackMapFile.h"
#include "support/app/DocumentHarness.h"
#include "trackmap/reports/ui/CView_TrackReport.h"
#include "trackmap/reports/ui/CWndTrackReport.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Loads a test and a matching map into a real document, opens the track report on them in an MDI
// frame, and times its rebuild and its cursor repaint, each beside a simpler reference.
// CTrackReportBench does the setting up in its constructor, where the order counts: files first,
// then the test with its samples and distances, the shown laps, the map, the profile's settings
// and last the view, which reads all of these. The benchmarks share one instance through Bench(),
// and main hands over a callback that destroys it.
constexpr int kLaps = 10;
// One point for each metre of the outline, 2 * (1500 + 1000) = 5000, which is also the distance
// covered in a lap. A point's index is therefore its distance in the lap.
constexpr int kPoints = 5000;
constexpr std::uint32_t kLapMs = 100000; // 5 km at 50 m/s
constexpr std::uint32_t kTotalMs = kLaps * kLapMs;
constexpr float kSpeed = 50.0F;
constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// A rectangle of 1500 x 1000 m, one point a metre, in four segments.
void WriteMap(const std::string& folder) {
    testsupport::MapFile map;
    map.name = "Big.mp";
    map.pointCount = kPoints;
    for (int k = 0; k < kPoints; ++k) {
        const float s = static_cast<float>(k);
        map.points.push_back(s < 1500   ? std::pair{s, 0.0F}
                             : s < 2500 ? std::pair{1500.0F, s - 1500.0F}
                             : s < 4000 ? std::pair{4000.0F - s, 1000.0F}
                                        : std::pair{0.0F, 5000.0F - s});
    }
    map.width = 1500.0F;
    map.height = 1000.0F;
    map.segments = {{0, 1500, 0}, {1500, 2500, 1}, {2500, 4000, 0}, {4000, 4999, 2}};
    std::filesystem::create_directories(folder + "/TRACKS");
    testsupport::WriteBytes(folder + "/TRACKS/Big.mp", map.Bytes());
}

// The harness is the first member and so is destroyed last: the main window, with the view inside
// it, goes while the document and profile still exist. The other pointers refer to objects owned
// elsewhere and are not deleted here.
class CTrackReportBench {
public:
    CTrackReportBench() {
        doc = &h.MakeDocument();
        WriteMap(h.folder.Path());
        const std::string folder = h.folder.Path() + "/DATA";
        std::filesystem::create_directories(folder);
        testsupport::TlxFixture f;
        f.header.version = 600;
        f.header.fileName = "big.tlx";
        f.info.testName = "Big";
        for (int l = 0; l < kLaps; ++l) {
            testsupport::FixtureLap lap;
            lap.run = 1;
            lap.number = static_cast<std::int16_t>(l + 1);
            lap.duration = kLapMs;
            lap.enabled = 1;
            f.laps.push_back(lap);
        }
        testsupport::FixtureChannel channel;
        channel.name = "X";
        channel.sensorCode = 1;
        channel.function = 5;
        channel.rateCode = 8; // 1 kHz
        // One sample a millisecond for ten laps of 100 s, and one more for the end: 1,000,001.
        channel.raw.assign(kTotalMs + 1, 0);
        f.channels.push_back(std::move(channel));
        f.runs.resize(1);
        testsupport::FillDerivedFields(f);
        const std::string path = folder + "/big.tlx";
        testsupport::SaveTlx(testsupport::WriteTlx(f), path);
        auto made = std::make_unique<CTLX>(nullptr, h.app.GetProfile(), nullptr, nullptr,
                                           doc->GetFreeTestId());
        int error = 0;
        if (made->Open(path, 1, 0, 0, error, nullptr) == 0) {
            std::fprintf(stderr, "the test did not open: %d\n", error);
            std::exit(2);
        }
        std::span<float> samples = made->GetChannelSamples(0);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            // Swings between 20 and 180, inside the measure's range of 0 to 200. A period is about
            // 9 s, and the shortest segment, 1000 m at 50 m/s, lasts 20 s, so each segment holds
            // whole swings and has a true maximum to flag.
            samples[i] = 100.0F + 80.0F * std::sin(static_cast<float>(i) * 0.0007F);
        }
        std::vector<float>& distances = made->EditDistanceTable();
        // One entry for each 100 ms and one for the end, 10,001 in all, 5 m apart. Entry 1000 is
        // 5,000 m, the end of the first lap, and the last is 50,000 m.
        distances.resize(kTotalMs / 100 + 1);
        for (std::size_t i = 0; i < distances.size(); ++i) {
            distances[i] = kSpeed / 10.0F * static_cast<float>(i);
        }
        // Both steps work from the distances just written, so they follow them, and they come
        // before the test is handed over.
        made->RebuildLapDistances(true);
        made->RebuildLapList();
        // The document owns the test from here on; made is empty, and test is a plain pointer to
        // the same object.
        test = doc->AppendLoadedTest(std::move(made));
        for (int lap = 0; lap < kLaps; ++lap) {
            (void)doc->ShowLap(test, lap, Notify::No);
        }
        if (doc->LoadTrackMap("Big.mp") != 1) {
            std::fprintf(stderr, "the map did not load\n");
            std::exit(2);
        }
        IProfile* profile = h.app.GetProfile();
        window = profile->OpenWindow(9);
        profile->AddMeasure("X", {5, 0}, 0.0F, 200.0F, 1, false, 0.0F, false, 0.0F, "", false);
        auto* measure = dynamic_cast<CMisura*>(profile->FindMeasure("X"));
        (void)measure->SetOrder(window, 0);
        measure->SetWantMax(window, true);
        ISalvaDatiTrackReport* settings = window->GetSettingsTrackReport();
        // The one measure serves as the 3D channel, as the reference and, with the setting below,
        // as the source of the colours.
        settings->Set3DChannel(measure);
        settings->SetMisuraRif(measure);
        settings->SetUsaMisuraPerColore(true);
        bands = measure->GetCanale3D(window);
        // Some room to spare around the view, so that the frame does not cut its size down.
        main.resize(kWidth + 80, kHeight + 120);
        auto* mdi = new QMdiArea(&main);
        main.setCentralWidget(mdi);
        view = benchsupport::OpenInBenchFrame<CView_TrackReport>(*mdi, window, doc);
        // The height of the tabs is added, to leave the full 800 pixels to the drawing below them.
        view->resize(kWidth, kHeight + view->GetTabHeight());
        QApplication::processEvents();
        // The pending resize and show events are handled first, so the view starts with its final
        // size.
        view->OnInitialUpdate();
        QApplication::processEvents();
        view->GetDrawingWindow()->repaint();
    }

    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    CTLX* test = nullptr;
    IFinestra* window = nullptr;
    ICanale3D* bands = nullptr;
    QMainWindow main;
    CView_TrackReport* view = nullptr;
};

// A pointer in a static slot, so that the callback in main can destroy the window and document at
// a chosen moment and not only when the program's statics go.
std::unique_ptr<CTrackReportBench>& Slot() {
    static std::unique_ptr<CTrackReportBench> bench;
    return bench;
}

// Builds the bench when the first benchmark asks for it, before that benchmark's timed loop.
CTrackReportBench& Bench() {
    if (Slot() == nullptr) {
        Slot() = std::make_unique<CTrackReportBench>();
    }
    return *Slot();
}

void TrackReportRecompute(benchmark::State& state) {
    CTrackReportBench& b = Bench();
    for (auto _ : state) {
        b.view->Recompute(CViewBase::kRecomputeAll);
    }
    std::size_t flags = 0;
    // Counted after the loop, as a check that the rebuild did its work: ten laps with one maximum
    // in each of four segments should give 40 flags.
    for (const auto& [segment, calculator] : b.view->GetCalculators()) {
        flags += calculator->GetFlags().size();
    }
    state.counters["laps"] = static_cast<double>(b.view->GetCalculators().size());
    state.counters["flags"] = static_cast<double>(flags);
}

// Makes 10 * 5,000 = 50,000 lookups by distance, then one pass over all the samples for both
// extremes. The samples must not be empty, as the two iterators are read without a test.
void LookupsReference(benchmark::State& state) {
    CTrackReportBench& b = Bench();
    const std::span<const float> samples = b.test->GetChannelSamples(0);
    for (auto _ : state) {
        float sum = 0.0F;
        for (int lap = 0; lap < kLaps; ++lap) {
            for (int k = 0; k < kPoints; ++k) {
                sum += b.test->GetChannelValueAtLapDistance(0, lap, static_cast<float>(k));
            }
        }
        const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(*lo + *hi);
    }
}

void TrackReportRepaintCursors(benchmark::State& state) {
    CTrackReportBench& b = Bench();
    CWndTrackReport& wnd = *b.view->GetDrawingWindow();
    // The window's surface: the paint that the cursor's repaint runs, drawn into it directly
    // (an offscreen window may skip its paints).
    QImage surface(wnd.width(), wnd.height(), QImage::Format_RGB32);
    int step = 0;
    for (auto _ : state) {
        for (int i = 0; i < b.doc->GetSegmentCount(); ++i) {
            // Moves every cursor on each pass, so no two passes in a row draw the same picture.
            // With four segments the first pass sets 0.01 to 0.04; step 100 wraps to 0, and the
            // fraction never reaches 1.
            b.doc->GetSegment(i)->SetCursorFraction(static_cast<float>(++step % 100) / 100.0F);
        }
        b.view->UpdateLegendValues();
        // Set only around the drawing and cleared after it, so that the next pass starts from the
        // same state.
        wnd.SetKeepPositions(true);
        CImageDC dc(surface);
        wnd.DrawWindow(dc);
        wnd.SetKeepPositions(false);
        benchmark::DoNotOptimize(surface.constBits());
    }
    state.counters["flags"] = static_cast<double>(wnd.GetFlags().size());
    // Tells whether the repaints reused the back buffer: a count that grew with the passes would
    // mean that building it was being timed as well.
    state.counters["backBuilds"] = static_cast<double>(wnd.GetBackBufferBuilds());
    state.counters["width"] = wnd.width();
    state.counters["height"] = wnd.height();
}

void BlitReference(benchmark::State& state) {
    QImage back(kWidth, kHeight, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the source is filled once before the loop.
    back.fill(Qt::white);
    QImage window(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        // Made anew on each pass, as in the cursor benchmark, so both times include the cost of
        // the device context.
        CImageDC dc(window);
        (void)dc.DrawImage(CRect(0, 0, kWidth, kHeight), back);
        benchmark::DoNotOptimize(window.constBits());
    }
}

} // namespace

BENCHMARK(TrackReportRecompute)->Unit(benchmark::kMillisecond);
BENCHMARK(LookupsReference)->Unit(benchmark::kMillisecond);
BENCHMARK(TrackReportRepaintCursors)->Unit(benchmark::kMillisecond);
BENCHMARK(BlitReference)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The rebuild is held to a ratio and a time, the repaint to a time alone: a blit does far less
    // than a repaint, so its ratio is left at 0.
    return benchsupport::RunWidgetBenchmarks(
        argc, argv,
        {{"TrackReportRecompute", "LookupsReference", 1.5, 20.0},
         {"TrackReportRepaintCursors", "BlitReference", 0.0, 3.0}},
        [] { Slot().reset(); });
}
