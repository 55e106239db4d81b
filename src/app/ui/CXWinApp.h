#pragma once
// The base of the program's application object (a plain object beside the QApplication): the
// program's fixed texts, the unit preferences and the vehicle-type setting it owns, the folder
// helpers, the About box, and the start-up that keeps one instance per user. A second instance
// hands its command-line test to the running one, brings that one to the front and ends. One
// object at a time is reachable through app::GetXWinApp(); the ui tier alone uses it.

#include "channels/CUnitPreferences.h"
#include "channels/CVehicleTypeSetting.h"

#include <array>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDlg_AboutRT;
class CXExceptionHandler;

namespace platform {
class InstanceLock;
class LocalMessageServer;
} // namespace platform

class CXWinApp {
public:
    static constexpr int kInstanceTimeoutMs = 300;
    static constexpr int kLoggerSetupTimeoutMs = 200;
    static constexpr const char* kOtherInstanceText = "Sorry, another VEK-application is running.";
    static constexpr const char* kDevelopersText = " V E K   software developers";
    static constexpr const char* kUserSettingsFolderName = "UserSettings";
    static constexpr const char* kSettingsSectionName = "Generic";

    CXWinApp(std::string appName, std::string versionText, std::string buildText,
             std::string iniFileName, std::string bugTraceSuffix, std::string dumpSuffix,
             uint32_t singleInstance, std::string webAddress, std::string logoFileName,
             std::string supportAddress, int32_t vehicleType = 0, int32_t vehicleVariant = 0);
    virtual ~CXWinApp();
    CXWinApp(const CXWinApp&) = delete;
    CXWinApp& operator=(const CXWinApp&) = delete;

    // The single-instance check for each base name, then the paths. ownIdentity is the
    // registered number of this program's identity. False when another instance of this user
    // and program folder runs: it was handed the command line's test and asked to come to the
    // front, and this one must end without showing a window.
    [[nodiscard]] bool StartUp(const std::vector<std::string>& mutexBaseNames,
                               uint32_t ownIdentity);
    virtual int ExitInstance();

    // The command line StartUp parses (argv[0] first); the QApplication's when not set.
    void SetArguments(std::vector<std::string> arguments) { m_arguments = std::move(arguments); }
    [[nodiscard]] std::vector<std::string> GetArguments() const;
    // Called after the running instance was asked to come to the front (logs, tests).
    void SetActivationListener(std::function<void()> listener) {
        m_activationListener = std::move(listener);
    }

    [[nodiscard]] static std::string GetExeFolder();
    [[nodiscard]] static std::string MakeExeFolderPath(const std::string& name);
    [[nodiscard]] static bool FolderExists(const std::string& path);
    [[nodiscard]] static bool FileExists(const std::string& path);
    [[nodiscard]] static bool IsCtrlKeyDown();
    // The larger of the primary screen's logical horizontal and vertical DPI; 96 without one.
    [[nodiscard]] static int GetDisplayDpi();

    [[nodiscard]] CUnitPreferences& GetUnitPreferences() { return *m_unitPreferences; }
    [[nodiscard]] CVehicleTypeSetting& GetVehicleTypeSetting() { return *m_vehicleType; }
    [[nodiscard]] const std::string& GetLogoFileName() const { return m_logoFileName; }
    [[nodiscard]] std::string GetTitleAndVersion() const { return m_appName + m_versionText; }
    [[nodiscard]] const std::string& GetAppName() const { return m_appName; }
    [[nodiscard]] const std::string& GetBuildText() const { return m_buildText; }
    [[nodiscard]] const std::string& GetWebAddress() const { return m_webAddress; }
    [[nodiscard]] const std::string& GetSupportAddress() const { return m_supportAddress; }
    [[nodiscard]] const std::string& GetBugTraceSuffix() const { return m_bugTraceSuffix; }
    [[nodiscard]] const std::string& GetDumpSuffix() const { return m_dumpSuffix; }
    // Set by StartUp.
    [[nodiscard]] const std::string& GetIniPath() const { return m_iniPath; }
    [[nodiscard]] const std::string& GetUserSettingsFile() const { return m_userSettingsFile; }
    [[nodiscard]] const std::string& GetSettingsSection() const { return m_settingsSection; }
    // The registered number of an identity slot (0 to 5), -1 for none; the own identity.
    [[nodiscard]] int64_t GetIdentityNumber(int slot) const;
    [[nodiscard]] int64_t GetOwnIdentity() const { return m_ownIdentity; }

