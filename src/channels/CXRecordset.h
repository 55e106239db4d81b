#pragma once
// Base of the sensors database's recordsets: a stored SELECT opened with a filter (with '?'
// placeholders and their values) and a sort, its rows held in memory, and the moves and
// result codes of the keyed Get operations of the derived recordsets.

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcRecordset.h"
#include "platform/odbc/OdbcValue.h"

#include <span>
#include <string>
#include <vector>

class CXRecordset {
public:
    // Get operations.
    static constexpr int kGetCurrent = -1;
    static constexpr int kGetFirst = -2;
    static constexpr int kGetLast = -3;
    static constexpr int kGetNext = -4;
    static constexpr int kGetByKey = -5;
    static constexpr int kGetPrevious = -13;
    static constexpr int kGetQuery = 0;

    // The connection is not owned and must outlive the recordset.
    CXRecordset(platform::odbc::OdbcConnection* connection, std::string selectSql);
    virtual ~CXRecordset() = default;
    CXRecordset(const CXRecordset&) = delete;
    CXRecordset& operator=(const CXRecordset&) = delete;

    // Opens with the stored SELECT, the current filter (and its values) and sort.
    [[nodiscard]] bool OpenDynaset();
    void Close();
    bool IsOpen() const { return m_rows.IsOpen(); }
    bool IsBOF() const { return m_rows.IsBOF(); }
    bool IsEOF() const { return m_rows.IsEOF(); }
    std::size_t GetRecordCount() const { return m_rows.RowCount(); }
    void MoveFirst() { m_rows.MoveFirst(); }
    void MoveLast() { m_rows.MoveLast(); }
    void MoveNext() { m_rows.MoveNext(); }
    void MovePrev() { m_rows.MovePrev(); }

    const std::string& GetSQL() const { return m_sql; }
    // The failure of the last open.
    const platform::odbc::OdbcError& GetLastError() const { return m_lastError; }

    std::string m_strFilter;
    std::vector<platform::odbc::OdbcValue> m_filterValues;
    std::string m_strSort;

protected:
    // Set-up and move of Get after the record was checked and the map missed: returns 1 when
    // a row is current (the caller copies it), 0 at either end or on an empty result, -1 for
    // an unknown operation or a query without filter, -2 when the recordset cannot be opened.
    [[nodiscard]] int PositionForGet(int operation, const char* filter, const char* sort,
                                     std::span<const platform::odbc::OdbcValue> values,
                                     const char* keyClause,
                                     std::vector<platform::odbc::OdbcValue> keyValues);

    // kGetByKey answered from a loaded map: true with the row copied into record; false sends
    // the caller to the query.
    template <typename Map, typename Row>
    [[nodiscard]] static bool GetFromMap(const Map& map, int operation,
                                         const typename Map::key_type& key, Row& record) {
        if (operation != kGetByKey || map.empty()) {
            return false;
        }
        const auto it = map.find(key);
        if (it == map.end()) {
            return false;
        }
        record = it->second;
        return true;
    }

    // Opens with no filter and walks every row, calling addRow on each (the map loaders).
    template <typename AddRow> [[nodiscard]] bool LoadAllRows(AddRow addRow) {
        Close();
        m_strFilter.clear();
        m_filterValues.clear();
        if (!OpenDynaset()) {
            return false;
        }
        if (!IsBOF() || !IsEOF()) {
            for (MoveFirst(); !IsEOF(); MoveNext()) {
                addRow();
            }
        }
        return true;
    }

    // Current row's column values (NULL when not on a row).
    const platform::odbc::OdbcValue& Column(int index) const { return m_rows.Value(index); }
    int FindColumn(std::string_view name) const { return m_rows.FindColumn(name); }

private:
    platform::odbc::OdbcConnection* m_connection;
    std::string m_sql;
    platform::odbc::OdbcRecordset m_rows;
    platform::odbc::OdbcError m_lastError;
};
