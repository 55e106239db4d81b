#pragma once
// Frequency spectrum of one channel over a stretch of samples: per bin the real and imaginary
// parts and the power in dB, with the largest and smallest power and the sample rate. Every
// channel owns one; the frequency views read the power at any frequency and pixel row.

#include <cstdint>
#include <span>
#include <vector>

class CFFT {
public:
    // Power given to a bin with no energy, in place of minus infinity, so that it stays usable as
    // a bound of the views' scales.
    static constexpr float kPowerFloorDb = -200.0f;

    CFFT() = default;
    virtual ~CFFT();

    // Transforms the M samples centred in the series (M = half the smallest power of two that is
    // at least n, so M < n <= 2M; the samples from (n - M) / 2 on), giving M / 2 + 1 bins from
    // 0 Hz to the Nyquist frequency (the last bin stays 0). Samples that are not finite are
    // transformed as 0. Nothing changes when n < 4 or the period is not positive; when memory for
    // the work buffer cannot be had the spectrum stays as it was.
    void ComputeSpectrum(const float* series, int n, int16_t periodMs);

    // Frees, then allocates the three arrays of count zeroed bins. False, with the object empty,
    // for a count below 2 or when memory runs out.
    [[nodiscard]] bool AllocateSpectrum(uint32_t binCount);
    void FreeSpectrum();

    // Power at the scaled frequency x (the views pass twice the frequency in Hz), interpolated
    // between bins, clamped to [lower, upper], and its pixel between pixelLow (at lower) and
    // pixelHigh (at upper). Without a spectrum, with x outside 0 .. rate (or not a number) or with
    // lower == upper: pixel = pixelLow and the result is lower. A level that is not a number
    // reads as lower.
    float GetAmplitudeAtFrequency(float x, int& pixel, int pixelLow, int pixelHigh, float lower,
                                  float upper) const;
    // The same power without the pixel; 0 without a spectrum, for x outside 0 .. rate or not a
    // number, and when the bounds are equal; lower for a level that is not a number.
    [[nodiscard]] float GetAmplitude(float x, float lower, float upper) const;

    // Addresses of the largest power, the smallest power (both over bins 0 .. M / 2 - 1, in dB)
    // and the sample rate (Hz); 0 before any computation. Valid as long as the object lives.
    const float* GetMaxPower() const { return &m_maxPower; }
    const float* GetMinPower() const { return &m_minPower; }
    const float* GetSampleRate() const { return &m_sampleRate; }

    // Changes whenever the spectrum does, and no two spectra of the process share one: a view
    // that keeps what it drew from a spectrum knows by it whether it still holds.
    [[nodiscard]] uint64_t GetRevision() const { return m_revision; }

    uint32_t GetBinCount() const { return m_binCount; }
    std::span<const float> GetReal() const { return m_real; }
    std::span<const float> GetImaginary() const { return m_imaginary; }
    std::span<const float> GetPower() const { return m_power; }

private:
    // The interpolated, clamped power; the caller has checked the spectrum, x and the bounds.
    [[nodiscard]] float InterpolatedPower(float x, float lower, float upper) const;

    // Gives the object a revision no spectrum has had yet.
    void TakeNewRevision();

    uint64_t m_revision = 0;
    uint32_t m_binCount = 0;
    std::vector<float> m_real;
    std::vector<float> m_imaginary;
    std::vector<float> m_power;
    float m_maxPower = 0.0f;
    float m_minPower = 0.0f;
    float m_sampleRate = 0.0f;
};
