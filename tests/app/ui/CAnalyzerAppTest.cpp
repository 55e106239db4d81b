// The application's start-up and shut-down over a real program folder: the order of the
// first-run dialogs and participants, the failures and their texts, the delivered files, the
// run counter, the window size of the command line, the commands, the profile saved when the
// setup dialog is confirmed and at exit, and what the profile's reading reports at start.

#include "AnalyzerAppFixture.h"
#include "support/ModalDialogDriver.h"
#include "trackmap/ui/CDlg_MapManager.h"

#include "app/core/CommandIds.h"
#include "app/ui/CDlg_SW.h"
#include "app/ui/CDlg_SplashScreen.h"
#include "app/ui/CMainFrame.h"
#include "controls/CXTabCtrl.h"
#include "app/ui/MainMenus.h"
#include "app/ui/ProgramParts.h"
#include "channels/CVehicleTypeSetting.h"
#include "controls/CDlg_AboutRT.h"
#include "gps/CKMLFileParser.h"
#include "gps/manager/CGPSLapSplitter.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/db/GpsManagerConstants.h"
#include "gps/manager/db/CDbMpkRqb.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/WidgetHandle.h"
#include "profile/IProfile.h"
#include "settings/ui/CDialogBasePreferences.h"
#include "support/LanguageFiles.h"
#include "support/GpsTrackDb.h"
#include "support/SensorsDb.h"
#include "support/TestsDb.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QTimer>
#include <QTest>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <type_traits>

namespace {

using testsupport::AnalyzerAppTest;

int FailingLanguageInit(unsigned /*bits*/) {
    return 0;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

} // namespace

TEST_F(AnalyzerAppTest,
       FirstRunAsksLanguageThenPreferencesThenChooserAndStartsParticipantsInOrder) {
    SetRunCount("0");
    auto application = MakeApp();
    application->SetShowVehicleChooser(true);
    std::vector<std::string> started;
    application->AddStartParticipant([&started](CAnalyzerApp&) { started.push_back("first"); });
    application->AddStartParticipant([&started](CAnalyzerApp&) { started.push_back("second"); });
    ASSERT_TRUE(application->InitInstance());

    EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"language", "preferences", "chooser"}));
    // Space must not toggle the panels under any of them.
    EXPECT_EQ(dialogs.barToggleOff, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(started, (std::vector<std::string>{"first", "second"}));
    ASSERT_NE(application->GetMainFrame(), nullptr);
    EXPECT_EQ(platform::GetMainWindow(), application->GetMainFrame());
    EXPECT_TRUE(application->GetMainFrame()->IsBarToggleEnabled());
    EXPECT_NE(application->GetProfile(), nullptr);
    EXPECT_NE(application->GetTestDatabase(), nullptr);
    (void)application->ExitInstance();
}

TEST_F(AnalyzerAppTest, TheGpsManagerTakesTheProgramsContextAtStartAndIsFreedAtExit) {
    DestroyGPSManagerGlobal();
    SetGPSManagerContext({});
    auto application = MakeApp();
    app::AddStartAndExitParticipants(*application);
    ASSERT_TRUE(application->InitInstance());
    const SGpsManagerContext& context = GetGPSManagerGlobal()->GetContext();
    EXPECT_EQ(context.programFolder, platform::ProgramFolder());
    EXPECT_EQ(context.iniFileName, application->GetIniPath());
    EXPECT_EQ(context.unitPreferences, &application->GetUnitPreferences());
    ASSERT_TRUE(static_cast<bool>(context.showMessage));
    // Its messages reach the user through the UI services' message box.
    const std::size_t boxesBefore = ui.messages.size();
    platform::UserMessage message;
    message.text = "Track lost";
    GetGPSManagerGlobal()->ShowMessage(message);
    ASSERT_EQ(ui.messages.size(), boxesBefore + 1);
    EXPECT_NE(ui.messages.back().text.find("Track lost"), std::string::npos);
    (void)application->ExitInstance();
    // Freed at exit: the next use builds an object from the context set since.
    SetGPSManagerContext({});
    EXPECT_EQ(GetGPSManagerGlobal()->GetContext().unitPreferences, nullptr);
    DestroyGPSManagerGlobal();
}

// A manager document that tells which window it was made for.
class CFakeManagerDoc : public IGPSManagerDoc {
public:
    bool LoadTestTrackShown(const std::string& /*path*/, int /*flag*/) override { return false; }
    bool LoadTrackShapeShown(const std::string& /*name*/, const std::string& /*extension*/,
                             std::string& /*errorDetail*/) override {
        return false;
    }
};

