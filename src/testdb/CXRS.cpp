/*
 * Runs the life of a table's recordset: a selection is stored as filter, values and row test, the
 * set is opened from them, then reduced, sorted and moved. These members outlive the call, so the
 * paths that reopen the set replace them first; a leftover row test would otherwise hide rows.
 * Updates, deletions and insertions use the same set and, apart from an update in place, close it,
 * which ends a walk in progress. Database errors are left in m_lastError, and the caller gets a
 * result code.
 */
#include "testdb/CXRS.h"

#include "platform/LetterCase1252.h"
#include "testdb/CodeRestriction.h"

#include <utility>

namespace odbc = platform::odbc;

CXRS::CXRS(odbc::OdbcConnection* connection, odbc::TableDescription table)
    : m_set(std::move(table)), m_connection(connection) {}

bool CXRS::OpenQuery() {
    // An open set is taken as it is, so a new filter counts only after CloseIfOpen.
    if (IsOpen()) {
        return true;
    }
    if (!m_connection || !m_connection->IsOpen()) {
        // The driver is not called on this path, so the error is put together by hand; 08003 is
        // the ODBC state for a connection that is not open.
        m_lastError = {};
        m_lastError.returnCode = -1;
        m_lastError.sqlState = "08003";
        m_lastError.message = "Connection not open";
        m_lastError.operation = "SQLExecute";
        return false;
    }
    const odbc::TableDescription& table = m_set.Description();
    // The counter's order is the order rows were added in: the natural order of the table.
    const std::string& counter = table.columns[static_cast<std::size_t>(table.keyColumn)].name;
    if (!m_set.Open(*m_connection, m_filter, m_filterValues, counter, &m_lastError)) {
        return false;
    }
    // The row test runs before the sort, so only the rows that remain are ordered.
    if (m_keep) {
        m_set.KeepRows(m_keep);
    }
    if (m_sortColumn >= 0) {
        SortRows();
    }
    return true;
}

// Expects m_sortColumn to be a valid position. Text is compared ignoring letter case, other types
// as whole numbers, so 9 comes before 10.
void CXRS::SortRows() {
    const auto column = static_cast<std::size_t>(m_sortColumn);
    const odbc::ColumnType type = m_set.Description().columns[column].type;
    const bool text = type == odbc::ColumnType::Text || type == odbc::ColumnType::LongText;
    // Stable: rows of one name keep the counter's order.
    m_set.SortRows(
        [&](const odbc::OdbcTableRecordset::Row& a, const odbc::OdbcTableRecordset::Row& b) {
            if (text) {
                return platform::CompareIgnoringCase1252(odbc::AsText(a[column], 1 << 16),
                                                         odbc::AsText(b[column], 1 << 16)) < 0;
            }
            return odbc::AsInt64(a[column]) < odbc::AsInt64(b[column]);
        });
}

void CXRS::CloseIfOpen() {
    if (IsOpen()) {
        m_set.Close();
    }
}

int CXRS::MoveFirstIfAny() {
    return odbc::MoveForRequest(m_set, odbc::RecordMove::First) ? 1 : 0;
}

int CXRS::MoveNextIfAny() {
    return odbc::MoveForRequest(m_set, odbc::RecordMove::Next) ? 1 : 0;
}

int CXRS::MoveLastIfAny() {
    return odbc::MoveForRequest(m_set, odbc::RecordMove::Last) ? 1 : 0;
}

bool CXRS::UpdateRecord() {
    return m_set.Update(&m_lastError) == odbc::StoreResult::Stored;
}

// Reopen replaces the stored selection; a closed set without reopen is opened on all rows; an open
// one stays and only the move is made. So a Next after an insertion works on the whole table, not
// on the earlier selection.
int CXRS::Select(SSelection selection, odbc::RecordMove move) {
    if (selection.reopen) {
        CloseIfOpen();
        m_filter = std::move(selection.filter);
        m_filterValues = std::move(selection.values);
        m_keep = std::move(selection.keep);
    } else if (!IsOpen()) {
        m_filter.clear();
        m_filterValues.clear();
        m_keep = nullptr;
    }
    if (!IsOpen() && !OpenQuery()) {
        return ToInt(XRSResult::OpenFailed);
    }
    return odbc::MoveForRequest(m_set, move) ? ToInt(XRSResult::Done) : ToInt(XRSResult::NoRow);
}

// The column name goes into the SQL text as it is and should come from the table description,
// while the value travels as a parameter. CODICE_RUN with 5 gives "CODICE_RUN = ?" and the value
// 5.
CXRS::SSelection CXRS::Equal(std::string_view column, odbc::OdbcValue value) {
    SSelection selection;
    selection.reopen = true;
    selection.filter = std::string(column) + " = ?";
    selection.values.push_back(std::move(value));
    return selection;
}

bool CXRS::Restriction(const char* text, std::span<const std::string_view> codeColumns,
                       SSelection& selection) {
    if (!text) {
        return false;
    }
    testdb::SCodeRestriction restriction;
    if (!testdb::ParseCodeRestriction(text, codeColumns, restriction)) {
        return false;
    }
    // Reset only after the text has parsed, so a refusal leaves the caller's selection alone.
    selection = {};
    selection.reopen = true;
    testdb::BuildRestrictionSql(restriction, selection.filter, selection.values);
    return true;
}

