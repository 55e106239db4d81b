#pragma once
// The kind of drive that holds a path, in the classes Windows gives its drive roots, decided
// from the file system that the mount table names for the path. Tests set the answer through
// the seam.

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Stored numbers are those of the Windows drive types.
enum class DriveType : int {
    Unknown = 0,
    InvalidRoot = 1, // no such path
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CdRom = 5,
    RamDisk = 6,
};

// The drive type of the file system holding path (which may be a file or a folder).
[[nodiscard]] DriveType GetDriveType(const std::string& path);

// The class of a file-system type name of the mount table ("iso9660", "nfs4", ...); Fixed for
// every block file system not named; removable is the device's own removable/USB mark.
[[nodiscard]] DriveType DriveTypeOfFileSystem(std::string_view fsType, bool removableDevice);

// The mount of path among the lines of /proc/self/mountinfo: the longest mount point that
// holds it. False when no line holds it.
struct SMountEntry {
    std::string mountPoint;
    std::string fsType;
    std::string device; // "major:minor"
};
[[nodiscard]] bool FindMount(std::string_view mountInfo, const std::string& absolutePath,
                             SMountEntry& entry);

// Tests: answers GetDriveType in place of the mount table; an empty function restores it.
void SetDriveTypeHookForTests(std::function<DriveType(const std::string& path)> hook);

} // namespace platform
