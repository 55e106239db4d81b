// The application's registration of test files: single tests, the installer's examples and the
// tests queued before the start, the command-line test and the first-run search.

#include "app/ui/CAnalyzerApp.h"

#include "app/core/CHandOverFileList.h"
#include "app/CUserFolderTestSearch.h"
#include "app/ui/CDlg_AddFileAtStartup.h"
#include "app/ui/TestRegistration.h"
#include "base/CVEKGestioneUtility.h"
#include "platform/FileIo.h"
#include "platform/ProgramFolder.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/MainWindow.h"
#include "platform/ui/UiServices.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// An example entry names a file below the data folder: never an absolute path, never one that
// climbs out of it.
bool IsSafeExampleEntry(const std::string& entry) {
    if (entry.empty() || entry.front() == '/' || entry.front() == '\\' ||
        (entry.size() >= 2 && entry[1] == ':')) {
        return false;
    }
    std::size_t start = 0;
    while (start <= entry.size()) {
        const std::size_t end = std::min(entry.find_first_of("/\\", start), entry.size());
        if (entry.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

struct SExamples {
    std::vector<std::string> paths;
    std::vector<std::string> lines; // the note, or the path when the note is empty
};

SExamples ReadExamples(const CHandOverFileList& lists) {
    SExamples examples;
    const int count = lists.GetAddCount();
    for (int n = 0; n < count; ++n) {
        std::string path;
        if (!lists.GetAddFile(n, path) || !IsSafeExampleEntry(path) ||
            std::find(examples.paths.begin(), examples.paths.end(), path) != examples.paths.end()) {
            continue;
        }
        std::string note;
        (void)lists.GetAddNote(n, note);
        examples.lines.push_back(note.empty() ? path : note);
        examples.paths.push_back(std::move(path));
    }
    return examples;
}

std::string ExampleTarget(std::string entry) {
    std::replace(entry.begin(), entry.end(), '\\', '/');
    return CVEKGestioneUtility::GetDataSubfolder("") + "/" + entry;
}

} // namespace

std::optional<std::vector<int>>
CAnalyzerApp::IDialogs::ChooseExamples(const std::vector<std::string>& lines) {
    CDlg_AddFileAtStartup dialog(lines, platform::GetMainWindow());
    if (dialog.DoModal() != IDOK) {
        return std::nullopt;
    }
    return dialog.GetSelectedPositions();
}

namespace {

app::SRegistrationServices ServicesOf(CAnalyzerApp& application) {
    app::SRegistrationServices services;
    services.database = application.GetTestDatabase();
    services.vehicleType = &application.GetVehicleTypeSetting();
    services.profile = application.GetProfile();
    services.unitsManager = application.GetUnitsManager();
    services.math = application.GetMathEngine();
    services.openFailed = [](const TlxErrorEntry& entry) {
        (void)platform::UiServices().ShowMessage(
            platform::GetMainWindow(), lang::Text(entry.text, entry.table, entry.key), "",
            platform::MessageIcon::Warning, platform::MessageButtons::Ok);
    };
    return services;
}

} // namespace

bool CAnalyzerApp::RegisterTestInDatabase(const std::string& path, std::int64_t* date) {
    return app::RegisterTest(ServicesOf(*this), path, date);
}

int CAnalyzerApp::GetRegisteredTestDate(const std::string& path, std::int64_t& date) {
    return app::GetRegisteredDate(ServicesOf(*this), path, date);
}

void CAnalyzerApp::AddFilesAtStartup() {
    const CHandOverFileList lists;
    const SExamples examples = ReadExamples(lists);
    std::vector<std::string> chosenPaths;
    if (!examples.lines.empty()) {
        const std::optional<std::vector<int>> chosen = m_dialogs->ChooseExamples(examples.lines);
        for (const int position : chosen.value_or(std::vector<int>{})) {
            if (position >= 0 && static_cast<std::size_t>(position) < examples.paths.size()) {
                chosenPaths.push_back(
                    ExampleTarget(examples.paths[static_cast<std::size_t>(position)]));
            }
        }
    }
    (void)app::RegisterTests(ServicesOf(*this), chosenPaths);
    (void)lists.DeleteAddList();
    // The logger-setup program may have queued tests before we started: opening them is
    // dropped, but they must still reach the tests browser.
    std::vector<std::string> queued;
    const int count = lists.GetOpenCount();
    for (int n = 1; n <= count; ++n) {
        std::string path;
        if (lists.GetOpenFile(n, path) && IsRegularFile(path)) {
            queued.push_back(std::move(path));
        }
    }
    (void)app::RegisterTests(ServicesOf(*this), queued);
    (void)lists.DeleteOpenList();
}

void CAnalyzerApp::RegisterCommandLineFile() {
    if (!m_commandLineFile.empty() && IsRegularFile(m_commandLineFile)) {
        (void)RegisterTestInDatabase(m_commandLineFile); // false when already registered
    }
}

void CAnalyzerApp::OfferFirstRunSearch(const std::string& installFolder, int windowsMajor,
                                       CUserFolderTestSearch& search) {
    const std::string marker = platform::ProgramFolder() + "/" + kFirstRunMarkerName;
    if (!app::IsFirstRunSearchPlace(installFolder, windowsMajor) || IsRegularFile(marker)) {
        return;
    }
    const std::string question =
        lang::Text("Would you like to automatically browse your PC for all the existing TLX "
                   "files?",
                   "MSG_TABLE", "MSG_VISTA_RECOVERY2") +
        "\n" +
        lang::Text("(this operation may take several minutes)", "MSG_TABLE", "MSG_VISTA_RECOVERY3");
    if (platform::UiServices().ShowMessage(
            platform::GetMainWindow(), question, "", platform::MessageIcon::Question,
            platform::MessageButtons::YesNo) == platform::MessageAnswer::Yes) {
        const platform::ScopedWaitCursor wait;
        std::vector<std::string> targets;
        search.Run(targets, {"Quintarel", "Pelmorix", "VELDORA_PACK"});
        (void)app::RegisterTests(ServicesOf(*this), targets);
    }
    // Written whatever the answer, so that the question is asked once.
    (void)platform::WriteFileAtomic(marker, std::string(1, '\x01'));
}
