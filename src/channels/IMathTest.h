#pragma once
// What the math-channel engine needs of a test: a view of its channel table for name lookup,
// and, to compute a channel, the rows' timing, the laps, resampling and the target's samples.
// The test object implements it; the engine never owns it.

#include <cstdint>
#include <string>

class IMathChannelTable {
public:
    virtual ~IMathChannelTable() = default;

    virtual int GetChannelCount() const = 0;
    // The row's name as its channel record holds it (Windows-1252 bytes, no terminator).
    virtual std::string GetChannelName(int row) const = 0;
    // The row's sensor function code (rows with 95 or 97 are hidden from formulas).
    virtual int32_t GetChannelSensorFunction(int row) const = 0;
};

class IMathTest : public IMathChannelTable {
public:
    // The formula text of the row's channel record (the engine keeps at most 255 bytes).
    virtual std::string GetChannelFormula(int row) const = 0;
    virtual uint32_t GetChannelSampleCount(int row) const = 0;
    virtual int32_t GetChannelPeriodMs(int row) const = 0;
    virtual int32_t GetChannelFrequencyHz(int row) const = 0;

    virtual int GetLapCount() const = 0;
    virtual uint32_t GetLapStartMs(int lap) const = 0;
    virtual uint32_t GetLapDurationMs(int lap) const = 0;

    // Fills count floats with the row resampled at periodMs from sample first on; values the
    // row cannot give stay 0.
    virtual void ResampleChannel(int row, uint32_t first, int32_t periodMs, float* out,
                                 uint32_t count) const = 0;

    // The row's first float sample; GetChannelSampleCount(row) samples are writable.
    virtual float* GetChannelSamples(int row) = 0;
};
