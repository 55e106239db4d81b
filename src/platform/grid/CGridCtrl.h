#pragma once
// The grid base: rows and columns of cells with fixed header rows and columns, cell states and
// colours, a focus cell and range selection, in-place editing (text and drop-down list), column
// sizing with the mouse, scrolling, and notifications to the parent about a cell. It is a
// QTableView over the grid's own cell store; the fixed rows are drawn in its header so that
// they stay in view, the fixed columns scroll with the cells.

#include "platform/ColorRef.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/Rect.h"
#include "platform/grid/GridCell.h"
#include "platform/grid/GridTypes.h"

#include <QPointer>
#include <QTableView>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class CDC;
class QPainter;

namespace platform::grid {
class GridModel;
class GridHeader;
class TrackingOverlay;
} // namespace platform::grid

class CGridCtrl : public QTableView {
    Q_OBJECT
public:
    // Creates the cells of a new class.
    using CellFactory = std::unique_ptr<CGridCellBase> (*)();
    template <class T> static std::unique_ptr<CGridCellBase> CreateCell() {
        return std::make_unique<T>();
    }

    CGridCtrl(int rows = 0, int cols = 0, int fixedRows = 0, int fixedCols = 0,
              QWidget* parent = nullptr);
    ~CGridCtrl() override;

    // Counts. Shrinking drops the cells beyond; growing adds cells of the default class.
    virtual bool SetRowCount(int rows);
    virtual bool SetColumnCount(int cols);
    virtual bool SetFixedRowCount(int fixedRows);
    virtual bool SetFixedColumnCount(int fixedCols);
    int GetRowCount() const { return static_cast<int>(m_cells.size()); }
    int GetColumnCount() const { return m_cols; }
    int GetFixedRowCount() const { return m_fixedRows; }
    int GetFixedColumnCount() const { return m_fixedCols; }
    // Inserts a row before row (-1: at the end) with its first cell's text; answers its index.
    int InsertRow(const QString& heading, int row = -1);
    bool DeleteRow(int row);

    // Sizes in pixels.
    bool SetColumnWidth(int col, int width);
    int GetColumnWidth(int col) const;
    bool SetRowHeight(int row, int height);
    int GetRowHeight(int row) const;
    // The sum of the column widths.
    int GetVirtualWidth() const;

