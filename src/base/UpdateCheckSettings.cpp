/*
 * Moves the FTP access data and the documentation address between a settings struct and one
 * section of an INI file. Numbers and flags are stored as text and scanned on loading. Saving
 * restricts the file's mode first, then loads the present content, sets its keys and writes the
 * whole document back.
 */
#include "base/UpdateCheckSettings.h"

#include "platform/IniFile.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace updatecheck {

namespace {

// Creates the file owner-only when missing, or takes group and others' rights away; the
// atomic INI writer keeps the mode of the file it replaces.
bool MakeOwnerOnly(const std::string& path) {
    // The mode given to open counts only when the file is created, so fchmod below handles one
    // that already exists. There is no O_TRUNC, so existing content survives for SaveSettings to
    // load.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    const bool ok = ::fchmod(fd, 0600) == 0;
    ::close(fd);
    return ok;
}

} // namespace

std::string SettingsFilePath() {
    return platform::ProgramFolder() + "/" + kIniFileName;
}

SUpdateCheckSettings LoadSettings(const std::string& iniPath) {
    SUpdateCheckSettings s;
    s.ftp.host = platform::IniReadString(iniPath, kSection, "FtpHost", "");
    s.ftp.user = platform::IniReadString(iniPath, kSection, "FtpUser", "");
    s.ftp.password = platform::IniReadString(iniPath, kSection, "FtpPassword", "");
    int32_t port = 21;
    if (!platform::ScanInt(platform::IniReadString(iniPath, kSection, "FtpPort", "21"), port)) {
        port = 21;
    }
    s.ftp.port = port;
    int32_t passive = 0;
    // Any non-zero number means passive, so "2" loads as true and is saved as "1". Text that is
    // not a number leaves the struct's default.
    if (platform::ScanInt(platform::IniReadString(iniPath, kSection, "FtpPassive", "0"), passive)) {
        s.ftp.passive = passive != 0;
    }
    s.docBaseAddress = platform::IniReadString(iniPath, kSection, "DocBaseAddress", "");
    return s;
}

bool SaveSettings(const std::string& iniPath, const SUpdateCheckSettings& s) {
    if (!MakeOwnerOnly(iniPath)) {
        return false;
    }
    platform::IniDocument ini;
    (void)ini.Load(iniPath);
    ini.Set(kSection, "FtpHost", s.ftp.host);
    ini.Set(kSection, "FtpUser", s.ftp.user);
    ini.Set(kSection, "FtpPassword", s.ftp.password);
    ini.Set(kSection, "FtpPort", std::to_string(s.ftp.port));
    ini.Set(kSection, "FtpPassive", s.ftp.passive ? "1" : "0");
    ini.Set(kSection, "DocBaseAddress", s.docBaseAddress);
    return ini.Save(iniPath);
}

} // namespace updatecheck
