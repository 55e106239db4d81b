// The update check's worker, its run and the FTP transfer.

#include "base/CVEKInternetConnections.h"

#include "base/CVEKGestioneUtility.h"
#include "platform/TextFill.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/net/FtpClient.h"

#include <memory>
#include <system_error>

namespace {

// One row of the message table: the key to look up and the text handed over with it.
struct MessageText {
    const char* key;
    const char* text;
};

// In the order of CVEKInternetConnections::Msg.
constexpr MessageText kMessageTexts[] = {
    {"MSG_INVALID_FTP_ADDRESS", "Invalid ftp address: '%s%'. Please check it and try again"},
    {"MSG_IMPOSSIBLE_CREATE_FILE", "Impossibile to create file name: '%s'\nPlease check your "
                                   "local hard disk for the name chosen and try again"},
    {"MSG_FILE_NOT_FOUND",
     "The File '%s' could not be found\nPlease check your spelling and try again"},
    {"MSG_NO_FTP_CONNECTION", "Could not connect to ftp server: '%s'\nPlease ensure you have "
                              "correct address and access rights!"},
    {"MSG_OPERATIONS_FAILED", "Operation failed!"},
    {"MSG_NO_UPDATE_AVAILABLE", "No update is available"},
    {"MSG_INVALID_COMMAND", "Invalid Command at line number: %d\n"},
    {"MSG_NO_UPDATE_FOUND", "No available update is been found"},
    {"MSG_MISSING_COMMAND_PARAM", "Missing language paramametr at line: %d"},
    {"MSG_NO_HELP_UPDATE_FILE", "No Help update File is available for: '%s'"},
    {"MSG_NO_HELP_UPDATE_FILE_LANGUAGE", "File update is available for a different language"},
    {"MSG_NO_HELP_UPDATE_FILE_APPLICATION", "File update is available for a different application"},
    {"MSG_MISSING_VERSION", "Error in Help file name. Missing version at line: %d"},
    {"MSG_ERROR_BUILD_FILE", "Error in Building file name for command line: %d"},
    {"MSG_FILE_NEWER", "The found version is newer the one is going to install. Do You want to "
                       "overwrite?"},
    {"MSG_FILE_ALREADY_GET", "The found version is already installed. Do You want to overwrite?"},
    {"MSG_USER_REJECTED", "User rejected download update"},
    {"MSG_UPDATE_OK", "Successfully updated help menu file for the language used"},
    {"MSG_UPDATE_FILE_FAILED",
     "Operation failed at line %d, due to updating help file '%s'. Message: %s"},
    {"MSG_DOWNLOAD_FAILED", "Command line: %d. File '%s' was not downloaded"},
    {"MSG_THREAD_ALREADY_RUNNING", "Another thread is already running. Please wait"},
};
// Catches a missing or surplus row, but not a swapped one: a row in the wrong place would pair a
// Msg value with another message's text.
static_assert(std::size(kMessageTexts) == CVEKInternetConnections::kMessageCount);

} // namespace

CVEKInternetConnections::IOwner::~IOwner() = default;

// An empty settingsPath is replaced here, so later reads of m_settingsPath need no fallback of
// their own. The messages are fetched once and only read afterwards, so the worker can use them
// without a lock.
CVEKInternetConnections::CVEKInternetConnections(IOwner* owner, int applicationNumber, bool quiet,
                                                 std::string settingsPath)
    : m_owner(owner), m_applicationNumber(applicationNumber), m_quiet(quiet),
      m_settingsPath(settingsPath.empty() ? updatecheck::SettingsFilePath()
                                          : std::move(settingsPath)) {
    for (std::size_t i = 0; i < kMessageCount; ++i) {
        m_messages[i] = lang::ExpandNewlines(
            lang::Text(kMessageTexts[i].text, kTextTable, kMessageTexts[i].key));
    }
}

// Cancelling first keeps the join short. The join itself is required, because destroying a
// std::thread that is still joinable ends the program; for that reason the checker must not be
// deleted on its own worker.
CVEKInternetConnections::~CVEKInternetConnections() {
    Cancel();
    JoinWorker();
}

// Only sets the flag and does not wait. The command loop, ShowResult and HttpDownload test it, and
// an FTP connection gets its address.
void CVEKInternetConnections::Cancel() {
    m_cancel = true;
}

void CVEKInternetConnections::JoinWorker() {
    // A thread cannot join itself, so a call from the worker returns without waiting. A worker
    // never started, or joined before, is not joinable, which makes repeated calls harmless.
    if (m_worker.joinable() && m_worker.get_id() != std::this_thread::get_id()) {
        m_worker.join();
    }
}

// Runs the operation on m_worker and returns without waiting for its result; true means only that
// the thread was started.
bool CVEKInternetConnections::StartWorker(Operation operation, const int* types, int count,
                                          platform::WindowHandle notify) {
    if (m_workerRunning) {
        (void)m_owner->ShowCheckMessage(Message(Msg::ThreadAlreadyRunning),
                                        platform::MessageButtons::Ok);
        return false;
    }
    // A worker that ended but was not joined yet.
    JoinWorker();
    // The worker gets its own copy, so the caller's array may go as soon as this returns. Null or
    // a count of 0 or less gives an empty list, which matches no command type.
    std::vector<int> copied;
    if (types != nullptr && count > 0) {
        copied.assign(types, types + count);
    }
    // Reset only after the join above, so that an earlier worker cannot see its cancellation
    // withdrawn.
    m_cancel = false;
    // Set before the thread exists: a quick worker may reach Finish at once, and setting the flag
    // afterwards would overwrite its false.
    m_workerRunning = true;
    try {
        m_worker = std::thread([this, operation, copied = std::move(copied), notify] {
            (void)(this->*operation)(copied, notify);
        });
    } catch (const std::system_error&) {
        // No worker exists to call Finish, so the flag is taken back here; otherwise each later
        // start would be refused.
        m_workerRunning = false;
        return false;
    }
    return true;
}

