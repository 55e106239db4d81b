// Mouse, keyboard, focus and tooltip handling of the report-view list, and its notifications.

#include "platform/listview/CListCtrl.h"

#include "platform/ui/CClientDC.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <type_traits>

// Turns Qt's mouse, key, focus, scroll and tooltip events into window-style handler calls, applies
// the default selection rules and notifies the owner. Mouse input comes either as Qt events or as
// window messages through event(); both routes reach the same virtual handlers, with client
// coordinates and MK_ flags. The press handlers settle the selection, mark and focus item before
// they send the click, so its receiver sees the new state. m_focusItem is where key movement
// starts, m_selectionMark the end of a Shift range that stays put. Notification structs live on
// the sender's stack, so the pointer in lParam must not be kept.
static_assert(std::is_standard_layout_v<TOOLTIPTEXT>,
              "a tooltip request is reached through its header");

// Qt reports mouse points relative to the viewport, which starts below the header, while handlers
// expect points relative to the inside of the frame. With a 1 pixel frame and a 20 pixel header
// the origin is (0, 20), so viewport point (5, 3) becomes (5, 23).
CPoint CListCtrl::ViewportToClient(QPoint point) const {
    const QPoint origin = viewport()->pos() - contentsRect().topLeft();
    return CPoint(point.x() + origin.x(), point.y() + origin.y());
}

// Qt leaves the button being released out of buttons(), so a left release arrives without
// MK_LBUTTON, while a press includes its own button.
UINT CListCtrl::KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const {
    UINT flags = 0;
    if (buttons & Qt::LeftButton) {
        flags |= MK_LBUTTON;
    }
    if (buttons & Qt::RightButton) {
        flags |= MK_RBUTTON;
    }
    if (buttons & Qt::MiddleButton) {
        flags |= MK_MBUTTON;
    }
    if (modifiers & Qt::ShiftModifier) {
        flags |= MK_SHIFT;
    }
    if (modifiers & Qt::ControlModifier) {
        flags |= MK_CONTROL;
    }
    return flags;
}

// --- Qt events to message handlers ----------------------------------------------------------

bool CListCtrl::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto* message = static_cast<CWindowMessageEvent*>(event);
        // The casts to short keep the sign of coordinates left of or above the client area: a low
        // word of 0xFFFB becomes -5, not 65531.
        const CPoint point(
            static_cast<short>(LOWORD(static_cast<std::uintptr_t>(message->lParam))),
            static_cast<short>(HIWORD(static_cast<std::uintptr_t>(message->lParam))));
        const UINT flags = static_cast<UINT>(message->wParam);
        switch (message->message) {
        case WM_LBUTTONDOWN:
            OnLButtonDown(flags, point);
            break;
        case WM_LBUTTONUP:
            OnLButtonUp(flags, point);
            break;
        case WM_LBUTTONDBLCLK:
            OnLButtonDblClk(flags, point);
            break;
        case WM_RBUTTONDOWN:
            OnRButtonDown(flags, point);
            break;
        case WM_RBUTTONUP:
            OnRButtonUp(flags, point);
            break;
        case WM_MOUSEMOVE:
            OnMouseMove(flags, point);
            break;
        case WM_SYSCOLORCHANGE:
            OnSysColorChange();
            break;
        default:
            return QTableView::event(event);
        }
        // Set only for messages dispatched above; an unlisted one goes to the base class with the
        // flag untouched.
        message->handled = true;
        return true;
    }
    return QTableView::event(event);
}

void CListCtrl::mousePressEvent(QMouseEvent* event) {
    const CPoint point = ViewportToClient(event->position().toPoint());
    const UINT flags = KeyFlags(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton) {
        OnLButtonDown(flags, point);
    } else if (event->button() == Qt::RightButton) {
        OnRButtonDown(flags, point);
    }
    event->accept();
}

void CListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    const CPoint point = ViewportToClient(event->position().toPoint());
    const UINT flags = KeyFlags(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton) {
        OnLButtonUp(flags, point);
    } else if (event->button() == Qt::RightButton) {
        OnRButtonUp(flags, point);
    }
    event->accept();
}

void CListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    const CPoint point = ViewportToClient(event->position().toPoint());
    const UINT flags = KeyFlags(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton) {
        OnLButtonDblClk(flags, point);
    } else if (event->button() == Qt::RightButton) {
        // Qt delivers the second press of a quick pair as a double click instead of a press, so a
        // right one is handled as another right press and still sends NM_RCLICK.
        OnRButtonDown(flags, point);
    }
    event->accept();
}

