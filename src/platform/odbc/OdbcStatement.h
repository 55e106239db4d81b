#pragma once
// A prepared statement on an open connection (RAII over SQLHSTMT): '?' parameters bound by
// value, rows fetched one at a time with every column read into an OdbcValue.

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcError.h"
#include "platform/odbc/OdbcValue.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::odbc {

class OdbcStatement {
public:
    // The connection must outlive the statement.
    explicit OdbcStatement(OdbcConnection& connection) : m_connection(&connection) {}
    ~OdbcStatement();
    OdbcStatement(const OdbcStatement&) = delete;
    OdbcStatement& operator=(const OdbcStatement&) = delete;

    [[nodiscard]] bool Prepare(std::string_view sql, OdbcError* error = nullptr);
    // Binds the values to the placeholders in order (NULL for monostate) and executes; a
    // previous result is closed first. Values are copied: the span may go away afterwards.
    [[nodiscard]] bool Execute(std::span<const OdbcValue> params = {}, OdbcError* error = nullptr);
    // Runs a statement without parameters at once (no prepare). Compile errors of the SQL are
    // reported here, by this driver only when it runs.
    [[nodiscard]] bool ExecuteDirect(std::string_view sql, OdbcError* error = nullptr);
    // Next row into the column values; hasRow false at the end. False only on an error.
    [[nodiscard]] bool Fetch(bool& hasRow, OdbcError* error = nullptr);
    void CloseCursor();

    [[nodiscard]] int ColumnCount() const { return static_cast<int>(m_columns.size()); }
    const std::string& ColumnName(int column) const { return m_columns[column].name; }
    // Column index by name (ASCII case-insensitive, as SQL names are), -1 when absent.
    [[nodiscard]] int FindColumn(std::string_view name) const;
    // The fetched row's value; NULL for a column index out of range.
    const OdbcValue& Value(int column) const;
    const std::vector<OdbcValue>& Row() const { return m_row; }
    // 0 after a statement that answered SQL_NO_DATA (nothing matched).
    [[nodiscard]] int64_t RowsAffected() const;

private:
    enum class ColumnKind { Integer, Real, Text, Timestamp };
    // Room for one SQL_TIMESTAMP_STRUCT (16 bytes), without the ODBC header here.
    struct TimestampBuffer {
        alignas(8) unsigned char bytes[16];
        void* Data() { return bytes; }
    };
    struct Column {
        std::string name;
        ColumnKind kind = ColumnKind::Text;
    };

    // Replaces the statement handle by a fresh one on the open connection; step names the
    // call that a closed connection fails.
    [[nodiscard]] bool AllocateHandle(const char* step, OdbcError* error);
    [[nodiscard]] bool DescribeColumns(OdbcError* error);
    [[nodiscard]] bool ReadColumn(int column, OdbcValue& out, OdbcError* error);

    // How one parameter is bound to the driver (the C and SQL types, column size, buffer and
    // its length, as SQLBindParameter takes them), so that a run whose parameter is bound alike
    // only writes its buffer: the driver reads bound buffers at every execution.
    struct BoundParameter {
        short cType = 0;
        short sqlType = 0;
        unsigned long columnSize = 0;
        const void* buffer = nullptr;
        long bufferLength = 0;
        friend bool operator==(const BoundParameter&, const BoundParameter&) = default;
    };
    [[nodiscard]] bool BindParameters(std::span<const OdbcValue> params, OdbcError* error);
    // The binding of parameter i for the value now in its buffer.
    [[nodiscard]] BoundParameter BindingOf(std::size_t i);

    OdbcConnection* m_connection;
    void* m_stmt = nullptr;
    std::vector<Column> m_columns;
    std::vector<OdbcValue> m_row;
    // Parameter buffers, alive while bound: each keeps its place from run to run (a text its
    // storage while it fits), and is bound again only when its binding changes.
    std::vector<OdbcValue> m_params;
    std::vector<long> m_indicators;
    std::vector<TimestampBuffer> m_timestamps;
    std::vector<BoundParameter> m_bound;
    // The cursor was closed since the last run (SQL_CLOSE would do nothing).
    bool m_closed = true;
    bool m_noData = false;
};

} // namespace platform::odbc
