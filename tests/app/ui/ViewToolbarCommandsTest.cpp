// A plot view's toolbar set against the commands the view answers, in the started program: with
// the view active, the main toolbar shows the view's set; each of its buttons is answered by the
// view itself or, for the arrangements its strip mirrors, by the document for this window; and
// each menu command the view answers itself has its button.

#include "AnalyzerAppFixture.h"

#include "app/CAnalyzerDoc.h"
#include "app/SWindowKindSlot.h"
#include "app/core/CommandIds.h"
#include "app/core/IDocumentView.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/MainMenus.h"
#include "app/ui/ProgramParts.h"
#include "app/ui/ViewToolbars.h"
#include "channels/CVehicleTypeSetting.h"
#include "channels/VehicleType.h"
#include "charts/ui/CViewBase.h"
#include "profile/IFinestra.h"
#include "profile/ISalvaDatiMisFrequenza.h"
#include "profile/ISalvaDatiMisIstogramma.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CommandRouting.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace viewtoolbarcommandstest {

using testsupport::AnalyzerAppTest;

// Opens view windows through the started program's command router and compares the buttons on the
// main toolbar, the toolbar set meant for the view and the commands the view says it has. Each
// test marks a window kind available, executes its command and lets the event loop run before it
// reads the active window and the toolbar. ButtonsOf turns the toolbar back into the form of the
// sets, ids with kSeparator between groups, so that the two compare as whole vectors, order
// included. Windows are closed after their checks, so the next case starts from its own.
std::vector<unsigned> ButtonsOf(const QToolBar& toolBar) {
    std::vector<unsigned> ids;
    for (const QAction* action : toolBar.actions()) {
        ids.push_back(action->isSeparator() ? app::kSeparator : platform::CommandIdOf(action));
    }
    return ids;
}

// The arrangement a window's settings store: 0 tiled, 1 overlapped, 2 mixed.
using ArrangementOf = std::function<int(IFinestra&)>;

struct SViewCase {
    const char* viewClass;
    WindowKind kind;
    unsigned windowCommand;
    app::ViewToolbar set;
    // Reads back what an arrangement button stored in the window's settings. Views without
    // arrangements return -1, which matches none of 0, 1 and 2, so an arrangement button on their
    // set would fail the comparison.
    ArrangementOf arrangement;
};

// With the views registered as main does it.
class ViewToolbarCommands : public AnalyzerAppTest {
protected:
    // The constructor runs before the test body calls Start, so the program finds the view classes
    // in the registry from its first command on. The destructor empties the process-wide registry
    // again for the next test.
    ViewToolbarCommands() { app::RegisterViewClasses(); }
    ~ViewToolbarCommands() override { platform::ClearRuntimeClassesForTests(); }
};