void CListCtrl::mouseMoveEvent(QMouseEvent* event) {
    OnMouseMove(KeyFlags(event->buttons(), event->modifiers()),
                ViewportToClient(event->position().toPoint()));
    event->accept();
}

void CListCtrl::keyPressEvent(QKeyEvent* event) {
    NMLVKEYDOWN keyDown;
    keyDown.hdr = NMHDR{this, static_cast<std::uintptr_t>(GetDlgCtrlID(this)), LVN_KEYDOWN};
    keyDown.wVKey = event->key();
    // The owner hears of the key before the list acts on it, and its answer is not used: OnKeyDown
    // runs either way.
    SendToOwner(WM_NOTIFY, keyDown.hdr.idFrom, reinterpret_cast<LPARAM>(&keyDown), keyDown);
    if (OnKeyDown(event->key(), event->modifiers())) {
        event->accept();
    } else {
        // An ignored key travels on to the parent widget, which lets dialogs see keys the list has
        // no use for.
        event->ignore();
    }
}

void CListCtrl::focusInEvent(QFocusEvent* event) {
    // Set before the handler runs, so that an override calling HasFocusState() gets the new state.
    m_hasFocus = true;
    OnSetFocus();
    // Calls QWidget's handler directly, passing over the item view's own, which may choose a
    // current index; the focus item here is m_focusItem.
    QWidget::focusInEvent(event);
    ::InvalidateRect(viewport(), nullptr, true);
}

void CListCtrl::focusOutEvent(QFocusEvent* event) {
    m_hasFocus = false;
    OnKillFocus();
    QWidget::focusOutEvent(event);
    ::InvalidateRect(viewport(), nullptr, true);
}

bool CListCtrl::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        ShowToolTip(static_cast<QHelpEvent*>(event));
        // Tooltip events end here whether or not a tip was shown, so the table view's own item
        // tooltips do not appear.
        return true;
    }
    return QTableView::viewportEvent(event);
}

void CListCtrl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // The row height follows the font unless the owner fixed it, so it is worked out again on
        // a font change.
        UpdateItemHeight();
    }
    QTableView::changeEvent(event);
}

void CListCtrl::updateGeometries() {
    // The base call comes first because it may move the viewport, whose left and right edges give
    // the header its span below.
    QTableView::updateGeometries();
    if (m_header == nullptr || m_header->isHidden()) {
        return;
    }
    const QRect contents = contentsRect();
    const QRect shown = viewport()->geometry();
    // QRect's right() and bottom() are the last pixels inside, while a CRect ends one past them,
    // hence the + 1: left 1 and width 200 give right() 200 and an area ending at 201.
    CRect area(shown.left(), contents.top(), shown.right() + 1, contents.bottom() + 1);
    WINDOWPOS place;
    HDLAYOUT layout{&area, &place};
    if (m_header->Layout(&layout)) {
        const QRect wanted(place.x, place.y, place.cx, place.cy);
        if (m_header->geometry() != wanted) {
            m_header->setGeometry(wanted);
        }
    }
}

void CListCtrl::scrollContentsBy(int dx, int dy) {
    QTableView::scrollContentsBy(dx, dy);
    // The whole viewport is painted again: the drawing layer keeps the window's pixels.
    ::InvalidateRect(viewport(), nullptr, true);
    NMLVSCROLL scroll;
    scroll.hdr = NMHDR{this, static_cast<std::uintptr_t>(GetDlgCtrlID(this)), LVN_ENDSCROLL};
    // Qt gives the movement of the contents, the notification that of the view, so the signs flip.
    // dy counts rows: three rows down at height 16 is dy -3 and is reported as 48.
    scroll.dx = -dx;
    scroll.dy = -dy * m_itemHeight;
    SendToOwner(WM_NOTIFY, scroll.hdr.idFrom, reinterpret_cast<LPARAM>(&scroll), scroll);
}

// --- Default handling -----------------------------------------------------------------------

