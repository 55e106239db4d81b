#pragma once
// The five selection criteria of the tests browser and the code restrictions they give
// (CodeRestriction.h): one group "(COLUMN = a OR COLUMN = b)" per criterion, joined by AND.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace testdb {

// The stored numbers are the dialog's kinds.
enum class CriterionKind : int {
    TestType = 0,
    Vehicle = 1,
    Driver = 2,
    Championship = 3,
    Track = 4,
};

struct SCriterionInfo {
    CriterionKind kind;
    int treeId;
    int buttonId;
    int treeImage; // not ticked; ticked is one more
    std::string_view codeColumn;
    std::string_view defaultTitle;
    std::string_view titleKey;
};

inline constexpr std::size_t kCriterionCount = 5;
static_assert(kCriterionCount == static_cast<std::size_t>(CriterionKind::Track) + 1);

// Indexed by kind.
inline constexpr std::array<SCriterionInfo, kCriterionCount> kCriteria{{
    {CriterionKind::TestType, 1255, 1250, 10, "CODICE_TIPOPROVA", "Test type selection",
     "MSG_TESTTYPE"},
    {CriterionKind::Vehicle, 1256, 1251, 12, "CODICE_VEICOLO", "Vehicle selection", "MSG_VEHICLE"},
    {CriterionKind::Driver, 1257, 1252, 14, "CODICE_PILOTA", "Driver selection", "MSG_DRIVER"},
    {CriterionKind::Championship, 1258, 1253, 16, "CODICE_CAMPIONATO", "Championship selection",
     "MSG_CHAMPIONSHIP"},
    {CriterionKind::Track, 1259, 1254, 18, "CODICE_PISTA", "Track selection", "MSG_TRACK"},
}};
// Every row at its kind's number (a missing row would read as a second test type's).
static_assert([] {
    for (std::size_t i = 0; i < kCriteria.size(); ++i) {
        if (kCriteria[i].kind != static_cast<CriterionKind>(i)) {
            return false;
        }
    }
    return true;
}());

[[nodiscard]] constexpr const SCriterionInfo& CriterionInfo(CriterionKind kind) {
    return kCriteria[static_cast<std::size_t>(kind)];
}

// "COLUMN = a OR COLUMN = b", codes as unsigned decimals; empty for no codes. This is the
// selection dialog's filter.
[[nodiscard]] std::string BuildCodeAlternatives(std::string_view column,
                                                std::span<const int32_t> codes);
// The same enclosed in "(" and ")"; empty for no codes.
[[nodiscard]] std::string BuildCriterionClause(std::string_view column,
                                               std::span<const int32_t> codes);
// The non-empty clauses in order, joined by " AND ".
[[nodiscard]] std::string CombineClauses(std::span<const std::string> clauses);

} // namespace testdb
