#pragma once
// What the two track-database recordsets share: the table description of their exchange and
// the text write that stores an empty text as NULL, as the framework's field exchange did.

#include "platform/odbc/OdbcTableRecordset.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace NS_Db060203 {

// The table's columns with their exchange types; the key (first column) is the program's own.
[[nodiscard]] platform::odbc::TableDescription
ExchangeDescription(std::string_view table, std::span<const std::string_view> names,
                    std::span<const platform::odbc::ColumnType> types);

void SetTextOrNull(platform::odbc::OdbcTableRecordset& set, int column, const std::string& text);

} // namespace NS_Db060203
