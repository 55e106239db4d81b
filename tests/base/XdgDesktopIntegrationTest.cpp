// The shell and mail operations against the real xdg-utils, in a desktop made for the test: its
// own XDG folders, no desktop environment, and one handler, a script that records its arguments.

#include "base/CVEKGestioneUtility.h"

#include "platform/Process.h"
#include "platform/ProgramFolder.h"
#include "platform/Shell.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using U = CVEKGestioneUtility;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// The same list goes into the desktop entry and to xdg-mime, so what the handler claims and what
// it is made the default for cannot drift apart.
const char* const kHandledTypes[] = {"x-scheme-handler/http", "text/html", "application/pdf",
                                     "inode/directory", "x-scheme-handler/mailto"};

// Texts that a shell would split, expand or run.
const std::string kHostile = "a b \"q\" 'r'; & $(touch pwned) `touch pwned`";

// Gives each test a private desktop under one temporary folder. No handler exists until a test
// calls RegisterHandler, so the tests can cover a desktop with and without one. A test then starts
// an operation and reads what reached the handler through HandlerArguments.
class XdgDesktop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(platform::FindExecutable("xdg-open").empty())
            << "scripts/bootstrap installs xdg-utils";
        ASSERT_FALSE(platform::FindExecutable("file").empty()) << "scripts/bootstrap installs file";
        for (const char* sub :
             {"home", "config", "data/applications", "sysconfig", "sysdata", "bin"}) {
            fs::create_directories(m_root.File(sub));
        }
        // The user and system folders all point into the temporary folder, so handlers installed
        // on the machine are not picked up and the user's own defaults are not changed.
        m_env.Set("HOME", m_root.File("home"));
        m_env.Set("XDG_CONFIG_HOME", m_root.File("config"));
        m_env.Set("XDG_DATA_HOME", m_root.File("data"));
        m_env.Set("XDG_CONFIG_DIRS", m_root.File("sysconfig"));
        m_env.Set("XDG_DATA_DIRS", m_root.File("sysdata"));
        // xdg-open takes a session with DISPLAY set as graphical. The recording script opens no
        // window, so no display server has to run there.
        m_env.Set("DISPLAY", ":99");
        // Should anything fall back to a browser, it fails instead of starting one.
        m_env.Set("BROWSER", "false");
        // xdg-open uses such variables to recognise a desktop and call its own opener. With them
        // gone it takes the generic way, which follows the handler registered here.
        for (const char* name :
             {"XDG_CURRENT_DESKTOP", "XDG_SESSION_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
              "KDE_SESSION_VERSION", "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID",
              "LXQT_SESSION_CONFIG", "DBUS_SESSION_BUS_ADDRESS", "WAYLAND_DISPLAY", "MAILER",
              "XDG_MENU_PREFIX", "TERMINAL", "XDG_UTILS_DEBUG_LEVEL"}) {
            m_env.Unset(name);
        }
        // A program folder whose name a shell would mangle.
        m_previousProgramFolder =
            platform::SetProgramFolder(m_root.File("program dir; & $(x) 'q' \"d\"\nline 2"));
        m_record = m_root.File("record");
    }

    // The program folder is set for the whole process and not for this object, so it has to be put
    // back for the tests that follow.
    void TearDown() override { platform::SetProgramFolder(m_previousProgramFolder); }

    // Writes the recording script and a desktop entry that starts it, then has xdg-mime make that
    // entry the default. The entry must be in place before xdg-mime is asked to refer to it.
    void RegisterHandler() {
        const std::string script = m_root.File("bin/qz2-record");
        // The script records the argument count and then each argument, all ended by a NUL, the
        // one byte that no argument can contain. The single argument "a b" is stored as 1, NUL, a
        // b, NUL. It writes to a temporary name and renames it, so a waiting test sees a whole
        // record or none.
        WriteBytes(script, "#!/bin/sh\n"
                           "{ printf '%s\\0' \"$#\"; printf '%s\\0' \"$@\"; } > '" +
                               m_record + ".tmp' && mv '" + m_record + ".tmp' '" + m_record +
                               "'\n");
        ::chmod(script.c_str(), 0755);
        std::string types;
        for (const char* t : kHandledTypes) {
            // The MimeType list of a desktop entry is separated by semicolons, with one after the
            // last type too.
            types += std::string(t) + ";";
        }
        // The field code %u stands for one link or path, which should reach the script as a single
        // argument.
        WriteBytes(m_root.File("data/applications/qz2-record.desktop"),
                   "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + script +
                       " %u\nMimeType=" + types + "\n");
        std::vector<std::string> args{"xdg-mime", "default", "qz2-record.desktop"};
        args.insert(args.end(), std::begin(kHandledTypes), std::end(kHandledTypes));
        const platform::ProcessResult r = platform::RunProcess(args, 20000, false);
        ASSERT_TRUE(r.started);
        ASSERT_EQ(r.exitCode, 0);
    }

    // The handler's arguments, once it has run (bounded wait); the record is then removed.
    std::vector<std::string> HandlerArguments() {
        // Up to 1000 rounds of 10 ms, so about ten seconds at most. The wait is needed because the
        // handler may still be running when the operation returns.
        for (int i = 0; i < 1000 && !fs::exists(m_record); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        const std::string bytes = ReadBytes(m_record);
        // Without this a second call in the same test would find the old record and not wait for
        // the new one.
        fs::remove(m_record);
        std::vector<std::string> fields;
        std::size_t start = 0;
        // Cuts at each NUL, and start moves past it each time. Bytes after the last NUL are
        // dropped, so a field that was cut off does not count.
        for (std::size_t end; (end = bytes.find('\0', start)) != std::string::npos;
             start = end + 1) {
            fields.push_back(bytes.substr(start, end - start));
        }
        // The first field has to equal the number of fields after it: a record of 1 and one link
        // has two fields, and 2 - 1 is 1. An argument split in two by the script's own handling or
        // a cut record fails here.
        if (fields.empty() || fields[0] != std::to_string(fields.size() - 1)) {
            ADD_FAILURE() << "no complete record from the handler";
            return {};
        }
        return std::vector<std::string>(fields.begin() + 1, fields.end());
    }

    std::string WriteManual() {
        std::string folder;
        std::string prefix;
        std::string path;
        int version = 0;
        // No manual exists yet, so the answer is 0; the call is made only to learn the folder and
        // name prefix it searches. The file written below then carries version 5 in its name.
        EXPECT_EQ(U::FindNewestManual(1, "ENG", path, version, &folder, &prefix), 0);
        fs::create_directories(folder);
        path = folder + "/" + prefix + "5_ENG.pdf";
        // The text starts with the %PDF- mark by which the file command recognises the type, so
        // the document needs no real pages.
        WriteBytes(path,
                   "%PDF-1.4\n1 0 obj\n<< /Type /Catalog >>\nendobj\ntrailer\n<< >>\n%%EOF\n");
        return path;
    }

    testsupport::TempDir m_root;
    // Members are destroyed in reverse order, so this one goes before m_root, the folder its
    // values point into.
    testsupport::ScopedEnvironment m_env;
    std::string m_previousProgramFolder;
    std::string m_record;
};

