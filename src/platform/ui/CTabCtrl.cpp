/*
 * Lays out, paints and drives tabs in one or more rows beside a display area. Items, style, font
 * and images feed ComputeLayout, and CurrentLayout caches its result until a change or a new size
 * makes it stale; painting and hit testing read that cache, so they agree. A click or arrow key
 * goes through SelectByUser, which asks with TCN_SELCHANGING, calls SetCurSel and reports
 * TCN_SELCHANGE; calling SetCurSel directly notifies nobody. m_curSel and m_hotItem are item
 * indexes with -1 for none, so inserting and deleting must correct them.
 */
#include "platform/ui/CTabCtrl.h"

#include "platform/gdi/CImageList.h"
#include "platform/gdi/SystemLook.h"
#include "platform/ui/CPaintDC.h"
#include "platform/ui/WindowFont.h"
#include "platform/ui/WindowRelations.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>

#include <algorithm>

namespace {

// Space around a tab's text and image, and the margin of the rows.
constexpr int kPadX = 6;
constexpr int kPadY = 3;
constexpr int kRowMargin = 2;
// The frame around the display area.
constexpr int kFrame = 2;
// How much larger the selected tab is drawn.
constexpr int kSelectedGrow = 2;

CRect ClientRect(const QWidget* w) {
    return CRect(0, 0, w->width(), w->height());
}

// The items in order, in rows no wider than available; without multiLine one row holds all.
std::vector<std::vector<int>> WrapTabRows(const std::vector<int>& widths, int available,
                                          bool multiLine) {
    // There is one row even without items, so the row count is at least 1 and can be divided by in
    // ComputeLayout.
    std::vector<std::vector<int>> rows(1);
    int x = 0;
    for (int i = 0; i < static_cast<int>(widths.size()); ++i) {
        const int w = widths[static_cast<size_t>(i)];
        // The test x > 0 keeps an item wider than the space from leaving an empty row before it.
        // Widths 60, 50 and 40 in 100 pixels give the rows {0} and {1, 2}, since 60 + 50 is too
        // wide and 50 + 40 fits.
        if (multiLine && x > 0 && x + w > available) {
            rows.emplace_back();
            x = 0;
        }
        rows.back().push_back(i);
        x += w;
    }
    return rows;
}

// Each row's items widened to fill available, the spare pixels going to the last items.
void StretchTabRows(const std::vector<std::vector<int>>& rows, int available,
                    std::vector<int>& widths) {
    for (const auto& row : rows) {
        int used = 0;
        for (int i : row) {
            used += widths[static_cast<size_t>(i)];
        }
        const int extra = available - used;
        // A row that is full or too wide keeps its widths; tabs are not shrunk.
        if (extra <= 0) {
            continue;
        }
        const int n = static_cast<int>(row.size());
        // The remainder of the division goes out one pixel each from the end: 11 spare pixels over
        // 3 items add 3, 4 and 4.
        for (int k = 0; k < n; ++k) {
            widths[static_cast<size_t>(row[static_cast<size_t>(k)])] +=
                extra / n + (k >= n - extra % n ? 1 : 0);
        }
    }
}

// The last row holding the item; 0 when none does.
int TabRowOf(const std::vector<std::vector<int>>& rows, int item) {
    // Without a selection this leaves the first row next to the display area.
    int found = 0;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (std::find(rows[r].begin(), rows[r].end(), item) != rows[r].end()) {
            found = static_cast<int>(r);
        }
    }
    return found;
}

} // namespace

CTabCtrl::CTabCtrl(QWidget* parent) : QWidget(parent) {
    // Without mouse tracking, moves would arrive only while a button is held, and the hot tab
    // could not follow the pointer.
    setMouseTracking(true);
    // paintEvent fills the whole window itself, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    ApplyStyle();
}

CTabCtrl::~CTabCtrl() = default;

bool CTabCtrl::Create(UINT style, const CRect& rect, QWidget* parent, UINT id) {
    if (parent == nullptr) {
        return false;
    }
    PreCreateWindow(style);
    if (parentWidget() != parent) {
        setParent(parent);
    }
    m_style = style;
    SetDlgCtrlID(this, static_cast<int>(id));
    setGeometry(rect.left, rect.top, std::max(0, rect.Width()), std::max(0, rect.Height()));
    ApplyStyle();
    // Qt hides a widget that gets a new parent, so visibility is set after setParent.
    setVisible((style & WS_VISIBLE) != 0);
    return true;
}

