/*
 * Fills a CTLX in memory from a HandTest, with no file involved. Counts go into the header first,
 * then the tables are allocated, then channel records and timing are written, and only after that
 * are the sample buffers repointed and filled. Laps, runs and the distance table follow. A failed
 * allocation returns false with the header already changed.
 */
#include "support/HandBuiltTest.h"

#include "channels/SampleRates.h"
#include "data/CTLX.h"

#include <algorithm>

namespace testsupport {

bool FillTest(CTLX& test, const HandTest& spec) {
    TlxFileHeader& h = test.GetHeader();
    h.SetSignature(0x544C);
    h.SetVersion(600);
    const auto channels = static_cast<std::int16_t>(spec.channels.size());
    const auto acquired =
        static_cast<std::int16_t>(std::count_if(spec.channels.begin(), spec.channels.end(),
                                                [](const HandChannel& c) { return !c.derived; }));
    h.SetChannelCount(channels);
    h.SetAcquiredCount(acquired);
    h.SetDerivedCount(static_cast<std::int16_t>(channels - acquired));
    h.SetLapCount(static_cast<std::int16_t>(spec.laps.size()));
    h.SetSpeedReference(spec.speedReference);
    std::uint64_t total = 0;
    for (const HandChannel& c : spec.channels) {
        // An explicit sampleCount wins over the vector's length, so a channel that declares 10
        // samples but gives 3 adds 10 here, and 40 bytes to the float data size below.
        total += c.sampleCount.value_or(static_cast<std::uint32_t>(c.samples.size()));
    }
    h.SetFloatDataSize(static_cast<std::uint32_t>(4 * total));
    test.GetExtension().SetRunCount(static_cast<std::uint16_t>(spec.runs.size()));
    test.GetTestInfo().SetTestName(spec.testName);
    if (!test.AllocateTables(false, true, 1ULL << 34)) {
        return false;
    }
    for (std::size_t i = 0; i < spec.channels.size(); ++i) {
        const HandChannel& c = spec.channels[i];
        TlxChannelRecord& r = test.GetChannelRecords()[i];
        r.SetName(c.name);
        r.SetSensorCode(c.sensorCode);
        r.SetCategory(c.category);
        r.SetRateCode(c.rateCode);
        r.SetSampleCount(c.sampleCount.value_or(static_cast<std::uint32_t>(c.samples.size())));
        r.SetDerivedKind(c.derivedKind);
        r.SetParam(0, c.param0);
        r.SetSource(c.derived ? 2 : 1);
        r.SetOrigin(c.derived ? 0xFF : 0);
        TlxChannelTiming& t = test.GetTimingTable()[i];
        std::int16_t period = 0;
        // The results of both lookups are discarded; these zeros are what the timing entry gets if
        // a lookup leaves its argument alone.
        std::int16_t frequency = 0;
        (void)GetRatePeriod(c.rateCode, period);
        (void)GetRateFrequency(c.rateCode, frequency);
        t.periodMs = static_cast<std::uint16_t>(period);
        t.frequencyHz = static_cast<std::uint16_t>(frequency);
    }
    test.RepointSampleBuffers(false, true);
    for (std::size_t i = 0; i < spec.channels.size(); ++i) {
        const std::span<float> s = test.GetChannelSamples(static_cast<int>(i));
        const std::vector<float>& v = spec.channels[i].samples;
        // The declared count may differ from the samples given. The shorter length is copied, so
        // surplus values are dropped and surplus slots stay as they were.
        std::copy_n(v.begin(), std::min(v.size(), s.size()), s.begin());
    }
    std::uint32_t start = 0;
    for (std::size_t i = 0; i < spec.laps.size(); ++i) {
        const HandLap& l = spec.laps[i];
        TlxLapRecord& r = test.GetLapRecords()[i];
        // Laps are laid end to end: durations of 60000 and 61000 start at 0 and 60000.
        r.SetStartMs(start);
        r.SetDurationMs(l.durationMs);
        r.SetLapNumber(l.number);
        r.SetRunNumber(l.run);
        r.SetOfficialMs(l.officialMs != 0 ? l.officialMs : l.durationMs);
        r.SetKind(l.kind);
        r.SetEnabled(1);
        start += l.durationMs;
    }
    for (std::size_t i = 0; i < spec.runs.size(); ++i) {
        const HandRun& s = spec.runs[i];
        TlxRunRecord& r = test.GetRunRecords()[i];
        r.SetRunNumber(s.number);
        r.SetTeethA(s.teethA);
        r.SetTeethB(s.teethB);
        r.SetWheelCircumferenceMm(s.wheelMm);
    }
    test.EditDistanceTable() = spec.distanceTable;
    test.SetSamplesLoadedWord(1);
    return true;
}

} // namespace testsupport
