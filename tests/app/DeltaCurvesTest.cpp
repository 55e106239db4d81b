// The time-compare kernel against hand arithmetic.

#include "app/DeltaCurves.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<float> Curve(const std::vector<float>& difference) {
    const std::vector<float> reference(difference.size(), 10.0F);
    std::vector<float> time(difference.size());
    for (std::size_t k = 0; k < time.size(); ++k) {
        time[k] = reference[k] + difference[k];
    }
    std::vector<float> out(difference.size(), -7.0F);
    app::BuildDeltaCurve(time, reference, out);
    return out;
}

TEST(DeltaCurves, AConstantDifferenceStaysConstant) {
    const std::vector<float> out = Curve(std::vector<float>(app::kDeltaCurvePoints, 0.5F));
    for (const float value : out) {
        ASSERT_NEAR(value, 0.5F, 1e-6F);
    }
}

TEST(DeltaCurves, TheAveragesAreTakenInPlace) {
    std::vector<float> difference(app::kDeltaCurvePoints, 0.0F);
    difference[10] = 1.0F;
    const std::vector<float> out = Curve(difference);
    // k = 6: (0+0+0+0+1)/5; k = 7: (0+0.2+0+1+0)/5; k = 8: (0.2+0.24+1+0+0)/5;
    // k = 9: (0.24+0.288+0+0+0)/5.
    const float want[] = {0.0F, 0.2F, 0.24F, 0.288F, 0.1056F};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(out[7 + i], want[i], 1e-6F) << 7 + i;
    }
    EXPECT_LT(out[12], out[11]);
    EXPECT_GT(out[12], 0.0F);
}

TEST(DeltaCurves, TheEndPointsKeepTheirRawDifferences) {
    std::vector<float> difference(app::kDeltaCurvePoints, 0.0F);
    difference[0] = 1.0F;
    difference[1] = 2.0F;
    difference[1998] = 3.0F;
    difference[1999] = 4.0F;
    const std::vector<float> out = Curve(difference);
    EXPECT_FLOAT_EQ(out[0], 1.0F);
    EXPECT_FLOAT_EQ(out[1], 2.0F);
    EXPECT_FLOAT_EQ(out[1999], 4.0F);
    EXPECT_FLOAT_EQ(out[2], 0.6F); // (1 + 2 + 0 + 0 + 0) / 5
}

TEST(DeltaCurves, TheReferenceIsTheShortestWithTheLowestIndexOnTies) {
    struct Case {
        std::vector<float> durations;
        int want;
    };
    const Case cases[] = {
        {{62.0F, 61.5F}, 1}, {{61.5F, 61.5F}, 0}, {{}, -1}, {{70.0F, 60.0F, 60.0F, 65.0F}, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(app::PickDeltaReference(c.durations), c.want);
    }
}

TEST(DeltaCurves, TheCursorPointIsTheIntegerPartWithinTheCurve) {
    const std::pair<float, std::size_t> cases[] = {
        {0.0F, 0}, {0.5F, 999}, {1.0F, 1999}, {-0.2F, 0}, {1.5F, 1999}};
    for (const auto& [c, want] : cases) {
        EXPECT_EQ(app::DeltaCurveIndex(c), want) << c;
    }
}

TEST(DeltaCurves, TheRangeWidensToEveryValue) {
    // Extremes in the middle of the lanes and in the tail past the last full group of eight.
    std::vector<float> curve(2003, 0.25F);
    curve[13] = -1.5F;
    curve[2001] = 2.0F;
    float low = 1e10F;
    float high = -1e10F;
    app::ExtendDeltaRange(curve, low, high);
    EXPECT_FLOAT_EQ(low, -1.5F);
    EXPECT_FLOAT_EQ(high, 2.0F);
    app::ExtendDeltaRange(std::vector<float>{0.5F}, low, high);
    EXPECT_FLOAT_EQ(low, -1.5F);
    EXPECT_FLOAT_EQ(high, 2.0F);
}

} // namespace
