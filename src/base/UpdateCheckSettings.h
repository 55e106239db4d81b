#pragma once
// The settings of the documentation update check, section [UpdateCheck] of the program's INI
// file "QZ2Analysis.ini" in the program folder. Nothing is built into the program: every text
// is empty until the user (or the installer) sets it.

#include "platform/net/FtpClient.h"

#include <string>

struct SUpdateCheckSettings {
    // FtpHost, FtpUser, FtpPassword, FtpPort (21), FtpPassive (0).
    net::FtpSettings ftp;
    // DocBaseAddress: the documentation folder on the web server, such as
    // "http://host/doc" ("http://" is added when missing).
    std::string docBaseAddress;
};

namespace updatecheck {

inline constexpr const char* kIniFileName = "QZ2Analysis.ini";
inline constexpr const char* kSection = "UpdateCheck";

// ProgramFolder()/QZ2Analysis.ini.
[[nodiscard]] std::string SettingsFilePath();
// The settings; missing keys keep their defaults, a port that is not a number gives 21.
[[nodiscard]] SUpdateCheckSettings LoadSettings(const std::string& iniPath);
// Writes every key. The file is made readable by its owner only before the password goes in
// (it holds a password); false when it could not be written.
[[nodiscard]] bool SaveSettings(const std::string& iniPath, const SUpdateCheckSettings& settings);

} // namespace updatecheck
