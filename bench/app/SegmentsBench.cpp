// The shown segments' hot paths, per call.
//  Cursor: SetCursorFraction through the document on 20 segments of a test with 100 channels,
//  10 views attached. Reference: the segments' own SetCursorFraction loop. Target: at most
//  80 us and 1.5 times the reference (mouse drags and the animation run it per event).
//  Delta curves: ComputeDeltaCurves for 20 distance-base segments. Reference: twenty
//  BuildTimeBase(2000) calls. Target: at most 6 ms and 1.2 times the reference (it runs before
//  nearly every hint).

#include "app/CAnalyzerDoc.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "profile/IFinestra.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisTimeDist.h"
#include "support/BenchMain.h"
#include "support/HandBuiltTest.h"
#include "support/app/DocumentHarness.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace {

constexpr int kSegments = 20;
constexpr int kChannels = 100;
constexpr int kViews = 10;
constexpr std::uint32_t kLapMs = 30'000;

class IdleView : public IDocumentView {
public:
    [[gnu::noinline]] void OnUpdate(IDocumentView* sender, ViewHint hint,
                                    const HintPayload& payload) override {
        benchmark::DoNotOptimize(sender);
        benchmark::DoNotOptimize(hint);
        benchmark::DoNotOptimize(&payload);
    }
};

// Twenty laps of 30 s at 100 m/s with 100 channels at 100 Hz, one segment per lap.
testsupport::HandTest TwentyLaps() {
    testsupport::HandTest t;
    t.testName = "Bench";
    const std::size_t samples = kSegments * kLapMs / 10 + 10;
    for (int c = 0; c < kChannels; ++c) {
        testsupport::HandChannel channel;
        channel.name = "Channel " + std::to_string(c);
        channel.samples.resize(samples);
        for (std::size_t i = 0; i < samples; ++i) {
            channel.samples[i] = static_cast<float>((i * (c + 1)) % 997);
        }
        t.channels.push_back(std::move(channel));
    }
    for (int lap = 0; lap < kSegments; ++lap) {
        // Laps a little apart, so that the gaps are not all zero.
        t.laps.push_back(
            {kLapMs - static_cast<std::uint32_t>(lap) * 10, static_cast<std::int16_t>(lap + 1), 1});
    }
    t.runs = {{1}};
    t.distanceTable.resize(kSegments * kLapMs / 100 + 2);
    for (std::size_t k = 0; k < t.distanceTable.size(); ++k) {
        t.distanceTable[k] = 10.0F * static_cast<float>(k);
    }
    return t;
}

struct SFixture {
    SFixture() : views(kViews) {
        test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
        if (!testsupport::FillTest(*test, TwentyLaps())) {
            throw std::runtime_error("the bench test cannot be filled");
        }
        test->RebuildLapDistances(true);
        list = std::make_unique<CTLXTrattoList>(*test, nullptr);
        CAnalyzerDoc& doc = harness.MakeDocument();
        for (IdleView& view : views) {
            doc.AddView(&view);
        }
        IFinestra* graph = harness.app.GetProfile()->OpenWindow(1);
        graph->GetSettingsMisTimeDist()->SetShowTimeCompare(true);
        for (const LapDistanceEntry& lap : test->GetLapDistanceTable()) {
            doc.GetPlotState().ShownSegments.push_back(
                list->Add(lap.startMs, lap.durationMs, 0.0F, 0.0F, 1.0F, true));
        }
        doc.GetPlotState().PlotBase = data::PlotBase::Distance;
        doc.UpdateAxisExtent();
    }
    testsupport::DocumentHarness harness;
    std::vector<IdleView> views;
    std::unique_ptr<CTLX> test;
    std::unique_ptr<CTLXTrattoList> list;
};

SFixture& Fixture() {
    static SFixture fixture;
    return fixture;
}

void BM_CursorThroughDocument(benchmark::State& state) {
    SFixture& f = Fixture();
    float x = 0.25F;
    for (auto _ : state) {
        x = x == 0.25F ? 0.75F : 0.25F;
        f.harness.Doc().SetCursorFraction(x);
    }
}

void BM_CursorOnTheSegments(benchmark::State& state) {
    SFixture& f = Fixture();
    float x = 0.25F;
    for (auto _ : state) {
        x = x == 0.25F ? 0.75F : 0.25F;
        for (CTLXTratto* segment : f.harness.Doc().GetPlotState().ShownSegments) {
            segment->SetCursorFraction(x);
        }
        benchmark::ClobberMemory();
    }
}

void BM_DeltaCurves(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) {
        f.harness.Doc().ComputeDeltaCurves();
    }
    if (!f.harness.Doc().AreDeltaCurvesValid()) {
        state.SkipWithError("no delta curves were computed");
    }
}

void BM_TwentyTimeBases(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) {
        for (CTLXTratto* segment : f.harness.Doc().GetPlotState().ShownSegments) {
            benchmark::DoNotOptimize(segment->BuildTimeBase(2000).data());
        }
    }
}

BENCHMARK(BM_CursorThroughDocument)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CursorOnTheSegments)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DeltaCurves)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwentyTimeBases)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool kTargets =
    benchsupport::AddTimeTarget(
        {"BM_CursorThroughDocument", "BM_CursorOnTheSegments", 1.5, 0.080}) &&
    benchsupport::AddTimeTarget({"BM_DeltaCurves", "BM_TwentyTimeBases", 1.2, 6.0});

} // namespace
