#include "AnalyzerAppFixture.h"
#include "RecordingWidgetView.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CDocument.h"
#include "app/core/CommandIds.h"
#include "app/ITestsBrowserLink.h"
#include "app/ui/CAnalyzerApp.h"
#include "app/ui/CDlg_Multiview.h"
#include "app/ui/CDocTemplate.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/CWndFrameMappa.h"
#include "app/ui/CWndMDIChildMain.h"
#include "app/ui/CWndMDIChildStandard.h"
#include "controls/COXTabClientWnd.h"
#include "controls/CXTabCtrl.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IPosizione.h"
#include "profile/IProfile.h"
#include "testdb/ui/BrowserViewClass.h"
#include "testdb/ui/CView_DB.h"
#include "controls/CXListCtrl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::AnalyzerAppTest;

using testsupport::RecordingWidgetView;

const CRuntimeClass kGraphView{"CView_MisTimeDist", &testsupport::MakeRecordingWidgetView};
const CRuntimeClass kMapView{"CView_Mappa", &testsupport::MakeRecordingWidgetView};
const CRuntimeClass kCarSuspensionView{"CView_SospensioniAuto",
                                       &testsupport::MakeRecordingWidgetView};

class RegisteredViews {
public:
    RegisteredViews() {
        for (const CRuntimeClass* runtimeClass : {&kGraphView, &kMapView, &kCarSuspensionView}) {
            platform::RegisterRuntimeClass(runtimeClass);
        }
    }
    ~RegisteredViews() { platform::ClearRuntimeClassesForTests(); }
};

// An MDI area whose client is exactly width x height.
class SizedMdiArea {
public:
    SizedMdiArea(int width, int height) {
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.resize(width, height);
        area.show();
    }
    QMdiArea area;
};

