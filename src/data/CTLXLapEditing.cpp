// Lap editing: switching laps on and off, splitting a lap in two, merging a lap with the next
// one, and the split lines of a track map.
#include "data/CTLX.h"

#include "data/CTLXGiroList.h"
#include "data/TlxErrors.h"

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

using data::Code;
using data::TlxError;

namespace {

// Changes the lap table of a test in memory and keeps what depends on it in step. Switching laps
// on or off marks the test modified and rebuilds the lap distances, while splitting and merging
// also resize the parallel tables for laps, extras, distances and steps together with the header's
// lap count. Both of those end in FinishLapTableEdit, which saves and refreshes the derived data.
// While an SWriteBackDeferral is active that save is only noted, and the outermost Commit does it.
// SetMapSplits stands apart: it stores the track map's lines that the sector times are later
// computed from.
std::uint32_t SaturatingSum(std::uint32_t a, std::uint32_t b) {
    const std::uint64_t s = std::uint64_t{a} + b;
    return s > std::numeric_limits<std::uint32_t>::max() ? std::numeric_limits<std::uint32_t>::max()
                                                         : static_cast<std::uint32_t>(s);
}

// The fields a lap keeps when it moves to another place of the table.
void CopyMovedFields(const TlxLapRecord& from, TlxLapRecord& to) {
    // Works field by field, so a field without a line here keeps the value of the fresh target
    // record. InsertLap overwrites the copied lap number afterwards for laps of the split lap's
    // run.
    to.SetStartMs(from.GetStartMs());
    to.SetDurationMs(from.GetDurationMs());
    to.SetOfficialMs(from.GetOfficialMs());
    to.SetLengthSamples(from.GetLengthSamples());
    to.SetEnabled(from.GetEnabled());
    for (std::size_t i = 0; i < TlxLapRecord::kStatCount; ++i) {
        to.SetStat(i, from.GetStat(i));
    }
    to.SetKind(from.GetKind());
    to.SetFlags(from.GetFlags());
    to.SetCount41(from.GetCount41());
    to.SetRunNumber(from.GetRunNumber());
    for (std::size_t i = 0; i < TlxLapRecord::kSplitCount; ++i) {
        to.SetSplitMark(i, from.GetSplitMark(i));
        to.SetSplitKind(i, from.GetSplitKind(i));
    }
    to.SetFlag114(from.GetFlag114());
    to.SetLapNumber(from.GetLapNumber());
}

// Serves as the lap kind of the first part of a split and as the split kind in the slots of both
// parts.
constexpr std::uint8_t kKindSplitFirst = 12;
constexpr std::uint8_t kKindMerged = 13;

// The lap's first timeMs (0 < timeMs < its duration) as a lap of its own, in a fresh record.
TlxLapRecord FirstPartOfSplitLap(const TlxLapRecord& old, std::uint32_t timeMs) {
    // The old split marks are not copied, so the first part keeps the marks of a fresh record. The
    // precondition on timeMs also keeps the division below away from a zero duration.
    TlxLapRecord first{};
    first.SetStartMs(old.GetStartMs());
    first.SetDurationMs(timeMs);
    first.SetOfficialMs(timeMs);
    first.SetEnabled(1);
    first.SetLapNumber(old.GetLapNumber());
    first.SetRunNumber(old.GetRunNumber());
    for (std::size_t i = 0; i < TlxLapRecord::kStatCount; ++i) {
        first.SetStat(i, old.GetStat(i));
    }
    first.SetFlags(old.GetFlags());
    first.SetCount41(old.GetCount41());
    first.SetFlag114(old.GetFlag114());
    first.SetKind(kKindSplitFirst);
    // In 64 bits: a long lap's samples times its duration does not fit 32.
    first.SetLengthSamples(static_cast<std::uint32_t>(
        std::uint64_t{timeMs} * old.GetLengthSamples() / old.GetDurationMs()));
    for (std::size_t i = 0; i < TlxLapRecord::kSplitCount; ++i) {
        first.SetSplitKind(i, kKindSplitFirst);
    }
    return first;
}

// The rest of the lap after timeMs, whose first part has firstSamples samples, in a fresh record.
TlxLapRecord SecondPartOfSplitLap(const TlxLapRecord& old, std::uint32_t timeMs,
                                  std::uint32_t firstSamples) {
    TlxLapRecord second{};
    // Added in 64 bits and held at the 32-bit maximum, so that a start near the top of the range
    // does not wrap to a small time.
    second.SetStartMs(static_cast<std::uint32_t>(std::min<std::uint64_t>(
        std::uint64_t{old.GetStartMs()} + timeMs, std::numeric_limits<std::uint32_t>::max())));
    // Cannot wrap, because InsertLap refuses a timeMs at or above the duration.
    second.SetDurationMs(old.GetDurationMs() - timeMs);
    // An official time shorter than the first part leaves none, rather than a wrapped one.
    second.SetOfficialMs(old.GetOfficialMs() > timeMs ? old.GetOfficialMs() - timeMs : 0U);
    second.SetEnabled(1);
    // InsertLap raises the numbers of the later laps of the same run, so this number does not
    // collide with the next lap's.
    second.SetLapNumber(static_cast<std::int16_t>(old.GetLapNumber() + 1));
    second.SetRunNumber(old.GetRunNumber());
    for (std::size_t i = 0; i < TlxLapRecord::kStatCount; ++i) {
        second.SetStat(i, old.GetStat(i));
    }
    second.SetKind(old.GetKind());
    // Takes the remainder instead of a second quotient, so the two parts add up to the old lap. A
    // 90000 ms lap of 1000 samples split at 30000 ms gives 333 (rounded down) and 667.
    second.SetLengthSamples(old.GetLengthSamples() - firstSamples);
    for (std::size_t i = 0; i < TlxLapRecord::kSplitCount; ++i) {
        second.SetSplitKind(i, kKindSplitFirst);
    }
    return second;
}

} // namespace

