/*
 * Checks the browser's rules as plain functions of their input: which buttons and menu entries a
 * selection allows, how stored column values are read, how chosen codes become a filter text, and
 * which texts a row of the test list shows. The inputs are small tables and hand-filled
 * structures, so neither a database nor a widget takes part.
 */
#include "testdb/BrowserAvailability.h"
#include "testdb/SelectionCriteria.h"
#include "testdb/TestListRow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testdb::TestMenuCommand;
using C = TestMenuCommand;

TEST(BrowserAvailability, ButtonsAndMenuEntriesFollowTheSelection) {
    struct SCase {
        const char* what;
        // The flag is true for rows of the list and false for a test tab; then come the number
        // selected and how many of those are loaded.
        testdb::SBrowserSelection selection;
        testdb::SDatabaseButtons buttons; // open, close, properties, remove, export
        std::vector<TestMenuCommand> menu;
        bool deleteKey;
    };
    // Opening and removing rows need a selection without a loaded one, while closing and
    // properties need exactly one row. The Delete key is stricter than the remove button: two
    // unloaded rows enable the button but not the key. A test tab has buttons and the key but no
    // menu entries. The menus are compared as vectors, so their order counts too.
    const SCase cases[] = {
        {"nothing selected", {true, 0, 0}, {false, false, false, false, false}, {}, false},
        {"one unloaded row",
         {true, 1, 0},
         {true, false, true, true, true},
         {C::OpenTest, C::TestProperties, C::DeleteTest, C::ExportTest, C::MailTest,
          C::OpenTestFolder},
         true},
        {"one loaded row",
         {true, 1, 1},
         {false, true, true, false, true},
         {C::TestProperties, C::ExportTest, C::CloseTest, C::MailTest, C::OpenTestFolder},
         false},
        {"loaded and unloaded",
         {true, 3, 1},
         {false, false, false, false, true},
         {C::ExportTest, C::MailTest, C::OpenTestFolder},
         false},
        {"several unloaded",
         {true, 2, 0},
         {true, false, false, true, true},
         {C::OpenTest, C::DeleteTest, C::ExportTest, C::MailTest, C::OpenTestFolder},
         false},
        {"a test tab selected", {false, 1, 0}, {false, false, true, true, true}, {}, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(testdb::DatabaseButtonsFor(c.selection), c.buttons);
        EXPECT_EQ(testdb::TestMenuEntriesFor(c.selection), c.menu);
        EXPECT_EQ(testdb::DeleteKeyAllowed(c.selection), c.deleteKey);
    }
}

TEST(BrowserAvailability, StoredColumnValuesAreLimited) {
    EXPECT_EQ(testdb::ReadStoredColumnValues({}, 3), (std::vector<int>{150, 150, 150}));
    // The result has exactly the number of values asked for. Values outside 0 to 1500 are replaced
    // by 150, as missing ones are, and the surplus 7 is dropped.
    EXPECT_EQ(testdb::ReadStoredColumnValues({-1, 1501, 1500, 0, 7}, 4),
              (std::vector<int>{150, 150, 1500, 0}));
    EXPECT_EQ(testdb::ReadStoredColumnValues({80}, 2), (std::vector<int>{80, 150}));

    EXPECT_TRUE(testdb::IsColumnPermutation({2, 0, 1}, 3));
    // Three times 150 is what reading an absent setting gives, so a column order that was never
    // stored is refused here. An order must hold each index from 0 to 2 once.
    EXPECT_FALSE(testdb::IsColumnPermutation({150, 150, 150}, 3));
    EXPECT_FALSE(testdb::IsColumnPermutation({0, 1, 1}, 3));
    EXPECT_FALSE(testdb::IsColumnPermutation({0, 1}, 3));
    EXPECT_FALSE(testdb::IsColumnPermutation({0, -1, 2}, 3));
}

TEST(SelectionCriteria, ClausesAndTheirCombination) {
    const std::vector<int32_t> vehicles{3, 12};
    EXPECT_EQ(testdb::BuildCodeAlternatives("CODICE_VEICOLO", vehicles),
              "CODICE_VEICOLO = 3 OR CODICE_VEICOLO = 12");
    // The brackets keep the OR alternatives together once CombineClauses joins clauses with AND,
    // which binds tighter in SQL.
    EXPECT_EQ(testdb::BuildCriterionClause("CODICE_VEICOLO", vehicles),
              "(CODICE_VEICOLO = 3 OR CODICE_VEICOLO = 12)");
    // No chosen codes give an empty clause, which stands for no restriction.
    EXPECT_EQ(testdb::BuildCriterionClause("CODICE_PISTA", {}), "");
    const std::vector<int32_t> negative{-1};
    // Codes are written as unsigned 32-bit numbers, so -1 comes out as 2^32 - 1.
    EXPECT_EQ(testdb::BuildCodeAlternatives("CODICE_PISTA", negative), "CODICE_PISTA = 4294967295");

    // Empty clauses are skipped wherever they stand, so no AND is left without a partner.
    const std::vector<std::string> clauses{"", "(CODICE_VEICOLO = 3)", "", "(CODICE_PISTA = 1)",
                                           ""};
    EXPECT_EQ(testdb::CombineClauses(clauses), "(CODICE_VEICOLO = 3) AND (CODICE_PISTA = 1)");
    EXPECT_EQ(testdb::CombineClauses(std::vector<std::string>(5)), "");
}

TEST(TestListRow, ColumnTexts) {
    STestRow row;
    row.testName = std::string(45, 'n');
    row.fileTime = 1234;
    row.lapCount = 17;
    // Run and lap share one number: 2000005 / 1000000 is run 2, and the remainder 5 is the lap.
    // The row shows the lap first.
    row.bestLap = 2000005;
    // 65300 ms is 1 minute, 5 seconds and 300 ms, shown as 01.05.300.
    row.bestTime = 65300;
    row.driverCode = 4;
    row.testTypeCode = 2;
    row.vehicleCode = 7;
    row.championshipCode = 99; // not in its table
    row.trackCode = 1;
    row.comment = "first\r\nsecond";
    row.folder = "/data/";
    row.fileName = "a.tlx";
    testdb::STestListLookups lookups;
    lookups.drivers = {{4, "Rossi"}};
    lookups.vehicles = {{7, "Kart"}};
    lookups.tracks = {{1, "Monza"}};
    lookups.testTypeNames = {"T0", "T1", "T2"};
    // The date text comes from the function passed in, so the expected text does not depend on
    // time zone or locale.
    const auto texts = testdb::FormatTestListRow(
        row, lookups, [](int64_t t) { return "date" + std::to_string(t); });
    const std::array<std::string, testdb::kTestListColumns> expected{std::string(39, 'n'),
                                                                     "date1234",
                                                                     "17",
                                                                     "5",
                                                                     "2",
                                                                     "01.05.300",
                                                                     "Rossi",
                                                                     "T2",
                                                                     "Kart",
                                                                     "",
                                                                     "Monza",
                                                                     "first second",
                                                                     "/data/",
                                                                     "a.tlx"};
    EXPECT_EQ(texts, expected);

    struct SCase {
        int32_t bestLap;
        int32_t testType;
        const char* lap;
        const char* run;
        const char* type;
    };
    // A best lap of -1 is shown as it is, with run 0, instead of being split. Test types index the
    // three names, so 21 and -1 both give an empty text.
    for (const SCase c : {SCase{5, 0, "5", "0", "T0"}, SCase{-1, 21, "-1", "0", ""},
                          SCase{3000001, -1, "1", "3", ""}}) {
        SCOPED_TRACE(c.bestLap);
        row.bestLap = c.bestLap;
        row.testTypeCode = c.testType;
        const auto t = testdb::FormatTestListRow(row, lookups, {});
        EXPECT_EQ(t[3], c.lap);
        EXPECT_EQ(t[4], c.run);
        EXPECT_EQ(t[7], c.type);
    }
    // The name is cut after 39 characters, not bytes: 38 letters and the two-byte character make
    // 40 bytes, and only "zz" goes. A cut at 39 bytes would split that character.
    row.testName = std::string(38, 'x') + "\xC3\xA9" + "zz"; // the 39th character is two bytes
    EXPECT_EQ(testdb::FormatTestListRow(row, lookups, {})[0], std::string(38, 'x') + "\xC3\xA9");
}

} // namespace
