// The report windows' dialogs and the tests browser's test information in the running program:
// the document's report contents through the main frame with the real dialogs driven offscreen,
// and "Advanced info" and "Manage Lap-Split" opening their dialogs on the selected tab's test.

#include "AnalyzerAppFixture.h"
#include "app/CAnalyzerDoc.h"
#include "app/ui/CAnalyzerApp.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/ProgramParts.h"
#include "data/CTLX.h"
#include "dialogs/ui/CDlg_AddInfoToReport.h"
#include "dialogs/ui/CDlg_TLXInfo.h"
#include "gps/manager/ui/CDlgGPSManagerSplitLapsTrack.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "settings/ui/CDlgSetTrackReport.h"
#include "support/ModalDialogDriver.h"
#include "testdb/ui/CView_DB.h"

#include <QAbstractButton>
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using ReportDialogs = testsupport::AnalyzerAppTest;
using AddInfo = CDlg_AddInfoToReport;

void ClickControl(CDialog& dialog, int id) {
    auto* button = qobject_cast<QAbstractButton*>(dialog.GetDlgItem(id));
    ASSERT_NE(button, nullptr) << id;
    QTest::mouseClick(button, Qt::LeftButton);
}

std::vector<std::string> ListRows(CDialog& dialog, int id) {
    std::vector<std::string> rows;
    if (auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(id))) {
        for (int r = 0; r < list->count(); ++r) {
            rows.push_back(list->item(r)->text().toStdString());
        }
    }
    return rows;
}

// Clicks the row of the list showing the text.
void ClickRowOf(CDialog& dialog, int id, const std::string& text) {
    auto* list = qobject_cast<QListWidget*>(dialog.GetDlgItem(id));
    ASSERT_NE(list, nullptr) << id;
    const QList<QListWidgetItem*> found =
        list->findItems(QString::fromStdString(text), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found.front()).center());
}

std::vector<bool> TenFlags(const IMisura& m, const IFinestra* w) {
    return {m.GetWantMin(w),     m.GetWantTimeMin(w),  m.GetWantDistMin(w),
            m.GetWantMed(w),     m.GetWantMax(w),      m.GetWantTimeMax(w),
            m.GetWantDistMax(w), m.GetWantIntegral(w), m.GetWantModuleIntegral(w),
            m.GetWantRange(w)};
}

// Drives each dialog the main frame runs, once it shows; whatever drive leaves open is
// cancelled, so that a failed check cannot hang the run.
void DriveDialogs(CMainFrame& frame, std::function<void(CDialog&)>& drive) {
    frame.SetTestDialogHookForTests([&drive](CDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&drive, &dialog] {
            drive(dialog);
            if (dialog.isVisible()) {
                dialog.EndDialog(IDCANCEL);
            }
        });
    });
}

TEST_F(ReportDialogs, TheReportValuesDialogSetsTheStatisticsOfTheChannelsOfAChannelsReport) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    CAnalyzerDoc& doc = *application->GetDocument();
    IProfile& profile = *doc.GetProfile();
    for (const char* name : {"A", "Speed", "B"}) {
        profile.AddMeasure(name, SChiaveBase{0, 0}, 0.0F, 100.0F, 1, false, 0.0F, false, 0.0F, "V",
                           false);
    }
    IMisura* a = profile.FindMeasure("A");
    IMisura* b = profile.FindMeasure("B");
    IFinestra* report = profile.OpenWindow(10);
    std::vector<IMisura*> measures;
    profile.GetWindowMeasures(report, measures, true);
    b->SetWantMin(report, true);
    const std::vector<bool> bBefore = TenFlags(*b, report);
    ASSERT_TRUE(bBefore[0]);

    std::vector<std::string> channels;
    bool toggleBlocked = false;
    bool hasParent = true;
    std::function<void(CDialog&)> drive = [&](CDialog& dialog) {
        ASSERT_NE(qobject_cast<AddInfo*>(&dialog), nullptr);
        channels = ListRows(dialog, AddInfo::kChannelList);
        toggleBlocked = !frame.IsBarToggleEnabled();
        hasParent = dialog.parentWidget() != nullptr;
        ClickRowOf(dialog, AddInfo::kChannelList, "A");
        ClickControl(dialog, AddInfo::kShowAllButton);
        ClickControl(dialog, IDOK);
    };
    DriveDialogs(frame, drive);
    doc.EditReportWindowContents(report);
    const auto listed = [&channels](const char* name) {
        return std::count(channels.begin(), channels.end(), name);
    };
    EXPECT_EQ(listed("A"), 1);
    EXPECT_EQ(listed("B"), 1);
    EXPECT_EQ(listed("Speed"), 0);
    EXPECT_TRUE(toggleBlocked);
    EXPECT_FALSE(hasParent);
    EXPECT_EQ(TenFlags(*a, report), std::vector<bool>(10, true));
    EXPECT_EQ(TenFlags(*b, report), bBefore);

    // Cancel after the same moves changes nothing.
    drive = [&](CDialog& dialog) {
        ClickRowOf(dialog, AddInfo::kChannelList, "B");
        ClickControl(dialog, AddInfo::kShowAllButton);
        ClickControl(dialog, IDCANCEL);
    };
    doc.EditReportWindowContents(report);
    EXPECT_EQ(TenFlags(*b, report), bBefore);
    frame.SetTestDialogHookForTests({});
    (void)application->ExitInstance();
}

