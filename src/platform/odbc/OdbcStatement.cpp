/*
 * Runs SQL on one ODBC statement handle and turns parameters and result columns into OdbcValue and
 * back. Prepare followed by Execute, or ExecuteDirect alone, ends in DescribeColumns, which sorts
 * the columns into four kinds; Fetch then reads each row through ReadColumn according to those
 * kinds. A prepared statement can be executed again and again, and m_bound remembers what the
 * driver already holds so that only changed bindings are sent. A fresh handle from AllocateHandle
 * drops columns, row and bindings together. Each failure returns false with the error filled when
 * one was given.
 */
#include "platform/odbc/OdbcStatement.h"

#include "platform/TextEncoding.h"
#include "platform/odbc/OdbcDiagnostics.h"

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <type_traits>

namespace platform::odbc {

// The header avoids the ODBC types, yet the address of a long in m_indicators is passed where the
// driver expects an SQLLEN; a platform where the two differ must fail to compile here.
static_assert(std::is_same_v<SQLLEN, long>, "parameter indicators are kept as long");
static_assert(std::is_same_v<SQLULEN, unsigned long> && std::is_same_v<SQLSMALLINT, short>,
              "parameter bindings are kept in plain types");
// BindingOf writes an SQL_TIMESTAMP_STRUCT straight into a TimestampBuffer, so size and alignment
// must both fit.
static_assert(sizeof(SQL_TIMESTAMP_STRUCT) <= 16 && alignof(SQL_TIMESTAMP_STRUCT) <= 8,
              "timestamp parameters fit their buffers");

namespace {

const OdbcValue kNull{};

// A value the driver cannot convert to the asked number type (text in a number column).
bool IsConversionFailure(SQLHSTMT stmt) {
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (!SQL_SUCCEEDED(
            SQLGetDiagRec(SQL_HANDLE_STMT, stmt, 1, state, &native, nullptr, 0, &length))) {
        return false;
    }
    // SQLSTATE class 22 is the standard's data exception class, so all its subclasses match.
    // Reading the record does not remove it, and FillError can still report it when the answer is
    // false.
    return state[0] == '2' && state[1] == '2';
}

// One number column of the current row as T (cType), kept as Stored; a value the driver cannot
// convert reads as NULL.
template <typename T, typename Stored>
bool ReadNumber(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT cType, OdbcValue& out,
                OdbcError* error) {
    T value = 0;
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLGetData(stmt, number, cType, &value, 0, &indicator);
    if (!SQL_SUCCEEDED(rc)) {
        // out is left untouched here and for a NULL column; ReadColumn has already set it to NULL,
        // so one unreadable value does not fail the whole row.
        if (IsConversionFailure(stmt)) {
            return true;
        }
        detail::FillError(error, rc, SQL_HANDLE_STMT, stmt, "SQLGetData");
        return false;
    }
    if (indicator != SQL_NULL_DATA) {
        out = static_cast<Stored>(value);
    }
    return true;
}

// A date column; a stored text that is no date reads as NULL.
bool ReadTimestamp(SQLHSTMT stmt, SQLUSMALLINT number, OdbcValue& out, OdbcError* error) {
    SQL_TIMESTAMP_STRUCT ts{};
    SQLLEN indicator = 0;
    SQLRETURN rc = SQLGetData(stmt, number, SQL_C_TYPE_TIMESTAMP, &ts, sizeof ts, &indicator);
    if (!SQL_SUCCEEDED(rc)) {
        if (IsConversionFailure(stmt)) {
            return true;
        }
        detail::FillError(error, rc, SQL_HANDLE_STMT, stmt, "SQLGetData");
        return false;
    }
    // A date of year, month and day 0 counts as no date. Fractions of a second are not carried
    // over into OdbcTimestamp.
    if (indicator == SQL_NULL_DATA || (ts.year == 0 && ts.month == 0 && ts.day == 0)) {
        return true;
    }
    out = OdbcTimestamp{ts.year, ts.month, ts.day, ts.hour, ts.minute, ts.second};
    return true;
}

} // namespace

OdbcStatement::~OdbcStatement() {
    if (m_stmt) {
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
    }
}

bool OdbcStatement::AllocateHandle(const char* step, OdbcError* error) {
    // Checked before anything is released: on a closed connection the old handle and its state
    // stay as they were.
    if (!m_connection->IsOpen()) {
        detail::FillOwnError(error, step, "08003", "Connection not open");
        return false;
    }
    if (m_stmt) {
        SQLFreeHandle(SQL_HANDLE_STMT, m_stmt);
        // Nulled at once, because the steps below can still fail and the destructor would
        // otherwise free the same handle twice.
        m_stmt = nullptr;
    }
    m_columns.clear();
    m_row.clear();
    m_params.clear();
    // A new handle has no bindings. If the old records stayed, BindParameters could find them
    // equal and skip SQLBindParameter.
    m_bound.clear();
    m_closed = true;
    if (detail::InjectedFailure("SQLAllocHandle", error)) {
        return false;
    }
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, m_connection->NativeHandle(), &stmt);
    if (!SQL_SUCCEEDED(rc)) {
        // There is no statement handle to ask yet, so the diagnostic comes from the connection
        // handle.
        detail::FillError(error, rc, SQL_HANDLE_DBC, m_connection->NativeHandle(),
                          "SQLAllocHandle");
        return false;
    }
    m_stmt = stmt;
    return true;
}

