/*
 * Derives suspension velocity and damper, spring and total force from the position channel of one
 * wheel, and maps these series to pixels. Compute copies the visible positions, differentiates
 * them, settles the sign of the velocity from the reference speed, builds two tables from the
 * curves and evaluates the forces sample by sample; a spectrum and a histogram follow. Drawing
 * works in two steps: a Set mapping call or MapTrace keeps one pixel scale in the calculator, and
 * the ToPixel methods reuse it. That scale is shared by the five series, so the latest one kept
 * applies.
 */
#include "vehicle/CCalcoliSospensioni.h"

#include "base/TypedNumber.h"
#include "channels/CFFT.h"
#include "channels/CIstogramma.h"
#include "channels/SampleRates.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <new>

namespace {

// The reference speed of a test: its samples and period; false without one of fixed rate.
bool ReferenceSpeed(const CTLX& test, std::span<const float>& samples, std::uint16_t& period) {
    // The index is checked against both the channel count and the record list, because it is used
    // with each of them below.
    const int ref = test.GetSpeedReferenceChannel();
    if (ref < 0 || ref >= test.GetChannelCount() ||
        ref >= static_cast<int>(test.GetChannelRecords().size())) {
        return false;
    }
    std::int16_t p = 0;
    // Only a positive period passes, since OrientationNegates divides by it.
    if (!GetRatePeriod(test.GetChannelRecords()[static_cast<std::size_t>(ref)].GetRateCode(), p) ||
        p <= 0) {
        return false;
    }
    samples = test.GetChannelSamples(ref);
    period = static_cast<std::uint16_t>(p);
    return true;
}

// (y1 - y0) / (x1 - x0); 0 for a vertical step, whose ratio has no value.
float Ratio(float y0, float y1, float x0, float x1) {
    const float dx = x1 - x0;
    return dx != 0.0F ? (y1 - y0) / dx : 0.0F;
}

// The position sums and reference step counts of the rising and falling runs.
struct SRunSums {
    double risingSum = 0.0;
    double fallingSum = 0.0;
    std::uint64_t risingSteps = 0;
    std::uint64_t fallingSteps = 0;
};

// The series at a spot, linear between its samples (count of them, at least one); pastEnd when
// the spot lies past the last one, which then gives the value between the last two.
inline float ReadAt(const float* series, std::size_t count, CCalcoliSospensioni::SSampleSpot spot,
                    std::uint16_t period, bool& pastEnd) {
    // Between samples the remainder is the share of a period: at sample 3, remainder 4 and period
    // 10, neighbours of 2.0 and 3.0 give 2.4.
    const std::size_t k = spot.sample;
    pastEnd = k >= count;
    const std::size_t i0 = std::min<std::size_t>(k, count >= 2 ? count - 2 : 0);
    const std::size_t i1 = std::min<std::size_t>(k + 1, count - 1);
    const float a = series[i0];
    // On a sample its value as it stands: an infinite sample would otherwise give NaN.
    if (spot.remainder == 0 || i0 == i1) {
        return a;
    }
    return a + (series[i1] - a) * static_cast<float>(spot.remainder) / static_cast<float>(period);
}

// A kept pixel mapping, in the types the arithmetic uses.
struct SPixelMapping {
    double minimum = 0.0;
    double scale = 0.0;
    double origin = 0.0;
    int originPixel = 0;
    int lowest = 0;
    int highest = 0;
};

// The mapping the calculator keeps, for a series of the range.
SPixelMapping KeptMapping(const CCalcoliSospensioni& c, vehicle::SValueRange range) {
    // The minimum comes from the given range but the scale and pixels from the last KeepMapping,
    // so both must belong to the same series for the result to fit.
    return {range.minimum,   c.m_pixelScale,  static_cast<double>(c.m_originPixel),
            c.m_originPixel, c.m_lowestPixel, c.m_highestPixel};
}

inline int MapValue(float value, const SPixelMapping& m) {
    // Scaled distance from the range minimum, added to the origin pixel. With minimum 0, scale 2
    // and origin 100, a value of 25 gives 50.5, truncated to 50, and pixel 150.
    const double scaled = (static_cast<double>(value) - m.minimum) * m.scale;
    // A value that is not a number cannot be placed, and std::clamp would pass it through to the
    // int conversion, so it goes to the origin pixel.
    if (std::isnan(scaled)) {
        return std::clamp(m.originPixel, m.lowest, m.highest);
    }
    // Clamped in floating point before converting, so no infinite or huge value is converted.
    return static_cast<int>(std::clamp(std::trunc(scaled + 0.5) + m.origin,
                                       static_cast<double>(m.lowest),
                                       static_cast<double>(m.highest)));
}

} // namespace

