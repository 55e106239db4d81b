/*
 * Runs statements that a connection keeps for reuse against a real SQLite file behind the ODBC
 * driver, and checks that no run leaks into the next. A test starts from the same three rows,
 * sends SQL through SelectCached and ExecuteCached, and then judges the result by the rows, the
 * change counts or Names(), which reads the table without the cache. CachedStatementCount shows
 * when statements are kept and when they are dropped: one per distinct text up to a cap, none
 * after a schema change, a move or a close. Failures, transactions and a second connection come
 * between runs to show that the kept statements survive them.
 */
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcDatabaseFile.h"
#include "platform/odbc/OdbcStatement.h"
#include "support/SensorsDb.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace odbc = platform::odbc;

namespace {

using Rows = std::vector<std::vector<odbc::OdbcValue>>;

// A table with a unique code, reached through its File DSN as the program reaches its databases.
class StatementCacheFixture : public ::testing::Test {
protected:
    // The drivers are set up before anything connects, and the database and its DSN are written
    // before Open needs them. A failed ASSERT here makes GoogleTest skip the test body, so no test
    // runs on a half-built database.
    void SetUp() override {
        testsupport::UseProjectOdbcDrivers();
        m_db = m_dir.File("cache.db");
        m_dsn = m_dir.File("cache.dsn");
        // Codes 2 and 3 share the name 'two', so that a lookup by name can give two rows, one row
        // or none. UNIQUE on CODE gives the tests an insert that the database itself refuses.
        const std::string_view script =
            "CREATE TABLE U (K INTEGER PRIMARY KEY AUTOINCREMENT, CODE INTEGER UNIQUE, NAME TEXT);"
            "INSERT INTO U (CODE, NAME) VALUES (1, 'one');"
            "INSERT INTO U (CODE, NAME) VALUES (2, 'two');"
            "INSERT INTO U (CODE, NAME) VALUES (3, 'two');";
        odbc::OdbcError error;
        ASSERT_TRUE(odbc::CreateSqliteDatabase(m_db, std::span(&script, 1), &error))
            << error.message;
        // NoCreat tells the SQLite driver not to create a missing file, so a wrong path fails at
        // Open instead of giving an empty database.
        ASSERT_TRUE(odbc::WriteFileDsn(m_dsn, "SQLite3", {{"NoCreat", "1"}}));
        ASSERT_TRUE(Open(m_connection));
    }

    // The DSN is written without a database path, so the path is added here. Tests also use this
    // for a second connection to the same file and for reopening a closed one.
    bool Open(odbc::OdbcConnection& connection) {
        return connection.Open("FILEDSN=" + m_dsn + ";DATABASE=" + m_db, odbc::OpenMode::ReadWrite);
    }

    // The table's names in key order, read by a statement of its own, outside the cache.
    std::vector<std::string> Names() {
        // It runs on m_connection, which must therefore be open, and it sees that connection's own
        // uncommitted changes too.
        odbc::OdbcStatement statement(m_connection);
        std::vector<std::string> names;
        EXPECT_TRUE(statement.ExecuteDirect("SELECT NAME FROM U ORDER BY K"));
        bool hasRow = false;
        // The return value tells whether the fetch worked and hasRow whether it gave a row; the
        // loop ends on either.
        while (statement.Fetch(hasRow) && hasRow) {
            names.push_back(odbc::AsText(statement.Value(0)));
        }
        return names;
    }

    // Only the first column is compared, so the queries put what they check there. at() throws on
    // a row without columns instead of reading past it.
    static std::vector<std::string> Texts(const Rows& rows) {
        std::vector<std::string> texts;
        for (const auto& row : rows) {
            texts.push_back(odbc::AsText(row.at(0)));
        }
        return texts;
    }

