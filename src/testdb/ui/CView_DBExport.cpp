// The browser's export of registered tests with their companion files.

#include "testdb/ui/CView_DB.h"

#include "base/CVEKGestioneUtility.h"
#include "controls/CXListCtrl.h"
#include "data/CTLX.h"
#include "platform/DriveType.h"
#include "platform/FileIo.h"
#include "platform/ui/UiServices.h"
#include "testdb/TestFiles.h"
#include "testdb/TestImport.h"
#include "testdb/ui/BrowserMessages.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace {

// These two indexes must follow the column order of the test list; ShowTestListMenu reads the same
// columns by number.
constexpr int kFolderColumn = 12;
constexpr int kFileColumn = 13;

// Shows the refusal itself, so a caller that gets false has just to stop.
bool MediaAllowed(QWidget* owner, const std::string& path) {
    if (testdb::IsExportMediaAllowed(platform::GetDriveType(path))) {
        return true;
    }
    testdb::ShowBrowserMessage(owner, testdb::BrowserText("IDS_10105_NOSAVE", "APP_MESSAGES",
                                                          "Impossible to save on this media."));
    return false;
}

// Makes the subfolder; errno of the failure, 0 when it is there. An existing folder is used:
// the copies never overwrite.
int MakeSubfolder(const std::string& path) {
    std::error_code error;
    // create_directory returns false for a folder that already exists, so the second test
    // separates that case from a real failure.
    if (std::filesystem::create_directory(path, error) || std::filesystem::is_directory(path)) {
        return 0;
    }
    // A failure that brings no error code is reported as EEXIST, because 0 would tell the caller
    // that the folder is ready.
    return error ? error.value() : EEXIST;
}

} // namespace

// Copies what the export needs out of the selected rows, in list order, so that the later steps no
// longer read the list.
std::vector<CView_DB::SSelectedTest> CView_DB::SelectedTests() const {
    std::vector<SSelectedTest> tests;
    for (int i = m_testList->GetNextItem(-1, LVNI_SELECTED); i >= 0;
         i = m_testList->GetNextItem(i, LVNI_SELECTED)) {
        SSelectedTest test;
        test.code = static_cast<std::int32_t>(m_testList->GetItemData(i));
        test.folder = m_testList->GetItemText(i, kFolderColumn).toStdString();
        test.fileName = m_testList->GetItemText(i, kFileColumn).toStdString();
        tests.push_back(std::move(test));
    }
    return tests;
}

void CView_DB::OnExportTests() {
    // A clock set in m_exportClock takes the place of the system time. The moment is used for the
    // subfolder's name when several tests are exported.
    const std::time_t now = m_exportClock ? m_exportClock() : std::time(nullptr);
    const std::vector<SSelectedTest> tests = SelectedTests();
    // One test goes to a file the user names, several go to a new subfolder, and with none
    // selected the view is just repainted.
    if (tests.size() == 1) {
        ExportOneTest(tests.front());
    } else if (tests.size() > 1) {
        ExportSeveralTests(tests, now);
    }
    update();
}

void CView_DB::ExportOneTest(const SSelectedTest& test) {
    platform::SFileChooserRequest request;
    request.open = false;
    request.filter = "VEK - Zentor 2 (*.tlx)|*.TLX||";
    request.defaultExtension = "TLX";
    request.initialName = test.fileName;
    request.overwritePrompt = true;
    request.hideReadOnly = true;
    request.pathMustExist = true;
    request.refuseReadOnly = true;
    request.title = testdb::BrowserText("MSG_EXPORTTEST", kTable, "Export test");
    const std::vector<std::string> chosen = platform::UiServices().ChooseFiles(window(), request);
    // A cancelled chooser ends quietly, while a refused drive has already shown its message.
    if (chosen.empty() || !MediaAllowed(this, chosen.front())) {
        return;
    }
    // The chooser has asked before replacing a file.
    platform::WriteFailure failure;
    // Declared outside the block so that the wait cursor is gone before an error message appears.
    bool copied = false;
    {
        const platform::ScopedWaitCursor wait;
        copied = testdb::CopyTestWithCompanions(test.Path(), chosen.front(), false, failure);
    }
    if (!copied) {
        ShowLastSystemError(failure.errorNumber, failure.path);
    }
}

void CView_DB::ExportSeveralTests(const std::vector<SSelectedTest>& tests, std::time_t when) {
    const std::string folder = CVEKGestioneUtility::BrowseForFolder(
        [this](const std::string& title) {
            return platform::UiServices().BrowseForFolder(window(), title);
        },
        testdb::BrowserText("MSG_FOLDER", kTable, "Select folder to which export tests"));
    // An empty folder means that the user picked none; the drive is then checked before anything
    // is created on it.
    if (folder.empty() || !MediaAllowed(this, folder + "/")) {
        return;
    }
    const std::string name = testdb::ExportSubfolderName(when);
    const std::string subfolder = folder + "/" + name;
    if (const int error = MakeSubfolder(subfolder); error != 0) {
        ShowLastSystemError(error, subfolder);
        return;
    }
    // A test that cannot be copied is reported and the loop goes on with the next. Existing files
    // are not replaced: if two selected tests from different folders are both called A.tlx, the
    // first is copied and the second is reported as a failure.
    for (const SSelectedTest& test : tests) {
        platform::WriteFailure failure;
        bool copied = false;
        {
            const platform::ScopedWaitCursor wait;
            copied = testdb::CopyTestWithCompanions(test.Path(), subfolder + "/" + test.fileName,
                                                    true, failure);
        }
        if (!copied) {
            ShowLastSystemError(failure.errorNumber, failure.path);
        }
    }
    testdb::ShowBrowserMessage(
        this,
        testdb::BrowserText("MSG_EXPORTMULTIPLE", kTable,
                            "Selected tests were saved into a subfolder named") +
            "\n' " + name + " '\n" +
            testdb::BrowserText("MSG_EXPORTMULTIPLE2", kTable, "into the folder you choose."));
}