CCalcoliSospensioni::CCalcoliSospensioni()
    : m_spectrum(std::make_unique<CFFT>()),
      m_histogram(std::make_unique<CIstogramma>(kHistogramClasses, 0)) {}

CCalcoliSospensioni::~CCalcoliSospensioni() = default;

// Gives the histogram the bounds negative transition, 0 and positive transition as whole numbers,
// cut toward zero: -50.7 becomes -50. ComputeForces compares against the unrounded transitions
// instead. Compute does not call this, so a changed transition has to be handed over separately.
void CCalcoliSospensioni::SetHistogramThresholds() {
    // Truncated in double, clamped, so that no transition out of int's range is converted.
    const auto edge = [](float speed) {
        return static_cast<std::int32_t>(
            std::clamp(std::trunc(static_cast<double>(speed)), -2147483648.0, 2147483647.0));
    };
    const std::array<std::int32_t, 3> edges = {
        std::isnan(m_negativeTransition) ? 0 : edge(m_negativeTransition), 0,
        std::isnan(m_positiveTransition) ? 0 : edge(m_positiveTransition)};
    m_histogram->SetZoneThresholds(static_cast<int>(edges.size()), edges.data());
}

bool CCalcoliSospensioni::NeedsRecompute(int hint) const {
    // Only the cursor and visible-range hints let the existing series stand, and only while no
    // recomputation is pending; any other hint rebuilds them.
    return m_needsRecompute || (hint != kHintCursorMoved && hint != kHintVisibleRangeChanged);
}

bool CCalcoliSospensioni::IsFrontWheel() const {
    return m_wheelCode == 0 || m_wheelCode == 2 || m_wheelCode == 3;
}

void CCalcoliSospensioni::FreeAll() {
    vehicle::FreeSeries({&m_position, &m_velocity, &m_damperForce, &m_springForce, &m_totalForce});
    m_count = 0;
    // Every series is made after a FreeAll, so this marks the new ones too.
    static std::atomic<std::uint64_t> s_generations{0};
    // The counter is shared by all calculators, so no two clearings get the same number, even in
    // different objects. Compute can advance it more than once, so a change matters and the size
    // of the step does not.
    m_seriesGeneration = ++s_generations;
}

bool CCalcoliSospensioni::Allocate(std::uint32_t count) {
    FreeAll();
    // The spectrum and the histogram count samples with int.
    if (count == 0 || count > static_cast<std::uint32_t>(INT32_MAX)) {
        return false;
    }
    try {
        for (vehicle::Series* s :
             {&m_position, &m_velocity, &m_damperForce, &m_springForce, &m_totalForce}) {
            s->resize(count);
        }
    } catch (const std::bad_alloc&) {
        // Some of the series may already have been resized; clearing them all keeps the five
        // lengths equal.
        FreeAll();
        return false;
    }
    m_count = count;
    return true;
}

