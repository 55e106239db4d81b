/*
 * Runs the table recordset on SQLite tables through ODBC, from moving and deleting to edits and
 * additions, together with the connection calls it rests on. A recordset is opened with a filter,
 * its parameters and a sort order; a change then starts with Edit, AddNew or AddNewWithNextCode,
 * takes its values from the Set calls and is stored by Update, whose result separates a stored
 * row, no row and a failure. Columns are addressed by their position in the TableDescription, so
 * the bare numbers in the tests follow its order. The last test needs no database: it compares the
 * conversion of local times with mktime.
 */
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcDatabaseFile.h"
#include "platform/odbc/OdbcStatement.h"
#include "platform/odbc/OdbcTableRecordset.h"
#include "support/ScopedEnvironment.h"
#include "support/SensorsDb.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace odbc = platform::odbc;

namespace {

// One table of every column type, with a counter and a code.
class TableFixture : public ::testing::Test {
protected:
    // The three rows get K and CODE 1 to 3 alike and leave the other columns NULL, which later
    // tests read back as zero values.
    void SetUp() override {
        testsupport::UseProjectOdbcDrivers();
        m_db = m_dir.File("t.db");
        const std::string_view script =
            "CREATE TABLE T (K INTEGER PRIMARY KEY AUTOINCREMENT, CODE INTEGER, NAME TEXT, "
            "WHEN_ TIMESTAMP, FLAG INTEGER, SINGLE_ REAL);"
            "INSERT INTO T (CODE, NAME) VALUES (1, 'one');"
            "INSERT INTO T (CODE, NAME) VALUES (2, 'two');"
            "INSERT INTO T (CODE, NAME) VALUES (3, 'three');";
        odbc::OdbcError error;
        ASSERT_TRUE(odbc::CreateSqliteDatabase(m_db, std::span(&script, 1), &error))
            << error.message;
        ASSERT_TRUE(m_connection.Open("DRIVER={SQLite3};DATABASE=" + m_db,
                                      odbc::OpenMode::ReadWrite, &error))
            << error.message;
    }

    // The order here gives the column numbers used below: 0 is K, 1 CODE, 2 NAME, 3 WHEN_, 4 FLAG
    // and 5 SINGLE_. The closing 0 is the position of K, which the recordset treats as the key.
    static odbc::TableDescription Table() {
        return {"T",
                {{"K", odbc::ColumnType::Int32},
                 {"CODE", odbc::ColumnType::Int32},
                 {"NAME", odbc::ColumnType::Text},
                 {"WHEN_", odbc::ColumnType::Timestamp},
                 {"FLAG", odbc::ColumnType::Flag},
                 {"SINGLE_", odbc::ColumnType::Float32}},
                0};
    }

    // Opens a recordset of its own, so it shows what the database holds and not the rows a test's
    // recordset still has in hand.
    std::vector<std::string> Names() {
        odbc::OdbcTableRecordset rs(Table());
        EXPECT_TRUE(rs.Open(m_connection, {}, {}, "K"));
        std::vector<std::string> names;
        for (; !rs.IsEOF(); rs.MoveNext()) {
            names.push_back(rs.Text(2));
        }
        return names;
    }

    // Declared first and so destroyed last, after the connection to the file inside it.
    testsupport::TempDir m_dir;
    std::string m_db;
    odbc::OdbcConnection m_connection;
};

} // namespace

