/*
 * Clips a stretch of samples to its track and moves a cursor along it in two stages. SetCursor
 * only notes where the cursor should go: a sample index, a fraction towards the next sample, the
 * picked point and the time these give. MoveToCursor then turns that note into the current
 * position, velocity and time, while SetCursorIndex does both at once for a whole sample.
 * FindNearestSample yields an index and fraction in the form SetCursor takes. The samples are read
 * in place from the track's vector, so the range holds no copies of them to refresh.
 */
#include "gps/CGPSTrackRange.h"

#include <algorithm>

namespace {

// Process-wide: every range gets the next number (user-interface thread only).
std::uint32_t s_nextRangeId = 0;

} // namespace

// Keeps the addresses of the two vectors, so samples appended later are seen, but first and count
// stay as they are until SetRange runs again.
CGPSTrackRange::CGPSTrackRange(const std::vector<SGpsSample>& samples,
                               const std::vector<std::uint32_t>& colours, std::uint32_t kindValue)
    : kind(kindValue), id(s_nextRangeId++), trackSamples(&samples), trackColours(&colours) {}

void CGPSTrackRange::SetRange(std::uint32_t firstIndex, std::int32_t sampleCount) {
    const std::size_t n = SampleCount();
    // An empty track leaves the cursor fields as they were, since there is no sample to stand on.
    if (n == 0) {
        first = 0;
        count = 0;
        return;
    }
    if (firstIndex < n) {
        first = firstIndex;
        const auto room = static_cast<std::int64_t>(n - firstIndex);
        // With 100 samples, a first index of 95 and a count of 20, room is 5 and the count becomes
        // 5. A negative count passes through unchanged, and GetLastIndex treats it like 0.
        count = static_cast<std::int32_t>(std::min<std::int64_t>(sampleCount, room));
        (void)SetCursorIndex(firstIndex);
    } else {
        first = static_cast<std::uint32_t>(n - 1);
        count = 0;
        (void)SetCursorIndex(first);
    }
}

void CGPSTrackRange::SetRangeWithEnds(std::uint32_t firstIndex, std::int32_t sampleCount) {
    SetRange(firstIndex, sampleCount);
    startPos = GetPosition(firstIndex);
    // The end is one past the last sample: first 10 and count 5 take the position of sample 15,
    // though GetLastIndex gives 14. A range that starts at 15 therefore begins exactly where this
    // one ends. The sum is made in 64 bits so that it can't wrap before it is limited.
    const std::int64_t end = std::int64_t{firstIndex} + sampleCount;
    endPos = GetPosition(end < 0 ? 0
                                 : static_cast<std::uint32_t>(
                                       std::min<std::int64_t>(end, std::int64_t{0xFFFFFFFF})));
}

std::uint32_t CGPSTrackRange::GetLastIndex() const {
    // A range without samples still answers with its first index, so FindNearestSample looks at
    // that one sample.
    return count > 0 ? first + static_cast<std::uint32_t>(count) - 1 : first;
}

std::uint32_t CGPSTrackRange::SetCursorIndex(std::uint32_t index) {
    const std::size_t n = SampleCount();
    if (n == 0) {
        return index;
    }
    // The cursor never leaves the track: an index past the end stands on the last sample.
    const auto i = static_cast<std::uint32_t>(std::min<std::size_t>(index, n - 1));
    const SGpsSample& s = (*trackSamples)[i];
    currentPos = SamplePosition(s);
    currentVel = SampleVelocity(s);
    cursorFraction = 0.0;
    cursorIndex = i;
    currentTimeMs = s.timeMs;
    cursorTimeMs = s.timeMs;
    return i;
}

std::uint32_t CGPSTrackRange::SetCursor(std::uint32_t index, double fraction, double x, double y,
                                        double z) {
    // The current position and velocity stay at the old place until MoveToCursor is called.
    cursorIndex = index;
    cursorFraction = fraction;
    cursorPick.Set(x, y, z);
    UpdateCursorTime();
    return index;
}

