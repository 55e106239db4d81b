/*
 * Samples an inertial and a GPS pair of lateral and longitudinal acceleration on one time base and
 * adds up their magnitudes, in total and by quadrant. Compute clears the earlier results, checks
 * the channels of each pair in use, takes the time base from one reference channel, fills the four
 * series and ends with SumMagnitudes. The use flags must be set before it runs. The lookups by
 * time and the pixel methods then read the series, with m_count at 0 meaning that there are none.
 */
#include "vehicle/CCalcoliGG.h"

#include "data/CTLXMisura.h"

#include <algorithm>
#include <cmath>

namespace {

// The quadrant (1 .. 4) of a pair's sample; the GPS pair swaps 1 and 2.
int Quadrant(float lateral, float longitudinal, CCalcoliGG::Pair pair) {
    // Zero counts as positive on both axes. An inertial sample of (0.5, 0.5) is in quadrant 1 and
    // (0.5, -0.5) in 2, while the GPS pair gives 2 and 1 for the same values. Negative lateral is
    // alike for both pairs: (-0.5, -0.5) is 3 and (-0.5, 0.5) is 4.
    if (lateral >= 0.0F) {
        const bool up = longitudinal >= 0.0F;
        if (pair == CCalcoliGG::Pair::Gps) {
            return up ? 2 : 1;
        }
        return up ? 1 : 2;
    }
    return longitudinal < 0.0F ? 3 : 4;
}

// The two pairs alternate in the array: quadrant 3 starts at slot 2 * 2 = 4, and the pair's enum
// value is added to that. The quadrant must be 1 to 4, since 0 would give a negative number that
// wraps to a huge index.
std::size_t SumIndex(CCalcoliGG::Pair pair, int quadrant) {
    return static_cast<std::size_t>(2 * (quadrant - 1) + static_cast<int>(pair));
}

} // namespace

// Leaves the totals and quadrant sums alone; Compute clears those itself.
void CCalcoliGG::FreeAll() {
    vehicle::FreeSeries(
        {&m_inertialLateral, &m_inertialLongitudinal, &m_gpsLateral, &m_gpsLongitudinal});
    m_count = 0;
}

// As the count is set last, a failure leaves 0 and the pixel methods refuse.
bool CCalcoliGG::Allocate(std::uint32_t count) {
    m_count = 0;
    if (!vehicle::AllocateSeries(
            {&m_inertialLateral, &m_inertialLongitudinal, &m_gpsLateral, &m_gpsLongitudinal},
            count)) {
        return false;
    }
    m_count = count;
    return true;
}

void CCalcoliGG::Compute(CTLXMisura* inertialLateral, CTLXMisura* inertialLongitudinal,
                         CTLXMisura* gpsLateral, CTLXMisura* gpsLongitudinal, CTLXTratto* segment) {
    FreeAll();
    // Cleared before any check, so a computation that stops early leaves zero sums and not those
    // of the previous segment. SumMagnitudes only adds, so it relies on this too.
    m_inertialTotal = 0.0F;
    m_gpsTotal = 0.0F;
    m_quadrantSums.fill(0.0F);
    m_inertialLateralChannel = inertialLateral;
    m_inertialLongitudinalChannel = inertialLongitudinal;
    m_gpsLateralChannel = gpsLateral;
    m_gpsLongitudinalChannel = gpsLongitudinal;
    // A pair in use needs both its channels, while a pair not in use may lack either.
    if (m_useGps != 0 && (gpsLateral == nullptr || gpsLongitudinal == nullptr)) {
        return;
    }
    if (m_useInertial != 0 && (inertialLateral == nullptr || inertialLongitudinal == nullptr)) {
        return;
    }
    m_segment = segment;
    // This order is shared with m_unitTexts and with the series array below, which are matched by
    // index; change all of them together.
    const std::array<const CTLXMisura*, 4> channels = {inertialLateral, inertialLongitudinal,
                                                       gpsLateral, gpsLongitudinal};
    for (std::size_t k = 0; k < channels.size(); ++k) {
        m_unitTexts[k] = channels[k] != nullptr ? channels[k]->GetUnitText() : std::string();
    }
    // GPS sets the time base whenever it is in use, even beside the inertial pair. With neither in
    // use there is no reference and the method stops.
    const CTLXMisura* reference =
        m_useGps != 0 ? gpsLateral : (m_useInertial != 0 ? inertialLateral : nullptr);
    if (reference == nullptr || segment == nullptr) {
        return;
    }
    m_period = reference->GetSamplePeriod();
    m_frequency = reference->GetFrequency();
    if (m_period == 0 || m_frequency == 0) {
        return;
    }
    const vehicle::SSampleSpan span =
        vehicle::VisibleSampleSpan(*segment, m_period, reference->GetSampleCount());
    m_firstSampleTime = span.firstSampleTime;
    if (!Allocate(span.count)) {
        return;
    }
    const std::array<vehicle::Series*, 4> series = {&m_inertialLateral, &m_inertialLongitudinal,
                                                    &m_gpsLateral, &m_gpsLongitudinal};
    for (std::size_t k = 0; k < channels.size(); ++k) {
        // The use flags are not asked here: a channel that is present is sampled even if its pair
        // is not in use, and a missing one keeps its zeros.
        if (channels[k] != nullptr) {
            vehicle::SampleChannel(*channels[k], m_firstSampleTime, m_period, *series[k]);
        }
    }
    SumMagnitudes();
}

