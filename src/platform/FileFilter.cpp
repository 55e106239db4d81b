/*
 * Splits a dialog's filter text into descriptions with their patterns, and matches file names
 * against such patterns. The parser cuts the text at its bars, pairs the fields and splits the
 * second of each pair at semicolons; a malformed list yields no filters instead of a partial one.
 * The matcher works on its own and keeps no state between calls.
 */
#include "platform/FileFilter.h"

#include <cctype>

namespace platform {
namespace {

// The result points into the caller's text and is valid only as long as that is.
std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
        s.remove_suffix(1);
    }
    return s;
}

std::vector<std::string> SplitPatterns(std::string_view text) {
    std::vector<std::string> patterns;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find(';', start), text.size());
        const std::string_view one = Trimmed(text.substr(start, end - start));
        if (!one.empty()) {
            patterns.emplace_back(one);
        }
        // After the last pattern this lands one past the text's size, which ends the loop.
        start = end + 1;
    }
    return patterns;
}

char Lower(char c) {
    // Without the cast to unsigned char, bytes above 127 could reach tolower as negative values,
    // which is undefined.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

std::vector<SFileFilter> ParseFileFilter(std::string_view text) {
    std::vector<SFileFilter> filters;
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (start < text.size()) {
        const size_t bar = text.find('|', start);
        if (bar == std::string_view::npos) {
            return {}; // a field without its closing bar
        }
        fields.push_back(text.substr(start, bar - start));
        start = bar + 1;
    }
    // "a|b||" splits into a, b and one empty field that closes the list; "a|b|" lacks it.
    if (!fields.empty() && fields.back().empty()) {
        // Only one empty field is dropped: "a|b|||" keeps three, an odd number, and is refused.
        fields.pop_back();
    }
    if (fields.empty() || fields.size() % 2 != 0) {
        return {};
    }
    for (size_t i = 0; i < fields.size(); i += 2) {
        SFileFilter f{std::string(fields[i]), SplitPatterns(fields[i + 1])};
        if (f.description.empty() || f.patterns.empty()) {
            return {};
        }
        filters.push_back(std::move(f));
    }
    return filters;
}

bool MatchesFilePattern(std::string_view name, std::string_view pattern) {
    if (pattern == "*.*") {
        return true; // as on Windows, also names without a dot
    }
    // Iterative wildcard match with one backtrack point for the last '*'.
    size_t n = 0;
    size_t p = 0;
    size_t starP = std::string_view::npos;
    size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || Lower(pattern[p]) == Lower(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first stands for nothing; its place and the name's are kept for a retry.
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // The star takes one more character and the rest is tried again. With "*.x" on "a.x.x"
            // the first ".x" leaves characters over, so the star grows until the last ".x" fits.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    // Stars left at the end match the empty rest of the name.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace platform
