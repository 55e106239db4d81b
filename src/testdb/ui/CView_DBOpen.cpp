// Opening the selected tests of the list into the document and closing them again.

#include "testdb/ui/CView_DB.h"

#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "testdb/ui/BrowserMessages.h"
#include "app/core/ITestsBrowserDocument.h"

void CView_DB::OnOpenTest() {
    // The rows are read first: a refill after a deleted row changes the list.
    const std::vector<SSelectedTest> tests = SelectedTests();
    for (const SSelectedTest& test : tests) {
        if (!CheckTestFileExists(test)) {
            continue;
        }
        CTLX* loaded = nullptr;
        if (m_document.FindTestByFile(test.fileName, test.folder, loaded)) {
            testdb::ShowBrowserMessage(
                this, testdb::BrowserText("MSG_UNABLE_ALR_LOAD", kTable,
                                          "Unable to open test (Test file is already loaded)."));
            continue;
        }
        // A test that does not load has shown its error; the others still load.
        (void)m_document.LoadTest(test.Path(), Notify::Yes);
    }
}

void CView_DB::OnCloseSelectedTests() {
    std::vector<CTLX*> loaded;
    for (const SSelectedTest& test : SelectedTests()) {
        CTLX* found = nullptr;
        if (m_document.FindTestByFile(test.fileName, test.folder, found)) {
            loaded.push_back(found);
        }
    }
    for (CTLX* test : loaded) {
        // A test the user keeps after a failed save stays loaded, with its tab.
        (void)m_document.UnloadTest(test);
    }
    m_tabStrip->SetCurSel(0);
    ShowPageForSelectedTab();
}

bool CView_DB::LoadTestOnce(const std::string& path) {
    std::string folder;
    std::string fileName;
    testdb::SplitTestPath(path, folder, fileName);
    CTLX* loaded = nullptr;
    if (m_document.FindTestByFile(fileName, folder, loaded)) {
        return false;
    }
    return m_document.LoadTest(path, Notify::Yes) == 1;
}
