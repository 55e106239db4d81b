#pragma once
// The test as the math-channel engine sees it: the channel table for name lookup (names and
// formulas as the records hold them, Windows-1252), each row's timing, the laps, resampling and
// the samples a math channel is written into. A light view over one test, made where the engine
// is called; it owns nothing.

#include "channels/IMathTest.h"

class CTLX;

class CTLXMathTest final : public IMathTest {
public:
    explicit CTLXMathTest(CTLX& test) : m_test(test) {}

    int GetChannelCount() const override;
    std::string GetChannelName(int row) const override;
    int32_t GetChannelSensorFunction(int row) const override;
    std::string GetChannelFormula(int row) const override;
    // The samples the row really has in the float block.
    uint32_t GetChannelSampleCount(int row) const override;
    // From the row's timing entry (set from its rate code when the row is built).
    int32_t GetChannelPeriodMs(int row) const override;
    int32_t GetChannelFrequencyHz(int row) const override;
    int GetLapCount() const override;
    uint32_t GetLapStartMs(int lap) const override;
    uint32_t GetLapDurationMs(int lap) const override;
    void ResampleChannel(int row, uint32_t first, int32_t periodMs, float* out,
                         uint32_t count) const override;
    float* GetChannelSamples(int row) override;

private:
    CTLX& m_test;
};
