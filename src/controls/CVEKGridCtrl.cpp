/*
 * Extends the grid with per-column settings kept in maps keyed by column index, such as cell kind,
 * width weight and state colours. A kind selects the factory that makes the cells, and the
 * recorded kinds let cells be made again when the row count changes. Weights are relative widths
 * that DistributeColumnWidths scales to the client area, with m_totalWeight as their running sum.
 * The left-button and key handlers let the base grid act, then copy its focus cell into
 * m_currentCell. A right click on a header offers a button whose command returns through event()
 * and sets that column's weight to 0.
 */
#include "controls/CVEKGridCtrl.h"

#include "controls/CVEKGridCellCheck.h"
#include "controls/CVEKGridCellCombo.h"
#include "controls/CVEKGridCellDialog.h"
#include "controls/CVEKGridCellNoEdit.h"
#include "controls/CVEKGridCellText.h"

#include "platform/gdi/RegisteredMessages.h"
#include "platform/ui/WindowRelations.h"

#include <QKeyEvent>

#include <algorithm>

namespace {

// The key notification of the single-selection mode.
constexpr const char* kKeyMessageName = gdi::kMsgGridKeyUpDown;
// The remove-column button.
constexpr int kRemoveButtonId = 2;
constexpr int kRemoveButtonIcon = 384;
constexpr int kRemoveButtonWidth = 150;
constexpr int kRemoveButtonHeight = 30;

} // namespace

CVEKGridCtrl::CVEKGridCtrl(int rows, int cols, int fixedRows, int fixedCols, QWidget* parent)
    : CGridCtrl(rows, cols, fixedRows, fixedCols, parent) {
    SetEditable(true);
    EnableDragAndDrop(false);
    SetSingleRowSelection(false);
    SetSingleColSelection(false);
    SetFixedRowSelection(false);
    SetFixedColumnSelection(false);
    SetHiddenColUnhide(false);
}

CVEKGridCtrl::~CVEKGridCtrl() = default;

// ---- kinds -------------------------------------------------------------------------------

int CVEKGridCtrl::NormaliseKind(int kind) {
    // Kinds outside 1 to 7 become 0, which in the override map also means that no override is set.
    return (kind >= 1 && kind <= 7) ? kind : 0;
}

CGridCtrl::CellFactory CVEKGridCtrl::FactoryForKind(int kind) {
    switch (NormaliseKind(kind)) {
    case kCombo:
        return &CreateCell<CVEKGridCellCombo>;
    case kNoEdit:
        return &CreateCell<CVEKGridCellNoEdit>;
    case kCheck:
        return &CreateCell<CVEKGridCellCheck>;
    case kCheckInactive:
        return &CreateCell<CVEKGridCellCheckInactive>;
    case kDialog:
        return &CreateCell<CVEKGridCellDialog>;
    case kTextButton:
        return &CreateCell<CVEKGridCellText>;
    default:
        // Kind 0 and kinds without a case of their own get the plain cell.
        return &CreateCell<CGridCell>;
    }
}

void CVEKGridCtrl::ApplyKindToColumn(int col, int kind) {
    const int first = GetFixedRowCount();
    const int last = GetRowCount() - 1;
    // Header rows keep their cell type. With 1 fixed row and 10 rows this covers rows 1 to 9; a
    // grid with nothing below its headers has last < first and is left alone.
    if (last >= first) {
        SetCellTypeForRows(first, last, col, FactoryForKind(kind));
    }
}

void CVEKGridCtrl::DefineColumns(int count, const SColumnDef* descriptors) {
    if (count < 0 || (count > 0 && descriptors == nullptr)) {
        return;
    }
    // The count goes first because the column setters below ignore columns outside the grid.
    SetColumnCount(count);
    for (int i = 0; i < count; ++i) {
        const SColumnDef& d = descriptors[i];
        SetColumnCellKind(i, static_cast<int>(d.cellKind));
        SetColumnValue(i, d.columnValue);
        SetColumnWeight(i, d.widthWeight);
        SetColumnFlag(i, static_cast<int>(d.columnFlag));
        SetItemText(0, i, d.headerText);
        SetColumnStateValues(i, d.stateValues);
    }
    Invalidate();
}

