// Time, distance and channel-value lookups of a test, its 100 ms distance table, the lap
// distances and the statistics over a time window.

#include "data/CTLX.h"

#include "channels/CPolyFit.h"
#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "channels/SampleRates.h"
#include "data/ChannelKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Converts between times, distances and channel values by linear interpolation in evenly spaced
// tables: the distance table with an entry per 100 ms, and the samples of a channel at its own
// period. BuildDistanceTable has to fill the first before distances mean anything; it also
// refreshes the lap distances and the visible range. Lookups within a lap add the lap's start and
// then use the same tables. The statistics take their sample range from StatsWindow, and the lap
// variants get their time span from LapWindow. Searches by distance are const but update a
// remembered position and an index kept in the object.
constexpr std::int32_t kFunctionPace = 97;
constexpr std::int32_t kFunctionStep = 98;
// Half a millisecond in seconds. Added to a time, it makes a later cut to whole milliseconds round
// to the nearest one.
constexpr float kHalfMs = 0.0005F;

// Falls back to 32000 for a rate without a positive period. The callers divide by the result
// unchecked, so it must not be 0.
std::uint32_t PeriodOfRate(std::uint16_t rate) {
    std::int16_t p = 32000;
    (void)GetRatePeriod(rate, p);
    return p > 0 ? static_cast<std::uint32_t>(p) : 32000U;
}

// t / p and t % p; times beyond 32 bits divide by the periods of the rate table as constants.
struct SQuotient {
    std::uint64_t q;
    std::uint64_t r;
};

// With the period as a template argument the divisor is a compile-time constant, which compilers
// can turn into a multiplication.
template <std::uint64_t P> SQuotient DivideBy(std::uint64_t t) {
    return {t / P, t % P};
}

// p must not be 0. The quotient is the index of the entry at or before t, and the remainder the
// milliseconds past it: 1234 at a period of 50 gives 24 and 34.
SQuotient DividePeriod(std::uint64_t t, std::uint32_t p) {
    // Times of a test fit 32 bits, whose hardware division is the quickest.
    if (t <= 0xFFFFFFFFU) {
        const auto t32 = static_cast<std::uint32_t>(t);
        const std::uint32_t q = t32 / p;
        return {q, t32 - q * p};
    }
    switch (p) {
    case 1:
        return {t, 0};
    case 2:
        return DivideBy<2>(t);
    case 5:
        return DivideBy<5>(t);
    case 10:
        return DivideBy<10>(t);
    case 20:
        return DivideBy<20>(t);
    case 50:
        return DivideBy<50>(t);
    case 100:
        return DivideBy<100>(t);
    case 125:
        return DivideBy<125>(t);
    case 200:
        return DivideBy<200>(t);
    case 250:
        return DivideBy<250>(t);
    case 500:
        return DivideBy<500>(t);
    case 1000:
        return DivideBy<1000>(t);
    default:
        return {t / p, t % p};
    }
}

// Takes an index round a table of count entries: with 5 entries, 7 gives 2 and -1 gives 4. The
// result -1 means there are no entries.
int Wrap(int i, int count) {
    if (count <= 0) {
        return -1;
    }
    const int m = i % count;
    return m < 0 ? m + count : m;
}

bool IsPaceUnit(const TlxChannelRecord& r) {
    return r.GetUnitText() == "\t02071";
}

} // namespace

// --- Distance table ------------------------------------------------------------------------------

bool CTLX::BuildDistanceTable() {
    // An installed hook takes over the whole build, so the lap distances below are not refreshed
    // here in that case.
    if (m_hooks.buildDistanceTable) {
        return m_hooks.buildDistanceTable(*this);
    }
    // Swapping with an empty vector gives the memory back, which clear would not do. If there is
    // no speed reference the table stays empty and distances read as 0.
    std::vector<float>().swap(m_distanceTable);
    // The index is matched to a table by address and size alone, and a new table could have both
    // in common with the old one, so it is cleared explicitly.
    m_distanceIndex.Clear();
    const int ref = GetSpeedReferenceChannel();
    if (!IsChannel(ref)) {
        return false;
    }
    const TlxChannelRecord& r = m_channels[static_cast<std::size_t>(ref)];
    data::SDistanceInput in;
    in.samples = GetChannelSamples(ref);
    in.periodMs = PeriodOfRate(r.GetRateCode());
    std::int16_t f = 0;
    (void)GetRateFrequency(r.GetRateCode(), f);
    in.frequencyHz = f > 0 ? static_cast<std::uint32_t>(f) : 0U;
    in.logger41 = IsLoggerCode41();
    // The extras may be fewer than the channels, hence the check before reading one.
    in.logger41GpsSpeed = static_cast<std::size_t>(ref) < m_channelExtras.size() &&
                          IsGpsSpeedExtra(m_channelExtras[static_cast<std::size_t>(ref)]);
    const CUnitPreferences* prefs =
        m_unitsManager != nullptr ? m_unitsManager->GetPreferences() : nullptr;
    // The user's preferences come first. Without them the test's own speed factor applies and
    // lengths are not converted.
    in.msPerSpeedUnit = prefs != nullptr ? prefs->m_msPerSpeedUnit : m_speedFactor;
    in.lengthUnitsPerMetre = prefs != nullptr ? prefs->m_lengthUnitsPerMetre : 1.0F;
    if (!data::BuildDistanceTableEntries(in, m_distanceTable)) {
        return false;
    }
    // Needs the finished table, because the lap distances are read from it. The argument sets the
    // visible range back to the whole test.
    RebuildLapDistances(true);
    return true;
}

float CTLX::GetDistanceAtTime(std::uint32_t t) const {
    return DistanceAt(t);
}