void CCalcoliSospensioni::Compute(CTLXMisura* channel, CTLXTratto* segment, int noOrientation,
                                  int wheelCode, std::uint32_t longestSpanMs, int hint) {
    // Stored before the early return, so the cursor methods use the current channel and segment
    // even when nothing is recomputed.
    m_channel = channel;
    m_segment = segment;
    m_wheelCode = wheelCode;
    if (!NeedsRecompute(hint)) {
        return;
    }
    FreeAll();
    if (channel == nullptr || segment == nullptr) {
        return;
    }
    std::uint32_t start = 0;
    std::uint16_t period = 0;
    const std::uint32_t count =
        segment->GetSampleWindow(channel->GetChannelIndex(), start, period, longestSpanMs);
    m_windowStart = start;
    m_period = period;
    // The period is tested before anything divides by it, and Allocate guarantees at least one
    // sample to the steps below.
    if (period == 0 || !Allocate(count)) {
        return;
    }
    // The velocity needs the filtered travel: an unfiltered channel is filtered for the
    // computation and put back afterwards. The samples come back identical, so the test is not
    // left modified by merely being analysed.
    CTLX& test = channel->GetTest();
    const int savedFilter = channel->GetFilterCode();
    const std::int32_t savedModified = test.GetModified();
    // The raised filter has to stay on until DeriveVelocity is done: FirstVelocity reads the
    // channel again, and its sample must be filtered like the copied positions.
    const bool raised = savedFilter < 1;
    if (raised) {
        (void)channel->SetSignedCode5(1);
    }
    CopyPositions();
    DeriveVelocity(noOrientation == 0 && wheelCode >= 0);
    BuildTables();
    ComputeForces();
    const int n = static_cast<int>(m_count);
    m_spectrum->ComputeSpectrum(m_position.data(), n, static_cast<std::int16_t>(m_period));
    m_histogram->Compute(m_velocity.data(), n, m_period, kHistogramClasses, m_velocityRange.minimum,
                         m_velocityRange.maximum, m_smoothHistogram == 1);
    if (raised) {
        (void)channel->SetSignedCode5(savedFilter);
        // Comes after the filter is put back, so that this second change of filter cannot leave
        // its own mark on the test.
        test.SetModified(savedModified);
    }
    // Reached only once the series are built; the early returns above leave the flag as it was.
    m_needsRecompute = false;
}

void CCalcoliSospensioni::CopyPositions() {
    const std::span<const float> samples = m_channel->GetSamples();
    const std::size_t from = m_windowStart / m_period;
    const std::size_t available = from < samples.size() ? samples.size() - from : 0;
    // Positions beyond the recorded samples stay 0. A window from 2000 ms at period 10 starts at
    // sample 200; with 450 samples and a count of 300, 250 are copied.
    const std::size_t n = std::min<std::size_t>(available, m_count);
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(from), n, m_position.begin());
}

// The velocity at the window's first sample, taken from the channel sample just before the window.
// It needs m_velocity[1] already derived and not yet negated, because DeriveVelocity turns the
// sign of the whole series afterwards.
float CCalcoliSospensioni::FirstVelocity() const {
    // The window starts at the channel's first sample, so there is no earlier one and half the
    // next velocity is used. The test also keeps the subtraction below from wrapping under zero.
    if (m_windowStart < m_period) {
        return m_count > 1 ? m_velocity[1] * 0.5F : 0.0F;
    }
    const std::span<const float> samples = m_channel->GetSamples();
    const std::size_t before = m_windowStart / m_period - 1;
    if (before >= samples.size()) {
        return 0.0F;
    }
    // With period 10, a step from 12.3 before the window to 12.5 gives 0.2 * 1000 / 10 = 20 per
    // second.
    return (m_position[0] - samples[before]) * 1000.0F / static_cast<float>(m_period);
}

void CCalcoliSospensioni::DeriveVelocity(bool orient) {
    const float perSecond = 1000.0F / static_cast<float>(m_period);
    // Each velocity belongs to the later of its two samples, which leaves index 0 for
    // FirstVelocity. The bound is written as i + 1 so that it also holds for a single sample.
    for (std::uint32_t i = 0; i + 1 < m_count; ++i) {
        m_velocity[i + 1] = (m_position[i + 1] - m_position[i]) * perSecond;
    }
    bool decided = true;
    // Without orientation, decided stays true and the velocity keeps the sign of the position
    // change.
    const bool negate = orient ? OrientationNegates(decided) : false;
    if (!decided) {
        return; // the orientation could not tell: the first sample stays 0
    }
    m_velocity[0] = FirstVelocity();
    if (negate) {
        for (float& v : m_velocity) {
            v = -v;
        }
    }
}

