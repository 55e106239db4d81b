#pragma once
// A tree control with root items only: each item has a text, an image of the control's image
// list and an item parameter. A click or right click tells the parent through WM_NOTIFY
// (NM_CLICK, NM_RCLICK); the point of the last click stays readable for the handler. A click
// selects the item under it; the arrow, page, Home and End keys move the selection, which is
// kept in view. When the items do not fit, a vertical scroll bar appears at the right and the
// wheel scrolls the rows.
//
// Thread: the user-interface thread.

#include "platform/Rect.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/MouseWheel.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class CImageList;
class QScrollBar;

// An item is its position among the root items; -1 is none.
using HTREEITEM = int;
inline constexpr HTREEITEM TVI_NONE = -1;

class CTreeCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CTreeCtrl(QWidget* parent = nullptr);

    // Not owned; the images are drawn at the left of each item.
    CImageList* SetImageList(CImageList* images);
    // A root item after the last one; answers it.
    HTREEITEM InsertItem(const QString& text, int image, std::intptr_t data);
    void DeleteAllItems();
    [[nodiscard]] int GetCount() const { return static_cast<int>(m_items.size()); }
    // Walks the root items: the first (TVI_NONE when empty) and the next (TVI_NONE at the end).
    [[nodiscard]] HTREEITEM GetRootItem() const { return m_items.empty() ? TVI_NONE : 0; }
    [[nodiscard]] HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    // Empty, -1 and 0 for an item out of range.
    [[nodiscard]] QString GetItemText(HTREEITEM item) const;
    [[nodiscard]] int GetItemImage(HTREEITEM item) const;
    [[nodiscard]] std::intptr_t GetItemData(HTREEITEM item) const;
    bool SetItemImage(HTREEITEM item, int image);
    // The item whose row holds the client point; TVI_NONE beside the rows and over the scroll
    // bar.
    [[nodiscard]] HTREEITEM HitTest(CPoint point) const;
    // The client point of the last press of a mouse button.
    [[nodiscard]] CPoint GetLastClickPoint() const { return m_lastClick; }
    [[nodiscard]] int GetItemHeight() const;
    void EnableWindow(bool enabled) { setEnabled(enabled); }

    // --- Selection and scrolling ---------------------------------------------------------
    // TVI_NONE when nothing is selected.
    [[nodiscard]] HTREEITEM GetSelectedItem() const { return m_selected; }
    // Selects the item (TVI_NONE clears the selection) and scrolls it into view; false for an
    // item out of range.
    bool SelectItem(HTREEITEM item);
    // Scrolls the fewest rows that bring the whole row of the item into view.
    bool EnsureVisible(HTREEITEM item);
    // The item shown in the top row, TVI_NONE when empty.
    [[nodiscard]] HTREEITEM GetFirstVisibleItem() const;
    // How many whole rows the control shows.
    [[nodiscard]] int GetVisibleCount() const;
    // The row of the item in client coordinates (the text part when textOnly); false when the
    // item is out of range or scrolled out of view.
    bool GetItemRect(HTREEITEM item, CRect* rect, bool textOnly) const;
    // The vertical scroll bar (shown only while the items do not fit).
    [[nodiscard]] QScrollBar* GetScrollBar() const { return m_scrollBar; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct SItem {
        QString text;
        int image = -1;
        std::intptr_t data = 0;
    };
    [[nodiscard]] bool IsItem(HTREEITEM item) const { return item >= 0 && item < GetCount(); }
    // The width the rows take: the client width less the scroll bar when it is shown.
    [[nodiscard]] int RowsWidth() const;
    [[nodiscard]] int TextLeft() const;
    void UpdateScrollBar();
    void ScrollTo(int top);

    std::vector<SItem> m_items;
    CImageList* m_images = nullptr;
    CPoint m_lastClick;
    QScrollBar* m_scrollBar = nullptr;
    int m_top = 0; // the item in the top row
    HTREEITEM m_selected = TVI_NONE;
    platform::CWheelNotches m_wheel;
};
