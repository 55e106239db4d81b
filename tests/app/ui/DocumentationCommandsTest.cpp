// The manual and the documentation check in the started program, against the local FTP and HTTP
// servers: the commands on the route and in the Help menu, F1 without a manual, and quitting
// while the download dialog is open.

#include "AnalyzerAppFixture.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "app/help/ui/CHttpDownloadDlg.h"
#include "app/ui/CMainFrame.h"
#include "base/CVEKGestioneUtility.h"
#include "base/UpdateCheckSettings.h"
#include "platform/Shell.h"
#include "platform/gdi/WindowMessages.h"
#include "support/FakeShell.h"
#include "support/net/NetTestServers.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using testsupport::NetTestServers;

QMenu* HelpPopup(CMainFrame& frame) {
    for (QAction* popup : frame.menuBar()->actions()) {
        for (QAction* item : popup->menu()->actions()) {
            if (platform::CommandIdOf(item) == cmd::kManual) {
                return popup->menu();
            }
        }
    }
    return nullptr;
}

QAction* Item(QMenu& menu, unsigned id) {
    for (QAction* item : menu.actions()) {
        if (platform::CommandIdOf(item) == id) {
            return item;
        }
    }
    return nullptr;
}

bool RunEventsUntil(const std::function<bool()>& done, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

class DocumentationInTheProgram : public testsupport::AnalyzerAppTest {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(servers.Start(error)) << error;
        servers.WriteFtpFile("updates/commands.txt", "HELP QZ2ANALYSIS_3_ENG.pdf\r\n");
        servers.WriteHttpFile("doc/QZ2ANALYSIS_3_ENG.pdf", served);
        shell.programs[platform::kPdfType] = "viewer.desktop";
    }
    void UseDocumentFolder(const std::string& folder) const {
        SUpdateCheckSettings settings;
        settings.ftp = {"127.0.0.1", NetTestServers::kUser, NetTestServers::kPassword,
                        servers.FtpPort(), false};
        settings.docBaseAddress = servers.HttpBase() + folder;
        ASSERT_TRUE(updatecheck::SaveSettings(updatecheck::SettingsFilePath(), settings));
    }
    static std::string Manual() {
        return CVEKGestioneUtility::MakeHelpPath("QZ2ANALYSIS_3_ENG.pdf");
    }
    static long FilesInHelp() {
        return static_cast<long>(std::distance(
            std::filesystem::directory_iterator(CVEKGestioneUtility::MakeHelpPath("")), {}));
    }

    NetTestServers servers;
    testsupport::FakeShell shell;
    const std::string served = "%PDF-1.4 served manual\r\n" + std::string(3000, 'm');
};

TEST_F(DocumentationInTheProgram, F1WithoutAManualOffersTheDownloadFetchesItAndOpensIt) {
    UseDocumentFolder("/doc");
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    CAnalyzerDoc* doc = application->GetDocument();
    ASSERT_NE(doc, nullptr);
    QMenu* help = HelpPopup(frame);
    ASSERT_NE(help, nullptr);
    for (const unsigned id : {cmd::kManual, cmd::kCheckDocumentation}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(frame.GetRouter().Update(id).enabled);
        frame.GetRouter().RefreshActions(help->actions());
        ASSERT_NE(Item(*help, id), nullptr);
        EXPECT_TRUE(Item(*help, id)->isEnabled());
        EXPECT_FALSE(Item(*help, id)->isCheckable());
    }
    ASSERT_FALSE(std::filesystem::exists(Manual()));

    frame.showNormal();
    frame.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frame));
    QTest::keyClick(frame.windowHandle(), Qt::Key_F1);
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text,
              "No VEK help files are installed. Do you want to download them from VEK website?");
    EXPECT_EQ(ui.messages[0].buttons, platform::MessageButtons::YesNo);
    // Yes: the check runs, and its menu item waits for its end.
    EXPECT_TRUE(doc->IsDocumentationCheckRunning());
    frame.AdaptMenus();
    EXPECT_FALSE(Item(*help, cmd::kCheckDocumentation)->isVisible());
    EXPECT_TRUE(Item(*help, cmd::kManual)->isVisible());

    ASSERT_TRUE(RunEventsUntil([&] { return !doc->IsDocumentationCheckRunning(); }, 20000));
    EXPECT_EQ(testsupport::ReadBytes(Manual()), served);
    EXPECT_EQ(shell.opened, std::vector<std::string>{Manual()});
    EXPECT_EQ(ui.messages.size(), 1U);
    frame.AdaptMenus();
    EXPECT_TRUE(Item(*help, cmd::kCheckDocumentation)->isVisible());
    (void)application->ExitInstance();
}

TEST_F(DocumentationInTheProgram, QuittingWithTheDownloadDialogOpenEndsAtOnceAndKeepsTheManual) {
    struct Case {
        const char* how;
        std::function<void(CMainFrame&)> quit;
    };
    const Case cases[] = {
        {"the desktop session quits", [](CMainFrame&) { QCoreApplication::quit(); }},
        {"the main window is closed", [](CMainFrame& frame) { (void)frame.close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        std::filesystem::remove_all(CVEKGestioneUtility::MakeHelpPath(""));
        std::filesystem::create_directories(CVEKGestioneUtility::MakeHelpPath(""));
        testsupport::WriteBytes(Manual(), "%PDF-installed");
        servers.WriteHttpFile("doc/QZ2ANALYSIS_3_ENG.pdf", std::string(80 * 1024, 'n'));
        UseDocumentFolder("/slow/doc");
        ui.messages.clear();
        shell.opened.clear();
        auto application = Start();
        CMainFrame& frame = *application->GetMainFrame();
        ASSERT_NE(application->GetDocument(), nullptr);

        // "Already installed, overwrite?" is answered Yes: the download goes to the manual.
        QElapsedTimer sinceQuit;
        std::size_t messagesAtQuit = 0;
        bool sawTransfer = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<CHttpDownloadDlg*>(QApplication::activeModalWidget());
            if (dialog == nullptr || sinceQuit.isValid()) {
                return;
            }
            const auto* bar =
                qobject_cast<QProgressBar*>(GetDlgItem(dialog, CHttpDownloadDlg::kProgressId));
            if (bar != nullptr && bar->value() > 0) {
                sawTransfer = true;
                messagesAtQuit = ui.messages.size();
                sinceQuit.start();
                c.quit(frame);
            }
        });
        watch.start(10);
        QTimer::singleShot(0, &frame,
                           [&] { (void)frame.GetRouter().Execute(cmd::kCheckDocumentation); });
        // Nothing may keep the program alive past this.
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        limit.start(20000);
        EXPECT_EQ(QApplication::exec(), 0);
        limit.stop();
        watch.stop();
        (void)application->ExitInstance();
        application.reset();
        ASSERT_TRUE(sawTransfer);
        EXPECT_LT(sinceQuit.elapsed(), 1000);
        EXPECT_EQ(testsupport::ReadBytes(Manual()), "%PDF-installed");
        EXPECT_EQ(FilesInHelp(), 1);
        // Nothing more was asked once the program closed, and no manual was opened.
        EXPECT_EQ(ui.messages.size(), messagesAtQuit);
        EXPECT_TRUE(shell.opened.empty());
    }
}

} // namespace
