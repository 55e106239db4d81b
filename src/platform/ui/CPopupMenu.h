#pragma once
// A popup menu built in code from its entries (command id and default text), whose texts the
// language layer fills by command id. Tracking asks the user for an entry; tests answer for
// the user through the answer hook instead.
//
// Thread: the user-interface thread.

#include "platform/Rect.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QWidget;

struct SMenuEntry {
    int commandId = 0;
    std::string defaultText;
};

class CPopupMenu {
public:
    explicit CPopupMenu(const std::vector<SMenuEntry>& entries);
    ~CPopupMenu();
    CPopupMenu(const CPopupMenu&) = delete;
    CPopupMenu& operator=(const CPopupMenu&) = delete;

    // False when no entry has the id.
    bool RemoveMenu(int commandId);
    // The command ids in menu order.
    [[nodiscard]] std::vector<int> GetCommandIds() const;
    [[nodiscard]] std::string GetMenuText(int commandId) const;
    // The menu for __LANG_FillMenuI (each entry carries its command id as data).
    [[nodiscard]] QMenu* GetMenu() const { return m_menu.get(); }
    // Shows the menu at a screen point over owner and answers the chosen id (0 for none).
    [[nodiscard]] int TrackPopupMenu(CPoint screenPoint, QWidget* owner);

    // While set, TrackPopupMenu answers through the hook (given the menu) without showing it.
    using AnswerHook = std::function<int(const CPopupMenu& menu)>;
    static void SetAnswerHookForTests(AnswerHook hook);

private:
    std::unique_ptr<QMenu> m_menu;
};
