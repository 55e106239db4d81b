/*
 * Turns colour limits into positions on a channel's bar and gathers segment extremes into new
 * limits. The functions keep no state. Autoscaling depends on its order: gather, fill missing
 * sides, clamp, widen, then put the ends in order.
 */
#include "panels/ColourScaleMath.h"

#include <QByteArrayView>

#include <algorithm>
#include <cmath>
#include <utility>

namespace panels {

namespace {

constexpr float kStart = 100000.0F;
// The narrowest colour range, in pixels of the bar.
constexpr float kNarrowestPixels = 20.0F;

} // namespace

SColourFractions ColourFractions(float colourMin, float colourMax, float lo, float hi) {
    SColourFractions f;
    if (lo < hi) {
        const double span = static_cast<double>(hi) - lo;
        f.low = colourMin < lo ? 0.0 : (colourMin - lo) / span;
        f.high = colourMax >= hi ? 1.0 : (colourMax - lo) / span;
    } else if (lo > hi) {
        // The negative span cancels the sign of the differences: lo 10, hi 0 and colours 8 and 2
        // give 0.2 and 0.8.
        const double span = static_cast<double>(hi) - lo;
        f.low = (colourMin - lo) / span;
        f.high = (colourMax - lo) / span;
    }
    return f;
}

bool IsPaceUnit(std::string_view unit) {
    return QByteArrayView(unit).compare(QByteArrayView("min/km"), Qt::CaseInsensitive) == 0;
}

SAutoscaleRange AutoscaleFromExtremes(std::span<const SSegmentExtremes> segments, bool pace,
                                      float lo, float hi, int barHeight) {
    // Each side starts at the far end so that the first finite extreme replaces it. With pace,
    // minima 5 and 6 keep 6, maxima 4 and 4.5 keep 4, and the final swap returns 4 to 6.
    SAutoscaleRange r{pace ? -kStart : kStart, pace ? kStart : -kStart};
    bool minimumSet = false;
    bool maximumSet = false;
    for (const SSegmentExtremes& s : segments) {
        if (s.hasMinimum && std::isfinite(s.minimum)) {
            r.minimum = pace ? std::max(r.minimum, s.minimum) : std::min(r.minimum, s.minimum);
            minimumSet = true;
        }
        if (s.hasMaximum && std::isfinite(s.maximum)) {
            r.maximum = pace ? std::min(r.maximum, s.maximum) : std::max(r.maximum, s.maximum);
            maximumSet = true;
        }
    }
    if (!minimumSet) {
        r.minimum = lo;
    }
    if (!maximumSet) {
        r.maximum = hi;
    }
    r.minimum = std::min(std::max(r.minimum, lo), hi);
    r.maximum = std::min(std::max(r.maximum, lo), hi);

    // Equal limits or a bar never laid out give no span to widen by.
    const float widen = barHeight > 0 ? (hi - lo) * kNarrowestPixels / barHeight : 0.0F;
    // The upper end moves first, the lower only if there is no room above: limits 0 to 100 on 200
    // pixels ask for 10, so 95 to 96 becomes 85 to 96.
    if (std::fabs(r.maximum - r.minimum) < widen) {
        if (r.maximum + widen <= hi) {
            r.maximum += widen;
        } else if (r.minimum - widen >= lo) {
            r.minimum -= widen;
        }
    }
    if (r.maximum < r.minimum) {
        if (pace) {
            std::swap(r.minimum, r.maximum);
        } else {
            r = {lo, hi};
        }
    }
    return r;
}

} // namespace panels
