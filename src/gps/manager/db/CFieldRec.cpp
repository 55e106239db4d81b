/*
 * Answers lookups in a table's column description, with a neutral value instead of a read outside
 * the arrays.
 */
#include "gps/manager/db/CFieldRec.h"

namespace NS_Db060203 {

std::string_view CFieldRec::GetColumnName(int column) const {
    if (column < 0 || column >= m_columnCount) {
        return {};
    }
    return m_names[column];
}

int CFieldRec::GetColumnType(int column) const {
    if (column < 0 || column >= m_columnCount) {
        return 0;
    }
    return static_cast<int>(m_types[column]);
}

std::string_view CFieldRec::GetKeyName() const {
    // The pointer is null for a description without columns.
    return m_keyName ? *m_keyName : std::string_view{};
}

} // namespace NS_Db060203
