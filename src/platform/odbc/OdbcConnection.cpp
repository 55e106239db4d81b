#include "platform/odbc/OdbcConnection.h"

#include "platform/AsciiText.h"
#include "platform/TextEncoding.h"
#include "platform/odbc/OdbcDiagnostics.h"
#include "platform/odbc/OdbcStatement.h"

#include <sql.h>
#include <sqlext.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace platform::odbc {

namespace {

// The value of a key of a connection string ("" when absent).
std::string ConnectionValue(std::string_view connectionString, std::string_view key) {
    while (!connectionString.empty()) {
        std::size_t end = connectionString.find(';');
        std::string_view pair = connectionString.substr(0, end);
        std::size_t eq = pair.find('=');
        if (eq != std::string_view::npos &&
            platform::EqualsNoCase(platform::TrimBlanks(pair.substr(0, eq)), key))
            return std::string(platform::TrimBlanks(pair.substr(eq + 1)));
        if (end == std::string_view::npos)
            break;
        connectionString.remove_prefix(end + 1);
    }
    return {};
}

} // namespace

OdbcConnection::~OdbcConnection() {
    Close();
}

OdbcConnection::OdbcConnection(OdbcConnection&& other) noexcept
    : m_env(std::exchange(other.m_env, nullptr)), m_dbc(std::exchange(other.m_dbc, nullptr)),
      m_readOnly(std::exchange(other.m_readOnly, false)) {}

OdbcConnection& OdbcConnection::operator=(OdbcConnection&& other) noexcept {
    if (this != &other) {
        Close();
        m_env = std::exchange(other.m_env, nullptr);
        m_dbc = std::exchange(other.m_dbc, nullptr);
        m_readOnly = std::exchange(other.m_readOnly, false);
    }
    return *this;
}

bool OdbcConnection::Open(const std::string& connectionString, OpenMode mode, OdbcError* error) {
    if (IsOpen()) {
        detail::FillOwnError(error, "SQLDriverConnect", "08002", "Connection already open");
        return false;
    }
    const std::string fileDsn = ConnectionValue(connectionString, "FILEDSN");
    if (!fileDsn.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(fileDsn, ec)) {
            detail::FillOwnError(error, "SQLDriverConnect", "IM002",
                                 "File DSN '" + fileDsn + "' not found");
            return false;
        }
    }
    if (detail::InjectedFailure("SQLAllocHandle", error))
        return false;

    SQLHENV env = SQL_NULL_HENV;
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    if (!SQL_SUCCEEDED(rc)) {
        detail::FillError(error, rc, SQL_HANDLE_ENV, env, "SQLAllocHandle");
        return false;
    }
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    rc = SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    if (!SQL_SUCCEEDED(rc)) {
        detail::FillError(error, rc, SQL_HANDLE_ENV, env, "SQLAllocHandle");
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return false;
    }
    if (mode == OpenMode::ReadOnly)
        SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE,
                          reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);

    if (detail::InjectedFailure("SQLDriverConnect", error)) {
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return false;
    }
    SQLSMALLINT outLength = 0;
    rc = SQLDriverConnect(dbc, nullptr,
                          reinterpret_cast<SQLCHAR*>(const_cast<char*>(connectionString.c_str())),
                          SQL_NTS, nullptr, 0, &outLength, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        detail::FillError(error, rc, SQL_HANDLE_DBC, dbc, "SQLDriverConnect");
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return false;
    }
    m_env = env;
    m_dbc = dbc;
    m_readOnly = mode == OpenMode::ReadOnly;

    if (m_readOnly && DbmsName() == "SQLite") {
        if (!Execute("PRAGMA query_only=1", {}, error)) {
            Close();
            return false;
        }
    }
    return true;
}

void OdbcConnection::Close() {
    if (m_dbc) {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        m_dbc = nullptr;
    }
    if (m_env) {
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
        m_env = nullptr;
    }
    m_readOnly = false;
}

bool OdbcConnection::Execute(std::string_view sql, std::span<const OdbcValue> params,
                             OdbcError* error, int64_t* rowsAffected) {
    OdbcStatement statement(*this);
    if (params.empty()) {
        if (!statement.ExecuteDirect(sql, error))
            return false;
    } else if (!statement.Prepare(sql, error) || !statement.Execute(params, error)) {
        return false;
    }
    if (rowsAffected)
        *rowsAffected = statement.RowsAffected();
    return true;
}

bool OdbcConnection::ExecuteScript(std::string_view script, OdbcError* error) {
    for (const std::string& sql : SplitSqlScript(script)) {
        if (!Execute(sql, {}, error))
            return false;
    }
    return true;
}

