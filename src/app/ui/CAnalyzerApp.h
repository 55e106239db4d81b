#pragma once
// The program's application object: it owns, for the whole run, the tests database, the
// sensors database, the units manager, the math engine and the user profile, builds them in a
// fixed order at start-up with the main frame, and saves and releases them at shut-down. The
// application-wide commands (preferences, language, vehicle, About, exit) end their route here.

#include "app/IAnalyzerApp.h"
#include "app/ITestsBrowserLink.h"
#include "app/ui/CXWinApp.h"
#include "platform/ui/CommandRouting.h"
#include "platform/ui/WindowEnvironment.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAnalyzerDoc;
class CDBSensori;
class CDocTemplate;
class QCursor;
class QKeyEvent;
class QObject;
class CDialogBasePreferences;
class CDlg_SW_Comportamento;
class CDlg_SW_TeamInfo;
class CDlg_SW_Veicolo_e_Unimis;
class CMainFrame;
class CMatematica;
class CUserFolderTestSearch;
class CUnitsManager;
class CView_DB;
class IDBFileTLX;
class IProfile;

class CAnalyzerApp : public CXWinApp, public platform::CCmdTarget, public IAnalyzerApp {
public:
    static constexpr const char* kLanguageFailureText = "Analysis cannot Open Language DataBase";
    static constexpr const char* kTestDatabaseName = "TlxTest_DB_20000";
    static constexpr const char* kDatabaseFolder = "DATABASE";
    static constexpr const char* kProfilesFolder = "PROFILES";
    static constexpr const char* kProfileFileName = "Analysis.xml";
    static constexpr const char* kLanguageFolder = "LANGUAGE";
    static constexpr const char* kPicturesFolder = "QZIMG";
    static constexpr const char* kEmptyDocumentFileName = "vek.tlx";
    static constexpr const char* kTestsBrowserViewClass = "CView_DB";
    static constexpr const char* kPrintLogoName = "logo_600_dpi.jpg";
    // The mouse cursors the views ask for by id.
    static constexpr unsigned kZoomCursorId = 251;
    static constexpr unsigned kOpenHandCursorId = 299;
    static constexpr unsigned kClosedHandCursorId = 300;
    static constexpr const char* kRunCountSection = "General";
    static constexpr const char* kRunCountKey = "N_TimesAnalysis";
    // "1" once the first run's setup was confirmed, in the run count's section.
    static constexpr const char* kFirstSetupKey = "FirstSetupConfirmed";
    static constexpr int kMaxRunCount = 32000;
    static constexpr int kLanguageInitBits = 2;
    static constexpr int kJapaneseLanguage = 5;
    static constexpr uint8_t kJapaneseCharset = 128;
    // The smallest main window a "VEKmanuali" command line may ask for.
    static constexpr int kMinimumWindowWidth = 650;
    static constexpr int kMinimumWindowHeight = 480;

    CAnalyzerApp(std::string webAddress, std::string supportAddress);
    ~CAnalyzerApp() override;

    // Start-up in its fixed order; false ends the program (each failure has shown its text).
    [[nodiscard]] bool InitInstance();
    // After a false InitInstance: true when another instance runs and was handed our test (the
    // program then ends quietly), false when a start-up step failed.
    [[nodiscard]] bool HandedToRunningInstance() const { return m_handedOver; }
    // Shut-down; only after InitInstance answered true. The exit code.
    int ExitInstance() override;

    // The dialogs the application opens, so that tests answer them. The program's own run the
    // real dialogs.
    class IDialogs {
    public:
        virtual ~IDialogs() = default;
        // The language choice; 1 when the language changed.
        virtual int SelectLanguage() = 0;
        // The setup dialog over the three pages; true on OK.
        virtual bool RunPreferences(CAnalyzerApp& application) = 0;
        // The vehicle chooser.
        virtual void RunVehicleChooser(CAnalyzerApp& application) = 0;
        // The offer of the example tests over its lines: the chosen positions in increasing
        // order, nothing on Cancel. The base runs the real dialog.
        virtual std::optional<std::vector<int>>
        ChooseExamples(const std::vector<std::string>& lines);
    };
    void SetDialogs(std::unique_ptr<IDialogs> dialogs);

    // What runs at the end of start-up and before the language library closes at exit, in the
    // order added (main adds them explicitly).
    using Participant = std::function<void(CAnalyzerApp&)>;
    void AddStartParticipant(Participant participant);
    void AddExitParticipant(Participant participant);

    // Replaces the language library's opening (tests make it fail); null restores it.
    using LanguageInit = int (*)(unsigned bits);
    static void SetLanguageInitForTests(LanguageInit init);

    // The setup dialog; on OK the profile file is written at once.
    void OnPreferences();
    void OnLanguage();
    void OnVehicle() { ShowSplashScreen(true); }
    void ShowSplashScreen(bool force);
    void SetShowVehicleChooser(bool show);

    [[nodiscard]] int ReadRunCount() const;
    void WriteRunCount(int count) const;
    // The first run's questions (language, general setup) are due: no run ended normally yet
    // and no first setup was confirmed (a run killed after its setup asks nothing again).
    [[nodiscard]] bool IsFirstSetupDue() const;

