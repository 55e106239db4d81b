/*
 * Keeps a record for each cell beside the list's own item text, and turns presses into record
 * changes and messages to the owner. InsertItemEx attaches the records to a new item; the cell
 * setters then look a record up through GetCell, change it and invalidate the cell's rectangle, so
 * the next paint shows the change. Column checkboxes are linked both ways: a change to one cell
 * recomputes the header's image, and a click on the header writes into the column's cells.
 * Messages to the owner are sent in the middle of mouse handling, so cell pointers must be looked
 * up again after each send.
 */
#include "controls/CXListCtrl.h"

#include "controls/CellNumberFormat.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gdi/WindowMessages.h"

#include <algorithm>

// The ids are obtained at run time, so receivers have to compare against these variables; they
// cannot serve as case labels.
const UINT WM_XLISTCTRL_CLICK_SELECTED = RegisterWindowMessage(gdi::kMsgListClickSelected);
const UINT WM_XLISTCTRL_BTN_LBUTTONDOWN = RegisterWindowMessage(gdi::kMsgListButtonCellClick);
const UINT WM_XLISTCTRL_CHECKBOX_CLICKED = RegisterWindowMessage(gdi::kMsgListCheckBoxClicked);

namespace {

// Read as 0x00BBGGRR this is red FF, green FF, blue 96, a light yellow.
constexpr COLORREF kProgressBar = 0x96FFFF;
constexpr COLORREF kBarBackground = 0xE0E0E0;

} // namespace

CXListCtrl::CXListCtrl(std::uint8_t characterSet, QWidget* parent)
    : CListCtrl(parent), m_characterSet(characterSet), m_headerCtrl(new CXHeaderCtrl(this)) {
    // The colours must be read before the first item is inserted, because DefaultCell copies them
    // into each new record.
    ReadColours();
    SetHeaderCtrl(m_headerCtrl);
    m_headerSubclassed = true;
    // The flag is already false; the call matters because it also loads the two selection colours,
    // which ReadColours does not read.
    SetHighlightSelection(false);
}

CXListCtrl::~CXListCtrl() = default;

void CXListCtrl::ReadColours() {
    m_crBtnFace = GetSysColor(COLOR_BTNFACE);
    m_crBtnHighLight = GetSysColor(COLOR_BTNHIGHLIGHT);
    m_crBtnShadow = GetSysColor(COLOR_BTNSHADOW);
    m_crBtnText = GetSysColor(COLOR_BTNTEXT);
    m_crGrayText = GetSysColor(COLOR_GRAYTEXT);
    m_crHighLight = GetSysColor(COLOR_HIGHLIGHT);
    m_crHighLightText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_crWindow = GetSysColor(COLOR_WINDOW);
    m_crWindowText = GetSysColor(COLOR_WINDOWTEXT);
}

void CXListCtrl::OnSysColorChange() {
    // Read before the base class runs, so that whatever it repaints finds the new values. Cells
    // inserted earlier keep the colours that were copied into their records.
    ReadColours();
    CListCtrl::OnSysColorChange();
}

SXListCell CXListCtrl::DefaultCell() const {
    SXListCell cell;
    cell.textColour = m_crWindowText;
    cell.backColour = m_crWindow;
    cell.altTextColour = m_crWindowText;
    cell.altBackColour = m_crWindow;
    // Stored unresolved, unlike the colours above: -1 stays in the record and stands for the
    // window text colour when the bar is drawn.
    cell.valueTextColour = kDefaultColour;
    cell.barColour = m_crHighLight;
    return cell;
}

CXListItemCells* CXListCtrl::GetItemCells(int item) const {
    // Gives null both when the item has no extra data and when that data is of another type, so
    // callers need only one test.
    return dynamic_cast<CXListItemCells*>(GetItemExtra(item));
}

SXListCell* CXListCtrl::GetCell(int item, int column) {
    CXListItemCells* cells = GetItemCells(item);
    // Both limits are needed. A row inserted while the list had 3 columns holds 3 records; if a
    // fourth column is added later, column 3 passes the test against the column count but has no
    // record, and the size test catches it.
    if (cells == nullptr || column < 0 || column >= GetColumnCount() ||
        static_cast<std::size_t>(column) >= cells->cells.size()) {
        return nullptr;
    }
    return &cells->cells[static_cast<std::size_t>(column)];
}

const SXListCell* CXListCtrl::GetCell(int item, int column) const {
    // The other overload changes nothing itself, so casting const away here only avoids a second
    // copy of the range checks.
    return const_cast<CXListCtrl*>(this)->GetCell(item, column);
}

