/*
 * Keeps a grid of toggle cells in a list control, draws the cells itself and flips their states on
 * left clicks. Each item owns its row record through a holder kept with the item's cells, so a
 * record lives until it is replaced or cleared. Clicks and drawing fetch it through RowToUse,
 * while the scans behind the mode bits pass over items without one. A click changes the state,
 * applies the mode bits, repaints and only then notifies the owner.
 */
#include "controls/CXListCtrlSimple.h"

#include "platform/SoftAssert.h"
#include "platform/gdi/CDC.h"

namespace {

// The row record as the list keeps it with its item.
class CSimpleRowHolder : public platform::listview::CListItemExtra {
public:
    // Null in the marker that RowToUse leaves behind and when SetRowRecord was handed null;
    // GetRowRecord answers null either way.
    std::unique_ptr<SSimpleListRow> row;
};

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;

} // namespace

CXListCtrlSimple::CXListCtrlSimple(std::uint8_t characterSet, QWidget* parent)
    : CXListCtrl(characterSet, parent) {}

CXListCtrlSimple::~CXListCtrlSimple() {
    Clear();
}

void CXListCtrlSimple::SetClickNotify(UINT message, QObject* window) {
    m_clickMessage = message;
    m_notifyWindow = window;
}

bool CXListCtrlSimple::SetRowRecord(int item, std::unique_ptr<SSimpleListRow> row) {
    CXListItemCells* cells = GetItemCells(item);
    if (cells == nullptr) {
        // The record was passed by value, so a refused one is destroyed with the parameter.
        return false;
    }
    auto holder = std::make_unique<CSimpleRowHolder>();
    holder->row = std::move(row);
    // Frees any earlier holder and its row, so pointers got from GetRowRecord for this item dangle
    // afterwards.
    cells->more = std::move(holder);
    Update(item);
    return true;
}

SSimpleListRow* CXListCtrlSimple::GetRowRecord(int item) const {
    CXListItemCells* cells = GetItemCells(item);
    if (cells == nullptr) {
        return nullptr;
    }
    auto* holder = dynamic_cast<CSimpleRowHolder*>(cells->more.get());
    return holder != nullptr ? holder->row.get() : nullptr;
}

SSimpleListRow* CXListCtrlSimple::RowToUse(int item) {
    CXListItemCells* cells = GetItemCells(item);
    if (cells == nullptr) {
        return nullptr;
    }
    // The list cannot tell a row's address from a number of the owner's in the user values, so
    // it takes no row from them; it says so, once per item (the empty holder marks the report),
    // rather than draw the row empty without a word.
    const bool rowInUserValue =
        cells->more == nullptr && (GetItemUserData(item) != 0 || GetItemData(item) != 0);
    // The marker goes in before the assert because the assert returns. On the next call more is
    // not null, so the condition is false and nothing is reported.
    if (rowInUserValue) {
        cells->more = std::make_unique<CSimpleRowHolder>();
    }
    ANALYSIS_ASSERT(!rowInUserValue, return nullptr);
    return GetRowRecord(item);
}

void CXListCtrlSimple::Clear() {
    while (GetColumnCount() > 0) {
        // A refused deletion leaves the count unchanged and would loop for ever.
        if (!DeleteColumn(0)) {
            break;
        }
    }
    // Records and user values are reached by item index, so they go before the items.
    for (int i = 0; i < GetItemCount(); ++i) {
        if (CXListItemCells* cells = GetItemCells(i)) {
            cells->more.reset();
        }
        SetItemUserData(i, 0);
    }
    CXListCtrl::DeleteAllItems();
}

bool CXListCtrlSimple::AnyOnInRow(const SSimpleListRow& row) const {
    for (const SSimpleListCell& cell : row.cells) {
        if (cell.state == 'c') {
            return true;
        }
    }
    return false;
}

bool CXListCtrlSimple::AnyOnInColumn(int column) const {
    for (int i = 0; i < GetItemCount(); ++i) {
        const SSimpleListRow* row = GetRowRecord(i);
        // Rows may differ in length, so each is checked on its own; a negative column becomes a
        // huge unsigned value and fails the same test.
        if (row != nullptr && static_cast<std::size_t>(column) < row->cells.size() &&
            row->cells[static_cast<std::size_t>(column)].state == 'c') {
            return true;
        }
    }
    return false;
}

bool CXListCtrlSimple::AnyOnInList() const {
    for (int i = 0; i < GetItemCount(); ++i) {
        const SSimpleListRow* row = GetRowRecord(i);
        if (row != nullptr && AnyOnInRow(*row)) {
            return true;
        }
    }
    return false;
}

// Expects the clicked cell to be 'c' already and skips it by position. The bits form a chain: with
// 0x06 (column and row) a click on item 1, column 2 clears column 2 in the other rows and leaves
// the rest of row 1 alone. With none of the three bits nothing changes.
void CXListCtrlSimple::TurnOthersOff(int item, int column) {
    auto turnOff = [](SSimpleListCell& cell) {
        if (cell.state == 'c') {
            cell.state = 'n';
        }
    };
    for (int i = 0; i < GetItemCount(); ++i) {
        SSimpleListRow* row = GetRowRecord(i);
        if (row == nullptr) {
            continue;
        }
        for (std::size_t c = 0; c < row->cells.size(); ++c) {
            const bool self = i == item && static_cast<int>(c) == column;
            if (self) {
                continue;
            }
            const bool sameRow = i == item;
            const bool sameColumn = static_cast<int>(c) == column;
            if (m_modeBits & kOneInColumn) {
                if (sameColumn) {
                    turnOff(row->cells[c]);
                }
            } else if (m_modeBits & kOneInRow) {
                if (sameRow) {
                    turnOff(row->cells[c]);
                }
            } else if (m_modeBits & kOneInList) {
                turnOff(row->cells[c]);
            }
        }
    }
}

