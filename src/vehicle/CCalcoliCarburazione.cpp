/*
 * Brings up to five channels of a segment's visible part onto one time base, smooths them and bins
 * them into histograms. Compute drives the work: it frees the old series, checks its inputs, sizes
 * the new series, copies the engine speed, resamples the other channels to its period and then
 * fills the histograms. The use flags and ranges are taken as they stand, so they must be set
 * before Compute. Afterwards the pixel methods look a series up by time, and m_count tells them
 * whether there is anything to look up.
 */
#include "vehicle/CCalcoliCarburazione.h"

#include "channels/CIstogramma.h"
#include "channels/CPolyFit.h"
#include "charts/ScaleValueToPixel.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"

#include <algorithm>

namespace {

// Built on the first call, so using it does not depend on the order in which static objects
// elsewhere are initialised.
CCalcoliCarburazione::SUnitTexts& SharedUnitTexts() {
    static CCalcoliCarburazione::SUnitTexts texts;
    return texts;
}

std::string UnitOf(const CTLXMisura* channel) {
    return channel != nullptr ? channel->GetUnitText() : std::string();
}

std::unique_ptr<CIstogramma> MakeHistogram() {
    return std::make_unique<CIstogramma>(CCalcoliCarburazione::kBins, CCalcoliCarburazione::kRows);
}

} // namespace

const CCalcoliCarburazione::SUnitTexts& CCalcoliCarburazione::GetUnitTexts() {
    return SharedUnitTexts();
}

// Assigns into the one shared object, so a reference obtained earlier from GetUnitTexts stays
// valid and then shows the empty texts.
void CCalcoliCarburazione::ResetUnitTexts() {
    SharedUnitTexts() = SUnitTexts();
}

CCalcoliCarburazione::CCalcoliCarburazione()
    : m_rpmHistogram(MakeHistogram()), m_lambdaByRpm(MakeHistogram()), m_egtByRpm(MakeHistogram()),
      m_tpsByRpm(MakeHistogram()), m_gearByRpm(MakeHistogram()), m_lambdaHistogram(MakeHistogram()),
      m_egtByLambda(MakeHistogram()), m_tpsByLambda(MakeHistogram()),
      m_gearByLambda(MakeHistogram()) {}

// Defined here, where CIstogramma is a complete type: unique_ptr cannot delete a class that the
// header only declares forward.
CCalcoliCarburazione::~CCalcoliCarburazione() = default;

// Channels, flags, ranges and histograms stay as they are. With the count at 0, HasSeries is false
// and MapSeries refuses.
void CCalcoliCarburazione::FreeAll() {
    vehicle::FreeSeries({&m_rpm, &m_lambda, &m_egt, &m_tps, &m_gear});
    m_count = 0;
}

// The count stays 0 until all five series exist, so a failed allocation never leaves a count that
// promises samples.
bool CCalcoliCarburazione::Allocate(std::uint32_t count) {
    m_count = 0;
    if (!vehicle::AllocateSeries({&m_rpm, &m_lambda, &m_egt, &m_tps, &m_gear}, count)) {
        return false;
    }
    m_count = count;
    return true;
}

// Reads the member pointers, so Compute must have stored the channels first. It can be const
// because the texts live outside the object.
void CCalcoliCarburazione::StoreUnitTexts() const {
    SUnitTexts& texts = SharedUnitTexts();
    texts.rpm = UnitOf(m_rpmChannel);
    texts.lambda = UnitOf(m_lambdaChannel);
    texts.egt = UnitOf(m_egtChannel);
    texts.tps = UnitOf(m_tpsChannel);
    texts.gear = UnitOf(m_gearChannel);
}

void CCalcoliCarburazione::Compute(CTLXMisura* rpm, CTLXMisura* lambda, CTLXMisura* egt,
                                   CTLXMisura* tps, CTLXMisura* gear, CTLXTratto* segment) {
    FreeAll();
    if (rpm == nullptr || segment == nullptr || (lambda == nullptr && egt == nullptr)) {
        return;
    }
    m_rpmChannel = rpm;
    m_lambdaChannel = lambda;
    m_egtChannel = egt;
    m_tpsChannel = tps;
    m_gearChannel = gear;
    m_segment = segment;
    StoreUnitTexts();
    m_period = rpm->GetSamplePeriod();
    m_frequency = rpm->GetFrequency();
    // The period divides the first sample's time below, so 0 has to stop here. The shared unit
    // texts have already been replaced by then.
    if (m_period == 0 || m_frequency == 0) {
        return;
    }
    const vehicle::SSampleSpan span =
        vehicle::VisibleSampleSpan(*segment, m_period, rpm->GetSampleCount());
    m_firstSampleTime = span.firstSampleTime;
    if (!Allocate(span.count)) {
        return;
    }
    const std::span<const float> samples = rpm->GetSamples();
    // Turns a time into an index: a first sample at 250 ms with a period of 10 ms is sample 25.
    // The limit to the channel's size keeps the subtraction on the next line from wrapping below
    // zero.
    const std::size_t start = std::min<std::size_t>(m_firstSampleTime / m_period, samples.size());
    // With 1000 samples, start 990 and a count of 20, only 10 are copied and the last 10 keep the
    // zeros from Allocate.
    const std::size_t held = std::min<std::size_t>(samples.size() - start, m_count);
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(start), held, m_rpm.begin());
    const int n = static_cast<int>(m_count);
    PolyFitSmooth(m_rpm.data(), n, 7, 2, 2.0F);
    // Starts the title afresh. SampleIfUsed appends to it, so the order of the calls below is the
    // order of the names.
    m_title = rpm->GetName();
    SampleIfUsed(m_useLambda, lambda, m_lambda);
    // Filtered used or not: a lambda left out is zeros, and its histograms are built from them.
    PolyFitSmooth(m_lambda.data(), n, 9, 1, 3.0F);
    MovingAverage(m_lambda.data(), n, 3);
    SampleIfUsed(m_useEgt, egt, m_egt);
    MovingAverage(m_egt.data(), n, 3);
    SampleIfUsed(m_useTps, tps, m_tps);
    MovingAverage(m_tps.data(), n, 3);
    SampleIfUsed(m_useGear, gear, m_gear);
    MovingAverage(m_gear.data(), n, 3);
    FillHistograms();
}

