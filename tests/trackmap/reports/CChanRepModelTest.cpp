/*
 * Checks the channel report model against recordings whose figures can be worked out by hand. Most
 * tests fill a fixture with recordings and measures, flip the report settings, pack pointers to
 * them into a build input and call Build, then compare rows, column entries or cells with expected
 * values. The settings belong to the fixture's window, so a change made through their reference is
 * picked up by the next Build. Row layouts are compared as lists of small integers, which lets one
 * assertion cover the order and length of the blocks. The paging test stands apart: it calls
 * static functions on a column map of its own and builds nothing.
 */
#include "trackmap/reports/CChanRepModel.h"

#include "ChanRepFixture.h"
#include "data/CTLX.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/ISalvaDatiRapportoMisure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using chanreptest::ReportFixture;
using K = ChanRepStatisticKind;

// Hands out borrowed pointers only, so the input must not outlive the fixture that owns the tests.
// Passing false leaves the settings null, the case of a report without settings. The member test
// is not set here, which lets Build report all loaded tests; a caller sets it afterwards to report
// just one.
SChanRepBuildInput InputOf(ReportFixture& f, bool withSettings = true) {
    SChanRepBuildInput in;
    for (auto& t : f.tests) {
        in.loadedTests.push_back(t.get());
    }
    in.window = f.window;
    in.profile = &f.profile;
    in.settings = withSettings ? f.window->GetSettingsRapportoMisure() : nullptr;
    return in;
}

// Dereferences without a null check, so the fixture's window must have settings. Tests rely on
// this being the object that InputOf passes to Build.
ISalvaDatiRapportoMisure& Settings(ReportFixture& f) {
    return *f.window->GetSettingsRapportoMisure();
}

// Every split grouping and statistics off: only the lap block remains.
void OnlyLaps(ReportFixture& f) {
    // A test calls this first and then turns on just the blocks it is about, so expected row lists
    // stay short and do not depend on default settings. Called later, it would undo those
    // switches.
    ISalvaDatiRapportoMisure& s = Settings(f);
    s.SetViewTLXSplitGroupByTheSameLap(false);
    s.SetViewTLXSplitGroupByTheSameSplitNumber(false);
    s.SetViewMAPSplitGroupByTheSameLap(false);
    s.SetViewMAPSplitGroupByTheSameSplitNumber(false);
    s.SetViewStatisticsForEachSplitGroup(false);
    s.SetViewStatisticsForAllSplitGroups(false);
}

// The codes pair with the measure switches used below: 100 marks the three lap columns, 101 the
// minimum, 104 the average, 105 the maximum and 110 the range.
std::vector<int> Kinds(const CChanRepModel& m) {
    std::vector<int> kinds;
    for (const ColumnMisuraShown& e : m.GetEntries()) {
        kinds.push_back(static_cast<int>(e.kind));
    }
    return kinds;
}

// Codes a row as 0 for a lap or split, 9 for a row of kind Data that is not a data row (the
// statistics), and otherwise by its enumerator value: 1 for a test title, 2 for the row ahead of a
// block title, 3 for a split number title, 4 for a block title, 5 for a map block title. A new row
// kind numbered 9 could not be told from statistics.
std::vector<int> RowKinds(const CChanRepModel& m) {
    std::vector<int> kinds;
    for (const ChanRepRow& r : m.GetRows()) {
        kinds.push_back(
            r.IsDataRow() ? 0 : (r.kind == ChanRepRowKind::Data ? 9 : static_cast<int>(r.kind)));
    }
    return kinds;
}

// "RPM" with minimum, its time and distance, average, maximum and integral; "Temp" with range.
void LapBlockColumns(ReportFixture& f) {
    IMisura* rpm = f.AddMeasure("RPM");
    rpm->SetWantMin(f.window, true);
    rpm->SetWantTimeMin(f.window, true);
    rpm->SetWantDistMin(f.window, true);
    rpm->SetWantMed(f.window, true);
    rpm->SetWantMax(f.window, true);
    rpm->SetWantIntegral(f.window, true);
    f.AddMeasure("Temp")->SetWantRange(f.window, true);
}
// Entry indices, not grid columns: entries 0 to 2 are the lap's number, time and distance, and the
// statistics follow. Grid columns also count separators, so entry 3 sits in grid column 4. The
// constants hold only where LapBlockColumns adds the first measures; another statistic switched on
// there would shift them.
constexpr int kMin = 3, kTimeMin = 4, kDistMin = 5, kAvg = 6, kMax = 7, kIntegral = 8, kRange = 9;

