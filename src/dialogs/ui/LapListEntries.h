#pragma once
// A test's laps as the shared lap list (CUtilityVarie::FillLapList) takes them, so that the
// list control needs nothing of the test model.

#include "controls/CUtilityVarie.h"

#include <vector>

class CTLX;

namespace dialogs {

// One entry per lap record of the test, in its order: run, lap number and lap-time text.
[[nodiscard]] std::vector<SLapListEntry> LapListEntriesOf(const CTLX& test);

} // namespace dialogs
