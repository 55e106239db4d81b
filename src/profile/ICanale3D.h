#pragma once
// How one measure colours a track in one window: a continuous hue scale or 3 to 10 bands.
// Owned by the measure's window record; callers hold the pointer only. A band index k is taken
// modulo 10 as a non-negative residue (-1 is band 9).

#include "platform/ColorRef.h"

#include <cstdint>
#include <string>

// A colour as four bytes; a computed colour has alpha 255, a stored one alpha 0.
struct SColourBytes {
    std::uint8_t m_red = 0;
    std::uint8_t m_green = 0;
    std::uint8_t m_blue = 0;
    std::uint8_t m_alpha = 0;

    friend bool operator==(const SColourBytes&, const SColourBytes&) = default;
};

class ICanale3D {
public:
    virtual ~ICanale3D();

    [[nodiscard]] virtual float GetMin() const = 0;
    virtual float SetMin(float value) = 0;
    [[nodiscard]] virtual float GetMax() const = 0;
    virtual float SetMax(float value) = 0;
    [[nodiscard]] virtual int GetDecimals() const = 0;
    virtual int SetDecimals(int decimals) = 0;
    [[nodiscard]] virtual bool IsContinuous() const = 0;
    virtual void SetContinuous(bool continuous) = 0;
    // 10 while continuous.
    [[nodiscard]] virtual int GetBandCount() const = 0;
    // Limited to 3..10; while continuous nothing changes and 10 is answered.
    virtual int SetBandCount(int count) = 0;
    // 1 (kBandModeFromLimits): the width follows from band minimum, maximum and count; 0: the
    // maximum follows from band minimum, width and count.
    static constexpr int kBandModeFromLimits = 1;
    [[nodiscard]] virtual int GetBandMode() const = 0;
    virtual void SetBandMode(int mode) = 0;
    [[nodiscard]] virtual float GetBandMin() const = 0;
    virtual float SetBandMin(float value) = 0;
    [[nodiscard]] virtual float GetBandMax() const = 0;
    virtual float SetBandMax(float value) = 0;
    [[nodiscard]] virtual float GetBandWidth() const = 0;
    virtual float SetBandWidth(float value) = 0;
    [[nodiscard]] virtual bool GetUseLower() const = 0;
    virtual void SetUseLower(bool flag) = 0;
    [[nodiscard]] virtual bool GetUseGreater() const = 0;
    virtual void SetUseGreater(bool flag) = 0;
    // The hue scale between low (blue) and high (red); NaN is blue. Uses no field.
    [[nodiscard]] virtual SColourBytes HueColour(float value, float low, float high) const = 0;
    [[nodiscard]] virtual SColourBytes BandHueColour(float value) const = 0;
    // All bytes 0 when the value falls in no band.
    [[nodiscard]] virtual SColourBytes GetColourBytes(float value) const = 0;
    [[nodiscard]] virtual COLORREF GetColourAt(float value) const = 0;
    [[nodiscard]] virtual bool IsValueDrawn(float value) const = 0;
    // IsValueDrawn and GetColourBytes in one band search, for colouring many samples; the bytes
    // are set only when the value is drawn.
    [[nodiscard]] virtual bool GetDrawnColourBytes(float value, SColourBytes& bytes) const = 0;
    [[nodiscard]] virtual float GetBandLow(int band) const = 0;
    [[nodiscard]] virtual float GetBandHigh(int band) const = 0;
    [[nodiscard]] virtual const std::string& GetBandLabel(int band) const = 0;
    [[nodiscard]] virtual COLORREF GetBandColour(int band) const = 0;
    virtual COLORREF SetBandColour(int band, COLORREF colour) = 0;
    [[nodiscard]] virtual SColourBytes GetBandColourBytes(int band) const = 0;
    // The value's three low bytes as red, green, blue; alpha 0.
    virtual void SetBandColourBytes(int band, std::uint32_t value) = 0;
    [[nodiscard]] virtual bool IsBandUsed(int band) const = 0;
    virtual bool SetBandUsed(int band, bool used) = 0;
    virtual void RecolourBands() = 0;
};