TEST_F(TableFixture, MarksMovesAndDeletionAsTheDynasetHasThem) {
    odbc::OdbcTableRecordset rs(Table());
    const std::vector<odbc::OdbcValue> none = {int64_t{99}};
    ASSERT_TRUE(rs.Open(m_connection, "CODE = ?", none, {}));
    // Without rows both marks are set at once; with rows, each marks one end.
    EXPECT_TRUE(rs.IsBOF() && rs.IsEOF());

    // The same recordset is opened again without a close in between.
    ASSERT_TRUE(rs.Open(m_connection, {}, {}, "K"));
    EXPECT_EQ(rs.Text(2), "one");
    // Stepping back from the first row lands before it. The next MoveNext only returns to "one",
    // so it takes two to reach "two".
    rs.MovePrev();
    EXPECT_TRUE(rs.IsBOF());
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_EQ(rs.Text(2), "two");
    // The position stays on the removed row: its fields read as empty and it cannot be deleted
    // twice. Moving on clears the deleted mark and reaches "three", without skipping a row.
    ASSERT_TRUE(rs.Delete());
    EXPECT_TRUE(rs.IsDeleted());
    EXPECT_EQ(rs.Text(2), "");
    EXPECT_FALSE(rs.Delete());
    rs.MoveNext();
    EXPECT_FALSE(rs.IsDeleted());
    EXPECT_EQ(rs.Text(2), "three");
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    // From past the end, one step back gives the last row again.
    rs.MovePrev();
    EXPECT_EQ(rs.Text(2), "three");
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "three"}));
}

TEST_F(TableFixture, EditAddAndTheTypesOfColumns) {
    odbc::OdbcTableRecordset rs(Table());
    ASSERT_TRUE(rs.Open(m_connection, {}, {}, "K"));
    // Local midnight of 1 January 2000: tm_year counts from 1900, tm_mon 0 is January, and -1 lets
    // mktime decide about summer time. Local time is used because the column holds times without a
    // zone.
    std::tm t{};
    t.tm_year = 100;
    t.tm_mday = 1;
    t.tm_isdst = -1;
    const int64_t y2k = std::mktime(&t);

    ASSERT_TRUE(rs.Edit());
    rs.SetText(2, "uno");
    rs.SetTime(3, y2k);
    // A flag is stored as yes or no: the 5 reads back as 1 below.
    rs.SetFlag(4, 5);
    // 0.1 has no exact binary form, so the equality test after reopening also checks that the trip
    // through the database gives the same float.
    rs.SetFloat32(5, 0.1f);
    rs.SetInt32(0, 77); // the key is never written
    ASSERT_EQ(rs.Update(), odbc::StoreResult::Stored);
    // The recordset shows the new text at once, before it is opened again.
    EXPECT_EQ(rs.Text(2), "uno");

    // The next code is the largest in the table plus one, here 3 + 1 = 4.
    rs.AddNewWithNextCode(1);
    rs.SetInt32(1, 50); // the statement assigns the code
    // Longer than the recordset gives back: 300 characters go in and 255 are read below.
    rs.SetText(2, std::string(300, 'x'));
    ASSERT_EQ(rs.Update(), odbc::StoreResult::Stored);
    EXPECT_EQ(rs.LastAddedCode(), 4);
    // Key and code are both 4 here only because the table started with both running from 1 to 3.
    EXPECT_EQ(rs.LastAddedKey(), 4);

    // Opened again so that the checks below read stored values and not those set above.
    ASSERT_TRUE(rs.Open(m_connection, {}, {}, "K"));
    // Still 1, so the 77 set before the update did not reach the table.
    EXPECT_EQ(rs.Int32(0), 1);
    EXPECT_EQ(rs.Time(3), y2k);
    EXPECT_EQ(rs.Flag(4), 1);
    EXPECT_EQ(rs.Float32(5), 0.1f);
    // The added row sorts last by K. Its time and single were never set, so they are NULL and read
    // as 0.
    rs.MoveLast();
    EXPECT_EQ(rs.Int32(1), 4);
    EXPECT_EQ(rs.Text(2), std::string(255, 'x'));
    EXPECT_EQ(rs.Time(3), 0); // NULL
    EXPECT_EQ(rs.Float32(5), 0.0f);

    // An edit of a row another program removed stores nothing.
    rs.MoveFirst();
    ASSERT_TRUE(m_connection.Execute("DELETE FROM T WHERE K = 1"));
    // Edit succeeds because the recordset still holds the row; only Update finds out that it is
    // gone from the table.
    ASSERT_TRUE(rs.Edit());
    rs.SetText(2, "gone");
    odbc::OdbcError error;
    EXPECT_EQ(rs.Update(&error), odbc::StoreResult::NoRowStored);
    // 01001 is the ODBC state for a cursor operation conflict, which sets this case apart from a
    // driver failure.
    EXPECT_EQ(error.sqlState, "01001");
    // The attempt that stored nothing still ended the edit, so a further Update has nothing to
    // store and fails.
    EXPECT_EQ(rs.Update(&error), odbc::StoreResult::Failed); // no edit in progress
}

