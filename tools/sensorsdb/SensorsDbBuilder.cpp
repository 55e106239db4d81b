#include "SensorsDbBuilder.h"

#include "platform/FileIo.h"
#include "platform/odbc/OdbcDatabaseFile.h"

namespace sensorsdb {

std::string DsnText() {
    return "[ODBC]\nDRIVER=SQLite3\nNoCreat=1\n";
}

bool BuildSensorsDatabase(const std::string& folder, std::span<const std::string_view> scripts,
                          std::string& error) {
    const std::string dbPath = folder + "/" + kDatabaseFileName;
    platform::odbc::OdbcError odbcError;
    if (!platform::odbc::CreateSqliteDatabase(dbPath, scripts, &odbcError)) {
        error = "cannot build " + dbPath + ": [" + odbcError.sqlState + "] " + odbcError.message;
        return false;
    }
    const std::string dsnPath = folder + "/" + kDsnFileName;
    if (!platform::WriteFileAtomic(dsnPath, DsnText(), true)) {
        error = "cannot write " + dsnPath;
        return false;
    }
    return true;
}

} // namespace sensorsdb
