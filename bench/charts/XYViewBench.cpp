// Speed of the X-Y view: 4 Y measures against an X measure over 4 shown laps of 90 s at 1 kHz
// (16 pairs), overlapped, in a 1600 x 1000 view: a paint in line mode, with dots of radius 3 and
// with circles of radius 10, and a cursor move (hint 1, the XOR marks). References in the same
// run: the same points drawn with one QPainter line or ellipse per step into the same plot area.

#include "app/CAnalyzerDoc.h"
#include "charts/ScaleValueToPixel.h"
#include "charts/ui/CView_MisXY.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisXY.h"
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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

// "X", then "Y1" .. "Y4".
std::string ChannelName(int c) {
    std::string name(1, c == 0 ? 'X' : 'Y');
    if (c > 0) {
        name += std::to_string(c);
    }
    return name;
}

constexpr int kYChannels = 4;
constexpr int kLaps = 4;
constexpr std::uint32_t kLapMs = 90000;
constexpr int kWidth = 1600;
constexpr int kHeight = 1000;
// Steps per pair in the reference drawing. The view's own step count is not set from here.
constexpr int kSteps = 2000;

// X a slow wave over the lap (a speed-like trace), the Y channels faster waves, in raw counts.
std::string WriteLaps(const std::string& folder) {
    // The order of the names matters: X goes in first, so index 0 in the wave function below is X
    // and 1 to 4 are Y1 to Y4.
    benchsupport::SLapsTestFile shape{"xylaps.tlx", "X-Y laps", kLaps, kLapMs, {}};
    for (int c = 0; c <= kYChannels; ++c) {
        shape.channelNames.push_back(ChannelName(c));
    }
    return benchsupport::WriteLapsTestFile(folder, shape, [](int c, std::uint32_t i) {
        // At 1 kHz the sample index divided by 1000 is the time in seconds.
        const double t = i / 1000.0;
        // X swings between 500 and 4500 and each Y between 700 and 4300, inside the 0 to 5000
        // range given to the measures. X has a period of about 30 s, so roughly three waves in 90
        // s. Y1 runs at 1.2 rad/s and Y4 at 2.1, and the added c shifts their phases so that the
        // curves do not coincide.
        return c == 0 ? 2500.0 + 2000.0 * std::sin(t * 0.21)
                      : 2500.0 + 1800.0 * std::sin(t * (0.9 + 0.3 * c) + c);
    });
}

// The document, its shown laps, the measures and the open view, built once and shared by the
// benchmarks, together with the points of the reference drawing. Since draw type and cursor
// positions persist between benchmarks, each one paints in its own mode before relying on the
// view's state.
class CXYBench {
public:
    CXYBench() {
        doc = &h.MakeDocument();
        auto made = benchsupport::OpenBenchTest(h, WriteLaps(benchsupport::BenchDataFolder(h)));
        test = doc->AppendLoadedTest(std::move(made));
        IProfile* profile = h.app.GetProfile();
        window = profile->OpenWindow(3);
        // The laps have to be shown before segment 0 is read below, because it supplies the units
        // and sample ranges.
        for (int lap = 0; lap < kLaps; ++lap) {
            (void)doc->ShowLap(test, lap, Notify::No);
        }
        const CTLXTratto* segment = doc->GetSegment(0);
        for (int c = 0; c <= kYChannels; ++c) {
            const std::string name = ChannelName(c);
            profile->AddMeasure(name, {1, 0}, 0.0F, 5000.0F, 1, false, 0.0F, false, 0.0F, "",
                                false);
            IMisura* measure = profile->FindMeasure(name);
            const std::string& unit =
                segment->GetMisura(segment->GetTest().FindChannelByName(name))->GetUnitText();
            const CTLXMisura* channel =
                segment->GetMisura(segment->GetTest().FindChannelByName(name));
            const std::span<const float> samples = channel->GetSamples();
            // Each measure's scale is fitted to the samples of the first segment and then serves
            // all laps. The iterators are dereferenced unchecked, so the channel must have
            // samples.
            const auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
            (void)measure->SetMinValue(unit, *lo);
            (void)measure->SetMaxValue(unit, *hi);
            // X is left out of the shown measures because it is set as the X measure below. That
            // leaves 4 Y measures over 4 laps, the 16 pairs PaintOf checks for.
            measure->SetShown(window, c > 0);
        }
        settings = window->GetSettingsMisXY();
        settings->SetXMeasure(profile->FindMeasure("X"));
        settings->SetDISPOSIZIONE(1);
        main.resize(kWidth + 40, kHeight + 80);
        auto* mdi = new QMdiArea(&main);
        main.setCentralWidget(mdi);
        view = benchsupport::OpenInBenchFrame<CView_MisXY>(*mdi, window, doc);
        view->resize(kWidth, kHeight);
        view->OnInitialUpdate();
        QApplication::processEvents();
        (void)target.CreateCompatibleDC(nullptr);
        (void)bitmap.CreateCompatibleBitmap(&target, kWidth, kHeight);
        (void)target.SelectObject(&bitmap);
    }

