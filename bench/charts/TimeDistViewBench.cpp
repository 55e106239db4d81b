// Speed of the time/distance view over a one-hour test at 1 kHz (24 channels, 40 laps of 90 s,
// written with the test-file fixture writer), distance base, snap off, in a 1600 x 1000 view:
// (a) 12 shown measures of 4 shown laps, hint 7 (the chart set built again) and its rendering;
// (b) hint 1, a cursor move; (c) one shown segment covering the whole hour with 12 measures,
// hint 7 and rendering; (d) the same segment with 20 measures, hint 7, rendering and the back
// buffer released, so each round makes it again. References in the same run: every sample of the
// same visible windows drawn as QPainter polylines with a 2-pixel pen into the same plot
// rectangles (all traces of (a), two of the twelve traces of (c)); for (d), 20 QPainter
// polylines of as many vertices as their plot has pixel columns, 2-pixel pen, same rectangles.

#include "app/CAnalyzerDoc.h"
#include "charts/CPlotArea.h"
#include "charts/CPlotLayout.h"
#include "charts/CPlotSet.h"
#include "charts/ui/CView_MisTimeDist.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "support/BenchMain.h"
#include "support/LapsTestFile.h"
#include "support/ui/BenchFrame.h"
#include "support/ui/BenchTest.h"
#include "support/ui/WidgetBenchMain.h"
#include "support/TlxFixture.h"
#include "support/app/DocumentHarness.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kChannels = 24;
constexpr int kLaps = 40;
constexpr std::uint32_t kLapMs = 90000;
constexpr std::uint32_t kHourMs = kLaps * kLapMs;
constexpr int kShownMeasures = 12;
constexpr int kManyShownMeasures = 20;
constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

// The hour at 1 kHz: each channel a few slow waves with a fast ripple, in raw counts.
std::string WriteHour(const std::string& folder) {
    benchsupport::SLapsTestFile shape{"hour.tlx", "Hour", kLaps, kLapMs, {}};
    for (int c = 0; c < kChannels; ++c) {
        shape.channelNames.push_back("Channel " + std::to_string(c + 1));
    }
    return benchsupport::WriteLapsTestFile(folder, shape, [](int c, std::uint32_t i) {
        const double t = i / 1000.0;
        return 2000.0 + 1500.0 * std::sin(t * (0.07 + 0.01 * c)) + 200.0 * std::sin(t * 9.0 + c) +
               static_cast<double>((i * 7919U) % 97);
    });
}

class CHourView {
public:
    CHourView() {
        doc = &h.MakeDocument();
        auto made = benchsupport::OpenBenchTest(h, WriteHour(benchsupport::BenchDataFolder(h)));
        // 100 m/s: laps of 9000 m.
        std::vector<float>& table = made->EditDistanceTable();
        table.resize(kHourMs / 100 + 2);
        for (std::size_t k = 0; k < table.size(); ++k) {
            table[k] = 10.0F * static_cast<float>(k);
        }
        made->RebuildLapDistances(true);
        test = doc->AppendLoadedTest(std::move(made));
        IProfile* profile = h.app.GetProfile();
        for (int c = 0; c < kChannels; ++c) {
            profile->AddMeasure("Channel " + std::to_string(c + 1), {1, 0}, 0.0F, 5000.0F, 1, false,
                                0.0F, false, 0.0F, "", false);
        }
        window = profile->OpenWindow(1);
        // Two measures in each of the six mixed graphs, the eight that only (d) shows as well.
        int k = 0;
        for (IMisura* measure : profile->GetActiveMeasures()) {
            measure->SetShown(window, k < kManyShownMeasures);
            for (int step = 0; step < k / 2 && k < kManyShownMeasures; ++step) {
                (void)profile->StepMixedPosition(measure, window, true);
            }
            ++k;
        }
        ShowManyMeasures(false);
        main.resize(kWidth + 40, kHeight + 80);
        auto* mdi = new QMdiArea(&main);
        main.setCentralWidget(mdi);
        view = benchsupport::OpenInBenchFrame<CView_MisTimeDist>(*mdi, window, doc);
        view->resize(kWidth, kHeight);
        view->OnInitialUpdate();
        QApplication::processEvents();
        (void)target.CreateCompatibleDC(nullptr);
        (void)bitmap.CreateCompatibleBitmap(&target, kWidth, kHeight);
        (void)target.SelectObject(&bitmap);
    }

