#pragma once
// Language files for tests, written from their text layout: an INI file per language with a
// [LANGUAGE] header (ID, NAME, HELP) and one section per table.

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct LanguageTable {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries; // key, UTF-8 text
};

// Writes <folder>/<fileName> and answers its path.
std::string WriteLanguageFile(const std::string& folder, const std::string& fileName, int id,
                              const std::string& name, const std::string& helpCode,
                              const std::vector<LanguageTable>& tables);

} // namespace testsupport
