// RGB to hue, luminance and saturation on the 0..240 scale, and back.

#include "platform/gdi/CColori.h"

#include <gtest/gtest.h>

TEST(CColori, RgbToHlsTable) {
    struct SCase {
        COLORREF colour;
        int h, l, s;
    };
    const SCase cases[] = {
        {RGB(255, 255, 255), 160, 240, 0},
        {RGB(0, 0, 0), 160, 0, 0},
        {RGB(255, 0, 0), 0, 120, 240},
        {RGB(0, 0, 255), 160, 120, 240},
        {RGB(0, 255, 0), 80, 120, 240},
        {RGB(255, 0, 128), 220, 120, 240}, // a negative hue brought into range
        {RGB(0, 175, 0), 80, 82, 240},
        {RGB(128, 128, 128), 160, 120, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour);
        std::uint16_t h = 0, l = 0, s = 0;
        CColori::RgbToHls(c.colour, h, l, s);
        EXPECT_EQ(h, c.h);
        EXPECT_EQ(l, c.l);
        EXPECT_EQ(s, c.s);
    }
}

TEST(CColori, HlsToRgbTable) {
    struct SCase {
        int h, l, s;
        COLORREF colour;
    };
    const SCase cases[] = {
        {0, 120, 240, RGB(255, 0, 0)},    {160, 240, 0, RGB(255, 255, 255)},
        {160, 20, 0, RGB(21, 21, 21)},    // a grey: L x 255 / 240
        {80, 142, 240, RGB(47, 255, 47)}, // green lightened
        {160, 120, 240, RGB(0, 0, 255)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.h << " " << c.l << " " << c.s);
        EXPECT_EQ(CColori::HlsToRgb(static_cast<std::uint16_t>(c.h),
                                    static_cast<std::uint16_t>(c.l),
                                    static_cast<std::uint16_t>(c.s)),
                  c.colour);
    }
    // A hue below zero, as its 16-bit form, gives m1.
    EXPECT_EQ(CColori::HueToRgb(10, 200, static_cast<std::uint16_t>(-80)), 10);
    EXPECT_EQ(CColori::HueToRgb(10, 200, 300), 200); // 300 - 240 = 60: inside the plateau
}