// Tells whether the derived velocity must change sign to match m_reboundPositive. It compares the
// positions held while the reference speed rises with those held while it falls. Without a
// reference speed it answers false with decided true; decided turns false when there are too few
// steps to compare.
bool CCalcoliSospensioni::OrientationNegates(bool& decided) const {
    std::span<const float> r;
    std::uint16_t refPeriod = 0;
    decided = true;
    if (!ReferenceSpeed(m_channel->GetTest(), r, refPeriod)) {
        return false; // no reference speed: the velocity as derived
    }
    decided = false;
    const std::uint64_t d = m_windowStart / refPeriod;
    // Reference steps per position sample. Period 10 against a reference period of 100 gives 0.1,
    // so 600 positions span 60 reference samples.
    const double g = static_cast<double>(m_period) / refPeriod;
    const std::uint64_t left = d < r.size() ? r.size() - d : 0;
    // Limited by the time the window covers, by the reference samples left after its start and by
    // the position count, so step never reads past the reference series.
    const std::uint64_t h = std::min<std::uint64_t>(
        {static_cast<std::uint64_t>(static_cast<double>(m_count) * g), left, m_count});
    float lowest = 10000000.0F;
    float highest = -10000000.0F;
    for (std::uint32_t i = 0; i + 1 < m_count; ++i) {
        lowest = std::min(lowest, m_position[i]);
        highest = std::max(highest, m_position[i]);
    }
    // The middle between the extreme positions, used below for a kind of run, rising or falling,
    // that never occurs.
    const double mid = (static_cast<double>(lowest) + highest) * 0.5;
    if (h < 2) {
        return false;
    }
    const auto step = [&](std::uint64_t i) { return r[d + i + 1] - r[d + i]; };
    // The travel samples a run of reference steps covers.
    const auto sum = [&](std::uint64_t from, std::uint64_t to) {
        double total = 0.0;
        // Dividing by g turns reference indices into position indices: at g = 0.1, steps 20 to 30
        // cover positions 200 to 299.
        const auto last = std::min<std::uint64_t>(static_cast<std::uint64_t>(to / g), m_count);
        for (auto k = static_cast<std::uint64_t>(from / g); k < last; ++k) {
            total += m_position[k];
        }
        return total;
    };
    SRunSums runs;
    std::uint64_t i = 0;
    while (i < h - 1) {
        const std::uint64_t riseStart = i;
        // A flat step counts for the run in progress, or as rising at the start of a pass. Both
        // loops together consume every step that compares with zero.
        while (i < h - 1 && step(i) >= 0.0F) {
            ++i;
        }
        runs.risingSteps += i - riseStart;
        runs.risingSum += sum(riseStart, i);
        const std::uint64_t fallStart = i;
        while (i < h - 1 && step(i) <= 0.0F) {
            ++i;
        }
        runs.fallingSteps += i - fallStart;
        runs.fallingSum += sum(fallStart, i);
        if (i == riseStart && i < h - 1) {
            ++i; // a step that is not a number neither rises nor falls
        }
    }
    if (runs.risingSteps == 0 && runs.fallingSteps == 0) {
        return false;
    }
    decided = true;
    // Both sums are divided by reference steps, not by position samples, so the rising and falling
    // figures share one scale.
    const double a = runs.risingSteps != 0 ? runs.risingSum / runs.risingSteps : mid;
    const double b = runs.fallingSteps != 0 ? runs.fallingSum / runs.fallingSteps : mid;
    // Braking compresses the front suspension, so a front position that is lower while the speed
    // falls grows in rebound; at the rear the reasoning is reversed. A front wheel with a = 30 and
    // b = 22 gives true, and the velocity is negated when m_reboundPositive is 0.
    const bool expected = b < a ? IsFrontWheel() : !IsFrontWheel();
    return expected != (m_reboundPositive != 0);
}