TEST_F(AnalyzerAppTest, TheGpsManagersSplitterAndDocumentComeAtStartAndItsSettingsGoAtExit) {
    DestroyGPSManagerGlobal();
    SetGPSManagerContext({});
    std::vector<std::string> requests;
    platform::WindowHandle owner = platform::WindowHandle::None;
    SetGPSManagerDocFactory([&](platform::WindowHandle window) {
        const CGPSManagerGlobal* global = GetGPSManagerGlobal();
        requests.push_back(global->GetLapSplitter() != nullptr ? "document after the splitter"
                                                               : "document first");
        owner = window;
        return std::make_unique<CFakeManagerDoc>();
    });
    auto application = MakeApp();
    app::AddStartAndExitParticipants(*application);
    ASSERT_TRUE(application->InitInstance());
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    ASSERT_NE(global->GetLapSplitter(), nullptr);
    EXPECT_EQ(global->GetLapSplitter()->GetCoordinateMode(), global->GetMeasureSystem());
    EXPECT_EQ(requests, std::vector<std::string>{"document after the splitter"});
    ASSERT_NE(application->GetTestsBrowser(), nullptr);
    EXPECT_EQ(owner, platform::HandleOf(application->GetTestsBrowser()));
    EXPECT_NE(global->GetManagerDoc(), nullptr);
    const std::string filter =
        global->GetIniFolder() + std::string(gps::manager::kFilterSettingsFileName);
    std::filesystem::create_directories(global->GetIniFolder());
    std::filesystem::remove(filter);
    global->SetMeasureSystem(GpsCoordinateMode::Dms, false);
    (void)application->ExitInstance();
    // At exit the filter is saved, and the mode written as the global object goes.
    platform::IniFlushCache();
    EXPECT_TRUE(std::filesystem::exists(filter));
    EXPECT_EQ(
        platform::IniReadString(application->GetIniPath(), "GLOBAL_SETTINGS", "MEASURE_SYSTEM", ""),
        "2");
    SetGPSManagerDocFactory({});
    SetGPSManagerContext({});
    DestroyGPSManagerGlobal();
}

TEST_F(AnalyzerAppTest, LaterRunOpensNoDialogWithoutTheChooserFlag) {
    auto application = Start();
    EXPECT_TRUE(dialogs.opened.empty());
    EXPECT_EQ(application->GetDocumentPath(), platform::ProgramFolder() + "/vek.tlx");
    // No language files: English texts, and English alone to choose.
    EXPECT_EQ(__LANGUAGE_ID_Get(), 0);
    const auto languages = lang::SelectableLanguages();
    ASSERT_EQ(languages.size(), 1u);
    EXPECT_EQ(languages[0].name, "English");
    (void)application->ExitInstance();
}

TEST_F(AnalyzerAppTest, EachStartUpFailureShowsItsTextAndMakesNoWindow) {
    struct SCase {
        const char* name;
        std::function<void()> breakIt;
        std::string expectedText; // empty: any text that names the database
        const char* expectedPart;
    };
    const std::vector<SCase> cases{
        {"language library", [] { CAnalyzerApp::SetLanguageInitForTests(&FailingLanguageInit); },
         CAnalyzerApp::kLanguageFailureText, ""},
        {"DATABASE is a file",
         [this] {
             std::filesystem::remove_all(folder.File("DATABASE"));
             WriteFile(folder.File("DATABASE"), "not a folder");
         },
         "", "TlxTest_DB_20000"},
        {"sensors database missing",
         [this] { std::filesystem::remove(folder.File("DATABASE/Configs_20800VEK.mdb")); }, "",
         "Configs_20800VEK"},
        // Delivered files missing from the installation and the program folder alike.
        {"tests database's DSN missing",
         [this] { std::filesystem::remove(folder.File("DATABASE/TlxTest_DB_20000.dsn")); },
         "The installation is incomplete: " + folder.File("DATABASE/TlxTest_DB_20000.dsn") +
             " is missing",
         ""},
        {"sensors database's DSN missing",
         [this] { std::filesystem::remove(folder.File("DATABASE/VEKDB.dsn")); },
         "The installation is incomplete: " + folder.File("DATABASE/VEKDB.dsn") + " is missing",
         ""},
        {"GPS track database missing",
         [this] { std::filesystem::remove(folder.File("COMMON/DB/GPSManager_081211.mdb")); },
         "The installation is incomplete: " + folder.File("COMMON/DB/GPSManager_081211.mdb") +
             " is missing",
         ""},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        ui.messages.clear();
        c.breakIt();
        auto application = MakeApp();
        std::vector<std::string> started;
        application->AddStartParticipant([&started](CAnalyzerApp&) { started.push_back("x"); });
        EXPECT_FALSE(application->InitInstance());
        EXPECT_FALSE(application->HandedToRunningInstance());
        ASSERT_EQ(ui.messages.size(), 1u);
        if (!c.expectedText.empty()) {
            EXPECT_EQ(ui.messages[0].text, c.expectedText);
        } else {
            EXPECT_NE(ui.messages[0].text.find(c.expectedPart), std::string::npos)
                << ui.messages[0].text;
        }
        EXPECT_EQ(ui.messages[0].buttons, platform::MessageButtons::Ok);
        EXPECT_EQ(application->GetMainFrame(), nullptr);
        EXPECT_EQ(platform::GetMainWindow(), nullptr);
        EXPECT_TRUE(started.empty());
        application.reset();
        // Nothing counted, nothing saved.
        platform::IniFlushCache();
        EXPECT_EQ(platform::IniReadString(IniPath(), "General", "N_TimesAnalysis", ""), "1");
        EXPECT_FALSE(std::filesystem::exists(folder.File("PROFILES/Analysis.xml")));
        // Mend it for the next case.
        CAnalyzerApp::SetLanguageInitForTests(nullptr);
        std::filesystem::remove_all(folder.File("DATABASE"));
        std::filesystem::create_directories(folder.File("DATABASE"));
        testsupport::BuildSensorsDatabase(folder.File("DATABASE"));
        testsupport::BuildTestsDatabase(folder.File("DATABASE"));
        testsupport::BuildGpsTrackDatabase(folder.File("COMMON/DB"), {});
    }
}

