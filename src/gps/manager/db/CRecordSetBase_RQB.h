#pragma once
// A recordset over one table of a database, in place of the framework's dynaset: the table's
// updatable recordset, with the table name, the recordset's name (for messages) and the SQL
// text of the next open. Failures become the layer's messages, handed to the database's
// callback only while the caller's show-messages flag is set.

#include "platform/odbc/OdbcError.h"
#include "platform/odbc/OdbcTableRecordset.h"
#include "platform/odbc/OdbcValue.h"

#include <string>
#include <string_view>
#include <vector>

namespace NS_Db060203 {

class CDatabase_RQB;

class CRecordSetBase_RQB {
public:
    // The database must outlive the recordset.
    CRecordSetBase_RQB(CDatabase_RQB& database, platform::odbc::TableDescription description,
                       std::string recordsetName);
    virtual ~CRecordSetBase_RQB() = default;
    CRecordSetBase_RQB(const CRecordSetBase_RQB&) = delete;
    CRecordSetBase_RQB& operator=(const CRecordSetBase_RQB&) = delete;

    // Opens the table's columns with the stored filter; false (with the message) on failure.
    [[nodiscard]] virtual bool OpenSafe(bool showMessages);
    // False when it was not open.
    virtual bool CloseSafe();
    // Deletes the current row and moves to the next.
    [[nodiscard]] virtual bool DeleteCurrent(bool showMessages);
    // Completes an add or edit; with requery, then clears the filter, opens again and moves to
    // the last row.
    [[nodiscard]] virtual bool UpdateCurrent(bool showMessages, bool requery);
    virtual void SetSql(std::string text) { m_sql = std::move(text); }

    [[nodiscard]] const std::string& GetSql() const { return m_sql; }
    [[nodiscard]] const std::string& GetTableName() const { return m_tableName; }
    [[nodiscard]] const std::string& GetRecordsetName() const { return m_recordsetName; }
    [[nodiscard]] bool IsOpen() const { return m_set.IsOpen(); }
    // The last failure of this recordset.
    const platform::odbc::OdbcError& LastError() const { return m_lastError; }

    // Rows whose key column equals the value (none: every row), for the next open.
    void SetKeyFilter(std::string_view keyColumn, int key);
    void ClearFilter();

protected:
    // Which of the three operations a message is about.
    enum class Operation { Opening, Updating, Deleting };
    // The message of a failed operation, handed on when showMessages is set.
    void ReportFailure(Operation operation, const platform::odbc::OdbcError& error,
                       bool showMessages) const;
    void ReportException(Operation operation, const char* what, bool outOfMemory,
                         bool showMessages) const;

    CDatabase_RQB& m_database;
    platform::odbc::OdbcTableRecordset m_set;

private:
    std::string m_tableName;
    std::string m_recordsetName;
    std::string m_sql;
    std::string m_filter;
    std::vector<platform::odbc::OdbcValue> m_filterParams;
    mutable platform::odbc::OdbcError m_lastError;
};

// The message texts of a failed operation on a recordset.
[[nodiscard]] std::string OpeningErrorText(std::string_view recordset, std::string_view database,
                                           std::string_view sql,
                                           const platform::odbc::OdbcError& error);
[[nodiscard]] std::string UpdatingErrorText(std::string_view recordset, std::string_view database,
                                            const platform::odbc::OdbcError& error);
[[nodiscard]] std::string DeletingErrorText(std::string_view recordset, std::string_view database,
                                            const platform::odbc::OdbcError& error);
// "State:<SQLSTATE>,Native:<native>,Origin:<origin>".
[[nodiscard]] std::string StateText(const platform::odbc::OdbcError& error);

} // namespace NS_Db060203
