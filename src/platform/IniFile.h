#pragma once
// INI files with the rules of the Windows private-profile functions: section and key names
// match case-insensitively, values are trimmed and lose one pair of enclosing quotes, lines that
// are not key=value survive rewrites. File bytes are Windows-1252, texts here are UTF-8.
// Parsed files are cached and re-read when their size or modification time changes.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// True and the value when the key exists in the section (first section and key of that name).
[[nodiscard]] bool IniReadValue(const std::string& path, std::string_view section,
                                std::string_view key, std::string& value);

// The value, or defaultValue when the file, section or key is missing.
std::string IniReadString(const std::string& path, std::string_view section, std::string_view key,
                          std::string_view defaultValue);

// Writes key=value, creating the file and the section when missing. CR and LF in the value
// become blanks (a line holds one value). Atomic: false leaves the old file byte for byte.
[[nodiscard]] bool IniWriteString(const std::string& path, std::string_view section,
                                  std::string_view key, std::string_view value);

// Removes a key / a whole section. True when the file is as asked afterwards.
[[nodiscard]] bool IniDeleteKey(const std::string& path, std::string_view section,
                                std::string_view key);
[[nodiscard]] bool IniDeleteSection(const std::string& path, std::string_view section);

std::vector<std::string> IniSectionNames(const std::string& path);
std::vector<std::string> IniKeyNames(const std::string& path, std::string_view section);

// Forgets every cached file (tests that rewrite files within one timestamp tick).
void IniFlushCache();

} // namespace platform
