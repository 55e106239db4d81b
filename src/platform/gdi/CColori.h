#pragma once
// Colour conversion between RGB and hue, luminance and saturation on the 0..240 scale of the
// colour dialog (integer arithmetic; a grey has hue 160).

#include "platform/ColorRef.h"

#include <cstdint>

class CColori {
public:
    static constexpr int HLSMAX = 240;
    static constexpr int RGBMAX = 255;

    virtual ~CColori() = default;

    static void RgbToHls(COLORREF colour, std::uint16_t& hue, std::uint16_t& luminance,
                         std::uint16_t& saturation);
    static COLORREF HlsToRgb(std::uint16_t hue, std::uint16_t luminance, std::uint16_t saturation);
    // One colour component on the 0..240 scale. The hue is a 16-bit unsigned value: a negative
    // hue wraps to a large one and gives m1.
    static std::uint16_t HueToRgb(std::uint16_t m1, std::uint16_t m2, std::uint16_t hue);
};
