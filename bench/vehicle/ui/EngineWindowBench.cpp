// Speed of the engine window at 1920 x 1080 over five shown laps of 1000 s at 100 Hz (100,000
// engine-speed samples each), every diagram shown, the point clouds and the line curves on, the
// cursor marks across the plot: a cursor move (the cached bitmap copied, then the overlay) beside
// the plain copy of the same bitmap; the full redraw beside a QPainter loop drawing the same
// point-cloud dots, one ellipse each, into an image of the same size.

#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "platform/Rect.h"
#include "profile/IFinestra.h"
#include "profile/ISalvaDatiMotore.h"
#include "settings/ui/CDlg_SetMotore_Gen.h"
#include "settings/ui/CDlg_SetMotore_TLX.h"
#include "support/BenchMain.h"
#include "support/ui/WidgetBenchMain.h"
#include "vehicle/CCalcoliMotore.h"
#include "vehicle/ui/CView_Motore.h"
#include "vehicle/ui/CWnd_Motore.h"
#include "support/vehicle/VehicleViewFixture.h"
#include "vehicle/ui/VehicleWindowParts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kLaps = 5;
constexpr std::uint32_t kLapMs = 1'000'000; // 100,000 samples at 100 Hz
constexpr int kEngineWindowType = 8;

using EngineChannel = CDlg_SetMotore_TLX::Channel;
using EngineFlag = CDlg_SetMotore_TLX::Flag;

// Engine speed sweeping 4000 .. 12000 rpm every 20 s with a ripple, speed following it.
std::vector<vehicleuitest::SChannelSpec> Channels() {
    // The sum stays within -0.02 and 1.02, so RPM runs from 3840 to 12160 and Speed from about
    // 33.8 to 146.2, inside the ranges given below. The slow sine has a period of 2 pi / 0.314,
    // about 20 s, the ripple one of about 0.9 s.
    const auto sweep = [](double t) {
        return 0.5 + 0.5 * std::sin(t * 0.314) + 0.02 * std::sin(t * 7.0);
    };
    return {
        {"RPM", 0.0F, 14000.0F,
         [sweep](double t) { return static_cast<float>(4000.0 + 8000.0 * sweep(t)); }},
        {"Speed", 0.0F, 200.0F,
         [sweep](double t) { return static_cast<float>(36.0 + 108.0 * sweep(t)); }},
    };
}

// A dot worked out ahead of time, so that the reference loop times the painting and not the
// scaling.
struct SDot {
    QRect box;
    QColor colour;
};

// Two windows are at work here: the view computes the records from the loaded test, and a separate
// CWnd_Motore at full size draws them and is the one measured. The record pointers are borrowed
// from the view, which therefore has to stay open as long as the window is used.
class CEngineBench {
public:
    CEngineBench() {
        CTLX* test = t.LoadTest("Bench", Channels(), kLaps, kLapMs, kLaps);
        view = &t.OpenView<CView_Motore>(kEngineWindowType, 900, 600);
        ISalvaDatiMotore* settings = t.window->GetSettingsMotore();
        settings->SetShowCurvaPunti(true);
        settings->SetShowCurvaLinea(true);
        settings->SetTipoCursore(3);
        // Called after the three setters, so that the page loads these values and not the earlier
        // ones.
        view->GetGeneralPage()->LoadValues();
        CDlg_SetMotore_TLX* page = view->GetTestPage(test);
        page->Choice(EngineChannel::Rpm).measure = t.Measure("RPM");
        page->Choice(EngineChannel::Speed).measure = t.Measure("Speed");
        // The test carries just RPM and Speed, so speed is switched on as a source and
        // acceleration and throttle, which have no channel here, are switched off.
        page->SetFlag(EngineFlag::UseSpeed, true);
        page->SetFlag(EngineFlag::UseAcceleration, false);
        page->SetFlag(EngineFlag::UseThrottle, false);
        // The choices above must be complete before this call, and the pointers are gathered after
        // it, since they have to refer to the records this computation leaves in the view.
        view->Recompute(CViewBase::kRecomputeAll);
        for (const auto& record : view->GetRecords()) {
            records.push_back(record.get());
        }
        // The window alone at the size asked, over the view's records and document.
        window = std::make_unique<CWnd_Motore>();
        window->resize(kWidth, kHeight);
        window->SetDocument(t.doc.get());
        (void)window->SetData(t.h.app.GetProfile()->GetCurrentLayout(), settings, records, true,
                              true, true, nullptr);
        image = QImage(kWidth, kHeight, QImage::Format_RGB32);
        // A first rendering outside the timing. It leaves the window with its cache and with the
        // areas that MakeReference reads.
        window->RenderInto(image);
    }

    // Guards the timings against an empty scene: a lap without its points, with fewer than 100,000
    // speed samples or without power values would draw less and look fast. The cursor records are
    // checked too, because the cursor move draws from them.
    [[nodiscard]] bool Complete() const {
        if (records.size() != kLaps) {
            return false;
        }
        for (const CCalcoliMotore* c : records) {
            if (c->m_showPoints == 0 || c->m_rpm.size() < 100'000 || c->m_power.empty()) {
                return false;
            }
        }
        return window->GetCursorRecords().size() >= kLaps;
    }