CRect Geometry(const QWidget& widget) {
    const QRect r = widget.geometry();
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

class AnalysisFrames : public AnalyzerAppTest {
protected:
    RegisteredViews views;
};

TEST_F(AnalysisFrames, TheBrowserFrameStoresAndRestoresItsRectangleAndRefusesItsCloseBox) {
    auto application = Start();
    IProfile* profile = application->GetProfile();
    IFinestra* browser = profile->GetCurrentLayout()->GetDatabaseWindow();
    ASSERT_NE(browser, nullptr);
    SizedMdiArea mdi(800, 600);
    ASSERT_EQ(mdi.area.viewport()->size(), QSize(800, 600));
    {
        auto* frame = new CWndMDIChildMain(profile);
        CCreateContext context;
        frame->LoadFrame(&mdi.area, context);
        frame->show();
        frame->setGeometry(100, 50, 400, 300);
        float x = 0, y = 0, cx = 0, cy = 0;
        browser->GetPosition()->GetRect(x, y, cx, cy);
        EXPECT_FLOAT_EQ(x, 0.125F);
        EXPECT_NEAR(y, 0.083333F, 1e-6);
        EXPECT_FLOAT_EQ(cx, 0.375F);
        EXPECT_NEAR(cy, 0.416667F, 1e-6);

        EXPECT_FALSE(frame->close());
        EXPECT_TRUE(frame->isVisible());
        EXPECT_FALSE(frame->MayClose());
        EXPECT_EQ(frame->GetBigIconId(), 205);
        EXPECT_EQ(frame->minimumSize(), QSize(300, 200));
        delete frame;
    }
    auto* again = new CWndMDIChildMain(profile);
    CCreateContext context;
    again->LoadFrame(&mdi.area, context);
    EXPECT_EQ(Geometry(*again), CRect(100, 50, 500, 350));
    delete again;
    (void)application->ExitInstance();
}

TEST_F(AnalysisFrames, StoredFractionsOutsideTheAreaGiveAFrameInsideIt) {
    auto application = Start();
    IProfile* profile = application->GetProfile();
    IFinestra* browser = profile->GetCurrentLayout()->GetDatabaseWindow();
    SizedMdiArea mdi(800, 600);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<std::array<float, 4>> cases = {
        {nan, nan, nan, nan}, {5.0F, 5.0F, 3.0F, 3.0F}, {-2.0F, -1.0F, 0.0F, 0.0F}};
    for (const auto& fractions : cases) {
        SCOPED_TRACE(std::to_string(fractions[0]));
        browser->GetPosition()->SetRect(fractions[0], fractions[1], fractions[2], fractions[3]);
        auto* frame = new CWndMDIChildMain(profile);
        CCreateContext context;
        frame->LoadFrame(&mdi.area, context);
        const CRect rect = Geometry(*frame);
        EXPECT_GE(rect.left, 0);
        EXPECT_GE(rect.top, 0);
        EXPECT_LE(rect.right, 800);
        EXPECT_LE(rect.bottom, 600);
        EXPECT_GE(rect.Width(), 300);
        EXPECT_GE(rect.Height(), 200);
        delete frame;
    }
    (void)application->ExitInstance();
}

TEST_F(AnalysisFrames, AStandardFrameTakesItsTileAndLeavesItsListWhenClosed) {
    auto application = Start();
    CAnalyzerDoc* doc = application->GetDocument();
    ASSERT_NE(doc, nullptr);
    IProfile* profile = application->GetProfile();
    SizedMdiArea mdi(900, 700);
    std::vector<IAnalysisFrame*> list;
    auto* frame = new CWndMDIChildStandard(profile, doc);
    CCreateContext context;
    context.m_pNewViewClass = &kGraphView;
    context.m_pCurrentDoc = doc;
    CWndMDIChildStandard::SDockedSpace docked;
    // Free height 600 (653 less 53), free width 800 (900 less 92 less 8).
    docked.client = CRect(0, 0, 900, 653);
    docked.verticalBarsWidth = 92;
    ASSERT_TRUE(frame->LoadFrame(&mdi.area, 1, context, 2, 3, docked));
    list.push_back(frame);
    frame->SetFrameList(&list);
    EXPECT_EQ(Geometry(*frame), CRect(0, 400, 800, 600));
    IFinestra* window = frame->GetLayoutWindow();
    ASSERT_NE(window, nullptr);
    auto* view = dynamic_cast<IDocumentView*>(frame->widget());
    ASSERT_TRUE(doc->HasView(view));

    frame->Close();
    EXPECT_TRUE(list.empty()); // before any deletion ran
    EXPECT_FALSE(doc->HasView(view));
    EXPECT_FALSE(window->IsShown());
    EXPECT_FALSE(window->IsToBeShown());

    auto* unregistered = new CWndMDIChildStandard(profile, doc);
    CCreateContext none;
    EXPECT_FALSE(unregistered->LoadFrame(&mdi.area, 3, none, -1, -1, docked));
    delete unregistered;
    (void)application->ExitInstance();
}

TEST_F(AnalysisFrames, TheTrackMapFrameIsKeptOnTheWorkArea) {
    auto application = Start();
    CAnalyzerDoc* doc = application->GetDocument();
    IProfile* profile = application->GetProfile();
    IFinestra* window = profile->OpenWindow(16);
    // Stored against a 1000 x 800 work area: left 950, top -20, width 900, height 300.
    window->GetPosition()->SetRect(0.95F, -0.025F, (950.0F + 900.0F - 1900.0F) / 1000.0F,
                                   (-20.0F + 300.0F + 40.0F) / 800.0F);
    (void)profile->CloseWindow(window);
    auto* frame = new CWndFrameMappa(profile, doc, application->GetMainFrame());
    CCreateContext context;
    context.m_pNewViewClass = &kMapView;
    context.m_pCurrentDoc = doc;
    ASSERT_TRUE(frame->LoadFrame(16, context, CRect(0, 0, 1000, 800)));
    EXPECT_EQ(Geometry(*frame), CRect(900, 0, 1600, 300));
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(frame->windowFlags().testFlag(Qt::Tool));
    EXPECT_EQ(frame->minimumSize(), QSize(150, 100));
    EXPECT_EQ(frame->maximumSize(), QSize(700, 560));
    frame->Close();
    (void)application->ExitInstance();
}

TEST_F(AnalysisFrames, StartUpOpensTheDocumentWithTheBrowserFrameInTheMdiArea) {
    auto application = Start();
    CAnalyzerDoc* doc = application->GetDocument();
    ASSERT_NE(doc, nullptr);
    // The document reaches the application through its interface.
    EXPECT_EQ(&doc->GetApp(), static_cast<IAnalyzerApp*>(application.get()));
    EXPECT_EQ(doc->GetApp().GetProfile(), application->GetProfile());
    EXPECT_EQ(doc->GetApp().GetVehicleTypeSetting(), &application->GetVehicleTypeSetting());
    EXPECT_EQ(application->GetMainFrame()->GetDocument(), doc);
    EXPECT_EQ(doc->GetPathName(), application->GetDocumentPath());
    CWndMDIChildMain* frame = application->GetDocTemplate()->GetFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->mdiArea(), application->GetMainFrame()->GetMdiArea());
    EXPECT_TRUE(frame->isVisible());
    ASSERT_NE(frame->widget(), nullptr); // the empty view until the browser registers its own
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("vek.tlx"));
    (void)application->ExitInstance();
}

