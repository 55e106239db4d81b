#pragma once
// Cell addresses, ranges, cell states and the notification codes of the grid base.

#include "platform/gdi/WindowMessages.h"

#include <algorithm>

// Cell state bits.
inline constexpr unsigned GVIS_FOCUSED = 0x0001;
inline constexpr unsigned GVIS_SELECTED = 0x0002;
inline constexpr unsigned GVIS_DROPHILITED = 0x0004;
inline constexpr unsigned GVIS_READONLY = 0x0008;
inline constexpr unsigned GVIS_FIXED = 0x0010;
inline constexpr unsigned GVIS_FIXEDROW = 0x0020;
inline constexpr unsigned GVIS_FIXEDCOL = 0x0040;
inline constexpr unsigned GVIS_MODIFIED = 0x0080;
// A click reaches the cell only when the press started on a valid cell.
inline constexpr unsigned GVIS_CLICKNEEDSPRESS = 0x1000;
// The cell is inactive: it receives no click.
inline constexpr unsigned GVIS_INACTIVE = 0x8000;

// Notification codes sent to the grid's parent with the row and column of a cell.
inline constexpr int GVN_NM_CLICK = -2;
inline constexpr int GVN_NM_DBLCLK = -3;
inline constexpr int GVN_NM_RCLICK = -5;
inline constexpr int GVN_SELCHANGING = -100;
inline constexpr int GVN_SELCHANGED = -101;
inline constexpr int GVN_BEGINLABELEDIT = -105;
inline constexpr int GVN_ENDLABELEDIT = -106;

// The control id of the in-place editors.
inline constexpr unsigned IDC_INPLACE_CONTROL = 8;

// Virtual keys handed to a cell's Edit as the key that started editing.
inline constexpr unsigned VK_LBUTTON = 0x01;
inline constexpr unsigned VK_RETURN = 0x0D;

struct CCellID {
    int row = -1;
    int col = -1;
    constexpr CCellID() = default;
    constexpr CCellID(int r, int c) : row(r), col(c) {}
    constexpr bool IsValid() const { return row >= 0 && col >= 0; }
    constexpr bool operator==(const CCellID&) const = default;
};

struct CCellRange {
    int minRow = -1;
    int minCol = -1;
    int maxRow = -1;
    int maxCol = -1;
    constexpr CCellRange() = default;
    constexpr CCellRange(int r0, int c0, int r1, int c1)
        : minRow(r0), minCol(c0), maxRow(r1), maxCol(c1) {}
    constexpr bool IsValid() const {
        return minRow >= 0 && minCol >= 0 && maxRow >= minRow && maxCol >= minCol;
    }
    constexpr bool InRange(int r, int c) const {
        return IsValid() && r >= minRow && r <= maxRow && c >= minCol && c <= maxCol;
    }
    constexpr bool operator==(const CCellRange&) const = default;
    // The range spanned by two corner cells in any order.
    static constexpr CCellRange Spanning(CCellID a, CCellID b) {
        return {std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row),
                std::max(a.col, b.col)};
    }
};

// The record of a grid's WM_NOTIFY: the header, then the cell.
struct NM_GRIDVIEW {
    NMHDR hdr;
    int iRow = -1;
    int iColumn = -1;
};