// Switching on succeeds for a valid index; switching off is refused when it could leave the test
// without an enabled lap. The index must lie within both the header's count and the table.
bool CTLX::EnableLap(int lap, bool enable) {
    const int count = std::min<int>(m_header.GetLapCount(), static_cast<int>(m_laps.size()));
    if (lap < 0 || lap >= count) {
        return false;
    }
    TlxLapRecord& r = m_laps[static_cast<std::size_t>(lap)];
    bool done = false;
    if (enable) {
        r.SetEnabled(1);
        m_modified = 1;
        done = true;
    } else {
        // The count includes the lap itself if it is on, so more than one means that another
        // enabled lap remains.
        const auto enabled =
            std::count_if(m_laps.begin(), m_laps.begin() + count,
                          [](const TlxLapRecord& l) { return l.GetEnabled() != 0; });
        if (enabled > 1) {
            r.SetEnabled(0);
            m_modified = 1;
            // The header names the best lap by number and run, not by table index, so both must
            // match before a new best is picked.
            if (r.GetLapNumber() == m_header.GetBestLapNumber() &&
                r.GetRunNumber() == m_header.GetBestLapRun()) {
                PickBestLap();
            }
            done = true;
        }
    }
    RebuildLapDistances(false);
    return done;
}

// Switches off several laps in one pass, with the best lap and the distances redone once at the
// end. Returns how many laps really changed, which can be fewer than were asked for.
int CTLX::DisableLaps(std::span<const int> laps) {
    const int count = std::min<int>(m_header.GetLapCount(), static_cast<int>(m_laps.size()));
    // A negative header count would put the end of the range before its start.
    auto enabled = std::count_if(m_laps.begin(), m_laps.begin() + std::max(count, 0),
                                 [](const TlxLapRecord& l) { return l.GetEnabled() != 0; });
    int disabled = 0;
    bool best = false;
    for (const int lap : laps) {
        // The last enabled lap is skipped: with three laps on and all three listed, two go off and
        // the result is 2.
        if (lap < 0 || lap >= count || enabled <= 1) {
            continue;
        }
        TlxLapRecord& r = m_laps[static_cast<std::size_t>(lap)];
        // Laps already off, including repeats within the list, must not lower the running count of
        // enabled laps a second time.
        if (r.GetEnabled() == 0) {
            continue;
        }
        r.SetEnabled(0);
        --enabled;
        ++disabled;
        best = best || (r.GetLapNumber() == m_header.GetBestLapNumber() &&
                        r.GetRunNumber() == m_header.GetBestLapRun());
    }
    if (disabled == 0) {
        return 0;
    }
    m_modified = 1;
    if (best) {
        PickBestLap();
    }
    RebuildLapDistances(false);
    return disabled;
}

