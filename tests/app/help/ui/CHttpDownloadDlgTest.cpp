#include "app/help/ui/CHttpDownloadDlg.h"

#include "platform/FileIo.h"
#include "support/FakeUiServices.h"
#include "support/TempDir.h"
#include "support/net/NetTestServers.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using testsupport::NetTestServers;

QString TextOf(const CHttpDownloadDlg& dlg, int id) {
    auto* label = qobject_cast<QLabel*>(GetDlgItem(&dlg, id));
    return label != nullptr ? label->text() : QString("<none>");
}

QProgressBar* Bar(const CHttpDownloadDlg& dlg) {
    return qobject_cast<QProgressBar*>(GetDlgItem(&dlg, CHttpDownloadDlg::kProgressId));
}

// Runs the dialog with tick called every 10 ms while it is open.
int RunDialog(CHttpDownloadDlg& dlg, const std::function<void(CHttpDownloadDlg&)>& tick = {}) {
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (tick) {
            tick(dlg);
        }
    });
    timer.start();
    return dlg.DoModal();
}

int FilesIn(const std::string& folder) {
    return static_cast<int>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

class CHttpDownloadDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(m_servers.Start(error)) << error;
        m_servers.WriteHttpFile("doc/m.pdf", m_file);
        m_servers.WriteHttpFile("doc/big.pdf", std::string(40 * 1024, 'b'));
        testsupport::WriteBytes(m_target, "%PDF-installed");
    }
    std::string Address(const std::string& path) const { return m_servers.HttpBase() + path; }

    NetTestServers m_servers;
    testsupport::TempDir m_local;
    testsupport::FakeUiServices m_ui;
    const std::string m_file = std::string(3000, 'x') + std::string("\0\r\n", 3);
    const std::string m_target = m_local.File("QZ2ANALYSIS_3_ENG.pdf");
};

