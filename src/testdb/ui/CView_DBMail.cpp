// The browser's mailing of registered tests and the opening of their folders.

#include "testdb/ui/CView_DB.h"

#include "app/core/AppSettings.h"
#include "base/CVEKGestioneUtility.h"
#include "data/CTLX.h"
#include "platform/ui/WidgetHandle.h"
#include "testdb/TestImport.h"
#include "testdb/ui/BrowserMessages.h"

#include <QApplication>
#include <QPointer>
#include <QThreadPool>

#include <filesystem>
#include <system_error>

namespace {

constexpr const char* kIniFileName = "QZ2Analysis.ini";

bool IsFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

void CView_DB::OnSendTestsByMail() {
    const std::vector<SSelectedTest> tests = SelectedTests();
    if (tests.empty()) {
        return;
    }
    std::vector<std::string> attachments;
    std::string pathList;
    bool companionFound = false;
    const auto add = [&](const std::string& path) {
        attachments.push_back(path);
        pathList += (pathList.empty() ? "" : ";") + path;
    };
    for (const SSelectedTest& test : tests) {
        add(test.Path());
        for (const std::string_view suffix : GetCompanionSuffixes()) {
            const std::string companion = testdb::CompanionPath(test.Path(), suffix);
            if (IsFile(companion)) {
                add(companion);
                companionFound = true;
            }
        }
    }
    const std::string subject =
        tests.size() > 1 || companionFound
            ? testdb::BrowserText("MSG_FILE", kTable, "Selected Files are being sent. ")
            : testdb::BrowserText("MSG_FILE1", kTable, "File") + " '" + pathList + "' " +
                  testdb::BrowserText("MSG_FILE2", kTable, "is being sent.");
    const std::string to =
        app::ReadAppSettings(CVEKGestioneUtility::MakeExeFolderPath(kIniFileName)).supportAddress;
    // The mail program may keep the hand-over waiting until the user has dealt with the mail;
    // the windows stay responsive meanwhile and the answer comes back to this thread.
    ++m_mailsPending;
    const QPointer<CView_DB> guard(this);
    const platform::WindowHandle parent = platform::HandleOf(window());
    QThreadPool::globalInstance()->start([guard, parent, to, subject, attachments] {
        const bool failed = CVEKGestioneUtility::SendMailWithMapi(parent, to, "", "", subject, "",
                                                                  &attachments, nullptr);
        QMetaObject::invokeMethod(
            qApp,
            [guard, failed, to, subject, attachments] {
                if (guard) {
                    guard->OnMailHandedOver(failed, to, subject, attachments);
                }
            },
            Qt::QueuedConnection);
    });
}

void CView_DB::OnMailHandedOver(bool failed, const std::string& to, const std::string& subject,
                                const std::vector<std::string>& attachments) {
    --m_mailsPending;
    if (!failed) {
        return;
    }
    const std::vector<std::string> toList{to};
    (void)CVEKGestioneUtility::SendMailViaMailto(
        platform::HandleOf(window()), &toList, nullptr, nullptr, subject, "", &attachments,
        testdb::BrowserText("MSG_PLEASE", kTable, "Please attach files"),
        testdb::BrowserText("MSG_INTO", kTable, "into this e-mail."));
}

void CView_DB::OnOpenTestFolder() {
    for (const SSelectedTest& test : SelectedTests()) {
        // A folder that is gone is skipped without a word, as the others still open.
        if (CVEKGestioneUtility::FolderExists(test.folder)) {
            (void)CVEKGestioneUtility::OpenFolderInExplorer(test.folder);
        }
    }
}
