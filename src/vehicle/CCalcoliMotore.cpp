/*
 * Turns the engine-speed samples of one segment, with whichever other channels the settings ask
 * for, into power and torque against engine speed. Compute drops the old series, copies the
 * visible engine-speed samples, then builds speed, acceleration and throttle beside them at the
 * same indices; later stages read what earlier ones left, so its order of calls matters. The
 * model's power and torque are smoothed, converted to the chosen units, zeroed where the throttle
 * is closed and passed to two histograms. The pixel mappers and curve getters read those results,
 * and m_count stays 0 while there are none.
 */
#include "vehicle/CCalcoliMotore.h"

#include "channels/CIstogramma.h"
#include "channels/CPolyFit.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"

#include <algorithm>

namespace {

struct SUnit {
    const char* text;
    float factor;
};

// Factors from kW. The index is the code held in m_powerUnit, so the entries must keep their
// order: code 1 turns 10 kW into 13.6 CV.
constexpr SUnit kPowerUnits[] = {{"kW", 1.0F}, {"CV", 1.36F}, {"HP", 1.341022F}};
constexpr SUnit kTorqueUnits[] = {{"Nm", 1.0F}, {"kgm", 0.1019716F}, {"lb*ft", 0.737561F}};

// The unit text of a code and the series scaled by its factor; an unknown code gives no text and
// leaves the values.
template <std::size_t N>
void ApplyUnit(const SUnit (&units)[N], std::int32_t code, std::string& text,
               vehicle::Series& series) {
    // The sign is tested first, since a negative code cast to size_t would become a huge index.
    if (code < 0 || static_cast<std::size_t>(code) >= N) {
        text.clear();
        return;
    }
    const SUnit& unit = units[static_cast<std::size_t>(code)];
    text = unit.text;
    if (unit.factor != 1.0F) {
        for (float& v : series) {
            v *= unit.factor;
        }
    }
}

int Length(const vehicle::Series& s) {
    return static_cast<int>(s.size());
}

} // namespace

CCalcoliMotore::CCalcoliMotore()
    : m_powerHistogram(std::make_unique<CIstogramma>(kBins, kRows)),
      m_torqueHistogram(std::make_unique<CIstogramma>(kBins, kRows)) {}

// Defaulted here, where CIstogramma is complete, because unique_ptr cannot delete a type that the
// header only forward-declares.
CCalcoliMotore::~CCalcoliMotore() = default;

void CCalcoliMotore::FreeAll() {
    vehicle::FreeSeries({&m_rpm, &m_speed, &m_acceleration, &m_throttle, &m_power, &m_torque});
    m_count = 0;
}

bool CCalcoliMotore::Allocate(std::uint32_t count) {
    // Zero until all six series exist, so a failed allocation reads as having no series.
    m_count = 0;
    if (!vehicle::AllocateSeries(
            {&m_rpm, &m_speed, &m_acceleration, &m_throttle, &m_power, &m_torque}, count)) {
        return false;
    }
    m_count = count;
    return true;
}

void CCalcoliMotore::Compute(CTLXMisura* rpm, CTLXMisura* speed, CTLXMisura* acceleration,
                             CTLXMisura* throttle, CTLXTratto* segment,
                             std::uint32_t longestVisibleSpanMs) {
    FreeAll();
    // Only the channels the settings use: a kart without a throttle sensor still gets a curve.
    if (rpm == nullptr || segment == nullptr || (m_useSpeedChannel != 0 && speed == nullptr) ||
        (m_useAccelerationChannel != 0 && acceleration == nullptr) ||
        (m_useThrottleChannel != 0 && throttle == nullptr)) {
        return;
    }
    m_rpmChannel = rpm;
    m_speedChannel = speed;
    m_accelerationChannel = acceleration;
    m_throttleChannel = throttle;
    m_segment = segment;
    if (!TakeSampleWindow(longestVisibleSpanMs)) {
        return;
    }
    const int n = Length(m_rpm);
    // Engine speed is smoothed first because BuildSpeed may derive the speed from it.
    PolyFitSmooth(m_rpm.data(), n, 7, 2, 2.0F);
    m_title = rpm->GetName();
    BuildSpeed();
    // Speed is smoothed before BuildAcceleration takes its differences: dividing by a period of a
    // few milliseconds magnifies sample noise.
    PolyFitSmooth(m_speed.data(), n, 9, 1, 3.0F);
    MovingAverage(m_speed.data(), n, 3);
    BuildAcceleration();
    MovingAverage(m_acceleration.data(), n, 3);
    BuildThrottle();
    RunPowerModel();
    MovingAverage(m_power.data(), n, 3);
    MovingAverage(m_torque.data(), n, 3);
    ApplyPowerUnit();
    ApplyTorqueUnit();
    // Runs after the moving averages, which would otherwise spread these zeros into neighbouring
    // open-throttle samples and pull their values down.
    DropClosedThrottle();
    FillHistograms();
}

