// The test's lap objects and channel objects, the lap texts through them, and the split-time
// tables of all laps: marker splits from the recorded split marks and map sectors from the
// split lines of a track map.
#include "data/CTLX.h"

#include "data/CTLXGiro.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXMisuraList.h"
#include "platform/AllocationFailure.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

namespace {

// Owns the rebuilding of a test's lap and channel objects, answers lap texts through them and
// computes two kinds of split times. Both kinds use the same table record: it is reset to one row
// per lap, the rows of usable laps are filled, then come the differences to the best lap and the
// fastest run of consecutive cells. Marker splits come straight from the recorded marks, while map
// sectors first need a distance profile of the lap in 100 ms steps. The lap texts are empty until
// the lap list has been built.
constexpr float kNoBest = 1e15F;
// Lies below kNoBest and far above real times, so a best cell above it was never set.
constexpr float kUnsetBestLimit = 999999995904.0F;

// The whole part of a sum as the rolling best compares it; a negative sum never qualifies.
std::uint64_t WholePart(double sum) {
    // Written as a negation so that a sum that is not a number takes this branch too.
    if (!(sum >= 0.0)) {
        return std::numeric_limits<std::uint64_t>::max();
    }
    // Converting a double beyond the 64-bit range is undefined; the limit sits just under 2^64,
    // about 1.845e19.
    return sum >= 1.8e19 ? std::numeric_limits<std::uint64_t>::max()
                         : static_cast<std::uint64_t>(sum);
}

template <class T> void Release(std::vector<T>& v) {
    std::vector<T>().swap(v);
}

} // namespace

// --- Collections -------------------------------------------------------------------------------

void CTLX::RebuildChannelList() {
    // The old objects go first: nothing may see two lists of one test.
    m_channelList.reset();
    m_channelList = std::make_unique<CTLXMisuraList>(*this);
}

// Must run after the lap table changes, since the lap objects read it by index. Pointers taken
// from the old list must not be kept across this call.
void CTLX::RebuildLapList() {
    m_lapList.reset();
    m_lapList = std::make_unique<CTLXGiroList>(*this);
}

// --- Lap texts ---------------------------------------------------------------------------------

std::string CTLX::GetLapLengthText(int n, float& length) const {
    // Set first, so the caller gets a defined value when there is no list or no such lap.
    length = 0.0F;
    const CTLXGiro* lap = m_lapList ? m_lapList->GetAtWrapped(n) : nullptr;
    return lap != nullptr ? lap->GetLapLengthText(length) : std::string();
}

std::string CTLX::GetLapLabelText(int n, float& index) const {
    index = 0.0F;
    const CTLXGiro* lap = m_lapList ? m_lapList->GetAtWrapped(n) : nullptr;
    return lap != nullptr ? lap->GetLapLabel(index) : std::string();
}

std::string CTLX::GetLapTimeText(int n) const {
    const CTLXGiro* lap = m_lapList ? m_lapList->GetAtWrapped(n) : nullptr;
    return lap != nullptr ? lap->GetLapTimeText() : std::string();
}

std::string CTLX::GetLapTimeTextAndValue(int n, std::uint32_t& officialMs) const {
    officialMs = 0;
    const CTLXGiro* lap = m_lapList ? m_lapList->GetAtWrapped(n) : nullptr;
    return lap != nullptr ? lap->GetLapTimeTextAndValue(officialMs) : std::string();
}

std::string CTLX::GetLapLabelWithTime(int n) const {
    const CTLXGiro* lap = m_lapList ? m_lapList->GetAtWrapped(n) : nullptr;
    return lap != nullptr ? lap->GetLabelWithTime() : std::string();
}

std::string CTLX::GetLapShortLabel(int n) const {
    const CTLXGiro* lap = m_lapList ? m_lapList->GetAtWrapped(n) : nullptr;
    return lap != nullptr ? lap->GetShortLabel() : std::string();
}

std::string CTLX::GetLapLabelWithStart(int n) const {
    const CTLXGiro* lap = m_lapList ? m_lapList->GetAtWrapped(n) : nullptr;
    return lap != nullptr ? lap->GetLabelWithStart() : std::string();
}

// --- Marker splits -----------------------------------------------------------------------------

// --- The split-table record ------------------------------------------------------------------

