#pragma once
// The documentation update check: fetches the command file from the download server over FTP,
// parses it, and for every "HELP" command fetches a newer manual of the current language (over
// FTP or through the owner's HTTP download dialog). It runs on a worker thread of its own and
// reaches the user and its owner (the document) only through IOwner, which shows the messages
// on the user-interface thread and is told when the check ends.

#include "base/UpdateCheckSettings.h"
#include "platform/UserMessage.h"
#include "platform/WindowHandle.h"

#include <array>
#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class CVEKInternetConnections {
public:
    // One parsed line of the update-check command file.
    struct UpdatingCommand {
        virtual ~UpdatingCommand() = default;

        // 1 for a "HELP" line, 0 for every other line (the indexes of the keywords).
        int type = 0;
        // Words after the keyword of a "HELP" line; -1 for type 0.
        int wordCount = 0;
        std::vector<std::string> words;
    };

    static constexpr int kTypeNone = 0;
    static constexpr int kTypeHelp = 1;
    static constexpr std::string_view kHelpKeyword = "HELP";
    static constexpr int kReadBlockSize = 4096;
    static constexpr int kCommandCapacityStep = 2048;
    static constexpr const char* kRemoteCommandFile = "/updates/commands.txt";
    // Below the program folder.
    static constexpr const char* kLocalCommandFile = "internet/UpdateCommands.txt";

    // The messages of table "IDD_DLG_QZADOWNLOAD", by their index in the fetched texts.
    enum class Msg {
        InvalidFtpAddress = 0,
        ImpossibleCreateFile,
        FileNotFound,
        NoFtpConnection,
        OperationsFailed,
        NoUpdateAvailable,
        InvalidCommand,
        NoUpdateFound,
        MissingCommandParam,
        NoHelpUpdateFile,
        NoHelpUpdateFileLanguage,
        NoHelpUpdateFileApplication,
        MissingVersion,
        ErrorBuildFile,
        FileNewer,
        FileAlreadyGet,
        UserRejected,
        UpdateOk,
        UpdateFileFailed,
        DownloadFailed,
        ThreadAlreadyRunning,
    };
    static constexpr std::size_t kMessageCount = 21;
    static constexpr const char* kTextTable = "IDD_DLG_QZADOWNLOAD";

    // What the checker needs from its owner. Every call but CheckFinished may come from the
    // worker thread and blocks it until the user answered; after Cancel they answer at once.
    class IOwner {
    public:
        virtual ~IOwner();
        // A message box: OK, or Yes and No for the overwrite questions.
        virtual platform::MessageAnswer ShowCheckMessage(const std::string& text,
                                                         platform::MessageButtons buttons) = 0;
        // The HTTP download dialog for address into localFile; true when it ended with OK.
        virtual bool RunHttpDownload(const std::string& address, const std::string& localFile) = 0;
        // The worker's last act when no window is to be notified: the owner joins the worker
        // (JoinWorker) and deletes the checker on its own thread, never inside this call.
        virtual void CheckFinished(bool success) = 0;
        // The worker's last act when a window is to be notified: "WM_ON_THREAD_FINISHED-..."
        // with both parameters 0.
        virtual void NotifyWindowFinished(platform::WindowHandle window) = 0;
    };

    using Operation = bool (CVEKInternetConnections::*)(const std::vector<int>& types,
                                                        platform::WindowHandle notify);

    // Fetches the messages; reads the settings from settingsPath (empty: the program's INI).
    // owner is not owned and outlives the checker.
    CVEKInternetConnections(IOwner* owner, int applicationNumber, bool quiet,
                            std::string settingsPath = {});
    // Cancels a running check and waits for its worker.
    virtual ~CVEKInternetConnections();
    CVEKInternetConnections(const CVEKInternetConnections&) = delete;
    CVEKInternetConnections& operator=(const CVEKInternetConnections&) = delete;

    // Starts operation on a worker thread with the first count types. False, after the message
    // "Another thread is already running. Please wait", while a worker runs; false when the
    // thread could not be made.
    [[nodiscard]] bool StartWorker(Operation operation, const int* types, int count,
                                   platform::WindowHandle notify);
    // The whole check (worker thread); the success flag, false only when a manual download
    // failed.
    [[nodiscard]] bool RunDocumentationCheck(const std::vector<int>& types,
                                             platform::WindowHandle notify);
    // FTP transfer of remotePath into localPath; empty on success, else the message.
    [[nodiscard]] std::string DownloadFromServer(const std::string& remotePath,
                                                 const std::string& localPath);
    // Parses the command file into a new[] array of count commands (delete it with
    // CVEKGestioneUtility::DeleteUpdateCommandArray), then deletes the file and its folder when
    // empty. False when the file cannot be opened or read.
    [[nodiscard]] bool ReadCommandFile(const std::string& path, UpdatingCommand**& commands,
                                       int& count);
    // One "HELP" command at line index (from 0); the message to show (ending with a line feed)
    // or empty. success takes the download's result when one was made.
    [[nodiscard]] std::string ProcessHelpCommand(const UpdatingCommand& command, int index,
                                                 const std::string& baseAddress, bool& success);
    // Fetches the manual the command names into localFile; false with message when not.
    [[nodiscard]] bool DownloadHelpFile(const UpdatingCommand& command,
                                        const std::string& localFile, int index,
                                        const std::string& baseAddress, std::string& message);
    // The HTTP download dialog for baseAddress + "/" + serverPath; true when it ended with OK.
    [[nodiscard]] bool HttpDownload(const std::string& serverPath, const std::string& localFile,
                                    const std::string& baseAddress);

    // Stops a running transfer soon and makes the owner's calls answer at once. Any thread.
    void Cancel();
    // Waits for the worker thread to end. Not from the worker itself.
    void JoinWorker();
    // True from StartWorker until the check's end.
    [[nodiscard]] bool IsWorkerRunning() const { return m_workerRunning.load(); }
    [[nodiscard]] bool IsCancelled() const { return m_cancel.load(); }

    [[nodiscard]] const std::string& Message(Msg id) const {
        return m_messages[static_cast<std::size_t>(id)];
    }

private:
    [[nodiscard]] std::string CheckOneCommand(const UpdatingCommand& command, int index,
                                              const std::string& baseAddress, bool& success);
    [[nodiscard]] std::string DownloadManual(const UpdatingCommand& command, int index,
                                             const std::string& baseAddress,
                                             const std::string& localFile, bool& downloaded,
                                             bool& success);
    void ShowResult(const std::string& message);
    void Finish(bool success, platform::WindowHandle notify);

    IOwner* m_owner;
    int m_applicationNumber;
    bool m_quiet;
    std::string m_settingsPath;
    std::array<std::string, kMessageCount> m_messages;
    std::thread m_worker;
    std::atomic<bool> m_workerRunning{false};
    std::atomic<bool> m_cancel{false};
};
