#pragma once
// SQLite database files made through the ODBC layer, and the File DSN written beside them.

#include "platform/odbc/OdbcError.h"

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::odbc {

// Builds a new SQLite file at path from the scripts (run in order inside one transaction),
// through the named ODBC driver. The file is built under a temporary name in the same folder
// and renamed over path only when every statement succeeded; a failure leaves path as it was.
[[nodiscard]] bool CreateSqliteDatabase(const std::string& path,
                                        std::span<const std::string_view> scripts,
                                        OdbcError* error = nullptr,
                                        std::string_view driver = "SQLite3");

// Writes a File DSN: "[ODBC]", "DRIVER=<driver>", then each key=value, "\n" line ends.
[[nodiscard]] bool WriteFileDsn(const std::string& path, std::string_view driver,
                                const std::vector<std::pair<std::string, std::string>>& keys);

} // namespace platform::odbc
