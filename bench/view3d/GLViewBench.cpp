// Speed of the analysis GL view at 1280 × 800 on the offscreen target: two one-hour tracks of
// 72,000 samples in the overview and 10 shown laps of 1,500 samples in mode 4 with the curtain.
// The frame is held to a plain loop that issues the same drawing (strips of the laps with their
// curtains, the overview's strips) straight into the native call layer, and to 120 ms; the pick
// to 15 ms; the colour channel over both tracks to 20 ms and to 3 times a plain loop of
// CTLX::GetChannelValueAtTime over the same times. Run with LP_NUM_THREADS=2, as on CI.

#include "data/CTLX.h"
#include "gps/CGPSTrackDataMap.h"
#include "gps/CGPSTrackDataMng.h"
#include "platform/gl/GLCurrent.h"
#include "platform/gl/IGLApi.h"
#include "platform/gl/native/CGLOffscreenHost.h"
#include "profile/CCanale3D.h"
#include "support/BenchMain.h"
#include "support/HandBuiltTest.h"
#include "view3d/CData3DCurve.h"
#include "view3d/CGLAnalysisDataMng.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLGUIContext_Analysis.h"
#include "view3d/CGLTrajectory.h"
#include "view3d/CGLView_Analysis.h"
#include "view3d/IScene3DDocument.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr std::uint32_t kTrackSamples = 72000; // an hour at 20 Hz
constexpr std::uint32_t kPeriodMs = 50;
constexpr int kLaps = 10;
constexpr std::int32_t kLapSamples = 1500;

// A track of laps round a 1.2 km oval with some height, at 20 Hz.
void AddTrack(CGPSTrackDataMng& gps, std::uint16_t code, double shift) {
    auto track = std::make_unique<CGPSTrackData>(code);
    for (std::uint32_t i = 0; i < kTrackSamples; ++i) {
        // One round takes 1500 samples, or 75 s, so the hour holds 48 rounds and a lap of
        // kLapSamples closes the oval exactly.
        const double a = 2.0 * 3.14159265358979 * i / kLapSamples;
        SGpsSample s;
        s.timeMs = i * kPeriodMs;
        s.posEast = 300.0 * std::cos(a) + shift;
        s.posNorth = 150.0 * std::sin(a) + shift;
        s.posUp = 5.0 + 2.0 * std::sin(3 * a);
        // The position differentiated by the angle, not by time: a vector along the track whose
        // length lies between 150 and 300.
        s.velEast = -300.0 * std::sin(a);
        s.velNorth = 150.0 * std::cos(a);
        track->AddSample(s);
        // The cast keeps the low byte of i, so red repeats every 256 samples: sample 300 gets 44.
        // Neighbouring vertices thus differ in colour, and a strip cannot be drawn in one.
        track->AddColour(GpsColour(static_cast<std::uint8_t>(i), 128, 64, 255));
    }
    // Both calls work on the samples, so they follow the loop. After the insert the map owns the
    // track.
    track->UpdateSamplePeriod();
    track->RebuildFullRange();
    gps.trackMap->Insert(code, std::move(track));
}

// The 3D channel of the benchmark: a test's channel read at each time.
class BenchDocument : public IScene3DDocument {
public:
    bool HasGpsSamples(int id) const override { return gps.HasSamples(id); }
    CGPSTrackDataMng* GetGpsManager() const override { return &gps; }
    CTLX* FindTestById(int) const override { return test.get(); }
    IMisura* Get3DChannelValue(double& value, int, std::uint32_t t) const override {
        // Channel 0 is the only one in the test. The value goes out through the reference even
        // though no measure is returned.
        value = test->GetChannelValueAtTime(0, t);
        return nullptr;
    }
    void Format3DChannelValue(std::string& text, int, std::uint32_t) const override {
        text.clear();
    }
    bool Get3DChannelValues(int, std::span<const std::uint32_t> times,
                            std::vector<float>& values) const override {
        // The name is looked up once for the whole batch, and then there is one read per time,
        // which is just what BM_ValueLoop does. The ratio between the two therefore shows what the
        // scene adds around the reads.
        const int n = test->FindChannelByName("Speed");
        values.resize(times.size());
        for (std::size_t i = 0; i < times.size(); ++i) {
            values[i] = test->GetChannelValueAtTime(n, times[i]);
        }
        return n >= 0;
    }
    bool IsColorPerLap() const override { return false; }
    void UpdateAllViewsPlain() override {}

    // Mutable because the const GetGpsManager has to hand out a pointer through which the tracks
    // can be changed.
    mutable CGPSTrackDataMng gps;
    std::unique_ptr<CTLX> test;
};