// Takes 64 bits because a lap's start plus a time within it can exceed 32. With entries 10, 20,
// 30, 40, a time of 250 ms falls halfway between the third and fourth and gives 35. The indexes
// are limited to the last pair, and a table of one entry gives that entry for any time.
float CTLX::DistanceAt(std::uint64_t t) const {
    const std::size_t n = m_distanceTable.size();
    if (n < 2) {
        return n == 1 ? m_distanceTable[0] : 0.0F;
    }
    const SQuotient k = DivideBy<100>(t);
    const float a = m_distanceTable[static_cast<std::size_t>(std::min<std::uint64_t>(k.q, n - 2))];
    const float b =
        m_distanceTable[static_cast<std::size_t>(std::min<std::uint64_t>(k.q + 1, n - 1))];
    return a + static_cast<float>(k.r) * (b - a) / 100.0F;
}

namespace {

// The bisection that picks the pair of entries around d: lower 1, upper N - 1; it stops at the
// first middle whose pair holds d, or when the middle meets either end.
std::int64_t BisectPair(const float* e, std::int64_t n, float d) {
    std::int64_t lower = 1;
    std::int64_t upper = n - 1;
    std::int64_t mid = 1;
    while (upper >= lower) {
        mid = (lower + upper) / 2;
        // Meeting lower has to stop the search, because setting lower to mid no longer shrinks a
        // range of two. For 25 in 0, 10, 20, 30, 40 the middle goes from 2 to 3, whose pair 20 and
        // 30 holds it, and the result is 2.
        if ((e[mid - 1] <= d && d <= e[mid]) || mid == lower || mid == upper) {
            break;
        }
        if (d < e[mid - 1]) {
            upper = mid - 1;
        } else if (d > e[mid]) {
            lower = mid;
        } else {
            break; // unordered entries: no side to go to
        }
    }
    // Gives the lower index of the pair. If d lies above the middle entry, the pair starts at the
    // middle itself.
    return d <= e[mid] ? mid - 1 : mid;
}

// The first index whose entry is not below d (n when none), without branches on the entries.
std::int64_t FirstNotBelow(const float* e, std::int64_t n, float d) {
    // n must be at least 1, since the last step reads an entry. The answer stays between lo and lo
    // + len throughout. For 15 in 0, 10, 20, 30 the first step moves lo to 2, the second leaves it
    // there, and the result is 2.
    std::int64_t lo = 0;
    std::int64_t len = n;
    while (len > 1) {
        const std::int64_t half = len / 2;
        // Both entries the next step may compare, fetched while this one compares.
        __builtin_prefetch(e + lo + half / 2);
        __builtin_prefetch(e + lo + half + half / 2);
        // A mask, not a branch: the comparison's outcome is as good as random.
        lo += half & -static_cast<std::int64_t>(e[lo + half - 1] < d);
        len -= half;
    }
    // One entry is left uncompared; if even that is below d, the answer is one further, which is n
    // at the end of the table.
    return lo + (e[lo] < d ? 1 : 0);
}

} // namespace

// Builds the index at the first search and again when the table has moved or changed size. A
// negative result means the index gives no answer and the caller has to search itself.
std::int64_t CTLX::FindInDistanceIndex(float d) const {
    const float* e = m_distanceTable.data();
    const std::size_t n = m_distanceTable.size();
    if (!m_distanceIndex.IsFor(e, n)) {
        m_distanceIndex.Build(e, n);
    }
    return m_distanceIndex.Find(e, n, d);
}

std::int64_t CTLX::FirstDistanceNotBelow(float d) const {
    const std::int64_t k = FindInDistanceIndex(d);
    return k >= 0 ? k
                  : FirstNotBelow(m_distanceTable.data(),
                                  static_cast<std::int64_t>(m_distanceTable.size()), d);
}

// The reverse of DistanceAt, rounded to whole milliseconds. With entries 0, 10, 20, 30, a distance
// of 25 has its first entry not below it at index 3, so the pair starts at 2 and the result is 250
// ms. A table of fewer than two entries and a distance that is not a number give 0.
std::uint32_t CTLX::GetTimeAtDistance(float d) const {
    const std::size_t count = m_distanceTable.size();
    if (count < 2 || std::isnan(d)) {
        return 0;
    }
    const float* e = m_distanceTable.data();
    const auto n = static_cast<std::int64_t>(count);
    // The table never falls, so the bisection ends on the pair that holds d: the entry before
    // the first one not below d (at the ends, the first or the last pair). Only when d equals an
    // entry may several pairs hold it, and the bisection's own path decides.
    std::int64_t i = 0;
    // Plots ask for distances in order: the previous answer's pair is tried first.
    std::int64_t k = m_distanceHint;
    // The remembered position is checked against the current entries, so one left from another
    // table merely costs a new search. The comparison is strict because a distance equal to an
    // entry must go through the bisection.
    if (n < 3 || k < 1 || k >= n || !(e[k - 1] < d && d < e[k])) {
        k = n >= 3 ? FirstDistanceNotBelow(d) : 0;
        m_distanceHint = k;
    }
    if (n >= 3 && (k == n || e[k] != d)) {
        // A distance before the first entry gives k = 0 and one past the last gives k = n; the
        // limits turn these into the first and the last pair.
        i = std::clamp<std::int64_t>(k - 1, 0, n - 2);
    } else {
        i = BisectPair(e, n, d);
    }
    const float a = e[std::min(i, n - 2)];
    const float b = e[std::min(i + 1, n - 1)];
    // A flat pair, where no distance was covered, would divide by zero; the time of its first
    // entry is used.
    if (a == b) {
        return data::SaturateToU32(static_cast<double>(i) * 100.0);
    }
    const float fraction = (d - a) * 100.0F / (b - a);
    // Adding a half before cutting off the fraction rounds a positive time to the nearest
    // millisecond.
    return data::SaturateToU32(
        std::trunc(static_cast<double>(i) * 100.0 + static_cast<double>(fraction) + 0.5));
}

