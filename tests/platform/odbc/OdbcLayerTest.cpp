/*
 * Exercises the ODBC layer from end to end on a SQLite file: opening, bound statements, typed
 * reads, recordset moves, diagnostics, transactions and building the file. SetUp creates a table T
 * of three rows and a File DSN beside it, and the tests then open their own connections through
 * ConnectString in the mode they need. Faults are injected by a scoped hook that sees the name of
 * the ODBC call. The last two tests need no database and cover only the text helpers.
 */
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcDatabaseFile.h"
#include "platform/odbc/OdbcRecordset.h"
#include "platform/odbc/OdbcStatement.h"
#include "support/SensorsDb.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace odbc = platform::odbc;
using testsupport::TempDir;

namespace {

// A SQLite file with its File DSN in a temporary folder, built through the layer itself.
class OdbcFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::UseProjectOdbcDrivers();
        m_db = m_dir.File("test.db");
        m_dsn = m_dir.File("test.dsn");
        // One script of four statements. The tests rely on the IDs 1 to 3 and on reals that binary
        // floating point holds exactly.
        const std::string_view script =
            "CREATE TABLE T (ID INTEGER, NAME TEXT, VALUE REAL, FLAG INTEGER);"
            "INSERT INTO T VALUES (1, 'one', 1.5, 1);"
            "INSERT INTO T VALUES (2, 'two', -2.25, 0);"
            "INSERT INTO T VALUES (3, 'three', 3.0, 1);";
        odbc::OdbcError error;
        ASSERT_TRUE(odbc::CreateSqliteDatabase(m_db, std::span(&script, 1), &error))
            << error.message;
        // NoCreat makes the driver refuse a database file that does not exist; SQLite would
        // otherwise create an empty one on opening.
        ASSERT_TRUE(odbc::WriteFileDsn(m_dsn, "SQLite3", {{"NoCreat", "1"}}));
    }

    // The DSN supplies the driver and NoCreat, and the database is named here, so the same DSN can
    // be paired with a file that does not exist.
    std::string ConnectString(const std::string& db) const {
        return "FILEDSN=" + m_dsn + ";DATABASE=" + db;
    }

    TempDir m_dir;
    std::string m_db;
    std::string m_dsn;
};

} // namespace

