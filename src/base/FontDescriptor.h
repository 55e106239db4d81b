#pragma once
// A font as the Windows font descriptor describes it, before the drawing layer turns it into a
// real font: plain values, no platform handle.

#include <cstdint>
#include <string>

struct SFontDescriptor {
    // Negative: character height; positive: cell height (logical units).
    int32_t height = 0;
    int32_t width = 0;
    int32_t escapement = 0; // tenths of a degree
    int32_t orientation = 0;
    int32_t weight = 0; // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    uint8_t charSet = 0; // 0 ANSI, 1 default, 128 Shift-JIS
    uint8_t outPrecision = 0;
    uint8_t clipPrecision = 0;
    uint8_t quality = 0;
    uint8_t pitchAndFamily = 0;
    std::string faceName;
};

namespace base {

inline constexpr int32_t kFontWeightNormal = 400;
inline constexpr uint8_t kShiftJisCharset = 128;

} // namespace base