TEST(CChanRepModel, LapBlockHoldsEachEnabledLapsStatisticsAndTheBlockStatistics) {
    ReportFixture f;
    f.AddTest("Monza", {true, true, true, false});
    LapBlockColumns(f);
    OnlyLaps(f);
    Settings(f).SetViewStatisticsForEachSplitGroup(true);
    CChanRepModel m;
    ASSERT_EQ(m.Build(InputOf(f)), 1);
    ASSERT_EQ(Kinds(m), (std::vector<int>{100, 100, 100, 101, 102, 103, 104, 105, 108, 110}));
    // Three lap rows (the disabled lap left out), then the four statistics rows.
    ASSERT_EQ(RowKinds(m), (std::vector<int>{0, 0, 0, 9, 9, 9, 9}));
    const std::vector<ChanRepRow>& rows = m.GetRows();
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE("lap " + std::to_string(k));
        const ChanRepRow& r = rows[k];
        // "RPM" starts each lap 100 higher than the one before and climbs 0.5 per 10 ms sample, or
        // 50 per second. The last of a lap's 6000 samples is therefore base + 5999 * 0.5 = base +
        // 2999.5, which is the maximum expected below.
        const float base = 5000.0F + 100.0F * static_cast<float>(k);
        EXPECT_EQ(r.test, f.tests[0].get());
        EXPECT_EQ(r.lap, k);
        EXPECT_EQ(r.cells[1].value, 60000.0F);
        EXPECT_EQ(r.cells[1].text, "01.00.000");
        EXPECT_NEAR(r.cells[2].value, 1200.0F, 2.0F);
        EXPECT_EQ(r.cells[kMin].value, base);
        EXPECT_EQ(r.cells[kTimeMin].text, "0.001 [s]");
        EXPECT_EQ(r.cells[kDistMin].value, 0.0F);
        // A lap's window holds its 6000 samples and the next lap's first (base + 100, and
        // "Temp" one higher).
        const double lapSum = 6000.0 * (base + 50.0 * 29.995);
        // The ramp averages 50 * 29.995 = 1499.75 above base. For lap 0 the sum is 38998500, plus
        // 5100 for the extra sample, and divided by 6001 gives about 6499.517. Without that sample
        // it would be 6499.75, a gap well outside the 0.01 tolerance, so this line pins down where
        // the window ends.
        EXPECT_NEAR(r.cells[kAvg].value, (lapSum + base + 100.0) / 6001.0, 0.01);
        EXPECT_EQ(r.cells[kMax].value, base + 2999.5F);
        // The same sum times the 10 ms step, divided by 1000 to get seconds: 39003600 * 10 / 1000
        // = 390036 for lap 0. Floats of that size are about 0.03 apart, hence the wider tolerance.
        EXPECT_NEAR(r.cells[kIntegral].value, (lapSum + base + 100.0) * 10.0 / 1000.0, 0.1);
        EXPECT_EQ(r.cells[kRange].value, 1.0F);
        EXPECT_FALSE(r.cells[kRange].text.empty());
    }
    const char* titles[] = {"Minimun", "Maximum", "Average", "std Deviation"};
    // The values follow the order of the titles. The deviation divides by n - 1: 5000, 5100 and
    // 5200 give sqrt(20000 / 2) = 100, where dividing by 3 would give about 81.65.
    const float minColumn[] = {5000.0F, 5200.0F, 5100.0F, 100.0F};
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(titles[s]);
        const ChanRepRow& r = rows[3 + s];
        EXPECT_EQ(r.cells[0].text, titles[s]);
        EXPECT_EQ(r.cells[0].cellClass, ChanRepCellClass::Statistics);
        EXPECT_EQ(r.cells[kMin].cellClass, ChanRepCellClass::Statistics);
        EXPECT_NEAR(r.cells[kMin].value, minColumn[s], 1e-3F);
        // The lap time column as lap times: 60 s in every lap, no deviation.
        EXPECT_EQ(r.cells[1].text, s < 3 ? "01.00.000" : "00.00.000");
    }
    // Without a units manager the channel has no value format: the checked formatter's "%.2f".
    EXPECT_EQ(rows[3].cells[kMin].text, "5000.00");
    EXPECT_EQ(rows[0].cells[kMax].text, "7999.50");
    // Average and deviation print three decimals, while the Minimum row keeps the two decimals of
    // the lap cells, so the texts of different statistics rows cannot be compared with one format.
    EXPECT_EQ(rows[5].cells[kMin].text, "5100.000");
    EXPECT_EQ(rows[6].cells[kMin].text, "100.000");
    EXPECT_EQ(rows[6].cells[kRange].text, "0.000");
    EXPECT_EQ(rows[4].cells[kRange].value, 1.0F);
}

// With a single lap the n - 1 divisor would be 0. The deviation row must still be there and read
// 0, not NaN, while the average is the lap's own 5000. Row 0 is the lap, rows 1 to 4 are minimum,
// maximum, average and deviation.
TEST(CChanRepModel, OneEnabledLapOfTwoGivesNoDeviation) {
    ReportFixture f;
    f.AddTest("Monza", {true, false});
    LapBlockColumns(f);
    OnlyLaps(f);
    Settings(f).SetViewStatisticsForEachSplitGroup(true);
    CChanRepModel m;
    (void)m.Build(InputOf(f));
    ASSERT_EQ(RowKinds(m), (std::vector<int>{0, 9, 9, 9, 9}));
    EXPECT_EQ(m.GetRows()[4].cells[kMin].value, 0.0F);
    EXPECT_EQ(m.GetRows()[4].cells[kMin].text, "0.000");
    EXPECT_EQ(m.GetRows()[3].cells[kMin].value, 5000.0F);
}

