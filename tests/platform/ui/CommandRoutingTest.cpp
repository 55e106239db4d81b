// Commands travel the route to the first target that handles them; update handlers on the same
// route decide what menus, toolbars and accelerators may run, and an unhandled command is
// disabled everywhere.

#include "platform/ui/CommandRouting.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::CCmdTarget;
using platform::CCmdUI;
using platform::CCommandRouter;

// Each id stands for one routing case: kShared has handlers in the view and the frame, kFrameOnly
// in the frame alone, kGated in the document with its update handler in the view, and kNobody has
// no handler at all.
constexpr UINT kShared = 100;
constexpr UINT kFrameOnly = 101;
constexpr UINT kGated = 102;
constexpr UINT kNobody = 103;

// The handlers capture this object's address, so it must stay where it was built: handlers in a
// copy would still write into the first object's ran. ran keeps the order in which handlers ran,
// which shows both who handled a command and who was passed over.
struct SRoute {
    CCmdTarget view;
    CCmdTarget document;
    CCmdTarget frame;
    std::vector<std::string> ran;
    bool gateOpen = false;

    SRoute() {
        view.AddCommand(kShared, [this] { ran.push_back("view"); });
        frame.AddCommand(kShared, [this] { ran.push_back("frame"); });
        frame.AddCommand(kFrameOnly, [this] { ran.push_back("frame only"); });
        document.AddCommand(kGated, [this] { ran.push_back("gated"); });
        // The update handler sits before the command's handler on the route.
        view.AddUpdate(kGated, [this](CCmdUI& ui) {
            // The flag is read each time the router asks, so a test changes the state by setting
            // gateOpen, without registering anything again.
            ui.Enable(gateOpen);
            ui.SetCheck(gateOpen);
        });
    }
};

class CommandRouting : public ::testing::Test {
protected:
    // window is declared before router because members are initialised in declaration order and
    // the router is given the window's address here.
    CommandRouting() : router(new CCommandRouter(&window)) {
        router->SetRoute([this] {
            // The null entry is deliberate: kGated's handler is in the document behind it, so the
            // router must step over a null target to reach it.
            return std::vector<CCmdTarget*>{&route.view, nullptr, &route.document, &route.frame};
        });
        // The second field becomes the action's object name and the fourth its shortcut, as the
        // menu test checks for kShared. kNobody has a shortcut although nothing handles it, so
        // that its key can be tried too.
        router->DefineCommands({{kShared, "ID_SHARED", "Shared", "Shift+F6"},
                                {kFrameOnly, "ID_FRAME", "Frame", ""},
                                {kGated, "ID_GATED", "Gated", "Ctrl+F2"},
                                {kNobody, "ID_NOBODY", "Nobody", "Alt+F3"}});
        window.resize(400, 300);
        window.show();
        (void)QTest::qWaitForWindowExposed(&window);
    }

    QMainWindow window;
    SRoute route;
    CCommandRouter* router;
};

TEST_F(CommandRouting, CommandStopsAtTheFirstTargetThatHandlesIt) {
    EXPECT_TRUE(router->Execute(kShared));
    EXPECT_TRUE(router->Execute(kFrameOnly));
    // A command without a handler returns false and leaves ran as it was, which is why only two
    // entries are expected below.
    EXPECT_FALSE(router->Execute(kNobody));
    EXPECT_EQ(route.ran, (std::vector<std::string>{"view", "frame only"}));
}

TEST_F(CommandRouting, UpdateHandlersAndMissingHandlersDecideTheState) {
    struct SCase {
        UINT id;
        bool gateOpen;
        bool enabled;
        bool checked;
    };
    // kShared has no update handler and is enabled just because a handler exists. kGated follows
    // the gate in both its enabled and its checked state. kNobody stays disabled even with the
    // gate open.
    const SCase cases[] = {{kShared, false, true, false},
                           {kGated, false, false, false},
                           {kGated, true, true, true},
                           {kNobody, true, false, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + (c.gateOpen ? " open" : " closed"));
        route.gateOpen = c.gateOpen;
        const platform::SCmdUIState state = router->Update(c.id);
        EXPECT_EQ(state.enabled, c.enabled);
        EXPECT_EQ(state.checked, c.checked);
        route.ran.clear();
        // Execute obeys the update handler as well: with the gate closed kGated returns false and
        // runs nothing, although the document has a handler for it.
        EXPECT_EQ(router->Execute(c.id), c.enabled);
        EXPECT_EQ(route.ran.size(), c.enabled ? 1u : 0u);
    }
}

