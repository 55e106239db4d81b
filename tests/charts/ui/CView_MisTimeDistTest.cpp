// The time/distance view as a user drives it: in an offscreen MDI child of a recording main frame
// over the document harness, with tests of laps of 90, 60 and 62 s on a straight 100 m/s
// distance table; images grabbed from the view, clicks and keys sent as Qt events.

#include "charts/ui/CView_MisTimeDist.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "platform/ui/CCreateContext.h"
#include "support/charts/PlotViewFixture.h"
#include "charts/ui/ViewDialogFactory.h"
#include "controls/CXTabCtrl.h"
#include "controls/XButton_RQB.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "platform/gdi/CBitmap.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/PrintInfo.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/CSalvaDatiMisTimeDist.h"
#include "profile/ISalvaDatiMisTimeDist.h"
#include "settings/ui/CDlg_SetTD.h"
#include "support/TempDir.h"
#include "support/app/LapsTest.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMouseEvent>
#include <QPrinter>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::TestFrame;

// Drives the view through its buttons, its graph and the document's hints. The usual order is
// AddTest, OpenView, ShowLap with Notify::No, then a TestLoaded hint sent by hand, so that one
// hint presents the finished state to the view. Grab then paints the chart, which gives GraphPoint
// a current layout to aim at. The document, the profile and the window are shared with the view,
// so a check can compare what the view shows with what the document holds.
class TimeDistView : public testsupport::PlotViewTest<CView_MisTimeDist> {
public:
    TimeDistView() : PlotViewTest(1) {}

    // A test with the channels "Speed", "Speed 1", ... whose measures are shown in the window.
    CTLX* AddTest(const std::string& name, int channels) {
        testsupport::SLapsTest spec;
        spec.testName = name;
        spec.lapsMs = {90000, 60000, 62000};
        // The first channel is the plain "Speed", so one fewer is asked for as extra: channels = 2
        // gives extraChannels = 1 and the measures "Speed" and "Speed 1".
        spec.extraChannels = channels - 1;
        CTLX* test = testsupport::LoadLapsTest(h, name + ".tlx", spec);
        for (int c = 0; c < channels; ++c) {
            profile->AddMeasure(c == 0 ? "Speed" : "Speed " + std::to_string(c), {1, 0}, 0.0F,
                                100.0F, 1, false, 0.0F, false, 0.0F, "", false);
        }
        // Goes over all active measures, not just those added above, so a second call also shows
        // the measures left by an earlier one.
        for (IMisura* measure : profile->GetActiveMeasures()) {
            measure->SetShown(window, true);
        }
        return test;
    }
    // Painting is part of the job: the grab makes the view draw itself. The fixed RGB32 format
    // lets two grabs be compared with == and a pixel be compared with an opaque qRgb value.
    QImage Grab() { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    // The button's pushed state (BM_GETSTATE).
    int State(int id) { return static_cast<int>(Button(id).GetState()); }
    // The checks compare the whole state with this value or with 0, so any further state bit on a
    // button would fail them.
    static constexpr int kPushed = static_cast<int>(BST_PUSHED);
    void Click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton);
        QApplication::processEvents();
    }
    // A point in the middle of plot 0's graph, from the layout of the last rendering.
    QPoint GraphPoint(float fraction = 0.5F) {
        // Plot 0 must have been laid out already, since the pointer is used unchecked. The x is
        // cut to a whole pixel: with the graph's left at 100 and a width of 400, fraction 0.25
        // gives x = 200. That rounding is why cursor checks allow 0.01.
        const CPlotLayout* layout = view->GetPlotArea().GetLayout(0);
        const CRect& graph = layout->m_rcGraph;
        return {graph.left + static_cast<int>(fraction * static_cast<float>(graph.Width())),
                (graph.top + graph.bottom) / 2};
    }
};