// Evidence marks a value equal to the whole test's extreme, Alarm one beyond an enabled limit,
// EvidenceAlarm both at once. Lap 0's minimum of 5000 is the test's lowest and also lies under
// 5050, so the low alarm changes its class; lap 1's 5100 is above the limit and stays Normal.
TEST(CChanRepModel, ExtremesEqualToTheTestsOrBeyondAnActiveAlarmAreMarked) {
    ReportFixture f;
    CTLX* test = f.AddTest("Monza", {true, true, true, false});
    LapBlockColumns(f);
    OnlyLaps(f);
    IMisura* rpm = f.profile.FindMeasure("RPM");
    const std::string unit = test->GetChannelUnitText(0);
    struct SCase {
        const char* what;
        bool lowOn;
        bool highOn;
        ChanRepCellClass min0, min1, max2;
    };
    const SCase cases[] = {
        {"alarms off", false, false, ChanRepCellClass::Evidence, ChanRepCellClass::Normal,
         ChanRepCellClass::Normal},
        {"low alarm at 5050 on", true, false, ChanRepCellClass::EvidenceAlarm,
         ChanRepCellClass::Normal, ChanRepCellClass::Normal},
        {"high alarm at 8000 on", false, true, ChanRepCellClass::Evidence, ChanRepCellClass::Normal,
         ChanRepCellClass::Alarm},
    };
    (void)rpm->SetMinAlarm(unit, 5050.0F);
    (void)rpm->SetMaxAlarm(unit, 8000.0F);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the switches change between cases. Both limits stay stored throughout, so the first
        // case shows that a limit with its switch off marks nothing.
        rpm->SetMinAlarmEnabled(c.lowOn);
        rpm->SetMaxAlarmEnabled(c.highOn);
        CChanRepModel m;
        (void)m.Build(InputOf(f));
        EXPECT_EQ(m.GetRows()[0].cells[kMin].cellClass, c.min0);
        EXPECT_EQ(m.GetRows()[1].cells[kMin].cellClass, c.min1);
        // Lap 2's maximum (8199.5) is above 8000, below the whole test's (8299.5, disabled lap).
        EXPECT_EQ(m.GetRows()[2].cells[kMax].cellClass, c.max2);
    }
}

TEST(CChanRepModel, ColumnsFollowTheWindowsChannelsAndStatistics) {
    ReportFixture f;
    f.AddTest("Monza", {true, true, true, false});
    IMisura* rpm = f.AddMeasure("RPM");
    IMisura* temp = f.AddMeasure("Temp");
    CChanRepModel m;

    // No statistic switched on: the lap group, one separator and the Add/Remove column.
    (void)m.Build(InputOf(f));
    EXPECT_EQ(Kinds(m), (std::vector<int>{100, 100, 100}));
    // The map has one element per grid column: an entry index, or -1 for a separator. The closing
    // Add/Remove column carries the index one past the last entry, here 3 for three entries, so it
    // must not be used to index the entries.
    EXPECT_EQ(m.GetColumnMap(), (std::vector<int>{0, 1, 2, -1, 3}));
    for (const ColumnMisuraShown& e : m.GetEntries()) {
        EXPECT_EQ(e.span, 3);
    }

    // "RPM" with minimum, maximum and range; "Temp" with none adds no separator of its own.
    rpm->SetWantMin(f.window, true);
    rpm->SetWantMax(f.window, true);
    rpm->SetWantRange(f.window, true);
    (void)m.Build(InputOf(f));
    EXPECT_EQ(Kinds(m), (std::vector<int>{100, 100, 100, 101, 105, 110}));
    EXPECT_EQ(m.GetColumnMap(), (std::vector<int>{0, 1, 2, -1, 3, 4, 5, -1, 6}));
    for (int e = 3; e < 6; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(m.GetEntries()[e].span, 3);
        // Positions count from 1 inside a measure's group and span is the size of that group, so
        // entries 3, 4 and 5 are positions 1, 2 and 3 of 3.
        EXPECT_EQ(m.GetEntries()[e].position, e - 2);
        EXPECT_EQ(m.GetEntries()[e].measure, rpm);
    }
    EXPECT_EQ(m.GetHeaderRows()[0].cells[3].text, "RPM");
    EXPECT_EQ(m.GetHeaderRows()[1].cells[0].text, "Num");
    EXPECT_EQ(m.GetHeaderRows()[1].cells[2].text, "Dist");
    EXPECT_EQ(m.GetHeaderRows()[1].cells[4].text, "max");
    EXPECT_EQ(m.GetHeaderRows()[1].cells[5].text, "signal range");

    // Two groups, each closed by a separator.
    temp->SetWantMed(f.window, true);
    (void)m.Build(InputOf(f));
    EXPECT_EQ(Kinds(m), (std::vector<int>{100, 100, 100, 101, 105, 110, 104}));
    EXPECT_EQ(m.GetColumnMap(), (std::vector<int>{0, 1, 2, -1, 3, 4, 5, -1, 6, -1, 7}));
    EXPECT_EQ(m.GetEntries()[6].span, 1);
    // Whole-test figures of the covered test, none for the time and distance kinds.
    EXPECT_EQ(m.GetEntries()[3].tests[0].minimum, 5000.0F);
    // This maximum comes from lap 3, which is disabled: whole-test figures take in laps that the
    // report leaves out.
    EXPECT_EQ(m.GetEntries()[4].tests[0].maximum, 5300.0F + 2999.5F);
}

