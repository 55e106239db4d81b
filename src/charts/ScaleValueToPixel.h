#pragma once
// The value-to-pixel mapping of the channel plot windows (the X-Y view and the vehicle views):
// a value between two bounds to a pixel between two ends, rounded and kept between the ends.

// p0 when the bounds are equal; otherwise p0 + trunc((value - minimum) x factor + 0.5), the
// factor (p1 - p0) / (maximum - minimum) in single precision, clamped between the smaller and the
// larger of p0 and p1. A NaN value, NaN bounds or a NaN factor give p0.
[[nodiscard]] int ScaleValueToPixel(float value, float minimum, float maximum, int p0, int p1);