TEST_F(TimeDistView, StripIsLaidOutFromTheTabHeight) {
    CView_MisTimeDist& v = OpenView(800, 500);
    EXPECT_EQ(v.GetLapText(), "lap");
    const int b = v.GetTabHeight();
    // Twelve square buttons of side b and three gaps of 4 pixels stand right of the tabs. With b =
    // 20 the strip starts at 800 - 240 - 12 = 548, and the last button at 548 + 11 * 20 + 12 =
    // 780, which is 800 - b.
    const int start = 800 - 12 * b - 12;
    EXPECT_EQ(v.GetTabControl()->width(), start);
    // Zoom, a gap, the modes, a gap, the arrangements, a gap, Settings at the right edge.
    struct Case {
        int id;
        int x;
    };
    const Case cases[] = {{1017, start},
                          {1018, start + b},
                          {1019, start + 2 * b},
                          {1020, start + 3 * b},
                          {1015, start + 4 * b + 4},
                          {1016, start + 5 * b + 4},
                          {1013, start + 6 * b + 4},
                          {1014, start + 7 * b + 4},
                          {1010, start + 8 * b + 8},
                          {1011, start + 9 * b + 8},
                          {1012, start + 10 * b + 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Button(c.id).geometry(), QRect(c.x, 0, b, b));
        EXPECT_TRUE(Button(c.id).HasBitmap());
    }
    EXPECT_EQ(v.GetSettingsButton()->geometry(), QRect(800 - b, 0, b, b));
    // The first separator fills the 4 pixel gap between buttons 1020 and 1015.
    EXPECT_EQ(v.GetSeparatorRect(0), CRect(start + 4 * b, 0, start + 4 * b + 4, b));
    EXPECT_EQ(v.GetChartRect(), CRect(0, b, 800, 500));
    // The tooltips come from the main frame's command texts.
    EXPECT_TRUE(v.GetToolTip().IsActive());
    EXPECT_EQ(v.GetToolTip().GetText(&Button(1018)), "tooltip " + std::to_string(cmd::kZoomIn));
}

TEST_F(TimeDistView, HintsRebuildRefreshOrRepaintAsTheyMean) {
    CTLX* test = AddTest("A", 2);
    CView_MisTimeDist& v = OpenView();
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
    QApplication::processEvents();
    (void)Grab();

    struct Case {
        ViewHint hint;
        int builds, refreshes, invalidations;
    };
    // Through the document: 7 comes before every hint but 1, 9, 14 and 29; 8 before 14.
    const Case cases[] = {
        {ViewHint::CursorMoved, 0, 0, 0},          {ViewHint::ZoomAnchorSet, 1, 0, 0},
        {ViewHint::VisibleRangeChanged, 1, 0, 1},  {ViewHint::SegmentMoved, 0, 1, 1},
        {ViewHint::ApplicationActivated, 0, 0, 0}, {ViewHint::ChannelIdReplaced, 1, 0, 0},
        {ViewHint::SettingsApplied, 1, 0, 1},      {ViewHint::ChannelRangeChanged, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hint));
        // The counters run on through the whole test, so each case takes their values first and
        // checks the differences. A case may therefore be added or moved without touching the
        // numbers of the others.
        const int builds = v.GetBuilder()->GetBuildCount();
        const int refreshes = v.GetBuilder()->GetRefreshCount();
        const int invalidations = v.GetInvalidationCount();
        const float fraction = 0.25F;
        const SCursorInfo info{0.3F, "readout", "distance base"};
        // The payload is a pointer to a local of this loop pass, and its type has to fit the hint:
        // SCursorInfo for CursorMoved, float for ZoomAnchorSet. The other hints go out with an
        // empty payload.
        HintPayload payload;
        if (c.hint == ViewHint::CursorMoved) {
            payload = &info;
        } else if (c.hint == ViewHint::ZoomAnchorSet) {
            payload = &fraction;
        }
        doc->SendViewHint(nullptr, c.hint, payload);
        // No events are processed between the hint and these checks, so the view has to do its
        // building, refreshing and invalidating inside the call.
        EXPECT_EQ(v.GetBuilder()->GetBuildCount() - builds, c.builds);
        EXPECT_EQ(v.GetBuilder()->GetRefreshCount() - refreshes, c.refreshes);
        EXPECT_EQ(v.GetInvalidationCount() - invalidations, c.invalidations);
    }
    // Both values were set by the first two cases, so this also shows that the rebuilds of the
    // later cases keep the zoom anchor and the cursor.
    EXPECT_FLOAT_EQ(v.GetChartSet().m_fZoomAnchor, 0.25F);
    EXPECT_FLOAT_EQ(v.GetChartSet().m_fCursor, 0.3F);
}

