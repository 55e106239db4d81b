// Beacon shift: every lap boundary moved by the time the car needs, at the speed of the
// speed-reference channel, to cover a distance along the track.
#include "data/CTLX.h"

#include "channels/SampleRates.h"
#include "data/CTLXGiroList.h"
#include "data/TlxErrors.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

using data::Code;
using data::TlxError;

namespace {

// Moves the lap boundaries of a recording by one common time offset, found by walking the
// speed-reference samples from the end of each complete lap until the requested distance is
// covered. The per-lap times, positive forwards and negative backwards, are averaged, and that
// average shifts the starts; durations, stored length and lap distances are then derived again.
// Every check that can fail runs before the first write to a lap, so a refused shift leaves the
// laps as they were.
constexpr std::int16_t kSpeedCategory = 3;

} // namespace

// The outputs stay untouched if the channel or its rate is rejected, but are already filled when
// the result is false because there are no samples.
bool CTLX::HasUsableSpeedReference(std::span<const float>& samples, std::uint32_t& periodMs,
                                   std::uint32_t& frequencyHz) const {
    const int ref = GetSpeedReferenceChannel();
    if (!IsChannel(ref) ||
        m_channels[static_cast<std::size_t>(ref)].GetCategory() != kSpeedCategory) {
        return false;
    }
    const std::uint16_t rate = m_channels[static_cast<std::size_t>(ref)].GetRateCode();
    std::int16_t p = 0;
    std::int16_t f = 0;
    if (!GetRatePeriod(rate, p) || !GetRateFrequency(rate, f) || p <= 0 || f <= 0) {
        return false; // no fixed rate: no time base to walk
    }
    samples = GetChannelSamples(ref);
    periodMs = static_cast<std::uint32_t>(p);
    frequencyHz = static_cast<std::uint32_t>(f);
    return !samples.empty();
}

// Returns signed milliseconds from the end of the lap, or 0 when nothing can be measured. If the
// samples run out first, the result is the time walked so far, not a failure.
std::int32_t CTLX::GetTimeToCoverDistance(int lap, float distance) const {
    const int count = std::min<int>(m_header.GetLapCount(), static_cast<int>(m_laps.size()));
    std::span<const float> s;
    std::uint32_t p = 0;
    std::uint32_t f = 0;
    if (lap < 0 || lap >= count || distance == 0.0F || !std::isfinite(distance) ||
        !IsLapComplete(lap) || !HasUsableSpeedReference(s, p, f)) {
        return 0;
    }
    const TlxLapRecord& r = m_laps[static_cast<std::size_t>(lap)];
    // Widened to 64 bits before adding, so a late start plus a long duration cannot wrap.
    const std::uint64_t end = std::uint64_t{r.GetStartMs()} + r.GetDurationMs();
    const double k = m_speedFactor;
    const double d = std::fabs(static_cast<double>(distance));
    // The walk stays inside the test and inside the speed channel's own samples.
    const std::uint64_t limit = std::min<std::uint64_t>(GetLongestChannelDuration() / p, s.size());
    const std::uint64_t from = end / p;
    double covered = 0.0;
    std::uint64_t walked = 0;
    if (distance > 0.0F) {
        for (std::uint64_t i = from; i < limit; ++i, ++walked) {
            const double speed = k * s[static_cast<std::size_t>(i)];
            const double share = speed / f;
            // At 10 Hz and speed 50 each sample covers 5; for a distance of 12, two samples give
            // 10 and 200 ms, and the remaining 2 takes 40 ms, so 240. A standing car adds a share
            // of 0 and never gets here, because covered is still below d; that keeps the division
            // by speed valid.
            if (covered + share >= d) {
                const double t = static_cast<double>(walked * p) + (d - covered) / speed * 1000.0;
                return static_cast<std::int32_t>(std::min(t, 2.0e9));
            }
            covered += share;
        }
    } else {
        // The decrement in the test makes the first sample read the one just before the boundary,
        // and ends the unsigned count at 0 without wrapping.
        for (std::uint64_t i = std::min(from, limit); i-- > 0; ++walked) {
            const double speed = k * s[static_cast<std::size_t>(i)];
            const double share = speed / f;
            if (covered + share >= d) {
                const double t = static_cast<double>(walked * p) + (d - covered) / speed * 1000.0;
                return -static_cast<std::int32_t>(std::min(t, 2.0e9));
            }
            covered += share;
        }
        return -static_cast<std::int32_t>(std::min<std::uint64_t>(walked * p, 2000000000U));
    }
    return static_cast<std::int32_t>(std::min<std::uint64_t>(walked * p, 2000000000U));
}

