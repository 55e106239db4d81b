/*
 * Adapts sample spans to the free filter functions, which take a pointer and a length.
 */
#include "data/CFiltri.h"

#include "channels/CPolyFit.h"

#include <climits>

namespace {

// A series longer than INT_MAX is passed as INT_MAX long, since a plain cast could turn its length
// negative.
int Length(std::span<float> s) {
    return s.size() > INT_MAX ? INT_MAX : static_cast<int>(s.size());
}

} // namespace

CFiltri::CFiltri(CVehicleTypeSetting* vehicleType) : m_vehicleType(vehicleType) {}

CFiltri::~CFiltri() = default;

void CFiltri::FilterLowPassFir13(std::span<float> series) {
    ::FilterLowPassFir13(series.data(), Length(series));
}

void CFiltri::MovingAverage(std::span<float> series, int halfWidth) {
    ::MovingAverage(series.data(), Length(series), halfWidth);
}

void CFiltri::PolyFitSmooth(std::span<float> series, int window, int degree, float threshold) {
    ::PolyFitSmooth(series.data(), Length(series), window, degree, threshold);
}