TEST_F(AnalysisFrames, TheRegisteredBrowserIsInitialisedAndHearsItsFramesActivation) {
    testdb::RegisterBrowserViewClass();
    auto application = Start();
    CWndMDIChildMain* frame = application->GetDocTemplate()->GetFrame();
    ASSERT_NE(frame, nullptr);
    auto* browser = dynamic_cast<CView_DB*>(frame->widget());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(CView_DB::GetBrowser(), browser);
    // The first update sized the empty list's columns, to their headers.
    CXListCtrl* list = browser->GetTestList();
    ASSERT_EQ(list->GetColumnCount(), CView_DB::kTestListColumnCount);
    EXPECT_GT(list->GetColumnWidth(0), 20);

    auto other = std::make_unique<RecordingWidgetView>(nullptr, application->GetDocument());
    QMdiArea* area = application->GetMainFrame()->GetMdiArea();
    auto* second = area->addSubWindow(new QWidget);
    second->show();
    area->setActiveSubWindow(second);
    other->hints.clear();
    area->setActiveSubWindow(frame);
    // Coming back to the front, the browser tells the other views it is the active one.
    EXPECT_NE(std::find(other->hints.begin(), other->hints.end(),
                        static_cast<int>(ViewHint::ViewActivated)),
              other->hints.end());
    delete second;
    other.reset(); // it leaves the document before the document goes
    (void)application->ExitInstance();
}

// The browser tells the application of itself when made and when gone; the document's link to
// the browser answers only while it exists.
TEST_F(AnalysisFrames, TheApplicationKeepsItsBrowserUntilTheBrowserIsGone) {
    testdb::RegisterBrowserViewClass();
    auto application = Start();
    CWndMDIChildMain* frame = application->GetDocTemplate()->GetFrame();
    ASSERT_NE(frame, nullptr);
    auto* browser = dynamic_cast<CView_DB*>(frame->widget());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(application->GetTestsBrowser(), browser);
    ITestsBrowserLink* link = application->GetTestsBrowserLink();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->GetSelectedTab(), 0);
    link->SetBrowserTimer(CView_DB::kAnimationTimerId, 50);
    EXPECT_TRUE(platform::IsTimerSet(browser, CView_DB::kAnimationTimerId));
    link->KillBrowserTimer(CView_DB::kAnimationTimerId);
    EXPECT_FALSE(platform::IsTimerSet(browser, CView_DB::kAnimationTimerId));

    application->GetDocTemplate()->CloseDocument(); // the browser goes with its document
    EXPECT_EQ(application->GetTestsBrowser(), nullptr);
    EXPECT_EQ(application->GetTestsBrowserLink(), nullptr);
    (void)application->ExitInstance();
}

