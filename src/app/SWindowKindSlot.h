#pragma once
// The window kinds of the document and the slot it keeps per kind: the open frames of the kind
// and the flags that decide how its command behaves.

#include "app/core/ViewMode.h"

#include <cstdint>
#include <vector>

class IAnalysisFrame;

// The number is the slot index and the id of the main frame's reopen timer.
enum class WindowKind : int {
    TestsBrowser = 0,
    MeasuresGraph = 1,
    XYPlot = 2,
    Histogram = 3,
    ChannelsReport = 4,
    SplitTimes = 5,
    LapTimes = 6,
    TrackMap = 7,
    TrackReport = 8,
    Dashboard = 9,
    Movie = 10,
    Frequency = 11,
    SetupAnalysis = 12,
    EngineAnalysis = 13,
    LapReplay = 14,
    Suspension = 15,
    GpsData = 16,
    Carburation = 17,
    GGAcceleration = 18,
};

inline constexpr int kWindowKindCount = 19;

struct SWindowKindSlot {
    // In opening order; the frames are not owned and leave the list when destroyed.
    std::vector<IAnalysisFrame*> openFrames;
    // 1 when the loaded tests allow the kind.
    std::uint8_t available = 0;
    // 1 when several frames of the kind may be open.
    std::uint8_t severalWindows = 0;
    ViewMode viewMode = ViewMode::All;
};
