/*
 * Keeps a copy of a test file under the test's own path plus a suffix and copies it back on
 * request. No state is held in memory: whether the backup file exists decides what each call does.
 * MakeBackup has to succeed before the laps are rewritten. RestoreBackup ends the cycle by
 * removing the backup, so that the next MakeBackup copies the restored test afresh.
 */
#include "gps/manager/LapSplitBackup.h"

#include "platform/FileIo.h"
#include "platform/lang/LanguageLibrary.h"

#include <filesystem>
#include <initializer_list>
#include <system_error>

namespace gps::manager {

namespace {

constexpr const char* kBackupTable = "IDD_DLG_GPSMANAGER_SPLIT_LAPS_TRACK";

// The error_code form answers false for a path that cannot be queried instead of throwing. A
// folder of that name does not count as a file.
bool ExistsAsFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(path), error);
}

// The text of key in the user's language with its "%s" marks replaced by arguments in order,
// so that the paths go into the user's text.
platform::UserMessage BackupMessage(const char* key, const char* defaultText,
                                    std::initializer_list<std::string> arguments,
                                    platform::MessageIcon icon) {
    platform::UserMessage message;
    message.text = lang::Text(defaultText, kBackupTable, key);
    // The search resumes behind the inserted text, so a "%s" inside a path is not taken for the
    // next mark. When a translation has fewer marks than arguments, the remaining arguments are
    // left out.
    std::size_t from = 0;
    for (const std::string& argument : arguments) {
        const std::size_t at = message.text.find("%s", from);
        if (at == std::string::npos) {
            break;
        }
        message.text.replace(at, 2, argument);
        from = at + argument.size();
    }
    message.icon = icon;
    return message;
}

platform::UserMessage BackupCopyFailure(const std::string& source, const std::string& target,
                                        const platform::WriteFailure& failure) {
    platform::UserMessage message = BackupMessage(
        "MSG_SYS_ERROR_IN_COPY_FILE", "ATTENTION: System Error when copying file '%s' in '%s'",
        {source, target}, platform::MessageIcon::Stop);
    message.text = platform::WithWriteFailure(message.text, failure);
    return message;
}

} // namespace

std::string BackupPath(const std::string& testPath) {
    return std::string(testPath).append(kBackupBeforeSuffix);
}

bool HasBackup(const std::string& testPath) {
    return ExistsAsFile(BackupPath(testPath));
}

bool MakeBackup(const std::string& testPath, platform::UserMessage& failure) {
    const std::string backup = BackupPath(testPath);
    // After a first re-split the test holds new laps; copying it again would replace the old laps
    // in the backup.
    if (ExistsAsFile(backup)) {
        return true;
    }
    platform::WriteFailure why;
    // Another program may have made it meanwhile; it is then kept as it is.
    if (platform::CopyFileAtomicIfMissing(testPath, backup, &why) || ExistsAsFile(backup)) {
        return true;
    }
    failure = BackupMessage("MSG_BACKUP_FAILED",
                            "The backup '%s' could not be written; the laps were not changed.",
                            {backup}, platform::MessageIcon::Stop);
    failure.text = platform::WithWriteFailure(failure.text, why);
    return false;
}

bool RestoreBackup(const std::string& testPath, platform::UserMessage& message) {
    const std::string backup = BackupPath(testPath);
    if (!ExistsAsFile(backup)) {
        message =
            BackupMessage("MSG_ORIGINAL_TLX_NOT_EXISTS",
                          "ATTENTION: Impossible to recover the original data test. The file '%s' "
                          "does not exist",
                          {backup}, platform::MessageIcon::Warning);
        return false;
    }
    // The re-split test is kept too, so that the restore takes nothing away for good.
    const std::string after = std::string(testPath).append(kBackupAfterSuffix);
    platform::WriteFailure why;
    // The current test is saved before anything is overwritten, so a failure here leaves both
    // files as they were. A test file that is missing needs no such copy, and the restore goes on
    // from the backup.
    if (ExistsAsFile(testPath) && !platform::CopyFileAtomic(testPath, after, true, &why)) {
        message = BackupCopyFailure(testPath, after, why);
        return false;
    }
    // On failure the backup is still in place and the restore can be tried again.
    if (!platform::CopyFileAtomic(backup, testPath, true, &why)) {
        message = BackupCopyFailure(backup, testPath, why);
        return false;
    }
    // The backup may go only now that its content is back in the test. A failed removal does not
    // undo the success: the backup then stays and HasBackup goes on answering true.
    std::error_code error;
    std::filesystem::remove(std::filesystem::path(backup), error);
    message = BackupMessage("MSG_RESTORED_ORIGINAL_OK", "Original data successfully restored", {},
                            platform::MessageIcon::Information);
    return true;
}

} // namespace gps::manager
