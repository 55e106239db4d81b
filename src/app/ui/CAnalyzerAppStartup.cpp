// The application's start-up, step by step in its fixed order.

#include "app/ui/CAnalyzerApp.h"

#include "app/core/AppConstants.h"
#include "app/CUserFolderTestSearch.h"
#include "app/FileTypeRegistration.h"
#include "app/core/InstanceNames.h"
#include "app/ui/CDlg_SW_Comportamento.h"
#include "app/ui/CDlg_SW_TeamInfo.h"
#include "app/ui/CDlg_SW_Veicolo_e_Unimis.h"
#include "app/CAnalyzerDoc.h"
#include "app/ui/CDocTemplate.h"
#include "app/ui/CMainFrame.h"
#include "channels/CDBSensori.h"
#include "channels/CMatematica.h"
#include "channels/CUnitsManager.h"
#include "data/PlotState.h"
#include "gps/CKMLFileParser.h"
#include "gps/manager/db/CDbMpkRqb.h"
#include "gps/manager/db/GpsManagerConstants.h"
#include "platform/ProgramFolder.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/UserMessageBox.h"
#include "profile/CProfile.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/ui/CView_DB.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace {

CAnalyzerApp::LanguageInit s_languageInit = nullptr;

// The files the installation delivers into DATABASE, and the GPS track database in the folder
// the GPS manager chose. Start-up copies them into place; one still missing there means the
// installation lacks it, which the user is told in plain words rather than through the
// database driver's state.
std::string FirstMissingDatabaseFile(const std::string& folder) {
    const std::string testDatabase = CAnalyzerApp::kTestDatabaseName;
    const std::string sensorsDatabase = CDBSensori::kDefaultName;
    std::vector<std::string> paths;
    for (const std::string& name :
         {testDatabase + ".mdb", testDatabase + ".dsn", sensorsDatabase + ".mdb",
          std::string(CDBSensori::kDsnFileName)}) {
        paths.push_back(folder + "/" + name);
    }
    paths.push_back(NS_Db060203::GetDbFolder() + std::string(gps::manager::kTrackDatabaseFileName));
    for (const std::string& path : paths) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) {
            return path;
        }
    }
    return {};
}

// A profile saved while analysis windows were open (an exported one, taken at this start as
// the imported profile) marks them shown, though no frame of this run shows them; a shown
// window is never opened again, so opening a test would open none. At start no analysis frame
// is open: each such window is left as closing its frame leaves it, shown no more and still to
// be shown. The tests browser's window is the browser frame's, which is always open.
void ForgetFramesOfLastRun(IProfile& profile) {
    std::vector<ILayout*> layouts;
    profile.GetLayouts(layouts);
    for (ILayout* layout : layouts) {
        std::vector<IFinestra*> windows;
        layout->GetWindows(windows);
        for (IFinestra* window : windows) {
            if (window->IsShown() &&
                window->GetLayoutWindowType() != LayoutWindowType::TestsBrowser) {
                window->SetShown(false);
            }
        }
    }
}

void MakeFolder(const std::string& folder) {
    std::error_code error;
    // A folder that cannot be made is reported by the step that needs it.
    std::filesystem::create_directories(folder, error);
}

} // namespace

void CAnalyzerApp::SetLanguageInitForTests(LanguageInit init) {
    s_languageInit = init;
}

bool CAnalyzerApp::ParseManualsWindowSize(const std::string& commandLine, int& width, int& height) {
    if (commandLine.find("VEKmanuali") == std::string::npos) {
        return false;
    }
    char head[11] = {};
    int w = 0;
    int h = 0;
    if (std::sscanf(commandLine.c_str(), "%10s_%d_%d", head, &w, &h) != 3) {
        return false;
    }
    width = std::max(w, kMinimumWindowWidth);
    height = std::max(h, kMinimumWindowHeight);
    return true;
}

std::vector<std::string> CAnalyzerApp::Arguments() const {
    return GetArguments();
}

