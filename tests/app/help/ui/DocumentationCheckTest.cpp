// The whole documentation check against the local FTP and HTTP servers: the document's
// command, the checker's worker, the message boxes and the download dialog on the
// user-interface thread, and the manual opened at the end.

#include "app/core/CommandIds.h"
#include "app/help/CDocumentationCommands.h"
#include "app/help/ui/CHttpDownloadDlg.h"
#include "app/help/ui/CQtDocumentationUi.h"
#include "base/CVEKGestioneUtility.h"
#include "base/UpdateCheckSettings.h"
#include "platform/Shell.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/WidgetHandle.h"
#include "support/FakeShell.h"
#include "support/FakeUiServices.h"
#include "support/TempProgramFolder.h"
#include "support/net/NetTestServers.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>

namespace {

using platform::MessageAnswer;
using testsupport::NetTestServers;

bool WaitForCheck(const CDocumentationCommands& doc) {
    QElapsedTimer timer;
    timer.start();
    while (doc.IsDocumentationCheckRunning() && timer.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return !doc.IsDocumentationCheckRunning();
}

std::vector<std::string> Texts(const testsupport::FakeUiServices& ui) {
    std::vector<std::string> out;
    for (const auto& m : ui.messages) {
        out.push_back(m.text);
    }
    return out;
}

class DocumentationCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_servers.Start(error)) << error;
        m_servers.WriteFtpFile("updates/commands.txt",
                               "NONE\r\n\r\nHELP QZ2ANALYSIS_3_ENG.pdf\r\n");
        m_servers.WriteHttpFile("doc/QZ2ANALYSIS_3_ENG.pdf", m_served);
        WriteSettings(NetTestServers::kPassword, m_servers.FtpPort(), "/doc");
        m_shell.programs[platform::kPdfType] = "viewer.desktop";
        m_ui.beforeDownloadDialog = [this](CHttpDownloadDlg&) { ++m_dialogs; };
    }

    void WriteSettings(const std::string& password, int port, const std::string& docPath) const {
        SUpdateCheckSettings s;
        s.ftp = {"127.0.0.1", NetTestServers::kUser, password, port, false};
        s.docBaseAddress = m_servers.HttpBase() + docPath;
        ASSERT_TRUE(updatecheck::SaveSettings(updatecheck::SettingsFilePath(), s));
    }
    static std::string Manual(int version) {
        return CVEKGestioneUtility::MakeHelpPath("QZ2ANALYSIS_" + std::to_string(version) +
                                                 "_ENG.pdf");
    }
    static void Install(int version) {
        std::filesystem::create_directories(CVEKGestioneUtility::MakeHelpPath(""));
        testsupport::WriteBytes(Manual(version), "%PDF-installed");
    }

    testsupport::TempProgramFolder m_folder;
    NetTestServers m_servers;
    testsupport::FakeUiServices m_boxes;
    testsupport::FakeShell m_shell;
    CQtDocumentationUi m_ui;
    int m_dialogs = 0;
    const std::string m_served = "%PDF-1.4 served manual\r\n" + std::string(2000, 'm');
};