bool CCalcoliMotore::TakeSampleWindow(std::uint32_t longestVisibleSpanMs) {
    std::uint32_t first = 0;
    std::uint16_t period = 0;
    const std::uint32_t n = m_segment->GetSampleWindow(m_rpmChannel->GetChannelIndex(), first,
                                                       period, longestVisibleSpanMs);
    m_period = period;
    m_firstSampleTime = first;
    m_frequency = m_rpmChannel->GetFrequency();
    // A zero period has to stop here, before the division that finds the first sample.
    if (m_period == 0 || m_frequency == 0 || !Allocate(n)) {
        return false;
    }
    const std::span<const float> samples = m_rpmChannel->GetSamples();
    const std::size_t start = std::min<std::size_t>(first / period, samples.size());
    // The window may reach past the recorded samples; the remainder keeps the zeros from Allocate.
    // With first 5000, period 10, 800 samples and a count of 400, start is 500, 300 values are
    // copied and the last 100 stay 0.
    const std::size_t held = std::min<std::size_t>(samples.size() - start, m_count);
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(start), held, m_rpm.begin());
    return true;
}

void CCalcoliMotore::BuildSpeed() {
    if (m_useSpeedChannel != 0) {
        vehicle::SampleChannel(*m_speedChannel, m_firstSampleTime, m_period, m_speed);
        m_title += " - " + m_speedChannel->GetName();
        for (float& v : m_speed) {
            v *= m_speedUnitFactor;
        }
        return;
    }
    // Engine turns per minute to metres per second. A ratio of 1 to 6 and a 1.8 m wheel give 1 / 6
    // * 1.8 / 60 = 0.005, so 6000 rpm becomes 30 m/s.
    const auto factor = static_cast<float>(static_cast<double>(m_ratioNumerator) /
                                           m_ratioDenominator * m_wheelCircumference / 60.0);
    for (std::size_t i = 0; i < m_speed.size(); ++i) {
        m_speed[i] = factor * m_rpm[i];
    }
}

void CCalcoliMotore::BuildAcceleration() {
    if (m_useAccelerationChannel != 0) {
        vehicle::SampleChannel(*m_accelerationChannel, m_firstSampleTime, m_period, m_acceleration);
        m_title += " - " + m_accelerationChannel->GetName();
        for (float& v : m_acceleration) {
            v *= vehicle::kGravity;
        }
        return;
    }
    const auto period = static_cast<float>(m_period);
    for (std::size_t i = 1; i < m_acceleration.size(); ++i) {
        // The change over one period, scaled from milliseconds to seconds: 20.0 to 20.1 m/s in 10
        // ms gives 10 m/s^2.
        m_acceleration[i] = (m_speed[i] - m_speed[i - 1]) * 1000.0F / period;
    }
    // The first sample has no predecessor and takes its neighbour's value. Index 1 exists because
    // Allocate refuses such short counts.
    m_acceleration[0] = m_acceleration[1];
}

void CCalcoliMotore::BuildThrottle() {
    if (m_useThrottleChannel == 0) {
        return;
    }
    vehicle::SampleChannel(*m_throttleChannel, m_firstSampleTime, m_period, m_throttle);
    m_title += " - " + m_throttleChannel->GetName();
}

