/*
 * Turns a distance into one mean time offset and applies it to a caller's copy of the lap times,
 * such as LapTimesOf returns. PreviewBeaconShift rejects unusable input before it changes a lap,
 * then moves the starts later or earlier and derives the durations from the moved starts. The move
 * helpers index the first and last lap directly, so they rely on its check for at least two laps.
 */
#include "dialogs/BeaconShiftPreview.h"

#include "data/CTLX.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace dialogs {

namespace {

void MoveStartsLater(std::vector<SLapTimes>& laps, std::int64_t offset, std::int64_t length) {
    const std::size_t n = laps.size();
    laps[0].startMs = 0;
    // Goes upward, so each start is compared with a next one that has not moved yet.
    for (std::size_t i = 1; i + 1 < n; ++i) {
        std::int64_t s = laps[i].startMs;
        // Laps that share a start keep it, so no lap of zero length gets a length.
        if (laps[i].startMs != laps[i + 1].startMs) {
            s += offset;
        }
        laps[i].startMs = static_cast<std::uint32_t>(std::min(s, length));
    }
    laps[n - 1].startMs =
        static_cast<std::uint32_t>(std::min<std::int64_t>(laps[n - 1].startMs + offset, length));
}

void MoveStartsEarlier(std::vector<SLapTimes>& laps, std::int64_t offset) {
    auto moved = [offset](std::uint32_t s) {
        return static_cast<std::int64_t>(s) < offset ? 0U : static_cast<std::uint32_t>(s - offset);
    };
    // Goes downward, so the earlier neighbour still holds its old start; ending at 1 keeps i - 1
    // in range.
    for (std::size_t i = laps.size() - 1; i >= 1; --i) {
        if (laps[i].startMs != laps[i - 1].startMs) {
            laps[i].startMs = moved(laps[i].startMs);
        }
    }
    laps[0].startMs = moved(laps[0].startMs);
}

void RecomputeDurations(std::vector<SLapTimes>& laps, std::int64_t length) {
    for (std::size_t i = 0; i < laps.size(); ++i) {
        // The last lap runs to the end of the test: starts 0, 30500 and 60500 with length 100000
        // give 30500, 30000 and 39500.
        const std::int64_t end = i + 1 < laps.size() ? laps[i + 1].startMs : length;
        laps[i].durationMs =
            static_cast<std::uint32_t>(std::max<std::int64_t>(end - laps[i].startMs, 0));
    }
}

} // namespace

std::vector<SLapTimes> LapTimesOf(const CTLX& test) {
    // A header count above the number of records held must not index past them.
    const int count = std::clamp<int>(test.GetHeader().GetLapCount(), 0,
                                      static_cast<int>(test.GetLapRecords().size()));
    std::vector<SLapTimes> laps;
    laps.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TlxLapRecord& r = test.GetLapRecords()[static_cast<std::size_t>(i)];
        laps.push_back({r.GetStartMs(), r.GetDurationMs()});
    }
    return laps;
}

BeaconCheck PreviewBeaconShift(const CTLX& test, float distanceM, std::vector<SLapTimes>& laps) {
    if (distanceM == 0.0F || !std::isfinite(distanceM) || laps.size() < 2) {
        return BeaconCheck::Nothing;
    }
    if (std::fabs(distanceM) > kMaxBeaconShiftM) {
        return BeaconCheck::TooWide;
    }
    const int count = static_cast<int>(LapTimesOf(test).size());
    std::int64_t sum = 0;
    std::int64_t moving = 0;
    for (int j = 0; j < count; ++j) {
        const std::int32_t g = test.GetTimeToCoverDistance(j, distanceM);
        sum += g;
        moving += g != 0 ? 1 : 0;
    }
    // Capped to 32 bits because starts limited to this length are stored back as 32-bit values.
    const auto length = static_cast<std::int64_t>(std::min<std::uint64_t>(
        test.GetLongestChannelDuration(), std::numeric_limits<std::uint32_t>::max()));
    if (moving == 0 || std::llabs(sum) >= length) {
        return BeaconCheck::Impossible;
    }
    // Laps without an offset stay out of the mean: 400, 0 and 600 give 1000 / 2 = 500. The check
    // above rules out a zero divisor. A mean that truncates to 0 takes the second branch and moves
    // nothing.
    const std::int64_t offset = sum / moving;
    if (offset > 0) {
        MoveStartsLater(laps, offset, length);
    } else {
        MoveStartsEarlier(laps, -offset);
    }
    RecomputeDurations(laps, length);
    return BeaconCheck::Previewed;
}

} // namespace dialogs
