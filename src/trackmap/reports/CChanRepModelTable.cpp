// The report as a whole table: sorting blocks by a column, the printed pages and the export.

#include "trackmap/reports/CChanRepModel.h"

#include <algorithm>
#include <utility>

namespace {

// An entry outside the row's cells reads as 0, so a short row sorts as a zero instead of reading
// past its vector.
float CellValue(const ChanRepRow& row, int entry) {
    return entry >= 0 && entry < static_cast<int>(row.cells.size())
               ? row.cells[static_cast<std::size_t>(entry)].value
               : 0.0F;
}

// One stable insertion pass over each block of data rows: a row moves before the first earlier
// row of its block that it must precede. True when a row moved.
bool SortPass(std::vector<ChanRepRow>& rows, int entry, bool ascending) {
    bool moved = false;
    std::size_t blockStart = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Titles, separators and statistics rows stay where they are, and the next block starts
        // right after them, so no row is sorted across one.
        if (!rows[i].IsDataRow()) {
            blockStart = i + 1;
            continue;
        }
        // Rows blockStart to i - 1 are already in order here. Ascending, 3, 1, 2 becomes 1, 3, 2
        // and then 1, 2, 3.
        const float v = CellValue(rows[i], entry);
        for (std::size_t j = blockStart; j < i; ++j) {
            const float w = CellValue(rows[j], entry);
            // The comparisons are strict, so equal values keep their order.
            if (ascending ? w > v : w < v) {
                std::rotate(rows.begin() + static_cast<std::ptrdiff_t>(j),
                            rows.begin() + static_cast<std::ptrdiff_t>(i),
                            rows.begin() + static_cast<std::ptrdiff_t>(i + 1));
                moved = true;
                break;
            }
        }
    }
    return moved;
}

int AtLeastOne(int n) {
    return n < 1 ? 1 : n;
}

} // namespace

// Tries ascending unless this column was last sorted that way. If that pass moves no row, the rows
// already stood ascending and the descending pass runs instead: 1, 2, 3 turns to 3, 2, 1 on the
// first call and back on the next.
void CChanRepModel::SortByColumn(int entry) {
    const bool wasAscending = entry == m_sortColumn && m_sortDirection == 1;
    if (!wasAscending && SortPass(m_rows, entry, true)) {
        m_sortDirection = 1;
    } else {
        (void)SortPass(m_rows, entry, false);
        m_sortDirection = 0;
    }
    m_sortColumn = entry;
}

int CChanRepModel::PageCount(const std::vector<int>& columnMap, int entryCount, int valueRows,
                             int rowsAPage, int columnsAPage) {
    (void)columnMap;
    const int r = AtLeastOne(rowsAPage);
    const int c = AtLeastOne(columnsAPage);
    // Both divisions round up. Ten entries at 4 a page make 3 groups, and 45 value rows at 20 a
    // page make (2 + 45 + 19) / 20 = 3 row pages, so 9 pages in all. Without entries or value rows
    // there is still one page.
    const int groups = std::max(1, (entryCount + c - 1) / c);
    const int rowPages = (2 + std::max(0, valueRows) + r - 1) / r;
    return rowPages * groups;
}

SChanRepPage CChanRepModel::PageLayout(const std::vector<int>& columnMap, int entryCount,
                                       int valueRows, int page, int rowsAPage, int columnsAPage) {
    SChanRepPage out;
    const int r = AtLeastOne(rowsAPage);
    const int c = AtLeastOne(columnsAPage);
    const int groups = std::max(1, (entryCount + c - 1) / c);
    if (page < 1 || page > PageCount(columnMap, entryCount, valueRows, r, c)) {
        return out;
    }
    // Pages run across the column groups before moving down the rows. With 3 groups of 4 entries
    // and 20 rows a page, page 5 has row block 1 and column block 1: rows 20 to 39, entries 4 to
    // 7.
    const int rowBlock = (page - 1) / groups;
    const int columnBlock = (page - 1) % groups;
    const int totalRows = 2 + std::max(0, valueRows);
    for (int row = rowBlock * r; row < std::min(totalRows, rowBlock * r + r); ++row) {
        out.rows.push_back(row);
    }
    const int first = columnBlock * c;
    const int last = std::min(entryCount, first + c) - 1;
    // The separators count only between the block's own entries.
    int firstColumn = -1;
    int lastColumn = -1;
    for (int col = 0; col < static_cast<int>(columnMap.size()); ++col) {
        const int e = columnMap[static_cast<std::size_t>(col)];
        if (e >= first && e <= last) {
            firstColumn = firstColumn < 0 ? col : firstColumn;
            lastColumn = col;
        }
    }
    // When no column matched, firstColumn is still -1 and the loop is skipped. A negative map
    // value is a separator, which is kept here without using up the page's column allowance.
    for (int col = firstColumn; col >= 0 && col <= lastColumn; ++col) {
        const int e = columnMap[static_cast<std::size_t>(col)];
        if ((e >= first && e <= last) || e < 0) {
            out.columns.push_back(col);
        }
    }
    return out;
}

int CChanRepModel::GetPageCount(int rowsAPage, int columnsAPage) const {
    return PageCount(m_columnMap, static_cast<int>(m_entries.size()),
                     static_cast<int>(m_rows.size()), rowsAPage, columnsAPage);
}

SChanRepPage CChanRepModel::GetPage(int page, int rowsAPage, int columnsAPage) const {
    return PageLayout(m_columnMap, static_cast<int>(m_entries.size()),
                      static_cast<int>(m_rows.size()), page, rowsAPage, columnsAPage);
}

std::vector<SChanRepExportCell> CChanRepModel::BuildExportTable() const {
    std::vector<SChanRepExportCell> table;
    const int entries = static_cast<int>(m_entries.size());
    // Adds one cell per entry whatever the row holds, so the table stays rectangular. A title puts
    // its text in column 0 and leaves the others empty.
    auto addRow = [&](int at, const ChanRepRow& row) {
        const bool title = row.kind != ChanRepRowKind::Data;
        for (int j = 0; j < entries; ++j) {
            std::string text;
            if ((!title || j == 0) && j < static_cast<int>(row.cells.size())) {
                text = row.cells[static_cast<std::size_t>(j)].text;
            }
            table.push_back({at, j, std::move(text)});
        }
    };
    int at = 0;
    for (const ChanRepRow& row : m_header) {
        addRow(at++, row);
    }
    for (const ChanRepRow& row : m_rows) {
        addRow(at++, row);
    }
    return table;
}
