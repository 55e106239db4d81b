/*
 * Draws check cells in two layers: DrawBase goes first, then a system frame control on top, whose
 * rectangle and style come from virtual functions that the radio-style variant overrides.
 */
#include "controls/CVEKGridCellCheck.h"

#include "platform/gdi/CDC.h"

bool CVEKGridCellCheck::Draw(CDC* dc, int row, int col, CRect rect, bool eraseBackground) {
    // A check cell is never edited as text.
    SetState(GetState() | GVIS_READONLY);
    if (!DrawBase(dc, row, col, rect, eraseBackground)) {
        return false;
    }
    m_rect = rect;
    CRect box = BoxPlacement();
    dc->DrawFrameControl(&box, DFC_BUTTON, FrameStyle());
    return true;
}

CRect CVEKGridCellCheck::BoxPlacement() const {
    CRect box = GetCheckPlacement();
    box.left -= 1;
    box.bottom -= 4;
    return box;
}

unsigned CVEKGridCellCheck::FrameStyle() const {
    unsigned style = DFCS_BUTTONCHECK;
    if (GetCheck()) {
        style |= DFCS_CHECKED;
    }
    if (IsInactive()) {
        style |= DFCS_INACTIVE;
    }
    return style;
}

// DFCS_INACTIVE is not added here, so the mark is not greyed although the cell's state is
// inactive.
unsigned CVEKGridCellCheckInactive::FrameStyle() const {
    return DFCS_BUTTONRADIO | (GetCheck() ? DFCS_CHECKED : 0u);
}