// Widths do not scale in proportion to the display: from 96 to 120 dpi a plain column goes from 70
// to 73 and the last one from 100 to 107, while separators stay at 2. Snap mode narrows the first
// column to the width of a plain one, which takes the lap group from 252 to 210 at 96 dpi.
TEST(CChanRepModel, WidthsFollowTheDisplayAndTheSnapMode) {
    ReportFixture f;
    f.AddTest("Monza", {true, true});
    f.AddMeasure("RPM")->SetWantMin(f.window, true);
    struct SCase {
        int dpi;
        bool snap;
        std::vector<int> widths;
    };
    const SCase cases[] = {
        {96, false, {112, 70, 70, 2, 70, 2, 100}},
        {96, true, {70, 70, 70, 2, 70, 2, 100}},
        {120, false, {116, 73, 73, 2, 73, 2, 107}},
        {120, true, {73, 73, 73, 2, 73, 2, 107}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + (c.snap ? " snap" : ""));
        CChanRepModel m;
        SChanRepBuildInput in = InputOf(f);
        in.displayDpi = c.dpi;
        in.snapMode = c.snap;
        (void)m.Build(in);
        EXPECT_EQ(m.GetColumnWidths(), c.widths);
        EXPECT_EQ(m.GetLapGroupWidth(), c.widths[0] + c.widths[1] + c.widths[2]);
    }
}

// Columns that show no entry give three different negative codes: -1 for a separator, -333 for the
// Add/Remove column and -13 for a column outside the map on either side. A caller must test for
// them before indexing the entries.
TEST(CChanRepModel, EntryOfEveryKindOfColumn) {
    ReportFixture f;
    f.AddTest("Monza", {true});
    IMisura* rpm = f.AddMeasure("RPM");
    rpm->SetWantMin(f.window, true);
    rpm->SetWantMed(f.window, true);
    CChanRepModel m;
    (void)m.Build(InputOf(f));
    // Map 0 1 2 -1 3 4 -1 5.
    const struct {
        int column;
        int entry;
    } cases[] = {{-1, -13}, {0, 0}, {1, 1},  {2, 2},    {3, -1},
                 {4, 3},    {5, 4}, {6, -1}, {7, -333}, {8, -13}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(m.GetEntryOfColumn(c.column), c.entry);
    }
    EXPECT_TRUE(CChanRepModel::IsLapColumn(2));
    EXPECT_FALSE(CChanRepModel::IsLapColumn(3));
}

} // namespace

namespace {

// The kinds of the rows of kind 4 and their test numbers, in order.
std::vector<int> BlockTitleTests(const CChanRepModel& m) {
    // Map split titles have a row kind of their own and are not collected here. Test numbers count
    // from 0 in report order.
    std::vector<int> tests;
    for (const ChanRepRow& r : m.GetRows()) {
        if (r.kind == ChanRepRowKind::BlockTitle) {
            tests.push_back(r.testNumber);
        }
    }
    return tests;
}

TEST(CChanRepModel, RecordedSplitBlocksByLapThenBySplitNumber) {
    ReportFixture f;
    f.AddTest("Monza", {true, true, true, false});
    LapBlockColumns(f);
    OnlyLaps(f);
    ISalvaDatiRapportoMisure& s = Settings(f);
    s.SetLogic(0);
    s.SetViewTLXSplitGroupByTheSameLap(true);
    s.SetViewTLXSplitGroupByTheSameSplitNumber(true);
    struct SCase {
        const char* what;
        bool statistics;
        std::vector<int> kinds;
    };
    // For each of three laps, the row ahead, the title and three splits. The list holds no 9 and
    // serves both cases: by-lap blocks get no statistics rows even when these are on, unlike the
    // lap block and the by-number groups.
    const std::vector<int> byLap = {2, 4, 0, 0, 0, 2, 4, 0, 0, 0, 2, 4, 0, 0, 0};
    auto join = [](std::vector<std::vector<int>> parts) {
        std::vector<int> all;
        for (auto& p : parts) {
            all.insert(all.end(), p.begin(), p.end());
        }
        return all;
    };
    const SCase cases[] = {
        {"statistics on", true,
         join({{0, 0, 0, 9, 9, 9, 9},
               byLap,
               {2, 4},
               {3, 0, 0, 0, 9, 9, 9, 9},
               {3, 0, 0, 0, 9, 9, 9, 9},
               {3, 0, 0, 0, 9, 9, 9, 9}})},
        {"statistics off", false,
         join({{0, 0, 0}, byLap, {2, 4}, {3, 0, 0, 0}, {3, 0, 0, 0}, {3, 0, 0, 0}})},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        s.SetViewStatisticsForEachSplitGroup(c.statistics);
        CChanRepModel m;
        (void)m.Build(InputOf(f));
        ASSERT_EQ(RowKinds(m), c.kinds);
        const std::vector<ChanRepRow>& rows = m.GetRows();
        // The lap block takes 3 laps plus 4 statistics rows, or 3 rows alone. The offsets below
        // start from here, so they hold in both cases.
        const std::size_t lapRows = c.statistics ? 7 : 3;
        EXPECT_EQ(rows[lapRows].cells[0].text.size(), 124U);
        // Lap 0, split 1 (20 s to 40 s): the minimum at 20 s, timed from the split's start.
        const ChanRepRow& split = rows[lapRows + 3];
        EXPECT_EQ(split.lap, 0);
        EXPECT_EQ(split.split, 1);
        // Lap 0 starts at 5000 and climbs 50 per second, so 20 s in it has reached 5000 + 20 * 50
        // = 6000.
        EXPECT_EQ(split.cells[kMin].value, 6000.0F);
        EXPECT_EQ(split.cells[kTimeMin].text, "0.001 [s]");
        EXPECT_NEAR(split.cells[1].value, 20000.0F, 1.0F);
        // By split number: split 0 of laps 0, 1, 2.
        const std::size_t group = lapRows + byLap.size() + 2;
        // With statistics on, group is 7 + 15 + 2 = 24: past the lap block, the three by-lap
        // blocks and the two rows that open the by-number part. It points at the title of split 0;
        // its laps are the next three rows, and the deviation is the last of the four after them,
        // at group + 7.
        EXPECT_EQ(rows[group].cells[0].text.substr(0, 6), "------");
        EXPECT_EQ(rows[group].cells[0].text.substr(rows[group].cells[0].text.size() - 6), "------");
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(rows[group + 1 + k].cells[kMin].value, 5000.0F + 100.0F * k);
        }
        if (c.statistics) {
            EXPECT_NEAR(rows[group + 7].cells[kMin].value, 100.0F, 1e-3F); // deviation
        }
    }
}

