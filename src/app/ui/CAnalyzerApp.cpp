#include "app/ui/CAnalyzerApp.h"

#include "app/core/CommandIds.h"
#include "app/ui/CDlg_SW.h"
#include "app/ui/CDlg_SW_Comportamento.h"
#include "app/ui/CDlg_SW_TeamInfo.h"
#include "app/ui/CDlg_SW_Veicolo_e_Unimis.h"
#include "app/ui/CDlg_SplashScreen.h"
#include "app/CAnalyzerDoc.h"
#include "app/ui/CDocTemplate.h"
#include "app/ui/CMainFrame.h"
#include "base/CGestioneLingue.h"
#include "app/ui/MainMenus.h"
#include "channels/CDBSensori.h"
#include "channels/CMatematica.h"
#include "channels/CUnitsManager.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/UserMessage.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/LanguageDialog.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/UiServices.h"
#include "profile/IProfile.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/ui/CView_DB.h"

#include <QObject>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>

namespace {

CAnalyzerApp* s_analyzerApp = nullptr;

// The dialogs of the program itself, owned by the main window.
class CProgramDialogs : public CAnalyzerApp::IDialogs {
public:
    int SelectLanguage() override { return _DLL_Dlg_SelLanguage(0); }
    bool RunPreferences(CAnalyzerApp& application) override {
        CDlg_SW dialog(application.GetSetupPages(), 0, "", 0, platform::GetMainWindow(),
                       application.GetFontCharset());
        return dialog.DoModal() == IDOK;
    }
    void RunVehicleChooser(CAnalyzerApp& application) override {
        CDlg_SplashScreen dialog(application.GetVehicleTypeSetting(), application.GetFontCharset(),
                                 platform::GetMainWindow());
        (void)dialog.DoModal();
    }
};

} // namespace

namespace {

std::string IniPathOf(const CAnalyzerApp& application) {
    return application.GetIniPath().empty() ? platform::ProgramFolder() + "/QZ2Analysis.ini"
                                            : application.GetIniPath();
}

} // namespace

namespace app {
CAnalyzerApp* GetAnalyzerApp() {
    return s_analyzerApp;
}
} // namespace app

CAnalyzerApp::CAnalyzerApp(std::string webAddress, std::string supportAddress)
    : CXWinApp("QZ2Analysis", "  -  3.41.00", "  -  build 000000", "QZ2Analysis.ini", "_Error.loe",
               "_Error.dmp", 1, std::move(webAddress), "logo_600_dpi.jpg",
               std::move(supportAddress)),
      m_dialogs(std::make_unique<CProgramDialogs>()) {
    SetUpCommands();
    s_analyzerApp = this;
    CView_DB::SetBrowserObserver([this](CView_DB* browser) { SetTestsBrowser(browser); });
}

CAnalyzerApp::~CAnalyzerApp() {
    // The document and its frames go before the main frame they live in; the frame talks to the
    // application while it goes, so it goes next.
    m_docTemplate.reset();
    m_mainFrame.reset();
    m_unitsPage.reset();
    m_behaviourPage.reset();
    m_teamPage.reset();
    m_unitsManager.reset();
    m_mathEngine.reset();
    m_sensorsDatabase.reset();
    // Left open only when the run ended without ExitInstance; nothing is saved then.
    DestroyTestDatabase(m_testDatabase);
    m_testDatabase = nullptr;
    if (s_analyzerApp == this) {
        // The observer is the newest application's, which is this one.
        CView_DB::SetBrowserObserver({});
        s_analyzerApp = nullptr;
    }
}

std::vector<CDialogBasePreferences*> CAnalyzerApp::GetSetupPages() const {
    if (m_unitsPage == nullptr || m_behaviourPage == nullptr || m_teamPage == nullptr) {
        return {};
    }
    return {m_unitsPage.get(), m_behaviourPage.get(), m_teamPage.get()};
}

void CAnalyzerApp::SetDialogs(std::unique_ptr<IDialogs> dialogs) {
    m_dialogs = dialogs != nullptr ? std::move(dialogs) : std::make_unique<CProgramDialogs>();
}

void CAnalyzerApp::AddStartParticipant(Participant participant) {
    m_startParticipants.push_back(std::move(participant));
}

void CAnalyzerApp::AddExitParticipant(Participant participant) {
    m_exitParticipants.push_back(std::move(participant));
}

