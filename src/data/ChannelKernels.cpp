#include "data/ChannelKernels.h"

#include "channels/CUnitsManager.h"
#include "platform/AllocationFailure.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace data {

namespace {

// Every raw value once, the input of a conversion table.
const std::vector<std::uint16_t>& AllRawValues() {
    static const std::vector<std::uint16_t> values = [] {
        std::vector<std::uint16_t> v(65536);
        for (std::size_t i = 0; i < v.size(); ++i) {
            v[i] = static_cast<std::uint16_t>(i);
        }
        return v;
    }();
    return values;
}

// The conversion takes an int count: long channels go in pieces.
constexpr std::size_t kPiece = std::size_t{1} << 30;

bool ConvertDirect(const CUnitsManager& units, std::int16_t code, const float params[5],
                   std::string_view unit, const std::uint16_t* raw, float* out, std::size_t n) {
    // Codes with state between samples must see the whole channel in one call.
    if (!IsPerSampleConversion(code) && n > kPiece) {
        return false;
    }
    for (std::size_t done = 0; done < n;) {
        const std::size_t piece = std::min(kPiece, n - done);
        // Always true by its contract: only the values count.
        (void)units.ConvertChannel(code, params, unit, raw + done, static_cast<int>(piece),
                                   out + done);
        done += piece;
    }
    return true;
}

float FirstZeroOr(std::span<const float> s, float found) {
    // Lanes may have kept another zero than the first one of the series; a sequential scan keeps
    // the first, so its sign is the one that counts.
    if (found != 0.0F) {
        return found;
    }
    for (const float v : s) {
        if (v == 0.0F) {
            return v;
        }
    }
    return found;
}

// The table of a conversion, kept by the thread between channels (fresh memory costs page
// faults every time); null when it cannot be had.
float* ConversionTable() {
    static thread_local std::vector<float> table;
    if (table.empty()) {
        try {
            table.resize(65536);
        } catch (const std::bad_alloc&) {
            platform::NoteAllocationFailure();
            return nullptr;
        }
    }
    return table.data();
}

// The first index k in from .. to - 1 with s[k] != a (a NaN differs from everything), else to.
std::size_t FirstDifferent(const float* s, std::size_t from, std::size_t to, float a) {
    std::size_t k = from;
#if defined(__SSE2__)
    const __m128 av = _mm_set1_ps(a);
    for (; k + 4 <= to; k += 4) {
        const int differs = _mm_movemask_ps(_mm_cmpneq_ps(_mm_loadu_ps(s + k), av));
        if (differs != 0) {
            return k + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(differs)));
        }
    }
#endif
    while (k < to && s[k] == a) {
        ++k;
    }
    return k;
}

// Copies a block to the samples with stores that bypass the caches (the samples are not read
// again soon, and a normal store would first read each line from memory).
void StreamOut(float* out, const float* block, std::size_t n) {
    std::size_t k = 0;
#if defined(__SSE2__)
    while (k < n && (reinterpret_cast<std::uintptr_t>(out + k) & 15U) != 0) {
        out[k] = block[k];
        ++k;
    }
    for (; k + 4 <= n; k += 4) {
        _mm_stream_ps(out + k, _mm_loadu_ps(block + k));
    }
#endif
    for (; k < n; ++k) {
        out[k] = block[k];
    }
}

// out[i] = table[raw[i]]; the table, the raw samples and the output never overlap.
void Gather(const float* __restrict table, const std::uint16_t* __restrict raw,
            float* __restrict out, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        float v[8];
        for (std::size_t k = 0; k < 8; ++k) {
            v[k] = table[raw[i + k]];
        }
        for (std::size_t k = 0; k < 8; ++k) {
            out[i + k] = v[k];
        }
    }
    for (; i < n; ++i) {
        out[i] = table[raw[i]];
    }
}

} // namespace

bool IsPerSampleConversion(std::int16_t sensorCode) {
    return sensorCode != 99 && sensorCode != 104;
}

