#pragma once
// One ODBC connection with its own environment (RAII over SQLHENV/SQLHDBC), opened with a
// connection string through SQLDriverConnect. Move-only; closing is idempotent.

#include "platform/odbc/OdbcError.h"
#include "platform/odbc/OdbcValue.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::odbc {

enum class OpenMode {
    ReadWrite,
    // Asks the driver for read-only access and, on SQLite (whose driver ignores that
    // attribute), sets PRAGMA query_only so that every write fails.
    ReadOnly,
};

class OdbcStatement;

class OdbcConnection {
public:
    OdbcConnection();
    ~OdbcConnection();
    OdbcConnection(OdbcConnection&& other) noexcept;
    OdbcConnection& operator=(OdbcConnection&& other) noexcept;
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    // Fails when already open. A FILEDSN key naming a missing file fails with SQLSTATE IM002
    // before the driver manager is asked (it would create an empty file of that name).
    [[nodiscard]] bool Open(const std::string& connectionString, OpenMode mode,
                            OdbcError* error = nullptr);
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_dbc != nullptr; }
    [[nodiscard]] bool IsReadOnly() const { return m_readOnly; }

    // One statement with '?' placeholders bound to params, any result discarded; without
    // parameters it runs by direct execution. A searched UPDATE or DELETE that matches nothing
    // succeeds with rowsAffected 0.
    [[nodiscard]] bool Execute(std::string_view sql, std::span<const OdbcValue> params = {},
                               OdbcError* error = nullptr, int64_t* rowsAffected = nullptr);
    // Statements separated by ';' (quotes and comments respected), run in order; stops at the
    // first failure.
    [[nodiscard]] bool ExecuteScript(std::string_view script, OdbcError* error = nullptr);

    // Execute, and a query's rows, through statements kept prepared by their SQL text, so that
    // a statement run many times is compiled once; every run rebinds the parameters. The rows
    // are fetched whole and the cursor closed before the call returns, so that no lock stays
    // on the database file. ExecuteCached without parameters, or of a schema change, runs as
    // Execute does; SelectCached refuses a schema change. Errors are those of a fresh prepared
    // statement; one that fails is dropped and prepared afresh on its next run. The kept
    // statements go on Close, on a move, and before any schema change (IsSchemaChange) this
    // connection runs; at most kMaxCachedStatements are kept, the least recently used going
    // first. SelectCached also runs an INSERT, UPDATE or DELETE with a RETURNING clause and gives
    // its rows.
    [[nodiscard]] bool ExecuteCached(std::string_view sql, std::span<const OdbcValue> params,
                                     OdbcError* error = nullptr, int64_t* rowsAffected = nullptr);
    [[nodiscard]] bool SelectCached(std::string_view sql, std::span<const OdbcValue> params,
                                    std::vector<std::vector<OdbcValue>>& rows,
                                    OdbcError* error = nullptr);
    [[nodiscard]] std::size_t CachedStatementCount() const;
    void ReleaseCachedStatements();
    // A value no other connection state has had: it changes on Open, Close, a move and every
    // schema change this connection runs (and ReleaseCachedStatements), so that what was checked
    // of the tables under one value holds while it stays.
    [[nodiscard]] std::uint64_t SchemaStamp() const { return m_schemaStamp; }
    static constexpr std::size_t kMaxCachedStatements = 32;

    [[nodiscard]] bool BeginTransaction(OdbcError* error = nullptr);
    [[nodiscard]] bool Commit(OdbcError* error = nullptr);
    [[nodiscard]] bool Rollback(OdbcError* error = nullptr);
    // Between a BeginTransaction that succeeded and its Commit or Rollback: what this
    // connection writes is then held by it alone until that end, so a row it added can be read
    // back by its key without another program coming between.
    [[nodiscard]] bool InTransaction() const { return m_inTransaction; }

    // The catalogue's tables of type 'TABLE' (names up to 256 bytes), without SQLite's own
    // sqlite_sequence. A fetch that fails ends the list.
    [[nodiscard]] bool ListTables(std::vector<std::string>& names, OdbcError* error = nullptr);
    // The key of the row the last INSERT on this connection added (SQLite's rowid).
    [[nodiscard]] bool LastInsertRowId(int64_t& rowId, OdbcError* error = nullptr);

    // SQL_DBMS_NAME ("SQLite"), empty when closed.
    [[nodiscard]] std::string DbmsName() const;

    // The SQLHDBC, for the layer's statements.
    void* NativeHandle() const { return m_dbc; }

private:
    struct StatementCache;

    [[nodiscard]] bool EndTransaction(bool commit, OdbcError* error);
    // The kept statement of that text, prepared first when new; null with the error filled.
    [[nodiscard]] OdbcStatement* CachedStatement(std::string_view sql, OdbcError* error);
    void DropCachedStatement(const OdbcStatement* statement);

    void* m_env = nullptr;
    void* m_dbc = nullptr;
    bool m_readOnly = false;
    bool m_inTransaction = false;
    std::uint64_t m_schemaStamp = 0;
    std::unique_ptr<StatementCache> m_cache;
};

// True for the statements after which kept prepared statements must not be reused: CREATE,
// ALTER, DROP, ATTACH, DETACH, VACUUM (first word, any case, after blanks).
[[nodiscard]] bool IsSchemaChange(std::string_view sql);

// Splits a script into statements at ';' outside quotes and comments; blank ones are dropped.
[[nodiscard]] std::vector<std::string> SplitSqlScript(std::string_view script);

// True when a connection-string value can be passed as it stands: unixODBC has no way to quote
// ';', '{' or '}' inside a value.
[[nodiscard]] bool IsSafeConnectionValue(std::string_view value);

// A text as an SQL literal, for the rare filter that must be spliced: 'it''s'.
[[nodiscard]] std::string QuoteSqlText(std::string_view text);

} // namespace platform::odbc