void CAnalyzerApp::SetUpCommands() {
    AddCommand(cmd::kPreferences, [this] { OnPreferences(); });
    AddCommand(cmd::kLanguage, [this] { OnLanguage(); });
    AddCommand(cmd::kVehicle, [this] { OnVehicle(); });
    // The unit, language and vehicle choices must not change under loaded tests.
    for (const unsigned id : {cmd::kPreferences, cmd::kLanguage, cmd::kVehicle}) {
        AddUpdate(id, [this](platform::CCmdUI& ui) {
            const CAnalyzerDoc* document = GetDocument();
            ui.Enable(document == nullptr || document->GetTestCount() == 0);
        });
    }
    InstallKeyFilter();
    AddCommand(cmd::kAbout, [this] {
        if (m_mainFrame != nullptr) {
            m_mainFrame->EnableBarToggle(false);
        }
        OnAppAbout();
        if (m_mainFrame != nullptr) {
            m_mainFrame->EnableBarToggle(true);
        }
    });
    AddCommand(cmd::kExit, [this] {
        if (m_mainFrame != nullptr) {
            m_mainFrame->close();
        }
    });
}

void CAnalyzerApp::OnPreferences() {
    const bool firstSetup = IsFirstSetupDue();
    if (!m_unitSwitchDone && firstSetup && !m_profileFoundAtStart && __LANGUAGE_ID_Get() == 0) {
        // A first run in English is taken for a user of imperial units; a profile already
        // written holds the user's own choice.
        GetUnitPreferences().SetImperial(1);
        GetUnitPreferences().SetFahrenheit(1);
    }
    m_unitSwitchDone = true;
    if (m_mainFrame != nullptr) {
        m_mainFrame->EnableBarToggle(false);
    }
    const bool accepted = m_dialogs->RunPreferences(*this);
    if (m_mainFrame != nullptr) {
        m_mainFrame->EnableBarToggle(true);
    }
    if (!accepted) {
        return;
    }
    // The choices reach the file now, not only at a clean exit; and the first run's questions
    // are answered for good, even when this run never ends normally.
    SaveProfile();
    if (firstSetup &&
        !platform::IniWriteString(IniPathOf(*this), kRunCountSection, kFirstSetupKey, "1")) {
        std::fprintf(stderr, "qz2analysis: the first setup could not be noted in %s\n",
                     IniPathOf(*this).c_str());
    }
    if (m_testsBrowser != nullptr) {
        m_testsBrowser->ApplyLoadAllNewOption();
    }
}

void CAnalyzerApp::OnLanguage() {
    if (m_mainFrame != nullptr) {
        m_mainFrame->EnableBarToggle(false);
    }
    (void)m_dialogs->SelectLanguage();
    if (m_mainFrame != nullptr) {
        m_mainFrame->EnableBarToggle(true);
    }
}

void CAnalyzerApp::ShowSplashScreen(bool force) {
    if (!force && GetVehicleTypeSetting().GetShowChooser() == 0) {
        return;
    }
    if (m_mainFrame != nullptr) {
        m_mainFrame->EnableBarToggle(false);
    }
    m_dialogs->RunVehicleChooser(*this);
    if (m_mainFrame != nullptr) {
        m_mainFrame->EnableBarToggle(true);
    }
}

void CAnalyzerApp::SetShowVehicleChooser(bool show) {
    GetVehicleTypeSetting().SetShowChooser(show ? 1 : 0);
}

int CAnalyzerApp::ReadRunCount() const {
    const std::string text =
        platform::IniReadString(IniPathOf(*this), kRunCountSection, kRunCountKey, "0");
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) {
        ++start;
    }
    long long value = 0;
    const auto [end, error] =
        std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
        return text[start] == '-' ? 0 : kMaxRunCount;
    }
    if (error != std::errc() || value < 0) {
        return 0;
    }
    return value > INT_MAX ? kMaxRunCount : static_cast<int>(value);
}

bool CAnalyzerApp::IsFirstSetupDue() const {
    return ReadRunCount() < 1 &&
           platform::IniReadString(IniPathOf(*this), kRunCountSection, kFirstSetupKey, "0") != "1";
}

