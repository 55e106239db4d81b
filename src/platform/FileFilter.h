#pragma once
// File-type filters in the MFC text form that dialogs are given ("desc (*.x)|*.x;*.y||"), split
// into their descriptions and patterns, and the letter-case-blind match of a name to a pattern.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct SFileFilter {
    std::string description;
    std::vector<std::string> patterns; // "*.x", "*.*" ...; never empty
};

// The filters of text. An empty text, a pair without its closing '|', a pair without a pattern
// or a list not closed by "||" (a lone trailing '|' is accepted) give no filter at all.
[[nodiscard]] std::vector<SFileFilter> ParseFileFilter(std::string_view text);

// Whether fileName (a name, not a path) matches pattern, with '*' and '?' as wildcards, ignoring
// the letter case of ASCII letters, as the Windows file choosers did.
[[nodiscard]] bool MatchesFilePattern(std::string_view fileName, std::string_view pattern);

} // namespace platform