TEST_F(OdbcFixture, OpenReportsMissingFilesWithoutCreatingThem) {
    struct Case {
        const char* what;
        std::string connect;
        // The path that a failed open could have created by accident; for the second case it is
        // the folder, not the DSN inside it.
        std::string mustNotExist;
        // IM002 means that no data source was found, so the driver was never reached; HY000 is the
        // general error, here from the driver refusing the database.
        const char* sqlState;
    };
    const std::string missingDsn = m_dir.File("missing.dsn");
    const std::string missingDb = m_dir.File("missing.db");
    const std::vector<Case> cases = {
        {"missing DSN file", "FILEDSN=" + missingDsn + ";DATABASE=" + m_db, missingDsn, "IM002"},
        {"missing folder", "FILEDSN=" + m_dir.File("nofolder/x.dsn") + ";DATABASE=" + m_db,
         m_dir.File("nofolder"), "IM002"},
        {"missing database with NoCreat", ConnectString(missingDb), missingDb, "HY000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        odbc::OdbcConnection connection;
        odbc::OdbcError error;
        EXPECT_FALSE(connection.Open(c.connect, odbc::OpenMode::ReadOnly, &error));
        EXPECT_FALSE(connection.IsOpen());
        EXPECT_EQ(error.sqlState, c.sqlState);
        EXPECT_FALSE(error.message.empty());
        EXPECT_FALSE(std::filesystem::exists(c.mustNotExist));
    }
}

TEST_F(OdbcFixture, ReadOnlyConnectionRefusesEveryWrite) {
    // The whole file is compared at the end, which also catches a write that reported failure but
    // still changed something.
    const std::string before = testsupport::ReadBytes(m_db);
    odbc::OdbcConnection connection;
    ASSERT_TRUE(connection.Open(ConnectString(m_db), odbc::OpenMode::ReadOnly));
    EXPECT_TRUE(connection.IsReadOnly());
    // These statements are all valid for T as it stands, so on a writable connection the first of
    // them would succeed; only the mode refuses them.
    for (const char* sql : {"INSERT INTO T VALUES (9, 'x', 0, 0)", "UPDATE T SET NAME = 'y'",
                            "DELETE FROM T", "CREATE TABLE U (A INTEGER)", "DROP TABLE T"}) {
        SCOPED_TRACE(sql);
        odbc::OdbcError error;
        EXPECT_FALSE(connection.Execute(sql, {}, &error));
        EXPECT_FALSE(error.message.empty());
    }
    // Closed before reading the file, so that the comparison sees its final state.
    connection.Close();
    EXPECT_EQ(testsupport::ReadBytes(m_db), before);
}

TEST_F(OdbcFixture, BoundParametersCarryValuesNeverSql) {
    odbc::OdbcConnection connection;
    ASSERT_TRUE(connection.Open(ConnectString(m_db), odbc::OpenMode::ReadWrite));
    // Pasted into the SQL, the quote and bracket would end the VALUES list and the rest would drop
    // the table. As a parameter it is just a name, which the query below finds again.
    const std::string hostile = "x'); DROP TABLE T; --";
    // The default-constructed value at the end is stored as NULL.
    const std::vector<odbc::OdbcValue> row = {int64_t{10}, hostile, 0.125, odbc::OdbcValue{}};
    int64_t affected = 0;
    ASSERT_TRUE(connection.Execute("INSERT INTO T VALUES (?, ?, ?, ?)", row, nullptr, &affected));
    EXPECT_EQ(affected, 1);

    odbc::OdbcStatement statement(connection);
    ASSERT_TRUE(statement.Prepare("SELECT ID, NAME, VALUE, FLAG FROM T WHERE NAME = ?"));
    const std::vector<odbc::OdbcValue> key = {hostile};
    ASSERT_TRUE(statement.Execute(key));
    bool hasRow = false;
    ASSERT_TRUE(statement.Fetch(hasRow));
    ASSERT_TRUE(hasRow);
    EXPECT_EQ(odbc::AsInt32(statement.Value(0)), 10);
    EXPECT_EQ(odbc::AsText(statement.Value(1)), hostile);
    EXPECT_EQ(odbc::AsDouble(statement.Value(2)), 0.125);
    EXPECT_TRUE(odbc::IsNull(statement.Value(3)));
    // Names match without regard to case, and the result counts from 0; -1 means there is no such
    // column.
    EXPECT_EQ(statement.FindColumn("value"), 2);
    EXPECT_EQ(statement.FindColumn("NOPE"), -1);
    // Running out of rows is not a failure: Fetch still returns true and reports the end through
    // hasRow.
    ASSERT_TRUE(statement.Fetch(hasRow));
    EXPECT_FALSE(hasRow);

    // The same statement runs again with other values.
    const std::vector<odbc::OdbcValue> other = {std::string("two")};
    // No second Prepare is needed: executing again replaces the old parameter and starts a new
    // result.
    ASSERT_TRUE(statement.Execute(other));
    ASSERT_TRUE(statement.Fetch(hasRow));
    ASSERT_TRUE(hasRow);
    EXPECT_EQ(odbc::AsInt32(statement.Value(0)), 2);
}

TEST_F(OdbcFixture, TypedReadsOfAwkwardValues) {
    odbc::OdbcConnection connection;
    ASSERT_TRUE(connection.Open(ConnectString(m_db), odbc::OpenMode::ReadWrite));
    // 254 letters, the two bytes of the degree sign at 254 and 255, then four letters: 260 bytes.
    // A cut at 255 would fall between those two bytes.
    const std::string longText = std::string(254, 'a') + "\xC2\xB0" + "bbbb"; // degree at 254
    // SQLite lets a column hold other types than the declared one, so 'abc' stays text in the
    // INTEGER column I, while the number 12 becomes the text '12' in S.
    ASSERT_TRUE(connection.ExecuteScript("CREATE TABLE V (I INTEGER, R REAL, S TEXT);"
                                         "INSERT INTO V VALUES (NULL, NULL, NULL);"
                                         "INSERT INTO V VALUES ('abc', 'zz', 12);"
                                         "INSERT INTO V VALUES (300, 3e40, '  42 ');"
                                         "INSERT INTO V VALUES (4294967297, 1.75, 'x');"));
    const std::vector<odbc::OdbcValue> text = {longText};
    ASSERT_TRUE(connection.Execute("INSERT INTO V VALUES (-1, -0.5, ?)", text));

    odbc::OdbcRecordset rs;
    // rowid gives the order of insertion, which the expected array below follows row by row.
    ASSERT_TRUE(rs.Open(connection, "SELECT I, R, S FROM V ORDER BY rowid"));
    // Fatal, since the loop indexes the expected array of five entries by row.
    ASSERT_EQ(rs.RowCount(), 5u);
    struct Expect {
        int32_t i32;
        uint8_t u8;
        float f;
        bool b;
        std::string text;
    };
    // Worked values: 300 - 256 = 44 for the byte; 3e40 is beyond the largest float, about 3.4e38,
    // and becomes infinity; -1 as a byte is 255.
    const Expect expected[] = {
        {0, 0, 0.0f, false, ""},            // NULLs
        {0, 0, 0.0f, false, "12"},          // text where numbers are expected reads as 0
        {300, 44, INFINITY, true, "  42 "}, // a byte column wraps as a driver binding would
        {1, 1, 1.75f, true, "x"},           // 2^32 + 1 wraps to 1
        {-1, 255, -0.5f, true, std::string(254, 'a')}, // cut before the split degree sign
    };
    int row = 0;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext(), ++row) {
        SCOPED_TRACE(row);
        const Expect& e = expected[row];
        EXPECT_EQ(odbc::AsInt32(rs.Value(0)), e.i32);
        EXPECT_EQ(odbc::AsUInt8(rs.Value(0)), e.u8);
        EXPECT_EQ(odbc::AsFloat(rs.Value(1)), e.f);
        EXPECT_EQ(odbc::AsBool(rs.Value(0)), e.b);
        // The limit counts bytes and never splits a character: for the last row 255 bytes would
        // end on half the degree sign, so 254 are returned.
        EXPECT_EQ(odbc::AsText(rs.Value(2), 255), e.text);
    }
    // Spaces around a number in a text are ignored, unlike the letters above, which read as 0.
    EXPECT_EQ(odbc::AsInt32(odbc::OdbcValue(std::string(" 42 "))), 42);
    // A limit applies even when none is passed: the result is again 254 bytes. A limit of 1000
    // exceeds the 260 bytes and returns the text whole.
    EXPECT_EQ(odbc::AsText(odbc::OdbcValue(std::string(longText))).size(), 254u);
    EXPECT_EQ(odbc::AsText(odbc::OdbcValue(std::string(longText)), 1000), longText);
}

