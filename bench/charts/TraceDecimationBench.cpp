// Speed of a trace drawn per pixel column: the smallest and largest sample of each of 1600
// columns over an hour of a 1 kHz channel, answered from the channel's min/max summary, against
// a walk over every sample of the same columns in the same run (plain, and with the summary's
// vector kernel). Beside them: building the
// summary (once per channel and change of its samples) and the whole trace of a segment
// (its column times through the segment's axis, the columns, the arrays handed to the trace);
// and that trace drawn by the chart engine into a 1600 x 1000 plot beside every sample of the
// hour drawn as one QPainter polyline into the same rectangle.
//
// The whole plot's drawing is held to its ratio against QPainter; the 0.15 ms limit is held by
// the trace's own drawing: the plot with the trace less the same plot (scales, x range, pen)
// with none, in the same run. A third to a half of the whole plot's time is its background, a
// fill of every pixel of the 1601 x 1002 image, which no way of drawing a trace can take away.

#include "charts/CChan.h"
#include "charts/CPlot.h"
#include "charts/CPlotLayout.h"
#include "charts/TraceArrays.h"
#include "charts/TraceDecimation.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "data/SampleSummary.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "support/BenchMain.h"
#include "support/HandBuiltTest.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPointF>

#include <cmath>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kColumns = 1600;
constexpr std::uint32_t kHourMs = 3600000;

// A channel as a lap makes it: 40 laps of 90 s, a swing of +-40 a lap with noise of 0.5.
const std::vector<float>& Hour() {
    static const std::vector<float> samples = [] {
        std::mt19937 gen(3);
        std::normal_distribution<float> noise(0.0F, 0.5F);
        std::vector<float> s(kHourMs + 1);
        for (std::size_t k = 0; k < s.size(); ++k) {
            const double lap = static_cast<double>(k % 90000) / 90000.0;
            s[k] = static_cast<float>(40.0 * std::sin(6.283185307179586 * 3.0 * lap) +
                                      15.0 * std::sin(6.283185307179586 * 7.0 * lap)) +
                   noise(gen);
        }
        return s;
    }();
    return samples;
}

// Column j from window fraction (j - 0.5) / kColumns, as the engine rounds.
const std::vector<std::size_t>& Bounds() {
    static const std::vector<std::size_t> bounds = [] {
        std::vector<std::size_t> b;
        const std::size_t n = Hour().size();
        for (int j = 0; j <= kColumns; ++j) {
            const double edge =
                j == 0 ? 0.0 : (j == kColumns ? n : (n - 1) * (2.0 * j - 1) / (2.0 * kColumns));
            b.push_back(static_cast<std::size_t>(std::ceil(edge)));
        }
        return b;
    }();
    return bounds;
}

const data::CSampleSummary& Summary() {
    static const data::CSampleSummary summary(Hour());
    return summary;
}

void ColumnsFromSummary(benchmark::State& state) {
    const std::vector<float>& s = Hour();
    for (auto _ : state) {
        const charts::SDecimatedTrace t = charts::DecimateColumns(s, Summary(), Bounds(), 0, 2000);
        benchmark::DoNotOptimize(t.y.data());
    }
}

// The smallest and largest of each column by a walk over all of its samples.
void ColumnsByEverySample(benchmark::State& state) {
    const std::vector<float>& s = Hour();
    const std::vector<std::size_t>& b = Bounds();
    std::vector<data::SSampleRange> out(kColumns);
    for (auto _ : state) {
        for (int j = 0; j < kColumns; ++j) {
            data::SSampleRange r;
            for (std::size_t k = b[j]; k < b[j + 1]; ++k) {
                r.Add(s[k]);
            }
            out[static_cast<std::size_t>(j)] = r;
        }
        benchmark::DoNotOptimize(out.data());
    }
}