void CAnalyzerApp::CopyDeliveredFiles() {
    // What is missing is copied; a copy that fails shows up in the step that misses the file.
    for (const char* delivered :
         {kDatabaseFolder, kPicturesFolder, kLanguageFolder, "VEKLogo.jpg", "logo_600_dpi.jpg"}) {
        (void)platform::CopyDeliveredIfMissing(delivered);
    }
    // The track database lies where the GPS manager looks for it (the parent's COMMON/DB when
    // that exists); its messages are shown by the UI services, over whatever window is active.
    NS_Db060203::SetDbFolder(platform::ProgramFolder());
    (void)NS_Db060203::InstallDeliveredTrackDatabase();
    NS_Db060203::SetMpkDatabaseMessageSink([](const platform::UserMessage& message) {
        (void)platform::ShowUserMessage(nullptr, message);
    });
}

bool CAnalyzerApp::OpenLanguage() {
    lang::SetLanguageFolder(platform::ProgramFolder() + "/" + kLanguageFolder);
    lang::SetSettingsFile(GetIniPath());
    const int opened = s_languageInit != nullptr ? s_languageInit(kLanguageInitBits)
                                                 : __LANG_Init_ALL(kLanguageInitBits);
    if (opened == 0) {
        ShowError(kLanguageFailureText);
        return false;
    }
    m_languageOpen = true;
    return true;
}

bool CAnalyzerApp::OpenDatabases() {
    const std::string folder = platform::ProgramFolder() + "/" + kDatabaseFolder;
    MakeFolder(folder);
    if (const std::string missing = FirstMissingDatabaseFile(folder); !missing.empty()) {
        std::string text = lang::Text("The installation is incomplete: %s is missing",
                                      "APP_MESSAGES", "MSG_INSTALLATION_INCOMPLETE");
        if (const std::size_t marker = text.find("%s"); marker != std::string::npos) {
            text.replace(marker, 2, missing);
        }
        ShowError(text);
        return false;
    }
    std::string error;
    m_testDatabase = CreateTestDatabase(folder, kTestDatabaseName, error);
    if (m_testDatabase == nullptr) {
        ShowError(error);
        return false;
    }
    m_sensorsDatabase = std::make_unique<CDBSensori>(CDBSensori::kDefaultName);
    if (!m_sensorsDatabase->Open(folder, error)) {
        ShowError(error);
        return false;
    }
    return true;
}

void CAnalyzerApp::CreateProfileAndPages() {
    const std::string profiles = platform::ProgramFolder() + "/" + kProfilesFolder;
    MakeFolder(profiles);
    std::string message;
    int code = 0;
    m_profile = CreateProfile(profiles + "/" + kProfileFileName, &GetVehicleTypeSetting(),
                              &GetUnitPreferences(), &message, &code);
    // A missing file is a first start and says nothing; these the user must learn of.
    m_profileFoundAtStart = m_profile != nullptr && code == 0;
    if (code == static_cast<int>(CProfile::FileError::Unreadable) ||
        code == static_cast<int>(CProfile::FileError::CopyFailed)) {
        m_profileLoadMessage = message;
    }
    m_unitsPage = std::make_unique<CDlg_SW_Veicolo_e_Unimis>(GetUnitPreferences());
    m_unitsPage->SetTitle(lang::Text("Vehicle Type and Measure Units", "IDD_SW_VEIC_E_UNIMIS",
                                     "IDD_SW_VEIC_E_UNIMIS"));
    if (m_profile == nullptr) {
        return; // out of memory: the setup dialog has no pages to show
    }
    ForgetFramesOfLastRun(*m_profile);
    m_behaviourPage = std::make_unique<CDlg_SW_Comportamento>(*m_profile);
    m_behaviourPage->SetTitle(
        lang::Text("TLX management", "IDD_SW_COMPORTAMENTO", "IDD_SW_COMPORTAMENTO"));
    m_teamPage = std::make_unique<CDlg_SW_TeamInfo>(*m_profile);
    m_teamPage->SetTitle(lang::Text("Team information", "IDD_SW_TEAM_INFO", "IDD_SW_TEAM_INFO"));
}

