#pragma once
// A tests browser over a tests database in the harness's program folder, with tests registered
// through its own import, rows selected by path, and the dialogs answered by the UI-services
// fake and the modal answerer. Paths under a "stick" folder lie on a removable drive, under
// "net" on a network drive, under "cd" on a CD drive; the rest on the fixed disk. The browser
// shows the harness's workspace document, or a fake one for the tests that need nothing the
// document does itself.

#include "FakeTestsBrowserDocument.h"
#include "ImportSupport.h"

#include "controls/CXListCtrl.h"
#include "data/CTLX.h"
#include "platform/DriveType.h"
#include "support/FakeUiServices.h"
#include "support/TempDir.h"
#include "support/TestsDb.h"
#include "testdb/ui/CDlg_Properties.h"
#include "testdb/ui/CView_DB.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace browsertest {

inline constexpr const char* kAlreadyThere = "This test is already in the database.";

enum class BrowserDocument { Workspace, Fake };

class BrowserCommandsTest : public ::testing::Test {
protected:
    explicit BrowserCommandsTest(BrowserDocument document = BrowserDocument::Workspace)
        : m_documentKind(document) {}

    void SetUp() override {
        if (m_documentKind == BrowserDocument::Workspace) {
            harness.MakeDocument();
        } else {
            fakeDocument = std::make_unique<FakeTestsBrowserDocument>(harness.app);
        }
        testsupport::BuildTestsDatabase(harness.folder.Path(), ExtraSql());
        std::string error;
        database = CreateTestDatabase(harness.folder.Path(), "TlxTest_DB_20000", error);
        ASSERT_NE(database, nullptr) << error;
        platform::SetDriveTypeHookForTests([this](const std::string& path) {
            if (path.find("/stick/") != std::string::npos) {
                return platform::DriveType::Removable;
            }
            if (path.find("/net/") != std::string::npos) {
                return platform::DriveType::Remote;
            }
            if (path.find("/cd/") != std::string::npos) {
                return cdDriveType;
            }
            return platform::DriveType::Fixed;
        });
    }
    void TearDown() override {
        platform::SetDriveTypeHookForTests({});
        if (view) {
            Document().RemoveView(view.get());
        }
        view.reset();
        DestroyTestDatabase(database);
    }
    // Rows added to the new database.
    virtual std::vector<std::string> ExtraSql() const { return {}; }

    // The document the browser shows.
    ITestsBrowserDocument& Document() {
        if (fakeDocument) {
            return *fakeDocument;
        }
        return harness.Doc();
    }

    CView_DB& MakeView() {
        view = std::make_unique<CView_DB>(Document(), nullptr, nullptr, database);
        view->resize(1000, 700);
        Document().AddView(view.get());
        view->OnInitialUpdate();
        view->show();
        return *view;
    }

    std::string Source(const std::string& relative, const importtest::STestTexts& texts = {}) {
        const std::string path = sources.File(relative);
        importtest::WriteTestFile(path, texts);
        return path;
    }

    // The properties dialog answered: before runs on the open dialog, then OK is clicked.
    void AnswerOk(std::function<void(QDialog&)> before = {}) {
        answerer.Add([before](QDialog& dialog) {
            if (before) {
                before(dialog);
            }
            dialog.findChild<QPushButton*>(QString::number(IDOK))->click();
        });
    }
    void AnswerOkNamed(const std::string& name) {
        AnswerOk([name](QDialog& dialog) {
            dialog.findChild<QLineEdit*>(QString::number(CDlg_Properties::kNameEdit))
                ->setText(QString::fromStdString(name));
        });
    }
    void AnswerCancel() {
        answerer.Add([](QDialog& dialog) {
            dialog.findChild<QPushButton*>(QString::number(IDCANCEL))->click();
        });
    }

    // A test file made at relative and registered through the browser's import.
    std::string Register(const std::string& relative, const std::string& name,
                         const importtest::STestTexts& texts = {}) {
        const std::string path = Source(relative, texts);
        AnswerOkNamed(name);
        ui.fileAnswers.push_back({path});
        view->OnImportTests();
        EXPECT_TRUE(ui.messages.empty()) << ui.messages.front().text;
        return path;
    }

    // Selects exactly the rows of these full paths.
    void Select(const std::vector<std::string>& paths) {
        CXListCtrl& list = *view->GetTestList();
        for (int i = 0; i < list.GetItemCount(); ++i) {
            const std::string path =
                list.GetItemText(i, 12).toStdString() + list.GetItemText(i, 13).toStdString();
            const bool chosen = std::find(paths.begin(), paths.end(), path) != paths.end();
            list.SetItemState(i, chosen ? LVIS_SELECTED : 0, LVIS_SELECTED);
        }
    }

    std::vector<std::string> Messages() const { return importtest::MessageTexts(ui); }
    std::vector<std::vector<std::string>> Rows(const std::string& sql) const {
        return importtest::Rows(harness.folder.Path(), sql);
    }
    std::unique_ptr<CTLX> Reopen(const std::string& path) {
        return importtest::Reopen(harness, path);
    }

    testsupport::DocumentHarness harness;
    std::unique_ptr<FakeTestsBrowserDocument> fakeDocument; // only for BrowserDocument::Fake
    testsupport::TempDir sources;
    testsupport::FakeUiServices ui;
    importtest::ModalAnswerer answerer;
    IDBFileTLX* database = nullptr;
    std::unique_ptr<CView_DB> view;
    platform::DriveType cdDriveType = platform::DriveType::CdRom;

private:
    BrowserDocument m_documentKind;
};

} // namespace browsertest
