#pragma once
// Numeric kernels of channel building: raw-sample conversion through a table of the sensor's
// characteristic, ramping of runs of equal speed samples, gain and offset, sign inversion and
// the channel statistics; and the 100 ms distance table of a speed channel. They take spans and
// plain records and hold no state.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

class CUnitsManager;

namespace data {

// Converts raw samples exactly as CUnitsManager::ConvertChannel does. Long channels of a code
// whose characteristic depends on the sample alone go through a table of all 65536 raw values
// (the same conversion, so the same bits); codes that keep state between samples (the gear
// with hold) are converted sample by sample.
bool ConvertRawSamples(const CUnitsManager& units, std::int16_t sensorCode, const float params[5],
                       std::string_view unit, std::span<const std::uint16_t> raw,
                       std::span<float> values);
// Channels shorter than this are converted directly: building the table costs as much.
inline constexpr std::size_t kConversionTableThreshold = 65536;
// True when the conversion of the code has no state between samples.
bool IsPerSampleConversion(std::int16_t sensorCode);

struct SChannelStats;

// ConvertRawSamples, then sample = gain * sample + offset, then the plain statistics of the
// result: the same values and statistics as the three steps one after the other, in one pass
// over the samples when the conversion goes through its table.
bool ConvertScaleAndMeasure(const CUnitsManager& units, std::int16_t sensorCode,
                            const float params[5], std::string_view unit,
                            std::span<const std::uint16_t> raw, std::span<float> values, float gain,
                            float offset, SChannelStats& stats);

// Runs of equal samples of a speed channel become straight lines: a sample that is not 0 and
// whose next differing sample comes within 2 s (2000 / period samples, W) is joined to it by a
// line, sample i + k = a + (b - a) * k / j in single precision (a = sample i, b = sample i + j);
// the scan goes on at i + j. A run of W or more equal samples is left alone. Only positions
// i < N - W start a line. O(N).
void RampEqualRuns(std::span<float> samples, std::uint32_t periodMs);

// sample = gain * sample + offset.
void ApplyGainOffset(std::span<float> samples, float gain, float offset);
void InvertSign(std::span<float> samples);

// Which statistics rule a channel follows.
enum class StatsRule {
    Plain, // minimum, average, maximum of every sample
    Pace,  // minutes per kilometre: fastest (largest) in the minimum slot, slowest positive in
           // the maximum slot, sums only samples below 60 / 1.8, values in sixtieths
    Step,  // step time: smallest positive, largest, sums only samples below 2.5
};

struct SChannelStats {
    float minimum = 0.0F;
    float average = 0.0F;
    float maximum = 0.0F;
};

// Extremes start from 9e12 and -9e12 and keep the first sample that beats them (strict
// comparison). The sum runs in double precision in eight interleaved lanes (sample i in lane
// i mod 8) added as ((l0 + l1) + (l2 + l3)) + ((l4 + l5) + (l6 + l7)); the average is that sum
// divided by the full sample count, 0 without samples.
SChannelStats ComputeChannelStats(std::span<const float> samples, StatsRule rule);

inline constexpr float kStatsStart = 9e12F;
inline constexpr float kPaceLimit = 60.0F / 1.8F;
inline constexpr float kStepLimit = 2.5F;

// The inputs of the distance table of a speed-reference channel.
struct SDistanceInput {
    std::span<const float> samples; // the channel's float samples (display speed unit)
    std::uint32_t periodMs = 0;
    std::uint32_t frequencyHz = 0;
    bool logger41 = false;         // the logger's identification begins with "41"
    bool logger41GpsSpeed = false; // and the channel is the logger's own GPS speed
    float msPerSpeedUnit = 1.0F;   // m/s per display speed unit
    float lengthUnitsPerMetre = 1.0F;
};

// One entry per 100 ms of the channel plus two; entry k is the distance covered up to
// k x 100 ms, in the user's length unit. Speeds are integrated in double precision and are
// never below 0.001 m/s (0.000001 for a "41" logger below 10 Hz), so the table rises strictly
// except where single precision cannot tell two entries apart. Empty (false) with fewer than
// 2 samples or a period of 0.
bool BuildDistanceTableEntries(const SDistanceInput& in, std::vector<float>& table);

// Float to integer without undefined behaviour: NaN and values below 0 give 0, values above
// the type's range its largest value; the fraction is cut.
std::uint32_t SaturateToU32(double value);
std::int64_t SaturateToI64(double value);

} // namespace data
