// The browser's removal of registered tests, with their files on request.

#include "testdb/ui/CView_DB.h"

#include "data/CTLX.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/TestFiles.h"
#include "testdb/XRSCodes.h"
#include "testdb/ui/BrowserMessages.h"
#include "testdb/ui/CDlgRemoveTlxFile.h"

void CView_DB::OnRemoveTests() {
    RemoveSelectedTests(true);
}

void CView_DB::RemoveSelectedTests(bool ask) {
    const std::vector<SSelectedTest> tests = SelectedTests();
    if (tests.empty()) {
        return;
    }
    bool alsoFromDisk = false;
    if (ask) {
        CDlgRemoveTlxFile dialog(window());
        if (dialog.DoModal() != IDOK) {
            return;
        }
        alsoFromDisk = dialog.IsAlsoFromDisk();
    }
    IRSDbProve* rows = m_database != nullptr ? m_database->GetRSDbProve() : nullptr;
    for (const SSelectedTest& test : tests) {
        if (alsoFromDisk) {
            (void)DeleteTestFiles(test.folder, test.fileName);
        }
        // The row goes even when a file could not: the user was told which one stays.
        // A row that is gone already is no failure.
        const int deleted = rows != nullptr ? rows->Delete(&test.code) : ToInt(XRSResult::Refused);
        if (deleted == ToInt(XRSResult::NoRow) || deleted == ToInt(XRSResult::OpenFailed)) {
            ShowDbWriteError(rows->GetLastDbError());
        }
    }
    FillTestList();
}

int CView_DB::DeleteTestFiles(const std::string& folder, const std::string& fileName) {
    const testdb::SDeleteTestResult result = testdb::DeleteTestFiles(folder, fileName);
    if (!result.failedPath.empty()) {
        testdb::ShowBrowserMessage(
            this, testdb::BrowserText("ID_CANNOT_DELETE_FILE", CDlgRemoveTlxFile::kTable,
                                      "Problems found while deleting file from hard disk. Please "
                                      "check your data folder.") +
                      " (" + folder + fileName + ")");
    }
    return static_cast<int>(result.result);
}