    // Four laps shown, distance base, snap off.
    void ShowLaps() {
        if (mode == 1) {
            return;
        }
        ShowManyMeasures(false);
        ClearSegments();
        doc->GetPlotState().SnapMode = 0;
        doc->GetPlotState().PlotBase = data::PlotBase::Distance;
        for (int lap = 0; lap < 4; ++lap) {
            (void)doc->ShowLap(test, lap, Notify::No);
        }
        Build();
        mode = 1;
    }
    // One segment over the whole hour (snap on, time base).
    void ShowHour() {
        if (mode == 2) {
            return;
        }
        ShowManyMeasures(false);
        ClearSegments();
        doc->GetPlotState().SnapMode = 1;
        doc->GetPlotState().PlotBase = data::PlotBase::Time;
        (void)test->GetSegmentList()->Add(0, kHourMs, 0.0F, 0.0F, 1.0F, true);
        doc->RebuildSegmentList();
        doc->UpdateAxisExtent();
        Build();
        mode = 2;
    }
    // The whole hour with 20 measures shown, two in each mixed graph.
    void ShowHourMany() {
        if (mode == 3) {
            return;
        }
        ShowHour();
        ShowManyMeasures(true);
        Build();
        mode = 3;
    }
    // Hint 7 and the paint that follows.
    void Build() {
        view->OnUpdate(nullptr, ViewHint::DeltaCurvesRecomputed, {});
        view->DrawChart(target);
    }

    // Every sample of each trace's visible window as a polyline into its plot's graph.
    void MakeReference(int tracesPerPlotLimit) {
        polylines.clear();
        CPlotSet& set = view->GetChartSet();
        for (int p = 0; p < set.GetPlotCount(); ++p) {
            const CPlot& plot = *set.GetPlot(p);
            const CPlotLayout* layout = view->GetPlotArea().GetLayout(p);
            if (layout == nullptr) {
                continue;
            }
            const CRect graph = layout->m_rcGraph;
            const int traces = std::min(plot.GetChannelCount(), tracesPerPlotLimit);
            for (int k = 0; k < traces; ++k) {
                const CTLXTratto* segment = plot.GetSegments().at(static_cast<std::size_t>(
                    std::min<int>(k, static_cast<int>(plot.GetSegments().size()) - 1)));
                const CTLXMisura* channel = segment->GetMisura(k % kChannels);
                const std::span<const float> samples = channel->GetSamples();
                const std::size_t from = segment->GetStart();
                const std::size_t to = std::min<std::size_t>(
                    samples.size(),
                    static_cast<std::size_t>(segment->GetStart()) + segment->GetDuration());
                QPolygonF line;
                line.reserve(static_cast<qsizetype>(to - from));
                const double sx = graph.Width() / static_cast<double>(to - from);
                const double sy = graph.Height() / 5000.0;
                for (std::size_t i = from; i < to; ++i) {
                    line.append(
                        QPointF(graph.left + (i - from) * sx, graph.bottom - samples[i] * sy));
                }
                polylines.push_back(std::move(line));
            }
        }
    }
    // Every trace as a polyline of one vertex per pixel column of its plot's graph.
    void MakeColumnReference() {
        polylines.clear();
        CPlotSet& set = view->GetChartSet();
        for (int p = 0; p < set.GetPlotCount(); ++p) {
            const CPlot& plot = *set.GetPlot(p);
            const CPlotLayout* layout = view->GetPlotArea().GetLayout(p);
            if (layout == nullptr || plot.GetSegments().empty()) {
                continue;
            }
            const CRect graph = layout->m_rcGraph;
            const CTLXTratto* segment = plot.GetSegments().front();
            for (int k = 0; k < plot.GetChannelCount(); ++k) {
                const std::span<const float> samples =
                    segment->GetMisura(k % kChannels)->GetSamples();
                const int columns = std::max(graph.Width(), 1);
                const double stride = static_cast<double>(samples.size()) / columns;
                const double sy = graph.Height() / 5000.0;
                QPolygonF line;
                line.reserve(columns);
                for (int i = 0; i < columns; ++i) {
                    const auto at = static_cast<std::size_t>(i * stride);
                    line.append(QPointF(graph.left + i, graph.bottom - samples[at] * sy));
                }
                polylines.push_back(std::move(line));
            }
        }
    }
    void DrawReference(QImage& image) const {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::blue, 2));
        for (const QPolygonF& line : polylines) {
            painter.drawPolyline(line);
        }
    }

    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    CTLX* test = nullptr;
    IFinestra* window = nullptr;
    QMainWindow main;
    CView_MisTimeDist* view = nullptr;
    CDC target;
    CBitmap bitmap;
    std::vector<QPolygonF> polylines;
    int mode = 0;

