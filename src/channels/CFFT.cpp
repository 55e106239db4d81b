#include "channels/CFFT.h"

#include "channels/CPolyFit.h"
#include "channels/Radix2Transform.h"
#include "platform/AllocationFailure.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>

namespace {

// Half-width of the centred average that smooths the power over 11 bins.
constexpr int kPowerSmoothing = 5;

float PowerDb(float re, float im) {
    const float energy = re * re + im * im;
    const float db = 10.0f * std::log10(energy);
    // log10(0) is minus infinity; it would reach the views' scales.
    return db > CFFT::kPowerFloorDb ? db : CFFT::kPowerFloorDb;
}

// trunc(v) as an int without undefined behaviour outside the int range.
int TruncToInt(float v) {
    if (!(v > -2147483520.0f)) { // also catches NaN
        return -2147483647 - 1;
    }
    if (v >= 2147483520.0f) {
        return 2147483647;
    }
    return static_cast<int>(v);
}

// The transform's working points, kept by the thread between spectra: a spectrum of a 90 s
// window takes 1 MB, which a fresh allocation would fault in page by page every time. Every
// point is written before it is read. Null when the room cannot be had.
double* ScratchPoints(std::size_t count) {
    thread_local std::unique_ptr<double[]> points;
    thread_local std::size_t room = 0;
    if (count > room) {
        points.reset();
        room = 0;
        try {
            points = std::make_unique_for_overwrite<double[]>(count);
        } catch (const std::bad_alloc&) {
            platform::NoteAllocationFailure();
            return nullptr;
        }
        room = count;
    }
    return points.get();
}

} // namespace

CFFT::~CFFT() = default;

void CFFT::TakeNewRevision() {
    // Spectra are computed on worker threads too.
    static std::atomic<uint64_t> s_lastRevision{0};
    m_revision = s_lastRevision.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool CFFT::AllocateSpectrum(uint32_t binCount) {
    // Every change of the spectrum passes here or through FreeSpectrum.
    TakeNewRevision();
    if (binCount < 2) {
        FreeSpectrum();
        return false;
    }
    // The arrays keep their room from the spectrum before: a zoom step transforms the same
    // channels again at sizes that seldom grow.
    m_binCount = 0;
    try {
        m_real.assign(binCount, 0.0f);
        m_imaginary.assign(binCount, 0.0f);
        m_power.assign(binCount, 0.0f);
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
        FreeSpectrum();
        return false;
    }
    m_binCount = binCount;
    return true;
}

void CFFT::FreeSpectrum() {
    TakeNewRevision();
    m_real = {};
    m_imaginary = {};
    m_power = {};
    m_binCount = 0;
}

void CFFT::ComputeSpectrum(const float* series, int n, int16_t periodMs) {
    if (series == nullptr || n < 4 || periodMs <= 0) {
        return;
    }
    std::size_t size = 2;
    while (size < static_cast<std::size_t>(n)) {
        size *= 2;
    }
    const std::size_t m = size / 2;
    double* points = ScratchPoints(2 * m);
    if (points == nullptr) {
        return;
    }
    // The M samples centred in the series: what the frequency view shows is the middle of the
    // stretch it asked for.
    const float* first = series + (static_cast<std::size_t>(n) - m) / 2;
    for (std::size_t j = 0; j < m; ++j) {
        const float v = first[j];
        points[2 * j] = std::isfinite(v) ? static_cast<double>(v) : 0.0;
        points[2 * j + 1] = 0.0;
    }
    channels::Radix2DifInPlace(points, m);

    const std::size_t bins = m / 2 + 1;
    if (!AllocateSpectrum(static_cast<uint32_t>(bins))) {
        return;
    }
    m_sampleRate = 1000.0f / static_cast<float>(periodMs);
    const double scale = static_cast<double>(m);
    for (std::size_t k = 0; k + 1 < bins; ++k) {
        const double* x = points + 2 * channels::BitReversed(k, m);
        const double factor = k == 0 ? 1.0 : 2.0;
        const float re = static_cast<float>(factor * x[0] / scale);
        const float im = static_cast<float>(factor * x[1] / scale);
        m_real[k] = re;
        m_imaginary[k] = im;
        m_power[k] = PowerDb(re, im);
    }
    // The Nyquist bin keeps 0 in all three arrays.

    m_maxPower = m_power[0];
    m_minPower = m_power[0];
    const int smoothed = static_cast<int>(bins - 1);
    MovingAverage(m_power.data(), smoothed, kPowerSmoothing);
    for (std::size_t k = 1; k + 1 < bins; ++k) {
        m_maxPower = std::max(m_maxPower, m_power[k]);
        m_minPower = std::min(m_minPower, m_power[k]);
    }
}

float CFFT::InterpolatedPower(float x, float lower, float upper) const {
    const float position = static_cast<float>(m_binCount) * x / m_sampleRate;
    const float whole = std::floor(position);
    // position lies in 0 .. bin count, so whole fits the bin range after the limits below.
    const auto base = static_cast<uint32_t>(whole);
    const uint32_t i0 = std::min(base, m_binCount - 2);
    const uint32_t i1 = std::min(base + 1, m_binCount - 1);
    float v = m_power[i0] + (m_power[i1] - m_power[i0]) * (position - whole);
    // A level that is not a number reads as the lower bound, so its pixel is the bottom one.
    if (std::isnan(v)) {
        return lower;
    }
    if (v > upper) {
        v = upper;
    }
    if (v < lower) {
        v = lower;
    }
    return v;
}

float CFFT::GetAmplitudeAtFrequency(float x, int& pixel, int pixelLow, int pixelHigh, float lower,
                                    float upper) const {
    pixel = pixelLow;
    if (m_binCount < 2 || !(x >= 0.0f) || x > m_sampleRate || lower == upper) {
        return lower;
    }
    const float v = InterpolatedPower(x, lower, upper);
    const float span = static_cast<float>(pixelHigh) - static_cast<float>(pixelLow);
    const int offset = TruncToInt((v - lower) * span / (upper - lower) + 0.5f);
    const long long raw = static_cast<long long>(pixelLow) + offset;
    const long long lo = std::min(pixelLow, pixelHigh);
    const long long hi = std::max(pixelLow, pixelHigh);
    pixel = static_cast<int>(std::clamp(raw, lo, hi));
    return v;
}

float CFFT::GetAmplitude(float x, float lower, float upper) const {
    if (m_binCount < 2 || !(x >= 0.0f) || x > m_sampleRate || lower == upper) {
        return 0.0f;
    }
    return InterpolatedPower(x, lower, upper);
}
