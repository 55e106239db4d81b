// The power model by hand: the air density table, the correction factor, and the road-load
// power and torque of a steady acceleration, all worked out in float32 apart from the code.

#include "vehicle/EnginePowerModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TEST(AirDensityAtAltitude, FollowsTheFourPiecesAndIncludesEachUpperEnd) {
    struct Case {
        float altitude;
        float density;
    };
    // 1.225 - 0.0577 at 500 m (first piece); 1.1673 - 0.5 x 0.0001112 at 500.5 m (second).
    const Case cases[] = {{0.0F, 1.225F},     {500.0F, 1.1673F},  {500.5F, 1.167244F},
                          {1000.0F, 1.1117F}, {1500.0F, 1.0581F}, {2000.0F, 1.0066F}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.altitude);
        EXPECT_NEAR(AirDensityAtAltitude(c.altitude), c.density, 2e-6F);
    }
}

TEST(EnginePowerModel, CorrectionFactorIsToDryReferenceAir) {
    // (990 / 988)^1.2 x (303 / 298)^0.6.
    EXPECT_NEAR(vehicle::AirCorrectionFactor(1013.0F, 0.5F, 303.0F), 1.012488F, 2e-6F);
    EXPECT_EQ(vehicle::AirCorrectionFactor(990.0F, 0.0F, 298.0F), 1.0F);
    // No dry pressure or no temperature: no correction, so the curves stay 0.
    EXPECT_EQ(vehicle::AirCorrectionFactor(40.0F, 1.0F, 298.0F), 0.0F);
    EXPECT_EQ(vehicle::AirCorrectionFactor(50.0F, 1.0F, 298.0F), 0.0F);
    EXPECT_EQ(vehicle::AirCorrectionFactor(990.0F, 0.0F, 0.0F), 0.0F);
    EXPECT_EQ(vehicle::AirCorrectionFactor(990.0F, 0.0F, NAN), 0.0F);
}

// Transmission 10 : 90, wheel 0.83 m, rpm 3000 + 10 i every 10 ms: v = 0.001537037 x rpm and
// a = 1.537037 m/s^2; the per-test defaults for the rest.
struct SteadyRun {
    std::vector<float> rpm, speed, acceleration, power, torque;
    vehicle::SPowerModel model;
    explicit SteadyRun(std::size_t n) : power(n), torque(n) {
        for (std::size_t i = 0; i < n; ++i) {
            rpm.push_back(3000.0F + 10.0F * static_cast<float>(i));
            speed.push_back(0.001537037F * rpm.back());
            acceleration.push_back(1.537037F);
        }
        model.correction = vehicle::AirCorrectionFactor(990.0F, 0.0F, 298.0F);
        model.airDensity = AirDensityAtAltitude(0.0F);
        model.frontSurface = 0.82F;
        model.cx = 0.62F;
        model.mass = 150.0F;
        model.f0 = 0.01F;
        model.f2 = 0.00005F;
        model.periodMs = 10;
    }
    void Run() { vehicle::ApplyPowerModel(model, rpm, speed, acceleration, power, torque); }
};

TEST(EnginePowerModel, ASteadyAccelerationGivesPowerAfterFourHundredMs) {
    SteadyRun r(200);
    r.Run();
    // From i = 4 on, 10 ms a sample: 410 ms at i = 44.
    for (std::size_t i = 0; i < 44; ++i) {
        ASSERT_EQ(r.power[i], 0.0F) << i;
        ASSERT_EQ(r.torque[i], 0.0F) << i;
    }
    EXPECT_GT(r.power[44], 0.0F);
    // v = 6.148148 m/s at 4000 rpm: 72.37 W of drag, 1417.5 W of mass and 107.5 W of rolling.
    EXPECT_NEAR(r.power[100], 1.5974F, 1e-4F);
    EXPECT_NEAR(r.torque[100], 3.8135F, 1e-4F);
    // The last four samples stay 0.
    for (std::size_t i = 196; i < 200; ++i) {
        EXPECT_EQ(r.power[i], 0.0F) << i;
    }
}

TEST(EnginePowerModel, OneNonPositiveSampleRestartsTheCount) {
    for (const float stop : {0.0F, -0.3F, NAN}) {
        SCOPED_TRACE(stop);
        SteadyRun r(200);
        r.acceleration[80] = stop;
        r.Run();
        EXPECT_GT(r.power[79], 0.0F);
        for (std::size_t i = 80; i <= 120; ++i) {
            ASSERT_EQ(r.power[i], 0.0F) << i;
        }
        EXPECT_GT(r.power[121], 0.0F);
    }
}

TEST(EnginePowerModel, NoEngineSpeedGivesNoTorqueAndNoCorrectionNoPower) {
    SteadyRun r(200);
    r.rpm[100] = 0.0F;
    r.Run();
    EXPECT_GT(r.power[100], 0.0F);
    EXPECT_EQ(r.torque[100], 0.0F);
    SteadyRun dry(200);
    dry.model.correction = vehicle::AirCorrectionFactor(40.0F, 1.0F, 298.0F);
    dry.Run();
    for (std::size_t i = 0; i < 200; ++i) {
        ASSERT_EQ(dry.power[i], 0.0F) << i;
        ASSERT_EQ(dry.torque[i], 0.0F) << i;
    }
}

} // namespace
