/*
 * Runs one query through a temporary OdbcStatement and copies its whole result into memory, after
 * which the connection is no longer needed. Moving only changes m_pos, which runs from -1 (BOF) to
 * the row count (EOF), and Value reads the row at that position. Open must succeed before there
 * are rows to read.
 */
#include "platform/odbc/OdbcRecordset.h"

#include "platform/odbc/OdbcStatement.h"

#include <cctype>

namespace platform::odbc {

namespace {
const OdbcValue kNull{};
}

bool OdbcRecordset::Open(OdbcConnection& connection, std::string_view sql,
                         std::span<const OdbcValue> params, OdbcError* error) {
    Close();
    OdbcStatement statement(connection);
    if (params.empty()) {
        if (!statement.ExecuteDirect(sql, error)) {
            return false;
        }
    } else if (!statement.Prepare(sql, error) || !statement.Execute(params, error)) {
        return false;
    }
    // Collected in a local vector, so an error halfway through leaves the recordset closed and
    // empty, as Close() left it.
    std::vector<std::vector<OdbcValue>> rows;
    for (;;) {
        bool hasRow = false;
        if (!statement.Fetch(hasRow, error)) {
            return false;
        }
        if (!hasRow) {
            break;
        }
        // A copy, because the next Fetch clears the statement's row.
        rows.push_back(statement.Row());
    }
    m_columnNames.clear();
    for (int c = 0; c < statement.ColumnCount(); ++c) {
        m_columnNames.push_back(statement.ColumnName(c));
    }
    m_rows = std::move(rows);
    m_pos = 0;
    m_open = true;
    return true;
}

void OdbcRecordset::Close() {
    m_open = false;
    m_pos = 0;
    m_rows.clear();
    m_columnNames.clear();
}

void OdbcRecordset::MoveNext() {
    // With 3 rows the position goes 0, 1, 2, 3 and stays at 3; from -1 it goes to 0.
    if (m_pos < static_cast<long>(m_rows.size())) {
        ++m_pos;
    }
}

void OdbcRecordset::MovePrev() {
    if (m_pos >= 0) {
        --m_pos;
    }
}

int OdbcRecordset::FindColumn(std::string_view name) const {
    for (std::size_t i = 0; i < m_columnNames.size(); ++i) {
        const std::string& n = m_columnNames[i];
        if (n.size() != name.size()) {
            continue;
        }
        bool same = true;
        for (std::size_t k = 0; k < n.size() && same; ++k) {
            // toupper needs a value in unsigned char range; a plain negative char would be
            // undefined behaviour.
            same = std::toupper(static_cast<unsigned char>(n[k])) ==
                   std::toupper(static_cast<unsigned char>(name[k]));
        }
        if (same) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const OdbcValue& OdbcRecordset::Value(int column) const {
    // An empty recordset is both BOF and EOF, so past this test m_pos is a valid row index.
    if (IsBOF() || IsEOF() || column < 0) {
        return kNull;
    }
    const auto& row = m_rows[static_cast<std::size_t>(m_pos)];
    if (static_cast<std::size_t>(column) >= row.size()) {
        return kNull;
    }
    return row[static_cast<std::size_t>(column)];
}

// The base must not already carry a WHERE or ORDER BY: ("SELECT * FROM t", "a=?", "b") gives
// "SELECT * FROM t WHERE (a=?) ORDER BY b", whose '?' is then bound from Open's params.
std::string OdbcRecordset::BuildSelect(std::string_view baseSelect, std::string_view filter,
                                       std::string_view sort) {
    std::string sql(baseSelect);
    if (!filter.empty()) {
        sql += " WHERE (";
        sql += filter;
        sql += ')';
    }
    if (!sort.empty()) {
        sql += " ORDER BY ";
        sql += sort;
    }
    return sql;
}

} // namespace platform::odbc
