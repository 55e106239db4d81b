/*
 * Keeps a path and a section name and passes them with every read or write to the platform's INI
 * functions. The path and section must be set before values are accessed. Integers travel as text
 * through WriteString and ReadStringDefault.
 */
#include "base/XFileIni_RQB.h"

#include "base/XFile_RQB.h"
#include "platform/IniFile.h"
#include "platform/NumberText.h"

void XFileIni_RQB::SetFile(const std::string& folder, const std::string& fileName) {
    m_folder = XFile_RQB::AddTrailingBackslash(folder);
    m_fileName = fileName;
    m_fullPath = m_folder + m_fileName;
}

void XFileIni_RQB::SetFullPath(const std::string& path) {
    std::string drive;
    std::string folder;
    std::string name;
    std::string extension;
    XFile_RQB::SplitPath(path, drive, folder, name, extension);
    // The path is kept as given, while its parts are regrouped: "C:\data\a.ini" gives the folder
    // "C:\data\" and the file name "a.ini".
    m_fullPath = path;
    m_folder = drive + folder;
    m_fileName = name + extension;
}

std::string XFileIni_RQB::NativePath() const {
    return XFile_RQB::ToNativePath(m_fullPath);
}

bool XFileIni_RQB::WriteString(const std::string& key, const std::string& value) const {
    return platform::IniWriteString(NativePath(), m_section, key, value);
}

bool XFileIni_RQB::WriteInt(const std::string& key, int value) const {
    return WriteString(key, std::to_string(value));
}

bool XFileIni_RQB::ReadStringDefault(const std::string& key, std::string& value) const {
    std::string text;
    if (!platform::IniReadValue(NativePath(), m_section, key, text)) {
        text = value; // the default
    }
    // A key that is present but empty also ends here, so the caller's default stays in value.
    if (text.empty()) {
        return false;
    }
    value = std::move(text);
    return true;
}

bool XFileIni_RQB::ReadString(const std::string& key, std::string& value) const {
    value = platform::IniReadString(NativePath(), m_section, key, "");
    return true;
}

bool XFileIni_RQB::ReadInt(const std::string& key, int& value) const {
    std::string text;
    // The text starts empty and serves as the default, so a missing key gives false and leaves
    // value alone.
    if (!ReadStringDefault(key, text)) {
        return false;
    }
    int32_t number = 0;
    value = platform::ScanInt(text, number) ? number : 0;
    return true;
}
