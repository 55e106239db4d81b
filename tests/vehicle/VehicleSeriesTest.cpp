// The pieces the three calculators share: the lookup of a series at a time, the range-to-pixel
// rule of the engine and G-G windows, and the allocation of the series.

#include "vehicle/VehicleSeries.h"

#include "platform/ZeroedAllocator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

TEST(VehicleSeries, ValueAtTimeIsLinearBetweenSamplesAndHeldAtTheEnds) {
    const std::vector<float> s = {0.0F, 10.0F, 20.0F, 40.0F};
    struct Case {
        std::uint32_t time;
        float expected;
    };
    // First sample at 100 ms, one every 10 ms: times before the first take sample 0; past the
    // end the index stays at the last pair and the remainder still weighs its difference.
    const Case cases[] = {{100, 0.0F},  {105, 5.0F}, {117, 17.0F}, {120, 20.0F},
                          {125, 30.0F}, {50, 0.0F},  {135, 30.0F}, {1000, 20.0F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_FLOAT_EQ(vehicle::SeriesValueAtTime(s, 100, 10, c.time), c.expected);
    }
    // On a sample its value, even one that no difference can weigh.
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const std::vector<float> infinite = {kInf, kInf, 1.0F};
    EXPECT_EQ(vehicle::SeriesValueAtTime(infinite, 100, 10, 110), kInf);
    EXPECT_EQ(vehicle::SeriesValueAtTime(s, 100, 0, 105), 0.0F);
    EXPECT_EQ(vehicle::SeriesValueAtTime(std::vector<float>{3.0F}, 100, 10, 105), 0.0F);
}

TEST(VehicleSeries, RangeToPixelRoundsClampsAndNeverConvertsNaN) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float value;
        float minimum;
        float maximum;
        int p0;
        int p1;
        int expected;
    };
    // (value - min) x (p1 - p0) / (max - min) + 0.5, truncated toward zero, then clamped.
    const Case cases[] = {
        {5.0F, 0.0F, 10.0F, 0, 100, 50},   {5.0F, 0.0F, 10.0F, 100, 0, 51},
        {20.0F, 0.0F, 10.0F, 100, 0, 0},   {-3.0F, 0.0F, 10.0F, 0, 100, 0},
        {2.5F, 0.0F, 10.0F, 0, 200, 50},   {7.3F, 0.0F, 10.0F, 300, 100, 155},
        {0.124F, 0.0F, 1.0F, 0, 100, 12},  {0.125F, 0.0F, 1.0F, 0, 100, 13},
        {kNaN, 0.0F, 10.0F, 40, 200, 40},  {kInf, 0.0F, 10.0F, 0, 200, 200},
        {-kInf, 0.0F, 10.0F, 0, 200, 0},   {kInf, 0.0F, 10.0F, 200, 0, 0},
        {3.0F, 4.0F, 4.0F, 17, 90, 17},    {kNaN, 4.0F, 4.0F, 17, 90, 17},
        {1e30F, -1.0F, 1.0F, -50, 50, 50}, {5.0F, 10.0F, 0.0F, 0, 100, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " in " << c.minimum << ".." << c.maximum
                                          << " to " << c.p0 << ".." << c.p1);
        EXPECT_EQ(vehicle::RangeToPixel(c.value, {c.minimum, c.maximum}, c.p0, c.p1), c.expected);
    }
}

TEST(VehicleSeries, SeriesNeedEightSamplesAndAllOrNoneExist) {
    vehicle::Series a;
    vehicle::Series b;
    EXPECT_FALSE(vehicle::AllocateSeries({&a, &b}, 7));
    EXPECT_TRUE(a.empty());
    ASSERT_TRUE(vehicle::AllocateSeries({&a, &b}, 8));
    EXPECT_EQ(a.size(), 8U);
    EXPECT_EQ(b, vehicle::Series(8, 0.0F));
    a[3] = 5.0F;
    // The second series cannot be had: neither is left.
    static int s_calls = 0;
    s_calls = 0;
    platform::SetZeroedAllocationFaultHookForTests([](std::size_t) { return ++s_calls == 2; });
    EXPECT_FALSE(vehicle::AllocateSeries({&a, &b}, 100));
    platform::SetZeroedAllocationFaultHookForTests(nullptr);
    EXPECT_TRUE(a.empty());
    EXPECT_TRUE(b.empty());
}

} // namespace
