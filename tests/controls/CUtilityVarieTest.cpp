// The shared helper: lap lists filled from the laps of tests written by the fixture writer,
// and the drawing computations it forwards.

#include "controls/CUtilityVarie.h"

// The test model first: its member names meet Qt's keyword macros.
#include "data/TlxTestLoad.h"

#include "controls/CXListCtrl.h"
#include "dialogs/ui/LapListEntries.h"
#include "platform/listview/CHeaderCtrl.h"
#include "platform/listview/ListViewTypes.h"
#include "support/TlxFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::FixtureChannel;
using testsupport::FixtureLap;
using testsupport::TlxFixture;

namespace {

// Durations are in milliseconds: 70000 is expected in the list as 01.10.000, one minute and ten
// seconds.
FixtureLap Lap(std::uint32_t duration, std::int16_t number, std::int16_t run = 1) {
    FixtureLap l;
    l.duration = duration;
    l.number = number;
    l.run = run;
    return l;
}

// One 10 Hz channel long enough for the laps.
TlxFixture Session(std::vector<FixtureLap> laps, int runs) {
    TlxFixture f;
    f.header.version = 600;
    f.header.fileName = "laps.tlx";
    std::uint64_t total = 0;
    for (const FixtureLap& l : laps) {
        total += l.duration;
    }
    FixtureChannel ramp;
    ramp.name = "Ramp";
    ramp.sensorCode = 999;
    ramp.rateCode = 2;
    // At 10 Hz one sample covers 100 ms, so laps of 70000 and 80000 need 1500 samples. The extra
    // ten keep the channel from ending before the last lap does.
    ramp.raw.assign(total / 100 + 10, 7);
    f.channels = {ramp};
    // The laps are moved only here because the loop above still reads their durations.
    f.laps = std::move(laps);
    f.runs.resize(static_cast<std::size_t>(runs));
    for (std::size_t i = 0; i < f.runs.size(); ++i) {
        // Runs are numbered from 1, so the run field of a lap matches the number of an entry here,
        // not its index.
        f.runs[i].number = static_cast<std::uint16_t>(i + 1);
    }
    // This comes last, when the channels, laps and runs it can draw on are in place.
    testsupport::FillDerivedFields(f);
    return f;
}

// A column that can't be read gives "?", which matches no expected title, so the comparison fails
// instead of using an item that was never filled in.
std::string ColumnTitle(const CXListCtrl& list, int column) {
    HDITEM item;
    item.mask = HDI_TEXT;
    return list.GetHeaderCtrl()->GetItem(column, &item) ? item.pszText.toStdString() : "?";
}

struct Row {
    const char* lap;
    const char* time;
};

} // namespace

