/*
 * Opens an ODBC connection and runs SQL on it, either through a one-off statement or through a
 * small cache of prepared ones keyed by their text. Open must succeed first; the handles reach the
 * object only once the driver has connected, so a set m_dbc means open. Cached statements belong
 * to this connection object and are released when it closes or is moved from. The schema stamp,
 * drawn from one process-wide counter, changes along with those releases, so callers can tell when
 * facts about the tables must be checked again. Text helpers at the end classify, split and quote
 * SQL.
 */
#include "platform/odbc/OdbcConnection.h"

#include "platform/AsciiText.h"
#include "platform/TextEncoding.h"
#include "platform/odbc/OdbcDiagnostics.h"
#include "platform/odbc/OdbcStatement.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

namespace platform::odbc {

namespace {

// The value of a key of a connection string ("" when absent).
std::string ConnectionValue(std::string_view connectionString, std::string_view key) {
    // Each pass takes one "key=value" pair up to the next ';'. The first '=' splits it, so a value
    // may hold further ones, and the first matching key wins: "DSN=a; FileDsn = /b.dsn" asked for
    // FILEDSN gives "/b.dsn".
    while (!connectionString.empty()) {
        std::size_t end = connectionString.find(';');
        std::string_view pair = connectionString.substr(0, end);
        std::size_t eq = pair.find('=');
        if (eq != std::string_view::npos &&
            platform::EqualsNoCase(platform::TrimBlanks(pair.substr(0, eq)), key)) {
            return std::string(platform::TrimBlanks(pair.substr(eq + 1)));
        }
        if (end == std::string_view::npos) {
            break;
        }
        connectionString.remove_prefix(end + 1);
    }
    return {};
}

// The first word of a statement, without leading blanks.
std::string_view FirstWord(std::string_view sql) {
    sql = platform::TrimBlanks(sql);
    // A '(' ends the word too; without any delimiter the whole text is the word. "  delete from t"
    // gives "delete".
    return sql.substr(0, sql.find_first_of(" \t\r\n("));
}

bool IsRowChange(std::string_view sql) {
    const std::string_view word = FirstWord(sql);
    for (const std::string_view change : {"INSERT", "UPDATE", "DELETE", "REPLACE"}) {
        if (platform::EqualsNoCase(word, change)) {
            return true;
        }
    }
    return false;
}

// The SQLite driver compiles an INSERT, UPDATE or DELETE afresh on every run and keeps only
// statements that may give rows prepared; an empty WITH clause in front, which changes nothing
// of what the statement does, makes it one of those. Such a statement counts no rows for
// SQLRowCount, so its count is asked of SQLite (changes()).
constexpr std::string_view kKeptRowChangePrefix = "WITH kept_statement_(unused) AS (SELECT 1) ";

// One counter serves all connections, so no two calls give the same value; the first is 1, which
// sets it apart from the member's initial 0.
std::uint64_t NextSchemaStamp() {
    static std::atomic<std::uint64_t> stamps{0};
    return ++stamps;
}

} // namespace

// Statements are held by pointer so that the address CachedStatement hands out survives the vector
// growing or losing other entries. The clock rises by one per lookup, and an entry's lastUse is
// the clock's value at its last lookup.
struct OdbcConnection::StatementCache {
    struct Entry {
        std::string sql;
        std::unique_ptr<OdbcStatement> statement;
        std::uint64_t lastUse = 0;
    };
    std::vector<Entry> entries;
    std::uint64_t clock = 0;
};

// Defined here, where StatementCache is complete, because the unique_ptr member needs the full
// type to destroy it.
OdbcConnection::OdbcConnection() = default;

OdbcConnection::~OdbcConnection() {
    Close();
}

OdbcConnection::OdbcConnection(OdbcConnection&& other) noexcept
    : m_env(std::exchange(other.m_env, nullptr)), m_dbc(std::exchange(other.m_dbc, nullptr)),
      m_readOnly(std::exchange(other.m_readOnly, false)),
      m_inTransaction(std::exchange(other.m_inTransaction, false)),
      m_schemaStamp(NextSchemaStamp()) {
    // Kept statements point at the connection object they were made for.
    other.ReleaseCachedStatements();
}

// This connection is closed first, since its handles are about to be overwritten. The other's kept
// statements are released rather than moved, as they point at the other object.
OdbcConnection& OdbcConnection::operator=(OdbcConnection&& other) noexcept {
    if (this != &other) {
        Close();
        other.ReleaseCachedStatements();
        m_env = std::exchange(other.m_env, nullptr);
        m_dbc = std::exchange(other.m_dbc, nullptr);
        m_readOnly = std::exchange(other.m_readOnly, false);
        m_inTransaction = std::exchange(other.m_inTransaction, false);
        m_schemaStamp = NextSchemaStamp();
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
    if (detail::InjectedFailure("SQLAllocHandle", error)) {
        return false;
    }

    // Handles stay in locals until the connect succeeds; a failure after this point frees the
    // connection handle before its environment and leaves this object closed.
    SQLHENV env = SQL_NULL_HENV;
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    if (!SQL_SUCCEEDED(rc)) {
        detail::FillError(error, rc, SQL_HANDLE_ENV, env, "SQLAllocHandle");
        return false;
    }
    // ODBC requires the version on the environment before a connection handle can be allocated
    // from it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = SQL_NULL_HDBC;
    rc = SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    if (!SQL_SUCCEEDED(rc)) {
        detail::FillError(error, rc, SQL_HANDLE_ENV, env, "SQLAllocHandle");
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        return false;
    }
    if (mode == OpenMode::ReadOnly) {
        SQLSetConnectAttr(dbc, SQL_ATTR_ACCESS_MODE,
                          reinterpret_cast<SQLPOINTER>(SQL_MODE_READ_ONLY), 0);
    }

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
    m_schemaStamp = NextSchemaStamp();

    if (m_readOnly && DbmsName() == "SQLite") {
        if (!Execute("PRAGMA query_only=1", {}, error)) {
            Close();
            return false;
        }
    }
    return true;
}

void OdbcConnection::Close() {
    // Statement handles go before the connection that owns them.
    ReleaseCachedStatements();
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
    m_inTransaction = false;
}

bool OdbcConnection::Execute(std::string_view sql, std::span<const OdbcValue> params,
                             OdbcError* error, int64_t* rowsAffected) {
    // A fresh statement for this call only. rowsAffected is written only on success, so it keeps
    // its old value when the call fails.
    OdbcStatement statement(*this);
    if (params.empty()) {
        if (!statement.ExecuteDirect(sql, error)) {
            return false;
        }
    } else if (!statement.Prepare(sql, error) || !statement.Execute(params, error)) {
        return false;
    }
    if (rowsAffected) {
        *rowsAffected = statement.RowsAffected();
    }
    return true;
}

OdbcStatement* OdbcConnection::CachedStatement(std::string_view sql, OdbcError* error) {
    if (!m_cache) {
        m_cache = std::make_unique<StatementCache>();
    }
    std::vector<StatementCache::Entry>& entries = m_cache->entries;
    const std::uint64_t now = ++m_cache->clock;
    for (StatementCache::Entry& entry : entries) {
        if (entry.sql == sql) {
            entry.lastUse = now;
            return entry.statement.get();
        }
    }
    // Prepared before anything is evicted, so a statement that fails to prepare costs no kept one.
    auto statement = std::make_unique<OdbcStatement>(*this);
    if (!statement->Prepare(sql, error)) {
        return nullptr;
    }
    // At 32 entries the one with the lowest lastUse goes, so a 33rd text leaves the count at 32. A
    // pointer handed out earlier may be the one that dies here.
    if (entries.size() >= kMaxCachedStatements) {
        const auto oldest =
            std::min_element(entries.begin(), entries.end(),
                             [](const auto& a, const auto& b) { return a.lastUse < b.lastUse; });
        entries.erase(oldest);
    }
    entries.push_back({std::string(sql), std::move(statement), now});
    return entries.back().statement.get();
}

// Matches by address, not text; the statement is destroyed, so the caller's pointer is dead
// afterwards.
void OdbcConnection::DropCachedStatement(const OdbcStatement* statement) {
    if (m_cache) {
        std::erase_if(m_cache->entries, [&](const StatementCache::Entry& entry) {
            return entry.statement.get() == statement;
        });
    }
}

bool OdbcConnection::ExecuteCached(std::string_view sql, std::span<const OdbcValue> params,
                                   OdbcError* error, int64_t* rowsAffected) {
    // Without parameters nothing is rebound: it runs directly, as Execute runs it.
    if (params.empty() || IsSchemaChange(sql)) {
        return Execute(sql, params, error, rowsAffected);
    }
    const bool rowChange = IsRowChange(sql);
    // The prefixed text is also the cache key, so ExecuteCached and SelectCached share one entry
    // for the same row change. "DELETE FROM t WHERE id=?" is kept as "WITH kept_statement_(unused)
    // AS (SELECT 1) DELETE FROM t WHERE id=?".
    const std::string text =
        rowChange ? std::string(kKeptRowChangePrefix).append(sql) : std::string(sql);
    OdbcStatement* statement = CachedStatement(text, error);
    if (!statement) {
        return false;
    }
    if (!statement->Execute(params, error)) {
        // Prepared afresh next time: nothing of a failed run is carried over.
        DropCachedStatement(statement);
        return false;
    }
    // A row change would report nothing here, so its count is left to changes() below; other
    // counts are read before the cursor closes.
    const int64_t counted = rowChange ? 0 : statement->RowsAffected();
    statement->CloseCursor();
    if (!rowsAffected) {
        return true;
    }
    if (!rowChange) {
        *rowsAffected = counted;
        return true;
    }
    std::vector<std::vector<OdbcValue>> rows;
    // changes() reports the connection's latest completed row change, so it must run before any
    // other; being a query, it does not alter that number. The earlier statement pointer is not
    // used from here on, as this lookup can evict an entry.
    if (!SelectCached("SELECT changes()", {}, rows, error)) {
        return false;
    }
    *rowsAffected = rows.empty() || rows.front().empty() ? 0 : AsInt64(rows.front().front());
    return true;
}

bool OdbcConnection::SelectCached(std::string_view sql, std::span<const OdbcValue> params,
                                  std::vector<std::vector<OdbcValue>>& rows, OdbcError* error) {
    rows.clear();
    if (IsSchemaChange(sql)) {
        detail::FillOwnError(error, "SQLPrepare", "HY000", "Not a query");
        return false;
    }
    // A row change that returns rows is kept prepared as ExecuteCached keeps one.
    const std::string text =
        IsRowChange(sql) ? std::string(kKeptRowChangePrefix).append(sql) : std::string(sql);
    OdbcStatement* statement = CachedStatement(text, error);
    if (!statement) {
        return false;
    }
    bool ok = statement->Execute(params, error);
    // hasRow starts as ok, so a failed run skips the loop; Fetch then sets it to false past the
    // last row. Two rows take three fetches.
    for (bool hasRow = ok; ok && hasRow;) {
        ok = statement->Fetch(hasRow, error);
        if (ok && hasRow) {
            rows.push_back(statement->Row());
        }
    }
    if (!ok) {
        // Rows read before the failure are discarded, so a false return never hands over a partial
        // result.
        rows.clear();
        DropCachedStatement(statement);
        return false;
    }
    statement->CloseCursor();
    return true;
}

std::size_t OdbcConnection::CachedStatementCount() const {
    return m_cache ? m_cache->entries.size() : 0;
}

void OdbcConnection::ReleaseCachedStatements() {
    // The stamp changes even when nothing was kept. The cache object and its clock stay for later
    // statements.
    m_schemaStamp = NextSchemaStamp();
    if (m_cache) {
        m_cache->entries.clear();
    }
}

bool OdbcConnection::ExecuteScript(std::string_view script, OdbcError* error) {
    // Each statement runs through Execute, outside the cache. Those before a failing one keep
    // their effect unless the caller opened a transaction and rolls it back.
    for (const std::string& sql : SplitSqlScript(script)) {
        if (!Execute(sql, {}, error)) {
            return false;
        }
    }
    return true;
}

bool OdbcConnection::BeginTransaction(OdbcError* error) {
    if (!IsOpen()) {
        detail::FillOwnError(error, "SQLSetConnectAttr", "08003", "Connection not open");
        return false;
    }
    // ODBC has no begin call: with autocommit off, the next statement starts the transaction,
    // which lasts until SQLEndTran.
    SQLRETURN rc = SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT,
                                     reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0);
    if (!SQL_SUCCEEDED(rc)) {
        detail::FillError(error, rc, SQL_HANDLE_DBC, m_dbc, "SQLSetConnectAttr");
        return false;
    }
    m_inTransaction = true;
    return true;
}

bool OdbcConnection::EndTransaction(bool commit, OdbcError* error) {
    if (!IsOpen()) {
        detail::FillOwnError(error, "SQLEndTran", "08003", "Connection not open");
        return false;
    }
    SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, m_dbc, commit ? SQL_COMMIT : SQL_ROLLBACK);
    bool ok = SQL_SUCCEEDED(rc);
    if (!ok) {
        detail::FillError(error, rc, SQL_HANDLE_DBC, m_dbc, "SQLEndTran");
    }
    // Switched back only after SQLEndTran: turning autocommit on commits an open transaction, so
    // doing it first would turn a rollback into a commit.
    SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON),
                      0);
    m_inTransaction = false;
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
    if (detail::InjectedFailure("SQLTables", error)) {
        return false;
    }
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
        // Column 3 is the table name. A NULL or unreadable one is skipped without ending the list,
        // and a name over 256 bytes is cut to fit.
        if (!SQL_SUCCEEDED(SQLGetData(stmt, 3, SQL_C_CHAR, name, sizeof name, &length)) ||
            length == SQL_NULL_DATA) {
            continue;
        }
        std::string text(reinterpret_cast<const char*>(name));
        // SQLite's own bookkeeping of AUTOINCREMENT keys.
        if (!text.empty() && !platform::EqualsNoCase(text, "sqlite_sequence")) {
            names.push_back(std::move(text));
        }
    }
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    return true;
}