void CTabCtrl::ModifyStyle(UINT remove, UINT add) {
    m_style = (m_style & ~remove) | add;
    ApplyStyle();
    // Several rows, bottom tabs and ragged rows are style bits that move the tabs.
    InvalidateLayout();
}

void CTabCtrl::ApplyStyle() {
    setFocusPolicy((m_style & TCS_FOCUSNEVER) != 0 ? Qt::NoFocus : Qt::StrongFocus);
}

int CTabCtrl::InsertItem(int index, const TCITEM& item) {
    if (index < 0) {
        return -1;
    }
    // An index past the end appends: 9 with three items becomes 3, and 3 is returned.
    index = std::min(index, GetItemCount());
    TCITEM stored;
    // A stored item counts all three fields as present; those the caller's mask leaves out keep
    // the values of a fresh TCITEM.
    stored.mask = TCIF_TEXT | TCIF_IMAGE | TCIF_PARAM;
    if (item.mask & TCIF_TEXT) {
        stored.pszText = item.pszText;
    }
    if (item.mask & TCIF_IMAGE) {
        stored.iImage = item.iImage;
    }
    if (item.mask & TCIF_PARAM) {
        stored.lParam = item.lParam;
    }
    m_items.insert(m_items.begin() + index, std::move(stored));
    // The same tab stays selected: with tab 2 selected, inserting at 1 or at 2 moves the selection
    // to 3.
    if (m_curSel >= index) {
        ++m_curSel;
    }
    // The first tab becomes the selection at once, without a notification.
    if (m_items.size() == 1) {
        m_curSel = 0;
    }
    // The old index may now mean another tab; the next mouse move finds the hot one again.
    m_hotItem = -1;
    InvalidateLayout();
    return index;
}

int CTabCtrl::InsertItem(int index, std::string_view text, int image) {
    TCITEM item;
    item.mask = TCIF_TEXT | TCIF_IMAGE;
    item.pszText = std::string(text);
    item.iImage = image;
    return InsertItem(index, item);
}

bool CTabCtrl::DeleteItem(int index) {
    if (index < 0 || index >= GetItemCount()) {
        return false;
    }
    m_items.erase(m_items.begin() + index);
    // Deleting the selected tab leaves no selection and picks no neighbour. Deleting tab 0 while
    // tab 2 is selected turns the selection into 1.
    if (m_curSel == index) {
        m_curSel = -1;
    } else if (m_curSel > index) {
        --m_curSel;
    }
    m_hotItem = -1;
    InvalidateLayout();
    return true;
}

bool CTabCtrl::DeleteAllItems() {
    m_items.clear();
    m_curSel = -1;
    m_hotItem = -1;
    InvalidateLayout();
    return true;
}

bool CTabCtrl::GetItem(int index, TCITEM* item) const {
    if (item == nullptr || index < 0 || index >= GetItemCount()) {
        return false;
    }
    const TCITEM& stored = m_items[static_cast<size_t>(index)];
    // The mask is input: the caller names the fields to be filled, and the others stay untouched.
    if (item->mask & TCIF_TEXT) {
        item->pszText = stored.pszText;
    }
    if (item->mask & TCIF_IMAGE) {
        item->iImage = stored.iImage;
    }
    if (item->mask & TCIF_PARAM) {
        item->lParam = stored.lParam;
    }
    return true;
}

bool CTabCtrl::SetItem(int index, const TCITEM& item) {
    if (index < 0 || index >= GetItemCount()) {
        return false;
    }
    TCITEM& stored = m_items[static_cast<size_t>(index)];
    // Unlike in InsertItem, fields missing from the mask keep what was stored before.
    if (item.mask & TCIF_TEXT) {
        stored.pszText = item.pszText;
    }
    if (item.mask & TCIF_IMAGE) {
        stored.iImage = item.iImage;
    }
    if (item.mask & TCIF_PARAM) {
        stored.lParam = item.lParam;
    }
    InvalidateLayout();
    return true;
}

int CTabCtrl::SetCurSel(int index) {
    // Passing -1 is allowed and clears the selection. A result of -1 means either a refused index
    // or that nothing was selected before.
    if (index < -1 || index >= GetItemCount()) {
        return -1;
    }
    const int previous = m_curSel;
    if (index != m_curSel) {
        m_curSel = index;
        // The selected row moves next to the display area.
        InvalidateLayout();
    }
    return previous;
}