    // The About box with the program's name, build, developers, web address and logo.
    void OnAppAbout();
    // Runs a modal dialog; tests replace it to look at the dialog instead. Returns the old one.
    using AboutRunner = std::function<int(CDlg_AboutRT&)>;
    static AboutRunner SetAboutRunnerForTests(AboutRunner runner);

    // 0 opened, 1 no program opens web addresses, 2 the start failed.
    [[nodiscard]] static int OpenUrlInBrowser(const std::string& url);
    // True when the logger-setup program answers on its socket; it is then asked to come to the
    // front.
    [[nodiscard]] static bool ActivateLoggerSetupProgram();
    // The hand-over files of the program folder.
    [[nodiscard]] static bool QueueFileForRunningInstance(const std::string& testPath);
    [[nodiscard]] static int TakeQueuedFiles(std::vector<std::string>& files, bool clear);

    // [Bug_Trace] ErrorNumber of the INI file, limited to 0..10000; true.
    bool ReadErrorNumber(int& number) const;
    // Writes the number, or 0 above 10000.
    void WriteErrorNumber(int number) const;

    // Files the exception's bug-trace report in the program folder and counts it, tells the
    // user that the program ends, and ends the process with exit code 3: after a processor
    // fault nothing of the program can be trusted to go on.
    [[noreturn]] void WriteCrashReport(const CXExceptionHandler& exception);

    static constexpr const char* kMemoryText = "Out of memory.";
    static constexpr const char* kInternalFailureText = "An unsupported operation was attempted.";
    static constexpr const char* kCommandFailureText = "Command failed.";
    // An exception that reached the event loop: out of memory is reported with the exclamation
    // mark, anything else with its own text (or the internal or command failure text) and the
    // stop sign; the program goes on. 1 for a menu command, else 0. A processor fault
    // (CXExceptionHandler) is filed by WriteCrashReport and ends the program.
    int ProcessWndProcException(std::exception_ptr escaped, bool menuCommand);

protected:
    // Turns processor faults into bug-trace reports (in programs whose main runs the report
    // mode entry first).
    virtual void InstallCrashTranslator();

private:
    [[nodiscard]] bool CheckSingleInstance(const std::vector<std::string>& mutexBaseNames);
    void HandOverToRunningInstance(const std::string& socketPath);
    void ServeOtherInstances(const std::string& socketPath);
    [[nodiscard]] std::string AnswerOtherInstance(const std::string& request);
    void ActivateMainWindow();
    void SetUpPaths();

    std::unique_ptr<CUnitPreferences> m_unitPreferences;
    std::unique_ptr<CVehicleTypeSetting> m_vehicleType;
    std::string m_settingsSection;
    std::string m_userSettingsFile;
    std::string m_appName;
    std::string m_versionText;
    std::string m_buildText;
    std::string m_iniFileName;
    std::string m_bugTraceSuffix;
    std::string m_dumpSuffix;
    uint32_t m_singleInstance = 1;
    std::string m_webAddress;
    std::string m_logoFileName;
    std::string m_supportAddress;
    std::string m_iniPath;

    std::array<int64_t, 6> m_identities{-1, -1, -1, -1, -1, -1};
    int64_t m_ownIdentity = -1;
    std::vector<std::string> m_arguments;
    std::function<void()> m_activationListener;
    std::vector<std::unique_ptr<platform::InstanceLock>> m_locks;
    std::vector<std::unique_ptr<platform::LocalMessageServer>> m_servers;
};

namespace app {
// The application object alive now; null before it is made and after it is gone.
[[nodiscard]] CXWinApp* GetXWinApp();
} // namespace app
