#include "platform/ui/CPopupMenu.h"

#include <QAction>
#include <QMenu>

namespace {
CPopupMenu::AnswerHook& Hook() {
    static CPopupMenu::AnswerHook hook;
    return hook;
}

QAction* FindAction(const QMenu& menu, int commandId) {
    for (QAction* action : menu.actions()) {
        if (action->data().toInt() == commandId)
            return action;
    }
    return nullptr;
}
} // namespace

CPopupMenu::CPopupMenu(const std::vector<SMenuEntry>& entries) : m_menu(std::make_unique<QMenu>()) {
    for (const SMenuEntry& entry : entries) {
        QAction* action = m_menu->addAction(QString::fromStdString(entry.defaultText));
        action->setData(entry.commandId);
    }
}

CPopupMenu::~CPopupMenu() = default;

bool CPopupMenu::RemoveMenu(int commandId) {
    QAction* action = FindAction(*m_menu, commandId);
    if (action == nullptr)
        return false;
    m_menu->removeAction(action);
    delete action;
    return true;
}

std::vector<int> CPopupMenu::GetCommandIds() const {
    std::vector<int> ids;
    for (const QAction* action : m_menu->actions())
        ids.push_back(action->data().toInt());
    return ids;
}

std::string CPopupMenu::GetMenuText(int commandId) const {
    const QAction* action = FindAction(*m_menu, commandId);
    return action == nullptr ? std::string() : action->text().toStdString();
}

int CPopupMenu::TrackPopupMenu(CPoint screenPoint, QWidget* owner) {
    if (Hook())
        return Hook()(*this);
    if (m_menu->actions().isEmpty())
        return 0;
    if (owner != nullptr)
        m_menu->setParent(owner, m_menu->windowFlags());
    const QAction* chosen = m_menu->exec(QPoint(screenPoint.x, screenPoint.y));
    m_menu->setParent(nullptr);
    return chosen == nullptr ? 0 : chosen->data().toInt();
}

void CPopupMenu::SetAnswerHookForTests(AnswerHook hook) {
    Hook() = std::move(hook);
}