// The order of the members matters: the view is declared after the host, legend, display and scene
// it points to, and the scene after the document, so each is destroyed before what it uses.
struct SBench {
    SBench() : host(kWidth, kHeight) {
        AddTrack(document.gps, 1, 0.0);
        AddTrack(document.gps, 2, 20.0);
        testsupport::HandTest t;
        t.testName = "Bench";
        testsupport::HandChannel speed;
        speed.name = "Speed";
        speed.rateCode = 5;
        // 72,000 * 50 / 10 = 360,000 values, one per 10 ms, so the channel lasts as long as the
        // tracks and each sample time has a value.
        speed.samples.resize(kTrackSamples * kPeriodMs / 10);
        for (std::size_t i = 0; i < speed.samples.size(); ++i) {
            // Swings between 50 and 150, the range BM_ApplyColourChannel gives its record.
            speed.samples[i] = static_cast<float>(100.0 + 50.0 * std::sin(i / 500.0));
        }
        t.channels = {speed};
        t.laps = {{kTrackSamples * kPeriodMs, 1, 1}};
        t.runs = {{1}};
        document.test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
        // Kept rather than acted on here; main reads it and ends before any benchmark runs.
        ok = testsupport::FillTest(*document.test, t);

        CGPSTrackData* track = document.gps.trackMap->Find(1);
        for (int k = 0; k < kLaps; ++k) {
            SGpsRangeRequest request;
            request.trackCode = 1;
            request.key = k;
            // Lap k starts at k * 75,000 ms, so lap 9 starts at 675,000 ms. The ten laps follow
            // one another on track 1 and lie over the same oval.
            request.startMs = k * kLapSamples * static_cast<std::int32_t>(kPeriodMs);
            request.lengthMs = kLapSamples * static_cast<std::int32_t>(kPeriodMs);
            ranges.push_back(track->AddRange(request));
        }
        scene = std::make_unique<CGLAnalysisDataMng>(&document, &legend, &display, nullptr);
        scene->RebuildScene();
        for (CGPSTrackRange* range : ranges) {
            CGLTrajectory trajectory(CData3DCurve(range), 0.0, 6.0, true);
            display.AddLapObject(&trajectory);
        }
        SGLViewSetup setup;
        setup.host = &host;
        setup.dataSource = scene.get();
        setup.displayContext = &display;
        setup.overlay = &legend;
        view = std::make_unique<CGLView_Analysis>(setup);
        // A toggle and not a setter: a second call would take the curtain away again.
        scene->ToggleCurtain();
        {
            // GL calls need a current context. The block ends its hold on the host before the view
            // goes on with calls of its own.
            const gl::CScopedHostCurrent current(host);
            view->InitGLState();
        }
        view->Resize(kWidth, kHeight);
        view->ResetZoom();
        view->SetRenderMode(4);
        // A first frame is drawn here, outside the timing, with the size, zoom and mode already
        // set, so that the point below is projected through the view's final set-up.
        view->Redraw();
        (void)host.ProcessPendingFrames();
        // Sample 700 belongs to the first shown lap (0 .. 1499), so the pick is aimed at a drawn
        // lap and not at empty ground.
        const SGpsSample& s = track->samples[700];
        int x = 0;
        int y = 0;
        view->ProjectPoint({s.posEast, s.posNorth, s.posUp}, x, y);
        pickX = x;
        // GL counts rows from the bottom and a window from the top: y = 300 becomes 500.
        pickY = kHeight - y;
        // The times of both tracks in a row, 144,000 in all. They start again from 0 at the second
        // track, so the list as a whole is not sorted.
        for (const auto& [code, tr] : document.gps.trackMap->tracks) {
            for (const SGpsSample& sample : tr->samples) {
                times.push_back(sample.timeMs);
            }
        }
    }

    // The drawing of a frame as a plain loop into the native call layer.
    void PlainFrame() {
        // No matrices are set here: the vertices go through whatever transformation the context
        // holds when the frame is drawn.
        IGLApi& api = gl::Api();
        api.Clear(gl::kColorBufferBit | gl::kDepthBufferBit);
        api.Viewport(0, 0, kWidth, kHeight);
        for (const CGPSTrackRange* range : ranges) {
            const auto& samples = *range->trackSamples;
            const auto& colours = *range->trackColours;
            // Two vertices per sample, one on the ground and one at the track's height, join into
            // a wall: 1500 samples give 3000 vertices and 1499 quads. The factor 6.0 is the one
            // passed to CGLTrajectory, so both frames have walls of the same height.
            api.Begin(gl::kQuadStrip);
            for (std::uint32_t i = range->first; i < range->first + range->count; ++i) {
                api.Color4ub(224, 224, 224, 128);
                api.Vertex3d(samples[i].posEast, samples[i].posNorth, 0.0);
                api.Vertex3d(samples[i].posEast, samples[i].posNorth, samples[i].posUp * 6.0);
            }
            api.End();
            // Set between the two strips because GL does not allow a change of line width between
            // Begin and End.
            api.LineWidth(4.3F);
            api.Begin(gl::kLineStrip);
            for (std::uint32_t i = range->first; i < range->first + range->count; ++i) {
                // The packed colour has red in the lowest byte, then green, then blue. Alpha is
                // not taken from it but fixed at 255.
                const std::uint32_t c = colours[i];
                api.Color4ub(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, 255);
                api.Vertex3d(samples[i].posEast, samples[i].posNorth, samples[i].posUp * 6.0);
            }
            api.End();
        }
        // A corner of 256 x 160 pixels, moved 8 below the lower edge. The strips drawn there hold
        // 144,000 vertices, against 45,000 for the laps and curtains, so the overview carries most
        // of the vertex load.
        api.Viewport(0, -8, kWidth / 5, kHeight / 5);
        api.LineWidth(1.0F);
        for (const auto& [code, track] : document.gps.trackMap->tracks) {
            api.Begin(gl::kLineStrip);
            for (const SGpsSample& s : track->samples) {
                api.Vertex3d(s.posEast, s.posNorth, s.posUp);
            }
            api.End();
        }
        // Waits until GL has carried out the commands; otherwise the loop would time little more
        // than handing them over.
        api.Finish();
    }