TEST_F(TimeDistView, CursorMoveCopiesTheBufferAndEqualsAFullRender) {
    CTLX* test = AddTest("A", 2);
    doc->GetPlotState().PlotBase = data::PlotBase::Distance;
    CView_MisTimeDist& v = OpenView();
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
    const QImage before = Grab();
    // The render count tells the two ways of painting apart: a cursor move must leave it
    // unchanged, while a chart drawn from nothing adds one. Comparing images alone could not show
    // that the buffer was reused.
    const int renders = v.GetChartSet().GetRenderCount();
    EXPECT_FALSE(v.GetChartSet().m_bRedraw);

    // The second member, the time text, ends up in the right readout and the third, the base text,
    // in the left one.
    const SCursorInfo info{0.6F, "time 1.000 [s]", "distance base"};
    doc->SendViewHint(nullptr, ViewHint::CursorMoved, &info);
    const QImage moved = Grab();
    EXPECT_EQ(v.GetChartSet().GetRenderCount(), renders);
    EXPECT_EQ(v.GetChartSet().m_strReadoutLeft, "distance base");
    EXPECT_EQ(v.GetChartSet().m_strReadoutRight, "time 1.000 [s]");
    EXPECT_NE(moved, before);

    // The same cursor over a chart rendered again from nothing.
    v.GetPlotArea().ReleaseBuffer();
    // With the buffer released the grab has to render the chart anew. Equal pixels then prove that
    // drawing the cursor over the kept buffer leaves no trace of its earlier position.
    const QImage full = Grab();
    EXPECT_EQ(v.GetChartSet().GetRenderCount(), renders + 1);
    EXPECT_EQ(full, moved);

    // The zoom anchor changes no pixel.
    const float anchor = 0.1F;
    // Calls the view directly. Sent through the document, this hint costs a build, as the table of
    // hints above counts, and the chart would then be drawn again for another reason than the
    // anchor.
    v.OnUpdate(nullptr, ViewHint::ZoomAnchorSet, &anchor);
    EXPECT_EQ(Grab(), full);
}

TEST_F(TimeDistView, LastTestUnloadedClosesTheView) {
    CTLX* test = AddTest("A", 1);
    OpenView();
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
    // The frame may be deleted while events are processed, so it is watched through a QPointer,
    // which turns null instead of dangling.
    QPointer<TestFrame> watched(frame);
    // The removed test stays owned here until the end of the function, so it outlives the hint and
    // the closing of the view.
    std::unique_ptr<CTLX> gone = doc->RemoveLoadedTest(test);
    const int left = 0;
    doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &left);
    QApplication::processEvents();
    // Either outcome counts as closed: the frame is already destroyed, or it still exists but is
    // hidden.
    EXPECT_TRUE(watched.isNull() || !watched->isVisible());
}

TEST_F(TimeDistView, ToggleButtonsShowTheDocumentsModes) {
    CTLX* test = AddTest("A", 1);
    doc->GetPlotState().PlotBase = data::PlotBase::Distance;
    CView_MisTimeDist& v = OpenView();
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    // Set before the hint, because buttons 1015 and 1014 are enabled only while the tests have
    // distance.
    doc->SetAllTestsHaveDistance(true);
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
    (void)Grab();
    EXPECT_EQ(State(1015), 0);
    EXPECT_EQ(State(1016), 0);
    EXPECT_TRUE(Button(1015).isEnabled());
    EXPECT_TRUE(Button(1014).isEnabled());

    Click(&Button(1016));
    (void)Grab();
    EXPECT_EQ(doc->GetPlotState().SnapMode, 1);
    EXPECT_EQ(State(1016), kPushed);

    // A test without a distance table disables the time/distance and delta buttons.
    doc->SetAllTestsHaveDistance(false);
    // Applies the changed flag to the buttons directly, with no hint and no repaint in between.
    v.RefreshControls();
    EXPECT_FALSE(Button(1015).isEnabled());
    EXPECT_FALSE(Button(1014).isEnabled());
}

TEST_F(TimeDistView, ZoomButtonsAlternateUntilTheChartIsReleased) {
    CTLX* test = AddTest("A", 1);
    OpenView();
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
    (void)Grab();
    EXPECT_TRUE(Button(1017).isEnabled());
    EXPECT_FALSE(Button(1020).isEnabled());
    // Switching zoom on swaps the two buttons: 1017 goes grey and 1020 becomes available. The mode
    // itself is kept in the document's flag, not in the button.
    Click(&Button(1017));
    EXPECT_FALSE(Button(1017).isEnabled());
    EXPECT_TRUE(Button(1020).isEnabled());
    EXPECT_NE(*doc->GetZoomModeFlag(), 0);
    // A press and release over the chart enables zoom again.
    QTest::mousePress(view, Qt::LeftButton, {}, GraphPoint(0.2F));
    QTest::mouseRelease(view, Qt::LeftButton, {}, GraphPoint(0.4F));
    EXPECT_TRUE(Button(1017).isEnabled());
    // A click on a disabled button would do nothing, so 1020 must be enabled at this point for the
    // click to have its effect.
    Click(&Button(1020));
    EXPECT_FALSE(Button(1020).isEnabled());
    EXPECT_TRUE(Button(1017).isEnabled());
}

