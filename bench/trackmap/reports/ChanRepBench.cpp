// The channel report built for a window of 20 channels with all ten statistics over a one-hour
// test of 40 laps of 90 s with 1 kHz channels (the lap block with its statistics and the recorded
// splits by lap, at 30 s and 60 s), against a plain loop making the test-model calls the report
// needs over the same (channel, window) pairs: each lap and each split of each lap, minimum,
// maximum, average, integral, integral of the absolute value and range. Those calls read every
// sample of their window once each, so the loop alone takes most of a second. Target: at most
// 1.5 x the loop on the CPU clock.

#include "trackmap/reports/CChanRepModel.h"

#include "ChanRepStatistics.h"

#include "data/CTLX.h"
#include "data/CTLXGiro.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "profile/CMisura.h"
#include "profile/CProfile.h"
#include "profile/IFinestra.h"
#include "profile/ISalvaDatiRapportoMisure.h"
#include "support/BenchMain.h"
#include "support/TempDir.h"
#include "support/TlxFixture.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Makes a one-hour test once, in SHourTest, and times two ways of reading it: the report model's
// Build and direct calls on the same laps and splits. The test goes through a real file, is opened
// by CTLX, and then has its samples and distances replaced in memory, after which laps, segments
// and the window's measures are set up. Both benchmarks reach it through Hour(). main calls Hour()
// first, so the building is neither timed nor left half done when a benchmark uses the window.
constexpr int kChannels = 20;
constexpr int kLaps = 40;
constexpr std::uint32_t kLapMs = 90000;
// One sample a millisecond, so 40 * 90,000 = 3,600,000 samples in each channel. The cast makes the
// product in std::size_t.
constexpr std::size_t kSamples = static_cast<std::size_t>(kLaps) * kLapMs; // 1 kHz

// Owns the test and all it depends on. The order of the members matters: they are destroyed from
// the last to the first, so the test goes before the profile it was given a pointer to, and the
// profile before the folder and the plot state. The window comes from the profile and is not owned
// here.
struct SHourTest {
    SHourTest() {
        testsupport::TlxFixture f;
        f.header.version = 600;
        f.header.fileName = "hour.tlx";
        f.header.dateText = "12-05-2024 10:30:00";
        f.info.testName = "hour";
        for (int k = 0; k < kLaps; ++k) {
            testsupport::FixtureLap l;
            l.number = static_cast<std::int16_t>(k + 1);
            l.duration = kLapMs;
            l.splits[0] = 30000;
            l.splits[1] = 60000;
            f.laps.push_back(l);
        }
        for (int c = 0; c < kChannels; ++c) {
            testsupport::FixtureChannel ch;
            // Appended rather than "C" + ...: GCC 12 warns falsely (-Wrestrict) on that form here.
            ch.name = "C";
            ch.name += std::to_string(c);
            ch.sensorCode = 1;
            ch.rateCode = 8; // 1 kHz
            // Zeros are enough for the file, because the samples are overwritten once it is open.
            ch.raw.assign(kSamples, 0);
            f.channels.push_back(std::move(ch));
        }
        f.runs.resize(1);
        testsupport::FillDerivedFields(f);
        const std::string path = dir.File("hour.tlx");
        testsupport::SaveTlx(testsupport::WriteTlx(f), path);
        test = std::make_unique<CTLX>(nullptr, &profile, nullptr, nullptr, 0);
        int error = 0;
        // Returning here leaves opened false and window null. main tests opened before it runs a
        // benchmark, which keeps the null window from being used.
        if (test->Open(path, 1, 0, 0, error, nullptr) == 0) {
            return;
        }
        for (int c = 0; c < kChannels; ++c) {
            std::span<float> s = test->GetChannelSamples(c);
            for (std::size_t i = 0; i < s.size(); ++i) {
                // A sine of amplitude 100, shifted by c radians for each channel. One period is
                // about 6,283 samples, or 6.3 s, so a lap holds some 14 periods and a 30 s stretch
                // more than four; the extremes therefore lie inside the windows. The angle grows
                // to 3,600 and is kept in double until the sine is taken.
                s[i] = static_cast<float>(std::sin(0.001 * static_cast<double>(i) + c)) * 100.0F;
            }
        }
        // One entry for every 100 samples, plus one for the end: 36,001 entries. At 5 for each
        // tenth of a second the last one is 180,000.
        test->EditDistanceTable().assign(kSamples / 100 + 1, 0.0F);
        for (std::size_t i = 0; i < test->EditDistanceTable().size(); ++i) {
            test->EditDistanceTable()[i] = 5.0F * static_cast<float>(i);
        }
        // The lap distances are derived from the table just filled, so this must come after it.
        test->RebuildLapDistances(true);
        test->RebuildLapList();
        for (int k = 0; k < kLaps; ++k) {
            (void)test->GetSegmentList()->Add(static_cast<std::uint32_t>(k) * kLapMs, kLapMs, 0.5F,
                                              0.0F, 1.0F, true);
        }
        window = profile.OpenWindow(10);
        for (int c = 0; c < kChannels; ++c) {
            // The measure has to bear the channel's name, "C0" to "C19", since the name is what
            // ties the two together.
            const std::string name = "C" + std::to_string(c);
            profile.AddMeasure(name, {0, 0}, 0.0F, 100.0F, 2, false, 0.0F, false, 0.0F, "", false);
            auto* m = static_cast<CMisura*>(profile.FindMeasure(name));
            (void)m->SetOrder(window, c);
            chanrepbench::WantEveryStatistic(*m, window);
        }
        ISalvaDatiRapportoMisure& s = *window->GetSettingsRapportoMisure();
        s.SetViewTLXSplitGroupByTheSameLap(true);
        s.SetViewTLXSplitGroupByTheSameSplitNumber(false);
        s.SetViewMAPSplitGroupByTheSameLap(false);
        s.SetViewMAPSplitGroupByTheSameSplitNumber(false);
        s.SetViewStatisticsForEachSplitGroup(true);
        opened = true;
    }
    data::ScopedPlotState plotState;
    testsupport::TempDir dir;
    CProfile profile{nullptr, nullptr};
    std::unique_ptr<CTLX> test;
    IFinestra* window = nullptr;
    bool opened = false;
};