// Refreshes the stored start, duration and distances of the laps from m_laps and the distance
// table, so it has to run again after either changes. The full range ends with the last lap, not
// with the table.
void CTLX::RebuildLapDistances(bool reset) {
    const std::size_t laps = m_laps.size();
    if (m_lapDistances.size() != laps) {
        m_lapDistances.assign(laps, LapDistanceEntry{});
    }
    for (std::size_t i = 0; i < laps; ++i) {
        LapDistanceEntry& e = m_lapDistances[i];
        e.startMs = m_laps[i].GetStartMs();
        e.durationMs = m_laps[i].GetDurationMs();
        e.startDistance = DistanceAt(e.startMs);
        // The end is added up in 64 bits, since start plus duration can exceed 32.
        e.length = DistanceAt(std::uint64_t{e.startMs} + e.durationMs) - e.startDistance;
    }
    m_fullStartMs = 0;
    m_fullStartDistance = 0.0F;
    if (laps > 0) {
        const LapDistanceEntry& last = m_lapDistances.back();
        m_fullEndMs = data::SaturateToU32(static_cast<double>(last.startMs) + last.durationMs);
        m_fullEndDistance = last.startDistance + last.length;
    } else {
        m_fullEndMs = 0;
        m_fullEndDistance = 0.0F;
    }
    if (reset) {
        m_rangeStartMs = m_fullStartMs;
        m_rangeEndMs = m_fullEndMs;
        m_rangeStartDistance = m_fullStartDistance;
        m_rangeEndDistance = m_fullEndDistance;
        return;
    }
    // Without a reset the user's range survives and is merely cut back to the new totals; it does
    // not grow with them.
    m_rangeEndMs = std::min(m_rangeEndMs, m_fullEndMs);
    m_rangeStartDistance = std::max(m_rangeStartDistance, 0.0F);
    m_rangeEndDistance = std::min(m_rangeEndDistance, m_fullEndDistance);
}

// --- Laps ---------------------------------------------------------------------------------------

bool CTLX::IsLap(int lap) const {
    // Both the header's count and the table itself must hold the lap, as the two can differ. The
    // lookups below rely on this before they index m_laps.
    return lap >= 0 && lap < m_header.GetLapCount() &&
           static_cast<std::size_t>(lap) < m_laps.size();
}

bool CTLX::GetLapStartTime(int lap, std::uint32_t& time) const {
    if (!IsLap(lap)) {
        return false;
    }
    time = m_laps[static_cast<std::size_t>(lap)].GetStartMs();
    return true;
}

float CTLX::GetLapStartDistance(int lap) const {
    return IsLap(lap) ? DistanceAt(m_laps[static_cast<std::size_t>(lap)].GetStartMs()) : 0.0F;
}

float CTLX::GetLapLength(int lap) const {
    if (!IsLap(lap)) {
        return 0.0F;
    }
    const TlxLapRecord& r = m_laps[static_cast<std::size_t>(lap)];
    return DistanceAt(std::uint64_t{r.GetStartMs()} + r.GetDurationMs()) -
           DistanceAt(r.GetStartMs());
}

// Here t counts from the lap's start, and the distance is as measured, without fitting it to the
// reference track length.
float CTLX::GetLapDistanceAtTimeUnscaled(int lap, std::uint32_t t) const {
    if (!IsLap(lap)) {
        return 0.0F;
    }
    const std::uint64_t start = m_laps[static_cast<std::size_t>(lap)].GetStartMs();
    return DistanceAt(start + t) - DistanceAt(start);
}

// With a reference track length set, the distance is stretched so that the whole lap measures
// exactly that: 2550 of a measured 5100 at a reference of 5000 gives 2500. Without one, it equals
// the unscaled distance.
float CTLX::GetLapDistanceAtTime(std::uint32_t t, int lap) const {
    if (!IsLap(lap)) {
        return 0.0F;
    }
    const TlxLapRecord& r = m_laps[static_cast<std::size_t>(lap)];
    const std::uint64_t start = r.GetStartMs();
    const float s0 = DistanceAt(start);
    float u = DistanceAt(start + t) - s0;
    const float ref = m_referenceTrackLength;
    if (ref > 0.0F) {
        const float measured = DistanceAt(start + r.GetDurationMs()) - s0;
        u = measured != 0.0F ? u * ref / measured : 0.0F;
        // Written as a negation so that a result that is not a number also becomes the reference
        // length, besides times past the lap's end.
        if (!(u < ref)) {
            u = ref;
        }
    }
    return u;
}

// Uses the stored lap distances instead of m_laps, so RebuildLapDistances must have run since the
// laps last changed.
float CTLX::GetLapDistanceFromEntry(std::uint32_t t, int lap) const {
    if (lap < 0 || static_cast<std::size_t>(lap) >= m_lapDistances.size()) {
        return 0.0F;
    }
    const LapDistanceEntry& e = m_lapDistances[static_cast<std::size_t>(lap)];
    // The last millisecond counted is one before the lap's end, which already belongs to the next
    // lap: a lap of 90000 ms reads up to 89999.
    const std::uint32_t limit = e.durationMs > 0 ? e.durationMs - 1 : 0;
    return DistanceAt(std::uint64_t{e.startMs} + std::min(t, limit)) - e.startDistance;
}