TEST(CUtilityVarie, FillLapListShowsEachLapOfTheTest) {
    struct Case {
        const char* what;
        std::vector<FixtureLap> laps;
        int runs;
        const char* title;
        std::vector<Row> rows;
    };
    // clang-format off
    const Case cases[] = {
        {"laps of run 1 only", {Lap(70000, 3), Lap(80000, 4)}, 1, "Lap",
         {{"  3", "01.10.000"}, {"  4", "01.20.000"}}},
        {"laps of runs 1 and 2", {Lap(70000, 3, 1), Lap(80000, 1, 2)}, 2, "Run/Lap",
         {{"  1/  3", "01.10.000"}, {"  2/  1", "01.20.000"}}},
        {"a lap numbered 0 shows blanks", {Lap(70000, 0), Lap(80000, 1)}, 1, "Lap",
         {{"   ", "01.10.000"}, {"  1", "01.20.000"}}},
        {"no laps", {}, 1, "Run/Lap", {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new test object for each case keeps the laps of one case out of the next.
        CTLX test(nullptr, nullptr, datatest::Units(), nullptr, 1);
        // A file needs a lap to open: the lapless case is a test with nothing loaded.
        if (!c.laps.empty()) {
            ASSERT_TRUE(datatest::LoadFixture(test, Session(c.laps, c.runs)));
            // The lap list is rebuilt from the loaded file before the entries are taken from it
            // further down.
            test.RebuildLapList();
        }

        CXListCtrl list(0);
        // Whatever the list held before goes.
        list.InsertColumn(0, QStringLiteral("old"));
        // Three old columns are one more than the filled list has, so a column left behind would
        // show up in the count of 2.
        list.InsertColumn(1, QStringLiteral("old"));
        list.InsertColumn(2, QStringLiteral("old"));
        list.InsertItem(0, QStringLiteral("old row"));

        const std::vector<SLapListEntry> entries = dialogs::LapListEntriesOf(test);
        CUtilityVarie::GetInstance().FillLapList(&list, &entries);

        ASSERT_EQ(list.GetColumnCount(), 2);
        EXPECT_EQ(ColumnTitle(list, 0), c.title);
        EXPECT_EQ(ColumnTitle(list, 1), "Time");
        EXPECT_EQ(list.GetColumnWidth(0), 65);
        EXPECT_EQ(list.GetColumnWidth(1), 100);
        EXPECT_EQ(list.GetColumnFormat(0), LVCFMT_LEFT);
        EXPECT_EQ(list.GetColumnFormat(1), LVCFMT_LEFT);
        // This has to stop the test on a mismatch, since the loop below indexes the list by the
        // expected rows.
        ASSERT_EQ(list.GetItemCount(), static_cast<int>(c.rows.size()));
        for (std::size_t i = 0; i < c.rows.size(); ++i) {
            SCOPED_TRACE(i);
            const int item = static_cast<int>(i);
            EXPECT_EQ(list.GetItemText(item, 0).toStdString(), c.rows[i].lap);
            EXPECT_EQ(list.GetItemText(item, 1).toStdString(), c.rows[i].time);
            // The user data is the position of the entry, not the lap number: lap 3 in the first
            // row carries 0.
            EXPECT_EQ(list.GetItemUserData(item), i);
        }
        EXPECT_NE(list.GetExtendedStyle() & LVS_EX_FULLROWSELECT, 0u);
        EXPECT_NE(list.GetExtendedStyle() & LVS_EX_GRIDLINES, 0u);
        EXPECT_TRUE(list.GetHighlightSelection());
    }
}

TEST(CUtilityVarie, FillLapListWithoutATestLeavesTheList) {
    CXListCtrl list(0);
    list.InsertColumn(0, QStringLiteral("kept"));
    list.InsertItem(0, QStringLiteral("row"));
    // A null entry pointer leaves the old content alone, whereas an empty entry list clears it and
    // still sets up the two columns, as the "no laps" case shows.
    CUtilityVarie::GetInstance().FillLapList(&list, nullptr);
    EXPECT_EQ(list.GetColumnCount(), 1);
    EXPECT_EQ(list.GetItemCount(), 1);
    EXPECT_EQ(list.GetItemText(0, 0).toStdString(), "row");
}

TEST(CUtilityVarie, OneSharedInstanceForwardsTheDrawingHelpers) {
    // Comparing addresses proves that both calls return the same object and not equal copies.
    EXPECT_EQ(&CUtilityVarie::GetInstance(), &CUtilityVarie::GetInstance());
    CPoint first;
    CPoint second;
    // 3-4-5 line, length cut to the line: corners (0, 5) and (5, 2) (worked out by hand in the
    // drawing layer's tests).
    CUtilityVarie::GetInstance().ComputeArrowHead(0, 0, 3, 4, 10, 2, first, second);
    EXPECT_EQ(first, CPoint(0, 5));
    EXPECT_EQ(second, CPoint(5, 2));
    // Without the flag this is a plain XOR: the low ones cancel and FF with 01 gives FE. With the
    // flag the expected value has the low 24 bits of that result inverted, 000000 to FFFFFF, and a
    // zero top byte.
    EXPECT_EQ(CUtilityVarie::GetInstance().XorColor(0xFF000001u, 0x01000001u, false), 0xFE000000u);
    EXPECT_EQ(CUtilityVarie::GetInstance().XorColor(0xFF000001u, 0x01000001u, true), 0x00FFFFFFu);
}
