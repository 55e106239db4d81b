// Painting of the report-view list: the custom-draw steps and the default drawing of a cell.

#include "platform/listview/CListCtrl.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CImageList.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/SystemLook.h"
#include "platform/ui/CPaintDC.h"

#include <QPaintEvent>

#include <algorithm>

namespace {

// Room left and right of a cell's text.
constexpr int kLabelMargin = 6;

// The mask drops the other format bits before the comparison, and a value that is neither right
// nor centre counts as left.
UINT AlignmentFormat(int columnFormat) {
    switch (columnFormat & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT:
        return DT_RIGHT;
    case LVCFMT_CENTER:
        return DT_CENTER;
    default:
        return DT_LEFT;
    }
}

} // namespace

void CListCtrl::paintEvent(QPaintEvent* event) {
    CPaintDC dc(viewport(), event);
    // Logical coordinates are client coordinates: the viewport starts below the header.
    dc.SetViewportOrg(0, -GetHeaderHeight());
    OnPaint(&dc);
}

void CListCtrl::OnPaint(CDC* dc) {
    CFont font = GetFont();
    dc->SelectObject(&font);
    CRect clip;
    dc->GetClipBox(&clip);
    dc->FillSolidRect(clip, GetSysColor(COLOR_WINDOW));
    DrawItems(dc, clip);
}

// Fills what the rows leave free, as two rectangles that do not overlap: the strip below the last
// row over the whole clip width, and the strip right of the last column, cut off at itemsBottom.
// Either is skipped when it comes out empty, for example when the rows reach past the clip.
void CListCtrl::DrawDefaultBackground(CDC* dc, const CRect& clip) {
    const COLORREF window = GetSysColor(COLOR_WINDOW);
    const int itemsBottom = ItemTop(GetItemCount());
    const int columnsRight = -horizontalOffset() + TotalColumnWidth();
    CRect below(clip.left, std::max(clip.top, itemsBottom), clip.right, clip.bottom);
    if (!below.IsRectEmpty()) {
        dc->FillSolidRect(below, window);
    }
    CRect right(std::max(clip.left, columnsRight), clip.top, clip.right,
                std::min(clip.bottom, itemsBottom));
    if (!right.IsRectEmpty()) {
        dc->FillSolidRect(right, window);
    }
}

// Runs the custom-draw protocol from the top: the answer to the prepaint stage decides whether
// rows are drawn at all and, passed on as paint, whether DrawItem asks the hook about each row.
// One draw record serves the whole pass.
void CListCtrl::DrawItems(CDC* dc, const CRect& clip) {
    if (dc == nullptr) {
        return;
    }
    NMLVCUSTOMDRAW draw;
    draw.nmcd.hdr = NMHDR{this, static_cast<std::uintptr_t>(GetDlgCtrlID(this)), NM_CUSTOMDRAW};
    draw.nmcd.hdc = dc;
    draw.nmcd.dwDrawStage = CDDS_PREPAINT;
    draw.nmcd.rc = GetClientRect();
    const LRESULT paint = OnCustomDraw(&draw);
    if (paint & CDRF_SKIPDEFAULT) {
        return;
    }

    const int count = GetItemCount();
    // Also keeps the divisions below from dividing by zero.
    if (count == 0 || m_itemHeight <= 0) {
        return;
    }
    const int top = ItemTop(0);
    // Only rows touching the clip are drawn. With top 20, height 16 and a clip from 60 to 100,
    // first is 40 / 16 = 2 and last is 79 / 16 = 4. The bottom edge is exclusive, hence the - 1:
    // row 5 starts at 100 and stays out.
    const int first = std::max(0, (clip.top - top) / m_itemHeight);
    const int last = std::min(count - 1, (clip.bottom - 1 - top) / m_itemHeight);
    for (int item = first; item <= last; ++item) {
        DrawItem(draw, paint, item, clip);
    }
}

// The focus bit follows m_focusItem alone, whether or not the list has the keyboard focus; the
// focus rectangle in DrawItem needs both.
UINT CListCtrl::ItemDrawState(int item) const {
    return (m_model->Item(item).selected ? CDIS_SELECTED : 0) |
           (item == m_focusItem ? CDIS_FOCUS : 0);
}

void CListCtrl::DrawItem(NMLVCUSTOMDRAW& draw, LRESULT paint, int item, const CRect& clip) {
    CRect bounds;
    GetItemRect(item, &bounds, LVIR_BOUNDS);
    COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF back = GetSysColor(COLOR_WINDOW);
    // Stays at the default when the hook did not ask for item stages, so DrawSubItem sends no
    // sub-item stages either.
    LRESULT itemResult = CDRF_DODEFAULT;
    if (paint & CDRF_NOTIFYITEMDRAW) {
        draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
        draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(item);
        draw.nmcd.uItemState = ItemDrawState(item);
        draw.nmcd.lItemlParam = m_model->Item(item).param;
        draw.nmcd.rc = bounds;
        draw.iSubItem = 0;
        // Set afresh for each row, because the shared record still holds the colours left by the
        // row before.
        draw.clrText = text;
        draw.clrTextBk = back;
        itemResult = OnCustomDraw(&draw);
        // Skipping the row leaves out its cells and its focus rectangle too.
        if (itemResult & CDRF_SKIPDEFAULT) {
            return;
        }
        text = draw.clrText;
        back = draw.clrTextBk;
    }
    // Walks the columns in their order on screen and maps each to its logical index, which is what
    // the model and the hook are given.
    for (int order = 0; order < m_header->count(); ++order) {
        const int column = m_header->logicalIndex(order);
        const int left = ColumnLeft(column);
        const CRect cell(left, bounds.top, left + m_header->sectionSize(column), bounds.bottom);
        // A column of zero width gives an empty rectangle and is passed over like one outside the
        // clip.
        if (cell.right <= clip.left || cell.left >= clip.right || cell.IsRectEmpty()) {
            continue;
        }
        DrawSubItem(draw, itemResult, item, column, cell, text, back);
    }
    // Drawn after the cells, whose background fill would cover it.
    if (item == m_focusItem && m_hasFocus) {
        CRect focus;
        GetItemRect(item, &focus, LVIR_SELECTBOUNDS);
        draw.nmcd.hdc->DrawFocusRect(focus);
    }
}