// Builds two lookup tables on the curves' own abscissas, so ComputeForces can interpolate the
// ratios as it does the curves. Entry k holds the ratio of the segment ending at point k.
void CCalcoliSospensioni::BuildTables() {
    const Curve& s = m_suspensionCurve;
    const Curve& w = m_wheelCurve;
    for (std::size_t k = 1; k < s.size(); ++k) {
        // A suspension curve rising by 10 over an abscissa step of 20 gives 0.5.
        m_slope[k] = {s[k].m_i, Ratio(s[k - 1].m_j, s[k].m_j, s[k - 1].m_i, s[k].m_i)};
        const float dy = w[k].m_j - w[k - 1].m_j;
        // This ratio is the other way up, abscissa step over ordinate step, and its root is kept:
        // steps of 20 and 5 give sqrt(4) = 2. A level segment gives 0 instead of a division by
        // zero.
        const float root = dy != 0.0F ? std::sqrt((w[k].m_i - w[k - 1].m_i) / dy) : 0.0F;
        m_rootRatio[k] = {w[k].m_i, root};
    }
    // No segment ends at the first point, so it repeats the first segment's ratio; the loop must
    // have filled entry 1 already.
    m_slope[0] = {s[0].m_i, m_slope[1].m_j};
    m_rootRatio[0] = {w[0].m_i, m_rootRatio[1].m_j};
}

void CCalcoliSospensioni::ComputeForces() {
    // Each curve's order is checked once, not at every sample.
    const int slopeOrder = CurveOrder(m_slope);
    const int rootOrder = CurveOrder(m_rootRatio);
    const int suspensionOrder = CurveOrder(m_suspensionCurve);
    const int springOrder = CurveOrder(m_springCurve);
    for (std::uint32_t i = 0; i < m_count; ++i) {
        const float pos = m_position[i];
        // With rebound shown as positive the sign is turned back, so the damper zones are chosen
        // in the same sense under either setting.
        const float v = m_reboundPositive != 0 ? -m_velocity[i] : m_velocity[i];
        // The curve slope converts the velocity's magnitude. The direction is carried by the zone,
        // whose coefficients are picked below.
        const float b = CurveAt(pos, m_slope, slopeOrder) * std::fabs(v);
        // What remains when no comparison holds. With transitions of -50 and 50, a velocity of 50
        // is LowPositive, 0 is LowNegative and -50 is HighNegative; one that is not a number ends
        // here too.
        Zone zone = Zone::HighNegative;
        if (v > m_positiveTransition) {
            zone = Zone::HighPositive;
        } else if (v > 0.0F) {
            zone = Zone::LowPositive;
        } else if (v > m_negativeTransition) {
            zone = Zone::LowNegative;
        }
        const SDamperCoefficients& c = m_damperCoefficients[static_cast<std::size_t>(zone)];
        const float root = CurveAt(pos, m_rootRatio, rootOrder);
        // A gain of 2, b of 30, offset of 10 and root of 0.5 give (60 + 10) * 0.5 = 35.
        m_damperForce[i] = (c.gain * b + c.offset) * root;
        const float travel = CurveAt(pos, m_suspensionCurve, suspensionOrder);
        // Two lookups in a row: the suspension curve turns the position into the abscissa of the
        // spring curve. The same root then scales the spring and damper forces, so they can be
        // added.
        m_springForce[i] = CurveAt(travel, m_springCurve, springOrder) * root;
        m_totalForce[i] = m_damperForce[i] + m_springForce[i];
    }
}

// For a single lookup. It examines the whole curve's order on each call, which ComputeForces
// avoids by keeping the orders outside its loop.
float CCalcoliSospensioni::InterpolateCurve13(float x, const Curve& curve) {
    return CurveAt(x, curve, CurveOrder(curve));
}