TEST(CChanRepModel, MapSplitBlocksNeedALoadedMapAndTheTestsSplitLines) {
    ReportFixture f;
    CTLX* test = f.AddTest("Monza", {true, true, true, false});
    // Three map split lines of 400 m over the 1200-m laps: 20 s each at 20 m/s.
    for (int n = 0; n < 3; ++n) {
        CTLX::SSplitMappa line;
        line.startDistance = 400.0F * static_cast<float>(n);
        line.length = 400.0F;
        line.endDistance = line.startDistance + line.length;
        test->GetMapSplits().push_back(line);
    }
    // Rebuilt once all three lines are in, so that the lap list is made from the complete set.
    test->RebuildLapList();
    LapBlockColumns(f);
    OnlyLaps(f);
    ISalvaDatiRapportoMisure& s = Settings(f);
    s.SetViewMAPSplitGroupByTheSameLap(true);
    s.SetViewMAPSplitGroupByTheSameSplitNumber(true);
    s.SetViewStatisticsForEachSplitGroup(true);
    SChanRepBuildInput in = InputOf(f);
    CChanRepModel m;
    (void)m.Build(in);
    // The test has its split lines and both map groupings are on, yet only the lap block appears,
    // because the input does not say that a map is loaded.
    EXPECT_EQ(RowKinds(m), (std::vector<int>{0, 0, 0, 9, 9, 9, 9}));

    in.mapLoaded = true;
    in.mapSplitCount = 3;
    (void)m.Build(in);
    const std::vector<int> byLap = {2, 5, 0, 0, 0};
    const std::vector<int> group = {3, 0, 0, 0, 9, 9, 9, 9};
    std::vector<int> want = {0, 0, 0, 9, 9, 9, 9};
    for (int k = 0; k < 3; ++k) {
        want.insert(want.end(), byLap.begin(), byLap.end());
    }
    want.insert(want.end(), {2, 5});
    for (int n = 0; n < 3; ++n) {
        want.insert(want.end(), group.begin(), group.end());
    }
    ASSERT_EQ(RowKinds(m), want);
    const std::vector<ChanRepRow>& rows = m.GetRows();
    EXPECT_EQ(rows[8].cells[0].text.substr(rows[8].cells[0].text.size() - 11), " Map Splits");
    // Lap 1, map sector 1 (400 m to 800 m, 20 s to 40 s): the minimum 20 s into the lap.
    const ChanRepRow& sector = rows[7 + 5 + 3];
    EXPECT_EQ(sector.lap, 1);
    EXPECT_EQ(sector.split, 1);
    EXPECT_NEAR(sector.cells[kMin].value, 5100.0F + 1000.0F, 1.0F);
    EXPECT_EQ(sector.cells[kTimeMin].text, "0.001 [s]");
    // By number, sector 1 of laps 0, 1, 2, then its statistics.
    const std::size_t second = 7 + 15 + 2 + 8;
    // The first group starts at 7 + 15 + 2 = 24 and takes 8 rows (title, three laps, four
    // statistics), so the title of sector 1 is row 32.
    EXPECT_EQ(rows[second].kind, ChanRepRowKind::SplitNumberTitle);
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(rows[second + 1 + k].cells[kMin].value, 6000.0F + 100.0F * k, 1.0F);
    }
    EXPECT_NEAR(rows[second + 7].cells[kMin].value, 100.0F, 1e-2F);
}

