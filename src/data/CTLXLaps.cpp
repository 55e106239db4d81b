// The lap-table operations that opening and saving rely on: lap kinds, the repairs of a lap
// table read from a file, the run table, run statistics and the best lap.

#include "data/CTLX.h"

#include "channels/SampleRates.h"
#include "data/RateTiming.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace {

// Repairs a lap table in place and derives from it the lap start times, the run table, the
// statistics of the runs and the best laps. NormaliseLapTable drives the repairs in a fixed order:
// durations first, then the official times and starts that depend on them, then run and lap
// numbers, and the best laps last. RebuildRunTable lists the runs the laps mention, and m_runs and
// m_runStats share one index, so they have to be replaced together. PickBestLap stores its results
// in the header (by duration) and the extension (by official time). The constant below means "no
// time yet" and is also the largest time 32 bits can hold.
constexpr std::uint32_t kNone = 0xFFFFFFFFU;

// Works by exclusion: a kind outside the listed codes counts as complete, unknown ones included.
// Kinds 1, 12, 13, 132 and 136, for example, all pass.
bool IsCompleteKind(std::uint8_t kind) {
    if (kind >= 2 && kind <= 11) {
        return false; // 8 ends at a marker too, but counts as incomplete
    }
    if (kind >= 14 && kind <= 16) {
        return false;
    }
    return !(kind == 128 || kind == 131 || (kind >= 133 && kind <= 135) ||
             (kind >= 137 && kind <= 139));
}

// Over the complete laps first, then, when none qualified, over all: each lap that beats(lap)
// is taken in turn (beats compares with the best taken so far). False when none was taken.
template <typename Beats, typename Take, typename Complete>
bool TakeBestLaps(const std::vector<TlxLapRecord>& laps, Beats beats, Take take,
                  Complete complete) {
    const int count = static_cast<int>(laps.size());
    bool replaced = false;
    // The second pass runs when the first took nothing, so an incomplete lap cannot displace a
    // complete one taken here.
    for (int pass = 0; pass < 2 && !replaced; ++pass) {
        for (int i = 0; i < count; ++i) {
            const TlxLapRecord& r = laps[static_cast<std::size_t>(i)];
            // take has to store the lap where beats reads the best so far. Otherwise the last lap
            // that qualifies would win instead of the best one.
            if (beats(r) && (pass == 1 || complete(i))) {
                take(r);
                replaced = true;
            }
        }
    }
    return replaced;
}

// Version 500 files of the later loggers: a duration more than 100 ms away from the lap's
// length in samples (at samplesPerS, the acquired channels' summed rates) takes the latter.
void MatchLapDurationsToSamples(std::vector<TlxLapRecord>& laps, std::uint64_t samplesPerS) {
    for (TlxLapRecord& r : laps) {
        // samplesPerS must not be 0; NormaliseLapTable checks that before the call. The product is
        // formed in 64 bits because a length times 1000 can exceed 32. 60000 samples at 500 per
        // second give 120000 ms, so a stored 120100 stays while 120101 is replaced.
        const std::uint64_t bySamples = std::uint64_t{r.GetLengthSamples()} * 1000 / samplesPerS;
        const std::uint64_t d = r.GetDurationMs();
        // The larger value comes first in the subtraction, since an unsigned difference below zero
        // would wrap to a huge number.
        if ((bySamples > d ? bySamples - d : d - bySamples) > 100) {
            r.SetDurationMs(static_cast<std::uint32_t>(std::min<std::uint64_t>(bySamples, kNone)));
        }
    }
}

// The laps shortened so that together they end with the longest channel.
void TrimLapsToLongestChannel(std::vector<TlxLapRecord>& laps, std::uint64_t longestMs,
                              std::uint64_t samplesPerS) {
    std::uint64_t sum = 0;
    for (TlxLapRecord& r : laps) {
        sum += r.GetDurationMs();
        if (sum > longestMs) {
            // The cut is at most the lap's own duration, so a lap that lies wholly past the end
            // becomes 0 and not negative. With 100000 ms of channel and laps of 60000, 30000,
            // 20000 and 5000, the third drops to 10000 and the fourth to 0.
            const std::uint64_t excess =
                std::min<std::uint64_t>(sum - longestMs, r.GetDurationMs());
            r.SetDurationMs(static_cast<std::uint32_t>(r.GetDurationMs() - excess));
            // Keeps the sum at longestMs after a cut, so that the next lap is measured against the
            // shortened ones.
            sum -= excess;
            // The length in samples has to follow the new duration: 10000 ms at 500 samples per
            // second become 5000 samples. Laps that were not cut keep their stored length.
            r.SetLengthSamples(static_cast<std::uint32_t>(std::min<std::uint64_t>(
                std::uint64_t{r.GetDurationMs()} * samplesPerS / 1000, kNone)));
        }
    }
}

