/*
 * Checks how a path gets its drive class. One function maps a file system's name and a removable
 * flag to the class, another finds the mount that holds a path in a mount table given as text, and
 * the last answers for real paths unless a test hook is set. The first two take their input as
 * arguments, so their cases do not depend on the mounts of the machine.
 */
#include "platform/DriveType.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::DriveType;

TEST(DriveType, FileSystemsGiveTheirWindowsClass) {
    struct Case {
        const char* fsType;
        bool removable;
        DriveType expected;
    };
    // The file system's name goes before the flag: a removable udf is still a CdRom, while ext4
    // turns from Fixed to Removable. Names have to match as a whole, since nfsd is Fixed although
    // it begins with nfs.
    const Case cases[] = {
        {"iso9660", false, DriveType::CdRom},    {"udf", true, DriveType::CdRom},
        {"tmpfs", false, DriveType::RamDisk},    {"ramfs", false, DriveType::RamDisk},
        {"nfs", false, DriveType::Remote},       {"nfs4", false, DriveType::Remote},
        {"cifs", false, DriveType::Remote},      {"smb3", false, DriveType::Remote},
        {"smbfs", false, DriveType::Remote},     {"fuse.sshfs", false, DriveType::Remote},
        {"9p", false, DriveType::Remote},        {"ceph", false, DriveType::Remote},
        {"glusterfs", false, DriveType::Remote}, {"davfs", false, DriveType::Remote},
        {"vfat", true, DriveType::Removable},    {"ext4", true, DriveType::Removable},
        {"ext4", false, DriveType::Fixed},       {"btrfs", false, DriveType::Fixed},
        {"nfsd", false, DriveType::Fixed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fsType) + (c.removable ? " removable" : ""));
        EXPECT_EQ(platform::DriveTypeOfFileSystem(c.fsType, c.removable), c.expected);
    }
}

TEST(DriveType, TheLongestMountPointHoldingThePathWins) {
    // Lines in the form of Linux's mountinfo: a blank in a mount point is written as \040, and the
    // number of fields before the lone dash varies, from none to two here, so the type has to be
    // looked for after the dash.
    const std::string table = "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
                              "30 22 0:40 / /media/usb\\040stick rw - vfat /dev/sdb1 rw\n"
                              "31 22 0:41 / /media/usb rw shared:7 master:2 - iso9660 /dev/sr0 ro\n"
                              "32 22 0:42 / /mnt/net rw - nfs4 server:/x rw\n"
                              "33 22 0:43 / /mnt/net rw - tmpfs tmpfs rw\n";
    struct Case {
        const char* path;
        const char* mountPoint;
        const char* fsType;
    };
    // A mount point has to end at a folder boundary: /media/usbx falls back to "/" although it
    // begins with /media/usb.
    const Case cases[] = {
        {"/home/user/a.tlx", "/", "ext4"},
        {"/media/usb stick/a.tlx", "/media/usb stick", "vfat"},
        {"/media/usb/a.tlx", "/media/usb", "iso9660"},
        {"/media/usbx/a.tlx", "/", "ext4"},
        {"/mnt/net", "/mnt/net", "tmpfs"}, // the later mount hides the earlier one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        platform::SMountEntry entry;
        ASSERT_TRUE(platform::FindMount(table, c.path, entry));
        EXPECT_EQ(entry.mountPoint, c.mountPoint);
        EXPECT_EQ(entry.fsType, c.fsType);
    }
    platform::SMountEntry entry;
    EXPECT_FALSE(platform::FindMount("garbage line\n", "/a", entry));
}

TEST(DriveType, MissingPathsAreInvalidRootsAndTheSeamAnswersInstead) {
    testsupport::TempDir dir;
    EXPECT_EQ(platform::GetDriveType(dir.Path() + "/missing/a.tlx"), DriveType::InvalidRoot);
    EXPECT_NE(platform::GetDriveType(dir.Path()), DriveType::InvalidRoot);

    platform::SetDriveTypeHookForTests([](const std::string&) { return DriveType::CdRom; });
    EXPECT_EQ(platform::GetDriveType(dir.Path() + "/missing"), DriveType::CdRom);
    // An empty function takes the hook away; left in place, it would go on answering after this
    // test.
    platform::SetDriveTypeHookForTests({});
    EXPECT_EQ(platform::GetDriveType(dir.Path() + "/missing"), DriveType::InvalidRoot);
}

} // namespace