    // Declared first and so destroyed last: the connection goes away before the directory that
    // holds its database file.
    testsupport::TempDir m_dir;
    std::string m_db;
    std::string m_dsn;
    odbc::OdbcConnection m_connection;
};

// Shared constants keep the text identical from run to run, which is what lets a run find the kept
// statement. ORDER BY fixes the order of the two rows named 'two'.
constexpr std::string_view kByName = "SELECT CODE FROM U WHERE NAME = ? ORDER BY CODE";
constexpr std::string_view kInsert = "INSERT INTO U (CODE, NAME) VALUES (?, ?)";

} // namespace

TEST_F(StatementCacheFixture, ReusedStatementsGiveTheRowsAndCountsOfEachRun) {
    struct Case {
        std::string name;
        std::vector<std::string> codes;
    };
    // 'two' comes back at the end, after a shorter and an empty result, so rows or a cursor left
    // from an earlier run would show.
    const Case cases[] = {{"two", {"2", "3"}}, {"one", {"1"}}, {"none", {}}, {"two", {"2", "3"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows rows;
        const odbc::OdbcValue name = c.name;
        ASSERT_TRUE(m_connection.SelectCached(kByName, std::span(&name, 1), rows));
        EXPECT_EQ(Texts(rows), c.codes);
    }
    // Four runs of one text leave one statement, whatever values were bound.
    EXPECT_EQ(m_connection.CachedStatementCount(), 1u);

    // The counts of changes: what each run touched, 0 when nothing matched.
    struct Change {
        std::string_view sql;
        std::vector<odbc::OdbcValue> params;
        int64_t touched;
    };
    // Pairs with the same text run one after the other with different outcomes. The first UPDATE
    // renames both rows named 'two' and touches 2; the second finds none left and must answer 0,
    // not the 2 of the run before. The quote, semicolon and dashes in code 5's name must arrive as
    // plain data.
    const Change changes[] = {
        {"UPDATE U SET NAME = ? WHERE NAME = ?", {std::string("deux"), std::string("two")}, 2},
        {"UPDATE U SET NAME = ? WHERE NAME = ?", {std::string("x"), std::string("two")}, 0},
        {kInsert, {int64_t{4}, std::string("four")}, 1},
        {kInsert, {int64_t{5}, std::string("it's; --")}, 1},
        {"DELETE FROM U WHERE CODE = ?", {int64_t{99}}, 0},
        {"DELETE FROM U WHERE CODE = ?", {int64_t{1}}, 1},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(std::string(c.sql));
        // Starts at -1, so that an expected 0 has to be written by the call.
        int64_t touched = -1;
        ASSERT_TRUE(m_connection.ExecuteCached(c.sql, c.params, nullptr, &touched));
        EXPECT_EQ(touched, c.touched);
    }
    // Code 1 was deleted, codes 2 and 3 were renamed, and 4 and 5 were added.
    EXPECT_EQ(Names(), (std::vector<std::string>{"deux", "deux", "four", "it's; --"}));
    int64_t rowId = 0;
    ASSERT_TRUE(m_connection.LastInsertRowId(rowId));
    // Keys 1 to 3 come from the script, so the two inserts got 4 and 5; the DELETEs after them do
    // not change the last inserted id.
    EXPECT_EQ(rowId, 5);
}

TEST_F(StatementCacheFixture, AFailedRunReportsTheDriverErrorAndSpoilsNothingAfter) {
    // The same refusal as the statement gives outside the cache, and no row written.
    const std::vector<odbc::OdbcValue> taken = {int64_t{2}, std::string("again")};
    odbc::OdbcError plain;
    // The uncached run supplies the reference that the cached errors are compared with, field by
    // field.
    EXPECT_FALSE(m_connection.Execute(kInsert, taken, &plain));
    // The second pass runs the same text after a failure, and must report the same error again.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        odbc::OdbcError error;
        EXPECT_FALSE(m_connection.ExecuteCached(kInsert, taken, &error));
        EXPECT_EQ(error.returnCode, plain.returnCode);
        EXPECT_EQ(error.sqlState, plain.sqlState);
        EXPECT_EQ(error.message, plain.message);
        EXPECT_NE(error.message.find("UNIQUE"), std::string::npos) << error.message;
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "two", "two"}));

    // A run the seam makes fail, then the next one with other values.
    const std::vector<odbc::OdbcValue> fresh = {int64_t{7}, std::string("seven")};
    ASSERT_TRUE(m_connection.ExecuteCached(kInsert, fresh));
    {
        // Only the operation named SQLExecute is made to fail, so the failure comes when the
        // statement runs, not when it is prepared. The block bounds the fault's lifetime, so the
        // insert after it runs normally.
        odbc::ScopedOdbcFault fault([](std::string_view op) { return op == "SQLExecute"; });
        odbc::OdbcError error;
        Rows rows;
        const odbc::OdbcValue name = std::string("one");
        EXPECT_FALSE(m_connection.SelectCached(kByName, std::span(&name, 1), rows, &error));
        EXPECT_EQ(error.message, "Injected failure");
        EXPECT_FALSE(m_connection.ExecuteCached(
            kInsert, std::vector<odbc::OdbcValue>{int64_t{8}, std::string("eight")}, &error));
    }
    // Same text as the failed insert, but other values: code 9 must be stored with 'nine', with
    // nothing left of 8 and 'eight'.
    ASSERT_TRUE(m_connection.ExecuteCached(
        kInsert, std::vector<odbc::OdbcValue>{int64_t{9}, std::string("nine")}));
    Rows rows;
    const odbc::OdbcValue name = std::string("nine");
    ASSERT_TRUE(m_connection.SelectCached(kByName, std::span(&name, 1), rows));
    EXPECT_EQ(Texts(rows), (std::vector<std::string>{"9"}));
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "two", "two", "seven", "nine"}));
}