    bool IsValid(int row, int col) const {
        return row >= 0 && row < GetRowCount() && col >= 0 && col < m_cols;
    }
    bool IsValid(CCellID cell) const { return IsValid(cell.row, cell.col); }
    bool IsCellFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }

    // Cell classes.
    void SetDefaultCellType(CellFactory factory) { m_defaultFactory = factory; }
    // Gives the cell a new object of the class, keeping its attributes.
    bool SetCellType(int row, int col, CellFactory factory);
    // Several cells at once (rows row0..row1 of one column), redrawn once.
    bool SetCellTypeForRows(int row0, int row1, int col, CellFactory factory);
    CGridCellBase* GetCell(int row, int col) const;

    // Cell attributes. Invalid cells: setters do nothing (false), getters answer 0 or empty.
    bool SetItemText(int row, int col, const QString& text);
    QString GetItemText(int row, int col) const;
    bool SetItemState(int row, int col, unsigned state);
    unsigned GetItemState(int row, int col) const;
    bool SetItemData(int row, int col, std::intptr_t data);
    std::intptr_t GetItemData(int row, int col) const;
    bool SetItemBkColour(int row, int col, COLORREF colour = CLR_DEFAULT);
    COLORREF GetItemBkColour(int row, int col) const;
    bool SetItemFgColour(int row, int col, COLORREF colour = CLR_DEFAULT);
    COLORREF GetItemFgColour(int row, int col) const;
    bool SetItemFormat(int row, int col, unsigned format);
    unsigned GetItemFormat(int row, int col) const;

    // Redrawing.
    bool RedrawCell(int row, int col);
    bool RedrawRow(int row);
    void Invalidate();

    // Focus cell and selection.
    CCellID GetFocusCell() const { return m_focusCell; }
    CCellID SetFocusCell(CCellID cell);
    CCellID SetFocusCell(int row, int col) { return SetFocusCell(CCellID(row, col)); }
    void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol);
    void SetSelectedRange(const CCellRange& range);
    CCellRange GetSelectedRange() const;
    bool IsCellSelected(int row, int col) const;
    void ClearSelection();
    bool EnsureVisible(int row, int col);

    // Geometry, in client coordinates (the top-left of the fixed rows is the origin).
    bool GetCellOrigin(int row, int col, CPoint* origin) const;
    bool GetCellRect(int row, int col, CRect* rect) const;
    // The cell under a point; invalid when none.
    CCellID GetCellFromPt(CPoint point) const;
    // The client rectangle: fixed rows and cells, without scroll bars.
    CRect GetClientRect() const;
    // Recomputes the scroll bars after a size change.
    void ResetScrollBars();

    // Options.
    void SetEditable(bool on) { m_editable = on; }
    bool IsEditable() const { return m_editable; }
    void EnableDragAndDrop(bool on) { m_dragAndDrop = on; }
    void SetSingleRowSelection(bool on) { m_singleRowSelection = on; }
    void SetSingleColSelection(bool on) { m_singleColSelection = on; }
    // Whether a click on a fixed row selects its column (and on a fixed column its row).
    void SetFixedRowSelection(bool on) { m_fixedRowSelection = on; }
    void SetFixedColumnSelection(bool on) { m_fixedColumnSelection = on; }
    // Whether the mouse may widen a column that has been shrunk to zero.
    void SetHiddenColUnhide(bool on) { m_hiddenColUnhide = on; }
    bool GetHiddenColUnhide() const { return m_hiddenColUnhide; }
    // Whether the mouse may shrink a column to zero.
    void SetColumnResizeAllowsZero(bool on) { m_allowZeroWidth = on; }
    bool GetColumnResizeAllowsZero() const { return m_allowZeroWidth; }
    bool IsColumnSizing() const { return m_mouseMode == MouseMode::SizingColumn; }

    // In-place editing.
    bool IsCellEditable(int row, int col) const;
    // Starts editing a cell as a click at point (client) or the key nChar would.
    void EditCell(int row, int col, CPoint point, unsigned nChar);
    // Ends the open editor, keeping its text.
    void EndEditing();
    QWidget* GetInPlaceEditor() const { return m_editor.data(); }
    // Opens the line editor of a cell (used by text cells); nChar as for EditCell.
    QWidget* OpenInPlaceEdit(int row, int col, CRect rect, unsigned nChar, const QString& text);
    // Opens the drop-down list of a cell (used by combo cells).
    QWidget* OpenInPlaceList(int row, int col, CRect rect, const QStringList& options,
                             bool allowTyping, const QString& text);

    // Tells the parent about a cell with WM_NOTIFY (an NM_GRIDVIEW record); answers the
    // parent's result, 0 without a parent.
    virtual LRESULT SendMessageToParent(int row, int col, int code);

    // Draws one cell through its class, with its grid lines, at its client rectangle.
    void DrawCell(CDC* dc, int row, int col);
    // Paints the fixed rows into the header's surface.
    void PaintFixedRows(QWidget* surface, QPaintEvent* event);
    // The colour of the grid lines and of the area beyond the cells.
    void SetGridLineColor(COLORREF colour) { m_gridLineColour = colour; }
    COLORREF GetGridLineColor() const { return m_gridLineColour; }

    // Mouse and keys, in client coordinates. Subclasses refine them.
    virtual void OnLButtonDown(Qt::KeyboardModifiers modifiers, CPoint point);
    virtual void OnLButtonUp(Qt::KeyboardModifiers modifiers, CPoint point);
    virtual void OnLButtonDblClk(Qt::KeyboardModifiers modifiers, CPoint point);
    virtual void OnRButtonDown(Qt::KeyboardModifiers modifiers, CPoint point);
    virtual void OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                             CPoint point);
    // A key press; answers whether the grid used it.
    virtual bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers, const QString& text);

    // Called by the in-place editors when they end.
    void OnEndInPlaceEdit(int row, int col, const QString& text, bool cancelled, int lastKey);
    void OnEndInPlaceList(int row, int col, const QString& text, bool cancelled,
                          const QString& textAtOpening);

    // Where the mouse was at its last event over the grid, in client coordinates.
    CPoint GetLastMousePoint() const { return m_lastMousePoint; }
    // The point of the last left-button press and its cell.
    CPoint GetLeftClickDownPoint() const { return m_leftClickDownPoint; }
    CCellID GetLeftClickDownCell() const { return m_leftClickDownCell; }