bool ConvertRawSamples(const CUnitsManager& units, std::int16_t sensorCode, const float params[5],
                       std::string_view unit, std::span<const std::uint16_t> raw,
                       std::span<float> values) {
    const std::size_t n = std::min(raw.size(), values.size());
    if (n < kConversionTableThreshold || !IsPerSampleConversion(sensorCode)) {
        return ConvertDirect(units, sensorCode, params, unit, raw.data(), values.data(), n);
    }
    float* table = ConversionTable();
    if (table == nullptr) {
        return ConvertDirect(units, sensorCode, params, unit, raw.data(), values.data(), n);
    }
    // Always true by its contract: only the values count.
    (void)units.ConvertChannel(sensorCode, params, unit, AllRawValues().data(), 65536, table);
    Gather(table, raw.data(), values.data(), n);
    return true;
}

void RampEqualRuns(std::span<float> s, std::uint32_t periodMs) {
    if (periodMs == 0) {
        return;
    }
    const std::size_t w = 2000 / periodMs;
    const std::size_t n = s.size();
    // With W below 2 no line can be drawn: no j satisfies 1 <= j < W.
    if (n <= w || w < 2) {
        return;
    }
    float* p = s.data();
    std::size_t i = 0;
    while (i < n - w) {
        const float a = p[i];
        if (a == 0.0F) {
            ++i;
            continue;
        }
        const std::size_t j = FirstDifferent(p + i, 1, w, a);
        if (j < w) {
            if (j > 1) {
                const float b = p[i + j];
                const float d = b - a;
                const float fj = static_cast<float>(j);
                for (std::size_t k = 1; k < j; ++k) {
                    p[i + k] = a + d * static_cast<float>(k) / fj;
                }
            }
            i += j;
            continue;
        }
        // W or more equal samples: every start inside the run sees only equal samples until
        // the run's end comes within its window, so jump there.
        const std::size_t e = i + FirstDifferent(p + i, w, n - i, a);
        i = e - (w - 1);
    }
}

void ApplyGainOffset(std::span<float> s, float gain, float offset) {
    float* p = s.data();
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        p[i] = gain * p[i] + offset;
    }
}

void InvertSign(std::span<float> s) {
    float* p = s.data();
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n; ++i) {
        p[i] = -p[i];
    }
}

namespace {

constexpr std::size_t kLanes = 8;

double CombineLanes(const double (&lane)[kLanes]) {
    return ((lane[0] + lane[1]) + (lane[2] + lane[3])) +
           ((lane[4] + lane[5]) + (lane[6] + lane[7]));
}

float Average(double sum, std::size_t n) {
    return n == 0 ? 0.0F : static_cast<float>(sum / static_cast<double>(n));
}

// Minimum, maximum and sum of the plain rule, fed block by block; sample i of the whole series
// goes to lane i mod 8, so blocks must hold a multiple of 8 samples but the last.
class CPlainAccumulator {
public:
    CPlainAccumulator() {
#if defined(__SSE2__)
        m_min[0] = m_min[1] = _mm_set1_ps(kStatsStart);
        m_max[0] = m_max[1] = _mm_set1_ps(-kStatsStart);
        for (__m128d& l : m_sum) {
            l = _mm_setzero_pd();
        }
#else
        for (std::size_t l = 0; l < kLanes; ++l) {
            m_min[l] = kStatsStart;
            m_max[l] = -kStatsStart;
            m_sum[l] = 0.0;
        }
#endif
    }

    void Add(const float* p, std::size_t n) {
        std::size_t i = 0;
#if defined(__SSE2__)
        for (; i + kLanes <= n; i += kLanes) {
            const __m128 a = _mm_loadu_ps(p + i);
            const __m128 b = _mm_loadu_ps(p + i + 4);
            // minps(v, m) is v < m ? v : m, the comparison of the sequential rule.
            m_min[0] = _mm_min_ps(a, m_min[0]);
            m_min[1] = _mm_min_ps(b, m_min[1]);
            m_max[0] = _mm_max_ps(a, m_max[0]);
            m_max[1] = _mm_max_ps(b, m_max[1]);
            m_sum[0] = _mm_add_pd(m_sum[0], _mm_cvtps_pd(a));
            m_sum[1] = _mm_add_pd(m_sum[1], _mm_cvtps_pd(_mm_movehl_ps(a, a)));
            m_sum[2] = _mm_add_pd(m_sum[2], _mm_cvtps_pd(b));
            m_sum[3] = _mm_add_pd(m_sum[3], _mm_cvtps_pd(_mm_movehl_ps(b, b)));
        }
#endif
        if (i < n) {
            float mn[kLanes];
            float mx[kLanes];
            double sum[kLanes];
            Lanes(mn, mx, sum);
            for (std::size_t l = 0; i < n; ++i, ++l) {
                const float v = p[i];
                mn[l] = v < mn[l] ? v : mn[l];
                mx[l] = v > mx[l] ? v : mx[l];
                sum[l] += static_cast<double>(v);
            }
            SetLanes(mn, mx, sum);
        }
        m_count += n;
    }