TEST_F(AnalyzerAppTest, DeliveredFilesAreCopiedWhenMissingAndNeverReplaced) {
    std::filesystem::remove_all(folder.File("DATABASE"));
    std::filesystem::create_directories(delivered.File("DATABASE"));
    testsupport::BuildSensorsDatabase(delivered.File("DATABASE"));
    testsupport::BuildTestsDatabase(delivered.File("DATABASE"));
    WriteFile(delivered.File("QZIMG/kart.jpg"), "delivered picture");
    WriteFile(delivered.File("VEKLogo.jpg"), "delivered logo");
    WriteFile(delivered.File("logo_600_dpi.jpg"), "delivered about logo");
    WriteFile(folder.File("QZIMG/kart.jpg"), "the user's own");

    auto application = Start();
    // The databases opened (the start-up went on past them); the program writes into them.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.File("DATABASE/Configs_20800VEK.mdb")));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.File("DATABASE/TlxTest_DB_20000.mdb")));
    for (const char* name : {"DATABASE/VEKDB.dsn", "DATABASE/TlxTest_DB_20000.dsn", "VEKLogo.jpg",
                             "logo_600_dpi.jpg"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadFile(folder.File(name)), ReadFile(delivered.File(name)));
    }
    EXPECT_EQ(ReadFile(folder.File("QZIMG/kart.jpg")), "the user's own");
    (void)application->ExitInstance();
}

TEST_F(AnalyzerAppTest, TheDeliveredTrackDatabaseIsCopiedWhereItIsLookedForAndNeverReplaced) {
    // Delivered: a complete database holding one track, so that it differs from the fixture's.
    testsupport::GpsTrackDbSpec deliveredSpec;
    deliveredSpec.tracks = {{{"UL_MPK_ID", "1"}, {"SZ_MPK_NAME", "'Adria'"}}};
    std::filesystem::create_directories(delivered.File("COMMON/DB"));
    testsupport::BuildGpsTrackDatabase(delivered.File("COMMON/DB"), deliveredSpec);
    const std::string deliveredBytes = ReadFile(delivered.File("COMMON/DB/GPSManager_081211.mdb"));
    const std::string ownBytes = ReadFile(folder.File("COMMON/DB/GPSManager_081211.mdb"));
    ASSERT_NE(deliveredBytes, ownBytes);

    {
        SCOPED_TRACE("a file in the program folder stays as it is");
        auto application = Start();
        EXPECT_EQ(ReadFile(folder.File("COMMON/DB/GPSManager_081211.mdb")), ownBytes);
        (void)application->ExitInstance();
    }
    {
        SCOPED_TRACE("a fresh program folder gets the delivered file");
        std::filesystem::remove_all(folder.File("COMMON"));
        auto application = Start();
        EXPECT_EQ(NS_Db060203::GetDbFolder(), folder.File("COMMON/DB/"));
        EXPECT_EQ(ReadFile(folder.File("COMMON/DB/GPSManager_081211.mdb")), deliveredBytes);
        (void)application->ExitInstance();
    }
    {
        SCOPED_TRACE("a parent with COMMON/DB gets it there, and the program folder nothing");
        testsupport::TempDir parent;
        const std::string program = parent.File("program");
        std::filesystem::create_directories(program + "/DATABASE");
        testsupport::BuildSensorsDatabase(program + "/DATABASE");
        testsupport::BuildTestsDatabase(program + "/DATABASE");
        std::filesystem::copy_file(IniPath(), program + "/QZ2Analysis.ini");
        std::filesystem::create_directories(parent.File("COMMON/DB"));
        const std::string previous = platform::SetProgramFolder(program);
        auto application = Start();
        EXPECT_EQ(NS_Db060203::GetDbFolder(), parent.File("COMMON/DB/"));
        EXPECT_EQ(ReadFile(parent.File("COMMON/DB/GPSManager_081211.mdb")), deliveredBytes);
        EXPECT_FALSE(std::filesystem::exists(program + "/COMMON/DB/GPSManager_081211.mdb"));
        (void)application->ExitInstance();
        application.reset();
        platform::IniFlushCache();
        (void)platform::SetProgramFolder(previous);
    }
}

