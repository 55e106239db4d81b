#pragma once
// Sensors databases for tests: the project's schema and seed (plus any SQL that extends or
// breaks them) built by the project's builder into a folder, reached through the build's own
// ODBC driver list.

#include <string>
#include <vector>

namespace testsupport {

// Points unixODBC at the build's odbcinst.ini (ODBCSYSINI). Call before the first connection.
void UseProjectOdbcDrivers();

// The build's odbcinst.ini folder and the DATABASE folder the build delivers.
std::string ProjectOdbcSysIniDir();
std::string DeliveredDatabaseDir();

// The text of a file of src/resources/database; throws when it cannot be read.
std::string ReadDatabaseResource(const char* name);
std::string SensorsSchemaSql();
std::string SensorsSeedSql();

// Builds Configs_20800VEK.mdb and VEKDB.dsn in folder from the schema, the seed (unless
// withSeed is false) and then extraSql in order. Throws std::runtime_error on failure: a
// fixture that cannot be made is a broken test.
void BuildSensorsDatabase(const std::string& folder, const std::vector<std::string>& extraSql = {},
                          bool withSeed = true);

} // namespace testsupport