TEST_F(TableFixture, NextCodeStopsAtTheLargestCode) {
    // 2147483647 is the largest 32-bit signed integer, so adding one would leave the range of the
    // CODE column as the recordset describes it.
    ASSERT_TRUE(m_connection.Execute("UPDATE T SET CODE = 2147483647 WHERE K = 3"));
    odbc::OdbcTableRecordset rs(Table());
    // The filter "0" is false for every row: the recordset opens empty and serves only for
    // additions.
    ASSERT_TRUE(rs.Open(m_connection, "0", {}, {}));
    rs.AddNewWithNextCode(1);
    rs.SetText(2, "overflow");
    // Reported as no row stored and not as a failure; the names below confirm that the table is
    // unchanged.
    EXPECT_EQ(rs.Update(), odbc::StoreResult::NoRowStored);
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "two", "three"}));
}

// A table whose counter is no primary key: the next code is given there as well, and nothing
// is added once the largest code is taken.
TEST_F(TableFixture, NextCodeWithoutAPrimaryKey) {
    // K is an ordinary column here, so SQLite does not fill it in as it does for an INTEGER
    // PRIMARY KEY.
    ASSERT_TRUE(m_connection.Execute("CREATE TABLE P (K INTEGER, CODE INTEGER, NAME TEXT)"));
    ASSERT_TRUE(m_connection.Execute("INSERT INTO P VALUES (1, 7, 'seven')"));
    const odbc::TableDescription table = {"P",
                                          {{"K", odbc::ColumnType::Int32},
                                           {"CODE", odbc::ColumnType::Int32},
                                           {"NAME", odbc::ColumnType::Text}},
                                          0};
    odbc::OdbcTableRecordset rs(table);
    ASSERT_TRUE(rs.Open(m_connection, "0", {}, {}));
    rs.AddNewWithNextCode(1);
    rs.SetText(2, "eight");
    ASSERT_EQ(rs.Update(), odbc::StoreResult::Stored);
    // The largest code is 7, so the addition gets 8, although no counter identifies the new row.
    EXPECT_EQ(rs.LastAddedCode(), 8);
    // Raises the row just added to the limit, so that the next addition has no code left.
    ASSERT_TRUE(m_connection.Execute("UPDATE P SET CODE = 2147483647 WHERE CODE = 8"));
    rs.AddNewWithNextCode(1);
    rs.SetText(2, "overflow");
    EXPECT_EQ(rs.Update(), odbc::StoreResult::NoRowStored);
    // Sorted by code: 7 comes before 2147483647, so "seven" precedes "eight".
    ASSERT_TRUE(rs.Open(m_connection, {}, {}, "CODE"));
    std::vector<std::string> names;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        names.push_back(rs.Text(2));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"seven", "eight"}));
}

