/*
 * Turns a cause code or an errno into an exception whose message is ready when it is thrown. An
 * errno is first mapped to a cause, the cause then selects an English text from a table, and the
 * constructor joins that text with the file name.
 */
#include "platform/FileException.h"

#include <cerrno>
#include <iterator>

namespace platform {
namespace {

// Indexed by cause code, so the order must stay that of FileCause, 0 to 14.
constexpr const char* kCauseTexts[] = {
    "No error occurred.",
    "An unspecified error occurred.",
    "The file could not be located.",
    "All or part of the path is invalid.",
    "The permitted number of open files was exceeded.",
    "The file could not be accessed.",
    "There was an attempt to use an invalid file handle.",
    "The current working directory cannot be removed.",
    "There are no more directory entries.",
    "There was an error trying to set the file pointer.",
    "There was a hardware error.",
    "SHARE.EXE was not loaded, or a shared region was locked.",
    "There was an attempt to lock a region that was already locked.",
    "The disk is full.",
    "The end of file was reached.",
};

} // namespace

FileException::FileException(int cause, std::string fileName, int osError)
    : m_cause(cause), m_fileName(std::move(fileName)), m_osError(osError) {
    // Cause 2 on "a.txt" gives "The file could not be located. (a.txt)", cause 99 gives "File
    // error 99 (a.txt)". The message uses m_fileName because the parameter has already been moved
    // from.
    const std::string text = CauseText(cause);
    m_what =
        (text.empty() ? "File error " + std::to_string(cause) : text) + " (" + m_fileName + ")";
}

FileException FileException::FromErrno(int error, std::string fileName) {
    return FileException(CauseFromErrno(error), std::move(fileName), error);
}

// Several errors share one cause; FromErrno keeps the exact number beside it for OsError().
FileCause FileException::CauseFromErrno(int error) {
    switch (error) {
    case ENOENT:
        return FileCause::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
        return FileCause::BadPath;
    case EMFILE:
    case ENFILE:
        return FileCause::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
        return FileCause::AccessDenied;
    case EBADF:
        return FileCause::InvalidFile;
    case ESPIPE:
        return FileCause::BadSeek;
    case EIO:
        return FileCause::HardIo;
    case ENOSPC:
    case EDQUOT:
        return FileCause::DiskFull;
    default:
        return FileCause::Generic;
    }
}

const char* FileException::CauseText(int cause) {
    // Codes come in as plain numbers, so both ends are checked before indexing.
    if (cause < 0 || cause >= static_cast<int>(std::size(kCauseTexts))) {
        return "";
    }
    return kCauseTexts[cause];
}

} // namespace platform
