/*
 * Fetches the table names at Open, keeps those that pass the filters and steps through them in
 * memory. Load refreshes the public fields after every change of position.
 */
#include "gps/manager/db/CRSetTable.h"

#include "gps/manager/db/CDatabase_RQB.h"
#include "platform/TextEncoding.h"

namespace NS_Db060203 {

bool CRSetTable::Open(platform::odbc::OdbcError* error) {
    Close();
    std::vector<std::string> names;
    if (!m_database.Connection().ListTables(names, error)) {
        return false;
    }
    for (std::string& name : names) {
        // The name filter is applied here, ignoring letter case; an empty parameter keeps every
        // table.
        if (m_tableNameParam.empty() || platform::EqualsNoCase(name, m_tableNameParam)) {
            m_names.push_back(std::move(name));
        }
    }
    // The list holds tables of type TABLE only.
    if (!m_tableTypeParam.empty() && m_tableTypeParam != "TABLE" && m_tableTypeParam != "'TABLE'") {
        m_names.clear();
    }
    Load();
    return true;
}

void CRSetTable::MoveNext() {
    if (m_pos < m_names.size()) {
        ++m_pos;
    }
    Load();
}

void CRSetTable::Close() {
    m_names.clear();
    m_pos = 0;
    Load();
}

void CRSetTable::Load() {
    table_qualifier.clear();
    table_owner.clear();
    remarks.clear();
    if (IsEOF()) {
        table_name.clear();
        table_type.clear();
        return;
    }
    table_name = m_names[m_pos];
    table_type = "TABLE";
}

} // namespace NS_Db060203
