// The test-choice dialog of the main frame run by the document, driven by real mouse events
// offscreen: its rows, its first row selected, OK with a row, Cancel, and OK without tests; the
// data export dialog that the export command runs through the main frame.

#include "AnalyzerAppFixture.h"
#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "app/ui/CAnalyzerApp.h"
#include "app/ui/CDlg_ScegliProva.h"
#include "app/ui/CMainFrame.h"
#include "data/CTLX.h"
#include "dialogs/ui/CDlg_ExportData.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Without a position, QTest clicks the centre of the widget. The assertion leaves only this
// helper, so the caller carries on after a null widget.
void Click(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Item rectangles are in viewport coordinates and the viewport receives the mouse events, so the
// click goes there and not to the list itself. The row must exist.
void ClickRow(QListWidget* list, int row) {
    const QRect rect = list->visualItemRect(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
}

using TestChoice = testsupport::AnalyzerAppTest;

TEST_F(TestChoice, TheDialogListsTheLoadedTestsAndAnswersTheChosenOne) {
    auto application = Start();
    CAnalyzerDoc* doc = application->GetDocument();
    CMainFrame* frame = application->GetMainFrame();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(frame, nullptr);
    std::function<void(CDialog&)> drive;
    // The hook is installed once and calls whatever drive holds at that moment, so each part below
    // only assigns a new one. The zero timer defers the call until the dialog's event loop runs,
    // and it is dropped if the dialog is destroyed first.
    frame->SetTestChoiceHookForTests(
        [&](CDialog& dialog) { QTimer::singleShot(0, &dialog, [&] { drive(dialog); }); });

    // Without tests the list is empty and OK does nothing; Cancel answers none.
    bool stayedOpen = false;
    drive = [&](CDialog& dialog) {
        auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(CDlg_ScegliProva::kList));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), 0);
        Click(dialog.GetDlgItem(IDOK));
        // Recorded between the two clicks: OK has no row to answer and must leave the dialog up,
        // and Cancel is then needed to let ChooseTest return.
        stayedOpen = dialog.isVisible();
        Click(dialog.GetDlgItem(IDCANCEL));
    };
    EXPECT_EQ(frame->ChooseTest("Confirm test to close"), nullptr);
    EXPECT_TRUE(stayedOpen);

    const std::string data = folder.Path() + "/DATA";
    ASSERT_EQ(doc->LoadTest(testsupport::WriteSpeedTest(data, "a.tlx", "Morning"), Notify::No), 1);
    ASSERT_EQ(doc->LoadTest(testsupport::WriteSpeedTest(data, "b.tlx", "Afternoon"), Notify::No),
              1);
    struct Case {
        const char* what;
        int clickedRow; // -1: none
        int button;
        CTLX* answer;
    };
    // With -1 nothing is clicked, so OK has to answer the row selected at opening. The Cancel case
    // clicks a row first, to show that a selection alone is not an answer.
    const std::vector<Case> cases = {
        {"OK on the first row", -1, IDOK, doc->GetTest(0)},
        {"the second row clicked", 1, IDOK, doc->GetTest(1)},
        {"Cancel", 1, IDCANCEL, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool ran = false;
        drive = [&](CDialog& dialog) {
            auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(CDlg_ScegliProva::kList));
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->count(), 2);
            // A row shows the data folder and the test's name, not its file name: a.tlx appears as
            // "/Morning".
            EXPECT_EQ(list->item(0)->text().toStdString(), data + "/Morning");
            EXPECT_EQ(list->item(1)->text().toStdString(), data + "/Afternoon");
            EXPECT_EQ(list->currentRow(), 0);
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Confirm test to close");
            // The block is in force only while the dialog runs; it is checked here and again after
            // the call has returned.
            EXPECT_FALSE(frame->IsBarToggleEnabled());
            if (c.clickedRow >= 0) {
                ClickRow(list, c.clickedRow);
            }
            // Shows that the dialog really ran; otherwise the expectations in this lambda could be
            // skipped unnoticed.
            ran = true;
            Click(dialog.GetDlgItem(c.button));
        };
        EXPECT_EQ(doc->RunWithBarToggleBlocked([](IDocumentDialogs& dialogs) {
            return dialogs.ChooseTest("Confirm test to close");
        }),
                  c.answer);
        EXPECT_TRUE(ran);
        EXPECT_TRUE(frame->IsBarToggleEnabled());
    }

    // The unload command through the dialog: Cancel keeps both, the second row unloads it.
    for (const int button : {IDCANCEL, IDOK}) {
        drive = [&](CDialog& dialog) {
            auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(CDlg_ScegliProva::kList));
            EXPECT_FALSE(frame->IsBarToggleEnabled());
            ClickRow(list, 1);
            Click(dialog.GetDlgItem(button));
        };
        // The command counts as handled in both rounds, also when the user cancels.
        ASSERT_TRUE(doc->RunDocumentCommand(cmd::kUnloadTest));
    }
    ASSERT_EQ(doc->GetTestCount(), 1);
    EXPECT_EQ(doc->GetTest(0)->GetTestName(), "Morning");
    EXPECT_TRUE(frame->IsBarToggleEnabled());
    (void)application->ExitInstance();
}

TEST_F(TestChoice, TheDataExportCommandRunsTheExportDialogForTheOnlyTest) {
    auto application = Start();
    CAnalyzerDoc* doc = application->GetDocument();
    CMainFrame* frame = application->GetMainFrame();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(frame, nullptr);
    const std::string data = folder.Path() + "/DATA";
    ASSERT_EQ(doc->LoadTest(testsupport::WriteSpeedTest(data, "a.tlx", "Morning"), Notify::No), 1);
    bool ran = false;
    frame->SetDataExportHookForTests([&](CDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_EQ(dialog.GetDialogId(), CDlg_ExportData::kDialogId);
            auto* path = qobject_cast<QLineEdit*>(dialog.GetDlgItem(CDlg_ExportData::kPathEdit));
            ASSERT_NE(path, nullptr);
            // The proposed path is the test's own file with its extension replaced: a.tlx gives
            // a.xls in the same folder.
            EXPECT_EQ(path->text().toStdString(), data + "/a.xls");
            EXPECT_FALSE(frame->IsBarToggleEnabled());
            ran = true;
            // Cancel is enough to end the modal run; the test is about the dialog being opened,
            // not about the exported data.
            Click(dialog.GetDlgItem(IDCANCEL));
        });
    });
    ASSERT_TRUE(doc->RunDocumentCommand(cmd::kExportToExcel));
    EXPECT_TRUE(ran);
    EXPECT_TRUE(frame->IsBarToggleEnabled());
    (void)application->ExitInstance();
}

} // namespace