    SChannelStats Finish(std::span<const float> all) const {
        float mn[kLanes];
        float mx[kLanes];
        double sum[kLanes];
        Lanes(mn, mx, sum);
        float lo = kStatsStart;
        float hi = -kStatsStart;
        for (std::size_t l = 0; l < kLanes; ++l) {
            lo = mn[l] < lo ? mn[l] : lo;
            hi = mx[l] > hi ? mx[l] : hi;
        }
        SChannelStats st;
        st.minimum = FirstZeroOr(all, lo);
        st.maximum = FirstZeroOr(all, hi);
        st.average = Average(CombineLanes(sum), m_count);
        return st;
    }

private:
    void Lanes(float (&mn)[kLanes], float (&mx)[kLanes], double (&sum)[kLanes]) const {
#if defined(__SSE2__)
        _mm_storeu_ps(mn, m_min[0]);
        _mm_storeu_ps(mn + 4, m_min[1]);
        _mm_storeu_ps(mx, m_max[0]);
        _mm_storeu_ps(mx + 4, m_max[1]);
        for (std::size_t q = 0; q < 4; ++q) {
            _mm_storeu_pd(sum + 2 * q, m_sum[q]);
        }
#else
        for (std::size_t l = 0; l < kLanes; ++l) {
            mn[l] = m_min[l];
            mx[l] = m_max[l];
            sum[l] = m_sum[l];
        }
#endif
    }
    void SetLanes(const float (&mn)[kLanes], const float (&mx)[kLanes],
                  const double (&sum)[kLanes]) {
#if defined(__SSE2__)
        m_min[0] = _mm_loadu_ps(mn);
        m_min[1] = _mm_loadu_ps(mn + 4);
        m_max[0] = _mm_loadu_ps(mx);
        m_max[1] = _mm_loadu_ps(mx + 4);
        for (std::size_t q = 0; q < 4; ++q) {
            m_sum[q] = _mm_loadu_pd(sum + 2 * q);
        }
#else
        for (std::size_t l = 0; l < kLanes; ++l) {
            m_min[l] = mn[l];
            m_max[l] = mx[l];
            m_sum[l] = sum[l];
        }
#endif
    }

#if defined(__SSE2__)
    __m128 m_min[2];
    __m128 m_max[2];
    __m128d m_sum[4];
#else
    float m_min[kLanes];
    float m_max[kLanes];
    double m_sum[kLanes];
#endif
    std::size_t m_count = 0;
};

SChannelStats PlainStats(std::span<const float> s) {
    CPlainAccumulator acc;
    acc.Add(s.data(), s.size());
    return acc.Finish(s);
}

// Pace and step channels: one extreme over the samples above 0 and a sum below a limit.
template <bool kPace> SChannelStats LimitedStats(std::span<const float> s) {
    const float* p = s.data();
    const std::size_t n = s.size();
    const float limit = kPace ? kPaceLimit : kStepLimit;
    // Pace: the largest sample, and the smallest positive one. Step: the smallest positive
    // sample, and the largest.
    float posMin[kLanes];
    float big[kLanes];
    double sum[kLanes];
    for (std::size_t l = 0; l < kLanes; ++l) {
        posMin[l] = kStatsStart;
        big[l] = -kStatsStart;
        sum[l] = 0.0;
    }
    auto step = [&](std::size_t l, float v) {
        posMin[l] = (v > 0.0F && v < posMin[l]) ? v : posMin[l];
        big[l] = v > big[l] ? v : big[l];
        sum[l] += v < limit ? static_cast<double>(v) : 0.0;
    };
    std::size_t i = 0;
    for (; i + kLanes <= n; i += kLanes) {
        for (std::size_t l = 0; l < kLanes; ++l) {
            step(l, p[i + l]);
        }
    }
    for (std::size_t l = 0; i < n; ++i, ++l) {
        step(l, p[i]);
    }
    float smallest = kStatsStart;
    float largest = -kStatsStart;
    for (std::size_t l = 0; l < kLanes; ++l) {
        smallest = posMin[l] < smallest ? posMin[l] : smallest;
        largest = big[l] > largest ? big[l] : largest;
    }
    largest = FirstZeroOr(s, largest);
    auto settle = [](float v) { return std::fabs(v) == kStatsStart ? 0.0F : v; };
    SChannelStats st;
    if (kPace) {
        st.minimum = settle(largest);
        st.maximum = settle(smallest);
    } else {
        st.minimum = settle(smallest);
        st.maximum = settle(largest);
    }
    st.average = Average(CombineLanes(sum), n);
    return st;
}

} // namespace

