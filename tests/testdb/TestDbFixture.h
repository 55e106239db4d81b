#pragma once
// Tests databases in a temporary program folder, built by the project's builder from the
// schema and seed (plus SQL that changes them), and direct SQL on them for the checks.

#include "platform/odbc/OdbcValue.h"
#include "support/TempProgramFolder.h"
#include "testdb/IDBFileTLX.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testdbtest {

inline constexpr const char* kName = "TlxTest_DB_20000";

class TestDbFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Folder() const { return m_folder; }
    std::string DbPath() const { return m_folder + "/" + kName + ".mdb"; }
    std::string DsnPath() const { return m_folder + "/" + kName + ".dsn"; }

    // Builds the database (schema, seed, then extraSql) and opens it; fails the test otherwise.
    void BuildAndOpen(const std::vector<std::string>& extraSql = {});
    // The rows of a SELECT run on its own connection, each column as text ("" for NULL).
    std::vector<std::vector<std::string>> Rows(const std::string& sql) const;
    void Exec(const std::string& sql) const;

    testsupport::TempProgramFolder m_program;
    std::string m_folder;
    IDBFileTLX* m_db = nullptr;
};

} // namespace testdbtest