// Gives milliseconds from the lap's start, rounded to the nearest. It looks for the pair of
// entries around the distance within the lap's own part of the table and interpolates between
// them.
std::int32_t CTLX::GetTimeAtLapDistance(float d, int lap) const {
    const std::size_t count = m_distanceTable.size();
    if (count < 2 || !IsLap(lap)) {
        return 0;
    }
    const TlxLapRecord& r = m_laps[static_cast<std::size_t>(lap)];
    const std::uint64_t start = r.GetStartMs();
    const std::uint64_t duration = r.GetDurationMs();
    const float e0 = DistanceAt(start);
    if (m_referenceTrackLength > 0.0F) {
        // Turns a distance on the reference track back into a measured one, the reverse of
        // GetLapDistanceAtTime: 2500 at a reference of 5000 and a measured 5100 becomes 2550.
        d = d * (DistanceAt(start + duration) - e0) / m_referenceTrackLength;
    }
    const float target = d + e0;
    const float* e = m_distanceTable.data();
    const std::uint64_t last = count - 1;
    // The entry at or before the lap's start. A start between two entries is made up for at the
    // end, where the exact start is subtracted.
    const std::uint64_t b = start / 100;
    // Entries past the table's end read as its last one.
    auto entry = [&](std::uint64_t k) { return e[std::min(b + k, last)]; };
    // The walk k = 1, 2, ... stops at the first k whose k x 100 is not below the duration or
    // whose entry is not below the target; the entries never fall, so a binary search over the
    // steps before the duration's end finds the same k.
    // The first k in 1 .. steps - 1 whose entry is not below the target, else steps: a
    // branch-free lower bound over steps - 1 entries.
    const std::uint64_t steps = duration <= 100 ? 1 : (duration + 99) / 100;
    // The search begins at step 1, so that the pair found cannot start before entry b. A lap of
    // 250 ms has 3 steps, and 3 is the answer when steps 1 and 2 are below the target.
    std::uint64_t base = 1;
    std::uint64_t len = steps - 1;
    // With the index of the whole table, the first entry not below the target, taken into the
    // lap's steps, is that k: the entries before it are below, and past the table's end none is.
    if (len > 0 && !std::isnan(target)) {
        const std::int64_t k = FindInDistanceIndex(target);
        if (k >= 0) {
            const std::uint64_t uk = static_cast<std::uint64_t>(k);
            // Changes an index in the whole table into a step of this lap. With b = 10 and a first
            // entry not below the target at 13, the step is 3; an index at or before b gives 1,
            // and no such entry gives the last step.
            base = uk == count ? steps : uk <= b ? 1 : std::min<std::uint64_t>(uk - b, steps);
            len = 0;
        }
    }
    // Reached with work left when the index gave no answer or the target is not a number. In the
    // latter case the comparison is false each time and the first step remains.
    while (len > 0) {
        const std::uint64_t half = len / 2;
        __builtin_prefetch(e + std::min(b + base + half / 2, last));
        __builtin_prefetch(e + std::min(b + base + half + 1 + (len - half - 1) / 2, last));
        const bool below = entry(base + half) < target;
        base = below ? base + half + 1 : base;
        len = below ? len - half - 1 : half;
    }
    // The lower entry of the pair: b = 10 and step 3 give the entries 12 and 13.
    const std::uint64_t i = b + base - 1;
    const float a = e[std::min(i, count - 2)];
    const float c = e[std::min(i + 1, count - 1)];
    const double fraction =
        c != a ? std::floor(static_cast<double>((target - a) * 100.0F / (c - a)) + 0.5) : 0.0;
    // With a start at 1050 ms, entry 12 and a fraction of 40 ms, the time is 1240 - 1050 = 190 ms.
    // A target before the lap's start can make this negative.
    const double result = fraction + static_cast<double>(i) * 100.0 - static_cast<double>(start);
    // Converting a value that is not a number or out of range to an integer is undefined, so both
    // cases are dealt with first.
    return static_cast<std::int32_t>(
        std::clamp(std::isnan(result) ? 0.0 : result, -2147483648.0, 2147483647.0));
}

// Scales the measured time to the lap's official time, so that the two agree at the finish: 45000
// ms in a lap measured at 90000 with an official 90100 becomes 45050.
float CTLX::GetLapTimeAtDistance(float d, int lap) const {
    if (!IsLap(lap) || m_distanceTable.empty()) {
        return 0.0F;
    }
    d = std::clamp(d, 0.0F, std::max(m_referenceTrackLength, 0.0F));
    const TlxLapRecord& r = m_laps[static_cast<std::size_t>(lap)];
    // The duration is the divisor below.
    if (r.GetDurationMs() == 0) {
        return 0.0F;
    }
    return static_cast<float>(GetTimeAtLapDistance(d, lap)) *
           static_cast<float>(r.GetOfficialMs()) / static_cast<float>(r.GetDurationMs());
}

// Negative when d2 lies before d1. Both times carry the official scaling, so adjoining sections
// add up to the official time between their outer ends.
float CTLX::GetLapTimeBetweenDistances(float d1, float d2, int lap) const {
    return GetLapTimeAtDistance(d2, lap) - GetLapTimeAtDistance(d1, lap);
}

float CTLX::GetTotalDistance() const {
    if (m_lapDistances.empty()) {
        return 0.0F;
    }
    return m_lapDistances.back().startDistance + m_lapDistances.back().length;
}

// The sum is formed as a double, because start plus duration could wrap in 32 bits. It relies on
// the stored lap distances and gives 0 before they are built.
std::uint32_t CTLX::GetTotalTime() const {
    if (m_lapDistances.empty()) {
        return 0;
    }
    return data::SaturateToU32(static_cast<double>(m_lapDistances.back().startMs) +
                               m_lapDistances.back().durationMs);
}

// Appends to the list without clearing it. Kind 8 belongs here although IsLapComplete rejects it,
// since its lap ends at a marker as well.
void CTLX::GetMarkerLapEndTimes(std::vector<std::uint32_t>& list) const {
    for (const TlxLapRecord& r : m_laps) {
        if (r.GetKind() == 1 || r.GetKind() == 8) {
            list.push_back(
                data::SaturateToU32(static_cast<double>(r.GetStartMs()) + r.GetDurationMs()));
        }
    }
}

// Appends a first start of 0 even when there are no laps. Two laps of 60000 and 50000 ms followed
// by one of another run give 0 and 110000.
void CTLX::GetRunStartTimes(std::vector<std::uint32_t>& starts) const {
    starts.push_back(0);
    std::uint64_t sum = 0;
    // Comparing i + 1 with the size avoids size - 1, which would wrap for an empty table.
    for (std::size_t i = 0; i + 1 < m_laps.size(); ++i) {
        sum += m_laps[i].GetDurationMs();
        if (m_laps[i + 1].GetRunNumber() != m_laps[i].GetRunNumber()) {
            starts.push_back(data::SaturateToU32(static_cast<double>(sum)));
        }
    }
}

