// CUnitsManager::ConvertChannel over 10 M raw samples by conversion family, against a plain
// widening copy of the same samples. Targets: polynomial and linear codes at least 100 M
// samples/s (100 ms), curve interpolation and gear with hold at least 30 M samples/s (333 ms).

#include "support/BenchReport.h"

#include "channels/CDBSensori.h"
#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "support/SensorsDb.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Times ConvertChannel on one shared set of raw samples, once per sensor code, beside a plain
// integer-to-float loop over the same arrays. Each conversion benchmark only picks a code, a unit
// and five parameters; Run does the timing. The database, units manager and both arrays live in a
// single Fixture, built on first use, and every benchmark overwrites the same output array.
constexpr int kSamples = 10'000'000;

struct Fixture {
    // Members are destroyed in reverse order, so units goes before the db and prefs it was given
    // pointers to, and db goes before the directory it was opened from.
    testsupport::TempDir dir;
    CDBSensori db;
    CUnitPreferences prefs;
    CUnitsManager units;
    std::vector<uint16_t> raw;
    std::vector<float> out;

    Fixture() : raw(kSamples), out(kSamples) {
        testsupport::BuildSensorsDatabase(dir.Path());
        std::string error;
        if (!db.Open(dir.Path(), error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
        }
        units.Init(&db, &prefs);
        // A slowly varying signal with noise, all in the valid range.
        uint32_t seed = 12345;
        for (int i = 0; i < kSamples; ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The ramp holds each step for 64 samples and restarts after 3000 steps, or 192,000
            // samples. The top four bits of seed add 0 to 15, so values run from 500 to 3514 and
            // fit in 16 bits.
            raw[i] = static_cast<uint16_t>(500 + (i / 64) % 3000 + (seed >> 28));
        }
    }
};

Fixture& Data() {
    static Fixture f;
    return f;
}

void Run(benchmark::State& state, int16_t code, const std::string& unit,
         std::vector<float> params) {
    // The first call builds the fixture, so this must stay ahead of the timed loop.
    Fixture& f = Data();
    for (auto _ : state) {
        f.units.ConvertChannel(code, params.data(), unit, f.raw.data(), kSamples, f.out.data());
        benchmark::DoNotOptimize(f.out.data());
        // Makes the compiler treat the output as read, so no iteration's writes can be dropped.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

// Moves the same memory as a conversion, 2 bytes in and 4 bytes out per sample, with no formula
// applied.
void BM_RawWideningCopy(benchmark::State& state) {
    Fixture& f = Data();
    for (auto _ : state) {
        for (int i = 0; i < kSamples; ++i) {
            f.out[i] = static_cast<float>(f.raw[i]);
        }
        benchmark::DoNotOptimize(f.out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_RawWideningCopy)->Unit(benchmark::kMillisecond);

void BM_ConvertPolynomialGpsSpeed(benchmark::State& state) {
    Run(state, 3001, "\t02011", {0, 0, 0, 0, 0});
}
BENCHMARK(BM_ConvertPolynomialGpsSpeed)->Unit(benchmark::kMillisecond);

void BM_ConvertLinearAccelerometer(benchmark::State& state) {
    Run(state, 10, "g", {2048, 0, 0, 0, 0});
}
BENCHMARK(BM_ConvertLinearAccelerometer)->Unit(benchmark::kMillisecond);

void BM_ConvertLinearPotentiometer(benchmark::State& state) {
    Run(state, 17, "mm", {0.5f, 0, 4.5f, 100, 0});
}
BENCHMARK(BM_ConvertLinearPotentiometer)->Unit(benchmark::kMillisecond);

void BM_ConvertCurveTemperature(benchmark::State& state) {
    Run(state, 82, "C", {0, 0, 0, 0, 0});
}
BENCHMARK(BM_ConvertCurveTemperature)->Unit(benchmark::kMillisecond);

void BM_ConvertCurveThermocouple(benchmark::State& state) {
    Run(state, 5, "C", {0, 0, 0, 0, 0});
}
BENCHMARK(BM_ConvertCurveThermocouple)->Unit(benchmark::kMillisecond);

void BM_ConvertGearWithHold(benchmark::State& state) {
    const int levels[10] = {300, 600, 900, 1200, 1500, 1800, 2100, 2400, 2700, 3000};
    std::vector<float> params(5);
    for (int i = 0; i < 5; ++i) {
        // Ten 16-bit levels travel in five floats, the first of each pair in the low half: 300 and
        // 600 become 0x0258012C.
        const uint32_t bits =
            static_cast<uint32_t>(levels[2 * i]) | (static_cast<uint32_t>(levels[2 * i + 1]) << 16);
        // Copies the bits unchanged; a cast to float would convert the number and lose the
        // packing.
        std::memcpy(&params[i], &bits, sizeof bits);
    }
    Run(state, 99, "#", params);
}
BENCHMARK(BM_ConvertGearWithHold)->Unit(benchmark::kMillisecond);

// Initialising this array registers the targets at start-up. The strings repeat the benchmark
// function names, so a rename has to be made here too.
const bool kTargets[] = {
    benchsupport::AddTimeTarget({"BM_ConvertPolynomialGpsSpeed", "BM_RawWideningCopy", 0, 100.0}),
    benchsupport::AddTimeTarget({"BM_ConvertLinearAccelerometer", "BM_RawWideningCopy", 0, 100.0}),
    benchsupport::AddTimeTarget({"BM_ConvertLinearPotentiometer", "BM_RawWideningCopy", 0, 100.0}),
    benchsupport::AddTimeTarget({"BM_ConvertCurveTemperature", "BM_RawWideningCopy", 0, 333.0}),
    benchsupport::AddTimeTarget({"BM_ConvertCurveThermocouple", "BM_RawWideningCopy", 0, 333.0}),
    benchsupport::AddTimeTarget({"BM_ConvertGearWithHold", "BM_RawWideningCopy", 0, 333.0}),
};

} // namespace
