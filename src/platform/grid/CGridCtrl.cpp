/*
 * Runs a grid of cell objects on top of QTableView. The fixed rows live in the horizontal header
 * widget and the rows below them in the model, so grid row r is model row r minus the fixed count;
 * columns have the same number in both. Mouse and key events become client coordinates or cell
 * moves, which change the focus and selection, open the in-place editor and notify the parent
 * window. The selection is kept twice, as state bits in the cells and as a list of ids, and the
 * two must change together.
 */
#include "platform/grid/CGridCtrl.h"

#include "platform/grid/GridParts.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <typeinfo>

using platform::grid::GridHeader;
using platform::grid::GridModel;
using platform::grid::InPlaceEdit;
using platform::grid::InPlaceList;
using platform::grid::TrackingOverlay;

namespace {

// Half the width of the zone around a column border where a press starts sizing.
constexpr int kBorderZone = 3;
// Nothing wider than this is a column, as the header can hold it.
constexpr int kMaximumColumnWidth = 1 << 20;

// Control codes and DEL are out. VK_RETURN and VK_LBUTTON lie below 0x20 too, so an editor opened
// by key or click is not taken for one opened by typing.
bool IsPrintable(unsigned nChar) {
    return nChar >= 0x20 && nChar != 0x7F;
}

} // namespace