// Adds the length of each sample's vector, so (0.6, 0.8) adds 1.0 to the pair's total and to one
// of its quadrants. A pair's four quadrant sums therefore match its total, apart from float
// rounding. They are plain sums over samples, so they grow with the segment's length and the
// sampling rate.
void CCalcoliGG::SumMagnitudes() {
    for (std::size_t i = 0; i < m_count; ++i) {
        const float il = m_inertialLateral[i];
        const float ig = m_inertialLongitudinal[i];
        const float gl = m_gpsLateral[i];
        const float gg = m_gpsLongitudinal[i];
        const float m = std::sqrt(il * il + ig * ig);
        const float r = std::sqrt(gl * gl + gg * gg);
        m_inertialTotal += m;
        m_gpsTotal += r;
        m_quadrantSums[SumIndex(Pair::Inertial, Quadrant(il, ig, Pair::Inertial))] += m;
        m_quadrantSums[SumIndex(Pair::Gps, Quadrant(gl, gg, Pair::Gps))] += r;
    }
}

float CCalcoliGG::GetQuadrantSum(Pair pair, int quadrant) const {
    // Keeps SumIndex within its 1 to 4; any other quadrant reads as 0.
    if (quadrant < 1 || quadrant > 4) {
        return 0.0F;
    }
    return m_quadrantSums[SumIndex(pair, quadrant)];
}

// Limits the view to m_count samples, and to the series' own size because span::first may not
// exceed it.
float CCalcoliGG::ValueAtTime(std::span<const float> series, std::uint32_t time) const {
    return vehicle::SeriesValueAtTime(series.first(std::min<std::size_t>(series.size(), m_count)),
                                      m_firstSampleTime, m_period, time);
}

bool CCalcoliGG::MapSeries(std::span<const float> series, vehicle::SValueRange range,
                           std::uint32_t time, int p0, int p1, int& pixel) const {
    if (m_count == 0 || series.empty()) {
        return false;
    }
    // Each series goes with its own range, so lateral and longitudinal values can be scaled
    // differently.
    pixel = vehicle::RangeToPixel(ValueAtTime(series, time), range, p0, p1);
    return true;
}

bool CCalcoliGG::InertialLateralToPixel(std::uint32_t time, int p0, int p1, int& pixel) const {
    return MapSeries(m_inertialLateral, m_inertialLateralRange, time, p0, p1, pixel);
}

bool CCalcoliGG::InertialLongitudinalToPixel(std::uint32_t time, int p0, int p1, int& pixel) const {
    return MapSeries(m_inertialLongitudinal, m_inertialLongitudinalRange, time, p0, p1, pixel);
}

bool CCalcoliGG::GpsLateralToPixel(std::uint32_t time, int p0, int p1, int& pixel) const {
    return MapSeries(m_gpsLateral, m_gpsLateralRange, time, p0, p1, pixel);
}

bool CCalcoliGG::GpsLongitudinalToPixel(std::uint32_t time, int p0, int p1, int& pixel) const {
    return MapSeries(m_gpsLongitudinal, m_gpsLongitudinalRange, time, p0, p1, pixel);
}