CTabCtrl::SLayout CTabCtrl::ComputeLayout(int width, int height) const {
    SLayout layout;
    layout.width = width;
    layout.height = height;

    // Layout is needed outside painting too, so text is measured on a memory device context with
    // the window's font.
    CDC measure;
    measure.CreateCompatibleDC(nullptr);
    CFont font = platform::WindowFontOrDefault(this);
    measure.SelectObject(&font);
    TEXTMETRIC tm;
    measure.GetTextMetrics(&tm);
    int imageWidth = 0;
    int imageHeight = 0;
    if (m_images != nullptr) {
        const CSize s = m_images->GetImageSize();
        imageWidth = s.cx;
        imageHeight = s.cy;
    }
    // The taller of text and image decides for all tabs: text of 13 and images of 16 give 16 + 2 *
    // 3 = 22.
    layout.itemHeight = std::max(tm.tmHeight, imageHeight) + 2 * kPadY;

    const int count = GetItemCount();
    std::vector<int> widths(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TCITEM& item = m_items[static_cast<size_t>(i)];
        // Text 40 wide makes a tab of 40 + 12 = 52; an image 16 wide adds 16 + 6, giving 74. A
        // negative image index reserves no space.
        int w = measure.GetTextExtent(item.pszText).cx + 2 * kPadX;
        if (m_images != nullptr && item.iImage >= 0) {
            w += imageWidth + kPadX;
        }
        widths[static_cast<size_t>(i)] = w;
    }

    // Rows of items in order; with several rows each row is stretched to the full width.
    const int available = std::max(1, width - 2 * kRowMargin);
    const std::vector<std::vector<int>> rows =
        WrapTabRows(widths, available, (m_style & TCS_MULTILINE) != 0);
    layout.rowCount = static_cast<int>(rows.size());
    // A single row keeps its natural widths even with TCS_MULTILINE.
    if (rows.size() > 1 && (m_style & TCS_RAGGEDRIGHT) == 0) {
        StretchTabRows(rows, available, widths);
    }

    // The row of the selection comes next to the display area; the others follow in turn.
    const int selectedRow = TabRowOf(rows, m_curSel);
    const bool bottom = (m_style & TCS_BOTTOM) != 0;
    const int h = layout.itemHeight;
    const int rowsHeight = layout.rowCount * h;
    // The rectangles are indexed by item, not by row, so the order of the rows does not matter to
    // readers.
    layout.rects.resize(static_cast<size_t>(count));
    for (size_t r = 0; r < rows.size(); ++r) {
        // Position 0 is next to the display area. With three rows and row 1 selected, rows 1, 2
        // and 0 get positions 0, 1 and 2. Adding rowCount keeps the left side of % from being
        // negative.
        const int position =
            (static_cast<int>(r) - selectedRow + layout.rowCount) % layout.rowCount;
        // Both cases put position 0 against the display area. With three rows of 20 in a height of
        // 200, its top is 138 for bottom tabs; for top tabs it is 42, and the row ends at 62 where
        // the display area begins.
        const int top = bottom ? height - kRowMargin - rowsHeight + position * h
                               : kRowMargin + (layout.rowCount - 1 - position) * h;
        int left = kRowMargin;
        for (int i : rows[r]) {
            const int w = widths[static_cast<size_t>(i)];
            layout.rects[static_cast<size_t>(i)] = CRect(left, top, left + w, top + h);
            left += w;
        }
    }
    return layout;
}

const CTabCtrl::SLayout& CTabCtrl::CurrentLayout() const {
    // The size is compared as well, because Qt delays the resize event of a hidden widget and the
    // flag alone could still call an old layout valid.
    if (!m_layoutValid || m_layout.width != width() || m_layout.height != height()) {
        m_layout = ComputeLayout(width(), height());
        m_layoutValid = true;
    }
    return m_layout;
}

void CTabCtrl::InvalidateLayout() {
    m_layoutValid = false;
    update();
}

// Gives the layout rectangle without the growth of the selected tab, which DrawnRect adds for
// painting and hit testing.
bool CTabCtrl::GetItemRect(int index, CRect* rect) const {
    if (rect == nullptr || index < 0 || index >= GetItemCount()) {
        return false;
    }
    *rect = CurrentLayout().rects[static_cast<size_t>(index)];
    return true;
}