CGridCtrl::CGridCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent)
    : QTableView(parent) {
    // Model, header and overlay are made first because the count setters below use them. The grid
    // is their Qt parent and deletes them.
    m_model = new GridModel(this);
    m_header = new GridHeader(this);
    m_overlay = new TrackingOverlay(this);

    setHorizontalHeader(m_header);
    setModel(m_model);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // From here on Qt's own grid lines, selection, edit triggers, tab movement and dragging are
    // off, because this class does its own selecting, editing and key handling.
    setShowGrid(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setDragEnabled(false);
    setAcceptDrops(false);
    setCornerButtonEnabled(false);
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setAutoScroll(false);
    setWordWrap(false);

    // Six pixels above the font's height: a font 16 pixels high gives rows of 22. PageUp and
    // PageDown also use this as the height of a row.
    m_defaultRowHeight = fontMetrics().height() + 6;
    verticalHeader()->setDefaultSectionSize(m_defaultRowHeight);

    // Columns come first, so that new rows are built at full width. The fixed counts come last,
    // since a fixed count larger than the total enlarges the total: 2 rows with 3 fixed ones end
    // up as 3 rows.
    SetColumnCount(cols);
    SetRowCount(rows);
    SetFixedRowCount(fixedRows);
    SetFixedColumnCount(fixedCols);
}

CGridCtrl::~CGridCtrl() {
    // The editors call back into the grid while they close.
    if (m_editor != nullptr) {
        // Deleted here rather than left to the QWidget base, which would get to it only after this
        // class's members are gone.
        m_editor->disconnect();
        delete m_editor.data();
    }
}

// ---- counts ------------------------------------------------------------------------------

std::unique_ptr<CGridCellBase> CGridCtrl::NewCell(CellFactory factory) {
    // No factory, or a factory that returns null, gives a plain CGridCell. A slot is therefore
    // filled with a real cell, which code such as SetCellTypeForRows relies on when it
    // dereferences slots.
    std::unique_ptr<CGridCellBase> cell = (factory != nullptr) ? factory() : nullptr;
    if (!cell) {
        cell = std::make_unique<CGridCell>();
    }
    cell->SetGrid(this);
    return cell;
}

// Builds exactly m_cols cells, which keeps m_cells rectangular.
std::vector<std::unique_ptr<CGridCellBase>> CGridCtrl::NewRow() {
    std::vector<std::unique_ptr<CGridCellBase>> row;
    row.reserve(static_cast<std::size_t>(m_cols));
    for (int c = 0; c < m_cols; ++c) {
        row.push_back(NewCell(m_defaultFactory));
    }
    return row;
}

bool CGridCtrl::SetRowCount(int rows) {
    if (rows < 0) {
        return false;
    }
    const int old = GetRowCount();
    if (rows == old) {
        return true;
    }
    // The editor has to close while its cell still exists, as closing writes back into the grid.
    EndEditing();
    if (rows < m_fixedRows) {
        // Fewer rows than fixed ones: the fixed count follows.
        m_cells.resize(static_cast<std::size_t>(rows));
        m_rowHeights.resize(static_cast<std::size_t>(rows));
        m_fixedRows = rows;
        m_fixedRowHeights.resize(static_cast<std::size_t>(rows));
        ModelReset();
    } else if (rows > old) {
        const bool modelRows = rows > m_fixedRows;
        // Model rows count from the first row below the fixed ones. Growing from 5 to 8 rows with
        // 2 fixed announces model rows 3 to 5.
        const int first = std::max(old, m_fixedRows) - m_fixedRows;
        if (modelRows) {
            m_model->BeginInsertRows(first, rows - m_fixedRows - 1);
        }
        m_cells.reserve(static_cast<std::size_t>(rows));
        for (int r = old; r < rows; ++r) {
            m_cells.push_back(NewRow());
        }
        // A stored height of 0 means the row has the default height.
        m_rowHeights.resize(static_cast<std::size_t>(rows), 0);
        if (modelRows) {
            m_model->EndInsertRows();
        }
    } else {
        // Shrinking from 8 to 5 rows with 2 fixed announces the removal of model rows 3 to 5. Qt
        // needs this call before the data changes and EndRemoveRows after it.
        m_model->BeginRemoveRows(rows - m_fixedRows, old - m_fixedRows - 1);
        m_cells.resize(static_cast<std::size_t>(rows));
        m_rowHeights.resize(static_cast<std::size_t>(rows));
        m_model->EndRemoveRows();
    }
    // Ids in the selection, focus and anchor may now point past the end, so they are dropped
    // before the layout is redone.
    PruneSelection();
    RefreshLayout();
    return true;
}

// Rows of cells, stored widths and header sections all follow the new count. A fixed column count
// above it is cut down to it.
bool CGridCtrl::SetColumnCount(int cols) {
    if (cols < 0) {
        return false;
    }
    if (cols == m_cols) {
        return true;
    }
    EndEditing();
    const int old = m_cols;
    if (cols > old) {
        m_model->BeginInsertColumns(old, cols - 1);
        // Changed between the begin and end calls, as Qt expects of a model's size.
        m_cols = cols;
        for (auto& row : m_cells) {
            for (int c = old; c < cols; ++c) {
                row.push_back(NewCell(m_defaultFactory));
            }
        }
        m_columnWidths.resize(static_cast<std::size_t>(cols), m_defaultColumnWidth);
        m_model->EndInsertColumns();
        // The new header sections exist only once the insertion has ended, so their widths are set
        // after it.
        for (int c = old; c < cols; ++c) {
            m_header->resizeSection(c, m_columnWidths[static_cast<std::size_t>(c)]);
        }
    } else {
        m_model->BeginRemoveColumns(cols, old - 1);
        m_cols = cols;
        for (auto& row : m_cells) {
            row.resize(static_cast<std::size_t>(cols));
        }
        m_columnWidths.resize(static_cast<std::size_t>(cols));
        m_model->EndRemoveColumns();
    }
    if (m_fixedCols > cols) {
        m_fixedCols = cols;
    }
    PruneSelection();
    RefreshLayout();
    return true;
}

// Moves the border between the header's rows and the model's. Asking for more fixed rows than
// there are rows adds the missing ones.
bool CGridCtrl::SetFixedRowCount(int fixedRows) {
    if (fixedRows < 0) {
        return false;
    }
    if (fixedRows == m_fixedRows) {
        return true;
    }
    EndEditing();
    if (fixedRows > GetRowCount()) {
        // The old fixed count still holds here, so the added rows first join the model like
        // ordinary ones; the reset below then moves them to the header.
        SetRowCount(fixedRows);
    }
    m_fixedRows = fixedRows;
    m_fixedRowHeights.resize(static_cast<std::size_t>(fixedRows));
    for (int r = 0; r < fixedRows; ++r) {
        const int h = m_rowHeights[static_cast<std::size_t>(r)];
        // The header band is the sum of these heights, so a 0 meaning the default has to be
        // replaced by a real number of pixels.
        m_fixedRowHeights[static_cast<std::size_t>(r)] = h > 0 ? h : m_defaultRowHeight;
    }
    // Each model row gets a new number when the fixed count changes (grid row 3 is model row 2
    // under one fixed row and 1 under two), so inserting or removing single rows would not
    // describe it.
    ModelReset();
    PruneSelection();
    RefreshLayout();
    return true;
}

// Needs no model reset, unlike the fixed rows: a fixed column stays an ordinary model column, and
// only its drawing and the checks against m_fixedCols change.
bool CGridCtrl::SetFixedColumnCount(int fixedCols) {
    if (fixedCols < 0) {
        return false;
    }
    if (fixedCols > m_cols) {
        SetColumnCount(fixedCols);
    }
    m_fixedCols = fixedCols;
    PruneSelection();
    Invalidate();
    return true;
}

// Returns the row's final index. A position outside the grid, such as -1, appends the row at the
// end. The heading goes into column 0, if there is one.
int CGridCtrl::InsertRow(const QString& heading, int row) {
    if (row < 0 || row >= GetRowCount()) {
        row = GetRowCount();
        SetRowCount(row + 1);
    } else {
        EndEditing();
        if (row < m_fixedRows) {
            m_cells.insert(m_cells.begin() + row, NewRow());
            m_rowHeights.insert(m_rowHeights.begin() + row, 0);
            ModelReset();
        } else {
            m_model->BeginInsertRows(row - m_fixedRows, row - m_fixedRows);
            m_cells.insert(m_cells.begin() + row, NewRow());
            m_rowHeights.insert(m_rowHeights.begin() + row, 0);
            m_model->EndInsertRows();
        }
        // Done after the insertion, because the ids are moved to their new rows and then checked
        // against the new row count.
        ShiftSelectionRows(row, +1);
        RefreshLayout();
    }
    if (m_cols > 0) {
        SetItemText(row, 0, heading);
    }
    return row;
}

// Removing a fixed row also lowers the fixed count and takes its entry out of the fixed heights,
// so the rows below keep their model numbers, though the model is still reset. An invalid row
// changes nothing and answers false.
bool CGridCtrl::DeleteRow(int row) {
    if (row < 0 || row >= GetRowCount()) {
        return false;
    }
    EndEditing();
    if (row < m_fixedRows) {
        m_cells.erase(m_cells.begin() + row);
        m_rowHeights.erase(m_rowHeights.begin() + row);
        --m_fixedRows;
        m_fixedRowHeights.erase(m_fixedRowHeights.begin() + row);
        ModelReset();
    } else {
        m_model->BeginRemoveRows(row - m_fixedRows, row - m_fixedRows);
        m_cells.erase(m_cells.begin() + row);
        m_rowHeights.erase(m_rowHeights.begin() + row);
        m_model->EndRemoveRows();
    }
    ShiftSelectionRows(row, -1);
    RefreshLayout();
    return true;
}

void CGridCtrl::ModelReset() {
    m_model->Reset();
    // A reset gives every section its default size: put the sizes back.
    for (int c = 0; c < m_cols; ++c) {
        m_header->resizeSection(c, m_columnWidths[static_cast<std::size_t>(c)]);
    }
    // The vertical header holds just the rows below the fixed ones, so the heights are put back
    // from there on.
    ApplyRowHeights(m_fixedRows);
}

// Rows with a stored height of 0 are left at the header's default size. A firstRow inside the
// fixed rows is raised to the first model row.
void CGridCtrl::ApplyRowHeights(int firstRow) {
    for (int r = std::max(firstRow, m_fixedRows); r < GetRowCount(); ++r) {
        const int h = m_rowHeights[static_cast<std::size_t>(r)];
        if (h > 0) {
            verticalHeader()->resizeSection(r - m_fixedRows, h);
        }
    }
}

// Without fixed rows the header is hidden. Otherwise its height may have changed, so both the
// header's size hint and the table's own layout are worked out anew before the repaint.
void CGridCtrl::RefreshLayout() {
    m_header->setVisible(m_fixedRows > 0);
    m_header->updateGeometry();
    updateGeometries();
    Invalidate();
}

// ---- sizes -------------------------------------------------------------------------------

bool CGridCtrl::SetColumnWidth(int col, int width) {
    if (col < 0 || col >= m_cols) {
        return false;
    }
    width = std::clamp(width, 0, kMaximumColumnWidth);
    // Kept apart from the header's own section sizes, because ModelReset needs the widths after Qt
    // has dropped them.
    m_columnWidths[static_cast<std::size_t>(col)] = width;
    m_header->resizeSection(col, width);
    return true;
}

int CGridCtrl::GetColumnWidth(int col) const {
    if (col < 0 || col >= m_cols) {
        return 0;
    }
    return m_columnWidths[static_cast<std::size_t>(col)];
}

// A fixed row's height is stored twice, once for all rows and once for the header band, and
// changing it moves the viewport, hence the full layout. An ordinary row only needs its section
// resized.
bool CGridCtrl::SetRowHeight(int row, int height) {
    if (row < 0 || row >= GetRowCount() || height < 0) {
        return false;
    }
    m_rowHeights[static_cast<std::size_t>(row)] = height;
    if (row < m_fixedRows) {
        m_fixedRowHeights[static_cast<std::size_t>(row)] = height;
        RefreshLayout();
    } else {
        verticalHeader()->resizeSection(row - m_fixedRows, height);
    }
    return true;
}

int CGridCtrl::GetRowHeight(int row) const {
    if (row < 0 || row >= GetRowCount()) {
        return 0;
    }
    if (row < m_fixedRows) {
        return m_fixedRowHeights[static_cast<std::size_t>(row)];
    }
    // Asked of the header rather than of m_rowHeights, where a row of default height may be stored
    // as 0.
    return verticalHeader()->sectionSize(row - m_fixedRows);
}

int CGridCtrl::GetVirtualWidth() const {
    int total = 0;
    for (int w : m_columnWidths) {
        total += w;
    }
    return total;
}

int CGridCtrl::FixedRowsHeight() const {
    int total = 0;
    for (int h : m_fixedRowHeights) {
        total += h;
    }
    return total;
}

// With fixed rows 20 and 25 high, row 1 starts at 20 and row 2 at 45. The sum stops at the last
// fixed row.
int CGridCtrl::FixedRowTop(int row) const {
    int top = 0;
    for (int r = 0; r < row && r < static_cast<int>(m_fixedRowHeights.size()); ++r) {
        top += m_fixedRowHeights[static_cast<std::size_t>(r)];
    }
    return top;
}

// ---- cells -------------------------------------------------------------------------------

CGridCellBase* CGridCtrl::GetCell(int row, int col) const {
    // A position outside the grid gives null. The item getters and setters below rest on this
    // check and answer false, 0 or an empty string.
    if (!IsValid(row, col)) {
        return nullptr;
    }
    return m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].get();
}

