/*
 * Lets a caller walk the columns of a table: set the parameters, call Open, then read the fields
 * and call MoveNext until IsEOF.
 */
#pragma once
// The column catalogue (SQLColumns) as a forward-only recordset with its eleven fields.

#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcError.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NS_Db060203 {

class CDatabase_RQB;

class CRSetColumn {
public:
    // Empty parameters are passed as null (any).
    std::string m_qualifierParam;
    std::string m_ownerParam;
    std::string m_tableNameParam;

    // These fields are copies of the current row, overwritten by each Open, MoveNext and Close.
    std::string table_qualifier;
    std::string table_owner;
    std::string table_name;
    std::string column_name;
    int16_t data_type = 0;
    std::string type_name;
    int32_t precision = 0;
    int32_t length = 0;
    int16_t scale = 0;
    int16_t radix = 0;
    int16_t nullable = 0;

    explicit CRSetColumn(CDatabase_RQB& database) : m_database(database) {}
    [[nodiscard]] bool Open(platform::odbc::OdbcError* error = nullptr);
    [[nodiscard]] bool IsEOF() const { return m_pos >= m_rows.size(); }
    void MoveNext();
    void Close();

private:
    void Load();

    // Held by reference, so the database must outlive this object.
    CDatabase_RQB& m_database;
    std::vector<platform::odbc::CatalogColumn> m_rows;
    // Index into m_rows; equal to its size at the end, which is also the state before Open.
    std::size_t m_pos = 0;
};

} // namespace NS_Db060203