bool CTLX::SSplitTable::Reset(std::size_t laps, std::size_t slotCount, float emptyTime) {
    try {
        // Cells lie row by row: slot 3 of lap 2 with six slots is cell 2 * 6 + 3 = 15. Rows stay
        // invalid until a caller fills and marks them.
        times.assign(laps * slotCount, emptyTime);
        deltas.assign(laps * slotCount, 0.0F);
        best.assign(slotCount, SBestCell{0, kNoBest});
        valid.assign(laps, 0);
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
        // Some of the tables may already have their new size; freeing them all avoids a half-built
        // record.
        Free();
        return false;
    }
    // -1 stands for no rolling best found.
    rollingStart = -1;
    rollingMs = 0;
    return true;
}

void CTLX::SSplitTable::Free() {
    Release(times);
    Release(deltas);
    Release(best);
    Release(valid);
    rollingStart = -1;
    rollingMs = 0;
}

void CTLX::SSplitTable::FillDeltasToBest(std::size_t laps, std::size_t slotCount,
                                         std::size_t bestLap) {
    for (std::size_t lap = 0; lap < laps; ++lap) {
        if (valid[lap] == 0) {
            continue;
        }
        for (std::size_t k = 0; k < slotCount; ++k) {
            deltas[lap * slotCount + k] =
                times[lap * slotCount + k] - times[bestLap * slotCount + k];
        }
    }
}

// Treats the table as one sequence, so a window of slotCount cells may start in one lap and end in
// the next. The passed best is the limit to reach: without a window at or below it, rollingStart
// stays -1. Returns whether all laps are valid.
bool CTLX::SSplitTable::FindRollingBest(std::size_t laps, std::size_t slotCount, std::uint64_t best,
                                        bool skipZeroSum) {
    std::size_t run = 0;
    bool allValid = true;
    for (std::size_t c = 0; c < laps * slotCount; ++c) {
        if (valid[c / slotCount] == 0) {
            // Restarting the count keeps a window from reaching across an invalid lap.
            run = 0;
            allValid = false;
            continue;
        }
        ++run;
        // The first full window after a start is a whole lap and is passed over. With three slots,
        // the first sum is taken at cell 3 and covers cells 1 to 3.
        if (run > slotCount) {
            double sum = 0.0;
            for (std::size_t j = c + 1 - slotCount; j <= c; ++j) {
                sum += times[j];
            }
            const std::uint64_t whole = WholePart(sum);
            // Only whole parts are compared, and a tie goes to the later window.
            if (!(skipZeroSum && sum == 0.0) && whole <= best) {
                best = whole;
                rollingStart = static_cast<std::int32_t>(c + 1 - slotCount);
                rollingMs = static_cast<std::uint32_t>(whole);
            }
        }
    }
    return allValid;
}

CTLX::SSplitResults CTLX::SSplitTable::View(int slotCount) const {
    SSplitResults r;
    r.slotCount = slotCount;
    r.times = times;
    r.deltas = deltas;
    r.best = best;
    r.valid = valid;
    r.rollingStart = rollingStart;
    r.rollingTime = rollingMs;
    return r;
}

// --- Marker splits -----------------------------------------------------------------------------