bool CGridCtrl::SetCellType(int row, int col, CellFactory factory) {
    if (!SetCellTypeForRows(row, row, col, factory)) {
        return false;
    }
    return true;
}

// Gives a run of cells in one column the class the factory makes. Both ends must be valid and in
// order and the factory not null, or nothing changes.
bool CGridCtrl::SetCellTypeForRows(int row0, int row1, int col, CellFactory factory) {
    if (!IsValid(row0, col) || !IsValid(row1, col) || row1 < row0 || factory == nullptr) {
        return false;
    }
    // A cell already of the class would come out the same: it stays.
    std::unique_ptr<CGridCellBase> spare = NewCell(factory);
    const CGridCellBase& prototype = *spare;
    // typeid on a reference to a polymorphic object gives the class it really has, so a cell of a
    // derived class counts as different.
    const std::type_info& wanted = typeid(prototype);
    for (int r = row0; r <= row1; ++r) {
        auto& slot = m_cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)];
        const CGridCellBase& current = *slot;
        if (typeid(current) == wanted) {
            continue;
        }
        // An editor open on this cell must close before the cell it writes to is replaced.
        if (m_editor != nullptr && m_editCell == CCellID(r, col)) {
            EndEditing();
        }
        std::unique_ptr<CGridCellBase> cell = spare ? std::move(spare) : NewCell(factory);
        // The attributes are copied while the old cell still exists; the assignment below destroys
        // it.
        cell->CopyAttributes(*slot);
        slot = std::move(cell);
    }
    if (row0 == row1) {
        RedrawCell(row0, col);
    } else {
        Invalidate();
    }
    return true;
}

bool CGridCtrl::SetItemText(int row, int col, const QString& text) {
    CGridCellBase* cell = GetCell(row, col);
    if (cell == nullptr) {
        return false;
    }
    cell->SetText(text);
    return true;
}

QString CGridCtrl::GetItemText(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell != nullptr ? cell->GetText() : QString();
}

// Replaces the state bits and keeps m_selectedCells in step. The comparison with the old state
// stops a cell that is already selected from being listed twice.
bool CGridCtrl::SetItemState(int row, int col, unsigned state) {
    CGridCellBase* cell = GetCell(row, col);
    if (cell == nullptr) {
        return false;
    }
    const bool wasSelected = cell->IsSelected();
    // The fixed bits follow from the position; the focus from the focus cell.
    state &= ~(GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL | GVIS_FOCUSED);
    if (m_focusCell == CCellID(row, col)) {
        state |= GVIS_FOCUSED;
    }
    cell->SetState(state);
    const bool selected = (state & GVIS_SELECTED) != 0;
    if (selected && !wasSelected) {
        m_selectedCells.emplace_back(row, col);
    } else if (!selected && wasSelected) {
        std::erase(m_selectedCells, CCellID(row, col));
    }
    return true;
}

unsigned CGridCtrl::GetItemState(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    if (cell == nullptr) {
        return 0;
    }
    // The fixed bits are worked out at each call and not stored, so they stay right when the fixed
    // counts change. A corner cell gets both the row and the column bit.
    unsigned state = cell->GetState();
    if (row < m_fixedRows) {
        state |= GVIS_FIXED | GVIS_FIXEDROW;
    }
    if (col < m_fixedCols) {
        state |= GVIS_FIXED | GVIS_FIXEDCOL;
    }
    return state;
}

bool CGridCtrl::SetItemData(int row, int col, std::intptr_t data) {
    CGridCellBase* cell = GetCell(row, col);
    if (cell == nullptr) {
        return false;
    }
    cell->SetData(data);
    return true;
}

std::intptr_t CGridCtrl::GetItemData(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell != nullptr ? cell->GetData() : 0;
}

bool CGridCtrl::SetItemBkColour(int row, int col, COLORREF colour) {
    CGridCellBase* cell = GetCell(row, col);
    if (cell == nullptr) {
        return false;
    }
    cell->SetBackClr(colour);
    return true;
}

COLORREF CGridCtrl::GetItemBkColour(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell != nullptr ? cell->GetBackClr() : 0;
}

bool CGridCtrl::SetItemFgColour(int row, int col, COLORREF colour) {
    CGridCellBase* cell = GetCell(row, col);
    if (cell == nullptr) {
        return false;
    }
    cell->SetTextClr(colour);
    return true;
}

COLORREF CGridCtrl::GetItemFgColour(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell != nullptr ? cell->GetTextClr() : 0;
}

bool CGridCtrl::SetItemFormat(int row, int col, unsigned format) {
    CGridCellBase* cell = GetCell(row, col);
    if (cell == nullptr) {
        return false;
    }
    cell->SetFormat(format);
    return true;
}

unsigned CGridCtrl::GetItemFormat(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell != nullptr ? cell->GetFormat() : 0;
}

// ---- redrawing ---------------------------------------------------------------------------

bool CGridCtrl::RedrawCell(int row, int col) {
    if (!IsValid(row, col)) {
        return false;
    }
    // A fixed row is drawn by the header, so the whole header is repainted; for other cells just
    // their rectangle is.
    if (row < m_fixedRows) {
        m_header->viewport()->update();
        m_header->update();
    } else {
        viewport()->update(visualRect(m_model->index(row - m_fixedRows, col)));
    }
    return true;
}

bool CGridCtrl::RedrawRow(int row) {
    if (row < 0 || row >= GetRowCount()) {
        return false;
    }
    if (row < m_fixedRows) {
        m_header->update();
    } else {
        // The strip spans the viewport's full width, so it covers the area right of the last
        // column as well.
        const int y = rowViewportPosition(row - m_fixedRows);
        viewport()->update(QRect(0, y, viewport()->width(), rowHeight(row - m_fixedRows)));
    }
    return true;
}