TEST_F(TimeDistView, ArrangementButtonsStoreTheArrangementAndTellTheViews) {
    CTLX* test = AddTest("A", 2);
    OpenView();
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
    std::vector<testsupport::SReceivedHint> log;
    // The recorder writes into log, so log is declared first and outlives it. It is a local
    // object, so it must be taken out of the document again before the function ends.
    testsupport::RecordingView other("other", log);
    doc->AddView(&other);
    profile->GetCurrentLayout()->SetCurrentWindow(window);

    Click(&Button(1012));
    EXPECT_EQ(window->GetArrangement(), 0);
    // The button of the current arrangement is pushed, disabled and without a tooltip, while the
    // other two are the reverse. After the click on 1012 this singles out 1012.
    for (const int id : {1010, 1011, 1012}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(State(id), id == 1012 ? kPushed : 0);
        EXPECT_EQ(Button(id).isEnabled(), id != 1012);
        EXPECT_EQ(view->GetToolTip().GetText(&Button(id)).empty(), id == 1012);
    }
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().hint, ViewHint::ArrangementChanged);
    // Two channels were added and arrangement 0 gives them a plot each, hence two.
    EXPECT_EQ(view->GetChartSet().GetPlotCount(), 2);

    // Leaving the window runs its arrangement again, and every view hears of it.
    log.clear();
    view->OnActivateView(false, nullptr, view);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().hint, ViewHint::ArrangementChanged);
    doc->RemoveView(&other);
}

