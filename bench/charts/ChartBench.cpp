// Speed of the chart engine: a full-HD chart of six tiled strip charts, each with eight traces of
// 2000 points (random walks, the default 2-unit pen), four scale columns on each side, an x
// scale, a split band of 20 blocks and three triggers, drawn into a memory context. Beside it,
// in the same run: the same trace segments stroked by QPainter with round caps, the same chart
// through the recording context (the engine's work plus the recording and drawing of every
// call), and through a context on no device (the engine's own work alone).

#include "charts/CPlot.h"
#include "charts/CPlotLayout.h"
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

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kPlots = 6;
constexpr int kTraces = 8;
constexpr int kPoints = 2000;
constexpr int kBlocks = 20;
constexpr int kTriggers = 3;
constexpr COLORREF kGrid = 0xD2D2D2;
constexpr std::array<COLORREF, kTraces> kColours{0x0000FF, 0x00A000, 0xFF0000, 0x00A0FF,
                                                 0xA000A0, 0x808000, 0x004080, 0x000000};

// Sample arrays and split blocks for every plot, kept for the life of the program (the traces
// do not own them).
struct SChartData {
    std::vector<float> x;
    std::vector<int> flags;
    std::vector<std::vector<float>> walks; // kPlots x kTraces
    std::vector<float> lengths;
    std::vector<int> ids;
    std::vector<std::string> labels;

    SChartData() {
        for (int i = 0; i < kPoints; ++i) {
            x.push_back(static_cast<float>(i));
            flags.push_back(1);
        }
        unsigned seed = 2024;
        for (int w = 0; w < kPlots * kTraces; ++w) {
            std::vector<float> walk;
            float v = 50.0f;
            for (int i = 0; i < kPoints; ++i) {
                seed = seed * 1103515245u + 12345u;
                v += static_cast<float>(static_cast<int>((seed >> 16) % 201) - 100) / 50.0f;
                walk.push_back(v);
            }
            walks.push_back(std::move(walk));
        }
        for (int b = 0; b < kBlocks; ++b) {
            lengths.push_back(1.0f + static_cast<float>(b % 3));
            ids.push_back(b % 2);
            labels.push_back("Lap " + std::to_string(b + 1));
        }
    }
};

const SChartData& Data() {
    static const SChartData data;
    return data;
}

std::vector<std::unique_ptr<CPlot>> MakeChart() {
    SChartData& data = const_cast<SChartData&>(Data());
    std::vector<std::unique_ptr<CPlot>> plots;
    const std::array<COLORREF, 2> blockFill{0xE0E0E0, 0xC0D0F0};
    const std::array<COLORREF, 2> blockText{0, 0};
    for (int p = 0; p < kPlots; ++p) {
        auto plot = std::make_unique<CPlot>();
        plot->m_fTop = 100.0f * p / kPlots;
        plot->m_fHeight = 100.0f / kPlots;
        plot->m_bShowBand = true;
        auto axis = std::make_unique<CChan>();
        axis->m_fScaleA = 0;
        axis->m_fScaleB = 120;
        axis->m_strFormat = "%.1f";
        axis->m_bShowScale = true;
        plot->AddXAxis(std::move(axis));
        for (int t = 0; t < kTraces; ++t) {
            auto trace = std::make_unique<CChan>();
            trace->m_fScaleA = 0;
            trace->m_fScaleB = 100;
            trace->m_strFormat = "%.1f";
            trace->m_strUnit = "km/h";
            trace->m_bShowScale = true;
            trace->SetColor(kColours[static_cast<std::size_t>(t)]);
            trace->SetData(data.x.data(), 0, kPoints,
                           data.walks[static_cast<std::size_t>(p * kTraces + t)].data(),
                           data.flags.data(), kPoints, false);
            plot->AddChannelToAxis(std::move(trace), CPlot::AxisSide::Alternate);
        }
        auto split = std::make_unique<CSplit>(blockFill.data(), blockText.data(), 2);
        split->SetData(data.lengths.data(), data.ids.data(), kBlocks, &data.labels, false);
        plot->AddSplit(std::move(split));
        for (int g = 0; g < kTriggers; ++g) {
            auto trigger = std::make_unique<CTrigger>();
            trigger->m_fPosition = 0.2f + 0.3f * static_cast<float>(g);
            trigger->SetLabel("lap " + std::to_string(g + 2));
            plot->AddTrigger(std::move(trigger));
        }
        plots.push_back(std::move(plot));
    }
    return plots;
}

void DrawChart(CDC& dc, std::vector<std::unique_ptr<CPlot>>& plots,
               std::vector<CPlotLayout>& layouts) {
    const CRect area(0, 0, kWidth, kHeight);
    dc.FillSolidRect(area, 0xF0F0F0);
    for (std::size_t i = 0; i < plots.size(); ++i) {
        plots[i]->Draw(dc, area, layouts[i]);
    }
}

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
    return 0;
}