void CGridCtrl::Invalidate() {
    viewport()->update();
    m_header->update();
    m_header->viewport()->update();
}

void CGridCtrl::RedrawRange(const CCellRange& range) {
    if (!range.IsValid()) {
        return;
    }
    // Up to 65 rows are redrawn one by one; from 66 on a single full repaint takes their place.
    if (range.maxRow - range.minRow > 64) {
        Invalidate();
        return;
    }
    for (int r = range.minRow; r <= range.maxRow; ++r) {
        RedrawRow(r);
    }
}

// ---- focus and selection -----------------------------------------------------------------

CCellID CGridCtrl::SetFocusCell(CCellID cell) {
    // Moves the focus and returns the previous focus cell. The bit is set on the cells directly,
    // since SetItemState takes the focus bit from m_focusCell and ignores the caller's.
    const CCellID previous = m_focusCell;
    if (cell == previous) {
        return previous;
    }
    if (CGridCellBase* old = GetCell(previous.row, previous.col)) {
        old->SetState(old->GetState() & ~GVIS_FOCUSED);
        RedrawCell(previous.row, previous.col);
    }
    // An invalid cell clears the focus, and GetCell then answers null, so no cell gets the bit.
    m_focusCell = IsValid(cell) ? cell : CCellID();
    if (CGridCellBase* now = GetCell(m_focusCell.row, m_focusCell.col)) {
        now->SetState(now->GetState() | GVIS_FOCUSED);
        RedrawCell(m_focusCell.row, m_focusCell.col);
    }
    return previous;
}

void CGridCtrl::ClearSelection() {
    for (const CCellID& id : m_selectedCells) {
        if (CGridCellBase* cell = GetCell(id.row, id.col)) {
            cell->SetState(cell->GetState() & ~GVIS_SELECTED);
        }
    }
    // Taken before the list is emptied, as the range is computed from it; it tells which rows to
    // repaint.
    const CCellRange old = GetSelectedRange();
    m_selectedCells.clear();
    RedrawRange(old);
}

void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol) {
    SetSelectedRange(CCellRange(minRow, minCol, maxRow, maxCol));
}

// Replaces the selection. The range is cut to the grid: rows 8 to 15 in a grid of 10 select rows 8
// and 9. Since the old selection is cleared first, no cell is listed twice.
void CGridCtrl::SetSelectedRange(const CCellRange& range) {
    ClearSelection();
    if (!range.IsValid()) {
        return;
    }
    const int r0 = std::max(range.minRow, 0);
    const int r1 = std::min(range.maxRow, GetRowCount() - 1);
    const int c0 = std::max(range.minCol, 0);
    const int c1 = std::min(range.maxCol, m_cols - 1);
    for (int r = r0; r <= r1; ++r) {
        for (int c = c0; c <= c1; ++c) {
            CGridCellBase* cell = GetCell(r, c);
            cell->SetState(cell->GetState() | GVIS_SELECTED);
            m_selectedCells.emplace_back(r, c);
        }
    }
    RedrawRange(CCellRange(r0, c0, r1, c1));
}

// The smallest rectangle around the selected cells, which may hold unselected ones: with just (1,
// 1) and (3, 4) selected it spans rows 1 to 3 and columns 1 to 4. An empty selection gives a
// default range.
CCellRange CGridCtrl::GetSelectedRange() const {
    if (m_selectedCells.empty()) {
        return {};
    }
    CCellRange range(m_selectedCells.front().row, m_selectedCells.front().col,
                     m_selectedCells.front().row, m_selectedCells.front().col);
    for (const CCellID& id : m_selectedCells) {
        range.minRow = std::min(range.minRow, id.row);
        range.maxRow = std::max(range.maxRow, id.row);
        range.minCol = std::min(range.minCol, id.col);
        range.maxCol = std::max(range.maxCol, id.col);
    }
    return range;
}

bool CGridCtrl::IsCellSelected(int row, int col) const {
    const CGridCellBase* cell = GetCell(row, col);
    return cell != nullptr && cell->IsSelected();
}

// Forgets ids outside the grid. It must run after the counts have changed, because it checks
// against the current ones.
void CGridCtrl::PruneSelection() {
    std::erase_if(m_selectedCells, [this](const CCellID& id) { return !IsValid(id); });
    if (!IsValid(m_focusCell)) {
        m_focusCell = CCellID();
    }
    if (!IsValid(m_selectionAnchor)) {
        m_selectionAnchor = CCellID();
    }
}

void CGridCtrl::ShiftSelectionRows(int fromRow, int delta) {
    // Rows at or after fromRow moved by delta; the cells keep their own state bits.
    auto shift = [&](CCellID& id) {
        if (id.row >= fromRow) {
            id.row += delta;
        }
    };
    // Ids on a deleted row go first. Once shifted they would look like cells of the row above:
    // after deleting row 3, an id on row 3 is dropped, while one on row 5 becomes row 4.
    std::erase_if(m_selectedCells,
                  [&](const CCellID& id) { return delta < 0 && id.row == fromRow; });
    for (CCellID& id : m_selectedCells) {
        shift(id);
    }
    // The focus on a deleted row is dropped for the same reason, rather than landing on the row
    // above without that cell's focus bit being set.
    if (delta < 0 && m_focusCell.row == fromRow) {
        m_focusCell = CCellID();
    } else {
        shift(m_focusCell);
    }
    shift(m_selectionAnchor);
    PruneSelection();
}

bool CGridCtrl::EnsureVisible(int row, int col) {
    if (!IsValid(row, col)) {
        return false;
    }
    if (row >= m_fixedRows) {
        scrollTo(m_model->index(row - m_fixedRows, col));
    } else if (col >= 0) {
        // A fixed row is always in view; bring its column in.
        scrollTo(m_model->index(0, col));
    }
    return true;
}

// Selects the rectangle between two cells. In single-row mode the moving cell decides the row, not
// the anchor: anchor (2, 1) and cell (5, 3) select row 5, columns 1 to 3.
void CGridCtrl::SetSelectionSpan(CCellID anchor, CCellID cell) {
    CCellRange range = CCellRange::Spanning(anchor, cell);
    if (m_singleRowSelection) {
        range.minRow = range.maxRow = cell.row;
    }
    if (m_singleColSelection) {
        range.minCol = range.maxCol = cell.col;
    }
    SetSelectedRange(range);
}

// ---- geometry ----------------------------------------------------------------------------

int CGridCtrl::HeaderHeight() const {
    // Also right while the grid is not shown yet.
    return m_fixedRows > 0 ? FixedRowsHeight() : 0;
}

// Client coordinates begin at the top of the fixed rows, viewport coordinates below them. With a
// header 22 high, viewport y 10 is client y 32.
CPoint CGridCtrl::ViewportToClient(QPoint p) const {
    return CPoint(p.x(), p.y() + HeaderHeight());
}

QPoint CGridCtrl::ClientToViewport(CPoint p) const {
    return QPoint(p.x, p.y - HeaderHeight());
}

