#pragma once
// Filling the split table's inputs from a test's map split results and from the track map.

#include "trackmap/splits/CMapSplitTable.h"

#include <vector>

class CTLX;
class CVEKGestioneMappa;

namespace trackmap {

// The test's name, laps and current map split results (computed by the caller); the results
// of a test without them are empty.
[[nodiscard]] SMapSplitInput MakeMapSplitInput(const CTLX& test);
// The best-lap reference the table may have written back goes into the test's header, without
// marking the test modified.
void WriteBackBestLap(CTLX& test, const SMapSplitInput& input);
// The map's segment kinds, at most 90; an unknown kind counts as neither straight nor corner.
[[nodiscard]] std::vector<CMapSplitTable::Kind> SegmentKindsOf(const CVEKGestioneMappa& map);

} // namespace trackmap
