// The map drawings, run pinned to one core and judged on the CPU clock: the track map of 25,001
// points in 20 segments (10 corners, numbers on) drawn into a 1920 x 1080 memory device, against
// what is the bulk of its own work, a fill of the device and one polyline of the same fitted
// points with the segments' pen (inside-frame, width 4): within 8 ms and 1.5 x. And the track
// report's ten parallel lines of a 5,001-point map fitted into 1000 x 1000 (within 5 ms), with
// the plain fitting of the same map into the same rectangle beside it.

#include "platform/gdi/CImageDC.h"
#include "platform/gdi/CPen.h"
#include "support/BenchMain.h"
#include "support/TempDir.h"
#include "support/TrackMapFile.h"
#include "trackmap/CVEKGestioneMappa.h"
#include "trackmap/SCircuitoDisegno.h"
#include "trackmap/STrackMapData.h"
#include "trackmap/draw/CDisegnaMappaMFC.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kBackground = RGB(255, 255, 255);

struct SMaps {
    SMaps() {
        big = Load(testsupport::RectangleMap(10000.0F, 6000.0F, 25001, 20), "big.mp");
        report = Load(testsupport::RectangleMap(10000.0F, 7000.0F, 5001, 20), "report.mp");
        data.Init();
    }
    std::unique_ptr<CVEKGestioneMappa> Load(const testsupport::MapFile& file,
                                            const std::string& name) {
        auto map = std::make_unique<CVEKGestioneMappa>(nullptr, nullptr, 0);
        const std::string path = dir.File(name);
        testsupport::WriteBytes(path, file.Bytes());
        ok = ok && map->ReadMapFile(path) == 1;
        return map;
    }
    testsupport::TempDir dir;
    bool ok = true;
    std::unique_ptr<CVEKGestioneMappa> big;
    std::unique_ptr<CVEKGestioneMappa> report;
    STrackMapData data;
    QImage device{1920, 1080, QImage::Format_RGB32};
};

SMaps& Maps() {
    static SMaps maps;
    return maps;
}

void DrawBig(CDC& dc, SMaps& m) {
    CDisegnaMappaMFC::DrawTrackMap(dc, CRect(0, 0, 1920, 1080), *m.big, &m.data, 20, 0, true, 0.1F,
                                   4, kBackground, RGB(0, 170, 0), RGB(210, 0, 0), RGB(0, 0, 210),
                                   RGB(0, 0, 0));
}

void BM_DrawTrackMap(benchmark::State& state) {
    SMaps& m = Maps();
    CImageDC dc(m.device);
    for (auto _ : state) {
        DrawBig(dc, m);
        benchmark::DoNotOptimize(m.device.constBits());
    }
}

void BM_FillAndPolyline(benchmark::State& state) {
    SMaps& m = Maps();
    CImageDC dc(m.device);
    DrawBig(dc, m); // the fitted points
    const std::vector<CPoint> points = m.data.points;
    CPen pen(PS_INSIDEFRAME, 4, RGB(0, 170, 0));
    for (auto _ : state) {
        dc.FillSolidRect(CRect(0, 0, 1920, 1080), kBackground);
        CPen* old = dc.SelectObject(&pen);
        (void)dc.Polyline(points.data(), static_cast<int>(points.size()));
        (void)dc.SelectObject(old);
        benchmark::DoNotOptimize(m.device.constBits());
    }
}

void BM_FitSegmentsToRect(benchmark::State& state) {
    SMaps& m = Maps();
    std::vector<int> places(10);
    std::vector<CTLXTratto*> shown;
    for (int& place : places) {
        shown.push_back(reinterpret_cast<CTLXTratto*>(&place));
    }
    SCircuitoDisegno drawing;
    for (auto _ : state) {
        CDisegnaMappaMFC::FitSegmentsToRect(0, 1000, 0, 1000, &drawing, -14, true, shown,
                                            *m.report);
        benchmark::DoNotOptimize(drawing.lines.data());
    }
    if (drawing.lines.size() != 10) {
        state.SkipWithError("not ten lines");
    }
}

void BM_ScaleMapToRect(benchmark::State& state) {
    SMaps& m = Maps();
    STrackMapData data;
    data.Init();
    for (auto _ : state) {
        m.report->ScaleMapToRect(0, 1000, 0, 1000, &data);
        benchmark::DoNotOptimize(data.points.data());
    }
}

BENCHMARK(BM_DrawTrackMap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillAndPolyline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FitSegmentsToRect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleMapToRect)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::PinToOneCore();
    QGuiApplication app(argc, argv);
    benchsupport::CBenchProgramFolder programFolder;
    if (!Maps().ok) {
        std::fprintf(stderr, "the maps could not be made\n");
        return 1;
    }
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    benchsupport::ReportTimes(reporter, {{"BM_DrawTrackMap", "BM_FillAndPolyline", 1.5, 8.0},
                                         {"BM_FitSegmentsToRect", "BM_ScaleMapToRect", 0, 5.0}});
    return 0;
}
