#include "platform/ui/CommandRouting.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>
#include <QTimer>
#include <QToolBar>
#include <QWidget>

#include <algorithm>

namespace platform {

CCmdTarget::~CCmdTarget() = default;

void CCmdTarget::AddCommand(UINT id, CommandHandler handler) {
    m_commands[id] = std::move(handler);
}

void CCmdTarget::AddUpdate(UINT id, UpdateHandler handler) {
    m_updates[id] = std::move(handler);
}

bool CCmdTarget::HasCommand(UINT id) const {
    return m_commands.count(id) != 0;
}

bool CCmdTarget::HasUpdate(UINT id) const {
    return m_updates.count(id) != 0;
}

bool CCmdTarget::RunCommand(UINT id) {
    const auto found = m_commands.find(id);
    if (found == m_commands.end() || !found->second) {
        return false;
    }
    // A copy: the handler may replace the target's handlers while it runs.
    const CommandHandler handler = found->second;
    handler();
    return true;
}

bool CCmdTarget::RunUpdate(UINT id, CCmdUI& ui) {
    const auto found = m_updates.find(id);
    if (found == m_updates.end() || !found->second) {
        return false;
    }
    found->second(ui);
    return true;
}

bool RouteWindowCommand(QWidget* window, CCmdTarget* target, UINT id) {
    if (target != nullptr && target->HasCommand(id)) {
        CCmdUI ui(id);
        if (target->RunUpdate(id, ui) && !ui.State().enabled) {
            return false;
        }
        return target->RunCommand(id);
    }
    QWidget* top = window != nullptr ? window->window() : nullptr;
    auto* router = top != nullptr
                       ? top->findChild<CCommandRouter*>(QString(), Qt::FindDirectChildrenOnly)
                       : nullptr;
    return router != nullptr && router->Execute(id);
}

UINT CommandIdOf(const QAction* action) {
    if (action == nullptr) {
        return 0;
    }
    bool ok = false;
    const UINT id = action->data().toUInt(&ok);
    return ok ? id : 0;
}

CCommandRouter::CCommandRouter(QWidget* window) : QObject(window), m_window(window) {
    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(kIdleUpdateMs);
    connect(m_idleTimer, &QTimer::timeout, this, [this] { RefreshToolBars(); });
    m_idleTimer->start();
}

CCommandRouter::~CCommandRouter() = default;

void CCommandRouter::DefineCommands(const std::vector<SCommandInfo>& commands) {
    for (const SCommandInfo& info : commands) {
        if (m_info.count(info.id) != 0) {
            continue;
        }
        m_info[info.id] = info;
        QAction* action = Action(info.id);
        action->setObjectName(QString::fromUtf8(info.key));
        action->setText(QString::fromUtf8(info.text));
        const QKeySequence keys(QString::fromUtf8(info.accelerator));
        if (keys.isEmpty() || m_window == nullptr) {
            continue;
        }
        // The menu shows the keys; the shortcut itself asks the route first, so that a command
        // disabled at this moment does not run whatever the action showed last.
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        auto* shortcut = new QShortcut(keys, m_window, nullptr, nullptr, Qt::WindowShortcut);
        const UINT id = info.id;
        connect(shortcut, &QShortcut::activated, this, [this, id] { (void)Execute(id); });
    }
}

QAction* CCommandRouter::Action(UINT id) {
    const auto found = m_actions.find(id);
    if (found != m_actions.end()) {
        return found->second;
    }
    auto* action = new QAction(this);
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { (void)Execute(id); });
    m_actions[id] = action;
    return action;
}

const SCommandInfo* CCommandRouter::Info(UINT id) const {
    const auto found = m_info.find(id);
    return found != m_info.end() ? &found->second : nullptr;
}

SCmdUIState CCommandRouter::Update(UINT id) const {
    const std::vector<CCmdTarget*> route = m_route ? m_route() : std::vector<CCmdTarget*>{};
    bool handled = false;
    for (CCmdTarget* target : route) {
        if (target != nullptr && target->HasCommand(id)) {
            handled = true;
            break;
        }
    }
    for (CCmdTarget* target : route) {
        CCmdUI ui(id);
        if (target != nullptr && target->RunUpdate(id, ui)) {
            SCmdUIState state = ui.State();
            state.enabled = state.enabled && handled;
            return state;
        }
    }
    SCmdUIState state;
    state.enabled = handled;
    return state;
}

bool CCommandRouter::IsRouted(UINT id) const {
    const std::vector<CCmdTarget*> route = m_route ? m_route() : std::vector<CCmdTarget*>{};
    return std::any_of(route.begin(), route.end(), [id](const CCmdTarget* target) {
        return target != nullptr && (target->HasCommand(id) || target->HasUpdate(id));
    });
}

bool CCommandRouter::Execute(UINT id) {
    if (!Update(id).enabled) {
        return false;
    }
    const std::vector<CCmdTarget*> route = m_route ? m_route() : std::vector<CCmdTarget*>{};
    for (CCmdTarget* target : route) {
        if (target != nullptr && target->RunCommand(id)) {
            return true;
        }
    }
    return false;
}

void CCommandRouter::WatchMenu(QMenu* menu) {
    if (menu == nullptr) {
        return;
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { RefreshActions(menu->actions()); });
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr) {
            WatchMenu(action->menu());
        }
    }
}

void CCommandRouter::WatchToolBar(QToolBar* toolBar) {
    if (toolBar != nullptr) {
        m_toolBars.emplace_back(toolBar);
    }
}

void CCommandRouter::RefreshActions(const QList<QAction*>& actions) const {
    for (QAction* action : actions) {
        Apply(action);
    }
}

void CCommandRouter::RefreshToolBars() const {
    for (const QPointer<QToolBar>& toolBar : m_toolBars) {
        if (toolBar != nullptr && toolBar->isVisible()) {
            RefreshActions(toolBar->actions());
        }
    }
}

void CCommandRouter::Apply(QAction* action) const {
    const UINT id = CommandIdOf(action);
    if (id == 0 || action->isSeparator() || action->menu() != nullptr) {
        return;
    }
    const SCmdUIState state = Update(id);
    action->setEnabled(state.enabled);
    action->setCheckable(state.checkable);
    if (state.checkable) {
        action->setChecked(state.checked);
    }
}

} // namespace platform
