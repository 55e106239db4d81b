#pragma once
// One channel of a test as the windows see it: texts, samples, the value at the cursor, the
// spectrum and histogram of a stretch, and the editable settings of its channel record. It
// holds no samples of its own: it reads the test's tables by channel index, so a table that
// grows or moves never leaves it pointing at freed memory. The FFT and the histogram are made on
// first use, and a window recorded for them is computed when they are first read.
// User-interface thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class CFFT;
class CIstogramma;
class CTLX;
class IMisura;
class TlxChannelExtra;
class TlxChannelRecord;
struct TlxChannelTiming;

namespace data {
class CSampleSummary;
}

class CTLXMisura {
public:
    static constexpr int kHistogramBins = 50;
    static constexpr int kHistogramRows = 20;

    // One conversion parameter as the physical-channel dialog shows it.
    struct SParamLabel {
        float value = 0.0F;
        bool editable = false; // an edit field
        bool second = false;   // always cleared
        bool list = false;     // a list of choices whose selected index is the value
        std::string label;     // English text
        std::string key;       // language key ("" for the break-point rows of code 90)
    };

    // Reads the channel's rows and texts; rewrites an old packed unit descriptor of a GPS or
    // calculated channel into the text form. ownerId: the segment id of a segment's copy, 0 for
    // the test's own list.
    CTLXMisura(CTLX& test, int channel, int ownerId);
    ~CTLXMisura();
    CTLXMisura(const CTLXMisura&) = delete;
    CTLXMisura& operator=(const CTLXMisura&) = delete;

    // --- Values --------------------------------------------------------------------------------
    // The value at absolute time t (ms), linear between samples; 0 with fewer than 2 samples or
    // a period of 0.
    float GetValueAtTime(std::uint32_t t) const;
    // GetValueAtTime at each of the times, into values (resized to match): the same bits, with
    // the samples and the period looked up once.
    void GetValuesAtTimes(std::span<const std::uint32_t> times, std::vector<float>& values) const;
    void StoreReferenceValue(std::uint32_t t);
    // Current value, its text, the difference from the reference and the change per second over
    // elapsedMs (0 when elapsedMs is 0). Returns elapsedMs.
    std::uint32_t SetCursorTime(std::uint32_t t, std::uint32_t elapsedMs);
    void SetSpectrumReadout(float value);
    void ClearSpectrumReadout();
    float GetSpectrumReadout() const { return m_readout; }
    const std::string& GetSpectrumReadoutText() const { return m_readoutText; }
    float GetReferenceValue() const { return m_reference; }
    const float& GetDifference() const { return m_difference; }
    // The current value printed with the value format (formatted when first asked for).
    const std::string& GetValueText() const;

    // Spectrum of the samples from startMs / period on, at most lengthMs / period of them.
    // Returns the spectrum's sample rate (Hz); a window that starts past the samples computes
    // nothing.
    float ComputeSpectrum(std::uint32_t startMs, std::uint32_t lengthMs);
    // Histogram of the same window. A bound not given comes from the profile's measure of the
    // channel's name for the unit text when the test has a profile, else from the channel's
    // range in its record; when the profile has no such measure nothing is computed. Raises
    // peakTime and peakPercent to the histogram's largest time and percentage. True when
    // computed.
    bool ComputeHistogram(std::uint32_t startMs, std::uint32_t lengthMs, int bins, const float* low,
                          const float* high, float& peakTime, float& peakPercent);

    // The same two computations put off until the spectrum or the histogram is first read
    // (GetFFT, GetHistogram): a zoom step records the window of every channel, and only the
    // channels a view shows pay for a transform or a pass over their samples. What the
    // computation takes from outside the samples (the histogram's bounds and the profile measure
    // behind them, the class count) is taken now, so the values read later are those the
    // computation would have given now. A window the computation would leave the spectrum or
    // histogram unchanged for (fewer than 4 samples for the spectrum, none or a class count the
    // histogram refuses) leaves the one recorded before, or computed before, as it was. Returns
    // the rate the spectrum has once read.
    [[nodiscard]] float RequestSpectrum(std::uint32_t startMs, std::uint32_t lengthMs);
    // True when ComputeHistogram without bounds would have computed (and raised the peaks).
    [[nodiscard]] bool RequestHistogram(std::uint32_t startMs, std::uint32_t lengthMs, int bins);
    // The sample rate the spectrum has, or has once its recorded window is transformed; 0 before
    // any spectrum. No transform.
    [[nodiscard]] float GetSpectrumRate() const;
    [[nodiscard]] bool IsSpectrumPending() const { return m_pendingSpectrum.has_value(); }
    [[nodiscard]] bool IsHistogramPending() const { return m_pendingHistogram.has_value(); }

    // Made on first use; owned by the channel. A recorded window is computed first.
    CFFT& GetFFT();
    CIstogramma& GetHistogram();
    bool HasFFT() const { return m_fft != nullptr; }
    bool HasHistogram() const { return m_histogram != nullptr; }
    // The profile measure found by the last histogram (not owned; null before or without one).
    IMisura* GetProfileMeasure() const { return m_measure; }

