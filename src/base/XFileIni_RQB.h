#pragma once
// One INI file and one current section, with text and integer values, over the platform's INI
// service (Windows private-profile rules, Windows-1252 on disk, UTF-8 here, atomic writes).
// A missing or unreadable file reads as defaults.

#include <string>

class XFileIni_RQB {
public:
    XFileIni_RQB() = default;
    virtual ~XFileIni_RQB() = default;

    // Full path = folder with a trailing separator + file name.
    void SetFile(const std::string& folder, const std::string& fileName);
    // Folder = drive and folder part of the path; file name = name and extension.
    void SetFullPath(const std::string& path);
    const std::string& GetFilePath() const { return m_fullPath; }
    const std::string& GetFolder() const { return m_folder; }
    const std::string& GetFileName() const { return m_fileName; }
    void SetSection(const std::string& section) { m_section = section; }
    const std::string& GetSection() const { return m_section; }

    // key = value in the current section, creating the file and the section when missing.
    // False when the file could not be written; the old file then stays byte for byte.
    [[nodiscard]] bool WriteString(const std::string& key, const std::string& value) const;
    [[nodiscard]] bool WriteInt(const std::string& key, int value) const; // "%d"

    // Reads the whole value, with value's content as the default: false (value unchanged)
    // when the text read is empty, else value = the text and true.
    [[nodiscard]] bool ReadStringDefault(const std::string& key, std::string& value) const;
    // The value, empty when the key is absent; always true.
    [[nodiscard]] bool ReadString(const std::string& key, std::string& value) const;
    // When the key holds a text: value = its leading integer as "%d" reads it (0 when it does
    // not begin with one) and true; otherwise false and value unchanged.
    [[nodiscard]] bool ReadInt(const std::string& key, int& value) const;

private:
    [[nodiscard]] std::string NativePath() const;

    std::string m_folder;
    std::string m_fileName;
    std::string m_fullPath;
    std::string m_section;
};