    void SetJapaneseFontFlag();
    [[nodiscard]] uint8_t GetFontCharset() const { return m_fontCharset; }

    // --- IAnalyzerApp: what the document reaches ----------------------------------------------
    [[nodiscard]] IProfile* GetProfile() const override { return m_profile.get(); }
    // The user chose to close although the profile could not be written: the exit still tries,
    // without a second message.
    void AcceptProfileLossAtExit() { m_profileLossAccepted = true; }
    [[nodiscard]] IDBFileTLX* GetTestDatabase() const { return m_testDatabase; }
    [[nodiscard]] IDBFileTLX* GetTestsDatabase() const override { return m_testDatabase; }
    [[nodiscard]] CDBSensori* GetSensorsDatabase() const override {
        return m_sensorsDatabase.get();
    }
    [[nodiscard]] CUnitsManager* GetUnitsManager() const override { return m_unitsManager.get(); }
    [[nodiscard]] CMatematica* GetMathEngine() const override { return m_mathEngine.get(); }
    // The const forms are the document's; the others stay the application's own.
    using CXWinApp::GetUnitPreferences;
    using CXWinApp::GetVehicleTypeSetting;
    [[nodiscard]] CVehicleTypeSetting* GetVehicleTypeSetting() const override;
    [[nodiscard]] CUnitPreferences* GetUnitPreferences() const override;
    [[nodiscard]] bool GetDisableNotMarkerLaps() const override {
        return GetAutoDisableLapsSetting() != 0;
    }
    [[nodiscard]] bool GetEnableChannelFilters() const override {
        return GetChannelFiltersSetting() != 0;
    }
    [[nodiscard]] STeamTexts GetTeamTexts() const override;
    // The print helper's settings come with printing: none is set yet.
    [[nodiscard]] std::uint8_t GetPrintSettingsByte() const override { return 0; }
    [[nodiscard]] std::string GetPrintLogoName() const override { return kPrintLogoName; }
    // On the tests browser's timer target, which delivers their WM_TIMER.
    void SetTestsBrowserTimer(int timerId, int periodMs) override;
    void KillTestsBrowserTimer(int timerId) override;
    [[nodiscard]] QObject* GetTestsBrowserTimerTarget() const { return m_browserTimers.get(); }

    // The mouse cursor of an id: our zoom cursor, the open or the closed hand; none for an
    // unknown id.
    [[nodiscard]] static std::optional<QCursor> LoadCursor(unsigned id);
    // The window environment of the views and panels, in use from InitInstance on while the
    // application lives: the display's resolution and the Ctrl key as CXWinApp reads them, the
    // cursors of LoadCursor.
    [[nodiscard]] const platform::IWindowEnvironment& GetWindowEnvironment() const {
        return m_windowEnvironment;
    }

    // The one document template and its document (none before start-up opened it).
    [[nodiscard]] CDocTemplate* GetDocTemplate() const { return m_docTemplate.get(); }
    [[nodiscard]] CAnalyzerDoc* GetDocument() const;
    [[nodiscard]] CMainFrame* GetMainFrame() const { return m_mainFrame.get(); }

    // The three setup pages in their tab order (units and vehicle, behaviour, team); empty
    // before start-up made them.
    [[nodiscard]] std::vector<CDialogBasePreferences*> GetSetupPages() const;

    // The application's key handling before any window sees a key release, while the tests
    // browser exists with its document: Space toggles the Management bar (with Ctrl the Test
    // laps bar) and goes on; Ctrl with a digit selects a layout and is consumed (true). Only
    // for a key that IsMainWindowKey lets through.
    [[nodiscard]] bool PreTranslateMessage(const QObject* receiver, const QKeyEvent& event);
    // True when a key sent to receiver is the main window's (its bar toggle, layout keys and
    // the views' navigation keys): receiver is a window of the main window (its views, panels
    // and bars, floating or not), and no modal dialog, open menu or text field takes the key.
    [[nodiscard]] bool IsMainWindowKey(const QObject* receiver) const;
    // The tests browser while it exists.
    [[nodiscard]] ITestsBrowserLink* GetTestsBrowserLink() const override;

    // The tests browser while it exists, told by CView_DB's observer (not owned).
    void SetTestsBrowser(CView_DB* browser) { m_testsBrowser = browser; }
    [[nodiscard]] CView_DB* GetTestsBrowser() const { return m_testsBrowser; }

    [[nodiscard]] std::string GetTeamNameSetting() const;
    [[nodiscard]] std::string GetTeamInfoSetting() const;
    [[nodiscard]] std::string GetTeamLogoSetting() const;
    [[nodiscard]] int GetMultipleViewsSetting() const override;
    [[nodiscard]] int GetAutoDisableLapsSetting() const;
    [[nodiscard]] int GetChannelFiltersSetting() const;
    [[nodiscard]] std::string GetSpeedUnitText();
    [[nodiscard]] std::string GetLengthUnitText();
    [[nodiscard]] std::string GetLengthUnitLabel();
    [[nodiscard]] SVehicleSettings GetVehicleSettings() const override;

