#pragma once
// Pixel arithmetic of the drawing layer: COLORREF to and from 32-bit pixels, the sixteen binary
// raster operations, and rounded integer scaling.

#include "platform/ColorRef.h"
#include "platform/gdi/GdiTypes.h"

#include <cstdint>

namespace gdi {

inline constexpr std::uint32_t ToPixel(COLORREF c) {
    return 0xFF000000u | (static_cast<std::uint32_t>(GetRValue(c)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
           static_cast<std::uint32_t>(GetBValue(c));
}

inline constexpr COLORREF FromPixel(std::uint32_t p) {
    return RGB(static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
               static_cast<int>(p & 0xFF));
}

// The result of raster operation rop2 (R2_BLACK .. R2_WHITE) for pen pixel p on destination d;
// the code minus one is the operation's truth table over (pen bit, destination bit).
inline constexpr std::uint32_t ApplyRop2(int rop2, std::uint32_t p, std::uint32_t d) {
    std::uint32_t r = 0;
    switch (rop2) {
    case R2_COPYPEN:
        r = p;
        break;
    case R2_XORPEN:
        r = p ^ d;
        break;
    case R2_NOTXORPEN:
        r = ~(p ^ d);
        break;
    case R2_NOP:
        r = d;
        break;
    case R2_NOT:
        r = ~d;
        break;
    default: {
        const unsigned table = static_cast<unsigned>(rop2 - 1) & 0xF;
        if (table & 1) {
            r |= ~p & ~d;
        }
        if (table & 2) {
            r |= ~p & d;
        }
        if (table & 4) {
            r |= p & ~d;
        }
        if (table & 8) {
            r |= p & d;
        }
    }
    }
    return r | 0xFF000000u;
}

// n / d rounded to the nearest integer, halves away from zero; d must not be 0.
inline constexpr long long RoundDiv(long long n, long long d) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
}

} // namespace gdi
