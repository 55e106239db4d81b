#pragma once
// The kinds of layout window. The numbers are the WindowType values the profile stores; a
// window keeps a number outside them as it was set.

enum class LayoutWindowType : int {
    TestsBrowser = 0,
    MeasuresGraph = 1,
    Frequency = 2,
    XYPlot = 3,
    Histogram = 4,
    GpsData = 5,
    LapTimes = 6,
    SplitTimes = 7,
    EngineAnalysis = 8,
    TrackReport = 9,
    ChannelsReport = 10,
    SetupAnalysis = 11,
    Suspension = 12,
    Dashboard = 13,
    LapReplay = 14,
    Movie = 15,
    TrackMap = 16,
    Carburation = 17,
    GGAcceleration = 18,
};

// True for the graph windows (measures, frequency, X/Y, histogram): those with an arrangement
// and own scales.
[[nodiscard]] constexpr bool IsGraphWindowType(LayoutWindowType type) {
    return type >= LayoutWindowType::MeasuresGraph && type <= LayoutWindowType::Histogram;
}