// Grouping by split number compares laps with each other, which needs at least two of them. With
// one lap shown the rows take the by-lap form instead, even though the by-lap switch is off.
TEST(CChanRepModel, BySplitNumberWithOneShownLapGivesTheByLapBlock) {
    ReportFixture f;
    f.AddTest("Monza", {true, false});
    LapBlockColumns(f);
    OnlyLaps(f);
    Settings(f).SetViewTLXSplitGroupByTheSameSplitNumber(true);
    CChanRepModel m;
    (void)m.Build(InputOf(f));
    EXPECT_EQ(RowKinds(m), (std::vector<int>{0, 2, 4, 0, 0, 0}));
}

TEST(CChanRepModel, SnapModeGivesOnlyLapAndIntervalBlocks) {
    ReportFixture f;
    f.AddTest("Monza", {true, true, true, false});
    LapBlockColumns(f);
    OnlyLaps(f);
    ISalvaDatiRapportoMisure& s = Settings(f);
    s.SetViewTLXSplitGroupByTheSameSplitNumber(true);
    SChanRepBuildInput in = InputOf(f);
    in.snapMode = true;
    CChanRepModel m;
    (void)m.Build(in);
    // The by-number switch has no effect in snap mode: nothing follows the lap block until the
    // by-lap switch is turned on as well.
    EXPECT_EQ(RowKinds(m), (std::vector<int>{0, 0, 0}));

    s.SetViewTLXSplitGroupByTheSameLap(true);
    (void)m.Build(in);
    ASSERT_EQ(RowKinds(m), (std::vector<int>{0, 0, 0, 2, 4, 0, 0, 0}));
    EXPECT_EQ(m.GetRows()[4].cells[0].text, "Monza - Selected Intervals");
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        // Rows 3 and 4 open the block, so the intervals start at row 5. Their number and their lap
        // member both count from 1, unlike the lap member of ordinary lap rows, which counts from
        // 0.
        const ChanRepRow& r = m.GetRows()[5 + k];
        EXPECT_EQ(r.cells[0].value, static_cast<float>(k + 1));
        EXPECT_EQ(r.lap, k + 1);
        // An interval's time value is in seconds, whereas a lap row holds the same minute as 60000
        // milliseconds. Code that reads this cell's value has to know which block the row belongs
        // to.
        EXPECT_NEAR(r.cells[1].value, 60.0F, 1e-3F);
        EXPECT_EQ(r.cells[kMin].value, 5000.0F + 100.0F * k);
    }
}

TEST(CChanRepModel, TwoTestsGiveTitlesAndEveryByLapBlockFirst) {
    ReportFixture f;
    f.AddTest("Monza", {true, true, true, false});
    f.AddTest("Mugello", {true, true, true, false});
    LapBlockColumns(f);
    OnlyLaps(f);
    ISalvaDatiRapportoMisure& s = Settings(f);
    s.SetViewTLXSplitGroupByTheSameLap(true);
    s.SetViewTLXSplitGroupByTheSameSplitNumber(true);
    CChanRepModel m;
    EXPECT_EQ(m.Build(InputOf(f)), 2);
    const std::vector<ChanRepRow>& rows = m.GetRows();
    ASSERT_GE(rows.size(), 8U);
    EXPECT_EQ(rows[0].kind, ChanRepRowKind::TestTitle);
    EXPECT_EQ(rows[0].cells[0].text, "Monza");
    EXPECT_EQ(rows[4].kind, ChanRepRowKind::TestTitle);
    EXPECT_EQ(rows[4].cells[0].text, "Mugello");
    // The by-lap blocks of both tests come first, three for test 0 and three for test 1, followed
    // by one by-number title for each. Blocks are thus ordered by grouping before test.
    EXPECT_EQ(BlockTitleTests(m), (std::vector<int>{0, 0, 0, 1, 1, 1, 0, 1}));
    // The given test alone: no titles.
    SChanRepBuildInput one = InputOf(f);
    // Both tests stay in loadedTests; setting this member narrows the report to the second one.
    // The rows are fetched again after the rebuild, since the earlier ones describe the two-test
    // report.
    one.test = f.tests[1].get();
    EXPECT_EQ(m.Build(one), 1);
    EXPECT_EQ(m.GetRows()[0].kind, ChanRepRowKind::Data);
    EXPECT_EQ(m.GetRows()[0].test, f.tests[1].get());
}

