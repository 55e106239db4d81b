#include "base/CVEKGestioneUtility.h"

#include "platform/EditControl.h"
#include "platform/FileException.h"
#include "support/FakeShell.h"
#include "support/TempDir.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using U = CVEKGestioneUtility;
using platform::MessageButtons;
using platform::MessageIcon;
using testsupport::FakeShell;
using testsupport::TempDir;
using testsupport::TempProgramFolder;
using testsupport::WriteBytes;

// Records the questions put to the user and answers them from a script, then defaultAnswer.
struct ScriptedAsk {
    // Consumed from the front, one per question. {true, false} accepts the first missing folder
    // and refuses the second.
    std::deque<bool> answers;
    bool defaultAnswer = true;
    std::vector<platform::UserMessage> questions;

    // The callback holds a pointer to this object, so the object must stay alive and in place for
    // as long as the callback may be called.
    platform::AskUser Callback() {
        return [this](const platform::UserMessage& question) {
            // Stored before the answer is chosen, so a refused question is recorded too and its
            // text can be compared with the reported error.
            questions.push_back(question);
            if (answers.empty()) {
                return defaultAnswer;
            }
            const bool a = answers.front();
            answers.pop_front();
            return a;
        };
    }
};

TEST(CVEKGestioneUtility, PathBuildersFollowTheirEmptyNameRules) {
    // Has to exist before any builder runs: the expected strings start with its path, though the
    // builders take no root argument.
    TempProgramFolder program;
    const std::string p = program.Path();
    struct Case {
        const char* what;
        std::function<std::string()> build;
        std::string expected;
    };
    // The builders differ on an empty name: MakeExeFolderPath("") keeps a trailing separator,
    // while MakeExeSubPath("") and the others in the table return the bare folder. A separator is
    // also added when the name brings its own, so "\\DATA" ends as "//DATA".
    const Case cases[] = {
        {"GetExeFolder", [] { return U::GetExeFolder(); }, p},
        {"MakeExeFolderPath empty", [] { return U::MakeExeFolderPath(""); }, p + "/"},
        {"MakeExeFolderPath", [] { return U::MakeExeFolderPath("vek.tlx"); }, p + "/vek.tlx"},
        {"MakeExeSubPath empty", [] { return U::MakeExeSubPath(""); }, p},
        {"MakeExeSubPath", [] { return U::MakeExeSubPath("a.ini"); }, p + "/a.ini"},
        {"MakeHelpPath empty", [] { return U::MakeHelpPath(""); }, p + "/HELP"},
        {"MakeHelpPath", [] { return U::MakeHelpPath("m.pdf"); }, p + "/HELP/m.pdf"},
        {"GetDataFolder", [] { return U::GetDataFolder(); }, p + "/DATA"},
        {"GetDataSubfolder empty", [] { return U::GetDataSubfolder(""); }, p + "/DATA"},
        {"GetDataSubfolder", [] { return U::GetDataSubfolder("Examples"); }, p + "/DATA/Examples"},
        {"MakeDataPath", [] { return U::MakeDataPath("Export", "laps.csv"); },
         p + "/DATA/Export/laps.csv"},
        {"MakeTracksPath empty", [] { return U::MakeTracksPath(""); }, p + "/TRACKS"},
        {"MakeTracksPath", [] { return U::MakeTracksPath("Mugello.mp"); },
         p + "/TRACKS/Mugello.mp"},
        {"MakeProfilesPath empty", [] { return U::MakeProfilesPath(""); }, p + "/PROFILES"},
        {"MakeProfilesPath", [] { return U::MakeProfilesPath("Analysis.xml"); },
         p + "/PROFILES/Analysis.xml"},
        {"GetDatabaseFolder", [] { return U::GetDatabaseFolder(); }, p + "/DATABASE"},
        // Windows-style names stored in files are joined natively.
        {"backslash name", [] { return U::MakeExeFolderPath("\\DATA"); }, p + "//DATA"},
        {"backslash sub", [] { return U::MakeDataPath("a\\b", "c.txt"); }, p + "/DATA/a/b/c.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.build(), c.expected);
    }
}

// Some builders have a side effect, making the folder that will hold the named file. This test
// separates those from the ones that only join strings.
TEST(CVEKGestioneUtility, PathBuildersCreateTheirFoldersOnly) {
    TempProgramFolder program;
    const std::string p = program.Path();
    (void)U::MakeHelpPath("m.pdf");
    (void)U::MakeExeFolderPath("x");
    // Must run before the builders below, since they put folders into the same root and the
    // emptiness check would then prove nothing.
    EXPECT_TRUE(fs::is_empty(p)) << "HELP and plain paths are not created";

    (void)U::MakeTracksPath("t.mp");
    (void)U::MakeProfilesPath("");
    (void)U::GetDatabaseFolder();
    (void)U::MakeDataPath("Export", "laps.csv");
    (void)U::GetDataSubfolder("Examples/2024");
    // The returned paths were discarded above because only the disk matters here.
    // DATA/Examples/2024 needs DATA and two levels below it, so it also shows that missing parents
    // are made.
    for (const char* folder :
         {"TRACKS", "PROFILES", "DATABASE", "DATA/Export", "DATA/Examples/2024"}) {
        SCOPED_TRACE(folder);
        EXPECT_TRUE(fs::is_directory(p + "/" + folder));
    }
    // The last part of a path is a file name, and creating it as a folder would block the later
    // write of that file.
    EXPECT_FALSE(fs::exists(p + "/TRACKS/t.mp"));
    EXPECT_FALSE(fs::exists(p + "/DATA/Export/laps.csv"));
    EXPECT_FALSE(fs::exists(p + "/HELP"));
}

TEST(CVEKGestioneUtility, PathBuilderReturnsPathWhenFolderCannotBeMade) {
    TempProgramFolder program;
    // A regular file with the folder's name makes creation impossible, yet the builder still
    // returns the joined path. Its caller learns of the trouble only when it uses that path.
    WriteBytes(program.File("TRACKS"), "a file in the way");
    EXPECT_EQ(U::MakeTracksPath("t.mp"), program.Path() + "/TRACKS/t.mp");
    // The obstacle must survive: a failed creation may not delete or replace what the user has
    // there.
    EXPECT_TRUE(fs::is_regular_file(program.File("TRACKS")));
}

TEST(CVEKGestioneUtility, FileAndFolderTests) {
    TempDir dir;
    fs::create_directories(dir.File("folder"));
    WriteBytes(dir.File("file.tlx"), "x");
    struct Case {
        std::string path;
        bool file;
        bool folder;
    };
    // A trailing slash or backslash is accepted after a folder, but after a file it makes both
    // tests false, because the path then asks for a folder that is not there. The empty path is
    // neither, rather than the current folder.
    const Case cases[] = {
        {dir.File("folder"), false, true},
        {dir.File("folder") + "/", false, true},
        {dir.File("folder") + "\\", false, true},
        {dir.File("file.tlx"), true, false},
        {dir.File("file.tlx") + "/", false, false},
        {dir.File("missing"), false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(U::FileExists(c.path), c.file);
        EXPECT_EQ(U::FolderExists(c.path), c.folder);
    }
}

// Backslashes and a trailing separator are accepted, and a tree that exists already counts as
// success, so callers need not test for it first.
TEST(CVEKGestioneUtility, CreateFolderTreeMakesEveryLevel) {
    TempDir dir;
    EXPECT_TRUE(U::CreateFolderTree(dir.File("a/b/c")));
    EXPECT_TRUE(fs::is_directory(dir.File("a/b/c")));
    EXPECT_TRUE(U::CreateFolderTree(dir.File("a\\x\\y\\")));
    EXPECT_TRUE(fs::is_directory(dir.File("a/x/y")));
    EXPECT_TRUE(U::CreateFolderTree(dir.File("a/b/c"))); // all there already
}

TEST(CVEKGestioneUtility, CreateFolderTreeStopsAtFirstFailure) {
    TempDir dir;
    WriteBytes(dir.File("blocker"), "regular file where a folder should be");
    // Walks down into made/blocker2, climbs back twice to the temporary folder and then meets the
    // regular file. Creation has therefore succeeded for two levels before it fails.
    EXPECT_FALSE(U::CreateFolderTree(dir.File("made/blocker2/../../blocker/x/y")));
    EXPECT_TRUE(fs::is_directory(dir.File("made/blocker2"))); // levels before the failure
    EXPECT_FALSE(U::CreateFolderTree(dir.File("blocker/x/y")));
    // On this platform a drive path is relative, so without a refusal it would leave a folder
    // named "C:" in the working directory. The next line checks for exactly that.
    EXPECT_FALSE(U::CreateFolderTree("C:\\Tests\\Run1"));
    EXPECT_FALSE(fs::exists("C:"));
}

TEST(CVEKGestioneUtility, ComputeByteSum) {
    // Starts with a non-zero value to show that the result is overwritten and not added to: 255 +
    // 1 gives 256, not 12601.
    uint32_t sum = 12345;
    const unsigned char two[] = {0xFF, 0x01};
    U::ComputeByteSum(two, 2, sum);
    EXPECT_EQ(sum, 256u);
    // A length of zero still writes the result, clearing the 256 left by the call before.
    U::ComputeByteSum(two, 0, sum);
    EXPECT_EQ(sum, 0u);

    // 17 000 000 bytes of 0xFF: 4 335 000 000, which wraps to 4 335 000 000 - 2^32.
    const std::vector<unsigned char> big(17'000'000, 0xFF);
    // Enough data to pass the 32-bit limit once. The sum keeps the low 32 bits, 40 032 704, and
    // does not stop at the maximum.
    U::ComputeByteSum(big.data(), big.size(), sum);
    EXPECT_EQ(sum, 4'335'000'000u - 4'294'967'296u);
}

TEST(CVEKGestioneUtility, ComputeByteSumMatchesPlainSumAtEveryOffsetAndLength) {
    // The fixed seed gives the same bytes on each run, so a failing offset and length can be
    // reproduced.
    std::mt19937 rng(7);
    std::vector<unsigned char> bytes(400);
    for (unsigned char& b : bytes) {
        b = static_cast<unsigned char>(rng());
    }
    // Offsets 0 to 16 start the data at each position relative to a 16-byte boundary. Lengths grow
    // by 7, which shares no factor with 16, so every remainder of a division by 16 occurs too. A
    // summing loop that works in blocks is thus tried with many unaligned heads and tails.
    for (std::size_t offset = 0; offset < 17; ++offset) {
        for (std::size_t length = 0; offset + length <= bytes.size(); length += 7) {
            // The 0u start value makes accumulate add in unsigned arithmetic. At most 400 bytes of
            // 255 give 102 000, so no wrapping is involved here.
            const uint32_t expected =
                std::accumulate(bytes.begin() + static_cast<long>(offset),
                                bytes.begin() + static_cast<long>(offset + length), 0u);
            uint32_t sum = 0;
            U::ComputeByteSum(bytes.data() + offset, length, sum);
            ASSERT_EQ(sum, expected) << "offset " << offset << " length " << length;
        }
    }
}

TEST(CVEKGestioneUtility, CreateDirectoryPathMakesEveryLevelOfTheFileFolder) {
    TempDir dir;
    ScriptedAsk ask;
    platform::UserMessage error;
    // The path is a modifiable variable because CreateDirectoryPath may shorten it. Its last
    // component, run.tlx, names a file and is not created.
    std::string path = dir.File("a/b/c/run.tlx");
    // An empty question text means missing levels are created without asking, which is why the
    // script stays unused.
    EXPECT_TRUE(U::CreateDirectoryPath(path, "", ask.Callback(), &error));
    EXPECT_TRUE(fs::is_directory(dir.File("a/b/c")));
    EXPECT_FALSE(fs::exists(dir.File("a/b/c/run.tlx")));
    EXPECT_TRUE(ask.questions.empty());
    EXPECT_TRUE(error.text.empty());

    // Trailing separators go, in place; the last component is the file's.
    std::string withSlashes = dir.File("x/y///");
    EXPECT_TRUE(U::CreateDirectoryPath(withSlashes, "", ask.Callback(), &error));
    // After the three slashes are cut, "y" is the last component and so counts as the file name.
    // Only "x" becomes a folder, although the caller wrote "y" with separators behind it.
    EXPECT_EQ(withSlashes, dir.File("x/y"));
    EXPECT_TRUE(fs::is_directory(dir.File("x")));
    EXPECT_FALSE(fs::exists(dir.File("x/y")));

    // A Windows-style path with its separator.
    std::string backslashed = dir.Path() + "\\w\\v\\file.txt";
    EXPECT_TRUE(U::CreateDirectoryPath(backslashed, "", ask.Callback(), &error, '\\'));
    EXPECT_TRUE(fs::is_directory(dir.File("w/v")));
}

// A bare name, a name directly under the root and an empty path leave no folder to create. That is
// success, and no question is put even though a question text is given.
TEST(CVEKGestioneUtility, CreateDirectoryPathWithoutFolderPartIsTrue) {
    ScriptedAsk ask;
    platform::UserMessage error;
    for (std::string path : {"run.tlx", "/run.tlx", ""}) {
        SCOPED_TRACE(path);
        EXPECT_TRUE(U::CreateDirectoryPath(path, "Create '%s'?", ask.Callback(), &error));
    }
    EXPECT_TRUE(ask.questions.empty());
    EXPECT_TRUE(error.text.empty());
}

TEST(CVEKGestioneUtility, CreateDirectoryPathAsksForEachMissingLevel) {
    TempDir dir;
    ScriptedAsk ask;
    // Yes for "a", No for "a/b". The walk goes from the outermost missing level inwards and asks
    // again at each one.
    ask.answers = {true, false};
    platform::UserMessage error;
    std::string path = dir.File("a/b/run.tlx");
    EXPECT_FALSE(U::CreateDirectoryPath(path, "Create folder '%s'?", ask.Callback(), &error));
    // A refusal ends the walk but does not undo it: "a", made after the first Yes, stays on disk.
    EXPECT_TRUE(fs::is_directory(dir.File("a")));
    EXPECT_FALSE(fs::exists(dir.File("a/b")));
    ASSERT_EQ(ask.questions.size(), 2u);
    EXPECT_EQ(ask.questions[0].text, "Create folder '" + dir.File("a") + "'?");
    EXPECT_EQ(ask.questions[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(ask.questions[0].icon, MessageIcon::Question);
    EXPECT_EQ(ask.questions[1].text, "Create folder '" + dir.File("a/b") + "'?");
    // The refused question is also the error to show.
    EXPECT_EQ(error.text, ask.questions[1].text);
    // The question had Yes and No buttons. As an error it only informs, so it comes back with Ok
    // and a warning icon.
    EXPECT_EQ(error.buttons, MessageButtons::Ok);
    EXPECT_EQ(error.icon, MessageIcon::Warning);
}

TEST(CVEKGestioneUtility, CreateDirectoryPathNoCreatesNothing) {
    TempDir dir;
    ScriptedAsk ask;
    ask.defaultAnswer = false;
    // Both "a" and "a/b" are missing, but the first No stops the walk, so one question is recorded
    // instead of two.
    std::string path = dir.File("a/b/run.tlx");
    // The question is the caller's text: only its "%s" is filled, other "%" stay.
    EXPECT_FALSE(U::CreateDirectoryPath(path, "100% sure? %s %d", ask.Callback()));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
    ASSERT_EQ(ask.questions.size(), 1u);
    EXPECT_EQ(ask.questions[0].text, "100% sure? " + dir.File("a") + " %d");

    // Without anyone to ask, a question is a No.
    std::string unasked = dir.File("a/b/run.tlx");
    // An empty callback must be noticed before it is called, because invoking an empty
    // std::function throws. The folder is then left uncreated.
    EXPECT_FALSE(U::CreateDirectoryPath(unasked, "Create '%s'?", platform::AskUser{}));
    EXPECT_TRUE(fs::is_empty(dir.Path()));
}

TEST(CVEKGestioneUtility, CreateDirectoryPathErrorTexts) {
    TempDir dir;
    WriteBytes(dir.File("blocker"), "a regular file where a folder should be");
    struct Case {
        std::string path;
        char separator;
        std::string message;
    };
    // Each failure names the level that stopped the walk: for blocker/sub/run.tlx that is
    // "blocker", the first component that is not a folder, and not the full path asked for.
    const Case cases[] = {
        {"C:\\Tests\\run.tlx", '\\', "Invalid Unit: 'C:'"},
        {"Q:/run.tlx", '/', "Invalid Unit: 'Q:'"},
        {dir.File("blocker/sub/run.tlx"), '/',
         "Impossible to create directory: '" + dir.File("blocker") + "'"},
        // A colon anywhere but after a drive letter fails without a message.
        {"ab:/x/run.tlx", '/', ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ScriptedAsk ask;
        platform::UserMessage error;
        // A fresh copy for each call, since the function takes the path by reference and may
        // change it.
        std::string path = c.path;
        EXPECT_FALSE(U::CreateDirectoryPath(path, "", ask.Callback(), &error, c.separator));
        EXPECT_EQ(error.text, c.message);
        if (!c.message.empty()) {
            EXPECT_EQ(error.buttons, MessageButtons::Ok);
            EXPECT_EQ(error.icon, MessageIcon::Warning);
        }
        std::string quiet = c.path;
        // The error pointer is optional. With null the outcome must be the same, only unreported.
        EXPECT_FALSE(U::CreateDirectoryPath(quiet, "", ask.Callback(), nullptr, c.separator));
        EXPECT_TRUE(ask.questions.empty());
    }
    EXPECT_FALSE(fs::exists("ab:"));
}

TEST(CVEKGestioneUtility, ReplaceControlChars) {
    std::string text = "a\tb\r\n";
    EXPECT_EQ(U::ReplaceControlChars(text, ' '), 3);
    EXPECT_EQ(text, "a b  ");

    // The explicit length of 9 is needed because the second byte is zero and would end the literal
    // early. Only 0x1F changes: the zero byte, the space, 0x7F and everything from 0x80 up stay,
    // so the two-byte UTF-8 degree sign at the end is not damaged.
    std::string bytes("x\0\x1f\x20\x7f\x80\xff\xc2\xb0", 9);
    EXPECT_EQ(U::ReplaceControlCharsInBuffer(bytes.data(), bytes.size(), '_'), 1);
    EXPECT_EQ(bytes, std::string("x\0_\x20\x7f\x80\xff\xc2\xb0", 9));

    // A string of 1024 characters or more is refused whole: zero replacements and unchanged text.
    // At 1023 each tab is replaced, which fixes the limit from both sides.
    std::string longText(1024, '\t');
    EXPECT_EQ(U::ReplaceControlChars(longText, ' '), 0);
    EXPECT_EQ(longText, std::string(1024, '\t'));
    std::string justShort(1023, '\t');
    EXPECT_EQ(U::ReplaceControlChars(justShort, ' '), 1023);
}

// The accepted ids are particular values and not a language family. 6151 has the same low ten bits
// as 1031, namely 7, and must still be refused, so masking out the region part would give a wrong
// answer.
TEST(CVEKGestioneUtility, IsGermanOrItalianLocale) {
    for (int id : {1031, 1040, 2055, 2064, 3079, 4103, 5127}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(U::IsGermanOrItalianLocale(id));
    }
    for (int id : {1033, 0, -1, 1036, 2057, 4108, 6151}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(U::IsGermanOrItalianLocale(id));
    }
}

TEST(CVEKGestioneUtility, HasNoApostrophe) {
    EXPECT_TRUE(U::HasNoApostrophe("Monza 2024"));
    EXPECT_TRUE(U::HasNoApostrophe(""));
    EXPECT_FALSE(U::HasNoApostrophe("Driver's test"));
}

// An edit that, like a real one, reports every change of its text to the name guard.
class GuardedEdit : public platform::IEditControl {
public:
    explicit GuardedEdit(std::string text) : m_text(std::move(text)) {}
    std::string Text() const override { return m_text; }
    void SetSelection(std::size_t start, std::size_t end) override {
        m_start = start;
        m_end = end;
    }
    void ScrollCaretIntoView() override {}
    // Deleting re-enters the guard while the outer call is still running, as a change notification
    // would. The text is shortened before that, so the inner call sees the new contents, and the
    // outer one must not go on with positions taken from the old text.
    void ClearSelection() override {
        m_text.erase(m_start, m_end - m_start);
        ++m_deletions;
        U::RemoveInvalidNameChars(*this);
    }
    // Tells whether the nested calls removed each bad character once or repeated work on text that
    // was already clean.
    int Deletions() const { return m_deletions; }

private:
    std::string m_text;
    std::size_t m_start = 0;
    std::size_t m_end = 0;
    int m_deletions = 0;
};

TEST(CVEKGestioneUtility, RemoveInvalidNameCharsDeletesOneCharacterAtATime) {
    GuardedEdit edit("a/b");
    U::RemoveInvalidNameChars(edit);
    EXPECT_EQ(edit.Text(), "ab");

    // Fourteen characters go: one colon, two backslashes, a star, a question mark, three dots, two
    // angle brackets, two single and two double quotes. The count must match exactly, and the
    // non-ASCII degree sign has to survive.
    GuardedEdit pasted("C:\\Tests\\*run?.<'x'>\"v\"..°");
    U::RemoveInvalidNameChars(pasted);
    EXPECT_EQ(pasted.Text(), "CTestsrunxv°");
    EXPECT_EQ(pasted.Deletions(), 14);
}

TEST(CVEKGestioneUtility, ShellResultCodes) {
    TempDir dir;
    fs::create_directories(dir.File("-folder"));
    struct Case {
        const char* what;
        std::function<int()> call;
        std::string type;
        std::string target;
    };
    // Contains a space, quotes, a semicolon and $(z), which a command shell would interpret. The
    // target has to arrive unchanged, so it cannot have been pasted into a command line.
    const std::string url = "https://www.example.org/a b?x=1&y=\"2\";$(z)";
    // Each row is called three times by the loop, giving 1 when no program is registered, 2 when
    // the program does not start and 0 on success. The folder row also checks that the trailing
    // slash is dropped and a leading dash in the name is kept.
    const Case cases[] = {
        {"browser", [&] { return U::OpenUrlInBrowser(url); }, "x-scheme-handler/https", url},
        {"folder", [&] { return U::OpenFolderInExplorer(dir.File("-folder") + "/"); },
         "inode/directory", dir.File("-folder")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeShell shell;
        EXPECT_EQ(c.call(), 1) << "no associated program";
        EXPECT_TRUE(shell.opened.empty());
        ASSERT_FALSE(shell.queried.empty());
        EXPECT_EQ(shell.queried.back(), c.type);

        shell.programs[c.type] = "viewer.desktop";
        shell.startSucceeds = false;
        EXPECT_EQ(c.call(), 2) << "start failed";
        shell.startSucceeds = true;
        EXPECT_EQ(c.call(), 0);
        // The failed start is recorded as well as the successful one. The first call added
        // nothing, as there was no program to start.
        ASSERT_EQ(shell.opened.size(), 2u);
        EXPECT_EQ(shell.opened.back(), c.target);
    }
}

TEST(CVEKGestioneUtility, OpenFolderInExplorerNeedsTheFolder) {
    TempDir dir;
    WriteBytes(dir.File("file"), "x");
    FakeShell shell;
    // A program is registered, so the result 1 below can only come from the folder check. A
    // regular file is refused just like a missing path.
    shell.programs["inode/directory"] = "files.desktop";
    EXPECT_EQ(U::OpenFolderInExplorer(dir.File("missing")), 1);
    EXPECT_EQ(U::OpenFolderInExplorer(dir.File("file")), 1);
    EXPECT_TRUE(shell.opened.empty());
}

TEST(CVEKGestioneUtility, OpenUrlInBrowserAsksTheSchemeHandler) {
    // The scheme picks the handler and is compared without regard to case. Addresses without a
    // scheme, file addresses and local paths go to the HTML handler, and the "C:" of a drive path
    // must not be taken for a scheme.
    const std::pair<std::string, std::string> cases[] = {
        {"http://www.example.org", "x-scheme-handler/http"},
        {"HTTPS://www.example.org", "x-scheme-handler/https"},
        {"ftp://files.example.org/x", "x-scheme-handler/ftp"},
        {"www.example.org", "text/html"},
        {"file:///home/u/report.htm", "text/html"},
        {"C:\\Reports\\report.htm", "text/html"},
        {"/home/u/report.htm", "text/html"},
    };
    for (const auto& [url, type] : cases) {
        SCOPED_TRACE(url);
        FakeShell shell;
        (void)U::OpenUrlInBrowser(url);
        ASSERT_EQ(shell.queried.size(), 1u);
        EXPECT_EQ(shell.queried[0], type);
    }
}

TEST(CVEKGestioneUtility, BrowseForFolder) {
    // The chooser returns this variable by reference capture, so changing it below changes the
    // next reply. A trailing slash is cut, except when the slash is the whole path, because
    // cutting it would turn the root into a cancelled choice.
    std::string answer = "/home/u/Tests/";
    std::vector<std::string> titles;
    const platform::ChooseFolder choose = [&](const std::string& title) {
        titles.push_back(title);
        return answer;
    };
    EXPECT_EQ(U::BrowseForFolder(choose, "Select folder to which export tests"), "/home/u/Tests");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0], "Select folder to which export tests");
    answer = "";
    EXPECT_EQ(U::BrowseForFolder(choose, "t"), "");
    answer = "/";
    EXPECT_EQ(U::BrowseForFolder(choose, "t"), "/");
    // Without a chooser, as when cancelled.
    EXPECT_EQ(U::BrowseForFolder(platform::ChooseFolder{}, "t"), "");
}

TEST(CVEKGestioneUtility, ShowFileExceptionTexts) {
    struct Case {
        int cause;
        std::string causeText;
    };
    // An unknown cause gives an empty description, but its line stays. The text then has three
    // line breaks in a row before "VEK Function", and the lines after it keep their place.
    const Case cases[] = {
        {2, "The file could not be located."},
        {13, "The disk is full."},
        {99, ""},
        {-1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cause);
        const platform::UserMessage warning = U::ShowFileException(
            "Error opening file /t/run.xls", platform::FileException(c.cause, "/t/run.xls"),
            "OnBnClickedBtnMainXls");
        EXPECT_EQ(warning.text, "Error opening file /t/run.xls\n\n" + c.causeText +
                                    "\nVEK Function: OnBnClickedBtnMainXls\n"
                                    "VEK File: /t/run.xls");
        EXPECT_EQ(warning.icon, MessageIcon::Warning);
        EXPECT_EQ(warning.buttons, MessageButtons::Ok);
        EXPECT_TRUE(warning.key.empty());
    }
}

} // namespace
