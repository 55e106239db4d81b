#pragma once
// A program folder with both databases, temporary XDG folders and runtime folder, a UI fake and
// dialogs that record what the application opens, for tests of the whole start-up.

#include "app/ui/CAnalyzerApp.h"
#include "support/FakeUiServices.h"
#include "support/ScopedEnvironment.h"
#include "support/TempDir.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// What the application opened, in order: "language", "preferences", "chooser"; and whether the
// bar toggle was off while each ran.
struct SDialogLog {
    std::vector<std::string> opened;
    std::vector<bool> barToggleOff;
    bool preferencesAnswer = true;
    // What the user changes in the setup dialog before answering; none: nothing.
    std::function<void(CAnalyzerApp&)> preferencesChoice;
    int languageAnswer = 0;
    // The lines of each example offer, and its answer (nothing: Cancel).
    std::vector<std::vector<std::string>> exampleLines;
    std::optional<std::vector<int>> exampleAnswer;
};

// A test of one 10 Hz speed channel and two one-minute laps, written from the byte layout into
// folder (made when missing); its path.
std::string WriteSpeedTest(const std::string& folder, const std::string& fileName,
                           const std::string& testName);

class RecordingDialogs : public CAnalyzerApp::IDialogs {
public:
    explicit RecordingDialogs(SDialogLog& log) : m_log(log) {}
    int SelectLanguage() override;
    bool RunPreferences(CAnalyzerApp& application) override;
    void RunVehicleChooser(CAnalyzerApp& application) override;
    std::optional<std::vector<int>> ChooseExamples(const std::vector<std::string>& lines) override;

private:
    void Record(const char* name);
    SDialogLog& m_log;
};

class AnalyzerAppTest : public ::testing::Test {
protected:
    AnalyzerAppTest();
    ~AnalyzerAppTest() override;

    // The INI file of the program folder.
    std::string IniPath() const { return folder.File("QZ2Analysis.ini"); }
    void SetRunCount(const std::string& text) const;
    // A new application with the recording dialogs and the command line (after the program
    // name); not started.
    std::unique_ptr<CAnalyzerApp> MakeApp(const std::vector<std::string>& arguments = {});
    // MakeApp and InitInstance, which must succeed.
    std::unique_ptr<CAnalyzerApp> Start(const std::vector<std::string>& arguments = {});

    TempDir runtime;
    TempDir xdg;
    TempDir delivered; // empty: nothing is delivered unless a test puts it there
    ScopedEnvironment environment;
    TempProgramFolder folder;
    FakeUiServices ui;
    SDialogLog dialogs;

private:
    std::string m_previousDelivered;
};

} // namespace testsupport
