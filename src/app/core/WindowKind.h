#pragma once
// The document's window kinds, by the number its slots and the main frame's reopen timers use.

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
