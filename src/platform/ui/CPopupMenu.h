#pragma once
// A popup menu built in code from its entries (command id and default text) and separators,
// whose texts the language layer fills by command id; one entry may be the default item, drawn
// bold. Tracking asks the user for an entry and either answers the chosen id or, as the
// framework posts it, hands it to an owner window as WM_COMMAND once the menu has closed. Tests
// answer for the user through the answer hook instead, without showing the menu.
//
// Thread: the user-interface thread.

#include "platform/Rect.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QWidget;

// Command id 0 makes a separator (its text is not used).
struct SMenuEntry {
    int commandId = 0;
    std::string defaultText;
};

inline const SMenuEntry kMenuSeparator{};

// One item of the menu as it stands, for the answer hook.
struct SMenuItem {
    int commandId = 0; // 0 for a separator
    std::string text;
    bool separator = false;
    bool isDefault = false;

    bool operator==(const SMenuItem&) const = default;
};

class CPopupMenu {
public:
    explicit CPopupMenu(const std::vector<SMenuEntry>& entries);
    ~CPopupMenu();
    CPopupMenu(const CPopupMenu&) = delete;
    CPopupMenu& operator=(const CPopupMenu&) = delete;

    void AppendMenu(const SMenuEntry& entry);
    // False when no entry has the id (separators are not found by id).
    bool RemoveMenu(int commandId);
    // Makes the entry the default item (drawn bold; an earlier default stops being one); false
    // when no entry has the id.
    bool SetDefaultItem(int commandId);
    // The default item's id, -1 when there is none.
    [[nodiscard]] int GetDefaultItem() const;
    // The command ids in menu order, separators left out.
    [[nodiscard]] std::vector<int> GetCommandIds() const;
    // Every item in menu order, separators included.
    [[nodiscard]] std::vector<SMenuItem> GetItems() const;
    [[nodiscard]] std::string GetMenuText(int commandId) const;
    // The menu for __LANG_FillMenuI (each entry carries its command id as data).
    [[nodiscard]] QMenu* GetMenu() const { return m_menu.get(); }
    // Shows the menu at a screen point over owner and answers the chosen id (0 for none).
    [[nodiscard]] int TrackPopupMenu(CPoint screenPoint, QWidget* owner);
    // Shows the menu at a screen point over owner; the chosen id reaches owner as a posted
    // WM_COMMAND (wParam the id, code 0; lParam 0), so it runs after the menu has closed and
    // this call has returned. False, and nothing posted, when dismissed or without an owner.
    bool TrackPopupMenuToOwner(CPoint screenPoint, QWidget* owner);

    // Where the last tracking showed the menu (screen point) and over which owner; for the
    // answer hook, which sees the menu at that moment.
    [[nodiscard]] CPoint GetTrackedPoint() const { return m_trackedPoint; }
    [[nodiscard]] const QWidget* GetTrackedOwner() const { return m_trackedOwner; }

    // While set, tracking answers through the hook (given the menu) without showing it; the
    // hook's answer is the chosen id, 0 for dismissed.
    using AnswerHook = std::function<int(const CPopupMenu& menu)>;
    static void SetAnswerHookForTests(AnswerHook hook);

    // Sets the hook for its life and takes it away again.
    class ScopedAnswerHook {
    public:
        explicit ScopedAnswerHook(AnswerHook hook) { SetAnswerHookForTests(std::move(hook)); }
        ~ScopedAnswerHook() { SetAnswerHookForTests({}); }
        ScopedAnswerHook(const ScopedAnswerHook&) = delete;
        ScopedAnswerHook& operator=(const ScopedAnswerHook&) = delete;
    };

private:
    // The user's (or the hook's) choice, 0 for none.
    int Choose(CPoint screenPoint, QWidget* owner);

    std::unique_ptr<QMenu> m_menu;
    CPoint m_trackedPoint;
    const QWidget* m_trackedOwner = nullptr; // not owned; only compared, never used
};
