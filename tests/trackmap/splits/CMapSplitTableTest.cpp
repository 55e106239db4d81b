// The split table on hand-made inputs; expected values worked out by hand from the table's
// rules.

#include "trackmap/splits/CMapSplitTable.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

namespace {

using Kind = CMapSplitTable::Kind;
using Table = CMapSplitTable;

// Test shorthand for one lap, filled by position, so field order matters. Times are milliseconds
// and a split of 0 means the segment was not timed. The official time is given separately and need
// not equal the sum of the splits: lap 4 in Example has 61000 with only 21000 recorded.
struct SLapSpec {
    std::int16_t number;
    std::uint32_t officialMs;
    std::vector<float> splits;
    std::int16_t enabled = 1;
    std::uint16_t run = 1;
};

// Formats as minutes.seconds.milliseconds with dots throughout, so 59800 becomes "00.59.800". The
// largest 32-bit value needs five minute digits, which still fits the buffer.
std::string LapText(std::uint32_t ms) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02u.%02u.%03u", ms / 60000, ms / 1000 % 60, ms % 1000);
    return buffer;
}

// The input as the test model computes it: the timing flags, the best splits (earliest lap on
// ties) and the differences from the reference lap are derived; the rolling start is given.
SMapSplitInput MakeInput(const std::string& name, const std::vector<SLapSpec>& laps,
                         std::int32_t rollingStart, std::int16_t referenceLap, int bestIndex) {
    // The lap list must not be empty, and each lap needs at least as many splits as the first,
    // because the first lap alone sets the segment count used for indexing below.
    SMapSplitInput in;
    in.testName = name;
    const std::size_t n = laps.front().splits.size();
    in.bestSplits.assign(n, {});
    for (std::size_t i = 0; i < laps.size(); ++i) {
        const SLapSpec& l = laps[i];
        // The values are matched to the lap record by position, and the official time goes in
        // twice, so a reordering of that record's fields has to be mirrored here.
        in.laps.push_back(
            {l.enabled, l.officialMs, l.number, l.run, l.officialMs, LapText(l.officialMs)});
        bool timed = l.enabled != 0;
        for (std::size_t j = 0; j < n; ++j) {
            // Times are stored flat, lap after lap, so the split of lap i in segment j sits at i *
            // n + j. The differences below use the same layout.
            in.times.push_back(l.splits[j]);
            // One missing split makes the whole lap untimed, and so does a disabled lap.
            timed = timed && l.splits[j] > 0.0F;
            // This check looks at the single split, not at the lap's timed flag, so an incomplete
            // lap can still hold a best split. The strict comparison keeps the earlier lap on a
            // tie. The first valid split wins only because a default entry starts with a larger
            // time.
            if (l.enabled != 0 && l.splits[j] > 0.0F && l.splits[j] < in.bestSplits[j].timeMs) {
                in.bestSplits[j] = {static_cast<int>(i), l.splits[j]};
            }
        }
        in.timing.push_back(timed ? 1 : 0);
    }
    for (std::size_t i = 0; i < laps.size(); ++i) {
        for (std::size_t j = 0; j < n; ++j) {
            // bestIndex is a position in laps, while referenceLap is the lap's number, so the
            // example passes 1 and 2 for the same lap. Untimed laps, or a bestIndex of -1, get
            // zero differences.
            const bool known = bestIndex >= 0 && in.timing[i] == 1;
            in.deltas.push_back(known ? laps[i].splits[j] -
                                            laps[static_cast<std::size_t>(bestIndex)].splits[j]
                                      : 0.0F);
        }
    }
    in.rollingStart = rollingStart;
    in.bestLapNumber = referenceLap;
    in.bestLapRun = 1;
    return in;
}

// Lap 4 is the deliberate edge case: it has only its first split, so it gets no lap row, yet its
// 21.000 still enters the statistics of segment 1. Rolling start 1 is the second segment of the
// first lap, giving 15000 + 25000 + 19500 = 59500 ms.
SMapSplitInput Example() {
    return MakeInput("Kart",
                     {{1, 60000, {20000, 15000, 25000}},
                      {2, 59800, {19500, 15500, 24800}},
                      {3, 60100, {20100, 14900, 25100}},
                      {4, 61000, {21000, 0, 0}}},
                     1, 2, 1);
}