// The client area's corner in the grid widget's own coordinates, used to lay the overlay over
// header and viewport together.
QPoint CGridCtrl::ClientOrigin() const {
    return viewport()->geometry().topLeft() - QPoint(0, HeaderHeight());
}

bool CGridCtrl::GetCellOrigin(int row, int col, CPoint* origin) const {
    CRect rect;
    if (!GetCellRect(row, col, &rect)) {
        return false;
    }
    if (origin != nullptr) {
        *origin = rect.TopLeft();
    }
    return true;
}

// The result follows scrolling and is not clipped, so a cell scrolled out of view can have
// negative coordinates. A column 80 wide at x 10 gives a rectangle from 10 to 89.
bool CGridCtrl::GetCellRect(int row, int col, CRect* rect) const {
    if (!IsValid(row, col) || rect == nullptr) {
        return false;
    }
    const int x = columnViewportPosition(col);
    const int w = GetColumnWidth(col);
    int y = 0;
    int h = 0;
    if (row < m_fixedRows) {
        y = FixedRowTop(row);
        h = m_fixedRowHeights[static_cast<std::size_t>(row)];
    } else {
        y = rowViewportPosition(row - m_fixedRows) + HeaderHeight();
        h = rowHeight(row - m_fixedRows);
    }
    // The last pixel column and row hold the grid lines.
    *rect = CRect(x, y, x + w - 1, y + h - 1);
    return true;
}

// Answers a default id when the point meets no cell: outside the view, right of the last column or
// below the last row.
CCellID CGridCtrl::GetCellFromPt(CPoint point) const {
    if (point.x < 0 || point.y < 0 || point.x >= viewport()->width()) {
        return {};
    }
    const int col = columnAt(point.x);
    if (col < 0) {
        return {};
    }
    const int fixedHeight = HeaderHeight();
    if (point.y < fixedHeight) {
        int top = 0;
        for (int r = 0; r < m_fixedRows; ++r) {
            const int h = m_fixedRowHeights[static_cast<std::size_t>(r)];
            // With fixed rows 20 and 25 high, y 30 falls in row 1. A row of height 0 cannot be
            // hit.
            if (point.y >= top && point.y < top + h) {
                return CCellID(r, col);
            }
            top += h;
        }
        return {};
    }
    if (point.y - fixedHeight >= viewport()->height()) {
        return {};
    }
    const int modelRow = rowAt(point.y - fixedHeight);
    if (modelRow < 0) {
        return {};
    }
    return CCellID(modelRow + m_fixedRows, col);
}

CRect CGridCtrl::GetClientRect() const {
    if (isVisible()) {
        return CRect(0, 0, viewport()->width(), viewport()->height() + HeaderHeight());
    }
    // Before the grid is shown its view has not been laid out: the frame's inside, less a
    // scroll bar that is always there, is what the view will get.
    QRect inside = contentsRect();
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) {
        inside.setWidth(inside.width() - verticalScrollBar()->sizeHint().width());
    }
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn) {
        inside.setHeight(inside.height() - horizontalScrollBar()->sizeHint().height());
    }
    return CRect(0, 0, std::max(inside.width(), 0), std::max(inside.height(), 0));
}

void CGridCtrl::ResetScrollBars() {
    updateGeometries();
}

// ---- editing -----------------------------------------------------------------------------

bool CGridCtrl::IsCellEditable(int row, int col) const {
    // Four conditions must hold: the cell exists, the grid is editable, the cell is not fixed and
    // it is not read-only.
    const CGridCellBase* cell = GetCell(row, col);
    return cell != nullptr && m_editable && !IsCellFixed(row, col) && !cell->IsReadOnly();
}

void CGridCtrl::EditCell(int row, int col, CPoint point, unsigned nChar) {
    if (!IsCellEditable(row, col)) {
        return;
    }
    EndEditing();
    // Scrolling comes before the rectangle is taken and before the editor opens, since it moves
    // the cell and scrollContentsBy ends an open editor.
    EnsureVisible(row, col);
    CRect rect;
    if (!GetCellRect(row, col, &rect)) {
        return;
    }
    // A negative answer from the parent refuses the edit.
    if (SendMessageToParent(row, col, GVN_BEGINLABELEDIT) < 0) {
        return;
    }
    // Looked up after the parent was asked, because its handler may have changed the grid; the
    // cell may be gone.
    CGridCellBase* cell = GetCell(row, col);
    if (cell != nullptr) {
        cell->Edit(row, col, rect, point, IDC_INPLACE_CONTROL, nChar);
    }
}

void CGridCtrl::EndEditing() {
    // Does nothing without an open editor, so methods can call it ahead of a change without asking
    // first.
    if (m_editor == nullptr) {
        return;
    }
    if (auto* edit = qobject_cast<InPlaceEdit*>(m_editor.data())) {
        edit->End(false, 0);
    } else if (auto* list = qobject_cast<InPlaceList*>(m_editor.data())) {
        list->End(false, false);
    }
}

QWidget* CGridCtrl::OpenInPlaceEdit(int row, int col, CRect rect, unsigned nChar,
                                    const QString& text) {
    if (!IsValid(row, col)) {
        return nullptr;
    }
    EndEditing();
    auto* edit = new InPlaceEdit(this, row, col);
    // The cell's rectangle is in client coordinates and has to be moved up by the header's height.
    // A size of at least 1 keeps the editor valid on a column shrunk to nothing.
    edit->setGeometry(QRect(ClientToViewport(rect.TopLeft()),
                            QSize(std::max(rect.Width(), 1), std::max(rect.Height(), 1))));
    // A typed character replaces the old text, with the cursor after it; otherwise the old text is
    // shown and selected in full.
    if (IsPrintable(nChar) && nChar != VK_RETURN) {
        edit->setText(QString(QChar(static_cast<char16_t>(nChar))));
        edit->end(false);
    } else {
        edit->setText(text);
        edit->selectAll();
    }
    // Recorded before the editor is shown and focused, so that an EndEditing set off by either one
    // finds it.
    m_editor = edit;
    m_editCell = CCellID(row, col);
    if (CGridCellBase* cell = GetCell(row, col)) {
        cell->SetEditing(true);
    }
    edit->show();
    edit->setFocus();
    return edit;
}

QWidget* CGridCtrl::OpenInPlaceList(int row, int col, CRect rect, const QStringList& options,
                                    bool allowTyping, const QString& text) {
    if (!IsValid(row, col)) {
        return nullptr;
    }
    EndEditing();
    auto* list = new InPlaceList(this, row, col, text);
    list->setEditable(allowTyping);
    list->addItems(options);
    // A text that is among the options is selected. One that is not goes into the edit field if
    // typing is allowed, and otherwise the list opens with no choice.
    const int index = list->findText(text);
    if (index >= 0) {
        list->setCurrentIndex(index);
    } else if (allowTyping) {
        list->setEditText(text);
    } else {
        list->setCurrentIndex(-1);
    }
    list->setGeometry(QRect(ClientToViewport(rect.TopLeft()),
                            QSize(std::max(rect.Width(), 1), std::max(rect.Height(), 1))));
    m_editor = list;
    m_editCell = CCellID(row, col);
    if (CGridCellBase* cell = GetCell(row, col)) {
        cell->SetEditing(true);
    }
    list->show();
    list->setFocus();
    list->showPopup();
    return list;
}

