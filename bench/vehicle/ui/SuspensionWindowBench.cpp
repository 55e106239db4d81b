// One paint of the suspension window's "All methods" in the common layout display, which redraws
// its four quarters with their cursors on every cursor move: 4 wheels x 5 laps of 90 s at 500 Hz
// (20 calculators of 45,000 samples), every force trace shown, on 1920 x 1080. Reference in the
// same run: QPainter drawing the same traces straight into an image of the same size, one
// polyline per trace with one vertex per pixel column of its quarter (three traces per
// calculator in the travel and in the velocity quarter, one in the spectrum quarter).

#include "support/BenchMain.h"
#include "support/BenchReport.h"
#include "support/ui/WidgetBenchMain.h"

#include "channels/CFFT.h"
#include "channels/CIstogramma.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "platform/gdi/CDC.h"
#include "settings/ui/CDlg_SetSospensioni_GenHistogram.h"
#include "settings/ui/CDlg_SetSospensioni_GenMethod.h"
#include "support/HandBuiltTest.h"
#include "support/WheelTravelTest.h"
#include "support/charts/RecordingViewDocument.h"
#include "vehicle/CCalcoliSospensioni.h"
#include "vehicle/ui/CWnd_Sospensioni.h"

#include <QImage>
#include <QPainter>
#include <QPolygonF>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kLapMs = benchsupport::kWheelTravelLapMs;
constexpr int kLaps = benchsupport::kWheelTravelLaps;
constexpr int kWheels = benchsupport::kWheelTravelWheels;
constexpr int kCalculators = kLaps * kWheels;
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

// The window's document: the bench's test and its five laps shown.
class BenchDocument : public testsupport::RecordingViewDocument {
public:
    // The document owns nothing: SBench sets its pointers and keeps what they point to alive.
    BenchDocument() : RecordingViewDocument(nullptr) {}
    int GetTestCount() const override { return test != nullptr ? 1 : 0; }
    CTLX* GetTest(int i) const override { return i == 0 ? test : nullptr; }
    int GetSegmentCount() const override { return static_cast<int>(segments.size()); }
    CTLXTratto* GetSegment(int i) const override {
        // An index outside the list gives null instead of reading past the vector.
        return i >= 0 && i < GetSegmentCount() ? segments[static_cast<std::size_t>(i)] : nullptr;
    }
    // Dereferenced without a test, so state has to be set before the document is handed to the
    // window.
    const data::SPlotState& GetPlotState() const override { return *state; }
    CTLX* test = nullptr;
    std::vector<CTLXTratto*> segments;
    const data::SPlotState* state = nullptr;
};

// A straight line through the origin as 13 points at 0, 10 .. 120. With a gain of 1.6 the last
// point is {120, 192}.
CCalcoliSospensioni::Curve Line(float gain) {
    CCalcoliSospensioni::Curve c{};
    for (int k = 0; k < 13; ++k) {
        c[static_cast<std::size_t>(k)] = {10.0F * k, gain * 10.0F * k};
    }
    return c;
}

// Members depend on those above them: the segments on the test, the window on the calculators, the
// dialogs and the document. Destruction runs the other way round, so the window goes first among
// these. The constructor keeps the same order, since MakeWindow reads the results of Compute.
struct SBench {
    BenchDocument doc;
    data::ScopedPlotState plotState;
    std::unique_ptr<CTLX> test;
    std::unique_ptr<CTLXTrattoList> segments;
    std::unique_ptr<CCalcoliSospensioni[]> calc;
    CDlg_SetSospensioni_GenMethod method{true, true, true};
    CDlg_SetSospensioni_GenHistogram histogram{SSuspensionHistogramValues{}};
    std::unique_ptr<CWnd_Sospensioni> window;
    std::vector<QPolygonF> reference;

    SBench() {
        plotState.State().SnapMode = 1;
        plotState.State().PlotBase = data::PlotBase::Time;
        plotState.State().LoadedRunCount = 1;
        test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
        // Stops the program rather than timing a window without data.
        if (!testsupport::FillTest(*test, benchsupport::WheelTravelTest())) {
            std::abort();
        }
        // The first kWheels channel records are the wheels' channels. Their filter word is set
        // ahead of Compute, which works from the channels.
        for (int w = 0; w < kWheels; ++w) {
            test->GetChannelRecords()[static_cast<std::size_t>(w)].SetFilterWord(15);
        }
        test->RebuildLapDistances(true);
        segments = std::make_unique<CTLXTrattoList>(*test, nullptr);
        doc.test = test.get();
        doc.state = &plotState.State();
        for (int lap = 0; lap < kLaps; ++lap) {
            // The laps lie end to end: with 90 s each, lap 2 starts at 180,000 ms.
            doc.segments.push_back(segments->Add(static_cast<std::uint32_t>(lap) * kLapMs, kLapMs,
                                                 0.5F, 0.0F, 1.0F, true));
        }
        Compute();
        MakeWindow();
        MakeReference();
    }

