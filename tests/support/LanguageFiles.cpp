/*
 * Builds the whole INI text in memory with CRLF line ends, then writes it in one call.
 */
#include "support/LanguageFiles.h"

#include "support/TempDir.h"

namespace testsupport {

std::string WriteLanguageFile(const std::string& folder, const std::string& fileName, int id,
                              const std::string& name, const std::string& helpCode,
                              const std::vector<LanguageTable>& tables) {
    std::string text = "[LANGUAGE]\r\nID=" + std::to_string(id) + "\r\nNAME=" + name +
                       "\r\nHELP=" + helpCode + "\r\n";
    for (const LanguageTable& table : tables) {
        text += "\r\n[" + table.name + "]\r\n";
        for (const auto& [key, value] : table.entries) {
            // Keys and values go in unescaped and in vector order, so a line break inside a value
            // would start a new line.
            text += key + "=" + value + "\r\n";
        }
    }
    const std::string path = folder + "/" + fileName;
    WriteBytes(path, text);
    return path;
}

} // namespace testsupport
