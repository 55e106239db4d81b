// The update check's command file and its "HELP" commands.

#include "base/CVEKInternetConnections.h"

#include "base/CVEKGestioneUtility.h"
#include "platform/TextFill.h"
#include "platform/lang/LanguageLibrary.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <new>

namespace {

using Command = CVEKInternetConnections::UpdatingCommand;

// Commands in a new[] array of pointers that grows by a fixed step, as the callers delete it.
class CommandList {
public:
    // Frees whatever was not released, such as the commands read before a read error. After
    // Release it passes null and 0.
    ~CommandList() { CVEKGestioneUtility::DeleteUpdateCommandArray(m_items, m_count); }

    // Stores one command for each line, empty and unknown lines included, so that a command's
    // index plus 1 is its line number.
    void Add(std::vector<std::string> words) {
        if (m_count == m_capacity) {
            // Growing comes before the command is made, so a failed allocation leaves the list as
            // it was and still fit for the destructor.
            Grow();
        }
        auto command = std::make_unique<Command>();
        if (!words.empty() && words.front() == CVEKInternetConnections::kHelpKeyword) {
            command->type = CVEKInternetConnections::kTypeHelp;
            // The keyword is dropped: "HELP a b" gives the words a and b and a wordCount of 2,
            // while "HELP" alone gives 0. The comparison is case-sensitive.
            command->words.assign(words.begin() + 1, words.end());
            command->wordCount = static_cast<int>(command->words.size());
        } else {
            command->type = CVEKInternetConnections::kTypeNone;
            command->wordCount = -1;
        }
        // Ownership passes from the unique_ptr to the array only here, when the slot is known to
        // exist.
        m_items[m_count++] = command.release();
    }

    // Hands the array over; the list is empty afterwards.
    void Release(Command**& items, int& count) {
        items = m_items;
        count = m_count;
        m_items = nullptr;
        m_count = 0;
        m_capacity = 0;
    }

private:
    // Moves the pointers, not the commands, into an array 2048 slots larger: capacity goes 0,
    // 2048, 4096. Only the old pointer array is deleted, since the commands now belong to the new
    // one.
    void Grow() {
        const int capacity = m_capacity + CVEKInternetConnections::kCommandCapacityStep;
        auto** grown = new Command*[static_cast<std::size_t>(capacity)]();
        for (int i = 0; i < m_count; ++i) {
            grown[i] = m_items[i];
        }
        delete[] m_items;
        m_items = grown;
        m_capacity = capacity;
    }

    // Owned array of owned commands; the first m_count slots are filled, and m_count never exceeds
    // m_capacity.
    Command** m_items = nullptr;
    int m_count = 0;
    int m_capacity = 0;
};

// Splits the byte stream into lines ended by CR LF and words ended by blanks, across blocks.
class CommandScanner {
public:
    explicit CommandScanner(CommandList& list) : m_list(list) {}

    // Takes one block of any size. The unfinished word, the words of the line and a waiting CR are
    // members, so a block may end anywhere, even between CR and LF.
    void Feed(const char* data, std::size_t size) {
        for (std::size_t i = 0; i < size; ++i) {
            const char c = data[i];
            if (m_pendingCr) {
                m_pendingCr = false;
                if (c == '\n') {
                    EndLine();
                    continue;
                }
                // The CR was not followed by LF, so it belongs to the word. The current byte is
                // then handled as usual: in CR CR LF the first CR joins the word and the second
                // ends the line.
                m_word += '\r';
            }
            if (c == '\r') {
                m_pendingCr = true;
            } else if (c == ' ') {
                EndWord();
            } else {
                // Tabs and a lone LF land here as well and become part of the word.
                m_word += c;
            }
        }
    }

    // A last line without CR LF is a line too; a file that ends with CR LF has no extra line.
    void Finish() {
        // No byte follows any more, so a waiting CR can only be part of the last word.
        if (m_pendingCr) {
            m_word += '\r';
            m_pendingCr = false;
        }
        if (m_lineHasBytes || !m_word.empty()) {
            EndLine();
        }
    }

private:
    void EndWord() {
        // Set even when the word is empty, so a last line made only of blanks still counts as a
        // line.
        m_lineHasBytes = true;
        // Blanks in a row give no empty words: "HELP  x" with two blanks still yields HELP and x.
        if (!m_word.empty()) {
            m_words.push_back(std::move(m_word));
            m_word.clear();
        }
    }
    void EndLine() {
        // Stores the last word of the line, which has no blank after it. This also sets
        // m_lineHasBytes, so the flag must be cleared after it and not before.
        EndWord();
        m_list.Add(std::move(m_words));
        m_words.clear();
        m_lineHasBytes = false;
    }