    // --- Accessors -----------------------------------------------------------------------------
    int GetChannelIndex() const { return m_channel; }
    int GetOwnerId() const { return m_ownerId; }
    CTLX& GetTest() const { return *m_test; }
    // Empty when the test has no float samples for the channel.
    std::span<const float> GetSamples() const;
    // The test's min/max summary of the channel's samples (CTLX::GetSampleSummary): made on
    // first use, shared by every copy of the channel, dropped when the samples change; null
    // without samples.
    const data::CSampleSummary* GetSampleSummary() const;
    std::uint32_t GetSampleCount() const;
    // Chart traces keep the addresses of the current value, the difference and the change.
    const float& GetCurrentValue() const { return m_current; }
    float& GetChangePerSecondRef() { return m_changePerSecond; }
    const std::string& GetName() const { return m_name; }
    const std::string& GetValueFormat() const { return m_valueFormat; }
    const std::string& GetUnitText() const { return m_unitText; }
    const std::string& GetLabel() const { return m_label; }
    int GetUnitClass() const { return m_unitClass; }
    // The record's 10-byte unit field as stored (a view into the record).
    std::string_view GetRawUnitText() const;
    bool IsPlainUnitText() const;
    std::int16_t GetSensorTypeCode() const;
    float GetDefaultHistogramLow() const;
    float GetDefaultHistogramHigh() const;
    float GetStoredMinimum() const;
    float GetStoredAverage() const;
    float GetStoredMaximum() const;
    std::uint16_t GetSamplePeriod() const;
    std::uint16_t GetFrequency() const;
    // The formula of a math channel (source 0), else empty.
    std::string GetFormulaText() const;

    // --- Settings (each writes the channel's rows and marks the test modified) ------------------
    // Low byte of the extra's function / position; 0 until the test has functions assigned.
    int GetSensorFunction() const;
    int GetSensorPosition() const;
    // Store the code's low byte and mark functions assigned (no rebuild); return the byte.
    int SetSensorFunction(int code);
    int SetSensorPosition(int code);
    // Signed 5-bit code in bits 0-4 of the filter word (-16 .. 15).
    int GetFilterCode() const;
    // Replaces bits 0-4 with the code's low 5 bits, rebuilds; returns the new signed code.
    int SetSignedCode5(int code);
    bool IsSignInverted() const;
    // Inverted only for flag 1; rebuilds; returns the new state.
    bool SetSignInverted(int flag);
    float GetGain() const;
    float GetOffset() const;
    float SetGain(float x);
    float SetOffset(float x);
    // Keeps at most 19 characters (no rebuild); returns the name text.
    const std::string& SetName(std::string_view text);
    // "min/km", "km/h", "mph", "m/s" or "m/min" in any case writes the coded speed unit and
    // marks the unit changed (no rebuild); any other name changes nothing. Returns the unit text.
    const std::string& SetUnitByName(std::string_view unitName);

    // Conversion parameters 1 .. 5 as the dialog shows them, by sensor code.
    SParamLabel GetParamLabel1() const { return GetParamLabel(0); }
    SParamLabel GetParamLabel2() const { return GetParamLabel(1); }
    SParamLabel GetParamLabel3() const { return GetParamLabel(2); }
    SParamLabel GetParamLabel4() const { return GetParamLabel(3); }
    SParamLabel GetParamLabel5() const { return GetParamLabel(4); }
    SParamLabel GetParamLabel(int index) const;
    // The dialog's value for parameter 1 .. 5 written by sensor code; the bool setters answer
    // whether anything changed.
    void SetParam1(float x);
    bool SetParam2(float x);
    bool SetParam3(float x);
    bool SetParam4(float x);
    bool SetParam5(float x);

private:
    TlxChannelRecord* Record() const;
    TlxChannelExtra* Extra() const;
    TlxChannelTiming* Timing() const;
    // The window [startMs, startMs + lengthMs) of the samples; empty past them.
    std::span<const float> Window(std::uint32_t startMs, std::uint32_t lengthMs) const;
    // What a spectrum or histogram waits for until it is read.
    struct SSpectrumWindow {
        std::uint32_t startMs = 0;
        std::uint32_t lengthMs = 0;
        float rate = 0.0F;
    };
    struct SHistogramInputs {
        std::uint32_t startMs = 0;
        std::uint32_t lengthMs = 0;
        int bins = 0;
        float low = 0.0F;
        float high = 0.0F;
    };
    // The bounds a histogram takes: given, else the profile measure's (false when the profile
    // has no measure of the name), else the record's range. Sets the profile measure.
    [[nodiscard]] bool HistogramBounds(const float* low, const float* high, float& lo, float& hi);
    // The rate a transform of the window gives; 0 where the transform leaves the spectrum as
    // it was.
    [[nodiscard]] float TransformRate(std::span<const float> window) const;
    CFFT& FFTObject();
    CIstogramma& HistogramObject();
    void TransformWindow(std::uint32_t startMs, std::uint32_t lengthMs);
    void ComputeHistogramOf(const SHistogramInputs& inputs);
    void SettleSpectrum();
    void SettleHistogram();
    void RewriteOldUnitDescriptor();
    void BuildTexts();
    void Rebuild();
    // Millimetres per small length unit of the user (1 without preferences).
    float SmallLengthFactor() const;
    bool ImperialLengths() const;

    std::unique_ptr<CFFT> m_fft;
    std::unique_ptr<CIstogramma> m_histogram;
    std::optional<SSpectrumWindow> m_pendingSpectrum;
    std::optional<SHistogramInputs> m_pendingHistogram;
    CTLX* m_test;
    int m_channel;
    int m_ownerId;
    float m_current = 0.0F;
    // The cursor moves many channels at once; the text is made only when a view reads it.
    mutable std::string m_valueText;
    mutable bool m_valueTextStale = false;
    float m_readout = 0.0F;
    std::string m_readoutText;
    float m_reference = 0.0F;
    float m_difference = 0.0F;
    float m_changePerSecond = 0.0F;
    std::string m_name;
    std::string m_valueFormat;
    std::string m_unitText;
    std::string m_label;
    int m_unitClass = 2;
    IMisura* m_measure = nullptr;
};
