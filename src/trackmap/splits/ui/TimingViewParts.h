#pragma once
// What the two timing views (lap times, split times) share: the worksheet's test-information
// cells, the export of their list by file type with its error message, the printed page count,
// the locale-free number texts of their cells and the value bars of a "histo" column.
//
// Thread: the user-interface thread.

#include "controls/CXListCtrl.h"

#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class CTLX;
class QWidget;

namespace splits {

// Rows of test-information cells above the list in an export.
inline constexpr int kInfoRows = 5;

// ceil(rows / rowsPerPage) x ceil(columns / columnsPerPage); a page setting of 0 counts as 1,
// and an empty list still prints one page.
[[nodiscard]] int CountListPages(int rows, int columns, int rowsPerPage, int columnsPerPage);

// The test's information in column `column`, rows 0 to 4: test name, date text of the header,
// track, driver, vehicle.
void AppendTestInfoCells(const CTLX& test, int column, std::vector<SXListExportCell>& cells);

// The chosen path's format: text for a name ending in ".txt" (any case), else the worksheet.
[[nodiscard]] XListExportFormat ExportFormatOf(const std::string& path);

// The save dialog ("Export test", the worksheet and text types, overwrite prompt) starting in
// folder; the chosen path, empty when cancelled.
[[nodiscard]] std::string ChooseExportPath(const std::string& folder, QWidget* owner);

// Writes the list with the information cells in the path's format; a failed write shows "Error
// writing file %s" with the path and the reason's line. True when the file was written.
bool ExportList(CXListCtrl& list, std::span<const SXListExportCell> infoCells,
                const std::string& path, QWidget* owner);

// "%.3f" of the value, and "%.3f [s]", whatever the user's locale.
[[nodiscard]] std::string FormatSeconds(double value);
[[nodiscard]] std::string FormatSecondsWithUnit(double value);
// The number a cell text starts with ("24.000 [s]" gives 24); 0 for none.
[[nodiscard]] double ReadCellNumber(const std::string& text);

// --- Value bars of a "histo" column -----------------------------------------------------------

// The bars' scale over a column's values (only values above 0 count): from a tenth of their
// range below the smallest to a tenth above the largest. Equal values take a tenth of their
// value as the range, so they stand at 50 %.
struct SBarScale {
    double bottom = 0.0;
    double top = 0.0;

    // A value gets a bar when it is above 0 and the scale is not empty.
    [[nodiscard]] bool Holds(double value) const { return value > 0.0 && top > bottom; }
    // Where value stands on the scale, 0 at the bottom and 100 at the top.
    [[nodiscard]] int Percent(double value) const;
};
[[nodiscard]] SBarScale BarScaleOf(std::span<const double> values);

// The numbers the texts of rows [firstRow, endRow) of the column start with (ReadCellNumber).
[[nodiscard]] std::vector<double> ColumnNumbers(const CXListCtrl& list, int column, int firstRow,
                                                int endRow);

// A cell that carries the best-split mark: its text in the best-split colour, or a bar already
// drawn in the positive colour.
[[nodiscard]] bool IsBestSplitCell(const CXListCtrl& list, int row, int column,
                                   COLORREF bestSplitColour, COLORREF positiveBarColour);

// The bar's colour and its background.
using BarColours = std::pair<COLORREF, COLORREF>;

// Rows [firstRow, firstRow + values.size()) of the column as bars on the scale, each with its
// value as "%.3f" and the colours coloursOf(row) gives; a row whose value the scale does not
// hold is left as it is.
void SetValueBars(CXListCtrl& list, int column, int firstRow, std::span<const double> values,
                  const SBarScale& scale, const std::function<BarColours(int row)>& coloursOf);

} // namespace splits