// Checks both directions. Each button after the browser's part is either an arrangement, executed
// and read back from the window's settings, or the data animation, expected from the document, or
// else a command the view must have. Then the menu's commands are walked, and those the view has
// must be on its set.
TEST_F(ViewToolbarCommands, EveryButtonOfTheViewsSetReachesTheViewAndTheViewsCommandsHaveButtons) {
    const SViewCase cases[] = {
        {"CView_MisIstogramma", WindowKind::Histogram, cmd::kHistogram, app::ViewToolbar::Histogram,
         [](IFinestra& w) { return w.GetSettingsMisIstogramma()->GetArrangement(); }},
        {"CView_Frequency", WindowKind::Frequency, cmd::kFrequency, app::ViewToolbar::Frequency,
         [](IFinestra& w) { return w.GetSettingsMisFrequenza()->GetArrangement(); }},
        {"CView_Cruscotto", WindowKind::Dashboard, cmd::kDashboard, app::ViewToolbar::Dashboard,
         [](IFinestra& /*w*/) { return -1; }},
        // No arrangements: its steps are buttons of its own form.
        {"CView_AssettoAuto", WindowKind::SetupAnalysis, cmd::kSetupAnalysis,
         app::ViewToolbar::CarSetup, [](IFinestra& /*w*/) { return -1; }},
    };
    // Looked up by command id, so the order of these rows is free; the buttons are executed in the
    // order of the view's set.
    const struct {
        unsigned command;
        int arrangement;
    } arrangements[] = {
        {cmd::kOverlappedGraphs, 1}, {cmd::kMixedGraphs, 2}, {cmd::kTiledGraphs, 0}};
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    CAnalyzerDoc* doc = application->GetDocument();
    platform::CCommandRouter& router = frame.GetRouter();
    for (const SViewCase& c : cases) {
        SCOPED_TRACE(c.viewClass);
        // Marked by hand before the command is executed, since this test loads no data.
        doc->GetWindowKindSlot(c.kind).available = 1;
        ASSERT_TRUE(router.Execute(c.windowCommand));
        QApplication::processEvents();
        QMdiSubWindow* window = frame.GetMdiArea()->activeSubWindow();
        ASSERT_NE(window, nullptr);
        // A window without a widget and a widget of another class both give null here, and the
        // next check stops the test before the pointer is used.
        auto* view = dynamic_cast<CViewBase*>(window->widget());
        ASSERT_NE(view, nullptr);
        // The std::string makes this a comparison of text; two plain char pointers would be
        // compared by address.
        ASSERT_EQ(view->metaObject()->className(), std::string(c.viewClass));
        // The cast to a reference throws when the sub-window is no IAnalysisFrame, so only the
        // returned layout window needs a null check.
        IFinestra* layoutWindow = dynamic_cast<IAnalysisFrame&>(*window).GetLayoutWindow();
        ASSERT_NE(layoutWindow, nullptr);

        // The activation showed the view's set: the tests browser's buttons, then the view's.
        const std::vector<unsigned>& set = app::ToolbarSet(c.set);
        EXPECT_EQ(ButtonsOf(*frame.GetMainToolBar()), set);
        // Index of the view's first own button. Were the browser's set 6 entries long, they would
        // take indexes 0 to 5 and the separator 6, giving 7.
        const std::size_t own = app::ToolbarSet128().size() + 1; // after the separator
        // Strictly greater, so that the loop below checks at least one button; it also keeps the
        // later search from starting past the end of the set.
        ASSERT_GT(set.size(), own);
        for (std::size_t k = own; k < set.size(); ++k) {
            const unsigned id = set[k];
            if (id == app::kSeparator) {
                continue;
            }
            SCOPED_TRACE(id);
            const auto arrangement = std::find_if(std::begin(arrangements), std::end(arrangements),
                                                  [id](const auto& a) { return a.command == id; });
            if (arrangement == std::end(arrangements)) {
                // The data animation runs in the document, for every window at once.
                const bool byDocument = id == cmd::kDataAnimation;
                // Two flags that must differ: for kDataAnimation byDocument is true, so the view
                // must not have the command; for another id it is false, so the view must have it.
                EXPECT_NE(view->HasCommand(id), byDocument) << "a button the view does not answer";
                if (byDocument) {
                    const std::vector<unsigned>& ids = CAnalyzerDoc::DocumentCommands();
                    EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end());
                }
                continue;
            }
            // The document answers it for the active view's window.
            EXPECT_FALSE(view->HasCommand(id));
            // Goes through the router as a button would, not to the document directly, so the
            // routing is tested together with the effect.
            ASSERT_TRUE(router.Execute(id));
            QApplication::processEvents();
            // After kMixedGraphs, for example, the window's settings must hold 2.
            EXPECT_EQ(c.arrangement(*layoutWindow), arrangement->arrangement);
        }
        // Every menu command the view answers itself is on its set.
        for (const platform::SCommandInfo& command : app::MainCommands()) {
            if (view->HasCommand(command.id)) {
                SCOPED_TRACE(command.key);
                // The search starts at the view's own part: a command found only among the
                // browser's buttons does not count.
                EXPECT_NE(std::find(set.begin() + static_cast<long>(own), set.end(), command.id),
                          set.end())
                    << "a command of the view without its button";
            }
        }
        // Closed before the next case, which takes whatever sub-window is active as its own.
        window->close();
        QApplication::processEvents();
    }
    (void)application->ExitInstance();
}