// --- Channel values ------------------------------------------------------------------------------

float CTLX::ValueAt(int n, std::uint64_t t) const {
    // The hot lookup of the views: the channel's samples and period straight from the tables.
    const auto i = static_cast<std::size_t>(n);
    if (n < 0 || n >= GetChannelCount() || i >= m_channels.size() || i >= m_floatOffsets.size()) {
        return 0.0F;
    }
    const std::size_t off = m_floatOffsets[i];
    const std::size_t size = m_floatBlock.size();
    // The samples of a channel sit at an offset in one shared block, so the count is cut to what
    // the block really holds. Interpolation needs two samples; with fewer the value is 0.
    const std::size_t count =
        off < size ? std::min<std::size_t>(m_channels[i].GetSampleCount(), size - off) : 0;
    if (count < 2) {
        return 0.0F;
    }
    const float* s = m_floatBlock.data() + off;
    // The stored period saves a lookup in the rate table; a missing or zero entry falls back to
    // the channel's rate code.
    std::uint32_t p = i < m_timing.size() ? m_timing[i].periodMs : 0U;
    if (p == 0) {
        p = PeriodOfRate(m_channels[i].GetRateCode());
    }
    // At a period of 20 ms, a time of 50 gives sample 2 with 10 ms over, halfway to sample 3. As
    // in DistanceAt, the indexes are held to the last pair.
    const SQuotient q = DividePeriod(t, p);
    const float a = s[static_cast<std::size_t>(std::min<std::uint64_t>(q.q, count - 2))];
    const float b = s[static_cast<std::size_t>(std::min<std::uint64_t>(q.q + 1, count - 1))];
    return a + static_cast<float>(q.r) * (b - a) / static_cast<float>(p);
}

float CTLX::GetChannelValueAtTime(int n, std::uint32_t t) const {
    return ValueAt(n, t);
}

float CTLX::GetChannelValueAtLapTime(int n, int lap, std::uint32_t t) const {
    if (!IsLap(lap)) {
        return 0.0F;
    }
    return ValueAt(n, std::uint64_t{m_laps[static_cast<std::size_t>(lap)].GetStartMs()} + t);
}

// Goes through a time in whole milliseconds, so the accuracy in distance depends on the speed at
// that point.
float CTLX::GetChannelValueAtDistance(int n, float d) const {
    if (m_distanceTable.empty()) {
        return 0.0F;
    }
    return ValueAt(n, GetTimeAtDistance(d));
}

// The distance follows the reference track length if one is set, because GetTimeAtLapDistance
// converts it.
float CTLX::GetChannelValueAtLapDistance(int n, int lap, float d) const {
    if (m_distanceTable.empty() || !IsChannel(n) || !IsLap(lap)) {
        return 0.0F;
    }
    const std::int64_t t = GetTimeAtLapDistance(d, lap);
    // Added with a sign, since the time within the lap can be negative; before the start of the
    // test it is taken as 0.
    const std::int64_t at = std::int64_t{m_laps[static_cast<std::size_t>(lap)].GetStartMs()} + t;
    return ValueAt(n, static_cast<std::uint64_t>(std::max<std::int64_t>(at, 0)));
}

// Gives the sample at or before the time, without interpolation and without a copy, so the pointer
// lasts as long as the channel's samples stay in place. A time past the last sample gives null.
const float* CTLX::GetChannelSampleAddress(int n, int lap, std::uint32_t t) const {
    if (!IsChannel(n) || !IsLap(lap)) {
        return nullptr;
    }
    std::span<const float> s = GetChannelSamples(n);
    const std::uint32_t p = PeriodOfRate(m_channels[static_cast<std::size_t>(n)].GetRateCode());
    const std::uint64_t index =
        DividePeriod(std::uint64_t{t} + m_laps[static_cast<std::size_t>(lap)].GetStartMs(), p).q;
    return index < s.size() ? s.data() + index : nullptr;
}

float CTLX::GetScaledChannelSample(int n, int lap, std::uint32_t t, int k) const {
    if (!IsChannel(n) || !IsLap(lap)) {
        return 0.0F;
    }
    std::span<const float> s = GetChannelSamples(n);
    const std::uint32_t p = PeriodOfRate(m_channels[static_cast<std::size_t>(n)].GetRateCode());
    // The lap's start and t are each cut to whole samples before they are added: at a period of
    // 10, 15 and 15 give 1 + 1 = 2, not 3. k then shifts the result by whole samples and may be
    // negative.
    const std::int64_t index =
        static_cast<std::int64_t>(DividePeriod(t, p).q) +
        static_cast<std::int64_t>(
            DividePeriod(m_laps[static_cast<std::size_t>(lap)].GetStartMs(), p).q) +
        k;
    if (index < 0 || static_cast<std::uint64_t>(index) >= s.size()) {
        return 0.0F;
    }
    return s[static_cast<std::size_t>(index)] * m_speedFactor;
}

