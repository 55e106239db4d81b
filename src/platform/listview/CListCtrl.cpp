/*
 * Runs a report-view list on a QTableView: rows and columns live in a ListModel, while the focused
 * row and the selection mark are plain row indexes kept here. Inserting, deleting, swapping and
 * sorting change the model first and then adjust those two indexes, so that they follow their
 * rows. Selection and focus changes go through ChangeState, which repaints the row and, if asked,
 * notifies the parent or owner. Rectangles and hit tests use client coordinates that include the
 * header; InvalidateRect turns them into viewport coordinates, which start below it.
 */
#include "platform/listview/CListCtrl.h"

#include "platform/gdi/CImageList.h"
#include "platform/gdi/SystemLook.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/WindowFont.h"
#include "platform/ui/WindowRelations.h"

#include <QFontMetrics>
#include <QSet>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <numeric>

using platform::listview::CListItemExtra;
using platform::listview::ListModel;
using platform::listview::SListColumn;
using platform::listview::SListItem;

namespace {

// Room around a column's texts when it is sized to them.
constexpr int kTextMargin = 12;

} // namespace

CListCtrl::CListCtrl(QWidget* parent) : QTableView(parent), m_model(new ListModel(this)) {
    setModel(m_model);
    // Qt's own selection is off because selection is kept as a flag on each item and changed
    // through ChangeState.
    setSelectionMode(QAbstractItemView::NoSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    setDragEnabled(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFocusPolicy(Qt::StrongFocus);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    SetHeaderCtrl(new CHeaderCtrl(this));
    UpdateItemHeight();
    m_lookSubscription = platform::SubscribeSystemLookChanged([this] { OnSysColorChange(); });
}

CListCtrl::~CListCtrl() {
    platform::UnsubscribeSystemLookChanged(m_lookSubscription);
}

// --- Styles ---------------------------------------------------------------------------------

bool CListCtrl::ModifyStyle(DWORD remove, DWORD add) {
    const DWORD style = ((m_style & ~remove) | add) | LVS_REPORT;
    if (style == m_style) {
        return false;
    }
    m_style = style;
    // Turning on single selection while several rows are selected keeps one: the focused row if it
    // is selected, otherwise the first selected row. The others are deselected with a notification
    // each.
    if ((m_style & LVS_SINGLESEL) && GetSelectedCount() > 1) {
        const int keep = m_focusItem >= 0 && GetItemState(m_focusItem, LVIS_SELECTED)
                             ? m_focusItem
                             : GetNextItem(-1, LVNI_SELECTED);
        for (int i = 0; i < GetItemCount(); ++i) {
            if (i != keep) {
                ChangeState(i, 0, LVIS_SELECTED, true);
            }
        }
    }
    ApplyHeaderVisibility();
    ::InvalidateRect(viewport(), nullptr, true);
    return true;
}

// Replaces the whole extended style, so a caller that wants to keep existing bits must pass them
// again.
DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
    const DWORD previous = m_exStyle;
    m_exStyle = exStyle;
    m_header->setSectionsMovable((exStyle & LVS_EX_HEADERDRAGDROP) != 0);
    if (previous != exStyle) {
        ::InvalidateRect(viewport(), nullptr, true);
    }
    return previous;
}

void CListCtrl::ApplyHeaderVisibility() {
    if (m_header == nullptr) {
        return;
    }
    m_header->setSectionsClickable((m_style & LVS_NOSORTHEADER) == 0);
    m_header->setHidden((m_style & LVS_NOCOLUMNHEADER) != 0);
    updateGeometries();
}

// --- Columns --------------------------------------------------------------------------------

int CListCtrl::InsertColumn(int column, const QString& heading, int format, int width, int) {
    if (column < 0) {
        return -1;
    }
    SListColumn entry;
    entry.text = heading;
    entry.format = (format & LVCFMT_JUSTIFYMASK) | HDF_STRING;
    const int at = m_model->InsertColumn(column, std::move(entry));
    // A negative width means size to the heading: a heading 60 pixels wide gives 60 + 12 = 72.
    if (width < 0) {
        width = QFontMetrics(font()).horizontalAdvance(heading) + kTextMargin;
    }
    m_header->resizeSection(at, width);
    ::InvalidateRect(viewport(), nullptr, true);
    return at;
}

bool CListCtrl::DeleteColumn(int column) {
    if (!m_model->IsColumn(column)) {
        return false;
    }
    m_model->RemoveColumn(column);
    ::InvalidateRect(viewport(), nullptr, true);
    return true;
}

int CListCtrl::GetColumnCount() const {
    return m_header != nullptr ? m_header->GetItemCount() : 0;
}

int CListCtrl::GetColumnWidth(int column) const {
    return m_model->IsColumn(column) ? m_header->sectionSize(column) : 0;
}

bool CListCtrl::SetColumnWidth(int column, int width) {
    if (!m_model->IsColumn(column)) {
        return false;
    }
    SListColumn& entry = m_model->Column(column);
    // An explicit width drops any earlier content sizing, so RefitContentSizedColumns leaves the
    // column alone from then on.
    entry.autoSize = 0;
    if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER) {
        entry.autoSize = width;
        width = ContentWidth(column, width == LVSCW_AUTOSIZE_USEHEADER || GetItemCount() == 0);
        entry.autoSizedWidth = std::max(0, width);
    }
    m_header->resizeSection(column, std::max(0, width));
    ::InvalidateRect(viewport(), nullptr, true);
    return true;
}