// The same walk with the summary's own vector kernel: the fastest a walk over every sample goes.
void ColumnsByEverySampleVectorised(benchmark::State& state) {
    const std::vector<float>& s = Hour();
    const std::vector<std::size_t>& b = Bounds();
    std::vector<data::SSampleRange> out(kColumns);
    for (auto _ : state) {
        for (int j = 0; j < kColumns; ++j) {
            out[static_cast<std::size_t>(j)] =
                data::RangeOfSamples(s.data() + b[j], b[j + 1] - b[j]);
        }
        benchmark::DoNotOptimize(out.data());
    }
}

void BuildSummary(benchmark::State& state) {
    for (auto _ : state) {
        const data::CSampleSummary summary(Hour());
        benchmark::DoNotOptimize(&summary);
    }
}

// A test of the hour as one lap, and a segment over all of it.
struct SHourTest {
    SHourTest() {
        testsupport::HandTest spec;
        spec.testName = "Hour";
        testsupport::HandChannel channel;
        channel.name = "Signal";
        channel.rateCode = 8; // 1 kHz
        channel.samples = Hour();
        spec.channels = {channel};
        spec.laps = {{kHourMs, 1, 1}};
        spec.runs = {{1}};
        test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
        ok = testsupport::FillTest(*test, spec);
        test->RebuildLapDistances(true);
        state.State().SnapMode = 1;
        state.State().PlotBase = data::PlotBase::Time;
        segment = std::make_unique<CTLXTratto>(*test, 0, kHourMs, 0.5F, 0.0F, 1.0F, true);
    }
    data::ScopedPlotState state;
    std::unique_ptr<CTLX> test;
    std::unique_ptr<CTLXTratto> segment;
    bool ok = false;
};

void TraceOfSegment(benchmark::State& state) {
    SHourTest hour;
    if (!hour.ok) {
        state.SkipWithError("the hour's test could not be filled");
        return;
    }
    CChan trace;
    (void)charts::MakeDecimatedTrace(*hour.segment, 0, kColumns, trace); // the summary, once
    for (auto _ : state) {
        const bool made = charts::MakeDecimatedTrace(*hour.segment, 0, kColumns, trace);
        benchmark::DoNotOptimize(made);
    }
}

constexpr int kPlotHeight = 1000;

// The strip chart whose graph is kColumns wide, with the trace of the hour in a 2-pixel pen or,
// for the reference, the same channel without its points.
void DrawPlot(benchmark::State& state, bool withTrace) {
    SHourTest hour;
    CPlot plot;
    auto trace = std::make_unique<CChan>();
    trace->m_fScaleA = -100.0F;
    trace->m_fScaleB = 100.0F;
    trace->SetColorAndWidth(0x0000FF, 2);
    if (!hour.ok || !charts::MakeDecimatedTrace(*hour.segment, 0, kColumns, *trace)) {
        state.SkipWithError("no trace");
        return;
    }
    if (!withTrace) {
        trace->SetData(STraceArrays{}, trace->m_fX0, trace->m_fX1);
    }
    plot.AddChannel(std::move(trace));
    CDC memory;
    CBitmap bitmap;
    memory.CreateCompatibleDC(nullptr);
    bitmap.CreateCompatibleBitmap(&memory, kColumns + 1, kPlotHeight + 2);
    memory.SelectObject(&bitmap);
    CPlotLayout layout;
    for (auto _ : state) {
        plot.Draw(memory, CRect(0, 0, kColumns + 1, kPlotHeight + 2), layout);
        benchmark::DoNotOptimize(memory.GetPixel(5, 5));
    }
}

void DrawDecimatedTrace(benchmark::State& state) {
    DrawPlot(state, true);
}

void DrawPlotWithoutTrace(benchmark::State& state) {
    DrawPlot(state, false);
}

constexpr std::size_t kPolylinePoints = 2000;

