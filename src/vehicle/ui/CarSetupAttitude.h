#pragma once
// The car-setup window's arithmetic as plain records and functions: the roll and ride height of
// an axle with one suspension sensor and a roll sensor ("Single") or two suspension sensors
// ("Double"), the pitch between the axles, and the schematic's points of the two axles seen
// end-on and of the car seen from the side. Lengths share the unit of the multiplied suspension
// values; angles are degrees; drawing coordinates are the view's pixels (y down).

#include "platform/Rect.h"

namespace vehicle {

// Stored as 0 and 1 ("FrontNsusp", "RearNsusp").
enum class AxleType : int { Single = 0, Double = 1 };

struct SAxleAttitude {
    float rollDegrees = 0.0F;
    float rideHeight = 0.0F;
};

// Single: the roll is the roll value, the ride height the (only) suspension value. Double: the
// roll is atan((left - right) / track) and the ride height the mean of left and right. A zero
// track width gives roll 0; nothing gives NaN from finite values.
[[nodiscard]] SAxleAttitude ComputeAxleAttitude(AxleType type, float rollValue, float left,
                                                float right, float trackWidth);
// atan((front - rear) / wheel base) in degrees; 0 for a zero wheel base.
[[nodiscard]] float ComputePitchDegrees(float frontRideHeight, float rearRideHeight,
                                        float wheelBase);

// The fixed points of the schematic, from the placeholders' rectangles in the view.
struct SSchematicBase {
    int rowHeight = 0;   // H: bottom of the front wheels (1093) less the top of the rear (1092)
    CPoint frontTopLeft; // FTL, FTR: the front axle's body corners
    CPoint frontTopRight;
    int frontFloorY = 0; // y0F
    CPoint rearTopLeft;  // RTL, RTR
    CPoint rearTopRight;
    int rearFloorY = 0;      // y0R
    int rearWheelHeight = 0; // height of 1092
    int sideWheelHeight = 0; // h: height of 1099
    CPoint sideRearTop;
    CPoint sideFrontTop;
    CPoint sideRearBottom;
    CPoint sideFrontBottom;
};
// rearLeft, rearRight: wheels 1091, 1092; frontRight: wheel 1093 (its bottom); sideRear,
// sideFront: the side view's wheels 1099 and 1097.
[[nodiscard]] SSchematicBase MakeSchematicBase(const CRect& rearLeft, const CRect& rearRight,
                                               const CRect& frontRight, const CRect& sideRear,
                                               const CRect& sideFront);

struct SAxleSetup {
    SAxleAttitude attitude;
    float trackWidth = 0.0F;
    float staticHeight = 0.0F;
};

// The moving points of the schematic for the attitudes.
struct SSchematicPoints {
    CPoint frontFloorLeft;
    CPoint frontFloorRight;
    CPoint rearFloorLeft;
    CPoint rearFloorRight;
    CPoint sideRearTop;
    CPoint sideFrontTop;
    CPoint sideFrontBottom;
    CPoint sideRearBottom;
};
// The floors lie at the ride height's offset from their base, tilted by the roll over the
// track; the side view moves by each axle's ride height. A zero static height gives no offset.
[[nodiscard]] SSchematicPoints ComputeSchematic(const SSchematicBase& base, const SAxleSetup& front,
                                                const SAxleSetup& rear);

} // namespace vehicle
