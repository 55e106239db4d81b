#pragma once
// Loads a fixture description into a test the way opening lays it out (version-600 image, raw
// values as float samples, channel timing from the rate codes) and gives it a distance table of
// a chosen constant step, so that times and distances can be worked out by hand.

#include "channels/SampleRates.h"
#include "data/CTLX.h"
#include "support/TlxFixture.h"

#include <cstring>
#include <vector>

namespace datatest {

inline bool LoadFixture(CTLX& t, const testsupport::TlxFixture& fixture) {
    const testsupport::TlxImage img = testsupport::WriteTlx(fixture);
    const auto* b = reinterpret_cast<const std::uint8_t*>(img.bytes.data());
    const auto& r = img.records;
    std::memcpy(t.GetHeader().Data(), b + r[0].bodyOffset, 150);
    std::memcpy(t.GetExtension().Data(), b + r[0].bodyOffset + 150, 874);
    std::memcpy(t.GetTestInfo().Data(), b + r[1].bodyOffset, 1024);
    std::memcpy(t.GetLoggerInfo().Data(), b + r[2].bodyOffset, 128);
    for (int pass = 0; pass < 2; ++pass) {
        if (!t.AllocateTables(true, true, img.bytes.size())) {
            return false;
        }
        for (std::size_t i = 0; i < t.GetChannelRecords().size(); ++i) {
            std::memcpy(t.GetChannelRecords()[i].Data(), b + r[3 + i].bodyOffset, 668);
            std::memcpy(t.GetChannelExtras()[i].Data(), b + r[3 + i].bodyOffset + 668, 356);
        }
        if (!t.FixCountsAndSizes(img.bytes.size())) {
            return false;
        }
    }
    std::size_t rec = 3 + t.GetChannelRecords().size();
    for (std::size_t i = 0; i < t.GetLapRecords().size(); ++i, ++rec) {
        std::memcpy(t.GetLapRecords()[i].Data(), b + r[rec].bodyOffset, 134);
        std::memcpy(t.GetLapExtras()[i].Data(), b + r[rec].bodyOffset + 134, 122);
    }
    for (std::size_t i = 0; i < t.GetRunRecords().size(); ++i, ++rec) {
        std::memcpy(t.GetRunRecords()[i].Data(), b + r[rec].bodyOffset, 4096);
    }
    std::vector<std::uint16_t>& raw = t.GetRawBlock();
    std::memcpy(raw.data(), b + img.sampleOffset, 2 * raw.size());
    t.RepointSampleBuffers(true, true);
    for (int n = 0; n < t.GetChannelCount(); ++n) {
        TlxChannelTiming& timing = t.GetTimingTable()[static_cast<std::size_t>(n)];
        std::int16_t p = 0;
        std::int16_t f = 0;
        (void)GetRatePeriod(t.GetChannelRecords()[static_cast<std::size_t>(n)].GetRateCode(), p);
        (void)GetRateFrequency(t.GetChannelRecords()[static_cast<std::size_t>(n)].GetRateCode(), f);
        timing.periodMs = static_cast<std::uint16_t>(p);
        timing.frequencyHz = static_cast<std::uint16_t>(f);
        const std::span<float> fl = t.GetChannelSamples(n);
        const std::span<std::uint16_t> s = t.GetChannelRawSamples(n);
        for (std::size_t k = 0; k < s.size() && k < fl.size(); ++k) {
            fl[k] = s[k];
        }
    }
    t.BuildFirmwareTexts();
    t.SetSamplesLoadedWord(1);
    t.RebuildLapDistances(true);
    return true;
}

// Entry k = k x step for every 100 ms of the test plus two; the lap distances follow.
inline void SetLinearDistanceTable(CTLX& t, float step) {
    std::uint64_t end = 0;
    for (const TlxLapRecord& r : t.GetLapRecords()) {
        end = std::max<std::uint64_t>(end, std::uint64_t{r.GetStartMs()} + r.GetDurationMs());
    }
    std::vector<float>& table = t.GetDistanceTable();
    table.resize(end / 100 + 2);
    for (std::size_t k = 0; k < table.size(); ++k) {
        table[k] = static_cast<float>(k) * step;
    }
    t.RebuildLapDistances(true);
}

} // namespace datatest