std::vector<std::string> Texts(const Table::SRow& row) {
    std::vector<std::string> texts;
    for (const Table::SCell& c : row.cells) {
        texts.push_back(c.text);
    }
    return texts;
}

std::vector<unsigned> Marks(const Table::SRow& row) {
    std::vector<unsigned> marks;
    for (const Table::SCell& c : row.cells) {
        marks.push_back(c.marks);
    }
    return marks;
}

using V = std::vector<std::string>;
using M = std::vector<unsigned>;
constexpr unsigned kBS = Table::kBestSplit;
constexpr unsigned kRL = Table::kRollingLap;
constexpr unsigned kBL = Table::kBestLap;
constexpr unsigned kST = Table::kStatistic;

// One kind per segment. Header labels number the two corners 1 and 2 and leave the straight blank.
const std::vector<Kind> kThree{Kind::Straight, Kind::CornerPlus, Kind::CornerMinus};

} // namespace

TEST(CMapSplitTable, OneTestTableHoldsEveryRowOfTheWorkedExample) {
    Table table(kThree, false);
    SMapSplitInput in = Example();
    table.FillSplitTable(in);
    const auto& rows = table.GetRows();
    // An assertion that stops the test, since the loop below indexes rows up to 18. The 19 are two
    // header rows, four titles, three lap rows, four statistics rows, one theoretical best, two
    // rolling rows and three difference rows.
    ASSERT_EQ(rows.size(), 19u);
    struct SCase {
        std::size_t row;
        V texts;
        M marks;
    };
    // Segment 1 averages four laps, 80600 / 4 = 20150, while segment 2 averages only the three
    // that timed it, 45400 / 3 = 15133. The theoretical best adds the best splits: 19500 + 14900 +
    // 24800 = 59200. Difference rows subtract lap 2, so lap 3 shows 600 - 600 + 300 = 300 ms.
    const std::vector<SCase> cases{
        {0,
         {"", "", "", "1", "2", ""},
         {0, 0, Table::kStraight, Table::kCornerPlus, Table::kCornerMinus, 0}},
        {1,
         {"", "", "histo", "histo", "histo", ""},
         {0, 0, Table::kHisto, Table::kHisto, Table::kHisto, 0}},
        {2, {"Absolute split times", "", "", "", "", ""}, {Table::kTitle, 0, 0, 0, 0, 0}},
        {3,
         {"Kart", "run 1 lap 1", "20.000", "15.000", "25.000", "01.00.000"},
         {0, 0, 0, kRL, kRL, 0}},
        {4,
         {"Kart (best)", "run 1 lap 2", "19.500", "15.500", "24.800", "00.59.800"},
         {kBL, kBL, kBS | kRL, 0, kBS, kBL}},
        {5,
         {"Kart", "run 1 lap 3", "20.100", "14.900", "25.100", "01.00.100"},
         {0, 0, 0, kBS, 0, 0}},
        {6, {"minimum value", "", "19.500", "14.900", "24.800", ""}, {kST, 0, kST, kST, kST, 0}},
        {7, {"maximum value", "", "21.000", "15.500", "25.100", ""}, {kST, 0, kST, kST, kST, 0}},
        {8, {"average value", "", "20.150", "15.133", "24.967", ""}, {kST, 0, kST, kST, kST, 0}},
        {9, {"std deviation", "", "0.473", "0.321", "0.153", ""}, {kST, 0, kST, kST, kST, 0}},
        {10, {"Theoretical best lap", "", "", "", "", ""}, {Table::kTitle, 0, 0, 0, 0, 0}},
        {11,
         {"Kart", "best", "19.500", "14.900", "24.800", "00.59.200"},
         {kBS, kBS, kBS, kBS, kBS, kBS}},
        {12, {"Best rolling lap", "", "", "", "", ""}, {Table::kTitle, 0, 0, 0, 0, 0}},
        {13, {"Kart", "run 1 lap 1", "", "15.000", "25.000", ""}, {0, 0, 0, kRL, kRL, 0}},
        {14, {"Kart", "run 1 lap 2", "19.500", "", "", "00.59.500"}, {0, 0, kRL, 0, 0, 0}},
        {15,
         {"Split time differences from best lap within test", "", "", "", "", ""},
         {Table::kTitle, 0, 0, 0, 0, 0}},
        {16, {"Kart", "run 1 lap 1", "0.500", "-0.500", "0.200", "00.00.200"}, {0, 0, 0, 0, 0, 0}},
        {17,
         {"Kart (best)", "run 1 lap 2", "0.000", "0.000", "0.000", "00.00.000"},
         {kBL, kBL, kBS, 0, kBS, 0}},
        {18,
         {"Kart", "run 1 lap 3", "0.600", "-0.600", "0.300", "00.00.300"},
         {0, 0, 0, kBS, 0, 0}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.row);
        EXPECT_EQ(Texts(rows[c.row]), c.texts);
        EXPECT_EQ(Marks(rows[c.row]), c.marks);
        // The row's title flag has to agree with the title mark on its first cell.
        EXPECT_EQ(rows[c.row].title, (c.marks[0] & Table::kTitle) != 0);
    }
}

