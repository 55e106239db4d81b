#pragma once
// The report-view list control: rows of items with a text per column, under a header whose
// items are the columns. Selection works as on the desktop the program came from (a click
// selects, Ctrl toggles, Shift extends from the selection mark; arrows, Home, End and the page
// keys move the focus), the owner hears of clicks, column clicks, state changes and scrolls
// through WM_NOTIFY messages to the parent (else the owner), and every cell is painted through
// the drawing layer in three custom-draw steps that a derived control may take over.
//
// Coordinates are the list's client coordinates: (0, 0) is the top-left corner inside the
// frame, the header takes the top, and items follow below it.
//
// Thread: the user-interface thread.

#include "platform/listview/CHeaderCtrl.h"
#include "platform/listview/ListModel.h"
#include "platform/listview/ListViewTypes.h"

#include <QTableView>

#include <memory>

class CDC;
class CFont;
class CImageList;

class CListCtrl : public QTableView {
    Q_OBJECT
public:
    explicit CListCtrl(QWidget* parent = nullptr);
    ~CListCtrl() override;

    // --- Styles ------------------------------------------------------------------------------
    // LVS_SINGLESEL, LVS_SHOWSELALWAYS, LVS_NOCOLUMNHEADER, LVS_NOSORTHEADER (LVS_REPORT is
    // always on).
    DWORD GetStyle() const { return m_style; }
    bool ModifyStyle(DWORD remove, DWORD add);
    // LVS_EX_FULLROWSELECT; gives the previous extended style.
    DWORD GetExtendedStyle() const { return m_exStyle; }
    DWORD SetExtendedStyle(DWORD exStyle);