void CGridCtrl::ClearEditorRecord() {
    m_editor = nullptr;
    m_editCell = CCellID();
}

void CGridCtrl::OnEndInPlaceEdit(int row, int col, const QString& text, bool cancelled,
                                 int lastKey) {
    // Cleared first, so that a parent reacting to the notification by changing the grid does not
    // end the same editor a second time.
    ClearEditorRecord();
    CGridCellBase* cell = GetCell(row, col);
    if (cell != nullptr) {
        cell->SetEditing(false);
        cell->OnEndEdit();
        if (!cancelled) {
            // The new text is set before the parent is told, so the handler can read it from the
            // cell; the old one is kept in case the answer is negative.
            const QString old = cell->GetText();
            cell->SetText(text);
            // The parent may refuse the new text.
            if (SendMessageToParent(row, col, GVN_ENDLABELEDIT) < 0) {
                // Looked up again because the parent's handler may have removed or replaced the
                // cell.
                if (CGridCellBase* still = GetCell(row, col)) {
                    still->SetText(old);
                }
            }
        }
        RedrawCell(row, col);
    }
    // An arrow key that ended the edit goes on to move the focus cell. Tab just gives the keyboard
    // focus back to the grid: OnKeyDown has no case for it and gets no text.
    switch (lastKey) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Tab:
        setFocus();
        OnKeyDown(lastKey, Qt::NoModifier, QString());
        break;
    default:
        break;
    }
}

void CGridCtrl::OnEndInPlaceList(int row, int col, const QString& text, bool cancelled,
                                 const QString& textAtOpening) {
    ClearEditorRecord();
    CGridCellBase* cell = GetCell(row, col);
    if (cell == nullptr) {
        return;
    }
    cell->SetEditing(false);
    cell->OnEndEdit();
    if (!cancelled) {
        cell->SetText(text);
        // Only a changed choice is reported.
        if (text != textAtOpening) {
            // The answer is not looked at, so unlike the text editor's change, a choice from the
            // list cannot be refused.
            SendMessageToParent(row, col, GVN_ENDLABELEDIT);
        }
    }
    RedrawCell(row, col);
}

// ---- notifications -----------------------------------------------------------------------

LRESULT CGridCtrl::SendMessageToParent(int row, int col, int code) {
    // Without a parent the answer is 0, which callers take as consent, as they test for a negative
    // one.
    QWidget* parent = parentWidget();
    if (parent == nullptr) {
        return 0;
    }
    NM_GRIDVIEW record;
    record.hdr.hwndFrom = this;
    record.hdr.idFrom = static_cast<std::uintptr_t>(GetDlgCtrlID(this));
    record.hdr.code = static_cast<UINT>(code);
    record.iRow = row;
    record.iColumn = col;
    // The receiver may read the record by address during the call, or from the payload.
    return ::SendMessage(parent, WM_NOTIFY, record.hdr.idFrom, reinterpret_cast<LPARAM>(&record),
                         record);
}

// ---- mouse -------------------------------------------------------------------------------

int CGridCtrl::ColumnBorderAt(int x) const {
    // The border right of a column, within the zone on either side; from the right so that
    // the column left of a zero-width one is found only when widening is allowed.
    for (int c = m_cols - 1; c >= 0; --c) {
        const int w = GetColumnWidth(c);
        const int right = columnViewportPosition(c) + w;
        // A column from x 0 with width 100 is hit from 97 to 103, both included.
        if (std::abs(x - right) <= kBorderZone) {
            if (w == 0 && !m_hiddenColUnhide) {
                continue;
            }
            return c;
        }
    }
    return -1;
}

// Calling it twice with the same x hides the line, and a new x moves it there and shows it.
void CGridCtrl::InvertTrackingLine(int x) {
    m_trackingShown = !m_trackingShown || x != m_trackingX;
    m_trackingX = x;
    m_overlay->ShowLine(m_trackingShown, x);
}

void CGridCtrl::EndColumnSizingTrack() {
    if (m_trackingShown) {
        m_trackingShown = false;
        m_overlay->ShowLine(false, m_trackingX);
    }
}

// Updates selection, anchor and focus for a click, between the two notifications to the parent,
// whose answers are ignored. Shift leaves the anchor alone, so repeated Shift clicks span from the
// same cell.
void CGridCtrl::SelectFromClick(CCellID cell, Qt::KeyboardModifiers modifiers) {
    SendMessageToParent(cell.row, cell.col, GVN_SELCHANGING);
    if ((modifiers & Qt::ShiftModifier) && IsValid(m_selectionAnchor)) {
        SetSelectionSpan(m_selectionAnchor, cell);
    } else if (modifiers & Qt::ControlModifier) {
        const unsigned state = GetItemState(cell.row, cell.col);
        // Flips just this cell and leaves the others selected. SetItemState keeps the list of
        // selected cells in step.
        SetItemState(cell.row, cell.col, state ^ GVIS_SELECTED);
        m_selectionAnchor = cell;
        RedrawCell(cell.row, cell.col);
    } else {
        m_selectionAnchor = cell;
        SetSelectionSpan(cell, cell);
    }
    SetFocusCell(cell);
    SendMessageToParent(cell.row, cell.col, GVN_SELCHANGED);
}

