#pragma once
// A failed file operation: a cause code (0 to 14, the classic file-exception causes), the file's
// name and the system error. Thrown inside file units and caught around their calls.

#include <exception>
#include <string>

namespace platform {

enum class FileCause : int {
    None = 0,
    Generic = 1,
    FileNotFound = 2,
    BadPath = 3,
    TooManyOpenFiles = 4,
    AccessDenied = 5,
    InvalidFile = 6,
    RemoveCurrentDir = 7,
    DirectoryFull = 8,
    BadSeek = 9,
    HardIo = 10,
    SharingViolation = 11,
    LockViolation = 12,
    DiskFull = 13,
    EndOfFile = 14,
};

class FileException : public std::exception {
public:
    // cause may be any number; codes outside 0 to 14 have no cause text.
    FileException(int cause, std::string fileName, int osError = 0);
    FileException(FileCause cause, std::string fileName, int osError = 0)
        : FileException(static_cast<int>(cause), std::move(fileName), osError) {}

    // The exception for a failed system call on fileName, from its errno.
    static FileException FromErrno(int error, std::string fileName);
    static FileCause CauseFromErrno(int error);
    // The English text of a cause code, empty for an unknown code.
    [[nodiscard]] static const char* CauseText(int cause);

    [[nodiscard]] int Cause() const { return m_cause; }
    const std::string& FileName() const { return m_fileName; }
    [[nodiscard]] int OsError() const { return m_osError; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    int m_cause;
    std::string m_fileName;
    int m_osError;
    std::string m_what;
};

} // namespace platform