protected:
    enum class MouseMode { Nothing, SelectingCells, PrepareEdit, SizingColumn };
    MouseMode GetMouseMode() const { return m_mouseMode; }
    // The column being sized and the x of the tracking line.
    int GetSizingColumn() const { return m_sizingColumn; }
    int GetTrackingX() const { return m_trackingX; }
    void EndColumnSizingTrack();
    // Inverts the 2-pixel tracking line at x over the client height.
    void InvertTrackingLine(int x);

    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;

    // Mouse events of the header and the cell area, in client coordinates.
    friend class platform::grid::GridHeader;
    void DispatchMouse(QMouseEvent* event, CPoint clientPoint);
    CPoint ViewportToClient(QPoint p) const;
    QPoint ClientToViewport(CPoint p) const;
    // Where the client origin lies in the grid widget.
    QPoint ClientOrigin() const;
    int HeaderHeight() const;

private:
    std::unique_ptr<CGridCellBase> NewCell(CellFactory factory);
    std::vector<std::unique_ptr<CGridCellBase>> NewRow();
    void ModelReset();
    void RefreshLayout();
    void ApplyRowHeights(int firstRow);
    int FixedRowsHeight() const;
    int FixedRowTop(int row) const;
    // The column whose right border is at x (within a few pixels) in a fixed row, or -1.
    int ColumnBorderAt(int x) const;
    void PruneSelection();
    void ShiftSelectionRows(int fromRow, int delta);
    void SelectFromClick(CCellID cell, Qt::KeyboardModifiers modifiers);
    void MoveFocusBy(CCellID to, Qt::KeyboardModifiers modifiers);
    void SetSelectionSpan(CCellID anchor, CCellID cell);
    void RedrawRange(const CCellRange& range);
    void ClearEditorRecord();

    std::vector<std::vector<std::unique_ptr<CGridCellBase>>> m_cells;
    // Heights set for rows (0: the default) and the widths of the columns.
    std::vector<int> m_rowHeights;
    std::vector<int> m_columnWidths;
    std::vector<int> m_fixedRowHeights;
    int m_cols = 0;
    int m_fixedRows = 0;
    int m_fixedCols = 0;
    int m_defaultRowHeight = 20;
    int m_defaultColumnWidth = 64;
    CellFactory m_defaultFactory = &CGridCtrl::CreateCell<CGridCell>;

    CCellID m_focusCell;
    CCellID m_selectionAnchor;
    // The cells whose state holds the selected bit.
    std::vector<CCellID> m_selectedCells;

    bool m_editable = true;
    bool m_dragAndDrop = false;
    bool m_singleRowSelection = false;
    bool m_singleColSelection = false;
    bool m_fixedRowSelection = true;
    bool m_fixedColumnSelection = true;
    bool m_hiddenColUnhide = true;
    bool m_allowZeroWidth = true;

    MouseMode m_mouseMode = MouseMode::Nothing;
    CPoint m_leftClickDownPoint;
    CPoint m_lastMousePoint;
    CCellID m_leftClickDownCell;
    CCellID m_lastDragCell;
    int m_sizingColumn = -1;
    int m_trackingX = -1;
    bool m_trackingShown = false;

    QPointer<QWidget> m_editor;
    CCellID m_editCell;

    COLORREF m_gridLineColour = RGB(192, 192, 192);

    platform::grid::GridModel* m_model = nullptr;
    platform::grid::GridHeader* m_header = nullptr;
    platform::grid::TrackingOverlay* m_overlay = nullptr;
};
