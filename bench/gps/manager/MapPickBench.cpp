// Speed of the GPS track map's hover pick: the map picks at every mouse move, over the whole
// track it shows. A one-hour track of 28,800 samples (8 Hz) round a 1.2 km oval, shown whole
// with its cursor and a lap-line marker in the GPS manager's display set, at 800 x 600 on the
// offscreen target. The pick (5 pixels at a sample of the track) is held to 30 ms and to 2 times
// one plain frame of the same scene, measured in the same run. Run with LP_NUM_THREADS=2, as on
// CI.

#include "gps/CGPSTrackData.h"
#include "gps/CGPSTrackDataMap.h"
#include "gps/CGPSTrackDataMng.h"
#include "gps/manager/CGPSManagerDoc.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/CGPSShowDataMng.h"
#include "platform/geom3d/CPoint3D.h"
#include "platform/gl/native/CGLOffscreenHost.h"
#include "support/BenchMain.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLView.h"
#include "view3d/GLGUIContext.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr std::uint32_t kTrackSamples = 28800;
constexpr std::uint32_t kPeriodMs = 125;
constexpr std::uint32_t kLapSamples = 480; // a minute a lap

struct SMapBench {
    SMapBench() : host(kWidth, kHeight), doc(platform::WindowHandle{1}) {
        if (!host.IsAvailable()) {
            return;
        }
        auto track = std::make_unique<CGPSTrackData>(1);
        for (std::uint32_t i = 0; i < kTrackSamples; ++i) {
            const double a = 2.0 * 3.14159265358979 * i / kLapSamples;
            SGpsSample s;
            s.timeMs = i * kPeriodMs;
            s.posEast = 300.0 * std::cos(a);
            s.posNorth = 150.0 * std::sin(a);
            s.posUp = 5.0 + 2.0 * std::sin(3 * a);
            s.velEast = -300.0 * std::sin(a);
            s.velNorth = 150.0 * std::cos(a);
            track->AddSample(s);
            track->AddColour(GpsColour(255, 255, 255, 255));
        }
        track->origin = {4398000.0, 720000.0, 4550000.0};
        track->UpdateSamplePeriod();
        track->RebuildFullRange();
        const SGpsSample target = track->samples[1000];
        doc.GetTrackManager().trackMap->Insert(1, std::move(track));
        CGPSShowDataMng& show = doc.GetShowDataMng();
        show.AddLinePoint(4398300.0, 720000.0, 4550000.0);
        show.RebuildTrajectories();
        show.ShowTrackRange(1, 1, 0, static_cast<std::int32_t>(kTrackSamples * kPeriodMs + 1000));
        SGLViewSetup setup;
        setup.host = &host;
        setup.dataSource = &show;
        setup.displayContext = &doc.GetDisplayContext();
        setup.overlay = &doc.GetGuiContext();
        view = std::make_unique<CGLView>(setup);
        {
            const gl::CScopedHostCurrent current(host);
            view->InitGLState();
        }
        view->Resize(kWidth, kHeight);
        view->ResetZoom();
        view->SetRenderMode(4);
        view->SetTopView();
        view->Redraw();
        (void)host.ProcessPendingFrames();
        int x = 0;
        int y = 0;
        view->ProjectPoint({target.posEast, target.posNorth, target.posUp}, x, y);
        pickX = x;
        pickY = kHeight - 1 - y;
        CPoint3D point;
        ok = view->PickObject(point, pickX, pickY, 5) != 0;
    }

    CGLOffscreenHost host;
    CGPSManagerDoc doc;
    std::unique_ptr<CGLView> view;
    int pickX = 0;
    int pickY = 0;
    bool ok = false;
};

SMapBench& Bench() {
    static SMapBench bench;
    return bench;
}

void BM_MapHoverPick(benchmark::State& state) {
    SMapBench& b = Bench();
    for (auto _ : state) {
        CPoint3D point;
        benchmark::DoNotOptimize(b.view->PickObject(point, b.pickX, b.pickY, 5));
    }
}

void BM_MapFrame(benchmark::State& state) {
    SMapBench& b = Bench();
    for (auto _ : state) {
        b.view->Redraw();
    }
}

BENCHMARK(BM_MapHoverPick)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MapFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication application(argc, argv);
    if (!Bench().host.IsAvailable() || !Bench().ok) {
        std::fprintf(stderr, "no offscreen GL target or no hit: %s\n",
                     Bench().host.Reason().c_str());
        return 1;
    }
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    benchsupport::ReportTimes(
        reporter, {{"BM_MapHoverPick", "BM_MapFrame", 2.0, 30.0, benchsupport::JudgedOn::Wall}});
    const int status = benchsupport::ExitStatus();
    Bench().view.reset();
    DestroyGPSManagerGlobal();
    return status;
}
