// The car setup's roll, ride height, pitch and schematic points.

#include "vehicle/ui/CarSetupAttitude.h"

#include <algorithm>
#include <cmath>

namespace {

// The single-precision pi the attitude is computed with, held as a double.
constexpr double kSetupPi = static_cast<double>(3.1415927F);
// And the single-precision two pi the schematic turns degrees into radians with.
constexpr double kSetupTwoPi = static_cast<double>(6.2831855F);

// Truncated toward zero within the integers; NaN gives 0.
int SetupTrunc(double v) {
    // std::clamp hands NaN back unchanged because its comparisons are all false, and converting
    // NaN to int is undefined, so it has to be caught before the cast.
    if (std::isnan(v)) {
        return 0;
    }
    // The limits fit a 32-bit int and leave room to add a base coordinate afterwards.
    return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}

} // namespace

namespace vehicle {

SAxleAttitude ComputeAxleAttitude(AxleType type, float rollValue, float left, float right,
                                  float trackWidth) {
    SAxleAttitude a;
    if (type == AxleType::Single) {
        a.rollDegrees = rollValue;
        a.rideHeight = left;
        return a;
    }
    // The roll keeps its default of 0 here, since dividing by the track would give infinity or
    // NaN. Widening to double first keeps the sum of two floats from overflowing.
    if (trackWidth == 0.0F) {
        a.rideHeight = static_cast<float>((static_cast<double>(left) + right) * 0.5);
        return a;
    }
    // Example: left 60, right 40 and track 1000 give a slope of 0.02, a roll of about 1.146
    // degrees and a ride height of 40 + 0.02 * 500 = 50.
    const double t = trackWidth;
    a.rollDegrees =
        static_cast<float>(std::atan((static_cast<double>(left) - right) / t) * 180.0 / kSetupPi);
    // The mean of left and right: the right side raised by half the track's rise.
    a.rideHeight =
        static_cast<float>(right + std::tan(a.rollDegrees * kSetupPi / 180.0) * (t * 0.5));
    return a;
}

float ComputePitchDegrees(float frontRideHeight, float rearRideHeight, float wheelBase) {
    if (wheelBase == 0.0F) {
        return 0.0F;
    }
    // Positive when the front rides higher. Front 50, rear 60 and wheel base 2500 give a slope of
    // -0.004, about -0.23 degrees.
    return static_cast<float>(
        std::atan((static_cast<double>(frontRideHeight) - rearRideHeight) / wheelBase) * 180.0 /
        kSetupPi);
}

SSchematicBase MakeSchematicBase(const CRect& rearLeft, const CRect& rearRight,
                                 const CRect& frontRight, const CRect& sideRear,
                                 const CRect& sideFront) {
    SSchematicBase b;
    const int hRow = frontRight.bottom - rearRight.top;
    // The gap between the rear wheels sets the x positions of both axles; the front corners are
    // inset by a sixth of it, the rear ones by 3 pixels.
    const int w = rearRight.left - rearLeft.right;
    b.rowHeight = hRow;
    // The same two integer divisions appear in frontFloorY, so the floor lies exactly hRow / 8
    // below this top. With frontRight.bottom 300 and hRow 240 the top is 246 and the floor 276.
    const int frontTop = frontRight.bottom - hRow / 10 - hRow / 8;
    b.frontTopLeft = CPoint(rearLeft.right + w / 6, frontTop);
    b.frontTopRight = CPoint(rearRight.left - w / 6, frontTop);
    b.frontFloorY = frontRight.bottom - hRow / 10;
    const int rearTop = rearRight.top + hRow / 10;
    b.rearTopLeft = CPoint(rearLeft.right + 3, rearTop);
    b.rearTopRight = CPoint(rearRight.left - 3, rearTop);
    b.rearFloorY = rearTop + hRow / 8;
    b.rearWheelHeight = rearRight.Height();
    const int h = sideRear.Height();
    b.sideWheelHeight = h;
    b.sideRearTop = CPoint(sideRear.right + 3, sideRear.top + h / 4);
    b.sideFrontTop = CPoint(sideFront.left - 3, sideRear.top + sideFront.Height() / 2);
    b.sideRearBottom = CPoint(sideRear.right + 3, sideRear.bottom - h / 4);
    b.sideFrontBottom = CPoint(sideFront.left - 3, sideRear.bottom - h / 4);
    return b;
}

SSchematicPoints ComputeSchematic(const SSchematicBase& b, const SAxleSetup& front,
                                  const SAxleSetup& rear) {
    // A tenth plus an eighth of the row height is 9/40 of it. Multiplying first keeps the
    // precision: 240 gives 54, as 24 + 30 does.
    const int nineH = 9 * b.rowHeight / 40;
    // Pixels per unit of ride height: an axle at its static height moves by the whole span.
    const auto scale = [](double span, float staticHeight) {
        return staticHeight == 0.0F ? 0.0 : span / staticHeight;
    };
    const double sF = scale(nineH, front.staticHeight);
    const double sR = scale(b.rearWheelHeight - nineH, rear.staticHeight);
    // Both ends of the side view use the front's static height, so equal ride heights move them
    // equally, and a zero there stops both.
    const double sS = scale(b.sideWheelHeight / 4, front.staticHeight);
    // Half the height difference across the track. Track 1000 and a roll with tangent 0.02 give
    // 10, so ride height 50 becomes 40 for the left point and 60 for the right.
    const auto rise = [](const SAxleSetup& axle) {
        return axle.trackWidth * std::tan(axle.attitude.rollDegrees * kSetupTwoPi / 360.0) / 2.0;
    };
    const double rf = front.attitude.rideHeight;
    const double rr = rear.attitude.rideHeight;
    SSchematicPoints p;
    // The minus sign turns a greater height into a smaller y, as y grows downwards.
    p.frontFloorLeft =
        CPoint(b.frontTopLeft.x, b.frontFloorY + SetupTrunc(-(rf - rise(front)) * sF));
    p.frontFloorRight =
        CPoint(b.frontTopRight.x, b.frontFloorY + SetupTrunc(-(rf + rise(front)) * sF));
    p.rearFloorLeft = CPoint(b.rearTopLeft.x, b.rearFloorY + SetupTrunc(-(rr - rise(rear)) * sR));
    p.rearFloorRight = CPoint(b.rearTopRight.x, b.rearFloorY + SetupTrunc(-(rr + rise(rear)) * sR));
    // One offset serves the top and bottom corner of an end, which keeps their distance fixed; the
    // car tilts only when the two ends' offsets differ.
    const int rearMove = SetupTrunc(-rr * sS);
    const int frontMove = SetupTrunc(-rf * sS);
    p.sideRearTop = CPoint(b.sideRearTop.x, b.sideRearTop.y + rearMove);
    p.sideRearBottom = CPoint(b.sideRearBottom.x, b.sideRearBottom.y + rearMove);
    p.sideFrontTop = CPoint(b.sideFrontTop.x, b.sideFrontTop.y + frontMove);
    p.sideFrontBottom = CPoint(b.sideFrontBottom.x, b.sideFrontBottom.y + frontMove);
    return p;
}

} // namespace vehicle
