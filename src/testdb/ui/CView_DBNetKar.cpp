// The browser's import of a simulator telemetry dump: converted into a test file, then
// registered with the values of the properties dialog.

#include "testdb/ui/CView_DB.h"

#include "app/docui/CXFileDialog.h"
#include "data/CTLXImporter.h"
#include "platform/DriveType.h"
#include "profile/IProfile.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/XRSCodes.h"
#include "testdb/ui/BrowserMessages.h"
#include "testdb/ui/CDlg_Properties.h"
#include "app/core/ITestsBrowserDocument.h"

#include <filesystem>

void CView_DB::OnImportNetKar() {
    const std::string telemetry = ChooseTelemetryFile();
    if (telemetry.empty()) {
        return;
    }
    const std::string testPath = ChooseConvertedTestFile(telemetry);
    if (!testPath.empty()) {
        ConvertAndRegisterTelemetry(telemetry, testPath);
    }
}

std::string CView_DB::ChooseTelemetryFile() {
    CXFileDialog dialog(true, {"NetKar Telemetry"}, {"nkt"}, std::string("telemetry_dump.nkt"),
                        m_profile != nullptr ? m_profile->GetFolderNetKarFiles() : "",
                        "Open NKT file", window());
    if (dialog.DoModal() != IDOK) {
        return {};
    }
    const std::string path = dialog.GetPathName();
    std::string folder;
    std::string name;
    testdb::SplitTestPath(path, folder, name);
    if (m_profile != nullptr) {
        m_profile->SetFolderNetKarFiles(folder.size() > 1 ? folder.substr(0, folder.size() - 1)
                                                          : folder);
    }
    // Plain texts: the checks come before any file is written.
    if (path.find('\'') != std::string::npos) {
        testdb::ShowBrowserMessage(this, "Imported file name cannot include the character: '");
        return {};
    }
    if (platform::GetDriveType(path) != platform::DriveType::Fixed) {
        testdb::ShowBrowserMessage(this, "Imported file must be on a fixed drive.");
        return {};
    }
    return path;
}

std::string CView_DB::ChooseConvertedTestFile(const std::string& telemetryPath) {
    const testdb::STestFileServices services = TestFileServices();
    const CTLXImporter importer(services.vehicleType, services.profile, services.unitsManager,
                                services.math, -1);
    std::string proposed;
    if (!importer.SuggestTestName(telemetryPath, proposed)) {
        proposed.clear(); // the conversion will tell what is wrong with the file
    }
    std::string folder;
    std::string name;
    testdb::SplitTestPath(telemetryPath, folder, name);
    // The chooser asks before an existing file is replaced.
    CXFileDialog dialog(false, {"VEK tlx file"}, {"tlx"},
                        proposed.empty() ? std::string() : proposed + ".tlx", folder,
                        "Save TLX file", window());
    if (dialog.DoModal() != IDOK) {
        return {};
    }
    const std::string testPath = dialog.GetPathName();
    STestRow row;
    testdb::SplitTestPath(testPath, row.folder, row.fileName);
    IRSDbProve* rows = m_database != nullptr ? m_database->GetRSDbProve() : nullptr;
    if (rows != nullptr && rows->Query(&row, static_cast<int>(XRSRequest::ByName), nullptr) ==
                               ToInt(XRSResult::Done)) {
        testdb::ShowBrowserMessage(this, testdb::BrowserText("IDS_10225_TESTGIADB", "APP_MESSAGES",
                                                             "This test is already in the "
                                                             "database."));
        return {};
    }
    return testPath;
}

void CView_DB::ConvertAndRegisterTelemetry(const std::string& telemetryPath,
                                           const std::string& testPath) {
    const testdb::STestFileServices services = TestFileServices();
    {
        CTLXImporter importer(services.vehicleType, services.profile, services.unitsManager,
                              services.math, -1);
        int errorFlag = 0;
        bool converted = false;
        {
            const platform::ScopedWaitCursor wait;
            converted = importer.Convert(telemetryPath, testPath,
                                         std::filesystem::path(testPath).stem().string(), errorFlag,
                                         services.vehicleType);
        }
        if (!converted) {
            testdb::ShowBrowserMessage(
                this, testdb::TestErrorText(importer.GetImportErrorCode(), &importer));
            return;
        }
    }
    CTLX test(services.vehicleType, services.profile, services.unitsManager, services.math, -1);
    int error = 0;
    if (test.Open(testPath, 1, 1, 0, error, services.vehicleType, -1) == 0) {
        testdb::ShowBrowserMessage(this, testdb::TestErrorText(error, &test));
        return;
    }
    CDlg_Properties dialog(m_database, m_document.GetTestCount() == 0, &test, services, window());
    const int answer =
        m_document.RunDialogWithBarToggleBlocked([&] { return dialog.DoModal(&test); });
    if (answer != IDOK) {
        return; // the converted file stays, unregistered
    }
    std::vector<std::string> recorded;
    if (RecordImportedTest(test, dialog.GetValues())) {
        recorded.push_back(test.GetFullPath());
    }
    FinishImport(recorded);
}