void CVEKGridCtrl::SetColumnCellKind(int col, int kind) {
    if (col < 0 || col >= GetColumnCount()) {
        return;
    }
    kind = NormaliseKind(kind);
    // Recorded even when there are no rows yet, so that rows added later get this kind.
    m_columnKinds[col] = kind;
    ApplyKindToColumn(col, kind);
}

void CVEKGridCtrl::SetCellKind(int row, int col, int kind) {
    if (!IsValid(row, col)) {
        return;
    }
    kind = NormaliseKind(kind);
    // The kind is recorded for the whole column, while the cell type changes in this one cell.
    // Rows appended later take the recorded kind.
    m_columnKinds[col] = kind;
    SetCellType(row, col, FactoryForKind(kind));
}

void CVEKGridCtrl::SetCellKindOverride(int row, int col, int kind) {
    if (!IsValid(row, col)) {
        return;
    }
    kind = NormaliseKind(kind);
    // Kept apart from the column's kind, so that SetRowCountKeepKinds can put it back. An override
    // of 0 is skipped there, and the column's kind then applies to the cell.
    m_kindOverrides[col][row] = kind;
    SetCellType(row, col, FactoryForKind(kind));
}

int CVEKGridCtrl::GetColumnKind(int col) const {
    const auto it = m_columnKinds.find(col);
    return it != m_columnKinds.end() ? it->second : 0;
}

int CVEKGridCtrl::GetCellKindOverride(int row, int col) const {
    const auto column = m_kindOverrides.find(col);
    if (column == m_kindOverrides.end()) {
        return 0;
    }
    const auto it = column->second.find(row);
    return it != column->second.end() ? it->second : 0;
}

void CVEKGridCtrl::SetRowCountKeepKinds(int rows) {
    if (!SetRowCount(rows)) {
        return;
    }
    // Columns come first and overrides second; in the other order the column pass would replace
    // the overridden cells. Entries outside the present grid are passed over but stay recorded.
    for (const auto& [col, kind] : m_columnKinds) {
        if (col < GetColumnCount()) {
            ApplyKindToColumn(col, kind);
        }
    }
    for (const auto& [col, rowsOfColumn] : m_kindOverrides) {
        for (const auto& [row, kind] : rowsOfColumn) {
            if (kind != 0 && IsValid(row, col)) {
                SetCellType(row, col, FactoryForKind(kind));
            }
        }
    }
}

void CVEKGridCtrl::AppendRow() {
    const int row = GetRowCount();
    if (!SetRowCount(row + 1)) {
        return;
    }
    for (int col = 0; col < GetColumnCount(); ++col) {
        // The new row takes the column kinds; overrides are not consulted here.
        SetCellType(row, col, FactoryForKind(GetColumnKind(col)));
    }
}

// ---- widths ------------------------------------------------------------------------------

void CVEKGridCtrl::SetColumnWeight(int col, int weight) {
    if (col < 0 || col >= GetColumnCount()) {
        return;
    }
    const auto it = m_weights.find(col);
    const int previous = it != m_weights.end() ? it->second : 0;
    // The sum is adjusted by the difference: with a total of 300, changing a weight from 100 to 40
    // gives 240.
    m_totalWeight += weight - previous;
    m_weights[col] = weight;
    // Until DistributeColumnWidths scales it, the weight serves as the width in pixels.
    SetColumnWidth(col, weight);
}

int CVEKGridCtrl::GetColumnWeight(int col) const {
    const auto it = m_weights.find(col);
    return it != m_weights.end() ? it->second : 0;
}

