// The dashboard's arithmetic with hand-worked cases: the scale's numbers and their places, the
// needle's angle and tip, the lamp, the gear digit and the steering wheel's spokes.

#include "vehicle/ui/SDashGauge.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace dashgaugetest {

SDashGauge GaugeOn(const CRect& box) {
    SDashGauge g;
    vehicle::PlaceGauge(g, box);
    return g;
}

TEST(SDashGauge, PlacedOnItsBoxLessAFifthEachWay) {
    const SDashGauge g = GaugeOn(CRect(10, 20, 211, 171)); // 201 x 151
    EXPECT_EQ(g.width, 201 - 40);
    EXPECT_EQ(g.height, 151 - 30);
    EXPECT_EQ(g.centreX, 10 + 100);
    EXPECT_EQ(g.centreY, 20 + 75);
    EXPECT_EQ(g.tipX, -1);
    EXPECT_EQ(g.tipY, -1);
}

TEST(SDashGauge, ScaleNumbersInIntegersOfTheDivisor) {
    using Labels = std::array<int, vehicle::kScaleLabelCount>;
    const struct {
        int minimum;
        int maximum;
        int divisor;
        Labels labels;
    } kCases[] = {
        {0, 300, 1, {0, 37, 75, 112, 150, 187, 225, 262, 300}},
        {2000, 14000, 100, {20, 35, 50, 65, 80, 95, 110, 125, 140}},
        {0, 12000, 100, {0, 15, 30, 45, 60, 75, 90, 105, 120}},
        // The top is (minimum + range / 2) / divisor, not minimum / divisor + range / divisor / 2.
        {150, 1050, 100, {1, 2, 3, 4, 6, 6, 7, 8, 10}},
        // An empty scale and a divisor below 1.
        {50, 50, 0, {50, 50, 50, 50, 50, 50, 50, 50, 50}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(testing::Message() << c.minimum << ".." << c.maximum << " / " << c.divisor);
        EXPECT_EQ(vehicle::GaugeScaleLabels(c.minimum, c.maximum, c.divisor), c.labels);
    }
}

TEST(SDashGauge, ScaleNumbersStandOutsideTheRimAtTheirAngles) {
    // A 100 x 100 box: dial 80 x 80 round (50, 50); a text 20 wide, 10 high.
    const SDashGauge g = GaugeOn(CRect(0, 0, 100, 100));
    const CSize text(20, 10);
    const struct {
        int index;
        CPoint at;
    } kCases[] = {
        // 50 - 40 * 0.866 - 20 - 5 = -9.64, truncated toward zero; 50 + 40 * 0.5 - 5.
        {0, {-9, 65}},
        {1, {50 - 40 - 20 - 2, 45}},
        {2, {-9, 50 - 20 - 5}},
        // 50 - 20 - 20 - 3; 50 - 34.64 - 5 - 5 = 5.36.
        {3, {7, 5}},
        {4, {40, 50 - 40 - 10 - 2}},
        {5, {50 + 20 + 2, 5}},
        // 50 + 34.64 + 5 = 89.64.
        {6, {89, 25}},
        {7, {50 + 40 + 2, 45}},
        {8, {89, 65}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(vehicle::GaugeLabelPosition(g, c.index, text), c.at);
    }
}

TEST(SDashGauge, TicksRunFromTheRimTowardsTheCentre) {
    const SDashGauge g = GaugeOn(CRect(0, 0, 100, 100));
    // At the top: from (50, 10) 8 pixels down; at 0 degrees from (90, 50) 8 pixels left.
    EXPECT_EQ(vehicle::GaugeTick(g, 4, 8), std::make_pair(CPoint(50, 10), CPoint(50, 18)));
    EXPECT_EQ(vehicle::GaugeTick(g, 7, 8), std::make_pair(CPoint(90, 50), CPoint(82, 50)));
}

TEST(SDashGauge, TheNeedleSweepsFromLowerLeftOverTheTopAndStopsPastTheEnd) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* name;
        float value;
        int minimum;
        int maximum;
        float degrees;
    } kCases[] = {
        {"middle", 6000.0F, 0, 12000, 90.0F},
        {"minimum", 0.0F, 0, 12000, -30.0F},
        {"maximum", 12000.0F, 0, 12000, 210.0F},
        {"below the minimum", -5000.0F, 0, 12000, -30.0F},
        {"far above the maximum", 90000.0F, 0, 12000, 240.0F},
        {"NaN", nan, 0, 12000, -30.0F},
        {"plus infinity", inf, 0, 12000, 240.0F},
        {"minus infinity", -inf, 0, 12000, -30.0F},
        {"empty scale", 100.0F, 100, 100, -30.0F},
    };
    // Box 0..200: centre (100, 100), dial 160 x 160, needle 80 - 16 - 2 = 62 long.
    const SDashGauge g = GaugeOn(CRect(0, 0, 200, 200));
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const float degrees = vehicle::NeedleAngleDegrees(c.value, c.minimum, c.maximum);
        EXPECT_FLOAT_EQ(degrees, c.degrees);
        const double radians = static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
        const CPoint tip = vehicle::NeedleTip(g, static_cast<float>(radians));
        // Within the truncation's pixel.
        EXPECT_NEAR(tip.x, 100.0 - std::cos(radians) * 62.0, 1.0);
        EXPECT_NEAR(tip.y, 100.0 - std::sin(radians) * 62.0, 1.0);
    }
    // Straight up for the middle, lower left for the start, lower right past the end.
    EXPECT_EQ(vehicle::NeedleTip(g, static_cast<float>(3.14159265358979323846 / 2)),
              CPoint(100, 38));
    const CPoint start = vehicle::NeedleTip(g, static_cast<float>(-30.0 * 3.14159265 / 180.0));
    EXPECT_LT(start.x, 100);
    EXPECT_GT(start.y, 100);
    const CPoint stop = vehicle::NeedleTip(g, static_cast<float>(240.0 * 3.14159265 / 180.0));
    EXPECT_GT(stop.x, 100);
    EXPECT_GT(stop.y, 100);
}