void CGridCtrl::OnLButtonDown(Qt::KeyboardModifiers modifiers, CPoint point) {
    EndEditing();
    setFocus(Qt::MouseFocusReason);
    m_leftClickDownPoint = point;
    m_leftClickDownCell = GetCellFromPt(point);
    m_mouseMode = MouseMode::Nothing;
    // Column borders can be gripped in the fixed rows only. They are tested ahead of the cell,
    // since the zone overlaps the cells on both sides.
    if (point.y >= 0 && point.y < HeaderHeight()) {
        const int border = ColumnBorderAt(point.x);
        if (border >= 0) {
            m_mouseMode = MouseMode::SizingColumn;
            m_sizingColumn = border;
            InvertTrackingLine(point.x);
            return;
        }
    }
    const CCellID cell = m_leftClickDownCell;
    if (!IsValid(cell)) {
        return;
    }
    CGridCellBase* pCell = GetCell(cell.row, cell.col);
    CRect rect;
    GetCellRect(cell.row, cell.col, &rect);
    const CPoint relative(point.x - rect.left, point.y - rect.top);
    // A press on a fixed cell starts no drag. In a fixed row it can select the column below, and
    // in a fixed column the row beside it, but a corner cell selects nothing. The mode stays
    // Nothing, so the release still sends the click.
    if (cell.row < m_fixedRows || cell.col < m_fixedCols) {
        if (cell.row < m_fixedRows && cell.col >= m_fixedCols && m_fixedRowSelection &&
            GetRowCount() > m_fixedRows) {
            m_selectionAnchor = CCellID(m_fixedRows, cell.col);
            SetFocusCell(m_selectionAnchor);
            SetSelectedRange(m_fixedRows, cell.col, GetRowCount() - 1, cell.col);
        } else if (cell.col < m_fixedCols && cell.row >= m_fixedRows && m_fixedColumnSelection &&
                   m_cols > m_fixedCols) {
            m_selectionAnchor = CCellID(cell.row, m_fixedCols);
            SetFocusCell(m_selectionAnchor);
            SetSelectedRange(cell.row, m_fixedCols, cell.row, m_cols - 1);
        }
        return;
    }
    // A plain press on the cell that already has focus and selection only prepares the edit. The
    // editor opens on release, so a drag to another cell can still turn it into a selection.
    if (cell == m_focusCell && pCell->IsSelected() && modifiers == Qt::NoModifier &&
        IsCellEditable(cell.row, cell.col)) {
        m_mouseMode = MouseMode::PrepareEdit;
        return;
    }
    pCell->OnClickDown(relative);
    SelectFromClick(cell, modifiers);
    // Remembered so that moves within the same cell do not rebuild the selection.
    m_lastDragCell = cell;
    m_mouseMode = MouseMode::SelectingCells;
}

void CGridCtrl::OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers, CPoint point) {
    if (!(buttons & Qt::LeftButton)) {
        // With no left button held, the move just sets the cursor. It goes to both viewport and
        // header, as the border zone is found in client coordinates, whichever widget the mouse is
        // over.
        const bool onBorder =
            point.y >= 0 && point.y < HeaderHeight() && ColumnBorderAt(point.x) >= 0;
        if (onBorder) {
            viewport()->setCursor(Qt::SplitHCursor);
            m_header->setCursor(Qt::SplitHCursor);
        } else {
            viewport()->unsetCursor();
            m_header->unsetCursor();
        }
        return;
    }
    switch (m_mouseMode) {
    case MouseMode::SizingColumn:
        if (point.x != m_trackingX) {
            InvertTrackingLine(point.x);
        }
        break;
    case MouseMode::PrepareEdit:
    case MouseMode::SelectingCells: {
        const CCellID cell = GetCellFromPt(point);
        // Dragging outside the cells, onto fixed ones or within the last cell leaves the selection
        // as it is.
        if (!IsValid(cell) || IsCellFixed(cell.row, cell.col) || cell == m_lastDragCell) {
            break;
        }
        if (m_mouseMode == MouseMode::PrepareEdit) {
            m_mouseMode = MouseMode::SelectingCells;
        }
        m_lastDragCell = cell;
        SetSelectionSpan(IsValid(m_selectionAnchor) ? m_selectionAnchor : cell, cell);
        SetFocusCell(cell);
        EnsureVisible(cell.row, cell.col);
        break;
    }
    case MouseMode::Nothing:
        break;
    }
}

void CGridCtrl::OnLButtonUp(Qt::KeyboardModifiers, CPoint point) {
    const MouseMode mode = m_mouseMode;
    // Reset before the cell and the parent are called, so that what they set off does not find a
    // drag still going on.
    m_mouseMode = MouseMode::Nothing;
    if (mode == MouseMode::SizingColumn) {
        EndColumnSizingTrack();
        const int col = m_sizingColumn;
        m_sizingColumn = -1;
        // A release at the very point of the press leaves the width alone.
        if (point == m_leftClickDownPoint || col < 0 || col >= m_cols) {
            return;
        }
        const int left = columnViewportPosition(col);
        // The new width reaches from the column's left edge to the mouse: left 120 and a release
        // at 200 give 80. Left of that edge it stops at 1, or at 0 where zero width is allowed.
        SetColumnWidth(col, std::max(point.x - left, m_allowZeroWidth ? 0 : 1));
        ResetScrollBars();
        Invalidate();
        return;
    }
    const CCellID cell = GetCellFromPt(point);
    if (mode == MouseMode::PrepareEdit) {
        // Releasing on another cell gives the edit up. Either way the method returns here, so the
        // press that opens an editor sends no click.
        if (cell == m_leftClickDownCell) {
            EditCell(cell.row, cell.col, point, VK_LBUTTON);
        }
        return;
    }
    if (!IsValid(cell)) {
        return;
    }
    CGridCellBase* pCell = GetCell(cell.row, cell.col);
    // Read through GetItemState rather than from the cell, so the bits that follow from the
    // position are included.
    const unsigned state = GetItemState(cell.row, cell.col);
    // An inactive cell gets no click; a cell that asks for it only after a press on a cell.
    if ((state & GVIS_INACTIVE) != 0) {
        return;
    }
    if ((state & GVIS_CLICKNEEDSPRESS) != 0 && !IsValid(m_leftClickDownCell)) {
        return;
    }
    CRect rect;
    GetCellRect(cell.row, cell.col, &rect);
    // The cell gets the point relative to its own corner, and it is told before the parent.
    pCell->OnClick(CPoint(point.x - rect.left, point.y - rect.top));
    SendMessageToParent(cell.row, cell.col, GVN_NM_CLICK);
}

void CGridCtrl::OnLButtonDblClk(Qt::KeyboardModifiers, CPoint point) {
    // Qt sends a double click in place of the second press, so OnLButtonDown does not run for it.
    // The release that follows goes through OnLButtonUp and sends another ordinary click.
    const CCellID cell = GetCellFromPt(point);
    if (!IsValid(cell)) {
        return;
    }
    if ((GetItemState(cell.row, cell.col) & GVIS_INACTIVE) != 0) {
        return;
    }
    CRect rect;
    GetCellRect(cell.row, cell.col, &rect);
    GetCell(cell.row, cell.col)->OnDblClick(CPoint(point.x - rect.left, point.y - rect.top));
    SendMessageToParent(cell.row, cell.col, GVN_NM_DBLCLK);
}

void CGridCtrl::OnRButtonDown(Qt::KeyboardModifiers, CPoint point) {
    // Closes an open editor but leaves the selection and focus cell as they are.
    EndEditing();
    const CCellID cell = GetCellFromPt(point);
    if (!IsValid(cell)) {
        return;
    }
    CRect rect;
    GetCellRect(cell.row, cell.col, &rect);
    GetCell(cell.row, cell.col)->OnRClick(CPoint(point.x - rect.left, point.y - rect.top));
    SendMessageToParent(cell.row, cell.col, GVN_NM_RCLICK);
}

