// How an existing file opens: read-write, read-only through the seam (runs as root can write
// every file), and nothing for what is missing or not a regular file; nothing is ever created.

#include "platform/FileAccess.h"

#include "support/TempDir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using platform::ExistingFileAccess;

TEST(FileAccess, ProbesExistingFilesWithoutCreatingAny) {
    testsupport::TempDir dir;
    const std::string file = dir.File("cache.gpk");
    testsupport::WriteBytes(file, std::string(1234, 'x'));
    const std::string empty = dir.File("empty.gpk");
    testsupport::WriteBytes(empty, "");
    const std::string folder = dir.File("folder.gpk");
    std::filesystem::create_directory(folder);
    const std::string fifo = dir.File("fifo.gpk");
    // Opening a pipe for reading waits until a writer comes, so a probe that simply opened it
    // could hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string missing = dir.File("missing.gpk");

    struct SCase {
        const char* what;
        std::string path;
        bool refuseReadWrite;
        ExistingFileAccess access;
        std::uint64_t size;
    };
    // A refusal lowers an existing file to ReadOnly and still reports its size. It does not turn a
    // missing file into a read-only one: the last case stays None.
    const SCase cases[] = {
        {"regular file", file, false, ExistingFileAccess::ReadWrite, 1234},
        {"refused read-write", file, true, ExistingFileAccess::ReadOnly, 1234},
        {"empty file", empty, false, ExistingFileAccess::ReadWrite, 0},
        {"folder", folder, false, ExistingFileAccess::None, 0},
        {"named pipe", fifo, false, ExistingFileAccess::None, 0},
        {"missing", missing, false, ExistingFileAccess::None, 0},
        {"missing, refused", missing, true, ExistingFileAccess::None, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew in each pass and gone at its end, so it refuses the path of the current case
        // at most.
        platform::ScopedReadWriteRefusal refusal(
            [&](const std::string& p) { return c.refuseReadWrite && p == c.path; });
        // A start value that no case expects: the zeros below show that the probe writes the size
        // even when it finds nothing to open.
        std::uint64_t size = 99;
        EXPECT_EQ(platform::ProbeExistingFile(c.path, size), c.access);
        EXPECT_EQ(size, c.size);
    }
    // Opening with a create flag would have left a file here, with or without the refusal.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(FileAccess, ARefusalEndsWithItsScopeAndRestoresTheOuterOne) {
    testsupport::TempDir dir;
    const std::string file = dir.File("cache.gpk");
    testsupport::WriteBytes(file, "abc");
    std::uint64_t size = 0;
    {
        platform::ScopedReadWriteRefusal outer([](const std::string&) { return true; });
        {
            // The inner hook replaces the outer one and is not added to it: it refuses nothing, so
            // the file opens read-write although the outer hook would refuse. Leaving the block
            // brings the outer one back.
            platform::ScopedReadWriteRefusal inner([](const std::string&) { return false; });
            EXPECT_EQ(platform::ProbeExistingFile(file, size), ExistingFileAccess::ReadWrite);
        }
        EXPECT_EQ(platform::ProbeExistingFile(file, size), ExistingFileAccess::ReadOnly);
    }
    EXPECT_EQ(platform::ProbeExistingFile(file, size), ExistingFileAccess::ReadWrite);
}

} // namespace