TEST_F(OdbcFixture, RecordsetMovesStopAtBothEnds) {
    odbc::OdbcConnection connection;
    ASSERT_TRUE(connection.Open(ConnectString(m_db), odbc::OpenMode::ReadOnly));
    odbc::OdbcRecordset rs;
    const std::vector<odbc::OdbcValue> minId = {int64_t{1}};
    // The filter admits all three rows and the order is descending, so the positions hold 3, 2 and
    // 1.
    ASSERT_TRUE(rs.Open(connection,
                        odbc::OdbcRecordset::BuildSelect("SELECT ID FROM T", "ID >= ?", "ID DESC"),
                        minId));
    // Gives 0 when the recordset stands on no row; the IDs start at 1, so 0 cannot be mistaken for
    // one.
    auto id = [&] { return rs.IsBOF() || rs.IsEOF() ? 0 : odbc::AsInt32(rs.Value(0)); };
    EXPECT_EQ(id(), 3); // opens on the first row
    rs.MoveNext();
    rs.MoveNext();
    EXPECT_EQ(id(), 1);
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    // A further move at the end must not count: a single MovePrev afterwards has to land on the
    // last row.
    rs.MoveNext();
    EXPECT_TRUE(rs.IsEOF());
    rs.MovePrev(); // from EOF to the last row
    EXPECT_EQ(id(), 1);
    rs.MoveFirst();
    rs.MovePrev();
    EXPECT_TRUE(rs.IsBOF());
    // Off the rows a read gives null, not the value of the row just left.
    EXPECT_TRUE(odbc::IsNull(rs.Value(0)));
    rs.MoveNext(); // from BOF to the first row
    EXPECT_EQ(id(), 3);
    rs.MoveLast();
    EXPECT_EQ(id(), 1);

    const std::vector<odbc::OdbcValue> none = {int64_t{99}};
    ASSERT_TRUE(rs.Open(connection, "SELECT ID FROM T WHERE ID = ?", none));
    // An empty result is at both ends at once, so a loop testing either end does not start.
    EXPECT_TRUE(rs.IsBOF());
    EXPECT_TRUE(rs.IsEOF());
}

