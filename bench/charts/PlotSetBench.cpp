// Speed of a cursor move over the benchmark chart (ChartFixture.h) in a chart set, painted onto a
// full-HD memory context as the views paint: with the back buffer kept, one frame is the copy of
// the buffer and the overlay with a value box of eight rows on each of the six plots, the live
// values moving with the cursor; beside it, in the same run, the frame that renders the charts
// first (the redraw flag set).

#include "ChartFixture.h"
#include "charts/CPlotArea.h"
#include "charts/CPlotSet.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using chartbench::kHeight;
using chartbench::kPlots;
using chartbench::kTraces;
using chartbench::kWidth;

const CRect kChart(0, 0, kWidth, kHeight);

struct SCursorFrames {
    explicit SCursorFrames(bool redraw) : values(static_cast<std::size_t>(kPlots * kTraces)) {
        for (auto& plot : chartbench::MakeChart()) {
            plot->m_bShowValueBox = true;
            plot->SetCursorMarkMode(CPlot::CursorMarkMode::Short);
            for (int t = 0; t < plot->GetChannelCount(); ++t) {
                CChan& trace = *plot->GetChannel(t);
                float& value = values[static_cast<std::size_t>(set.GetPlotCount() * kTraces + t)];
                value = 12.5f * static_cast<float>(t + 1);
                trace.m_pCursorValue = &value;
                trace.m_strName = "Channel " + std::to_string(t + 1);
            }
            set.AddPlot(std::move(plot));
        }
        set.AlignAxisWidths();
        (void)target.CreateCompatibleDC(nullptr);
        (void)bitmap.CreateCompatibleBitmap(&target, kWidth, kHeight);
        (void)target.SelectObject(&bitmap);
        set.Draw(target, kChart, area, kChart); // the buffer exists from the first paint
        set.m_bRedraw = redraw;
    }
    // A cursor step along the graphs, as a mouse drag makes them, with the live values it reads.
    void Frame(int step) {
        set.m_fCursor = static_cast<float>(step % 100) / 100.0f;
        for (std::size_t k = 0; k < values.size(); ++k) {
            values[k] = 12.5f * static_cast<float>(k % kTraces + 1) + set.m_fCursor;
        }
        set.Draw(target, kChart, area, kChart);
    }

    std::vector<float> values;
    CPlotSet set;
    CPlotArea area;
    CBitmap bitmap;
    CDC target;
};

void CursorFrameBufferKept(benchmark::State& state) {
    SCursorFrames frames(false);
    int step = 0;
    for (auto _ : state) {
        frames.Frame(++step);
        benchmark::DoNotOptimize(frames.target.GetPixel(5, 5));
    }
    if (frames.set.GetRenderCount() != 1) {
        state.SkipWithError("a cursor frame rendered the charts");
    }
}

void CursorFrameRendered(benchmark::State& state) {
    SCursorFrames frames(true);
    int step = 0;
    for (auto _ : state) {
        frames.Frame(++step);
        benchmark::DoNotOptimize(frames.target.GetPixel(5, 5));
    }
}

} // namespace

BENCHMARK(CursorFrameBufferKept)->Unit(benchmark::kMillisecond);
BENCHMARK(CursorFrameRendered)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    QGuiApplication app(argc, argv);
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    benchsupport::ReportTimes(reporter,
                              {{"CursorFrameBufferKept", "CursorFrameRendered", 1.0 / 5.0, 0.7}});
    return benchsupport::ExitStatus();
}
