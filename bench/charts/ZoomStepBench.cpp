// Speed of a zoom step with the histogram view or the frequency view open: 4 shown laps of 90 s
// of a 24-channel test at 1 kHz, 6 measures shown in the histogram view, 4 in the frequency view,
// each view 1600 x 1000. A step zooms every shown segment in or out (alternately) and paints the
// view; the segments record their channels' windows and only the shown channels compute. The
// reference in the same run is the same step with every channel of every segment computed at
// once, as each range change did before. The histogram step is also run with all 24 measures
// shown, where the lazy computation reads everything and must cost no more than the eager one.
// Also: a histogram paint alone, and a frequency cursor move (the full repaint through the
// off-screen bitmap).

#include "app/CAnalyzerDoc.h"
#include "charts/ui/CView_Frequency.h"
#include "charts/ui/CView_MisIstogramma.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "platform/gdi/CImageDC.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CView.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisIstogramma.h"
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

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <string>

namespace {

constexpr int kChannels = 24;
constexpr int kHistogramMeasures = 6;
constexpr int kFrequencyMeasures = 4;
constexpr int kLaps = 4;
constexpr std::uint32_t kLapMs = 90000;
constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

std::string ChannelName(int c) {
    std::string name(1, 'C');
    name += std::to_string(c);
    return name;
}

using benchsupport::CBenchFrame;

// Every channel a sum of two sines of its own frequencies over a slow wave, in raw counts.
std::string WriteLaps(const std::string& folder) {
    benchsupport::SLapsTestFile shape{"zoomlaps.tlx", "Zoom laps", kLaps, kLapMs, {}};
    for (int c = 0; c < kChannels; ++c) {
        shape.channelNames.push_back(ChannelName(c));
    }
    return benchsupport::WriteLapsTestFile(folder, shape, [](int c, std::uint32_t i) {
        const double t = i / 1000.0;
        const double w = 2.0 * std::numbers::pi;
        return 2500.0 + 1200.0 * std::sin(w * 0.05 * t + c) + 500.0 * std::sin(w * (3.0 + c) * t) +
               200.0 * std::sin(w * (40.0 + 7.0 * c) * t);
    });
}

enum class ViewKind { Histogram, Frequency };

class CZoomBench {
public:
    CZoomBench() {
        doc = &h.MakeDocument();
        auto made = benchsupport::OpenBenchTest(h, WriteLaps(benchsupport::BenchDataFolder(h)));
        test = doc->AppendLoadedTest(std::move(made));
        profile = h.app.GetProfile();
        histogramWindow = profile->OpenWindow(4);
        frequencyWindow = profile->OpenWindow(2);
        for (int lap = 0; lap < kLaps; ++lap) {
            (void)doc->ShowLap(test, lap, Notify::No);
        }
        // Snap off on a common time axis: a zoom step is one rebuild of each segment.
        data::SPlotState& state = doc->GetPlotState();
        state.SnapMode = 0;
        state.PlotBase = data::PlotBase::Time;
        state.CommonTimeSpan = static_cast<float>(kLapMs);
        for (int c = 0; c < kChannels; ++c) {
            profile->AddMeasure(ChannelName(c), {1, 0}, 0.0F, 5000.0F, 1, false, 0.0F, false, 0.0F,
                                "", false);
            IMisura* measure = profile->FindMeasure(ChannelName(c));
            measure->SetShown(histogramWindow, c < kHistogramMeasures);
            measure->SetShown(frequencyWindow, c < kFrequencyMeasures);
        }
        histogramWindow->GetSettingsMisIstogramma()->SetNIntervalli(20);
        main.resize(kWidth + 40, kHeight + 80);
        mdi = new QMdiArea(&main);
        main.setCentralWidget(mdi);
        main.show();
    }
    ~CZoomBench() { CloseView(); }
    CZoomBench(const CZoomBench&) = delete;
    CZoomBench& operator=(const CZoomBench&) = delete;

    // Opens the view of that kind (closing the other) with that many measures shown in the
    // histogram window; its initial update rebuilds the segments.
    void OpenView(ViewKind kind, int histogramShown = kHistogramMeasures) {
        if (view != nullptr && kind == openKind && histogramShown == shownInHistogram) {
            return;
        }
        for (int c = 0; c < kChannels; ++c) {
            profile->FindMeasure(ChannelName(c))->SetShown(histogramWindow, c < histogramShown);
        }
        shownInHistogram = histogramShown;
        CloseView();
        IFinestra* window = kind == ViewKind::Histogram ? histogramWindow : frequencyWindow;
        frame = new CBenchFrame(window);
        CCreateContext context;
        context.m_pCurrentDoc = doc;
        const CRuntimeClass* runtime = kind == ViewKind::Histogram
                                           ? CView_MisIstogramma::RuntimeClass()
                                           : CView_Frequency::RuntimeClass();
        context.m_pNewViewClass = runtime;
        view = dynamic_cast<CView*>(runtime->CreateView(frame, &context));
        if (view == nullptr) {
            std::fprintf(stderr, "the view refused its creation\n");
            std::exit(2);
        }
        frame->setWidget(view);
        mdi->addSubWindow(frame);
        frame->show();
        QApplication::processEvents();
        frame->resize(QSize(kWidth, kHeight) + (frame->size() - view->size()));
        QApplication::processEvents();
        view->OnInitialUpdate();
        QApplication::processEvents();
        openKind = kind;
    }
    void CloseView() {
        if (frame != nullptr) {
            frame->close();
            delete frame;
            frame = nullptr;
            view = nullptr;
            QApplication::processEvents();
        }
    }

