/*
 * Reads a driver's column catalogue into CatalogColumn rows. ListColumns allocates a statement
 * whose guard frees it on return, runs SQLColumns with the three filters, then fetches row by row,
 * reading each field through a text or number helper that turns NULL into an empty value. The
 * output list is cleared first, so a call that returns false leaves it empty.
 */
#include "platform/odbc/OdbcCatalog.h"

#include "platform/odbc/OdbcDiagnostics.h"
#include "platform/odbc/OdbcTableRecordset.h"

#include <sql.h>
#include <sqlext.h>

#include <utility>

namespace platform::odbc {

namespace {

// The statement handle of one catalogue call, freed on every way out.
class CatalogStatement {
public:
    CatalogStatement() = default;
    ~CatalogStatement() {
        if (m_stmt) {
            SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        }
    }
    CatalogStatement(const CatalogStatement&) = delete;
    CatalogStatement& operator=(const CatalogStatement&) = delete;
    SQLHSTMT& Handle() { return m_stmt; }

private:
    SQLHSTMT m_stmt = SQL_NULL_HSTMT;
};

// A text parameter of a catalogue function: null when empty.
SQLCHAR* Parameter(std::string& text) {
    // The pointer goes into the string's own buffer, so ListColumns keeps its copies alive across
    // the SQLColumns call.
    return text.empty() ? nullptr : reinterpret_cast<SQLCHAR*>(text.data());
}

SQLSMALLINT ParameterLength(const std::string& text) {
    return text.empty() ? 0 : static_cast<SQLSMALLINT>(text.size());
}

std::string TextColumn(SQLHSTMT stmt, SQLUSMALLINT number) {
    // Up to 255 characters of UTF-8, cut at a character boundary.
    SQLCHAR text[1024] = {};
    // 255 characters of at most 4 bytes take 1020 bytes, so they fit with the closing NUL; longer
    // text arrives truncated, which still counts as success.
    SQLLEN length = 0;
    if (!SQL_SUCCEEDED(SQLGetData(stmt, number, SQL_C_CHAR, text, sizeof text, &length)) ||
        length == SQL_NULL_DATA) {
        return {};
    }
    return CutText(reinterpret_cast<const char*>(text), ColumnType::Text);
}

// T must have the width cType names (SQLSMALLINT with SQL_C_SSHORT, SQLINTEGER with SQL_C_SLONG),
// since the driver writes by cType and ignores the buffer size for fixed-length types.
template <typename T> T NumberColumn(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT cType) {
    T value = 0;
    SQLLEN length = 0;
    if (!SQL_SUCCEEDED(SQLGetData(stmt, number, cType, &value, sizeof value, &length)) ||
        length == SQL_NULL_DATA) {
        return 0;
    }
    return value;
}

} // namespace

bool ListColumns(OdbcConnection& connection, std::string_view qualifier, std::string_view owner,
                 std::string_view table, std::vector<CatalogColumn>& columns, OdbcError* error) {
    columns.clear();
    if (!connection.IsOpen()) {
        detail::FillOwnError(error, "SQLColumns", "08003", "Connection not open");
        return false;
    }
    if (detail::InjectedFailure("SQLColumns", error)) {
        return false;
    }
    CatalogStatement statement;
    // A reference into the guard, so the handle allocated below is freed by it.
    SQLHSTMT& stmt = statement.Handle();
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, connection.NativeHandle(), &stmt);
    if (!SQL_SUCCEEDED(rc)) {
        detail::FillError(error, rc, SQL_HANDLE_DBC, connection.NativeHandle(), "SQLAllocHandle");
        // Keeps the guard's destructor from freeing a handle that was never allocated.
        stmt = SQL_NULL_HSTMT;
        return false;
    }
    std::string q(qualifier), o(owner), t(table);
    do {
        rc = SQLColumns(stmt, Parameter(q), ParameterLength(q), Parameter(o), ParameterLength(o),
                        Parameter(t), ParameterLength(t), nullptr, 0);
    } while (rc == SQL_STILL_EXECUTING);
    if (!SQL_SUCCEEDED(rc)) {
        detail::FillError(error, rc, SQL_HANDLE_STMT, stmt, "SQLColumns");
        return false;
    }
    while (SQL_SUCCEEDED(SQLFetch(stmt))) {
        CatalogColumn column;
        // Fields are read in rising column number, the one order that every ODBC driver supports
        // for SQLGetData.
        column.tableQualifier = TextColumn(stmt, 1);
        column.tableOwner = TextColumn(stmt, 2);
        column.tableName = TextColumn(stmt, 3);
        column.columnName = TextColumn(stmt, 4);
        column.dataType = NumberColumn<SQLSMALLINT>(stmt, 5, SQL_C_SSHORT);
        column.typeName = TextColumn(stmt, 6);
        column.precision = NumberColumn<SQLINTEGER>(stmt, 7, SQL_C_SLONG);
        column.length = NumberColumn<SQLINTEGER>(stmt, 8, SQL_C_SLONG);
        column.scale = NumberColumn<SQLSMALLINT>(stmt, 9, SQL_C_SSHORT);
        column.radix = NumberColumn<SQLSMALLINT>(stmt, 10, SQL_C_SSHORT);
        column.nullable = NumberColumn<SQLSMALLINT>(stmt, 11, SQL_C_SSHORT);
        columns.push_back(std::move(column));
    }
    return true;
}

} // namespace platform::odbc