bool ConvertScaleAndMeasure(const CUnitsManager& units, std::int16_t sensorCode,
                            const float params[5], std::string_view unit,
                            std::span<const std::uint16_t> raw, std::span<float> values, float gain,
                            float offset, SChannelStats& stats) {
    const std::size_t n = std::min(raw.size(), values.size());
    float* table = n >= kConversionTableThreshold && IsPerSampleConversion(sensorCode)
                       ? ConversionTable()
                       : nullptr;
    if (table == nullptr) {
        const bool ok =
            ConvertDirect(units, sensorCode, params, unit, raw.data(), values.data(), n);
        ApplyGainOffset(values.first(n), gain, offset);
        stats = ComputeChannelStats(values.first(n), StatsRule::Plain);
        return ok;
    }
    // Always true by its contract: only the values count.
    (void)units.ConvertChannel(sensorCode, params, unit, AllRawValues().data(), 65536, table);
    // Blocks small enough to stay in the first-level cache between the writing and the
    // statistics; a multiple of 8, so that every sample keeps its lane.
    constexpr std::size_t kChunk = 2048;
    const float* t = table;
    const std::uint16_t* r = raw.data();
    float* out = values.data();
    CPlainAccumulator acc;
    alignas(64) float block[kChunk];
    for (std::size_t at = 0; at < n; at += kChunk) {
        const std::size_t len = std::min(kChunk, n - at);
        for (std::size_t k = 0; k < len; ++k) {
            block[k] = gain * t[r[at + k]] + offset;
        }
        acc.Add(block, len);
        StreamOut(out + at, block, len);
    }
#if defined(__SSE2__)
    _mm_sfence(); // the streamed samples are in memory before anyone reads them
#endif
    stats = acc.Finish(values.first(n));
    return true;
}

SChannelStats ComputeChannelStats(std::span<const float> samples, StatsRule rule) {
    switch (rule) {
    case StatsRule::Pace:
        return LimitedStats<true>(samples);
    case StatsRule::Step:
        return LimitedStats<false>(samples);
    case StatsRule::Plain:
        break;
    }
    return PlainStats(samples);
}

std::uint32_t SaturateToU32(double value) {
    if (!(value > 0.0)) {
        return 0;
    }
    if (value >= 4294967295.0) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(value);
}

std::int64_t SaturateToI64(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= -9.2e18) {
        return std::numeric_limits<std::int64_t>::min();
    }
    if (value >= 9.2e18) {
        return std::numeric_limits<std::int64_t>::max();
    }
    return static_cast<std::int64_t>(value);
}

namespace {

// Writes the distance table's entries after entry 0, never past its end.
struct SDistanceWriter {
    std::vector<float>& table;
    std::size_t written = 0; // index of the last entry written