TEST_F(AnalyzerAppTest, StartUpGivesTheExportedTrackFilesTheWebAddressOfTheSettings) {
    auto application =
        std::make_unique<CAnalyzerApp>("https://maker.example.org/", "support@example.com");
    application->SetDialogs(std::make_unique<testsupport::RecordingDialogs>(dialogs));
    application->SetArguments({"qz2analysis"});
    ASSERT_TRUE(application->InitInstance());
    EXPECT_EQ(gps::WebAddress(), "https://maker.example.org/");
    (void)application->ExitInstance();
    application.reset();
    gps::SetWebAddress(std::string(gps::kDefaultWebAddress));
}

TEST_F(AnalyzerAppTest, TheTrackDatabasesMessagesAreShownInAMessageBox) {
    // A database without its lines table cannot be upgraded: the open says so.
    std::filesystem::remove(folder.File("COMMON/DB/GPSManager_081211.mdb"));
    testsupport::GpsTrackDbSpec broken;
    broken.level = testsupport::GpsDbLevel::Base;
    broken.withLinesTable = false;
    testsupport::BuildGpsTrackDatabase(folder.File("COMMON/DB"), broken);
    auto application = Start();
    ui.messages.clear();
    ASSERT_NE(NS_Db060203::RecreateMpkDatabase(), nullptr);
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("Unable to update"), std::string::npos)
        << ui.messages[0].text;
    EXPECT_EQ(ui.messages[0].icon, platform::MessageIcon::Stop);
    EXPECT_EQ(ui.messages[0].buttons, platform::MessageButtons::Ok);
    NS_Db060203::DeleteMpkDatabase();
    (void)application->ExitInstance();
}

TEST_F(AnalyzerAppTest, RunCounterCountsEachRunFromWhatTheFileHolds) {
    struct SCase {
        const char* stored; // nullptr: no value
        const char* afterOneRun;
    };
    const SCase cases[] = {{nullptr, "1"}, {"40000", "32000"},       {"abc", "1"},      {"-7", "1"},
                           {"5", "6"},     {"99999999999", "32000"}, {"32000", "32000"}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "(missing)");
        if (c.stored == nullptr) {
            EXPECT_TRUE(platform::IniDeleteKey(IniPath(), "General", "N_TimesAnalysis"));
        } else {
            SetRunCount(c.stored);
        }
        auto application = Start();
        (void)application->ExitInstance();
        application.reset();
        platform::IniFlushCache();
        EXPECT_EQ(platform::IniReadString(IniPath(), "General", "N_TimesAnalysis", ""),
                  c.afterOneRun);
    }
    // Two runs in one process.
    SetRunCount("0");
    for (int run = 0; run < 2; ++run) {
        auto application = Start();
        (void)application->ExitInstance();
    }
    platform::IniFlushCache();
    EXPECT_EQ(platform::IniReadString(IniPath(), "General", "N_TimesAnalysis", ""), "2");
}

TEST_F(AnalyzerAppTest, ManualsCommandLineSizesTheWindow) {
    struct SCase {
        std::vector<std::string> arguments;
        bool maximised;
        int width;
        int height;
    };
    const std::vector<SCase> cases{
        {{"VEKmanuali_1024_768"}, false, 1024, 768},
        {{"run.tlx", "VEKmanuali_1_2"}, true, 0, 0},
        {{"VEKmanuali_800"}, true, 0, 0},
        {{"VEKmanuali_-5_-9"}, false, 650, 480},
        {{"VEKmanuali_100_2000"}, false, 650, 2000},
        {{}, true, 0, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? std::string("(none)") : c.arguments.back());
        auto application = Start(c.arguments);
        CMainFrame* frame = application->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->isMaximized(), c.maximised);
        if (!c.maximised) {
            EXPECT_EQ(frame->pos(), QPoint(0, 0));
            EXPECT_EQ(frame->size(), QSize(c.width, c.height));
        }
        (void)application->ExitInstance();
    }
}

