#include "app/ui/CXWinApp.h"

#include "app/CXExceptionHandler.h"
#include "app/CrashReport.h"
#include "app/FaultHandler.h"
#include "app/core/HandOverFiles.h"
#include "app/core/InstanceNames.h"
#include "base/CVEKGestioneUtility.h"
#include "controls/CDlg_AboutRT.h"
#include "platform/FileIo.h"
#include "platform/ProgramFolder.h"
#include "platform/SoftAssert.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/CXApplication.h"
#include "platform/ui/InstanceLock.h"
#include "platform/ui/LocalMessageServer.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/UiServices.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

CXWinApp* s_application = nullptr;

CXWinApp::AboutRunner& AboutRunnerInUse() {
    static CXWinApp::AboutRunner runner;
    return runner;
}

std::vector<std::string> QtArguments() {
    std::vector<std::string> arguments;
    if (QCoreApplication::instance() != nullptr) {
        for (const QString& argument : QCoreApplication::arguments()) {
            arguments.push_back(argument.toStdString());
        }
    }
    return arguments;
}

// The running instance may have another working folder: it gets the path made absolute.
std::string AbsoluteTestPath(const std::string& path) {
    return QFileInfo(QString::fromStdString(path)).absoluteFilePath().toStdString();
}

} // namespace

namespace app {
CXWinApp* GetXWinApp() {
    return s_application;
}
} // namespace app

CXWinApp::CXWinApp(std::string appName, std::string versionText, std::string buildText,
                   std::string iniFileName, std::string bugTraceSuffix, std::string dumpSuffix,
                   uint32_t singleInstance, std::string webAddress, std::string logoFileName,
                   std::string supportAddress, int32_t vehicleType, int32_t vehicleVariant)
    : m_unitPreferences(std::make_unique<CUnitPreferences>()),
      m_vehicleType(std::make_unique<CVehicleTypeSetting>(vehicleType, vehicleVariant)),
      m_appName(std::move(appName)), m_versionText(std::move(versionText)),
      m_buildText(std::move(buildText)), m_iniFileName(std::move(iniFileName)),
      m_bugTraceSuffix(std::move(bugTraceSuffix)), m_dumpSuffix(std::move(dumpSuffix)),
      m_singleInstance(singleInstance), m_webAddress(std::move(webAddress)),
      m_logoFileName(std::move(logoFileName)), m_supportAddress(std::move(supportAddress)) {
    // The chooser does not open until the profile asks for it.
    m_vehicleType->SetShowChooser(0);
    ANALYSIS_ASSERT(s_application == nullptr, return );
    s_application = this;
    platform::CXApplication::SetEscapedExceptionHandler([this](std::exception_ptr escaped) {
        (void)ProcessWndProcException(std::move(escaped), false);
        return true;
    });
}

CXWinApp::~CXWinApp() {
    m_servers.clear();
    m_locks.clear();
    if (s_application == this) {
        platform::CXApplication::SetEscapedExceptionHandler({});
        s_application = nullptr;
    }
}

bool CXWinApp::StartUp(const std::vector<std::string>& mutexBaseNames, uint32_t ownIdentity) {
    const auto& names = app::IdentityNames();
    for (int slot = 0; slot < app::kIdentitySlotCount; ++slot) {
        const std::string_view name = names[static_cast<std::size_t>(slot)];
        m_identities[static_cast<std::size_t>(slot)] =
            name.empty() ? -1 : static_cast<int64_t>(::RegisterWindowMessage(name));
    }
    m_ownIdentity = ownIdentity;
    if (m_singleInstance != 0 && !CheckSingleInstance(mutexBaseNames)) {
        return false;
    }
    InstallCrashTranslator();
    // Common controls and OLE need no initialisation here.
    SetUpPaths();
    return true;
}

void CXWinApp::InstallCrashTranslator() {
    (void)app::InstallFaultHandler(platform::ProgramFolder());
}

bool CXWinApp::ReadErrorNumber(int& number) const {
    return app::ReadErrorNumber(MakeExeFolderPath(m_iniFileName), number);
}

void CXWinApp::WriteErrorNumber(int number) const {
    if (!app::WriteErrorNumber(MakeExeFolderPath(m_iniFileName), number)) {
        std::fprintf(stderr, "qz2analysis: cannot write the error number\n");
    }
}