// A lap without an official time takes its duration; a lap without a duration loses flag 114.
void FillMissingOfficialTimes(std::vector<TlxLapRecord>& laps) {
    for (TlxLapRecord& r : laps) {
        // The duration is copied as it stands now, so the repairs of durations must come before
        // this. An official time that is already set is kept even when the lap was shortened.
        if (r.GetOfficialMs() == 0 || r.GetOfficialMs() == TlxLapRecord::kUnsetLapTime) {
            r.SetOfficialMs(r.GetDurationMs());
        }
        if (r.GetDurationMs() == 0) {
            r.SetFlag114(0);
        }
    }
}

// Each lap starts where the laps before it end; false when the laps run past what 32-bit times
// can hold.
bool SetLapStartTimes(std::vector<TlxLapRecord>& laps) {
    // Summed in 64 bits so that an overflow is noticed instead of wrapping round to a small start
    // time.
    std::uint64_t start = 0;
    for (TlxLapRecord& r : laps) {
        // On failure the laps before this one already have their new starts.
        if (start > kNone) {
            return false;
        }
        r.SetStartMs(static_cast<std::uint32_t>(start));
        start += r.GetDurationMs();
    }
    // The loop tests where laps start; this tests where the last one ends. An end of exactly
    // 4294967295 still passes.
    return start <= kNone;
}

// Version 500 and 550 files whose logger kept every lap in run 1: older firmware, and some
// loggers below identifier 311.
bool LoggerKeptOneRun(const TlxFileHeader& header) {
    const std::uint16_t version = header.GetVersion();
    if (version != 500 && version != 550) {
        return false;
    }
    // Old firmware decides on its own, before the logger's kind or identifier is looked at.
    if (header.GetFirmwareWord() < 0x200010U) {
        return true;
    }
    const std::uint8_t kind = header.GetLoggerKind();
    // The first byte is the high one: bytes 1 and 54 make 310, which is below the limit, while 1
    // and 55 make 311, which is not.
    const unsigned id = (unsigned{header.GetLoggerIdFirst()} << 8) | header.GetLoggerIdSecond();
    return kind == 3 || ((kind == 5 || kind == 9 || kind == 10) && id < 311);
}

// A run number lower than the one before continues after it; within a run, lap numbers rise.
void MakeRunsAndLapsAscending(std::vector<TlxLapRecord>& laps) {
    for (std::size_t i = 1; i < laps.size(); ++i) {
        const std::int16_t previous = laps[i - 1].GetRunNumber();
        const std::int16_t low = laps[i].GetRunNumber();
        if (low < previous) {
            const auto next = static_cast<std::int16_t>(previous + 1);
            // The whole block of laps with the low number moves together; changing one lap at a
            // time would split the block into several runs. Runs 1, 1, 2, 1, 1 become 1, 1, 2, 3,
            // 3.
            for (std::size_t j = i; j < laps.size() && laps[j].GetRunNumber() == low; ++j) {
                laps[j].SetRunNumber(next);
            }
        }
    }
    // A second pass, because the lap numbers are compared within runs whose numbers must be final.
    // Lap numbers 1, 1, 2 in one run become 1, 2, 3, as each comparison sees the number just
    // assigned.
    for (std::size_t i = 1; i < laps.size(); ++i) {
        TlxLapRecord& r = laps[i];
        const TlxLapRecord& p = laps[i - 1];
        if (r.GetRunNumber() == p.GetRunNumber() && r.GetLapNumber() <= p.GetLapNumber()) {
            r.SetLapNumber(static_cast<std::int16_t>(p.GetLapNumber() + 1));
        }
    }
}

} // namespace

