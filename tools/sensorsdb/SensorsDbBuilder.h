#pragma once
// Builds the delivered database folders: the SQLite file made from SQL scripts (schema, seed and
// any extra) through the ODBC layer, and the File DSN beside it, for the sensors database and
// for the tests database, and the GPS track database. Used by the build and the tests.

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

// The tests database keeps the names its connection string and error texts give.
inline constexpr const char* kTestsDatabaseFileName = "TlxTest_DB_20000.mdb";
inline constexpr const char* kTestsDsnFileName = "TlxTest_DB_20000.dsn";

// Its File DSN: NoCreat as above, and a lock wait of 2 s (the driver would wait 100 s and
// freeze the window while another program writes).
std::string TestsDsnText();

// Writes <folder>/TlxTest_DB_20000.mdb from the scripts and <folder>/TlxTest_DB_20000.dsn, with
// the guarantees of BuildSensorsDatabase.
[[nodiscard]] bool BuildTestsDatabase(const std::string& folder,
                                      std::span<const std::string_view> scripts,
                                      std::string& error);

// The GPS track database keeps the name its messages give. The program writes its File DSN
// itself, so none is delivered.
inline constexpr const char* kGpsTrackDatabaseFileName = "GPSManager_081211.mdb";

// Writes <folder>/GPSManager_081211.mdb from the scripts, with the guarantees of
// BuildSensorsDatabase.
[[nodiscard]] bool BuildGpsTrackDatabase(const std::string& folder,
                                         std::span<const std::string_view> scripts,
                                         std::string& error);

} // namespace sensorsdb