// Built on the first call and kept to the end of the program; later calls return the same test.
SHourTest& Hour() {
    static SHourTest hour;
    return hour;
}

void BM_BuildChannelReport(benchmark::State& state) {
    SHourTest& h = Hour();
    SChanRepBuildInput in;
    in.loadedTests = {h.test.get()};
    in.window = h.window;
    in.profile = &h.profile;
    in.settings = h.window->GetSettingsRapportoMisure();
    // One model serves all the passes, so from the second pass on Build works on a model that has
    // already been filled.
    CChanRepModel model;
    for (auto _ : state) {
        (void)model.Build(in);
        benchmark::DoNotOptimize(model.GetRows().data());
    }
    state.counters["rows"] = static_cast<double>(model.GetRows().size());
}

// Makes the calls directly, with no report around them: for each of the 20 * 40 = 800 pairs of
// channel and lap, six calls for the lap and six more for each split it has. The sum has no
// meaning of its own; it only gives every result a use, so that the calls cannot be dropped as
// dead code.
void BM_TestModelCalls(benchmark::State& state) {
    SHourTest& h = Hour();
    const CTLX& test = *h.test;
    const CTLXGiroList& laps = *test.GetLapList();
    for (auto _ : state) {
        float sink = 0.0F;
        float v = 0.0F;
        float other = 0.0F;
        float t = 0.0F;
        float d = 0.0F;
        for (int c = 0; c < kChannels; ++c) {
            for (int k = 0; k < laps.GetCount(); ++k) {
                (void)test.GetLapChannelMinimum(k, c, -1, v, other, t, d, 0);
                sink += v + t + d;
                (void)test.GetLapChannelMaximum(k, c, -1, v, other, t, d, 0);
                sink += v + t + d;
                (void)test.GetLapChannelAverage(k, c, v);
                sink += v;
                (void)test.GetLapChannelIntegral(k, c, v);
                sink += v;
                (void)test.GetLapChannelAbsIntegral(k, c, v);
                sink += v;
                (void)test.GetLapChannelRange(k, c, v);
                sink += v;
                const CTLXGiro& lap = *laps.GetAt(k);
                for (int n = 0; n < CTLXGiro::kSplitSlots; ++n) {
                    if (!lap.HasSplit(n)) {
                        continue;
                    }
                    (void)lap.GetSplitMinimum(n, c, v, t, d, other, true);
                    sink += v + t + d;
                    (void)lap.GetSplitMaximum(n, c, v, t, d, other, true);
                    sink += v + t + d;
                    (void)lap.GetSplitAverage(n, c, v);
                    sink += v;
                    (void)lap.GetSplitIntegral(n, c, v);
                    sink += v;
                    (void)lap.GetSplitAbsIntegral(n, c, v);
                    sink += v;
                    (void)lap.GetSplitRange(n, c, v);
                    sink += v;
                }
            }
        }
        benchmark::DoNotOptimize(sink);
    }
}

BENCHMARK(BM_BuildChannelReport)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TestModelCalls)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    if (!Hour().opened) {
        std::fprintf(stderr, "the one-hour test could not be made\n");
        return 1;
    }
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    std::printf("\n");
    // The ratio of 1.5 is the only limit here; the 0 stands where a limit in milliseconds would
    // be. The exit status below does not depend on the outcome.
    benchsupport::ReportTimes(reporter, {{"BM_BuildChannelReport", "BM_TestModelCalls", 1.5, 0}});
    return 0;
}