TEST_F(AnalyzerAppTest, CommandsOpenTheirDialogsThroughTheRoute) {
    auto application = Start();
    platform::CCommandRouter& router = application->GetMainFrame()->GetRouter();
    std::vector<std::string> about;
    const CXWinApp::AboutRunner previous =
        CXWinApp::SetAboutRunnerForTests([&about](CDlg_AboutRT& dialog) {
            EXPECT_TRUE(dialog.Create());
            const auto text = [&dialog](int id) {
                auto* control = qobject_cast<CStatic*>(GetDlgItem(&dialog, id));
                return control != nullptr ? control->GetWindowText() : std::string("(none)");
            };
            about = {dialog.windowTitle().toStdString(), text(CDlg_AboutRT::kFirstLineId),
                     text(CDlg_AboutRT::kSecondLineId), text(CDlg_AboutRT::kLinkId),
                     dialog.GetPictureFileName()};
            dialog.close();
            return 1;
        });
    EXPECT_TRUE(router.Execute(cmd::kPreferences));
    EXPECT_TRUE(router.Execute(cmd::kLanguage));
    EXPECT_TRUE(router.Execute(cmd::kVehicle));
    EXPECT_TRUE(router.Execute(cmd::kAbout));
    (void)CXWinApp::SetAboutRunnerForTests(previous);
    EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"preferences", "language", "chooser"}));
    EXPECT_EQ(dialogs.barToggleOff, (std::vector<bool>{true, true, true}));
    ASSERT_EQ(about.size(), 5u);
    EXPECT_EQ(about[0], "QZ2Analysis");
    EXPECT_EQ(about[1], "QZ2Analysis  -  build 000000");
    EXPECT_EQ(about[2], " V E K   software developers");
    EXPECT_EQ(about[3], "https://www.example.com/");
    EXPECT_EQ(about[4], "logo_600_dpi.jpg");
    // The accelerator goes the same way.
    CMainFrame* frame = application->GetMainFrame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    QTest::keyClick(frame, Qt::Key_F6, Qt::ShiftModifier);
    EXPECT_EQ(dialogs.opened.back(), "preferences");
    // The map manager routes to the document, whose frame runs the manager.
    EXPECT_TRUE(router.Update(cmd::kMapManager).enabled);
    bool managerOpened = false;
    testsupport::WhenModal<CDlg_MapManager>([&managerOpened](CDlg_MapManager& manager) {
        managerOpened = true;
        manager.reject();
    });
    EXPECT_TRUE(router.Execute(cmd::kMapManager));
    EXPECT_TRUE(managerOpened);
    EXPECT_EQ(dialogs.opened.back(), "preferences");
    (void)application->ExitInstance();
}

TEST_F(AnalyzerAppTest, FirstRunPreferencesSwitchEnglishUsersToImperialOnce) {
    struct SCase {
        const char* runCount;
        bool imperial;
    };
    for (const SCase c : {SCase{"0", true}, SCase{"1", false}}) {
        SCOPED_TRACE(c.runCount);
        SetRunCount(c.runCount);
        // The profile keeps the units: each case starts from the metric defaults.
        std::filesystem::remove(folder.File("PROFILES/Analysis.xml"));
        dialogs = {};
        auto application = Start();
        // The first run's own opening switched already; a later run switches never.
        application->OnPreferences();
        EXPECT_EQ(application->GetUnitPreferences().m_imperial != 0, c.imperial);
        EXPECT_EQ(application->GetUnitPreferences().m_fahrenheit != 0, c.imperial);
        (void)application->ExitInstance();
    }
}

TEST_F(AnalyzerAppTest, FailedProfileSaveAtExitIsShownAndLeavesTheFolder) {
    auto application = Start();
    const std::string profile = folder.File("PROFILES/Analysis.xml");
    std::filesystem::remove(profile);
    std::filesystem::create_directories(profile + "/inside");
    ui.messages.clear();
    (void)application->ExitInstance();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_NE(ui.messages[0].text.find("Analysis.xml"), std::string::npos) << ui.messages[0].text;
    EXPECT_TRUE(std::filesystem::is_directory(profile + "/inside"));
}