void CXWinApp::WriteCrashReport(const CXExceptionHandler& exception) {
    const app::SReportIdentity identity{m_appName, m_versionText, m_bugTraceSuffix, m_iniFileName};
    // A fault object thrown in this process lists this process's modules.
    CXExceptionHandler filed = exception;
    if (filed.GetMappings().empty()) {
        std::string maps;
        (void)platform::ReadWholeFile("/proc/self/maps", maps);
        filed.SetMappings(std::move(maps));
    }
    if (app::FileCrashReport(platform::ProgramFolder(), identity, filed).empty()) {
        std::fprintf(stderr, "qz2analysis: the bug-trace report could not be written\n");
    }
    (void)platform::UiServices().ShowMessage(nullptr, app::TerminationMessage(m_appName),
                                             std::string(), platform::MessageIcon::Stop,
                                             platform::MessageButtons::Ok);
    std::fflush(nullptr);
    // No destructors: they would run over the state the fault left behind.
    std::_Exit(3);
}

int CXWinApp::ProcessWndProcException(std::exception_ptr escaped, bool menuCommand) {
    std::string text = menuCommand ? kCommandFailureText : kInternalFailureText;
    platform::MessageIcon icon = platform::MessageIcon::Stop;
    try {
        std::rethrow_exception(std::move(escaped));
    } catch (const CXExceptionHandler& fault) {
        WriteCrashReport(fault);
    } catch (const std::bad_alloc&) {
        text = kMemoryText;
        icon = platform::MessageIcon::Warning;
    } catch (const std::exception& e) {
        if (e.what() != nullptr && *e.what() != '\0') {
            text = e.what();
        }
    } catch (...) {
    }
    (void)platform::UiServices().ShowMessage(nullptr, text, std::string(), icon,
                                             platform::MessageButtons::Ok);
    return menuCommand ? 1 : 0;
}

int CXWinApp::ExitInstance() {
    return 0;
}

bool CXWinApp::CheckSingleInstance(const std::vector<std::string>& mutexBaseNames) {
    const std::string runtime = app::RuntimeFolder();
    const std::string host = app::CurrentHostName();
    const std::string login = app::CurrentLoginName();
    for (const std::string& base : mutexBaseNames) {
        const std::string name =
            app::PerUserInstanceName(base, host, login, platform::ProgramFolder());
        const std::string socketPath = app::LocalSocketPath(runtime, name);
        auto lock = std::make_unique<platform::InstanceLock>();
        const platform::LockResult result = runtime.empty()
                                                ? platform::LockResult::Failed
                                                : lock->TryLock(runtime + "/" + name + ".lock");
        if (result == platform::LockResult::HeldElsewhere) {
            HandOverToRunningInstance(socketPath);
            return false;
        }
        if (result == platform::LockResult::Failed) {
            // Without a runtime folder the program still runs, only unguarded.
            std::fprintf(stderr, "qz2analysis: cannot take the instance lock in \"%s\"\n",
                         runtime.c_str());
            continue;
        }
        m_locks.push_back(std::move(lock));
        ServeOtherInstances(socketPath);
    }
    return true;
}

std::vector<std::string> CXWinApp::GetArguments() const {
    return m_arguments.empty() ? QtArguments() : m_arguments;
}

void CXWinApp::HandOverToRunningInstance(const std::string& socketPath) {
    const std::string file =
        app::FileFromCommandLine(m_arguments.empty() ? QtArguments() : m_arguments);
    if (!file.empty() && !QueueFileForRunningInstance(AbsoluteTestPath(file))) {
        std::fprintf(stderr, "qz2analysis: cannot hand \"%s\" to the running instance\n",
                     file.c_str());
    }
    const std::optional<std::string> answer = platform::LocalRequest(
        socketPath, std::string(gdi::kMsgOtherInstanceQuery), kInstanceTimeoutMs);
    const int slot = answer ? app::IdentitySlotOfName(*answer) : -1;
    if (slot != app::kOwnIdentitySlot) {
        (void)platform::UiServices().ShowMessage(nullptr, kOtherInstanceText, std::string(),
                                                 platform::MessageIcon::Information,
                                                 platform::MessageButtons::Ok);
    }
    if (slot >= 0) {
        (void)platform::LocalSend(socketPath, std::string(app::kActivateRequest),
                                  kInstanceTimeoutMs);
    }
}