bool OdbcConnection::LastInsertRowId(int64_t& rowId, OdbcError* error) {
    // Every failure leaves rowId at 0, so the return value must be checked.
    rowId = 0;
    if (!IsOpen()) {
        detail::FillOwnError(error, "SQLExecDirect", "08003", "Connection not open");
        return false;
    }
    // Asked after every addition: kept prepared.
    std::vector<std::vector<OdbcValue>> rows;
    if (!SelectCached("SELECT last_insert_rowid()", {}, rows, error)) {
        return false;
    }
    if (rows.empty() || rows.front().empty()) {
        detail::FillOwnError(error, "SQLFetch", "HY000", "No last inserted row");
        return false;
    }
    rowId = AsInt64(rows.front().front());
    return true;
}

std::string OdbcConnection::DbmsName() const {
    if (!IsOpen()) {
        return {};
    }
    SQLCHAR name[128] = {};
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(m_dbc, SQL_DBMS_NAME, name, sizeof name, &length))) {
        return {};
    }
    return reinterpret_cast<const char*>(name);
}

bool IsSchemaChange(std::string_view sql) {
    const std::string_view word = FirstWord(sql);
    for (const std::string_view change :
         {"CREATE", "ALTER", "DROP", "ATTACH", "DETACH", "VACUUM"}) {
        if (platform::EqualsNoCase(word, change)) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> SplitSqlScript(std::string_view script) {
    std::vector<std::string> statements;
    std::string current;
    // Ends the statement collected so far; blank text between separators adds nothing, so "a;;b"
    // gives two statements.
    auto flush = [&] {
        std::string_view t = platform::TrimBlanks(current);
        if (!t.empty()) {
            statements.emplace_back(t);
        }
        current.clear();
    };
    const std::size_t n = script.size();
    for (std::size_t i = 0; i < n; ++i) {
        char c = script[i];
        if (c == '\'' || c == '"') {
            // A quoted text or name; a doubled quote stands for itself.
            current += c;
            // Copies through the closing quote, so a ';' or "--" inside is plain text. In 'it''s'
            // the second and third quotes are copied together and reading goes on. An unclosed
            // quote runs to the end of the script.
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
            while (i < n && script[i] != '\n') {
                ++i;
            }
            current += '\n';
        } else if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            std::size_t end = script.find("*/", i + 2);
            // end + 1 is the closing '/', which the loop then steps over; an unclosed comment ends
            // the script.
            i = end == std::string_view::npos ? n : end + 1;
            current += ' ';
        } else if (c == ';') {
            flush();
        } else {
            current += c;
        }
    }
    // The last statement needs no closing ';'.
    flush();
    return statements;
}

bool IsSafeConnectionValue(std::string_view value) {
    // A NUL is refused too, because Open passes the string as NUL-terminated and everything after
    // it would be lost. An empty value passes.
    for (char c : value) {
        if (c == ';' || c == '{' || c == '}' || c == '\0') {
            return false;
        }
    }
    return true;
}

std::string QuoteSqlText(std::string_view text) {
    // Doubling each single quote keeps the text one literal, and SplitSqlScript reads it the same
    // way, so a quoted "a;b" does not split a script.
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') {
            out += '\'';
        }
    }
    out += '\'';
    return out;
}

} // namespace platform::odbc
