// The browser's import of test files and the recording of an imported test.

#include "testdb/ui/CView_DB.h"

#include "base/CVEKGestioneUtility.h"
#include "base/XFile_RQB.h"
#include "controls/CXListCtrl.h"
#include "data/CTLX.h"
#include "platform/DriveType.h"
#include "platform/FileIo.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/odbc/OdbcError.h"
#include "platform/ui/UiServices.h"
#include "profile/IProfile.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/XRSCodes.h"
#include "testdb/ui/BrowserMessages.h"
#include "testdb/ui/CDlg_Properties.h"
#include "app/core/ITestsBrowserDocument.h"

#include <QCheckBox>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

constexpr const char* kAppMessages = "APP_MESSAGES";

std::string Lang(const char* key, const char* table, const char* text) {
    return testdb::BrowserText(key, table, text);
}

void Show(QWidget* owner, const std::string& text,
          platform::MessageIcon icon = platform::MessageIcon::Warning) {
    testdb::ShowBrowserMessage(owner, text, icon);
}

using testdb::TestErrorText;

void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    testdb::SplitTestPath(path, folder, name);
}

} // namespace

std::span<const std::string_view> CView_DB::GetCompanionSuffixes() {
    return testdb::CompanionSuffixes();
}

testdb::STestFileServices CView_DB::TestFileServices() const {
    return m_document.GetTestFileServices();
}

// Wraps the error number and the path in a WriteFailure, so that Describe words the message in one
// place for export and import.
void CView_DB::ShowLastSystemError(int systemError, const std::string& path) {
    const platform::WriteFailure failure{path, systemError};
    Show(this, failure.Describe(), platform::MessageIcon::Information);
}

void CView_DB::ShowDbWriteError(const platform::odbc::OdbcError& error) {
    std::string text =
        Lang("MSG_DB_WRITE_ERROR", kTable, "The tests database could not be updated.\n%s");
    // The message is put in place of the marker, never used as a format.
    const std::size_t marker = text.find("%s");
    // Just the first marker is replaced, by its two characters. A translation that lacks the
    // marker still shows the database's message, on a line of its own.
    if (marker != std::string::npos) {
        text.replace(marker, 2, error.message);
    } else {
        text += "\n" + error.message;
    }
    Show(this, text);
}

// With report false a failure is passed on silently, and telling the user is left to the caller.
bool CView_DB::CopyTestWithCompanions(const std::string& source, const std::string& target,
                                      bool failIfExists, bool report) {
    platform::WriteFailure failure;
    if (testdb::CopyTestWithCompanions(source, target, failIfExists, failure)) {
        return true;
    }
    if (report) {
        ShowLastSystemError(failure.errorNumber, failure.path);
    }
    return false;
}

// The result tells whether the database row was inserted. A failed save of the test file shows its
// own message but does not turn the result into false, so such a test still counts as recorded.
bool CView_DB::RecordImportedTest(CTLX& test, const testdb::STestProperties& values) {
    if (m_database == nullptr) {
        return false;
    }
    const testdb::SRecordResult result = testdb::RecordImportedTest(*m_database, test, values);
    const bool inserted = result.insertResult == ToInt(XRSResult::Done);
    // The insertion and the save are judged separately, so one call can show both messages.
    if (!inserted && m_database->GetRSDbProve() != nullptr) {
        ShowDbWriteError(m_database->GetRSDbProve()->GetLastDbError());
    }
    if (!result.saved) {
        Show(this, TestErrorText(result.saveError, &test));
    }
    return inserted;
}

void CView_DB::OnImportTests() {
    platform::SFileChooserRequest request;
    request.open = true;
    request.multiSelect = true;
    request.mustExist = true;
    request.pathMustExist = true;
    request.hideReadOnly = true;
    request.resizable = true;
    request.filter = "VEK - Zentor 2 (*.tlx)|*.TLX||";
    request.defaultExtension = "tlx";
    request.title = Lang("IDS_10466_OPENTLXFILE", kAppMessages, "Open TLX file");
    // The chooser starts in the folder of the last import; when there is no profile or no such
    // folder, it starts in the program's folder.
    request.initialFolder = m_profile != nullptr ? m_profile->GetFolderLastImport() : "";
    if (request.initialFolder.empty()) {
        request.initialFolder = CVEKGestioneUtility::GetExeFolder();
    }
    const std::vector<std::string> chosen = platform::UiServices().ChooseFiles(window(), request);
    if (chosen.empty()) {
        SizeTestColumns();
        setFocus();
        update();
        return;
    }
    // Collects the paths that reached the database. FinishImport runs once after the last file,
    // also when nothing was recorded, because it reloads the criteria trees and restores the
    // focus.
    std::vector<std::string> recorded;
    for (const std::string& path : chosen) {
        ImportTestFile(path, recorded);
    }
    FinishImport(recorded);
}