int CListCtrl::ContentWidth(int column, bool withHeading) const {
    const QFontMetrics metrics(font());
    int widest = 0;
    // Columns repeat their texts (names of a few lookups, one folder): each distinct text is
    // measured once, which is what makes sizing a long list affordable.
    QSet<QString> measured;
    for (int i = 0; i < GetItemCount(); ++i) {
        const QString& text = m_model->Item(i).Text(column);
        if (!measured.contains(text)) {
            measured.insert(text);
            widest = std::max(widest, metrics.horizontalAdvance(text));
        }
    }
    // A widest text of 80 gives 92. In column 0 with small images 16 wide it gives 80 + 12 + 16 =
    // 108.
    int width = widest + kTextMargin;
    if (column == 0 && m_smallImages != nullptr) {
        width += m_smallImages->GetImageSize().cx;
    }
    // An empty list sized to its content keeps its header readable too: a new user's first list
    // would otherwise show a row of bare column edges. The header says what its item needs, in
    // its own font and padding, which may be wider than the rows'.
    if (withHeading && m_header != nullptr) {
        width = std::max(width, m_header->GetItemContentWidth(column));
    }
    return width;
}

void CListCtrl::RefitContentSizedColumns() {
    for (int column = 0; column < m_model->ColumnCount(); ++column) {
        const SListColumn& entry = m_model->Column(column);
        // Refits only a column still at the width content sizing last gave it: if that was 92 and
        // the user has dragged it to 120, the 120 stays. The mode is passed by value, so it
        // survives SetColumnWidth clearing entry.autoSize first.
        if (entry.autoSize != 0 && entry.autoSizedWidth == m_header->sectionSize(column)) {
            (void)SetColumnWidth(column, entry.autoSize);
        }
    }
}

int CListCtrl::GetColumnFormat(int column) const {
    return m_model->IsColumn(column) ? (m_model->Column(column).format & LVCFMT_JUSTIFYMASK) : 0;
}

void CListCtrl::SetHeaderCtrl(CHeaderCtrl* header) {
    if (header == nullptr || header == m_header) {
        return;
    }
    // The widths are read before setHorizontalHeader, which deletes the previous header if the
    // table is its parent. They are then set by column index on the new one.
    std::vector<int> widths;
    if (m_header != nullptr) {
        for (int c = 0; c < m_header->count(); ++c) {
            widths.push_back(m_header->sectionSize(c));
        }
    }
    m_header = header;
    setHorizontalHeader(header);
    for (std::size_t c = 0; c < widths.size() && static_cast<int>(c) < header->count(); ++c) {
        header->resizeSection(static_cast<int>(c), widths[c]);
    }
    // The new header knows nothing of the list's styles, so drag ordering, clickability and
    // visibility are applied to it again.
    header->setSectionsMovable((m_exStyle & LVS_EX_HEADERDRAGDROP) != 0);
    ConnectHeader();
    ApplyHeaderVisibility();
    connect(m_header, &QHeaderView::sectionMoved, this,
            [this] { ::InvalidateRect(viewport(), nullptr, true); });
}

void CListCtrl::ConnectHeader() {
    connect(m_header, &QHeaderView::sectionClicked, this, &CListCtrl::OnHeaderClicked);
    connect(m_header, &QHeaderView::sectionResized, this,
            [this] { ::InvalidateRect(viewport(), nullptr, true); });
}

// --- Items ----------------------------------------------------------------------------------

int CListCtrl::GetItemCount() const {
    return m_model->ItemCount();
}

int CListCtrl::InsertItem(int item, const QString& text, int image) {
    if (item < 0) {
        return -1;
    }
    SListItem entry;
    entry.texts.reserve(static_cast<std::size_t>(std::max(1, m_model->ColumnCount())));
    entry.texts.push_back(text);
    entry.image = image;
    const int at = m_model->InsertItem(item, std::move(entry));
    AdjustIndexesForInsert(at);
    // An insert below the page repaints nothing, which keeps filling a long list cheap. With top
    // row 10 and 20 rows per page, inserts up to row 30 repaint; row 30 may be partly visible.
    if (at <= GetTopIndex() + GetCountPerPage()) {
        ::InvalidateRect(viewport(), nullptr, true);
    }
    return at;
}

