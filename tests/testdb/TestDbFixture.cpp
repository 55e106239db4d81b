/*
 * Gives each test its own program folder, builds a database file in it and opens that file through
 * CreateTestDatabase. Rows and Exec reach the same file through a separate connection opened for
 * each call, so they see what is committed in the file, not what the object in m_db has pending.
 * BuildAndOpen has to run before either of them.
 */
#include "TestDbFixture.h"

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcRecordset.h"
#include "support/SensorsDb.h"
#include "support/TestsDb.h"

#include <filesystem>
#include <stdexcept>

namespace testdbtest {

namespace odbc = platform::odbc;

void TestDbFixture::SetUp() {
    testsupport::UseProjectOdbcDrivers();
    m_folder = m_program.Path() + "/DATABASE";
    std::filesystem::create_directories(m_folder);
}

// Runs before the fixture's members are destroyed, so the database goes while m_program still
// exists.
void TestDbFixture::TearDown() {
    DestroyTestDatabase(m_db);
    m_db = nullptr;
}

// A failed ASSERT returns from this method only; the calling test goes on. The error text is
// filled on success too, with the message compared below.
void TestDbFixture::BuildAndOpen(const std::vector<std::string>& extraSql) {
    testsupport::BuildTestsDatabase(m_folder, extraSql);
    std::string error;
    m_db = CreateTestDatabase(m_folder, kName, error);
    ASSERT_NE(m_db, nullptr) << error;
    ASSERT_EQ(error, "Opening db is ok");
}

namespace {
// NoCreat=1 keeps the driver from creating an empty file when the database is absent.
odbc::OdbcConnection Connect(const std::string& folder) {
    odbc::OdbcConnection connection;
    odbc::OdbcError error;
    const std::string db = folder + "/" + kName + ".mdb";
    if (!connection.Open("DRIVER={SQLite3};DATABASE=" + db + ";NoCreat=1",
                         odbc::OpenMode::ReadWrite, &error)) {
        throw std::runtime_error("cannot connect: " + error.message);
    }
    return connection;
}
} // namespace

std::vector<std::vector<std::string>> TestDbFixture::Rows(const std::string& sql) const {
    odbc::OdbcConnection connection = Connect(m_folder);
    odbc::OdbcRecordset rs;
    odbc::OdbcError error;
    if (!rs.Open(connection, sql, {}, &error)) {
        throw std::runtime_error(sql + ": " + error.message);
    }
    std::vector<std::vector<std::string>> rows;
    for (; !rs.IsEOF(); rs.MoveNext()) {
        std::vector<std::string> row;
        for (int c = 0; c < rs.ColumnCount(); ++c) {
            row.push_back(odbc::AsText(rs.Value(c), 1 << 20));
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void TestDbFixture::Exec(const std::string& sql) const {
    odbc::OdbcConnection connection = Connect(m_folder);
    odbc::OdbcError error;
    if (!connection.ExecuteScript(sql, &error)) {
        throw std::runtime_error(sql + ": " + error.message);
    }
}

} // namespace testdbtest
