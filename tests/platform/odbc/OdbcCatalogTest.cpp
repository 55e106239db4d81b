/*
 * Checks the ODBC layer on a fresh SQLite file: the column catalog, a recordset whose key the
 * program supplies, and transactions. SetUp creates tables P and Q and opens m_connection, which
 * the tests share with the recordsets and transactions they build on it. Table describes P for the
 * recordset, while Rows reads the stored data back by plain SQL, so edits are verified without the
 * class that made them.
 */
#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcDatabaseFile.h"
#include "platform/odbc/OdbcTableRecordset.h"
#include "platform/odbc/OdbcTransaction.h"
#include "support/SensorsDb.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sql.h>

#include <string>
#include <vector>

namespace odbc = platform::odbc;

namespace {

// A table whose key is the program's own, with 16-bit and double columns.
class CatalogFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before anything that opens a database, as the connection string below names the
        // SQLite3 driver.
        testsupport::UseProjectOdbcDrivers();
        m_db = m_dir.File("c.db");
        const std::string_view script =
            "CREATE TABLE P (K INTEGER, S SMALLINT, D DOUBLE, N VARCHAR(255));"
            "CREATE TABLE Q (A INTEGER);"
            "INSERT INTO P (K, S, D, N) VALUES (5, -2, 0.1, 'five');";
        odbc::OdbcError error;
        ASSERT_TRUE(odbc::CreateSqliteDatabase(m_db, std::span(&script, 1), &error))
            << error.message;
        ASSERT_TRUE(m_connection.Open("DRIVER={SQLite3};DATABASE=" + m_db,
                                      odbc::OpenMode::ReadWrite, &error))
            << error.message;
    }

    // The order of this list gives the column numbers used by the recordset tests: 0 is K, 1 is S,
    // 2 is D and 3 is N.
    static odbc::TableDescription Table() {
        odbc::TableDescription table{"P",
                                     {{"K", odbc::ColumnType::Int32},
                                      {"S", odbc::ColumnType::Int16},
                                      {"D", odbc::ColumnType::Double},
                                      {"N", odbc::ColumnType::Text}},
                                     0};
        // Marks the key as one the program writes itself: an addition stores the K it was given.
        table.keyWritten = true;
        return table;
    }

    // Runs a query and turns the rows into text for easy comparison. A null becomes the word NULL,
    // so it cannot be told from a stored text of that spelling. A failed query is recorded as a
    // test failure and does not stop the test.
    std::vector<std::vector<std::string>> Rows(const std::string& sql) {
        std::vector<std::vector<odbc::OdbcValue>> rows;
        EXPECT_TRUE(m_connection.SelectCached(sql, {}, rows));
        std::vector<std::vector<std::string>> texts;
        for (const auto& row : rows) {
            texts.emplace_back();
            for (const auto& value : row) {
                texts.back().push_back(odbc::IsNull(value) ? "NULL" : odbc::AsText(value));
            }
        }
        return texts;
    }

    testsupport::TempDir m_dir;
    std::string m_db;
    odbc::OdbcConnection m_connection;
};

} // namespace

TEST_F(CatalogFixture, ColumnsOfOneTableInTheirOrderWithTheirTypes) {
    std::vector<odbc::CatalogColumn> columns;
    ASSERT_TRUE(odbc::ListColumns(m_connection, "", "", "P", columns));
    // Fatal, because the loop below uses the same index for the expected array of four entries.
    ASSERT_EQ(columns.size(), 4u);
    const struct {
        const char* name;
        const char* typeName;
        int dataType;
    } expected[] = {{"K", "INTEGER", SQL_INTEGER},
                    {"S", "SMALLINT", SQL_SMALLINT},
                    {"D", "DOUBLE", SQL_DOUBLE},
                    {"N", "VARCHAR(255)", SQL_VARCHAR}};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(columns[i].tableName, "P");
        EXPECT_EQ(columns[i].columnName, expected[i].name);
        EXPECT_EQ(columns[i].typeName, expected[i].typeName);
        EXPECT_EQ(columns[i].dataType, expected[i].dataType);
        // The script declares no column NOT NULL, the key included.
        EXPECT_EQ(columns[i].nullable, SQL_NULLABLE);
    }
    // The precision is the 255 out of VARCHAR(255).
    EXPECT_EQ(columns[3].precision, 255);
}

TEST_F(CatalogFixture, AMissingTableHasNoColumnsAndAClosedConnectionFails) {
    std::vector<odbc::CatalogColumn> columns;
    ASSERT_TRUE(odbc::ListColumns(m_connection, "", "", "NOPE", columns));
    EXPECT_TRUE(columns.empty());
    // Empty parameters are null: every table's columns.
    ASSERT_TRUE(odbc::ListColumns(m_connection, "", "", "", columns));
    // Four columns of P and one of Q.
    EXPECT_EQ(columns.size(), 5u);

    odbc::OdbcConnection closed;
    odbc::OdbcError error;
    EXPECT_FALSE(odbc::ListColumns(closed, "", "", "P", columns, &error));
    // 08003 is the standard SQLSTATE for a connection that is not open.
    EXPECT_EQ(error.sqlState, "08003");
    {
        // Fails only the SQLColumns call, and only inside this block, so the error must come from
        // the catalog call itself.
        odbc::ScopedOdbcFault fault([](std::string_view op) { return op == "SQLColumns"; });
        EXPECT_FALSE(odbc::ListColumns(m_connection, "", "", "P", columns, &error));
        EXPECT_EQ(error.message, "Injected failure");
    }
}