    CGLOffscreenHost host;
    BenchDocument document;
    CGLGUIContext_Analysis legend{nullptr};
    CGLDisplayContext display;
    std::unique_ptr<CGLAnalysisDataMng> scene;
    std::vector<CGPSTrackRange*> ranges;
    std::unique_ptr<CGLView_Analysis> view;
    std::vector<std::uint32_t> times;
    int pickX = 0;
    int pickY = 0;
    bool ok = false;
};

// Built on the first call, which main makes once the application object exists.
SBench& Bench() {
    static SBench bench;
    return bench;
}

void BM_RenderScene(benchmark::State& state) {
    SBench& b = Bench();
    for (auto _ : state) {
        b.view->Redraw();
    }
}

void BM_PlainFrame(benchmark::State& state) {
    SBench& b = Bench();
    // The host draws through its callback, so the plain loop takes the view's place in the same
    // target and under the same frame handling.
    b.host.SetFrameCallback([&] { b.PlainFrame(); });
    for (auto _ : state) {
        b.host.RenderNow();
    }
    // Gives the host back to the view. Without it, later redraws, including those of a repeated
    // BM_RenderScene, would run the plain loop.
    b.host.SetFrameCallback([&] { b.view->RenderScene(); });
}

void BM_PickObject(benchmark::State& state) {
    SBench& b = Bench();
    for (auto _ : state) {
        CPoint3D point;
        // The result is handed to DoNotOptimize so that the search cannot be dropped as unused.
        benchmark::DoNotOptimize(b.view->PickObject(point, b.pickX, b.pickY, 5));
    }
}

void BM_ApplyColourChannel(benchmark::State& state) {
    SBench& b = Bench();
    // Made before the loop, so a pass times the colouring of the tracks alone.
    CCanale3D record(50.0F, 150.0F, 1);
    record.SetContinuous(false);
    for (auto _ : state) {
        b.scene->ApplyColourChannel(&record);
    }
}

void BM_ValueLoop(benchmark::State& state) {
    SBench& b = Bench();
    std::vector<float> values(b.times.size());
    for (auto _ : state) {
        // Looked up inside the loop on purpose: the document's batch read also looks the name up
        // at each call, so both sides pay for it once per pass.
        const int n = b.document.test->FindChannelByName("Speed");
        for (std::size_t i = 0; i < b.times.size(); ++i) {
            values[i] = b.document.test->GetChannelValueAtTime(n, b.times[i]);
        }
        benchmark::DoNotOptimize(values.data());
    }
}

// The three GL benchmarks are measured in wall time, because a software renderer may work in
// threads of its own, which the CPU time of the calling thread leaves out. The last two are plain
// computation and keep CPU time.
BENCHMARK(BM_RenderScene)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PickObject)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyColourChannel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueLoop)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    // A platform chosen by the caller is kept. The variable has to be set before the application
    // object is made, since Qt reads it there.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QGuiApplication application(argc, argv);
    // This first use of Bench() builds the whole scene, so it must come after the application
    // object. A failed set-up ends the program with 1, not with timings of an empty target.
    if (!Bench().host.IsAvailable() || !Bench().ok) {
        std::fprintf(stderr, "no offscreen GL target: %s\n", Bench().host.Reason().c_str());
        return 1;
    }
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    // The frame may take 1.25 times the plain one and at most 120 ms, so the ratio is the tighter
    // limit while the plain frame stays under 96 ms. The pick has no reference. The frame and the
    // pick are judged on wall time, to match how they were registered.
    benchsupport::ReportTimes(
        reporter, {{"BM_RenderScene", "BM_PlainFrame", 1.25, 120.0, benchsupport::JudgedOn::Wall},
                   {"BM_PickObject", "", 0, 15.0, benchsupport::JudgedOn::Wall},
                   {"BM_ApplyColourChannel", "BM_ValueLoop", 3.0, 20.0}});
    // Asked for after the report, so that limits missed there can show in the exit code.
    return benchsupport::ExitStatus();
}
