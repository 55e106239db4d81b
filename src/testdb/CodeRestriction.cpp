/*
 * Reads a restriction text into groups of column and code pairs, and turns such groups into an SQL
 * condition with placeholders. The whole text is cut into tokens first; a parser then walks them
 * forward with a single position, one function per grammar level, and the first token that does
 * not fit refuses the text. Column names in the condition come from the allowed list and codes
 * travel in a separate value list, so no piece of the input text is copied into the SQL.
 */
#include "testdb/CodeRestriction.h"

#include "platform/TextEncoding.h"

#include <charconv>

namespace testdb {

namespace {

enum class TokenKind { Name, Number, Equals, Open, Close, End };

struct Token {
    TokenKind kind = TokenKind::End;
    // A view into the text being parsed, so a token is usable only while that text lives.
    std::string_view text;
};

bool IsNameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Splits the text into tokens; false on any character outside the small grammar.
bool Tokenise(std::string_view text, std::vector<Token>& tokens) {
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        if (IsNameStart(c)) {
            while (i < text.size() && (IsNameStart(text[i]) || IsDigit(text[i]))) {
                ++i;
            }
            tokens.push_back({TokenKind::Name, text.substr(start, i - start)});
        } else if (IsDigit(c) || (c == '-' && i + 1 < text.size() && IsDigit(text[i + 1]))) {
            // Takes the first digit or the minus sign; a minus counts only with a digit right
            // behind it, so "=-5" reads and "= - 5" is refused.
            ++i;
            while (i < text.size() && IsDigit(text[i])) {
                ++i;
            }
            // "1.5" is no code; "1e3" fails in the parser, "e3" being no OR or AND.
            if (i < text.size() && text[i] == '.') {
                return false;
            }
            tokens.push_back({TokenKind::Number, text.substr(start, i - start)});
        } else if (c == '=') {
            ++i;
            tokens.push_back({TokenKind::Equals, text.substr(start, 1)});
        } else if (c == '(') {
            ++i;
            tokens.push_back({TokenKind::Open, text.substr(start, 1)});
        } else if (c == ')') {
            ++i;
            tokens.push_back({TokenKind::Close, text.substr(start, 1)});
        } else {
            return false;
        }
    }
    // The parser steps only over tokens it has matched to another kind, so this last one stops it
    // and Peek needs no bounds check.
    tokens.push_back({TokenKind::End, {}});
    return true;
}

class Parser {
public:
    Parser(const std::vector<Token>& tokens, std::span<const std::string_view> columns)
        : m_tokens(tokens), m_columns(columns) {}

    bool Parse(SCodeRestriction& out) {
        // Blank text is accepted and leaves no groups.
        if (Peek().kind == TokenKind::End) {
            return true;
        }
        for (;;) {
            std::vector<SCodeComparison> group;
            if (!ParseGroup(group)) {
                return false;
            }
            out.groups.push_back(std::move(group));
            if (Peek().kind == TokenKind::End) {
                return true;
            }
            // OR binds tighter than AND here, unlike in SQL: "A = 1 OR B = 2 AND C = 3" gives one
            // group for A and B and another for C. A trailing AND fails, because ParseGroup
            // refuses the end token.
            if (!IsWord(Peek(), "AND")) {
                return false;
            }
            ++m_pos;
        }
    }

private:
    const Token& Peek() const { return m_tokens[m_pos]; }

    static bool IsWord(const Token& token, std::string_view word) {
        return token.kind == TokenKind::Name && platform::EqualsNoCase(token.text, word);
    }

    bool ParseGroup(std::vector<SCodeComparison>& group) {
        // One level only: after "((" ParseComparison meets a parenthesis where it needs a name.
        const bool enclosed = Peek().kind == TokenKind::Open;
        if (enclosed) {
            ++m_pos;
        }
        for (;;) {
            SCodeComparison comparison;
            if (!ParseComparison(comparison)) {
                return false;
            }
            group.push_back(std::move(comparison));
            if (!IsWord(Peek(), "OR")) {
                break;
            }
            ++m_pos;
        }
        if (enclosed) {
            if (Peek().kind != TokenKind::Close) {
                return false;
            }
            ++m_pos;
        }
        return true;
    }

    bool ParseComparison(SCodeComparison& comparison) {
        const Token& name = Peek();
        if (name.kind != TokenKind::Name) {
            return false;
        }
        // Points at the list's own spelling, so the letter case of the input is not carried into
        // the SQL.
        const std::string_view* column = nullptr;
        for (const std::string_view& allowed : m_columns) {
            if (platform::EqualsNoCase(allowed, name.text)) {
                column = &allowed;
            }
        }
        if (!column) {
            return false;
        }
        ++m_pos;
        if (Peek().kind != TokenKind::Equals) {
            return false;
        }
        ++m_pos;
        const Token& number = Peek();
        if (number.kind != TokenKind::Number) {
            return false;
        }
        int64_t code = 0;
        const char* first = number.text.data();
        const char* last = first + number.text.size();
        // The view has no terminating zero, so the end pointer bounds the read. A number beyond 64
        // bits, such as 9223372036854775808, sets ec and is refused.
        const auto result = std::from_chars(first, last, code);
        if (result.ec != std::errc() || result.ptr != last) {
            return false;
        }
        ++m_pos;
        comparison.column = std::string(*column);
        comparison.code = code;
        return true;
    }

    const std::vector<Token>& m_tokens;
    std::span<const std::string_view> m_columns;
    std::size_t m_pos = 0;
};

} // namespace

bool ParseCodeRestriction(std::string_view text, std::span<const std::string_view> codeColumns,
                          SCodeRestriction& out) {
    out = {};
    std::vector<Token> tokens;
    if (!Tokenise(text, tokens)) {
        return false;
    }
    // Parse stores groups as it goes, so "A = 1 AND" fails with one group already stored; the
    // local keeps that from the caller. A failure leaves out empty, which also means "every row",
    // so callers must check the result.
    SCodeRestriction parsed;
    if (!Parser(tokens, codeColumns).Parse(parsed)) {
        return false;
    }
    out = std::move(parsed);
    return true;
}

void BuildRestrictionSql(const SCodeRestriction& restriction, std::string& sql,
                         std::vector<platform::odbc::OdbcValue>& values) {
    sql.clear();
    values.clear();
    for (const auto& group : restriction.groups) {
        // Every earlier group has written at least its parentheses, so an empty string means this
        // is the first group.
        if (!sql.empty()) {
            sql += " AND ";
        }
        // The parentheses keep the parser's grouping under SQL's own precedence: the example above
        // becomes "(A = ? OR B = ?) AND (C = ?)" with the values 1, 2, 3.
        sql += '(';
        for (std::size_t i = 0; i < group.size(); ++i) {
            if (i > 0) {
                sql += " OR ";
            }
            sql += group[i].column + " = ?";
            // Added in the same step as its '?', which keeps values and placeholders in the same
            // order.
            values.emplace_back(group[i].code);
        }
        sql += ')';
    }
}

} // namespace testdb
