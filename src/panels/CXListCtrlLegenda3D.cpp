/*
 * Shows a two-column legend whose rows the caller supplies and whose swatches the user can
 * recolour. InitColumns has to come before the rows; InsertRow then hands each Legend3DRow to its
 * list item, and drawing, GetRow and clicks all go back to that one record. A new colour is
 * written to the record first and then announced by a posted message.
 */
#include "panels/CXListCtrlLegenda3D.h"

#include "panels/PanelListStyle.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowFont.h"
#include "platform/ui/WindowStyles.h"

namespace {

using panels::kWhite;
constexpr COLORREF kUsedText = RGB(0, 0, 0);
// COLORREF holds red in its low byte, so unused rows are written in red.
constexpr COLORREF kUnusedText = 0x0000FF;

} // namespace

CXListCtrlLegenda3D::CXListCtrlLegenda3D(QWidget* parent) : CListCtrl(parent) {}

CXListCtrlLegenda3D::~CXListCtrlLegenda3D() = default;

bool CXListCtrlLegenda3D::Create(UINT style, const CRect& rect, QWidget* parent, UINT id) {
    if (parent == nullptr) {
        return false;
    }
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    SetDlgCtrlID(this, static_cast<int>(id));
    CFont font;
    if (font.CreateFont(-14, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0,
                        "MS Shell Dlg 2")) {
        SetFont(&font);
    }
    setVisible((style & WS_VISIBLE) != 0);
    return true;
}

// Both columns are inserted at index 0, so the second insertion pushes the first to the right: the
// text ends up as column 0 and the swatch as column 1.
void CXListCtrlLegenda3D::InitColumns() {
    if (m_columnsMade) {
        return;
    }
    m_columnsMade = true;
    while (GetColumnCount() > 0) {
        (void)DeleteColumn(0);
    }
    (void)InsertColumn(0, QString(), LVCFMT_LEFT, kSwatchWidth);
    (void)InsertColumn(0, QString(), LVCFMT_LEFT, kTextWidth);
}

void CXListCtrlLegenda3D::HideColumns(bool hide) {
    (void)SetColumnWidth(kTextColumn, hide ? 0 : kTextWidth);
    (void)SetColumnWidth(kSwatchColumn, hide ? 0 : kSwatchWidth);
}

void CXListCtrlLegenda3D::DeleteAllRows() {
    (void)DeleteAllItems();
}

// Takes the row over in any case: a refused or failed insertion destroys it and returns a negative
// index. The record is attached at the index the list reports, not at the one asked for.
int CXListCtrlLegenda3D::InsertRow(int index, std::unique_ptr<Legend3DRow> row) {
    if (row == nullptr || index < 0) {
        return -1;
    }
    const int at = InsertItem(index, QString::fromStdString(row->text));
    if (at >= 0) {
        SetItemExtra(at, std::move(row));
    }
    return at;
}

Legend3DRow* CXListCtrlLegenda3D::Row(int index) const {
    return dynamic_cast<Legend3DRow*>(GetItemExtra(index));
}

const Legend3DRow* CXListCtrlLegenda3D::GetRow(int index) const {
    return Row(index);
}

Legend3DRow* CXListCtrlLegenda3D::GetRow(int index) {
    return Row(index);
}

// Each stage has to ask for the next one, from paint to row to cell, or the cells would never
// arrive here.
LRESULT CXListCtrlLegenda3D::OnCustomDraw(NMLVCUSTOMDRAW* draw) {
    const DWORD stage = draw->nmcd.dwDrawStage;
    if (stage == CDDS_PREPAINT) {
        return CDRF_NOTIFYITEMDRAW;
    }
    if (stage == CDDS_ITEMPREPAINT) {
        return CDRF_NOTIFYSUBITEMDRAW;
    }
    if (stage != (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        return CDRF_DODEFAULT;
    }
    const Legend3DRow* row = Row(static_cast<int>(draw->nmcd.dwItemSpec));
    const CRect cell = draw->nmcd.rc;
    // A column closed by HideColumns has an empty cell and needs no drawing.
    if (row == nullptr || cell.IsRectEmpty()) {
        return CDRF_SKIPDEFAULT;
    }
    CDC& dc = *draw->nmcd.hdc;
    const int saved = dc.SaveDC();
    if (draw->iSubItem == kSwatchColumn) {
        dc.FillSolidRect(cell, row->colour);
        CRect edge = cell;
        (void)dc.DrawEdge(&edge, EDGE_RAISED, BF_RECT);
    } else {
        DrawText(dc, *row, cell);
    }
    (void)dc.RestoreDC(saved);
    return CDRF_SKIPDEFAULT;
}

// LineTo leaves out its end point, so the vertical line aims one pixel above the cell. In a cell
// from (0, 0) to (100, 20) the lines run along y = 19 and up x = 99 as far as y = 0. An empty text
// still gets them.
void CXListCtrlLegenda3D::DrawText(CDC& dc, const Legend3DRow& row, const CRect& cell) {
    dc.FillSolidRect(cell, kWhite);
    CPen grey(PS_SOLID, 1, GetSysColor(COLOR_GRAYTEXT));
    CPen* old = dc.SelectObject(&grey);
    (void)dc.MoveTo(cell.left, cell.bottom - 1);
    (void)dc.LineTo(cell.right - 1, cell.bottom - 1);
    (void)dc.LineTo(cell.right - 1, cell.top - 1);
    dc.SelectObject(old);
    if (row.text.empty()) {
        return;
    }
    (void)dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(row.used ? kUsedText : kUnusedText);
    dc.DrawText(row.text, cell, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void CXListCtrlLegenda3D::OnLButtonDown(UINT flags, CPoint point) {
    CListCtrl::OnLButtonDown(flags, point);
    LVHITTESTINFO hit;
    hit.pt = point;
    Legend3DRow* row = SubItemHitTest(&hit) >= 0 ? Row(hit.iItem) : nullptr;
    if (row != nullptr && hit.iSubItem == kSwatchColumn) {
        // An empty result leaves the colour as it was and posts nothing.
        const std::optional<uint32_t> chosen =
            platform::UiServices().ChooseColour(this, row->colour);
        if (chosen) {
            row->colour = *chosen;
            (void)PostMessage(
                GetNotifyTarget(), RegisterWindowMessage(gdi::kMsgLegend3DColourChanged),
                static_cast<WPARAM>(row->bandIndex), static_cast<LPARAM>(row->colour));
        }
    }
    InvalidateRect(nullptr, true);
}