bool OdbcStatement::Prepare(std::string_view sql, OdbcError* error) {
    if (IsSchemaChange(sql)) {
        m_connection->ReleaseCachedStatements();
    }
    if (!AllocateHandle("SQLPrepare", error)) {
        return false;
    }
    if (detail::InjectedFailure("SQLPrepare", error)) {
        return false;
    }
    // The ODBC call takes a non-const pointer, hence the copy. The length is passed along, so the
    // view need not end in a NUL.
    std::string text(sql);
    const SQLRETURN rc = SQLPrepare(m_stmt, reinterpret_cast<SQLCHAR*>(text.data()),
                                    static_cast<SQLINTEGER>(text.size()));
    if (!SQL_SUCCEEDED(rc)) {
        detail::FillError(error, rc, SQL_HANDLE_STMT, m_stmt, "SQLPrepare");
        return false;
    }
    return true;
}

// Prepares the indicator and, for a date, the converted struct, then describes the binding without
// calling the driver. The pointers lead into m_params and m_timestamps, so they hold only while
// those vectors keep their storage.
OdbcStatement::BoundParameter OdbcStatement::BindingOf(std::size_t i) {
    OdbcValue& p = m_params[i];
    m_indicators[i] = 0;
    if (auto* t = std::get_if<OdbcTimestamp>(&p)) {
        auto* ts = static_cast<SQL_TIMESTAMP_STRUCT*>(m_timestamps[i].Data());
        ts->year = static_cast<SQLSMALLINT>(t->year);
        ts->month = static_cast<SQLUSMALLINT>(t->month);
        ts->day = static_cast<SQLUSMALLINT>(t->day);
        ts->hour = static_cast<SQLUSMALLINT>(t->hour);
        ts->minute = static_cast<SQLUSMALLINT>(t->minute);
        ts->second = static_cast<SQLUSMALLINT>(t->second);
        ts->fraction = 0;
        // 19 is the length of "yyyy-mm-dd hh:mm:ss", matching the zero fraction above.
        return {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 19, ts, 0};
    }
    if (auto* f = std::get_if<float>(&p)) {
        return {SQL_C_FLOAT, SQL_REAL, 0, f, 0};
    }
    if (auto* v = std::get_if<int64_t>(&p)) {
        return {SQL_C_SBIGINT, SQL_BIGINT, 0, v, 0};
    }
    if (auto* d = std::get_if<double>(&p)) {
        return {SQL_C_DOUBLE, SQL_DOUBLE, 0, d, 0};
    }
    if (auto* s = std::get_if<std::string>(&p)) {
        m_indicators[i] = static_cast<SQLLEN>(s->size());
        // The size is part of the binding, so going from "abc" to "abcd" changes it from 3 to 4
        // and the text is bound again even in the same storage. An empty text gets column size 1
        // but indicator 0, which keeps it apart from NULL.
        return {SQL_C_CHAR, SQL_VARCHAR, s->empty() ? 1 : s->size(), s->data(),
                static_cast<SQLLEN>(s->size())};
    }
    // What is left is the empty value: the indicator alone tells the driver NULL, and no buffer is
    // needed.
    m_indicators[i] = SQL_NULL_DATA;
    return {SQL_C_CHAR, SQL_VARCHAR, 1, nullptr, 0};
}

