#include "AnalyzerAppFixture.h"

#include "app/ui/CMainFrame.h"
#include "gps/manager/db/CDbMpkRqb.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/MainWindow.h"
#include "support/GpsTrackDb.h"
#include "support/SensorsDb.h"
#include "support/TestsDb.h"
#include "support/TlxFixture.h"

#include <filesystem>

namespace testsupport {

std::string WriteSpeedTest(const std::string& folder, const std::string& fileName,
                           const std::string& testName) {
    TlxFixture f;
    f.header.fileName = fileName;
    f.info.testName = testName;
    FixtureChannel speed;
    speed.name = "Speed";
    speed.sensorCode = 1;
    speed.category = 3;
    speed.rateCode = 2;
    speed.raw.assign(1201, 36);
    f.channels = {speed};
    f.laps.resize(2);
    f.laps[0].duration = 60000;
    f.laps[1].duration = 60000;
    f.laps[1].number = 2;
    f.runs.resize(1);
    FillDerivedFields(f);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/" + fileName;
    SaveTlx(WriteTlx(f), path);
    return path;
}

void RecordingDialogs::Record(const char* name) {
    m_log.opened.emplace_back(name);
    CAnalyzerApp* application = app::GetAnalyzerApp();
    CMainFrame* frame = application != nullptr ? application->GetMainFrame() : nullptr;
    m_log.barToggleOff.push_back(frame != nullptr && !frame->IsBarToggleEnabled());
}

int RecordingDialogs::SelectLanguage() {
    Record("language");
    return m_log.languageAnswer;
}

bool RecordingDialogs::RunPreferences(CAnalyzerApp& application) {
    Record("preferences");
    if (m_log.preferencesChoice) {
        m_log.preferencesChoice(application);
    }
    return m_log.preferencesAnswer;
}

void RecordingDialogs::RunVehicleChooser(CAnalyzerApp& /*application*/) {
    Record("chooser");
}

std::optional<std::vector<int>>
RecordingDialogs::ChooseExamples(const std::vector<std::string>& lines) {
    Record("examples");
    m_log.exampleLines.push_back(lines);
    return m_log.exampleAnswer;
}

AnalyzerAppTest::AnalyzerAppTest() {
    environment.Set("XDG_RUNTIME_DIR", runtime.Path());
    environment.Set("XDG_DATA_HOME", xdg.File("data"));
    environment.Set("XDG_CONFIG_HOME", xdg.File("config"));
    std::filesystem::create_directories(xdg.File("data"));
    std::filesystem::create_directories(xdg.File("config"));
    UseProjectOdbcDrivers();
    m_previousDelivered = platform::DeliveredFolder();
    platform::SetDeliveredFolder(delivered.Path());
    const std::string databases = folder.File("DATABASE");
    std::filesystem::create_directories(databases);
    BuildSensorsDatabase(databases);
    BuildTestsDatabase(databases);
    std::filesystem::create_directories(folder.File("COMMON/DB"));
    BuildGpsTrackDatabase(folder.File("COMMON/DB"), GpsTrackDbSpec{.level = GpsDbLevel::Base});
    // Not a first run unless a test says so.
    SetRunCount("1");
}

AnalyzerAppTest::~AnalyzerAppTest() {
    platform::SetDeliveredFolder(m_previousDelivered);
    // Start-up points the track database's messages at the message box of this test's UI fake.
    NS_Db060203::DeleteMpkDatabase();
    NS_Db060203::SetMpkDatabaseMessageSink({});
    CAnalyzerApp::SetLanguageInitForTests(nullptr);
    lang::ResetForTests();
    platform::IniFlushCache();
}

void AnalyzerAppTest::SetRunCount(const std::string& text) const {
    platform::IniFlushCache();
    EXPECT_TRUE(platform::IniWriteString(IniPath(), CAnalyzerApp::kRunCountSection,
                                         CAnalyzerApp::kRunCountKey, text));
    // A count of its own: no first setup confirmed either.
    (void)platform::IniDeleteKey(IniPath(), CAnalyzerApp::kRunCountSection,
                                 CAnalyzerApp::kFirstSetupKey);
}

std::unique_ptr<CAnalyzerApp> AnalyzerAppTest::MakeApp(const std::vector<std::string>& arguments) {
    auto application =
        std::make_unique<CAnalyzerApp>("https://www.example.com/", "support@example.com");
    application->SetDialogs(std::make_unique<RecordingDialogs>(dialogs));
    std::vector<std::string> commandLine{"qz2analysis"};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    application->SetArguments(commandLine);
    return application;
}

std::unique_ptr<CAnalyzerApp> AnalyzerAppTest::Start(const std::vector<std::string>& arguments) {
    auto application = MakeApp(arguments);
    EXPECT_TRUE(application->InitInstance());
    return application;
}

} // namespace testsupport
