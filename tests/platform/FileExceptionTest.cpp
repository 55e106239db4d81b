/*
 * Checks how a system error number becomes a file exception with a numbered cause, and how that
 * cause becomes text. The exception keeps the cause, the error number and the file name side by
 * side.
 */
#include "platform/FileException.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

using platform::FileCause;
using platform::FileException;

TEST(FileException, CauseFromErrno) {
    // Several errors share a cause, so the number alone does not lead back to the error. EEXIST,
    // EINVAL and 0 all give 1.
    const std::pair<int, int> cases[] = {
        {ENOENT, 2},  {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4}, {ENFILE, 4}, {EACCES, 5},
        {EPERM, 5},   {EROFS, 5},   {EBADF, 6},        {ESPIPE, 9}, {EIO, 10},   {ENOSPC, 13},
        {EDQUOT, 13}, {EEXIST, 1},  {EINVAL, 1},       {0, 1},
    };
    for (const auto& [error, cause] : cases) {
        SCOPED_TRACE(error);
        EXPECT_EQ(static_cast<int>(FileException::CauseFromErrno(error)), cause);
        const FileException e = FileException::FromErrno(error, "/t/run.tlx");
        EXPECT_EQ(e.Cause(), cause);
        EXPECT_EQ(e.OsError(), error);
        EXPECT_EQ(e.FileName(), "/t/run.tlx");
    }
}

TEST(FileException, CauseTexts) {
    EXPECT_STREQ(FileException::CauseText(0), "No error occurred.");
    EXPECT_STREQ(FileException::CauseText(11),
                 "SHARE.EXE was not loaded, or a shared region was locked.");
    EXPECT_STREQ(FileException::CauseText(14), "The end of file was reached.");
    // Causes outside 0 .. 14 give an empty string, not a null pointer, on both sides of the table.
    EXPECT_STREQ(FileException::CauseText(15), "");
    EXPECT_STREQ(FileException::CauseText(-1), "");
    const FileException eof(FileCause::EndOfFile, "/t/run.tlx");
    EXPECT_EQ(eof.Cause(), 14);
    EXPECT_STREQ(eof.what(), "The end of file was reached. (/t/run.tlx)");
}

} // namespace