TEST_F(TableFixture, LayerCallsOfTheWriteSide) {
    // A searched UPDATE that matches nothing answers SQL_NO_DATA: success with no row.
    int64_t touched = -1;
    // The statement worked, so Execute answers true; the caller learns from the count that nothing
    // matched.
    EXPECT_TRUE(
        m_connection.Execute("UPDATE T SET NAME = 'x' WHERE CODE = 99", {}, nullptr, &touched));
    EXPECT_EQ(touched, 0);
    EXPECT_TRUE(m_connection.Execute("DELETE FROM T WHERE CODE = ?",
                                     std::vector<odbc::OdbcValue>{int64_t{98}}, nullptr, &touched));
    EXPECT_EQ(touched, 0);

    // The catalogue without SQLite's own table.
    std::vector<std::string> tables;
    // AUTOINCREMENT makes SQLite keep a table named sqlite_sequence in the same file, which must
    // not appear in the list.
    ASSERT_TRUE(m_connection.ListTables(tables));
    EXPECT_EQ(tables, (std::vector<std::string>{"T"}));

    // Code 8 differs from the key 4 that the counter gives, so a mix-up of the two would show.
    ASSERT_TRUE(m_connection.Execute("INSERT INTO T (CODE) VALUES (8)"));
    int64_t rowId = 0;
    ASSERT_TRUE(m_connection.LastInsertRowId(rowId));
    EXPECT_EQ(rowId, 4);

    // A compile error of a statement without parameters, with its own diagnostic.
    odbc::OdbcError error;
    EXPECT_FALSE(m_connection.Execute("SELEC nothing", {}, &error));
    // The operation names the ODBC call that failed: a statement without parameters is run
    // directly, without a separate prepare step.
    EXPECT_EQ(error.operation, "SQLExecDirect");
    EXPECT_EQ(error.sqlState, "HY000");
    EXPECT_NE(error.message.find("syntax error"), std::string::npos) << error.message;
    // ODBC drivers put their name in brackets before a message. That prefix is split off into
    // origin, so the message holds only the text.
    EXPECT_EQ(error.message.find('['), std::string::npos) << error.message;
    EXPECT_EQ(error.origin, "[SQLite]");

    // Timestamps and singles as parameters.
    const std::vector<odbc::OdbcValue> values = {odbc::OdbcTimestamp{2000, 1, 1, 0, 0, 0}, 0.1f};
    ASSERT_TRUE(m_connection.Execute("UPDATE T SET WHEN_ = ?, SINGLE_ = ? WHERE K = 1", values));
    odbc::OdbcStatement statement(m_connection);
    bool hasRow = false;
    // WHEN_ is read twice: once as the driver converts it and once cast to text, which shows the
    // stored form with its three decimals.
    ASSERT_TRUE(statement.ExecuteDirect("SELECT WHEN_, SINGLE_, CAST(WHEN_ AS TEXT) FROM T "
                                        "WHERE K = 1"));
    ASSERT_TRUE(statement.Fetch(hasRow));
    ASSERT_TRUE(hasRow);
    EXPECT_EQ(odbc::AsTimestamp(statement.Value(0)), (odbc::OdbcTimestamp{2000, 1, 1, 0, 0, 0}));
    // The driver stores the single as written ("0.1"), so that it reads back as the same float.
    EXPECT_EQ(odbc::AsFloat(statement.Value(1)), 0.1f);
    EXPECT_EQ(odbc::AsText(statement.Value(2)), "2000-01-01 00:00:00.000");
}