void CCalcoliMotore::RunPowerModel() {
    vehicle::SPowerModel model;
    model.correction = vehicle::AirCorrectionFactor(m_pressure, m_humidity, m_temperature);
    model.airDensity = AirDensityAtAltitude(m_altitude);
    model.frontSurface = m_frontSurface;
    model.cx = m_cx;
    model.mass = m_mass;
    model.f0 = m_f0;
    model.f2 = m_f2;
    model.periodMs = m_period;
    vehicle::ApplyPowerModel(model, m_rpm, m_speed, m_acceleration, m_power, m_torque);
}

// Scales the series in place from kW, so calling it again on the same series would apply the
// factor twice.
void CCalcoliMotore::ApplyPowerUnit() {
    ApplyUnit(kPowerUnits, m_powerUnit, m_powerUnitText, m_power);
}

void CCalcoliMotore::ApplyTorqueUnit() {
    ApplyUnit(kTorqueUnits, m_torqueUnit, m_torqueUnitText, m_torque);
}

void CCalcoliMotore::DropClosedThrottle() {
    if (m_useThrottleChannel == 0) {
        return;
    }
    for (std::size_t i = 0; i < m_throttle.size(); ++i) {
        // A throttle that does not compare (NaN) is not open either.
        if (!(m_throttle[i] >= m_throttleThreshold)) {
            m_power[i] = 0.0F;
            m_torque[i] = 0.0F;
        }
    }
}

// Needs the engine-speed range and both axis limits set beforehand. The axis limits apply to
// values already converted to the chosen units.
void CCalcoliMotore::FillHistograms() {
    const int n = Length(m_rpm);
    m_powerHistogram->Compute2D(m_rpm.data(), m_power.data(), n, m_period, kBins, kRows,
                                m_rpmRange.minimum, m_rpmRange.maximum, m_powerAxisMin,
                                m_powerAxisMax, false);
    m_torqueHistogram->Compute2D(m_rpm.data(), m_torque.data(), n, m_period, kBins, kRows,
                                 m_rpmRange.minimum, m_rpmRange.maximum, m_torqueAxisMin,
                                 m_torqueAxisMax, false);
}

float CCalcoliMotore::ValueAtTime(std::span<const float> series, std::uint32_t time) const {
    return vehicle::SeriesValueAtTime(series.first(std::min<std::size_t>(series.size(), m_count)),
                                      m_firstSampleTime, m_period, time);
}

bool CCalcoliMotore::MapSeries(std::span<const float> series, vehicle::SValueRange range,
                               float divisor, std::uint32_t time, int p0, int p1,
                               int& pixel) const {
    if (m_count == 0 || series.empty()) {
        return false;
    }
    // A range without width has no scale, so any value lands on p0 and the call still succeeds.
    if (range.minimum == range.maximum) {
        pixel = p0;
        return true;
    }
    pixel = vehicle::RangeToPixel(ValueAtTime(series, time) / divisor, range, p0, p1);
    return true;
}

bool CCalcoliMotore::RpmToPixel(std::uint32_t time, int p0, int p1, int& pixel) const {
    return MapSeries(m_rpm, m_rpmRange, 1.0F, time, p0, p1, pixel);
}

// The series is held in m/s; dividing by the factor that BuildSpeed multiplied by brings it back
// to the unit of m_speedRange.
bool CCalcoliMotore::SpeedToPixel(std::uint32_t time, int p0, int p1, int& pixel) const {
    return MapSeries(m_speed, m_speedRange, m_speedUnitFactor, time, p0, p1, pixel);
}

bool CCalcoliMotore::AccelerationToPixel(std::uint32_t time, int p0, int p1, int& pixel) const {
    return MapSeries(m_acceleration, m_accelerationRange, vehicle::kGravity, time, p0, p1, pixel);
}

bool CCalcoliMotore::ThrottleToPixel(std::uint32_t time, int p0, int p1, int& pixel) const {
    return MapSeries(m_throttle, m_throttleRange, 1.0F, time, p0, p1, pixel);
}

float CCalcoliMotore::GetPowerCurve(int k) const {
    return m_powerHistogram->GetRowMax(k);
}

float CCalcoliMotore::GetTorqueCurve(int k) const {
    return m_torqueHistogram->GetRowMax(k);
}

// Both histograms are filled with the same bins and engine-speed range, so the power one answers
// for both.
float CCalcoliMotore::GetBinLowEdge(int k) const {
    return m_powerHistogram->GetBinLowEdge(k);
}
