/*
 * Draws a drop-down cell and opens or closes its list on a click. Edit stores the opened list in
 * one record shared by the cells of this class, and OnClick looks there first to decide between
 * closing and opening. The record is emptied when editing ends or its cell is destroyed.
 */
#include "controls/CVEKGridCellCombo.h"

#include "controls/CVEKGridCtrl.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/SystemLook.h"

namespace {

CVEKGridCellCombo::SOpenList& Record() {
    static CVEKGridCellCombo::SOpenList record;
    return record;
}

void ClearRecordOf(const CVEKGridCellCombo* cell) {
    // The record may already belong to another cell, which must keep it.
    if (Record().cell == cell) {
        Record() = CVEKGridCellCombo::SOpenList();
    }
}

} // namespace

const CVEKGridCellCombo::SOpenList& CVEKGridCellCombo::OpenList() {
    return Record();
}

CVEKGridCellCombo::~CVEKGridCellCombo() {
    // The record holds a plain pointer to the cell, which would dangle after this.
    ClearRecordOf(this);
}

bool CVEKGridCellCombo::Draw(CDC* dc, int row, int col, CRect rect, bool eraseBackground) {
    m_rect = rect;
    if (dc == nullptr || dc->GetSafeHdc() == nullptr) {
        return false;
    }
    const int scrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    if (rect.Width() > scrollHeight && rect.Height() > scrollHeight && !IsInactive()) {
        CRect arrow(rect.right - GetSystemMetrics(SM_CXVSCROLL), rect.top + 2, rect.right - 2,
                    rect.top + scrollHeight - 2);
        // With right edge 100 and a scroll bar width of 17, the arrow spans 83 to 98 and the text
        // ends at 81.
        const CRect textRect(rect.left, rect.top, arrow.left - 2, rect.bottom);
        DrawBase(dc, row, col, rect, eraseBackground, &textRect);
        dc->DrawFrameControl(&arrow, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
        return true;
    }
    return DrawBase(dc, row, col, rect, eraseBackground);
}

bool CVEKGridCellCombo::Edit(int row, int col, CRect rect, CPoint point, unsigned id,
                             unsigned nChar) {
    if (IsInactive()) {
        return false;
    }
    // Read before the base class starts editing, so the record holds the text from before the list
    // opened.
    const QString text = GetText();
    const bool started = CGridCellCombo::Edit(row, col, rect, point, id, nChar);
    if (QWidget* list = GetEditWnd()) {
        Record() = SOpenList{list, this, text};
    }
    return started;
}

void CVEKGridCellCombo::OnClick(CPoint point) {
    // The QPointer turns null when the list widget is destroyed, so a list that is gone does not
    // count as open.
    if (Record().list != nullptr) {
        // A click closes the open list through the grid's end of editing.
        CVEKGridCellCombo* cell = Record().cell;
        // The cell is copied out and the record emptied before EndEdit, which can come back
        // through OnEndEdit.
        Record() = SOpenList();
        if (cell != nullptr) {
            cell->EndEdit();
        }
        return;
    }
    if (point.x < 0 || point.x >= m_rect.Width() || point.y < 0 || point.y >= m_rect.Height()) {
        return;
    }
    auto* grid = dynamic_cast<CVEKGridCtrl*>(GetGrid());
    if (grid == nullptr) {
        return;
    }
    const CCellID current = grid->GetCurrentCell();
    Edit(current.row, current.col, m_rect, point, IDC_INPLACE_CONTROL, VK_LBUTTON);
}

void CVEKGridCellCombo::OnEndEdit() {
    CGridCellCombo::OnEndEdit();
    ClearRecordOf(this);
}
