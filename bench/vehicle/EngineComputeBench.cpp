// The engine calculator on a 10-minute segment with engine speed at 1 kHz (600,000 samples),
// against the two spike filters its compute must run over series of that length: the rest of
// the compute (moving averages, power model, histograms, sampling) is what the ratio measures.
// Beside it the same compute with the speed, acceleration and throttle channels used, three
// interpolated lookups per sample more, without a limit.

#include "support/BenchReport.h"

#include "channels/CPolyFit.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "support/HandBuiltTest.h"
#include "vehicle/CCalcoliMotore.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kDurationMs = 600'000;
constexpr std::size_t kRpmSamples = kDurationMs;        // 1 kHz
constexpr std::size_t kOtherSamples = kDurationMs / 10; // 100 Hz

testsupport::HandChannel Channel(const std::string& name, std::vector<float> samples,
                                 std::uint16_t rateCode) {
    testsupport::HandChannel c;
    c.name = name;
    c.rateCode = rateCode;
    c.samples = std::move(samples);
    return c;
}

// Ten minutes of laps: engine speed rising and falling every 20 s with noise, speed, a
// longitudinal acceleration and a throttle of their own.
testsupport::HandTest TenMinutes() {
    std::mt19937 rng(7);
    std::normal_distribution<float> noise(0.0F, 1.0F);
    std::vector<float> rpm(kRpmSamples);
    for (std::size_t i = 0; i < kRpmSamples; ++i) {
        const double t = static_cast<double>(i) / 1000.0;
        rpm[i] = static_cast<float>(8000.0 + 4000.0 * std::sin(t * 0.314)) + 10.0F * noise(rng);
    }
    std::vector<float> speed(kOtherSamples);
    std::vector<float> acceleration(kOtherSamples);
    std::vector<float> throttle(kOtherSamples);
    for (std::size_t i = 0; i < kOtherSamples; ++i) {
        const double t = static_cast<double>(i) / 100.0;
        speed[i] = static_cast<float>(100.0 + 50.0 * std::sin(t * 0.314));
        acceleration[i] = static_cast<float>(0.44 * std::cos(t * 0.314));
        throttle[i] = acceleration[i] > 0.0F ? 100.0F : 0.0F;
    }
    testsupport::HandTest t;
    t.testName = "Bench";
    t.channels = {Channel("RPM", rpm, 8), Channel("Speed", speed, 5),
                  Channel("AccLong", acceleration, 5), Channel("Throttle", throttle, 5)};
    t.laps = {{kDurationMs, 1, 1}};
    t.runs = {{1}};
    t.distanceTable.resize(kDurationMs / 100 + 2);
    for (std::size_t k = 0; k < t.distanceTable.size(); ++k) {
        t.distanceTable[k] = 2.0F * static_cast<float>(k);
    }
    return t;
}

// The test, its plot state and one segment over all of it, made once.
struct SBench {
    data::ScopedPlotState plotState;
    std::unique_ptr<CTLX> test;
    std::unique_ptr<CTLXTrattoList> segments;
    CTLXTratto* segment = nullptr;
    SBench() {
        plotState.State().SnapMode = 1;
        plotState.State().PlotBase = data::PlotBase::Time;
        plotState.State().LoadedRunCount = 1;
        test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
        if (!testsupport::FillTest(*test, TenMinutes())) {
            std::abort();
        }
        test->RebuildLapDistances(true);
        segments = std::make_unique<CTLXTrattoList>(*test, nullptr);
        segment = segments->Add(0, kDurationMs, 0.0F, 0.0F, 1.0F, true);
    }
    CTLXMisura* Channel(int index) const { return segment->GetMisura(index); }
};

SBench& Bench() {
    static SBench bench;
    return bench;
}

void Configure(CCalcoliMotore& c, bool channels) {
    c.m_temperature = 298.0F;
    c.m_pressure = 990.0F;
    c.m_ratioNumerator = 10.0F;
    c.m_ratioDenominator = 90.0F;
    c.m_wheelCircumference = 0.83F;
    c.m_mass = 150.0F;
    c.m_cx = 0.62F;
    c.m_frontSurface = 0.82F;
    c.m_f0 = 0.01F;
    c.m_f2 = 0.00005F;
    c.m_speedUnitFactor = 1.0F / 3.6F;
    c.m_throttleThreshold = 90.0F;
    c.m_rpmRange = {0.0F, 15000.0F};
    c.m_powerAxisMax = 60.0F;
    c.m_torqueAxisMax = 60.0F;
    c.m_useSpeedChannel = channels ? 1 : 0;
    c.m_useAccelerationChannel = channels ? 1 : 0;
    c.m_useThrottleChannel = channels ? 1 : 0;
}

void RunCompute(benchmark::State& state, bool channels) {
    SBench& b = Bench();
    for (auto _ : state) {
        CCalcoliMotore c;
        Configure(c, channels);
        c.Compute(b.Channel(0), b.Channel(1), b.Channel(2), b.Channel(3), b.segment, kDurationMs);
        if (c.m_count != kRpmSamples) {
            state.SkipWithError("the compute gave no series");
            return;
        }
        benchmark::DoNotOptimize(c.m_power.data());
    }
}

void BM_EngineCompute(benchmark::State& state) {
    RunCompute(state, false);
}

void BM_EngineComputeWithChannels(benchmark::State& state) {
    RunCompute(state, true);
}

// The two spike filters of the compute on series of its length: engine speed (7, 2, 2) and the
// speed derived from it (9, 1, 3).
void BM_SpikeFilters(benchmark::State& state) {
    const std::span<const float> samples = Bench().Channel(0)->GetSamples();
    const std::vector<float> rpm(samples.begin(), samples.end());
    std::vector<float> speed(rpm.size());
    for (std::size_t i = 0; i < rpm.size(); ++i) {
        speed[i] = 0.001537037F * rpm[i];
    }
    std::vector<float> a;
    std::vector<float> v;
    const int n = static_cast<int>(rpm.size());
    for (auto _ : state) {
        state.PauseTiming();
        a = rpm;
        v = speed;
        state.ResumeTiming();
        PolyFitSmooth(a.data(), n, 7, 2, 2.0F);
        PolyFitSmooth(v.data(), n, 9, 1, 3.0F);
        benchmark::DoNotOptimize(a.data());
        benchmark::DoNotOptimize(v.data());
    }
}

} // namespace

BENCHMARK(BM_SpikeFilters)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineCompute)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineComputeWithChannels)->Unit(benchmark::kMillisecond);

static const bool kTargets =
    benchsupport::AddTimeTarget({"BM_EngineCompute", "BM_SpikeFilters", 1.5, 1000}) &&
    benchsupport::AddTimeTarget({"BM_EngineComputeWithChannels", "BM_SpikeFilters", 0, 0});