    // Wheel-major, as the views make them.
    void Compute() {
        calc = std::make_unique<CCalcoliSospensioni[]>(kCalculators);
        for (int w = 0; w < kWheels; ++w) {
            for (int lap = 0; lap < kLaps; ++lap) {
                // Wheel 2, lap 3 is at 2 * 5 + 3 = 13. MakeWindow relies on this layout when it
                // passes the start of each wheel's block.
                CCalcoliSospensioni& c = calc[static_cast<std::size_t>(w * kLaps + lap)];
                c.m_wheelCurve = Line(1.6F);
                c.m_suspensionCurve = Line(0.8F);
                c.m_springCurve = Line(20.0F);
                c.m_positiveTransition = 30.0F;
                c.m_negativeTransition = -10.0F;
                c.m_velocityRange = {-500.0F, 500.0F};
                // With the three forces shown, a calculator has three traces in the travel and in
                // the velocity quarter, the number MakeReference draws for it. Hiding one here
                // would make the comparison uneven.
                c.m_showDamperForces = 1;
                c.m_showSpringForces = 1;
                c.m_showTotalForces = 1;
                // Gives each of the 20 calculators a colour of its own. The largest parts are 160
                // and 180, so none overflows its byte. The cast is there because COLORREF is
                // unsigned and the field is signed.
                c.m_traceColour = static_cast<std::int32_t>(RGB(40 * lap, 60 * w, 200));
                c.SetHistogramThresholds();
                CTLXTratto* segment = doc.segments[static_cast<std::size_t>(lap)];
                c.Compute(segment->GetMisura(w), segment, 1, w + 2, kLapMs, 0);
                // A calculator without samples would have nothing to draw and would make the paint
                // look faster than it is.
                if (c.m_count == 0) {
                    std::fprintf(stderr, "the compute gave no series\n");
                    std::abort();
                }
            }
        }
    }

    void MakeWindow() {
        window = std::make_unique<CWnd_Sospensioni>(true, true, true, true, true, true);
        window->resize(kWidth, kHeight);
        float histogramMaximum = 0.0F;
        // The two limits start crossed, so that any power between -100 and 100 replaces both at
        // the first calculator. After the loop they span the spectra of all calculators, giving
        // the laps and wheels one common scale.
        float low = 100.0F;
        float high = -100.0F;
        for (int i = 0; i < kCalculators; ++i) {
            const CCalcoliSospensioni& c = calc[static_cast<std::size_t>(i)];
            histogramMaximum = std::max(histogramMaximum, c.GetHistogram().GetMaxPercent());
            low = std::min(low, *c.GetSpectrum().GetMinPower());
            high = std::max(high, *c.GetSpectrum().GetMaxPower());
        }
        CCalcoliSospensioni* first = calc.get();
        // The four wheel blocks start at 0, 5, 10 and 15; the whole array follows with its count
        // of 20. The window is given bare pointers, so calc must not be reallocated after this.
        // Any result but 1 counts as a failed set-up.
        if (window->SetData(&method, &histogram, 2, first, first + kLaps, first + 2 * kLaps,
                            first + 3 * kLaps, first, kCalculators, histogramMaximum, low, high,
                            nullptr, nullptr, true, &doc, nullptr) != 1) {
            std::abort();
        }
    }

    // One vertex per pixel column across each quarter's plot, as wide as the window draws it.
    void MakeReference() {
        const int halfW = kWidth / 2;
        const int halfH = kHeight / 2;
        // A quarter is 960 x 540. The list gives 20 * 3 + 20 * 3 + 20 = 140 polylines, and the
        // fourth quarter has none.
        const struct {
            int left;
            int top;
            int traces;
        } quarters[] = {{0, 0, 3}, {halfW, 0, 3}, {0, halfH, 1}};
        for (const auto& q : quarters) {
            for (int i = 0; i < kCalculators * q.traces; ++i) {
                QPolygonF line;
                // The margins of 60 on both sides leave 960 - 120 = 840 vertices for a polyline.
                for (int x = q.left + 60; x < q.left + halfW - 60; ++x) {
                    // The sine term stays between 0.05 and 0.95 of a plot 460 high, so y runs from
                    // 63 to 477 below the quarter's top and no trace leaves its quarter. The phase
                    // i keeps the traces from lying on one another.
                    const double y =
                        q.top + 40 + (halfH - 80) * (0.5 + 0.45 * std::sin(x * 0.05 + i));
                    line.append(QPointF(x, y));
                }
                reference.push_back(std::move(line));
            }
        }
    }
};

// Built on the first call and not before main, because the window is a widget and needs the
// application to exist. Both benchmarks share it, so the costly computation is done once.
SBench& Bench() {
    static SBench bench;
    return bench;
}

// What the window's paint does for "All methods" in the common layout display: the background,
// then the four quarters each with its cursor, into the buffer the size of the window.
void BM_SuspensionAllMethodsPaint(benchmark::State& state) {
    SBench& b = Bench();
    // Made once outside the loop, so the allocation of the image is not timed.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        // Attaching and releasing the context are part of each pass, as they would be in a paint.
        // Without a context the run is marked as failed and left, since the drawing would go
        // nowhere.
        CDC dc;
        if (!dc.AttachImage(&image)) {
            state.SkipWithError("no context over the image");
            return;
        }
        dc.FillSolidRect(CRect(0, 0, kWidth, kHeight), RGB(240, 240, 240));
        b.window->DrawCharts(dc, CRect(0, 0, kWidth, kHeight));
        dc.DeleteDC();
        // Makes the pixels count as used, so that the compiler cannot drop the drawing.
        benchmark::DoNotOptimize(image.bits());
    }
}

void BM_QPainterPolylines(benchmark::State& state) {
    SBench& b = Bench();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        // One pen for all 140 lines, so the reference pays nothing for changes of colour.
        painter.setPen(QPen(Qt::blue, 2));
        for (const QPolygonF& line : b.reference) {
            painter.drawPolyline(line);
        }
        // Ended by hand, so that whatever the painter still has to finish is done before the
        // pixels are read.
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
}

} // namespace

BENCHMARK(BM_QPainterPolylines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuspensionAllMethodsPaint)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    // The paint may take 3 times the polylines and at most 16 ms. With a reference of 4 ms the
    // ratio sets the limit, 12 ms; above about 5.3 ms the 16 ms do.
    return benchsupport::RunWidgetBenchmarks(
        argc, argv, {{"BM_SuspensionAllMethodsPaint", "BM_QPainterPolylines", 3.0, 16.0}}, [] {});
}
