/*
 * Turns lists of selected codes into the text of an SQL condition, where empty text means no
 * restriction.
 */
#include "testdb/SelectionCriteria.h"

namespace testdb {

std::string BuildCodeAlternatives(std::string_view column, std::span<const int32_t> codes) {
    std::string text;
    for (const int32_t code : codes) {
        text.append(column);
        text += " = ";
        // The cast makes code -1 come out as 4294967295.
        text += std::to_string(static_cast<uint32_t>(code));
        text += " OR ";
    }
    if (!text.empty()) {
        // Drops the four characters of the last " OR ", so codes 3 and 7 keep one OR between them.
        text.resize(text.size() - 4);
    }
    return text;
}

std::string BuildCriterionClause(std::string_view column, std::span<const int32_t> codes) {
    if (codes.empty()) {
        return {};
    }
    // AND binds tighter than OR in SQL: without the brackets, a clause joined behind this one
    // would restrict only the last alternative.
    std::string clause(1, '(');
    clause += BuildCodeAlternatives(column, codes);
    clause += ')';
    return clause;
}

std::string CombineClauses(std::span<const std::string> clauses) {
    std::string text;
    for (const std::string& clause : clauses) {
        if (clause.empty()) {
            continue;
        }
        if (!text.empty()) {
            text += " AND ";
        }
        text += clause;
    }
    return text;
}

} // namespace testdb
