// The suspension calculators of one view rebuild: 4 wheels x 5 laps of 90 s at 500 Hz (20
// calculators of 45,000 samples), against the spectrum and histogram calls alone on the same
// series, which every calculator makes: the ratio measures the velocity, the forces through the
// 13-point curves and the zones. Beside it the same rebuild on unfiltered channels, whose filter
// pass is raised and put back by every compute (no limit: its extra is the channel filtering).

#include "support/BenchReport.h"

#include "channels/CFFT.h"
#include "channels/CIstogramma.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "support/HandBuiltTest.h"
#include "support/WheelTravelTest.h"
#include "vehicle/CCalcoliSospensioni.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kLapMs = benchsupport::kWheelTravelLapMs;
constexpr int kLaps = benchsupport::kWheelTravelLaps;
constexpr int kWheels = benchsupport::kWheelTravelWheels;

struct SBench {
    data::ScopedPlotState plotState;
    std::unique_ptr<CTLX> test;
    std::unique_ptr<CTLXTrattoList> segments;
    std::vector<CTLXTratto*> laps;
    SBench() {
        plotState.State().SnapMode = 1;
        plotState.State().PlotBase = data::PlotBase::Time;
        plotState.State().LoadedRunCount = 1;
        test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
        if (!testsupport::FillTest(*test, benchsupport::WheelTravelTest())) {
            std::abort();
        }
        test->RebuildLapDistances(true);
        segments = std::make_unique<CTLXTrattoList>(*test, nullptr);
        for (int lap = 0; lap < kLaps; ++lap) {
            laps.push_back(segments->Add(static_cast<std::uint32_t>(lap) * kLapMs, kLapMs, 0.0F,
                                         0.0F, 1.0F, true));
        }
    }
    // 15: counted as filtered, without passes, so no compute raises it; 0: unfiltered.
    void SetFilterWords(std::uint16_t word) {
        for (int w = 0; w < kWheels; ++w) {
            test->GetChannelRecords()[static_cast<std::size_t>(w)].SetFilterWord(word);
        }
    }
};

SBench& Bench() {
    static SBench bench;
    return bench;
}

CCalcoliSospensioni::Curve Line(float gain) {
    CCalcoliSospensioni::Curve c{};
    for (int k = 0; k < 13; ++k) {
        c[static_cast<std::size_t>(k)] = {10.0F * k, gain * 10.0F * k};
    }
    return c;
}

// One view rebuild: a calculator per wheel and lap, filled and computed.
void Rebuild(benchmark::State& state, std::vector<std::unique_ptr<CCalcoliSospensioni>>& out) {
    SBench& b = Bench();
    out.clear();
    for (int w = 0; w < kWheels; ++w) {
        for (CTLXTratto* lap : b.laps) {
            auto c = std::make_unique<CCalcoliSospensioni>();
            c->m_wheelCurve = Line(1.6F);
            c->m_suspensionCurve = Line(0.8F);
            c->m_springCurve = Line(20.0F);
            c->m_positiveTransition = 30.0F;
            c->m_negativeTransition = -10.0F;
            c->m_velocityRange = {-500.0F, 500.0F};
            c->SetHistogramThresholds();
            c->Compute(lap->GetMisura(w), lap, 1, w + 2, kLapMs, 0);
            if (c->m_count == 0) {
                state.SkipWithError("the compute gave no series");
                return;
            }
            out.push_back(std::move(c));
        }
    }
}

void BM_SuspensionRebuild(benchmark::State& state) {
    Bench().SetFilterWords(15);
    std::vector<std::unique_ptr<CCalcoliSospensioni>> calculators;
    for (auto _ : state) {
        Rebuild(state, calculators);
        benchmark::DoNotOptimize(calculators.data());
    }
}

void BM_SuspensionRebuildUnfiltered(benchmark::State& state) {
    Bench().SetFilterWords(0);
    std::vector<std::unique_ptr<CCalcoliSospensioni>> calculators;
    for (auto _ : state) {
        Rebuild(state, calculators);
        benchmark::DoNotOptimize(calculators.data());
    }
    Bench().SetFilterWords(15);
}

// The 20 spectrum and histogram calls of a rebuild alone, on the calculators' own series.
void BM_SpectrumAndHistogram(benchmark::State& state) {
    Bench().SetFilterWords(15);
    std::vector<std::unique_ptr<CCalcoliSospensioni>> calculators;
    Rebuild(state, calculators);
    for (auto _ : state) {
        for (const auto& c : calculators) {
            CFFT spectrum;
            CIstogramma histogram(31, 0);
            const int n = static_cast<int>(c->m_count);
            spectrum.ComputeSpectrum(c->m_position.data(), n, static_cast<std::int16_t>(2));
            histogram.Compute(c->m_velocity.data(), n, 2, 31, -500.0F, 500.0F, false);
            benchmark::DoNotOptimize(spectrum.GetPower().data());
            benchmark::DoNotOptimize(histogram.GetMaxPercent());
        }
    }
}

} // namespace

BENCHMARK(BM_SpectrumAndHistogram)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuspensionRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SuspensionRebuildUnfiltered)->Unit(benchmark::kMillisecond);

static const bool kSuspensionTargets =
    benchsupport::AddTimeTarget({"BM_SuspensionRebuild", "BM_SpectrumAndHistogram", 3.0, 300}) &&
    benchsupport::AddTimeTarget(
        {"BM_SuspensionRebuildUnfiltered", "BM_SpectrumAndHistogram", 0, 0});
