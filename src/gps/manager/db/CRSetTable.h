#pragma once
// The table catalogue as a forward-only recordset: one row per table of type "TABLE" (SQLite's
// own sqlite_sequence left out), with the five text fields of the catalogue.

#include "platform/odbc/OdbcError.h"

#include <cstddef>
#include <string>
#include <vector>

namespace NS_Db060203 {

class CDatabase_RQB;

class CRSetTable {
public:
    // Empty parameters are passed as null (any).
    std::string m_qualifierParam;
    std::string m_ownerParam;
    std::string m_tableNameParam;
    std::string m_tableTypeParam;

    std::string table_qualifier;
    std::string table_owner;
    std::string table_name;
    std::string table_type;
    std::string remarks;

    explicit CRSetTable(CDatabase_RQB& database) : m_database(database) {}
    [[nodiscard]] bool Open(platform::odbc::OdbcError* error = nullptr);
    [[nodiscard]] bool IsEOF() const { return m_pos >= m_names.size(); }
    void MoveNext();
    void Close();

private:
    void Load();

    CDatabase_RQB& m_database;
    std::vector<std::string> m_names;
    std::size_t m_pos = 0;
};

} // namespace NS_Db060203
