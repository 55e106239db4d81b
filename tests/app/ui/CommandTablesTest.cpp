// Every command of the menu bar and of every toolbar set reaches someone in the started program:
// each toolbar button has its tooltip, and each command a handler or an update handler on the
// main frame's route, but for the commands listed here with the reason they are left alone.

#include "AnalyzerAppFixture.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/MainMenus.h"
#include "app/ui/ProgramParts.h"
#include "app/ui/ViewToolbars.h"
#include "platform/gl/native/CGLOffscreenHost.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CommandRouting.h"
#include "support/app/GpsTestFiles.h"
#include "view3d/ui/CView_GPS.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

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

// The 3D window's commands reach it through the main frame's route while it is active, grid
// check mark included, and are greyed once it is gone.
// The 3D window draws into an offscreen GL host: the offscreen platform makes no GL contexts.
class GpsCommandRoute : public AnalyzerAppTest {
protected:
    GpsCommandRoute() { app::RegisterViewClasses(); }
    ~GpsCommandRoute() override {
        CView_GPS::SetHostFactory({});
        platform::ClearRuntimeClassesForTests();
    }
    void SetUp() override {
        AnalyzerAppTest::SetUp();
        CGLOffscreenHost probe(8, 8);
        if (!probe.IsAvailable()) {
            GTEST_SKIP() << "offscreen GL unavailable: " << probe.Reason();
        }
        CView_GPS::SetHostFactory([](QWidget* /*view*/) {
            CView_GPS::SHost parts;
            parts.host = std::make_unique<CGLOffscreenHost>(320, 240);
            return parts;
        });
    }
};

TEST_F(GpsCommandRoute, TheActive3DWindowAnswersTheGpsCommandsAndOtherWindowsLeaveThemGreyed) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    CAnalyzerDoc* doc = application->GetDocument();
    ASSERT_NE(doc, nullptr);
    platform::CCommandRouter& router = frame.GetRouter();
    const std::string path = testsupport::WriteGpsSessionTestIn(folder.File("DATA"), "Run3.tlx");
    testsupport::WriteSideFile(path, "gpk", testsupport::GpsSessionGpk());
    ASSERT_GE(doc->LoadTest(path, Notify::Yes), 0);
    ASSERT_TRUE(router.Execute(cmd::kGpsData));
    QApplication::processEvents();
    const QMdiSubWindow* active = frame.GetMdiArea()->activeSubWindow();
    ASSERT_NE(active, nullptr);
    ASSERT_NE(qobject_cast<CView_GPS*>(active->widget()), nullptr);
    for (const unsigned id : cmd::kGps3DViewCommands) {
        SCOPED_TRACE(Named(id, frame));
        EXPECT_TRUE(router.Update(id).enabled);
    }
    EXPECT_FALSE(router.Update(cmd::kShowGrid).checked);
    ASSERT_TRUE(router.Execute(cmd::kShowGrid));
    EXPECT_TRUE(router.Update(cmd::kShowGrid).checked);

    doc->CloseAllAnalysisWindows();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    // Another window (the tests browser) is active now.
    active = frame.GetMdiArea()->activeSubWindow();
    ASSERT_TRUE(active == nullptr || qobject_cast<CView_GPS*>(active->widget()) == nullptr);
    for (const unsigned id : cmd::kGps3DViewCommands) {
        SCOPED_TRACE(Named(id, frame));
        EXPECT_FALSE(router.Update(id).enabled);
        EXPECT_FALSE(router.Execute(id));
    }
    (void)application->ExitInstance();
}

} // namespace
