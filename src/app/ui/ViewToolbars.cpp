#include "app/ui/ViewToolbars.h"

#include "app/ui/MainMenus.h"

#include <map>

namespace app {

namespace {

constexpr unsigned kPrint = 57607;
constexpr unsigned kPrintPreview = 57609;
constexpr unsigned kSettings = 33283;
constexpr unsigned kAnimation = 32891;

std::vector<unsigned> With(std::initializer_list<unsigned> extra) {
    std::vector<unsigned> set = ToolbarSet128();
    set.push_back(kSeparator);
    set.insert(set.end(), extra);
    return set;
}

std::map<ViewToolbar, std::vector<unsigned>> MakeSets() {
    // The graph arrangements (overlapped, tiled, mixed) of the views that draw several graphs.
    std::map<ViewToolbar, std::vector<unsigned>> sets;
    sets[ViewToolbar::Database] = ToolbarSet128();
    sets[ViewToolbar::TimeDist] = With({32897, 32898, 33339, 33337, 33373, 33374, 33393, 32921,
                                        32922, 32923, 32816, kAnimation, kPrint, kPrintPreview});
    sets[ViewToolbar::Frequency] = With({32921, 32922, 32923, kSettings, kPrint, kPrintPreview});
    sets[ViewToolbar::Histogram] = With({32921, 32922, 32923, kSettings, kPrint, kPrintPreview});
    sets[ViewToolbar::XY] = With({32897, 32898, 33339, 33337, 32921, 32922, 32923, kSettings,
                                  kAnimation, kPrint, kPrintPreview});
    sets[ViewToolbar::SplitMap] = With({kSettings, kPrint, kPrintPreview});
    sets[ViewToolbar::SplitTimes] = With({kSettings, kPrint, kPrintPreview});
    sets[ViewToolbar::ChannelReport] = With({33510, kSettings, kPrint, kPrintPreview});
    sets[ViewToolbar::TrackReport] = With({kSettings, kPrint, kPrintPreview});
    sets[ViewToolbar::LapReplay] = With({kAnimation, kSettings, kPrint, kPrintPreview});
    sets[ViewToolbar::CarSetup] = With({kSettings, kPrint, kPrintPreview});
    sets[ViewToolbar::VehicleAnalysis] = With({kAnimation, kSettings, kPrint, kPrintPreview});
    sets[ViewToolbar::Dashboard] = With({kAnimation, kSettings});
    sets[ViewToolbar::Suspension] = With({kAnimation, kSettings, kPrint, kPrintPreview});
    sets[ViewToolbar::Movie] = With({33321, 33323, 33327, 33328, 33329, kAnimation});
    sets[ViewToolbar::Gps3D] =
        With({33421, 33444, 33445, 33446, 33449, 33454, 33463, 33464, kAnimation});
    return sets;
}

} // namespace

const std::vector<unsigned>& ToolbarSet(ViewToolbar set) {
    static const std::map<ViewToolbar, std::vector<unsigned>> sets = MakeSets();
    return sets.at(set);
}

} // namespace app