TEST(CMapSplitTable, CumulativeModeShowsRunningSums) {
    Table table(kThree, true);
    SMapSplitInput in = Example();
    table.FillSplitTable(in);
    const auto& rows = table.GetRows();
    EXPECT_EQ(Texts(rows[3]),
              (V{"Kart", "run 1 lap 1", "20.000", "35.000", "60.000", "01.00.000"}));
    // With running sums the last segment cell equals the total, 19.500 + 14.900 + 24.800, but is
    // written in plain seconds while the total column keeps the minutes form.
    EXPECT_EQ(rows[11].cells[4].text, "59.200");
    EXPECT_EQ(rows[11].cells[5].text, "00.59.200");
    // The rolling sum starts in row A and goes on into row B.
    EXPECT_EQ(Texts(rows[13]), (V{"Kart", "run 1 lap 1", "", "15.000", "40.000", ""}));
    EXPECT_EQ(rows[14].cells[2].text, "59.500");
}

TEST(CMapSplitTable, UnmatchedReferenceMarksTheFirstLapAndIsWrittenBack) {
    Table table(kThree, false);
    // Two ways to miss: -1 for an unset reference and 9 for a lap number the example does not
    // have. The input is rebuilt on each pass because filling the table changes it.
    for (const std::int16_t reference : {std::int16_t{-1}, std::int16_t{9}}) {
        SCOPED_TRACE(reference);
        SMapSplitInput in = Example();
        in.bestLapNumber = reference;
        table.FillSplitTable(in);
        EXPECT_EQ(in.bestLapNumber, 1);
        EXPECT_EQ(table.GetRows()[3].cells[0].text, "Kart (best)");
        EXPECT_EQ(table.GetRows()[4].cells[0].text, "Kart");
    }
}

