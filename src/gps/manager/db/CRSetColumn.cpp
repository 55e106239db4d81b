/*
 * Reads the whole column catalogue at Open and then steps through the rows in memory. Open,
 * MoveNext and Close all end in Load, which keeps the public fields in step with the position.
 */
#include "gps/manager/db/CRSetColumn.h"

#include "gps/manager/db/CDatabase_RQB.h"

namespace NS_Db060203 {

bool CRSetColumn::Open(platform::odbc::OdbcError* error) {
    Close();
    if (!platform::odbc::ListColumns(m_database.Connection(), m_qualifierParam, m_ownerParam,
                                     m_tableNameParam, m_rows, error)) {
        return false;
    }
    Load();
    return true;
}

void CRSetColumn::MoveNext() {
    if (m_pos < m_rows.size()) {
        ++m_pos;
    }
    Load();
}

void CRSetColumn::Close() {
    m_rows.clear();
    m_pos = 0;
    Load();
}

void CRSetColumn::Load() {
    // Past the last row a default entry is copied, so no values of the previous row remain in the
    // fields.
    const platform::odbc::CatalogColumn row =
        IsEOF() ? platform::odbc::CatalogColumn{} : m_rows[m_pos];
    table_qualifier = row.tableQualifier;
    table_owner = row.tableOwner;
    table_name = row.tableName;
    column_name = row.columnName;
    data_type = row.dataType;
    type_name = row.typeName;
    precision = row.precision;
    length = row.length;
    scale = row.scale;
    radix = row.radix;
    nullable = row.nullable;
}

} // namespace NS_Db060203
