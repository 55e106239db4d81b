#pragma once
// The main toolbar's button sets, one per analysis view, by their resource numbers. Each set is
// the tests browser's set 128 followed by the commands its view answers.

#include <vector>

namespace app {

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

// Every set, in resource order.
inline constexpr ViewToolbar kViewToolbars[] = {
    ViewToolbar::Database,    ViewToolbar::TimeDist,
    ViewToolbar::Frequency,   ViewToolbar::Histogram,
    ViewToolbar::XY,          ViewToolbar::SplitMap,
    ViewToolbar::SplitTimes,  ViewToolbar::ChannelReport,
    ViewToolbar::TrackReport, ViewToolbar::LapReplay,
    ViewToolbar::CarSetup,    ViewToolbar::VehicleAnalysis,
    ViewToolbar::Dashboard,   ViewToolbar::Suspension,
    ViewToolbar::Movie,       ViewToolbar::Gps3D};

// The command ids of a set (0 between groups).
[[nodiscard]] const std::vector<unsigned>& ToolbarSet(ViewToolbar set);

} // namespace app
