#pragma once
// The lap commands of the panels' lap popups (enable, disable, show, hide, best lap, all laps),
// carried out on the lap and segment the popup was opened on.

#include "platform/ui/CPopupMenu.h"

class CTLX;
class IPanelDocument;

namespace panels {

// A lap popup's entry: the command with its text from the main menu's language table.
[[nodiscard]] SMenuEntry LapEntry(unsigned id, const char* key, const char* text);

[[nodiscard]] bool IsLapCommand(unsigned id);
// 0 without a test or a lap list.
[[nodiscard]] int LapCount(const CTLX* test);
// Runs a lap command on the test; a lap index out of range, or a segment that is not one of this
// test's (segment ids are unique over all tests), does nothing.
void RunLapCommand(IPanelDocument& document, CTLX& test, unsigned id, int lapIndex, int segmentId);

} // namespace panels