void CVEKGridCtrl::DistributeColumnWidths(bool includeFixed) {
    const int clientWidth = GetClientRect().Width();
    const int cols = GetColumnCount();
    // With includeFixed the fixed columns take their weight as an exact pixel width and the others
    // share the rest; without it the fixed columns are scaled like the others.
    const int fixed = includeFixed ? std::min(GetFixedColumnCount(), cols) : 0;
    int sum = 0;
    for (int c = 0; c < fixed; ++c) {
        const int width = std::max(GetColumnWeight(c), 0);
        SetColumnWidth(c, width);
        sum += width;
    }
    // Nothing to share among the other columns: their widths stay (and nothing divides by 0).
    const int shared = m_totalWeight - sum;
    if (m_totalWeight == 0 || shared <= 0) {
        return;
    }
    // For a client width of 500, a fixed column of weight 50 and others of 100 and 200, the scale
    // is 450 / 300 = 1.5, and the others become 150 and 300 wide.
    const float scale = static_cast<float>(clientWidth - sum) / static_cast<float>(shared);
    int last = 0;
    for (int c = fixed; c < cols; ++c) {
        // The scale is negative when the fixed columns are wider than the client area; the widths
        // then stop at 0.
        const int width =
            std::max(static_cast<int>(static_cast<float>(GetColumnWeight(c)) * scale), 0);
        SetColumnWidth(c, width);
        sum += width;
        // Columns of width 0 are passed over, so a removed column does not reappear with the
        // remainder. Three equal weights in 100 pixels get 33 each, and the last one then grows to
        // 34.
        if (width != 0) {
            last = c;
        }
    }
    // The last column with a width takes what rounding left, so the columns fill the client.
    SetColumnWidth(last, std::max(GetColumnWidth(last) + clientWidth - sum, 0));
    ResetScrollBars();
    Invalidate();
}

void CVEKGridCtrl::SetColumnStateValues(int col, const std::array<std::uint32_t, 5>& values) {
    if (col < 0 || col >= GetColumnCount()) {
        return;
    }
    // The five entries are indexed by the row state that ApplyRowStates receives, 0 to 4.
    m_stateValues[col] = values;
}

void CVEKGridCtrl::SetColumnValue(int col, int value) {
    if (col >= 0 && col < GetColumnCount()) {
        m_columnValues[col] = value;
    }
}

void CVEKGridCtrl::SetColumnFlag(int col, int flag) {
    if (col >= 0 && col < GetColumnCount()) {
        m_columnFlags[col] = flag;
    }
}

void CVEKGridCtrl::SetRowValue(int row, int value) {
    if (row >= 0 && row < GetRowCount()) {
        m_rowValues[row] = value;
    }
}

// ---- cells -------------------------------------------------------------------------------

void CVEKGridCtrl::SetCellTextAndRedraw(int row, int col, const QString& text) {
    if (SetItemText(row, col, text)) {
        RedrawCell(row, col);
    }
}

QString CVEKGridCtrl::GetCellText(int row, int col) const {
    return GetItemText(row, col);
}

bool CVEKGridCtrl::IsCheckCell(int row, int col) const {
    if (!IsValid(row, col)) {
        return false;
    }
    const int override = GetCellKindOverride(row, col);
    // The recorded kinds decide, not the class of the cell, and a nonzero override wins over the
    // column's kind.
    const int kind = override != 0 ? override : GetColumnKind(col);
    return kind == kCheck || kind == kCheckInactive;
}

void CVEKGridCtrl::SetCellCheck(int row, int col, bool checked) {
    if (!IsCheckCell(row, col)) {
        return;
    }
    // The record can differ from the cell itself: a header cell in a check column keeps its own
    // type. The cast then gives null and nothing is changed.
    if (auto* cell = dynamic_cast<CGridCellCheck*>(GetCell(row, col))) {
        cell->SetCheck(checked);
        RedrawCell(row, col);
    }
}

int CVEKGridCtrl::GetCellCheck(int row, int col) const {
    if (!IsCheckCell(row, col)) {
        return 0;
    }
    const auto* cell = dynamic_cast<const CGridCellCheck*>(GetCell(row, col));
    return (cell != nullptr && cell->GetCheck()) ? 1 : 0;
}

