#pragma once
// The window kinds of the document and the slot it keeps per kind: the open frames of the kind
// and the flags that decide how its command behaves.

#include "app/core/ViewMode.h"
#include "app/core/WindowKind.h"

#include <cstdint>
#include <vector>

class IAnalysisFrame;

struct SWindowKindSlot {
    // In opening order; the frames are not owned and leave the list when destroyed.
    std::vector<IAnalysisFrame*> openFrames;
    // 1 when the loaded tests allow the kind.
    std::uint8_t available = 0;
    // 1 when several frames of the kind may be open.
    std::uint8_t severalWindows = 0;
    ViewMode viewMode = ViewMode::All;
};
