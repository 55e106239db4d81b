// Drawing of the measures list: caption rows, and the cells of the channel rows, the merged
// ones once over their group.

#include "panels/CXListCtrlMisure.h"

#include "panels/CXListCtrlMisureRecord.h"
#include "panels/MeasureFlags.h"
#include "panels/PanelListStyle.h"
#include "platform/FontRecord.h"
#include "platform/NumberText.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/SystemLook.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"

#include <algorithm>
#include <array>

namespace {

using panels::kBlack;
using panels::kCaptionBand;
using panels::kWhite;
constexpr COLORREF kBelowMinimum = RGB(0, 255, 255);
constexpr COLORREF kAboveMaximum = RGB(255, 0, 0);
constexpr COLORREF kNotAvailable = RGB(200, 200, 200);
using panels::kCentred;
// The symbol of a flag cell keeps this far from the cell's edges.
constexpr int kSymbolMargin = 5;

// Columns drawn once over all rows of a measure's group.
bool IsMergedColumn(int column) {
    return (column >= 1 && column <= 4) || column == 7 || column >= panels::kFirstFlagColumn;
}

// The pen and the brush share one colour, so the outline merges with the fill. The disc goes
// straight to Ellipse; the other symbols only choose three corners for the one Polygon call below.
// With inner from (0, 0) to (20, 10), TriangleUp gets (10, 0), (0, 10) and (20, 10).
void DrawSymbol(CDC& dc, panels::FlagSymbol symbol, const CRect& inner, COLORREF colour) {
    CPen pen(PS_SOLID, 1, colour);
    CBrush brush(colour);
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    const int l = inner.left;
    const int t = inner.top;
    const int r = inner.right;
    const int b = inner.bottom;
    const int w = r - l;
    // The third corner of a wedge lies a quarter of the width in from one side. In a box 20 wide
    // and 10 high q is 5, so WedgeDownLeft has the corners (0, 0), (20, 10) and (5, 10).
    const int q = w / 4;
    using panels::FlagSymbol;
    std::array<CPoint, 3> points{};
    switch (symbol) {
    case FlagSymbol::Disc:
        (void)dc.Ellipse(inner);
        break;
    case FlagSymbol::TriangleUp:
        points = {CPoint(l + w / 2, t), CPoint(l, b), CPoint(r, b)};
        break;
    case FlagSymbol::TriangleDown:
        points = {CPoint(l + w / 2, b), CPoint(l, t), CPoint(r, t)};
        break;
    case FlagSymbol::WedgeDownLeft:
        points = {CPoint(l, t), CPoint(r, b), CPoint(l + q, b)};
        break;
    case FlagSymbol::WedgeDownRight:
        points = {CPoint(r, t), CPoint(l, b), CPoint(r - q, b)};
        break;
    case FlagSymbol::WedgeUpLeft:
        points = {CPoint(r, t), CPoint(l, b), CPoint(l + q, t)};
        break;
    case FlagSymbol::WedgeUpRight:
        points = {CPoint(l, t), CPoint(r, b), CPoint(r - q, t)};
        break;
    }
    // The disc is already drawn at this point and its points are still all (0, 0), so it must not
    // reach the polygon.
    if (symbol != FlagSymbol::Disc) {
        (void)dc.Polygon(points.data(), static_cast<int>(points.size()));
    }
    // Both old objects go back before pen and brush are destroyed at the end of the function,
    // because a GDI object must not be deleted while a device context still has it selected.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

} // namespace

void CXListCtrlMisure::OnPaint(CDC* dc) {
    if (m_characterSet != SHIFTJIS_CHARSET) {
        CListCtrl::OnPaint(dc);
        return;
    }
    // The Japanese texts need a font of their character set, made for this paint alone.
    CFont japanese;
    if (!japanese.CreateFont(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, "")) {
        CListCtrl::OnPaint(dc);
        return;
    }
    CRect clip;
    dc->GetClipBox(&clip);
    // The base class does not paint on this path, so the background has to be cleared here before
    // the items are drawn.
    dc->FillSolidRect(clip, GetSysColor(COLOR_WINDOW));
    CFont* old = dc->SelectObject(&japanese);
    DrawItems(dc, clip);
    dc->SelectObject(old);
}

LRESULT CXListCtrlMisure::OnCustomDraw(NMLVCUSTOMDRAW* draw) {
    const DWORD stage = draw->nmcd.dwDrawStage;
    if (stage == CDDS_PREPAINT) {
        // Every paint starts with no merged cell drawn. Without this reset the marks of the
        // previous paint would make continuation rows skip their merged cells, even when the row
        // that drew them last time is not painted now.
        for (int row = 0; row < GetItemCount(); ++row) {
            if (RIGA* record = Record(row)) {
                record->drawn = false;
            }
        }
        return CDRF_NOTIFYITEMDRAW;
    }
    RIGA* record = Record(static_cast<int>(draw->nmcd.dwItemSpec));
    if (record == nullptr) {
        return CDRF_DODEFAULT;
    }
    CDC& dc = *draw->nmcd.hdc;
    if (stage == CDDS_ITEMPREPAINT) {
        // The later rows are marked before this row's own cells are drawn, and DrawCell reads the
        // mark only on continuation rows. If the first row of a group of three is not painted, the
        // second row finds its mark clear, draws the merged cells over the two rows left and marks
        // the third.
        for (RIGA* next : record->following) {
            next->drawn = true;
        }
        if (record->kind == RowKind::Caption) {
            CRect band = draw->nmcd.rc;
            // The band runs to the right edge of the client area, even where the row's own
            // rectangle ends earlier.
            band.right = GetClientRect().right;
            DrawCaption(dc, *record, band);
            return CDRF_SKIPDEFAULT;
        }
        // Asks for a further call per column, which arrives below with the subitem stage.
        return CDRF_NOTIFYSUBITEMDRAW;
    }
    if (stage == (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        const CRect cell = draw->nmcd.rc;
        if (!cell.IsRectEmpty() && record->data != nullptr) {
            // The cell functions change text colour and other settings without putting them back,
            // so the whole state is saved around each cell.
            const int saved = dc.SaveDC();
            (void)dc.SetBkMode(TRANSPARENT);
            DrawCell(dc, *record, draw->iSubItem, cell);
            (void)dc.RestoreDC(saved);
        }
        // An empty cell or a row without data also ends here: nothing is drawn for it, and the
        // default drawing stays off.
        return CDRF_SKIPDEFAULT;
    }
    return CDRF_DODEFAULT;
}

void CXListCtrlMisure::DrawCaption(CDC& dc, const RIGA& record, const CRect& row) {
    dc.FillSolidRect(row, kCaptionBand);
    // Captions are drawn outside the SaveDC pair used for cells, so mode and text colour are put
    // back by hand.
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldColour = dc.SetTextColor(kWhite);
    dc.DrawText(record.caption, row, kCentred);
    dc.SetTextColor(oldColour);
    dc.SetBkMode(oldMode);
}

// Paints one cell of a channel row. The record must have its data, which OnCustomDraw checks
// before the call. Merged columns work on r, the cell stretched over the rest of the group, while
// cell keeps the height of a single row.
void CXListCtrlMisure::DrawCell(CDC& dc, RIGA& record, int column, const CRect& cell) {
    const DATIRIGA& d = *record.data;
    CRect r = cell;
    if (IsMergedColumn(column)) {
        // An earlier row of the group drew it over this row already.
        if (record.continuation && record.drawn) {
            return;
        }
        // With rows 20 high and a span of 3, r becomes 60 high. A second row that has to draw for
        // its group has a span of 2 and gets 40.
        r.bottom = r.top + cell.Height() * record.span;
    }
    switch (column) {
    case 0:
        dc.FillSolidRect(r, kWhite);
        return;
    case 1:
        DrawOwnScale(dc, d.ownScaleOverlapped, r);
        return;
    case 2:
        DrawOwnScale(dc, d.ownScaleMixed, r);
        return;
    case 3:
        DrawButtonCell(dc, platform::FormatC("%d", d.measure->GetMixedPosition(m_window) + 1), r);
        return;
    case kNameColumn:
        DrawName(dc, d, r);
        return;
    case 5: {
        dc.FillSolidRect(r, d.colour);
        CRect edge = r;
        (void)dc.DrawEdge(&edge, EDGE_RAISED, BF_RECT);
        return;
    }
    case kValueColumn:
        DrawValue(dc, d, r);
        return;
    case 7:
        DrawTextCell(dc, d.unit, r, kWhite);
        DrawGridLine(dc, r);
        return;
    case 8:
        DrawButtonCell(dc, "...", r);
        return;
    default:
        break;
    }
    // Channels that are not state channels get a blank cell here instead of a flag button.
    if (column == panels::kStateChangesColumn && !IsStateChannel(d)) {
        dc.FillSolidRect(r, GetSysColor(COLOR_WINDOW));
        return;
    }
    // r may cover several rows, so the height of one row is passed separately to size the symbol.
    DrawFlag(dc, d, column, r, cell.Height());
}

void CXListCtrlMisure::DrawOwnScale(CDC& dc, OwnScale state, const CRect& cell) {
    if (state == OwnScale::NotAvailable) {
        dc.FillSolidRect(cell, kNotAvailable);
        // DrawEdge takes a rectangle it may change, so it is given a copy and the caller's cell
        // stays as it is.
        CRect edge = cell;
        (void)dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
        return;
    }
    dc.FillSolidRect(cell, GetSysColor(COLOR_WINDOW));
    // A square box in the middle of the cell.
    const int side = std::max(0, std::min(cell.Width(), cell.Height()) - 2);
    // The side is 2 less than the shorter dimension and not below 0. A merged cell 30 wide and 60
    // high gives side 28, centre (15, 30) and a box from (1, 16) to (29, 44). Adding the full side
    // to the left and top keeps an odd side from losing a pixel to the halving.
    const CPoint centre = cell.CenterPoint();
    CRect box(centre.x - side / 2, centre.y - side / 2, centre.x - side / 2 + side,
              centre.y - side / 2 + side);
    (void)dc.DrawFrameControl(&box, DFC_BUTTON,
                              DFCS_BUTTONCHECK | (state == OwnScale::On ? DFCS_CHECKED : 0));
}

void CXListCtrlMisure::DrawButtonCell(CDC& dc, const std::string& text, const CRect& cell) {
    dc.FillSolidRect(cell, GetSysColor(COLOR_BTNFACE));
    CRect edge = cell;
    (void)dc.DrawEdge(&edge, EDGE_RAISED, BF_RECT);
    dc.SetTextColor(kBlack);
    dc.DrawText(text, cell, kCentred);
}

void CXListCtrlMisure::DrawName(CDC& dc, const DATIRIGA& d, const CRect& cell) {
    // Only the value 1 draws the name as a pressed button; any other value draws it raised.
    const bool shown = d.shown == 1;
    dc.FillSolidRect(cell, GetSysColor(shown ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
    CRect edge = cell;
    (void)dc.DrawEdge(&edge, shown ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    CRect text = cell;
    text.DeflateRect(2, 0);
    dc.SetTextColor(kBlack);
    dc.DrawText(d.name, text, kCentred | DT_END_ELLIPSIS);
}

void CXListCtrlMisure::DrawValue(CDC& dc, const DATIRIGA& d, const CRect& cell) {
    COLORREF back = kWhite;
    if (d.measure != nullptr) {
        // Both limits are requested in the row's unit, the one its value is shown with. The
        // comparisons are strict: with limits 10 and 90, the values 10 and 90 stay white, 9 gets
        // the minimum colour and 91 the maximum colour. The minimum is tested first, and a
        // disabled alarm is passed over.
        if (d.measure->GetMinAlarmEnabled() && d.value < d.measure->GetMinAlarm(d.unit)) {
            back = kBelowMinimum;
        } else if (d.measure->GetMaxAlarmEnabled() && d.value > d.measure->GetMaxAlarm(d.unit)) {
            back = kAboveMaximum;
        }
    }
    DrawTextCell(dc, d.valueText, cell, back);
    DrawGridLine(dc, cell);
}

void CXListCtrlMisure::DrawTextCell(CDC& dc, const std::string& text, const CRect& cell,
                                    COLORREF back) {
    dc.FillSolidRect(cell, back);
    dc.SetTextColor(kBlack);
    dc.DrawText(text, cell, kCentred);
}

// Draws the bottom and right edges just inside the cell. LineTo leaves out its end pixel, so the
// last line aims one above the top: for a cell from (0, 0) to (50, 20) it ends at (49, -1), and
// (49, 0) is the last pixel drawn.
void CXListCtrlMisure::DrawGridLine(CDC& dc, const CRect& cell) {
    CPen pen(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT));
    CPen* old = dc.SelectObject(&pen);
    (void)dc.MoveTo(cell.left, cell.bottom - 1);
    (void)dc.LineTo(cell.right - 1, cell.bottom - 1);
    (void)dc.LineTo(cell.right - 1, cell.top - 1);
    dc.SelectObject(old);
}

void CXListCtrlMisure::DrawFlag(CDC& dc, const DATIRIGA& d, int column, const CRect& cell,
                                int rowHeight) {
    const panels::SMeasureFlag* flag = panels::MeasureFlagOf(column);
    if (flag == nullptr || d.measure == nullptr) {
        return;
    }
    // The table entry holds a pointer to the measure's getter, so one function serves all flag
    // columns; the answer is for this list's window.
    const bool on = (d.measure->*flag->get)(m_window);
    dc.FillSolidRect(cell, GetSysColor(on ? COLOR_BTNHIGHLIGHT : COLOR_BTNFACE));
    CRect edge = cell;
    (void)dc.DrawEdge(&edge, on ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
    // The symbol of one row's cell, in the middle of the merged height.
    CRect inner(cell.left, cell.top, cell.right, cell.top + rowHeight);
    inner.DeflateRect(kSymbolMargin, kSymbolMargin);
    // For a cell 30 wide and 60 high with rows of 20, inner is (5, 5) to (25, 15) after the
    // margin, and moving it down by (60 - 20) / 2 = 20 gives (5, 25) to (25, 35).
    inner.OffsetRect(0, (cell.Height() - rowHeight) / 2);
    // A row or column of 10 pixels or less has nothing left inside the margins, so the button
    // stays without a symbol.
    if (inner.right > inner.left && inner.bottom > inner.top) {
        DrawSymbol(dc, flag->symbol, inner, on ? flag->on : flag->off);
    }
}
