// Arrow-head corners and colour mixing, against values worked out by hand.

#include "platform/gdi/DrawingHelpers.h"

#include <gtest/gtest.h>

#include <limits>

TEST(DrawingHelpers, ArrowHeadCornersByHand) {
    constexpr int kMax = std::numeric_limits<int>::max();
    struct Case {
        const char* what;
        int x0, y0, x1, y1, length, halfWidth;
        CPoint first, second;
    };
    const Case cases[] = {
        {"zero-length line: both at the start", 5, 5, 5, 5, 11, 4, {5, 5}, {5, 5}},
        // 3-4-5 line, length cut to 5: base (3, 4); across 4x2/5 = 1.6 and 3x2/5 = 1.2.
        // first (3 - 2.1, 4 + 1.7) -> (0, 5); second (3 + 2.1, 4 - 1.7) -> (5, 2).
        {"length cut to the line", 0, 0, 3, 4, 10, 2, {0, 5}, {5, 2}},
        // Length 2: base (trunc 1.7, trunc 2.1) = (1, 2); across 0.8 and 0.6:
        // first (1 - 1.3 -> 0, 2 + 1.1 -> 3), second (1 + 1.3 -> 2, 2 - 1.1 -> 0).
        {"3-4-5 line, length 2", 0, 0, 3, 4, 2, 1, {0, 3}, {2, 0}},
        // Length below 1 is 0: base at the start (10, 20); across 1.6 and 1.2 with width 2:
        // first (10 - 2.1 -> 7, 20 + 1.7 -> 21), second (10 + 2.1 -> 12, 20 - 1.7 -> 18).
        {"length below 1", 10, 20, 13, 24, 0, 2, {7, 21}, {12, 18}},
        {"negative length", 10, 20, 13, 24, -7, 2, {7, 21}, {12, 18}},
        // Horizontal line at the top of the range, base (10, kMax), across 0 and kMax: first
        // (10 - 0.5 -> 9, kMax + kMax + 0.5 clamped), second (10 + 0.5 -> 10, -0.5 -> 0).
        {"clamped to the int range", 0, kMax, 100, kMax, 10, kMax, {9, kMax}, {10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPoint first(-1, -1);
        CPoint second(-1, -1);
        gdi::ComputeArrowHead(c.x0, c.y0, c.x1, c.y1, c.length, c.halfWidth, first, second);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(second, c.second);
    }
}

TEST(DrawingHelpers, XorColorKeepsHighBitsOnlyWithoutInvert) {
    struct Case {
        COLORREF a, b;
        bool invert;
        COLORREF expected;
    };
    const Case cases[] = {
        {0x00FF00FFu, 0x000F0F0Fu, false, 0x00F00FF0u},
        {0xFF000001u, 0x01000001u, false, 0xFE000000u},
        // NOT 0x01000001 = 0xFEFFFFFE; XOR 0xFF000001 = 0x01FFFFFF; low 24 bits: 0x00FFFFFF.
        {0xFF000001u, 0x01000001u, true, 0x00FFFFFFu},
        {0x00123456u, 0x00FFFFFFu, true, 0x00123456u},
        {0x00000000u, 0x00000000u, true, 0x00FFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.a << " " << c.b << " " << c.invert);
        const COLORREF mixed = gdi::XorColor(c.a, c.b, c.invert);
        EXPECT_EQ(mixed, c.expected);
        if (c.invert) {
            EXPECT_EQ(mixed & 0xFF000000u, 0u);
        }
    }
}
