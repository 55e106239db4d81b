#pragma once
// Colours as the stored files and the drawing layer hold them: 32-bit 0x00BBGGRR values, red in
// the low byte. Core code (profiles, settings) and the drawing layer share this one definition.

#include <cstdint>

using COLORREF = std::uint32_t;

inline constexpr COLORREF RGB(int r, int g, int b) {
    return static_cast<COLORREF>(r & 0xFF) | (static_cast<COLORREF>(g & 0xFF) << 8) |
           (static_cast<COLORREF>(b & 0xFF) << 16);
}
[[nodiscard]] inline constexpr int GetRValue(COLORREF c) {
    return static_cast<int>(c & 0xFF);
}
[[nodiscard]] inline constexpr int GetGValue(COLORREF c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
[[nodiscard]] inline constexpr int GetBValue(COLORREF c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// "No colour" markers used by image lists and colour setters.
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
inline constexpr COLORREF CLR_NONE = 0xFFFFFFFFu;
inline constexpr COLORREF CLR_DEFAULT = 0xFF000000u;