TEST_F(AnalysisFrames, ReopenTimersRunTheirKindsCommandAndAreKilledFirst) {
    auto application = Start();
    CMainFrame& mainFrame = *application->GetMainFrame();
    CAnalyzerDoc* doc = application->GetDocument();
    for (const WindowKind kind : {WindowKind::TrackMap, WindowKind::Suspension}) {
        doc->GetWindowKindSlot(kind).available = 1;
    }
    application->GetProfile()->SetShowSettingModality(0); // basic: no popup of modes
    application->GetVehicleTypeSetting().SetType(1);      // a car: its suspension view
    mainFrame.SetTrackMapWorkAreaForTests(CRect(0, 0, 1000, 800));

    EXPECT_FALSE(doc->ScheduleWindowReopen(19, 80));
    EXPECT_FALSE(platform::IsTimerSet(&mainFrame, 19));
    struct SCase {
        int kind;
        WindowKind opened;
    };
    for (const SCase c : {SCase{7, WindowKind::TrackMap}, SCase{15, WindowKind::Suspension}}) {
        SCOPED_TRACE(c.kind);
        ASSERT_TRUE(doc->ScheduleWindowReopen(c.kind, 80));
        EXPECT_TRUE(platform::IsTimerSet(&mainFrame, static_cast<UINT>(c.kind)));
        EXPECT_TRUE(platform::FireTimerForTests(&mainFrame, static_cast<UINT>(c.kind)));
        EXPECT_FALSE(platform::IsTimerSet(&mainFrame, static_cast<UINT>(c.kind)));
        EXPECT_EQ(doc->GetWindowKindSlot(c.opened).openFrames.size(), 1U);
    }
    doc->CloseAllAnalysisWindows();
    EXPECT_TRUE(doc->GetWindowKindSlot(WindowKind::TrackMap).openFrames.empty());
    (void)application->ExitInstance();
}

TEST_F(AnalysisFrames, KindCommandsRunThroughTheRouteAndTheTabStripClosesTheSelectedFrame) {
    auto application = Start();
    CMainFrame& mainFrame = *application->GetMainFrame();
    CAnalyzerDoc* doc = application->GetDocument();
    platform::CCommandRouter& router = mainFrame.GetRouter();
    EXPECT_FALSE(router.Update(cmd::kChannelsGraph).enabled); // not available without tests
    doc->GetWindowKindSlot(WindowKind::MeasuresGraph).available = 1;
    EXPECT_TRUE(router.Update(cmd::kChannelsGraph).enabled);
    EXPECT_FALSE(router.Update(cmd::kChannelsGraph).checked);
    ASSERT_TRUE(router.Execute(cmd::kChannelsGraph));
    auto& open = doc->GetWindowKindSlot(WindowKind::MeasuresGraph).openFrames;
    ASSERT_EQ(open.size(), 1U);
    EXPECT_EQ(open.front()->GetTitle(), "Measures Graph");
    EXPECT_TRUE(router.Update(cmd::kChannelsGraph).checked);
    auto* frame = dynamic_cast<CWndMDIChildStandard*>(open.front());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetBigIconId(), 212);

    mainFrame.GetMdiArea()->setActiveSubWindow(frame);
    QApplication::processEvents(); // the strip takes the new window and selects its tab
    ASSERT_EQ(mainFrame.GetTabClient()->GetActiveChildFrame(), frame);
    // The tab strip tells the window it sits in.
    (void)SendMessage(mainFrame.GetClientArea(), CXTabCtrl::CloseTabMessage(), 0, 0);
    EXPECT_TRUE(open.empty());
    (void)application->ExitInstance();
}

TEST_F(AnalysisFrames, MultipleViewsOnShowsTheDialogWhoseNewOpensASecondNumberedFrame) {
    auto application = Start();
    CMainFrame& mainFrame = *application->GetMainFrame();
    CAnalyzerDoc* doc = application->GetDocument();
    application->GetProfile()->SetMultiView(1);
    doc->GetWindowKindSlot(WindowKind::MeasuresGraph).available = 1;
    std::vector<std::string> shown;
    mainFrame.SetMultiviewRunnerForTests([&](const std::vector<IAnalysisFrame*>& frames) {
        for (IAnalysisFrame* frame : frames) {
            shown.push_back(frame->GetTitle());
        }
        return std::optional<SMultiviewAnswer>(SMultiviewAnswer{MultiviewChoice::NewWindow, {}});
    });
    ASSERT_TRUE(mainFrame.GetRouter().Execute(cmd::kChannelsGraph));
    ASSERT_TRUE(mainFrame.GetRouter().Execute(cmd::kChannelsGraph));
    EXPECT_EQ(shown, std::vector<std::string>{"Measures Graph (1)"});
    const auto& open = doc->GetWindowKindSlot(WindowKind::MeasuresGraph).openFrames;
    ASSERT_EQ(open.size(), 2U);
    EXPECT_EQ(open.back()->GetTitle(), "Measures Graph (2)");
    (void)application->ExitInstance();
}