// Gives 1 for abscissas that never fall, -1 for ones that never rise and 0 otherwise. Equal
// neighbours are allowed: 0, 10, 10, 20 gives 1, while 0, 20, 10 gives 0.
int CCalcoliSospensioni::CurveOrder(const Curve& curve) {
    bool ascending = true;
    bool descending = true;
    for (std::size_t k = 1; k < curve.size(); ++k) {
        ascending = ascending && curve[k].m_i >= curve[k - 1].m_i;
        descending = descending && curve[k].m_i <= curve[k - 1].m_i;
    }
    // Both true means that all abscissas are equal, both false that they turn back or do not
    // compare; neither can be interpolated.
    if (ascending == descending) {
        return 0;
    }
    return ascending ? 1 : -1;
}

float CCalcoliSospensioni::CurveAt(float x, const Curve& curve, int order) {
    if (order == 0) {
        return 0.0F;
    }
    // The last segment is the default, so an x past the end is extrapolated along it; an x before
    // the start is extrapolated along the first.
    std::size_t i = curve.size() - 2;
    for (std::size_t k = 0; k + 1 < curve.size(); ++k) {
        const float upper = curve[k + 1].m_i;
        // The strict comparison moves a point on a breakpoint to the next segment. For 0, 10, 10,
        // 20 and x = 10 it passes over the step of zero width and picks the segment from 10 to 20.
        if (order > 0 ? upper > x : upper < x) {
            i = k;
            break;
        }
    }
    const float dx = curve[i + 1].m_i - curve[i].m_i;
    if (dx == 0.0F) {
        return 0.0F; // two equal last abscissas: no pair to extrapolate on
    }
    return curve[i].m_j + (x - curve[i].m_i) * (curve[i + 1].m_j - curve[i].m_j) / dx;
}

float CCalcoliSospensioni::ValueAtTime(std::span<const float> series, std::uint32_t time,
                                       bool& pastEnd) const {
    const std::size_t count = std::min<std::size_t>(series.size(), m_count);
    if (count == 0 || m_period == 0) {
        pastEnd = true;
        return 0.0F;
    }
    // Times before the window read the first sample instead of wrapping. From a start of 2000 at
    // period 10, time 2034 gives sample 3 with remainder 4.
    const std::uint32_t rel = time > m_windowStart ? time - m_windowStart : 0;
    return ReadAt(series.data(), count, {rel / m_period, rel % m_period}, m_period, pastEnd);
}

// A time of -1 stands for the segment's cursor, or 0 without a segment; other values are clamped
// to the unsigned range. The past-end flag is dropped, so a late time still returns a number.
float CCalcoliSospensioni::VelocityAtTime(std::int64_t time) const {
    std::uint32_t t = 0;
    if (time == -1) {
        t = m_segment != nullptr ? m_segment->GetCursorTime() : 0;
    } else {
        t = static_cast<std::uint32_t>(std::clamp<std::int64_t>(time, 0, UINT32_MAX));
    }
    bool pastEnd = false;
    return ValueAtTime(m_velocity, t, pastEnd);
}

void CCalcoliSospensioni::UpdateCursorTexts() {
    m_cursorPositionText = m_channel != nullptr ? m_channel->GetValueText() : std::string();
    m_cursorVelocityText = base::FormatTypedDouble(VelocityAtTime(-1), 2);
}

// The bottom pixel belongs to the range minimum and may be the larger number, as on a screen:
// range 0 to 100 from pixel 300 up to 100 gives a scale of -2. Callers must have refused a range
// of zero width, which is the divisor here.
void CCalcoliSospensioni::KeepMapping(vehicle::SValueRange range, int pixelBottom, int pixelTop) {
    m_highestPixel = std::max(pixelBottom, pixelTop);
    m_lowestPixel = std::min(pixelBottom, pixelTop);
    m_originPixel = pixelBottom;
    m_pixelScale = static_cast<float>(pixelTop - pixelBottom) / (range.maximum - range.minimum);
}

