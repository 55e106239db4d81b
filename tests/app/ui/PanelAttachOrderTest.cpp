// The Management and Test laps panels in the started program, whichever comes first: the panel's
// attach or the tests' load (a test on the command line loads before the attach timer first
// fires). Every order ends with the same panels as the hints give a panel attached first.

#include "AnalyzerAppFixture.h"
#include "app/CAnalyzerDoc.h"
#include "app/ui/CAnalyzerApp.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/ProgramParts.h"
#include "controls/CControlBar_View.h"
#include "data/CTLX.h"
#include "panels/CViewDocManagement.h"
#include "panels/CViewFormStoriaProve.h"
#include "panels/CXListCtrlTratti.h"
#include "panels/CXTLXLapSlider.h"
#include "panels/CXTLXRangeSlider.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/listview/CListCtrl.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CTabCtrl.h"
#include "testdb/ui/CView_DB.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace panelattachordertest {

// What a user sees of both panels; tests by their index in the document.
struct SPanels {
    int managementTabs = -1;
    int managementSelectedTab = -1;
    int segmentRows = -1;
    int measureRows = -1;
    int lapSliderTest = -1;
    int lapSliderRows = -1;
    int lapsTabs = -1;
    int lapsSelectedTab = -1;
    bool lapsTabsVisible = false;
    int plainSliderTest = -1;
    int snapSliderTest = -1;

    bool operator==(const SPanels&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SPanels& p) {
    return out << "{management tabs " << p.managementTabs << " selected " << p.managementSelectedTab
               << ", segments " << p.segmentRows << ", measures " << p.measureRows
               << ", lap slider test " << p.lapSliderTest << " rows " << p.lapSliderRows
               << "; laps tabs " << p.lapsTabs << " selected " << p.lapsSelectedTab
               << (p.lapsTabsVisible ? " shown" : " hidden") << ", sliders' test "
               << p.plainSliderTest << "/" << p.snapSliderTest << "}";
}

enum class Order {
    AttachThenLoad,
    LoadThenAttach,
    CommandLineThenAttach,
    CommandLineAttachThenLoad,
    HandedOverThenAttach,
};

struct SOrder {
    Order order;
    const char* name;
};

class PanelAttachOrder : public testsupport::AnalyzerAppTest {
protected:
    PanelAttachOrder() { app::RegisterViewClasses(); }
    ~PanelAttachOrder() override { platform::ClearRuntimeClassesForTests(); }

    static CViewDocManagement* ManagementOf(CMainFrame& frame) {
        CControlBar_View* bar = frame.GetManagementBar();
        return bar != nullptr ? bar->findChild<CViewDocManagement*>() : nullptr;
    }
    static CViewFormStoriaProve* TestLapsOf(CMainFrame& frame) {
        CControlBar_View* bar = frame.GetTestLapsBar();
        return bar != nullptr ? bar->findChild<CViewFormStoriaProve*>() : nullptr;
    }

    // Runs one order with the two tests and gives what the panels show at its end.
    SPanels Run(Order order) {
        const std::string first = testsupport::WriteSpeedTest(folder.File("DATA"), "a.tlx", "A");
        const std::string second = testsupport::WriteSpeedTest(folder.File("DATA"), "b.tlx", "B");
        const bool commandLine =
            order == Order::CommandLineThenAttach || order == Order::CommandLineAttachThenLoad;
        std::unique_ptr<CAnalyzerApp> application = commandLine ? Start({first}) : Start();
        CMainFrame* frame = application->GetMainFrame();
        CAnalyzerDoc* doc = application->GetDocument();
        if (frame == nullptr || doc == nullptr) {
            ADD_FAILURE() << "no main frame or document";
            return {};
        }
        CViewDocManagement* management = ManagementOf(*frame);
        CViewFormStoriaProve* laps = TestLapsOf(*frame);
        if (management == nullptr || laps == nullptr) {
            ADD_FAILURE() << "a panel is missing";
            return {};
        }
        if (commandLine) {
            EXPECT_EQ(doc->GetTestCount(), 1) << "the command line's test is loaded at start";
        }
        const auto attach = [&] {
            (void)platform::FireTimerForTests(management, CViewDocManagement::kAttachTimer);
            (void)platform::FireTimerForTests(laps, CViewFormStoriaProve::kAttachTimer);
            EXPECT_EQ(management->GetDocument(), static_cast<IPanelDocument*>(doc));
            EXPECT_EQ(laps->GetDocument(), static_cast<IPanelDocument*>(doc));
        };
        const auto load = [&](const std::string& path) {
            EXPECT_GE(doc->LoadTest(path, Notify::Yes), 0) << path;
        };
        switch (order) {
        case Order::AttachThenLoad:
            attach();
            load(first);
            load(second);
            break;
        case Order::LoadThenAttach:
            load(first);
            load(second);
            attach();
            break;
        case Order::CommandLineThenAttach:
            load(second);
            attach();
            break;
        case Order::CommandLineAttachThenLoad:
            attach();
            load(second);
            break;
        case Order::HandedOverThenAttach:
            HandOver(*application, {first, second});
            attach();
            break;
        }
        QApplication::processEvents();
        SPanels seen = Read(*doc, *management, *laps);
        (void)application->ExitInstance();
        return seen;
    }

