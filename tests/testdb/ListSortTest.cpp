/*
 * Checks that testdb::SortRowsByColumn orders rows by the key its SortKeyKind asks for, and that
 * the lap time and integer keys read odd texts in a fixed way. SRows plays the list: the sort
 * takes it as an ISortableRows, reads texts from it and exchanges whole rows. Its second column
 * holds each row's starting index, so a test can tell rows with equal texts apart and see where
 * each one went.
 */
#include "testdb/ListSort.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testdb::SortKeyKind;

// Rows of one text column plus an identity column, counting exchanges.
class SRows final : public testdb::ISortableRows {
public:
    // Column 1 gets the starting position as text: {"c", "a", "b"} is held as c/0, a/1, b/2.
    explicit SRows(std::vector<std::string> texts) {
        for (std::size_t i = 0; i < texts.size(); ++i) {
            m_rows.push_back({texts[i], std::to_string(i)});
        }
    }
    int RowCount() const override { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const override { return 2; }
    std::string Text(int row, int column) const override {
        return m_rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
    }
    void SwapRows(int a, int b) override {
        std::swap(m_rows[static_cast<std::size_t>(a)], m_rows[static_cast<std::size_t>(b)]);
        ++swaps;
    }
    std::vector<std::string> Column(int column) const {
        std::vector<std::string> out;
        for (const auto& row : m_rows) {
            out.push_back(row[static_cast<std::size_t>(column)]);
        }
        return out;
    }
    int swaps = 0;

private:
    std::vector<std::vector<std::string>> m_rows;
};

// 31/01 gives 131, 15/02 gives 215 and 01/03 gives 301. Both parts need two digits at fixed
// places; std::stoi throws when a part does not start with a number.
int64_t ReadDayMonth(std::string_view text) {
    // "dd/mm": months weigh more than days, unlike the texts.
    const int day = std::stoi(std::string(text.substr(0, 2)));
    const int month = std::stoi(std::string(text.substr(3, 2)));
    return month * 100 + day;
}

using V = std::vector<std::string>;

TEST(ListSort, OrdersByEachKeyKind) {
    struct SCase {
        const char* what;
        SortKeyKind kind;
        bool ascending;
        V input;
        V sorted;
    };
    // clang-format off
    const SCase cases[] = {
        {"lap times", SortKeyKind::LapTime, true, {"1.10.000", "1.05.300", "0.59.999"},
         {"0.59.999", "1.05.300", "1.10.000"}},
        {"an hour sorts after 59.59.999", SortKeyKind::LapTime, true,
         {"01.00.00.000", "59.59.999", "00.30.000"}, {"00.30.000", "59.59.999", "01.00.00.000"}},
        {"integers, not texts", SortKeyKind::Integer, true, {"10", "9", "100", "-1"},
         {"-1", "9", "10", "100"}},
        {"texts byte-wise, case-sensitive", SortKeyKind::Text, true, {"b", "B", "a", "A"},
         {"A", "B", "a", "b"}},
        {"descending", SortKeyKind::Integer, false, {"2", "30", "1"}, {"30", "2", "1"}},
        {"dates, not texts", SortKeyKind::Date, true, {"01/03", "31/01", "15/02"},
         {"31/01", "15/02", "01/03"}},
    };
    // clang-format on
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SRows rows(c.input);
        testdb::SortRowsByColumn(rows, 0, c.ascending, c.kind, ReadDayMonth);
        EXPECT_EQ(rows.Column(0), c.sorted);
    }
}

TEST(ListSort, KeysOfUnreadableTexts) {
    EXPECT_EQ(testdb::LapTimeSortKey("1.05.300"), 65300);
    EXPECT_EQ(testdb::LapTimeSortKey("01.02.03.004"), 3723004);
    EXPECT_EQ(testdb::LapTimeSortKey("abc"), 0);
    EXPECT_EQ(testdb::LapTimeSortKey("2.x"), 120000);
    EXPECT_EQ(testdb::IntegerSortKey("x12"), 0);
    EXPECT_EQ(testdb::IntegerSortKey(" 12abc"), 12);
}

TEST(ListSort, NeverExchangesEqualTextsAndMovesWholeRows) {
    SRows rows({"a", "a", "a", "a"});
    testdb::SortRowsByColumn(rows, 0, true, SortKeyKind::Text, {});
    EXPECT_EQ(rows.swaps, 0);
    EXPECT_EQ(rows.Column(1), (V{"0", "1", "2", "3"}));

    // Sorted as a, b, c, the rows come from positions 1, 2 and 0, so the identities must have
    // moved with their texts.
    SRows mixed({"c", "a", "b"});
    testdb::SortRowsByColumn(mixed, 0, true, SortKeyKind::Text, {});
    EXPECT_EQ(mixed.Column(1), (V{"1", "2", "0"}));
}

// Column 2 is one past the last column, the range 1, 1 spans a single row and 1, 0 runs backwards;
// after all three calls b must still stand before a.
TEST(ListSort, IgnoresBadColumnAndRange) {
    SRows rows({"b", "a"});
    testdb::SortRowsByColumn(rows, 2, true, SortKeyKind::Text, {});
    testdb::SortRowsByColumn(rows, 0, true, SortKeyKind::Text, {}, 1, 1);
    testdb::SortRowsByColumn(rows, 0, true, SortKeyKind::Text, {}, 1, 0);
    EXPECT_EQ(rows.Column(0), (V{"b", "a"}));
}

} // namespace