TEST_F(TimeDistView, WheelZoomsByNotchesAndNotSideways) {
    CTLX* test = AddTest("A", 1);
    OpenView();
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
    // The turn is passed as the angle delta, where Qt counts 120 for one notch of a common wheel.
    // The pixel delta stays empty.
    const auto wheel = [this](QPoint delta) {
        QWheelEvent event(QPointF(100, 100), QPointF(view->mapToGlobal(QPoint(100, 100))), QPoint(),
                          delta, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    };
    wheel(QPoint(120, 0));
    EXPECT_FALSE(doc->IsZoomed());
    wheel(QPoint(0, 120));
    EXPECT_TRUE(doc->IsZoomed());
    const float zoomed = doc->GetSegment(0)->GetZoomEnd() - doc->GetSegment(0)->GetZoomStart();
    EXPECT_LT(zoomed, 1.0F);
    wheel(QPoint(0, -120));
    // Zoom start and end are fractions, so a width of 1.0 is the unzoomed window. One notch back
    // must undo one notch forward completely, not merely widen the view.
    EXPECT_FLOAT_EQ(doc->GetSegment(0)->GetZoomEnd() - doc->GetSegment(0)->GetZoomStart(), 1.0F);
}

// After every kind of zoom the cursor line, the readout and the channel values name the same
// point: the cursor's fraction of the new window.
enum class ZoomKind { Drag, Wheel, OneLapAfterWheel };

// Shared by the three tests below. It sets the cursor, zooms in the given way, and then compares
// the view's line and readout and the channel's value with the document's cursor. A failed ASSERT
// leaves just this function, so callers should do nothing after it that relies on its success.
void ExpectCursorAgreesAfter(ZoomKind zoom, TimeDistView& t) {
    CTLX* test = t.AddTest("A", 1);
    t.doc->GetPlotState().PlotBase = data::PlotBase::Distance;
    CView_MisTimeDist& v = t.OpenView();
    ASSERT_NE(t.doc->ShowLap(test, 0, Notify::No), nullptr);
    t.doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
    (void)t.Grab();
    if (zoom != ZoomKind::Drag) {
        // The cursor is placed before the zoom. Afterwards it must still stand at 0.6 of the
        // graph, so it names another point of the lap than it did in the wider window.
        QTest::mouseClick(&v, Qt::LeftButton, {}, t.GraphPoint(0.6F));
        QWheelEvent wheel(QPointF(100, 100), QPointF(v.mapToGlobal(QPoint(100, 100))), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&v, &wheel);
        if (zoom == ZoomKind::OneLapAfterWheel) {
            // The cursor moved in the zoomed window, then Shift+F10.
            (void)t.Grab();
            QTest::mouseClick(&v, Qt::LeftButton, {}, t.GraphPoint(0.3F));
            ASSERT_TRUE(t.doc->RunDocumentCommand(cmd::kZoomToOneLap));
        }
    } else {
        t.Click(&t.Button(CView_MisTimeDist::kZoomEnableButton));
        // Press at 0.2, a move with the button held, release at 0.6: the drag picks the new
        // window, and the cursor is expected at the fraction where the button was released.
        QTest::mousePress(&v, Qt::LeftButton, {}, t.GraphPoint(0.2F));
        const QPoint release = t.GraphPoint(0.6F);
        // Built by hand so that it states both things a drag move needs: no button changed, but
        // the left one is down.
        QMouseEvent move(QEvent::MouseMove, QPointF(release), QPointF(v.mapToGlobal(release)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&v, &move);
        QTest::mouseRelease(&v, Qt::LeftButton, {}, release);
    }
    QApplication::processEvents();
    EXPECT_EQ(t.doc->IsZoomed(), zoom != ZoomKind::OneLapAfterWheel);
    CTLXTratto& segment = *t.doc->GetSegment(0);
    // In the one lap case the last click was at 0.3 of the zoomed window, and that fraction has to
    // survive the return to the full lap. The tolerance covers the whole pixel positions of the
    // mouse.
    EXPECT_NEAR(t.doc->GetCursorFraction(), zoom == ZoomKind::OneLapAfterWheel ? 0.3F : 0.6F,
                0.01F);
    // The view has to match the document exactly here. The 0.01 tolerance applies to where the
    // mouse landed, not to the agreement between the two.
    EXPECT_FLOAT_EQ(v.GetChartSet().m_fCursor, t.doc->GetCursorFraction());
    SCursorInfo now;
    t.doc->GetCursorInfo(now);
    EXPECT_EQ(v.GetChartSet().m_strReadoutRight, now.readout);
    // The value the Management bar shows is the channel's at the cursor's time.
    const CTLXMisura& channel = *segment.GetMisura(0);
    EXPECT_FLOAT_EQ(channel.GetCurrentValue(), channel.GetValueAtTime(segment.GetCursorTime()));
}

TEST_F(TimeDistView, ZoomDragLeavesLineReadoutAndValuesOnOnePoint) {
    ExpectCursorAgreesAfter(ZoomKind::Drag, *this);
}

TEST_F(TimeDistView, WheelZoomLeavesLineReadoutAndValuesOnOnePoint) {
    ExpectCursorAgreesAfter(ZoomKind::Wheel, *this);
}

TEST_F(TimeDistView, ZoomToOneLapLeavesLineReadoutAndValuesOnOnePoint) {
    ExpectCursorAgreesAfter(ZoomKind::OneLapAfterWheel, *this);
}

// D again ends the range: the readout loses its "( )" parts at once, not at the next move.
TEST_F(TimeDistView, EndingDeltaModeDropsTheReadoutsRangePartsAtOnce) {
    CTLX* test = AddTest("A", 1);
    doc->GetPlotState().PlotBase = data::PlotBase::Distance;
    CView_MisTimeDist& v = OpenView();
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    // Delta mode depends on distance: without it the view disables its delta button, so the flag
    // is set before D is pressed.
    doc->SetAllTestsHaveDistance(true);
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
    (void)Grab();
    QTest::keyClick(view, Qt::Key_D);
    QTest::mouseClick(view, Qt::LeftButton, {}, GraphPoint(0.3F));
    ASSERT_EQ(doc->GetPlotState().CursorAnimationFlag, 1);
    // An opening bracket marks the range part of the readout. It has to be present first, or its
    // absence after the second D would prove nothing.
    EXPECT_NE(v.GetChartSet().m_strReadoutRight.find('('), std::string::npos)
        << v.GetChartSet().m_strReadoutRight;
    QTest::keyClick(view, Qt::Key_D);
    ASSERT_EQ(doc->GetPlotState().CursorAnimationFlag, 0);
    // No grab and no event processing stand between the key and this check, so the key press
    // itself must have updated the readout.
    EXPECT_EQ(v.GetChartSet().m_strReadoutRight.find('('), std::string::npos)
        << v.GetChartSet().m_strReadoutRight;
    SCursorInfo now;
    doc->GetCursorInfo(now);
    EXPECT_EQ(v.GetChartSet().m_strReadoutRight, now.readout);
}

// The strip's "Zoom to 1 lap" is there for a zoom made with the wheel, as Shift+F10 is.
TEST_F(TimeDistView, ZoomOneLapButtonIsEnabledByAWheelZoom) {
    CTLX* test = AddTest("A", 1);
    OpenView();
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
    (void)Grab();
    ASSERT_FALSE(Button(CView_MisTimeDist::kZoomOneLapButton).isEnabled());
    QWheelEvent wheel(QPointF(100, 100), QPointF(view->mapToGlobal(QPoint(100, 100))), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view, &wheel);
    ASSERT_TRUE(doc->IsZoomed());
    // Checked straight after the wheel event, without a repaint, so the zoom itself has to bring
    // the button up to date.
    EXPECT_TRUE(Button(CView_MisTimeDist::kZoomOneLapButton).isEnabled());
    Click(&Button(CView_MisTimeDist::kZoomOneLapButton));
    EXPECT_FALSE(doc->IsZoomed());
    EXPECT_FLOAT_EQ(doc->GetSegment(0)->GetZoomEnd() - doc->GetSegment(0)->GetZoomStart(), 1.0F);
    EXPECT_FALSE(Button(CView_MisTimeDist::kZoomOneLapButton).isEnabled());
}

// A second test loaded is shown on its own tab, as the Test laps bar shows it.
TEST_F(TimeDistView, SecondTestLoadedSelectsItsTab) {
    CTLX* first = AddTest("A", 1);
    OpenView();
    ASSERT_NE(doc->ShowLap(first, 0, Notify::No), nullptr);
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, first);
    CTLX* second = AddTest("B", 1);
    ASSERT_NE(doc->ShowLap(second, 0, Notify::No), nullptr);
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, second);
    const std::vector<std::string> tabs = testsupport::TabTexts(*view);
    // Two tests give three tabs, so a tab's index is not the test's index. The tab is therefore
    // recognised by the test's name in its text.
    ASSERT_EQ(tabs.size(), 3U);
    const int selected = view->GetTabControl()->GetCurSel();
    // With nothing selected the index would be negative, and the cast below would turn it into a
    // huge position.
    ASSERT_GE(selected, 0);
    EXPECT_NE(tabs.at(static_cast<std::size_t>(selected)).find('B'), std::string::npos)
        << tabs.at(static_cast<std::size_t>(selected));
    EXPECT_EQ(view->GetCurrentTab(), selected);
}