void CCalcoliCarburazione::SampleIfUsed(std::int32_t use, const CTLXMisura* channel,
                                        vehicle::Series& series) {
    // Leaving here keeps the zeros from Allocate in the series and the channel's name out of the
    // title.
    if (use == 0 || channel == nullptr) {
        return;
    }
    vehicle::SampleChannel(*channel, m_firstSampleTime, m_period, series);
    m_title += " - " + channel->GetName();
}

// Bins the series as they stand, so it has to follow the smoothing. Lambda has one range for both
// roles, second axis against engine speed and first axis in the lambda group, so the two groups
// agree on its scale.
void CCalcoliCarburazione::FillHistograms() {
    const int n = static_cast<int>(m_count);
    m_rpmHistogram->Compute(m_rpm.data(), n, m_period, kBins, m_rpmRange.minimum,
                            m_rpmRange.maximum, false);
    // The range comes by reference, so the histogram call is given the calculator's own limits and
    // not a copy of them.
    const auto byRpm = [&](CIstogramma& h, const vehicle::Series& y, vehicle::SValueRange& range) {
        h.Compute2D(m_rpm.data(), y.data(), n, m_period, kBins, kRows, m_rpmRange.minimum,
                    m_rpmRange.maximum, range.minimum, range.maximum, false);
    };
    byRpm(*m_lambdaByRpm, m_lambda, m_lambdaRange);
    byRpm(*m_egtByRpm, m_egt, m_egtRange);
    byRpm(*m_tpsByRpm, m_tps, m_tpsRange);
    byRpm(*m_gearByRpm, m_gear, m_gearRange);
    m_lambdaHistogram->Compute(m_lambda.data(), n, m_period, kBins, m_lambdaRange.minimum,
                               m_lambdaRange.maximum, false);
    const auto byLambda = [&](CIstogramma& h, const vehicle::Series& y,
                              vehicle::SValueRange& range) {
        h.Compute2D(m_lambda.data(), y.data(), n, m_period, kBins, kRows, m_lambdaRange.minimum,
                    m_lambdaRange.maximum, range.minimum, range.maximum, false);
    };
    byLambda(*m_egtByLambda, m_egt, m_egtRange);
    byLambda(*m_tpsByLambda, m_tps, m_tpsRange);
    byLambda(*m_gearByLambda, m_gear, m_gearRange);
}

// span::first requires a count no larger than the span, hence the smaller of the two sizes.
float CCalcoliCarburazione::ValueAtTime(std::span<const float> series, std::uint32_t time) const {
    return vehicle::SeriesValueAtTime(series.first(std::min<std::size_t>(series.size(), m_count)),
                                      m_firstSampleTime, m_period, time);
}

bool CCalcoliCarburazione::MapSeries(std::span<const float> series, vehicle::SValueRange range,
                                     std::uint32_t time, int p0, int p1, int& pixel) const {
    if (m_count == 0 || series.empty()) {
        return false;
    }
    pixel = ScaleValueToPixel(ValueAtTime(series, time), range.minimum, range.maximum, p0, p1);
    return true;
}

// The value looked up is the smoothed one, not the channel's raw sample, and it is scaled over the
// same range as the histograms.
bool CCalcoliCarburazione::RpmToPixel(std::uint32_t time, int p0, int p1, int& pixel) const {
    return MapSeries(m_rpm, m_rpmRange, time, p0, p1, pixel);
}

bool CCalcoliCarburazione::LambdaToPixel(std::uint32_t time, int p0, int p1, int& pixel) const {
    return MapSeries(m_lambda, m_lambdaRange, time, p0, p1, pixel);
}

bool CCalcoliCarburazione::EgtToPixel(std::uint32_t time, int p0, int p1, int& pixel) const {
    return MapSeries(m_egt, m_egtRange, time, p0, p1, pixel);
}
