#pragma once
// A tree control with root items only: each item has a text, an image of the control's image
// list and an item parameter. A click or right click tells the parent through WM_NOTIFY
// (NM_CLICK, NM_RCLICK); the point of the last click stays readable for the handler.
//
// Thread: the user-interface thread.

#include "platform/Rect.h"
#include "platform/gdi/WindowMessages.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <vector>

class CImageList;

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
    // The item whose row holds the client point; TVI_NONE beside the rows.
    [[nodiscard]] HTREEITEM HitTest(CPoint point) const;
    // The client point of the last press of a mouse button.
    [[nodiscard]] CPoint GetLastClickPoint() const { return m_lastClick; }
    [[nodiscard]] int GetItemHeight() const;
    void EnableWindow(bool enabled) { setEnabled(enabled); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    struct SItem {
        QString text;
        int image = -1;
        std::intptr_t data = 0;
    };
    [[nodiscard]] bool IsItem(HTREEITEM item) const { return item >= 0 && item < GetCount(); }

    std::vector<SItem> m_items;
    CImageList* m_images = nullptr;
    CPoint m_lastClick;
};
