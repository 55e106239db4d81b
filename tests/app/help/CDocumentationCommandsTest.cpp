#include "app/help/CDocumentationCommands.h"

#include "base/CVEKGestioneUtility.h"
#include "platform/IniFile.h"
#include "platform/Shell.h"
#include "platform/lang/LanguageLibrary.h"
#include "support/FakeShell.h"
#include "support/LanguageFiles.h"
#include "support/TempDir.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>

namespace {

using platform::MessageAnswer;
using platform::MessageButtons;

// Records the boxes (and on which thread they came) and answers Yes/No from a script.
class FakeDocumentationUi : public IDocumentationUi {
public:
    MessageAnswer ShowMessage(const std::string& text, MessageButtons buttons) override {
        messages.push_back(text);
        onUiThread = onUiThread && QThread::currentThread() == qApp->thread();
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
    bool RunHttpDownload(const std::string& address, const std::string&) override {
        downloads.push_back(address);
        return false;
    }
    void PostThreadFinished(platform::WindowHandle) override {}
    void DocumentationCheckChanged(bool running) override { changes.push_back(running); }
    void CloseCheckWindows() override { ++closeRequests; }

    std::deque<MessageAnswer> answers;
    std::vector<std::string> messages;
    std::vector<std::string> downloads;
    std::vector<bool> changes;
    int closeRequests = 0;
    bool onUiThread = true;
};

// Runs the event loop until the check ended (at most 10 s).
bool WaitForCheck(const CDocumentationCommands& doc) {
    QElapsedTimer timer;
    timer.start();
    while (doc.IsDocumentationCheckRunning() && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return !doc.IsDocumentationCheckRunning();
}

class CDocumentationCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { m_shell.programs[platform::kPdfType] = "viewer.desktop"; }
    void TearDown() override { lang::ResetForTests(); }

    void Install(const std::string& name) const {
        std::filesystem::create_directories(CVEKGestioneUtility::MakeHelpPath(""));
        testsupport::WriteBytes(CVEKGestioneUtility::MakeHelpPath(name), "%PDF");
    }
    // Makes a language with manual code ITA current.
    void UseItalian() {
        lang::ResetForTests();
        platform::IniFlushCache();
        testsupport::WriteLanguageFile(m_languages.Path(), "it.lng", 1, "Italiano", "ITA", {});
        lang::SetLanguageFolder(m_languages.Path());
        lang::SetCurrentLanguage(1);
        ASSERT_NE(__LANG_Init_ALL(2), 0);
        ASSERT_STREQ(__DLL_HLP_Get(10), "ITA");
    }

    testsupport::TempProgramFolder m_folder;
    testsupport::TempDir m_languages;
    testsupport::FakeShell m_shell;
    FakeDocumentationUi m_ui;
};

TEST_F(CDocumentationCommandsTest, ManualFallsBackToEnglishWithoutAMessage) {
    UseItalian();
    Install("QZ2ANALYSIS_2_ENG.pdf");
    CDocumentationCommands doc(m_ui);
    doc.OnManual();
    EXPECT_TRUE(m_ui.messages.empty());
    EXPECT_EQ(m_shell.opened,
              std::vector<std::string>{CVEKGestioneUtility::MakeHelpPath("QZ2ANALYSIS_2_ENG.pdf")});
    EXPECT_FALSE(doc.IsDocumentationCheckRunning());
}

TEST_F(CDocumentationCommandsTest, ManualResultsAndTheirMessages) {
    struct Case {
        const char* name;
        bool installed;
        bool program;
        bool starts;
        std::string message;
    };
    const Case cases[] = {
        {"opened", true, true, true, ""},
        {"no program", true, false, true,
         "Microsoft Windows is unable to find Acrobat PDF Reader.\nPlease verify Acrobat Reader "
         "is installed.\nIf not you may find it on Zentor CD Rom or in Adobe website."},
        {"viewer failed", true, true, false, "Acrobat PDF Reader is unable to open help file."},
        {"no manual, No", false, true, true,
         "No VEK help files are installed. Do you want to download them from VEK website?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(CVEKGestioneUtility::MakeHelpPath(""));
        if (c.installed) {
            Install("QZ2ANALYSIS_4_ENG.pdf");
        }
        m_shell.programs.clear();
        if (c.program) {
            m_shell.programs[platform::kPdfType] = "viewer.desktop";
        }
        m_shell.startSucceeds = c.starts;
        FakeDocumentationUi ui;
        CDocumentationCommands doc(ui);
        doc.OnManual();
        EXPECT_EQ(ui.messages, c.message.empty() ? std::vector<std::string>{}
                                                 : std::vector<std::string>{c.message});
        EXPECT_FALSE(doc.IsDocumentationCheckRunning());
    }
}

TEST_F(CDocumentationCommandsTest, NoManualAnsweredYesRunsTheCheckOnce) {
    // No FTP host is set: the check reports it, then (success kept) opens the manual, which
    // is still missing and asks again; No ends it.
    m_ui.answers = {MessageAnswer::Yes, MessageAnswer::No};
    CDocumentationCommands doc(m_ui);
    doc.OnManual();
    EXPECT_TRUE(doc.IsDocumentationCheckRunning());
    // Pressed again while it runs: nothing.
    doc.OnCheckDocumentationOnline();
    ASSERT_TRUE(WaitForCheck(doc));
    const std::string noHelp =
        "No VEK help files are installed. Do you want to download them from VEK website?";
    EXPECT_EQ(m_ui.messages,
              (std::vector<std::string>{noHelp,
                                        "Could not connect to ftp server: ''\nPlease ensure you "
                                        "have correct address and access rights!",
                                        noHelp}));
    EXPECT_TRUE(m_ui.onUiThread);
    EXPECT_EQ(m_ui.changes, (std::vector<bool>{true, false}));
    // And it can run again afterwards.
    doc.OnCheckDocumentationOnline();
    EXPECT_TRUE(doc.IsDocumentationCheckRunning());
    ASSERT_TRUE(WaitForCheck(doc));
    EXPECT_EQ(m_ui.changes, (std::vector<bool>{true, false, true, false}));
}

} // namespace