// Turns each percent sign and the two characters after it into one byte, so %41 gives A. A percent
// sign with fewer than two characters behind it is copied as it is. The two characters are
// expected to be hex digits, as std::stoi throws when it cannot read a number.
std::string PercentDecoded(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Expects bare LF in the input: a CR LF already there would come out as CR CR LF.
std::string WithCrLf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') {
            out += '\r';
        }
        out += c;
    }
    return out;
}

TEST_F(XdgDesktop, WithoutHandlerNothingIsAssociated) {
    // The manual has to exist, so that the answer 1 below comes from the missing handler and not
    // from a missing file.
    const std::string manual = WriteManual();
    EXPECT_EQ(U::OpenUrlInBrowser("http://www.example.org/"), 1);
    EXPECT_EQ(U::OpenWithAssociatedProgram(platform::WindowHandle::None, 1, "ENG"), 1);
    EXPECT_EQ(U::OpenFolderInExplorer(U::GetExeFolder()), 1);
    const std::vector<std::string> to{"ann@example.org"};
    EXPECT_FALSE(U::SendMailViaMailto(platform::WindowHandle::None, &to, nullptr, nullptr, "S", "",
                                      nullptr, "", ""));
    EXPECT_FALSE(fs::exists(m_record));
}

TEST_F(XdgDesktop, WithoutHandlerMailIsNotHandedOver) {
    // The mail program cannot be found: not handed over, so the caller falls back to the link.
    std::string error;
    // True means failure here: this call answers true when the mail was not handed over, the
    // opposite of SendMailViaMailto.
    EXPECT_TRUE(U::SendMailWithMapi(platform::WindowHandle::None, "ann@example.org", "", "", "S",
                                    "B", nullptr, &error));
    EXPECT_EQ(error, "Couldn't send message!\nError:3");
    EXPECT_FALSE(fs::exists(m_record));
}

