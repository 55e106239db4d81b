#pragma once
// Code restrictions of request 0: groups of comparisons "column = code" joined by OR inside a
// group and by AND between groups, as the selection dialog and the tests browser write them
// ("(CODICE_VEICOLO = 1 OR CODICE_VEICOLO = 2) AND (CODICE_PISTA = 3)"). Only the code columns
// of the recordset's table and decimal integers are accepted; the codes reach the database as
// bound values, never inside the statement.

#include "platform/odbc/OdbcValue.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace testdb {

struct SCodeComparison {
    std::string column; // as the allowed list spells it
    int64_t code = 0;
};

struct SCodeRestriction {
    std::vector<std::vector<SCodeComparison>> groups; // empty: every row
};

// Parses the text form. Parentheses around a group are optional; "=", "OR" and "AND" take any
// spacing and letter case; column names compare ignoring ASCII case. False for anything else:
// another column, a non-integer, a quote, a comment, a semicolon, unbalanced parentheses.
[[nodiscard]] bool ParseCodeRestriction(std::string_view text,
                                        std::span<const std::string_view> codeColumns,
                                        SCodeRestriction& out);

// The SQL condition with '?' for each code, and the values in order; empty for no groups.
void BuildRestrictionSql(const SCodeRestriction& restriction, std::string& sql,
                         std::vector<platform::odbc::OdbcValue>& values);

} // namespace testdb