int CTabCtrl::GetRowCount() const {
    return CurrentLayout().rowCount;
}

// Grows the selected tab sideways and away from the display area: with top tabs (52, 2, 112, 24)
// becomes (50, 0, 114, 24). The row margin leaves room for this. The index is not checked, so
// callers must pass a valid one.
CRect CTabCtrl::DrawnRect(int index) const {
    CRect r = CurrentLayout().rects[static_cast<size_t>(index)];
    if (index == m_curSel) {
        if ((m_style & TCS_BOTTOM) != 0) {
            r.InflateRect(kSelectedGrow, 0, kSelectedGrow, kSelectedGrow);
        } else {
            r.InflateRect(kSelectedGrow, kSelectedGrow, kSelectedGrow, 0);
        }
    }
    return r;
}

int CTabCtrl::HitTest(TCHITTESTINFO* info) const {
    if (info == nullptr) {
        return -1;
    }
    info->flags = TCHT_NOWHERE;
    const SLayout& layout = CurrentLayout();
    // The selected tab lies over its neighbours.
    if (m_curSel >= 0 && DrawnRect(m_curSel).PtInRect(info->pt)) {
        info->flags = TCHT_ONITEM;
        return m_curSel;
    }
    for (int i = 0; i < GetItemCount(); ++i) {
        if (layout.rects[static_cast<size_t>(i)].PtInRect(info->pt)) {
            info->flags = TCHT_ONITEM;
            return i;
        }
    }
    return -1;
}

void CTabCtrl::AdjustRect(bool larger, CRect* rect) const {
    if (rect == nullptr) {
        return;
    }
    // The layout is computed for the size of the given rectangle, not taken from the cache, since
    // that rectangle need not match the window.
    const SLayout layout = ComputeLayout(rect->Width(), rect->Height());
    const int tabs = kRowMargin + layout.rowCount * layout.itemHeight;
    // The sign turns shrinking into growing. With one top row of 22, tabs is 24, and (0, 0, 300,
    // 200) shrinks to (2, 26, 298, 198); larger leads back when the row count is the same.
    const int sign = larger ? -1 : 1;
    if ((m_style & TCS_BOTTOM) != 0) {
        rect->DeflateRect(sign * kFrame, sign * kFrame, sign * kFrame, sign * (tabs + kFrame));
    } else {
        rect->DeflateRect(sign * kFrame, sign * (tabs + kFrame), sign * kFrame, sign * kFrame);
    }
}

CImageList* CTabCtrl::SetImageList(CImageList* images) {
    CImageList* previous = m_images;
    // Only the pointer is kept, so the caller must keep the list alive while it is set here.
    m_images = images;
    InvalidateLayout();
    return previous;
}

void CTabCtrl::SetFont(const CFont* font, bool redraw) {
    platform::SetWindowFont(this, font, redraw);
    // Tab widths and the row height come from the font.
    InvalidateLayout();
}

LRESULT CTabCtrl::Notify(UINT code) {
    LRESULT result = 0;
    // The control itself hears the notification first, and true from it keeps the parent from
    // being told.
    if (OnReflectNotify(code, &result)) {
        return result;
    }
    QWidget* receiver = platform::GetParentOrOwner(this);
    if (receiver == nullptr) {
        return result;
    }
    const LRESULT answer = SendNotify(receiver, this, code);
    // A nonzero result set without claiming the notification still wins over the parent's answer,
    // so a subclass can refuse a selection that the parent accepts.
    return result != 0 ? result : answer;
}

bool CTabCtrl::OnReflectNotify(UINT, LRESULT*) {
    return false;
}

void CTabCtrl::OnTrackMouse(CPoint, bool) {}

void CTabCtrl::SelectByUser(int index) {
    // The arrow keys rely on this range check, as they pass the neighbouring index unchecked.
    // Choosing the selected tab again sends nothing.
    if (index < 0 || index >= GetItemCount() || index == m_curSel) {
        return;
    }
    // A nonzero answer refuses the change, and the old tab stays selected.
    if (Notify(TCN_SELCHANGING) != 0) {
        return;
    }
    SetCurSel(index);
    Notify(TCN_SELCHANGE);
}