// The selection colours go in before the hook is called, so the hook sees them and has the last
// word. text and back are copies, so a change made for one cell does not reach the next.
void CListCtrl::DrawSubItem(NMLVCUSTOMDRAW& draw, LRESULT itemResult, int item, int column,
                            const CRect& cell, COLORREF text, COLORREF back) {
    ApplySelectionColours(item, column, text, back);
    // This flag has the same value as CDRF_NOTIFYITEMDRAW; what sets them apart is the stage
    // answered, so the item stage's answer is tested here, not the prepaint one.
    if (itemResult & CDRF_NOTIFYSUBITEMDRAW) {
        draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
        draw.nmcd.dwItemSpec = static_cast<DWORD_PTR>(item);
        draw.nmcd.uItemState = ItemDrawState(item);
        draw.nmcd.rc = cell;
        draw.iSubItem = column;
        draw.clrText = text;
        draw.clrTextBk = back;
        if (OnCustomDraw(&draw) & CDRF_SKIPDEFAULT) {
            return;
        }
        text = draw.clrText;
        back = draw.clrTextBk;
    }
    DrawDefaultSubItem(draw.nmcd.hdc, item, column, cell, text, back);
}

// Without full-row selection only column 0 shows the selection. A selected cell gets the highlight
// colours while the list has the focus, the grey ones without it under LVS_SHOWSELALWAYS, and
// otherwise keeps the colours passed in.
void CListCtrl::ApplySelectionColours(int item, int column, COLORREF& text, COLORREF& back) const {
    const bool fullRow = (m_exStyle & LVS_EX_FULLROWSELECT) != 0;
    if (!m_model->Item(item).selected || !(fullRow || column == 0)) {
        return;
    }
    if (m_hasFocus) {
        text = GetSysColor(COLOR_HIGHLIGHTTEXT);
        back = GetSysColor(COLOR_HIGHLIGHT);
    } else if (m_style & LVS_SHOWSELALWAYS) {
        text = GetSysColor(COLOR_WINDOWTEXT);
        back = GetSysColor(COLOR_BTNFACE);
    }
}

void CListCtrl::DrawDefaultSubItem(CDC* dc, int item, int subItem, const CRect& rect, COLORREF text,
                                   COLORREF back) {
    CRect r = rect;
    dc->FillSolidRect(r, back);
    if ((m_exStyle & LVS_EX_GRIDLINES) != 0) {
        // The cell's bottom and right edges, so that neighbouring cells share one line.
        CPen pen(PS_SOLID, 1, ::GetSysColor(COLOR_BTNFACE));
        CPen* previous = dc->SelectObject(&pen);
        dc->MoveTo(r.left, r.bottom - 1);
        dc->LineTo(r.right - 1, r.bottom - 1);
        // A GDI line leaves out its end point, so aiming at r.top - 1 still paints the pixel at
        // r.top.
        dc->LineTo(r.right - 1, r.top - 1);
        // The pen is local to this block, so the earlier one goes back in before it is destroyed.
        if (previous != nullptr) {
            dc->SelectObject(previous);
        }
    }
    const platform::listview::SListItem& entry = m_model->Item(item);
    if (subItem == 0 && m_smallImages != nullptr && entry.image >= 0) {
        const CSize size = m_smallImages->GetImageSize();
        // The clip keeps an image wider or taller than the cell from spilling into its neighbours;
        // restoring the saved state lifts it again before the text.
        const int saved = dc->SaveDC();
        dc->IntersectClipRect(r);
        m_smallImages->Draw(dc, entry.image, CPoint(r.left, r.top + (r.Height() - size.cy) / 2),
                            ILD_TRANSPARENT);
        dc->RestoreDC(saved);
        // Text starts after the image: with the cell's left at 10 and an image 16 wide, r.left
        // becomes 26, and the margin of 2 below makes it 28.
        r.left += size.cx;
    }
    const QString& label = entry.Text(subItem);
    if (label.isEmpty()) {
        return;
    }
    r.DeflateRect(subItem == 0 ? 2 : kLabelMargin, 0);
    dc->SetTextColor(text);
    dc->SetBkMode(TRANSPARENT);
    dc->DrawText(label, &r,
                 DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS |
                     AlignmentFormat(GetColumnFormat(subItem)));
}

// The default answer carries no notify bits, so rows are drawn without further calls. A hook that
// wants to colour cells has to answer CDRF_NOTIFYITEMDRAW at the prepaint stage and
// CDRF_NOTIFYSUBITEMDRAW at the item stage.
LRESULT CListCtrl::OnCustomDraw(NMLVCUSTOMDRAW*) {
    return CDRF_DODEFAULT;
}
