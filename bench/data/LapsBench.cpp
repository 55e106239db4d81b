// Split-time tables and channel lists: the map sectors of a long session (target 5 ms for
// 100 laps of 10 lines) and the channel list of a test with 100 channels (target 1 ms), whose
// spectrum and histogram objects are made on first use, against making them all at once.

#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXMisuraList.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// 100 laps of about 90 s over a 1600 m track, the speed varying along the lap, and a track
// map of 10 lines.
void FillSession(CTLX& t, int laps, int lines) {
    t.GetHeader().SetLapCount(static_cast<std::int16_t>(laps));
    t.GetLapRecords().assign(static_cast<std::size_t>(laps), TlxLapRecord{});
    t.GetLapExtras().assign(static_cast<std::size_t>(laps), TlxLapExtra{});
    std::uint32_t start = 0;
    for (int i = 0; i < laps; ++i) {
        TlxLapRecord& r = t.GetLapRecords()[static_cast<std::size_t>(i)];
        const std::uint32_t duration = 88000 + static_cast<std::uint32_t>((i * 7919) % 4000);
        r.SetStartMs(start);
        r.SetDurationMs(duration);
        r.SetOfficialMs(duration);
        r.SetLapNumber(static_cast<std::int16_t>(i + 1));
        r.SetRunNumber(1);
        r.SetEnabled(1);
        start += duration;
    }
    std::vector<float>& table = t.EditDistanceTable();
    table.assign(start / 100 + 2, 0.0F);
    // Per lap 1600 m, faster on the straights: the profile is not a straight line.
    std::size_t k = 1;
    float at = 0.0F;
    for (const TlxLapRecord& r : t.GetLapRecords()) {
        const std::uint32_t steps = r.GetDurationMs() / 100;
        double weights = 0.0;
        for (std::uint32_t s = 0; s < steps; ++s) {
            weights += 1.5 + std::sin(s * 0.02);
        }
        double run = 0.0;
        for (std::uint32_t s = 0; s < steps && k < table.size(); ++s, ++k) {
            run += (1.5 + std::sin(s * 0.02)) / weights * 1600.0;
            table[k] = at + static_cast<float>(run);
        }
        at += 1600.0F;
    }
    for (; k < table.size(); ++k) {
        table[k] = at + 0.001F * static_cast<float>(k);
    }
    t.RebuildLapDistances(true);
    t.PickBestLap();
    std::vector<float> lengths(static_cast<std::size_t>(lines), 1600.0F / lines);
    t.SetMapSplits("Circuit", 1600.0F, lengths);
}

void BM_ComputeMapSectors100Laps10Lines(benchmark::State& state) {
    CTLX t(nullptr, nullptr, nullptr, nullptr, 1);
    FillSession(t, 100, 10);
    bool valid = false;
    for (auto _ : state) {
        valid = t.ComputeMapSectors();
        benchmark::DoNotOptimize(valid);
    }
    state.counters["valid"] = valid ? 1 : 0;
}
BENCHMARK(BM_ComputeMapSectors100Laps10Lines)->Unit(benchmark::kMillisecond);

void FillChannels(CTLX& t, int channels) {
    t.GetHeader().SetChannelCount(static_cast<std::int16_t>(channels));
    t.GetHeader().SetAcquiredCount(static_cast<std::int16_t>(channels));
    t.GetChannelRecords().assign(static_cast<std::size_t>(channels), TlxChannelRecord{});
    t.GetChannelExtras().assign(static_cast<std::size_t>(channels), TlxChannelExtra{});
    t.GetTimingTable().assign(static_cast<std::size_t>(channels), TlxChannelTiming{});
    const std::int16_t codes[] = {0, 1, 10, 38, 92, 999};
    const char* const units[] = {"rpm", "km/h", "g", "bar", "C", "volt"};
    for (int n = 0; n < channels; ++n) {
        TlxChannelRecord& r = t.GetChannelRecords()[static_cast<std::size_t>(n)];
        r.SetName("Channel " + std::to_string(n));
        r.SetSensorCode(codes[n % 6]);
        r.SetUnitField(units[n % 6]);
        r.SetRateCode(5);
    }
}

void BM_ChannelList100Lazy(benchmark::State& state) {
    CUnitPreferences prefs;
    CUnitsManager units;
    units.Init(nullptr, &prefs);
    CTLX t(nullptr, nullptr, &units, nullptr, 1);
    FillChannels(t, 100);
    for (auto _ : state) {
        CTLXMisuraList list(t);
        benchmark::DoNotOptimize(list.GetAt(99));
    }
}
BENCHMARK(BM_ChannelList100Lazy)->Unit(benchmark::kMicrosecond);

// The reference: every channel with its spectrum and histogram objects made at once.
void BM_ChannelList100Eager(benchmark::State& state) {
    CUnitPreferences prefs;
    CUnitsManager units;
    units.Init(nullptr, &prefs);
    CTLX t(nullptr, nullptr, &units, nullptr, 1);
    FillChannels(t, 100);
    for (auto _ : state) {
        CTLXMisuraList list(t);
        for (int n = 0; n < list.GetCount(); ++n) {
            benchmark::DoNotOptimize(&list.GetAt(n)->GetFFT());
            benchmark::DoNotOptimize(&list.GetAt(n)->GetHistogram());
        }
    }
}
BENCHMARK(BM_ChannelList100Eager)->Unit(benchmark::kMicrosecond);

} // namespace