void CAnalyzerApp::WriteRunCount(int count) const {
    const int stored = std::clamp(count, 0, kMaxRunCount);
    if (!platform::IniWriteString(IniPathOf(*this), kRunCountSection, kRunCountKey,
                                  std::to_string(stored))) {
        std::fprintf(stderr, "qz2analysis: cannot write the run counter\n");
    }
}

void CAnalyzerApp::SetJapaneseFontFlag() {
    m_fontCharset = __LANGUAGE_ID_Get() == kJapaneseLanguage ? kJapaneseCharset : 0;
}

std::string CAnalyzerApp::GetTeamNameSetting() const {
    return m_profile != nullptr ? m_profile->GetTeamName() : std::string();
}

std::string CAnalyzerApp::GetTeamInfoSetting() const {
    return m_profile != nullptr ? m_profile->GetTeamInfo() : std::string();
}

std::string CAnalyzerApp::GetTeamLogoSetting() const {
    return m_profile != nullptr ? m_profile->GetTeamLogo() : std::string();
}

int CAnalyzerApp::GetMultipleViewsSetting() const {
    return m_profile != nullptr ? m_profile->GetMultiView() : 0;
}

int CAnalyzerApp::GetAutoDisableLapsSetting() const {
    return m_profile != nullptr ? m_profile->GetDisableNotMarker() : 0;
}

int CAnalyzerApp::GetChannelFiltersSetting() const {
    return m_profile != nullptr ? m_profile->GetEnableFilters() : 0;
}

std::string CAnalyzerApp::GetSpeedUnitText() {
    return GetUnitPreferences().m_speedUnit;
}

std::string CAnalyzerApp::GetLengthUnitText() {
    return GetUnitPreferences().m_lengthUnit;
}

std::string CAnalyzerApp::GetLengthUnitLabel() {
    return GetUnitPreferences().m_lengthUnitBracketed;
}

SVehicleSettings CAnalyzerApp::GetVehicleSettings() const {
    const CVehicleTypeSetting& setting = *GetVehicleTypeSetting();
    return {static_cast<VehicleType>(setting.GetType()), setting.GetVariant()};
}

std::string CAnalyzerApp::GetDocumentPath() const {
    if (!m_commandLineFile.empty() && FileExists(m_commandLineFile)) {
        return m_commandLineFile;
    }
    // A file the program never makes: the workspace starts empty.
    return platform::ProgramFolder() + "/" + kEmptyDocumentFileName;
}

void CAnalyzerApp::ShowError(const std::string& text) {
    (void)platform::UiServices().ShowMessage(platform::GetMainWindow(), text, "",
                                             platform::MessageIcon::Warning,
                                             platform::MessageButtons::Ok);
}

void CAnalyzerApp::SaveProfile() {
    if (m_profile == nullptr) {
        return;
    }
    std::string message;
    int code = 0;
    if (!m_profile->Save("", &message, &code) && !m_profileLossAccepted) {
        // The old file is intact; the user learns that this run's changes are not in it.
        ShowError(message);
    }
}

void CAnalyzerApp::SaveAndDeleteProfile() {
    SaveProfile();
    m_profile.reset();
}

int CAnalyzerApp::ExitInstance() {
    if (!m_started) {
        ReleaseWithoutSaving();
        return CXWinApp::ExitInstance();
    }
    m_started = false;
    m_docTemplate.reset();
    m_mainFrame.reset();
    WriteRunCount(ReadRunCount() + 1);
    SaveAndDeleteProfile();
    DestroyTestDatabase(m_testDatabase);
    m_testDatabase = nullptr;
    for (const Participant& participant : m_exitParticipants) {
        participant(*this);
    }
    // The language managers the windows asked for hold the language open: they go first.
    CGestioneLingue::DeleteAllInstances();
    if (m_languageOpen) {
        __LANG_Quit_ALL();
        m_languageOpen = false;
    }
    return CXWinApp::ExitInstance();
}

void CAnalyzerApp::ReleaseWithoutSaving() {
    m_docTemplate.reset();
    m_mainFrame.reset();
    m_unitsPage.reset();
    m_behaviourPage.reset();
    m_teamPage.reset();
    m_profile.reset();
    m_mathEngine.reset();
    m_unitsManager.reset();
    m_sensorsDatabase.reset();
    DestroyTestDatabase(m_testDatabase);
    m_testDatabase = nullptr;
    if (m_languageOpen) {
        __LANG_Quit_ALL();
        m_languageOpen = false;
    }
}