void CTabCtrl::SetHotItem(int index) {
    // Mouse moves within one tab end here and cause no repaint.
    if (index == m_hotItem) {
        return;
    }
    m_hotItem = index;
    // Only the plain drawing shows the hot tab, so owner-drawn tabs are not repainted; the index
    // is kept in either case.
    if ((m_style & TCS_HOTTRACK) != 0 && (m_style & TCS_OWNERDRAWFIXED) == 0) {
        update();
    }
}

void CTabCtrl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    TCHITTESTINFO info;
    info.pt = CPoint(event->position().toPoint().x(), event->position().toPoint().y());
    const int index = HitTest(&info);
    // The release handler needs to know that the press began on a tab.
    m_pressed = index >= 0;
    if (index < 0) {
        return;
    }
    if ((m_style & TCS_FOCUSNEVER) == 0) {
        setFocus(Qt::MouseFocusReason);
    }
    // The selection changes on the press; NM_CLICK follows on the release.
    SelectByUser(index);
}

void CTabCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const bool wasPressed = m_pressed;
    // The flag is cleared before notifying, so code run by the receiver does not find a press
    // still pending.
    m_pressed = false;
    // The release may come anywhere inside the control, not just on the pressed tab.
    if (wasPressed && rect().contains(event->position().toPoint())) {
        Notify(NM_CLICK);
    }
}

void CTabCtrl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    TCHITTESTINFO info;
    info.pt = CPoint(p.x(), p.y());
    SetHotItem(HitTest(&info));
    OnTrackMouse(info.pt, true);
}

void CTabCtrl::leaveEvent(QEvent* event) {
    // No move event arrives once the pointer is outside, so the hot tab must be cleared here.
    SetHotItem(-1);
    OnTrackMouse(CPoint(-1, -1), false);
    QWidget::leaveEvent(event);
}

void CTabCtrl::resizeEvent(QResizeEvent* event) {
    m_layoutValid = false;
    QWidget::resizeEvent(event);
}

void CTabCtrl::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Left:
        // Left on tab 0 asks for -1, which SelectByUser drops. Without a selection, Right picks
        // tab 0.
        SelectByUser(m_curSel - 1);
        break;
    case Qt::Key_Right:
        SelectByUser(m_curSel + 1);
        break;
    default:
        // The base class ignores other keys, so they can reach the parent.
        QWidget::keyPressEvent(event);
    }
}

void CTabCtrl::paintEvent(QPaintEvent* event) {
    CPaintDC dc(this, event);
    const SLayout& layout = CurrentLayout();
    const CRect client = ClientRect(this);
    dc.FillSolidRect(client, GetSysColor(COLOR_BTNFACE));

    // The frame of the display area.
    const int tabs = kRowMargin + layout.rowCount * layout.itemHeight;
    // The tab strip has the same height here as in AdjustRect, so the frame encloses the area that
    // function reports.
    CRect frame = client;
    if ((m_style & TCS_BOTTOM) != 0) {
        frame.bottom -= tabs;
    } else {
        frame.top += tabs;
    }
    dc.DrawEdge(&frame, EDGE_RAISED, BF_RECT | BF_SOFT);

    // The selected tab comes last because its grown rectangle overlaps its neighbours.
    for (int i = 0; i < GetItemCount(); ++i) {
        if (i != m_curSel) {
            PaintTab(dc, i);
        }
    }
    if (m_curSel >= 0) {
        PaintTab(dc, m_curSel);
    }
}