// A test that cannot supply everything must not spoil the others. Without samples it keeps its
// title but has no lap rows; without a distance table only the figure that needs distances turns
// into "n/a", and the minimum is still found.
TEST(CChanRepModel, TestsWithoutSamplesOrDistancesGiveWhatTheyCan) {
    ReportFixture f;
    CTLX* unloaded = f.AddTest("Unloaded", {true, true});
    CTLX* noDistances = f.AddTest("NoDistances", {true, true});
    LapBlockColumns(f);
    OnlyLaps(f);
    unloaded->SetSamplesLoadedWord(0);
    noDistances->EditDistanceTable().clear();
    CChanRepModel m;
    (void)m.Build(InputOf(f));
    // The unloaded test gives its title alone; the other its two laps.
    ASSERT_EQ(RowKinds(m), (std::vector<int>{1, 1, 0, 0}));
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        // Rows 0 and 1 are the two titles, the first with nothing below it, so the laps of the
        // second test start at row 2.
        const ChanRepRow& r = m.GetRows()[2 + k];
        EXPECT_EQ(r.cells[kDistMin].text, "n/a");
        EXPECT_EQ(r.cells[kMin].value, 5000.0F + 100.0F * k);
    }
}

// "Oil" is not a channel of the test, which the entry records as index -1. The lap rows still
// appear with their lap number, but carry a null test and lap -1, so code that works from a row
// must check these before using them.
TEST(CChanRepModel, ChannelsMissingInATestLeaveItsCellsEmpty) {
    ReportFixture f;
    f.AddTest("Monza", {true, true});
    f.AddMeasure("Oil")->SetWantMin(f.window, true);
    OnlyLaps(f);
    Settings(f).SetViewStatisticsForEachSplitGroup(true);
    CChanRepModel m;
    (void)m.Build(InputOf(f));
    // No channel of the report in the test: no statistics rows, rows without test or lap.
    ASSERT_EQ(RowKinds(m), (std::vector<int>{0, 0}));
    EXPECT_EQ(m.GetEntries()[3].tests[0].channelIndex, -1);
    for (const ChanRepRow& r : m.GetRows()) {
        EXPECT_EQ(r.test, nullptr);
        EXPECT_EQ(r.lap, -1);
        EXPECT_FALSE(r.bestLap);
        EXPECT_TRUE(r.cells[3].text.empty());
        EXPECT_FALSE(r.cells[0].text.empty());
    }
    // Without settings only the lap block, and no statistics.
    LapBlockColumns(f);
    // This switch and the per-group statistics are both on in the window, and the measures of
    // LapBlockColumns do exist in the test. The build below still gives bare laps because its
    // input has null settings.
    Settings(f).SetViewTLXSplitGroupByTheSameLap(true);
    (void)m.Build(InputOf(f, false));
    EXPECT_EQ(RowKinds(m), (std::vector<int>{0, 0}));
}

// Gives one value per row, with -1 standing in for titles so that their places are checked too.
// The marker cannot be mistaken for data here, as the values compared are all positive.
std::vector<float> Column(const CChanRepModel& m, int entry) {
    std::vector<float> values;
    for (const ChanRepRow& r : m.GetRows()) {
        values.push_back(r.kind == ChanRepRowKind::Data ? r.cells[entry].value : -1.0F);
    }
    return values;
}

// Sorting moves only the laps inside their own block. The titles and the statistics rows keep
// their places in both directions, and laps do not cross from one test to the other. Direction 1
// is ascending and 0 descending.
TEST(CChanRepModel, SortsEachBlockOnItsOwnAndFlipsDirection) {
    ReportFixture f;
    f.AddTest("Monza", {true, true, true, false});
    f.AddTest("Mugello", {true, true, false});
    LapBlockColumns(f);
    OnlyLaps(f);
    Settings(f).SetViewStatisticsForEachSplitGroup(true);
    CChanRepModel m;
    (void)m.Build(InputOf(f));
    const std::vector<float> statsA = {5000, 5200, 5100, 100};
    // Two laps, 5000 and 5100, lie 50 either side of their mean, so the deviation is sqrt(5000 /
    // 1) = 70.71.
    const std::vector<float> statsB = {5000, 5100, 5050, 70.71068F};
    auto expected = [&](std::vector<float> a, std::vector<float> b) {
        std::vector<float> all = {-1.0F};
        all.insert(all.end(), a.begin(), a.end());
        all.insert(all.end(), statsA.begin(), statsA.end());
        all.push_back(-1.0F);
        all.insert(all.end(), b.begin(), b.end());
        all.insert(all.end(), statsB.begin(), statsB.end());
        return all;
    };
    // The size check guards the indexing in the loop. A failed ASSERT leaves only this lambda, so
    // the sort steps after it still run.
    auto near = [](const std::vector<float>& got, const std::vector<float>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i], want[i], 1e-3F) << "row " << i;
        }
    };
    near(Column(m, kMin), expected({5000, 5100, 5200}, {5000, 5100}));
    // Already ascending: the first call sorts descending.
    m.SortByColumn(kMin);
    EXPECT_EQ(m.GetSortDirection(), 0);
    near(Column(m, kMin), expected({5200, 5100, 5000}, {5100, 5000}));
    m.SortByColumn(kMin);
    EXPECT_EQ(m.GetSortDirection(), 1);
    near(Column(m, kMin), expected({5000, 5100, 5200}, {5000, 5100}));
    m.SortByColumn(kMin);
    EXPECT_EQ(m.GetSortDirection(), 0);
    // Another column: ascending first, and the direction survives a rebuild.
    m.SortByColumn(kMax);
    EXPECT_EQ(m.GetSortColumn(), kMax);
    EXPECT_EQ(m.GetSortDirection(), 1);
    (void)m.Build(InputOf(f));
    EXPECT_EQ(m.GetSortColumn(), kMax);
    EXPECT_EQ(m.GetSortDirection(), 1);
}