bool CCalcoliSospensioni::SetMapping(std::span<const float> series, vehicle::SValueRange range,
                                     std::uint32_t time, int& pixel, int pixelBottom, int pixelTop,
                                     bool& pastEnd) {
    // Here the pixel is still set to the bottom, whereas an empty series below leaves it
    // untouched. Neither case replaces the mapping kept earlier.
    if (m_count == 0 || range.minimum == range.maximum) {
        pixel = pixelBottom;
        return false;
    }
    if (series.empty()) {
        return false;
    }
    KeepMapping(range, pixelBottom, pixelTop);
    return MapSeries(series, range, time, pixel, pastEnd);
}

bool CCalcoliSospensioni::MapSeries(std::span<const float> series, vehicle::SValueRange range,
                                    std::uint32_t time, int& pixel, bool& pastEnd) const {
    if (m_count == 0 || series.empty()) {
        return false;
    }
    // Uses the scale kept last, so the Set call for the same series must come first. A time past
    // the end still gives a pixel and true; pastEnd is the caller's only sign of it.
    pixel = MapValue(ValueAtTime(series, time, pastEnd), KeptMapping(*this, range));
    return true;
}

std::span<const float> CCalcoliSospensioni::SeriesOf(TraceSeries which) const {
    switch (which) {
    case TraceSeries::Position:
        return m_position;
    case TraceSeries::Velocity:
        return m_velocity;
    case TraceSeries::DamperForce:
        return m_damperForce;
    case TraceSeries::SpringForce:
        return m_springForce;
    // Leaves the switch for the final return, so a value outside the enumeration also gets the
    // total force. RangeOf follows the same pattern and must stay paired with it.
    case TraceSeries::TotalForce:
        break;
    }
    return m_totalForce;
}

vehicle::SValueRange CCalcoliSospensioni::RangeOf(TraceSeries which) const {
    switch (which) {
    case TraceSeries::Position:
        return m_positionRange;
    case TraceSeries::Velocity:
        return m_velocityRange;
    case TraceSeries::DamperForce:
        return m_damperForceRange;
    case TraceSeries::SpringForce:
        return m_springForceRange;
    case TraceSeries::TotalForce:
        break;
    }
    return m_totalForceRange;
}

bool CCalcoliSospensioni::KeepTraceMapping(TraceSeries which, int pixelBottom, int pixelTop) {
    const vehicle::SValueRange range = RangeOf(which);
    // The setter's refusals, and its mapping kept for the mappers as the setter keeps it.
    if (m_count == 0 || range.minimum == range.maximum || SeriesOf(which).empty()) {
        return false;
    }
    KeepMapping(range, pixelBottom, pixelTop);
    return true;
}

// Splits times into sample and remainder once, so several traces over the same times can share the
// divisions. The spots depend on the window start and period and must be located again when a
// Compute changes either.
void CCalcoliSospensioni::LocateTimes(std::span<const std::uint32_t> times,
                                      std::vector<SSampleSpot>& spots) const {
    spots.resize(times.size());
    if (m_period == 0) {
        std::fill(spots.begin(), spots.end(), SSampleSpot{});
        return;
    }
    for (std::size_t i = 0; i < times.size(); ++i) {
        const std::uint32_t rel = times[i] > m_windowStart ? times[i] - m_windowStart : 0;
        spots[i] = {rel / m_period, rel % m_period};
    }
}

// Writes one pixel per spot and returns how many were written, stopping at the first spot past the
// series: samples 98, 99 and 100 of a 100-sample series give 2. Later pixels are left untouched.
std::size_t CCalcoliSospensioni::MapTrace(TraceSeries which, std::span<const SSampleSpot> spots,
                                          int pixelBottom, int pixelTop, std::span<int> pixels) {
    const std::span<const float> series = SeriesOf(which);
    const vehicle::SValueRange range = RangeOf(which);
    const std::size_t n = std::min(spots.size(), pixels.size());
    if (n == 0 || !KeepTraceMapping(which, pixelBottom, pixelTop)) {
        return 0;
    }
    const std::size_t count = std::min<std::size_t>(series.size(), m_count);
    if (m_period == 0) {
        return 0; // every time lies past the end
    }
    // Copied only after KeepTraceMapping has stored the new scale, and held locally so the loop
    // need not go back to the members.
    const SPixelMapping mapping = KeptMapping(*this, range);
    const float* samples = series.data();
    // A column's samples lie a cache line or more past the last column's: fetched ahead.
    constexpr std::size_t kAhead = 24;
    for (std::size_t i = 0; i < n; ++i) {
        // The spot ahead may lie past the series, so it is checked before its address is formed.
        if (i + kAhead < n && spots[i + kAhead].sample < count) {
            __builtin_prefetch(samples + spots[i + kAhead].sample);
        }
        bool pastEnd = false;
        const float value = ReadAt(samples, count, spots[i], m_period, pastEnd);
        if (pastEnd) {
            return i;
        }
        pixels[i] = MapValue(value, mapping);
    }
    return n;
}

