/*
 * Tests the documentation update check: parsing the downloaded command file, acting on a HELP
 * command, running the check on a worker thread and storing its settings. The checker reaches the
 * user and the network through an owner interface, and RecordingOwner answers those calls from a
 * script and keeps a log of them. Parsing and command handling are called directly, while the
 * thread tests go through StartWorker and JoinWorker and read the final log after the join. The
 * fixture supplies a temporary program folder, where the command file, the manuals and the
 * settings are looked up.
 */
#include "base/CVEKInternetConnections.h"

#include "base/CVEKGestioneUtility.h"
#include "base/UpdateCheckSettings.h"
#include "platform/FileIo.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>

#include <deque>
#include <filesystem>

namespace {

using Checker = CVEKInternetConnections;
using platform::MessageAnswer;
using platform::MessageButtons;

// Answers from a script and records what the checker asked; downloads write the given bytes.
class RecordingOwner : public Checker::IOwner {
public:
    // Messages with only an Ok button take no scripted answer, so a script lists just the replies
    // to real questions. When it runs out the reply is No, and an unexpected question therefore
    // cannot start a download.
    MessageAnswer ShowCheckMessage(const std::string& text, MessageButtons buttons) override {
        messages.push_back(text);
        if (buttons == MessageButtons::Ok) {
            return MessageAnswer::Ok;
        }
        if (answers.empty()) {
            return MessageAnswer::No;
        }
        const MessageAnswer a = answers.front();
        answers.pop_front();
        return a;
    }
    // Address and target are logged before the outcome is known, so failed downloads can be
    // checked too. With downloadSucceeds off the folder is made but no file is written.
    bool RunHttpDownload(const std::string& address, const std::string& localFile) override {
        downloads.push_back(address);
        targets.push_back(localFile);
        // As the download dialog does, the folder is made first.
        std::filesystem::create_directories(std::filesystem::path(localFile).parent_path());
        return downloadSucceeds && platform::WriteFileAtomic(localFile, served);
    }
    void CheckFinished(bool success) override { finished.push_back(success); }
    void NotifyWindowFinished(platform::WindowHandle window) override {
        notified.push_back(window);
    }

    std::deque<MessageAnswer> answers;
    bool downloadSucceeds = true;
    // Differs from the "%PDF-old" written by Install, so the contents of a manual show whether it
    // was replaced.
    std::string served = "%PDF-new";
    std::vector<std::string> messages;
    std::vector<std::string> downloads;
    std::vector<std::string> targets;
    std::vector<bool> finished;
    std::vector<platform::WindowHandle> notified;
};

// Reads a command file and copies it into plain vectors so that the checker's array can be
// released here. Bit i of types is set when line i is a HELP command: 0b0100 means only the third
// line. This suits the few lines used in these tests, as an int has no room for long files.
std::vector<std::vector<std::string>> Parse(Checker& checker, const std::string& path, int& types) {
    Checker::UpdatingCommand** commands = nullptr;
    int count = 0;
    EXPECT_TRUE(checker.ReadCommandFile(path, commands, count));
    std::vector<std::vector<std::string>> lines;
    types = 0;
    for (int i = 0; i < count; ++i) {
        std::vector<std::string> line;
        if (commands[i]->type == Checker::kTypeHelp) {
            // The keyword is not part of the stored words, so it is put back for comparison. A
            // lone HELP has a word count of 0, whereas other commands carry -1 and no words.
            line.push_back("HELP");
            EXPECT_EQ(commands[i]->wordCount, static_cast<int>(commands[i]->words.size()));
            types |= 1 << i;
        } else {
            EXPECT_EQ(commands[i]->wordCount, -1);
            EXPECT_TRUE(commands[i]->words.empty());
        }
        line.insert(line.end(), commands[i]->words.begin(), commands[i]->words.end());
        lines.push_back(line);
    }
    // The array and its commands belong to the caller after ReadCommandFile, and the release needs
    // the count that came with it.
    CVEKGestioneUtility::DeleteUpdateCommandArray(commands, count);
    return lines;
}

// GoogleTest builds a new fixture for each test, so no manual, settings file or logged message
// carries over from one test to the next.
class CVEKInternetConnectionsTest : public ::testing::Test {
protected:
    std::string CommandFile() const { return m_folder.File(Checker::kLocalCommandFile); }
    void WriteCommands(const std::string& bytes) const {
        // The folder has to be made each time, because reading a command file removes both the
        // file and its folder.
        std::filesystem::create_directories(std::filesystem::path(CommandFile()).parent_path());
        testsupport::WriteBytes(CommandFile(), bytes);
    }
    // Builds the installed name from version and language: Manual(3) is QZ2ANALYSIS_3_ENG.pdf in
    // the help folder. The checker finds the installed version from such names.
    std::string Manual(int version, const char* language = "ENG") const {
        return CVEKGestioneUtility::MakeHelpPath("QZ2ANALYSIS_" + std::to_string(version) + "_" +
                                                 language + ".pdf");
    }
    void Install(int version) const {
        // MakeHelpPath only joins the path and does not create HELP, so writing the file would
        // fail without this step.
        std::filesystem::create_directories(CVEKGestioneUtility::MakeHelpPath(""));
        testsupport::WriteBytes(Manual(version), "%PDF-old");
    }
    // Makes the command that parsing would have produced, with the keyword left out of the words
    // and the count matching them.
    static Checker::UpdatingCommand Help(std::vector<std::string> words) {
        Checker::UpdatingCommand c;
        c.type = Checker::kTypeHelp;
        c.wordCount = static_cast<int>(words.size());
        c.words = std::move(words);
        return c;
    }