void CXWinApp::ServeOtherInstances(const std::string& socketPath) {
    auto server = std::make_unique<platform::LocalMessageServer>(
        [this](const std::string& request) { return AnswerOtherInstance(request); });
    std::string error;
    if (!server->Listen(socketPath, error)) {
        std::fprintf(stderr, "qz2analysis: other instances cannot reach this one: %s\n",
                     error.c_str());
        return;
    }
    m_servers.push_back(std::move(server));
}

std::string CXWinApp::AnswerOtherInstance(const std::string& request) {
    if (request == gdi::kMsgOtherInstanceQuery) {
        for (int slot = 0; slot < app::kIdentitySlotCount; ++slot) {
            if (m_identities[static_cast<std::size_t>(slot)] == m_ownIdentity) {
                return std::string(app::IdentityNames()[static_cast<std::size_t>(slot)]);
            }
        }
        return {};
    }
    if (request == app::kActivateRequest) {
        ActivateMainWindow();
    }
    return {};
}

void CXWinApp::ActivateMainWindow() {
    if (QWidget* window = platform::GetMainWindow()) {
        if (window->isMinimized()) {
            // Qt keeps the maximised and full-screen flags while a window is minimised: taking
            // the minimised one away gives back the state it had (showNormal would drop them).
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
            window->show();
        }
        window->raise();
        window->activateWindow();
    }
    if (m_activationListener) {
        m_activationListener();
    }
}

void CXWinApp::SetUpPaths() {
    m_iniPath = MakeExeFolderPath(m_iniFileName);
    const std::string folder = MakeExeFolderPath(kUserSettingsFolderName);
    if (!FolderExists(folder) && !CVEKGestioneUtility::CreateFolderTree(folder)) {
        std::fprintf(stderr, "qz2analysis: cannot create the folder \"%s\"\n", folder.c_str());
    }
    m_settingsSection = kSettingsSectionName;
    m_userSettingsFile = folder + "/" + m_settingsSection + ".ini";
}

std::string CXWinApp::GetExeFolder() {
    return CVEKGestioneUtility::GetExeFolder();
}

std::string CXWinApp::MakeExeFolderPath(const std::string& name) {
    return CVEKGestioneUtility::MakeExeFolderPath(name);
}

bool CXWinApp::FolderExists(const std::string& path) {
    return CVEKGestioneUtility::FolderExists(path);
}

bool CXWinApp::FileExists(const std::string& path) {
    return CVEKGestioneUtility::FileExists(path);
}

bool CXWinApp::IsCtrlKeyDown() {
    return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
}

int CXWinApp::GetDisplayDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return 96;
    }
    return static_cast<int>(std::max(screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()) +
                            0.5);
}

int64_t CXWinApp::GetIdentityNumber(int slot) const {
    ANALYSIS_ASSERT(slot >= 0 && slot < app::kIdentitySlotCount, return -1);
    return m_identities[static_cast<std::size_t>(slot)];
}

void CXWinApp::OnAppAbout() {
    CDlg_AboutRT dialog(m_appName, m_appName + m_buildText, kDevelopersText, m_webAddress,
                        m_logoFileName);
    if (const AboutRunner& runner = AboutRunnerInUse()) {
        (void)runner(dialog);
        return;
    }
    (void)dialog.DoModal();
}

CXWinApp::AboutRunner CXWinApp::SetAboutRunnerForTests(AboutRunner runner) {
    AboutRunner previous = std::move(AboutRunnerInUse());
    AboutRunnerInUse() = std::move(runner);
    return previous;
}

int CXWinApp::OpenUrlInBrowser(const std::string& url) {
    return CVEKGestioneUtility::OpenUrlInBrowser(url);
}

bool CXWinApp::ActivateLoggerSetupProgram() {
    const std::string path = app::LocalSocketPath(
        app::RuntimeFolder(), app::LoggerSetupSocketName(app::CurrentLoginName()));
    const std::string query(gdi::kMsgOtherInstanceQuery);
    const std::optional<std::string> answer =
        platform::LocalRequest(path, query, kLoggerSetupTimeoutMs);
    if (!answer || *answer != query) {
        return false;
    }
    (void)platform::LocalSend(path, std::string(app::kActivateRequest), kLoggerSetupTimeoutMs);
    return true;
}

bool CXWinApp::QueueFileForRunningInstance(const std::string& testPath) {
    return app::QueueFileForRunningInstance(platform::ProgramFolder(), testPath);
}

int CXWinApp::TakeQueuedFiles(std::vector<std::string>& files, bool clear) {
    return app::TakeQueuedFiles(platform::ProgramFolder(), files, clear);
}
