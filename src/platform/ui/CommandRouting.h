#pragma once
// Commands of menus, toolbar buttons and accelerators: one action per command id, with its
// text, accelerator and tooltip. A triggered id travels along a route of command targets (the
// active view, its document, the main frame, the application) and stops at the first that
// handles it. Update handlers on the same route decide whether a command is enabled and checked
// before a menu is shown and before an accelerator runs; a command that no target handles is
// disabled, so it cannot run.

#include "platform/ui/WindowStyles.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QShortcut;
class QTimer;
class QToolBar;
class QWidget;

namespace platform {

// What an update handler sets for one command; enabled unless told otherwise.
struct SCmdUIState {
    bool enabled = true;
    bool checked = false;
    bool checkable = false;
};

class CCmdUI {
public:
    explicit CCmdUI(UINT id) : m_id(id) {}
    [[nodiscard]] UINT GetId() const { return m_id; }
    void Enable(bool enabled = true) { m_state.enabled = enabled; }
    void SetCheck(bool checked = true) {
        m_state.checkable = true;
        m_state.checked = checked;
    }
    [[nodiscard]] const SCmdUIState& State() const { return m_state; }

private:
    UINT m_id;
    SCmdUIState m_state;
};

// A target's command and update handlers by id. Objects that take part in routing own one.
class CCmdTarget {
public:
    virtual ~CCmdTarget();
    using CommandHandler = std::function<void()>;
    using UpdateHandler = std::function<void(CCmdUI&)>;

    void AddCommand(UINT id, CommandHandler handler);
    void AddUpdate(UINT id, UpdateHandler handler);
    [[nodiscard]] bool HasCommand(UINT id) const;
    [[nodiscard]] bool HasUpdate(UINT id) const;
    // Runs the handler; false when this target has none for id.
    bool RunCommand(UINT id);
    bool RunUpdate(UINT id, CCmdUI& ui);

private:
    std::map<UINT, CommandHandler> m_commands;
    std::map<UINT, UpdateHandler> m_updates;
};

// The fixed description of one command.
struct SCommandInfo {
    UINT id = 0;
    const char* key = "";         // the language key of its menu text
    const char* text = "";        // its English menu text
    const char* accelerator = ""; // as QKeySequence reads it ("Shift+F6"), empty for none
};

class CCommandRouter : public QObject {
    Q_OBJECT
public:
    static constexpr int kIdleUpdateMs = 250;

    // Accelerators are installed on window (the main frame).
    explicit CCommandRouter(QWidget* window);
    ~CCommandRouter() override;

    // The targets in the order a command visits them; null entries are passed over.
    using Route = std::function<std::vector<CCmdTarget*>()>;
    void SetRoute(Route route) { m_route = std::move(route); }

    // Defines the commands: each gets its action (object name the key, data the id) and its
    // accelerator. A command defined twice keeps its first description.
    void DefineCommands(const std::vector<SCommandInfo>& commands);
    // The action of a command, made on first use for an id not defined.
    [[nodiscard]] QAction* Action(UINT id);
    [[nodiscard]] const SCommandInfo* Info(UINT id) const;

    // The route's answer for id: its update handler's state, else enabled only when a target
    // handles the command.
    [[nodiscard]] SCmdUIState Update(UINT id) const;
    // Runs the command when it is enabled at this moment; false when disabled or unhandled.
    bool Execute(UINT id);
    // Whether a target of the route has a command or an update handler for id, whatever state
    // the update handler would give.
    [[nodiscard]] bool IsRouted(UINT id) const;

    // Refreshes the menu's actions each time it is about to open (submenus too).
    void WatchMenu(QMenu* menu);
    // Refreshes the toolbar's actions on the idle timer.
    void WatchToolBar(QToolBar* toolBar);
    // Sets enabled and checked of every action of a menu or toolbar from Update.
    void RefreshActions(const QList<QAction*>& actions) const;
    void RefreshToolBars() const;

private:
    void Apply(QAction* action) const;

    QPointer<QWidget> m_window;
    Route m_route;
    std::map<UINT, SCommandInfo> m_info;
    std::map<UINT, QAction*> m_actions;
    std::vector<QPointer<QToolBar>> m_toolBars;
    QTimer* m_idleTimer = nullptr;
};

// The command id an action carries, 0 for none.
[[nodiscard]] UINT CommandIdOf(const QAction* action);

// The route of a command that reached a window as WM_COMMAND (a popup menu's choice posted after
// it closed, a control's click): the target's own handler when it has one and its update
// handler leaves the command enabled, else the command router of the main window the window
// lives in. target may be null. False when nothing ran.
bool RouteWindowCommand(QWidget* window, CCmdTarget* target, UINT id);
// WM_COMMAND codes that name a command to route: a menu's (0, also a button's BN_CLICKED) and an
// accelerator's (1); other codes are control notifications for the window itself.
[[nodiscard]] constexpr bool IsRoutedCommandCode(unsigned code) {
    return code == 0 || code == 1;
}

} // namespace platform
