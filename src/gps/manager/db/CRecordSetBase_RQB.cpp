/*
 * Runs the open, update, delete and close of one table recordset and turns a failure into a false
 * result, a stored last error and, when asked, one message handed to the database. SetKeyFilter
 * and ClearFilter only store a condition; OpenSafe passes it on, so a change takes effect at the
 * next open. The stored SQL text is quoted in the opening message, while the open itself is made
 * from the filter and its parameters. Failures that m_set reports go through ReportFailure, and
 * exceptions caught on the way go through ReportException.
 */
#include "gps/manager/db/CRecordSetBase_RQB.h"

#include "gps/manager/db/CDatabase_RQB.h"

#include <exception>
#include <new>
#include <utility>

namespace NS_Db060203 {

namespace {

// The ".mdb" ending is added here, so the database name is passed without it: "opening",
// "CRecGPS_MPKTab" and "Tracks" give "ERROR opening recordset CRecGPS_MPKTab in VEK Database
// 'Tracks.mdb'."
std::string Start(std::string_view verb, std::string_view recordset, std::string_view database) {
    std::string text = "ERROR ";
    text.append(verb);
    text.append(" recordset ");
    text.append(recordset);
    text.append(" in VEK Database '");
    text.append(database);
    text.append(".mdb'.");
    return text;
}

// Starts with a line break so that it can be appended directly to the sentence from Start or to
// the query text.
std::string ReturnCodePart(const platform::odbc::OdbcError& error) {
    return "\nReturn code: " + std::to_string(error.returnCode) + "\n" + error.message + "\n" +
           StateText(error);
}

} // namespace

std::string StateText(const platform::odbc::OdbcError& error) {
    return "State:" + error.sqlState + ",Native:" + std::to_string(error.nativeCode) +
           ",Origin:" + error.origin;
}

std::string OpeningErrorText(std::string_view recordset, std::string_view database,
                             std::string_view sql, const platform::odbc::OdbcError& error) {
    std::string text = Start("opening", recordset, database);
    text += "\nQuery: ";
    text.append(sql);
    text += ReturnCodePart(error);
    return text;
}

std::string UpdatingErrorText(std::string_view recordset, std::string_view database,
                              const platform::odbc::OdbcError& error) {
    return Start("updating", recordset, database) + ReturnCodePart(error);
}

std::string DeletingErrorText(std::string_view recordset, std::string_view database,
                              const platform::odbc::OdbcError& error) {
    return Start("deleting", recordset, database) + ReturnCodePart(error);
}

// The description is copied into m_set, not moved, because m_tableName is initialised after m_set
// and still reads the table name from it.
CRecordSetBase_RQB::CRecordSetBase_RQB(CDatabase_RQB& database,
                                       platform::odbc::TableDescription description,
                                       std::string recordsetName)
    : m_database(database), m_set(description), m_tableName(description.table),
      m_recordsetName(std::move(recordsetName)) {}

// The key travels as a parameter, not as text: "UL_MPK_Key" and 7 store "UL_MPK_Key = ?" with the
// one value 7. Using assign replaces earlier parameters, so their number keeps matching the single
// question mark.
void CRecordSetBase_RQB::SetKeyFilter(std::string_view keyColumn, int key) {
    m_filter = std::string(keyColumn) + " = ?";
    m_filterParams.assign(1, platform::odbc::OdbcValue{int64_t{key}});
}

// Text and parameters are cleared together; a value left behind would have no question mark to
// belong to.
void CRecordSetBase_RQB::ClearFilter() {
    m_filter.clear();
    m_filterParams.clear();
}

void CRecordSetBase_RQB::ReportFailure(Operation operation, const platform::odbc::OdbcError& error,
                                       bool showMessages) const {
    // Stored before the flag is tested, so a caller that asked for no messages can still read
    // LastError.
    m_lastError = error;
    if (!showMessages) {
        return;
    }
    const std::string database = m_database.DatabaseName();
    switch (operation) {
    case Operation::Opening:
        m_database.Report(OpeningErrorText(m_recordsetName, database, m_sql, error));
        break;
    case Operation::Updating:
        m_database.Report(UpdatingErrorText(m_recordsetName, database, error));
        break;
    case Operation::Deleting:
        m_database.Report(DeletingErrorText(m_recordsetName, database, error));
        break;
    }
}

void CRecordSetBase_RQB::ReportException(Operation operation, const char* what, bool outOfMemory,
                                         bool showMessages) const {
    // The earlier error is reset first, so that its state and codes do not stand beside the text
    // of this exception.
    m_lastError = {};
    m_lastError.message = what;
    if (!showMessages) {
        return;
    }
    const std::string_view verb = operation == Operation::Opening    ? "opening"
                                  : operation == Operation::Updating ? "updating"
                                                                     : "deleting";
    std::string text = Start(verb, m_recordsetName, m_database.DatabaseName());
    // Out of memory appends the exception's own message; any other exception nothing.
    if (outOfMemory) {
        text += std::string("\n\n") + what;
    }
    m_database.Report(text);
}

bool CRecordSetBase_RQB::OpenSafe(bool showMessages) {
    try {
        platform::odbc::OdbcError error;
        if (m_set.Open(m_database.Connection(), m_filter, m_filterParams, {}, &error)) {
            return true;
        }
        // std::bad_alloc derives from std::exception, so its handler has to come first or the
        // out-of-memory case would never be told apart.
        ReportFailure(Operation::Opening, error, showMessages);
    } catch (const std::bad_alloc& e) {
        ReportException(Operation::Opening, e.what(), true, showMessages);
    } catch (const std::exception& e) {
        ReportException(Operation::Opening, e.what(), false, showMessages);
    }
    // Reached after a reported failure as well as after a caught exception, so a failed open does
    // not leave the set open.
    m_set.Close();
    return false;
}

bool CRecordSetBase_RQB::CloseSafe() {
    if (!m_set.IsOpen()) {
        return false;
    }
    m_set.Close();
    return true;
}

bool CRecordSetBase_RQB::DeleteCurrent(bool showMessages) {
    try {
        platform::odbc::OdbcError error;
        const bool deleted = m_set.Delete(&error);
        if (!deleted) {
            ReportFailure(Operation::Deleting, error, showMessages);
        }
        // The move follows a refused delete too, so a loop over the rows must not move on by
        // itself after this call, or it would skip a row. If Delete throws, no move is made.
        m_set.MoveNext();
        return deleted;
    } catch (const std::bad_alloc& e) {
        ReportException(Operation::Deleting, e.what(), true, showMessages);
    } catch (const std::exception& e) {
        ReportException(Operation::Deleting, e.what(), false, showMessages);
    }
    return false;
}

// An add or edit must already have been started on m_set. Any result other than Stored counts as a
// failure and returns before the requery.
bool CRecordSetBase_RQB::UpdateCurrent(bool showMessages, bool requery) {
    try {
        platform::odbc::OdbcError error;
        if (m_set.Update(&error) != platform::odbc::StoreResult::Stored) {
            ReportFailure(Operation::Updating, error, showMessages);
            return false;
        }
    } catch (const std::bad_alloc& e) {
        // Drops the pending add or edit that the exception cut short.
        m_set.CancelUpdate();
        ReportException(Operation::Updating, e.what(), true, showMessages);
        return false;
    } catch (const std::exception& e) {
        m_set.CancelUpdate();
        ReportException(Operation::Updating, e.what(), false, showMessages);
        return false;
    }
    if (requery) {
        // With a key filter still set, the reopened set would hold only the rows of that key. The
        // old filter is not restored afterwards, so the caller sets it again if it needs it.
        ClearFilter();
        // The row is stored: a failed requery is reported but does not undo the write.
        if (OpenSafe(showMessages)) {
            m_set.MoveLast();
        }
    }
    return true;
}

} // namespace NS_Db060203
