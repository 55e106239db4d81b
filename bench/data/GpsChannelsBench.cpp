// Adding and removing the GPS channels of a one-hour test of 100 channels (about 65 million
// samples): both rebuild the raw and the float block, so the reference is copying those two
// blocks once. Target: adding and removing within 3 x the reference.

#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/CTLX.h"
#include "data/GpsSourceInfo.h"
#include "support/BenchMain.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kSeconds = 3600;

struct Units {
    Units() { units.Init(nullptr, &prefs); }
    CUnitPreferences prefs;
    CUnitsManager units;
};

// 20 channels at 500 Hz, 20 at 200 Hz, 40 at 100 Hz and 20 at 10 Hz; the first one a wheel
// speed (the speed reference), the others of ordinary sensor codes. One lap over the hour.
struct HourTest {
    HourTest() : test(nullptr, nullptr, &units.units, nullptr, 1) {
        struct Group {
            int count;
            std::uint16_t rate;
            std::uint32_t hz;
        };
        const Group groups[] = {{20, 7, 500}, {20, 6, 200}, {40, 5, 100}, {20, 2, 10}};
        std::vector<std::pair<std::uint16_t, std::uint32_t>> channels;
        std::uint64_t total = 0;
        for (const Group& g : groups) {
            for (int i = 0; i < g.count; ++i) {
                channels.emplace_back(g.rate, g.hz * kSeconds);
                total += g.hz * kSeconds;
            }
        }
        TlxFileHeader& h = test.GetHeader();
        h.SetSignature(TlxFileHeader::kSignature);
        h.SetVersion(600);
        h.SetChannelCount(static_cast<std::int16_t>(channels.size()));
        h.SetAcquiredCount(static_cast<std::int16_t>(channels.size()));
        h.SetLapCount(1);
        h.SetRawDataSize(static_cast<std::uint32_t>(2 * total));
        h.SetFloatDataSize(static_cast<std::uint32_t>(4 * total));
        h.SetSpeedReference(0);
        test.GetExtension().SetRunCount(1);
        if (!test.AllocateTables(true, true, std::uint64_t{1} << 32)) {
            std::fprintf(stderr, "the test's tables could not be allocated\n");
            std::exit(1);
        }
        for (std::size_t n = 0; n < channels.size(); ++n) {
            TlxChannelRecord& r = test.GetChannelRecords()[n];
            r.SetName(n == 0 ? "WheelSpd" : "Ch" + std::to_string(n));
            r.SetSource(TlxChannelRecord::kSourceLogger);
            r.SetSensorCode(n == 0 ? 1 : static_cast<std::int16_t>(n % 2 == 0 ? 0 : 30));
            r.SetCategory(n == 0 ? 3 : 1);
            r.SetRateCode(channels[n].first);
            r.SetSampleCount(channels[n].second);
            r.SetGain(1.0F);
            r.SetTimingValid(1);
        }
        TlxLapRecord& lap = test.GetLapRecords()[0];
        lap.SetDurationMs(kSeconds * 1000);
        lap.SetOfficialMs(kSeconds * 1000);
        lap.SetLapNumber(1);
        lap.SetRunNumber(1);
        lap.SetEnabled(1);
        RawBlock& raw = test.GetRawBlock();
        for (std::size_t k = 0; k < raw.size(); ++k) {
            raw[k] = static_cast<std::uint16_t>(1000 + (k * 7) % 3000);
        }
        test.RepointSampleBuffers(true, true);
        for (int n = 0; n < test.GetChannelCount(); ++n) {
            (void)test.BuildChannelSamples(n, 0); // every channel of this table converts
        }
        test.SetSamplesLoadedWord(1);
        m_samples = total;
    }

    Units units;
    CTLX test;
    std::uint64_t m_samples = 0;
};

HourTest& Shared() {
    static HourTest t;
    return t;
}

GpsChannelArrays HourOfGps() {
    GpsChannelArrays a;
    for (int kind = 0; kind < 8; ++kind) {
        std::vector<float>& v = a[kind];
        for (std::uint32_t k = 0; k < 10 * kSeconds; ++k) {
            v.push_back(0.001F * static_cast<float>(k % 5000));
        }
    }
    return a;
}

void BM_AddAndRemoveGpsChannels(benchmark::State& state) {
    HourTest& t = Shared();
    GpsChannelArrays arrays = HourOfGps();
    GpsSourceInfo source;
    source.rateHz = 10;
    source.sampleCount = 10 * kSeconds;
    source.extensionValue = 10;
    for (auto _ : state) {
        if (!t.test.AddGpsChannels(source, arrays, GpsChannelMode::All)) {
            state.SkipWithError("no GPS channels added");
            break;
        }
        t.test.RemoveGpsChannels();
        benchmark::DoNotOptimize(t.test.GetFloatBlock().data());
    }
    state.counters["channels"] = t.test.GetChannelCount();
    state.counters["Msamples"] = static_cast<double>(t.m_samples) / 1e6;
}

// The reference: the raw and the float block copied once each into blocks of their own.
void BM_CopyRawAndFloatBlocks(benchmark::State& state) {
    HourTest& t = Shared();
    for (auto _ : state) {
        RawBlock raw(t.test.GetRawBlock());
        FloatBlock floats(t.test.GetFloatBlock());
        benchmark::DoNotOptimize(raw.data());
        benchmark::DoNotOptimize(floats.data());
    }
}

// Run in every round, so that the fastest runs compare memory both sides have touched before
// rather than the first touch of a one-iteration run.
BENCHMARK(BM_AddAndRemoveGpsChannels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyRawAndFloatBlocks)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    // Freed heap memory stays with the process (the sample blocks themselves are mapped by their
    // allocator on both sides).
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    benchsupport::ReportTimes(reporter,
                              {{"BM_AddAndRemoveGpsChannels", "BM_CopyRawAndFloatBlocks", 3.0, 0}});
    return benchsupport::ExitStatus();
}