// Repaints the whole list, as one click may change cells in several rows, and does so before the
// notify window is called.
void CXListCtrlSimple::RedrawNow() {
    InvalidateRect(nullptr, true);
    UpdateWindow();
}

void CXListCtrlSimple::OnLButtonDown(UINT flags, CPoint point) {
    CXListCtrl::OnLButtonDown(flags, point);
    if (GetItemCount() == 0) {
        return;
    }
    LVHITTESTINFO hit;
    hit.pt = point;
    SubItemHitTest(&hit);
    const int item = hit.iItem;
    const int subItem = hit.iSubItem;
    if (item < 0 || item >= GetItemCount()) {
        return;
    }
    SSimpleListRow* row = RowToUse(item);
    if (row == nullptr || subItem < 0 || subItem >= static_cast<int>(row->cells.size())) {
        return;
    }

    SSimpleListCell& cell = row->cells[static_cast<std::size_t>(subItem)];
    if (cell.state == 'c') {
        // The cell goes off before the check, so the scan counts only the others. With
        // kKeepOneInRow and a row of c n n, a click on the first cell gives n n n, AnyOnInRow is
        // false and the 'c' is put back. Without a keep bit allowed stays true.
        cell.state = 'n';
        bool allowed = true;
        if (m_modeBits & kKeepOneInRow) {
            allowed = AnyOnInRow(*row);
        } else if (m_modeBits & kKeepOneInColumn) {
            allowed = AnyOnInColumn(subItem);
        } else if (m_modeBits & kKeepOneInList) {
            allowed = AnyOnInList();
        }
        if (allowed) {
            RedrawNow();
        } else {
            cell.state = 'c';
        }
    } else if (cell.state == 'n') {
        cell.state = 'c';
        TurnOthersOff(item, subItem);
        RedrawNow();
    } else if (cell.state != '-') {
        RedrawNow();
    }

    // Reached for refused changes and '-' cells too, so a notification does not prove that a state
    // changed. Keep this step last: the receiver may replace or clear records, which would leave
    // row and cell dangling.
    if (m_notifyWindow) {
        SListClickInfo info;
        info.item = item;
        info.subItem = subItem;
        info.keyFlags = flags;
        info.x = point.x;
        info.y = point.y;
        SendMessage(m_notifyWindow, m_clickMessage, 0, reinterpret_cast<LPARAM>(&info), info);
    }
}

LRESULT CXListCtrlSimple::OnCustomDraw(NMLVCUSTOMDRAW* draw) {
    const DWORD stage = draw->nmcd.dwDrawStage;
    // Each stage has to ask for the next one; without these two answers the subitem stage that
    // draws the cells would not arrive.
    if (stage == CDDS_PREPAINT) {
        return CDRF_NOTIFYITEMDRAW;
    }
    if (stage == CDDS_ITEMPREPAINT) {
        return CDRF_NOTIFYSUBITEMDRAW;
    }
    if (stage != (CDDS_ITEMPREPAINT | CDDS_SUBITEM)) {
        return CDRF_DODEFAULT;
    }
    const int item = static_cast<int>(draw->nmcd.dwItemSpec);
    const SSimpleListRow* row = RowToUse(item);
    const int column = draw->iSubItem;
    CRect rect;
    if (row != nullptr && column >= 0 && column < static_cast<int>(row->cells.size()) &&
        GetCellRect(item, column, LVIR_BOUNDS, rect)) {
        DrawSimpleCell(draw->nmcd.hdc, *row, row->cells[static_cast<std::size_t>(column)], rect);
    }
    // Returned even when nothing was drawn, so a missing row or cell does not fall back to default
    // drawing.
    return CDRF_SKIPDEFAULT;
}

void CXListCtrlSimple::DrawSimpleCell(CDC* dc, const SSimpleListRow& row,
                                      const SSimpleListCell& cell, const CRect& rect) {
    COLORREF text = 0;
    COLORREF back = 0;
    if (row.drawMode == 0) {
        text = kBlack;
        back = m_crBtnFace;
    } else if (row.drawMode == 1) {
        text = kWhite;
        back = kBlack;
    } else {
        // Decided before the kind is looked at, so other draw modes suppress colour boxes as well.
        return;
    }
    CRect edge = rect;
    QString label;
    bool bold = false;
    if (cell.kind == 1) {
        dc->FillSolidRect(rect, cell.colour);
        dc->DrawEdge(&edge, EDGE_RAISED, BF_RECT);
        return;
    }
    if (cell.kind == 2) {
        dc->FillSolidRect(rect, back);
        dc->DrawEdge(&edge, EDGE_RAISED, BF_RECT);
        label = QStringLiteral("X");
    } else {
        dc->FillSolidRect(rect, back);
        dc->DrawEdge(&edge, cell.state == 'c' ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT);
        label = cell.text;
        bold = cell.bold == 'B';
    }
    if (label.isEmpty()) {
        return;
    }
    // The context is used for further cells, so mode, colours and font are put back as found.
    const int previousMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF previousText = dc->SetTextColor(text);
    const COLORREF previousBack = dc->SetBkColor(back);
    CFont* previousFont = dc->SelectObject(CellFont(bold));
    CRect textRect = rect;
    dc->DrawText(label, &textRect, cell.format);
    if (previousFont != nullptr) {
        dc->SelectObject(previousFont);
    }
    dc->SetBkColor(previousBack);
    dc->SetTextColor(previousText);
    dc->SetBkMode(previousMode);
}
