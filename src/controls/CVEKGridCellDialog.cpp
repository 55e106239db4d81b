/*
 * Draws a cell with a small button and turns a click on it into a two-step exchange with the
 * grid's parent. The parent's answer to the first notification decides whether the second is sent,
 * and the answer to that decides whether the row is focused and repainted. No editor is opened
 * here.
 */
#include "controls/CVEKGridCellDialog.h"

#include "controls/CVEKGridCtrl.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/SystemLook.h"

bool CVEKGridCellDialog::Draw(CDC* dc, int row, int col, CRect rect, bool eraseBackground) {
    if (dc == nullptr || dc->GetSafeHdc() == nullptr) {
        return false;
    }
    const int scrollHeight = GetSystemMetrics(SM_CYHSCROLL);
    // A cell no larger than a scroll bar's height in either direction is drawn without the button.
    if (rect.Width() > scrollHeight && rect.Height() > scrollHeight) {
        CRect button(rect.right - GetSystemMetrics(SM_CXVSCROLL), rect.top + 2, rect.right - 2,
                     rect.top + scrollHeight - 2);
        const CRect textRect(rect.left, rect.top, button.left - 2, rect.bottom);
        DrawBase(dc, row, col, rect, eraseBackground, &textRect);
        dc->DrawFrameControl(&button, DFC_CAPTION,
                             DFCS_CAPTIONMAX | (IsInactive() ? DFCS_INACTIVE : 0u));
        return true;
    }
    return DrawBase(dc, row, col, rect, eraseBackground);
}

bool CVEKGridCellDialog::Edit(int row, int col, CRect, CPoint, unsigned, unsigned) {
    if (CGridCtrl* grid = GetGrid()) {
        grid->SendMessageToParent(row, col, GVN_ENDLABELEDIT);
    }
    return true;
}

void CVEKGridCellDialog::OnClick(CPoint) {
    auto* grid = dynamic_cast<CVEKGridCtrl*>(GetGrid());
    if (grid == nullptr) {
        return;
    }
    const CCellID current = grid->GetCurrentCell();
    CRect rect;
    if (!grid->GetCellRect(current.row, current.col, &rect)) {
        return;
    }
    // The mouse must be over the current cell, its edges included.
    const CPoint cursor = grid->GetLastMousePoint();
    // The test uses the grid's last mouse point and the whole cell, so a click beside the button
    // counts as well.
    if (cursor.x < rect.left || cursor.x > rect.right || cursor.y < rect.top ||
        cursor.y > rect.bottom) {
        return;
    }
    if (grid->SendMessageToParent(current.row, current.col, GVN_BEGINLABELEDIT) != 1) {
        return;
    }
    // A negative answer leaves the row's selection and colours as they were.
    if (grid->SendMessageToParent(current.row, current.col, GVN_ENDLABELEDIT) >= 0) {
        grid->FocusRow(current.row, false);
        grid->Invalidate();
    }
}