TEST_F(StatementCacheFixture, KeptStatementsHoldNoLockAndFollowTransactions) {
    // Another program writes between two runs: no read lock stays behind a run.
    odbc::OdbcConnection other;
    ASSERT_TRUE(Open(other));
    Rows rows;
    const odbc::OdbcValue two = std::string("two");
    ASSERT_TRUE(m_connection.SelectCached(kByName, std::span(&two, 1), rows));
    odbc::OdbcError error;
    // In SQLite's default journal mode a read cursor left open on m_connection would keep this
    // write from being committed.
    EXPECT_TRUE(other.Execute("INSERT INTO U (CODE, NAME) VALUES (10, 'two')", {}, &error))
        << error.message;
    ASSERT_TRUE(m_connection.SelectCached(kByName, std::span(&two, 1), rows));
    // The kept select runs afresh and finds the other connection's row, so no earlier result is
    // replayed.
    EXPECT_EQ(Texts(rows), (std::vector<std::string>{"2", "3", "10"}));

    // Rolled back, then committed, with the statements kept across both.
    for (const bool commit : {false, true}) {
        // The rollback comes first. Both passes insert code 20, which is UNIQUE, so the second
        // insert can succeed only if the first was really undone.
        SCOPED_TRACE(commit);
        ASSERT_TRUE(m_connection.BeginTransaction());
        ASSERT_TRUE(m_connection.ExecuteCached(
            kInsert, std::vector<odbc::OdbcValue>{int64_t{20}, std::string("twenty")}));
        // A select inside the transaction leaves a second kept statement behind, which must not
        // get in the way of the commit or rollback.
        ASSERT_TRUE(m_connection.SelectCached(kByName, std::span(&two, 1), rows));
        EXPECT_TRUE(commit ? m_connection.Commit(&error) : m_connection.Rollback(&error))
            << error.message;
    }
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "two", "two", "two", "twenty"}));
    rows.clear();
    // Read through the other connection, which can see the row only once it is committed.
    ASSERT_TRUE(other.SelectCached("SELECT NAME FROM U WHERE CODE = ?",
                                   std::vector<odbc::OdbcValue>{int64_t{20}}, rows));
    EXPECT_EQ(Texts(rows), (std::vector<std::string>{"twenty"}));
}

