/*
 * Checks how BuildLapRebuildParams turns GPS crossing records into lap items and when it refuses
 * to. Each case lists short rows that Records expands into the full record set, and the call then
 * gets that set together with a hand-built test, or none, whose laps supply some of the kinds.
 * Accepted records are compared item by item with the expected rows. Refused ones must leave the
 * item list empty and give the right message.
 */
#include "gps/manager/LapRebuildParams.h"

#include "data/CTLX.h"
#include "support/HandBuiltTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Kind = GpsLapCrossingKind;

// The fields a case varies. Records fills in the position and the indices, which are the same for
// every case.
struct SRecord {
    std::uint32_t timeMs;
    std::uint16_t run;
    std::uint16_t lapInRun;
    Kind kind;
};

// Records as a detection writes them, from index 0; a record of time 0 is kept non-empty by its
// position.
SGpsLapCrossings Records(const std::vector<SRecord>& given) {
    // Value-initialised, so the records past the given ones stay empty and end the walk. A case
    // may not list more records than the set can hold.
    SGpsLapCrossings records{};
    for (std::size_t i = 0; i < given.size(); ++i) {
        SGpsLapCrossing& r = records[i];
        r.latitude = 44.34;
        r.longitude = 11.71;
        r.timeMs = given[i].timeMs;
        r.index = static_cast<std::int32_t>(i);
        r.sampleIndex = static_cast<std::int32_t>(i * 40);
        r.run = given[i].run;
        r.lapInRun = given[i].lapInRun;
        r.kind = given[i].kind;
    }
    return records;
}

// Two runs of laps whose kind bytes tell them apart: run 1 gives 21, 22, 23; run 2 gives 31, 32.
std::unique_ptr<CTLX> TwoRunTest() {
    testsupport::HandTest spec;
    spec.testName = "Two runs";
    testsupport::HandChannel speed;
    speed.name = "Speed";
    speed.samples.assign(100, 1.0F);
    spec.channels = {speed};
    // The second number is the lap within its run, the third is the run and the last is the kind
    // that the lookups must find.
    spec.laps = {{60000, 1, 1, 0, 21},
                 {60000, 2, 1, 0, 22},
                 {60000, 3, 1, 0, 23},
                 {60000, 1, 2, 0, 31},
                 {60000, 2, 2, 0, 32}};
    spec.runs = {{1}, {2}};
    auto test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
    // EXPECT and not ASSERT, because the fatal form cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(testsupport::FillTest(*test, spec));
    return test;
}

// One lap in one run, so a single step of the cursor already leaves the laps.
std::unique_ptr<CTLX> OneLapTest() {
    testsupport::HandTest spec;
    spec.testName = "One lap";
    testsupport::HandChannel speed;
    speed.name = "Speed";
    speed.samples.assign(100, 1.0F);
    spec.channels = {speed};
    spec.laps = {{60000, 1, 1, 0, 21}};
    spec.runs = {{1}};
    auto test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_TRUE(testsupport::FillTest(*test, spec));
    return test;
}

// One expected item. Its duration is the record's time less the time of the record before it, and
// the first record counts from 0.
struct SItem {
    std::uint32_t durationMs;
    int run;
    int lapInRun;
    int kind;
};

// Two runs: first crossings, crossings, the first run's end and the end of the data.
const std::vector<SRecord> kTwoRuns = {
    {5000, 1, 1, Kind::FirstOfRun},   {65000, 1, 2, Kind::Crossing},
    {125000, 1, 3, Kind::Crossing},   {130000, 1, 4, Kind::RunEnd},
    {140000, 2, 1, Kind::FirstOfRun}, {200000, 2, 2, Kind::Crossing},
    {210000, 2, 3, Kind::DataEnd},
};