    // Both sizes are set whatever the draw type: 0 is lines, 1 dots, 2 circles. The 3 and 10 must
    // stay equal to the radii in DrawReference, or the two sides would draw different shapes.
    void Paint(int drawType) {
        settings->SetDrawType(drawType);
        settings->SetDotSize(3);
        settings->SetCircleSize(10);
        view->DrawChart(target);
    }

    // The points of every pair at every step, in the plot area of the last paint.
    void MakeReference() {
        points.clear();
        // The plot area and the cursor records come from the view's last paint, so Paint must run
        // before this.
        const CRect plot = view->GetPlotArea();
        IMisura* x = settings->GetXMeasure();
        for (const CView_MisXY::PRO_CURSOR& r : view->GetCursorRecords()) {
            std::vector<QPoint> pair;
            const std::string& xu = r.xChannel->GetUnitText();
            const std::string& yu = r.yChannel->GetUnitText();
            for (int i = 0; i < kSteps; ++i) {
                std::uint32_t t = 0;
                // A step without a time adds no point, so a pair can hold fewer than kSteps points
                // and the line reference joins the neighbours of the gap directly.
                if (!r.segment->StepToTime(t, kSteps, i)) {
                    continue;
                }
                // The vertical scale is passed bottom first, so that the minimum lands on the
                // lower edge and larger values lie higher.
                pair.emplace_back(
                    ScaleValueToPixel(r.xChannel->GetValueAtTime(t), x->GetMinValue(xu),
                                      x->GetMaxValue(xu), plot.left, plot.right),
                    ScaleValueToPixel(r.yChannel->GetValueAtTime(t), r.yMeasure->GetMinValue(yu),
                                      r.yMeasure->GetMaxValue(yu), plot.bottom, plot.top));
            }
            points.push_back(std::move(pair));
        }
    }
    void DrawReference(QImage& image, int drawType) const {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setPen(QPen(Qt::blue, 1));
        // Dots are filled with the pen's blue. Circles are filled with white, so a later one
        // covers what lies beneath it.
        painter.setBrush(drawType == 1 ? QBrush(Qt::blue) : QBrush(Qt::white));
        const int r = drawType == 1 ? 3 : 10;
        for (const std::vector<QPoint>& pair : points) {
            for (std::size_t i = 0; i < pair.size(); ++i) {
                if (drawType == 0) {
                    // The first point has no predecessor, so n points give n - 1 lines, and no
                    // line joins one pair to the next.
                    if (i > 0) {
                        painter.drawLine(pair[i - 1], pair[i]);
                    }
                } else {
                    // The rectangle is centred on the point: radius 10 gives a 20 x 20 box
                    // starting 10 pixels left of and above it.
                    painter.drawEllipse(QRect(pair[i].x() - r, pair[i].y() - r, 2 * r, 2 * r));
                }
            }
        }
    }

