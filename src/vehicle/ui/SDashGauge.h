#pragma once
// One round gauge of the dashboard (engine speed or speed) and the arithmetic of its dial, its
// needle and the other moving parts, as plain records and functions that tests check without a
// window. Coordinates are the view's pixels (y down); angles are degrees counter-clockwise from
// the right unless a name says radians.

#include "platform/Rect.h"

#include <array>
#include <string>
#include <utility>

struct SDashGauge {
    CRect box; // the placeholder's client rectangle in the view
    int minimum = 0;
    int maximum = 0;
    float angle = 0.0F; // of the needle last drawn, radians
    float value = 0.0F; // last value shown
    int divisor = 1;    // of the scale's numbers: 100 for engine speed, 1 for speed
    int centreX = 0;
    int centreY = 0;
    int tipX = -1; // end of the needle last drawn; -1, -1 when none
    int tipY = -1;
    std::string unit; // under the centre
    int width = 0;    // of the dial: the box less a fifth each way
    int height = 0;
};

namespace vehicle {

inline constexpr int kScaleLabelCount = 9;
// The scale runs from 210 degrees (lower left) over the top to -30 (lower right); a needle
// stops at most 30 degrees past its end.
inline constexpr float kScaleStartDegrees = 210.0F;
inline constexpr float kNeedleMinDegrees = -30.0F;
inline constexpr float kNeedleMaxDegrees = 240.0F;

// The gauge laid out on its box: dial size, centre, no needle yet.
void PlaceGauge(SDashGauge& gauge, const CRect& box);
// The nine numbers of the scale, from the lower left over the top, in integers of the scale
// divided by the divisor (a divisor below 1 counts as 1).
[[nodiscard]] std::array<int, kScaleLabelCount> GaugeScaleLabels(int minimum, int maximum,
                                                                 int divisor);
// Where the number at position index (0: 210 degrees ... 8: -30 degrees) of the text size goes:
// its top left corner.
[[nodiscard]] CPoint GaugeLabelPosition(const SDashGauge& gauge, int index, CSize text);
// The tick at position index: from the rim towards the centre, length pixels long.
[[nodiscard]] std::pair<CPoint, CPoint> GaugeTick(const SDashGauge& gauge, int index, int length);
// The needle's angle for a value: 0 at the minimum is -30 degrees, the maximum 210, limited to
// -30 ... 240. An empty scale (minimum = maximum), NaN and minus infinity give -30; plus
// infinity 240.
[[nodiscard]] float NeedleAngleDegrees(float value, int minimum, int maximum);
// The needle's tip for an angle in radians: the minimum points to the lower left.
[[nodiscard]] CPoint NeedleTip(const SDashGauge& gauge, float angleRadians);

// The limiter lamp: lit (icon 177) at or above the threshold, dark (178) below it or for NaN.
inline constexpr unsigned kLampLitIcon = 177;
inline constexpr unsigned kLampDarkIcon = 178;
[[nodiscard]] unsigned LimiterLampIcon(float value, float threshold);
// The gear digit's icon (179 to 185 show 1 to 7): the value truncated, at most 7; below 1 and
// NaN show 1.
[[nodiscard]] unsigned GearDigitIcon(float value);

// The steering wheel's angle: the value in degrees, negated for sign type 1; 0 for a value that
// is not finite.
[[nodiscard]] double SteeringAngleDegrees(float value, int signType);
// The seven lines of the wheel's spokes in its box for the angle, in drawing order.
using SpokeLines = std::array<std::pair<CPoint, CPoint>, 7>;
[[nodiscard]] SpokeLines SteeringSpokeLines(const CRect& box, double angleDegrees);
// The rim's outer (blue) and inner (grey) ellipses' boxes.
[[nodiscard]] std::pair<CRect, CRect> SteeringRimBoxes(const CRect& box);

} // namespace vehicle