void CGridCtrl::DispatchMouse(QMouseEvent* event, CPoint clientPoint) {
    // The handlers below get the point in client coordinates, so a position in the fixed rows and
    // one in the viewport are on the same scale.
    m_lastMousePoint = clientPoint;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (event->button() == Qt::LeftButton) {
            OnLButtonDown(event->modifiers(), clientPoint);
        } else if (event->button() == Qt::RightButton) {
            OnRButtonDown(event->modifiers(), clientPoint);
        }
        break;
    case QEvent::MouseButtonRelease:
        if (event->button() == Qt::LeftButton) {
            OnLButtonUp(event->modifiers(), clientPoint);
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (event->button() == Qt::LeftButton) {
            OnLButtonDblClk(event->modifiers(), clientPoint);
        }
        break;
    case QEvent::MouseMove:
        OnMouseMove(event->buttons(), event->modifiers(), clientPoint);
        break;
    default:
        break;
    }
    // Accepted even when no handler ran, as for the middle button, so the event does not travel on
    // to the parent widget.
    event->accept();
}

// This and the three overrides after it do not call QTableView's versions, so Qt's own mouse
// handling stays out of the way.
void CGridCtrl::mousePressEvent(QMouseEvent* event) {
    DispatchMouse(event, ViewportToClient(event->position().toPoint()));
}

void CGridCtrl::mouseMoveEvent(QMouseEvent* event) {
    DispatchMouse(event, ViewportToClient(event->position().toPoint()));
}

void CGridCtrl::mouseReleaseEvent(QMouseEvent* event) {
    DispatchMouse(event, ViewportToClient(event->position().toPoint()));
}

void CGridCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    DispatchMouse(event, ViewportToClient(event->position().toPoint()));
}

// ---- keys --------------------------------------------------------------------------------

void CGridCtrl::MoveFocusBy(CCellID to, Qt::KeyboardModifiers modifiers) {
    // At the edge of the grid the target equals the focus: the cell is scrolled into view, but the
    // selection stays and no notification is sent.
    if (!IsValid(to) || to == m_focusCell) {
        EnsureVisible(to.row, to.col);
        return;
    }
    SendMessageToParent(to.row, to.col, GVN_SELCHANGING);
    if ((modifiers & Qt::ShiftModifier) && IsValid(m_selectionAnchor)) {
        SetSelectionSpan(m_selectionAnchor, to);
    } else {
        m_selectionAnchor = to;
        SetSelectionSpan(to, to);
    }
    SetFocusCell(to);
    EnsureVisible(to.row, to.col);
    SendMessageToParent(to.row, to.col, GVN_SELCHANGED);
}

bool CGridCtrl::OnKeyDown(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    // With nothing but fixed cells there is nowhere to move, so the key is left to others.
    if (GetRowCount() <= m_fixedRows || m_cols <= m_fixedCols) {
        return false;
    }
    CCellID focus = m_focusCell;
    const bool hadFocus = IsValid(focus) && !IsCellFixed(focus.row, focus.col);
    if (!hadFocus) {
        // Without a usable focus the first free cell stands in for it, and Down and Right then
        // land on that cell instead of stepping past it.
        focus = CCellID(m_fixedRows, m_fixedCols);
    }
    const bool ctrl = (modifiers & Qt::ControlModifier) != 0;
    const int lastRow = GetRowCount() - 1;
    const int lastCol = m_cols - 1;
    // Columns shrunk to nothing are stepped over.
    auto nextCol = [&](int from, int step) {
        // With widths 50, 0 and 40, Right from column 0 goes to column 2. When no visible column
        // is left in that direction, the starting one is returned.
        for (int c = from + step; c >= m_fixedCols && c <= lastCol; c += step) {
            if (GetColumnWidth(c) > 0) {
                return c;
            }
        }
        return from;
    };
    // A viewport 220 high with a default height of 22 moves 10 rows. The default height is used
    // even where rows have heights of their own, and a page is at least 1 row.
    const int pageRows = std::max(1, viewport()->height() / std::max(1, m_defaultRowHeight));
    CCellID to = focus;
    switch (key) {
    case Qt::Key_Down:
        to.row = std::min(lastRow, focus.row + (hadFocus ? 1 : 0));
        break;
    case Qt::Key_Up:
        to.row = std::max(m_fixedRows, focus.row - 1);
        break;
    case Qt::Key_Right:
        to.col = hadFocus ? nextCol(focus.col, +1) : focus.col;
        break;
    case Qt::Key_Left:
        to.col = nextCol(focus.col, -1);
        break;
    case Qt::Key_PageDown:
        to.row = std::min(lastRow, focus.row + pageRows);
        break;
    case Qt::Key_PageUp:
        to.row = std::max(m_fixedRows, focus.row - pageRows);
        break;
    case Qt::Key_Home:
        to.col = m_fixedCols;
        if (ctrl) {
            to.row = m_fixedRows;
        }
        break;
    case Qt::Key_End:
        to.col = lastCol;
        if (ctrl) {
            to.row = lastRow;
        }
        break;
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (hadFocus && IsCellEditable(focus.row, focus.col)) {
            // The point (-1, -1) stands for no mouse position.
            EditCell(focus.row, focus.col, CPoint(-1, -1), VK_RETURN);
            return true;
        }
        return false;
    default:
        // Typing opens the editor with the typed character. Ctrl and Alt combinations are left
        // out, so that shortcuts pass on.
        if (!text.isEmpty() && !ctrl && !(modifiers & Qt::AltModifier) &&
            IsPrintable(text.at(0).unicode()) && hadFocus && IsCellEditable(focus.row, focus.col)) {
            EditCell(focus.row, focus.col, CPoint(-1, -1), text.at(0).unicode());
            return true;
        }
        return false;
    }
    MoveFocusBy(to, modifiers);
    // The key counts as handled even when the focus could not move, so an arrow at the edge does
    // not go on to the parent.
    return true;
}

void CGridCtrl::keyPressEvent(QKeyEvent* event) {
    if (OnKeyDown(event->key(), event->modifiers(), event->text())) {
        event->accept();
    } else {
        // An ignored key event is passed by Qt to the parent widget.
        event->ignore();
    }
}

// ---- painting and scrolling --------------------------------------------------------------

void CGridCtrl::scrollContentsBy(int dx, int dy) {
    // An open editor does not follow the cells: it ends.
    EndEditing();
    QTableView::scrollContentsBy(dx, dy);
    // The fixed rows scroll sideways with the columns but are drawn by the header, which has to be
    // repainted too.
    m_header->viewport()->update();
}

void CGridCtrl::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // The overlay covers the fixed rows and the viewport together, so that the sizing line can run
    // through both. It is raised to stay above them.
    m_overlay->setGeometry(
        QRect(ClientOrigin(), QSize(viewport()->width(), viewport()->height() + HeaderHeight())));
    m_overlay->raise();
}

void CGridCtrl::updateGeometries() {
    QTableView::updateGeometries();
    // Qt also runs this on its own when headers or scroll bars change, without a resize event, so
    // the overlay is placed here as well. The test allows for a call while there is no overlay.
    if (m_overlay != nullptr) {
        m_overlay->setGeometry(QRect(
            ClientOrigin(), QSize(viewport()->width(), viewport()->height() + HeaderHeight())));
        m_overlay->raise();
    }
}