TEST_F(OdbcFixture, FailuresCarryTheDriverDiagnostics) {
    odbc::OdbcConnection connection;
    ASSERT_TRUE(connection.Open(ConnectString(m_db), odbc::OpenMode::ReadWrite));
    odbc::OdbcError error;
    odbc::OdbcRecordset rs;
    EXPECT_FALSE(rs.Open(connection, "SELECT NOPE FROM MISSING_TABLE", {}, &error));
    EXPECT_FALSE(rs.IsOpen());
    // -1 is SQL_ERROR, and an SQLSTATE is five characters long by the ODBC standard.
    EXPECT_EQ(error.returnCode, -1);
    EXPECT_EQ(error.sqlState.size(), 5u);
    // The driver's own text must come through, as it names the table that was not found.
    EXPECT_NE(error.message.find("MISSING_TABLE"), std::string::npos) << error.message;

    // The seam makes a chosen call fail as a driver would.
    odbc::ScopedOdbcFault odbcFault([](std::string_view op) { return op == "SQLExecute"; });
    EXPECT_FALSE(connection.Execute("SELECT 1", {}, &error));
    // Removes the hook before the scope ends, so the same statement can be shown to work again
    // just below.
    odbcFault.Restore();
    EXPECT_EQ(error.operation, "SQLExecute");
    EXPECT_EQ(error.message, "Injected failure");
    EXPECT_TRUE(connection.Execute("SELECT 1"));

    odbc::OdbcConnection second;
    EXPECT_TRUE(second.Open(ConnectString(m_db), odbc::OpenMode::ReadWrite));
    // Opening a connection that is already open is refused, and the existing one stays usable
    // rather than being closed or replaced.
    EXPECT_FALSE(second.Open(ConnectString(m_db), odbc::OpenMode::ReadWrite, &error));
    EXPECT_TRUE(second.IsOpen());
}

TEST_F(OdbcFixture, ScopedOdbcFaultPutsThePreviousHookBack) {
    odbc::OdbcConnection connection;
    ASSERT_TRUE(connection.Open(ConnectString(m_db), odbc::OpenMode::ReadWrite));
    {
        odbc::ScopedOdbcFault outer([](std::string_view op) { return op == "SQLExecute"; });
        {
            // The newest hook replaces the outer one instead of adding to it: this one fails
            // nothing, so Execute works although the outer hook would refuse it.
            odbc::ScopedOdbcFault inner([](std::string_view) { return false; });
            EXPECT_TRUE(connection.Execute("SELECT 1"));
        }
        // The inner scope has ended and the outer hook is in force again.
        EXPECT_FALSE(connection.Execute("SELECT 1"));
    }
    EXPECT_TRUE(connection.Execute("SELECT 1"));
}

TEST_F(OdbcFixture, RealsReadTheSameUnderAGermanLocale) {
    // Copied into a string because a later setlocale call may overwrite the buffer behind the
    // returned pointer.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // German uses a decimal comma, so a conversion that follows the locale would stop at the point
    // and read 1.5 as 1.
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    odbc::OdbcConnection connection;
    ASSERT_TRUE(connection.Open(ConnectString(m_db), odbc::OpenMode::ReadWrite));
    // 0.0625 is 1/16 and exact in binary, so the comparison below needs no tolerance; it also
    // sends a real through the locale as a parameter.
    const std::vector<odbc::OdbcValue> value = {0.0625};
    EXPECT_TRUE(connection.Execute("UPDATE T SET VALUE = ? WHERE ID = 3", value));
    odbc::OdbcRecordset rs;
    ASSERT_TRUE(rs.Open(connection, "SELECT VALUE FROM T ORDER BY ID"));
    std::vector<double> read;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        read.push_back(odbc::AsDouble(rs.Value(0)));
    }
    // The locale belongs to the whole process, so it is put back before the tests that follow.
    std::setlocale(LC_ALL, saved.c_str());
    EXPECT_EQ(read, (std::vector<double>{1.5, -2.25, 0.0625}));
}