bool OdbcStatement::BindParameters(std::span<const OdbcValue> params, OdbcError* error) {
    const std::size_t count = params.size();
    // A changed count resizes the vectors and may move their buffers, so the driver's old pointers
    // are dropped first.
    if (count != m_params.size() || count != m_bound.size()) {
        SQLFreeStmt(m_stmt, SQL_RESET_PARAMS);
        // Copied first, bound after: the buffers must not move while bound.
        m_params.assign(params.begin(), params.end());
        m_indicators.assign(count, 0);
        m_timestamps.assign(count, {});
        m_bound.assign(count, {});
    } else {
        // In place: a value of the same kind keeps its buffer, a text its storage while it fits.
        std::copy(params.begin(), params.end(), m_params.begin());
    }
    for (std::size_t i = 0; i < count; ++i) {
        const BoundParameter binding = BindingOf(i);
        // Equal bindings need no call: the new value is already in the buffer the driver reads.
        // Two runs with the integers 5 and then 7 bind once; an integer followed by a double
        // differs in C type and binds again.
        if (binding == m_bound[i]) {
            continue;
        }
        // Forgotten before the call, so that after a failed bind the next run tries again instead
        // of trusting the old record.
        m_bound[i] = {};
        const SQLRETURN rc = SQLBindParameter(
            m_stmt, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, binding.cType,
            binding.sqlType, binding.columnSize, 0, const_cast<void*>(binding.buffer),
            binding.bufferLength, &m_indicators[i]);
        if (!SQL_SUCCEEDED(rc)) {
            detail::FillError(error, rc, SQL_HANDLE_STMT, m_stmt, "SQLBindParameter");
            return false;
        }
        m_bound[i] = binding;
    }
    return true;
}

bool OdbcStatement::Execute(std::span<const OdbcValue> params, OdbcError* error) {
    if (!m_stmt) {
        detail::FillOwnError(error, "SQLExecute", "HY010", "Statement not prepared");
        return false;
    }
    // A statement with an open cursor cannot be executed again. SQL_CLOSE ends only the cursor;
    // the prepared SQL and the bindings stay.
    if (!m_closed) {
        SQLFreeStmt(m_stmt, SQL_CLOSE);
        m_closed = true;
    }
    m_columns.clear();
    m_row.clear();
    if (!BindParameters(params, error)) {
        return false;
    }
    if (detail::InjectedFailure("SQLExecute", error)) {
        return false;
    }
    // Set before the call, so that even a failed run is closed before the next one.
    m_closed = false;
    SQLRETURN rc = SQLExecute(m_stmt);
    // SQL_NO_DATA is outside SQL_SUCCEEDED but is no error here: an UPDATE or DELETE may have
    // matched no row. m_noData keeps that answer for RowsAffected.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        detail::FillError(error, rc, SQL_HANDLE_STMT, m_stmt, "SQLExecute");
        return false;
    }
    m_noData = rc == SQL_NO_DATA;
    return DescribeColumns(error);
}

bool OdbcStatement::ExecuteDirect(std::string_view sql, OdbcError* error) {
    if (IsSchemaChange(sql)) {
        m_connection->ReleaseCachedStatements();
    }
    m_params.clear();
    // Each direct run takes a fresh handle, so a statement prepared earlier on this object is gone
    // afterwards.
    if (!AllocateHandle("SQLExecDirect", error)) {
        return false;
    }
    // The seam names every execution "SQLExecute", prepared or direct.
    if (detail::InjectedFailure("SQLExecute", error)) {
        return false;
    }
    std::string text(sql);
    m_closed = false;
    const SQLRETURN rc = SQLExecDirect(m_stmt, reinterpret_cast<SQLCHAR*>(text.data()),
                                       static_cast<SQLINTEGER>(text.size()));
    // Read at once: any further call on the handle replaces the driver's diagnostic.
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) {
        detail::FillError(error, rc, SQL_HANDLE_STMT, m_stmt, "SQLExecDirect");
        return false;
    }
    m_noData = rc == SQL_NO_DATA;
    return DescribeColumns(error);
}

bool OdbcStatement::DescribeColumns(OdbcError* error) {
    SQLSMALLINT count = 0;
    // A count of 0 is normal for statements without a result set; Fetch then reports no rows.
    if (!SQL_SUCCEEDED(SQLNumResultCols(m_stmt, &count))) {
        count = 0;
    }
    m_columns.resize(static_cast<std::size_t>(count));
    for (SQLSMALLINT c = 0; c < count; ++c) {
        SQLCHAR name[256] = {};
        SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
        SQLULEN size = 0;
        // ODBC numbers columns from 1, m_columns from 0.
        if (!SQL_SUCCEEDED(SQLDescribeCol(m_stmt, static_cast<SQLUSMALLINT>(c + 1), name,
                                          sizeof name, &nameLength, &type, &size, &digits,
                                          &nullable))) {
            detail::FillError(error, SQL_ERROR, SQL_HANDLE_STMT, m_stmt, "SQLDescribeCol");
            return false;
        }
        Column& col = m_columns[static_cast<std::size_t>(c)];
        col.name = reinterpret_cast<const char*>(name);
        switch (type) {
        case SQL_INTEGER:
        case SQL_SMALLINT:
        case SQL_TINYINT:
        case SQL_BIGINT:
        case SQL_BIT:
            col.kind = ColumnKind::Integer;
            break;
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            col.kind = ColumnKind::Real;
            break;
        case SQL_TYPE_TIMESTAMP:
        case SQL_TIMESTAMP:
        case SQL_TYPE_DATE:
        case SQL_DATE:
            col.kind = ColumnKind::Timestamp;
            break;
        default:
            // Types not listed above are read as characters, which the driver converts to.
            col.kind = ColumnKind::Text;
            break;
        }
    }
    return true;
}

