// The car setup's attitude and schematic with cases worked out by hand: roll and ride height of
// both axle types, the pitch, the zero divisors, and the schematic's points over a set of
// placeholder rectangles for a level car and for a 2-degree roll.

#include "vehicle/ui/CarSetupAttitude.h"

#include <gtest/gtest.h>

#include <cmath>

namespace carsetupattitudetest {

using vehicle::AxleType;

TEST(CarSetupAttitude, RollAndRideHeightOfEachAxleType) {
    const struct {
        const char* name;
        AxleType type;
        float roll;
        float left;
        float right;
        float track;
        float expectedRoll;
        float expectedHeight;
    } kCases[] = {
        // atan(8 / 1600) = 0.0049999583 rad = 0.28648 degrees; the mean of 24 and 16.
        {"double", AxleType::Double, 0.0F, 24.0F, 16.0F, 1600.0F, 0.28648F, 20.0F},
        {"double, L 30 and R 10", AxleType::Double, 0.0F, 30.0F, 10.0F, 1650.0F, 0.69446F, 20.0F},
        {"double level", AxleType::Double, 5.0F, 16.0F, 16.0F, 1600.0F, 0.0F, 16.0F},
        // The roll channel's value (already multiplied) and the one suspension.
        {"single", AxleType::Single, 1.25F, 18.5F, 99.0F, 1600.0F, 1.25F, 18.5F},
        // No division by a zero track: level, at the mean.
        {"double without track", AxleType::Double, 0.0F, 24.0F, 16.0F, 0.0F, 0.0F, 20.0F},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const vehicle::SAxleAttitude a =
            vehicle::ComputeAxleAttitude(c.type, c.roll, c.left, c.right, c.track);
        EXPECT_NEAR(a.rollDegrees, c.expectedRoll, 5e-5);
        EXPECT_NEAR(a.rideHeight, c.expectedHeight, 1e-4);
    }
}

TEST(CarSetupAttitude, PitchOverTheWheelBase) {
    // atan(-6 / 2600) = -0.0023076882 rad = -0.13222 degrees.
    EXPECT_NEAR(vehicle::ComputePitchDegrees(20.0F, 26.0F, 2600.0F), -0.13222F, 5e-6);
    EXPECT_EQ(vehicle::ComputePitchDegrees(20.0F, 20.0F, 2600.0F), 0.0F);
    EXPECT_EQ(vehicle::ComputePitchDegrees(20.0F, 26.0F, 0.0F), 0.0F);
}

// Rear row: wheels (20, 40)-(60, 120) and (340, 40)-(380, 120); front row wheels end at y 220;
// side view wheels (40, 300)-(100, 360) and (300, 300)-(360, 340).
struct SPlaces {
    CRect rearLeft{20, 40, 60, 120};
    CRect rearRight{340, 40, 380, 120};
    CRect frontRight{340, 140, 380, 220};
    CRect sideRear{40, 300, 100, 360};
    CRect sideFront{300, 300, 360, 340};
};

TEST(CarSetupAttitude, TheSchematicsFixedPointsComeFromThePlaceholders) {
    const SPlaces p;
    const vehicle::SSchematicBase b =
        vehicle::MakeSchematicBase(p.rearLeft, p.rearRight, p.frontRight, p.sideRear, p.sideFront);
    // H = 220 - 40 = 180, W = 340 - 60 = 280: W/6 = 46, H/10 = 18, H/8 = 22.
    EXPECT_EQ(b.rowHeight, 180);
    EXPECT_EQ(b.frontTopLeft, CPoint(106, 220 - 18 - 22));
    EXPECT_EQ(b.frontTopRight, CPoint(294, 180));
    EXPECT_EQ(b.frontFloorY, 202);
    EXPECT_EQ(b.rearTopLeft, CPoint(63, 58));
    EXPECT_EQ(b.rearTopRight, CPoint(337, 58));
    EXPECT_EQ(b.rearFloorY, 80);
    // h = 60: a quarter is 15; the front wheel's half height 20.
    EXPECT_EQ(b.sideRearTop, CPoint(103, 315));
    EXPECT_EQ(b.sideFrontTop, CPoint(297, 320));
    EXPECT_EQ(b.sideRearBottom, CPoint(103, 345));
    EXPECT_EQ(b.sideFrontBottom, CPoint(297, 345));
}

TEST(CarSetupAttitude, TheFloorsTiltWithTheRollAndSinkWithTheRideHeight) {
    const SPlaces p;
    const vehicle::SSchematicBase b =
        vehicle::MakeSchematicBase(p.rearLeft, p.rearRight, p.frontRight, p.sideRear, p.sideFront);
    // Scales: front 9H/40 = 40 pixels per static height 20 (2 a unit); rear (80 - 40) / 25 =
    // 1.6; side 15 / 20 = 0.75.
    const struct {
        const char* name;
        float frontRoll;
        float frontHeight;
        float rearRoll;
        float rearHeight;
        int frontLeftY;
        int frontRightY;
        int rearLeftY;
        int rearRightY;
        int sideRearDy;
        int sideFrontDy;
    } kCases[] = {
        // Level: front 202 - 20 x 2 = 162; rear 80 - 25 x 1.6 = 40; side -18 and -15.
        {"level", 0.0F, 20.0F, 0.0F, 25.0F, 162, 162, 40, 40, -18, -15},
        // 2 degrees over 1650: a rise of 1650 x tan(2) / 2 = 28.8096 at each side. Offsets
        // truncated toward zero: front left 202 + 17 (17.62), right 202 - 97 (-97.62); rear over
        // 1700: 29.6827, left 80 + 7 (7.49), right 80 - 87 (-87.49).
        {"two degrees", 2.0F, 20.0F, 2.0F, 25.0F, 219, 105, 87, -7, -18, -15},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        const vehicle::SAxleSetup front{{c.frontRoll, c.frontHeight}, 1650.0F, 20.0F};
        const vehicle::SAxleSetup rear{{c.rearRoll, c.rearHeight}, 1700.0F, 25.0F};
        const vehicle::SSchematicPoints s = vehicle::ComputeSchematic(b, front, rear);
        EXPECT_EQ(s.frontFloorLeft, CPoint(106, c.frontLeftY));
        EXPECT_EQ(s.frontFloorRight, CPoint(294, c.frontRightY));
        EXPECT_EQ(s.rearFloorLeft, CPoint(63, c.rearLeftY));
        EXPECT_EQ(s.rearFloorRight, CPoint(337, c.rearRightY));
        EXPECT_EQ(s.sideRearTop, CPoint(103, 315 + c.sideRearDy));
        EXPECT_EQ(s.sideRearBottom, CPoint(103, 345 + c.sideRearDy));
        EXPECT_EQ(s.sideFrontTop, CPoint(297, 320 + c.sideFrontDy));
        EXPECT_EQ(s.sideFrontBottom, CPoint(297, 345 + c.sideFrontDy));
    }
    // A zero static height draws no offset.
    const vehicle::SSchematicPoints flat = vehicle::ComputeSchematic(
        b, {{3.0F, 20.0F}, 1650.0F, 0.0F}, {{3.0F, 25.0F}, 1700.0F, 0.0F});
    EXPECT_EQ(flat.frontFloorLeft.y, 202);
    EXPECT_EQ(flat.rearFloorRight.y, 80);
    EXPECT_EQ(flat.sideFrontTop.y, 320);
}

} // namespace carsetupattitudetest
