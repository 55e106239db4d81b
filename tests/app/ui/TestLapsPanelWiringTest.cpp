// The test-laps panel in the running program: made by the Test laps bar from its class,
// attached through the tests browser, showing the loaded tests and moving a segment when its
// band is dragged.

#include "AnalyzerAppFixture.h"
#include "app/CAnalyzerDoc.h"
#include "app/ui/CAnalyzerApp.h"
#include "app/ui/CMainFrame.h"
#include "app/ui/ProgramParts.h"
#include "controls/CControlBar_View.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "panels/CViewFormStoriaProve.h"
#include "panels/CXTLXRangeSlider.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CTabCtrl.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>

#include <cstdlib>

namespace {

// The view classes are registered before a test body starts the application, because the bar can
// only make its panel from a class that is registered by then. The destructor clears the registry
// again, so no test inherits classes from the one before it.
class TestLapsPanelWiring : public testsupport::AnalyzerAppTest {
protected:
    TestLapsPanelWiring() { app::RegisterViewClasses(); }
    ~TestLapsPanelWiring() override { platform::ClearRuntimeClassesForTests(); }
};

// Null covers both failures, a frame without the bar and a bar that made no panel, so the caller
// needs one check. findChild searches the whole tree below the bar, not just its direct children.
CViewFormStoriaProve* TestLapsPanelOf(CMainFrame& frame) {
    CControlBar_View* bar = frame.GetTestLapsBar();
    return bar != nullptr ? bar->findChild<CViewFormStoriaProve*>() : nullptr;
}

// The left button is named as the cause of each event, while buttons is the state held after it:
// left for press and move, none for release. sendEvent delivers before it returns, so the event
// can live on the stack.
void SendMouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

TEST_F(TestLapsPanelWiring, TheBarsPanelAttachesShowsTheTestAndMovesASegmentByItsBand) {
    auto application = Start();
    CMainFrame* frame = application->GetMainFrame();
    ASSERT_NE(frame, nullptr);
    CViewFormStoriaProve* panel = TestLapsPanelOf(*frame);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetPanel(), DocumentPanel::TestHistory);
    CAnalyzerDoc* doc = application->GetDocument();
    ASSERT_NE(doc, nullptr);

    (void)platform::FireTimerForTests(panel, CViewFormStoriaProve::kAttachTimer);
    ASSERT_EQ(panel->GetDocument(), static_cast<IPanelDocument*>(doc));
    EXPECT_EQ(frame->GetTestLapsView(), panel);

    const std::string path = testsupport::WriteSpeedTest(folder.File("DATA"), "w.tlx", "Wired");
    ASSERT_GE(doc->LoadTest(path, Notify::Yes), 0);
    EXPECT_EQ(panel->GetTabs()->GetItemCount(), 1);
    ASSERT_NE(panel->GetSelectedTest(), nullptr);

    // Snap on in the time base: the plain slider, whose band moves the segment's start.
    doc->SetTimeDistanceMode(data::PlotBase::Time);
    // ToggleSnap flips the mode, so calling it without this test would turn snap off when it is
    // already on.
    if (!doc->GetPlotState().SnapMode) {
        doc->ToggleSnap();
    }
    panel->resize(600, 100);
    CXTLXRangeSlider* slider = panel->GetPlainSlider();
    ASSERT_TRUE(slider->isVisibleTo(panel));
    (void)slider->LayoutLapCells();
    ASSERT_FALSE(slider->GetBands().empty());
    CTLXTratto* segment = panel->GetSelectedTest()->GetSegmentList()->GetAt(0);
    const std::uint32_t before = segment->GetWindowStartTime();
    // The rectangle is copied, so the drag below keeps its start point even if the slider lays out
    // its bands again.
    const CRect band = slider->GetBands()[0].band;
    const QPoint centre((band.left + band.right) / 2, (band.top + band.bottom) / 2);
    SendMouse(slider, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    SendMouse(slider, QEvent::MouseMove, centre + QPoint(40, 0), Qt::LeftButton);
    SendMouse(slider, QEvent::MouseButtonRelease, centre + QPoint(40, 0), Qt::NoButton);
    // Only the direction is checked: 40 pixels to the right must give a later start, whatever time
    // a pixel stands for.
    EXPECT_GT(segment->GetWindowStartTime(), before);
    // The variable holds the path of the image to write. When it is unset, the frame is not shown
    // here.
    if (const char* out = std::getenv("TEST_LAPS_SCREENSHOT")) {
        frame->show();
        QApplication::processEvents();
        (void)frame->grab().save(out);
    }

    frame->ResetPanelsForDocument(doc);
    EXPECT_EQ(panel->GetDocument(), nullptr);
    // The reset arms the attach timer again, which is how the panel can find a document later.
    EXPECT_TRUE(platform::IsTimerSet(panel, CViewFormStoriaProve::kAttachTimer));
    (void)application->ExitInstance();
}

} // namespace
