#pragma once
// The row of tabs along the bottom of the main frame's MDI area: one tab per visible MDI child
// with its icon and title, the tests browser (the first child) shown by two tabs that cannot be
// closed once another child exists. It refreshes every 500 ms (timer 333) and at once when its
// client window posts that timer. Made and attached by COXTabClientWnd.

#include "controls/COXTabWorkspaceDropTarget.h"
#include "controls/CXTabCtrl.h"
#include "platform/gdi/CImageList.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <string>
#include <vector>

class COXTabClientWnd;
class QMdiSubWindow;

class COXTabWorkspace : public CXTabCtrl {
    Q_OBJECT
public:
    static constexpr UINT kRefreshTimerId = 333;
    static constexpr UINT kRefreshPeriodMs = 500;

    struct TAB_ITEM_ENTRY {
        std::string title;               // the text shown, without padding
        std::string className;           // the child window's class
        QMdiSubWindow* window = nullptr; // identity only; never followed
        QPointer<QMdiSubWindow> live;    // the same window while it exists
        bool found = true;
    };

    explicit COXTabWorkspace(COXTabClientWnd* client);
    ~COXTabWorkspace() override;

    // The creation step after the window exists: the refresh timer, the image list, the default
    // GUI font, the drop target. False when the timer or the image list cannot be made.
    bool OnCreate();

    // One tab for an MDI child of the attached frame: false for other windows and, when only
    // visible windows are wanted, for a hidden child.
    bool AddTabItem(QMdiSubWindow* child, bool recalcLayout, bool onlyIfVisible);
    void UpdateContents(bool addNewWindows);
    // The tab of the window (same window and same class), -1 when it has none.
    int FindTabItem(const QMdiSubWindow* child) const;
    bool RemoveTabItem(const QMdiSubWindow* child, bool recalcLayout);
    bool RemoveTabItemAt(int index, bool recalcLayout);
    // The tab of a window that is being destroyed, found by identity alone.
    bool RemoveWindowTab(const QObject* window, bool recalcLayout);
    // The child's title; for tabs 0 and 1 the tests browser's split title lines.
    std::string GetTabTitle(const QMdiSubWindow* child, int index) const;
    // Computed once for the run from the language texts, else from the first title given.
    static std::string GetSplitTitleLine(int line, const std::string& title);
    static void ResetSplitTitleLinesForTests();

    // The MDI child of a tab, null for a bad index or a window that is gone.
    QMdiSubWindow* GetTabWindow(int index) const;
    const std::vector<TAB_ITEM_ENTRY>& GetEntries() const { return m_entries; }
    QWidget* GetParentFrame() const;

    void SetTabChangeCallback(std::function<void(int)> callback) {
        m_tabChangeCallback = std::move(callback);
    }

    // A drag over the point (client coordinates): activates the child of the tab there.
    void ActivateTabAt(CPoint point);

protected:
    bool OnReflectNotify(UINT code, LRESULT* result) override;
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    int ImageIndexFor(const QMdiSubWindow* child);
    void ActivateChild(QMdiSubWindow* child);

    COXTabClientWnd* m_client;
    std::function<void(int)> m_tabChangeCallback;
    std::vector<TAB_ITEM_ENTRY> m_entries;
    std::vector<qint64> m_icons; // icon identities in image-list order
    CImageList m_imageList;
    COXTabWorkspaceDropTarget m_dropTarget;
    bool m_created = false;
};