void CListCtrl::OnLButtonDown(UINT flags, CPoint point) {
    // Focus is taken before the selection changes, and only if the focus policy accepts clicks.
    if (focusPolicy() & Qt::ClickFocus) {
        setFocus(Qt::MouseFocusReason);
    }
    const int item = HitTest(point);
    const bool control = (flags & MK_CONTROL) != 0;
    const bool shift = (flags & MK_SHIFT) != 0;
    if (item >= 0) {
        const bool selected = GetItemState(item, LVIS_SELECTED) != 0;
        // With single selection Shift has no effect, and Ctrl matters only on the selected item,
        // which it clears.
        if (m_style & LVS_SINGLESEL) {
            if (control && selected) {
                ChangeState(item, 0, LVIS_SELECTED, true);
            } else {
                SelectOnly(item);
            }
            m_selectionMark = item;
        } else if (shift) {
            // The mark stays where it is, so successive Shift clicks pivot on it: with mark 2, a
            // click on 5 selects 2 to 5 and a following one on 3 selects 2 to 3. Ctrl with Shift
            // keeps the other selected items.
            SelectRange(m_selectionMark >= 0 ? m_selectionMark : item, item, control);
            if (m_selectionMark < 0) {
                m_selectionMark = item;
            }
        } else if (control) {
            ChangeState(item, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED, true);
            m_selectionMark = item;
        } else {
            SelectOnly(item);
            m_selectionMark = item;
        }
        // Focus moves to the item even when Ctrl has just deselected it.
        SetFocusItem(item, true);
    } else if (!control && !shift) {
        SelectOnly(-1);
    }
    SendClick(NM_CLICK, flags, point);
}

void CListCtrl::OnLButtonUp(UINT, CPoint) {}

// The first press of the pair has already gone through OnLButtonDown, so with Ctrl or Shift held
// the selection stays as that press left it instead of being reduced to one item.
void CListCtrl::OnLButtonDblClk(UINT flags, CPoint point) {
    const int item = HitTest(point);
    if (item >= 0 && !(flags & (MK_CONTROL | MK_SHIFT))) {
        SelectOnly(item);
        m_selectionMark = item;
        SetFocusItem(item, true);
    }
    SendClick(NM_DBLCLK, flags, point);
}

void CListCtrl::OnRButtonDown(UINT flags, CPoint point) {
    if (focusPolicy() & Qt::ClickFocus) {
        setFocus(Qt::MouseFocusReason);
    }
    const int item = HitTest(point);
    if (item >= 0) {
        // A right click inside a multiple selection keeps it, so that a command can apply to all
        // of it; the mark moves only when the selection is replaced.
        if (!GetItemState(item, LVIS_SELECTED)) {
            SelectOnly(item);
            m_selectionMark = item;
        }
        SetFocusItem(item, true);
    } else if (!(flags & (MK_CONTROL | MK_SHIFT))) {
        SelectOnly(-1);
    }
    SendClick(NM_RCLICK, flags, point);
}

void CListCtrl::OnRButtonUp(UINT, CPoint) {}

void CListCtrl::OnMouseMove(UINT, CPoint) {}

void CListCtrl::OnSetFocus() {}

void CListCtrl::OnKillFocus() {}

void CListCtrl::OnSysColorChange() {
    ::InvalidateRect(viewport(), nullptr, true);
}

// Returns true for a navigation key even when the focus cannot move, for instance Up on the first
// item, so the key does not pass to the parent.
bool CListCtrl::OnKeyDown(int key, Qt::KeyboardModifiers modifiers) {
    const int count = GetItemCount();
    if (count == 0) {
        return false;
    }
    const int focus = m_focusItem >= 0 ? m_focusItem : 0;
    // One row less than a page keeps a row of context: with 10 rows per page, Page Down from 20
    // goes to 29. The minimum of 1 keeps the key working in a very low list.
    const int page = std::max(1, GetCountPerPage() - 1);
    int target;
    switch (key) {
    case Qt::Key_Up:
        target = focus - 1;
        break;
    case Qt::Key_Down:
        // Without a focus item the first Down lands on item 0; focus + 1 would skip it.
        target = m_focusItem >= 0 ? focus + 1 : 0;
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = count - 1;
        break;
    case Qt::Key_PageUp:
        target = focus - page;
        break;
    case Qt::Key_PageDown:
        target = focus + page;
        break;
    case Qt::Key_Space:
        if (m_focusItem < 0) {
            return true;
        }
        if ((modifiers & Qt::ControlModifier) && !(m_style & LVS_SINGLESEL)) {
            const bool selected = GetItemState(m_focusItem, LVIS_SELECTED) != 0;
            ChangeState(m_focusItem, selected ? 0 : LVIS_SELECTED, LVIS_SELECTED, true);
        } else {
            SelectOnly(m_focusItem);
        }
        m_selectionMark = m_focusItem;
        return true;
    default:
        return false;
    }
    // Targets may lie outside the list, such as -1 from Up on item 0. The early return for an
    // empty list keeps the upper bound from falling below the lower one.
    MoveFocusByKey(std::clamp(target, 0, count - 1), modifiers);
    return true;
}