TEST_F(TimeDistView, PressAndReleaseInAGraphMoveTheCursor) {
    CTLX* test = AddTest("A", 1);
    OpenView();
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
    (void)Grab();
    // Press and release at one point, with zoom mode off, set the cursor instead of choosing a
    // range.
    QTest::mousePress(view, Qt::LeftButton, {}, GraphPoint(0.75F));
    QTest::mouseRelease(view, Qt::LeftButton, {}, GraphPoint(0.75F));
    EXPECT_NEAR(doc->GetCursorFraction(), 0.75F, 0.01F);
}

TEST_F(TimeDistView, ContextMenuGoesToTheMainFrame) {
    CTLX* test = AddTest("A", 1);
    OpenView();
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
    (void)Grab();
    std::vector<int> ids;
    // The hook answers in place of a user. It notes the commands offered and returns 0, so no
    // command is chosen.
    const CPopupMenu::ScopedAnswerHook hook([&ids](const CPopupMenu& menu) {
        ids = menu.GetCommandIds();
        return 0;
    });
    QTest::mousePress(view, Qt::RightButton, {}, GraphPoint());
    // The comparison covers the order as well as the ids, so moving an entry within the menu also
    // fails the test.
    const std::vector<int> expected = {32820, 32806, 32912, 32884, 32902, 33500,
                                       57607, 57609, 32921, 32923, 32922, 32816,
                                       33283, 32897, 32898, 32906, 32823};
    EXPECT_EQ(ids, expected);
}

// The menu belongs to the main frame: the chosen command reaches its route as WM_COMMAND once the
// menu has closed.
TEST_F(TimeDistView, ContextMenuChoiceReachesTheMainFramesRoute) {
    CTLX* test = AddTest("A", 1);
    OpenView();
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
    (void)Grab();
    std::vector<unsigned> routed;
    // The handler takes the command id from the low word of wParam, and returning 0 reports the
    // message as handled.
    SetMessageHandler(mainFrame.get(), WM_COMMAND, [&routed](const CWindowMessageEvent& message) {
        routed.push_back(LOWORD(message.wParam));
        return LRESULT{0};
    });
    const CPopupMenu::ScopedAnswerHook hook(
        [](const CPopupMenu& /*menu*/) { return static_cast<int>(cmd::kLapsToolbar); });
    QTest::mousePress(view, Qt::RightButton, {}, GraphPoint());
    EXPECT_TRUE(routed.empty()) << "posted, not sent while the menu is up";
    QApplication::processEvents();
    EXPECT_EQ(routed, std::vector<unsigned>{static_cast<unsigned>(cmd::kLapsToolbar)});
    // The handler holds a reference to the local vector, so it has to go before the vector does,
    // as the main frame belongs to the fixture and lives on.
    RemoveMessageHandler(mainFrame.get(), WM_COMMAND);
}