bool CListCtrl::DeleteItem(int item) {
    if (!m_model->IsItem(item)) {
        return false;
    }
    m_model->RemoveItem(item);
    AdjustIndexesForRemove(item);
    ::InvalidateRect(viewport(), nullptr, true);
    return true;
}

bool CListCtrl::DeleteAllItems() {
    m_model->RemoveAllItems();
    m_focusItem = -1;
    m_selectionMark = -1;
    ::InvalidateRect(viewport(), nullptr, true);
    return true;
}

QString CListCtrl::GetItemText(int item, int subItem) const {
    if (!m_model->IsItem(item)) {
        return QString();
    }
    return m_model->Item(item).Text(subItem);
}

bool CListCtrl::SetItemText(int item, int subItem, const QString& text) {
    if (!m_model->IsItem(item) || subItem < 0) {
        return false;
    }
    // Column 0 is accepted even when there are no columns, because InsertItem gives every item
    // that text; other texts need an existing column.
    if (subItem > 0 && !m_model->IsColumn(subItem)) {
        return false;
    }
    if (m_model->Item(item).Text(subItem) == text) {
        return true;
    }
    m_model->SetText(item, subItem, text);
    CRect cell;
    // Only the changed cell is repainted, and nothing when its row is scrolled out of view. For
    // column 0 the label rectangle leaves out the icon.
    if (IsItemInView(item) &&
        GetSubItemRect(item, subItem, subItem == 0 ? LVIR_LABEL : LVIR_BOUNDS, cell)) {
        InvalidateRect(&cell, true);
    }
    return true;
}

bool CListCtrl::IsItemInView(int item) const {
    const int top = verticalScrollBar()->value();
    // Takes in slightly more than what shows. With top row 10, a viewport 205 high and rows of 20,
    // 205 / 20 = 10, so rows 10 to 21 pass although row 20 is the last one partly shown.
    return item >= top && item <= top + viewport()->height() / std::max(1, m_itemHeight) + 1;
}

DWORD_PTR CListCtrl::GetItemData(int item) const {
    return m_model->IsItem(item) ? static_cast<DWORD_PTR>(m_model->Item(item).param) : 0;
}

bool CListCtrl::SetItemData(int item, DWORD_PTR data) {
    if (!m_model->IsItem(item)) {
        return false;
    }
    m_model->Item(item).param = static_cast<LPARAM>(data);
    return true;
}

int CListCtrl::GetItemImage(int item) const {
    return m_model->IsItem(item) ? m_model->Item(item).image : -1;
}

bool CListCtrl::SetItemImage(int item, int image) {
    if (!m_model->IsItem(item)) {
        return false;
    }
    m_model->Item(item).image = image;
    Update(item);
    return true;
}

bool CListCtrl::SwapItems(int first, int second) {
    if (!m_model->IsItem(first) || !m_model->IsItem(second)) {
        return false;
    }
    if (first == second) {
        return true;
    }
    // The whole records change places, so selection flag, parameter and extra data travel with the
    // texts. The two indexes then follow: with rows 2 and 7, a focus on 2 becomes 7 and a focus on
    // 4 stays.
    std::swap(m_model->Item(first), m_model->Item(second));
    const auto swapped = [&](int index) {
        return index == first ? second : index == second ? first : index;
    };
    m_focusItem = swapped(m_focusItem);
    m_selectionMark = swapped(m_selectionMark);
    m_model->ItemChanged(first);
    m_model->ItemChanged(second);
    return true;
}

bool CListCtrl::GetColumnOrderArray(int* order, int count) const {
    if (order == nullptr || count != GetColumnCount()) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        order[i] = m_header->logicalIndex(i);
    }
    return true;
}

bool CListCtrl::SetColumnOrderArray(int count, const int* order) {
    if (order == nullptr || count != GetColumnCount()) {
        return false;
    }
    // The whole array is checked before a section moves, so bad input leaves the order as it was.
    // It must be a permutation: for three columns {2, 0, 1} passes, {0, 0, 1} fails on its repeat
    // and {0, 1, 3} on its range.
    std::vector<bool> seen(static_cast<std::size_t>(count), false);
    for (int i = 0; i < count; ++i) {
        if (order[i] < 0 || order[i] >= count || seen[static_cast<std::size_t>(order[i])]) {
            return false;
        }
        seen[static_cast<std::size_t>(order[i])] = true;
    }
    for (int position = 0; position < count; ++position) {
        // Fills positions from the left and looks up where each column stands now, because earlier
        // moves shift the rest. For {2, 0, 1} from the order 0, 1, 2, the first move already gives
        // 2, 0, 1 and the other two change nothing.
        m_header->moveSection(m_header->visualIndex(order[position]), position);
    }
    ::InvalidateRect(viewport(), nullptr, true);
    return true;
}