bool CTLX::ShiftLapMarkersByDistance(float distance, int& error) {
    error = 0;
    if (distance == 0.0F || !std::isfinite(distance)) {
        error = Code(TlxError::BeaconZeroShift);
        return false;
    }
    const int count = std::min<int>(m_header.GetLapCount(), static_cast<int>(m_laps.size()));
    if (count < 2) {
        error = Code(TlxError::BeaconTooFewLaps);
        return false;
    }
    std::span<const float> s;
    std::uint32_t p = 0;
    std::uint32_t f = 0;
    // Checked here as well because the per-lap call answers 0 for a missing speed reference, which
    // would otherwise be reported as an impossible shift.
    if (!HasUsableSpeedReference(s, p, f)) {
        error = Code(TlxError::BeaconNoSpeedReference);
        return false;
    }
    std::int64_t sum = 0;
    std::int64_t moving = 0;
    for (int i = 0; i < count; ++i) {
        const std::int32_t t = GetTimeToCoverDistance(i, distance);
        sum += t;
        // Laps that yield 0, such as incomplete ones, are left out of the divisor so they do not
        // dilute the average.
        moving += t != 0 ? 1 : 0;
    }
    const std::int64_t end = static_cast<std::int64_t>(std::min<std::uint64_t>(
        GetLongestChannelDuration(), std::numeric_limits<std::uint32_t>::max()));
    if (moving == 0 || std::llabs(sum) >= end) {
        error = Code(TlxError::BeaconImpossible);
        return false;
    }
    // Never 0: all counted times share the sign of distance and are at least 1 ms in size, so the
    // sign alone selects the direction below.
    const std::int64_t a = sum / moving;
    auto start = [&](int i) -> std::int64_t {
        return m_laps[static_cast<std::size_t>(i)].GetStartMs();
    };
    auto setStart = [&](int i, std::int64_t v) {
        m_laps[static_cast<std::size_t>(i)].SetStartMs(static_cast<std::uint32_t>(v));
    };
    if (a > 0) {
        setStart(0, 0);
        for (int i = 1; i < count - 1; ++i) {
            // Going upwards, start(i + 1) is still the old value, so this compares unshifted
            // starts. A lap that starts together with its successor keeps its start.
            if (start(i) != start(i + 1)) {
                setStart(i, std::min(start(i) + a, end));
            }
        }
        setStart(count - 1, std::min(start(count - 1) + a, end));
    } else {
        const std::int64_t u = -a;
        // Runs downwards for the mirrored reason: start(i - 1) must still be unshifted when
        // compared.
        for (int i = count - 1; i >= 1; --i) {
            if (start(i) != start(i - 1)) {
                setStart(i, std::max<std::int64_t>(start(i) - u, 0));
            }
        }
        setStart(0, std::max<std::int64_t>(start(0) - u, 0));
    }
    // A lap whose start could not move as far as its neighbour's gets no negative duration.
    for (int i = 0; i < count - 1; ++i) {
        const std::int64_t d = start(i + 1) - start(i);
        m_laps[static_cast<std::size_t>(i)].SetDurationMs(
            static_cast<std::uint32_t>(std::max<std::int64_t>(d, 0)));
    }
    // The last lap has no successor, so it runs to the end of the longest channel.
    m_laps[static_cast<std::size_t>(count - 1)].SetDurationMs(
        static_cast<std::uint32_t>(std::max<std::int64_t>(end - start(count - 1), 0)));
    m_header.SetStoredLength(static_cast<std::uint32_t>(
        std::min<std::uint64_t>(ComputeStoredLength(), std::numeric_limits<std::uint32_t>::max())));
    m_modified = 1;
    RebuildLapDistances(false);
    if (m_lapList) {
        m_lapList->RebuildTexts();
        m_lapList->RebuildMapSplits();
    }
    return true;
}