TEST(SDashGauge, TheLampLightsAtTheThresholdAndTheGearDigitIsClamped) {
    EXPECT_EQ(vehicle::LimiterLampIcon(11000.0F, 11000.0F), vehicle::kLampLitIcon);
    EXPECT_EQ(vehicle::LimiterLampIcon(10999.9F, 11000.0F), vehicle::kLampDarkIcon);
    EXPECT_EQ(vehicle::LimiterLampIcon(std::numeric_limits<float>::quiet_NaN(), 0.0F),
              vehicle::kLampDarkIcon);
    const struct {
        float value;
        unsigned icon;
    } kCases[] = {
        {2.7F, 180},
        {0.4F, 179},
        {-3.0F, 179},
        {8.2F, 185},
        {1.0F, 179},
        {4.9F, 182},
        {9.0F, 185},
        {7.0F, 185},
        {1.0e30F, 185},
        {-1.0e30F, 179},
        {std::numeric_limits<float>::quiet_NaN(), 179},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(vehicle::GearDigitIcon(c.value), c.icon);
    }
}

TEST(SDashGauge, TheSecondSignTypeTurnsTheSpokesTheOtherWay) {
    const CRect box(10, 10, 151, 136);
    const auto spokes = [&](float value, int signType) {
        return vehicle::SteeringSpokeLines(box, vehicle::SteeringAngleDegrees(value, signType));
    };
    EXPECT_EQ(spokes(25.0F, 1), spokes(-25.0F, 0));
    EXPECT_EQ(spokes(30.0F, 1), spokes(-30.0F, 0));
    EXPECT_NE(spokes(25.0F, 1), spokes(25.0F, 0));
    // Straight: the radial spoke at 0 degrees runs right from the hub (14) to the rim (63 - 15).
    const vehicle::SpokeLines straight = spokes(0.0F, 0);
    const CPoint centre(10 + 70, 10 + 63);
    EXPECT_EQ(straight[5], std::make_pair(CPoint(centre.x + 14, centre.y),
                                          CPoint(centre.x + 63 - 15, centre.y)));
    // A value that is no number leaves the wheel straight.
    EXPECT_EQ(spokes(std::numeric_limits<float>::quiet_NaN(), 0), straight);
}

} // namespace dashgaugetest
