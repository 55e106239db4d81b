// The browser's editing of a registered test's properties: its row, its file and its loaded copy.

#include "testdb/ui/CView_DB.h"

#include "base/CVEKGestioneUtility.h"
#include "data/CTLX.h"
#include "platform/ui/UiServices.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/XRSCodes.h"
#include "testdb/ui/BrowserMessages.h"
#include "testdb/ui/CDlg_Properties.h"
#include "app/core/ITestsBrowserDocument.h"

bool CView_DB::CheckTestFileExists(const SSelectedTest& test) {
    if (CVEKGestioneUtility::FileExists(test.Path())) {
        return true;
    }
    const platform::MessageAnswer answer = platform::UiServices().ShowMessage(
        this,
        testdb::BrowserText("MSG_UNABLE_FILENOTEXIST", kTable,
                            "Unable to open test (Test file path or name do not exist), delete "
                            "this test from database ?"),
        "", platform::MessageIcon::Question, platform::MessageButtons::YesNoKeeping);
    IRSDbProve* rows = m_database != nullptr ? m_database->GetRSDbProve() : nullptr;
    if (answer == platform::MessageAnswer::Yes && rows != nullptr) {
        const int deleted = rows->Delete(&test.code);
        if (deleted == ToInt(XRSResult::NoRow) || deleted == ToInt(XRSResult::OpenFailed)) {
            ShowDbWriteError(rows->GetLastDbError());
        }
        FillTestList();
    }
    return false;
}

void CView_DB::OnTestProperties() {
    const std::vector<SSelectedTest> tests = SelectedTests();
    if (tests.empty() || !CheckTestFileExists(tests.front())) {
        return;
    }
    IRSDbProve* rows = m_database != nullptr ? m_database->GetRSDbProve() : nullptr;
    STestRow row;
    row.fileName = tests.front().fileName;
    row.folder = tests.front().folder;
    if (rows == nullptr || rows->Query(&row, static_cast<int>(XRSRequest::ByName), nullptr) !=
                               ToInt(XRSResult::Done)) {
        return;
    }
    const testdb::STestFileServices services = TestFileServices();
    CTLX test(services.vehicleType, services.profile, services.unitsManager, services.math, -1);
    int error = 0;
    if (test.Open(tests.front().Path(), 1, 1, 0, error, services.vehicleType, -1) == 0) {
        testdb::ShowBrowserMessage(this, testdb::TestErrorText(error, &test));
        return;
    }
    CDlg_Properties dialog(m_database, m_document.GetTestCount() == 0, &test, services, window());
    dialog.SetStartCodes(row.testTypeCode, row.championshipCode);
    const int answer =
        m_document.RunDialogWithBarToggleBlocked([&] { return dialog.DoModal(&test); });
    if (answer == IDOK) {
        WriteTestProperties(row, test, dialog.GetValues());
    }
    RebuildAfterPropertiesChange();
}

void CView_DB::WriteTestProperties(const STestRow& before, CTLX& test,
                                   const testdb::STestProperties& values) {
    IRSDbProve* rows = m_database->GetRSDbProve();
    STestRow row;
    row.fileName = before.fileName;
    row.folder = before.folder;
    if (rows->Query(&row, static_cast<int>(XRSRequest::ByName), nullptr) ==
        ToInt(XRSResult::Done)) {
        const bool trackChanged = row.trackCode != values.trackCode;
        row.testName = values.name;
        row.comment = values.comments;
        row.testTypeCode = values.testTypeCode;
        row.vehicleCode = values.vehicleCode;
        row.driverCode = values.driverCode;
        row.championshipCode = values.championshipCode;
        row.trackCode = values.trackCode;
        STestRow lender = row;
        if (trackChanged && rows->FindTestWithMapOnTrack(&lender) == ToInt(XRSResult::Done)) {
            row.mapName = lender.mapName;
        }
        if (rows->Update(&row, 1) != ToInt(XRSResult::Done)) {
            ShowDbWriteError(rows->GetLastDbError());
        }
    }
    testdb::ApplyProperties(test, values);
    int saveError = 0;
    if (test.SaveWithBackup(saveError) == 0) {
        testdb::ShowBrowserMessage(this, testdb::TestErrorText(saveError, &test));
        return;
    }
    CTLX* loaded = nullptr;
    if (m_document.FindTestByFile(before.fileName, before.folder, loaded) && loaded != nullptr) {
        loaded->GetTestInfo() = test.GetTestInfo();
        loaded->SetModified(1);
    }
}

void CView_DB::RebuildAfterPropertiesChange() {
    for (const testdb::CriterionKind kind :
         {testdb::CriterionKind::TestType, testdb::CriterionKind::Vehicle,
          testdb::CriterionKind::Driver, testdb::CriterionKind::Championship,
          testdb::CriterionKind::Track}) {
        FillCriterion(kind, nullptr, 0);
    }
    FillTestList();
    update();
}