// Downloads and parses the command file, runs the commands whose type is in types, then shows the
// collected text in one message and reports the end. A failure to get or read the command file
// changes the message but leaves success true.
bool CVEKInternetConnections::RunDocumentationCheck(const std::vector<int>& types,
                                                    platform::WindowHandle notify) {
    bool success = true;
    std::string message;
    const std::string local = CVEKGestioneUtility::MakeExeFolderPath(kLocalCommandFile);
    // An empty string means the transfer succeeded; any text is the reason it did not and skips
    // the parsing.
    message = DownloadFromServer(kRemoteCommandFile, local);
    if (message.empty()) {
        UpdatingCommand** commands = nullptr;
        int count = 0;
        // On failure count stays 0, so the loop below does not run and only the message is left to
        // show.
        if (!ReadCommandFile(local, commands, count)) {
            message = Message(Msg::OperationsFailed);
        } else if (count == 0) {
            message = Message(Msg::NoUpdateAvailable);
        }
        const std::string base = updatecheck::LoadSettings(m_settingsPath).docBaseAddress;
        // Ends at the first failed manual download or at a cancellation. Commands that are merely
        // rejected leave success alone, so the ones after them still run.
        for (int i = 0; i < count && success && !m_cancel; ++i) {
            const UpdatingCommand& command = *commands[i];
            if (!CVEKGestioneUtility::IsValueInArray(command.type, types.data(),
                                                     static_cast<int>(types.size()))) {
                continue;
            }
            // The index counts skipped commands too, so the line numbers in messages stay those of
            // the file.
            message += CheckOneCommand(command, i, base, success);
        }
        CVEKGestioneUtility::DeleteUpdateCommandArray(commands, count);
    }
    // The message comes before Finish, because the owner may delete the checker once Finish has
    // told it. Returning the local success afterwards touches no member.
    ShowResult(message);
    Finish(success, notify);
    return success;
}

std::string CVEKInternetConnections::CheckOneCommand(const UpdatingCommand& command, int index,
                                                     const std::string& baseAddress,
                                                     bool& success) {
    if (command.type == kTypeHelp) {
        return ProcessHelpCommand(command, index, baseAddress, success);
    }
    return platform::FillPlaceholders(Message(Msg::InvalidCommand), {std::to_string(index + 1)});
}

// Quiet mode drops only the "nothing found" message; collected text is shown in either mode. After
// a cancellation nothing is shown.
void CVEKInternetConnections::ShowResult(const std::string& message) {
    if (m_cancel) {
        return;
    }
    if (!message.empty()) {
        (void)m_owner->ShowCheckMessage(message, platform::MessageButtons::Ok);
    } else if (!m_quiet) {
        (void)m_owner->ShowCheckMessage(Message(Msg::NoUpdateFound), platform::MessageButtons::Ok);
    }
}

void CVEKInternetConnections::Finish(bool success, platform::WindowHandle notify) {
    // Cleared before the owner is told, so IsWorkerRunning already answers false inside its
    // callback.
    m_workerRunning = false;
    // The owner may delete this checker as soon as it is told: nothing of it is used after.
    if (notify != platform::WindowHandle::None) {
        m_owner->NotifyWindowFinished(notify);
    } else {
        m_owner->CheckFinished(success);
    }
}

std::string CVEKInternetConnections::DownloadFromServer(const std::string& remotePath,
                                                        const std::string& localPath) {
    const SUpdateCheckSettings settings = updatecheck::LoadSettings(m_settingsPath);
    net::FtpConnection ftp;
    // The connection keeps the address of m_cancel, so Cancel on another thread can stop a
    // transfer. The member outlives this local connection.
    ftp.SetAbortFlag(&m_cancel);
    if (ftp.Connect(settings.ftp).Failed()) {
        return platform::FillPlaceholders(Message(Msg::NoFtpConnection), {settings.ftp.host});
    }
    std::vector<std::string> names;
    // The names are not used further; the listing serves as a check of the address before anything
    // local is created. An empty folder counts as a failure too.
    if (ftp.ListCurrentFolder(names).Failed() || names.empty()) {
        return platform::FillPlaceholders(Message(Msg::InvalidFtpAddress), {settings.ftp.host});
    }
    std::string folder = localPath;
    if (!CVEKGestioneUtility::CreateDirectoryPath(folder, "", nullptr)) {
        return Message(Msg::UserRejected);
    }
    const net::NetError error = ftp.Get(remotePath, localPath);
    // Only a missing remote file has its own message. Any other transfer error, a broken
    // connection included, is reported below with the local path.
    if (error.code == net::kCurlRemoteFileNotFound) {
        return platform::FillPlaceholders(Message(Msg::FileNotFound), {remotePath});
    }
    if (error.Failed()) {
        return platform::FillPlaceholders(Message(Msg::ImpossibleCreateFile), {localPath});
    }
    return {};
}