TEST_F(XdgDesktop, HandlerGetsLinksUnchanged) {
    RegisterHandler();
    // The link mixes spaces, quotes, an ampersand, a semicolon and a line break, and must still
    // arrive as one argument, byte for byte.
    const std::string url = "http://www.example.org/a b?q=" + kHostile + "&x=1;y\nz";
    EXPECT_EQ(U::OpenUrlInBrowser(url), 0);
    EXPECT_EQ(HandlerArguments(), std::vector<std::string>{url});

    const std::vector<std::string> to{"ann@example.org"};
    EXPECT_TRUE(U::SendMailViaMailto(platform::WindowHandle::None, &to, nullptr, nullptr, kHostile,
                                     "", nullptr, "", ""));
    const std::vector<std::string> link = HandlerArguments();
    ASSERT_EQ(link.size(), 1u);
    // Unlike the web link, the mail link carries its subject percent-encoded, so it is decoded
    // before the comparison.
    EXPECT_EQ(PercentDecoded(link[0]), "mailto:ann@example.org?Subject=" + kHostile);
}

TEST_F(XdgDesktop, HandlerGetsPathsUnchanged) {
    RegisterHandler();
    const std::string manual = WriteManual();
    EXPECT_EQ(U::OpenWithAssociatedProgram(platform::WindowHandle::None, 1, "ENG"), 0);
    EXPECT_EQ(HandlerArguments(), std::vector<std::string>{manual});

    const std::string folder = U::GetDataFolder();
    // The trailing slash is added on purpose: the handler gets the folder without it.
    EXPECT_EQ(U::OpenFolderInExplorer(folder + "/"), 0);
    EXPECT_EQ(HandlerArguments(), std::vector<std::string>{folder});
}

TEST_F(XdgDesktop, MailIsHandedToTheMailProgram) {
    RegisterHandler();
    const std::string folder = m_root.File("mail & $(x) 'q' \"d\"");
    fs::create_directories(folder);
    const std::string attachment = folder + "/run 1.tlx";
    WriteBytes(attachment, "test");
    const std::vector<std::string> attachments{attachment};
    // The semicolon and the two-byte degree sign add characters that also have to survive the
    // encoding.
    const std::string subject = "Laps; " + kHostile + " 90\xC2\xB0";
    const std::string body = "line 1\n" + kHostile + "\nline 3";
    std::string error;
    // The recipient is given with a display name, but only the bare address appears in the link
    // checked below.
    EXPECT_FALSE(U::SendMailWithMapi(platform::WindowHandle::None, "Ann <ann@example.org>",
                                     "cid@example.org", "", subject, body, &attachments, &error))
        << error;
    const std::vector<std::string> args = HandlerArguments();
    ASSERT_EQ(args.size(), 1u);
    const std::string& link = args[0];
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // beginning of the link.
    ASSERT_EQ(link.rfind("mailto:ann@example.org?", 0), 0u) << link;
    std::map<std::string, std::string> fields;
    std::size_t start = link.find('?') + 1;
    // The last field runs to the end of the link; start then becomes the size plus one and the
    // loop stops.
    while (start <= link.size()) {
        std::size_t end = link.find('&', start);
        if (end == std::string::npos) {
            end = link.size();
        }
        const std::string field = link.substr(start, end - start);
        const std::size_t eq = field.find('=');
        // Decoded only after the cuts at & and =. The subject holds an ampersand of its own, and
        // decoding the link first would break it in two there.
        fields[field.substr(0, eq)] = PercentDecoded(field.substr(eq + 1));
        start = end + 1;
    }
    EXPECT_EQ(fields["cc"], "cid@example.org");
    EXPECT_EQ(fields["subject"], subject);
    // Line breaks of a mail body travel as CR LF.
    EXPECT_EQ(fields["body"], WithCrLf("\n\n" + attachment + "\n\n\n" + body));
    // The canonical path has symbolic links resolved, so the comparison also holds where the
    // temporary folder is reached through one.
    EXPECT_EQ(fields["attach"], fs::canonical(attachment).string());
    // A relative name, so this looks in the current folder, where a touch run from kHostile would
    // have left its file if it ran there.
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(XdgDesktop, FailedStartGivesTwo) {
    RegisterHandler();
    // The query tool is real and only the opener's path is missing. The association is therefore
    // found and the start fails, which gives 2 where a missing handler gives 1.
    platform::XdgShell broken("xdg-mime", m_root.File("bin/missing-xdg-open"));
    platform::SetShell(&broken);
    EXPECT_EQ(U::OpenUrlInBrowser("http://www.example.org/"), 2);
    EXPECT_EQ(U::OpenFolderInExplorer(U::GetDataFolder()), 2);
    // The broken shell is a local variable, so its address must not stay set after the test. The
    // checks above are EXPECT and not ASSERT, so a failure still reaches this line.
    platform::SetShell(nullptr);
}

} // namespace
