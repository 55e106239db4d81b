// Popup menus with separators and a default item, as the answer hook sees them, and the chosen
// command handed to the owner's command route once the menu has closed.

#include "platform/ui/CPopupMenu.h"

#include "platform/gdi/WindowMessages.h"
#include "platform/ui/CommandRouting.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::CCmdTarget;
using platform::CCmdUI;
using platform::CCommandRouter;

constexpr int kEnable = 32850;
constexpr int kShow = 32853;
constexpr int kHide = 32854;
constexpr int kBest = 33515;

void SettleMenus() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
    }
}

// A window whose WM_COMMAND messages travel its command route.
class CCommandWindow : public QWidget, public CCmdTarget {
public:
    using QWidget::QWidget;

protected:
    bool event(QEvent* event) override {
        if (event->type() == CWindowMessageEvent::EventType()) {
            auto* message = static_cast<CWindowMessageEvent*>(event);
            if (message->message == WM_COMMAND &&
                platform::IsRoutedCommandCode(HIWORD(message->wParam))) {
                message->handled =
                    platform::RouteWindowCommand(this, this, LOWORD(message->wParam));
                return true;
            }
        }
        return QWidget::event(event);
    }
};

CPopupMenu LapMenu() {
    return CPopupMenu({{kEnable, "Enable lap"},
                       kMenuSeparator,
                       {kShow, "Show lap"},
                       {kHide, "Hide lap"},
                       kMenuSeparator,
                       {kBest, "Show best lap"}});
}

TEST(CPopupMenu, TheHookSeesSeparatorsAndTheDefaultItemInMenuOrder) {
    CPopupMenu menu({{kEnable, "Enable lap"}, kMenuSeparator, {kShow, "Show lap"}});
    menu.AppendMenu({kHide, "Hide lap"});
    menu.AppendMenu(kMenuSeparator);
    menu.AppendMenu({kBest, "Show best lap"});
    EXPECT_EQ(menu.GetDefaultItem(), -1);
    EXPECT_TRUE(menu.SetDefaultItem(kHide));
    EXPECT_TRUE(menu.SetDefaultItem(kShow)); // the earlier default gives way
    EXPECT_FALSE(menu.SetDefaultItem(1));
    EXPECT_FALSE(menu.RemoveMenu(0)); // separators are not found by id
    EXPECT_EQ(menu.GetDefaultItem(), kShow);

    std::vector<SMenuItem> seen;
    {
        CPopupMenu::ScopedAnswerHook hook([&](const CPopupMenu& shown) {
            seen = shown.GetItems();
            return 0;
        });
        EXPECT_EQ(menu.TrackPopupMenu(CPoint(5, 5), nullptr), 0);
    }
    const std::vector<SMenuItem> expected{{kEnable, "Enable lap", false, false},
                                          {0, "", true, false},
                                          {kShow, "Show lap", false, true},
                                          {kHide, "Hide lap", false, false},
                                          {0, "", true, false},
                                          {kBest, "Show best lap", false, false}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(menu.GetCommandIds(), (std::vector<int>{kEnable, kShow, kHide, kBest}));

    // The default item is drawn bold, and only it.
    for (const QAction* action : menu.GetMenu()->actions()) {
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_EQ(action->font().bold(), action->data().toInt() == kShow);
    }
    EXPECT_EQ(menu.GetMenu()->defaultAction()->data().toInt(), kShow);
}

TEST(CPopupMenu, TheChosenIdReachesTheOwnersRouteOnlyAfterTheMenuClosed) {
    CCommandWindow owner;
    std::vector<int> ran;
    owner.AddCommand(kShow, [&] { ran.push_back(kShow); });
    CPopupMenu menu = LapMenu();

    int answer = kShow;
    CPoint at;
    const QWidget* over = nullptr;
    CPopupMenu::ScopedAnswerHook hook([&](const CPopupMenu& shown) {
        at = shown.GetTrackedPoint();
        over = shown.GetTrackedOwner();
        return answer;
    });
    EXPECT_TRUE(menu.TrackPopupMenuToOwner(CPoint(7, 9), &owner));
    // The hook sees where the menu would show, and over whom.
    EXPECT_EQ(at, CPoint(7, 9));
    EXPECT_EQ(over, &owner);
    EXPECT_TRUE(ran.empty()); // posted: nothing runs while the menu is being tracked
    SettleMenus();
    EXPECT_EQ(ran, (std::vector<int>{kShow}));

    // Dismissed: nothing is sent.
    answer = 0;
    EXPECT_FALSE(menu.TrackPopupMenuToOwner(CPoint(5, 5), &owner));
    SettleMenus();
    EXPECT_EQ(ran, (std::vector<int>{kShow}));

    // No owner: nothing to send to.
    answer = kShow;
    EXPECT_FALSE(menu.TrackPopupMenuToOwner(CPoint(5, 5), nullptr));
}

TEST(CPopupMenu, ACommandTheOwnerLacksGoesOnToItsMainWindowsRoute) {
    QWidget mainWindow;
    auto* router = new CCommandRouter(&mainWindow);
    CCmdTarget frame;
    std::vector<std::string> ran;
    frame.AddCommand(kBest, [&] { ran.push_back("frame best"); });
    router->SetRoute([&] { return std::vector<CCmdTarget*>{&frame}; });

    auto* owner = new CCommandWindow(&mainWindow);
    bool hideEnabled = false;
    owner->AddCommand(kHide, [&] { ran.push_back("owner hide"); });
    owner->AddUpdate(kHide, [&](CCmdUI& ui) { ui.Enable(hideEnabled); });
    CPopupMenu menu = LapMenu();

    struct SCase {
        int chosen;
        bool hideEnabled;
        std::vector<std::string> ran;
    };
    const SCase cases[] = {
        {kBest, false, {"frame best"}}, // the owner has none: the main window's route runs it
        {kHide, false, {}},             // the owner's update handler keeps it disabled
        {kHide, true, {"owner hide"}},
        {kEnable, false, {}}, // nobody handles it
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.chosen);
        ran.clear();
        hideEnabled = c.hideEnabled;
        CPopupMenu::ScopedAnswerHook hook([&](const CPopupMenu&) { return c.chosen; });
        EXPECT_TRUE(menu.TrackPopupMenuToOwner(CPoint(5, 5), owner));
        SettleMenus();
        EXPECT_EQ(ran, c.ran);
    }
}

} // namespace