void CListCtrl::MoveFocusByKey(int target, Qt::KeyboardModifiers modifiers) {
    const bool control = (modifiers & Qt::ControlModifier) != 0;
    const bool shift = (modifiers & Qt::ShiftModifier) != 0 && !(m_style & LVS_SINGLESEL);
    if (shift) {
        if (m_selectionMark < 0) {
            // The mark must be taken before SetFocusItem moves the focus: with focus 4 and no
            // mark, Shift+Down selects 4 to 5.
            m_selectionMark = m_focusItem >= 0 ? m_focusItem : target;
        }
        // Ctrl alone in a multiple-selection list takes neither branch: only the focus moves, and
        // Ctrl+Space can then toggle the item reached.
        SelectRange(m_selectionMark, target, control);
    } else if (!control || (m_style & LVS_SINGLESEL)) {
        SelectOnly(target);
        m_selectionMark = target;
    }
    SetFocusItem(target, true);
    EnsureVisible(target, false);
}

// --- Notifications --------------------------------------------------------------------------

void CListCtrl::SendClick(UINT code, UINT flags, CPoint point) {
    NMITEMACTIVATE click;
    click.hdr = NMHDR{this, static_cast<std::uintptr_t>(GetDlgCtrlID(this)), code};
    LVHITTESTINFO hit;
    hit.pt = point;
    // This test covers the whole row, while selecting uses HitTest. Without full-row select, a
    // click right of the label therefore reports the item though it did not select it.
    SubItemHitTest(&hit);
    click.iItem = hit.iItem;
    click.iSubItem = hit.iSubItem;
    click.ptAction = point;
    click.uKeyFlags = flags;
    click.lParam = GetItemData(hit.iItem);
    // Only NM_CLICK can be held back by the list; doing so also suppresses the itemClicked signal.
    if (code == NM_CLICK && OnClickNotify(&click)) {
        return;
    }
    SendToOwner(WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click), click);
    if (code == NM_CLICK) {
        emit itemClicked(click.iItem, click.iSubItem);
    }
}

void CListCtrl::OnHeaderClicked(int column) {
    NMLISTVIEW columnClick;
    columnClick.hdr = NMHDR{this, static_cast<std::uintptr_t>(GetDlgCtrlID(this)), LVN_COLUMNCLICK};
    columnClick.iSubItem = column;
    // A true answer stops both the owner's notification and the columnClicked signal.
    if (OnColumnClickNotify(&columnClick)) {
        return;
    }
    SendToOwner(WM_NOTIFY, columnClick.hdr.idFrom, reinterpret_cast<LPARAM>(&columnClick),
                columnClick);
    emit columnClicked(column);
}

bool CListCtrl::OnClickNotify(NMITEMACTIVATE*) {
    return false;
}

bool CListCtrl::OnColumnClickNotify(NMLISTVIEW*) {
    return false;
}

bool CListCtrl::OnToolTipNeedText(NMHDR*, LRESULT*) {
    return false;
}

void CListCtrl::ShowToolTip(QHelpEvent* event) {
    TOOLTIPTEXT request;
    request.hdr = NMHDR{nullptr, 0, TTN_NEEDTEXT};
    request.pt = ViewportToClient(event->pos());
    LRESULT result = 0;
    // An answer with an empty text counts as no answer and hides a tip still showing.
    if (!OnToolTipNeedText(&request.hdr, &result) || request.text.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return;
    }
    // The tip stays while the mouse is over the same cell.
    LVHITTESTINFO hit;
    hit.pt = request.pt;
    QRect area(event->pos(), QSize(1, 1));
    CRect cell;
    if (SubItemHitTest(&hit) >= 0 && GetSubItemRect(hit.iItem, hit.iSubItem, LVIR_BOUNDS, cell)) {
        // Sub-item 0's bounds are the whole row, so the area is cut at column 1's left edge;
        // otherwise the tip would stay while the mouse crosses the other cells.
        if (hit.iSubItem == 0 && GetColumnCount() > 1) {
            cell.right = ColumnLeft(1);
        }
        // The cell is in client coordinates but showText wants the viewport's, so the header
        // offset added by ViewportToClient comes off again: with a 20 pixel header, top 52 becomes
        // 32.
        const int dy = viewport()->pos().y() - contentsRect().y();
        area = QRect(cell.left, cell.top - dy, cell.Width(), cell.Height());
    }
    QToolTip::showText(event->globalPos(), request.text, viewport(), area);
}