bool OdbcConnection::BeginTransaction(OdbcError* error) {
    if (!IsOpen()) {
        detail::FillOwnError(error, "SQLSetConnectAttr", "08003", "Connection not open");
        return false;
    }
    SQLRETURN rc = SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT,
                                     reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    if (!SQL_SUCCEEDED(rc)) {
        detail::FillError(error, rc, SQL_HANDLE_DBC, m_dbc, "SQLSetConnectAttr");
        return false;
    }
    return true;
}

bool OdbcConnection::EndTransaction(bool commit, OdbcError* error) {
    if (!IsOpen()) {
        detail::FillOwnError(error, "SQLEndTran", "08003", "Connection not open");
        return false;
    }
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, commit ? SQL_COMMIT : SQL_ROLLBACK);
    bool ok = SQL_SUCCEEDED(rc);
    if (!ok)
        detail::FillError(error, rc, SQL_HANDLE_DBC, m_dbc, "SQLEndTran");
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                      0);
    return ok;
}

bool OdbcConnection::Commit(OdbcError* error) {
    return EndTransaction(true, error);
}

bool OdbcConnection::Rollback(OdbcError* error) {
    return EndTransaction(false, error);
}

bool OdbcConnection::ListTables(std::vector<std::string>& names, OdbcError* error) {
    names.clear();
    if (!IsOpen()) {
        detail::FillOwnError(error, "SQLTables", "08003", "Connection not open");
        return false;
    }
    if (detail::InjectedFailure("SQLTables", error))
        return false;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt);
    if (!SQL_SUCCEEDED(rc)) {
        detail::FillError(error, rc, SQL_HANDLE_DBC, m_dbc, "SQLAllocHandle");
        return false;
    }
    SQLCHAR type[] = "'TABLE'";
    rc = SQLTables(stmt, nullptr, 0, nullptr, 0, nullptr, 0, type, SQL_NTS);
    if (!SQL_SUCCEEDED(rc)) {
        detail::FillError(error, rc, SQL_HANDLE_STMT, stmt, "SQLTables");
        SQLFreeHandle(SQL_HANDLE_STMT, stmt);
        return false;
    }
    // A failing fetch ends the list, as the end of the rows does.
    while (SQL_SUCCEEDED(SQLFetch(stmt))) {
        SQLCHAR name[257] = {};
        SQLLEN length = 0;
        if (!SQL_SUCCEEDED(SQLGetData(stmt, 3, SQL_C_CHAR, name, sizeof name, &length)) ||
            length == SQL_NULL_DATA)
            continue;
        std::string text(reinterpret_cast<const char*>(name));
        // SQLite's own bookkeeping of AUTOINCREMENT keys.
        if (!text.empty() && !platform::EqualsNoCase(text, "sqlite_sequence"))
            names.push_back(std::move(text));
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return true;
}

bool OdbcConnection::LastInsertRowId(int64_t& rowId, OdbcError* error) {
    rowId = 0;
    OdbcStatement statement(*this);
    bool hasRow = false;
    if (!statement.ExecuteDirect("SELECT last_insert_rowid()", error) ||
        !statement.Fetch(hasRow, error))
        return false;
    if (!hasRow) {
        detail::FillOwnError(error, "SQLFetch", "HY000", "No last inserted row");
        return false;
    }
    rowId = AsInt64(statement.Value(0));
    return true;
}

std::string OdbcConnection::DbmsName() const {
    if (!IsOpen())
        return {};
    SQLCHAR name[128] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_DBMS_NAME, name, sizeof name, &length)))
        return {};
    return reinterpret_cast<const char*>(name);
}

std::vector<std::string> SplitSqlScript(std::string_view script) {
    std::vector<std::string> statements;
    std::string current;
    auto flush = [&] {
        std::string_view t = platform::TrimBlanks(current);
        if (!t.empty())
            statements.emplace_back(t);
        current.clear();
    };
    const std::size_t n = script.size();
    for (std::size_t i = 0; i < n; ++i) {
        char c = script[i];
        if (c == '\'' || c == '"') {
            // A quoted text or name; a doubled quote stands for itself.
            current += c;
            for (++i; i < n; ++i) {
                current += script[i];
                if (script[i] == c) {
                    if (i + 1 < n && script[i + 1] == c) {
                        current += script[++i];
                        continue;
                    }
                    break;
                }
            }
        } else if (c == '-' && i + 1 < n && script[i + 1] == '-') {
            while (i < n && script[i] != '\n')
                ++i;
            current += '\n';
        } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            std::size_t end = script.find("*/", i + 2);
            i = end == std::string_view::npos ? n : end + 1;
            current += ' ';
        } else if (c == ';') {
            flush();
        } else {
            current += c;
        }
    }
    flush();
    return statements;
}

bool IsSafeConnectionValue(std::string_view value) {
    for (char c : value) {
        if (c == ';' || c == '{' || c == '}' || c == '\0')
            return false;
    }
    return true;
}

std::string QuoteSqlText(std::string_view text) {
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    out += '\'';
    return out;
}

} // namespace platform::odbc