// ---- rows and selection ------------------------------------------------------------------

void CVEKGridCtrl::ApplyRowStates(int row, int index) {
    if (row < 0 || row >= GetRowCount()) {
        return;
    }
    // States 1 to 4 pick their own colour; other numbers fall back to entry 0, which also keeps
    // the index inside the array.
    const int value = (index >= 1 && index <= 4) ? index : 0;
    // Columns without state values keep their background.
    for (const auto& [col, values] : m_stateValues) {
        if (col < GetColumnCount()) {
            SetItemBkColour(row, col, values[static_cast<std::size_t>(value)]);
        }
    }
    RedrawRow(row);
}

void CVEKGridCtrl::MarkRow(int row, bool marked) {
    // Row 0 is the header from here on, which is why it is neither coloured nor focused.
    SetFixedRowCount(1);
    if (row == 0) {
        return;
    }
    ApplyRowStates(row, marked ? 1 : 0);
}

void CVEKGridCtrl::FocusRow(int row, bool marked) {
    SetFixedRowCount(1);
    if (row == 0) {
        return;
    }
    SelectRowCell(row);
    // States 2 and 3 belong to the focused row, 0 and 1 to a row coloured through MarkRow.
    ApplyRowStates(row, marked ? 3 : 2);
}

void CVEKGridCtrl::SelectCell(int row, int col) {
    if (!IsValid(row, col)) {
        return;
    }
    // The current cell, the base grid's focus and the selection are set together, so they agree on
    // one cell.
    m_currentCell = CCellID(row, col);
    SetFocusCell(row, col);
    SetSelectedRange(row, col, row, col);
}

void CVEKGridCtrl::SelectRowCell(int row) {
    // The focus column is kept when the row changes; without a valid one the first column that is
    // not fixed is used.
    int col = GetFocusCell().col;
    if (!IsValid(row, col)) {
        col = GetFixedColumnCount();
    }
    SelectCell(row, col);
}

void CVEKGridCtrl::RefreshWithButton() {
    Invalidate();
}

void CVEKGridCtrl::FollowFocusCell() {
    // The current cell follows the focus cell that the mouse and the keys move.
    const CCellID focus = GetFocusCell();
    if (IsValid(focus)) {
        m_currentCell = focus;
    }
}

// ---- mouse and keys ----------------------------------------------------------------------

void CVEKGridCtrl::OnLButtonDown(Qt::KeyboardModifiers modifiers, CPoint point) {
    // Dropped before the base grid sees them, so a modified click moves neither the focus nor the
    // selection.
    if (m_singleSelection && (modifiers & (Qt::ShiftModifier | Qt::ControlModifier))) {
        return;
    }
    CGridCtrl::OnLButtonDown(modifiers, point);
    FollowFocusCell();
}

void CVEKGridCtrl::OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                               CPoint point) {
    if (m_singleSelection && (buttons & Qt::LeftButton)) {
        // Only the header row may be dragged in, so that columns can still be sized.
        if (GetCellFromPt(point).row != 0) {
            return;
        }
    }
    CGridCtrl::OnMouseMove(buttons, modifiers, point);
}

void CVEKGridCtrl::OnRButtonDown(Qt::KeyboardModifiers modifiers, CPoint point) {
    CGridCtrl::OnRButtonDown(modifiers, point);
    // The header's context command: remove the column under the mouse.
    const CCellID cell = GetCellFromPt(point);
    // The button is offered for header cells outside the fixed columns, so a fixed column cannot
    // be removed this way.
    if (IsValid(cell) && cell.row < GetFixedRowCount() && cell.col >= GetFixedColumnCount()) {
        ShowRemoveColumnButton(cell.row, cell.col, QStringLiteral("Remove column"));
    }
}

bool CVEKGridCtrl::OnKeyDown(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    // The base grid moves the focus first; copying it earlier would store the old cell.
    const bool used = CGridCtrl::OnKeyDown(key, modifiers, text);
    FollowFocusCell();
    return used;
}

