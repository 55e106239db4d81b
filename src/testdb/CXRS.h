#pragma once
// Base of the tests database's recordsets: an updatable recordset bound to one table, opened
// with a filter of bound values and kept open between calls so that a walk continues where the
// last call left it, with the moves of the request codes and the last database error.

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcError.h"
#include "platform/odbc/OdbcTableRecordset.h"
#include "platform/odbc/RecordMove.h"
#include "testdb/IRSDb.h"
#include "testdb/XRSCodes.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CXRS : public IXRS {
public:
    // The connection is not owned and must outlive the recordset.
    CXRS(platform::odbc::OdbcConnection* connection, platform::odbc::TableDescription table);
    CXRS(const CXRS&) = delete;
    CXRS& operator=(const CXRS&) = delete;

    // Opens with the table's columns and the current filter, in the counter's order, then
    // applies the in-code selection and sort when set.
    [[nodiscard]] bool OpenQuery();
    void CloseIfOpen();
    [[nodiscard]] bool IsOpen() const { return m_set.IsOpen(); }
    // 1 moved, 0 not.
    [[nodiscard]] int MoveFirstIfAny();
    [[nodiscard]] int MoveNextIfAny();
    [[nodiscard]] int MoveLastIfAny();
    [[nodiscard]] bool IsEmpty() const { return m_set.IsBOF() && m_set.IsEOF(); }
    // Stores the record being edited or added; true on success.
    [[nodiscard]] bool UpdateRecord();

    [[nodiscard]] const platform::odbc::OdbcError& LastError() const { return m_lastError; }
    const platform::odbc::TableDescription& Table() const { return m_set.Description(); }

protected:
    // What a request selects before it moves.
    struct SSelection {
        bool reopen = false; // false: keep the open set, all rows when closed
        std::string filter;
        std::vector<platform::odbc::OdbcValue> values;
        std::function<bool(const platform::odbc::OdbcTableRecordset::Row&)> keep;
    };

    // Sets the selection as asked (reopening, or keeping the open set), opens when closed and
    // moves: 1 a row is current, 0 none, -2 the set could not be opened.
    [[nodiscard]] int Select(SSelection selection, platform::odbc::RecordMove move);
    // The walks every table answers alike (current, next, previous, first, last): sets the
    // move, and a reopen for first and last; false for any other request.
    static bool WalkRequest(XRSRequest request, SSelection& selection,
                            platform::odbc::RecordMove& move);
    // A selection of the rows whose column equals the value.
    [[nodiscard]] static SSelection Equal(std::string_view column, platform::odbc::OdbcValue value);
    // The code restriction of request 0 over the given code columns; false when refused.
    [[nodiscard]] static bool Restriction(const char* text,
                                          std::span<const std::string_view> codeColumns,
                                          SSelection& selection);
    // Rows ordered by this column (-1: the counter's order) at the next open.
    void SetSortColumn(int column) { m_sortColumn = column; }

    // Update and Delete by code: the set reopened on the code column, then closed.
    [[nodiscard]] int UpdateByCode(int codeColumn, int32_t code, int reopen,
                                   const std::function<void()>& copyFields);
    [[nodiscard]] int DeleteByCode(int codeColumn, const int32_t* code);
    // Adds a row whose code the inserting statement assigns: 1 stored, 0 not (no code left, or
    // the database refused), -2 the set could not be opened.
    [[nodiscard]] int InsertWithNextCode(int codeColumn, const std::function<void()>& copyFields,
                                         int64_t* newCode = nullptr);
    // Adds count rows in order, as InsertWithNextCode one after the other would, in a few
    // statements; copyFields(i) writes row i. stored: the rows the table took, the first ones.
    // 1 all stored, 0 not all (no code left, or the database refused), -2 not opened.
    [[nodiscard]] int InsertManyWithNextCode(int codeColumn, std::size_t count,
                                             const std::function<void(std::size_t)>& copyFields,
                                             std::size_t& stored);

    platform::odbc::OdbcTableRecordset m_set;
    platform::odbc::OdbcError m_lastError;

private:
    void SortRows();
    // Closes the set, forgets the selection and opens the table empty for additions; false with
    // the error kept when the connection or the table cannot be opened.
    [[nodiscard]] bool OpenForAdditions();

    platform::odbc::OdbcConnection* m_connection;
    std::string m_filter;
    std::vector<platform::odbc::OdbcValue> m_filterValues;
    std::function<bool(const platform::odbc::OdbcTableRecordset::Row&)> m_keep;
    int m_sortColumn = -1;
};