    // Every shown segment zoomed in (even steps) or out; at once, each computes every channel as
    // the open view's flag asks.
    void Zoom(bool atOnce) {
        const bool in = (++step % 2) != 0;
        for (CTLXTratto* segment : doc->GetPlotState().ShownSegments) {
            if (in) {
                segment->ZoomIn();
            } else {
                segment->ZoomOut();
            }
            if (atOnce && openKind == ViewKind::Histogram) {
                segment->ComputeHistogramPeaks();
            } else if (atOnce) {
                segment->ComputeSpectrumPeak();
            }
        }
    }
    void Paint() {
        CImageDC dc(image);
        view->OnPrepareDC(&dc);
        view->OnDraw(&dc);
    }

    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    CTLX* test = nullptr;
    IProfile* profile = nullptr;
    IFinestra* histogramWindow = nullptr;
    IFinestra* frequencyWindow = nullptr;
    QMainWindow main;
    QMdiArea* mdi = nullptr;
    CBenchFrame* frame = nullptr;
    CView* view = nullptr;
    ViewKind openKind = ViewKind::Histogram;
    int shownInHistogram = kHistogramMeasures;
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
    int step = 0;
};

std::unique_ptr<CZoomBench>& Slot() {
    static std::unique_ptr<CZoomBench> bench;
    return bench;
}

CZoomBench& Bench(ViewKind kind, int histogramShown = kHistogramMeasures) {
    if (Slot() == nullptr) {
        Slot() = std::make_unique<CZoomBench>();
    }
    Slot()->OpenView(kind, histogramShown);
    return *Slot();
}

void ZoomStep(benchmark::State& state, ViewKind kind, bool atOnce,
              int histogramShown = kHistogramMeasures) {
    CZoomBench& b = Bench(kind, histogramShown);
    for (auto _ : state) {
        b.Zoom(atOnce);
        b.Paint();
    }
}

void HistogramZoomStep(benchmark::State& state) {
    ZoomStep(state, ViewKind::Histogram, false);
}
void HistogramZoomStepAllChannels(benchmark::State& state) {
    ZoomStep(state, ViewKind::Histogram, true);
}
void HistogramZoomStep24Shown(benchmark::State& state) {
    ZoomStep(state, ViewKind::Histogram, false, kChannels);
}
void HistogramZoomStep24ShownAllChannels(benchmark::State& state) {
    ZoomStep(state, ViewKind::Histogram, true, kChannels);
}
void HistogramPaint(benchmark::State& state) {
    CZoomBench& b = Bench(ViewKind::Histogram);
    b.Paint();
    for (auto _ : state) {
        b.Paint();
    }
}
void FrequencyZoomStep(benchmark::State& state) {
    ZoomStep(state, ViewKind::Frequency, false);
}
void FrequencyZoomStepAllChannels(benchmark::State& state) {
    ZoomStep(state, ViewKind::Frequency, true);
}
void FrequencyCursorMove(benchmark::State& state) {
    CZoomBench& b = Bench(ViewKind::Frequency);
    b.Paint();
    auto* frequency = dynamic_cast<CView_Frequency*>(b.view);
    int k = 0;
    for (auto _ : state) {
        frequency->SetCursorFraction(static_cast<float>(++k % 100) / 100.0F);
    }
    if (frequency->GetCursorRecords().size() != kFrequencyMeasures * kLaps) {
        state.SkipWithError("not every spectrum was drawn");
    }
}

} // namespace

BENCHMARK(HistogramZoomStep)->Unit(benchmark::kMillisecond);
BENCHMARK(HistogramZoomStepAllChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(HistogramZoomStep24Shown)->Unit(benchmark::kMillisecond);
BENCHMARK(HistogramZoomStep24ShownAllChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(HistogramPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(FrequencyZoomStep)->Unit(benchmark::kMillisecond);
BENCHMARK(FrequencyZoomStepAllChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(FrequencyCursorMove)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return benchsupport::RunWidgetBenchmarks(
        argc, argv,
        {{"HistogramZoomStep", "HistogramZoomStepAllChannels", 0.4, 0.0},
         {"HistogramZoomStep24Shown", "HistogramZoomStep24ShownAllChannels", 1.05, 0.0},
         {"HistogramPaint", "", 0.0, 3.0},
         {"FrequencyZoomStep", "FrequencyZoomStepAllChannels", 0.25, 0.0},
         {"FrequencyCursorMove", "", 0.0, 3.0}},
        [] { Slot().reset(); });
}