// first is a sample index, while q is the wanted period in milliseconds. Places in values that the
// channel cannot fill stay 0.
void CTLX::ResampleChannel(int n, std::uint32_t first, std::uint32_t q,
                           std::span<float> values) const {
    std::fill(values.begin(), values.end(), 0.0F);
    if (!IsChannel(n) || q == 0) {
        return;
    }
    // A private copy: the caller may be refilling the channel's own samples.
    const std::span<const float> own = GetChannelSamples(n);
    const std::vector<float> s(own.begin(), own.end());
    const std::uint64_t count = s.size();
    const std::uint64_t p = PeriodOfRate(m_channels[static_cast<std::size_t>(n)].GetRateCode());
    if (first >= count) {
        return;
    }
    // The number of values the remaining samples can supply: 100 samples of 10 ms fill 50 places
    // at 20 ms. The smaller of this and the room in values is written.
    const double span = static_cast<double>(count - first) * static_cast<double>(p) / q;
    const std::uint64_t fit = static_cast<std::uint64_t>(std::floor(span + 0.5));
    const std::size_t out = static_cast<std::size_t>(std::min<std::uint64_t>(values.size(), fit));
    // With equal periods the samples are copied exactly, which also works for a single sample.
    if (q == p) {
        std::copy_n(s.begin() + static_cast<std::ptrdiff_t>(first),
                    std::min<std::uint64_t>(out, count - first), values.begin());
        return;
    }
    if (count < 2) {
        return;
    }
    for (std::size_t i = 0; i < out; ++i) {
        const std::uint64_t t = std::uint64_t{first} * p + std::uint64_t{i} * q;
        // The time of the sample at or before t, but no later than the second to last. Past the
        // last sample the slope of the last pair is therefore carried on: with 5 samples of 10 ms,
        // a time of 45 takes 30 as its base and adds one and a half steps. It cannot exceed t, so
        // the unsigned difference below does not wrap.
        const std::uint64_t m = std::min(p * (t / p), p * (count - 2));
        const std::uint64_t mi = m / p;
        const float a = s[static_cast<std::size_t>(std::min(mi, count - 2))];
        const float b = s[static_cast<std::size_t>(std::min(mi + 1, count - 1))];
        values[i] = a + (b - a) * static_cast<float>(t - m) / static_cast<float>(p);
    }
}

// --- Statistics ----------------------------------------------------------------------------------

bool CTLX::StatsWindow(int& n, std::uint32_t start, std::uint32_t length, SWindow& w) const {
    // The common gate of the statistics: the samples have to be loaded, and the channel needs at
    // least two of them.
    if (m_samplesLoaded != 1) {
        return false;
    }
    // The caller's n is replaced by the wrapped index, so -1 selects the last channel and later
    // lookups can use n directly.
    n = Wrap(n, std::min(GetChannelCount(), TableChannels()));
    if (n < 0) {
        return false;
    }
    w.samples = GetChannelSamples(n);
    const std::int64_t count = static_cast<std::int64_t>(w.samples.size());
    if (count < 2) {
        return false;
    }
    w.period = PeriodOfRate(m_channels[static_cast<std::size_t>(n)].GetRateCode());
    w.first = std::min<std::int64_t>(start / w.period, count - 2);
    // The end is inclusive, so a window holds one sample more than length divided by the period.
    // At 10 ms, a start of 1005 and a length of 100 give the samples 100 to 110, eleven in all.
    w.last = std::min<std::int64_t>(w.first + length / w.period, count - 1);
    return true;
}

bool CTLX::GetChannelRange(int n, std::uint32_t start, std::uint32_t length, float& out) const {
    out = 0.0F;
    SWindow w;
    if (!StatsWindow(n, start, length, w)) {
        return false;
    }
    // The starting values lie at opposite extremes so that the first ordinary sample replaces
    // both. Samples that are not numbers fail both comparisons and are passed over.
    float lo = data::kStatsStart;
    float hi = -data::kStatsStart;
    for (std::int64_t i = w.first; i <= w.last; ++i) {
        const float v = w.samples[static_cast<std::size_t>(i)];
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
    }
    out = hi - lo;
    return true;
}

bool CTLX::GetChannelIntegral(int n, std::uint32_t start, std::uint32_t length, float& out) const {
    out = 0.0F;
    SWindow w;
    if (!StatsWindow(n, start, length, w)) {
        return false;
    }
    double sum = 0.0;
    for (std::int64_t i = w.first; i <= w.last; ++i) {
        sum += w.samples[static_cast<std::size_t>(i)];
    }
    // Each sample stands for one period, and the division by 1000 turns milliseconds into seconds:
    // ten samples of 2 at 100 ms give 2.0. The sum is a double so that long windows do not lose
    // small values.
    out = static_cast<float>(sum * w.period / 1000.0);
    return true;
}

// Negative samples count with their size instead of cancelling positive ones.
bool CTLX::GetChannelAbsIntegral(int n, std::uint32_t start, std::uint32_t length,
                                 float& out) const {
    out = 0.0F;
    SWindow w;
    if (!StatsWindow(n, start, length, w)) {
        return false;
    }
    double sum = 0.0;
    for (std::int64_t i = w.first; i <= w.last; ++i) {
        sum += std::fabs(w.samples[static_cast<std::size_t>(i)]);
    }
    out = static_cast<float>(sum * w.period / 1000.0);
    return true;
}

// Reads the nearest end for an index outside the table, so windows reaching past it need no check
// of their own.
float CTLX::EntryAt(std::int64_t index) const {
    if (m_distanceTable.empty()) {
        return 0.0F;
    }
    const auto last = static_cast<std::int64_t>(m_distanceTable.size()) - 1;
    return m_distanceTable[static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, last))];
}

// Finds the other channel's sample at the same moment: sample 30 at 10 ms is sample 15 at 20 ms.
// The earlier sample is taken without interpolation, and a channel that has already ended gives 0.
float CTLX::OtherValueAt(int other, std::int64_t i, std::uint32_t period) const {
    if (!IsChannel(other)) {
        return 0.0F;
    }
    std::span<const float> s = GetChannelSamples(other);
    const std::uint64_t po =
        PeriodOfRate(m_channels[static_cast<std::size_t>(other)].GetRateCode());
    const std::uint64_t j = static_cast<std::uint64_t>(i) * period / po;
    return j < s.size() ? s[static_cast<std::size_t>(j)] : 0.0F;
}

