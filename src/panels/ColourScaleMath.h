#pragma once
// The arithmetic of the management panel's colour scale: where the colour range sits on the bar
// of a channel's display limits, and the range that fits the shown segments' extremes. No
// window and no profile is involved.

#include <span>
#include <string_view>

namespace panels {

// The colour range as fractions of the display limits (0 at lo, 1 at hi).
struct SColourFractions {
    double low = 0.0;
    double high = 0.0;
};

// With lo < hi the colour limits outside the display limits give 0 and 1; with lo > hi the plain
// formula; with equal limits both 0.
[[nodiscard]] SColourFractions ColourFractions(float colourMin, float colourMax, float lo,
                                               float hi);

// One shown segment's statistics of the channel; a side that is not known is left unset.
struct SSegmentExtremes {
    bool hasMinimum = false;
    float minimum = 0.0F;
    bool hasMaximum = false;
    float maximum = 0.0F;
};

struct SAutoscaleRange {
    float minimum = 0.0F;
    float maximum = 0.0F;
};

// Pace units ("min/km", any case) come out of the segment statistics with minimum and maximum
// exchanged.
[[nodiscard]] bool IsPaceUnit(std::string_view unit);

// The colour range over the segments within [lo, hi], widened to at least 20 pixels of a bar of
// barHeight pixels (when it has any). Non-finite extremes are ignored; a side no segment gives
// takes its display limit.
[[nodiscard]] SAutoscaleRange AutoscaleFromExtremes(std::span<const SSegmentExtremes> segments,
                                                    bool pace, float lo, float hi, int barHeight);

} // namespace panels