TEST_F(CommandRouting, ARouteHoldsACommandWithAHandlerOrAnUpdateHandlerWhateverItsState) {
    constexpr UINT kUpdateOnly = 104;
    route.frame.AddUpdate(kUpdateOnly, [](CCmdUI& ui) { ui.Enable(false); });
    struct SCase {
        UINT id;
        bool routed;
    };
    // kGated stays disabled (its gate is closed) and is routed all the same.
    const SCase cases[] = {
        {kShared, true}, {kFrameOnly, true}, {kGated, true}, {kUpdateOnly, true}, {kNobody, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(router->IsRouted(c.id), c.routed);
    }
    // The new route leaves out the view and the frame, the two targets with a kShared handler.
    // kGated is still found through the document's handler, without the view's update handler.
    router->SetRoute([this] { return std::vector<CCmdTarget*>{nullptr, &route.document}; });
    EXPECT_FALSE(router->IsRouted(kShared));
    EXPECT_TRUE(router->IsRouted(kGated));
}

TEST_F(CommandRouting, AcceleratorsAskTheRouteAtTheMomentTheyRun) {
    struct SCase {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool gateOpen;
        std::vector<std::string> ran;
    };
    const SCase cases[] = {
        {"Shift+F6 runs the view's handler", Qt::Key_F6, Qt::ShiftModifier, false, {"view"}},
        {"Ctrl+F2 while disabled", Qt::Key_F2, Qt::ControlModifier, false, {}},
        {"Ctrl+F2 once enabled", Qt::Key_F2, Qt::ControlModifier, true, {"gated"}},
        {"Alt+F3 nobody handles", Qt::Key_F3, Qt::AltModifier, true, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The action showed the opposite state last; the key must not trust it.
        router->Action(kGated)->setEnabled(!c.gateOpen);
        route.gateOpen = c.gateOpen;
        route.ran.clear();
        // For "Ctrl+F2 while disabled" the action was set to enabled and the gate is closed, so
        // ran must stay empty; with both reversed the same key must run "gated".
        QTest::keyClick(&window, c.key, c.modifiers);
        EXPECT_EQ(route.ran, c.ran);
    }
}

TEST_F(CommandRouting, MenusAndToolbarsShowTheRoutesState) {
    QMenu menu;
    menu.addAction(router->Action(kShared));
    menu.addSeparator();
    menu.addAction(router->Action(kGated));
    menu.addAction(router->Action(kNobody));
    router->WatchMenu(&menu);
    route.gateOpen = true;
    // The signal is emitted by hand, so the refresh is tested without opening a popup.
    emit menu.aboutToShow();
    EXPECT_TRUE(router->Action(kShared)->isEnabled());
    EXPECT_TRUE(router->Action(kGated)->isEnabled());
    EXPECT_TRUE(router->Action(kGated)->isChecked());
    EXPECT_FALSE(router->Action(kNobody)->isEnabled());
    EXPECT_EQ(router->Action(kShared)->shortcut(), QKeySequence("Shift+F6"));
    EXPECT_EQ(router->Action(kShared)->objectName(), "ID_SHARED");

    auto* toolBar = window.addToolBar(QStringLiteral("tools"));
    toolBar->addAction(router->Action(kGated));
    router->WatchToolBar(toolBar);
    route.gateOpen = false;
    // The idle refresh, within a few of its periods.
    QTRY_VERIFY_WITH_TIMEOUT(!router->Action(kGated)->isEnabled(),
                             4 * CCommandRouter::kIdleUpdateMs);
    // A click on a button runs the command through the route.
    route.gateOpen = true;
    // The wait above left the action disabled, and Qt ignores trigger() on a disabled action.
    // Refreshing now enables it without waiting for the next idle period.
    router->RefreshToolBars();
    route.ran.clear();
    router->Action(kGated)->trigger();
    EXPECT_EQ(route.ran, (std::vector<std::string>{"gated"}));
}

} // namespace