// Finds the first sample with the extreme value and reports its time and distance from base, or
// from the window's start when base is 0. The outputs are written even when the result is false.
bool CTLX::Extreme(bool maximum, int n, int other, std::uint32_t start, std::uint32_t length,
                   float& value, float& otherValue, float& timeS, float& distance,
                   std::uint32_t base) const {
    // Kept because timeS is both input and output: it is cleared next, yet still needed when
    // nothing is found and there is no distance table.
    const float callerTime = timeS;
    value = 0.0F;
    otherValue = 0.0F;
    distance = 0.0F;
    timeS = 0.0F;
    SWindow w;
    if (!StatsWindow(n, start, length, w)) {
        return false;
    }
    const TlxChannelRecord& r = m_channels[static_cast<std::size_t>(n)];
    const auto count = static_cast<std::int64_t>(w.samples.size());
    std::int64_t last = w.last;
    // For this logger the minimum leaves out the channel's very last sample; the maximum still
    // includes it.
    if (!maximum && IsLoggerCode41() && last == count - 1) {
        last = count - 2;
    }
    const std::int64_t c = base != 0 ? std::min<std::int64_t>(base / w.period, count - 2) : w.first;
    const std::int32_t function =
        static_cast<std::size_t>(n) < m_channelExtras.size()
            ? m_channelExtras[static_cast<std::size_t>(n)].GetSensorFunction()
            : 0;
    const std::string name = r.GetName();
    const bool pace = IsPaceUnit(r) && (function == kFunctionPace || name == "Speed");
    const bool step = !pace && (function == kFunctionStep || name == "Step_Time");
    std::int64_t found = -1;
    float best = 0.0F;
    for (std::int64_t i = w.first; i <= last; ++i) {
        const float v = w.samples[static_cast<std::size_t>(i)];
        bool beats = false;
        // Until a first sample is accepted, the bounds are the widest possible. For a pace the
        // order is reversed, as a smaller value is faster: of 0, 4 and 5, the maximum is 4 and the
        // minimum 5.
        const float low = found < 0 ? -data::kStatsStart : best;
        const float high = found < 0 ? data::kStatsStart : best;
        if (pace) {
            // The fastest pace is the largest value below 60 / 1.8, the slowest the smallest one
            // above 0.
            beats = maximum ? (v > 0.0F && v < high) : (v < data::kPaceLimit && v > low);
        } else if (maximum && step) {
            // Values at or above the step limit are ignored in the maximum, so a window with
            // nothing else finds no sample.
            beats = v < data::kStepLimit && v > low;
        } else if (maximum) {
            beats = v > (found < 0 ? -data::kStatsStart : best);
        } else {
            beats = v < (found < 0 ? data::kStatsStart : best);
        }
        if (beats) {
            best = v;
            found = i;
        }
    }
    const bool table = !m_distanceTable.empty();
    const std::int64_t p = w.period;
    // Without a match the position of the window's start is still reported, relative to base if
    // one was given.
    if (found < 0) {
        if (table && base != 0) {
            distance = EntryAt(p * w.first / 100) - EntryAt(p * c / 100);
            timeS = static_cast<float>(w.first - c) * static_cast<float>(p) / 1000.0F + kHalfMs;
        } else if (table) {
            timeS = kHalfMs;
        } else {
            distance = -1.0F;
            // The caller's time is in milliseconds here and is handed back in seconds.
            timeS = std::trunc(callerTime) / 1000.0F + kHalfMs;
        }
        return false;
    }
    // Converted after the search, since the comparisons need the plain decimal values.
    value = pace ? DecimalToSexagesimal(best, 1) : best;
    otherValue = OtherValueAt(other, found, w.period);
    // Negative when the sample lies before base. With sample 150, base sample 100 and a period of
    // 20 ms the result is 1 second plus the half millisecond.
    timeS = static_cast<float>(found - c) * static_cast<float>(p) / 1000.0F + kHalfMs;
    // p times the index is a time in milliseconds, and each table entry covers 100 of them: sample
    // 150 at 20 ms reads entry 30. A distance of -1 says there is no table.
    distance = table ? EntryAt(p * found / 100) - EntryAt(p * c / 100) : -1.0F;
    return true;
}

bool CTLX::GetChannelMinimum(int n, int other, std::uint32_t start, std::uint32_t length,
                             float& value, float& otherValue, float& timeS, float& distance,
                             std::uint32_t base) const {
    return Extreme(false, n, other, start, length, value, otherValue, timeS, distance, base);
}

bool CTLX::GetChannelMaximum(int n, int other, std::uint32_t start, std::uint32_t length,
                             float& value, float& otherValue, float& timeS, float& distance,
                             std::uint32_t base) const {
    return Extreme(true, n, other, start, length, value, otherValue, timeS, distance, base);
}

// Most channels get the mean of their samples. Speed and pace channels get distance covered
// divided by time instead, which weights them correctly over the distance.
bool CTLX::GetChannelAverage(int n, std::uint32_t start, std::uint32_t length, float& out) const {
    out = 0.0F;
    SWindow w;
    if (!StatsWindow(n, start, length, w)) {
        return false;
    }
    const TlxChannelRecord& r = m_channels[static_cast<std::size_t>(n)];
    const std::int32_t function =
        static_cast<std::size_t>(n) < m_channelExtras.size()
            ? m_channelExtras[static_cast<std::size_t>(n)].GetSensorFunction()
            : 0;
    const std::string name = r.GetName();
    // The function or the name is enough here, whatever the unit; the unit matters later, for the
    // conversion to a pace.
    if (function != kFunctionPace && name != "Speed") {
        const bool step = function == kFunctionStep || name == "Step_Time";
        double mean = 0.0;
        double k = 0.0;
        for (std::int64_t i = w.first; i <= w.last; ++i) {
            float v = w.samples[static_cast<std::size_t>(i)];
            // Such a sample counts as 0 but still adds to the divisor, so it lowers the average.
            if (step && !(v < data::kStepLimit)) {
                v = 0.0F;
            }
            // A running mean, with k the number of samples so far: a mean of 2 after three samples
            // and a new value of 6 give (6 + 6) / 4 = 3.
            mean = (mean * k + v) / (k + 1.0);
            k += 1.0;
        }
        out = static_cast<float>(mean);
        return true;
    }
    // Reports success with a value of 0 when no distance is available or the window is not longer
    // than one second.
    if (m_distanceTable.size() < 2 || length <= 1000) {
        return true;
    }
    const std::int64_t p = w.period;
    const float covered = EntryAt(p * w.last / 100) - EntryAt(p * w.first / 100);
    // Uses whole seconds, so 90500 ms counts as 90.
    float v = covered / static_cast<float>(length / 1000);
    if (IsPaceUnit(r)) {
        // Turns metres per second into minutes per kilometre: 4 gives 1 / 0.24, about 4.17. Next
        // to no movement gives 0 instead of a huge pace.
        v = v > 0.001F ? 1.0F / (v * 0.06F) : 0.0F;
        v = DecimalToSexagesimal(v, 1);
    }
    out = v;
    return true;
}