TEST(BuildLapRebuildParams, ItemsTakeDurationsRunsAndTheTestsLapKinds) {
    // The cases hold plain pointers to these two tests, so both must live until the loop is done.
    const std::unique_ptr<CTLX> twoRuns = TwoRunTest();
    const std::unique_ptr<CTLX> oneLap = OneLapTest();
    std::vector<SRecord> repeated = kTwoRuns;
    // The copy goes in at index 2, straight after the record of the same time 65000. The
    // difference is 0, so the seven items stay those of the first case.
    repeated.insert(repeated.begin() + 2, {65000, 1, 3, Kind::Crossing});
    std::vector<SRecord> cutShort = kTwoRuns;
    cutShort[2].timeMs = 0; // with no position either, the record is empty: the walk stops there
    struct SCase {
        const char* name;
        std::vector<SRecord> records;
        const CTLX* test;
        bool emptyThird;
        std::vector<SItem> items;
    };
    // A first crossing gives kind 8 and a further crossing gives 12, whatever the lap. An end
    // takes the kind of the last lap of its run: 23 for run 1 and 32 for run 2. For example, the
    // run end at 130000 follows 125000, so its item is 5000 ms with kind 23.
    const std::vector<SCase> cases = {
        {"two runs",
         kTwoRuns,
         twoRuns.get(),
         false,
         {{5000, 1, 1, 8},
          {60000, 1, 2, 12},
          {60000, 1, 3, 12},
          {5000, 1, 4, 23},
          {10000, 2, 1, 8},
          {60000, 2, 2, 12},
          {10000, 2, 3, 32}}},
        {"a record at its predecessor's time gives no item",
         repeated,
         twoRuns.get(),
         false,
         {{5000, 1, 1, 8},
          {60000, 1, 2, 12},
          {60000, 1, 3, 12},
          {5000, 1, 4, 23},
          {10000, 2, 1, 8},
          {60000, 2, 2, 12},
          {10000, 2, 3, 32}}},
        {"without a test every kind is 255",
         kTwoRuns,
         nullptr,
         false,
         {{5000, 1, 1, 255},
          {60000, 1, 2, 255},
          {60000, 1, 3, 255},
          {5000, 1, 4, 255},
          {10000, 2, 1, 255},
          {60000, 2, 2, 255},
          {10000, 2, 3, 255}}},
        {"the walk ends at the first empty record",
         cutShort,
         twoRuns.get(),
         true,
         {{5000, 1, 1, 8}, {60000, 1, 2, 12}}},
        // The first crossing moves the cursor onto the lap count: the run's end finds no lap.
        {"a cursor past the last lap gives 255",
         {{5000, 1, 1, Kind::FirstOfRun},
          {65000, 1, 2, Kind::FirstOfRun},
          {70000, 1, 3, Kind::RunEnd},
          {80000, 1, 4, Kind::DataEnd}},
         oneLap.get(),
         false,
         {{5000, 1, 1, 8}, {60000, 1, 2, 8}, {5000, 1, 3, 255}, {10000, 1, 4, 255}}},
        // A later run than any lap's passes every lap.
        {"a run the test does not have",
         {{5000, 3, 1, Kind::FirstOfRun}, {9000, 3, 2, Kind::DataEnd}},
         twoRuns.get(),
         false,
         {{5000, 3, 1, 8}, {4000, 3, 2, 255}}},
        {"an unknown record kind",
         {{5000, 1, 1, static_cast<Kind>(7)}, {9000, 1, 2, Kind::DataEnd}},
         twoRuns.get(),
         false,
         {{5000, 1, 1, 255}, {4000, 1, 2, 23}}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SGpsLapCrossings records = Records(c.records);
        // Records gives every row a position, so a time of 0 alone would not make this record
        // empty; the whole record has to be replaced.
        if (c.emptyThird) {
            records[2] = SGpsLapCrossing{};
        }
        // Starts with a stale item, which must be gone from the result.
        CArray_ParamToRebuildAllTlxp items = {{1, 1, 1, 1}};
        platform::UserMessage message;
        ASSERT_TRUE(BuildLapRebuildParams(records, c.test, items, message));
        EXPECT_TRUE(message.text.empty());
        // Fatal on a mismatch, since the loop below indexes both lists with one counter.
        ASSERT_EQ(items.size(), c.items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(items[i].durationMs, c.items[i].durationMs);
            EXPECT_EQ(items[i].run, c.items[i].run);
            EXPECT_EQ(items[i].lapInRun, c.items[i].lapInRun);
            EXPECT_EQ(items[i].kind, c.items[i].kind);
        }
    }
}

TEST(BuildLapRebuildParams, RefusesRecordsOutOfOrderAndNoLaps) {
    const std::unique_ptr<CTLX> test = TwoRunTest();
    std::vector<SRecord> backwards = kTwoRuns;
    // One millisecond before the run end at 130000, the smallest step back there can be.
    backwards[4].timeMs = 129999;
    struct SCase {
        const char* name;
        std::vector<SRecord> records;
        std::string key;
        std::string text;
    };
    // Records that all lie at time 0 give no duration, so they end in the same refusal as no
    // records. In the last text the digit stands in a literal of its own, because the hex escape
    // before it would otherwise take the 4 as a further hex digit.
    const std::vector<SCase> cases = {
        {"no record",
         {},
         "MSG_ERROR_NO_LAP_MANAGED",
         "NO Laps managed. Pleaase, make a different choice"},
        {"records only at time 0",
         {{0, 1, 1, Kind::FirstOfRun}, {0, 1, 2, Kind::DataEnd}},
         "MSG_ERROR_NO_LAP_MANAGED",
         "NO Laps managed. Pleaase, make a different choice"},
        {"a record earlier than its predecessor", backwards, "",
         "Sorry, irrecuperable GPS data. Impossible to execute operation. Error in Master Clock "
         "for lap n\xC2\xB0"
         "4"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CArray_ParamToRebuildAllTlxp items = {{1, 1, 1, 1}};
        platform::UserMessage message;
        EXPECT_FALSE(BuildLapRebuildParams(Records(c.records), test.get(), items, message));
        // Holds for the backwards case too, where four records in good order come before the bad
        // one.
        EXPECT_TRUE(items.empty());
        EXPECT_EQ(message.key, c.key);
        EXPECT_EQ(message.text, c.text);
        // The clock error has a text but no key, so there is no language table to check for it.
        if (!c.key.empty()) {
            EXPECT_EQ(message.table, "IDD_DLG_GPSMANAGER_SPLITTER_DLGS");
        }
    }
    // The test's laps are read, never changed.
    EXPECT_EQ(test->GetLapRecords().size(), 5U);
    // The last lap still has its own kind, so the lookups wrote nothing back.
    EXPECT_EQ(test->GetLapRecords()[4].GetKind(), 32);
}

} // namespace
