/*
 * Draws a text cell, then lays a raised button over its right end and keeps the button's rectangle
 * for GetButtonRect.
 */
#include "controls/CVEKGridCellText.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/SystemLook.h"

#include <algorithm>

bool CVEKGridCellText::Draw(CDC* dc, int row, int col, CRect rect, bool eraseBackground) {
    // Emptied first, so a failed drawing or a small cell leaves no old button behind.
    m_button = CRect();
    if (!DrawBase(dc, row, col, rect, eraseBackground)) {
        return false;
    }
    int side = std::min(rect.Height(), rect.Width());
    if (side <= 16) {
        return true;
    }
    // A cell of 100 by 20 gets a button 20 wide; one of 100 by 50 gets 32 wide and the full 50
    // high.
    side = std::min(side, 32);
    CRect button(rect.right - side, rect.top, rect.right, rect.bottom);
    dc->FillSolidRect(button, GetSysColor(COLOR_BTNFACE));
    const QString letter = QStringLiteral("T");
    if (dc->GetTextExtent(letter).cy <= button.Height()) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(GetSysColor(COLOR_BTNTEXT));
        dc->DrawText(letter, button, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }
    CRect edge = button;
    dc->DrawEdge(&edge, EDGE_RAISED, BF_RECT);
    m_button = button;
    return true;
}