// Splits a lap at timeMs after its start. A time at or outside the lap's ends returns false with
// the error still Ok; an unusable index or table, or lack of memory, gives ModifyingLaps.
bool CTLX::InsertLap(int lap, std::uint32_t timeMs, int& error) {
    error = Code(TlxError::Ok);
    const int count = m_header.GetLapCount();
    if (lap < 0 || lap >= count || static_cast<std::size_t>(count) > m_laps.size() ||
        static_cast<std::size_t>(count) > m_lapExtras.size()) {
        error = Code(TlxError::ModifyingLaps);
        return false;
    }
    const TlxLapRecord old = m_laps[static_cast<std::size_t>(lap)];
    if (timeMs == 0 || timeMs >= old.GetDurationMs()) {
        return false;
    }
    if (count >= std::numeric_limits<std::int16_t>::max()) {
        error = Code(TlxError::ModifyingLaps); // the stored lap count cannot grow
        return false;
    }
    const auto n = static_cast<std::size_t>(count);
    const auto a = static_cast<std::size_t>(lap);
    std::vector<TlxLapRecord> records;
    std::vector<TlxLapExtra> extras;
    std::vector<LapDistanceEntry> distances;
    try {
        // The new tables are sized beside the old ones before any member changes, so running out
        // of memory here leaves the test as it was.
        records.assign(n + 1, TlxLapRecord{});
        extras.assign(n + 1, TlxLapExtra{});
        distances.assign(n + 1, LapDistanceEntry{});
    } catch (const std::bad_alloc&) {
        error = Code(TlxError::ModifyingLaps);
        return false;
    }
    // The distance table may be shorter than the lap table; a missing entry counts as a default
    // one.
    const auto distanceOf = [&](std::size_t i) {
        return i < m_lapDistances.size() ? m_lapDistances[i] : LapDistanceEntry{};
    };
    for (std::size_t i = 0; i < a; ++i) {
        records[i] = m_laps[i];
        extras[i] = m_lapExtras[i];
        distances[i] = distanceOf(i);
    }

    records[a] = FirstPartOfSplitLap(old, timeMs);
    // Needs the first part's rounded sample count, so the first part has to be made before it.
    records[a + 1] = SecondPartOfSplitLap(old, timeMs, records[a].GetLengthSamples());
    extras[a] = m_lapExtras[a];
    extras[a + 1] = m_lapExtras[a];
    distances[a] = distanceOf(a);
    distances[a + 1] = distanceOf(a);

    // Old lap i goes to place i + 1: splitting index 2 of five laps sends 3 and 4 to 4 and 5.
    for (std::size_t i = a + 1; i < n; ++i) {
        TlxLapRecord& moved = records[i + 1];
        CopyMovedFields(m_laps[i], moved);
        // Lap numbers count within a run, so laps of other runs keep theirs.
        if (m_laps[i].GetRunNumber() == old.GetRunNumber()) {
            moved.SetLapNumber(static_cast<std::int16_t>(m_laps[i].GetLapNumber() + 1));
        }
        extras[i + 1] = m_lapExtras[i];
        distances[i + 1] = distanceOf(i);
    }

    // From here the split stands in memory, and a failed save does not take it back.
    m_laps = std::move(records);
    m_lapExtras = std::move(extras);
    m_lapDistances = std::move(distances);
    // Only sized here; ComputeMapSectors fills the steps from the lap durations.
    m_lapSteps.assign(n + 1, 0);
    m_header.SetLapCount(static_cast<std::int16_t>(count + 1));
    return FinishLapTableEdit(error);
}