// With the second test's tab selected, the x-scale swatches stand for that test's segments only:
// a click on the second swatch picks the colour of the second test's second lap.
TEST_F(TimeDistView, SwatchOnTheSecondTestsTabPicksThatTestsLapColour) {
    CTLX* first = AddTest("A", 1);
    CTLX* second = AddTest("B", 1);
    // The swatches stand in the left column, beside the measure's own scale.
    for (IMisura* measure : profile->GetActiveMeasures()) {
        measure->SetOwnScaleOverlapped(window, true);
        measure->SetOwnScaleMixed(window, true);
    }
    OpenView();
    doc->GetPlotState().SnapMode = 1;
    // The first test's lap is what makes this test tell. Three segments are shown: A's lap, then
    // B's first and second. Counted over all of them, index 1 is B's first lap; counted over B's
    // tab alone it is B's second. A swatch mapped through the full list would recolour the wrong
    // lap.
    ASSERT_NE(doc->ShowLap(first, 0, Notify::No), nullptr);
    CTLXTratto* secondLap0 = doc->ShowLap(second, 0, Notify::No);
    CTLXTratto* secondLap1 = doc->ShowLap(second, 1, Notify::No);
    ASSERT_NE(secondLap1, nullptr);
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, second);
    CXTabCtrl& tabs = *view->GetTabControl();
    int secondTab = -1;
    for (int i = 0; i < tabs.GetItemCount(); ++i) {
        if (testsupport::TabTexts(*view).at(static_cast<std::size_t>(i)).find('B') !=
            std::string::npos) {
            secondTab = i;
        }
    }
    ASSERT_GE(secondTab, 0);
    CRect tab;
    ASSERT_TRUE(tabs.GetItemRect(secondTab, &tab));
    // The tab is chosen with a real click at its centre, so the view goes through the same
    // selection path as for a user.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, QPoint(tab.CenterPoint().x, tab.CenterPoint().y));
    QApplication::processEvents();
    ASSERT_EQ(tabs.GetCurSel(), secondTab);
    (void)Grab();
    const CPlotLayout* layout = view->GetPlotArea().GetLayout(0);
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->m_xScaleSwatches.size(), 2U);

    ILayout& colours = *profile->GetCurrentLayout();
    const COLORREF before = colours.GetTrattoColour(secondLap0->GetId());
    // Clears earlier calls so that the count below covers this click alone, and sets the colour
    // the host will answer with.
    h.host.calls.clear();
    h.host.colourAnswer = 0x00123456;
    const CPoint centre = layout->m_xScaleSwatches[1].CenterPoint();
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(centre.x, centre.y));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(centre.x, centre.y));
    EXPECT_EQ(std::count(h.host.calls.begin(), h.host.calls.end(), "ChooseColour (toggle blocked)"),
              1);
    EXPECT_EQ(colours.GetTrattoColour(secondLap1->GetId()), 0x00123456U);
    // The neighbouring lap keeps its colour, which rules out a click that landed on the wrong
    // segment.
    EXPECT_EQ(colours.GetTrattoColour(secondLap0->GetId()), before);
}