TEST_F(OdbcFixture, TransactionsCommitOrRollBack) {
    odbc::OdbcConnection connection;
    ASSERT_TRUE(connection.Open(ConnectString(m_db), odbc::OpenMode::ReadWrite));
    ASSERT_TRUE(connection.BeginTransaction());
    ASSERT_TRUE(connection.Execute("DELETE FROM T"));
    ASSERT_TRUE(connection.Rollback());
    ASSERT_TRUE(connection.BeginTransaction());
    ASSERT_TRUE(connection.Execute("DELETE FROM T WHERE ID = 1"));
    ASSERT_TRUE(connection.Commit());
    odbc::OdbcRecordset rs;
    ASSERT_TRUE(rs.Open(connection, "SELECT ID FROM T"));
    // Three rows less the one with ID 1. Had the rollback not worked, the table would be empty;
    // had the commit not, three rows would remain.
    EXPECT_EQ(rs.RowCount(), 2u);
}

TEST_F(OdbcFixture, FailedBuildLeavesTheOldFile) {
    const std::string before = testsupport::ReadBytes(m_db);
    // The first statement is valid and the second fails, so the build breaks off halfway, with a
    // table already created.
    const std::string_view bad = "CREATE TABLE A (X INTEGER); INSERT INTO NOWHERE VALUES (1);";
    odbc::OdbcError error;
    EXPECT_FALSE(odbc::CreateSqliteDatabase(m_db, std::span(&bad, 1), &error));
    EXPECT_NE(error.message.find("NOWHERE"), std::string::npos) << error.message;
    EXPECT_EQ(testsupport::ReadBytes(m_db), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_dir.Path()),
                            std::filesystem::directory_iterator()),
              2); // no temporary left beside the file and its DSN

    // A regular file where the folder should be.
    testsupport::WriteBytes(m_dir.File("plain"), "x");
    // The script is valid here, so the failure can only come from the path.
    const std::string_view good = "CREATE TABLE A (X INTEGER);";
    EXPECT_FALSE(
        odbc::CreateSqliteDatabase(m_dir.File("plain/db.db"), std::span(&good, 1), &error));
}

TEST(OdbcText, ScriptsSplitOutsideQuotesAndComments) {
    // Semicolons hide in a line comment, a quoted text, a block comment and a quoted name, and the
    // doubled quote in it''s must not end its text. Two in a row leave an empty piece, and the
    // last statement has no semicolon.
    const auto parts = odbc::SplitSqlScript("-- a comment; still comment\n"
                                            "INSERT INTO T VALUES ('a;b', 'it''s');\n"
                                            "/* block; comment */ SELECT \"odd;name\" FROM T ;  ;\n"
                                            "SELECT 1");
    // Three, since the empty piece is dropped while the unterminated last statement is kept;
    // comments in front of a statement are removed.
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], "INSERT INTO T VALUES ('a;b', 'it''s')");
    EXPECT_EQ(parts[1], "SELECT \"odd;name\" FROM T");
    EXPECT_EQ(parts[2], "SELECT 1");
}

TEST(OdbcText, ConnectionValuesAndQuotedLiterals) {
    EXPECT_TRUE(odbc::IsSafeConnectionValue("/home/user/My Data/DATABASE"));
    // In a connection string a semicolon ends a value and braces enclose one, so any of them
    // inside a value would change how the rest is read. Spaces and slashes are accepted.
    for (const char* bad : {"a;b", "a{b", "a}b"}) {
        EXPECT_FALSE(odbc::IsSafeConnectionValue(bad)) << bad;
    }
    EXPECT_EQ(odbc::QuoteSqlText("it's"), "'it''s'");
    // An empty text gives an empty literal, not NULL and not nothing, so the SQL around it stays
    // complete.
    EXPECT_EQ(odbc::QuoteSqlText(""), "''");
}
