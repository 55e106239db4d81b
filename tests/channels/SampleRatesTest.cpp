/*
 * Checks the sample rate lookups in both directions and the table that puts sensor channel codes
 * into categories. Each lookup returns whether a row was found and hands its answer back through a
 * reference, which the rate lookups write on failure too. The tests therefore start or reuse that
 * variable with values that expose a wrong or skipped write.
 */
#include "channels/SampleRates.h"

#include <gtest/gtest.h>

TEST(SampleRates, CodesFrequenciesAndPeriods) {
    struct Row {
        int code, hz, ms;
    };
    const Row rows[] = {{0, 1, 1000},   {1, 2, 500},  {2, 10, 100}, {3, 20, 50},  {4, 50, 20},
                        {5, 100, 10},   {6, 200, 5},  {7, 500, 2},  {8, 1000, 1}, {9, 5, 200},
                        {10, 0, 32000}, {11, 4, 250}, {12, 8, 125}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        // None of these appears in the table, and code starts at -2 because -1 is what a failed
        // FindRateCode leaves.
        int16_t hz = -1, ms = -1, code = -2;
        EXPECT_TRUE(GetRateFrequency(static_cast<uint16_t>(r.code), hz));
        EXPECT_EQ(hz, r.hz);
        EXPECT_TRUE(GetRatePeriod(static_cast<uint16_t>(r.code), ms));
        EXPECT_EQ(ms, r.ms);
        EXPECT_TRUE(FindRateCode(static_cast<int16_t>(r.hz), code));
        EXPECT_EQ(code, r.code);
    }
}

TEST(SampleRates, OutsideTheTable) {
    int16_t value = 7;
    EXPECT_FALSE(GetRatePeriod(13, value));
    EXPECT_EQ(value, 32000);
    // value still holds 32000 here, so the 0 proves a write.
    EXPECT_FALSE(GetRateFrequency(13, value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(GetRateFrequency(static_cast<uint16_t>(-1), value)); // code -1 read unsigned
    EXPECT_FALSE(FindRateCode(3, value));
    EXPECT_EQ(value, -1);
    EXPECT_FALSE(FindRateCode(-1000, value));
}

TEST(SampleRates, SensorChannelCategories) {
    struct Case {
        int16_t code;
        int16_t category; // -1: no row
    };
    const Case cases[] = {{0, 4},  {1, 3},  {38, 3},   {93, 3},  {5, 2},    {67, 5}, {52, 6},
                          {53, 6}, {72, 6}, {73, 6},   {74, 6},  {89, 6},   {77, 7}, {70, 1},
                          {10, 1}, {86, 1}, {1000, 1}, {54, -1}, {999, -1}, {-1, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        int16_t category = -1;
        EXPECT_EQ(FindSensorChannelCategory(c.code, category), c.category >= 0);
        EXPECT_EQ(category, c.category);
    }
}
