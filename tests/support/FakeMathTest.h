/*
 * Keeps channel rows and laps in two vectors that a test fills, and answers the engine's queries
 * straight from them. Rows and laps are addressed by the index they were added at, so a test adds
 * them before the code it exercises asks. Resampling reads a row's samples and period and writes
 * to the caller's buffer, leaving the row as it was.
 */
#pragma once
// A test stand-in for the math engine: channel rows with their samples and timing, and laps.
// ResampleChannel follows the test object's resampling rule step by step.

#include "channels/IMathTest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

class FakeMathTest : public IMathTest {
public:
    // Period and frequency are stored separately: changing one through RowAt leaves the other as
    // it was, and resampling uses only the period.
    struct Row {
        std::string name;
        int32_t function = 0;
        std::string formula;
        int32_t periodMs = 100;
        int32_t frequencyHz = 10;
        std::vector<float> samples;
    };

    // Adds a row and returns its index.
    int AddRow(std::string name, int32_t periodMs, std::vector<float> samples,
               std::string formula = {}, int32_t function = 0) {
        Row r;
        r.name = std::move(name);
        r.function = function;
        r.formula = std::move(formula);
        r.periodMs = periodMs;
        // Whole-number division: 100 ms gives 10 Hz, 300 ms gives 3, and anything above 1000 ms
        // gives 0.
        r.frequencyHz = periodMs > 0 ? 1000 / periodMs : 0;
        r.samples = std::move(samples);
        m_rows.push_back(std::move(r));
        return static_cast<int>(m_rows.size()) - 1;
    }
    void AddLap(uint32_t startMs, uint32_t durationMs) { m_laps.emplace_back(startMs, durationMs); }
    // The index is not checked. A later AddRow can move the rows, so don't hold the reference
    // across one.
    Row& RowAt(int row) { return m_rows[static_cast<std::size_t>(row)]; }
    const std::vector<float>& Samples(int row) const {
        return m_rows[static_cast<std::size_t>(row)].samples;
    }

    int GetChannelCount() const override { return static_cast<int>(m_rows.size()); }
    std::string GetChannelName(int row) const override { return At(row).name; }
    int32_t GetChannelSensorFunction(int row) const override { return At(row).function; }
    std::string GetChannelFormula(int row) const override { return At(row).formula; }
    uint32_t GetChannelSampleCount(int row) const override {
        return static_cast<uint32_t>(At(row).samples.size());
    }
    int32_t GetChannelPeriodMs(int row) const override { return At(row).periodMs; }
    int32_t GetChannelFrequencyHz(int row) const override { return At(row).frequencyHz; }
    int GetLapCount() const override { return static_cast<int>(m_laps.size()); }
    uint32_t GetLapStartMs(int lap) const override {
        return m_laps[static_cast<std::size_t>(lap)].first;
    }
    uint32_t GetLapDurationMs(int lap) const override {
        return m_laps[static_cast<std::size_t>(lap)].second;
    }
    // Points into the row itself, so writes through it change what later calls read.
    float* GetChannelSamples(int row) override {
        return m_rows[static_cast<std::size_t>(row)].samples.data();
    }

    void ResampleChannel(int n, uint32_t first, int32_t q, float* out,
                         uint32_t count) const override {
        // Clearing all of the output first lets every early return, and the tail past the last
        // computed value, read as 0.
        for (uint32_t i = 0; i < count; ++i) {
            out[i] = 0.0f;
        }
        if (n < 0 || n >= GetChannelCount()) {
            return;
        }
        m_private = At(n).samples; // read from a private copy
        const std::vector<float>& samples = m_private;
        const int64_t p = At(n).periodMs;
        const int64_t s = static_cast<int64_t>(samples.size());
        // Output steps that fit in the samples left from first, rounded half up: 3 samples at 100
        // ms, read every 40 ms, give floor(7.5 + 0.5) = 8. A first beyond the end goes negative
        // and becomes 0 below.
        const double fit = std::floor(static_cast<double>(s - int64_t{first}) *
                                          static_cast<double>(p) / static_cast<double>(q) +
                                      0.5);
        const int64_t limit = fit < 0.0 ? 0 : static_cast<int64_t>(fit);
        const int64_t total = std::min<int64_t>(count, limit);
        if (q == p) {
            for (int64_t i = 0; i < total; ++i) {
                out[i] = samples[static_cast<std::size_t>(first + i)];
            }
            return;
        }
        if (s < 2) {
            return; // no pair to interpolate between
        }
        for (int64_t i = 0; i < total; ++i) {
            const int64_t t = int64_t{first} * p + i * q;
            // The base stops at the last but one sample, so later times extend the last pair's
            // line: for samples 0, 10, 20 at 100 ms, t = 280 gives m = 100 and 10 + 10 * 180 / 100
            // = 28.
            const int64_t m = std::min(p * (t / p), p * (s - 2));
            const float a = samples[static_cast<std::size_t>(std::min(m / p, s - 2))];
            const float b = samples[static_cast<std::size_t>(std::min(m / p + 1, s - 1))];
            out[i] = a + (b - a) * static_cast<float>(t - m) / static_cast<float>(p);
        }
    }

private:
    const Row& At(int row) const { return m_rows[static_cast<std::size_t>(row)]; }

    std::vector<Row> m_rows;
    std::vector<std::pair<uint32_t, uint32_t>> m_laps;
    // Mutable because the const ResampleChannel refills it.
    mutable std::vector<float> m_private; // kept between calls: no fresh memory every time
};

} // namespace testsupport