TEST_F(CHttpDownloadDlgTest, DownloadReplacesTheTargetAndShowsItsProgress) {
    struct Case {
        const char* name;
        std::string address;
        bool lengthKnown;
    };
    const Case cases[] = {
        {"with length", Address("/doc/m.pdf"), true},
        {"without http://", Address("/doc/m.pdf").substr(7), true},
        {"redirected", Address("/redirect/doc/m.pdf"), true},
        {"without length", Address("/nolength/doc/m.pdf"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::WriteBytes(m_target, "%PDF-installed");
        CHttpDownloadDlg dlg(c.address, m_target);
        ASSERT_EQ(RunDialog(dlg), QDialog::Accepted);
        EXPECT_EQ(testsupport::ReadBytes(m_target), m_file);
        EXPECT_EQ(FilesIn(m_local.Path()), 1);
        EXPECT_TRUE(m_ui.messages.empty());
        EXPECT_EQ(TextOf(dlg, CHttpDownloadDlg::kFileStatusId).toStdString(),
                  "m.pdf from 127.0.0.1 ---> " + m_target);
        EXPECT_EQ(TextOf(dlg, CHttpDownloadDlg::kStatusId), "Retrieving the file");
        if (c.lengthKnown) {
            EXPECT_EQ(dlg.windowTitle(), "100% of m.pdf Completed");
            EXPECT_EQ(Bar(dlg)->maximum(), (3003 + 512) / 1024);
            EXPECT_EQ(Bar(dlg)->value(), 3003 / 1024);
        } else {
            EXPECT_EQ(dlg.windowTitle(), "http File Download");
            EXPECT_EQ(Bar(dlg)->maximum(), 1);
            EXPECT_EQ(Bar(dlg)->value(), 0);
            EXPECT_EQ(TextOf(dlg, CHttpDownloadDlg::kTimeLeftId), "");
        }
    }
}

TEST_F(CHttpDownloadDlgTest, FailuresShowTheirTextAndKeepTheTarget) {
    struct Case {
        const char* name;
        std::string address;
        std::string message;
        bool writeFault;
    };
    const Case cases[] = {
        {"404", Address("/doc/none.pdf"), "Failed to receive a valid HTTP response from the server",
         false},
        {"401 without credentials", Address("/auth/doc/m.pdf"),
         "Failed to receive a valid HTTP response from the server", false},
        {"cut midway", Address("/cut/doc/m.pdf"),
         "An error occurred while downloading the file, Error: 18", false},
        {"full disk", Address("/doc/m.pdf"),
         "An error occurred while downloading the file, Error: ", true},
        {"refused", "http://127.0.0.1:1/doc/m.pdf",
         "An error occurred connecting to the server, Error: 7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui.messages.clear();
        std::optional<platform::ScopedWriteFault> fault;
        if (c.writeFault) {
            fault.emplace([this](const std::string& path) { return path == m_target; });
        }
        CHttpDownloadDlg dlg(c.address, m_target);
        EXPECT_EQ(RunDialog(dlg), QDialog::Rejected);
        ASSERT_EQ(m_ui.messages.size(), 1u);
        EXPECT_EQ(m_ui.messages[0].text.substr(0, c.message.size()), c.message);
        EXPECT_EQ(testsupport::ReadBytes(m_target), "%PDF-installed");
        EXPECT_EQ(FilesIn(m_local.Path()), 1);
    }
}

TEST_F(CHttpDownloadDlgTest, BadAddressOrFolderEndsWithoutADialog) {
    testsupport::WriteBytes(m_local.File("HELP"), "a file where a folder belongs");
    struct Case {
        const char* name;
        std::string address;
        std::string target;
    };
    const Case cases[] = {
        {"ftp address", "ftp://127.0.0.1/doc/m.pdf", m_target},
        {"no host", "http:///doc/m.pdf", m_target},
        {"folder is a file", Address("/doc/m.pdf"), m_local.File("HELP/QZ2ANALYSIS_3_ENG.pdf")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_ui.messages.clear();
        CHttpDownloadDlg dlg(c.address, c.target);
        bool shown = false;
        EXPECT_EQ(RunDialog(dlg, [&](CHttpDownloadDlg& d) { shown = shown || d.isVisible(); }),
                  QDialog::Rejected);
        EXPECT_FALSE(shown);
        EXPECT_TRUE(m_ui.messages.empty());
    }
}

TEST_F(CHttpDownloadDlgTest, CancelOrCloseWhileReadingAbortsAndKeepsTheTarget) {
    for (const bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "Cancel");
        CHttpDownloadDlg dlg(Address("/slow/doc/big.pdf?ms=40"), m_target);
        bool pressed = false;
        bool cancelEnabled = true;
        QString status;
        const int result = RunDialog(dlg, [&](CHttpDownloadDlg& d) {
            if (!pressed && Bar(d)->value() > 0) {
                pressed = true;
                if (close) {
                    d.close();
                } else {
                    qobject_cast<QPushButton*>(GetDlgItem(&d, CHttpDownloadDlg::kCancelId))
                        ->click();
                }
                cancelEnabled =
                    GetDlgItem(&d, CHttpDownloadDlg::kCancelId)->property("enabled").toBool();
                status = TextOf(d, CHttpDownloadDlg::kStatusId);
            }
        });
        EXPECT_TRUE(pressed);
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_FALSE(cancelEnabled);
        EXPECT_EQ(status, "Aborting transfer");
        EXPECT_TRUE(m_ui.messages.empty());
        EXPECT_EQ(testsupport::ReadBytes(m_target), "%PDF-installed");
        EXPECT_EQ(FilesIn(m_local.Path()), 1);
    }
}

TEST_F(CHttpDownloadDlgTest, CancelBeforeTheFirstReadKeepsTheTarget) {
    CHttpDownloadDlg dlg(Address("/doc/m.pdf"), m_target);
    bool transferring = true;
    EXPECT_EQ(RunDialog(dlg,
                        [&](CHttpDownloadDlg& d) {
                            if (d.isVisible()) {
                                transferring = d.IsTransferring();
                                d.reject();
                            }
                        }),
              QDialog::Rejected);
    // Still waiting for the 300 ms start timer when cancelled.
    EXPECT_FALSE(transferring);
    EXPECT_EQ(testsupport::ReadBytes(m_target), "%PDF-installed");
    EXPECT_EQ(FilesIn(m_local.Path()), 1);
}

TEST_F(CHttpDownloadDlgTest, SlowTransferShowsRateAndTimeLeft) {
    CHttpDownloadDlg dlg(Address("/slow/doc/big.pdf?ms=40"), m_target);
    QString rate;
    QString timeLeft;
    ASSERT_EQ(RunDialog(dlg,
                        [&](CHttpDownloadDlg& d) {
                            if (rate.isEmpty()) {
                                rate = TextOf(d, CHttpDownloadDlg::kRateId);
                                timeLeft = TextOf(d, CHttpDownloadDlg::kTimeLeftId);
                            }
                        }),
              QDialog::Accepted);
    // About 25 KB a second: kilobytes with no decimals, and the seconds left of 40 KB.
    EXPECT_TRUE(rate.endsWith(" KB/Sec")) << rate.toStdString();
    EXPECT_TRUE(timeLeft.contains(" sec (")) << timeLeft.toStdString();
    EXPECT_TRUE(timeLeft.endsWith(" of 40.0 KB copied)")) << timeLeft.toStdString();
}

TEST_F(CHttpDownloadDlgTest, ChallengeAsksForCredentialsAndRetries) {
    m_ui.credentialAnswers = {
        platform::SCredentials{NetTestServers::kUser, "wrong"},
        platform::SCredentials{NetTestServers::kUser, NetTestServers::kPassword}};
    CHttpDownloadDlg dlg(Address("/auth/doc/m.pdf"), m_target);
    ASSERT_EQ(RunDialog(dlg), QDialog::Accepted);
    EXPECT_EQ(testsupport::ReadBytes(m_target), m_file);
    ASSERT_EQ(m_ui.credentialPrompts.size(), 2u);
    EXPECT_NE(m_ui.credentialPrompts[0].find("127.0.0.1"), std::string::npos);
    for (const std::string& prompt : m_ui.credentialPrompts) {
        EXPECT_EQ(prompt.find(NetTestServers::kPassword), std::string::npos);
    }
    EXPECT_TRUE(m_ui.messages.empty());
}

} // namespace
