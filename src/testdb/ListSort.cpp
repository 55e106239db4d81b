#include "testdb/ListSort.h"

#include <array>
#include <charconv>
#include <variant>

namespace testdb {

namespace {

// Reads an optionally signed decimal at the start, as "%d" does after leading blanks.
bool ReadInt(std::string_view& text, int64_t& value) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    if (i < text.size() && text[i] == '+') {
        ++i;
    }
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    int32_t parsed = 0;
    const auto result = std::from_chars(begin, end, parsed);
    if (result.ec != std::errc{}) {
        return false;
    }
    value = parsed;
    text.remove_prefix(static_cast<std::size_t>(result.ptr - text.data()));
    return true;
}

using SortKey = std::variant<std::string, int64_t>;

SortKey MakeKey(const std::string& text, SortKeyKind kind, const DateReader& readDate) {
    switch (kind) {
    case SortKeyKind::Integer:
        return IntegerSortKey(text);
    case SortKeyKind::LapTime:
        return LapTimeSortKey(text);
    case SortKeyKind::Date:
        return readDate ? readDate(text) : int64_t{0};
    case SortKeyKind::Text:
        break;
    }
    return text;
}

struct SSortJob {
    ISortableRows& rows;
    int column;
    bool ascending;
    SortKeyKind kind;
    const DateReader& readDate;

    [[nodiscard]] SortKey Key(int row) const {
        return MakeKey(rows.Text(row, column), kind, readDate);
    }
    [[nodiscard]] bool Before(const SortKey& a, const SortKey& b) const {
        return ascending ? a < b : b < a;
    }

    void Sort(int first, int last) const {
        const SortKey pivot = Key((first + last) / 2);
        int lo = first;
        int hi = last;
        while (lo <= hi) {
            while (lo < last && Before(Key(lo), pivot)) {
                ++lo;
            }
            while (hi > first && Before(pivot, Key(hi))) {
                --hi;
            }
            if (lo <= hi) {
                if (rows.Text(lo, column) != rows.Text(hi, column)) {
                    rows.SwapRows(lo, hi);
                }
                ++lo;
                --hi;
            }
        }
        if (first < hi) {
            Sort(first, hi);
        }
        if (lo < last) {
            Sort(lo, last);
        }
    }
};

} // namespace

int64_t IntegerSortKey(std::string_view text) {
    int64_t value = 0;
    return ReadInt(text, value) ? value : 0;
}

int64_t LapTimeSortKey(std::string_view text) {
    std::array<int64_t, 4> fields{};
    std::size_t count = 0;
    while (count < fields.size()) {
        if (!ReadInt(text, fields[count])) {
            break;
        }
        ++count;
        if (text.empty() || text.front() != '.') {
            break;
        }
        text.remove_prefix(1);
    }
    if (count == 4) {
        return fields[0] * 3600000 + fields[1] * 60000 + fields[2] * 1000 + fields[3];
    }
    return fields[0] * 60000 + fields[1] * 1000 + fields[2];
}

void SortRowsByColumn(ISortableRows& rows, int column, bool ascending, SortKeyKind kind,
                      const DateReader& readDate, int first, int last) {
    if (column < 0 || column >= rows.ColumnCount()) {
        return;
    }
    if (last == -1) {
        last = rows.RowCount() - 1;
    }
    if (first < 0 || last >= rows.RowCount() || first >= last) {
        return;
    }
    const SSortJob job{rows, column, ascending, kind, readDate};
    job.Sort(first, last);
}

} // namespace testdb