// --- Items, rows and selection --------------------------------------------------------------

int CXListCtrl::InsertItem(int index, const QString& text) {
    return InsertItemWithColours(index, text, m_crWindowText, m_crWindow);
}

int CXListCtrl::InsertItemWithColours(int index, const QString& text, COLORREF textColour,
                                      COLORREF backColour) {
    return InsertItemEx(index, text, textColour, backColour, false);
}

int CXListCtrl::InsertItemEx(int index, const QString& text, COLORREF textColour,
                             COLORREF backColour, bool wholeRow) {
    if (index < 0) {
        return -1;
    }
    // The class name is required: an unqualified call would find this class's InsertItem, which
    // leads back here without end. The index returned is the one used from here on, not the index
    // asked for.
    const int at = CListCtrl::InsertItem(index, text);
    if (at < 0) {
        return -1;
    }
    auto cells = std::make_unique<CXListItemCells>();
    // One record for each column that exists now. Without columns the vector stays empty, and
    // every later GetCell for this row gives null.
    cells->cells.assign(static_cast<std::size_t>(GetColumnCount()), DefaultCell());
    if (!cells->cells.empty()) {
        SXListCell& first = cells->cells.front();
        // The caller's colours go to column 0 only; the other columns keep the window colours from
        // DefaultCell.
        first.textColour = textColour == kDefaultColour ? m_crWindowText : textColour;
        first.backColour = backColour == kDefaultColour ? m_crWindow : backColour;
        first.image = -1;
        first.wholeRow = wholeRow;
    }
    // Ownership passes to the item, so the local pointer is empty afterwards and the records are
    // reached through GetCell.
    SetItemExtra(at, std::move(cells));
    return at;
}

bool CXListCtrl::SetItemImage(int item, int image) {
    if (!CListCtrl::SetItemImage(item, image)) {
        return false;
    }
    // The image is kept twice, in the list's item and in the column 0 record that is drawn, so
    // both have to change together. A row without records still counts as success.
    if (SXListCell* cell = GetCell(item, 0)) {
        cell->image = image;
        InvalidateCell(item, 0);
    }
    return true;
}

bool CXListCtrl::DeleteItem(int item) {
    if (item < 0 || item >= GetItemCount()) {
        return false;
    }
    return CListCtrl::DeleteItem(item);
}

bool CXListCtrl::DeleteAllItems() {
    return CListCtrl::DeleteAllItems();
}