// The whole toolbar is compared with the set first. Then four commands are checked by name, each
// both on the set and answered by the view, since either check alone would miss a button without
// an answer or a command without a button.
TEST_F(ViewToolbarCommands, LapTimesOpenIntoTheirViewWhichAnswersEveryButtonOfItsSet) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    CAnalyzerDoc* doc = application->GetDocument();
    platform::CCommandRouter& router = frame.GetRouter();
    doc->GetWindowKindSlot(WindowKind::LapTimes).available = 1;
    ASSERT_TRUE(router.Execute(cmd::kLapTimes));
    QApplication::processEvents();
    QMdiSubWindow* window = frame.GetMdiArea()->activeSubWindow();
    ASSERT_NE(window, nullptr);
    // The registered view, not the frame's empty one.
    ASSERT_NE(window->widget(), nullptr);
    EXPECT_EQ(window->widget()->metaObject()->className(), std::string("CView_SplitFisici"));
    auto* view = dynamic_cast<CViewBase*>(window->widget());
    ASSERT_NE(view, nullptr);
    const std::vector<unsigned>& set = app::ToolbarSet(app::ViewToolbar::SplitTimes);
    EXPECT_EQ(ButtonsOf(*frame.GetMainToolBar()), set);
    for (const unsigned id :
         {cmd::kExportToExcel, cmd::kSettings, cmd::kPrint, cmd::kPrintPreview}) {
        SCOPED_TRACE(id);
        EXPECT_NE(std::find(set.begin(), set.end(), id), set.end());
        EXPECT_TRUE(view->HasCommand(id));
    }
    window->close();
    QApplication::processEvents();
    (void)application->ExitInstance();
}

// Here the vehicle type, not the command, decides the view class: for a car the basic and the
// advanced command both open CView_SospensioniAuto, while for a bike the advanced one opens
// CView_SospensioniMoto.
TEST_F(ViewToolbarCommands, TheSuspensionViewAnswersItsSetWithTheDocumentsDataAnimation) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    CAnalyzerDoc* doc = application->GetDocument();
    platform::CCommandRouter& router = frame.GetRouter();
    // The view analyses a loaded test.
    const std::string path =
        testsupport::WriteSpeedTest(folder.File("DATA"), "suspension.tlx", "Suspension");
    // A negative result means the test was not loaded, and the cases below would have nothing to
    // analyse.
    ASSERT_GE(doc->LoadTest(path, Notify::Yes), 0);
    QApplication::processEvents();
    doc->GetWindowKindSlot(WindowKind::Suspension).available = 1;
    const struct {
        VehicleType vehicle;
        unsigned command;
        const char* viewClass;
    } cases[] = {{VehicleType::Car, cmd::kSuspensionBasic, "CView_SospensioniAuto"},
                 {VehicleType::Car, cmd::kSuspensionAdvanced, "CView_SospensioniAuto"},
                 {VehicleType::Bike, cmd::kSuspensionAdvanced, "CView_SospensioniMoto"}};
    for (const auto& c : cases) {
        // The command is part of the trace because two rows share one view class.
        SCOPED_TRACE(std::string(c.viewClass) + " " + std::to_string(c.command));
        // Must precede the command, as the view is chosen when the window opens.
        application->GetVehicleTypeSetting().SetType(static_cast<std::int32_t>(c.vehicle));
        ASSERT_TRUE(router.Execute(c.command));
        QApplication::processEvents();
        QMdiSubWindow* window = frame.GetMdiArea()->activeSubWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->widget(), nullptr);
        ASSERT_EQ(window->widget()->metaObject()->className(), std::string(c.viewClass));
        auto* view = dynamic_cast<CViewBase*>(window->widget());
        ASSERT_NE(view, nullptr);
        const std::vector<unsigned>& set = app::ToolbarSet(app::ViewToolbar::Suspension);
        EXPECT_EQ(ButtonsOf(*frame.GetMainToolBar()), set);
        const std::size_t own = app::ToolbarSet128().size() + 1; // after the separator
        const std::vector<unsigned>& documentCommands = CAnalyzerDoc::DocumentCommands();
        // Separators are not skipped here: every entry after the browser's part is taken as a
        // command that needs an answer.
        for (std::size_t k = own; k < set.size(); ++k) {
            const unsigned id = set[k];
            SCOPED_TRACE(id);
            // Asks the document's whole command list instead of naming the data animation, so
            // exactly one of view and document must answer each button.
            const bool byDocument = std::find(documentCommands.begin(), documentCommands.end(),
                                              id) != documentCommands.end();
            EXPECT_NE(view->HasCommand(id), byDocument) << "a button nobody or both answer";
        }
        for (const platform::SCommandInfo& info : app::MainCommands()) {
            if (view->HasCommand(info.id)) {
                SCOPED_TRACE(info.key);
                EXPECT_NE(std::find(set.begin() + static_cast<long>(own), set.end(), info.id),
                          set.end())
                    << "a command of the view without its button";
            }
        }
        // The first two cases expect the same class, so a window left open could not be told from
        // a newly opened one.
        window->close();
        QApplication::processEvents();
    }
    (void)application->ExitInstance();
}