TEST_F(StatementCacheFixture, SchemaChangesCloseAndMovesReleaseTheStatements) {
    Rows rows;
    const odbc::OdbcValue one = std::string("one");
    ASSERT_TRUE(m_connection.SelectCached(kByName, std::span(&one, 1), rows));
    ASSERT_TRUE(m_connection.SelectCached("SELECT NAME FROM U WHERE CODE = ?",
                                          std::vector<odbc::OdbcValue>{int64_t{1}}, rows));
    EXPECT_EQ(m_connection.CachedStatementCount(), 2u);

    // A schema change through any path of the connection drops them; they work afterwards.
    ASSERT_TRUE(m_connection.Execute("ALTER TABLE U ADD COLUMN EXTRA INTEGER"));
    // Both statements went, though the change was made through the uncached Execute.
    EXPECT_EQ(m_connection.CachedStatementCount(), 0u);
    ASSERT_TRUE(m_connection.SelectCached(kByName, std::span(&one, 1), rows));
    EXPECT_EQ(Texts(rows), (std::vector<std::string>{"1"}));
    // Leading blanks and lower case check that a schema change is recognised however it is
    // written. The count of 0 shows that this statement is not kept either.
    ASSERT_TRUE(m_connection.ExecuteCached("  create index U_NAME ON U (NAME)", {}));
    EXPECT_EQ(m_connection.CachedStatementCount(), 0u);
    ASSERT_TRUE(m_connection.SelectCached(kByName, std::span(&one, 1), rows));
    // The select call refuses a DROP, and the names read next show that the table is still there.
    EXPECT_FALSE(m_connection.SelectCached("DROP TABLE U", {}, rows));
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "two", "two"}));

    // At most the cap is kept, and every statement still runs.
    for (std::size_t i = 0; i < odbc::OdbcConnection::kMaxCachedStatements + 5; ++i) {
        // The number makes each text distinct, so each pass needs a statement of its own. With -1
        // bound, i = 2 asks for code 1, and other values may match nothing, which still counts as
        // success.
        const std::string sql = "SELECT NAME FROM U WHERE CODE = ? + " + std::to_string(i);
        ASSERT_TRUE(
            m_connection.SelectCached(sql, std::vector<odbc::OdbcValue>{int64_t{-1}}, rows));
    }
    EXPECT_EQ(m_connection.CachedStatementCount(), odbc::OdbcConnection::kMaxCachedStatements);

    // A move leaves none behind in either object; the moved-to connection prepares afresh.
    odbc::OdbcConnection moved(std::move(m_connection));
    EXPECT_EQ(moved.CachedStatementCount(), 0u);
    ASSERT_TRUE(moved.SelectCached(kByName, std::span(&one, 1), rows));
    EXPECT_EQ(Texts(rows), (std::vector<std::string>{"1"}));
    // The moved connection has just kept a statement, so this checks that move assignment drops it
    // as move construction did.
    m_connection = std::move(moved);
    EXPECT_EQ(m_connection.CachedStatementCount(), 0u);

    // Closing releases them (the sanitizer build checks that nothing leaks); reopened, the
    // connection prepares afresh.
    ASSERT_TRUE(m_connection.SelectCached(kByName, std::span(&one, 1), rows));
    // The select before this makes sure that Close has a statement to release.
    m_connection.Close();
    EXPECT_EQ(m_connection.CachedStatementCount(), 0u);
    odbc::OdbcError error;
    EXPECT_FALSE(m_connection.SelectCached(kByName, std::span(&one, 1), rows, &error));
    // 08003 is the standard SQLSTATE for a connection that is not open: the call fails with an
    // ordinary error.
    EXPECT_EQ(error.sqlState, "08003");
    ASSERT_TRUE(Open(m_connection));
    ASSERT_TRUE(m_connection.SelectCached(kByName, std::span(&one, 1), rows));
    EXPECT_EQ(Texts(rows), (std::vector<std::string>{"1"}));
}