bool CXListCtrl::SelectItem(int item) {
    return SetItemState(item, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

bool CXListCtrl::SelectAllItems(bool select) {
    const UINT state = select ? (LVIS_SELECTED | LVIS_FOCUSED) : 0;
    bool all = true;
    for (int i = 0; i < GetItemCount(); ++i) {
        // The call stands left of && on purpose: with the operands swapped, the first failure
        // would stop the remaining items from being changed. An empty list gives true.
        all = SetItemState(i, state, LVIS_SELECTED | LVIS_FOCUSED) && all;
    }
    return all;
}

int CXListCtrl::GetFirstSelectedItem() const {
    return GetNextItem(-1, LVNI_SELECTED);
}

int CXListCtrl::GetSelectedItems(std::span<int> indices) const {
    // The span's size limits the rows examined, not just the results: with room for 3 and rows 0
    // and 5 selected, only row 0 is reported.
    const int count = std::min(static_cast<int>(indices.size()), GetItemCount());
    int written = 0;
    for (int i = 0; i < count; ++i) {
        if (GetItemState(i, LVIS_SELECTED)) {
            indices[static_cast<std::size_t>(written++)] = i;
        }
    }
    return written;
}

void CXListCtrl::SetHighlightSelection(bool on) {
    m_highlightSelection = on;
    m_crHighlightSelectionText = GetSysColor(COLOR_HIGHLIGHTTEXT);
    m_crHighlightSelection = GetSysColor(COLOR_HIGHLIGHT);
    InvalidateRect(nullptr, true);
}

DWORD_PTR CXListCtrl::GetItemUserData(int item) const {
    const SXListCell* cell = GetCell(item, 0);
    // A result of 0 can mean a stored 0 or a row without a record; the setter's return value tells
    // the two apart.
    return cell != nullptr ? cell->userValue1 : 0;
}

DWORD_PTR CXListCtrl::GetItemUserData2(int item) const {
    const SXListCell* cell = GetCell(item, 0);
    return cell != nullptr ? cell->userValue2 : 0;
}

bool CXListCtrl::SetItemUserData(int item, DWORD_PTR value) {
    SXListCell* cell = GetCell(item, 0);
    if (cell == nullptr) {
        return false;
    }
    cell->userValue1 = value;
    return true;
}

bool CXListCtrl::SetItemUserData2(int item, DWORD_PTR value) {
    SXListCell* cell = GetCell(item, 0);
    if (cell == nullptr) {
        return false;
    }
    cell->userValue2 = value;
    return true;
}

bool CXListCtrl::SetItemEnabled(int item, bool enabled) {
    SXListCell* cell = GetCell(item, 0);
    if (cell == nullptr) {
        return false;
    }
    if (cell->enabled != enabled) {
        cell->enabled = enabled;
        // The flag sits in column 0 but governs the whole row, so the item is updated rather than
        // one cell.
        Update(item);
    }
    return true;
}

bool CXListCtrl::GetItemEnabled(int item) const {
    const SXListCell* cell = GetCell(item, 0);
    return cell != nullptr && cell->enabled;
}

// --- Cells ----------------------------------------------------------------------------------

bool CXListCtrl::SetCellText(int item, int column, const QString& text) {
    if (GetCell(item, column) == nullptr) {
        return false;
    }
    // Equal text returns early and spares a repaint, which matters to owners that refresh their
    // tables often.
    if (GetItemText(item, column) == text) {
        return true;
    }
    Store().SetText(item, column, text);
    InvalidateCell(item, column);
    return true;
}

bool CXListCtrl::SetCellTextAndColours(int item, int column, std::optional<QString> text,
                                       COLORREF textColour, COLORREF backColour,
                                       COLORREF altTextColour, COLORREF altBackColour) {
    SXListCell* cell = GetCell(item, column);
    if (cell == nullptr) {
        return false;
    }
    if (text) {
        Store().SetText(item, column, *text);
    }
    cell->textColour = textColour == kDefaultColour ? m_crWindowText : textColour;
    cell->backColour = backColour == kDefaultColour ? m_crWindow : backColour;
    // The alternate colours fall back on the two values just resolved above, so these lines must
    // stay after them.
    cell->altTextColour = altTextColour == kDefaultColour ? cell->textColour : altTextColour;
    cell->altBackColour = altBackColour == kDefaultColour ? cell->backColour : altBackColour;
    InvalidateCell(item, column);
    return true;
}

bool CXListCtrl::SetBold(int item, int column, bool bold) {
    SXListCell* cell = GetCell(item, column);
    if (cell == nullptr) {
        return false;
    }
    cell->bold = bold;
    InvalidateCell(item, column);
    return true;
}

bool CXListCtrl::SetCheckbox(int item, int column, int state, int style, bool enabled) {
    SXListCell* cell = GetCell(item, column);
    if (cell == nullptr) {
        return false;
    }
    cell->checkState = state;
    cell->checkStyle = style;
    cell->checkEnabled = enabled;
    // Must follow the assignment of checkState, since the header's new state is counted from the
    // records.
    UpdateHeaderCheckbox(column);
    InvalidateCell(item, column);
    return true;
}

int CXListCtrl::GetCheckbox(int item, int column) const {
    const SXListCell* cell = GetCell(item, column);
    // -1 covers both a missing cell and a cell without a checkbox.
    return cell != nullptr ? cell->checkState : -1;
}

int CXListCtrl::CountCheckedItems(int column) const {
    if (column < 0 || column >= GetColumnCount()) {
        return 0;
    }
    int count = 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        // Only state 1 counts; indeterminate cells (2) and cells without a checkbox (-1) do not.
        count += GetCheckbox(i, column) == 1 ? 1 : 0;
    }
    return count;
}

void CXListCtrl::UpdateHeaderCheckbox(int column) {
    // Leaves columns alone whose header has no checkbox (0) or that are out of range (-1);
    // otherwise a cell's checkbox would make one appear in the header.
    if (GetHeaderCheckState(column) <= 0) {
        return;
    }
    // With 3 rows and 2 of them checked the header gets image 1; when the third is checked it gets
    // 2. A row without a checkbox in this column is never counted, so it keeps the header
    // unchecked.
    const bool allChecked = CountCheckedItems(column) == GetItemCount();
    SetHeaderCheckState(column, allChecked ? 2 : 1);
}

int CXListCtrl::GetHeaderCheckState(int column) const {
    HDITEM item;
    item.mask = HDI_IMAGE;
    if (column < 0 || column >= GetColumnCount() || !m_headerCtrl->GetItem(column, &item)) {
        return -1;
    }
    return item.iImage;
}

bool CXListCtrl::SetHeaderCheckState(int column, int state) {
    if (column < 0 || column >= GetColumnCount()) {
        return false;
    }
    HDITEM item;
    // The present format is fetched first because writing HDI_FORMAT replaces all of it; this way
    // only the image flag changes and bits such as the title's alignment survive.
    item.mask = HDI_FORMAT;
    m_headerCtrl->GetItem(column, &item);
    item.mask = HDI_IMAGE | HDI_FORMAT;
    item.iImage = state;
    item.fmt = state != 0 ? (item.fmt | HDF_IMAGE) : (item.fmt & ~HDF_IMAGE);
    return m_headerCtrl->SetItem(column, &item);
}

bool CXListCtrl::SetProgress(int item, int column, bool showText, const QString& caption,
                             COLORREF barColour, COLORREF backColour, COLORREF textColour) {
    SXListCell* cell = GetCell(item, column);
    if (cell == nullptr) {
        return false;
    }
    cell->progress = true;
    // Starting a bar resets it to 0, so UpdateProgress has to come after this call.
    cell->percent = 0;
    cell->showText = showText;
    cell->caption = caption;
    cell->barColour = barColour == kDefaultColour ? kProgressBar : barColour;
    cell->backColour = backColour == kDefaultColour ? kBarBackground : backColour;
    cell->textColour = textColour == kDefaultColour ? RGB(0, 0, 0) : textColour;
    InvalidateCell(item, column);
    return true;
}

bool CXListCtrl::UpdateProgress(int item, int column, int percent) {
    SXListCell* cell = GetCell(item, column);
    if (cell == nullptr) {
        return false;
    }
    // Repeated reports of the same percentage cause no repaint.
    if (cell->percent != percent) {
        cell->percent = percent;
        InvalidateCell(item, column);
    }
    return true;
}

bool CXListCtrl::DeleteProgress(int item, int column) {
    SXListCell* cell = GetCell(item, column);
    if (cell == nullptr) {
        return false;
    }
    // Only the kind and the percentage are reset; the caption and the colours given to SetProgress
    // stay in the record.
    cell->progress = false;
    cell->percent = 0;
    InvalidateCell(item, column);
    return true;
}

bool CXListCtrl::SetValueBar(int item, int column, float minimum, float maximum, int decimals,
                             const QString& format, COLORREF positiveColour,
                             COLORREF negativeColour, COLORREF backColour,
                             COLORREF valueTextColour) {
    SXListCell* cell = GetCell(item, column);
    if (cell == nullptr) {
        return false;
    }
    // The value starts again at 0, so SetCellValue belongs after this call.
    cell->value = 0.0f;
    cell->minimum = minimum;
    cell->maximum = maximum;
    cell->decimals = decimals;
    cell->format = format;
    cell->valueBar = true;
    // A value bar reuses the text colour fields for its bars: textColour for values from 0 up,
    // altTextColour for negative ones. A later SetCellTextAndColours on the cell therefore
    // recolours the bars.
    cell->textColour = positiveColour == kDefaultColour ? m_crHighLight : positiveColour;
    cell->altTextColour = negativeColour == kDefaultColour ? m_crHighLight : negativeColour;
    cell->backColour = backColour == kDefaultColour ? kBarBackground : backColour;
    cell->valueTextColour = valueTextColour;
    InvalidateCell(item, column);
    return true;
}

bool CXListCtrl::SetCellValue(int item, int column, float value) {
    SXListCell* cell = GetCell(item, column);
    if (cell == nullptr) {
        return false;
    }
    cell->value = value;
    InvalidateCell(item, column);
    return true;
}

bool CXListCtrl::SetCellButton(int item, int column, bool button, bool up) {
    SXListCell* cell = GetCell(item, column);
    if (cell == nullptr) {
        return false;
    }
    cell->button = button;
    cell->buttonUp = up;
    InvalidateCell(item, column);
    return true;
}

COLORREF CXListCtrl::GetCellTextColour(int item, int column) const {
    const SXListCell* cell = GetCell(item, column);
    // 0 for a missing cell is also the value of black.
    return cell != nullptr ? cell->textColour : 0;
}

COLORREF CXListCtrl::GetCellBackColour(int item, int column) const {
    const SXListCell* cell = GetCell(item, column);
    return cell != nullptr ? cell->backColour : 0;
}

COLORREF CXListCtrl::GetCellBarColour(int item, int column) const {
    const SXListCell* cell = GetCell(item, column);
    return cell != nullptr ? cell->barColour : 0;
}

bool CXListCtrl::GetCellRect(int item, int column, int code, CRect& rect) const {
    if (item < 0 || item >= GetItemCount() || column < 0 || column >= GetColumnCount()) {
        return false;
    }
    if (!GetSubItemRect(item, column, code, rect)) {
        return false;
    }
    // The bounds of sub-item 0 in a list view cover the whole row. With columns 100 and 80 wide
    // they run from 0 to 180 and are cut here to 0 to 100; without the cut, a hit search starting
    // at column 0 would find it for every press in the row.
    if (column == 0 && GetColumnCount() >= 2) {
        CRect next;
        if (GetSubItemRect(item, 1, LVIR_BOUNDS, next)) {
            rect.right = next.left;
        }
    }
    return true;
}

void CXListCtrl::InvalidateCell(int item, int column) {
    CRect rect;
    // Rows scrolled out of view are skipped; they are drawn from their records once they appear.
    if (IsItemInView(item) && GetCellRect(item, column, LVIR_BOUNDS, rect)) {
        InvalidateRect(&rect, true);
    }
}

QString CXListCtrl::GetDisplayText(int item, int column) const {
    const SXListCell* cell = GetCell(item, column);
    // A value bar's number lives in its record, not in the list text, so it is formatted here: 0.5
    // with an empty format gives 0.500.
    if (cell != nullptr && cell->valueBar) {
        return QString::fromStdString(
            controls::FormatCellNumber(cell->format, "%.3f", static_cast<double>(cell->value)));
    }
    return GetItemText(item, column);
}

// --- Input ----------------------------------------------------------------------------------

void CXListCtrl::SendCellMessage(UINT message, int item, int subItem) {
    // Item -1 travels as a WPARAM with all bits set, so a receiver must cast it back to int before
    // comparing.
    SendToOwner(message, static_cast<WPARAM>(item), static_cast<LPARAM>(subItem));
}

void CXListCtrl::OnLButtonDown(UINT flags, CPoint point) {
    // The flags must be exactly MK_LBUTTON, so a press with Shift or Control held keeps its usual
    // meaning. The inner call passes MK_CONTROL, fails this test and so goes only one level deep.
    if (m_clickTogglesSelection && flags == MK_LBUTTON) {
        // Handled as a control-click; called directly so that lists built on this one do not
        // act on the same click twice.
        CXListCtrl::OnLButtonDown(MK_CONTROL, point);
        return;
    }
    m_lastKeyFlags = flags;
    m_lastX = point.x;
    m_lastY = point.y;
    m_mouseDown = true;
    if (GetItemCount() == 0) {
        return;
    }

    // The item whose bounds hold the point (the union of its cells).
    LVHITTESTINFO hit;
    hit.pt = point;
    const int item = SubItemHitTest(&hit);
    m_lastItem = item;
    if (item >= 0) {
        const SXListCell* first = GetCell(item, 0);
        // Returning here also keeps the press from the base class, so a disabled row, or one
        // without records, neither sends messages nor gets the list's normal press handling.
        if (first == nullptr || !first->enabled) {
            return;
        }
        int subItem = -1;
        // Columns are searched with GetCellRect because it limits column 0 to its own width.
        for (int column = 0; column < GetColumnCount(); ++column) {
            CRect rect;
            if (GetCellRect(item, column, LVIR_BOUNDS, rect) && rect.PtInRect(point)) {
                subItem = column;
                break;
            }
        }
        m_lastSubItem = subItem;
        if (subItem >= 0) {
            // Sent before the cell changes, so a receiver that reads the checkbox now still sees
            // its old state.
            SendCellMessage(WM_XLISTCTRL_BTN_LBUTTONDOWN, item, subItem);
            // The receiver may have changed the list: the cell is looked up again.
            SXListCell* cell = GetCell(item, subItem);
            // A checkbox takes precedence over a push button. State 2 matches neither branch
            // below: it stays indeterminate, yet the click is still reported.
            if (cell != nullptr && cell->checkState >= 0 && cell->checkEnabled) {
                if (cell->checkState == 0) {
                    cell->checkState = 1;
                } else if (cell->checkState == 1) {
                    cell->checkState = 0;
                }
                InvalidateCell(item, subItem);
                SendCellMessage(WM_XLISTCTRL_CHECKBOX_CLICKED, item, subItem);
                // Runs after the message, so a receiver of the checkbox message sees the cell's
                // new state but still the header's previous one.
                UpdateHeaderCheckbox(subItem);
            } else if (cell != nullptr && cell->button) {
                cell->buttonUp = false;
                InvalidateCell(item, subItem);
                // Paints at once; without it the pressed and released states would merge into a
                // single later paint and the press would never be seen.
                UpdateWindow();
                if ((cell = GetCell(item, subItem)) != nullptr) {
                    cell->buttonUp = true;
                    InvalidateCell(item, subItem);
                    UpdateWindow();
                    // A push button thus sends the same message twice with the same arguments, and
                    // receivers must expect both.
                    SendCellMessage(WM_XLISTCTRL_BTN_LBUTTONDOWN, item, subItem);
                }
            }
        }
    }
    // The base class gets the press last, so receivers of the messages above run before its own
    // handling of the click.
    CListCtrl::OnLButtonDown(flags, point);
}

void CXListCtrl::OnLButtonUp(UINT flags, CPoint point) {
    m_mouseDown = false;
    // Mirrors OnLButtonDown, which does not pass a press in an empty list on to the base class
    // either.
    if (GetItemCount() > 0) {
        CListCtrl::OnLButtonUp(flags, point);
    }
}

void CXListCtrl::OnSetFocus() {
    // Set before the base class runs, so that any drawing it triggers already sees the new focus
    // state.
    m_hasFocus = true;
    CListCtrl::OnSetFocus();
}

void CXListCtrl::OnKillFocus() {
    m_hasFocus = false;
    CListCtrl::OnKillFocus();
}

bool CXListCtrl::OnColumnClickNotify(NMLISTVIEW* columnClick) {
    const int column = columnClick->iSubItem;
    const int state = GetHeaderCheckState(column);
    if (state > 0) {
        const int newState = state == 1 ? 2 : 1;
        SetHeaderCheckState(column, newState);
        // The header is painted straight away, before the loop over the rows, so its tick answers
        // the click even in a long list.
        m_headerCtrl->viewport()->repaint();
        for (int i = 0; i < GetItemCount(); ++i) {
            SXListCell* cell = GetCell(i, column);
            // Rows without a record or a checkbox in this column are left as they are. Cells whose
            // checkbox is disabled or indeterminate do change, and no checkbox message is sent for
            // any of them.
            if (cell == nullptr || cell->checkState == -1) {
                continue;
            }
            // Header images are one above cell states: header 2 gives cell state 1, header 1 gives
            // 0.
            cell->checkState = newState == 2 ? 1 : 0;
            InvalidateCell(i, column);
        }
    }
    return false;
}

bool CXListCtrl::OnClickNotify(NMITEMACTIVATE* click) {
    LVHITTESTINFO hit;
    hit.pt = click->ptAction;
    SubItemHitTest(&hit);
    // Sent for clicks beside the items too, so receivers have to check for item -1.
    SendCellMessage(WM_XLISTCTRL_CLICK_SELECTED, hit.iItem, hit.iSubItem);
    return false;
}

bool CXListCtrl::OnToolTipNeedText(NMHDR* request, LRESULT* result) {
    // Forwards to the public virtual method, which lists built on this one can override to answer
    // with their own text.
    return OnToolTipText(request, result);
}

bool CXListCtrl::OnToolTipText(NMHDR* header, LRESULT* result) {
    if (header == nullptr || header->code != TTN_NEEDTEXT) {
        return false;
    }
    // Requests about the list window itself are not about a cell.
    if (header->idFrom == reinterpret_cast<std::uintptr_t>(this)) {
        return false;
    }
    // Valid only after the code test above: a TTN_NEEDTEXT header is the first part of a
    // TOOLTIPTEXT.
    auto* request = reinterpret_cast<TOOLTIPTEXT*>(header);
    LVHITTESTINFO hit;
    hit.pt = request->pt;
    // The pointer must be over an item's label; a hit on another part of the row gives no tooltip.
    if (SubItemHitTest(&hit) < 0 || !(hit.flags & LVHT_ONITEMLABEL)) {
        return false;
    }
    const SXListCell* cell = GetCell(hit.iItem, hit.iSubItem);
    if (cell == nullptr || cell->toolTip.isEmpty()) {
        return false;
    }
    // Only the answer is cut; the record keeps its full text.
    request->text = controls::CutToCharacters(cell->toolTip, 80);
    if (result != nullptr) {
        *result = 0;
    }
    return true;
}
