// The application object in this process: its stored texts and owned settings, the start-up's
// paths and identities, its answers to other instances, the folder and screen services, the
// About box and the web address.

#include "app/ui/CXWinApp.h"

#include "app/core/AppConstants.h"
#include "app/core/InstanceNames.h"
#include "controls/CDlg_AboutRT.h"
#include "platform/ProgramFolder.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/LocalMessageServer.h"
#include "platform/ui/MainWindow.h"
#include "support/FakeShell.h"
#include "support/FakeUiServices.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "support/TempProgramFolder.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

std::unique_ptr<CXWinApp> MakeApp() {
    return std::make_unique<CXWinApp>(
        "QZ2Analysis", "  -  3.41.00", "  -  build 000000", "QZ2Analysis.ini", "_Error.loe",
        "_Error.dmp", 1, "https://www.example.com/", "logo_600_dpi.jpg", "support@example.com");
}

const std::vector<std::string> kMutexNames{std::string(app::kSingleInstanceMutexBase)};

uint32_t OwnIdentity() {
    return ::RegisterWindowMessage(gdi::kMsgIdentitySlot0);
}

// Asks from another thread while this one serves: the answer, or nothing.
std::optional<std::string> AskFromOutside(const std::string& path, const std::string& request) {
    auto answer = std::async(std::launch::async, [&] {
        return platform::LocalRequest(path, request, CXWinApp::kInstanceTimeoutMs);
    });
    while (answer.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) {
        QCoreApplication::processEvents();
    }
    return answer.get();
}

class XWinApp : public ::testing::Test {
protected:
    XWinApp() { environment.Set("XDG_RUNTIME_DIR", runtime.Path()); }

    std::string SocketPath() const {
        return app::LocalSocketPath(
            runtime.Path(),
            app::PerUserInstanceName(app::kSingleInstanceMutexBase, app::CurrentHostName(),
                                     app::CurrentLoginName(), platform::ProgramFolder()));
    }

    testsupport::TempDir runtime;
    testsupport::ScopedEnvironment environment;
    testsupport::TempProgramFolder folder;
};

} // namespace

TEST_F(XWinApp, ConstructorStoresTheTextsAndOwnsTheSettings) {
    EXPECT_EQ(app::GetXWinApp(), nullptr);
    {
        const auto application = MakeApp();
        EXPECT_EQ(app::GetXWinApp(), application.get());
        EXPECT_EQ(application->GetTitleAndVersion(), "QZ2Analysis  -  3.41.00");
        EXPECT_EQ(application->GetLogoFileName(), "logo_600_dpi.jpg");
        EXPECT_EQ(application->GetBuildText(), "  -  build 000000");
        EXPECT_EQ(application->GetBugTraceSuffix(), "_Error.loe");
        EXPECT_EQ(application->GetDumpSuffix(), "_Error.dmp");
        EXPECT_EQ(application->GetWebAddress(), "https://www.example.com/");
        EXPECT_EQ(application->GetSupportAddress(), "support@example.com");
        EXPECT_EQ(application->GetVehicleTypeSetting().GetType(), 0);
        EXPECT_EQ(application->GetVehicleTypeSetting().GetShowChooser(), 0);
        EXPECT_EQ(application->GetUnitPreferences().m_imperial, 0);
        // Nothing is known before the start-up.
        EXPECT_EQ(application->GetIdentityNumber(0), -1);
        EXPECT_EQ(application->GetIniPath(), "");
    }
    EXPECT_EQ(app::GetXWinApp(), nullptr);
}

TEST_F(XWinApp, StartUpSetsPathsAndIdentities) {
    const auto application = MakeApp();
    ASSERT_TRUE(application->StartUp(kMutexNames, OwnIdentity()));
    EXPECT_EQ(application->GetIniPath(), folder.File("QZ2Analysis.ini"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.File("UserSettings")));
    EXPECT_EQ(application->GetSettingsSection(), "Generic");
    EXPECT_EQ(application->GetUserSettingsFile(), folder.File("UserSettings/Generic.ini"));
    const char* names[] = {gdi::kMsgIdentitySlot0, gdi::kMsgIdentitySlot1, gdi::kMsgIdentitySlot2,
                           gdi::kMsgIdentitySlot3};
    for (int slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(application->GetIdentityNumber(slot), ::RegisterWindowMessage(names[slot]));
    }
    EXPECT_EQ(application->GetIdentityNumber(4), -1);
    EXPECT_EQ(application->GetIdentityNumber(5), -1);
    EXPECT_EQ(application->GetOwnIdentity(), OwnIdentity());
    EXPECT_EQ(application->ExitInstance(), 0);
}

