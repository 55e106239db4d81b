#pragma once
// The pieces of the grid base that are not part of its interface: the model the table view
// scrolls over, the header that shows the fixed rows, the overlay of the column-sizing line and
// the in-place editors.

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QWidget>

class CGridCtrl;

namespace platform::grid {

// Rows below the fixed ones and every column; the cells themselves stay in the grid.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(CGridCtrl* grid);
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void BeginInsertRows(int first, int last) { beginInsertRows(QModelIndex(), first, last); }
    void EndInsertRows() { endInsertRows(); }
    void BeginRemoveRows(int first, int last) { beginRemoveRows(QModelIndex(), first, last); }
    void EndRemoveRows() { endRemoveRows(); }
    void BeginInsertColumns(int first, int last) { beginInsertColumns(QModelIndex(), first, last); }
    void EndInsertColumns() { endInsertColumns(); }
    void BeginRemoveColumns(int first, int last) { beginRemoveColumns(QModelIndex(), first, last); }
    void EndRemoveColumns() { endRemoveColumns(); }
    void Reset() {
        beginResetModel();
        endResetModel();
    }

private:
    CGridCtrl* m_grid;
};

// The fixed rows, drawn by the grid's cells; the mouse goes to the grid.
class GridHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit GridHeader(CGridCtrl* grid);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CGridCtrl* m_grid;
};

// The 2-pixel line that follows the mouse while a column is sized.
class TrackingOverlay : public QWidget {
    Q_OBJECT
public:
    explicit TrackingOverlay(QWidget* parent);
    void ShowLine(bool shown, int x);
    bool IsLineShown() const { return m_shown; }
    int LineX() const { return m_x; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_shown = false;
    int m_x = 0;
};

// The line editor over a cell.
class InPlaceEdit : public QLineEdit {
    Q_OBJECT
public:
    InPlaceEdit(CGridCtrl* grid, int row, int col);
    // Ends editing once: cancelled keeps the cell's old text; lastKey is the key that ended it.
    void End(bool cancelled, int lastKey);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CGridCtrl* m_grid;
    int m_row;
    int m_col;
    bool m_ended = false;
};

// The drop-down list over a cell; remembers the cell's text when it opened.
class InPlaceList : public QComboBox {
    Q_OBJECT
public:
    InPlaceList(CGridCtrl* grid, int row, int col, const QString& textAtOpening);
    // Ends the list once; returnFocus gives the keyboard back to the grid.
    void End(bool cancelled, bool returnFocus);
    QString TextAtOpening() const { return m_textAtOpening; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CGridCtrl* m_grid;
    int m_row;
    int m_col;
    QString m_textAtOpening;
    bool m_ended = false;
};

} // namespace platform::grid
