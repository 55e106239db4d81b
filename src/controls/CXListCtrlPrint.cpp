// Printing the extended list page by page and exporting it to an Excel worksheet.

#include "controls/CXListCtrl.h"

#include "base/CMiniExcel.h"
#include "controls/CellNumberFormat.h"
#include "platform/FileIo.h"
#include "platform/TextEncoding.h"
#include "platform/gdi/CDC.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Prints the list and exports it to files. PrintList works out which columns and rows belong to a
// page, counted from 1, and hands each cell to PrintCell, which relies on the font and transparent
// mode selected by its caller. For export, CollectExportCells merges the caller's extra cells with
// the list's texts, and ExportToFile builds the whole content in memory, as text or worksheet,
// before writing. Both paths take their text from GetDisplayText, and a whole-row item contributes
// only its first cell.
void CXListCtrl::PrintList(CDC* dc, const CRect& area, int page, int fontHeight, int columnsPerPage,
                           int rowsPerPage) {
    if (dc == nullptr || page < 1) {
        return;
    }
    const int columns = GetColumnCount();
    const int items = GetItemCount();
    // The counts are 16-bit values; a page needs at least one column and one row.
    const int perPage = std::max(1, static_cast<int>(static_cast<std::uint16_t>(columnsPerPage)));
    // The cast wraps before the minimum applies: 65536 becomes 0 and is then raised to 1.
    const int rows = std::max(1, static_cast<int>(static_cast<std::uint16_t>(rowsPerPage)));
    // This must stay ahead of the modulo below, because without columns columnGroups would be 0.
    if (columns == 0) {
        return;
    }
    // Pages run across the columns first, then down the rows. 7 columns at 3 per page make 3
    // groups; with 20 rows per page, page 5 gets column group 1 and row group 1, that is columns 3
    // to 5 of items 20 to 39.
    const int columnGroups = (columns + perPage - 1) / perPage;
    const int columnGroup = (page - 1) % columnGroups;
    const int rowGroup = (page - 1) / columnGroups;
    const int rowHeight = area.Height() / rows;
    const int columnWidth = area.Width() / perPage;

    LOGFONT logFont;
    // One MM_HIMETRIC unit is 0.01 mm, so in that mode fontHeight counts tenths of a millimetre:
    // 35 becomes 350, or 3.5 mm.
    logFont.lfHeight = dc->GetMapMode() == MM_HIMETRIC ? fontHeight * 10 : fontHeight;
    logFont.lfWeight = FW_NORMAL;
    logFont.lfCharSet = m_characterSet;
    logFont.lfFaceName = "Arial";
    CFont font;
    font.CreateFontIndirect(&logFont);
    CFont* previousFont = dc->SelectObject(&font);
    const int previousMode = dc->SetBkMode(TRANSPARENT);

    for (int r = 0; r < rows; ++r) {
        // The product is taken in 64 bits so that a very large page number cannot overflow; a page
        // past the last item then simply prints no rows.
        const long long first = static_cast<long long>(rowGroup) * rows;
        if (first + r >= items) {
            break;
        }
        const int item = static_cast<int>(first + r);
        const int top = area.top + r * rowHeight;
        const int bottom = top + rowHeight;
        const SXListCell* firstCell = GetCell(item, 0);
        // A whole-row item is repeated over the full width on the page of each column group.
        if (firstCell != nullptr && firstCell->wholeRow) {
            PrintCell(dc, item, 0, firstCell, CRect(area.left, top, area.right, bottom));
            continue;
        }
        for (int c = 0; c < perPage; ++c) {
            const int column = columnGroup * perPage + c;
            if (column >= columns) {
                break;
            }
            const int left = area.left + c * columnWidth;
            // The page's last column takes what the division left over, also on the last
            // column group when it holds fewer columns than a page.
            const bool lastOnPage = c == perPage - 1 || column == columns - 1;
            const int right = lastOnPage ? area.right : left + columnWidth;
            PrintCell(dc, item, column, GetCell(item, column), CRect(left, top, right, bottom));
        }
    }
    // The old font must go back before the local one is destroyed at the end of the method.
    dc->SetBkMode(previousMode);
    if (previousFont != nullptr) {
        dc->SelectObject(previousFont);
    }
}

