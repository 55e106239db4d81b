#pragma once
// A snapshot recordset: the rows of one SELECT fetched into memory at open, so that moving
// first, last, next and previous works on any driver without a scrollable cursor. The
// position runs from before the first row (BOF) to after the last (EOF).

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcError.h"
#include "platform/odbc/OdbcValue.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::odbc {

class OdbcRecordset {
public:
    // Runs the query with its bound values and keeps every row; positioned on the first row
    // (or BOF and EOF together when empty). An open recordset is closed first.
    [[nodiscard]] bool Open(OdbcConnection& connection, std::string_view sql,
                            std::span<const OdbcValue> params = {}, OdbcError* error = nullptr);
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_open; }

    [[nodiscard]] std::size_t RowCount() const { return m_rows.size(); }
    [[nodiscard]] bool IsBOF() const { return m_rows.empty() || m_pos < 0; }
    [[nodiscard]] bool IsEOF() const {
        return m_rows.empty() || m_pos >= static_cast<long>(m_rows.size());
    }
    void MoveFirst() { m_pos = 0; }
    void MoveLast() { m_pos = static_cast<long>(m_rows.size()) - 1; }
    // Past the last row stays at EOF; from BOF goes to the first row.
    void MoveNext();
    // Before the first row stays at BOF; from EOF goes to the last row.
    void MovePrev();

    [[nodiscard]] int ColumnCount() const { return static_cast<int>(m_columnNames.size()); }
    const std::string& ColumnName(int column) const { return m_columnNames[column]; }
    [[nodiscard]] int FindColumn(std::string_view name) const;
    // The current row's value; NULL at BOF/EOF or for a column out of range.
    const OdbcValue& Value(int column) const;

    // baseSelect + " WHERE (filter)" + " ORDER BY sort", each part only when not empty.
    [[nodiscard]] static std::string BuildSelect(std::string_view baseSelect,
                                                 std::string_view filter, std::string_view sort);

private:
    bool m_open = false;
    long m_pos = 0;
    std::vector<std::string> m_columnNames;
    std::vector<std::vector<OdbcValue>> m_rows;
};

} // namespace platform::odbc