bool CListCtrl::SortItems(PFNLVCOMPARE compare, LPARAM data) {
    if (compare == nullptr) {
        return false;
    }
    const int count = GetItemCount();
    std::vector<int> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    // Sorts row indexes by the items' parameters; the rows themselves move later, in Reorder. Rows
    // that compare equal keep their present order. compare must order consistently, as
    // std::stable_sort requires.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return compare(m_model->Item(a).param, m_model->Item(b).param, data) < 0;
    });
    // order maps a new position to the old row, and newIndex is its inverse. For order {2, 0, 1}
    // newIndex is {1, 2, 0}, so a focus on row 2 moves to row 0.
    std::vector<int> newIndex(order.size());
    for (int i = 0; i < count; ++i) {
        newIndex[static_cast<std::size_t>(order[i])] = i;
    }
    m_model->Reorder(order);
    if (m_focusItem >= 0) {
        m_focusItem = newIndex[static_cast<std::size_t>(m_focusItem)];
    }
    if (m_selectionMark >= 0) {
        m_selectionMark = newIndex[static_cast<std::size_t>(m_selectionMark)];
    }
    ::InvalidateRect(viewport(), nullptr, true);
    return true;
}

// Runs after the model insert. Inserting at 2 turns a focus on 2 or 5 into 3 or 6, while a focus
// on 1 or -1 stays.
void CListCtrl::AdjustIndexesForInsert(int item) {
    if (m_focusItem >= item) {
        ++m_focusItem;
    }
    if (m_selectionMark >= item) {
        ++m_selectionMark;
    }
}

// Removing row 3 clears a focus on 3 to -1, moves a focus on 5 to 4 and leaves one on 1. The
// selection mark follows the same rule.
void CListCtrl::AdjustIndexesForRemove(int item) {
    if (m_focusItem == item) {
        m_focusItem = -1;
    } else if (m_focusItem > item) {
        --m_focusItem;
    }
    if (m_selectionMark == item) {
        m_selectionMark = -1;
    } else if (m_selectionMark > item) {
        --m_selectionMark;
    }
}

// The item keeps ownership, so the pointer is good only until the extra is replaced or the item
// removed.
CListItemExtra* CListCtrl::GetItemExtra(int item) const {
    return m_model->IsItem(item) ? m_model->Item(item).extra.get() : nullptr;
}

// Takes ownership in either case: for an item that does not exist, the extra is destroyed on
// return.
void CListCtrl::SetItemExtra(int item, std::unique_ptr<CListItemExtra> extra) {
    if (m_model->IsItem(item)) {
        m_model->Item(item).extra = std::move(extra);
    }
}

// --- States ---------------------------------------------------------------------------------

UINT CListCtrl::GetItemState(int item, UINT mask) const {
    if (!m_model->IsItem(item)) {
        return 0;
    }
    UINT state = 0;
    if (m_model->Item(item).selected) {
        state |= LVIS_SELECTED;
    }
    if (item == m_focusItem) {
        state |= LVIS_FOCUSED;
    }
    return state & mask;
}

bool CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    // Item -1 means all rows: they change without notifications of their own, then a single one
    // with item -1 stands for them all.
    if (item == -1) {
        bool any = false;
        for (int i = 0; i < GetItemCount(); ++i) {
            any |= ChangeState(i, state, mask, false);
        }
        if (any) {
            NotifyStateChanged(-1, 0, state & mask);
        }
        return true;
    }
    if (!m_model->IsItem(item)) {
        return false;
    }
    // The other rows are deselected first, so the owner hears of the old selection going before
    // the new one arrives.
    if ((m_style & LVS_SINGLESEL) && (mask & LVIS_SELECTED) && (state & LVIS_SELECTED)) {
        for (int i = 0; i < GetItemCount(); ++i) {
            if (i != item) {
                ChangeState(i, 0, LVIS_SELECTED, true);
            }
        }
    }
    ChangeState(item, state, mask, true);
    return true;
}

