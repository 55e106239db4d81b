// Speed of the dashboard view with every instrument shown, in a 520 x 440 view over one segment
// of 10 s at 100 Hz: (a) a cursor move, the document's hint 1 to CView_Cruscotto's moving parts
// (needles erased and drawn NOT-XOR, value boxes, lamp, gear digit, both bars, the wheel's seven
// spokes erased and drawn) on the window; target at most 2 ms. Reference in the same run, shown
// beside it without a ratio: (b) a full OnDraw of the same view into an image of its size.

#include "app/CAnalyzerDoc.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "platform/gdi/CImageDC.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IFinestra.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiCruscotto.h"
#include "support/BenchMain.h"
#include "support/ui/BenchFrame.h"
#include "support/ui/WidgetBenchMain.h"
#include "support/HandBuiltTest.h"
#include "support/app/DocumentHarness.h"
#include "vehicle/ui/CView_Cruscotto.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// At 100 Hz, 1001 samples cover 0 to 10 s with both ends, so the last one (i = 1000) holds exactly
// the ramp's maximum.
constexpr int kSamples = 1001;
constexpr int kWidth = 520;
constexpr int kHeight = 440;

// The members go in reverse order of declaration: the main window with its child widgets first,
// then the segment list, the test it was built over, and last the harness with the document. A
// member moved above what it points to would outlive it.
struct SDashboard {
    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    std::unique_ptr<CTLX> test;
    std::unique_ptr<CTLXTrattoList> list;
    CTLXTratto* segment = nullptr;
    QMainWindow main;
    CView_Cruscotto* view = nullptr;
    QImage backing{kWidth, kHeight, QImage::Format_RGB32};
    float fraction = 0.1F;

    SDashboard() {
        doc = &h.MakeDocument();
        doc->GetPlotState().SnapMode = 1;
        doc->GetPlotState().PlotBase = data::PlotBase::Time;
        IProfile* profile = h.app.GetProfile();
        const struct {
            const char* name;
            float minimum;
            float maximum;
        } ramps[] = {{"RPM", 0, 12000},    {"Speed", 0, 300}, {"Brake", 0, 100},
                     {"Throttle", 0, 100}, {"Gear", 0, 8},    {"Steer", -180, 180}};
        testsupport::HandTest t;
        t.testName = "Dash";
        // One table gives both the profile's measure and the test's channel, so their names match
        // and FindMeasure finds them below. The float product is formed before the division, so no
        // step is lost to integer division: Steer at i = 250 is -180 + 360 * 250 / 1000 = -90.
        for (const auto& r : ramps) {
            profile->AddMeasure(r.name, SChiaveBase{2, 0}, r.minimum, r.maximum, 1, false, 0.0F,
                                false, 0.0F, "", false);
            testsupport::HandChannel c;
            c.name = r.name;
            for (int i = 0; i < kSamples; ++i) {
                c.samples.push_back(r.minimum + (r.maximum - r.minimum) * static_cast<float>(i) /
                                                    (kSamples - 1));
            }
            t.channels.push_back(std::move(c));
        }
        t.laps = {{10000, 1, 1}};
        t.runs = {{1}};
        test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
        (void)testsupport::FillTest(*test, t);
        test->RebuildLapDistances(true);
        list = std::make_unique<CTLXTrattoList>(*test, nullptr);
        segment = list->Add(0, 10000, 0.0F, 0.0F, 1.0F, true);
        // The plot state holds a bare pointer to the segment, which the destructor takes out
        // again.
        doc->GetPlotState().ShownSegments = {segment};

        IFinestra* window = profile->OpenWindow(13);
        ISalvaDatiCruscotto& s = *window->GetSettingsCruscotto();
        s.SetShowRpm(true);
        s.SetMisuraRPM(profile->FindMeasure("RPM"));
        s.SetShowVel(true);
        s.SetMisuraSpeed(profile->FindMeasure("Speed"));
        s.SetShowFreno(true);
        s.SetMisuraBrake(profile->FindMeasure("Brake"));
        s.SetShowAcc(true);
        s.SetMisuraThrottle(profile->FindMeasure("Throttle"));
        s.SetShowGear(true);
        s.SetMisuraGear(profile->FindMeasure("Gear"));
        s.SetShowVolante(true);
        s.SetMisuraSteer(profile->FindMeasure("Steer"));
        // The RPM ramp passes 9000 at 0.75 of the segment, and Step runs from 0.1 to about 0.854,
        // so the moves fall on both sides of the threshold.
        s.SetThresholdLimitatore(9000.0F);

        main.resize(kWidth + 40, kHeight + 80);
        auto* mdi = new QMdiArea(&main);
        main.setCentralWidget(mdi);
        // Opening, sizing, the initial update and a first paint are done here, so that none of
        // them falls into a timed loop. The view gets its size after it is opened, to match the
        // backing image.
        view = benchsupport::OpenInBenchFrame<CView_Cruscotto>(*mdi, window, doc);
        view->resize(kWidth, kHeight);
        QApplication::processEvents();
        view->OnInitialUpdate();
        view->repaint();
        QApplication::processEvents();
    }
    // This body runs before any member is destroyed, so the document's plot state has dropped the
    // segment pointer by the time the list goes.
    ~SDashboard() {
        main.close();
        doc->GetPlotState().ShownSegments.clear();
    }
    // The cursor on to the next place, every needle and spoke moving.
    void Step() {
        // From 0.1 the fraction takes 58 steps of 0.013 to about 0.854, the first value above
        // 0.85, and then returns to 0.1. A step moves RPM by 156 and Steer by 4.68.
        fraction = fraction > 0.85F ? 0.1F : fraction + 0.013F;
        segment->SetCursorFraction(fraction);
    }
};

// Held in a function so that main can empty it. Dashboard() fills it on first use, because widgets
// cannot be made before the QApplication exists.
std::unique_ptr<SDashboard>& Slot() {
    static std::unique_ptr<SDashboard> slot;
    return slot;
}

SDashboard& Dashboard() {
    if (!Slot()) {
        Slot() = std::make_unique<SDashboard>();
    }
    return *Slot();
}

void DashboardCursorMove(benchmark::State& state) {
    SDashboard& d = Dashboard();
    for (auto _ : state) {
        d.Step();
        d.doc->SendViewHint(nullptr, ViewHint::CursorMoved);
    }
    // The timer has stopped when the loop ends, so events still queued by the moves are handled
    // outside the measured time and not left to the next benchmark.
    QApplication::processEvents();
}

void DashboardFullDraw(benchmark::State& state) {
    SDashboard& d = Dashboard();
    for (auto _ : state) {
        d.Step();
        // The context is made anew for each draw, so its set-up counts in the time. OnPrepareDC
        // comes before OnDraw, the order in which a view is painted.
        CImageDC dc(d.backing);
        d.view->OnPrepareDC(&dc);
        d.view->OnDraw(&dc);
    }
}

} // namespace

BENCHMARK(DashboardCursorMove)->Unit(benchmark::kMillisecond);
BENCHMARK(DashboardFullDraw)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // A row holds the benchmark, its reference, the ratio limit and the limit in ms, where an
    // empty name or a zero sets none. The lambda destroys the dashboard early; left to the static,
    // the widgets would live until after main returns, and widgets must not outlive the
    // QApplication.
    return benchsupport::RunWidgetBenchmarks(
        argc, argv, {{"DashboardCursorMove", "", 0.0, 2.0}, {"DashboardFullDraw", "", 0.0, 0.0}},
        [] { Slot().reset(); });
}