// Lists the samples at which the channel's value changes. It is all or nothing: if either limit is
// exceeded, both lists come back empty, so an empty result can also mean too many changes.
void CTLX::CollectChannelChanges(int n, int other, std::uint32_t start, std::uint32_t length,
                                 int maxValues, int maxDistinct, std::vector<Valore>& list,
                                 std::vector<Valore>& otherList, std::uint32_t base) const {
    list.clear();
    otherList.clear();
    SWindow w;
    if (!StatsWindow(n, start, length, w)) {
        return;
    }
    const auto count = static_cast<std::int64_t>(w.samples.size());
    const std::int64_t c = base != 0 ? std::min<std::int64_t>(base / w.period, count - 2) : w.first;
    const std::int64_t p = w.period;
    const bool table = !m_distanceTable.empty();
    std::vector<float> distinct;
    // The first value is just the starting point for comparison and is not listed itself.
    float previous = w.samples[static_cast<std::size_t>(w.first)];
    for (std::int64_t i = w.first + 1; i <= w.last; ++i) {
        const float v = w.samples[static_cast<std::size_t>(i)];
        if (v == previous) {
            continue;
        }
        previous = v;
        Valore val;
        val.value = v;
        const float time = static_cast<float>(i - c) * static_cast<float>(p) / 1000.0F + kHalfMs;
        if (table) {
            val.distance = EntryAt(p * i / 100);
            // While the table still reads 0 the entry keeps distance 0 and gets the half
            // millisecond as its time.
            if (val.distance > 0.0F) {
                val.distance -= EntryAt(p * c / 100);
                val.timeS = time;
            } else {
                val.timeS = kHalfMs;
            }
        } else {
            val.distance = -1.0F;
            val.timeS = time;
        }
        // One entry for each change, so both lists share an index. Without a valid other channel,
        // otherList stays empty.
        if (IsChannel(other)) {
            Valore o;
            o.value = OtherValueAt(other, i, w.period);
            otherList.push_back(o);
        }
        list.push_back(val);
        if (std::find(distinct.begin(), distinct.end(), v) == distinct.end()) {
            distinct.push_back(v);
        }
        // Tested after adding, so a list of exactly maxValues is kept and one more empties it. A
        // negative limit is raised to 0 first, because the conversion to unsigned would make it
        // huge.
        if (list.size() > static_cast<std::size_t>(std::max(maxValues, 0)) ||
            distinct.size() > static_cast<std::size_t>(std::max(maxDistinct, 0))) {
            list.clear();
            otherList.clear();
            return;
        }
    }
}

// Wraps the lap as StatsWindow does the channel and hands the wrapped index back. start and length
// stay untouched when there are no laps.
bool CTLX::LapWindow(int& lap, std::uint32_t& start, std::uint32_t& length) const {
    lap = Wrap(lap, static_cast<int>(m_laps.size()));
    if (lap < 0) {
        return false;
    }
    start = m_laps[static_cast<std::size_t>(lap)].GetStartMs();
    length = m_laps[static_cast<std::size_t>(lap)].GetDurationMs();
    return true;
}

// out is cleared here because the range is not computed at all if the lap fails. The next three
// methods follow the same pattern.
bool CTLX::GetLapChannelRange(int lap, int n, float& out) const {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    out = 0.0F;
    return LapWindow(lap, start, length) && GetChannelRange(n, start, length, out);
}

bool CTLX::GetLapChannelIntegral(int lap, int n, float& out) const {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    out = 0.0F;
    return LapWindow(lap, start, length) && GetChannelIntegral(n, start, length, out);
}

bool CTLX::GetLapChannelAbsIntegral(int lap, int n, float& out) const {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    out = 0.0F;
    return LapWindow(lap, start, length) && GetChannelAbsIntegral(n, start, length, out);
}

bool CTLX::GetLapChannelAverage(int lap, int n, float& out) const {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    out = 0.0F;
    return LapWindow(lap, start, length) && GetChannelAverage(n, start, length, out);
}

// Searches the lap's time span with Extreme, then fits the distance to the reference track length.
bool CTLX::LapExtreme(bool maximum, int lap, int n, int other, float& value, float& otherValue,
                      float& timeS, float& distance, std::uint32_t base) const {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    if (!LapWindow(lap, start, length)) {
        // Extreme would clear these itself, but it is not reached when there is no lap.
        value = otherValue = timeS = distance = 0.0F;
        return false;
    }
    const bool found =
        Extreme(maximum, n, other, start, length, value, otherValue, timeS, distance, base);
    if (m_referenceTrackLength > 0.0F && static_cast<std::size_t>(lap) < m_lapDistances.size()) {
        const float measured = m_lapDistances[static_cast<std::size_t>(lap)].length;
        // A distance of 980 in a lap measured at 4900 becomes 1000 at a reference length of 5000.
        // A lap with no measured length gives 0, as there is nothing to scale by.
        distance = measured != 0.0F ? distance * m_referenceTrackLength / measured : 0.0F;
    }
    return found;
}

bool CTLX::GetLapChannelMinimum(int lap, int n, int other, float& value, float& otherValue,
                                float& timeS, float& distance, std::uint32_t base) const {
    return LapExtreme(false, lap, n, other, value, otherValue, timeS, distance, base);
}

bool CTLX::GetLapChannelMaximum(int lap, int n, int other, float& value, float& otherValue,
                                float& timeS, float& distance, std::uint32_t base) const {
    return LapExtreme(true, lap, n, other, value, otherValue, timeS, distance, base);
}