// A null cell prints with the default cell's settings. Selection and the gray of disabled rows are
// not applied, and buttons and check boxes get no drawing of their own, just background, outline
// and text.
void CXListCtrl::PrintCell(CDC* dc, int item, int column, const SXListCell* cell,
                           const CRect& rect) {
    const SXListCell plain = DefaultCell();
    const SXListCell& c = cell != nullptr ? *cell : plain;
    dc->FillSolidRect(rect, c.backColour);
    // A pen of width 0 is one device pixel wide in any mapping mode. The null brush below keeps
    // Rectangle from painting over the fill.
    CPen outline(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* previousPen = dc->SelectObject(&outline);
    CGdiObject* previousBrush = dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(rect);
    if (previousBrush != nullptr) {
        dc->SelectObject(previousBrush);
    }
    if (previousPen != nullptr) {
        dc->SelectObject(previousPen);
    }

    const int width = rect.Width();
    if (c.progress) {
        const int percent = std::clamp(c.percent, 0, 100);
        const CRect bar(rect.left + 8, rect.top - 4, rect.left + width * percent / 100,
                        rect.bottom + 2);
        dc->FillSolidRect(bar, c.barColour);
    } else if (c.valueBar && c.maximum > c.minimum && c.value >= c.minimum &&
               c.value <= c.maximum) {
        const int x0 = rect.left + 2;
        const int w = rect.right - x0;
        const float span = c.maximum - c.minimum;
        auto at = [&](float v) {
            return x0 + static_cast<int>((v - c.minimum) * static_cast<float>(w) / span);
        };
        CRect bar(x0, rect.top + 2, at(c.value), rect.bottom);
        // Same zero-point rule as in DrawValueBar: with -50 to 150 over 200 units, a value of 100
        // fills x0 + 50 to x0 + 150.
        if (!(c.minimum * c.maximum > 0.0f)) {
            const int zero = x0 - static_cast<int>(c.minimum * static_cast<float>(w) / span);
            if (c.value > 0.0f) {
                bar = CRect(zero, rect.top + 2, at(c.value), rect.bottom);
            } else if (c.value < 0.0f) {
                bar = CRect(at(c.value), rect.top + 2, zero, rect.bottom);
            } else {
                bar = CRect(zero, rect.top + 2, zero + 1, rect.bottom);
            }
        }
        dc->FillSolidRect(bar, c.value >= 0.0f ? c.textColour : c.altTextColour);
    }
    const QString text = GetDisplayText(item, column);
    if (text.isEmpty()) {
        return;
    }
    // A value outside its scale skips the bar above, yet its text still prints here.
    if (c.valueBar) {
        dc->SetTextColor(c.valueTextColour == kDefaultColour ? m_crWindowText : c.valueTextColour);
    } else {
        dc->SetTextColor(c.textColour);
    }
    CRect textRect = rect;
    dc->DrawText(text, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Extra cells keep their places, and the list starts below the lowest of them: with extras in rows
// 0 and 2, item 0 goes to row 3. List cells therefore never share a place with an extra one. Empty
// texts are left out.
std::vector<SXListExportCell>
CXListCtrl::CollectExportCells(std::span<const SXListExportCell> extraCells) const {
    std::vector<SXListExportCell> cells(extraCells.begin(), extraCells.end());
    int headerRows = 0;
    for (const SXListExportCell& extra : extraCells) {
        headerRows = std::max(headerRows, extra.row + 1);
    }
    const int columns = GetColumnCount();
    for (int item = 0; item < GetItemCount(); ++item) {
        const int row = item + headerRows;
        const QString first = GetDisplayText(item, 0);
        if (!first.isEmpty()) {
            cells.push_back({row, 0, first});
        }
        const SXListCell* firstCell = GetCell(item, 0);
        if ((firstCell != nullptr && firstCell->wholeRow) || columns == 1) {
            continue;
        }
        for (int column = 1; column < columns; ++column) {
            QString text = GetDisplayText(item, column);
            if (!text.isEmpty()) {
                cells.push_back({row, column, std::move(text)});
            }
        }
    }
    return cells;
}

namespace {

// The cells as text: one line per row up to the last filled one, tabs between cells, CR LF
// after each line, Windows-1252 bytes (a character without one becomes "?"). A later cell of
// the same place replaces an earlier one, as in the worksheet.
std::string ExportText(std::span<const SXListExportCell> cells) {
    std::vector<std::vector<QString>> grid;
    for (const SXListExportCell& cell : cells) {
        // Must come before the casts below, which would turn a negative index into a huge size.
        if (cell.row < 0 || cell.column < 0) {
            continue;
        }
        if (grid.size() <= static_cast<std::size_t>(cell.row)) {
            grid.resize(static_cast<std::size_t>(cell.row) + 1);
        }
        std::vector<QString>& line = grid[static_cast<std::size_t>(cell.row)];
        if (line.size() <= static_cast<std::size_t>(cell.column)) {
            line.resize(static_cast<std::size_t>(cell.column) + 1);
        }
        line[static_cast<std::size_t>(cell.column)] = cell.text;
    }
    std::string bytes;
    for (const std::vector<QString>& line : grid) {
        // Places never filled hold empty strings but still get their tab, so cells in columns 0
        // and 3 are three tabs apart. A row without cells becomes an empty line.
        for (std::size_t column = 0; column < line.size(); ++column) {
            if (column > 0) {
                bytes += '\t';
            }
            bytes += platform::Utf8ToCp1252(line[column].toStdString());
        }
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace

// Passes on only whether the file was written; callers who need the failure detail use
// ExportToFile.
bool CXListCtrl::ExportToExcel(const QString& fileName,
                               std::span<const SXListExportCell> extraCells) {
    return ExportToFile(fileName, extraCells, XListExportFormat::Excel).written;
}

SXListExportResult CXListCtrl::ExportToFile(const QString& fileName,
                                            std::span<const SXListExportCell> extraCells,
                                            XListExportFormat format) {
    SXListExportResult result;
    if (fileName.isEmpty()) {
        return result;
    }
    const std::vector<SXListExportCell> cells = CollectExportCells(extraCells);
    std::string bytes;
    if (format == XListExportFormat::Text) {
        bytes = ExportText(cells);
    } else {
        CMiniExcel sheet;
        for (const SXListExportCell& cell : cells) {
            sheet.GetCell(cell.row, cell.column).SetText(cell.text.toStdString());
        }
        // If the worksheet cannot be built, the method returns before the target file is touched.
        if (!sheet.BuildFile(bytes)) {
            return result;
        }
    }
    result.written =
        platform::WriteFileAtomic(fileName.toStdString(), bytes, false, &result.failure);
    return result;
}