TEST(CMapSplitTable, RollingRowsFollowTheStart) {
    struct SCase {
        const char* name;
        // Flat segment index where the rolling lap begins. With three segments, 2 is the last
        // segment of lap 1, 3 the start of lap 2 and 6 the start of lap 3.
        std::int32_t g;
        V a;
        V b;
    };
    // Three timed laps: the example without lap 4.
    const std::vector<SCase> cases{
        {"lap start",
         3,
         {"Kart", "run 1 lap 2", "19.500", "15.500", "24.800", ""},
         {"Kart", "run 1 lap 3", "", "", "", "00.59.800"}},
        {"last segment",
         2,
         {"Kart", "run 1 lap 1", "", "", "25.000", ""},
         {"Kart", "run 1 lap 2", "19.500", "15.500", "", "01.00.000"}},
        {"last lap whole",
         6,
         {"Kart", "run 1 lap 3", "20.100", "14.900", "25.100", ""},
         {"Kart", "", "", "", "", "01.00.100"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SMapSplitInput in = MakeInput("Kart",
                                      {{1, 60000, {20000, 15000, 25000}},
                                       {2, 59800, {19500, 15500, 24800}},
                                       {3, 60100, {20100, 14900, 25100}}},
                                      c.g, 2, 1);
        Table table(kThree, false);
        table.FillSplitTable(in);
        const auto& rows = table.GetRows();
        ASSERT_EQ(rows[12].cells[0].text, "Best rolling lap");
        EXPECT_EQ(Texts(rows[13]), c.a);
        EXPECT_EQ(Texts(rows[14]), c.b);
    }
}

TEST(CMapSplitTable, OneSegmentMapGivesOneCellPerLap) {
    // With one segment per lap, rolling start 1 is already the whole second lap, so row B carries
    // only the total 59.000 and no lap name.
    SMapSplitInput in = MakeInput("One", {{1, 60000, {60000}}, {2, 59000, {59000}}}, 1, 2, 1);
    Table table({Kind::CornerPlus}, false);
    table.FillSplitTable(in);
    const auto& rows = table.GetRows();
    EXPECT_EQ(Texts(rows[0]), (V{"", "", "1", ""}));
    EXPECT_EQ(Texts(rows[3]), (V{"One", "run 1 lap 1", "60.000", "01.00.000"}));
    EXPECT_EQ(Texts(rows[12]), (V{"One", "run 1 lap 2", "59.000", ""}));
    EXPECT_EQ(Texts(rows[13]), (V{"One", "", "", "00.59.000"}));
}

TEST(CMapSplitTable, SentinelsNeverReachACell) {
    // Segment 2 timed by no lap: no lap is timed, lap 1 still counts in segments 1 and 3.
    SMapSplitInput in = MakeInput("S", {{1, 60000, {20000, 0, 25000}}}, -1, 1, -1);
    Table table(kThree, false);
    table.FillSplitTable(in);
    const auto& rows = table.GetRows();
    ASSERT_EQ(rows.size(), 10u); // no lap row, no rolling rows, no difference row
    EXPECT_EQ(Texts(rows[3]), (V{"minimum value", "", "20.000", "", "25.000", ""}));
    EXPECT_EQ(Texts(rows[4]), (V{"maximum value", "", "20.000", "", "25.000", ""}));
    EXPECT_EQ(Texts(rows[5]), (V{"average value", "", "20.000", "", "25.000", ""}));
    EXPECT_EQ(Texts(rows[6]), (V{"std deviation", "", "0.000", "", "0.000", ""}));
    // One segment without a best split also leaves the total empty, instead of showing a partial
    // sum.
    EXPECT_EQ(Texts(rows[8]), (V{"S", "best", "20.000", "", "25.000", ""}));
}

TEST(CMapSplitTable, CompareFormMarksTheBestOverTestsAndKeepsTheEarlierOnTies) {
    SMapSplitInput a = MakeInput(
        "A", {{1, 60000, {20000, 15000, 25000}}, {2, 59500, {19500, 15500, 24500}}}, -1, -1, -1);
    SMapSplitInput b = MakeInput("B", {{5, 59000, {19500, 14500, 25000}}}, -1, -1, -1);
    b.rollingStart = 0;
    Table table(kThree, false);
    // Must run before FillCompareTable, which takes its best-split marks from this result.
    table.ComputeBestSplits({&a, &b});
    ASSERT_EQ(table.GetBestSplitsAll().size(), 3u);
    EXPECT_EQ(table.GetBestSplitsAll()[0].test, 0); // tie at 19.500: the earlier test
    // This is the lap's position within its test, so 1 means lap number 2 of A.
    EXPECT_EQ(table.GetBestSplitsAll()[0].lap, 1);
    EXPECT_EQ(table.GetBestSplitsAll()[1].test, 1);
    EXPECT_EQ(table.GetBestSplitsAll()[2].test, 0);

    table.FillCompareTable({&a, &b}, 3);
    const auto& rows = table.GetRows();
    // The fallback takes the first lap, not the fastest: A's lap 1 is marked best at 60.000
    // although lap 2 ran 59.500. The inputs are passed by pointer, so the caller sees the change.
    EXPECT_EQ(a.bestLapNumber, 1); // both unset references now name their first lap
    EXPECT_EQ(b.bestLapNumber, 5);
    ASSERT_EQ(rows.size(), 14u);
    EXPECT_EQ(Texts(rows[3]),
              (V{"A (best)", "run 1 lap 1", "20.000", "15.000", "25.000", "01.00.000"}));
    EXPECT_EQ(Marks(rows[3]), (M{kBL, kBL, 0, 0, 0, 0}));
    EXPECT_EQ(Marks(rows[4]), (M{0, 0, kBS, 0, kBS, 0}));
    // A blank row separates the laps of one test from those of the next.
    EXPECT_EQ(Texts(rows[5]), V(6, ""));
    EXPECT_EQ(Marks(rows[6]), (M{kBL, kBL, kBS, kBS, 0, 0}));
    // Combines splits from both tests: 19500 and 24500 from A, 14500 from B, 58500 in total.
    EXPECT_EQ(Texts(rows[9]), (V{"best", "best", "19.500", "14.500", "24.500", "00.58.500"}));
    // Only B has a rolling start. It is 0, so the lap is B's lap 5 as a whole, and A, with -1,
    // adds no rolling rows.
    EXPECT_EQ(Texts(rows[12]), (V{"B", "run 1 lap 5", "19.500", "14.500", "25.000", ""}));
    EXPECT_EQ(Marks(rows[12]), M(6, 0u));
    EXPECT_EQ(Texts(rows[13]), (V{"B", "", "", "", "", "00.59.000"}));

    Table one(kThree, false);
    one.ComputeBestSplits({&a});
    one.FillCompareTable({&a}, 2);
    EXPECT_TRUE(one.GetRows().empty());
    one.FillCompareTable({&a, &b}, 1);
    EXPECT_TRUE(one.GetRows().empty());
}

TEST(CMapSplitTable, CompareCellsWithoutBestEntryStayEmpty) {
    SMapSplitInput a = MakeInput("A", {{1, 60000, {20000, 15000, 25000}}}, -1, 1, 0);
    // Set before the copy so both tests lack it. The overall best list then stays empty, and the
    // lap row keeps its best-lap marks but gets no best-split marks.
    a.hasDistanceTable = false;
    SMapSplitInput b = a;
    Table table(kThree, false);
    table.ComputeBestSplits({&a, &b});
    EXPECT_TRUE(table.GetBestSplitsAll().empty());
    table.FillCompareTable({&a, &b}, 3);
    const auto& rows = table.GetRows();
    EXPECT_EQ(Marks(rows[3]), (M{kBL, kBL, 0, 0, 0, 0}));
}

TEST(CMapSplitTable, CellTextsDoNotFollowTheUserLocale) {
    // Copied into a string because a later setlocale call may overwrite the text the returned
    // pointer refers to.
    const std::string old = std::setlocale(LC_NUMERIC, nullptr);
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "the German locale is not installed";
    }
    Table table(kThree, false);
    SMapSplitInput in = Example();
    table.FillSplitTable(in);
    // The table is filled while the comma locale is active, and the old one is restored before the
    // checks so that it does not leak into other tests.
    std::setlocale(LC_NUMERIC, old.c_str());
    EXPECT_EQ(table.GetRows()[3].cells[2].text, "20.000");
    EXPECT_EQ(table.GetRows()[8].cells[2].text, "20.150");
}

TEST(CMapSplitTable, StatisticsOfALongTestFillEveryColumn) {
    // Sixty laps over forty segments: the table grows past many reallocations while its
    // statistics rows are being filled. Lap i's split is 1500 + 2i ms in every segment.
    std::vector<SLapSpec> laps;
    for (int i = 0; i < 60; ++i) {
        laps.push_back({static_cast<std::int16_t>(i + 1),
                        static_cast<std::uint32_t>(40 * (1500 + 2 * i)),
                        std::vector<float>(40, static_cast<float>(1500 + 2 * i))});
    }
    SMapSplitInput in = MakeInput("Long", laps, -1, 1, 0);
    Table table(std::vector<Kind>(40, Kind::Straight), false);
    table.FillSplitTable(in);
    const auto& rows = table.GetRows();
    const std::size_t first = 3 + 60; // header rows, title, lap rows
    ASSERT_GT(rows.size(), first + 4);
    // Minimum, maximum, average and the sample deviation of 1.500, 1.502 ... 1.618 s.
    const std::vector<std::string> expected{"minimum value", "maximum value", "average value",
                                            "std deviation"};
    const std::vector<std::string> values{"1.500", "1.618", "1.559", "0.035"};
    for (std::size_t r = 0; r < 4; ++r) {
        SCOPED_TRACE(expected[r]);
        const Table::SRow& row = rows[first + r];
        EXPECT_EQ(row.cells[0].text, expected[r]);
        for (std::size_t j = 0; j < 40; ++j) {
            EXPECT_EQ(row.cells[j + 2].text, values[r]) << j;
            EXPECT_EQ(row.cells[j + 2].marks, kST) << j;
        }
    }
}
