// The value-to-pixel mapping: rounding toward zero after adding a half, the clamp between the
// two ends whichever is larger, and the cases without a usable range.

#include "charts/ScaleValueToPixel.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(ScaleValueToPixel, RoundsAndClampsBetweenTheEnds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float value, min, max;
        int p0, p1;
        int expected;
    };
    const Case cases[] = {
        {5, 0, 10, 100, 0, 51},                           // -49.5 truncated toward zero
        {5, 0, 10, 0, 100, 50},   {20, 0, 10, 100, 0, 0}, // clamped
        {-3, 0, 10, 0, 100, 0},   {20, 0, 10, 0, 100, 100},  {7, 3, 3, 40, 90, 40}, // equal bounds
        {nan, 0, 10, 40, 90, 40}, {5, nan, 10, 40, 90, 40},  {5, 0, nan, 40, 90, 40},
        {inf, 0, 10, 40, 90, 90}, {-inf, 0, 10, 40, 90, 40}, {1e30f, 0, 1e-30f, 0, 1000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " " + std::to_string(c.p0));
        EXPECT_EQ(ScaleValueToPixel(c.value, c.min, c.max, c.p0, c.p1), c.expected);
    }
}

} // namespace
