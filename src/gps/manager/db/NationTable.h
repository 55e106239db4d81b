#pragma once
// The fixed nation and track-type table that a track database gets once, when its nation and
// configuration columns are added: one row per known track name (UTF-8).

#include <span>
#include <string_view>

namespace NS_Db060203 {

struct SNationRow {
    std::string_view trackName;
    std::string_view nation;
    std::string_view config;
};

[[nodiscard]] std::span<const SNationRow> NationTable();

// The row of a track name, compared ignoring Windows-1252 letter case; null when none.
[[nodiscard]] const SNationRow* FindNationRow(std::string_view trackName);

} // namespace NS_Db060203
