#pragma once
// Small drawing computations shared by the map drawings and the lap replay: the base corners of
// an arrow head and the exclusive-or mix of two colours.

#include "platform/ColorRef.h"
#include "platform/Rect.h"

namespace gdi {

// The two base corners of an arrow head whose tip is (x0, y0) and which lies along the line
// toward (x1, y1): length along the line (below 1: 0; longer than the line: the line's whole
// length), half width across it. A line shorter than 1 gives both corners at the tip. Worked
// in double; results beyond the int range are clamped to it.
void ComputeArrowHead(int x0, int y0, int x1, int y1, int length, int halfWidth, CPoint& first,
                      CPoint& second);

// a XOR b; with invert, (NOT b) XOR a limited to the low 24 bits.
[[nodiscard]] constexpr COLORREF XorColor(COLORREF a, COLORREF b, bool invert) {
    return invert ? ((~b ^ a) & 0x00FFFFFFu) : (a ^ b);
}

} // namespace gdi