// Works out the old and new state and acts only on what differs. State bits outside mask are
// ignored: a selected row given state and mask LVIS_FOCUSED ends up selected and focused. Answers
// whether anything changed. The item must be an existing row, since the model is indexed with it.
bool CListCtrl::ChangeState(int item, UINT state, UINT mask, bool notify) {
    const UINT oldState = GetItemState(item, LVIS_SELECTED | LVIS_FOCUSED);
    const UINT newState = (oldState & ~mask) | (state & mask & (LVIS_SELECTED | LVIS_FOCUSED));
    if (newState == oldState) {
        return false;
    }
    if ((oldState ^ newState) & LVIS_FOCUSED) {
        if (newState & LVIS_FOCUSED) {
            const int previous = m_focusItem;
            const UINT previousOld = GetItemState(previous, LVIS_SELECTED | LVIS_FOCUSED);
            // The previous row's state has to be read before this assignment, because GetItemState
            // derives focus from m_focusItem and would no longer report it.
            m_focusItem = item;
            if (m_model->IsItem(previous) && previous != item) {
                Update(previous);
                if (notify) {
                    NotifyStateChanged(previous, previousOld, previousOld & ~LVIS_FOCUSED);
                }
            }
        } else {
            m_focusItem = -1;
        }
    }
    m_model->Item(item).selected = (newState & LVIS_SELECTED) != 0;
    Update(item);
    // Comes after the new state is stored, so an owner that reads the item while handling the
    // notification sees the new state.
    if (notify) {
        NotifyStateChanged(item, oldState, newState);
    }
    return true;
}

void CListCtrl::NotifyStateChanged(int item, UINT oldState, UINT newState) {
    // The record lives on the stack, so the pointer in lParam must not be kept after the call; a
    // copy goes along as the payload. The Qt signal follows the message. For item -1, which is no
    // row, lParam is 0.
    NMLISTVIEW change;
    change.hdr = NMHDR{this, static_cast<std::uintptr_t>(GetDlgCtrlID(this)), LVN_ITEMCHANGED};
    change.iItem = item;
    change.iSubItem = 0;
    change.uNewState = newState;
    change.uOldState = oldState;
    change.uChanged = LVIF_STATE;
    change.lParam = m_model->IsItem(item) ? m_model->Item(item).param : 0;
    SendToOwner(WM_NOTIFY, change.hdr.idFrom, reinterpret_cast<LPARAM>(&change), change);
    emit itemStateChanged(item, oldState, newState);
}

int CListCtrl::GetSelectedCount() const {
    int count = 0;
    for (int i = 0; i < GetItemCount(); ++i) {
        count += m_model->Item(i).selected ? 1 : 0;
    }
    return count;
}

int CListCtrl::GetNextItem(int start, UINT flags) const {
    const int count = GetItemCount();
    auto matches = [&](int i) {
        if ((flags & LVNI_SELECTED) && !m_model->Item(i).selected) {
            return false;
        }
        if ((flags & LVNI_FOCUSED) && i != m_focusItem) {
            return false;
        }
        return true;
    };
    if (flags & LVNI_ABOVE) {
        // Searches upward from the row before start. A start past the end is cut to count, so the
        // last row is looked at first.
        for (int i = std::min(start, count) - 1; i >= 0; --i) {
            if (matches(i)) {
                return i;
            }
        }
        return -1;
    }
    // start itself is left out: -1 begins at row 0, and passing the last result continues after
    // it. With both flags a row must be selected and focused; with neither, the next row matches.
    for (int i = std::max(start + 1, 0); i < count; ++i) {
        if (matches(i)) {
            return i;
        }
    }
    return -1;
}

// A position is the row index plus 1, so 0 means no row. With rows 2 and 5 selected this gives 3;
// GetNextSelectedItem then answers 2 and sets 6, and next answers 5 and sets 0.
int CListCtrl::GetFirstSelectedItemPosition() const {
    const int first = GetNextItem(-1, LVNI_SELECTED);
    return first + 1;
}

// Call it only while position is not 0. The following row is looked up before returning, so the
// caller may deselect the returned row without losing its place.
int CListCtrl::GetNextSelectedItem(int& position) const {
    const int item = position - 1;
    position = GetNextItem(item, LVNI_SELECTED) + 1;
    return item;
}

int CListCtrl::SetSelectionMark(int item) {
    const int previous = m_selectionMark;
    m_selectionMark = m_model->IsItem(item) ? item : -1;
    return previous;
}

// An item that does not exist, such as -1, clears the whole selection. The focus is left alone.
void CListCtrl::SelectOnly(int item) {
    for (int i = 0; i < GetItemCount(); ++i) {
        if (i != item && m_model->Item(i).selected) {
            ChangeState(i, 0, LVIS_SELECTED, true);
        }
    }
    if (m_model->IsItem(item)) {
        ChangeState(item, LVIS_SELECTED, LVIS_SELECTED, true);
    }
}

