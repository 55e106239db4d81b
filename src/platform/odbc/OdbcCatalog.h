#pragma once
// The ODBC column catalogue (SQLColumns), beside the table list of OdbcConnection::ListTables.

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcError.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform::odbc {

// One row of SQLColumns: its first eleven fields. Texts hold up to 255 characters; a NULL
// reads as an empty text or 0.
struct CatalogColumn {
    std::string tableQualifier;
    std::string tableOwner;
    std::string tableName;
    std::string columnName;
    int16_t dataType = 0; // the SQL type (SQL_INTEGER, SQL_VARCHAR, ...)
    std::string typeName; // as declared ("INTEGER", "VARCHAR(255)")
    int32_t precision = 0;
    int32_t length = 0;
    int16_t scale = 0;
    int16_t radix = 0;
    int16_t nullable = 0;
};

// The columns of the tables the parameters name, in the catalogue's order. An empty parameter
// is passed as null (any); a call the driver answers as still executing is repeated. A fetch
// that fails ends the list, as ListTables does.
[[nodiscard]] bool ListColumns(OdbcConnection& connection, std::string_view qualifier,
                               std::string_view owner, std::string_view table,
                               std::vector<CatalogColumn>& columns, OdbcError* error = nullptr);

} // namespace platform::odbc