TEST_F(AnalyzerAppTest, ConfirmedPreferencesAreInTheProfileFileWithoutAnExit) {
    const std::string profile = folder.File("PROFILES/Analysis.xml");
    struct SCase {
        const char* what;
        const char* runCount; // "0": the first run's own setup dialog
        bool accepted;
    };
    for (const SCase c :
         {SCase{"first run, OK", "0", true}, SCase{"first run, Cancel", "0", false},
          SCase{"later run, OK", "1", true}, SCase{"later run, Cancel", "1", false}}) {
        SCOPED_TRACE(c.what);
        SetRunCount(c.runCount);
        std::filesystem::remove(profile);
        dialogs = {};
        dialogs.preferencesAnswer = c.accepted;
        dialogs.preferencesChoice = [](CAnalyzerApp& application) {
            application.GetProfile()->SetTeamName("Team Rossa");
        };
        auto application = Start();
        if (std::string(c.runCount) != "0") {
            EXPECT_TRUE(application->GetMainFrame()->GetRouter().Execute(cmd::kPreferences));
        }
        ASSERT_EQ(std::count(dialogs.opened.begin(), dialogs.opened.end(), "preferences"), 1);
        const std::string bytes = ReadFile(profile);
        EXPECT_EQ(bytes.find("<TeamName>Team Rossa</TeamName>") != std::string::npos, c.accepted);
        if (c.accepted && std::string(c.runCount) == "0") {
            // The first run's switch of an English user to imperial units is in it too.
            EXPECT_NE(bytes.find("<UnitaMisuraV>1</UnitaMisuraV>"), std::string::npos);
        }
        EXPECT_TRUE(ui.messages.empty());
        (void)application->ExitInstance();
    }
}

TEST_F(AnalyzerAppTest,
       AFirstRunKilledAfterItsSetupAsksNothingAgainAndASetupShownAgainKeepsTheUnits) {
    // The first run confirms its setup (an English user, switched to mph and °F, then back to
    // km/h and °C in the dialog) and is killed: no normal exit.
    SetRunCount("0");
    std::filesystem::remove(folder.File("PROFILES/Analysis.xml"));
    dialogs.preferencesChoice = [](CAnalyzerApp& application) {
        application.GetUnitPreferences().SetImperial(0);
        application.GetUnitPreferences().SetFahrenheit(0);
    };
    {
        auto application = Start();
        EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"language", "preferences"}));
        // Killed: the application goes without ExitInstance.
    }
    platform::IniFlushCache();
    dialogs.opened.clear();
    dialogs.preferencesChoice = nullptr;
    {
        auto application = Start();
        EXPECT_TRUE(dialogs.opened.empty()) << testing::PrintToString(dialogs.opened);
        EXPECT_EQ(application->GetUnitPreferences().m_imperial, 0);
        EXPECT_EQ(application->GetUnitPreferences().m_fahrenheit, 0);
        (void)application->ExitInstance();
    }
    // A setup shown again as a first run's (no run counted, none confirmed) proposes the units
    // the profile holds rather than the English user's imperial ones.
    SetRunCount("0");
    dialogs.opened.clear();
    std::vector<int> proposed;
    dialogs.preferencesChoice = [&proposed](CAnalyzerApp& application) {
        proposed = {application.GetUnitPreferences().m_imperial,
                    application.GetUnitPreferences().m_fahrenheit};
    };
    auto application = Start();
    EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"language", "preferences"}));
    EXPECT_EQ(proposed, (std::vector<int>{0, 0}));
    (void)application->ExitInstance();
}

TEST_F(AnalyzerAppTest, AFailedSaveOfConfirmedPreferencesIsShownAsTheExitsIs) {
    auto application = Start();
    const std::string profile = folder.File("PROFILES/Analysis.xml");
    std::filesystem::remove(profile);
    std::filesystem::create_directories(profile + "/inside");
    ui.messages.clear();
    EXPECT_TRUE(application->GetMainFrame()->GetRouter().Execute(cmd::kPreferences));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Impossible to write file " + profile + ": Is a directory");
    EXPECT_EQ(ui.messages[0].parent, static_cast<QWidget*>(application->GetMainFrame()));
    (void)application->ExitInstance();
    ASSERT_EQ(ui.messages.size(), 2u);
    EXPECT_EQ(ui.messages[1].text, ui.messages[0].text);
    EXPECT_EQ(ui.messages[1].caption, ui.messages[0].caption);
    EXPECT_EQ(ui.messages[1].icon, ui.messages[0].icon);
    EXPECT_EQ(ui.messages[1].buttons, ui.messages[0].buttons);
    EXPECT_TRUE(std::filesystem::is_directory(profile + "/inside"));
}

