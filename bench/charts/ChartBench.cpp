// Speed of the chart engine: the benchmark chart (ChartFixture.h) drawn into a memory context.
// Beside it, in the same run: the same trace segments stroked by QPainter with round caps, the
// same chart through the recording context (the engine's work plus the recording and drawing of
// every call), and through a context on no device (the engine's own work alone).

#include "ChartFixture.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CRecordingDC.h"
#include "support/BenchMain.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QLine>
#include <QPainter>

#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using chartbench::DrawChart;
using chartbench::kGrid;
using chartbench::kHeight;
using chartbench::kWidth;
using chartbench::MakeChart;

// The trace segments the chart draws, as the recording context saw them.
struct SSegments {
    std::vector<std::vector<QLine>> byTrace;
    std::vector<COLORREF> colours;
    std::size_t texts = 0;
};

const SSegments& TraceSegments() {
    static const SSegments segments = [] {
        auto plots = MakeChart();
        std::vector<CPlotLayout> layouts(plots.size());
        CRecordingDC dc(CSize(kWidth, kHeight));
        DrawChart(dc, plots, layouts);
        SSegments s;
        s.texts = dc.RecordsOf(SDrawRecord::Op::DrawText).size() +
                  dc.RecordsOf(SDrawRecord::Op::TextOut).size();
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Line)) {
            if (r.pen.lopnWidth.x != 2 || r.pen.lopnColor == kGrid) {
                continue;
            }
            if (s.colours.empty() || s.colours.back() != r.pen.lopnColor) {
                s.colours.push_back(r.pen.lopnColor);
                s.byTrace.emplace_back();
            }
            s.byTrace.back().emplace_back(r.points[0].x, r.points[0].y, r.points[1].x,
                                          r.points[1].y);
        }
        return s;
    }();
    return segments;
}

void ChartIntoMemoryDC(benchmark::State& state) {
    auto plots = MakeChart();
    std::vector<CPlotLayout> layouts(plots.size());
    CDC memory;
    CBitmap bitmap;
    memory.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&memory, kWidth, kHeight);
    memory.SelectObject(&bitmap);
    for (auto _ : state) {
        DrawChart(memory, plots, layouts);
        benchmark::DoNotOptimize(memory.GetPixel(5, 5));
    }
}

void QPainterTraceSegments(benchmark::State& state) {
    const SSegments& segments = TraceSegments();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(0xFFF0F0F0u);
    QPainter painter(&image);
    for (auto _ : state) {
        for (std::size_t t = 0; t < segments.byTrace.size(); ++t) {
            const COLORREF c = segments.colours[t];
            painter.setPen(QPen(QColor(GetRValue(c), GetGValue(c), GetBValue(c)), 2, Qt::SolidLine,
                                Qt::RoundCap, Qt::RoundJoin));
            painter.drawLines(segments.byTrace[t].data(),
                              static_cast<int>(segments.byTrace[t].size()));
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

void ChartThroughRecordingDC(benchmark::State& state) {
    auto plots = MakeChart();
    std::vector<CPlotLayout> layouts(plots.size());
    CRecordingDC dc(CSize(kWidth, kHeight));
    for (auto _ : state) {
        dc.Clear();
        DrawChart(dc, plots, layouts);
        benchmark::DoNotOptimize(dc.Records().size());
    }
}

// A context on no device: every call returns at once, so this is the engine's own work (layout,
// ticks, formatting, positions) with the measuring of its texts.
void ChartIntoNoDevice(benchmark::State& state) {
    auto plots = MakeChart();
    std::vector<CPlotLayout> layouts(plots.size());
    CDC none;
    for (auto _ : state) {
        DrawChart(none, plots, layouts);
        benchmark::DoNotOptimize(layouts.back().m_rcGraph);
    }
}

} // namespace

BENCHMARK(ChartIntoMemoryDC)->Unit(benchmark::kMillisecond);
BENCHMARK(QPainterTraceSegments)->Unit(benchmark::kMillisecond);
BENCHMARK(ChartThroughRecordingDC)->Unit(benchmark::kMillisecond);
BENCHMARK(ChartIntoNoDevice)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    QGuiApplication app(argc, argv);
    std::size_t segments = 0;
    for (const auto& t : TraceSegments().byTrace) {
        segments += t.size();
    }
    std::printf("a chart: %zu trace segments, %zu texts\n", segments, TraceSegments().texts);
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    benchsupport::ReportTimes(reporter,
                              {{"ChartIntoMemoryDC", "QPainterTraceSegments", 1.0 / 8.0, 5.0},
                               {"ChartThroughRecordingDC", "ChartIntoMemoryDC", 0, 0},
                               {"ChartIntoNoDevice", "ChartIntoMemoryDC", 0, 0}});
    return benchsupport::ExitStatus();
}