    testsupport::TempProgramFolder m_folder;
    RecordingOwner m_owner;
};

TEST_F(CVEKInternetConnectionsTest, CommandFileLinesAndWords) {
    const std::string longWord(5000, 'w');
    // A line cut by the 4096-byte block boundary, its CR LF split across the blocks.
    const std::string filler(4095 - 5, 'f');
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::vector<std::string>> lines;
        int helpLines;
    };
    // Only CR LF ends a line. An empty line in the middle counts as a command of another type, but
    // a CR LF at the very end adds none, and lower-case "help" is not recognised. The 5000-letter
    // word is longer than a block and must come back in one piece.
    const Case cases[] = {
        {"empty file", "", {}, 0},
        {"words, blanks and an empty line",
         "NONE\r\n\r\n HELP  a/QZ2ANALYSIS_3_ENG.pdf  extra \r\nhelp x",
         {{}, {}, {"HELP", "a/QZ2ANALYSIS_3_ENG.pdf", "extra"}, {}},
         0b0100},
        {"HELP alone and a trailing CR LF", "HELP\r\n", {{"HELP"}}, 0b1},
        {"a lone CR or LF is no line end", "HELP a\rb\nc\r\n", {{"HELP", "a\rb\nc"}}, 0b1},
        {"long line", "HELP " + longWord + "\r\nNONE", {{"HELP", longWord}, {}}, 0b01},
        {"CR LF across blocks",
         "HELP " + filler + "\r\nHELP b",
         {{"HELP", filler}, {"HELP", "b"}},
         0b11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteCommands(c.bytes);
        // A new checker for each row, still alive when the clean-up is tested below, so the
        // removal cannot be the work of its destructor.
        Checker checker(&m_owner, 1, true);
        int help = 0;
        const auto lines = Parse(checker, CommandFile(), help);
        EXPECT_EQ(help, c.helpLines);
        ASSERT_EQ(lines.size(), c.lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Lines of other types were already checked in Parse for a count of -1 and no words.
            // The exact words matter for HELP lines only.
            if (help & (1 << i)) {
                EXPECT_EQ(lines[i], c.lines[i]);
            }
        }
        // The local copy and its folder are gone.
        EXPECT_FALSE(std::filesystem::exists(CommandFile()));
        EXPECT_FALSE(std::filesystem::exists(m_folder.File("internet")));
    }
}

TEST_F(CVEKInternetConnectionsTest, CommandListGrowsPastItsFirstCapacity) {
    std::string bytes;
    // One command more than two capacity steps, so the list must grow and the last entry lies
    // beyond the second step.
    for (int i = 0; i < 2 * Checker::kCommandCapacityStep + 1; ++i) {
        bytes += "HELP " + std::to_string(i) + "\r\n";
    }
    WriteCommands(bytes);
    Checker checker(&m_owner, 1, true);
    Checker::UpdatingCommand** commands = nullptr;
    int count = 0;
    ASSERT_TRUE(checker.ReadCommandFile(CommandFile(), commands, count));
    // Has to stop the test on a mismatch, as the next line indexes the array by this count.
    ASSERT_EQ(count, 2 * Checker::kCommandCapacityStep + 1);
    // Numbering starts at zero, so the last command carries count - 1. Finding it intact shows
    // that growing kept the order and the contents.
    EXPECT_EQ(commands[count - 1]->words, std::vector<std::string>{std::to_string(count - 1)});
    CVEKGestioneUtility::DeleteUpdateCommandArray(commands, count);
}

TEST_F(CVEKInternetConnectionsTest, MissingCommandFileCannotBeRead) {
    Checker checker(&m_owner, 1, true);
    Checker::UpdatingCommand** commands = nullptr;
    // A non-zero start value shows that a failed read resets the count itself. A caller may then
    // loop over the result or release it without looking at the return value first.
    int count = 7;
    EXPECT_FALSE(checker.ReadCommandFile(CommandFile(), commands, count));
    EXPECT_EQ(commands, nullptr);
    EXPECT_EQ(count, 0);
}

// Covers the ways a single HELP command can end. The returned text is what goes into the report,
// and success turns false only for the failed download: a malformed name, a file for another
// language and a user's No all leave it true.
TEST_F(CVEKInternetConnectionsTest, HelpCommandOutcomes) {
    struct Case {
        const char* name;
        std::vector<std::string> words;
        bool quiet;
        int installed; // 0: none
        std::deque<MessageAnswer> answers;
        bool downloadSucceeds;
        std::string expected;
        bool success;
        std::vector<std::string> downloads;
    };
    // Ends in a slash, and one row's file name begins with one. The expected address has a single
    // slash between them, so joining must not double it.
    const std::string base = "http://h/doc/";
    // clang-format off
    const Case cases[] = {
        {"no parameter", {}, true, 0, {}, true,
         "Missing language paramametr at line: 4\n", true, {}},
        {"name that cannot be split", {"QZ2ANALYSIS"}, true, 0, {}, true,
         "No Help update File is available for: 'QZ2ANALYSIS'\n", true, {}},
        {"other application, quiet", {"QZ2SETUP_3_ENG.pdf"}, true, 0, {}, true, "", true, {}},
        {"other application", {"QZ2SETUP_3_ENG.pdf"}, false, 0, {}, true,
         "File update is available for a different application\n", true, {}},
        {"other language, quiet", {"QZ2ANALYSIS_3_ITA.pdf"}, true, 0, {}, true, "", true, {}},
        {"other language", {"QZ2ANALYSIS_3_ITA.pdf"}, false, 0, {}, true,
         "File update is available for a different language\n", true, {}},
        {"missing version", {"QZ2ANALYSIS_x_ENG.pdf"}, true, 0, {}, true,
         "Error in Help file name. Missing version at line: 4\n", true, {}},
        {"nothing installed, quiet", {"/m/QZ2ANALYSIS_3_ENG.pdf"}, true, 0, {}, true,
         "", true, {"http://h/doc/m/QZ2ANALYSIS_3_ENG.pdf"}},
        {"older installed", {"QZ2ANALYSIS_3_ENG.pdf"}, false, 2, {}, true,
         "Successfully updated help menu file for the language used\n", true,
         {"http://h/doc/QZ2ANALYSIS_3_ENG.pdf"}},
        {"same version, No", {"QZ2ANALYSIS_3_ENG.pdf"}, true, 3, {MessageAnswer::No}, true,
         "Operation failed at line 4, due to updating help file 'QZ2ANALYSIS_3_ENG.pdf'. "
         "Message: User rejected download update\n", true, {}},
        {"newer installed, Yes", {"QZ2ANALYSIS_3_ENG.pdf"}, true, 5, {MessageAnswer::Yes}, true,
         "", true, {"http://h/doc/QZ2ANALYSIS_3_ENG.pdf"}},
        {"download fails", {"QZ2ANALYSIS_3_ENG.pdf"}, true, 0, {}, false,
         "Operation failed at line 4, due to updating help file 'QZ2ANALYSIS_3_ENG.pdf'. "
         "Message: Command line: 4. File 'QZ2ANALYSIS_3_ENG.pdf' was not downloaded\n", false,
         {"http://h/doc/QZ2ANALYSIS_3_ENG.pdf"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Manuals left by the row before would count as installed and bring up questions this row
        // does not expect. Removing a folder that does not exist is no error.
        std::filesystem::remove_all(CVEKGestioneUtility::MakeHelpPath(""));
        if (c.installed > 0) {
            Install(c.installed);
        }
        RecordingOwner owner;
        owner.answers = c.answers;
        owner.downloadSucceeds = c.downloadSucceeds;
        // The quiet flag drops the success notice and the remarks on other applications or
        // languages. Errors are still reported and overwrite questions are still asked, as the
        // quiet rows with versions 3 and 5 show.
        Checker checker(&owner, 1, c.quiet);
        bool success = true;
        EXPECT_EQ(checker.ProcessHelpCommand(Help(c.words), 3, base, success), c.expected);
        EXPECT_EQ(success, c.success);
        EXPECT_EQ(owner.downloads, c.downloads);
        // As many messages as scripted answers means that each expected question was asked and no
        // other message appeared, not even for an older installed version, which is updated
        // without asking.
        EXPECT_EQ(owner.messages.size(), c.answers.size());
    }
}

// The offered file is version 3 throughout. With nothing or version 2 installed it is saved under
// its own name. With version 4 installed and a Yes, it is written over the file named 4, so the
// downgraded manual keeps the higher number in its name.
TEST_F(CVEKInternetConnectionsTest, DownloadTargetsFollowTheInstalledVersion) {
    struct Case {
        int installed;
        MessageAnswer answer;
        std::string question;
        int targetVersion;
    };
    const Case cases[] = {
        {0, MessageAnswer::Yes, "", 3},
        {2, MessageAnswer::Yes, "", 3},
        {3, MessageAnswer::Yes, "The found version is already installed. Do You want to overwrite?",
         3},
        {4, MessageAnswer::Yes,
         "The found version is newer the one is going to install. Do You want to overwrite?", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.installed);
        std::filesystem::remove_all(CVEKGestioneUtility::MakeHelpPath(""));
        if (c.installed > 0) {
            Install(c.installed);
        }
        RecordingOwner owner;
        // The Yes is unused in the first two rows, where no question is asked. The comparison of
        // messages below would reveal one.
        owner.answers = {c.answer};
        Checker checker(&owner, 1, true);
        bool success = true;
        EXPECT_EQ(checker.ProcessHelpCommand(Help({"QZ2ANALYSIS_3_ENG.pdf"}), 0, "h", success), "");
        EXPECT_EQ(owner.messages, c.question.empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{c.question});
        ASSERT_EQ(owner.targets.size(), 1u);
        EXPECT_EQ(owner.targets[0], Manual(c.targetVersion));
        EXPECT_EQ(testsupport::ReadBytes(Manual(c.targetVersion)), "%PDF-new");
        // An older manual stays beside the new one.
        if (c.installed > 0 && c.installed != c.targetVersion) {
            EXPECT_EQ(testsupport::ReadBytes(Manual(c.installed)), "%PDF-old");
        }
    }
}

// No settings were saved in this new folder, so the host is empty and shows as '' in the message.
// The completion still reports true: the success flag does not reflect a failed connection.
TEST_F(CVEKInternetConnectionsTest, CheckWithoutHostReportsItAndKeepsSuccess) {
    Checker checker(&m_owner, 1, true);
    const int types[] = {Checker::kTypeHelp};
    ASSERT_TRUE(checker.StartWorker(&Checker::RunDocumentationCheck, types, 1,
                                    platform::WindowHandle::None));
    // The worker calls the owner from its own thread, and the log has no lock. Joining first makes
    // sure that it has finished writing before the checks read.
    checker.JoinWorker();
    ASSERT_EQ(m_owner.messages.size(), 1u);
    EXPECT_EQ(m_owner.messages[0], "Could not connect to ftp server: ''\nPlease ensure you have "
                                   "correct address and access rights!");
    EXPECT_EQ(m_owner.finished, std::vector<bool>{true});
    EXPECT_FALSE(checker.IsWorkerRunning());
}

TEST_F(CVEKInternetConnectionsTest, WindowToNotifyReplacesTheCompletion) {
    Checker checker(&m_owner, 1, true);
    const int types[] = {Checker::kTypeHelp};
    // An arbitrary tag, not a real window: the owner only logs it. Getting the same value back
    // proves that it was passed through.
    const auto window = static_cast<platform::WindowHandle>(0x1234);
    ASSERT_TRUE(checker.StartWorker(&Checker::RunDocumentationCheck, types, 1, window));
    checker.JoinWorker();
    // The end is announced in one way or the other. With a window given, CheckFinished must not be
    // called as well.
    EXPECT_TRUE(m_owner.finished.empty());
    EXPECT_EQ(m_owner.notified, std::vector<platform::WindowHandle>{window});
}

TEST_F(CVEKInternetConnectionsTest, SecondStartWhileRunningIsRefusedAndCancelEndsTheWorker) {
    // A server that accepts the connection and never answers keeps the worker busy.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zero-initialised, so the port passed to bind is 0 and the system picks a free one. That lets
    // the test run beside other programs that use fixed ports.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Listening is enough. The kernel completes incoming connections into the backlog, so the
    // client believes it is connected although accept is never called.
    ASSERT_EQ(::listen(fd, 4), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    SUpdateCheckSettings settings;
    settings.ftp = {"127.0.0.1", "user", "Secret12", ntohs(address.sin_port), false};
    // Has to be on disk before the worker starts, because StartWorker is given no server address.
    // The port is the one getsockname reported, turned back from network byte order.
    ASSERT_TRUE(updatecheck::SaveSettings(updatecheck::SettingsFilePath(), settings));

    Checker checker(&m_owner, 1, true);
    const int types[] = {Checker::kTypeHelp};
    ASSERT_TRUE(checker.StartWorker(&Checker::RunDocumentationCheck, types, 1,
                                    platform::WindowHandle::None));
    EXPECT_TRUE(checker.IsWorkerRunning());
    // The refused start must leave the running worker alone. The notice is the only message so
    // far, since the first check is still waiting for the server.
    EXPECT_FALSE(checker.StartWorker(&Checker::RunDocumentationCheck, types, 1,
                                     platform::WindowHandle::None));
    EXPECT_EQ(m_owner.messages,
              std::vector<std::string>{"Another thread is already running. Please wait"});
    // The socket stays open until after the join. Closing it earlier would break the connection
    // and could end the worker without Cancel having done anything. The limit of five seconds
    // separates a real cancel from waiting for a network timeout.
    const auto start = std::chrono::steady_clock::now();
    checker.Cancel();
    checker.JoinWorker();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ::close(fd);
    // A cancelled check shows nothing more; its end is still told.
    EXPECT_EQ(m_owner.messages.size(), 1u);
    // Cancelling is not reported as a failure: the completion arrives once, with true, just as for
    // the check that had no host.
    EXPECT_EQ(m_owner.finished, std::vector<bool>{true});
}

TEST(UpdateCheckSettings, DefaultsRoundTripAndOwnerOnlyFile) {
    testsupport::TempProgramFolder folder;
    const std::string path = updatecheck::SettingsFilePath();
    EXPECT_EQ(path, folder.File("QZ2Analysis.ini"));
    // The file does not exist yet, and loading must then give usable defaults and not fail: empty
    // texts, the standard FTP port 21 and active mode.
    const SUpdateCheckSettings defaults = updatecheck::LoadSettings(path);
    EXPECT_EQ(defaults.ftp.host, "");
    EXPECT_EQ(defaults.ftp.user, "");
    EXPECT_EQ(defaults.ftp.password, "");
    EXPECT_EQ(defaults.ftp.port, 21);
    EXPECT_FALSE(defaults.ftp.passive);
    EXPECT_EQ(defaults.docBaseAddress, "");

    // An existing file readable by all loses those rights when the password goes in.
    testsupport::WriteBytes(path, "[Internet]\r\nHome=http://example.org\r\n");
    ::chmod(path.c_str(), 0644);
    SUpdateCheckSettings s;
    // Port and passive mode differ from the defaults on purpose. Had saving dropped them, loading
    // would return 21 and false, and the comparison below would fail.
    s.ftp = {"ftp.example.org", "user", "Secret12", 2121, true};
    s.docBaseAddress = "http://www.example.org/doc";
    ASSERT_TRUE(updatecheck::SaveSettings(path, s));
    const SUpdateCheckSettings back = updatecheck::LoadSettings(path);
    EXPECT_EQ(back.ftp.host, s.ftp.host);
    EXPECT_EQ(back.ftp.user, s.ftp.user);
    EXPECT_EQ(back.ftp.password, s.ftp.password);
    EXPECT_EQ(back.ftp.port, 2121);
    EXPECT_TRUE(back.ftp.passive);
    EXPECT_EQ(back.docBaseAddress, s.docBaseAddress);
    // Saving must change only its own entries, as other settings share the file. Rewriting it from
    // scratch would lose this line.
    EXPECT_NE(testsupport::ReadBytes(path).find("Home=http://example.org"), std::string::npos);
    // The keyword struct is needed because a function named stat exists as well and hides the
    // type.
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits and leaves the permissions. 0600 lets only the owner read
    // and write, so an existing 0644 must be tightened and not carried over.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

} // namespace
