#pragma once
// What the two timing views (lap times, split times) share: the worksheet's test-information
// cells, the export of their list by file type with its error message, the printed page count
// and the locale-free number texts of their cells.
//
// Thread: the user-interface thread.

#include "controls/CXListCtrl.h"

#include <span>
#include <string>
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

} // namespace splits
