#pragma once
// An updatable recordset over one table, in place of the framework's dynaset: the selected rows
// are fetched at open and the statement closed at once, so that no lock stays on the database
// file between calls; edits, additions and deletions reach the table by its key column through
// bound parameters. The position runs from before the first row (BOF) to after the last (EOF).

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcError.h"
#include "platform/odbc/OdbcValue.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::odbc {

enum class ColumnType {
    Int32,     // long
    Text,      // up to 255 characters
    LongText,  // paths and file names: up to 4,096 bytes
    Timestamp, // a 64-bit time in local time
    Flag,      // yes/no as a 32-bit 0/1
    Float32,   // single
    Int16,     // short: values kept as the 16-bit number they are
    Double,    // double
};

struct TableColumn {
    std::string name;
    ColumnType type = ColumnType::Int32;
};

struct TableDescription {
    std::string table;
    std::vector<TableColumn> columns; // in the table's order
    int keyColumn = 0;                // the counter: assigned by the database, never written
    // The key is the program's own (a table without a counter): it is written by an addition
    // and read back from the buffer, never changed by an edit.
    bool keyWritten = false;
};

enum class StoreResult {
    Stored,
    NoRowStored, // the statement ran but touched no row (row gone, or no code left)
    Failed,      // the database refused it; the error says why
};

inline constexpr std::size_t kTextChars = 255;
inline constexpr std::size_t kLongTextBytes = 4096;

// Local time (seconds since 1970) to and from the database's zone-less timestamps; a zero
// timestamp is time 0.
[[nodiscard]] OdbcTimestamp TimestampFromLocalTime(int64_t time);
[[nodiscard]] int64_t LocalTimeFromTimestamp(const OdbcTimestamp& timestamp);

// The text a column of the type keeps: cut to its limit at a character boundary.
[[nodiscard]] std::string CutText(std::string_view text, ColumnType type);

class OdbcTableRecordset {
public:
    using Row = std::vector<OdbcValue>;

    explicit OdbcTableRecordset(TableDescription description);

    // Selects the columns of the table; filter is an SQL condition with '?' placeholders bound
    // to params, order an ORDER BY list (each empty for none). Positioned on the first row, or
    // BOF and EOF together when empty. An open set is closed first; the connection must outlive
    // the recordset while it is open.
    [[nodiscard]] bool Open(OdbcConnection& connection, std::string_view filter,
                            std::span<const OdbcValue> params, std::string_view order,
                            OdbcError* error = nullptr);
    // Opens with no rows, as Open with the filter "0" does, for an addition. The table and its
    // columns are asked of the database once per connection and schema (SchemaStamp): a table
    // changed since fails at the addition instead.
    [[nodiscard]] bool OpenEmpty(OdbcConnection& connection, OdbcError* error = nullptr);
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_connection != nullptr; }

    // Selections and orders that run in our code over the fetched rows; the set is positioned
    // on its first row afterwards.
    void KeepRows(const std::function<bool(const Row&)>& keep);
    void SortRows(const std::function<bool(const Row&, const Row&)>& before);

    [[nodiscard]] std::size_t RowCount() const { return m_rows.size(); }
    [[nodiscard]] bool IsBOF() const { return m_rows.empty() || m_pos < 0; }
    [[nodiscard]] bool IsEOF() const {
        return m_rows.empty() || m_pos >= static_cast<long>(m_rows.size());
    }
    void MoveFirst();
    void MoveLast();
    // Past the last row stays at EOF; from BOF goes to the first row.
    void MoveNext();
    // Before the first row stays at BOF; from EOF goes to the last row.
    void MovePrev();

    const TableDescription& Description() const { return m_description; }
    // Column index by name (ASCII case-insensitive), -1 when absent.
    [[nodiscard]] int FindColumn(std::string_view name) const;

    // The current row's values (NULL reads 0, an empty text or time 0; also off the rows and
    // on a deleted row).
    [[nodiscard]] const OdbcValue& Value(int column) const;
    [[nodiscard]] int32_t Int32(int column) const;
    [[nodiscard]] std::string Text(int column) const;
    [[nodiscard]] int64_t Time(int column) const;
    [[nodiscard]] int32_t Flag(int column) const;
    [[nodiscard]] float Float32(int column) const;
    [[nodiscard]] int16_t Int16(int column) const;
    [[nodiscard]] double Double(int column) const;
    [[nodiscard]] bool IsDeleted() const { return m_deletedCurrent; }

    // Edit buffer: Edit copies the current row, AddNew starts with NULLs, AddNewWithNextCode
    // also lets the inserting statement itself give codeColumn one more than the table's
    // highest code (at least 1), so that two programs never hand out one code twice.
    [[nodiscard]] bool Edit();
    void AddNew();
    void AddNewWithNextCode(int codeColumn);
    void CancelUpdate() { m_mode = Mode::None; }
    // Setters on the edit buffer; texts are cut to their column's limit. The key column and
    // an assigned code are not written.
    void SetValue(int column, OdbcValue value);
    void SetInt32(int column, int32_t value) { SetValue(column, int64_t{value}); }
    void SetText(int column, std::string_view text);
    void SetTime(int column, int64_t time) { SetValue(column, TimestampFromLocalTime(time)); }
    void SetFlag(int column, int32_t flag) { SetValue(column, int64_t{flag != 0 ? 1 : 0}); }
    void SetFloat32(int column, float value) { SetValue(column, value); }
    void SetInt16(int column, int16_t value) { SetValue(column, int64_t{value}); }
    void SetDouble(int column, double value) { SetValue(column, value); }

    // Stores the edit buffer: UPDATE ... WHERE key = ? for an edit (touching no row, because
    // another program deleted it, is NoRowStored), an INSERT for an addition, which returns the
    // key and code it gave in the same statement; inside the connection's transaction, where
    // nobody else can come between, the added row is read back by its row id instead, which
    // spares SQLite the result table a RETURNING clause builds on every run. The edit mode ends
    // either way. An added row is seen by the next open, not by the set already open.
    [[nodiscard]] StoreResult Update(OdbcError* error = nullptr);
    // After a stored addition: its key, and the code the statement assigned.
    [[nodiscard]] int64_t LastAddedKey() const { return m_lastAddedKey; }
    [[nodiscard]] int64_t LastAddedCode() const { return m_lastAddedCode; }

    // Ends the addition being edited without storing it and gives its buffer, for
    // StoreAdditions.
    [[nodiscard]] Row TakeAddition();
    // Stores additions taken after AddNewWithNextCode(codeColumn), in their order, as that many
    // Updates one after the other store them: each gets the next key and one more than the
    // highest code, and none from the first that finds no code left. A few statements of many
    // rows each do it, which costs SQLite and the driver far less than a statement a row.
    // stored counts the rows the table took (those before a failed statement stay). Needs an
    // open set of a table whose key the database gives.
    [[nodiscard]] StoreResult StoreAdditions(int codeColumn, std::span<const Row> rows,
                                             std::size_t& stored, OdbcError* error = nullptr);

    // Removes the current row by key; it counts as deleted until the next move.
    [[nodiscard]] bool Delete(OdbcError* error = nullptr);

