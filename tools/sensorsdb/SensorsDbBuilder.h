#pragma once
// Builds a sensors database folder: the SQLite file made from SQL scripts (schema, seed and any
// extra) through the ODBC layer, and the File DSN beside it. Used by the build and the tests.

#include <span>
#include <string>
#include <string_view>

namespace sensorsdb {

inline constexpr const char* kDatabaseFileName = "Configs_20800VEK.mdb";
inline constexpr const char* kDsnFileName = "VEKDB.dsn";

// The File DSN text: the SQLite3 driver, and NoCreat so that a missing database fails instead
// of being created empty.
std::string DsnText();

// Writes <folder>/Configs_20800VEK.mdb from the scripts (in order) and <folder>/VEKDB.dsn.
// The folder must exist. False with a message when a statement or a write fails; an existing
// database is replaced only by a complete one.
[[nodiscard]] bool BuildSensorsDatabase(const std::string& folder,
                                        std::span<const std::string_view> scripts,
                                        std::string& error);

} // namespace sensorsdb
