#pragma once
// The column description of one table: names in column order (the first is the record key) and
// one type code per column. The arrays are the table's constants; the description does not
// own them.

#include <string_view>

namespace NS_Db060203 {

// The stored type codes of a column description.
enum class FieldTypeCode : int { Floating = 2, Int32 = 4, Int16 = 5, Text = 12 };

class CFieldRec {
public:
    CFieldRec(int columnCount, const std::string_view* names, const FieldTypeCode* types)
        : m_columnCount(columnCount), m_names(names), m_types(types),
          m_keyName(columnCount > 0 ? names : nullptr) {}
    virtual ~CFieldRec() = default;

    [[nodiscard]] virtual int GetColumnCount() const { return m_columnCount; }
    // Empty for a column out of range.
    [[nodiscard]] virtual std::string_view GetColumnName(int column) const;
    // 0 for a column out of range.
    [[nodiscard]] virtual int GetColumnType(int column) const;
    [[nodiscard]] virtual std::string_view GetKeyName() const;
    [[nodiscard]] virtual const std::string_view* GetNames() const { return m_names; }

private:
    int m_columnCount;
    const std::string_view* m_names;
    const FieldTypeCode* m_types;
    const std::string_view* m_keyName;
};

} // namespace NS_Db060203