// The ends may come in either order and both are included: 7 and 4 select rows 4 to 7. Ends beyond
// the list do no harm, as the loop visits only existing rows.
void CListCtrl::SelectRange(int from, int to, bool keepOthers) {
    if (from > to) {
        std::swap(from, to);
    }
    for (int i = 0; i < GetItemCount(); ++i) {
        const bool inside = i >= from && i <= to;
        if (inside) {
            ChangeState(i, LVIS_SELECTED, LVIS_SELECTED, true);
        } else if (!keepOthers && m_model->Item(i).selected) {
            ChangeState(i, 0, LVIS_SELECTED, true);
        }
    }
}

void CListCtrl::SetFocusItem(int item, bool notify) {
    if (m_model->IsItem(item)) {
        ChangeState(item, LVIS_FOCUSED, LVIS_FOCUSED, notify);
    }
}

// --- Geometry -------------------------------------------------------------------------------

CRect CListCtrl::GetClientRect() const {
    const QRect r = contentsRect();
    return CRect(0, 0, r.width(), r.height());
}

int CListCtrl::GetHeaderHeight() const {
    if (m_header == nullptr || m_header->isHidden()) {
        return 0;
    }
    // The viewport starts right below the header, so its distance from the top of the contents is
    // the header's height as last laid out: viewport y 25 and contents y 1 give 24.
    return viewport()->y() - contentsRect().y();
}

QPoint CListCtrl::ClientToWidget(CPoint point) const {
    return contentsRect().topLeft() + QPoint(point.x, point.y);
}

CPoint CListCtrl::WidgetToClient(QPoint point) const {
    const QPoint p = point - contentsRect().topLeft();
    return CPoint(p.x(), p.y());
}

int CListCtrl::ColumnLeft(int column) const {
    return m_header->sectionPosition(column) - horizontalOffset();
}

// The scroll bar counts rows, not pixels. With a header of 24, rows of 20 and a scroll value of 3,
// row 5 starts at 24 + 100 - 60 = 64.
int CListCtrl::ItemTop(int item) const {
    return GetHeaderHeight() + item * m_itemHeight - verticalScrollBar()->value() * m_itemHeight;
}

int CListCtrl::TotalColumnWidth() const {
    return m_header->length();
}

bool CListCtrl::GetItemRect(int item, CRect* rect, int code) const {
    if (rect == nullptr || !m_model->IsItem(item)) {
        return false;
    }
    const int top = ItemTop(item);
    const int bottom = top + m_itemHeight;
    const int left = -horizontalOffset();
    const CRect bounds(left, top, left + TotalColumnWidth(), bottom);
    CRect column0(left, top, left, bottom);
    if (m_model->ColumnCount() > 0) {
        const int x = ColumnLeft(0);
        column0 = CRect(x, top, x + m_header->sectionSize(0), bottom);
    }
    const int iconWidth = m_smallImages != nullptr ? m_smallImages->GetImageSize().cx : 0;
    // The icon is cut at the column's right edge. With a 16 pixel image in a column 10 wide the
    // icon takes all 10 and the label is empty.
    const CRect icon(column0.left, top, std::min(column0.left + iconWidth, column0.right), bottom);
    switch (code) {
    case LVIR_BOUNDS:
        *rect = bounds;
        return true;
    case LVIR_ICON:
        *rect = icon;
        return true;
    case LVIR_LABEL:
        *rect = CRect(icon.right, top, column0.right, bottom);
        return true;
    case LVIR_SELECTBOUNDS:
        *rect = (m_exStyle & LVS_EX_FULLROWSELECT) ? bounds : column0;
        return true;
    default:
        return false;
    }
}

bool CListCtrl::GetSubItemRect(int item, int subItem, int code, CRect& rect) const {
    if (!m_model->IsItem(item)) {
        return false;
    }
    if (subItem == 0) {
        return GetItemRect(item, &rect, code);
    }
    if (!m_model->IsColumn(subItem)) {
        return false;
    }
    const int top = ItemTop(item);
    const int left = ColumnLeft(subItem);
    rect = CRect(left, top, left + m_header->sectionSize(subItem), top + m_itemHeight);
    // Images belong to column 0, so the icon part of another column is an empty rectangle at its
    // left edge.
    if (code == LVIR_ICON) {
        rect.right = rect.left;
    }
    return code >= LVIR_BOUNDS && code <= LVIR_SELECTBOUNDS;
}

int CListCtrl::HitTest(CPoint point, UINT* flags) const {
    LVHITTESTINFO info;
    info.pt = point;
    const int item = HitTest(&info);
    if (flags != nullptr) {
        *flags = info.flags;
    }
    return item;
}