    // --- Columns -----------------------------------------------------------------------------
    // format LVCFMT_LEFT, _RIGHT or _CENTER; width in pixels, -1 for the heading's width.
    // Gives the new column's index, -1 for a negative index.
    int InsertColumn(int column, const QString& heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    bool DeleteColumn(int column);
    // The header's item count.
    int GetColumnCount() const;
    int GetColumnWidth(int column) const;
    // The column index at each display position; false when count is not the column count.
    bool GetColumnOrderArray(int* order, int count) const;
    // False, with nothing changed, unless order holds every column index once.
    bool SetColumnOrderArray(int count, const int* order);
    // LVSCW_AUTOSIZE fits the texts, LVSCW_AUTOSIZE_USEHEADER the texts and the whole heading
    // as the header draws it.
    bool SetColumnWidth(int column, int width);
    // Sizes again, the same way, every column that still has the width it was sized to its
    // content with (a column the user or the owner gave another width keeps it): for owners
    // that fill the list again with other texts.
    void RefitContentSizedColumns();
    // The column's format (LVCFMT_*), 0 for a column out of range.
    int GetColumnFormat(int column) const;
    CHeaderCtrl* GetHeaderCtrl() const { return m_header; }
    // Puts another header in place (the list takes it as a child); the columns stay.
    void SetHeaderCtrl(CHeaderCtrl* header);

    // --- Items -------------------------------------------------------------------------------
    int GetItemCount() const;
    // Gives the new item's index (the index is clamped to the item count), -1 for a negative
    // index.
    int InsertItem(int item, const QString& text, int image = -1);
    virtual bool DeleteItem(int item);
    virtual bool DeleteAllItems();
    QString GetItemText(int item, int subItem) const;
    bool SetItemText(int item, int subItem, const QString& text);
    DWORD_PTR GetItemData(int item) const;
    bool SetItemData(int item, DWORD_PTR data);
    int GetItemImage(int item) const;
    virtual bool SetItemImage(int item, int image);
    // Exchanges two whole items: texts, parameter, image, selection and focus; false when
    // either is out of range.
    bool SwapItems(int first, int second);
    // Orders the items with the comparison of their parameters (stable); the selection and
    // focus go with the items.
    bool SortItems(PFNLVCOMPARE compare, LPARAM data);

    // --- States and selection ----------------------------------------------------------------
    // LVIS_SELECTED and LVIS_FOCUSED of the item within mask; 0 for an item out of range.
    UINT GetItemState(int item, UINT mask) const;
    // Item -1 changes every item. False for an item out of range.
    bool SetItemState(int item, UINT state, UINT mask);
    int GetSelectedCount() const;
    // The next item after start (-1: from the first) with the flags (LVNI_SELECTED,
    // LVNI_FOCUSED, LVNI_ABOVE, LVNI_BELOW); -1 when none.
    int GetNextItem(int start, UINT flags) const;
    // Walks the selected items: 0 ends the walk.
    int GetFirstSelectedItemPosition() const;
    int GetNextSelectedItem(int& position) const;
    int GetSelectionMark() const { return m_selectionMark; }
    int SetSelectionMark(int item);

    // --- Geometry and hit tests --------------------------------------------------------------
    // LVIR_BOUNDS (the whole row), LVIR_ICON, LVIR_LABEL (column 0 right of the icon),
    // LVIR_SELECTBOUNDS; false for an item out of range.
    bool GetItemRect(int item, CRect* rect, int code) const;
    // The sub-item's rectangle; sub-item 0 with LVIR_BOUNDS is the whole row, as GetItemRect.
    bool GetSubItemRect(int item, int subItem, int code, CRect& rect) const;
    // The item under the point: on its icon or label (the whole row with full-row select);
    // -1 otherwise. flags gets LVHT_*.
    int HitTest(CPoint point, UINT* flags = nullptr) const;
    int HitTest(LVHITTESTINFO* info) const;
    // The item and sub-item under info->pt, anywhere in the row; -1 when none.
    int SubItemHitTest(LVHITTESTINFO* info) const;
    int GetTopIndex() const;
    int GetCountPerPage() const;
    bool EnsureVisible(int item, bool partialOk);
    // Scrolls by pixels horizontally and by rows (size.cy / item height) vertically.
    bool Scroll(CSize size);
    // The height of one item in pixels: the font's height + 4, or the small images' height + 1
    // when taller, unless the owner fixed it.
    int GetItemHeight() const { return m_itemHeight; }
    // Fixes the item height for lists that lay out rows of their own height (0 or less goes
    // back to the rule above).
    void SetItemHeight(int height);
    // The client rectangle (inside the frame, header included).
    CRect GetClientRect() const;
    // The header's height in the client area (0 when it is hidden).
    int GetHeaderHeight() const;
    // Client coordinates to the list widget's own and back.
    QPoint ClientToWidget(CPoint point) const;
    CPoint WidgetToClient(QPoint point) const;

    // --- Images and font ---------------------------------------------------------------------
    // The small image list (LVSIL_SMALL) draws an item's image in column 0; not owned.
    CImageList* SetImageList(CImageList* imageList, int kind);
    CImageList* GetImageList(int kind) const;
    // The list's font (a copy is kept; the header takes it too); null: the widget's font.
    void SetFont(const CFont* font, bool redraw = true);
    // The list's font as its paint contexts start with it.
    CFont GetFont() const;

    // --- Painting ----------------------------------------------------------------------------
    bool RedrawItems(int first, int last);
    bool Update(int item);
    // Marks the client rectangle (null: everything) for painting; erase is kept for callers.
    void InvalidateRect(const CRect* rect, bool erase = true);
    // Paints what is marked now.
    void UpdateWindow();
    // Paints the items of the client rectangle into dc in client coordinates, as the window
    // does (custom-draw steps included): for printing previews and tests.
    void DrawItems(CDC* dc, const CRect& clip);

    // --- Owner -------------------------------------------------------------------------------
    // Where notifications go when the list has no parent window.
    void SetOwner(QWidget* owner);
    QWidget* GetOwner() const;
    // The parent, else the owner, else null.
    QWidget* GetNotifyTarget() const;
    // Sends a message there; 0 when there is no target.
    LRESULT SendToOwner(UINT message, WPARAM wParam, LPARAM lParam, std::any payload = {});

signals:
    // Convenience signals, sent after the matching notification.
    void itemStateChanged(int item, unsigned oldState, unsigned newState);
    void itemClicked(int item, int subItem);
    void columnClicked(int column);

protected:
    // --- Message handlers (as the window messages arrive; point in client coordinates) ---------
    // The default handling selects and focuses as the desktop list does, and sends NM_CLICK.
    virtual void OnLButtonDown(UINT flags, CPoint point);
    virtual void OnLButtonUp(UINT flags, CPoint point);
    virtual void OnLButtonDblClk(UINT flags, CPoint point);
    // The default selects the item under the point (keeping a selection it belongs to) and
    // sends NM_RCLICK.
    virtual void OnRButtonDown(UINT flags, CPoint point);
    virtual void OnRButtonUp(UINT flags, CPoint point);
    virtual void OnMouseMove(UINT flags, CPoint point);
    // Moves the focus and selection by the navigation keys; false for a key it does not use.
    // Every key press is told to the owner first as LVN_KEYDOWN.
    virtual bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    virtual void OnSetFocus();
    virtual void OnKillFocus();
    virtual void OnSysColorChange();
    // Paints the client area; the default erases it with the window colour and draws the items.
    virtual void OnPaint(CDC* dc);
    // The custom-draw steps: CDDS_PREPAINT (answer CDRF_NOTIFYITEMDRAW to get items),
    // CDDS_ITEMPREPAINT (answer CDRF_NOTIFYSUBITEMDRAW for sub-items, CDRF_SKIPDEFAULT when the
    // item was drawn), CDDS_ITEMPREPAINT | CDDS_SUBITEM (CDRF_SKIPDEFAULT when the cell was
    // drawn). The default asks for nothing.
    virtual LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);
    // Notifications the list sends about itself, seen by the list first; true keeps them from
    // the parent.
    virtual bool OnClickNotify(NMITEMACTIVATE* click);
    virtual bool OnColumnClickNotify(NMLISTVIEW* columnClick);
    // A tooltip text request about the cell under the mouse; true when answered (with a text in
    // request->text). The default answers nothing.
    virtual bool OnToolTipNeedText(NMHDR* request, LRESULT* result);