TEST_F(TableFixture, AdditionsAnswerTheirOwnRowAndTheTableIsAskedAgainAfterASchemaChange) {
    odbc::OdbcTableRecordset rs(Table());
    odbc::OdbcConnection other;
    // A second connection to the same file plays the other program, so its rows take keys and
    // codes between the additions of rs.
    ASSERT_TRUE(other.Open("DRIVER={SQLite3};DATABASE=" + m_db, odbc::OpenMode::ReadWrite));
    struct SAddition {
        const char* otherWriter; // run on another connection first, or null
        bool withCode;
        // The key and code that the recordset must report for its own row.
        int64_t key;
        int64_t code;
    };
    // The script left keys and codes 1 to 3. The first addition gets 4 and 4; the other writer
    // takes key 5 with code 10, so the next gets 6 and 11. The plain addition takes key 7 and
    // reports code 0, since none was assigned. The other writer then takes key 8 with code 20, and
    // the last addition gets key 9 and code 50 + 1 = 51.
    const SAddition additions[] = {
        {nullptr, true, 4, 4},
        // Another program's row between two additions: each answers the row it added.
        {"INSERT INTO T (CODE, NAME) VALUES (10, 'other')", true, 6, 11},
        {nullptr, false, 7, 0},
        // The plain addition wrote code 50: the next one follows it, not the other writer's.
        {"INSERT INTO T (CODE, NAME) VALUES (20, 'later')", true, 9, 51},
    };
    for (const SAddition& a : additions) {
        SCOPED_TRACE(a.key);
        if (a.otherWriter != nullptr) {
            ASSERT_TRUE(other.Execute(a.otherWriter));
        }
        odbc::OdbcError error;
        // Opened without rows before each addition, as a caller that only adds would do.
        ASSERT_TRUE(rs.OpenEmpty(m_connection, &error)) << error.message;
        if (a.withCode) {
            rs.AddNewWithNextCode(1);
        } else {
            rs.AddNew();
            rs.SetInt32(1, 50);
        }
        rs.SetText(2, "added");
        ASSERT_EQ(rs.Update(&error), odbc::StoreResult::Stored) << error.message;
        EXPECT_EQ(rs.LastAddedKey(), a.key);
        EXPECT_EQ(rs.LastAddedCode(), a.code);
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "two", "three", "added", "other", "added",
                                                 "added", "later", "added"}));

    // A table changed through the connection is asked of the database again.
    ASSERT_TRUE(m_connection.Execute("ALTER TABLE T RENAME TO GONE"));
    odbc::OdbcError error;
    // The same call succeeded in each round above, so an answer remembered from before the rename
    // would wrongly let it pass.
    EXPECT_FALSE(rs.OpenEmpty(m_connection, &error));
    EXPECT_NE(error.message.find("T"), std::string::npos) << error.message;
    // A failed open leaves the recordset closed, even though it was open before the call.
    EXPECT_FALSE(rs.IsOpen());
}