    [[nodiscard]] bool HasRoom() const { return written + 1 < table.size(); }
    void Put(double value) {
        if (HasRoom()) {
            table[++written] = static_cast<float>(value);
        }
    }
};

// A speed below 0.001 (or not a number) counts as floor.
double SpeedOrFloor(float sample, double msPerSpeedUnit, double floor) {
    const double speed = static_cast<double>(sample) * msPerSpeedUnit;
    return speed > 0.001 ? speed : floor;
}

// One GPS speed sample a second, each spread over ten 100 ms steps; answers the distance.
double IntegrateSecondSpeeds(const SDistanceInput& in, SDistanceWriter& out) {
    const std::size_t s = in.samples.size();
    const std::uint64_t p = in.periodMs;
    double sum = 0.0;
    for (std::size_t q = 0; q < s && out.HasRoom(); ++q) {
        const std::uint64_t index = std::uint64_t{q} * 1000 / p;
        if (index >= s) {
            break;
        }
        const double speed = SpeedOrFloor(in.samples[index], in.msPerSpeedUnit, 0.000001);
        for (int k = 0; k < 10; ++k) {
            sum += speed / 10.0;
            out.Put(sum * in.lengthUnitsPerMetre);
        }
    }
    return sum;
}

// Below 10 Hz: each of the steps 100 ms apart takes the sample it falls in.
double IntegrateSlowSpeeds(const SDistanceInput& in, std::uint64_t steps, SDistanceWriter& out) {
    const std::size_t s = in.samples.size();
    const std::uint64_t p = in.periodMs;
    const double floor = in.logger41 ? 0.000001 : 0.001;
    double sum = 0.0;
    for (std::uint64_t q = 0; q < steps; ++q) {
        const std::uint64_t index = std::min<std::uint64_t>(q * 100 / p, s - 1);
        sum += SpeedOrFloor(in.samples[index], in.msPerSpeedUnit, floor) / 10.0;
        out.Put(sum * in.lengthUnitsPerMetre);
    }
    return sum;
}

// From 10 Hz: every sample integrated, one entry every 100 ms, the steps after the samples
// continued at the last entries' slope.
double IntegrateFastSpeeds(const SDistanceInput& in, SDistanceWriter& out) {
    const std::size_t s = in.samples.size();
    const std::size_t every = in.frequencyHz / 10;
    const double hz = in.frequencyHz;
    double sum = 0.0;
    for (std::size_t i = 1; i < s; ++i) {
        sum += SpeedOrFloor(in.samples[i], in.msPerSpeedUnit, 0.001) / hz;
        if (i % every == 0) {
            out.Put(sum * in.lengthUnitsPerMetre);
        }
    }
    std::vector<float>& table = out.table;
    const std::size_t size = table.size();
    if (size > s && out.written >= 1) {
        for (std::size_t k = 0; k < size - s && out.HasRoom(); ++k) {
            const float prev = table[out.written];
            float next = prev + (prev - table[out.written - 1]);
            if (!std::isfinite(next)) {
                next = prev;
            }
            table[++out.written] = next;
        }
    }
    return sum;
}

} // namespace

bool BuildDistanceTableEntries(const SDistanceInput& in, std::vector<float>& table) {
    table.clear();
    const std::size_t s = in.samples.size();
    const std::uint64_t p = in.periodMs;
    // A channel without a fixed rate has no time base to integrate over.
    if (s < 2 || p == 0 || p > 1000) {
        return false;
    }
    const std::uint64_t n = std::uint64_t{s} * p / 100;
    try {
        table.assign(static_cast<std::size_t>(n + 2), 0.0F);
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
        table.clear();
        return false;
    }
    SDistanceWriter out{table};
    const std::uint32_t f = in.frequencyHz;
    double sum = 0.0;
    if (f < 10 && in.logger41 && in.logger41GpsSpeed) {
        sum = IntegrateSecondSpeeds(in, out);
    } else if (f < 10) {
        sum = IntegrateSlowSpeeds(in, n, out);
    } else {
        sum = IntegrateFastSpeeds(in, out);
    }
    // The entries left continue the last distance by a thousandth each.
    const double last = sum * in.lengthUnitsPerMetre;
    for (std::size_t j = 0; out.HasRoom(); ++j) {
        table[++out.written] = static_cast<float>(last + 0.001 * static_cast<double>(j));
    }
    return true;
}

} // namespace data
