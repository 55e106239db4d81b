/*
 * Gives grid cells their common drawing, the start and end of in-place editing, and the copying of
 * attributes between cells. The Draw methods here all go through DrawBase, which picks colours
 * from the cell's state and from whether the grid counts it as fixed; a check box cell then paints
 * its box on top. Text and list cells ask their grid to open and close the editor, so without a
 * grid they can be drawn but not edited.
 */
#include "platform/grid/GridCell.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/SystemLook.h"
#include "platform/grid/CGridCtrl.h"

#include <algorithm>

namespace {

// Space between a cell's edge and its text.
constexpr int kTextMargin = 3;
// DT_VCENTER takes effect only together with DT_SINGLELINE, so the two must stay together.
constexpr unsigned kDefaultFormat =
    DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

} // namespace

// Reads the other cell through its virtual getters but writes the members directly, so no SetText
// or SetState override runs on this cell. The grid pointer and the editing flag are not copied.
void CGridCellBase::CopyAttributes(const CGridCellBase& other) {
    m_text = other.GetText();
    // If the other class carries bit 4 and its state is 6, only 2 is kept; this class then adds
    // its own bits.
    m_state = (other.GetState() & ~other.ClassStateBits()) | ClassStateBits();
    m_data = other.GetData();
    m_backColour = other.GetBackClr();
    m_textColour = other.GetTextClr();
    m_format = other.GetFormat();
}

bool CGridCellBase::Draw(CDC* dc, int row, int col, CRect rect, bool eraseBackground) {
    return DrawBase(dc, row, col, rect, eraseBackground);
}