void CTabCtrl::PaintTab(CDC& dc, int index) {
    const bool selected = index == m_curSel;
    const bool bottom = (m_style & TCS_BOTTOM) != 0;
    CRect r = DrawnRect(index);
    CRect fill = r;
    // The selected tab opens into the display area: its face covers the frame line.
    if (selected) {
        if (bottom) {
            fill.top -= kFrame;
        } else {
            // With a tab ending at 24, the fill goes on to 26 and wipes the two frame rows 24 and
            // 25 beneath it.
            fill.bottom += kFrame;
        }
    }
    dc.FillSolidRect(fill, GetSysColor(COLOR_BTNFACE));

    const COLORREF light = GetSysColor(COLOR_3DHILIGHT);
    const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
    const COLORREF dark = GetSysColor(COLOR_3DDKSHADOW);
    CPen lightPen(PS_SOLID, 1, light);
    CPen shadowPen(PS_SOLID, 1, shadow);
    CPen darkPen(PS_SOLID, 1, dark);
    CPen* oldPen = dc.SelectObject(&lightPen);
    const int open = selected ? kFrame : 0; // how far the sides run into the display frame
    if (!bottom) {
        dc.MoveTo(r.left, r.bottom - 1 + open);
        dc.LineTo(r.left, r.top + 2);
        dc.LineTo(r.left + 2, r.top);
        dc.LineTo(r.right - 2, r.top);
        // Changing the pen keeps the current point, so the dark side continues from the end of the
        // light top edge. The shadow line then runs one pixel inside it.
        dc.SelectObject(&darkPen);
        dc.LineTo(r.right - 1, r.top + 1);
        dc.LineTo(r.right - 1, r.bottom + open);
        dc.SelectObject(&shadowPen);
        dc.MoveTo(r.right - 2, r.top + 1);
        dc.LineTo(r.right - 2, r.bottom + open);
    } else {
        // Bottom tabs mirror the shape: the light pen draws only the left side, and the outer edge
        // is dark with a shadow line inside.
        dc.MoveTo(r.left, r.top - open);
        dc.LineTo(r.left, r.bottom - 3);
        dc.SelectObject(&darkPen);
        dc.MoveTo(r.left + 1, r.bottom - 2);
        dc.LineTo(r.left + 2, r.bottom - 1);
        dc.LineTo(r.right - 2, r.bottom - 1);
        dc.LineTo(r.right - 1, r.bottom - 2);
        dc.LineTo(r.right - 1, r.top - 1 - open);
        dc.SelectObject(&shadowPen);
        dc.MoveTo(r.left + 2, r.bottom - 2);
        dc.LineTo(r.right - 2, r.bottom - 2);
        dc.LineTo(r.right - 2, r.top - 1 - open);
    }
    // The pens are locals, so the old one must be back in the device context before they are
    // destroyed.
    dc.SelectObject(oldPen);

    if ((m_style & TCS_OWNERDRAWFIXED) != 0) {
        DRAWITEMSTRUCT dis;
        dis.CtlType = ODT_TAB;
        dis.CtlID = static_cast<UINT>(GetDlgCtrlID(this));
        dis.itemID = static_cast<UINT>(index);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = selected ? ODS_SELECTED : 0;
        dis.hDC = &dc;
        dis.rcItem = r;
        DrawItem(&dis);
    } else {
        DRAWITEMSTRUCT dis;
        dis.itemID = static_cast<UINT>(index);
        dis.itemState = selected ? ODS_SELECTED : 0;
        dis.hDC = &dc;
        dis.rcItem = r;
        // The qualified call picks this class's drawing even when a subclass has its own DrawItem,
        // which is thus used only for owner-drawn tabs.
        CTabCtrl::DrawItem(&dis);
    }

    // The focus rectangle is drawn last so that the item's drawing cannot cover it.
    if (selected && hasFocus()) {
        CRect focus = r;
        focus.DeflateRect(3, 3);
        dc.DrawFocusRect(focus);
    }
}

void CTabCtrl::DrawItem(DRAWITEMSTRUCT* drawItem) {
    // The plain look: image and text centred, the hot tab's text in the hot-tracking colour.
    CDC* dc = drawItem->hDC;
    const int index = static_cast<int>(drawItem->itemID);
    // An index out of range draws nothing, before it is used on m_items.
    if (dc == nullptr || index < 0 || index >= GetItemCount()) {
        return;
    }
    const TCITEM& item = m_items[static_cast<size_t>(index)];
    CRect r = drawItem->rcItem;
    r.DeflateRect(kPadX, kPadY);
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const bool hot = (m_style & TCS_HOTTRACK) != 0 && index == m_hotItem;
    const COLORREF oldColour = dc->SetTextColor(GetSysColor(hot ? COLOR_HOTLIGHT : COLOR_BTNTEXT));
    if (m_images != nullptr && item.iImage >= 0) {
        const CSize s = m_images->GetImageSize();
        // The image is centred in the padded height: a tab of 22 leaves 16, so an image 10 high
        // starts 3 pixels down.
        m_images->Draw(dc, item.iImage, CPoint(r.left, r.top + (r.Height() - s.cy) / 2),
                       ILD_TRANSPARENT);
        // The text is centred in what remains after image and gap, the same space ComputeLayout
        // added to the width.
        r.left += s.cx + kPadX;
    }
    dc->DrawText(item.pszText, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // The same device context serves the next tab, so colour and mode are put back.
    dc->SetTextColor(oldColour);
    dc->SetBkMode(oldMode);
}