    // Declared first and so destroyed last: the main window and its child widgets go before the
    // harness that made the document.
    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    CTLX* test = nullptr;
    IFinestra* window = nullptr;
    ISalvaDatiMisXY* settings = nullptr;
    QMainWindow main;
    CView_MisXY* view = nullptr;
    CDC target;
    CBitmap bitmap;
    std::vector<std::vector<QPoint>> points;
};

// Widgets must be destroyed while the QApplication still exists, but a static lives on after main
// returns. The callback main hands to RunWidgetBenchmarks therefore empties this slot.
std::unique_ptr<CXYBench>& Slot() {
    static std::unique_ptr<CXYBench> bench;
    return bench;
}

// Built on first use, not at program start, since widgets need a QApplication. Callers fetch it
// ahead of their timed loop, which keeps the set-up out of the figures.
CXYBench& Bench() {
    if (Slot() == nullptr) {
        Slot() = std::make_unique<CXYBench>();
    }
    return *Slot();
}

void PaintOf(benchmark::State& state, int drawType) {
    CXYBench& b = Bench();
    for (auto _ : state) {
        b.Paint(drawType);
    }
    // The last paint must have left 4 x 4 = 16 records. With fewer, the time would be for less
    // work than the reference draws.
    if (b.view->GetCursorRecords().size() != kYChannels * kLaps) {
        state.SkipWithError("not every pair was drawn");
    }
}

void ReferenceOf(benchmark::State& state, int drawType) {
    CXYBench& b = Bench();
    // Painting and collecting the points stay outside the loop, so only the QPainter drawing is
    // timed.
    b.Paint(drawType);
    b.MakeReference();
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        b.DrawReference(image, drawType);
    }
}

void XYLine(benchmark::State& state) {
    PaintOf(state, 0);
}
void XYDots(benchmark::State& state) {
    PaintOf(state, 1);
}
void XYCircles(benchmark::State& state) {
    PaintOf(state, 2);
}
void LineReference(benchmark::State& state) {
    ReferenceOf(state, 0);
}
void DotsReference(benchmark::State& state) {
    ReferenceOf(state, 1);
}
void CirclesReference(benchmark::State& state) {
    ReferenceOf(state, 2);
}

void XYHint1(benchmark::State& state) {
    CXYBench& b = Bench();
    // Puts the view in line mode and paints it once, so that the marks are drawn over a finished
    // chart.
    b.Paint(0);
    int step = 0;
    for (auto _ : state) {
        for (int i = 0; i < b.doc->GetSegmentCount(); ++i) {
            // The counter advances per segment, not per iteration: with four segments the first
            // round sets 0.01 to 0.04 and the next 0.05 to 0.08. At 100 it wraps to 0, so the
            // fractions stay below 1.
            b.doc->GetSegment(i)->SetCursorFraction(static_cast<float>(++step % 100) / 100.0F);
        }
        b.view->DrawCursorMarks(b.target);
    }
}

} // namespace

BENCHMARK(XYLine)->Unit(benchmark::kMillisecond);
BENCHMARK(LineReference)->Unit(benchmark::kMillisecond);
BENCHMARK(XYDots)->Unit(benchmark::kMillisecond);
BENCHMARK(DotsReference)->Unit(benchmark::kMillisecond);
BENCHMARK(XYCircles)->Unit(benchmark::kMillisecond);
BENCHMARK(CirclesReference)->Unit(benchmark::kMillisecond);
BENCHMARK(XYHint1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The names must match the functions registered above. XYHint1 has no reference to be compared
    // with, hence its empty name.
    return benchsupport::RunWidgetBenchmarks(argc, argv,
                                             {{"XYLine", "LineReference", 0.0, 4.0},
                                              {"XYDots", "DotsReference", 1.0 / 5.0, 4.0},
                                              {"XYCircles", "CirclesReference", 1.0 / 5.0, 6.0},
                                              {"XYHint1", "", 0.0, 0.3}},
                                             [] { Slot().reset(); });
}
