/*
 * Turns a Get request into a filter, a sort and a move over the opened rows. PositionForGet first
 * settles the query state, closing the rows when a new query is needed, then opens if closed and
 * moves. The public filter, value and sort members are read only when OpenDynaset really opens, so
 * a change to them has no effect until Close.
 */
#include "channels/CXRecordset.h"

#include "platform/odbc/RecordMove.h"

#include <utility>

CXRecordset::CXRecordset(platform::odbc::OdbcConnection* connection, std::string selectSql)
    : m_connection(connection), m_sql(std::move(selectSql)) {}

bool CXRecordset::OpenDynaset() {
    if (IsOpen()) {
        return true;
    }
    if (!m_connection || !m_connection->IsOpen()) {
        m_lastError = {};
        m_lastError.returnCode = -1;
        m_lastError.sqlState = "08003";
        m_lastError.message = "Connection not open";
        return false;
    }
    const std::string sql =
        platform::odbc::OdbcRecordset::BuildSelect(m_sql, m_strFilter, m_strSort);
    return m_rows.Open(*m_connection, sql, m_filterValues, &m_lastError);
}

void CXRecordset::Close() {
    m_rows.Close();
}

int CXRecordset::PositionForGet(int operation, const char* filter, const char* sort,
                                std::span<const platform::odbc::OdbcValue> values,
                                const char* keyClause,
                                std::vector<platform::odbc::OdbcValue> keyValues) {
    const std::string sortText = sort ? sort : "";
    switch (operation) {
    case kGetByKey:
        Close();
        // keyClause must not be null for this operation; the other operations ignore it.
        m_strFilter = keyClause;
        m_filterValues = std::move(keyValues);
        m_strSort = sortText;
        break;
    case kGetQuery:
        // Tested before Close, so a query refused for lack of a filter leaves the open rows and
        // the current filter as they were.
        if (!filter) {
            return -1;
        }
        Close();
        m_strFilter = filter;
        m_filterValues.assign(values.begin(), values.end());
        m_strSort = sortText;
        break;
    case kGetFirst:
    case kGetLast:
        Close();
        m_strFilter.clear();
        m_filterValues.clear();
        m_strSort = sortText;
        break;
    case kGetNext:
    case kGetPrevious:
    case kGetCurrent:
        // On an open recordset these keep the running query and ignore the sort passed in; a
        // closed one is opened over all rows.
        if (!IsOpen()) {
            m_strFilter.clear();
            m_filterValues.clear();
            m_strSort = sortText;
        }
        break;
    default:
        return -1;
    }
    if (!IsOpen() && !OpenDynaset()) {
        return -2;
    }

    platform::odbc::RecordMove move = platform::odbc::RecordMove::None;
    switch (operation) {
    case kGetQuery:
    case kGetByKey:
    case kGetFirst:
        move = platform::odbc::RecordMove::First;
        break;
    case kGetNext:
        move = platform::odbc::RecordMove::Next;
        break;
    case kGetLast:
        move = platform::odbc::RecordMove::Last;
        break;
    case kGetPrevious:
        move = platform::odbc::RecordMove::Previous;
        break;
    // kGetCurrent keeps RecordMove::None.
    default:
        break;
    }
    return platform::odbc::MoveForRequest(*this, move) ? 1 : 0;
}
