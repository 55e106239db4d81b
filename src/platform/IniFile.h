#pragma once
// INI files with the rules of the Windows private-profile functions: section and key names
// match case-insensitively, values are trimmed and lose one pair of enclosing quotes, lines that
// are not key=value survive rewrites. File bytes are Windows-1252, texts here are UTF-8.
// Parsed files are cached and re-read when their size or modification time changes.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct WriteFailure;
struct IniParsed;

// A whole INI file edited in memory and written once: for writers of many keys (set files),
// which would otherwise rewrite the file once per key. Same rules as the functions below.
class IniDocument {
public:
    IniDocument();
    ~IniDocument();
    IniDocument(const IniDocument& other);
    IniDocument& operator=(const IniDocument& other);

    // Reads the file; false (and an empty document) when it is missing or unreadable.
    [[nodiscard]] bool Load(const std::string& path);
    [[nodiscard]] bool Get(std::string_view section, std::string_view key,
                           std::string& value) const;
    void Set(std::string_view section, std::string_view key, std::string_view value);
    void DeleteKey(std::string_view section, std::string_view key);
    void DeleteSection(std::string_view section);
    [[nodiscard]] std::vector<std::string> SectionNames() const;
    [[nodiscard]] std::vector<std::string> KeyNames(std::string_view section) const;
    // Atomic: false leaves the old file byte for byte, and failure (when given) receives why.
    // Later reads see the new content.
    [[nodiscard]] bool Save(const std::string& path, WriteFailure* failure = nullptr) const;

private:
    std::unique_ptr<IniParsed> m_parsed;
};

// True and the value when the key exists in the section (first section and key of that name).
[[nodiscard]] bool IniReadValue(const std::string& path, std::string_view section,
                                std::string_view key, std::string& value);

// The value, or defaultValue when the file, section or key is missing.
[[nodiscard]] std::string IniReadString(const std::string& path, std::string_view section,
                                        std::string_view key, std::string_view defaultValue);

// Writes key=value, creating the file and the section when missing. CR and LF in the value
// become blanks (a line holds one value). Atomic: false leaves the old file byte for byte.
[[nodiscard]] bool IniWriteString(const std::string& path, std::string_view section,
                                  std::string_view key, std::string_view value);

// Removes a key / a whole section. True when the file is as asked afterwards.
[[nodiscard]] bool IniDeleteKey(const std::string& path, std::string_view section,
                                std::string_view key);
[[nodiscard]] bool IniDeleteSection(const std::string& path, std::string_view section);

[[nodiscard]] std::vector<std::string> IniSectionNames(const std::string& path);
[[nodiscard]] std::vector<std::string> IniKeyNames(const std::string& path,
                                                   std::string_view section);

// Forgets every cached file (tests that rewrite files within one timestamp tick).
void IniFlushCache();

} // namespace platform