    // The dots of every point cloud at the window's pixels, in its colours.
    void MakeReference() {
        // The library may call a benchmark function several times while it settles the number of
        // iterations; without the clear the dots would pile up from call to call.
        dots.clear();
        const CWnd_Motore::SAreas& areas = window->GetAreas();
        // Half the side of a dot's box: a line width of 1 gives u = 2 and a box of 4 x 4 pixels
        // around the sample.
        const int u = window->GetLineWidth() + 1;
        for (const bool power : {false, true}) {
            const CRect plot = CWnd_Motore::BandsOf(power ? areas.power : areas.torque).plot;
            for (const CCalcoliMotore* c : records) {
                const vehicle::Series& values = power ? c->m_power : c->m_torque;
                const double rpmMin = c->m_rpmRange.minimum;
                const double sx = (plot.right - plot.left) / (c->m_rpmRange.maximum - rpmMin);
                const double axisMin = power ? c->m_powerAxisMin : c->m_torqueAxisMin;
                // Pixel rows grow downwards, so top minus bottom is negative and larger values go
                // up. With top 100, bottom 500 and an axis of 0 to 200, sy is -2, and the value 50
                // lies 100 pixels above the bottom.
                const double sy = (plot.top - plot.bottom) /
                                  ((power ? c->m_powerAxisMax : c->m_torqueAxisMax) - axisMin);
                const COLORREF colour = power ? c->m_powerColour : c->m_torqueColour;
                // A COLORREF keeps red in its lowest byte, unlike a QRgb, so the parts are taken
                // out one by one.
                const QColor qc(GetRValue(colour), GetGValue(colour), GetBValue(colour));
                // Stops at the shorter series, so that neither is read past its end if their
                // lengths differ.
                for (std::size_t i = 0; i < std::min(c->m_rpm.size(), values.size()); ++i) {
                    // The limit is plot.right - 1 because the right edge of a CRect is itself
                    // outside the rectangle.
                    const int x = vehicleui::OffsetPixel(plot.left, (c->m_rpm[i] - rpmMin) * sx,
                                                         plot.left, plot.right - 1);
                    const int y = vehicleui::OffsetPixel(plot.bottom, (values[i] - axisMin) * sy,
                                                         plot.bottom, plot.top);
                    dots.push_back({QRect(x - u, y - u, 2 * u, 2 * u), qc});
                }
            }
        }
    }
    // The fill counts in the time, as a full redraw has a background too. Pen and brush are set
    // for each dot, and the painter keeps its default hints, so the ellipses are not antialiased.
    void DrawReference(QImage& target) const {
        target.fill(Qt::white);
        QPainter painter(&target);
        for (const SDot& d : dots) {
            painter.setPen(QPen(d.colour, 1));
            painter.setBrush(d.colour);
            painter.drawEllipse(d.box);
        }
    }

    // Declared first and so destroyed last: the window below goes before the document and the view
    // whose records it draws.
    vehicleuitest::VehicleViewHarness t;
    CView_Motore* view = nullptr;
    std::vector<CCalcoliMotore*> records;
    std::unique_ptr<CWnd_Motore> window;
    QImage image;
    std::vector<SDot> dots;
};

std::unique_ptr<CEngineBench>& Slot() {
    static std::unique_ptr<CEngineBench> bench;
    return bench;
}

CEngineBench& Bench() {
    if (Slot() == nullptr) {
        Slot() = std::make_unique<CEngineBench>();
    }
    return *Slot();
}

void EngineCursorMove(benchmark::State& state) {
    CEngineBench& b = Bench();
    if (!b.Complete()) {
        state.SkipWithError("not every lap gave its record and point cloud");
        return;
    }
    b.window->RenderInto(b.image); // the cache is there before the first move
    // Compared again after the loop. A higher count means that a move rebuilt the cached bitmap,
    // and the time would then not be that of the cached path.
    const int builds = b.window->GetCacheBuildCount();
    int step = 0;
    for (auto _ : state) {
        // Runs 0.01, 0.02 .. 0.99, 0.00 and round again, with the same place given to each
        // segment, so successive frames differ in their cursor marks.
        const float fraction = static_cast<float>(++step % 100) / 100.0F;
        for (int i = 0; i < b.t.doc->GetSegmentCount(); ++i) {
            b.t.doc->GetSegment(i)->SetCursorFraction(fraction);
        }
        b.window->RenderInto(b.image);
    }
    if (b.window->GetCacheBuildCount() != builds) {
        state.SkipWithError("a cursor move redrew the cache");
    }
}

void PlainBlit(benchmark::State& state) {
    CEngineBench& b = Bench();
    for (auto _ : state) {
        // Needs the bitmap to exist already. The constructor's rendering provides it, so this also
        // works when a filter runs this benchmark alone.
        b.window->BlitInto(b.image);
    }
}

void EngineFullRedraw(benchmark::State& state) {
    CEngineBench& b = Bench();
    if (!b.Complete()) {
        state.SkipWithError("not every lap gave its record and point cloud");
        return;
    }
    for (auto _ : state) {
        // Without this, the first pass at most would be a full redraw and the rest would time the
        // cached path.
        b.window->DiscardCache();
        b.window->RenderInto(b.image);
    }
}

void EllipseReference(benchmark::State& state) {
    CEngineBench& b = Bench();
    b.MakeReference();
    QImage target(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        b.DrawReference(target);
    }
    // Shows how much the reference draws: five laps of 100,000 samples in two diagrams come to
    // about a million dots if the value series are as long as the speed series.
    state.counters["dots"] = static_cast<double>(b.dots.size());
}

} // namespace

BENCHMARK(EngineCursorMove)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainBlit)->Unit(benchmark::kMillisecond);
BENCHMARK(EngineFullRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(EllipseReference)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // The cursor move is held to 3 times the plain copy and to 5 ms; the ratio is the tighter
    // limit while the copy takes less than about 1.67 ms. The 0.0 leaves the full redraw without a
    // ratio, so its reference is shown for comparison and 300 ms is the limit.
    return benchsupport::RunWidgetBenchmarks(argc, argv,
                                             {{"EngineCursorMove", "PlainBlit", 3.0, 5.0},
                                              {"EngineFullRedraw", "EllipseReference", 0.0, 300.0}},
                                             [] { Slot().reset(); });
}
