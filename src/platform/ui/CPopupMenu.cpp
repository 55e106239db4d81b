/*
 * Wraps a QMenu whose actions carry their command ids as data, so entries are looked up, listed
 * and answered by id instead of by position. Both ways of tracking go through Choose, which
 * returns an id or 0, and one of them then posts that id to the owner. An installed answer hook
 * replaces the showing of the menu for every CPopupMenu, as it is shared state.
 */
#include "platform/ui/CPopupMenu.h"

#include "platform/gdi/WindowMessages.h"

#include <QAction>
#include <QFont>
#include <QMenu>
#include <QPointer>

namespace {
CPopupMenu::AnswerHook& Hook() {
    static CPopupMenu::AnswerHook hook;
    return hook;
}

QAction* FindAction(const QMenu& menu, int commandId) {
    for (QAction* action : menu.actions()) {
        // A separator has no data and would read as 0, so it is passed over explicitly.
        if (!action->isSeparator() && action->data().toInt() == commandId) {
            return action;
        }
    }
    return nullptr;
}

void SetBold(QAction* action, bool bold) {
    QFont font = action->font();
    font.setBold(bold);
    action->setFont(font);
}
} // namespace

CPopupMenu::CPopupMenu(const std::vector<SMenuEntry>& entries) : m_menu(std::make_unique<QMenu>()) {
    for (const SMenuEntry& entry : entries) {
        AppendMenu(entry);
    }
}

CPopupMenu::~CPopupMenu() = default;

void CPopupMenu::AppendMenu(const SMenuEntry& entry) {
    // Id 0 cannot belong to an entry because Choose answers 0 when nothing was chosen.
    if (entry.commandId == 0) {
        m_menu->addSeparator();
        return;
    }
    QAction* action = m_menu->addAction(QString::fromStdString(entry.defaultText));
    action->setData(entry.commandId);
}

bool CPopupMenu::RemoveMenu(int commandId) {
    QAction* action = FindAction(*m_menu, commandId);
    if (action == nullptr) {
        return false;
    }
    m_menu->removeAction(action);
    // removeAction only takes the action off the menu; deleting it frees it now instead of with
    // the menu.
    delete action;
    return true;
}

bool CPopupMenu::SetDefaultItem(int commandId) {
    QAction* action = FindAction(*m_menu, commandId);
    if (action == nullptr) {
        return false;
    }
    // If the entry is already the default, its bold is cleared here and set again below, so the
    // result is the same.
    if (QAction* previous = m_menu->defaultAction()) {
        SetBold(previous, false);
    }
    // The style may mark the default action on its own; the bold font makes sure of it.
    m_menu->setDefaultAction(action);
    SetBold(action, true);
    return true;
}

int CPopupMenu::GetDefaultItem() const {
    const QAction* action = m_menu->defaultAction();
    // Here "none" is -1, whereas tracking uses 0.
    return action == nullptr ? -1 : action->data().toInt();
}

std::vector<int> CPopupMenu::GetCommandIds() const {
    std::vector<int> ids;
    for (const QAction* action : m_menu->actions()) {
        if (!action->isSeparator()) {
            ids.push_back(action->data().toInt());
        }
    }
    return ids;
}

std::vector<SMenuItem> CPopupMenu::GetItems() const {
    std::vector<SMenuItem> items;
    const QAction* defaultAction = m_menu->defaultAction();
    for (const QAction* action : m_menu->actions()) {
        SMenuItem item;
        item.separator = action->isSeparator();
        if (!item.separator) {
            item.commandId = action->data().toInt();
            item.text = action->text().toStdString();
            item.isDefault = action == defaultAction;
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::string CPopupMenu::GetMenuText(int commandId) const {
    const QAction* action = FindAction(*m_menu, commandId);
    return action == nullptr ? std::string() : action->text().toStdString();
}

int CPopupMenu::Choose(CPoint screenPoint, QWidget* owner) {
    // Stored before the hook runs, so that the hook can ask where and over which owner the menu
    // was tracked.
    m_trackedPoint = screenPoint;
    m_trackedOwner = owner;
    if (Hook()) {
        return Hook()(*this);
    }
    // A menu that is empty or holds only separators is not opened and counts as dismissed.
    if (GetCommandIds().empty()) {
        return 0;
    }
    if (owner != nullptr) {
        // While open, the menu is a Qt child of owner as well as held by m_menu, so its ownership
        // has to be settled again after exec.
        m_menu->setParent(owner, m_menu->windowFlags());
    }
    // exec runs an event loop in which owner may be destroyed; this pointer turns null if the menu
    // is destroyed with it.
    const QPointer<QMenu> menu(m_menu.get());
    const QAction* chosen = m_menu->exec(QPoint(screenPoint.x, screenPoint.y));
    if (menu.isNull()) {
        // The owner went while the menu was open and took its child with it.
        (void)m_menu.release();
        // The old pointer was released, not deleted a second time. A new menu keeps m_menu usable
        // by the other methods, but it starts without entries.
        m_menu = std::make_unique<QMenu>();
        return 0;
    }
    // Gives sole ownership back to m_menu, so a later end of owner does not delete the menu.
    m_menu->setParent(nullptr);
    return chosen == nullptr ? 0 : chosen->data().toInt();
}

int CPopupMenu::TrackPopupMenu(CPoint screenPoint, QWidget* owner) {
    return Choose(screenPoint, owner);
}

bool CPopupMenu::TrackPopupMenuToOwner(CPoint screenPoint, QWidget* owner) {
    const QPointer<QWidget> target(owner);
    if (target.isNull()) {
        return false;
    }
    const int chosen = Choose(screenPoint, owner);
    // The owner is tested again because it may have been destroyed while the menu was open.
    if (chosen == 0 || target.isNull()) {
        return false;
    }
    // Posted, as the framework does: the owner's handler runs once the menu is gone.
    return PostMessage(target.data(), WM_COMMAND, MAKEWPARAM(static_cast<unsigned>(chosen), 0), 0);
}

void CPopupMenu::SetAnswerHookForTests(AnswerHook hook) {
    // An empty function switches back to showing real menus.
    Hook() = std::move(hook);
}