TEST_F(XWinApp, RunningInstanceAnswersWithItsIdentityAndComesToTheFront) {
    QMainWindow frame;
    platform::SetMainWindow(&frame);
    frame.show();
    frame.showMinimized();
    const auto application = MakeApp();
    int activations = 0;
    application->SetActivationListener([&] { ++activations; });
    ASSERT_TRUE(application->StartUp(kMutexNames, OwnIdentity()));

    EXPECT_EQ(AskFromOutside(SocketPath(), std::string(gdi::kMsgOtherInstanceQuery)),
              gdi::kMsgIdentitySlot0);
    EXPECT_EQ(AskFromOutside(SocketPath(), "anything else"), std::nullopt);
    EXPECT_EQ(activations, 0);
    (void)AskFromOutside(SocketPath(), std::string(app::kActivateRequest));
    EXPECT_EQ(activations, 1);
    EXPECT_FALSE(frame.isMinimized());
    platform::SetMainWindow(nullptr);
}

TEST_F(XWinApp, HandOverRestoresTheStateTheWindowHadBeforeItWasMinimised) {
    const auto application = MakeApp();
    ASSERT_TRUE(application->StartUp(kMutexNames, OwnIdentity()));
    struct SCase {
        const char* name;
        Qt::WindowStates before;
    };
    const SCase cases[] = {
        {"normal", Qt::WindowNoState},
        {"maximised", Qt::WindowMaximized},
        {"full screen", Qt::WindowFullScreen},
    };
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        QMainWindow frame;
        frame.setGeometry(100, 100, 300, 200);
        platform::SetMainWindow(&frame);
        frame.show();
        frame.setWindowState(c.before);
        QCoreApplication::processEvents();
        frame.showMinimized();
        QCoreApplication::processEvents();
        ASSERT_TRUE(frame.isMinimized());

        (void)AskFromOutside(SocketPath(), std::string(app::kActivateRequest));
        QCoreApplication::processEvents();
        EXPECT_FALSE(frame.isMinimized());
        EXPECT_TRUE(frame.isVisible());
        EXPECT_EQ(frame.windowState() & ~Qt::WindowActive, c.before);
        // What the user sees: the whole screen, the work area, or the size it had.
        if (c.before == Qt::WindowFullScreen) {
            EXPECT_EQ(frame.frameGeometry(), screen);
        } else if (c.before == Qt::WindowMaximized) {
            EXPECT_EQ(frame.frameGeometry(), available);
        } else {
            EXPECT_EQ(frame.size(), QSize(300, 200));
        }
        platform::SetMainWindow(nullptr);
    }
}

TEST_F(XWinApp, ObjectsFollowOneAnotherInOneProcess) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const auto application = MakeApp();
        ASSERT_TRUE(application->StartUp(kMutexNames, OwnIdentity()));
        EXPECT_EQ(AskFromOutside(SocketPath(), std::string(gdi::kMsgOtherInstanceQuery)),
                  gdi::kMsgIdentitySlot0);
    }
}

TEST_F(XWinApp, UserSettingsFolderIsMadeWhenMissingOnly) {
    std::filesystem::create_directory(folder.File("UserSettings"));
    testsupport::WriteBytes(folder.File("UserSettings/Generic.ini"), "[Generic]\nkept=1\n");
    const auto application = MakeApp();
    ASSERT_TRUE(application->StartUp(kMutexNames, OwnIdentity()));
    EXPECT_EQ(testsupport::ReadBytes(folder.File("UserSettings/Generic.ini")),
              "[Generic]\nkept=1\n");
}