// Takes the index round the table, so -1 asks for the last lap and the lap count asks for the
// first. An empty table gives false.
bool CTLX::IsLapComplete(int lap) const {
    const int count = static_cast<int>(m_laps.size());
    if (count == 0) {
        return false;
    }
    // The remainder keeps the sign of lap, so a negative one needs the count added: with 5 laps,
    // -1 stays -1 and becomes 4.
    int i = lap % count;
    if (i < 0) {
        i += count;
    }
    return IsCompleteKind(m_laps[static_cast<std::size_t>(i)].GetKind());
}

// Looks for the best lap by official time that PickBestLap stored, matching both lap and run
// number because lap numbers can repeat between runs. The result is 0 both for the first lap and
// for no match, even with an empty table, so it cannot tell a caller whether the lap was found.
int CTLX::FindBestLapIndex(bool nonzeroOnly) const {
    const std::int16_t number = m_extension.GetBestOfficialLapNumber();
    const std::int16_t run = m_extension.GetBestOfficialRun();
    for (std::size_t i = 0; i < m_laps.size(); ++i) {
        const TlxLapRecord& r = m_laps[i];
        if (r.GetLapNumber() == number && r.GetRunNumber() == run &&
            (!nonzeroOnly || r.GetDurationMs() != 0)) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

// With byRecord, run is an index into m_runs; otherwise it is the run number itself. Both ends are
// inclusive and stay untouched on failure. The range covers the first unbroken block of laps with
// that number.
bool CTLX::GetRunLapRange(int run, bool byRecord, int& first, int& last) const {
    if (m_runs.empty()) {
        return false;
    }
    int number = run;
    if (byRecord) {
        if (run < 0 || static_cast<std::size_t>(run) >= m_runs.size()) {
            return false;
        }
        number = m_runs[static_cast<std::size_t>(run)].GetRunNumber();
    }
    const int count = static_cast<int>(m_laps.size());
    int i = 0;
    while (i < count && m_laps[static_cast<std::size_t>(i)].GetRunNumber() != number) {
        ++i;
    }
    if (i == count) {
        return false;
    }
    first = i;
    while (i + 1 < count && m_laps[static_cast<std::size_t>(i + 1)].GetRunNumber() == number) {
        ++i;
    }
    last = i;
    return true;
}

// run is an index into m_runStats, not a run number. The results are cleared first, so a run
// without a qualifying lap ends with -1 and kNone. A first and last of 0xFFFF ask for the run's
// own laps.
void CTLX::ComputeRunStats(int run, bool anyLap, int first, int last) {
    if (run < 0 || static_cast<std::size_t>(run) >= m_runStats.size()) {
        return;
    }
    RunStats& st = m_runStats[static_cast<std::size_t>(run)];
    st.shortestLap = -1;
    st.shortestMs = kNone;
    st.bestOfficialLap = -1;
    st.bestOfficialMs = kNone;
    if (first == 0xFFFF && last == 0xFFFF && !GetRunLapRange(run, true, first, last)) {
        return;
    }
    const int count = static_cast<int>(m_laps.size());
    first = std::max(first, 0);
    last = std::min(last, count - 1);
    for (int i = first; i <= last; ++i) {
        const TlxLapRecord& r = m_laps[static_cast<std::size_t>(i)];
        if (r.GetEnabled() == 0 || (!anyLap && !IsLapComplete(i))) {
            continue;
        }
        // A strict comparison keeps the earlier of two equal laps. A duration of 0 means no
        // measured time and would otherwise always win.
        if (r.GetDurationMs() != 0 && r.GetDurationMs() < st.shortestMs) {
            st.shortestLap = static_cast<std::int16_t>(i);
            st.shortestMs = r.GetDurationMs();
        }
        if (r.GetOfficialMs() < st.bestOfficialMs) {
            st.bestOfficialLap = static_cast<std::int16_t>(i);
            st.bestOfficialMs = r.GetOfficialMs();
        }
    }
    // With anyLap a run that has laps should not stay without a result, so its first lap stands
    // in, even a disabled one or one with a duration of 0.
    if (anyLap && first <= last) {
        const TlxLapRecord& r = m_laps[static_cast<std::size_t>(first)];
        if (st.shortestMs == kNone) {
            st.shortestLap = static_cast<std::int16_t>(first);
            st.shortestMs = r.GetDurationMs();
        }
        if (st.bestOfficialMs == kNone) {
            st.bestOfficialLap = static_cast<std::int16_t>(first);
            st.bestOfficialMs = r.GetOfficialMs();
        }
    }
}

// Starts from the first lap with no time, then compares the results of the runs, taken over
// complete laps. If either best is still missing after that, the laps are searched directly.
void CTLX::PickBestLap() {
    if (m_laps.empty()) {
        return;
    }
    const TlxLapRecord& firstLap = m_laps.front();
    m_header.SetBestLapNumber(firstLap.GetLapNumber());
    m_header.SetBestLapRun(firstLap.GetRunNumber());
    m_header.SetBestLapMs(kNone);
    m_extension.SetBestOfficialLapNumber(firstLap.GetLapNumber());
    m_extension.SetBestOfficialRun(firstLap.GetRunNumber());
    m_extension.SetBestOfficialMs(kNone);

    // The two tables are walked in step, bounded by the shorter. With an empty run table nothing
    // happens here and the searches over all laps decide.
    for (std::size_t run = 0; run < m_runs.size() && run < m_runStats.size(); ++run) {
        ComputeRunStats(static_cast<int>(run), false);
        const RunStats& st = m_runStats[run];
        const auto runNumber = static_cast<std::int16_t>(m_runs[run].GetRunNumber());
        if (st.shortestLap >= 0 && st.shortestMs < m_header.GetBestLapMs()) {
            m_header.SetBestLapNumber(
                m_laps[static_cast<std::size_t>(st.shortestLap)].GetLapNumber());
            m_header.SetBestLapRun(runNumber);
            m_header.SetBestLapMs(st.shortestMs);
        }
        if (st.bestOfficialLap >= 0 && st.bestOfficialMs < m_extension.GetBestOfficialMs()) {
            m_extension.SetBestOfficialLapNumber(
                m_laps[static_cast<std::size_t>(st.bestOfficialLap)].GetLapNumber());
            m_extension.SetBestOfficialRun(runNumber);
            m_extension.SetBestOfficialMs(st.bestOfficialMs);
        }
        // This must follow the comparisons above, because it rewrites the entry that st refers to.
        // The incomplete laps it lets in then show in the run's statistics but do not reach the
        // file's best through this loop.
        if (st.shortestMs == kNone || st.bestOfficialMs == kNone) {
            ComputeRunStats(static_cast<int>(run), true);
        }
    }
    if (m_header.GetBestLapMs() != kNone && m_extension.GetBestOfficialMs() != kNone) {
        return;
    }

    // Storing the lap in the header also raises the bar, since the comparison below reads the best
    // duration from there. setTime does the same through the extension.
    auto setDuration = [&](const TlxLapRecord& r) {
        m_header.SetBestLapNumber(r.GetLapNumber());
        m_header.SetBestLapRun(r.GetRunNumber());
        m_header.SetBestLapMs(r.GetDurationMs());
    };
    auto setTime = [&](const TlxLapRecord& r) {
        m_extension.SetBestOfficialLapNumber(r.GetLapNumber());
        m_extension.SetBestOfficialRun(r.GetRunNumber());
        m_extension.SetBestOfficialMs(r.GetOfficialMs());
    };
    const auto complete = [this](int lap) { return IsLapComplete(lap); };
    const auto shorter = [this](const TlxLapRecord& r) {
        return r.GetEnabled() != 0 && r.GetDurationMs() != 0 &&
               r.GetDurationMs() < m_header.GetBestLapMs();
    };
    if (!TakeBestLaps(m_laps, shorter, setDuration, complete)) {
        for (const TlxLapRecord& r : m_laps) {
            if (r.GetEnabled() != 0 && r.GetDurationMs() != 0 && r.GetDurationMs() != kNone) {
                setDuration(r);
                break;
            }
        }
    }
    const auto faster = [this](const TlxLapRecord& r) {
        return r.GetEnabled() != 0 && r.GetOfficialMs() < m_extension.GetBestOfficialMs();
    };
    if (!TakeBestLaps(m_laps, faster, setTime, complete)) {
        setTime(firstLap);
    }
}

bool CTLX::RebuildRunTable() {
    bool created = false;
    return RebuildRunTable(created);
}

// Keeps the record and statistics of a run that still has laps, creates the missing ones and drops
// runs no lap mentions. The order is that of first appearance. Without laps it returns false and
// leaves the tables as they were; created tells whether a new record was needed.
bool CTLX::RebuildRunTable(bool& created) {
    created = false;
    std::vector<std::int16_t> numbers;
    for (std::size_t i = 0; i < m_laps.size(); ++i) {
        const std::int16_t run = m_laps[i].GetRunNumber();
        // Skips the search for neighbours in the same run. A run that comes back later is caught
        // by the search: runs 1, 1, 2, 1 give 1, 2.
        if (i > 0 && run == m_laps[i - 1].GetRunNumber()) {
            continue;
        }
        if (std::find(numbers.begin(), numbers.end(), run) == numbers.end()) {
            numbers.push_back(run);
        }
    }
    if (numbers.empty()) {
        return false;
    }
    std::vector<TlxRunRecord> runs;
    std::vector<RunStats> stats;
    runs.reserve(numbers.size());
    stats.reserve(numbers.size());
    for (const std::int16_t number : numbers) {
        const auto wanted = static_cast<std::uint16_t>(number);
        // The table's size stands for "no record found".
        std::size_t old = m_runs.size();
        for (std::size_t k = 0; k < m_runs.size(); ++k) {
            if (m_runs[k].GetRunNumber() == wanted) {
                old = k;
                break;
            }
        }
        if (old < m_runs.size()) {
            runs.push_back(m_runs[old]);
            // The statistics may be the shorter table; a run without any starts with empty ones so
            // that the indexes stay aligned.
            stats.push_back(old < m_runStats.size() ? m_runStats[old] : RunStats{});
        } else {
            TlxRunRecord r;
            r.SetRunNumber(wanted);
            // time returns -1 on failure, which would become an enormous unsigned value without
            // the lower limit.
            r.SetCreatedS(static_cast<std::uint64_t>(std::max<std::time_t>(std::time(nullptr), 0)));
            runs.push_back(r);
            stats.push_back(RunStats{});
            created = true;
        }
    }
    // Replaced only now, because the loop above still reads the old tables.
    m_runs = std::move(runs);
    m_runStats = std::move(stats);
    m_extension.SetRunCount(static_cast<std::uint16_t>(m_runs.size()));
    // Done after the new run table is in place, so that the length is computed from the new state.
    // A length beyond 32 bits is stored as the largest value.
    if (m_header.GetVersion() >= 600) {
        m_header.SetStoredLength(static_cast<std::uint32_t>(std::min<std::uint64_t>(
            ComputeStoredLength(), std::numeric_limits<std::uint32_t>::max())));
    }
    return true;
}

// Returns false when the lap times do not fit 32 bits. The durations and official times are
// already changed by then, but the runs, lap numbers and best laps are not.
bool CTLX::NormaliseLapTable() {
    std::uint64_t s = 0;
    for (int n = 0; n < AcquiredInTable(); ++n) {
        s += data::FrequencyOf(m_channels[static_cast<std::size_t>(n)].GetRateCode());
    }
    const std::uint8_t kind = m_header.GetLoggerKind();
    // The sum of the rates is a divisor further down, so without acquired samples both repairs of
    // durations are left out.
    if (s >= 1) {
        if (m_header.GetVersion() == 500 && kind > 3) {
            MatchLapDurationsToSamples(m_laps, s);
        }
        if (kind >= 3) {
            // Comes after the matching step, which can lengthen laps; trimming first could let
            // them run past the longest channel again.
            TrimLapsToLongestChannel(m_laps, GetLongestChannelDuration(), s);
        }
    }
    FillMissingOfficialTimes(m_laps);
    if (!SetLapStartTimes(m_laps)) {
        return false;
    }
    // Before the numbering pass, so that lap numbers then rise through the whole table as one run.
    if (LoggerKeptOneRun(m_header)) {
        for (TlxLapRecord& r : m_laps) {
            r.SetRunNumber(1);
        }
    }
    MakeRunsAndLapsAscending(m_laps);
    PickBestLap();
    return true;
}