int CListCtrl::HitTest(LVHITTESTINFO* info) const {
    if (info == nullptr) {
        return -1;
    }
    info->iItem = -1;
    info->iSubItem = 0;
    const CRect client = GetClientRect();
    const CPoint p = info->pt;
    info->flags = 0;
    if (p.y < GetHeaderHeight()) {
        info->flags |= LVHT_ABOVE;
    }
    if (p.y >= client.bottom) {
        info->flags |= LVHT_BELOW;
    }
    if (p.x < 0) {
        info->flags |= LVHT_TOLEFT;
    }
    if (p.x >= client.right) {
        info->flags |= LVHT_TORIGHT;
    }
    if (info->flags != 0) {
        return -1;
    }
    const int row = (p.y - ItemTop(0)) / std::max(1, m_itemHeight);
    // The first test is needed because integer division rounds toward zero: a point 5 pixels above
    // row 0 would also give row 0.
    if (p.y < ItemTop(0) || row >= GetItemCount()) {
        info->flags = LVHT_NOWHERE;
        return -1;
    }
    CRect icon, label, bounds;
    GetItemRect(row, &icon, LVIR_ICON);
    GetItemRect(row, &label, LVIR_LABEL);
    GetItemRect(row, &bounds, LVIR_BOUNDS);
    // Without full row selection only the icon and label of column 0 count as the item, and a
    // point in another column is LVHT_NOWHERE. With it, the rest of the row counts as label.
    if (icon.PtInRect(p)) {
        info->flags = LVHT_ONITEMICON;
    } else if (label.PtInRect(p)) {
        info->flags = LVHT_ONITEMLABEL;
    } else if ((m_exStyle & LVS_EX_FULLROWSELECT) && bounds.PtInRect(p)) {
        info->flags = LVHT_ONITEMLABEL;
    } else {
        info->flags = LVHT_NOWHERE;
        return -1;
    }
    info->iItem = row;
    return row;
}

int CListCtrl::SubItemHitTest(LVHITTESTINFO* info) const {
    if (info == nullptr) {
        return -1;
    }
    info->iItem = -1;
    info->iSubItem = -1;
    info->flags = LVHT_NOWHERE;
    const CPoint p = info->pt;
    const CRect client = GetClientRect();
    if (p.y < GetHeaderHeight() || p.y >= client.bottom || p.x < 0 || p.x >= client.right) {
        return -1;
    }
    if (p.y < ItemTop(0)) {
        return -1;
    }
    const int row = (p.y - ItemTop(0)) / std::max(1, m_itemHeight);
    if (row >= GetItemCount()) {
        return -1;
    }
    // Finds the cell under the point in whichever column, whatever the extended style. iSubItem
    // gets the column's index, not its shown position, and a point right of the last column hits
    // nothing.
    for (int order = 0; order < m_header->count(); ++order) {
        const int column = m_header->logicalIndex(order);
        const int left = ColumnLeft(column);
        if (p.x >= left && p.x < left + m_header->sectionSize(column)) {
            info->iItem = row;
            info->iSubItem = column;
            CRect icon;
            GetItemRect(row, &icon, LVIR_ICON);
            info->flags = column == 0 && icon.PtInRect(p) ? LVHT_ONITEMICON : LVHT_ONITEMLABEL;
            return row;
        }
    }
    return -1;
}

int CListCtrl::GetTopIndex() const {
    return verticalScrollBar()->value();
}

int CListCtrl::GetCountPerPage() const {
    return std::max(0, viewport()->height() / std::max(1, m_itemHeight));
}

bool CListCtrl::EnsureVisible(int item, bool partialOk) {
    if (!m_model->IsItem(item)) {
        return false;
    }
    QScrollBar* bar = verticalScrollBar();
    const int top = bar->value();
    const int page = std::max(1, GetCountPerPage());
    // Row top + page is the one cut by the lower edge, and it shows only when the height is not a
    // whole number of rows. partialOk lets it count as visible.
    const bool partlyShown =
        partialOk && item == top + page && viewport()->height() % std::max(1, m_itemHeight) != 0;
    if (item < top) {
        bar->setValue(item);
    } else if (item >= top + page && !partlyShown) {
        // Scrolls just far enough to make the item the last whole row: item 30 with 10 rows per
        // page gives top row 21.
        bar->setValue(item - page + 1);
    }
    return true;
}

bool CListCtrl::Scroll(CSize size) {
    if (size.cx != 0) {
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + size.cx);
    }
    if (size.cy != 0) {
        // cy is in pixels but the scroll bar counts rows: 50 pixels at 20 per row scroll 2 rows,
        // and less than one row scrolls nothing.
        verticalScrollBar()->setValue(verticalScrollBar()->value() +
                                      size.cy / std::max(1, m_itemHeight));
    }
    return true;
}

// --- Images and font ------------------------------------------------------------------------