private:
    // The measures after the first kShownMeasures, up to kManyShownMeasures, shown or hidden.
    void ShowManyMeasures(bool shown) {
        int k = 0;
        for (IMisura* measure : h.app.GetProfile()->GetActiveMeasures()) {
            if (k >= kShownMeasures && k < kManyShownMeasures) {
                measure->SetShown(window, shown);
            }
            ++k;
        }
    }
    void ClearSegments() {
        CTLXTrattoList& list = *test->GetSegmentList();
        doc->GetPlotState().ShownSegments.clear();
        list.DeleteAll();
        doc->RebuildSegmentList();
    }
};

// Made on first use; gone before the application object.
std::unique_ptr<CHourView>& HourSlot() {
    static std::unique_ptr<CHourView> hour;
    return hour;
}

CHourView& Hour() {
    if (HourSlot() == nullptr) {
        HourSlot() = std::make_unique<CHourView>();
    }
    return *HourSlot();
}

void LapsHint7(benchmark::State& state) {
    CHourView& hour = Hour();
    hour.ShowLaps();
    for (auto _ : state) {
        hour.Build();
    }
}

void LapsHint1(benchmark::State& state) {
    CHourView& hour = Hour();
    hour.ShowLaps();
    int step = 0;
    const int renders = hour.view->GetChartSet().GetRenderCount();
    for (auto _ : state) {
        const SCursorInfo info{static_cast<float>(++step % 100) / 100.0F, "time", "distance base"};
        hour.view->OnUpdate(nullptr, ViewHint::CursorMoved, &info);
    }
    if (hour.view->GetChartSet().GetRenderCount() != renders) {
        state.SkipWithError("a cursor move rendered the charts");
    }
}

void LapsPolylines(benchmark::State& state) {
    CHourView& hour = Hour();
    hour.ShowLaps();
    hour.MakeReference(1000);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        hour.DrawReference(image);
    }
}

void HourHint7(benchmark::State& state) {
    CHourView& hour = Hour();
    hour.ShowHour();
    for (auto _ : state) {
        hour.Build();
    }
}

void HourPolylines(benchmark::State& state) {
    CHourView& hour = Hour();
    hour.ShowHour();
    // Two of the twelve traces: the first of two graphs.
    hour.MakeReference(1);
    hour.polylines.resize(std::min<std::size_t>(2, hour.polylines.size()));
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        hour.DrawReference(image);
    }
}

void HourManyHint7(benchmark::State& state) {
    CHourView& hour = Hour();
    hour.ShowHourMany();
    for (auto _ : state) {
        hour.Build();
        hour.view->GetPlotArea().ReleaseBuffer();
    }
    state.counters["traces"] = 0;
    for (int p = 0; p < hour.view->GetChartSet().GetPlotCount(); ++p) {
        state.counters["traces"] += hour.view->GetChartSet().GetPlot(p)->GetChannelCount();
    }
}

void HourManyPolylines(benchmark::State& state) {
    CHourView& hour = Hour();
    hour.ShowHourMany();
    hour.MakeColumnReference();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        hour.DrawReference(image);
    }
    state.counters["polylines"] = static_cast<double>(hour.polylines.size());
}

} // namespace

BENCHMARK(LapsHint7)->Unit(benchmark::kMillisecond);
BENCHMARK(LapsPolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(LapsHint1)->Unit(benchmark::kMillisecond);
BENCHMARK(HourHint7)->Unit(benchmark::kMillisecond);
BENCHMARK(HourPolylines)->Unit(benchmark::kMillisecond);
// Last: it leaves 20 measures shown.
BENCHMARK(HourManyHint7)->Unit(benchmark::kMillisecond);
BENCHMARK(HourManyPolylines)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return benchsupport::RunWidgetBenchmarks(argc, argv,
                                             {{"LapsHint7", "LapsPolylines", 1.0 / 50.0, 10.0},
                                              {"LapsHint1", "", 0.0, 1.0},
                                              {"HourHint7", "HourPolylines", 0.0, 8.0},
                                              // The hour's 20 wide traces: an eighth of the
                                              // QPainter polylines of one vertex per column.
                                              {"HourManyHint7", "HourManyPolylines", 0.12, 4.0}},
                                             [] { HourSlot().reset(); });
}
