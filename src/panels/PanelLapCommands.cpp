/*
 * Carries out a lap popup's command on one test. The lap index and segment id are checked against
 * the test's lists when the command runs, and the change itself is left to the document. Enabling,
 * disabling and showing depend on the lap index, hiding on the segment id.
 */
#include "panels/PanelLapCommands.h"

#include "app/core/CommandIds.h"
#include "app/core/IPanelDocument.h"
#include "data/CTLX.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "platform/lang/LanguageLibrary.h"

namespace panels {

SMenuEntry LapEntry(unsigned id, const char* key, const char* text) {
    return {static_cast<int>(id), lang::Text(text, "IDR_DX_PRINCIPALE", key)};
}

namespace {

// Compares ids, not pointers; a missing list or a null entry counts as no match.
bool ShowsSegment(const CTLX& test, int segmentId) {
    const CTLXTrattoList* segments = test.GetSegmentList();
    for (int i = 0; segments != nullptr && i < segments->GetCount(); ++i) {
        const CTLXTratto* segment = segments->GetAt(i);
        if (segment != nullptr && segment->GetId() == segmentId) {
            return true;
        }
    }
    return false;
}

} // namespace

bool IsLapCommand(unsigned id) {
    return id == cmd::kEnableLap || id == cmd::kDisableLap || id == cmd::kShowLap ||
           id == cmd::kHideLap || id == cmd::kShowAllLaps || id == cmd::kShowBestLap;
}

int LapCount(const CTLX* test) {
    const CTLXGiroList* laps = test != nullptr ? test->GetLapList() : nullptr;
    return laps != nullptr ? laps->GetCount() : 0;
}

void RunLapCommand(IPanelDocument& document, CTLX& test, unsigned id, int lapIndex, int segmentId) {
    const bool lapInRange = lapIndex >= 0 && lapIndex < LapCount(&test);
    // Ids without a case of their own, the best-lap and all-laps commands among them, go to the
    // document without the lap or segment. Nothing here tests the id with IsLapCommand.
    switch (id) {
    case cmd::kEnableLap:
    case cmd::kDisableLap:
        if (lapInRange) {
            // One call serves both commands: the comparison yields true for enable and false for
            // disable.
            document.SetLapEnabled(&test, lapIndex, id == cmd::kEnableLap, Notify::Yes);
        }
        break;
    case cmd::kShowLap:
        if (lapInRange) {
            (void)document.ShowLap(&test, lapIndex, Notify::Yes);
        }
        break;
    case cmd::kHideLap:
        if (ShowsSegment(test, segmentId)) {
            document.HideLap(&test, segmentId, Notify::Yes);
        }
        break;
    default:
        (void)document.RunLapsPanelCommand(id, &test);
        break;
    }
}

} // namespace panels