TEST_F(TimeDistView, ListingDecidesThePages) {
    // 31 channels of two laps and the 8 lines of the test: 70 lines.
    CTLX* test = AddTest("A", 31);
    OpenView();
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    ASSERT_NE(doc->ShowLap(test, 1, Notify::No), nullptr);
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
    QPrinter printer;
    PrintInfo info;
    info.printer = &printer;
    info.direct = true;
    ASSERT_TRUE(view->OnPreparePrinting(&info));
    // The page count rests on this number. 31 channels times 2 laps plus 8 lines make 70, and 70
    // is more than 76 - 35 = 41, so the chart no longer fits below the listing. Fewer channels
    // could bring it back to one page.
    EXPECT_EQ(view->GetPrintLinesPerPage(), 76);
    // 70 mod 76 exceeds 76 - 35: the chart goes on a second page.
    EXPECT_EQ(view->GetPrintPageCount(), 2);
    EXPECT_EQ(info.GetMaxPage(), 2U);

    const testsupport::TempDir dir;
    const std::string pdf = dir.File("chart.pdf");
    ASSERT_TRUE(view->PrintToPdf(pdf));
    QProcess render;
    render.start("pdftoppm", {"-r", "30", "-png", QString::fromStdString(pdf),
                              QString::fromStdString(dir.File("page"))});
    // This proves only that the tool ended, not that it succeeded. The null checks on the two
    // images catch a failed conversion.
    ASSERT_TRUE(render.waitForFinished(30000));
    const QImage first(QString::fromStdString(dir.File("page-1.png")));
    const QImage second(QString::fromStdString(dir.File("page-2.png")));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(second.isNull());
    // The chart's plots darken the body of the last page, not of the first.
    const auto darkInBody = [](const QImage& page) {
        int dark = 0;
        // Counts within the inner part of the page, clear of its edges. At a height of 350 pixels
        // the rows run from 43 + 17 = 60 up to 350 - 50 - 17 = 283.
        const int top = page.height() / 8 + page.height() / 20;
        const int bottom = page.height() - page.height() / 7 - page.height() / 20;
        for (int y = top; y < bottom; ++y) {
            for (int x = page.width() / 10; x < page.width() * 9 / 10; ++x) {
                dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
            }
        }
        return dark;
    };
    // The first page may not have a single dark pixel, so the 30 dpi rendering and the limit of
    // 128 belong together. A finer rendering or a higher limit could make the listing's own text
    // count as dark.
    EXPECT_EQ(darkInBody(first), 0);
    EXPECT_GT(darkInBody(second), 0);
}

// The trace's thickness: the longest run of its colour down one column of the graph.
int TraceThickness(const QImage& image, int x, const CRect& graph, COLORREF colour) {
    const QRgb wanted = qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour));
    int longest = 0;
    int run = 0;
    for (int y = graph.top; y < graph.bottom; ++y) {
        run = image.pixel(x, y) == wanted ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

TEST_F(TimeDistView, SettingsButtonRunsTheDialogWithTheBarToggleOffAndTheWidthRedraws) {
    charts::ScopedViewDialogFactory scope;
    // Puts the real dialog behind the button for as long as scope lives.
    scope.Get().SetTimeDistDialogRunner([](ISettingsDocument& d, CSalvaDatiMisTimeDist& settings) {
        CDlg_SetTD dialog(d, settings);
        return dialog.DoModal();
    });
    CTLX* test = AddTest("A", 1);
    CView_MisTimeDist& v = OpenView();
    ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
    doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
    IMisura* speed = profile->FindMeasure("Speed");
    ASSERT_NE(speed, nullptr);
    const COLORREF colour = speed->GetColour(doc->GetPlotState().ShownSegments.front()->GetId());
    // Fixed once, so that both measurements look at the same column of the trace.
    const int x = GraphPoint(0.7F).x();
    const auto thickness = [&] {
        const QImage image = Grab();
        return TraceThickness(image, x, view->GetPlotArea().GetLayout(0)->m_rcGraph, colour);
    };
    EXPECT_EQ(thickness(), 2);

    std::string caption;
    // Starts as true, so the check for false below fails if the dialog was never reached.
    bool toggleDuringRun = true;
    auto* timer = new QTimer;
    timer->setInterval(5);
    // The click on Settings does not return until the dialog closes, so the dialog has to be
    // worked from a timer that fires inside its modal loop. The captured locals stay valid because
    // that loop runs within this function.
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* dialog = qobject_cast<CDlg_SetTD*>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            return;
        }
        // Stopped before OK is clicked, so the handler does not run a second time. Deletion is
        // deferred because the timer is still sending the signal being handled here.
        timer->stop();
        timer->deleteLater();
        caption = dialog->windowTitle().toStdString();
        toggleDuringRun = mainFrame->barToggle;
        auto* widths = qobject_cast<QComboBox*>(dialog->GetDlgItem(CDlg_SetTD::kLineWidthList));
        // Picks the width by its text, so the order of the list's entries does not matter.
        widths->setCurrentIndex(widths->findText("5"));
        QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
    });
    timer->start();
    Click(v.GetSettingsButton());
    EXPECT_EQ(caption, "Set Measure Plot");
    EXPECT_FALSE(toggleDuringRun);
    EXPECT_TRUE(mainFrame->barToggle);
    EXPECT_EQ(window->GetSettingsMisTimeDist()->GetSpessoreLinea(), 5);
    // Grabs the view again, so this proves that the new width reached the drawn trace and not just
    // the stored setting.
    EXPECT_EQ(thickness(), 5);
}

} // namespace