// --- The multiview dialog -------------------------------------------------------------------

class TitledFrame : public IAnalysisFrame {
public:
    explicit TitledFrame(std::string title) : m_title(std::move(title)) {}
    void Close() override {}
    void Activate() override {}
    void Restore() override {}
    bool IsActive() const override { return false; }
    bool IsTrackMapFrame() const override { return false; }
    std::string GetTitle() const override { return m_title; }

private:
    std::string m_title;
};

TEST(CDlg_Multiview, OkAnswersTheChoiceWithTheFrameSelectedLast) {
    TitledFrame first("Measures Graph (1)");
    TitledFrame second("Measures Graph (2)");
    struct SCase {
        const char* name;
        int radio;   // clicked before OK, 0 for none
        int listRow; // row selected in the radio's list, -1 for none
        MultiviewChoice choice;
        IAnalysisFrame* frame;
        bool activateListEnabled;
        bool closeListEnabled;
    };
    const std::vector<SCase> cases = {
        {"default", 0, -1, MultiviewChoice::Activate, &first, true, false},
        {"close without touching its list", CDlg_Multiview::kCloseRadio, -1, MultiviewChoice::Close,
         &first, false, true},
        {"close the second", CDlg_Multiview::kCloseRadio, 1, MultiviewChoice::Close, &second, false,
         true},
        {"new window", CDlg_Multiview::kNewRadio, -1, MultiviewChoice::NewWindow, &first, false,
         false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CDlg_Multiview dialog({&first, &second}, nullptr);
        bool checked = false;
        QTimer::singleShot(0, &dialog, [&] {
            auto* activateList =
                qobject_cast<QListWidget*>(dialog.GetDlgItem(CDlg_Multiview::kActivateList));
            auto* closeList =
                qobject_cast<QListWidget*>(dialog.GetDlgItem(CDlg_Multiview::kCloseList));
            ASSERT_NE(activateList, nullptr);
            ASSERT_NE(closeList, nullptr);
            ASSERT_EQ(activateList->count(), 2);
            EXPECT_EQ(activateList->item(1)->text(), QStringLiteral("Measures Graph (2)"));
            if (c.radio != 0) {
                qobject_cast<QRadioButton*>(dialog.GetDlgItem(c.radio))->click();
            }
            if (c.listRow >= 0) {
                (c.radio == CDlg_Multiview::kCloseRadio ? closeList : activateList)
                    ->setCurrentRow(c.listRow);
            }
            EXPECT_EQ(activateList->isEnabled(), c.activateListEnabled);
            EXPECT_EQ(closeList->isEnabled(), c.closeListEnabled);
            checked = true;
            qobject_cast<QPushButton*>(dialog.GetDlgItem(IDOK))->click();
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
        EXPECT_TRUE(checked);
        EXPECT_EQ(dialog.GetChoice(), c.choice);
        EXPECT_EQ(dialog.GetChosenFrame(), c.frame);
    }
}

// --- Cursors --------------------------------------------------------------------------------

TEST(CAnalyzerApp, GivesTheCursorsOfTheViewsById) {
    const std::optional<QCursor> zoom = CAnalyzerApp::LoadCursor(251);
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->shape(), Qt::BitmapCursor);
    EXPECT_FALSE(zoom->pixmap().isNull());
    EXPECT_EQ(CAnalyzerApp::LoadCursor(299)->shape(), Qt::OpenHandCursor);
    EXPECT_EQ(CAnalyzerApp::LoadCursor(300)->shape(), Qt::ClosedHandCursor);
    for (const unsigned unknown : {0U, 250U, 301U}) {
        EXPECT_FALSE(CAnalyzerApp::LoadCursor(unknown)) << unknown;
    }
}

} // namespace