// Inside a transaction the added row is read back by its row id: every addition answers the
// key and code it stored, an addition that stored nothing answers no row (not the one before
// it), and the table ends as the same additions outside a transaction leave it.
TEST_F(TableFixture, AdditionsInsideATransactionAnswerAsOutside) {
    struct SStep {
        bool withCode;
        const char* before; // run first on the same connection, or null
        odbc::StoreResult result;
        // The key expected from a table with a counter; the tables without one answer 0 instead.
        int64_t key;
        int64_t code;
    };
    // Codes run 1, 50 and 51, then the change lifts 51 to the limit and the next code is refused.
    // The refused addition uses up no key, so the plain one after it gets 4 and not 5.
    const SStep steps[] = {
        {true, nullptr, odbc::StoreResult::Stored, 1, 1},
        {false, nullptr, odbc::StoreResult::Stored, 2, 0},
        {true, nullptr, odbc::StoreResult::Stored, 3, 51},
        // A change counted just before must not pass for the addition's.
        {true, "UPDATE % SET CODE = 2147483647 WHERE CODE = 51", odbc::StoreResult::NoRowStored, 0,
         0},
        {false, nullptr, odbc::StoreResult::Stored, 4, 0},
    };
    // Puts the table's name in place of the first '%', which the text must contain.
    const auto Replace = [](std::string text, const std::string& table) {
        return text.replace(text.find('%'), 1, table);
    };
    // Filled in loop order: counter outside a transaction, counter inside, no primary key outside,
    // no primary key inside.
    std::vector<std::vector<std::string>> ends;
    for (const bool primaryKey : {true, false}) {
        for (const bool inTransaction : {false, true}) {
            SCOPED_TRACE(std::string(primaryKey ? "counter" : "no primary key") +
                         (inTransaction ? ", in a transaction" : ""));
            // Gives C0, C1, P0 and P1: each combination has a table of its own, so codes from one
            // cannot affect another.
            const std::string name =
                std::string(primaryKey ? "C" : "P") + (inTransaction ? "1" : "0");
            ASSERT_TRUE(m_connection.Execute(
                "CREATE TABLE " + name +
                (primaryKey ? " (K INTEGER PRIMARY KEY AUTOINCREMENT, " : " (K INTEGER, ") +
                "CODE INTEGER, NAME TEXT)"));
            const odbc::TableDescription table = {name,
                                                  {{"K", odbc::ColumnType::Int32},
                                                   {"CODE", odbc::ColumnType::Int32},
                                                   {"NAME", odbc::ColumnType::Text}},
                                                  0};
            odbc::OdbcTableRecordset rs(table);
            if (inTransaction) {
                ASSERT_TRUE(m_connection.BeginTransaction());
            }
            EXPECT_EQ(m_connection.InTransaction(), inTransaction);
            for (std::size_t i = 0; i < std::size(steps); ++i) {
                const SStep& step = steps[i];
                SCOPED_TRACE(i);
                if (step.before != nullptr) {
                    // Runs on the same connection and changes one row right before the addition,
                    // so a count of changes left over from it would look like a stored row.
                    ASSERT_TRUE(m_connection.Execute(Replace(step.before, name)));
                }
                odbc::OdbcError error;
                ASSERT_TRUE(rs.OpenEmpty(m_connection, &error)) << error.message;
                if (step.withCode) {
                    rs.AddNewWithNextCode(1);
                } else {
                    rs.AddNew();
                    rs.SetInt32(1, 50);
                }
                rs.SetText(2, "row " + std::to_string(i));
                ASSERT_EQ(rs.Update(&error), step.result) << error.message;
                if (step.result == odbc::StoreResult::Stored) {
                    // Without a primary key K stays NULL, which reads as 0.
                    EXPECT_EQ(rs.LastAddedKey(), primaryKey ? step.key : 0);
                    EXPECT_EQ(rs.LastAddedCode(), step.code);
                } else {
                    // 22003 is the ODBC state for a numeric value out of range: the caller learns
                    // why no row was stored.
                    EXPECT_EQ(error.sqlState, "22003");
                }
            }
            if (inTransaction) {
                ASSERT_TRUE(m_connection.Commit());
                EXPECT_FALSE(m_connection.InTransaction());
            }
            odbc::OdbcTableRecordset all(table);
            // Sorted by SQLite's own rowid, which follows the order of insertion here. K could not
            // serve, since it is NULL in the tables without a counter.
            ASSERT_TRUE(all.Open(m_connection, {}, {}, "rowid"));
            std::vector<std::string> rows;
            for (; !all.IsEOF(); all.MoveNext()) {
                rows.push_back(std::to_string(all.Int32(0)) + " " + std::to_string(all.Int32(1)) +
                               " " + all.Text(2));
            }
            ends.push_back(rows);
        }
    }
    // Stops here if an entry is missing, because the lines below index all four.
    ASSERT_EQ(ends.size(), 4U);
    // "row 3" is absent because it was refused, and "row 2" carries the code that the update gave
    // it.
    EXPECT_EQ(ends[0], (std::vector<std::string>{"1 1 row 0", "2 50 row 1", "3 2147483647 row 2",
                                                 "4 50 row 4"}));
    EXPECT_EQ(ends[1], ends[0]);
    // Without a counter nothing gives K.
    EXPECT_EQ(ends[2], (std::vector<std::string>{"0 1 row 0", "0 50 row 1", "0 2147483647 row 2",
                                                 "0 50 row 4"}));
    EXPECT_EQ(ends[3], ends[2]);
}