// Every sample of the hour as polylines over the same rectangle, 2-pixel pen.
void DrawEverySampleWithQPainter(benchmark::State& state) {
    const std::vector<float>& s = Hour();
    std::vector<QPointF> points(s.size());
    for (std::size_t k = 0; k < s.size(); ++k) {
        points[k] = QPointF(static_cast<double>(k) * kColumns / (s.size() - 1),
                            1 + kPlotHeight * (100.0 - std::clamp(s[k], -100.0F, 100.0F)) / 200.0);
    }
    QImage image(kColumns + 1, kPlotHeight + 2, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setPen(QPen(QColor(255, 0, 0), 2));
    for (auto _ : state) {
        image.fill(0xFFFFFFFFu);
        // In polylines of kPolylinePoints: QPainter strokes one of millions of points in
        // minutes, joins and all.
        for (std::size_t k = 0; k + 1 < points.size(); k += kPolylinePoints - 1) {
            const std::size_t n = std::min(kPolylinePoints, points.size() - k);
            painter.drawPolyline(points.data() + k, static_cast<int>(n));
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

bool SameExtremes() {
    const charts::SDecimatedTrace t = charts::DecimateColumns(Hour(), Summary(), Bounds(), 0, 2000);
    // Every column's smallest and largest sample appear among its points.
    std::size_t p = 0;
    for (int j = 0; j < kColumns; ++j) {
        data::SSampleRange want;
        for (std::size_t k = Bounds()[j]; k < Bounds()[j + 1]; ++k) {
            want.Add(Hour()[k]);
        }
        data::SSampleRange got;
        const float x = t.x[p];
        while (p < t.x.size() && t.x[p] == x) {
            got.Add(t.y[p++]);
        }
        if (got.min != want.min || got.max != want.max) {
            return false;
        }
    }
    return p == t.x.size();
}

// The trace's own drawing: the plot with it less the plot without it.
void ReportTraceOwnDrawing(const benchsupport::CRecordingReporter& reporter) {
    const benchsupport::SFigure with = reporter.FastestMs("DrawDecimatedTrace");
    const benchsupport::SFigure without = reporter.FastestMs("DrawPlotWithoutTrace");
    if (with.wall < 0 || without.wall < 0) {
        return;
    }
    benchsupport::SCheck check;
    check.what = "the decimated trace's own drawing";
    check.value = {with.wall - without.wall, with.cpu - without.cpu};
    check.unit = "ms";
    check.limit = 0.15;
    (void)benchsupport::Report(check);
}

} // namespace

BENCHMARK(ColumnsFromSummary)->Unit(benchmark::kMillisecond);
BENCHMARK(ColumnsByEverySample)->Unit(benchmark::kMillisecond);
BENCHMARK(ColumnsByEverySampleVectorised)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildSummary)->Unit(benchmark::kMillisecond);
BENCHMARK(TraceOfSegment)->Unit(benchmark::kMillisecond);
// More runs of the two whose difference is judged: the fastest of each is what is subtracted.
BENCHMARK(DrawDecimatedTrace)->Unit(benchmark::kMillisecond)->Repetitions(4);
BENCHMARK(DrawPlotWithoutTrace)->Unit(benchmark::kMillisecond)->Repetitions(4);
BENCHMARK(DrawEverySampleWithQPainter)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    QGuiApplication app(argc, argv);
    std::printf("an hour at 1 kHz in %d columns: the summary's extremes %s a walk over every "
                "sample\n",
                kColumns, SameExtremes() ? "equal" : "DIFFER FROM");
    std::printf("the summary takes %.2f MB beside the samples' %.2f MB\n",
                static_cast<double>(Summary().GetMemoryBytes()) / 1e6,
                static_cast<double>(Hour().size() * sizeof(float)) / 1e6);
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    benchsupport::ReportTimes(reporter,
                              {{"ColumnsFromSummary", "ColumnsByEverySample", 0.1, 0.5},
                               {"ColumnsFromSummary", "ColumnsByEverySampleVectorised", 0.25, 0},
                               {"TraceOfSegment", "ColumnsByEverySample", 0.1, 0.5},
                               {"BuildSummary", "ColumnsByEverySample", 0, 0},
                               {"DrawDecimatedTrace", "DrawEverySampleWithQPainter", 0.01, 0},
                               {"DrawPlotWithoutTrace", "DrawDecimatedTrace", 0, 0}});
    ReportTraceOwnDrawing(reporter);
    return benchsupport::ExitStatus();
}