TEST_F(StatementCacheFixture, ReadOnlyConnectionsRefuseKeptWrites) {
    odbc::OdbcConnection reader;
    ASSERT_TRUE(reader.Open("FILEDSN=" + m_dsn + ";DATABASE=" + m_db, odbc::OpenMode::ReadOnly));
    odbc::OdbcError error;
    EXPECT_FALSE(reader.ExecuteCached(
        kInsert, std::vector<odbc::OdbcValue>{int64_t{30}, std::string("thirty")}, &error));
    EXPECT_FALSE(error.message.empty());
    // Read through the fixture's own read-write connection, so it shows the file's content and not
    // just the reader's answer.
    EXPECT_EQ(Names(), (std::vector<std::string>{"one", "two", "two"}));
}

// One kept statement run again and again with values whose kinds and lengths change from run
// to run (a text growing past its first storage and shrinking again, NULLs, numbers in place of
// texts): each run stores its own values, never a value or a length left from the run before.
TEST_F(StatementCacheFixture, EachRunOfAKeptStatementBindsItsOwnValues) {
    // A and B have no declared type, so SQLite stores each value as it was bound and typeof tells
    // which kind arrived.
    ASSERT_TRUE(m_connection.Execute("CREATE TABLE V (K INTEGER PRIMARY KEY, A, B)"));
    const std::string longText(200, 'L');
    struct Run {
        odbc::OdbcValue a;
        odbc::OdbcValue b;
        std::string stored; // typeof and value of A and B, as SQLite gives them back
    };
    // The order is the point: 'ab' grows to 200 characters and shrinks to 'c', then an empty text
    // follows, which must stay a text and not become NULL. The second column then goes through
    // NULL, integer, real and text. 0.25 and 2.5 are exact in binary, so their text form has no
    // rounding.
    const Run runs[] = {
        {int64_t{7}, std::string("ab"), "integer 7 | text ab"},
        {int64_t{-8}, longText, "integer -8 | text " + longText},
        {int64_t{9}, std::string("c"), "integer 9 | text c"},
        {odbc::OdbcValue{}, std::string(), "null  | text "},
        {std::string("x y"), odbc::OdbcValue{}, "text x y | null "},
        {2.5, int64_t{3}, "real 2.5 | integer 3"},
        {odbc::OdbcTimestamp{2024, 5, 6, 7, 8, 9}, 0.25f,
         "text 2024-05-06 07:08:09.000 | real 0.25"},
        {odbc::OdbcTimestamp{1999, 12, 31, 23, 59, 58}, std::string("de"),
         "text 1999-12-31 23:59:58.000 | text de"},
        {int64_t{10}, std::string("abc"), "integer 10 | text abc"},
    };
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < std::size(runs); ++i) {
        // The loop index becomes K, so ORDER BY K gives the rows back in the order of the runs.
        const std::vector<odbc::OdbcValue> params = {int64_t(i), runs[i].a, runs[i].b};
        ASSERT_TRUE(m_connection.ExecuteCached("INSERT INTO V (K, A, B) VALUES (?, ?, ?)", params));
        expected.push_back(runs[i].stored);
    }
    Rows rows;
    // Each row is joined into one string for Texts. IFNULL is needed because joining with NULL
    // gives NULL and would lose the whole line; a NULL therefore reads as "null " with nothing
    // after the blank.
    ASSERT_TRUE(m_connection.SelectCached("SELECT typeof(A) || ' ' || IFNULL(A, '') || ' | ' || "
                                          "typeof(B) || ' ' || IFNULL(B, '') FROM V ORDER BY K",
                                          {}, rows));
    EXPECT_EQ(Texts(rows), expected);
}
