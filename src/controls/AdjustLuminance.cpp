// Shades of a colour through the HLS conversion.

#include "controls/AdjustLuminance.h"

#include "platform/gdi/CColori.h"

#include <algorithm>

COLORREF AdjustLuminance(COLORREF colour, int delta) {
    std::uint16_t hue = 0;
    std::uint16_t luminance = 0;
    std::uint16_t saturation = 0;
    CColori::RgbToHls(colour, hue, luminance, saturation);
    // The sum is an int, so a negative delta cannot wrap: luminance 30 with delta -50 gives -20,
    // which clamps to 0.
    const int l = std::clamp(luminance + delta, 0, CColori::HLSMAX);
    return CColori::HlsToRgb(hue, static_cast<std::uint16_t>(l), saturation);
}
