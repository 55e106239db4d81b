#pragma once
// The main toolbar's button sets, one per analysis view, by their resource numbers. Each set is
// the tests browser's set 128 followed by the commands its view answers.

#include "charts/ui/ViewToolbar.h"

#include <vector>

namespace app {

// The sets as the views name them.
using ViewToolbar = charts::ViewToolbar;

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
