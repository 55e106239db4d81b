/*
 * Decides what kind of drive holds a path. The path is resolved to its real location, the longest
 * mount point that holds it is looked up in the mount table, and that entry's file-system name,
 * together with the removable mark sysfs gives its device, selects the drive type. A hook, when
 * set, answers in place of all these steps.
 */
#include "platform/DriveType.h"

#include "platform/FileIo.h"

#include <array>
#include <filesystem>
#include <sstream>
#include <system_error>
#include <utility>

namespace platform {

namespace {

// Created at first use, so it can be set at any time during start-up. No lock guards it: set it
// before other threads ask for drive types.
std::function<DriveType(const std::string&)>& Hook() {
    static std::function<DriveType(const std::string&)> hook;
    return hook;
}

constexpr std::array<std::string_view, 10> kRemoteTypes = {
    "nfs", "nfs4", "cifs", "smb3", "smbfs", "fuse.sshfs", "9p", "ceph", "glusterfs", "davfs"};

// mountinfo writes blanks and backslashes in paths as octal escapes ("\040").
std::string Unescape(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\\' && i + 3 < text.size()) {
            const std::string_view digits = text.substr(i + 1, 3);
            if (digits.find_first_not_of("01234567") == std::string::npos) {
                // "\040" becomes 0 * 64 + 4 * 8 + 0 = 32, a blank.
                out += static_cast<char>((digits[0] - '0') * 64 + (digits[1] - '0') * 8 +
                                         (digits[2] - '0'));
                // Passes the three digits; the loop's own step passes the backslash.
                i += 3;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// A prefix counts only where a path component ends: "/mnt/a" holds "/mnt/a/x" but not "/mnt/ab".
// The root needs its own case because no second slash follows it.
bool Holds(const std::string& mountPoint, const std::string& path) {
    if (mountPoint == "/") {
        return true;
    }
    return path.compare(0, mountPoint.size(), mountPoint) == 0 &&
           (path.size() == mountPoint.size() || path[mountPoint.size()] == '/');
}

// A file that is missing or empty reads as false, so callers can try places where the flag may not
// exist.
bool ReadFlag(const std::filesystem::path& file) {
    std::string text;
    return ReadWholeFile(file.string(), text) && !text.empty() && text[0] == '1';
}

// A block device (or the disk of a partition) marked removable, or reached over USB.
bool IsRemovableDevice(const std::string& device) {
    std::error_code error;
    const std::filesystem::path link = std::filesystem::path("/sys/dev/block") / device;
    const std::filesystem::path real = std::filesystem::canonical(link, error);
    // File systems without a block device behind them have no such link and count as not
    // removable.
    if (error) {
        return false;
    }
    // The resolved path runs through the parent devices, so a USB bus shows up as one of its
    // folders.
    if (real.string().find("/usb") != std::string::npos) {
        return true;
    }
    // For a partition the flag lies one folder up, with its disk.
    return ReadFlag(real / "removable") || ReadFlag(real.parent_path() / "removable");
}

} // namespace

// The name is checked before the device mark, so an iso9660 file system on a USB stick is still
// CdRom.
DriveType DriveTypeOfFileSystem(std::string_view fsType, bool removableDevice) {
    if (fsType == "iso9660" || fsType == "udf") {
        return DriveType::CdRom;
    }
    if (fsType == "tmpfs" || fsType == "ramfs") {
        return DriveType::RamDisk;
    }
    for (const std::string_view remote : kRemoteTypes) {
        if (fsType == remote) {
            return DriveType::Remote;
        }
    }
    return removableDevice ? DriveType::Removable : DriveType::Fixed;
}

bool FindMount(std::string_view mountInfo, const std::string& absolutePath, SMountEntry& entry) {
    std::istringstream lines{std::string(mountInfo)};
    std::string line;
    bool found = false;
    while (std::getline(lines, line)) {
        // id parent major:minor root mount-point options [optional...] - type source options
        std::istringstream fields(line);
        std::string id;
        std::string parent;
        std::string device;
        std::string root;
        std::string mountPoint;
        fields >> id >> parent >> device >> root >> mountPoint;
        std::string field;
        // The number of optional fields varies from line to line; only the lone "-" tells where
        // the type follows.
        while (fields >> field && field != "-") {
        }
        std::string fsType;
        if (!(fields >> fsType)) {
            continue;
        }
        // Decoded only after the line is split, since a decoded blank would have cut the path in
        // two.
        mountPoint = Unescape(mountPoint);
        // Later mounts over the same point hide earlier ones, so an equal length replaces.
        if (Holds(mountPoint, absolutePath) &&
            (!found || mountPoint.size() >= entry.mountPoint.size())) {
            entry = {mountPoint, fsType, device};
            found = true;
        }
    }
    return found;
}

DriveType GetDriveType(const std::string& path) {
    if (Hook()) {
        return Hook()(path);
    }
    std::error_code error;
    // Mount points are listed by real path, so links must be followed first; the same call fails
    // for a path that does not exist.
    const std::filesystem::path real = std::filesystem::canonical(path, error);
    if (error) {
        return DriveType::InvalidRoot;
    }
    std::string mountInfo;
    SMountEntry entry;
    if (!ReadWholeFile("/proc/self/mountinfo", mountInfo) ||
        !FindMount(mountInfo, real.string(), entry)) {
        return DriveType::Unknown;
    }
    return DriveTypeOfFileSystem(entry.fsType, IsRemovableDevice(entry.device));
}

void SetDriveTypeHookForTests(std::function<DriveType(const std::string& path)> hook) {
    Hook() = std::move(hook);
}

} // namespace platform
