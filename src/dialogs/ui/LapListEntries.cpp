/*
 * Makes one list entry per lap record of a test, in record order, so an entry's index is also its
 * lap index; no laps give an empty vector.
 */
#include "dialogs/ui/LapListEntries.h"

#include "data/CTLX.h"

namespace dialogs {

std::vector<SLapListEntry> LapListEntriesOf(const CTLX& test) {
    const std::vector<TlxLapRecord>& laps = test.GetLapRecords();
    std::vector<SLapListEntry> entries;
    entries.reserve(laps.size());
    for (std::size_t i = 0; i < laps.size(); ++i) {
        entries.push_back({laps[i].GetRunNumber(), laps[i].GetLapNumber(),
                           test.GetLapTimeText(static_cast<int>(i))});
    }
    return entries;
}

} // namespace dialogs