bool OdbcStatement::ReadColumn(int column, OdbcValue& out, OdbcError* error) {
    const auto number = static_cast<SQLUSMALLINT>(column + 1);
    SQLLEN indicator = 0;
    out = OdbcValue{};
    switch (m_columns[static_cast<std::size_t>(column)].kind) {
    case ColumnKind::Integer:
        return ReadNumber<SQLBIGINT, int64_t>(m_stmt, number, SQL_C_SBIGINT, out, error);
    case ColumnKind::Real:
        return ReadNumber<double, double>(m_stmt, number, SQL_C_DOUBLE, out, error);
    case ColumnKind::Timestamp:
        return ReadTimestamp(m_stmt, number, out, error);
    case ColumnKind::Text:
        break;
    }
    std::string text;
    char buffer[1024];
    // Long text comes in pieces of 1023 bytes plus a NUL. For 2500 bytes the indicator gives what
    // was left before each call: 2500, 1477, then 454, and the pieces 1023 + 1023 + 454 add up to
    // the whole.
    for (;;) {
        SQLRETURN rc = SQLGetData(m_stmt, number, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA) {
            break;
        }
        if (!SQL_SUCCEEDED(rc)) {
            detail::FillError(error, rc, SQL_HANDLE_STMT, m_stmt, "SQLGetData");
            return false;
        }
        // out is still the NULL set at the top, unlike an empty text, which goes on and is stored
        // as a string.
        if (indicator == SQL_NULL_DATA) {
            return true;
        }
        // With info (01004) the buffer is full and more follows; the last byte is the NUL.
        const bool more =
            rc == SQL_SUCCESS_WITH_INFO &&
            (indicator == SQL_NO_TOTAL || indicator >= static_cast<SQLLEN>(sizeof buffer));
        if (more) {
            text.append(buffer, sizeof buffer - 1);
            continue;
        }
        text.append(buffer, static_cast<std::size_t>(indicator));
        break;
    }
    out = std::move(text);
    return true;
}

bool OdbcStatement::Fetch(bool& hasRow, OdbcError* error) {
    hasRow = false;
    m_row.clear();
    if (!m_stmt) {
        detail::FillOwnError(error, "SQLFetch", "HY010", "Statement not prepared");
        return false;
    }
    // SQLFetch would be an error on a statement that gives no result set, such as an INSERT, so
    // this answers "no row" without asking the driver.
    if (m_columns.empty()) {
        return true;
    }
    if (detail::InjectedFailure("SQLFetch", error)) {
        return false;
    }
    SQLRETURN rc = SQLFetch(m_stmt);
    if (rc == SQL_NO_DATA) {
        return true;
    }
    if (!SQL_SUCCEEDED(rc)) {
        detail::FillError(error, rc, SQL_HANDLE_STMT, m_stmt, "SQLFetch");
        return false;
    }
    m_row.resize(m_columns.size());
    // Columns are read from left to right, the order that SQLGetData requires of portable callers.
    for (int c = 0; c < ColumnCount(); ++c) {
        if (!ReadColumn(c, m_row[static_cast<std::size_t>(c)], error)) {
            // No half-read row stays visible through Row() or Value().
            m_row.clear();
            return false;
        }
    }
    hasRow = true;
    return true;
}

// The column list, the prepared SQL and the bindings survive, so Execute can follow without
// another Prepare.
void OdbcStatement::CloseCursor() {
    if (m_stmt) {
        SQLFreeStmt(m_stmt, SQL_CLOSE);
    }
    m_closed = true;
    m_row.clear();
}

// When two columns share a name, the leftmost one is found.
int OdbcStatement::FindColumn(std::string_view name) const {
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (platform::EqualsNoCase(m_columns[i].name, name)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const OdbcValue& OdbcStatement::Value(int column) const {
    // m_row is empty before the first Fetch and after the last row, so every index then reads as
    // NULL.
    if (column < 0 || static_cast<std::size_t>(column) >= m_row.size()) {
        return kNull;
    }
    return m_row[static_cast<std::size_t>(column)];
}

int64_t OdbcStatement::RowsAffected() const {
    SQLLEN count = 0;
    // A searched UPDATE or DELETE that matched nothing.
    if (m_noData) {
        return 0;
    }
    // A driver that cannot tell the count may answer -1, which is passed on as it is; a failed
    // call gives 0.
    if (!m_stmt || !SQL_SUCCEEDED(SQLRowCount(m_stmt, &count))) {
        return 0;
    }
    return count;
}

} // namespace platform::odbc