bool CAnalyzerApp::CreateMainFrame() {
    m_mainFrame = std::make_unique<CMainFrame>(GetWebAddress());
    // The first-run dialogs of the frame's creation are owned by it.
    platform::SetMainWindow(m_mainFrame.get());
    if (!m_mainFrame->LoadFrame(this)) {
        m_mainFrame.reset();
        return false;
    }
    m_mainFrame->setAcceptDrops(false);
    const app::SFileTypeResult fileType =
        app::RegisterTestFileType(QCoreApplication::applicationFilePath().toStdString());
    if (fileType.failed) {
        std::fprintf(stderr, "qz2analysis: cannot register the test file type\n");
    }
    m_mainFrame->showMaximized();
    return true;
}

void CAnalyzerApp::ApplyCommandLineWindowSize() {
    const std::vector<std::string> arguments = Arguments();
    std::string commandLine;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        commandLine += (i > 1 ? " " : "") + arguments[i];
    }
    int width = 0;
    int height = 0;
    if (ParseManualsWindowSize(commandLine, width, height)) {
        m_mainFrame->showNormal();
        m_mainFrame->move(0, 0);
        m_mainFrame->resize(width, height);
    }
    m_mainFrame->update();
}

void CAnalyzerApp::TakeCommandLineFile() {
    m_commandLineFile = app::FileFromCommandLine(Arguments());
}

bool CAnalyzerApp::InitInstance() {
    if (!m_windowEnvironmentInUse) {
        m_windowEnvironmentInUse.emplace(m_windowEnvironment);
    }
    if (!StartUp({std::string(app::kSingleInstanceMutexBase)},
                 ::RegisterWindowMessage(gdi::kMsgIdentitySlot0))) {
        m_handedOver = true;
        return false;
    }
    CopyDeliveredFiles();
    // The exported track files name the maker's address of this installation.
    gps::SetWebAddress(GetWebAddress());
    if (!OpenLanguage() || !OpenDatabases()) {
        ReleaseWithoutSaving();
        return false;
    }
    CreateProfileAndPages();
    m_unitsManager = std::make_unique<CUnitsManager>();
    m_unitsManager->Init(m_sensorsDatabase.get(), &GetUnitPreferences());
    m_mathEngine = std::make_unique<CMatematica>(&GetUnitPreferences(), platform::ProgramFolder());
    CreateDocTemplate();
    if (!CreateMainFrame()) {
        ReleaseWithoutSaving();
        return false;
    }
    ApplyCommandLineWindowSize();
    CUserFolderTestSearch search("tlx", "VEK\\DATA");
    {
        // No document yet: the tests opened for their rows here (a drag test's runs have
        // segments) read a plot state of their own.
        const data::ScopedPlotState beforeDocument;
        OfferFirstRunSearch(platform::ProgramFolder(), app::WindowsMajorVersion(), search);
        AddFilesAtStartup();
    }
    TakeCommandLineFile();
    ShowSplashScreen(false);
    OpenStartDocument();
    if (CView_DB* browser = m_testsBrowser; browser != nullptr) {
        browser->SetHandOverServices({[this](const std::string& path, std::int64_t* date) {
                                          return RegisterTestInDatabase(path, date);
                                      },
                                      [this](const std::string& path, std::int64_t& date) {
                                          return GetRegisteredTestDate(path, date);
                                      },
                                      {}});
        browser->ApplyLoadAllNewOption();
    }
    for (const Participant& participant : m_startParticipants) {
        participant(*this);
    }
    if (!m_profileLoadMessage.empty()) {
        ShowError(std::exchange(m_profileLoadMessage, std::string()));
    }
    m_started = true;
    return true;
}