TEST_F(AnalyzerAppTest, StartUpSetsTheWindowEnvironmentOfTheApplicationUntilItGoes) {
    // A test's own environment in use before: it comes back with the application gone.
    platform::DefaultWindowEnvironment before;
    const platform::ScopedWindowEnvironment testEnvironment(before);
    {
        auto application = MakeApp();
        EXPECT_EQ(&platform::WindowEnvironment(), &before);
        ASSERT_TRUE(application->InitInstance());
        const platform::IWindowEnvironment& environment = platform::WindowEnvironment();
        EXPECT_EQ(&environment, &application->GetWindowEnvironment());
        EXPECT_EQ(environment.GetDisplayDpi(), CXWinApp::GetDisplayDpi());
        EXPECT_EQ(environment.IsCtrlKeyDown(), CXWinApp::IsCtrlKeyDown());
        const std::optional<QCursor> hand = environment.LoadCursor(CAnalyzerApp::kOpenHandCursorId);
        ASSERT_TRUE(hand);
        EXPECT_EQ(hand->shape(), Qt::OpenHandCursor);
        EXPECT_EQ(environment.LoadCursor(CAnalyzerApp::kZoomCursorId)->shape(), Qt::BitmapCursor);
        EXPECT_FALSE(environment.LoadCursor(301));
        (void)application->ExitInstance();
    }
    EXPECT_EQ(&platform::WindowEnvironment(), &before);
}

TEST_F(AnalyzerAppTest, AnUnreadableProfileIsKeptAsideAndSaidOnceTheMainWindowIsUp) {
    const std::string profile = folder.File("PROFILES/Analysis.xml");
    const std::string bytes = "this is not a profile <<<";
    WriteFile(profile, bytes);
    auto application = MakeApp();
    std::optional<std::size_t> messagesAtStartEnd;
    application->AddStartParticipant(
        [&](CAnalyzerApp&) { messagesAtStartEnd = ui.messages.size(); });
    ASSERT_TRUE(application->InitInstance());
    EXPECT_EQ(messagesAtStartEnd, 0u);
    ASSERT_EQ(ui.messages.size(), 1u);
    const std::string& text = ui.messages[0].text;
    const std::string lead = "File " + profile + " cannot be read; it was kept as ";
    ASSERT_EQ(text.rfind(lead, 0), 0u) << text;
    const std::string copy = text.substr(lead.size());
    EXPECT_EQ(copy.rfind(folder.File("PROFILES/Analysis."), 0), 0u) << copy;
    EXPECT_EQ(copy.substr(copy.size() - 11), "_unreadable");
    EXPECT_EQ(ReadFile(copy), bytes);
    ASSERT_NE(application->GetMainFrame(), nullptr);
    EXPECT_EQ(ui.messages[0].parent, static_cast<QWidget*>(application->GetMainFrame()));
    EXPECT_TRUE(application->GetMainFrame()->isVisible());
    EXPECT_EQ(ui.messages[0].icon, platform::MessageIcon::Warning);
    EXPECT_EQ(ui.messages[0].buttons, platform::MessageButtons::Ok);
    (void)application->ExitInstance();
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ReadFile(copy), bytes);

    // The file written at the exit reads: the next start says nothing.
    ui.messages.clear();
    application.reset();
    application = Start();
    EXPECT_TRUE(ui.messages.empty());
    (void)application->ExitInstance();
}

TEST_F(AnalyzerAppTest, APendingImportThatCannotBeMovedAsideIsSaidAndWaits) {
    const std::string profile = folder.File("PROFILES/Analysis.xml");
    const std::string pending = folder.File("PROFILES/Analysis.ToBeImported");
    (void)Start()->ExitInstance(); // a profile file of our own
    const std::string bytes = ReadFile(profile);
    ASSERT_FALSE(bytes.empty());
    WriteFile(pending, "the profile to import");
    const auto endsInImported = [](const std::string& path) {
        return path.size() > 9 && path.compare(path.size() - 9, 9, "_imported") == 0;
    };
    platform::ScopedWriteStageFault fault([&](const std::string& path, platform::WriteStage s) {
        return s == platform::WriteStage::Rename && endsInImported(path);
    });
    ui.messages.clear();
    auto application = Start();
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text.rfind("Impossible to rename " + pending + " to ", 0), 0u)
        << ui.messages[0].text;
    EXPECT_EQ(ui.messages[0].parent, static_cast<QWidget*>(application->GetMainFrame()));
    EXPECT_EQ(ReadFile(profile), bytes);
    EXPECT_EQ(ReadFile(pending), "the profile to import");
    (void)application->ExitInstance();
}

TEST_F(AnalyzerAppTest, ProfileIsSavedAtExitAndExitParticipantsRunBeforeTheLanguageCloses) {
    auto application = Start();
    application->GetProfile()->SetTeamName("Team Rossa");
    bool languageOpenAtExit = false;
    application->AddExitParticipant([&](CAnalyzerApp&) { languageOpenAtExit = lang::IsOpen(); });
    (void)application->ExitInstance();
    EXPECT_TRUE(languageOpenAtExit);
    EXPECT_FALSE(lang::IsOpen());
    EXPECT_NE(ReadFile(folder.File("PROFILES/Analysis.xml")).find("Team Rossa"), std::string::npos);
}

