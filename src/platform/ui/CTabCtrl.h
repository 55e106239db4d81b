#pragma once
// The framework's tab control as a widget: items with text, image and a parameter, one or more
// rows of tabs at the top or the bottom, hot tracking, an owner-draw hook, and the selection with
// its "changing" and "changed" notifications to the parent (WM_NOTIFY). The control draws its
// own frame and tabs through the drawing layer; QTabBar cannot wrap tabs onto several rows.

#include "platform/gdi/CDC.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

#include <QWidget>

#include <string>
#include <string_view>
#include <vector>

class CFont;
class CImageList;

// Tab-control styles
inline constexpr UINT TCS_BOTTOM = 0x0002;
inline constexpr UINT TCS_HOTTRACK = 0x0040;
inline constexpr UINT TCS_MULTILINE = 0x0200;
inline constexpr UINT TCS_RAGGEDRIGHT = 0x0800;
inline constexpr UINT TCS_OWNERDRAWFIXED = 0x2000;
inline constexpr UINT TCS_FOCUSNEVER = 0x8000;

// Item fields
inline constexpr UINT TCIF_TEXT = 0x0001;
inline constexpr UINT TCIF_IMAGE = 0x0002;
inline constexpr UINT TCIF_PARAM = 0x0008;

// Notifications (WM_NOTIFY codes)
inline constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551);
inline constexpr UINT TCN_SELCHANGING = static_cast<UINT>(-552);

// Hit-test answers
inline constexpr UINT TCHT_NOWHERE = 0x0001;
inline constexpr UINT TCHT_ONITEMICON = 0x0002;
inline constexpr UINT TCHT_ONITEMLABEL = 0x0004;
inline constexpr UINT TCHT_ONITEM = TCHT_ONITEMICON | TCHT_ONITEMLABEL;

inline constexpr UINT ODT_TAB = 101;

// One tab item; mask tells which fields count. Texts are UTF-8.
struct TCITEM {
    UINT mask = 0;
    std::string pszText;
    int iImage = -1;
    LPARAM lParam = 0;
};

struct TCHITTESTINFO {
    CPoint pt;
    UINT flags = 0;
};

class CTabCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CTabCtrl(QWidget* parent = nullptr);
    ~CTabCtrl() override;

    // The framework's creation: style (WS_VISIBLE shows it; the tab styles above), rectangle in
    // the parent's client coordinates, parent and control id. False without a parent.
    bool Create(UINT style, const CRect& rect, QWidget* parent, UINT id);
    UINT GetStyle() const { return m_style; }
    void ModifyStyle(UINT remove, UINT add);

    // -1 when the index is below 0; an index past the end appends. The first item becomes the
    // selection.
    int InsertItem(int index, const TCITEM& item);
    int InsertItem(int index, std::string_view text, int image = -1);
    // Deleting the selected item leaves no selection.
    bool DeleteItem(int index);
    bool DeleteAllItems();
    // Fills the fields the item's mask asks for; false for a bad index.
    bool GetItem(int index, TCITEM* item) const;
    bool SetItem(int index, const TCITEM& item);
    int GetItemCount() const { return static_cast<int>(m_items.size()); }

    // -1 when none.
    int GetCurSel() const { return m_curSel; }
    // Selects without notifying (-1: no selection); answers the previous selection, -1 for a
    // bad index.
    int SetCurSel(int index);
    // The tab under the mouse, -1 when none.
    int GetHotItem() const { return m_hotItem; }

    // Client coordinates; false for a bad index.
    bool GetItemRect(int index, CRect* rect) const;
    int GetRowCount() const;
    // The tab at the point (client coordinates), -1 when none; flags say where.
    int HitTest(TCHITTESTINFO* info) const;
    // larger false: the display area of a window rectangle; true: the window rectangle of a
    // display area.
    void AdjustRect(bool larger, CRect* rect) const;

    // Not owned; the previous list is answered.
    CImageList* SetImageList(CImageList* images);
    CImageList* GetImageList() const { return m_images; }

    // WM_SETFONT: the control keeps a copy of the description (null: back to the widget's
    // font).
    void SetFont(const CFont* font, bool redraw = true);

protected:
    // Answers the window before the control is made; may change the style.
    virtual void PreCreateWindow(UINT& style) { (void)style; }
    // The owner-draw hook, for TCS_OWNERDRAWFIXED: draws the inside of one tab (hDC, rcItem,
    // itemID, itemState ODS_SELECTED). The frame and the edges are the control's.
    virtual void DrawItem(DRAWITEMSTRUCT* drawItem);
    // The control hears its own notifications first (TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK).
    // Answer true to keep the notification from the parent; for TCN_SELCHANGING a non-zero
    // *result refuses the change.
    virtual bool OnReflectNotify(UINT code, LRESULT* result);
    // Every mouse move over the control (client point), and inside false when it leaves.
    virtual void OnTrackMouse(CPoint point, bool inside);

    // Sends a notification through the control's own handling and then to the parent, else the
    // owner (neither: nobody). Answers the result.
    LRESULT Notify(UINT code);
    // The user's selection: TCN_SELCHANGING (may refuse), the change, TCN_SELCHANGE.
    void SelectByUser(int index);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct SLayout {
        std::vector<CRect> rects; // per item, unselected size
        int rowCount = 1;
        int itemHeight = 0;
        int width = -1;
        int height = -1;
    };

    SLayout ComputeLayout(int width, int height) const;
    const SLayout& CurrentLayout() const;
    void InvalidateLayout();
    // The selected tab is drawn 2 pixels larger, towards the outside.
    CRect DrawnRect(int index) const;
    void PaintTab(CDC& dc, int index);
    void SetHotItem(int index);
    void ApplyStyle();

    UINT m_style = WS_CHILD | WS_VISIBLE;
    std::vector<TCITEM> m_items;
    mutable SLayout m_layout;
    mutable bool m_layoutValid = false;
    int m_curSel = -1;
    int m_hotItem = -1;
    bool m_pressed = false;
    CImageList* m_images = nullptr;
};
