/*
 * Holds the Qt helpers behind the grid: a model and a header that split its rows between them, an
 * overlay for the column tracking line, and the two in-place editors. The model and header keep no
 * cell data and ask the grid for it, and the header passes its painting and mouse events back to
 * the grid. Each editor ends through its own End method, which reports the text to the grid once
 * and then schedules its own deletion.
 */
#include "platform/grid/GridParts.h"

#include "platform/grid/CGridCtrl.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace platform::grid {

GridModel::GridModel(CGridCtrl* grid) : QAbstractTableModel(grid), m_grid(grid) {}

// The model covers only the rows below the fixed ones: 10 rows with 2 fixed give 8. A valid parent
// has no children because the table is flat.
int GridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return std::max(0, m_grid->GetRowCount() - m_grid->GetFixedRowCount());
}

int GridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_grid->GetColumnCount();
}

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole)) {
        return {};
    }
    // Model row 0 is the first row after the fixed ones, so with 2 fixed rows it reads grid row 2.
    // Columns need no shift, since fixed columns are part of the view.
    return m_grid->GetItemText(index.row() + m_grid->GetFixedRowCount(), index.column());
}

GridHeader::GridHeader(CGridCtrl* grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid) {
    // Lets a column shrink to zero width; the settings below turn off the header's own resizing,
    // clicking and moving, leaving the mouse to the grid.
    setMinimumSectionSize(0);
    setSectionResizeMode(QHeaderView::Fixed);
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    setStretchLastSection(false);
    // Delivers moves with no button pressed, so the grid also sees the mouse hovering over the
    // fixed rows.
    setMouseTracking(true);
}

QSize GridHeader::sizeHint() const {
    // Fixed rows of 20 and 25 pixels give a header 45 high; with none the height is 0.
    int height = 0;
    for (int r = 0; r < m_grid->GetFixedRowCount(); ++r) {
        height += m_grid->GetRowHeight(r);
    }
    return QSize(m_grid->GetVirtualWidth(), height);
}

void GridHeader::paintEvent(QPaintEvent* event) {
    m_grid->PaintFixedRows(viewport(), event);
}

void GridHeader::mousePressEvent(QMouseEvent* event) {
    // The header's top-left corner is the origin of client coordinates, so the point needs no
    // conversion. The base handler is not called, here or in the other mouse events.
    m_grid->DispatchMouse(event,
                          CPoint(event->position().toPoint().x(), event->position().toPoint().y()));
}

void GridHeader::mouseMoveEvent(QMouseEvent* event) {
    m_grid->DispatchMouse(event,
                          CPoint(event->position().toPoint().x(), event->position().toPoint().y()));
}

void GridHeader::mouseReleaseEvent(QMouseEvent* event) {
    m_grid->DispatchMouse(event,
                          CPoint(event->position().toPoint().x(), event->position().toPoint().y()));
}

void GridHeader::mouseDoubleClickEvent(QMouseEvent* event) {
    m_grid->DispatchMouse(event,
                          CPoint(event->position().toPoint().x(), event->position().toPoint().y()));
}

TrackingOverlay::TrackingOverlay(QWidget* parent) : QWidget(parent) {
    // Mouse events pass through to the widgets underneath, so the overlay does not interrupt a
    // drag.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void TrackingOverlay::ShowLine(bool shown, int x) {
    if (m_shown) {
        // Repaints the old strip before m_x changes, or the line would stay there. Moving from 100
        // to 130 repaints pixels 100-101 and 130-131.
        update(QRect(m_x, 0, 2, height()));
    }
    m_shown = shown;
    m_x = x;
    if (m_shown) {
        update(QRect(m_x, 0, 2, height()));
    }
}

void TrackingOverlay::paintEvent(QPaintEvent*) {
    if (!m_shown) {
        return;
    }
    QPainter painter(this);
    // Inverted over whatever lies below, as a tracking line should be.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    // XOR with white turns a channel of 192 into 63. The width of 2 must match the strips updated
    // in ShowLine.
    painter.fillRect(QRect(m_x, 0, 2, height()), Qt::white);
}

InPlaceEdit::InPlaceEdit(CGridCtrl* grid, int row, int col)
    : QLineEdit(grid->viewport()), m_grid(grid), m_row(row), m_col(col) {
    setFrame(false);
    setObjectName(QString::number(IDC_INPLACE_CONTROL));
}

// A lastKey of 0 means that the focus left rather than that a key ended the edit.
void InPlaceEdit::End(bool cancelled, int lastKey) {
    if (m_ended) {
        return;
    }
    // Set before anything else, because moving the focus or hiding the widget can call
    // focusOutEvent, which calls End again. Without the flag, Escape could be followed by a second
    // report that keeps the text.
    m_ended = true;
    // Ended by a key, the grid keeps the keyboard; ended by the focus leaving, it goes on.
    if (lastKey != 0 && hasFocus()) {
        m_grid->setFocus(Qt::OtherFocusReason);
    }
    hide();
    m_grid->OnEndInPlaceEdit(m_row, m_col, text(), cancelled, lastKey);
    // Deletion waits for the event loop, as End runs inside this widget's own event handlers.
    deleteLater();
}

void InPlaceEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    switch (key) {
    case Qt::Key_Escape:
        End(true, key);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        End(false, key);
        return;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Tab:
        End(false, key);
        return;
    case Qt::Key_Left:
        // Left ends the edit only when the caret cannot move further and no selection is left to
        // collapse; Right does the same at the end, position 3 in "abc".
        if (cursorPosition() == 0 && !hasSelectedText()) {
            End(false, key);
            return;
        }
        break;
    case Qt::Key_Right:
        if (cursorPosition() == text().size() && !hasSelectedText()) {
            End(false, key);
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void InPlaceEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Opening a popup such as the context menu takes the focus only for a while, so the edit stays
    // open. Other losses keep the text.
    if (event->reason() != Qt::PopupFocusReason) {
        End(false, 0);
    }
}

InPlaceList::InPlaceList(CGridCtrl* grid, int row, int col, const QString& textAtOpening)
    : QComboBox(grid->viewport()), m_grid(grid), m_row(row), m_col(col),
      m_textAtOpening(textAtOpening) {
    setObjectName(QString::number(IDC_INPLACE_CONTROL));
    // The signal comes from a user's choice, not from setting the index in code, so filling the
    // list does not end it.
    connect(this, &QComboBox::activated, this, [this](int) { End(false, true); });
}

void InPlaceList::End(bool cancelled, bool returnFocus) {
    if (m_ended) {
        return;
    }
    // As in InPlaceEdit, set first so that closing the popup or moving the focus cannot report
    // twice.
    m_ended = true;
    if (view() != nullptr && view()->isVisible()) {
        hidePopup();
    }
    if (returnFocus && hasFocus()) {
        m_grid->setFocus(Qt::OtherFocusReason);
    }
    hide();
    // The text is passed even when cancelled, together with the text at opening, so the grid can
    // tell the cases apart.
    m_grid->OnEndInPlaceList(m_row, m_col, currentText(), cancelled, m_textAtOpening);
    deleteLater();
}

void InPlaceList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        End(true, true);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        End(false, true);
        return;
    default:
        QComboBox::keyPressEvent(event);
    }
}

void InPlaceList::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // The open drop-down takes the focus from the box, so a visible list must not count as leaving
    // the editor.
    if (event->reason() != Qt::PopupFocusReason && (view() == nullptr || !view()->isVisible())) {
        End(false, false);
    }
}

} // namespace platform::grid