// The database's zone-less times read as the C library's mktime reads them (the oracle), in
// zones with and without clock changes, half-hour changes and a day left out, every quarter of
// an hour of the days the clocks change, and fields out of their ranges. Each zone is set
// without telling the C library: the conversion must notice the change itself.
TEST(LocalTime, TimestampsReadAsTheCLibraryReadsThem) {
    struct SDay {
        int year;
        int month;
        int day;
    };
    // The first pairs are days when clocks change in Rome, New York and Lord Howe, the last by
    // half an hour. Apia left out 30 December 2011, so the days around it are here too. The rest
    // cover the epoch, a leap day, the day a 32-bit time runs out and a year far ahead.
    const SDay days[] = {{2024, 3, 31},  {2024, 10, 27}, {2024, 3, 10},  {2024, 11, 3},
                         {2024, 4, 7},   {2024, 10, 6},  {2011, 12, 29}, {2011, 12, 30},
                         {2011, 12, 31}, {1970, 1, 1},   {2000, 2, 29},  {2038, 1, 19},
                         {2100, 6, 15}};
    // mktime carries such fields over instead of refusing them: 30 February 2024 becomes 1 March,
    // and month 13 becomes January 2025. The conversion must do the same.
    const odbc::OdbcTimestamp outOfRange[] = {{2024, 2, 30, 10, 0, 0}, {2024, 13, 1, 0, 0, 0},
                                              {2024, 1, 1, 24, 0, 0},  {2024, 1, 1, 0, 0, 60},
                                              {2024, 0, 0, 0, 0, 0},   {2023, 2, 29, 12, 0, 0}};
    // struct tm counts years from 1900 and months from 0, hence the two subtractions. With
    // tm_isdst at -1 the library itself decides whether summer time applies.
    const auto Oracle = [](const odbc::OdbcTimestamp& t) {
        std::tm local{};
        local.tm_year = t.year - 1900;
        local.tm_mon = t.month - 1;
        local.tm_mday = t.day;
        local.tm_hour = t.hour;
        local.tm_min = t.minute;
        local.tm_sec = t.second;
        local.tm_isdst = -1;
        return static_cast<int64_t>(std::mktime(&local));
    };
    testsupport::ScopedEnvironment environment;
    // Rome comes first and again last, so returning to an earlier zone is checked as well as
    // entering a new one. nullopt removes TZ, which leaves the system's default zone.
    const std::optional<std::string> zones[] = {
        "UTC",          "Europe/Rome", "America/New_York", "Australia/Lord_Howe",
        "Pacific/Apia", std::nullopt,  "Europe/Rome"};
    for (const std::optional<std::string>& zone : zones) {
        SCOPED_TRACE(zone.value_or("(unset)"));
        if (zone) {
            environment.Set("TZ", *zone);
        } else {
            environment.Unset("TZ");
        }
        std::vector<odbc::OdbcTimestamp> times;
        for (const SDay& d : days) {
            for (int minutes = 0; minutes < 24 * 60; minutes += 15) {
                // A day gives 96 times: minutes = 135 becomes 02:15:59, which does not exist in
                // Rome on 31 March 2024. With the six odd ones, each zone checks 1254 times.
                times.push_back({d.year, d.month, d.day, minutes / 60, minutes % 60, 59});
            }
        }
        times.insert(times.end(), std::begin(outOfRange), std::end(outOfRange));
        for (const odbc::OdbcTimestamp& t : times) {
            SCOPED_TRACE(std::to_string(t.year) + "-" + std::to_string(t.month) + "-" +
                         std::to_string(t.day) + " " + std::to_string(t.hour) + ":" +
                         std::to_string(t.minute) + ":" + std::to_string(t.second));
            // The order matters: mktime makes the C library read TZ again, so calling the oracle
            // first would hide a conversion that missed the change of zone.
            const int64_t read = odbc::LocalTimeFromTimestamp(t); // before mktime reads the zone
            ASSERT_EQ(read, Oracle(t));
        }
    }
    // Without the tzset that follows, the C library could go on using the last zone, Europe/Rome,
    // in code that runs later in this process.
    environment.Unset("TZ");
    ::tzset();
}