// Folds the lap after the given one into it and removes that record. The last lap has no successor
// and is refused, as is a table shorter than the header's count. Later laps move down one place
// but are not renumbered here.
bool CTLX::UnisciGiroAlSuccessivo(int lap, int& error) {
    error = Code(TlxError::Ok);
    const int count = m_header.GetLapCount();
    if (count < 2 || lap < 0 || lap >= count - 1 ||
        static_cast<std::size_t>(count) > m_laps.size() ||
        static_cast<std::size_t>(count) > m_lapExtras.size()) {
        error = Code(TlxError::ModifyingLaps);
        return false;
    }
    const auto a = static_cast<std::size_t>(lap);
    TlxLapRecord& into = m_laps[a];
    const TlxLapRecord next = m_laps[a + 1];
    into.SetDurationMs(SaturatingSum(into.GetDurationMs(), next.GetDurationMs()));
    into.SetOfficialMs(SaturatingSum(into.GetOfficialMs(), next.GetOfficialMs()));
    into.SetEnabled(1);
    // Stat 0 keeps the smaller of the two values and the other stats the larger, so the result
    // spans both laps.
    into.SetStat(0, std::min(into.GetStat(0), next.GetStat(0)));
    for (std::size_t i = 1; i < TlxLapRecord::kStatCount; ++i) {
        into.SetStat(i, std::max(into.GetStat(i), next.GetStat(i)));
    }
    into.SetLengthSamples(SaturatingSum(into.GetLengthSamples(), next.GetLengthSamples()));
    into.SetKind(kKindMerged);
    into.SetFlags(static_cast<std::uint16_t>(into.GetFlags() | next.GetFlags()));
    // Held at the 16-bit maximum: 40000 and 30000 give 65535, not a wrapped 4464.
    into.SetCount41(static_cast<std::uint16_t>(
        std::min<unsigned>(unsigned{into.GetCount41()} + next.GetCount41(), 0xFFFFU)));
    into.SetFlag114(into.GetFlag114() != 0 || next.GetFlag114() != 0 ? 1U : 0U);

    // The merged lap keeps its own extra (its name); everything after the absorbed lap moves
    // down one place.
    const auto n = static_cast<std::size_t>(count);
    m_laps.erase(m_laps.begin() + static_cast<long>(a + 1));
    m_lapExtras.erase(m_lapExtras.begin() + static_cast<long>(a + 1));
    // The distance table may end before the absorbed lap; the resize then brings it to one entry
    // per remaining lap.
    if (a + 1 < m_lapDistances.size()) {
        m_lapDistances.erase(m_lapDistances.begin() + static_cast<long>(a + 1));
    }
    m_lapDistances.resize(n - 1);
    m_lapSteps.assign(n - 1, 0);
    m_header.SetLapCount(static_cast<std::int16_t>(count - 1));
    return FinishLapTableEdit(error);
}