int CTLX::ComputeMarkerSplits() {
    // Returns the largest number of cells used by a lap, the closing one included; 0 when no
    // enabled lap has a usable mark or memory runs out.
    constexpr int kSlots = kMarkerSplitSlots;
    const std::size_t laps = m_laps.size();
    SSplitTable& table = m_markerSplits;
    if (!table.Reset(laps, kSlots, -1.0F)) {
        return 0;
    }

    int most = 0;
    for (std::size_t lap = 0; lap < laps; ++lap) {
        const TlxLapRecord& r = m_laps[lap];
        if (r.GetEnabled() == 0) {
            continue;
        }
        table.valid[lap] = 1;
        float* slot = &table.times[lap * kSlots];
        const std::uint32_t official = r.GetOfficialMs();
        std::uint32_t previous = 0;
        int used = 0;
        // One slot fewer than the row has, leaving room for the stretch from the last mark to the
        // finish.
        for (int k = 0; k < kSlots - 1; ++k) {
            const std::uint32_t mark = r.GetSplitMark(static_cast<std::size_t>(k));
            // A skipped mark leaves previous alone, so the next accepted one is measured from the
            // last accepted mark.
            if (mark == 0 || mark > official) {
                continue;
            }
            // Marks count milliseconds from the lap's start, cells hold seconds. Marks 30000 and
            // 62000 in a lap of 90000 give 30, 32 and a closing 28. The double subtraction lets a
            // mark below the previous one come out negative instead of wrapping.
            slot[k] = static_cast<float>(static_cast<double>(mark) - previous) / 1000.0F;
            previous = mark;
            ++used;
        }
        if (used > 0) {
            // Cannot wrap, because marks above the official time were refused.
            slot[used] = static_cast<float>(official - previous) / 1000.0F;
            most = std::max(most, used + 1);
        }
        for (int k = 0; k < kSlots; ++k) {
            // Empty cells hold -1 and must not win; on equal times the earlier lap stays the best.
            if (slot[k] > 0.0F && slot[k] < table.best[static_cast<std::size_t>(k)].time) {
                table.best[static_cast<std::size_t>(k)] = {static_cast<std::int16_t>(lap), slot[k]};
            }
        }
    }
    for (SBestCell& b : table.best) {
        // A slot that no lap filled shows 0 instead of the start value.
        if (b.time > kUnsetBestLimit) {
            b.time = 0.0F;
        }
    }

    const std::int16_t bestNumber = m_extension.GetBestOfficialLapNumber();
    const std::int16_t bestRun = m_extension.GetBestOfficialRun();
    // The lap count stands for "not found". The search does not stop at a match, so the last
    // matching lap is used.
    std::size_t bestLap = laps;
    for (std::size_t lap = 0; lap < laps; ++lap) {
        const TlxLapRecord& r = m_laps[lap];
        if (r.GetLapNumber() >= 0 && r.GetLapNumber() == bestNumber &&
            r.GetRunNumber() == bestRun) {
            bestLap = lap;
        }
    }
    if (bestLap < laps) {
        table.FillDeltasToBest(laps, kSlots, bestLap);
    }
    // Rolling best: the fastest run of six consecutive cells of valid laps; whether every lap
    // is valid does not matter here.
    (void)table.FindRollingBest(laps, kSlots, m_extension.GetBestOfficialMs(), true);
    return most;
}

CTLX::SSplitResults CTLX::GetMarkerSplitResults() const {
    return m_markerSplits.View(kMarkerSplitSlots);
}

// --- Map sectors -------------------------------------------------------------------------------

bool CTLX::BuildLapProfile(int lap) {
    // Fills m_lapProfile with the lap's distance at every 100 ms, scaled to the map's reference
    // length so that it can be compared with the split lines. With a reference of 5000 and a lap
    // length of 5050, distance 2525 becomes 2500. False for a lap that is absent or off; running
    // out of memory is left to ComputeMapSectors to catch.
    if (lap < 0 || static_cast<std::size_t>(lap) >= m_laps.size() ||
        m_laps[static_cast<std::size_t>(lap)].GetEnabled() == 0) {
        return false;
    }
    const float reference = m_referenceTrackLength;
    const float length = GetLapLength(lap);
    // Whole steps only: 90050 ms gives 900 entries, the last at 89900 ms.
    m_lapProfile.assign(m_laps[static_cast<std::size_t>(lap)].GetDurationMs() / 100, 0.0F);
    for (std::size_t i = 0; i < m_lapProfile.size(); ++i) {
        const float d = GetLapDistanceFromEntry(static_cast<std::uint32_t>(i * 100), lap);
        m_lapProfile[i] = length != 0.0F ? reference * d / length : 0.0F;
    }
    return true;
}

// Milliseconds between the distances a and b of the lap in m_lapProfile, so BuildLapProfile must
// have run for the same lap. Each crossing is interpolated between two neighbouring steps; 0 means
// that a line was not found.
float CTLX::GetSectorTimeInProfile(int lap, float a, float b, bool last) const {
    const std::vector<float>& p = m_lapProfile;
    const std::size_t q = p.size();
    // Starts at 1 because the interpolation needs the step before.
    std::size_t i = 1;
    while (i < q && !(a <= p[i])) {
        ++i;
    }
    // A line never reached, or two equal distances that would divide by zero. An all-zero profile
    // ends here too and makes its lap invalid.
    if (i >= q || p[i - 1] == p[i]) {
        return 0.0F;
    }
    const float h = std::max(0.0F, (a - p[i - 1]) * 100.0F / (p[i] - p[i - 1]) +
                                       static_cast<float>(i - 1) * 100.0F);
    // The last sector runs to the official time, as the profile stops at a whole step and may end
    // short of the finish line.
    if (last) {
        const std::uint32_t official = lap >= 0 && static_cast<std::size_t>(lap) < m_laps.size()
                                           ? m_laps[static_cast<std::size_t>(lap)].GetOfficialMs()
                                           : 0U;
        return static_cast<float>(official) - h;
    }
    std::size_t s = 1;
    while (s < q && !(b <= p[s])) {
        ++s;
    }
    if (s >= q || p[s - 1] == p[s]) {
        return 0.0F;
    }
    // With profile 0, 4, 9, 15, a line at 6 is crossed at 140 ms and one at 12 at 250 ms, so the
    // sector takes 110 ms.
    return (b - p[s - 1]) * 100.0F / (p[s] - p[s - 1]) + static_cast<float>(s - 1) * 100.0F - h;
}

