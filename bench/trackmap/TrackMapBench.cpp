// The map computer on the creation dialog's work: a map computed from a six-minute lap of a
// 25 km circuit with 1 kHz speed and lateral channels (3,600 steps, 360,000 samples each),
// against one plain loop summing the lap's speed and lateral samples three times over
// (2,160,000 additions; the computation reads the speed samples once in each of its three passes
// and the lateral samples once, two thirds of that). Targets: within 5 ms and 3 x the loop.
// And a map of 65,531 points (524,994 bytes) written and read back, against writing the same
// bytes atomically with a flush to the disk and reading them whole: at most 1.5 x, on the wall
// clock (the flush waits for the disk).

#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/CTLX.h"
#include "platform/FileIo.h"
#include "support/BenchMain.h"
#include "support/TempDir.h"
#include "support/TrackShape.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

struct LongLap {
    LongLap() {
        testsupport::TrackShapeOptions o;
        double length = 0;
        for (int k = 0; k < 12; ++k) {
            o.pieces.push_back(testsupport::StraightPiece(1200));
            o.pieces.push_back(k % 2 == 0 ? testsupport::LeftArc(450, 30)
                                          : testsupport::RightArc(450, 30));
            length += 1200 + o.pieces.back().lengthM;
        }
        o.pieces.push_back(testsupport::StraightPiece(25000 - length));
        o.speedKmh = [](double) { return 250.0; }; // 25 km in 360 s
        o.speedHz = 1000;
        o.lateralHz = 1000;
        o.yawHz = 0;
        shape = testsupport::MakeTrackShapeTest(o);
        units.Init(nullptr, &prefs);
        const std::string path = dir.File("long.tlx");
        testsupport::SaveTlx(testsupport::WriteTlx(shape.fixture), path);
        test = std::make_unique<CTLX>(nullptr, nullptr, &units, nullptr, 1);
        int error = 0;
        opened = test->Open(path, 1, 0, 0, error) == 1;
    }
    CUnitPreferences prefs;
    CUnitsManager units;
    testsupport::TempDir dir;
    testsupport::TrackShapeTest shape;
    std::unique_ptr<CTLX> test;
    bool opened = false;
};

LongLap& Lap() {
    static LongLap lap;
    return lap;
}

void Configure(CVEKGestioneMappa& map) {
    map.CornerFactor = 1.0F;
    map.ShapeFactor = 1.0F;
    map.ThresholdFactor = 0.1F;
    map.SetMapAlgorithm(CVEKGestioneMappa::kAlgorithmLateral);
}

void BM_BuildMapFromLap(benchmark::State& state) {
    LongLap& l = Lap();
    CVEKGestioneMappa map(nullptr, nullptr, 0);
    Configure(map);
    for (auto _ : state) {
        if (map.BuildMapFromLap(l.test.get(), 0, l.shape.speedChannel, l.shape.lateralChannel,
                                l.shape.yawChannel) != 1) {
            state.SkipWithError("no map");
            break;
        }
        benchmark::DoNotOptimize(map.GetPoints().data());
    }
}

void BM_SumLapSamples(benchmark::State& state) {
    LongLap& l = Lap();
    const std::span<const float> speed =
        l.test->GetChannelSamples(l.shape.speedChannel).first(360000);
    const std::span<const float> lateral =
        l.test->GetChannelSamples(l.shape.lateralChannel).first(360000);
    for (auto _ : state) {
        float sum = 0.0F;
        for (int pass = 0; pass < 3; ++pass) {
            for (std::size_t k = 0; k < speed.size(); ++k) {
                sum += speed[k];
            }
            for (std::size_t k = 0; k < lateral.size(); ++k) {
                sum += lateral[k];
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}

struct BigMap {
    BigMap() {
        std::vector<CVEKGestioneMappa::SMapPoint> points(65531);
        for (std::size_t i = 0; i < points.size(); ++i) {
            const double a = 2 * 3.141592653589793 * static_cast<double>(i) / 65530.0;
            points[i] = {static_cast<float>(5000 + 5000 * std::cos(a)),
                         static_cast<float>(5000 + 5000 * std::sin(a))};
        }
        map.SetPoints(std::move(points));
        map.NormalizeMapPoints();
        bytes.assign(reinterpret_cast<const char*>(map.GetRecord().Data()),
                     CVEKGestioneMappa::kRecordSize);
        bytes.append(reinterpret_cast<const char*>(map.GetPoints().data()),
                     map.GetPoints().size() * CVEKGestioneMappa::kPointSize);
    }
    CVEKGestioneMappa map{nullptr, nullptr, 0};
    std::string bytes;
    testsupport::TempDir dir;
};

BigMap& Big() {
    static BigMap big;
    return big;
}

void BM_WriteAndReadMap(benchmark::State& state) {
    BigMap& b = Big();
    const std::string path = b.dir.File("big.mp");
    CVEKGestioneMappa reader(nullptr, nullptr, 0);
    for (auto _ : state) {
        if (b.map.WriteMapFile(path) != 1 || reader.ReadMapFile(path) != 1) {
            state.SkipWithError("map not written or read");
            break;
        }
        benchmark::DoNotOptimize(reader.GetPoints().data());
    }
}

void BM_WriteAndReadBytes(benchmark::State& state) {
    BigMap& b = Big();
    const std::string path = b.dir.File("bytes.mp");
    std::string back;
    for (auto _ : state) {
        if (!platform::WriteFileAtomic(path, b.bytes, true) ||
            !platform::ReadWholeFile(path, back)) {
            state.SkipWithError("bytes not written or read");
            break;
        }
        benchmark::DoNotOptimize(back.data());
    }
}

BENCHMARK(BM_BuildMapFromLap)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SumLapSamples)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteAndReadMap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteAndReadBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    // Made before anything is timed.
    if (!Lap().opened || Lap().shape.lapDurationsMs.at(0) != 360000) {
        std::fprintf(stderr, "the long lap could not be made\n");
        return 1;
    }
    (void)Big();
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    benchsupport::ReportTimes(reporter, {{"BM_BuildMapFromLap", "BM_SumLapSamples", 3.0, 5.0},
                                         {"BM_WriteAndReadMap", "BM_WriteAndReadBytes", 1.5, 0,
                                          benchsupport::JudgedOn::Wall}});
    return benchsupport::ExitStatus();
}