// Common end of a split and a merge. The tables and the lap count must already be in their new
// state, because the stored length is computed from the test before the save.
bool CTLX::FinishLapTableEdit(int& error) {
    m_header.SetStoredLength(static_cast<std::uint32_t>(
        std::min<std::uint64_t>(ComputeStoredLength(), std::numeric_limits<std::uint32_t>::max())));
    int saveError = Code(TlxError::Ok);
    const bool deferred = m_writeBackDeferrals > 0;
    // Under a deferral the save is not called at all and counts as done, so the edit reports
    // success and a write error shows up in Commit.
    const bool saved = deferred || SaveWithBackup(saveError, -1) != 0;
    if (deferred) {
        m_writeBackPending = true;
        m_modified = 1;
    }
    const int channels = std::min(GetChannelCount(), TableChannels());
    // Channels from the acquired count on are converted again, even after a failed save, because
    // the new lap table stays in memory either way.
    for (int n = std::max<int>(m_header.GetAcquiredCount(), 0); n < channels; ++n) {
        (void)BuildChannelSamples(n, 0); // a failed conversion keeps zero samples
    }
    RebuildLapDistances(false);
    // The lap objects read the table by index: give them the new one.
    if (m_lapList) {
        RebuildLapList();
    }
    if (!saved) {
        // The edit stays in memory and is offered for saving again.
        m_modified = 1;
        // A save that fails without a code of its own is reported as a writing error.
        error = saveError != Code(TlxError::Ok) ? saveError : Code(TlxError::ErrorWriting);
        return false;
    }
    return true;
}

// Deferrals nest through a counter in the test, which must outlive this object.
CTLX::SWriteBackDeferral::SWriteBackDeferral(CTLX& test) : m_test(&test) {
    ++m_test->m_writeBackDeferrals;
}

// Leaving without Commit only lowers the counter: nothing is written, and a pending edit stays
// pending and modified.
CTLX::SWriteBackDeferral::~SWriteBackDeferral() {
    if (m_active) {
        --m_test->m_writeBackDeferrals;
    }
}

bool CTLX::SWriteBackDeferral::Commit(int& error) {
    error = Code(TlxError::Ok);
    if (!m_active) {
        return true;
    }
    // Cleared first, so the destructor does not lower the counter again and a second Commit does
    // nothing.
    m_active = false;
    // With two nested deferrals the inner Commit lowers the counter from 2 to 1 and returns true
    // without saving; the outer one reaches 0 and saves if an edit is pending.
    if (--m_test->m_writeBackDeferrals > 0 || !m_test->m_writeBackPending) {
        return true;
    }
    int saveError = Code(TlxError::Ok);
    // On failure the pending mark stays set, so the Commit of a later deferral tries the save
    // again.
    if (m_test->SaveWithBackup(saveError, -1) == 0) {
        m_test->m_modified = 1;
        error = saveError != Code(TlxError::Ok) ? saveError : Code(TlxError::ErrorWriting);
        return false;
    }
    m_test->m_writeBackPending = false;
    return true;
}

void CTLX::SetMapSplits(std::string_view mapName, float referenceLength,
                        std::span<const float> sectorLengths) {
    // BuildLapProfile scales the distances of a lap to this length, so it must use the same unit
    // as the sector lengths.
    m_referenceTrackLength = referenceLength;
    m_mapName = std::string(mapName);
    m_mapLabel = m_mapName + " [ " + GetTestName() + " ] ";
    FreeMapSplitList();
    // Sectors lie end to end from 0: lengths 500, 700 and 300 start at 0, 500 and 1200 and end at
    // 500, 1200 and 1500.
    float s = 0.0F;
    m_mapSplits.reserve(sectorLengths.size());
    for (const float c : sectorLengths) {
        SSplitMappa line;
        line.startDistance = s;
        line.length = c;
        line.endDistance = s + c;
        line.lengthText = FormatDistanceText(c);
        line.endDistanceText = FormatDistanceText(line.endDistance);
        m_mapSplits.push_back(std::move(line));
        s += c;
    }
    if (m_lapList) {
        m_lapList->RebuildMapSplits();
    }
}

void CTLX::FreeMapSplitList() {
    // The swap gives the memory back, which clear() need not do.
    std::vector<SSplitMappa>().swap(m_mapSplits);
}
