// Start-up from InitInstance to the main window shown (offscreen), with a profile of 20
// layouts of 10 windows and the seeded sensors and tests databases, against opening the two
// databases and loading that profile on their own in the same run.
// Target: the start-up adds at most 300 ms to the reference.

#include "app/ui/CAnalyzerApp.h"
#include "app/ui/CMainFrame.h"
#include "channels/CDBSensori.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "profile/CProfile.h"
#include "profile/ILayout.h"
#include "support/BenchMain.h"
#include "support/SensorsDb.h"
#include "support/TempDir.h"
#include "support/TestsDb.h"
#include "testdb/IDBFileTLX.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr double kMaxAddedMs = 300.0;

class CQuietDialogs : public CAnalyzerApp::IDialogs {
public:
    int SelectLanguage() override { return 0; }
    bool RunPreferences(CAnalyzerApp& /*application*/) override { return false; }
    void RunVehicleChooser(CAnalyzerApp& /*application*/) override {}
};

std::string ProfilePath() {
    return platform::ProgramFolder() + "/PROFILES/Analysis.xml";
}

// The program folder of a user with a long-used profile: 20 layouts of 10 windows each.
void PrepareProgramFolder() {
    const std::string databases = platform::ProgramFolder() + "/DATABASE";
    std::filesystem::create_directories(databases);
    std::filesystem::create_directories(platform::ProgramFolder() + "/PROFILES");
    testsupport::UseProjectOdbcDrivers();
    testsupport::BuildSensorsDatabase(databases);
    testsupport::BuildTestsDatabase(databases);
    CProfile profile(nullptr, nullptr);
    for (int type : {1, 2, 3, 4, 5, 6, 7, 9, 10, 12}) {
        (void)profile.OpenWindow(type);
    }
    ILayout* first = profile.GetCurrentLayout();
    for (int i = 1; i < 20; ++i) {
        (void)profile.DuplicateLayout(first, nullptr);
    }
    std::string message;
    if (!profile.Save(ProfilePath(), &message, nullptr)) {
        std::fprintf(stderr, "cannot write the profile: %s\n", message.c_str());
    }
    // Not a first run: no dialogs.
    (void)platform::IniWriteString(platform::ProgramFolder() + "/QZ2Analysis.ini", "General",
                                   "N_TimesAnalysis", "1");
}

void BM_StartUp(benchmark::State& state) {
    for (auto _ : state) {
        CAnalyzerApp application("https://www.example.com/", "support@example.com");
        application.SetDialogs(std::make_unique<CQuietDialogs>());
        application.SetArguments({"qz2analysis"});
        if (!application.InitInstance()) {
            state.SkipWithError("start-up failed");
            break;
        }
        QApplication::processEvents();
        benchmark::DoNotOptimize(application.GetMainFrame()->isVisible());
        state.PauseTiming();
        (void)application.ExitInstance();
        state.ResumeTiming();
    }
}
// The whole process's CPU time, on both sides: Qt may do some of its start on threads of its own.
BENCHMARK(BM_StartUp)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime();

void BM_DatabasesAndProfile(benchmark::State& state) {
    const std::string databases = platform::ProgramFolder() + "/DATABASE";
    for (auto _ : state) {
        std::string error;
        IDBFileTLX* tests = CreateTestDatabase(databases, "TlxTest_DB_20000", error);
        CDBSensori sensors;
        const bool opened = tests != nullptr && sensors.Open(databases, error);
        CVehicleTypeSetting vehicle;
        CUnitPreferences units;
        const std::unique_ptr<IProfile> profile = CreateProfile(ProfilePath(), &vehicle, &units);
        benchmark::DoNotOptimize(profile->GetLayoutCount());
        DestroyTestDatabase(tests);
        if (!opened) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}
BENCHMARK(BM_DatabasesAndProfile)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0)
    ->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    benchsupport::CBenchProgramFolder programFolder;
    // The desktop's file type and the instance socket go to folders of this run.
    testsupport::TempDir xdg;
    setenv("XDG_DATA_HOME", xdg.File("data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", xdg.File("config").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", xdg.Path().c_str(), 1);
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    PrepareProgramFolder();
    benchsupport::CRecordingReporter reporter;
    if (!benchsupport::RunBenchmarks(argc, argv, reporter)) {
        return 1;
    }
    const benchsupport::SFigure startUp = reporter.FastestMs("BM_StartUp");
    const benchsupport::SFigure reference = reporter.FastestMs("BM_DatabasesAndProfile");
    if (startUp.wall >= 0 && reference.wall >= 0) {
        std::printf("\nstart-up %.1f ms (cpu %.1f), databases and profile alone %.1f ms (cpu "
                    "%.1f):\n",
                    startUp.wall, startUp.cpu, reference.wall, reference.cpu);
        benchsupport::SCheck added;
        added.what = "time the start-up adds";
        added.value = startUp - reference;
        added.unit = "ms";
        added.limit = kMaxAddedMs;
        (void)benchsupport::Report(added);
    }
    return benchsupport::ExitStatus();
}
