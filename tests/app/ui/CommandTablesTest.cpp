// Every command of the menu bar and of every toolbar set reaches someone in the started program:
// each toolbar button has its tooltip, and each command a handler or an update handler on the
// main frame's route, but for the commands listed here with the reason they are left alone.

#include "AnalyzerAppFixture.h"

#include "app/core/CommandIds.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/MainMenus.h"
#include "app/ui/ViewToolbars.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <set>
#include <span>
#include <string>

namespace {

using testsupport::AnalyzerAppTest;

struct SLeftAlone {
    unsigned id;
    const char* reason;
};

constexpr SLeftAlone kUnrouted[] = {
    {cmd::kPrint, "printing is the analysis views' and they are not built yet"},
    {cmd::kPrintPreview, "printing is the analysis views' and they are not built yet"},
    {cmd::kSwitchGraphType, "removed from the Options popup when the menus are filled"},
    {cmd::kSettings, "each analysis view's own settings; the views are not built yet"},
    {cmd::kLoadMovie, "the movie view is not built yet"},
    {cmd::kSetStartOfLapInMovie, "the movie view is not built yet"},
    {cmd::kPlayMovie, "the movie view is not built yet"},
    {cmd::kStepForwardMovie, "the movie view is not built yet"},
    {cmd::kStepBackwardMovie, "the movie view is not built yet"},
    {cmd::kShowGrid,
     "the 3D view answers it while active; no handler on the main frame's route does"},
    {cmd::kGridSettings,
     "the 3D view answers it while active; no handler on the main frame's route does"},
    {cmd::kGps3DZoomIn,
     "the 3D view answers it while active; no handler on the main frame's route does"},
    {cmd::kGps3DZoomOut,
     "the 3D view answers it while active; no handler on the main frame's route does"},
    {cmd::kGps3DShowAll,
     "the 3D view answers it while active; no handler on the main frame's route does"},
    {cmd::kResetView,
     "the 3D view answers it while active; no handler on the main frame's route does"},
    {cmd::kTopView,
     "the 3D view answers it while active; no handler on the main frame's route does"},
    {cmd::kBottomView,
     "the 3D view answers it while active; no handler on the main frame's route does"},
    {cmd::kFrontView,
     "the 3D view answers it while active; no handler on the main frame's route does"},
    {cmd::kBackView,
     "the 3D view answers it while active; no handler on the main frame's route does"},
    {cmd::kLeftView,
     "the 3D view answers it while active; no handler on the main frame's route does"},
    {cmd::kRightView,
     "the 3D view answers it while active; no handler on the main frame's route does"},
    {cmd::kRotateLeft,
     "the 3D view answers it while active; no handler on the main frame's route does"},
    {cmd::kRotateRight,
     "the 3D view answers it while active; no handler on the main frame's route does"},
    {cmd::kColourChannel,
     "the 3D view answers it while active; no handler on the main frame's route does"},
    {cmd::kAddReportObjects,
     "the report views answer it while active; no handler on the main frame's route does"},
    {cmd::kSplitTable, "the split-times view's display mode: only that view answers it"},
    {cmd::kSplitGraphic, "the split-times view's display mode: only that view answers it"},
};

// Every toolbar button has its tooltip now; a button added without one is listed here.
constexpr std::array<SLeftAlone, 0> kWithoutTooltip{};

// The reason a command is left alone, null when it is not listed.
const char* ReasonOf(std::span<const SLeftAlone> list, unsigned id) {
    const auto found = std::find_if(list.begin(), list.end(),
                                    [id](const SLeftAlone& entry) { return entry.id == id; });
    return found != list.end() ? found->reason : nullptr;
}

std::set<unsigned> ToolbarCommands() {
    std::set<unsigned> ids;
    for (const app::ViewToolbar set : app::kViewToolbars) {
        for (const unsigned id : app::ToolbarSet(set)) {
            if (id != app::kSeparator) {
                ids.insert(id);
            }
        }
    }
    return ids;
}

std::set<unsigned> MenuCommands() {
    std::set<unsigned> ids;
    for (const platform::SCommandInfo& command : app::MainCommands()) {
        ids.insert(command.id);
    }
    for (const app::SPopup& popup : app::MainMenuPopups()) {
        for (const unsigned id : popup.items) {
            if (id != app::kSeparator) {
                ids.insert(id);
            }
        }
    }
    return ids;
}

std::string Named(unsigned id, CMainFrame& frame) {
    std::string name = std::to_string(id);
    if (const platform::SCommandInfo* info = frame.GetRouter().Info(id)) {
        name += std::string(" ") + info->key;
    }
    return name;
}

using CommandTables = AnalyzerAppTest;

TEST_F(CommandTables, EveryToolbarButtonHasItsTooltip) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    for (const unsigned id : ToolbarCommands()) {
        SCOPED_TRACE(Named(id, frame));
        const char* reason = ReasonOf(kWithoutTooltip, id);
        std::string text;
        const bool known = frame.GetCommandTooltip(id, text);
        EXPECT_EQ(known, reason == nullptr)
            << (reason != nullptr ? std::string("listed (") + reason + ") yet it has one"
                                  : std::string("no tooltip"));
        EXPECT_EQ(text.empty(), !known);
    }
    (void)application->ExitInstance();
}

TEST_F(CommandTables, EveryCommandOfTheMenusAndToolbarsHasAHandlerOnTheRoute) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    std::set<unsigned> ids = MenuCommands();
    ids.merge(ToolbarCommands());
    for (const unsigned id : ids) {
        SCOPED_TRACE(Named(id, frame));
        const char* reason = ReasonOf(kUnrouted, id);
        EXPECT_EQ(frame.GetRouter().IsRouted(id), reason == nullptr)
            << (reason != nullptr ? std::string("listed (") + reason + ") yet it is answered"
                                  : std::string("nothing on the route answers it"));
    }
    // An entry for a command the tables no longer offer is stale.
    for (const SLeftAlone& entry : kUnrouted) {
        EXPECT_EQ(ids.count(entry.id), 1U) << entry.id;
    }
    (void)application->ExitInstance();
}

} // namespace