TEST_F(DocumentationCheckTest, Scenarios) {
    const std::string failedLine3 =
        "Operation failed at line 3, due to updating help file 'QZ2ANALYSIS_3_ENG.pdf'. Message: ";
    struct Case {
        const char* name;
        int installed;
        bool wrongPassword;
        bool served;
        MessageAnswer answer;
        std::vector<std::string> messages;
        std::string opened;
        std::vector<int> manualsAfter;
    };
    // clang-format off
    const Case cases[] = {
        {"nothing installed", 0, false, true, MessageAnswer::Yes, {}, Manual(3), {3}},
        {"newer on the server", 2, false, true, MessageAnswer::Yes, {}, Manual(3), {2, 3}},
        {"same version, No", 3, false, true, MessageAnswer::No,
         {"The found version is already installed. Do You want to overwrite?",
          failedLine3 + "User rejected download update\n"}, Manual(3), {3}},
        {"wrong FTP password", 2, true, true, MessageAnswer::Yes,
         {"Could not connect to ftp server: '127.0.0.1'\nPlease ensure you have correct address "
          "and access rights!"}, Manual(2), {2}},
        {"manual missing on the web server", 0, false, false, MessageAnswer::Yes,
         {"Failed to receive a valid HTTP response from the server",
          failedLine3 + "Command line: 3. File 'QZ2ANALYSIS_3_ENG.pdf' was not downloaded\n"}, "",
         {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(CVEKGestioneUtility::MakeHelpPath(""));
        if (c.installed > 0) {
            Install(c.installed);
        }
        WriteSettings(c.wrongPassword ? "wrong" : NetTestServers::kPassword, m_servers.FtpPort(),
                      c.served ? "/doc" : "/missing");
        m_boxes.messages.clear();
        m_boxes.answers = {c.answer};
        m_shell.opened.clear();
        CDocumentationCommands doc(m_ui);
        doc.OnCheckDocumentationOnline();
        ASSERT_TRUE(WaitForCheck(doc));
        EXPECT_EQ(Texts(m_boxes), c.messages);
        EXPECT_EQ(m_shell.opened, c.opened.empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{c.opened});
        std::vector<int> manuals;
        for (int v = 1; v <= 4; ++v) {
            if (std::filesystem::exists(Manual(v))) {
                manuals.push_back(v);
            }
        }
        EXPECT_EQ(manuals, c.manualsAfter);
        if (c.installed < 3 && c.served && !c.wrongPassword) {
            EXPECT_EQ(testsupport::ReadBytes(Manual(3)), m_served);
        }
        if (c.installed > 0) {
            EXPECT_EQ(testsupport::ReadBytes(Manual(c.installed)),
                      c.installed == 3 ? "%PDF-installed" : "%PDF-installed");
        }
        // No partial or temporary file anywhere in the manuals folder.
        if (std::filesystem::exists(CVEKGestioneUtility::MakeHelpPath(""))) {
            EXPECT_EQ(
                std::distance(
                    std::filesystem::directory_iterator(CVEKGestioneUtility::MakeHelpPath("")), {}),
                static_cast<long>(manuals.size()));
        }
        // The local command file and its folder are gone, and the password was never shown.
        EXPECT_FALSE(std::filesystem::exists(m_folder.File("internet")));
        for (const std::string& text : Texts(m_boxes)) {
            EXPECT_EQ(text.find(NetTestServers::kPassword), std::string::npos);
        }
    }
}

TEST_F(DocumentationCheckTest, PressedTwiceRunsOneCheckAndTheMenuItemFollowsIt) {
    QMenu help;
    QAction* manual = help.addAction("Manual");
    manual->setObjectName(QString::number(cmd::kManual));
    QAction* check = help.addAction("Check for updated documentation online");
    check->setObjectName(QString::number(cmd::kCheckDocumentation));
    m_ui.SetHelpMenu(&help);
    CDocumentationCommands doc(m_ui);
    doc.OnCheckDocumentationOnline();
    doc.OnCheckDocumentationOnline();
    EXPECT_TRUE(doc.IsDocumentationCheckRunning());
    EXPECT_FALSE(check->isVisible());
    EXPECT_TRUE(manual->isVisible());
    ASSERT_TRUE(WaitForCheck(doc));
    EXPECT_TRUE(check->isVisible());
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_EQ(m_shell.opened, std::vector<std::string>{Manual(3)});
}

TEST_F(DocumentationCheckTest, FailedFirstHelpLineLeavesTheSecondUnprocessed) {
    m_servers.WriteFtpFile("updates/commands.txt",
                           "HELP QZ2ANALYSIS_5_ENG.pdf\r\nHELP QZ2ANALYSIS_3_ENG.pdf");
    CDocumentationCommands doc(m_ui);
    doc.OnCheckDocumentationOnline();
    ASSERT_TRUE(WaitForCheck(doc));
    EXPECT_EQ(m_dialogs, 1);
    ASSERT_EQ(m_boxes.messages.size(), 2u);
    EXPECT_EQ(m_boxes.messages[1].text,
              "Operation failed at line 1, due to updating help file 'QZ2ANALYSIS_5_ENG.pdf'. "
              "Message: Command line: 1. File 'QZ2ANALYSIS_5_ENG.pdf' was not downloaded\n");
    EXPECT_FALSE(std::filesystem::exists(Manual(3)));
    EXPECT_TRUE(m_shell.opened.empty());
}

TEST_F(DocumentationCheckTest, FtpAddressIsFetchedFromTheDownloadServer) {
    m_servers.WriteFtpFile("manuals/QZ2ANALYSIS_3_ENG.pdf", m_served);
    // The host of the address is not asked: the download server's password goes to it alone.
    m_servers.WriteFtpFile("updates/commands.txt",
                           "HELP ftp://elsewhere.invalid/manuals/QZ2ANALYSIS_3_ENG.pdf\r\n");
    CDocumentationCommands doc(m_ui);
    doc.OnCheckDocumentationOnline();
    ASSERT_TRUE(WaitForCheck(doc));
    EXPECT_EQ(m_dialogs, 0);
    EXPECT_TRUE(m_boxes.messages.empty());
    EXPECT_EQ(testsupport::ReadBytes(Manual(3)), m_served);
    EXPECT_EQ(m_shell.opened, std::vector<std::string>{Manual(3)});
}

TEST_F(DocumentationCheckTest, CancelInTheDialogKeepsTheInstalledManual) {
    Install(2);
    m_servers.WriteHttpFile("doc/QZ2ANALYSIS_3_ENG.pdf", std::string(60 * 1024, 'n'));
    WriteSettings(NetTestServers::kPassword, m_servers.FtpPort(), "/slow/doc");
    m_ui.beforeDownloadDialog = [this](CHttpDownloadDlg& dlg) {
        ++m_dialogs;
        auto* timer = new QTimer(&dlg);
        QObject::connect(timer, &QTimer::timeout, [&dlg, timer] {
            auto* bar =
                qobject_cast<QProgressBar*>(GetDlgItem(&dlg, CHttpDownloadDlg::kProgressId));
            if (bar->value() > 0) {
                timer->stop();
                qobject_cast<QPushButton*>(GetDlgItem(&dlg, CHttpDownloadDlg::kCancelId))->click();
            }
        });
        timer->start(10);
    };
    CDocumentationCommands doc(m_ui);
    doc.OnCheckDocumentationOnline();
    ASSERT_TRUE(WaitForCheck(doc));
    EXPECT_EQ(m_dialogs, 1);
    EXPECT_EQ(testsupport::ReadBytes(Manual(2)), "%PDF-installed");
    EXPECT_FALSE(std::filesystem::exists(Manual(3)));
    ASSERT_EQ(m_boxes.messages.size(), 1u);
    EXPECT_NE(m_boxes.messages[0].text.find("was not downloaded"), std::string::npos);
    EXPECT_TRUE(m_shell.opened.empty());
}

TEST_F(DocumentationCheckTest, QuittingDuringACheckEndsItsWorker) {
    // A server that accepts the connection and never answers.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(fd, 4), 0);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    WriteSettings(NetTestServers::kPassword, ntohs(address.sin_port), "/doc");
    auto doc = std::make_unique<CDocumentationCommands>(m_ui);
    doc->OnCheckDocumentationOnline();
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 300) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    ASSERT_TRUE(doc->IsDocumentationCheckRunning());
    timer.restart();
    doc.reset();
    EXPECT_LT(timer.elapsed(), 5000);
    ::close(fd);
    // Nothing shown after the quit, not even once the queued events run.
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_boxes.messages.empty());
    EXPECT_TRUE(m_shell.opened.empty());
}

TEST(CQtDocumentationUi, FinishedNoticeReachesTheWindow) {
    CQtDocumentationUi ui;
    QWidget window;
    const UINT finished = RegisterWindowMessage(gdi::kMsgThreadFinished);
    int received = 0;
    SetMessageHandler(&window, finished, [&](const CWindowMessageEvent& m) -> LRESULT {
        received += (m.wParam == 0 && m.lParam == 0) ? 1 : 100;
        return 0;
    });
    ui.PostThreadFinished(platform::HandleOf(&window));
    // Queued, not sent.
    EXPECT_EQ(received, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(received, 1);
    RemoveMessageHandler(&window, finished);
}

} // namespace