// The two header rows are paged with the 20 report rows, so rows run from 0 to 21. That makes 3
// pages down at 10 rows each and 3 across for 7 entries at 3 each, 9 in all, numbered from 1.
TEST(CChanRepModel, PagesRunAcrossFirstAndPrintEveryRowAndEntryOnce) {
    // Seven entries in three groups, two separators, the Add/Remove column last.
    const std::vector<int> map = {0, 1, 2, -1, 3, 4, -1, 5, 6, 7};
    EXPECT_EQ(CChanRepModel::PageCount(map, 7, 20, 10, 3), 9);
    struct SCase {
        int page;
        std::vector<int> firstLastRow;
        std::vector<int> columns;
    };
    const SCase cases[] = {
        {1, {0, 9}, {0, 1, 2}},   {2, {0, 9}, {4, 5, 6, 7}},   {3, {0, 9}, {8}},
        {4, {10, 19}, {0, 1, 2}}, {5, {10, 19}, {4, 5, 6, 7}}, {6, {10, 19}, {8}},
        {7, {20, 21}, {0, 1, 2}}, {8, {20, 21}, {4, 5, 6, 7}}, {9, {20, 21}, {8}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.page);
        // The limit of 3 counts entries, while the columns returned are grid columns. Page 2 holds
        // entries 3 to 5 in columns 4, 5 and 7 and also takes separator 6, which lies between
        // them; separator 3, on the page boundary, is dropped, and so is the Add/Remove column 9.
        const SChanRepPage p = CChanRepModel::PageLayout(map, 7, 20, c.page, 10, 3);
        ASSERT_FALSE(p.rows.empty());
        EXPECT_EQ((std::vector<int>{p.rows.front(), p.rows.back()}), c.firstLastRow);
        EXPECT_EQ(static_cast<int>(p.rows.size()), c.firstLastRow[1] - c.firstLastRow[0] + 1);
        EXPECT_EQ(p.columns, c.columns);
    }
    // Page 10 is past the last of 9 and gives an empty layout.
    EXPECT_TRUE(CChanRepModel::PageLayout(map, 7, 20, 10, 10, 3).rows.empty());
    // 0 rows or columns a page count as 1.
    EXPECT_EQ(CChanRepModel::PageCount(map, 7, 20, 0, 0), 22 * 7);
    const SChanRepPage single = CChanRepModel::PageLayout(map, 7, 20, 9, 0, 0);
    // With one row and one entry a page, pages 1 to 7 cover row 0. Page 8 begins row 1, so page 9
    // is row 1, entry 1.
    EXPECT_EQ(single.rows, (std::vector<int>{1}));
    EXPECT_EQ(single.columns, (std::vector<int>{1}));
}

// The table is a flat list in row order with one cell per entry; separators and the Add/Remove
// column are left out. Report row n becomes table row n + 2 because of the headers, which is why
// table row 3 is compared with GetRows()[1].
TEST(CChanRepModel, ExportTableStartsWithTheHeaderRows) {
    ReportFixture f;
    f.AddTest("Monza", {true, true});
    f.AddTest("Mugello", {true});
    f.AddMeasure("RPM")->SetWantMin(f.window, true);
    OnlyLaps(f);
    CChanRepModel m;
    (void)m.Build(InputOf(f));
    const std::vector<SChanRepExportCell> table = m.BuildExportTable();
    // Four entries a row: the two header rows, then title, two laps, title, one lap.
    ASSERT_EQ(table.size(), 4U * 7U);
    auto at = [&](int row, int column) {
        return table[static_cast<std::size_t>(row * 4 + column)];
    };
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Each cell also carries its own row and column, which must agree with its place in
            // the list.
            EXPECT_EQ(at(r, c).row, r);
            EXPECT_EQ(at(r, c).column, c);
        }
    }
    EXPECT_EQ(at(0, 0).text, "Lap");
    EXPECT_EQ(at(0, 3).text, "RPM");
    EXPECT_EQ(at(1, 1).text, "Time");
    EXPECT_EQ(at(1, 3).text, "min");
    EXPECT_EQ(at(2, 0).text, "Monza");
    // A title fills just its first cell, but the row is still padded to four cells, so row * 4 +
    // column stays valid.
    EXPECT_EQ(at(2, 3).text, "");
    EXPECT_EQ(at(3, 1).text, "01.00.000");
    EXPECT_EQ(at(3, 3).text, m.GetRows()[1].cells[3].text);
    EXPECT_FALSE(at(3, 3).text.empty());
    EXPECT_EQ(at(5, 0).text, "Mugello");
}

} // namespace