    // The default drawing of one cell in its rectangle, with the step's colours.
    void DrawDefaultSubItem(CDC* dc, int item, int subItem, const CRect& rect, COLORREF text,
                            COLORREF back);
    // Fills the client area below the last item with the window colour.
    void DrawDefaultBackground(CDC* dc, const CRect& clip);
    bool HasFocusState() const { return m_hasFocus; }
    // Whether any part of the item can be on screen (a quick test before invalidating).
    bool IsItemInView(int item) const;
    // The data a derived control keeps with an item (null when none or out of range).
    platform::listview::CListItemExtra* GetItemExtra(int item) const;
    void SetItemExtra(int item, std::unique_ptr<platform::listview::CListItemExtra> extra);
    platform::listview::ListModel& Store() { return *m_model; }
    const platform::listview::ListModel& Store() const { return *m_model; }

    // Qt's side.
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent* event) override;

private:
    void ConnectHeader();
    void UpdateItemHeight();
    void ApplyHeaderVisibility();
    // Sets the selection of one item, with the change notification; false when unchanged.
    bool ChangeState(int item, UINT state, UINT mask, bool notify);
    void NotifyStateChanged(int item, UINT oldState, UINT newState);
    void SelectOnly(int item);
    void SelectRange(int from, int to, bool keepOthers);
    void SetFocusItem(int item, bool notify);
    void MoveFocusByKey(int target, Qt::KeyboardModifiers modifiers);
    CPoint ViewportToClient(QPoint point) const;
    void SendClick(UINT code, UINT flags, CPoint point);
    void OnHeaderClicked(int column);
    UINT KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const;
    int ColumnLeft(int column) const;
    int ItemTop(int item) const;
    int TotalColumnWidth() const;
    // The width that shows every row's text of the column (and its whole heading).
    int ContentWidth(int column, bool withHeading) const;
    // The phases of DrawItems: one row (its item step, its cells in display order, the focus
    // frame), one cell (the selection colours, its sub-item step, the default drawing).
    void DrawItem(NMLVCUSTOMDRAW& draw, LRESULT paint, int item, const CRect& clip);
    void DrawSubItem(NMLVCUSTOMDRAW& draw, LRESULT itemResult, int item, int column,
                     const CRect& cell, COLORREF text, COLORREF back);
    // CDIS_SELECTED and CDIS_FOCUS of the item.
    UINT ItemDrawState(int item) const;
    // A selected item's colours: highlight with the focus, button face when the selection shows
    // always, unchanged otherwise; only column 0 without full-row select.
    void ApplySelectionColours(int item, int column, COLORREF& text, COLORREF& back) const;
    void ShowToolTip(QHelpEvent* event);
    void AdjustIndexesForInsert(int item);
    void AdjustIndexesForRemove(int item);

    platform::listview::ListModel* m_model;
    CHeaderCtrl* m_header = nullptr;
    CImageList* m_smallImages = nullptr;
    CImageList* m_stateImages = nullptr;
    DWORD m_style = LVS_REPORT;
    DWORD m_exStyle = 0;
    int m_itemHeight = 16;
    int m_fixedItemHeight = 0;
    int m_focusItem = -1;
    int m_selectionMark = -1;
    bool m_hasFocus = false;
    int m_lookSubscription = 0;
};