bool CGridCellBase::DrawBase(CDC* dc, int row, int col, CRect rect, bool eraseBackground,
                             const CRect* textRect) {
    if (dc == nullptr || dc->GetSafeHdc() == nullptr) {
        return false;
    }
    const CGridCtrl* grid = GetGrid();
    const bool fixed = grid != nullptr && grid->IsCellFixed(row, col);
    // A cell being edited keeps its normal colours even while selected.
    const bool highlighted = !fixed && IsSelected() && !IsEditing();
    COLORREF back = GetBackClr();
    COLORREF fore = GetTextClr();
    if (fixed) {
        back = back == CLR_DEFAULT ? GetSysColor(COLOR_BTNFACE) : back;
        fore = fore == CLR_DEFAULT ? GetSysColor(COLOR_BTNTEXT) : fore;
    } else if (highlighted) {
        // Selection overrides the cell's own colours, while the other two branches replace only
        // CLR_DEFAULT.
        back = GetSysColor(COLOR_HIGHLIGHT);
        fore = GetSysColor(COLOR_HIGHLIGHTTEXT);
    } else {
        back = back == CLR_DEFAULT ? GetSysColor(COLOR_WINDOW) : back;
        fore = fore == CLR_DEFAULT ? GetSysColor(COLOR_WINDOWTEXT) : fore;
    }
    if (eraseBackground) {
        dc->FillSolidRect(rect, back);
    }
    if (fixed) {
        dc->Draw3dRect(rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
    } else if (IsFocused() && rect.Width() > 2 && rect.Height() > 2) {
        CRect focus = rect;
        // Takes one pixel from each side, hence the test for more than 2 above: a width of 3 still
        // leaves 1.
        focus.DeflateRect(1, 1);
        dc->DrawFocusRect(focus);
    }
    CRect textArea = textRect != nullptr ? *textRect : rect;
    // The margin comes off both sides, so an area 6 pixels wide or less ends up empty and gets no
    // text.
    textArea.DeflateRect(kTextMargin, 0);
    if (!textArea.IsRectEmpty() && !GetText().isEmpty()) {
        dc->SetTextColor(fore);
        dc->SetBkMode(TRANSPARENT);
        // Format 0 counts as unset, so a cell cannot ask for plain DT_LEFT, which is itself 0.
        dc->DrawText(GetText(), textArea, GetFormat() != 0 ? GetFormat() : kDefaultFormat);
    }
    return true;
}

bool CGridCellBase::GetTextRect(CRect* rect) {
    if (rect == nullptr) {
        return false;
    }
    rect->DeflateRect(kTextMargin, 0);
    return true;
}

bool CGridCellBase::Edit(int row, int col, CRect rect, CPoint, unsigned, unsigned nChar) {
    CGridCtrl* grid = GetGrid();
    if (grid == nullptr) {
        return false;
    }
    return grid->OpenInPlaceEdit(row, col, rect, nChar, GetText()) != nullptr;
}

void CGridCellBase::EndEdit() {
    if (IsEditing() && GetGrid() != nullptr) {
        GetGrid()->EndEditing();
    }
}

bool CGridCell::Draw(CDC* dc, int row, int col, CRect rect, bool eraseBackground) {
    return DrawBase(dc, row, col, rect, eraseBackground);
}

bool CGridCellCheck::SetCheck(bool checked) {
    const bool previous = m_checked;
    m_checked = checked;
    return previous;
}

CRect CGridCellCheck::GetCheckPlacement() const {
    if (m_rect.IsRectEmpty()) {
        return {};
    }
    // A square box at the left, vertically centred, no taller than the cell.
    const int side =
        std::min({GetSystemMetrics(SM_CXHSCROLL) - 2, m_rect.Height(), m_rect.Width()});
    // With a scroll bar metric of 17 and a cell 64 wide and 20 high at (0, 0), the side is 15 and
    // the box runs from (3, 2) to (18, 17). It uses the coordinates last passed to Draw, not ones
    // relative to the cell.
    CRect box;
    box.left = m_rect.left + kTextMargin;
    box.top = m_rect.top + (m_rect.Height() - side) / 2;
    box.right = box.left + side;
    box.bottom = box.top + side;
    return box;
}

bool CGridCellCheck::Draw(CDC* dc, int row, int col, CRect rect, bool eraseBackground) {
    // Must come before GetCheckPlacement, which works from m_rect.
    m_rect = rect;
    // The text goes right of the box.
    const CRect box = GetCheckPlacement();
    const CRect textRect(box.right, rect.top, rect.right, rect.bottom);
    // The background still covers the whole cell; only the text moves. The early return also keeps
    // a null dc from being used below.
    if (!DrawBase(dc, row, col, rect, eraseBackground, &textRect)) {
        return false;
    }
    CRect frame = box;
    UINT state = DFCS_BUTTONCHECK;
    if (m_checked) {
        state |= DFCS_CHECKED;
    }
    if (IsInactive()) {
        state |= DFCS_INACTIVE;
    }
    dc->DrawFrameControl(&frame, DFC_BUTTON, state);
    return true;
}

void CGridCellCheck::CopyAttributes(const CGridCellBase& other) {
    CGridCell::CopyAttributes(other);
    // Between two check cells the mark carries over; from another class this cell keeps its own.
    // m_rect is not copied, so a new cell has no box placement until it is drawn.
    if (const auto* check = dynamic_cast<const CGridCellCheck*>(&other)) {
        m_checked = check->m_checked;
    }
}

bool CGridCellCombo::Edit(int row, int col, CRect rect, CPoint, unsigned, unsigned) {
    CGridCtrl* grid = GetGrid();
    if (grid == nullptr) {
        return false;
    }
    // The starting key and point are ignored. The QPointer becomes null by itself if the list
    // widget is destroyed first.
    m_editor = grid->OpenInPlaceList(row, col, rect, m_options, m_allowTyping, GetText());
    return m_editor != nullptr;
}

void CGridCellCombo::EndEdit() {
    // Tests the list pointer rather than the editing flag; OnEndEdit clears it.
    if (m_editor != nullptr && GetGrid() != nullptr) {
        GetGrid()->EndEditing();
    }
}

void CGridCellCombo::CopyAttributes(const CGridCellBase& other) {
    CGridCell::CopyAttributes(other);
    if (const auto* combo = dynamic_cast<const CGridCellCombo*>(&other)) {
        m_options = combo->m_options;
        m_allowTyping = combo->m_allowTyping;
    }
}