void CVEKGridCtrl::keyPressEvent(QKeyEvent* event) {
    if (!m_singleSelection) {
        CGridCtrl::keyPressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ShiftModifier) {
        // Accepted without action, because Qt would pass an ignored key event on to the parent
        // widget.
        event->accept();
        return;
    }
    // With Ctrl held, Home and End still reach the base grid; other keys stop here.
    if ((modifiers & Qt::ControlModifier) && event->key() != Qt::Key_Home &&
        event->key() != Qt::Key_End) {
        event->accept();
        return;
    }
    CGridCtrl::keyPressEvent(event);
    // Posted after the base grid has handled the key, so the message carries the row the focus has
    // moved to.
    PostKeyMessage();
}

void CVEKGridCtrl::PostKeyMessage() {
    // The static registers the message name once, on the first call.
    static const UINT message = RegisterWindowMessage(kKeyMessageName);
    QWidget* owner = platform::GetOwnerWindow(this);
    QWidget* receiver = owner != nullptr ? owner : parentWidget();
    if (receiver == nullptr) {
        return;
    }
    // The row is read now but delivered later from the message queue, so the key handler does not
    // wait for the receiver.
    PostMessage(receiver, message, static_cast<WPARAM>(GetFocusCell().row), 0);
}

// ---- the remove-column button ------------------------------------------------------------

XButtonNorm_RQB* CVEKGridCtrl::GetRemoveColumnButton() const {
    return m_removeButton.data();
}

void CVEKGridCtrl::ShowRemoveColumnButton(int row, int col, const QString& text) {
    CPoint origin;
    if (!GetCellOrigin(row, col, &origin)) {
        return;
    }
    // The button is made on first use and then reused, with its text and place set anew each time.
    if (m_removeButton == nullptr) {
        auto* button = new XButtonNorm_RQB(this);
        SetDlgCtrlID(button, kRemoveButtonId);
        button->setFont(font());
        button->ApplyPreset();
        button->SetIconResource(kRemoveButtonIcon);
        button->SetHideOnFocusLoss(1);
        // The click becomes a command sent to the grid itself, which event() picks up by the
        // button's id.
        connect(button, &QPushButton::clicked, this,
                [this, button] { SendCommand(this, kRemoveButtonId, BN_CLICKED, button); });
        m_removeButton = button;
    }
    m_removeButton->setText(text);
    // The cell's origin is relative to the client area, so the client's own offset is added; the
    // button sits 20 pixels below the cell's top.
    const QPoint at = ClientOrigin() + QPoint(origin.x, origin.y + 20);
    m_removeButton->setGeometry(QRect(at, QSize(kRemoveButtonWidth, kRemoveButtonHeight)));
    m_removeButton->show();
    m_removeButton->raise();
    // The button is set to hide on losing the focus, so it must have the focus first.
    m_removeButton->setFocus(Qt::OtherFocusReason);
    m_removeColumn = col;
}

void CVEKGridCtrl::OnRemoveColumnButton() {
    // -1 means that no removal is pending, so a repeated command changes nothing.
    if (m_removeColumn < 0) {
        return;
    }
    // The column stays in the grid with its cells and index; a weight of 0 just takes its width
    // away.
    SetColumnWeight(m_removeColumn, 0);
    if (m_removeButton != nullptr) {
        m_removeButton->hide();
    }
    // Shares the freed width among the remaining columns. This must follow the weight change,
    // which lowers m_totalWeight.
    DistributeColumnWidths(false);
    m_removeColumn = -1;
    Invalidate();
}

bool CVEKGridCtrl::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto* message = static_cast<CWindowMessageEvent*>(event);
        // The low word of wParam is the control's id; commands with other ids go on to the base
        // grid.
        if (message->message == WM_COMMAND && LOWORD(message->wParam) == kRemoveButtonId) {
            OnRemoveColumnButton();
            message->handled = true;
            return true;
        }
    }
    return CGridCtrl::event(event);
}