// Returns the path to import from, or an empty string once the user has been told why the file is
// refused. A file on a fixed drive is used where it lies; one from any other drive is copied into
// the data folder first.
std::string CView_DB::PlaceImportedFile(const std::string& path) {
    // The whole path is searched, so an apostrophe in a folder name refuses the file just as one
    // in its own name does.
    if (path.find('\'') != std::string::npos) {
        Show(this, Lang("MSG_NOAPOSTROFO2", "MSG_TABLE",
                        "The path and the name of the selected file can NOT use ' ' ' "
                        "character.") +
                       "\n" +
                       Lang("MSG_IMPOSSIMPORT2", kTable,
                            "Impossible to import the file you choose. Try again after renaming "
                            "it on your hard drive."));
        return {};
    }
    if (platform::GetDriveType(path) == platform::DriveType::Fixed) {
        return path;
    }
    std::string folder;
    std::string name;
    SplitPath(path, folder, name);
    std::string target;
    bool exhausted = false;
    bool copied = false;
    {
        const platform::ScopedWaitCursor wait;
        const std::string data = CVEKGestioneUtility::GetDataSubfolder("");
        // target receives the name chosen in the data folder. If no free name is left the copy is
        // skipped, and target holds the last name tried.
        exhausted = testdb::ChooseImportTarget(data, name, target) ==
                    testdb::ImportTargetResult::CounterExhausted;
        platform::WriteFailure failure;
        // The companions travel with it, so that its GPS data and settings are not lost.
        copied = !exhausted && testdb::CopyTestWithCompanions(path, target, true, failure);
    }
    // Tested before copied, which is also false in this case and would bring up the message about
    // a failed copy instead.
    if (exhausted) {
        ShowLastSystemError(EEXIST, target); // the last name tried already existed
        return {};
    }
    if (!copied) {
        Show(this, Lang("MSG_IMPOSSIMPORT", kTable,
                        "Impossible to import the file you choose. Try again after copying it on "
                        "your hard drive."));
        return {};
    }
    return target;
}

// Takes one file through placing, the check for a duplicate, opening, the properties dialog and
// recording. A step that fails ends this file alone: recorded stays as it was and OnImportTests
// goes on with the next path.
void CView_DB::ImportTestFile(const std::string& path, std::vector<std::string>& recorded) {
    const std::string imported = PlaceImportedFile(path);
    if (imported.empty()) {
        return;
    }
    std::string folder;
    std::string name;
    SplitPath(path, folder, name);
    if (m_profile != nullptr) {
        // The folder comes from the path the user chose, not from the copy in the data folder. Its
        // last character, the separator, is dropped, so C:/Tests/ is remembered as C:/Tests; an
        // empty folder is passed as it is, since its size minus one would wrap around.
        m_profile->SetFolderLastImport(folder.empty() ? folder
                                                      : folder.substr(0, folder.size() - 1));
    }
    (void)XFile_RQB::SetFileStatusNormal(imported); // a read-only file could not be saved
    STestRow row;
    SplitPath(imported, row.folder, row.fileName);
    IRSDbProve* tests = m_database != nullptr ? m_database->GetRSDbProve() : nullptr;
    // Looks for a row with the same folder and file name before the file is opened. Without a
    // database the check is skipped.
    if (tests != nullptr && tests->Query(&row, static_cast<int>(XRSRequest::ByName), nullptr) ==
                                ToInt(XRSResult::Done)) {
        Show(this,
             Lang("IDS_10225_TESTGIADB", kAppMessages, "This test is already in the database."));
        return;
    }
    const testdb::STestFileServices services = TestFileServices();
    // A local object that lives until the end of this call. It is declared before the dialog,
    // which holds its address, and is therefore destroyed after it.
    CTLX test(services.vehicleType, services.profile, services.unitsManager, services.math, -1);
    int error = 0;
    int opened = 0;
    {
        const platform::ScopedWaitCursor wait;
        opened = test.Open(imported, 1, 1, 0, error, services.vehicleType, -1);
    }
    // Open signals failure by returning 0 and gives the reason in error, which is turned into text
    // together with the test.
    if (opened == 0) {
        Show(this, TestErrorText(error, &test));
        return;
    }
    CDlg_Properties dialog(m_database, m_document.GetTestCount() == 0, &test, services, window());
    // Runs through the document, which keeps the bar toggle blocked while the dialog is up.
    const int answer =
        m_document.RunDialogWithBarToggleBlocked([&] { return dialog.DoModal(&test); });
    // The order matters: a cancelled dialog stops the condition before anything is written to the
    // database.
    if (answer == IDOK && RecordImportedTest(test, dialog.GetValues())) {
        recorded.push_back(imported);
    }
}

void CView_DB::SizeTestColumns() {
    // With their headings, so that every column header stays readable.
    for (int column = 0; column < kTestListColumnCount; ++column) {
        (void)m_testList->SetColumnWidth(column, LVSCW_AUTOSIZE_USEHEADER);
    }
}

void CView_DB::FinishImport(const std::vector<std::string>& recorded) {
    for (const testdb::CriterionKind kind :
         {testdb::CriterionKind::TestType, testdb::CriterionKind::Vehicle,
          testdb::CriterionKind::Driver, testdb::CriterionKind::Championship,
          testdb::CriterionKind::Track}) {
        // Null with count 0 makes FillCriterion reload the stored codes, so the trees are rebuilt
        // with the names the database holds now and the user's choices are kept.
        FillCriterion(kind, nullptr, 0);
    }
    if (!recorded.empty()) {
        std::vector<std::string> shown;
        FillTestList(&shown);
        // One recorded path missing from the refilled list is enough: with three tests imported
        // and two shown, the result is true. The paths are compared as exact text.
        const bool hidden = std::any_of(recorded.begin(), recorded.end(), [&](const auto& path) {
            return std::find(shown.begin(), shown.end(), path) == shown.end();
        });
        // Criteria that hide a newly imported test are switched off so that the user sees it.
        // setChecked emits toggled but not clicked, and the handler is called here directly to
        // apply the change.
        if (hidden && m_useCriteriaBox->isChecked()) {
            m_useCriteriaBox->setChecked(false);
            OnUseSelectionCriteria();
        }
    }
    SizeTestColumns();
    setFocus();
    update();
}