TEST_F(XWinApp, FolderAndScreenServices) {
    testsupport::WriteBytes(folder.File("a.tlx"), "x");
    std::filesystem::create_directory(folder.File("DATA"));
    EXPECT_EQ(CXWinApp::GetExeFolder(), folder.Path());
    EXPECT_EQ(CXWinApp::MakeExeFolderPath("a.tlx"), folder.File("a.tlx"));
    struct Case {
        std::string path;
        bool folder;
        bool file;
    };
    const Case cases[] = {
        {folder.File("a.tlx"), false, true},
        {folder.File("DATA"), true, false},
        {folder.File("DATA") + "/", true, false},
        {folder.File("missing"), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(CXWinApp::FolderExists(c.path), c.folder);
        EXPECT_EQ(CXWinApp::FileExists(c.path), c.file);
    }
    EXPECT_EQ(CXWinApp::GetDisplayDpi(), 96);
    EXPECT_FALSE(CXWinApp::IsCtrlKeyDown());
}

TEST_F(XWinApp, AboutBoxShowsNameBuildDevelopersAddressAndLogo) {
    struct SShown {
        std::string caption, first, second, link, picture;
    } shown;
    const CXWinApp::AboutRunner previous =
        CXWinApp::SetAboutRunnerForTests([&shown](CDlg_AboutRT& dialog) {
            EXPECT_TRUE(dialog.Create());
            const auto text = [&dialog](int id) {
                auto* control = qobject_cast<CStatic*>(GetDlgItem(&dialog, id));
                return control != nullptr ? control->GetWindowText() : std::string("(none)");
            };
            shown = {dialog.windowTitle().toStdString(), text(CDlg_AboutRT::kFirstLineId),
                     text(CDlg_AboutRT::kSecondLineId), text(CDlg_AboutRT::kLinkId),
                     dialog.GetPictureFileName()};
            dialog.close();
            return 1;
        });
    const auto application = MakeApp();
    application->OnAppAbout();
    (void)CXWinApp::SetAboutRunnerForTests(previous);
    EXPECT_EQ(shown.caption, "QZ2Analysis");
    EXPECT_EQ(shown.first, "QZ2Analysis  -  build 000000");
    EXPECT_EQ(shown.second, " V E K   software developers");
    EXPECT_EQ(shown.link, "https://www.example.com/");
    EXPECT_EQ(shown.picture, "logo_600_dpi.jpg");
}

TEST_F(XWinApp, WebAddressOpensThroughTheShell) {
    testsupport::FakeShell shell;
    EXPECT_EQ(CXWinApp::OpenUrlInBrowser("https://www.example.com/"), 1);
    shell.programs["x-scheme-handler/https"] = "browser.desktop";
    shell.programs["text/html"] = "browser.desktop";
    EXPECT_EQ(CXWinApp::OpenUrlInBrowser("https://www.example.com/"), 0);
    shell.startSucceeds = false;
    EXPECT_EQ(CXWinApp::OpenUrlInBrowser("https://www.example.com/"), 2);
    EXPECT_FALSE(std::filesystem::exists(folder.File("tmpmy.htm")));
}

TEST_F(XWinApp, HandOverFilesLiveInTheProgramFolder) {
    ASSERT_TRUE(CXWinApp::QueueFileForRunningInstance("C:\\Data\\a.tlx"));
    EXPECT_EQ(testsupport::ReadBytes(folder.File("tlxtopen_C__Data_a_tlx.txt")), "C:\\Data\\a.tlx");
    std::vector<std::string> files;
    EXPECT_EQ(CXWinApp::TakeQueuedFiles(files, true), 1);
    EXPECT_EQ(files, std::vector<std::string>{"C:\\Data\\a.tlx"});
}

TEST_F(XWinApp, EscapedExceptionsAreReportedAndTheProgramGoesOn) {
    testsupport::FakeUiServices ui;
    const auto application = MakeApp();
    struct Case {
        std::exception_ptr escaped;
        bool menuCommand;
        const char* text;
        platform::MessageIcon icon;
        int result;
    };
    const Case cases[] = {
        {std::make_exception_ptr(std::bad_alloc()), false, "Out of memory.",
         platform::MessageIcon::Warning, 0},
        {std::make_exception_ptr(std::runtime_error("x")), false, "x", platform::MessageIcon::Stop,
         0},
        {std::make_exception_ptr(std::runtime_error("")), true, "Command failed.",
         platform::MessageIcon::Stop, 1},
        {std::make_exception_ptr(42), false, "An unsupported operation was attempted.",
         platform::MessageIcon::Stop, 0},
        {std::make_exception_ptr(42), true, "Command failed.", platform::MessageIcon::Stop, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ui.messages.clear();
        EXPECT_EQ(application->ProcessWndProcException(c.escaped, c.menuCommand), c.result);
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.text);
        EXPECT_EQ(ui.messages[0].icon, c.icon);
    }
}