// The engine, G-G and carburation windows open into their views with the vehicle set: the view
// answers the settings and print buttons, the engine and carburation views the export on the
// browser's part, and the document the animation for the window.
TEST_F(ViewToolbarCommands, VehicleWindowsOpenIntoTheirViewsWhichAnswerTheirButtons) {
    const struct {
        const char* viewClass;
        WindowKind kind;
        unsigned windowCommand;
        // Whether the view itself answers kExportToExcel. The button is on the common set in all
        // three cases, but CView_GG must not claim the command.
        bool exports;
    } cases[] = {
        {"CView_Motore", WindowKind::EngineAnalysis, cmd::kEngineRpmAnalysis, true},
        {"CView_GG", WindowKind::GGAcceleration, cmd::kGGAcceleration, false},
        {"CViewCarburazione", WindowKind::Carburation, cmd::kCarburationAnalysis, true},
    };
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    CAnalyzerDoc* doc = application->GetDocument();
    platform::CCommandRouter& router = frame.GetRouter();
    // Fetched once, because the three window kinds share this set.
    const std::vector<unsigned>& set = app::ToolbarSet(app::ViewToolbar::VehicleAnalysis);
    const auto onSet = [&set](unsigned id) {
        return std::find(set.begin(), set.end(), id) != set.end();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewClass);
        doc->GetWindowKindSlot(c.kind).available = 1;
        ASSERT_TRUE(router.Execute(c.windowCommand));
        QApplication::processEvents();
        QMdiSubWindow* window = frame.GetMdiArea()->activeSubWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->widget(), nullptr);
        EXPECT_EQ(window->widget()->metaObject()->className(), std::string(c.viewClass));
        auto* view = dynamic_cast<CViewBase*>(window->widget());
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(ButtonsOf(*frame.GetMainToolBar()), set);
        for (const unsigned id : {cmd::kSettings, cmd::kPrint, cmd::kPrintPreview}) {
            SCOPED_TRACE(id);
            EXPECT_TRUE(onSet(id));
            EXPECT_TRUE(view->HasCommand(id));
        }
        EXPECT_TRUE(onSet(cmd::kExportToExcel));
        EXPECT_EQ(view->HasCommand(cmd::kExportToExcel), c.exports);
        EXPECT_TRUE(onSet(cmd::kDataAnimation));
        EXPECT_FALSE(view->HasCommand(cmd::kDataAnimation));
        // The view must not have the animation, yet the router must know a target for it, or the
        // button would lead nowhere.
        EXPECT_TRUE(router.IsRouted(cmd::kDataAnimation));
        window->close();
        QApplication::processEvents();
    }
    (void)application->ExitInstance();
}

} // namespace viewtoolbarcommandstest