// True only when there is at least one lap and all laps are valid, so a single lap switched off
// gives false even though the table is filled. Without a distance table or split lines it returns
// before touching earlier results.
bool CTLX::ComputeMapSectors() {
    const std::size_t lines = m_mapSplits.size();
    if (!HasDistanceTable() || lines == 0) {
        return false;
    }
    const std::size_t laps = m_laps.size();
    try {
        m_lapSteps.resize(laps);
        for (std::size_t lap = 0; lap < laps; ++lap) {
            m_lapSteps[lap] = m_laps[lap].GetDurationMs() / 100;
        }
    } catch (const std::bad_alloc&) {
        platform::NoteAllocationFailure();
        FreeMapSectorTables();
        return false;
    }
    SSplitTable& table = m_mapSectors;
    if (!table.Reset(laps, lines, 0.0F)) {
        return false;
    }

    for (std::size_t lap = 0; lap < laps; ++lap) {
        const std::uint32_t steps = m_lapSteps[lap];
        // A lap shorter than 100 ms has no profile step; even if it is switched off, it ends the
        // whole computation and drops the tables.
        if (steps == 0) {
            FreeLapProfile();
            FreeMapSectorTables();
            return false;
        }
        bool built = false;
        try {
            built = BuildLapProfile(static_cast<int>(lap));
        } catch (const std::bad_alloc&) {
            platform::NoteAllocationFailure();
            FreeLapProfile();
            FreeMapSectorTables();
            return false;
        }
        if (!built) {
            FreeLapProfile();
            continue; // a lap that is not enabled is not valid
        }
        bool valid = true;
        // Stops at the first sector without a positive time, which makes the lap invalid; its
        // remaining cells keep 0.
        for (std::size_t j = 0; j < lines && valid; ++j) {
            const SSplitMappa& line = m_mapSplits[j];
            const float t =
                GetSectorTimeInProfile(static_cast<int>(lap), line.startDistance,
                                       line.startDistance + line.length, j == lines - 1);
            table.times[lap * lines + j] = t;
            if (t > 0.0F) {
                if (t < table.best[j].time) {
                    table.best[j] = {static_cast<std::int16_t>(lap), t};
                }
            } else {
                valid = false;
            }
        }
        table.valid[lap] = valid ? 1 : 0;
        FreeLapProfile();
    }

    // The reference here is the header's best lap, while the marker splits use the extension's
    // best official lap.
    const std::int16_t bestNumber = m_header.GetBestLapNumber();
    const std::int16_t bestRun = m_header.GetBestLapRun();
    std::size_t bestLap = laps;
    for (std::size_t lap = 0; lap < laps; ++lap) {
        if (m_laps[lap].GetLapNumber() == bestNumber && m_laps[lap].GetRunNumber() == bestRun) {
            bestLap = lap;
        }
    }
    if (bestLap < laps) {
        table.FillDeltasToBest(laps, lines, bestLap);
    }
    // Rolling best: the fastest lap's worth of consecutive sectors of valid laps.
    const bool allValid = table.FindRollingBest(laps, lines, m_header.GetBestLapMs(), false);
    // With no laps at all the search finds nothing invalid and returns true, hence the second
    // condition.
    return allValid && laps > 0;
}

CTLX::SSplitResults CTLX::GetMapSectorResults() const {
    // The slot count comes from the current split lines, so after SetMapSplits the sectors must be
    // computed again before these results are read.
    return m_mapSectors.View(static_cast<int>(m_mapSplits.size()));
}
