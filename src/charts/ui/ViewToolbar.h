#pragma once
// The main toolbar's button sets, one per analysis view, by their resource numbers; a view asks
// the main frame for its own set when it becomes active.

namespace charts {

enum class ViewToolbar : int {
    Database = 128,
    TimeDist = 347,
    Frequency = 349,
    Histogram = 351,
    XY = 353,
    SplitMap = 355,
    SplitTimes = 357,
    ChannelReport = 359,
    TrackReport = 361,
    LapReplay = 363,
    CarSetup = 365,
    VehicleAnalysis = 369,
    Dashboard = 373,
    Suspension = 379,
    Movie = 397,
    Gps3D = 398,
};

} // namespace charts
