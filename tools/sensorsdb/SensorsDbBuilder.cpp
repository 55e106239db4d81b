/*
 * Turns SQL scripts into a database file and, for two of the three databases, a File DSN beside
 * it. The sensors and tests builders differ only in file names and DSN text, so both pass through
 * one helper; the GPS builder calls the ODBC layer directly. Each reports failure by returning
 * false with a message in error, which success leaves unchanged.
 */
#include "SensorsDbBuilder.h"

#include "platform/FileIo.h"
#include "platform/odbc/OdbcDatabaseFile.h"

namespace sensorsdb {

std::string DsnText() {
    return "[ODBC]\nDRIVER=SQLite3\nNoCreat=1\n";
}

namespace {

// The DSN is written only after the database succeeds, so a failing script leaves any earlier DSN
// as it was.
bool BuildDatabase(const std::string& dbPath, const std::string& dsnPath,
                   const std::string& dsnText, std::span<const std::string_view> scripts,
                   std::string& error) {
    platform::odbc::OdbcError odbcError;
    if (!platform::odbc::CreateSqliteDatabase(dbPath, scripts, &odbcError)) {
        error = "cannot build " + dbPath + ": [" + odbcError.sqlState + "] " + odbcError.message;
        return false;
    }
    if (!platform::WriteFileAtomic(dsnPath, dsnText, true)) {
        error = "cannot write " + dsnPath;
        return false;
    }
    return true;
}

} // namespace

bool BuildSensorsDatabase(const std::string& folder, std::span<const std::string_view> scripts,
                          std::string& error) {
    return BuildDatabase(folder + "/" + kDatabaseFileName, folder + "/" + kDsnFileName, DsnText(),
                         scripts, error);
}

std::string TestsDsnText() {
    return "[ODBC]\nDRIVER=SQLite3\nNoCreat=1\nTimeout=2000\n";
}

bool BuildTestsDatabase(const std::string& folder, std::span<const std::string_view> scripts,
                        std::string& error) {
    return BuildDatabase(folder + "/" + kTestsDatabaseFileName, folder + "/" + kTestsDsnFileName,
                         TestsDsnText(), scripts, error);
}

bool BuildGpsTrackDatabase(const std::string& folder, std::span<const std::string_view> scripts,
                           std::string& error) {
    // Paths are joined with a plain slash: folder "out" gives "out/GPSManager_081211.mdb".
    const std::string path = folder + "/" + kGpsTrackDatabaseFileName;
    platform::odbc::OdbcError odbcError;
    if (!platform::odbc::CreateSqliteDatabase(path, scripts, &odbcError)) {
        error = "cannot build " + path + ": [" + odbcError.sqlState + "] " + odbcError.message;
        return false;
    }
    return true;
}

} // namespace sensorsdb