TEST_F(ReportDialogs, ATrackReportsContentsAreItsSettingsDialog) {
    auto application = Start();
    CMainFrame& frame = *application->GetMainFrame();
    CAnalyzerDoc& doc = *application->GetDocument();
    IFinestra* track = doc.GetProfile()->OpenWindow(9);
    std::string kind;
    bool hasParent = true;
    std::function<void(CDialog&)> drive = [&](CDialog& dialog) {
        kind = dialog.metaObject()->className();
        hasParent = dialog.parentWidget() != nullptr;
        ClickControl(dialog, IDCANCEL);
    };
    DriveDialogs(frame, drive);
    doc.EditReportWindowContents(track);
    EXPECT_EQ(kind, "CDlgSetTrackReport");
    EXPECT_FALSE(hasParent);
    frame.SetTestDialogHookForTests({});
    (void)application->ExitInstance();
}

// The program's view classes (the tests browser among them) and the browser's "Advanced info"
// and "Manage Lap-Split" runners of start-up, forgotten afterwards.
class TestInfoFromTheBrowser : public testsupport::AnalyzerAppTest {
protected:
    TestInfoFromTheBrowser() {
        app::RegisterViewClasses();
        app::RegisterTestsBrowserDialogs();
    }
    ~TestInfoFromTheBrowser() override {
        CView_DB::SetTestInfoDialogRunner({});
        CView_DB::SetLapSplitDialogRunner({});
        platform::ClearRuntimeClassesForTests();
    }
};

TEST_F(TestInfoFromTheBrowser, AdvancedInfoShowsTheTestOfTheSelectedTab) {
    auto application = Start();
    CAnalyzerDoc& doc = *application->GetDocument();
    CView_DB* browser = application->GetTestsBrowser();
    ASSERT_NE(browser, nullptr);
    const std::string data = folder.File("DATA");
    ASSERT_EQ(doc.LoadTest(testsupport::WriteSpeedTest(data, "a.tlx", "Morning"), Notify::Yes), 1);
    ASSERT_EQ(doc.LoadTest(testsupport::WriteSpeedTest(data, "b.tlx", "Afternoon"), Notify::Yes),
              1);
    // The database page first, then a tab per test: the first test's, not the last loaded.
    browser->SelectTab(1);
    ASSERT_TRUE(platform::FireTimerForTests(browser, 12));
    auto* advancedInfo = browser->findChild<QAbstractButton*>(
        QString::number(static_cast<int>(BrowserControl::AdvancedInfo)));
    ASSERT_NE(advancedInfo, nullptr);
    ASSERT_TRUE(advancedInfo->isEnabled());

    struct Seen {
        std::string kind;
        std::string caption;
        QWidget* parent = nullptr;
    } seen;
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [&seen, timer] {
        auto* dialog = qobject_cast<CDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        timer->stop();
        timer->deleteLater();
        seen.kind = dialog->metaObject()->className();
        seen.caption = dialog->windowTitle().toStdString();
        seen.parent = dialog->parentWidget();
        dialog->EndDialog(IDOK);
    });
    timer->start();
    advancedInfo->click();
    EXPECT_EQ(seen.kind, "CDlg_TLXInfo");
    const std::string name = doc.GetTest(0)->GetFolderNameAndTestName();
    EXPECT_NE(name.find("Morning"), std::string::npos);
    ASSERT_GE(seen.caption.size(), name.size() + 2);
    EXPECT_EQ(seen.caption.substr(seen.caption.size() - name.size() - 2), ": " + name);
    EXPECT_EQ(seen.parent, browser);
    (void)application->ExitInstance();
}

TEST_F(TestInfoFromTheBrowser, ManageLapSplitOpensTheSplitLapsDialogOnTheSelectedTest) {
    auto application = Start();
    CAnalyzerDoc& doc = *application->GetDocument();
    CView_DB* browser = application->GetTestsBrowser();
    ASSERT_NE(browser, nullptr);
    const std::string data = folder.File("DATA");
    ASSERT_EQ(doc.LoadTest(testsupport::WriteSpeedTest(data, "a.tlx", "Morning"), Notify::Yes), 1);
    ASSERT_EQ(doc.LoadTest(testsupport::WriteSpeedTest(data, "b.tlx", "Afternoon"), Notify::Yes),
              1);
    // The command is offered for a test with GPS data.
    doc.GetTest(1)->SetGpsValid(1);
    browser->SelectTab(2);
    ASSERT_TRUE(platform::FireTimerForTests(browser, 12));
    auto* manage = browser->findChild<QAbstractButton*>(
        QString::number(static_cast<int>(BrowserControl::ManageLapSplit)));
    ASSERT_NE(manage, nullptr);
    ASSERT_TRUE(manage->isEnabled());

    std::string caption;
    testsupport::WhenModal<CDlgGPSManagerSplitLapsTrack>(
        [&caption](CDlgGPSManagerSplitLapsTrack& dialog) {
            caption = dialog.windowTitle().toStdString();
            // Nothing chosen: Exit closes at once.
            qobject_cast<QAbstractButton*>(dialog.GetDlgItem(CDlgGPSManagerSplitLapsTrack::kExit))
                ->click();
        });
    manage->click();
    EXPECT_EQ(caption, "Set Lap Beacon for Test :  'Afternoon'");
    EXPECT_TRUE(std::none_of(ui.messages.begin(), ui.messages.end(), [](const auto& m) {
        return m.text == "Lap Times succesfully calculated";
    }));
    (void)application->ExitInstance();
}

} // namespace
