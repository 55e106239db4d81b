#pragma once
// Tests databases for tests: the project's schema and seed (plus any SQL that extends or breaks
// them) built by the project's builder into a folder, reached through the build's driver list.

#include <string>
#include <vector>

namespace testsupport {

std::string TestsSchemaSql();
std::string TestsSeedSql();

// Builds TlxTest_DB_20000.mdb and TlxTest_DB_20000.dsn in folder from the schema (unless
// withSchema is false), the seed (unless withSeed is false) and then extraSql in order. Throws
// std::runtime_error on failure: a fixture that cannot be made is a broken test.
void BuildTestsDatabase(const std::string& folder, const std::vector<std::string>& extraSql = {},
                        bool withSeed = true, bool withSchema = true);

} // namespace testsupport
