/*
 * Sorts the rows of a list by one column, in place, with a recursive partition sort.
 * SortRowsByColumn settles the range and reads each row's text and key into two arrays; the sort
 * then compares only those keys. Every exchange is made in the list and in both arrays together,
 * so an array entry keeps describing the row at its position.
 */
#include "testdb/ListSort.h"

#include <array>
#include <charconv>
#include <variant>
#include <vector>

namespace testdb {

namespace {

// Reads an optionally signed decimal at the start, as "%d" does after leading blanks.
bool ReadInt(std::string_view& text, int64_t& value) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
        ++i;
    }
    // from_chars accepts a minus sign but not a plus, so the plus is stepped over here.
    if (i < text.size() && text[i] == '+') {
        ++i;
    }
    const char* begin = text.data() + i;
    const char* end = text.data() + text.size();
    // Limits the range to 32 bits: "3000000000" does not read, and text and value stay as they
    // were.
    int32_t parsed = 0;
    const auto result = std::from_chars(begin, end, parsed);
    if (result.ec != std::errc{}) {
        return false;
    }
    value = parsed;
    // Leaves the view just behind the number, where LapTimeSortKey looks for the dot.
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
        // Without a reader all date keys are 0 and compare equal.
        return readDate ? readDate(text) : int64_t{0};
    case SortKeyKind::Text:
        break;
    }
    return text;
}

// Each row's text and key are read once and travel with the row, so a comparison never
// reads or converts a text again.
struct SSortJob {
    ISortableRows& rows;
    // The list row that entry 0 of the arrays stands for: with offset 3, row 5 is entry 2.
    int offset;
    std::vector<std::string> texts;
    std::vector<SortKey> keys;
    bool ascending;

    [[nodiscard]] const SortKey& Key(int row) const {
        return keys[static_cast<std::size_t>(row - offset)];
    }
    [[nodiscard]] bool Before(const SortKey& a, const SortKey& b) const {
        // Descending exchanges the operands rather than negating, so equal keys come before each
        // other in neither direction.
        return ascending ? a < b : b < a;
    }
    void Swap(int a, int b) {
        rows.SwapRows(a, b);
        std::swap(texts[static_cast<std::size_t>(a - offset)],
                  texts[static_cast<std::size_t>(b - offset)]);
        std::swap(keys[static_cast<std::size_t>(a - offset)],
                  keys[static_cast<std::size_t>(b - offset)]);
    }

    void Sort(int first, int last) {
        // A copy, because Swap moves the keys while the partition still compares against this one.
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
                // Equal texts have equal keys, so leaving both rows in place costs no order. Equal
                // keys with different texts, such as "7" and "07", are still exchanged.
                if (texts[static_cast<std::size_t>(lo - offset)] !=
                    texts[static_cast<std::size_t>(hi - offset)]) {
                    Swap(lo, hi);
                }
                // Both ends move even without an exchange; otherwise two equal rows would hold the
                // loop forever.
                ++lo;
                --hi;
            }
        }
        // By now hi is below lo, and a row left between them equals the pivot. Keys 3, 1, 2 with
        // pivot 1 become 1, 3, 2 with hi 0 and lo 1, so only rows 1 to 2 are sorted again.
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
        // A failed read leaves the field at its initial 0.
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
    // "1.23.456" gives 83456 and "1.23" gives 83000. The third field is a plain count of
    // milliseconds, so "1.23.5" adds 5, not 500.
    return fields[0] * 60000 + fields[1] * 1000 + fields[2];
}

void SortRowsByColumn(ISortableRows& rows, int column, bool ascending, SortKeyKind kind,
                      const DateReader& readDate, int first, int last) {
    if (column < 0 || column >= rows.ColumnCount()) {
        return;
    }
    // Must come before the range check; for an empty list last stays -1 and the check returns.
    if (last == -1) {
        last = rows.RowCount() - 1;
    }
    if (first < 0 || last >= rows.RowCount() || first >= last) {
        return;
    }
    SSortJob job{rows, first, {}, {}, ascending};
    job.texts.reserve(static_cast<std::size_t>(last - first + 1));
    job.keys.reserve(static_cast<std::size_t>(last - first + 1));
    for (int row = first; row <= last; ++row) {
        job.texts.push_back(rows.Text(row, column));
        job.keys.push_back(MakeKey(job.texts.back(), kind, readDate));
    }
    job.Sort(first, last);
}

} // namespace testdb
