// Cursor moves as the plots send them: 10,000 hint-1 calls through SendViewHint to 40 views that
// do nothing, and 10,000 plot-cursor hints with the same payload (which must cost no broadcast).
//  Reference: the same 10,000 calls made straight to the 40 views.
//  Target: at most 2 times the reference.

#include "app/CAnalyzerDoc.h"
#include "support/BenchMain.h"
#include "support/app/DocumentHarness.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kCalls = 10'000;
constexpr int kViews = 40;

class IdleView : public IDocumentView {
public:
    // Kept out of line, so that the reference makes real calls, as the document does.
    [[gnu::noinline]] void OnUpdate(IDocumentView* sender, ViewHint hint,
                                    const HintPayload& payload) override {
        benchmark::DoNotOptimize(sender);
        benchmark::DoNotOptimize(hint);
        benchmark::DoNotOptimize(&payload);
    }
};

struct SDocumentWithViews {
    SDocumentWithViews() : views(kViews) {
        CAnalyzerDoc& doc = harness.MakeDocument();
        for (IdleView& view : views) {
            doc.AddView(&view);
        }
    }
    testsupport::DocumentHarness harness;
    std::vector<IdleView> views;
};

SDocumentWithViews& Fixture() {
    static SDocumentWithViews fixture;
    return fixture;
}

void BM_CursorHintThroughDocument(benchmark::State& state) {
    SDocumentWithViews& f = Fixture();
    const SCursorInfo cursor{0.5F, "time 1.000 [s]", "time base"};
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            f.harness.Doc().SendViewHint(nullptr, ViewHint::CursorMoved, &cursor);
        }
    }
}

void BM_CursorHintStraightToViews(benchmark::State& state) {
    SDocumentWithViews& f = Fixture();
    const SCursorInfo cursor{0.5F, "time 1.000 [s]", "time base"};
    const HintPayload payload(&cursor);
    std::vector<IDocumentView*> views;
    for (IdleView& view : f.views) {
        views.push_back(&view);
    }
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            for (IDocumentView* view : views) {
                view->OnUpdate(nullptr, ViewHint::CursorMoved, payload);
            }
        }
    }
}

void BM_RepeatedPlotCursorHint(benchmark::State& state) {
    SDocumentWithViews& f = Fixture();
    const int zoomCursor = 251;
    f.harness.Doc().SendViewHint(nullptr, ViewHint::PlotCursorShape, &zoomCursor);
    for (auto _ : state) {
        for (int i = 0; i < kCalls; ++i) {
            f.harness.Doc().SendViewHint(nullptr, ViewHint::PlotCursorShape, &zoomCursor);
        }
    }
}

BENCHMARK(BM_CursorHintThroughDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CursorHintStraightToViews)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RepeatedPlotCursorHint)->Unit(benchmark::kMillisecond);

[[maybe_unused]] const bool kTargets = benchsupport::AddTimeTarget(
    {"BM_CursorHintThroughDocument", "BM_CursorHintStraightToViews", 2.0, 0.0});

} // namespace