private:
    enum class Mode { None, Edit, Add, AddWithCode };

    [[nodiscard]] std::string SelectList() const;
    [[nodiscard]] StoreResult StoreEdit(OdbcError* error);
    [[nodiscard]] StoreResult StoreAdd(OdbcError* error);
    // The addition's statement (its parameters: the buffer's columns in order, less the key when
    // the table gives it and the code when the statement does) and those parameters.
    [[nodiscard]] std::string AddStatement(bool withCode, bool guardByConflict,
                                           bool returning) const;
    // The key and code of the row the last addition on the connection stored; no row when it
    // stored none.
    [[nodiscard]] const std::string& AddedRowStatement(bool withCode);
    [[nodiscard]] std::vector<OdbcValue> AddParameters(bool withCode) const;
    // AddStatement, built again only when the code column or the guard changes.
    [[nodiscard]] const std::string& CachedAddStatement(bool withCode, bool returning);
    [[nodiscard]] bool RunAdd(bool withCode, bool returning, std::span<const OdbcValue> params,
                              std::vector<Row>& rows, OdbcError* error);
    // The statement adding count rows (StoreAdditions), its parameters the rows' in order.
    [[nodiscard]] std::string AddRowsStatement(int codeColumn, std::size_t count) const;
    // One statement of StoreAdditions: the rows it stored in stored.
    [[nodiscard]] bool StoreRows(int codeColumn, std::span<const Row> rows, std::size_t& stored,
                                 OdbcError* error);
    // Drops a row deleted in place before the position moves.
    void DropDeleted();

    TableDescription m_description;
    OdbcConnection* m_connection = nullptr;
    std::vector<Row> m_rows;
    long m_pos = 0;
    bool m_deletedCurrent = false;
    Mode m_mode = Mode::None;
    int m_codeColumn = -1;
    Row m_buffer;
    int64_t m_lastAddedKey = 0;
    int64_t m_lastAddedCode = 0;
    // False once the database refused the addition whose "no code left" is told by a conflict
    // on the key (a table whose key is no primary key): the row is then selected from the
    // table it goes into, which SQLite first copies aside.
    bool m_conflictGuard = true;
    std::string m_addStatement;
    int m_addStatementCode = -1;
    bool m_addStatementGuard = true;
    bool m_addStatementReturning = true;
    std::string m_addedRowStatement;
    bool m_addedRowWithCode = false;
    // The connection and schema under which the table was last found with all its columns.
    const OdbcConnection* m_checkedConnection = nullptr;
    std::uint64_t m_checkedStamp = 0;
};

} // namespace platform::odbc