namespace {

// Runs act on the first modal dialog that shows, then closes it with IDCANCEL; what act saw.
template <typename Dialog> struct SModalProbe {
    bool seen = false;
    int tabs = -1;

    void Arm() {
        auto* timer = new QTimer;
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [this, timer] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr || !dialog->isVisible()) {
                return;
            }
            timer->stop();
            timer->deleteLater();
            seen = true;
            if constexpr (std::is_same_v<Dialog, CDlg_SW>) {
                tabs = dialog->GetTabControl()->GetItemCount();
            }
            dialog->EndDialog(IDCANCEL);
        });
        timer->start();
    }
};

} // namespace

TEST_F(AnalyzerAppTest, ProgramDialogsOpenTheSetupPagesAndTheVehicleChooser) {
    std::filesystem::create_directories(folder.File("LANGUAGE"));
    (void)testsupport::WriteLanguageFile(
        folder.File("LANGUAGE"), "deutsch.lng", 7, "Deutsch", "DEU",
        {{"IDD_SW_VEIC_E_UNIMIS", {{"IDD_SW_VEIC_E_UNIMIS", "Fahrzeug und Einheiten"}}},
         {"IDD_SW_TEAM_INFO", {{"IDD_SW_TEAM_INFO", "Team"}}}});
    EXPECT_TRUE(platform::IniWriteString(IniPath(), "LANGUAGE", "ID", "7"));
    auto application = Start();
    application->SetDialogs(nullptr);
    const std::vector<CDialogBasePreferences*> pages = application->GetSetupPages();
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_EQ(pages[0]->GetTitle(), "Fahrzeug und Einheiten");
    EXPECT_EQ(pages[1]->GetTitle(), "TLX management");
    EXPECT_EQ(pages[2]->GetTitle(), "Team");

    SModalProbe<CDlg_SW> preferences;
    preferences.Arm();
    EXPECT_TRUE(application->GetMainFrame()->GetRouter().Execute(cmd::kPreferences));
    EXPECT_TRUE(preferences.seen);
    EXPECT_EQ(preferences.tabs, 3);
    EXPECT_TRUE(application->GetMainFrame()->IsBarToggleEnabled());

    SModalProbe<CDlg_SplashScreen> chooser;
    chooser.Arm();
    EXPECT_TRUE(application->GetMainFrame()->GetRouter().Execute(cmd::kVehicle));
    EXPECT_TRUE(chooser.seen);
    (void)application->ExitInstance();
}

TEST_F(AnalyzerAppTest, FirstRunOpensTheRealDialogsInOrder) {
    SetRunCount("0");
    auto application = MakeApp();
    application->SetDialogs(nullptr);
    application->SetShowVehicleChooser(true);
    std::vector<std::string> shown;
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&shown] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        shown.push_back(qobject_cast<CDlg_SW*>(dialog) != nullptr             ? "setup"
                        : qobject_cast<CDlg_SplashScreen*>(dialog) != nullptr ? "chooser"
                                                                              : "language");
        dialog->reject();
    });
    closer.start();
    ASSERT_TRUE(application->InitInstance());
    closer.stop();
    EXPECT_EQ(shown, (std::vector<std::string>{"language", "setup", "chooser"}));
    (void)application->ExitInstance();
}

TEST_F(AnalyzerAppTest, TheDocumentReadsTheVehicleTypeAndVariantAsOneRecord) {
    struct SCase {
        std::int32_t type;
        std::int32_t variant;
        SVehicleSettings expected;
    };
    const SCase cases[] = {
        {CVehicleTypeSetting::kKart, 1, {VehicleType::Kart, 1}},
        {CVehicleTypeSetting::kBike, 1, {VehicleType::Bike, 1}},
        {CVehicleTypeSetting::kDrag, 3, {VehicleType::Drag, 3}},
        // A number no type has stays as it is, without a variant.
        {9, 1, {static_cast<VehicleType>(9), 0}},
    };
    auto application = Start();
    const IAnalyzerApp& app = *application;
    const CVehicleTypeSetting before = application->GetVehicleTypeSetting();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.type);
        CVehicleTypeSetting& setting = application->GetVehicleTypeSetting();
        setting.SetType(c.type);
        (void)setting.SetVariant(c.variant);
        const SVehicleSettings vehicle = app.GetVehicleSettings();
        EXPECT_EQ(vehicle.type, c.expected.type);
        EXPECT_EQ(vehicle.variant, c.expected.variant);
    }
    application->GetVehicleTypeSetting() = before;
    (void)application->ExitInstance();
}
