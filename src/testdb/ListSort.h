#pragma once
// The column sort of the tests browser's lists: a partition sort over row texts, with whole-row
// exchanges, that leaves rows of equal texts where the partition does not move them.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace testdb {

// The stored numbers are the ones the browser passes for each column.
enum class SortKeyKind : int {
    Text = 0,
    Integer = 1,
    LapTime = 2,
    Date = 3,
};

// The rows a sort walks; implemented over a list control.
class ISortableRows {
public:
    [[nodiscard]] virtual int RowCount() const = 0;
    [[nodiscard]] virtual int ColumnCount() const = 0;
    [[nodiscard]] virtual std::string Text(int row, int column) const = 0;
    // Exchanges every column's text, the image, the item data and the states.
    virtual void SwapRows(int a, int b) = 0;

protected:
    ~ISortableRows() = default;
};

// "%d"; 0 when it does not read.
[[nodiscard]] int64_t IntegerSortKey(std::string_view text);
// Minutes, seconds and milliseconds separated by dots; with four numbers hours come first.
// Fields that do not read count 0.
[[nodiscard]] int64_t LapTimeSortKey(std::string_view text);

// Reads a date text back to seconds; the browser gives the document's date reader.
using DateReader = std::function<int64_t(std::string_view)>;

// last -1 means the last row. Nothing for a column out of range or first >= last.
void SortRowsByColumn(ISortableRows& rows, int column, bool ascending, SortKeyKind kind,
                      const DateReader& readDate, int first = 0, int last = -1);

} // namespace testdb
