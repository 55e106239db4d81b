// The colour dialog's integer RGB <-> HLS conversion on the 0..240 scale.

#include "platform/gdi/CColori.h"

#include <algorithm>

// Converts colours between RGB bytes and hue, luminance and saturation in integer arithmetic,
// adding half the divisor before most divisions to round. HlsToRgb derives two levels from
// luminance and saturation and has HueToRgb place each component between them.
void CColori::RgbToHls(COLORREF colour, std::uint16_t& hue, std::uint16_t& luminance,
                       std::uint16_t& saturation) {
    const int r = GetRValue(colour);
    const int g = GetGValue(colour);
    const int b = GetBValue(colour);
    const int cMax = std::max({r, g, b});
    const int cMin = std::min({r, g, b});
    // White gives (510 * 240 + 255) / 510 = 240.
    const int l = ((cMax + cMin) * HLSMAX + RGBMAX) / (2 * RGBMAX);
    int h = 0;
    int s = 0;
    if (cMax == cMin) {
        s = 0;
        h = HLSMAX * 2 / 3;
    } else {
        // Neither divisor can be 0, since cMax and cMin differ here.
        if (l <= HLSMAX / 2) {
            s = ((cMax - cMin) * HLSMAX + (cMax + cMin) / 2) / (cMax + cMin);
        } else {
            s = ((cMax - cMin) * HLSMAX + (2 * RGBMAX - cMax - cMin) / 2) /
                (2 * RGBMAX - cMax - cMin);
        }
        const int d = cMax - cMin;
        // Each delta runs from 0 to 40, a sixth of the circle, and is 0 for the largest component.
        const int rDelta = ((cMax - r) * (HLSMAX / 6) + d / 2) / d;
        const int gDelta = ((cMax - g) * (HLSMAX / 6) + d / 2) / d;
        const int bDelta = ((cMax - b) * (HLSMAX / 6) + d / 2) / d;
        if (r == cMax) {
            h = bDelta - gDelta;
        } else if (g == cMax) {
            h = HLSMAX / 3 + rDelta - bDelta;
        } else {
            h = 2 * HLSMAX / 3 + gDelta - rDelta;
        }
        // For (255, 0, 128) the deltas are 0, 40 and 20, so h is 20 - 40 = -20 and becomes 220.
        if (h < 0) {
            h += HLSMAX;
        }
        if (h > HLSMAX) {
            h -= HLSMAX;
        }
    }
    hue = static_cast<std::uint16_t>(h);
    luminance = static_cast<std::uint16_t>(l);
    saturation = static_cast<std::uint16_t>(s);
}

std::uint16_t CColori::HueToRgb(std::uint16_t m1, std::uint16_t m2, std::uint16_t hue) {
    int h = hue;
    if (h > HLSMAX) {
        h -= HLSMAX;
    }
    const int a = m1;
    const int b = m2;
    int v = a;
    // Rises from m1 to m2 below 40, holds m2 up to 120, falls until 160, then stays at m1.
    if (h < HLSMAX / 6) {
        v = a + ((b - a) * h + HLSMAX / 12) / (HLSMAX / 6);
    } else if (h < HLSMAX / 2) {
        v = b;
    } else if (h < HLSMAX * 2 / 3) {
        v = a + ((b - a) * (HLSMAX * 2 / 3 - h) + HLSMAX / 12) / (HLSMAX / 6);
    }
    return static_cast<std::uint16_t>(v);
}

COLORREF CColori::HlsToRgb(std::uint16_t hue, std::uint16_t luminance, std::uint16_t saturation) {
    const int l = luminance;
    const int s = saturation;
    if (s == 0) {
        const int grey = (l * RGBMAX / HLSMAX) & 0xFF;
        return RGB(grey, grey, grey);
    }
    int m2 = 0;
    if (l <= HLSMAX / 2) {
        m2 = (l * (HLSMAX + s) + HLSMAX / 2) / HLSMAX;
    } else {
        m2 = l + s - (l * s + HLSMAX / 2) / HLSMAX;
    }
    // Luminance 120 with saturation 240 gives m2 = 240 and m1 = 0.
    const int m1 = 2 * l - m2;
    auto component = [&](int h) {
        const int v = HueToRgb(static_cast<std::uint16_t>(m1), static_cast<std::uint16_t>(m2),
                               static_cast<std::uint16_t>(h));
        return (v * RGBMAX + HLSMAX / 2) / HLSMAX;
    };
    const int r = component(hue + HLSMAX / 3);
    const int g = component(hue);
    // Below hue 80 this is negative and wraps in 16 bits. The true angle would lie between 160 and
    // 239, where the component is m1 anyway.
    const int b = component(hue - HLSMAX / 3);
    return RGB(r, g, b);
}