    // Registers a test file in the tests database: true only when a new tests row was
    // inserted; date (when given) receives the test's date and time, in seconds since 1970
    // read as local time (as the tests table keeps it). A test that cannot be opened has its
    // error text shown.
    [[nodiscard]] bool RegisterTestInDatabase(const std::string& path,
                                              std::int64_t* date = nullptr);
    // 1 with the test's date (as above) when the file is registered and opens, else 0.
    [[nodiscard]] int GetRegisteredTestDate(const std::string& path, std::int64_t& date);
    // Offers the installer's example tests for registration, registers the tests queued for
    // opening before the start, and deletes both hand-over lists.
    void AddFilesAtStartup();
    // Registers the command-line test, when it exists and is new, before the document opens
    // on it.
    void RegisterCommandLineFile();
    // Once per installation where the maker's installer puts the program (installFolder, the
    // folder the program runs from, and the Windows major version decide): asks whether to
    // search the folders for tests, copies and registers what is found, and writes the marker
    // into the program folder whatever the answer.
    void OfferFirstRunSearch(const std::string& installFolder, int windowsMajor,
                             CUserFolderTestSearch& search);
    static constexpr const char* kFirstRunMarkerName = "_VISTA_Imported.vek";

    // The test of the command line, empty without one; the path the document opens on.
    [[nodiscard]] const std::string& GetCommandLineFile() const { return m_commandLineFile; }
    [[nodiscard]] std::string GetDocumentPath() const;

    // "VEKmanuali" on the raw command line (the arguments after the program name joined by
    // blanks) read as "%10s_%d_%d": true with the size when all three fields were read; a size
    // below the minimum takes the minimum.
    [[nodiscard]] static bool ParseManualsWindowSize(const std::string& commandLine, int& width,
                                                     int& height);

private:
    class CWindowEnvironment final : public platform::IWindowEnvironment {
    public:
        [[nodiscard]] int GetDisplayDpi() const override { return CXWinApp::GetDisplayDpi(); }
        [[nodiscard]] bool IsCtrlKeyDown() const override { return CXWinApp::IsCtrlKeyDown(); }
        [[nodiscard]] std::optional<QCursor> LoadCursor(unsigned id) const override {
            return CAnalyzerApp::LoadCursor(id);
        }
    };

    [[nodiscard]] bool OpenLanguage();
    void CopyDeliveredFiles();
    [[nodiscard]] bool OpenDatabases();
    void CreateProfileAndPages();
    [[nodiscard]] bool CreateMainFrame();
    void ApplyCommandLineWindowSize();
    void TakeCommandLineFile();
    void ReleaseWithoutSaving();
    void SaveAndDeleteProfile();
    // Writes the profile file now (a change the user confirmed); a failure shows its message.
    void SaveProfile();
    void ShowError(const std::string& text);
    void SetUpCommands();
    void InstallKeyFilter();
    void CreateDocTemplate();
    void OpenStartDocument();
    [[nodiscard]] std::vector<std::string> Arguments() const;

    uint8_t m_fontCharset = 0;
    std::array<char, 256> m_languageBuffer{};
    std::unique_ptr<CDBSensori> m_sensorsDatabase;
    std::unique_ptr<CUnitsManager> m_unitsManager;
    std::unique_ptr<CMatematica> m_mathEngine;
    std::unique_ptr<IProfile> m_profile;
    CView_DB* m_testsBrowser = nullptr;
    std::unique_ptr<CDlg_SW_Veicolo_e_Unimis> m_unitsPage;
    std::unique_ptr<CDlg_SW_Comportamento> m_behaviourPage;
    std::unique_ptr<CDlg_SW_TeamInfo> m_teamPage;
    IDBFileTLX* m_testDatabase = nullptr; // owned; released by ExitInstance
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::unique_ptr<CDocTemplate> m_docTemplate;
    std::unique_ptr<QObject> m_browserTimers;
    std::unique_ptr<IDialogs> m_dialogs;
    std::vector<Participant> m_startParticipants;
    std::vector<Participant> m_exitParticipants;
    std::string m_commandLineFile;
    // What the profile's reading had to tell (its file unreadable and kept aside, a pending
    // import not taken), shown once the main window is up; empty when nothing.
    std::string m_profileLoadMessage;
    bool m_languageOpen = false;
    bool m_started = false;
    bool m_profileLossAccepted = false;
    bool m_handedOver = false;
    bool m_unitSwitchDone = false;
    bool m_profileFoundAtStart = false; // it holds the user's units: a setup proposes those
    // The key pre-translation's filter on the application, and the browser's link.
    std::unique_ptr<QObject> m_keyFilter;
    std::unique_ptr<ITestsBrowserLink> m_browserLink;
    CWindowEnvironment m_windowEnvironment;
    // Gives back the environment in use before, once the frames and views are gone.
    std::optional<platform::ScopedWindowEnvironment> m_windowEnvironmentInUse;
};

namespace app {
// The application object alive now, null before and after.
[[nodiscard]] CAnalyzerApp* GetAnalyzerApp();
} // namespace app