// With reopen 0 the code is not looked at: the current row is edited, and the caller must have
// moved to it. Refused means that no row could be edited, NoRow that the edited row was not
// stored.
int CXRS::UpdateByCode(int codeColumn, int32_t code, int reopen,
                       const std::function<void()>& copyFields) {
    const odbc::TableDescription& table = m_set.Description();
    if (reopen != 0) {
        SSelection selection =
            Equal(table.columns[static_cast<std::size_t>(codeColumn)].name, int64_t{code});
        CloseIfOpen();
        m_filter = std::move(selection.filter);
        m_filterValues = std::move(selection.values);
        m_keep = nullptr;
        if (!OpenQuery()) {
            return ToInt(XRSResult::OpenFailed);
        }
    }
    int result = ToInt(XRSResult::Refused);
    if (IsOpen() && !IsEmpty() && m_set.Edit()) {
        copyFields();
        result = UpdateRecord() ? ToInt(XRSResult::Done) : ToInt(XRSResult::NoRow);
    }
    if (reopen != 0) {
        CloseIfOpen();
    }
    return result;
}

int CXRS::DeleteByCode(int codeColumn, const int32_t* code) {
    if (!code) {
        return ToInt(XRSResult::Refused);
    }
    const odbc::TableDescription& table = m_set.Description();
    SSelection selection =
        Equal(table.columns[static_cast<std::size_t>(codeColumn)].name, int64_t{*code});
    CloseIfOpen();
    m_filter = std::move(selection.filter);
    m_filterValues = std::move(selection.values);
    m_keep = nullptr;
    if (!OpenQuery()) {
        return ToInt(XRSResult::OpenFailed);
    }
    // A code without a row is Refused; NoRow below stands for a deletion that failed.
    if (IsEmpty()) {
        CloseIfOpen();
        return ToInt(XRSResult::Refused);
    }
    // Only the first of several rows sharing the code goes.
    const bool deleted = m_set.Delete(&m_lastError);
    if (deleted && !m_set.IsEOF()) {
        m_set.MoveNext();
    }
    CloseIfOpen();
    return deleted ? ToInt(XRSResult::Done) : ToInt(XRSResult::NoRow);
}

bool CXRS::OpenForAdditions() {
    CloseIfOpen();
    m_filter.clear();
    m_filterValues.clear();
    m_keep = nullptr;
    if (!m_connection || !m_connection->IsOpen()) {
        (void)OpenQuery(); // fills the error
        return false;
    }
    // An empty selection: the additions need the open set, not its rows.
    return m_set.OpenEmpty(*m_connection, &m_lastError);
}

int CXRS::InsertWithNextCode(int codeColumn, const std::function<void()>& copyFields,
                             int64_t* newCode) {
    if (!OpenForAdditions()) {
        return ToInt(XRSResult::OpenFailed);
    }
    // The new record must be begun before copyFields runs, because the setters write into it.
    m_set.AddNewWithNextCode(codeColumn);
    copyFields();
    const odbc::StoreResult stored = m_set.Update(&m_lastError);
    if (stored == odbc::StoreResult::Stored && newCode) {
        *newCode = m_set.LastAddedCode();
    }
    CloseIfOpen();
    return stored == odbc::StoreResult::Stored ? ToInt(XRSResult::Done) : ToInt(XRSResult::NoRow);
}

int CXRS::InsertManyWithNextCode(int codeColumn, std::size_t count,
                                 const std::function<void(std::size_t)>& copyFields,
                                 std::size_t& stored) {
    // Zeroed first, so the caller can rely on the count when the opening fails.
    stored = 0;
    if (!OpenForAdditions()) {
        return ToInt(XRSResult::OpenFailed);
    }
    std::vector<odbc::OdbcTableRecordset::Row> rows;
    rows.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        m_set.AddNewWithNextCode(codeColumn);
        copyFields(i);
        // The finished addition is taken out before the next one begins; the store comes once,
        // after the loop.
        rows.push_back(m_set.TakeAddition());
    }
    const odbc::StoreResult result = m_set.StoreAdditions(codeColumn, rows, stored, &m_lastError);
    CloseIfOpen();
    return result == odbc::StoreResult::Stored ? ToInt(XRSResult::Done) : ToInt(XRSResult::NoRow);
}

// Other requests return false and change neither argument, so a caller's default move stands.
// First and Last reopen, and with the empty filter of a fresh selection they cover the whole
// table, not the rows selected before.
bool CXRS::WalkRequest(XRSRequest request, SSelection& selection, odbc::RecordMove& move) {
    switch (request) {
    case XRSRequest::Current:
        move = odbc::RecordMove::None;
        return true;
    case XRSRequest::Next:
        move = odbc::RecordMove::Next;
        return true;
    case XRSRequest::Previous:
        move = odbc::RecordMove::Previous;
        return true;
    case XRSRequest::First:
        selection.reopen = true;
        move = odbc::RecordMove::First;
        return true;
    case XRSRequest::Last:
        selection.reopen = true;
        move = odbc::RecordMove::Last;
        return true;
    default:
        return false;
    }
}