    CommandList& m_list;
    std::string m_word;
    std::vector<std::string> m_words;
    // The last byte seen was a CR whose meaning depends on the next one.
    bool m_pendingCr = false;
    bool m_lineHasBytes = false;
};

// Reads to the end of the file in blocks. On a read error the list keeps the lines parsed so far,
// and the caller must not use them.
bool ParseFile(int fd, CommandList& list) {
    CommandScanner scanner(list);
    char block[CVEKInternetConnections::kReadBlockSize];
    for (;;) {
        const ssize_t got = ::read(fd, block, sizeof block);
        if (got < 0) {
            // A signal interrupted the read before any data came, so it is simply tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            break;
        }
        scanner.Feed(block, static_cast<std::size_t>(got));
    }
    scanner.Finish();
    return true;
}

// Turns a command index from 0 into the line number shown to the user: index 0 gives "1".
std::string Line(int index) {
    return std::to_string(index + 1);
}

} // namespace

bool CVEKInternetConnections::ReadCommandFile(const std::string& path, UpdatingCommand**& commands,
                                              int& count) {
    // The outputs are cleared first, so each failure leaves null and 0, which the caller still
    // passes to DeleteUpdateCommandArray.
    commands = nullptr;
    count = 0;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    bool ok = false;
    CommandList list;
    try {
        // Running out of memory is caught so that the descriptor is still closed and the local
        // file still removed below.
        ok = ParseFile(fd, list);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    ::close(fd);
    // The local copy is used once: it goes whether or not it held valid commands.
    std::error_code ec;
    std::filesystem::remove(path, ec);
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // The folder goes only when it is empty, so other files in it are kept. A path without a
    // folder part skips this.
    if (!folder.empty() && std::filesystem::is_empty(folder, ec)) {
        std::filesystem::remove(folder, ec);
    }
    if (ok) {
        // Only a complete parse is handed over; otherwise the list's destructor frees the partial
        // result.
        list.Release(commands, count);
    }
    return ok;
}

// Checks the name, application, language and version before it looks for an installed manual, so
// an unsuitable command ends without a question or a download. Success changes only in
// DownloadManual; commands rejected earlier leave it as it was.
std::string CVEKInternetConnections::ProcessHelpCommand(const UpdatingCommand& command, int index,
                                                        const std::string& baseAddress,
                                                        bool& success) {
    if (command.words.empty()) {
        return platform::FillPlaceholders(Message(Msg::MissingCommandParam), {Line(index)}) + "\n";
    }
    const std::string& name = command.words.front();
    int kind = -1;
    std::string scanFormat;
    std::string language;
    if (!CVEKGestioneUtility::ParseManualName(name, kind, scanFormat, language)) {
        return platform::FillPlaceholders(Message(Msg::NoHelpUpdateFile), {name}) + "\n";
    }
    // An application number below 1 accepts manuals of every kind. A mismatch here or in the
    // language below is silent in quiet mode, while malformed commands are reported in both modes.
    if (m_applicationNumber >= 1 && kind != m_applicationNumber) {
        return m_quiet ? std::string() : Message(Msg::NoHelpUpdateFileApplication) + "\n";
    }
    const std::string tag = __DLL_HLP_Get(10);
    if (!CVEKGestioneUtility::MatchesLanguageCode(language, tag)) {
        return m_quiet ? std::string() : Message(Msg::NoHelpUpdateFileLanguage) + "\n";
    }
    const int version = CVEKGestioneUtility::ReadManualVersion(name);
    if (version < 0) {
        return platform::FillPlaceholders(Message(Msg::MissingVersion), {Line(index)}) + "\n";
    }
    std::string installedPath;
    int installed = -1;
    std::string prefix;
    if (CVEKGestioneUtility::FindNewestManual(kind, tag, installedPath, installed, nullptr,
                                              &prefix) != 0) {
        return platform::FillPlaceholders(Message(Msg::ErrorBuildFile), {Line(index)}) + "\n";
    }
    std::string localFile;
    std::string message;
    // With version 3 offered and 2 installed, the local name is the installed one with its number
    // replaced by 3. With nothing installed (-1) or version 0 there is no usable name to change,
    // so a new path is built.
    if (installed < version) {
        localFile = installed < 1 ? std::string()
                                  : CVEKGestioneUtility::ReplaceNumberInName(installedPath,
                                                                             scanFormat, version);
        if (installed < 1 &&
            !CVEKGestioneUtility::MakeManualPath(kind, prefix, tag, version, localFile)) {
            localFile.clear();
        }
        if (localFile.empty()) {
            return platform::FillPlaceholders(Message(Msg::ErrorBuildFile), {Line(index)}) + "\n";
        }
    } else {
        // With version 3 offered, an installed 4 asks the "newer" question and an installed 3 the
        // "already installed" one. Yes overwrites the installed file under its own name.
        const Msg question = installed > version ? Msg::FileNewer : Msg::FileAlreadyGet;
        if (m_owner->ShowCheckMessage(Message(question), platform::MessageButtons::YesNo) ==
            platform::MessageAnswer::Yes) {
            localFile = installedPath;
        } else {
            message = Message(Msg::UserRejected);
        }
    }
    bool downloaded = false;
    // An empty path here means the user declined, so the rejection text is kept and nothing is
    // downloaded.
    if (!localFile.empty()) {
        message = DownloadManual(command, index, baseAddress, localFile, downloaded, success);
    }
    // A refusal and a failed download both end up as the reason inside the same message, with line
    // number and name.
    if (!message.empty()) {
        return platform::FillPlaceholders(Message(Msg::UpdateFileFailed),
                                          {Line(index), name, message}) +
               "\n";
    }
    return m_quiet ? std::string() : Message(Msg::UpdateOk) + "\n";
}

std::string CVEKInternetConnections::DownloadManual(const UpdatingCommand& command, int index,
                                                    const std::string& baseAddress,
                                                    const std::string& localFile, bool& downloaded,
                                                    bool& success) {
    std::string message;
    const bool ok = DownloadHelpFile(command, localFile, index, baseAddress, message);
    downloaded = true;
    // A failure here ends the command loop of RunDocumentationCheck.
    success = ok;
    return ok ? std::string() : message;
}

bool CVEKInternetConnections::DownloadHelpFile(const UpdatingCommand& command,
                                               const std::string& localFile, int index,
                                               const std::string& baseAddress,
                                               std::string& message) {
    message.clear();
    if (command.words.empty()) {
        return false;
    }
    const std::string& name = command.words.front();
    if (name.rfind("ftp://", 0) == 0) {
        // Only the path of the address: the download server's password goes to that server
        // alone, never to a host named by a downloaded file.
        const std::size_t pathStart = name.find('/', 6);
        const std::string path =
            pathStart == std::string::npos ? std::string() : name.substr(pathStart);
        message = DownloadFromServer(path, localFile);
        return message.empty();
    }
    if (HttpDownload(name, localFile, baseAddress)) {
        return true;
    }
    message = platform::FillPlaceholders(Message(Msg::DownloadFailed), {Line(index), name});
    return false;
}

bool CVEKInternetConnections::HttpDownload(const std::string& serverPath,
                                           const std::string& localFile,
                                           const std::string& baseAddress) {
    std::string address = baseAddress;
    // Slashes are trimmed on both sides of the joint so that exactly one remains: a base ending in
    // "docs//" and the path "/en/x" give "docs/en/x".
    while (!address.empty() && address.back() == '/') {
        address.pop_back();
    }
    const std::size_t start = serverPath.find_first_not_of('/');
    address += "/";
    address += start == std::string::npos ? std::string() : serverPath.substr(start);
    // Avoids opening the dialog after a cancellation; the false result is treated like a failed
    // download.
    if (m_cancel) {
        return false;
    }
    return m_owner->RunHttpDownload(address, localFile);
}
