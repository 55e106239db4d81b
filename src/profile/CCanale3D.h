#pragma once
// The 3D channel colours of one measure in one window, with their XML form (a "CCanale3D"
// element among the measure's per-window attributes).

#include "profile/ICanale3D.h"

#include <array>

class IMarkup;

class CCanale3D : public ICanale3D {
public:
    static constexpr int kBands = 10;

    CCanale3D(float minimum, float maximum, int decimals);

    float GetMin() const override { return m_min; }
    float SetMin(float value) override;
    float GetMax() const override { return m_max; }
    float SetMax(float value) override;
    int GetDecimals() const override { return m_decimals; }
    int SetDecimals(int decimals) override;
    bool IsContinuous() const override { return m_continuous; }
    void SetContinuous(bool continuous) override { m_continuous = continuous; }
    int GetBandCount() const override;
    int SetBandCount(int count) override;
    int GetBandMode() const override { return m_bandMode; }
    void SetBandMode(int mode) override { m_bandMode = mode; }
    float GetBandMin() const override { return m_bandMin; }
    float SetBandMin(float value) override;
    float GetBandMax() const override { return m_bandMax; }
    float SetBandMax(float value) override;
    float GetBandWidth() const override { return m_bandWidth; }
    float SetBandWidth(float value) override;
    bool GetUseLower() const override { return m_useLower; }
    void SetUseLower(bool flag) override;
    bool GetUseGreater() const override { return m_useGreater; }
    void SetUseGreater(bool flag) override;
    SColourBytes HueColour(float value, float low, float high) const override;
    SColourBytes BandHueColour(float value) const override;
    SColourBytes GetColourBytes(float value) const override;
    COLORREF GetColourAt(float value) const override;
    bool IsValueDrawn(float value) const override;
    bool GetDrawnColourBytes(float value, SColourBytes& bytes) const override;
    float GetBandLow(int band) const override { return m_bands[Slot(band)].m_low; }
    float GetBandHigh(int band) const override { return m_bands[Slot(band)].m_high; }
    const std::string& GetBandLabel(int band) const override;
    COLORREF GetBandColour(int band) const override { return m_bands[Slot(band)].m_colour; }
    COLORREF SetBandColour(int band, COLORREF colour) override;
    SColourBytes GetBandColourBytes(int band) const override { return m_bands[Slot(band)].m_bytes; }
    void SetBandColourBytes(int band, std::uint32_t value) override;
    bool IsBandUsed(int band) const override;
    bool SetBandUsed(int band, bool used) override;
    void RecolourBands() override;

    // Reads a "CCanale3D" element found after the current position; none leaves the object
    // unchanged.
    void Load(IMarkup& markup);
    void Save(IMarkup& markup) const;
    void CopyFrom(const CCanale3D& other);

    // The hue scale as a free computation (the interface's HueColour forwards here).
    [[nodiscard]] static SColourBytes Hue(float value, float low, float high);
    // Band index taken modulo 10 as a non-negative residue.
    [[nodiscard]] static int Slot(int band);

private:
    struct SBand {
        bool m_used = true;
        float m_low = 0.0f;
        float m_high = 100.0f;
        SColourBytes m_bytes{0, 0, 0, 255};
        COLORREF m_colour = 0;
        std::string m_legend;
        std::string m_continuousLegend;
    };

    void ComputeBands(bool recolour);
    void MakeContinuousLegends();
    // Legends are texts for the lists that show them; they are made when first asked, so that
    // the thousands of records a profile reads cost no formatting.
    void MakeLegends() const;
    // The first band 0..count-1 holding the value, counting use lower and use greater; -1 none.
    [[nodiscard]] int FindBand(float value) const;
    [[nodiscard]] std::string Number(float value) const;

    mutable std::array<SBand, kBands> m_bands{};
    mutable bool m_legendsDirty = true;
    float m_min = 0.0f;
    float m_max = 0.0f;
    int m_decimals = 0;
    bool m_continuous = true;
    int m_bandCount = 4;
    int m_bandMode = 1;
    float m_bandMin = 0.0f;
    float m_bandMax = 0.0f;
    float m_bandWidth = 0.0f;
    bool m_useLower = true;
    bool m_useGreater = true;
};
