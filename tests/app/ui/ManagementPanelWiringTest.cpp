// The management panel in the running program: made by the Management bar from its class,
// attached through the tests browser, and reset by the document.

#include "AnalyzerAppFixture.h"
#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "app/ui/CAnalyzerApp.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/ProgramParts.h"
#include "controls/CControlBar_View.h"
#include "panels/CViewDocManagement.h"
#include "panels/CXListCtrlTratti.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/ui/CCreateContext.h"
#include "testdb/ui/CView_DB.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <optional>
#include <set>

namespace {

// The program's view classes for the test's run, forgotten afterwards.
class ManagementPanelWiring : public testsupport::AnalyzerAppTest {
protected:
    ManagementPanelWiring() { app::RegisterViewClasses(); }
    ~ManagementPanelWiring() override { platform::ClearRuntimeClassesForTests(); }
};

CViewDocManagement* PanelOf(CMainFrame& frame) {
    CControlBar_View* bar = frame.GetManagementBar();
    return bar != nullptr ? bar->findChild<CViewDocManagement*>() : nullptr;
}

TEST_F(ManagementPanelWiring, TheBarsPanelAttachesThroughTheBrowserAndFollowsTheDocument) {
    auto application = Start();
    CMainFrame* frame = application->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CViewDocManagement* panel = PanelOf(*frame);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetPanel(), DocumentPanel::Management);
    CAnalyzerDoc* doc = application->GetDocument();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(application->GetTestsBrowser(), nullptr);

    // Attached on the timer, and registered with the frame.
    (void)platform::FireTimerForTests(panel, CViewDocManagement::kAttachTimer);
    ASSERT_EQ(panel->GetDocument(), static_cast<IPanelDocument*>(doc));
    EXPECT_EQ(frame->GetManagementView(), panel);

    const std::string path = testsupport::WriteSpeedTest(folder.File("DATA"), "w.tlx", "Wired");
    ASSERT_GE(doc->LoadTest(path, Notify::Yes), 0);
    auto* segments =
        dynamic_cast<CXListCtrlTratti*>(GetDlgItem(panel, CViewDocManagement::kSegmentsListId));
    ASSERT_NE(segments, nullptr);
    const int rowsWithOneLap = segments->GetItemCount();
    EXPECT_GT(rowsWithOneLap, 0);

    // The second lap through the Laps page's popup: one more segment row.
    static const UINT rightClick = RegisterWindowMessage(gdi::kMsgLapRightClick);
    CTLX* test = panel->GetSelectedTest();
    ASSERT_NE(test, nullptr);
    ASSERT_EQ(SendMessage(panel, rightClick, 1, -1), 1);
    (void)SendCommand(panel, static_cast<int>(cmd::kShowLap), 0, nullptr);
    EXPECT_EQ(segments->GetItemCount(), rowsWithOneLap + 1);
    if (const char* out = std::getenv("MANAGEMENT_SCREENSHOT")) {
        frame->show();
        QApplication::processEvents();
        (void)frame->grab().save(out);
    }

    // The document's reset through the frame: the panel lets go and polls again.
    frame->ResetPanelsForDocument(doc);
    EXPECT_EQ(panel->GetDocument(), nullptr);
    EXPECT_EQ(segments->GetItemCount(), 0);
    EXPECT_TRUE(platform::IsTimerSet(panel, CViewDocManagement::kAttachTimer));
    (void)platform::FireTimerForTests(panel, CViewDocManagement::kAttachTimer);
    EXPECT_EQ(panel->GetDocument(), static_cast<IPanelDocument*>(doc));
    (void)application->ExitInstance();
}

TEST_F(ManagementPanelWiring, TheBrowsersMenuCommandsAreEnabledAsTheBrowserSays) {
    auto application = Start();
    CMainFrame* frame = application->GetMainFrame();
    CView_DB* browser = application->GetTestsBrowser();
    ASSERT_NE(browser, nullptr);
    std::set<bool> seen;
    for (const unsigned id : {cmd::kExportTest, cmd::kImportTest, cmd::kTestProperties,
                              cmd::kMailTest, cmd::kOpenTestFolder}) {
        SCOPED_TRACE(id);
        const std::optional<bool> answer = browser->IsMainMenuCommandEnabled(static_cast<int>(id));
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(frame->GetRouter().Update(id).enabled, *answer);
        seen.insert(*answer);
    }
    // Both an enabled and a disabled command were among them.
    EXPECT_EQ(seen.size(), 2U);
    (void)application->ExitInstance();
}

} // namespace