// Maps one time and keeps the scale for the PositionToPixel calls that follow. Setting another
// series' mapping, or calling MapTrace, replaces that scale.
bool CCalcoliSospensioni::SetPositionPixelMapping(std::uint32_t time, int& pixel, int pixelBottom,
                                                  int pixelTop, bool& pastEnd) {
    return SetMapping(m_position, m_positionRange, time, pixel, pixelBottom, pixelTop, pastEnd);
}

bool CCalcoliSospensioni::PositionToPixel(std::uint32_t time, int& pixel, bool& pastEnd) const {
    return MapSeries(m_position, m_positionRange, time, pixel, pastEnd);
}

bool CCalcoliSospensioni::SetVelocityPixelMapping(std::uint32_t time, int& pixel, int pixelBottom,
                                                  int pixelTop, bool& pastEnd) {
    return SetMapping(m_velocity, m_velocityRange, time, pixel, pixelBottom, pixelTop, pastEnd);
}

// Valid after SetVelocityPixelMapping with the same range; changing m_velocityRange in between
// would pair the new minimum with the old scale.
bool CCalcoliSospensioni::VelocityToPixel(std::uint32_t time, int& pixel, bool& pastEnd) const {
    return MapSeries(m_velocity, m_velocityRange, time, pixel, pastEnd);
}

// Damper, spring and total force each have a range of their own, so equal forces share a pixel
// height only when those ranges are set alike.
bool CCalcoliSospensioni::SetDamperForcePixelMapping(std::uint32_t time, int& pixel,
                                                     int pixelBottom, int pixelTop, bool& pastEnd) {
    return SetMapping(m_damperForce, m_damperForceRange, time, pixel, pixelBottom, pixelTop,
                      pastEnd);
}

bool CCalcoliSospensioni::DamperForceToPixel(std::uint32_t time, int& pixel, bool& pastEnd) const {
    return MapSeries(m_damperForce, m_damperForceRange, time, pixel, pastEnd);
}

bool CCalcoliSospensioni::SetSpringForcePixelMapping(std::uint32_t time, int& pixel,
                                                     int pixelBottom, int pixelTop, bool& pastEnd) {
    return SetMapping(m_springForce, m_springForceRange, time, pixel, pixelBottom, pixelTop,
                      pastEnd);
}

bool CCalcoliSospensioni::SpringForceToPixel(std::uint32_t time, int& pixel, bool& pastEnd) const {
    return MapSeries(m_springForce, m_springForceRange, time, pixel, pastEnd);
}

bool CCalcoliSospensioni::SetTotalForcePixelMapping(std::uint32_t time, int& pixel, int pixelBottom,
                                                    int pixelTop, bool& pastEnd) {
    return SetMapping(m_totalForce, m_totalForceRange, time, pixel, pixelBottom, pixelTop, pastEnd);
}

// False, with pixel and pastEnd untouched, when there is no series; otherwise the pixel lies
// within the bounds kept last, even for a force outside its range.
bool CCalcoliSospensioni::TotalForceToPixel(std::uint32_t time, int& pixel, bool& pastEnd) const {
    return MapSeries(m_totalForce, m_totalForceRange, time, pixel, pastEnd);
}
