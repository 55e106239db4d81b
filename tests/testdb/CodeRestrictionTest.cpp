/*
 * Checks that a filter text is either taken apart into columns and codes or refused as a whole.
 * The first test runs the parser and the SQL builder alone, where codes turn into placeholders.
 * The second sends filters through the query of the tests table in a database built for it, and
 * compares the rows that come back.
 */
#include "TestDbFixture.h"

#include "testdb/CodeRestriction.h"

#include <gtest/gtest.h>

using testdbtest::TestDbFixture;

namespace {

// Only these columns may appear in a text, which is why CODICE_PILOTA = 1 is refused below
// although its form is right.
constexpr std::string_view kColumns[] = {"CODICE_PROVA", "CODICE_VEICOLO", "CODICE_PISTA"};

} // namespace

TEST(CodeRestriction, AcceptsTheWrittenFormsAndRefusesAnythingElse) {
    struct Case {
        const char* text;
        bool accepted;
        const char* sql; // of an accepted text
    };
    // Accepted texts come out in one form whatever their case and spacing, and a comparison
    // without brackets gets them. Blank text is accepted as no restriction. Brackets may go one
    // level deep, so the doubled ones are refused.
    const Case cases[] = {
        {"", true, ""},
        {"   ", true, ""},
        {"CODICE_VEICOLO = 1", true, "(CODICE_VEICOLO = ?)"},
        {"(CODICE_VEICOLO = 1 OR CODICE_VEICOLO = 2) AND (CODICE_PISTA = 3)", true,
         "(CODICE_VEICOLO = ? OR CODICE_VEICOLO = ?) AND (CODICE_PISTA = ?)"},
        {"codice_veicolo=1 or CODICE_VEICOLO=2 AnD  ( CODICE_PISTA\t=\n3 )", true,
         "(CODICE_VEICOLO = ? OR CODICE_VEICOLO = ?) AND (CODICE_PISTA = ?)"},
        {"CODICE_PROVA = 4294967295", true, "(CODICE_PROVA = ?)"},
        {"CODICE_PROVA = -1", true, "(CODICE_PROVA = ?)"},
        {"(CODICE_VEICOLO = 1", false, nullptr},
        {"CODICE_VEICOLO = 1)", false, nullptr},
        {"((CODICE_VEICOLO = 1))", false, nullptr},
        {"1=1", false, nullptr},
        {"CODICE_VEICOLO = 1; DROP TABLE TAB_PROVE", false, nullptr},
        {"NOME_PROVA = 1", false, nullptr},
        {"CODICE_PILOTA = 1", false, nullptr},
        {"CODICE_VEICOLO = '1'", false, nullptr},
        {"CODICE_VEICOLO = 1.5", false, nullptr},
        {"CODICE_VEICOLO = 1e3", false, nullptr},
        {"CODICE_VEICOLO = 1 -- comment", false, nullptr},
        {"CODICE_VEICOLO = 1 /* c */", false, nullptr},
        {"CODICE_VEICOLO = (SELECT 1)", false, nullptr},
        {"CODICE_VEICOLO IN (1, 2)", false, nullptr},
        {"CODICE_VEICOLO = 99999999999999999999", false, nullptr},
        {"CODICE_VEICOLO = 1 OR", false, nullptr},
        {"AND CODICE_VEICOLO = 1", false, nullptr},
        {"CODICE_VEICOLO == 1", false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        testdb::SCodeRestriction restriction;
        ASSERT_EQ(testdb::ParseCodeRestriction(c.text, kColumns, restriction), c.accepted);
        if (!c.accepted) {
            // A refused text leaves no groups behind, even when its beginning was valid, as in
            // "CODICE_VEICOLO = 1 OR".
            EXPECT_TRUE(restriction.groups.empty());
            continue;
        }
        std::string sql;
        std::vector<platform::odbc::OdbcValue> values;
        testdb::BuildRestrictionSql(restriction, sql, values);
        EXPECT_EQ(sql, c.sql);
    }
    testdb::SCodeRestriction big;
    ASSERT_TRUE(testdb::ParseCodeRestriction("CODICE_PROVA = 4294967295", kColumns, big));
    // The outer index picks a group joined by AND, the inner one an alternative within it. The
    // code keeps its positive value and does not wrap to -1.
    EXPECT_EQ(big.groups[0][0].code, 4294967295LL);
}

TEST_F(TestDbFixture, RestrictionsReachTheTestsTableAsBoundCodes) {
    BuildAndOpen({"INSERT INTO TAB_PROVE (CODICE_PROVA, NOME_PROVA, CODICE_VEICOLO, CODICE_PISTA) "
                  "VALUES (1, 'a', 1, 5), (2, 'b', 2, 5), (3, 'c', 1, 6), (-1, 'none', -1, -1)"});
    struct Case {
        const char* filter;
        int result;
        std::vector<int32_t> codes;
    };
    // A result of 1 means a row was read, 0 that none matched and -1 that the filter was refused;
    // a null filter is refused too. 4294967295 is compared as a positive number, so it does not
    // find the row whose code is -1.
    const Case cases[] = {
        {"", 1, {1, 2, 3, -1}},
        {"CODICE_VEICOLO = 1", 1, {1, 3}},
        {"(CODICE_VEICOLO = 1 OR CODICE_VEICOLO = 2) AND (CODICE_PISTA = 5)", 1, {1, 2}},
        {"CODICE_VEICOLO = 4294967295", 0, {}},
        {"CODICE_VEICOLO = -1", 1, {-1}},
        {"CODICE_VEICOLO = 1; DROP TABLE TAB_PROVE", -1, {}},
        {"NOME_PROVA = 1", -1, {}},
        {"1=1", -1, {}},
        {nullptr, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter ? c.filter : "(none)");
        STestRow row;
        std::vector<int32_t> codes;
        int result = m_db->GetRSDbProve()->Query(&row, 0, c.filter);
        EXPECT_EQ(result, c.result);
        // The first call, with 0 and the filter, has already read a row; -4 steps to the next one
        // without a filter. After 0 or -1 the loop does not run, so the codes stay empty.
        for (; result == 1; result = m_db->GetRSDbProve()->Query(&row, -4, nullptr)) {
            codes.push_back(row.code);
        }
        EXPECT_EQ(codes, c.codes);
    }
    // All four rows are still there, so the DROP TABLE text was not executed.
    EXPECT_EQ(Rows("SELECT COUNT(*) FROM TAB_PROVE"),
              (std::vector<std::vector<std::string>>{{"4"}}));
}
