// Showing every lap of a test through the document.
//  ShowAllLaps: 60 laps of a one-hour test with 100 channels, from one shown segment to all.
//  Reference: the same 60 segment creations through the test's segment list alone. Target: at
//  most 1.3 times the reference (the laps panel's "Show All laps" on a long session).

#include "app/CAnalyzerDoc.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "support/BenchMain.h"
#include "support/app/DocumentHarness.h"
#include "support/app/LapsTest.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kLaps = 60;
constexpr std::uint32_t kLapMs = 60'000;

struct SLapsFixture {
    SLapsFixture() {
        harness.MakeDocument();
        testsupport::SLapsTest spec;
        spec.testName = "Hour";
        spec.lapsMs.assign(kLaps, kLapMs);
        spec.extraChannels = 99;
        test = testsupport::LoadLapsTest(harness, "hour.tlx", spec);
    }
    // Back to the first lap alone, as the test was loaded.
    void Reset() {
        test->GetSegmentList()->DeleteAll();
        (void)test->GetSegmentList()->Add(0, kLapMs, 0.0F, 0.0F, 1.0F, true);
        harness.Doc().RebuildSegmentList();
    }
    testsupport::DocumentHarness harness;
    CTLX* test = nullptr;
};

SLapsFixture& LapsFixture() {
    static SLapsFixture fixture;
    return fixture;
}

void BM_ShowAllLaps(benchmark::State& state) {
    SLapsFixture& f = LapsFixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.Reset();
        state.ResumeTiming();
        f.harness.Doc().ShowAllLaps(f.test);
    }
    if (f.test->GetSegmentList()->GetCount() != kLaps) {
        state.SkipWithError("not every lap was shown");
    }
}

void BM_SixtySegmentCreations(benchmark::State& state) {
    SLapsFixture& f = LapsFixture();
    for (auto _ : state) {
        state.PauseTiming();
        f.Reset();
        state.ResumeTiming();
        CTLXTrattoList& list = *f.test->GetSegmentList();
        for (int lap = 1; lap < kLaps; ++lap) {
            const LapDistanceEntry& e =
                f.test->GetLapDistanceTable()[static_cast<std::size_t>(lap)];
            benchmark::DoNotOptimize(list.Add(e.startMs, e.durationMs, 0.0F, 0.0F, 1.0F, true));
        }
    }
}

BENCHMARK(BM_ShowAllLaps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SixtySegmentCreations)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool kTargets =
    benchsupport::AddTimeTarget({"BM_ShowAllLaps", "BM_SixtySegmentCreations", 1.3, 0});

} // namespace
