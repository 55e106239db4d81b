/*
 * Describes a table to the ODBC recordset layer and writes texts through it, an empty text
 * becoming a default-made value without content.
 */
#include "gps/manager/db/GpsTableExchange.h"

namespace NS_Db060203 {

platform::odbc::TableDescription
ExchangeDescription(std::string_view table, std::span<const std::string_view> names,
                    std::span<const platform::odbc::ColumnType> types) {
    platform::odbc::TableDescription description;
    description.table = std::string(table);
    // Stops at the shorter span, so three names with two types give two columns.
    for (std::size_t c = 0; c < names.size() && c < types.size(); ++c) {
        description.columns.push_back({std::string(names[c]), types[c]});
    }
    description.keyColumn = 0;
    description.keyWritten = true;
    return description;
}

void SetTextOrNull(platform::odbc::OdbcTableRecordset& set, int column, const std::string& text) {
    if (text.empty()) {
        set.SetValue(column, platform::odbc::OdbcValue{});
    } else {
        set.SetText(column, text);
    }
}

} // namespace NS_Db060203