CImageList* CListCtrl::SetImageList(CImageList* imageList, int kind) {
    CImageList** slot = kind == LVSIL_STATE ? &m_stateImages : &m_smallImages;
    if (kind != LVSIL_SMALL && kind != LVSIL_STATE) {
        return nullptr;
    }
    CImageList* previous = *slot;
    *slot = imageList;
    // The small images help decide the row height, so a new image list may change it.
    UpdateItemHeight();
    ::InvalidateRect(viewport(), nullptr, true);
    return previous;
}

CImageList* CListCtrl::GetImageList(int kind) const {
    if (kind == LVSIL_SMALL) {
        return m_smallImages;
    }
    if (kind == LVSIL_STATE) {
        return m_stateImages;
    }
    return nullptr;
}

void CListCtrl::SetFont(const CFont* font, bool redraw) {
    if (font == nullptr || font->GetSafeHandle() == nullptr) {
        return;
    }
    // Compares the font descriptions, not the objects, so setting an equal font again costs no
    // repaint.
    if (const CFont* current = platform::GetWindowFont(this)) {
        LOGFONT a, b;
        current->GetLogFont(&a);
        font->GetLogFont(&b);
        if (a == b) {
            return;
        }
    }
    platform::SetWindowFont(this, font, redraw);
    // The header is a widget of its own and needs the font separately. The row height comes last
    // because it is measured from the font just set.
    platform::SetWindowFont(m_header, font, redraw);
    UpdateItemHeight();
}

CFont CListCtrl::GetFont() const {
    return platform::WindowFontOrDefault(this);
}

void CListCtrl::SetItemHeight(int height) {
    // 0 or a negative height goes back to the height derived from font and images.
    m_fixedItemHeight = std::max(0, height);
    UpdateItemHeight();
    updateGeometries();
}

// Takes the font height plus 4 or the image height plus 1, whichever is greater, unless a fixed
// height overrides both. A font 15 high with images 24 high gives max(19, 25) = 25.
void CListCtrl::UpdateItemHeight() {
    int height = QFontMetrics(font()).height() + 4;
    if (m_smallImages != nullptr) {
        height = std::max(height, m_smallImages->GetImageSize().cy + 1);
    }
    if (m_fixedItemHeight > 0) {
        height = m_fixedItemHeight;
    }
    // The vertical header's size is checked too, because Qt places rows by it while the geometry
    // here uses m_itemHeight, and the two must agree.
    if (height == m_itemHeight && verticalHeader()->defaultSectionSize() == height) {
        return;
    }
    m_itemHeight = height;
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
    ::InvalidateRect(viewport(), nullptr, true);
}

// --- Painting -------------------------------------------------------------------------------

bool CListCtrl::RedrawItems(int first, int last) {
    if (first > last || !m_model->IsItem(first)) {
        return false;
    }
    last = std::min(last, GetItemCount() - 1);
    CRect a, b;
    GetItemRect(first, &a, LVIR_BOUNDS);
    GetItemRect(last, &b, LVIR_BOUNDS);
    // Spans the client width, so the space right of the last column is repainted too.
    CRect area(0, a.top, GetClientRect().right, b.bottom);
    InvalidateRect(&area, true);
    return true;
}

bool CListCtrl::Update(int item) {
    return RedrawItems(item, item);
}

void CListCtrl::InvalidateRect(const CRect* rect, bool erase) {
    if (rect == nullptr) {
        ::InvalidateRect(viewport(), nullptr, erase);
        return;
    }
    CRect inViewport = *rect;
    // Client coordinates start above the header, the viewport's below it: with a header of 24,
    // client y 64 is viewport y 40. Parts outside the viewport are cut off, and a rectangle wholly
    // outside repaints nothing.
    inViewport.OffsetRect(0, -GetHeaderHeight());
    const CRect shown(0, 0, viewport()->width(), viewport()->height());
    CRect visible;
    if (visible.IntersectRect(inViewport, shown)) {
        ::InvalidateRect(viewport(), &visible, erase);
    }
}

void CListCtrl::UpdateWindow() {
    ::UpdateWindow(viewport());
}

// --- Owner ----------------------------------------------------------------------------------

void CListCtrl::SetOwner(QWidget* owner) {
    platform::SetOwnerWindow(this, owner);
}

QWidget* CListCtrl::GetOwner() const {
    return platform::GetOwnerWindow(this);
}

QWidget* CListCtrl::GetNotifyTarget() const {
    return platform::GetParentOrOwner(this);
}

LRESULT CListCtrl::SendToOwner(UINT message, WPARAM wParam, LPARAM lParam, std::any payload) {
    return platform::SendToParentOrOwner(this, message, wParam, lParam, std::move(payload));
}
