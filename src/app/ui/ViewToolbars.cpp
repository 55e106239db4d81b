/*
 * Builds the command list of each analysis view's toolbar once and then hands out references to
 * it. The first ToolbarSet call runs MakeSets, which fills a map keyed by view; apart from the
 * plain set 128, the entries go through With, which puts a view's own commands behind that shared
 * set. Later calls only look up the map, which nothing changes once it is built.
 */
#include "app/ui/ViewToolbars.h"

#include "app/core/CommandIds.h"
#include "app/ui/MainMenus.h"

#include <map>

namespace app {

namespace {

// Appends to its own vector, so the shared set stays as it is. The separator goes in
// unconditionally: an empty extra would leave it as the last entry.
std::vector<unsigned> With(std::initializer_list<unsigned> extra) {
    std::vector<unsigned> set = ToolbarSet128();
    set.push_back(kSeparator);
    set.insert(set.end(), extra);
    return set;
}

std::map<ViewToolbar, std::vector<unsigned>> MakeSets() {
    // The graph arrangements (overlapped, tiled, mixed) of the views that draw several graphs.
    std::map<ViewToolbar, std::vector<unsigned>> sets;
    // Bypasses With because this view adds no commands and must not end in a separator.
    sets[ViewToolbar::Database] = ToolbarSet128();
    sets[ViewToolbar::TimeDist] =
        With({cmd::kZoomEnable, cmd::kZoomToOneLap, cmd::kZoomIn, cmd::kZoomOut, cmd::kTimeDistance,
              cmd::kSnap, cmd::kToggleDelta, cmd::kOverlappedGraphs, cmd::kTiledGraphs,
              cmd::kMixedGraphs, cmd::kPlotSettings, cmd::kDataAnimation, cmd::kPrint,
              cmd::kPrintPreview});
    sets[ViewToolbar::Frequency] =
        With({cmd::kZoomEnable, cmd::kZoomToOneLap, cmd::kOverlappedGraphs, cmd::kTiledGraphs,
              cmd::kMixedGraphs, cmd::kSettings, cmd::kPrint, cmd::kPrintPreview});
    sets[ViewToolbar::Histogram] =
        With({cmd::kOverlappedGraphs, cmd::kTiledGraphs, cmd::kMixedGraphs, cmd::kSettings,
              cmd::kPrint, cmd::kPrintPreview});
    sets[ViewToolbar::XY] =
        With({cmd::kZoomEnable, cmd::kZoomToOneLap, cmd::kZoomIn, cmd::kZoomOut,
              cmd::kOverlappedGraphs, cmd::kTiledGraphs, cmd::kMixedGraphs, cmd::kSettings,
              cmd::kDataAnimation, cmd::kPrint, cmd::kPrintPreview});
    sets[ViewToolbar::SplitMap] = With(
        {cmd::kSplitTable, cmd::kSplitGraphic, cmd::kSettings, cmd::kPrint, cmd::kPrintPreview});
    sets[ViewToolbar::SplitTimes] = With({cmd::kSettings, cmd::kPrint, cmd::kPrintPreview});
    sets[ViewToolbar::ChannelReport] =
        With({cmd::kAddReportObjects, cmd::kSettings, cmd::kPrint, cmd::kPrintPreview});
    sets[ViewToolbar::TrackReport] =
        With({cmd::kAddReportObjects, cmd::kSettings, cmd::kPrint, cmd::kPrintPreview});
    // The lap replay has no settings of its own.
    sets[ViewToolbar::LapReplay] = With({cmd::kDataAnimation, cmd::kPrint, cmd::kPrintPreview});
    sets[ViewToolbar::CarSetup] = With({cmd::kSettings, cmd::kPrint, cmd::kPrintPreview});
    sets[ViewToolbar::VehicleAnalysis] =
        With({cmd::kDataAnimation, cmd::kSettings, cmd::kPrint, cmd::kPrintPreview});
    sets[ViewToolbar::Dashboard] =
        With({cmd::kDataAnimation, cmd::kSettings, cmd::kPrint, cmd::kPrintPreview});
    sets[ViewToolbar::Suspension] =
        With({cmd::kDataAnimation, cmd::kSettings, cmd::kPrint, cmd::kPrintPreview});
    sets[ViewToolbar::Movie] =
        With({cmd::kLoadMovie, cmd::kSetStartOfLapInMovie, cmd::kPlayMovie, cmd::kStepForwardMovie,
              cmd::kStepBackwardMovie, cmd::kDataAnimation});
    // Zooms through its own pair of commands, not the kZoomIn and kZoomOut of the graph views.
    sets[ViewToolbar::Gps3D] =
        With({cmd::kShowGrid, cmd::kGridSettings, cmd::kGps3DZoomIn, cmd::kGps3DZoomOut,
              cmd::kGps3DShowAll, cmd::kResetView, cmd::kTopView, cmd::kBottomView, cmd::kFrontView,
              cmd::kBackView, cmd::kLeftView, cmd::kRightView, cmd::kRotateLeft, cmd::kRotateRight,
              cmd::kDataAnimation});
    return sets;
}

} // namespace

const std::vector<unsigned>& ToolbarSet(ViewToolbar set) {
    // Built on the first call, once even when threads race for it, and kept until program exit, so
    // callers may hold the reference.
    static const std::map<ViewToolbar, std::vector<unsigned>> sets = MakeSets();
    // Throws std::out_of_range for a view without an entry, so a new ViewToolbar value needs one
    // in MakeSets.
    return sets.at(set);
}

} // namespace app