TEST_F(CatalogFixture, SixteenBitAndDoubleColumnsKeepTheirWidths) {
    odbc::OdbcTableRecordset rs(Table());
    ASSERT_TRUE(rs.Open(m_connection, {}, {}, {}));
    EXPECT_EQ(rs.Int16(1), -2);
    // 0.1 compares exactly, because its text form is short enough to be read back as the same
    // double.
    EXPECT_EQ(rs.Double(2), 0.1);
    rs.AddNew();
    rs.SetInt32(0, 9);
    // 70000 as a 16-bit number is 70000 - 65536.
    rs.SetValue(1, int64_t{70000});
    // One third does not fit 15 digits: 0.333333333333333 is about 3.3e-16 too small, inside the
    // 1e-15 allowed below.
    rs.SetDouble(2, 1.0 / 3.0);
    rs.SetText(3, "nine");
    ASSERT_EQ(rs.Update(), odbc::StoreResult::Stored);
    // The key reported is the 9 set above, not a number chosen by the database.
    EXPECT_EQ(rs.LastAddedKey(), 9);
    ASSERT_TRUE(rs.Open(m_connection, "K = ?", std::vector<odbc::OdbcValue>{int64_t{9}}, {}));
    ASSERT_EQ(rs.RowCount(), 1u);
    EXPECT_EQ(rs.Int16(1), 4464);
    // The value is stored whole; the SQLite driver reads a real back through a text of 15
    // significant digits.
    EXPECT_NEAR(rs.Double(2), 1.0 / 3.0, 1e-15);
}

TEST_F(CatalogFixture, AWrittenKeyIsStoredByAnAdditionAndNeverMovedByAnEdit) {
    odbc::OdbcTableRecordset rs(Table());
    ASSERT_TRUE(rs.Open(m_connection, "K = ?", std::vector<odbc::OdbcValue>{int64_t{5}}, {}));
    ASSERT_TRUE(rs.Edit());
    // Setting the key during an edit is accepted but has no effect: the row is still found under
    // 5, while the new text in the same update is stored.
    rs.SetInt32(0, 77);
    rs.SetText(3, "edited");
    ASSERT_EQ(rs.Update(), odbc::StoreResult::Stored);
    EXPECT_EQ(Rows("SELECT K, N FROM P ORDER BY K"),
              (std::vector<std::vector<std::string>>{{"5", "edited"}}));
}

TEST_F(CatalogFixture, TransactionRollsBackUnlessCommitted) {
    {
        // Leaving the block without Commit is what rolls back, through the destructor.
        odbc::OdbcTransaction transaction(m_connection);
        ASSERT_TRUE(transaction.Begin());
        ASSERT_TRUE(m_connection.Execute("ALTER TABLE Q ADD COLUMN B INTEGER"));
        // Naming B shows that the new column was in effect inside the transaction, so its absence
        // afterwards is the work of the rollback.
        ASSERT_TRUE(m_connection.Execute("INSERT INTO Q (A, B) VALUES (1, 2)"));
    }
    std::vector<odbc::CatalogColumn> columns;
    ASSERT_TRUE(odbc::ListColumns(m_connection, "", "", "Q", columns));
    // Only A is left: the change to the table is undone together with the inserted row.
    EXPECT_EQ(columns.size(), 1u);
    EXPECT_TRUE(Rows("SELECT A FROM Q").empty());
    {
        odbc::OdbcTransaction transaction(m_connection);
        ASSERT_TRUE(transaction.Begin());
        ASSERT_TRUE(m_connection.Execute("INSERT INTO Q (A) VALUES (3)"));
        ASSERT_TRUE(transaction.Commit());
        // After Commit the destructor has nothing left to roll back, so the 3 survives the end of
        // the block.
        EXPECT_FALSE(transaction.IsActive());
    }
    EXPECT_EQ(Rows("SELECT A FROM Q"), (std::vector<std::vector<std::string>>{{"3"}}));
    // Autocommit is back: a later write needs no transaction.
    ASSERT_TRUE(m_connection.Execute("INSERT INTO Q (A) VALUES (4)"));
    // A second connection sees only committed data. It counts 2, the rows 3 and 4; had the last
    // insert stayed in an open transaction, 4 would not be visible to it.
    odbc::OdbcConnection other;
    ASSERT_TRUE(other.Open("DRIVER={SQLite3};DATABASE=" + m_db, odbc::OpenMode::ReadWrite));
    std::vector<std::vector<odbc::OdbcValue>> rows;
    ASSERT_TRUE(other.SelectCached("SELECT COUNT(*) FROM Q", {}, rows));
    EXPECT_EQ(odbc::AsInt64(rows[0][0]), 2);
}
