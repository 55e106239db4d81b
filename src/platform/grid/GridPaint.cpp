// Painting of the grid base: the cells of the view and of the fixed rows are drawn by their
// classes through the drawing layer.

#include "platform/grid/CGridCtrl.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/SystemLook.h"
#include "platform/ui/CPaintDC.h"
#include "platform/grid/GridParts.h"

#include <QHeaderView>
#include <QPaintEvent>

void CGridCtrl::DrawCell(CDC* dc, int row, int col) {
    CGridCellBase* cell = GetCell(row, col);
    CRect rect;
    if (cell == nullptr || !GetCellRect(row, col, &rect)) {
        return;
    }
    const int saved = dc->SaveDC();
    if (rect.Width() > 0 && rect.Height() > 0) {
        dc->IntersectClipRect(rect);
        cell->Draw(dc, row, col, rect, true);
    }
    dc->RestoreDC(saved);
    // The grid lines: right and bottom, on the cell's last pixel column and row.
    const int right = rect.right;
    const int bottom = rect.bottom;
    if (GetColumnWidth(col) > 0) {
        dc->FillSolidRect(right, rect.top, 1, rect.Height() + 1, m_gridLineColour);
        dc->FillSolidRect(rect.left, bottom, rect.Width() + 1, 1, m_gridLineColour);
    }
}

void CGridCtrl::paintEvent(QPaintEvent* event) {
    QWidget* surface = viewport();
    CPaintDC dc(surface, event);
    dc.FillSolidRect(CRect(0, 0, surface->width(), surface->height()), GetSysColor(COLOR_WINDOW));
    // Cells are drawn at client coordinates; the view starts below the fixed rows.
    dc.SetViewportOrg(0, -HeaderHeight());
    const int modelRows = GetRowCount() - m_fixedRows;
    if (modelRows > 0 && m_cols > 0) {
        const QRect area = event->rect();
        int firstRow = rowAt(area.top());
        int lastRow = rowAt(area.bottom());
        firstRow = firstRow < 0 ? 0 : firstRow;
        lastRow = lastRow < 0 ? modelRows - 1 : lastRow;
        int firstCol = columnAt(area.left());
        int lastCol = columnAt(area.right());
        firstCol = firstCol < 0 ? 0 : firstCol;
        lastCol = lastCol < 0 ? m_cols - 1 : lastCol;
        for (int r = firstRow; r <= lastRow; ++r) {
            for (int c = firstCol; c <= lastCol; ++c) {
                DrawCell(&dc, r + m_fixedRows, c);
            }
        }
    }
}

void CGridCtrl::PaintFixedRows(QWidget* surface, QPaintEvent* event) {
    CPaintDC dc(surface, event);
    dc.FillSolidRect(CRect(0, 0, surface->width(), surface->height()), GetSysColor(COLOR_WINDOW));
    for (int r = 0; r < m_fixedRows; ++r) {
        for (int c = 0; c < m_cols; ++c) {
            const int x = columnViewportPosition(c);
            if (x > surface->width() || x + GetColumnWidth(c) < 0) {
                continue;
            }
            DrawCell(&dc, r, c);
        }
    }
}
