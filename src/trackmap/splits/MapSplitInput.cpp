/*
 * Copies what the split table needs out of a test and a track map, so the table itself works on
 * plain values. A test's laps and best-lap reference are taken over in any case, its split results
 * only when they cover all laps. After the table has been filled, the best-lap number can be
 * copied back into the test's header.
 */
#include "trackmap/splits/MapSplitInput.h"

#include "data/CTLX.h"
#include "data/TlxBlocks.h"
#include "trackmap/CVEKGestioneMappa.h"

namespace trackmap {

SMapSplitInput MakeMapSplitInput(const CTLX& test) {
    SMapSplitInput input;
    input.testName = test.GetTestName();
    input.hasDistanceTable = test.HasDistanceTable();
    input.bestLapNumber = test.GetHeader().GetBestLapNumber();
    input.bestLapRun = test.GetHeader().GetBestLapRun();
    const std::vector<TlxLapRecord>& records = test.GetLapRecords();
    input.laps.reserve(records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const TlxLapRecord& r = records[i];
        input.laps.push_back({r.GetEnabled(), r.GetDurationMs(), r.GetLapNumber(),
                              static_cast<std::uint16_t>(r.GetRunNumber()), r.GetOfficialMs(),
                              test.GetLapTimeText(static_cast<int>(i))});
    }
    const CTLX::SSplitResults results = test.GetMapSectorResults();
    // Too few times for the lap count drops the results as a whole. The input then keeps its laps,
    // but timing is empty and rollingStart stays -1, so the table shows no lap rows and no rolling
    // lap.
    if (results.slotCount <= 0 ||
        results.times.size() < records.size() * static_cast<std::size_t>(results.slotCount)) {
        return input;
    }
    input.times.assign(results.times.begin(), results.times.end());
    input.deltas.assign(results.deltas.begin(), results.deltas.end());
    for (const CTLX::SBestCell& best : results.best) {
        input.bestSplits.push_back({best.lap, best.time});
    }
    input.timing.assign(results.valid.begin(), results.valid.end());
    input.rollingStart = results.rollingStart;
    return input;
}

void WriteBackBestLap(CTLX& test, const SMapSplitInput& input) {
    // Only the number is copied back, as FindBestLap never changes the run.
    test.GetHeader().SetBestLapNumber(input.bestLapNumber);
}

std::vector<CMapSplitTable::Kind> SegmentKindsOf(const CVEKGestioneMappa& map) {
    std::vector<CMapSplitTable::Kind> kinds;
    for (const CVEKGestioneMappa::SMapSegment& s : map.GetSegments()) {
        kinds.push_back(static_cast<CMapSplitTable::Kind>(s.kind));
        if (kinds.size() == CVEKGestioneMappa::kMaxSegments) {
            break;
        }
    }
    return kinds;
}

} // namespace trackmap