void CGPSTrackRange::UpdateCursorTime() {
    const std::size_t n = SampleCount();
    if (n == 0) {
        return;
    }
    const std::size_t i = std::min<std::size_t>(cursorIndex, n - 1);
    const std::uint32_t t0 = (*trackSamples)[i].timeMs;
    if (i + 1 >= n) {
        // On the last sample there is no next one to move towards.
        cursorTimeMs = t0;
        return;
    }
    const std::uint32_t step = (*trackSamples)[i + 1].timeMs - t0;
    // The product is cut to whole milliseconds: from 1000 to 1125 ms, a fraction of 0.5 gives 62
    // and so 1062 ms. Going through a signed integer lets a negative fraction move the time back.
    cursorTimeMs =
        t0 + static_cast<std::uint32_t>(static_cast<std::int64_t>(cursorFraction * step));
}

std::uint32_t CGPSTrackRange::MoveToCursor() {
    const std::size_t n = SampleCount();
    if (n == 0) {
        return cursorIndex;
    }
    // Only a cursor strictly between two samples is interpolated; the other cases snap to a
    // sample, which also resets the fraction to 0.
    if (cursorIndex + std::size_t{1} >= n) {
        return SetCursorIndex(cursorIndex);
    }
    if (cursorFraction <= 0.0) {
        return SetCursorIndex(cursorIndex);
    }
    if (cursorFraction >= 1.0) {
        return SetCursorIndex(cursorIndex + 1);
    }
    const SXYZ v0 = SampleVelocity((*trackSamples)[cursorIndex]);
    const SXYZ v1 = SampleVelocity((*trackSamples)[cursorIndex + 1]);
    currentTimeMs = cursorTimeMs;
    // The position is the picked point as given, not one computed on the segment; only the
    // velocity is interpolated.
    currentPos = cursorPick;
    currentVel.Set(v0.x + (v1.x - v0.x) * cursorFraction, v0.y + (v1.y - v0.y) * cursorFraction,
                   v0.z + (v1.z - v0.z) * cursorFraction);
    return cursorIndex;
}

std::uint32_t CGPSTrackRange::FindNearestSample(double x, double y, double z,
                                                double& fraction) const {
    fraction = 0.0;
    const std::size_t n = SampleCount();
    if (n == 0) {
        return 0;
    }
    const SXYZ p{x, y, z};
    const std::size_t last = std::min<std::size_t>(GetLastIndex(), n - 1);
    double best = 1e10;
    std::size_t k = 0;
    for (std::size_t i = first; i <= last; ++i) {
        const SXYZ d = p.Minus(SamplePosition((*trackSamples)[i]));
        const double d2 = d.Dot(d);
        if (d2 < best) {
            best = d2;
            k = i;
        }
    }
    // A zero-length segment gives fraction 0 rather than a division by zero.
    const auto along = [&](std::size_t a, std::size_t b) {
        const SXYZ pa = SamplePosition((*trackSamples)[a]);
        const SXYZ seg = SamplePosition((*trackSamples)[b]).Minus(pa);
        const double len2 = seg.Dot(seg);
        return std::pair{p.Minus(pa).Dot(seg), len2};
    };
    // Take samples at x = 0, 10 and 20. A point at 12 is nearest to sample 1 and lies ahead of it,
    // so the result is index 1, fraction 0.2. A point at 8 lies behind sample 1, so the segment
    // before it is used: index 0, fraction 0.8. A point at 23 gives index 1, fraction 1.3, which
    // MoveToCursor snaps to sample 2.
    if (k + 1 < n) {
        const auto [d, len2] = along(k, k + 1);
        if (d > 0.0) {
            fraction = len2 > 0.0 ? d / len2 : 0.0;
            return static_cast<std::uint32_t>(k);
        }
    }
    if (k > 0) {
        const auto [d, len2] = along(k - 1, k);
        fraction = len2 > 0.0 ? d / len2 : 0.0;
        return static_cast<std::uint32_t>(k - 1);
    }
    return static_cast<std::uint32_t>(k);
}

SXYZ CGPSTrackRange::GetPosition(std::uint32_t index) const {
    const std::size_t n = SampleCount();
    if (n == 0) {
        return {};
    }
    return SamplePosition((*trackSamples)[std::min<std::size_t>(index, n - 1)]);
}
