// The dashboard's dial, needle, lamp, gear and steering arithmetic.

#include "vehicle/ui/SDashGauge.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.14159265358979323846;
// These also serve as the sines of 60 and 30 degrees in the label positions.
constexpr double kCos30 = 0.86602540378443864676;
constexpr double kCos60 = 0.5;

double Radians(double degrees) {
    return degrees * kPi / 180.0;
}

// Truncated toward zero, as the drawing coordinates are.
int Trunc(double v) {
    // Limiting first keeps the conversion to int within range for huge finite values and
    // infinities.
    return static_cast<int>(std::clamp(v, -1.0e9, 1.0e9));
}

// The scale positions' angles, from the lower left over the top.
constexpr std::array<double, vehicle::kScaleLabelCount> kScaleAngles = {210, 180, 150, 120, 90,
                                                                        60,  30,  0,   -30};

} // namespace

namespace vehicle {

// Has to run before GaugeLabelPosition, GaugeTick and NeedleTip, which read the size and centre
// set here, and again when the box changes. The scale, unit, value and angle stay as they are.
void PlaceGauge(SDashGauge& gauge, const CRect& box) {
    gauge.box = box;
    const int w = box.Width();
    const int h = box.Height();
    // The margin is about a tenth of the box on each side: 200 pixels give a dial of 160.
    gauge.width = w - w / 5;
    gauge.height = h - h / 5;
    gauge.centreX = box.left + w / 2;
    gauge.centreY = box.top + h / 2;
    gauge.tipX = -1;
    gauge.tipY = -1;
}

std::array<int, kScaleLabelCount> GaugeScaleLabels(int minimum, int maximum, int divisor) {
    // In 64 bits: a scale across the whole integer range must not overflow.
    const std::int64_t d = std::max(divisor, 1);
    const std::int64_t lo = minimum;
    const std::int64_t r = static_cast<std::int64_t>(maximum) - lo;
    const std::int64_t base = lo / d;
    const std::int64_t step = r / d;
    // The middle and last numbers come from the undivided scale, so they don't carry the
    // truncation of base and step. For 0 to 7000 with divisor 100 the labels are 0, 8, 17, 26, 35,
    // 43, 52, 61 and 70.
    const std::array<std::int64_t, kScaleLabelCount> v = {base,
                                                          base + step / 8,
                                                          base + step / 4,
                                                          base + step * 3 / 8,
                                                          (lo + r / 2) / d,
                                                          base + step * 5 / 8,
                                                          base + step * 3 / 4,
                                                          base + step * 7 / 8,
                                                          static_cast<std::int64_t>(maximum) / d};
    std::array<int, kScaleLabelCount> labels{};
    for (std::size_t i = 0; i < labels.size(); ++i) {
        labels[i] = static_cast<int>(std::clamp<std::int64_t>(v[i], INT32_MIN, INT32_MAX));
    }
    return labels;
}

CPoint GaugeLabelPosition(const SDashGauge& g, int index, CSize text) {
    const double cx = g.centreX;
    const double cy = g.centreY;
    const double w2 = g.width / 2; // integer halves, then the sines
    const double h2 = g.height / 2;
    const int tw = text.cx;
    const int th = text.cy;
    const int th2 = th / 2;
    // Labels on the left subtract the text width so that they end before the rim, while those on
    // the right start just past it. With centre 100, 100, a dial of 160 by 160 and text of 16 by
    // 10, index 1 gives 2, 95 and index 7 gives 182, 95.
    switch (index) {
    case 0:
        return {Trunc(cx - w2 * kCos30 - tw - 5), Trunc(cy + h2 * kCos60 - th2)};
    case 1:
        return {Trunc(cx - w2 - tw - 2), Trunc(cy - th2)};
    case 2:
        return {Trunc(cx - w2 * kCos30 - tw - 5), Trunc(cy - h2 * kCos60 - th2)};
    case 3:
        return {Trunc(cx - w2 * kCos60 - tw - 3), Trunc(cy - h2 * kCos30 - th2 - 5)};
    case 4:
        // The top label is centred across and lifted by its full height, to stand clear above the
        // rim.
        return {Trunc(cx - tw / 2), Trunc(cy - h2 - th - 2)};
    case 5:
        return {Trunc(cx + w2 * kCos60 + 2), Trunc(cy - h2 * kCos30 - th2 - 5)};
    case 6:
        return {Trunc(cx + w2 * kCos30 + 5), Trunc(cy - h2 * kCos60 - th2)};
    case 7:
        return {Trunc(cx + w2 + 2), Trunc(cy - th2)};
    default:
        // Position 8, and also where an index outside the scale ends up.
        return {Trunc(cx + w2 * kCos30 + 5), Trunc(cy + h2 * kCos60 - th2)};
    }
}

std::pair<CPoint, CPoint> GaugeTick(const SDashGauge& g, int index, int length) {
    // An index outside 0 to 8 gets the nearest end tick instead of reading past the table.
    const double a = Radians(kScaleAngles[static_cast<std::size_t>(std::clamp(index, 0, 8))]);
    const double c = std::cos(a);
    const double s = std::sin(a);
    // The rim is an ellipse when the dial isn't square, but the tick's length runs along the angle
    // itself. Index 4 with centre 100, 100, height 160 and length 10 runs from 100, 20 to 100, 30.
    const double rimX = g.centreX + (g.width / 2) * c;
    const double rimY = g.centreY - (g.height / 2) * s;
    return {CPoint(Trunc(rimX), Trunc(rimY)),
            CPoint(Trunc(rimX - length * c), Trunc(rimY + length * s))};
}

float NeedleAngleDegrees(float value, int minimum, int maximum) {
    if (maximum == minimum || std::isnan(value)) {
        return kNeedleMinDegrees;
    }
    // Subtracting as doubles avoids integer overflow on very wide scales.
    const double range = static_cast<double>(maximum) - minimum;
    // On a scale of 0 to 8000, 2000 gives 30 degrees and 8000 gives 210; 9500 would give 255 and
    // is limited to 240.
    const double degrees = (static_cast<double>(value) - minimum) * 240.0 / range - 30.0;
    if (std::isnan(degrees)) {
        return kNeedleMinDegrees;
    }
    return static_cast<float>(std::clamp(degrees, static_cast<double>(kNeedleMinDegrees),
                                         static_cast<double>(kNeedleMaxDegrees)));
}

// The angle here is mirrored against the tick angles: x is subtracted, so a needle at -30 degrees
// lies on the tick at 210. NeedleAngleDegrees returns degrees, so its result must be converted to
// radians first.
CPoint NeedleTip(const SDashGauge& g, float angleRadians) {
    // One length for both axes makes the tip follow a circle even on an oval dial. For 160 by 160
    // it is 80 - 16 - 2 = 62.
    const int length = g.height / 2 - g.width / 10 - 2;
    return {Trunc(g.centreX - std::cos(angleRadians) * length),
            Trunc(g.centreY - std::sin(angleRadians) * length)};
}

unsigned LimiterLampIcon(float value, float threshold) {
    // Comparing with >= is what leaves NaN dark; an inverted test with the icons swapped would
    // light it.
    return value >= threshold ? kLampLitIcon : kLampDarkIcon;
}

unsigned GearDigitIcon(float value) {
    // The truncated value is the index itself, so entry 0 repeats the icon of 1 for values below
    // 1.
    static constexpr std::array<unsigned, 8> kIcons = {179, 179, 180, 181, 182, 183, 184, 185};
    if (std::isnan(value)) {
        return kIcons[0];
    }
    // Limited before the cast so that infinities convert too: 3.9 becomes 3 and icon 181, plus
    // infinity ends at 185.
    const int n = static_cast<int>(std::clamp(value, -1.0e6F, 1.0e6F));
    const int index = n > 7 ? 7 : (n < 1 ? 0 : n);
    return kIcons[static_cast<std::size_t>(index)];
}

double SteeringAngleDegrees(float value, int signType) {
    // A NaN angle would pass through the sines into Trunc, whose clamp doesn't stop it.
    if (!std::isfinite(value)) {
        return 0.0;
    }
    return signType == 1 ? -static_cast<double>(value) : static_cast<double>(value);
}

SpokeLines SteeringSpokeLines(const CRect& box, double angleDegrees) {
    const int bw = box.Width();
    const int bh = box.Height();
    const double cx = box.left + bw / 2;
    const double cy = box.top + bh / 2;
    const int hub = bw / 10;
    const int rim = bh / 2 - bh / 8;
    // Adding the wheel's angle to each point turns all the lines together, counter-clockwise for
    // positive angles. In a 200 by 200 box at 0, 0 the rim radius is 75, so the 0 degree spoke at
    // angle 90 ends at 100, 25.
    const auto at = [&](double degrees, int radius) {
        const double a = Radians(angleDegrees + degrees);
        return CPoint(Trunc(cx + radius * std::cos(a)), Trunc(cy - radius * std::sin(a)));
    };
    // The first three lines join the spokes: two across the hub and one across the upper rim from
    // 160 to 20 degrees. The last four are the spokes, from hub to rim.
    return {{
        {at(-75, hub), at(0, hub)},
        {at(160, rim), at(20, rim)},
        {at(180, hub), at(-105, hub)},
        {at(-75, hub), at(-75, rim)},
        {at(-105, hub), at(-105, rim)},
        {at(0, hub), at(0, rim)},
        {at(180, hub), at(180, rim)},
    }};
}

std::pair<CRect, CRect> SteeringRimBoxes(const CRect& box) {
    const int bw = box.Width();
    const int bh = box.Height();
    // The inner box is inset by an eighth, matching the rim radius in SteeringSpokeLines, so in a
    // square box the spokes end on the inner ellipse. A 200 by 200 box at 0, 0 gives 20 to 180
    // outside and 25 to 175 inside.
    return {CRect(box.left + bw / 10, box.top + bh / 10, box.right - bw / 10, box.bottom - bh / 10),
            CRect(box.left + bw / 8, box.top + bh / 8, box.right - bw / 8, box.bottom - bh / 8)};
}

} // namespace vehicle