    // Both paths handed over by a second instance: the browser's hand-over timer takes them on
    // one tick and loads the batch on the next, quiet one.
    static void HandOver(CAnalyzerApp& application, const std::vector<std::string>& paths) {
        CView_DB* browser = application.GetTestsBrowser();
        ASSERT_NE(browser, nullptr);
        bool taken = false;
        browser->SetHandOverServices({{}, {}, [&taken, paths](std::vector<std::string>& files) {
                                          if (taken) {
                                              return 0;
                                          }
                                          taken = true;
                                          files.insert(files.end(), paths.begin(), paths.end());
                                          return static_cast<int>(paths.size());
                                      }});
        const auto timer = static_cast<UINT>(BrowserTimer::HandOver);
        EXPECT_TRUE(platform::FireTimerForTests(browser, timer));
        EXPECT_TRUE(platform::FireTimerForTests(browser, timer));
        CAnalyzerDoc* doc = application.GetDocument();
        EXPECT_EQ(doc->GetTestCount(), 2) << "both handed-over tests are loaded";
    }

    static int IndexOf(const CAnalyzerDoc& doc, const CTLX* test) {
        for (int t = 0; t < doc.GetTestCount(); ++t) {
            if (doc.GetTest(t) == test) {
                return t;
            }
        }
        return -1;
    }

    static SPanels Read(const CAnalyzerDoc& doc, CViewDocManagement& management,
                        CViewFormStoriaProve& laps) {
        SPanels p;
        if (auto* tabs =
                dynamic_cast<CTabCtrl*>(GetDlgItem(&management, CViewDocManagement::kTestsTabId))) {
            p.managementTabs = tabs->GetItemCount();
            p.managementSelectedTab = tabs->GetCurSel();
        }
        if (auto* segments = dynamic_cast<CXListCtrlTratti*>(
                GetDlgItem(&management, CViewDocManagement::kSegmentsListId))) {
            p.segmentRows = segments->GetItemCount();
        }
        if (auto* measures = dynamic_cast<CListCtrl*>(
                GetDlgItem(&management, CViewDocManagement::kMeasuresListId))) {
            p.measureRows = measures->GetItemCount();
        }
        if (auto* slider = dynamic_cast<CXTLXLapSlider*>(
                GetDlgItem(&management, CViewDocManagement::kLapSliderId))) {
            p.lapSliderTest = IndexOf(doc, slider->GetTest());
            p.lapSliderRows = slider->GetRowCount();
        }
        p.lapsTabs = laps.GetTabs()->GetItemCount();
        p.lapsSelectedTab = laps.GetTabs()->GetCurSel();
        p.lapsTabsVisible = laps.GetTabs()->isVisibleTo(&laps);
        p.plainSliderTest = IndexOf(doc, laps.GetPlainSlider()->GetTest());
        p.snapSliderTest = IndexOf(doc, laps.GetSnapSlider()->GetTest());
        return p;
    }
};

TEST_F(PanelAttachOrder, EveryOrderOfAttachAndLoadFillsThePanelsAsTheHintsDo) {
    // The reference: panels attached first, filled by the loads' hints.
    const SPanels reference = Run(Order::AttachThenLoad);
    // Both tests in both panels' tabs, the newest selected; its laps in the sliders.
    EXPECT_EQ(reference.managementTabs, 2);
    EXPECT_EQ(reference.managementSelectedTab, 1);
    EXPECT_GT(reference.segmentRows, 0);
    EXPECT_GT(reference.measureRows, 0);
    EXPECT_EQ(reference.lapSliderTest, 1);
    EXPECT_EQ(reference.lapSliderRows, 2);
    EXPECT_EQ(reference.lapsTabs, 2);
    EXPECT_EQ(reference.lapsSelectedTab, 1);
    EXPECT_TRUE(reference.lapsTabsVisible);
    EXPECT_EQ(reference.plainSliderTest, 1);
    EXPECT_EQ(reference.snapSliderTest, 1);

    const SOrder orders[] = {
        {Order::LoadThenAttach, "both tests loaded, then the panels attach"},
        {Order::CommandLineThenAttach, "one test on the command line, one loaded, then attach"},
        {Order::CommandLineAttachThenLoad, "one test on the command line, attach, one loaded"},
        {Order::HandedOverThenAttach, "both handed over by a second instance, then attach"},
    };
    for (const SOrder& o : orders) {
        SCOPED_TRACE(o.name);
        EXPECT_EQ(Run(o.order), reference);
    }
}

} // namespace panelattachordertest
