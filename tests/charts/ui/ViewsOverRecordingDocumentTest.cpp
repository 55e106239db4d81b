// The four plot views over a recording document: what each strip button, a test's unloading
// and the navigation keys ask of the document through the views' own interface, and the
// arrangement group kept exclusive by the strip.

#include "app/core/CommandIds.h"
#include "charts/ui/CView_Frequency.h"
#include "charts/ui/CView_MisIstogramma.h"
#include "charts/ui/CView_MisTimeDist.h"
#include "charts/ui/CView_MisXY.h"
#include "platform/ui/CCreateContext.h"
#include "support/charts/PlotViewFixture.h"
#include "charts/ui/ViewHintTables.h"
#include "charts/ui/CTimeDistChartBuilder.h"
#include "controls/CXTabCtrl.h"
#include "controls/XButton_RQB.h"
#include "platform/gdi/CRecordingDC.h"
#include "profile/IProfile.h"
#include "support/app/DocumentHarness.h"
#include "support/charts/RecordingViewDocument.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace viewsoverrecordingdocumenttest {

using testsupport::RecordingMainFrame;
using testsupport::RecordingViewDocument;
using testsupport::TestFrame;

// One view kind: its class, the layout window type it opens in, and the buttons of its strip
// with the document call each click records (empty: none).
struct SViewKind {
    const char* name;
    const CRuntimeClass* (*runtimeClass)();
    int windowType;
    std::vector<std::pair<int, std::string>> buttonCalls;
};

std::string Command(unsigned id) {
    return "RunDocumentCommand " + std::to_string(id);
}

std::vector<SViewKind> ViewKinds() {
    const std::string overlapped = Command(cmd::kOverlappedGraphs);
    const std::string mixed = Command(cmd::kMixedGraphs);
    const std::string tiled = Command(cmd::kTiledGraphs);
    return {
        {"time/distance",
         &CView_MisTimeDist::RuntimeClass,
         1,
         {{1010, overlapped},
          {1011, mixed},
          {1012, tiled},
          {1013, "OnShowTrackMap"},
          {1014, "OnToggleDelta"},
          {1015, "OnTimeDistanceMode"},
          {1016, "ToggleSnap"},
          {1017, "OnZoomEnable"},
          {1018, "ZoomIn"},
          {1019, "ZoomOut"},
          {1020, "OnZoomOneLap"}}},
        {"X-Y",
         &CView_MisXY::RuntimeClass,
         3,
         {{1010, overlapped},
          {1011, mixed},
          {1012, tiled},
          {1013, "OnTimeDistanceMode"},
          {1014, "ToggleSnap"}}},
        {"histogram",
         &CView_MisIstogramma::RuntimeClass,
         5,
         {{1010, overlapped}, {1011, mixed}, {1012, tiled}}},
        // The frequency view's zoom is its own: its zoom buttons ask nothing of the document.
        {"frequency",
         &CView_Frequency::RuntimeClass,
         11,
         {{1010, overlapped}, {1011, mixed}, {1012, tiled}, {1016, ""}, {1017, ""}}},
    };
}

class ViewsOverRecordingDocument : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_unique<RecordingViewDocument>(h.app.GetProfile());
        mainFrame = std::make_unique<RecordingMainFrame>();
        mainFrame->resize(1200, 900);
        mainFrame->show();
    }
    void TearDown() override {
        // The views leave the document before it goes.
        mainFrame.reset();
        doc.reset();
    }

    // The view of the kind in a new frame; the frame of the view opened before goes (and its
    // view leaves the document).
    CViewBase& OpenView(const SViewKind& kind) {
        delete frame;
        IFinestra* window = h.app.GetProfile()->OpenWindow(kind.windowType);
        TestFrame* opened = nullptr;
        CViewBase& made = testsupport::OpenViewInFrame(*mainFrame, opened, window, doc.get(),
                                                       kind.runtimeClass(), 900, 500);
        frame = opened;
        QApplication::processEvents();
        return made;
    }

    testsupport::DocumentHarness h;
    std::unique_ptr<RecordingViewDocument> doc;
    QPointer<TestFrame> frame;
    std::unique_ptr<RecordingMainFrame> mainFrame;
};

TEST_F(ViewsOverRecordingDocument, EachStripButtonAsksItsOwnOfTheDocument) {
    doc->allTestsHaveDistance = true;
    doc->availableKinds = {WindowKind::TrackMap};
    for (const SViewKind& kind : ViewKinds()) {
        SCOPED_TRACE(kind.name);
        CViewBase& view = OpenView(kind);
        view.RefreshControls();
        for (const auto& [id, call] : kind.buttonCalls) {
            SCOPED_TRACE(id);
            XButton_RQB* button = view.GetButton(id);
            ASSERT_NE(button, nullptr);
            // A button its own rules disabled (zoom off while zoomed out) is enabled to click.
            button->setEnabled(true);
            doc->calls.clear();
            QTest::mouseClick(button, Qt::LeftButton);
            QApplication::processEvents();
            std::vector<std::string> asked;
            for (const std::string& line : doc->calls) {
                if (line.rfind("SendViewHint", 0) != 0) {
                    asked.push_back(line);
                }
            }
            EXPECT_EQ(asked,
                      call.empty() ? std::vector<std::string>{} : std::vector<std::string>{call});
        }
        EXPECT_EQ(view.GetButton(1009), nullptr);
        EXPECT_EQ(view.GetButton(1021), nullptr);
    }
}

TEST_F(ViewsOverRecordingDocument, TheArrangementGroupKeepsOneButtonPushed) {
    for (const SViewKind& kind : ViewKinds()) {
        SCOPED_TRACE(kind.name);
        CViewBase& view = OpenView(kind);
        for (const int chosen : {1012, 1010, 1011}) {
            SCOPED_TRACE(chosen);
            QTest::mouseClick(view.GetButton(chosen), Qt::LeftButton);
            QApplication::processEvents();
            for (const int id : {1010, 1011, 1012}) {
                SCOPED_TRACE(id);
                const XButton_RQB* button = view.GetButton(id);
                EXPECT_EQ(button->GetState() != 0, id == chosen);
                EXPECT_EQ(button->isEnabled(), id != chosen);
                // The pushed one has no tip; the others show their commands' tips.
                EXPECT_EQ(button->GetToolTipText().empty(), id == chosen);
            }
        }
    }
}

TEST_F(ViewsOverRecordingDocument, TheLastTestUnloadedAsksForTheFrameToClose) {
    for (const SViewKind& kind : ViewKinds()) {
        SCOPED_TRACE(kind.name);
        CViewBase& view = OpenView(kind);
        doc->viewsToClose.clear();
        const int left = 0;
        doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &left);
        ASSERT_EQ(doc->viewsToClose.size(), 1U);
        EXPECT_EQ(doc->viewsToClose.front(), static_cast<IDocumentView*>(&view));
        // With tests left the view stays.
        doc->viewsToClose.clear();
        const int one = 1;
        doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &one);
        EXPECT_TRUE(doc->viewsToClose.empty());
    }
}

TEST_F(ViewsOverRecordingDocument, NavigationKeysMoveTheDocumentsCursor) {
    // The frequency view's cursor is its own; the other three leave the keys to the document.
    for (const SViewKind& kind : ViewKinds()) {
        if (std::string(kind.name) == "frequency") {
            continue;
        }
        SCOPED_TRACE(kind.name);
        CViewBase& view = OpenView(kind);
        doc->calls.clear();
        for (const Qt::Key key : {Qt::Key_Right, Qt::Key_PageUp, Qt::Key_Home}) {
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(&view, &press);
        }
        EXPECT_EQ(
            doc->CallsOf("HandleNavigationKey"),
            (std::vector<std::string>{"HandleNavigationKey " + std::to_string(Qt::Key_Right),
                                      "HandleNavigationKey " + std::to_string(Qt::Key_PageUp),
                                      "HandleNavigationKey " + std::to_string(Qt::Key_Home)}));
    }
}

// Each view's strip from the right edge: the tab strip up to it, the buttons in their groups with
// a 4-pixel gap after each group, then the Settings button (square, or to the right edge).
TEST_F(ViewsOverRecordingDocument, EachStripIsLaidOutInItsGroupsFromTheTabHeight) {
    const struct {
        std::size_t kind;
        int reservedButtons, reservedPixels;
        // Left to right: the id and the gaps before it.
        std::vector<std::pair<int, int>> buttons;
        int gapsBeforeSettings;
        bool settingsToRightEdge;
    } cases[] = {
        {0,
         12,
         12,
         {{1017, 0},
          {1018, 0},
          {1019, 0},
          {1020, 0},
          {1015, 1},
          {1016, 1},
          {1013, 1},
          {1014, 1},
          {1010, 2},
          {1011, 2},
          {1012, 2}},
         3,
         false},
        {1, 6, 6, {{1013, 0}, {1014, 0}, {1010, 1}, {1011, 1}, {1012, 1}}, 2, true},
        {2, 4, 4, {{1010, 0}, {1011, 0}, {1012, 0}}, 1, false},
        {3, 6, 6, {{1016, 0}, {1017, 0}, {1010, 1}, {1011, 1}, {1012, 1}}, 2, true},
    };
    for (const auto& c : cases) {
        const SViewKind kind = ViewKinds()[c.kind];
        SCOPED_TRACE(kind.name);
        CViewBase& view = OpenView(kind);
        const int width = view.width();
        const int b = view.GetTabHeight();
        const int start = width - (c.reservedButtons * b + c.reservedPixels);
        EXPECT_EQ(view.GetTabControl()->width(), start);
        int place = 0;
        for (const auto& [id, gaps] : c.buttons) {
            SCOPED_TRACE(id);
            const XButton_RQB* button = view.GetButton(id);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->geometry(), QRect(start + place * b + 4 * gaps, 0, b, b));
            EXPECT_TRUE(button->HasBitmap());
            ++place;
        }
        const int settings = start + place * b + 4 * c.gapsBeforeSettings;
        EXPECT_EQ(view.GetSettingsButton()->geometry(),
                  QRect(settings, 0, c.settingsToRightEdge ? width - settings : b, b));
    }
}

// With no segment shown, the X-Y and histogram charts are their background alone, filled over
// the area below the strip.
TEST_F(ViewsOverRecordingDocument, NothingShownDrawsOnlyTheChartsBackground) {
    for (const std::size_t kind : {std::size_t{1}, std::size_t{2}}) {
        SCOPED_TRACE(ViewKinds()[kind].name);
        CViewBase& view = OpenView(ViewKinds()[kind]);
        CRecordingDC dc(CSize(view.width(), view.height()));
        CRect area;
        if (auto* xy = dynamic_cast<CView_MisXY*>(&view)) {
            xy->DrawChart(dc);
            area = xy->GetChartRect();
        } else {
            auto& histogram = dynamic_cast<CView_MisIstogramma&>(view);
            histogram.DrawChart(dc);
            area = histogram.GetDrawingArea();
        }
        EXPECT_EQ(area, CRect(0, view.GetTabHeight(), view.width(), view.height()));
        const std::vector<SDrawRecord>& records = dc.Records();
        ASSERT_EQ(records.size(), 1U);
        EXPECT_EQ(records[0].op, SDrawRecord::Op::FillRect);
        EXPECT_EQ(records[0].rect, area);
    }
}

// The hint tables of the views, each hint sent alone, over the recording document.
TEST_F(ViewsOverRecordingDocument, HintsRepaintAsTheViewsTablesSay) {
    using viewhinttables::Repaint;
    const struct {
        const SViewKind kind;
        std::span<const viewhinttables::SRepaintCase> cases;
    } views[] = {{ViewKinds()[3], viewhinttables::kFrequencyRepaints},
                 {ViewKinds()[2], viewhinttables::kHistogramRepaints}};
    for (const auto& v : views) {
        SCOPED_TRACE(v.kind.name);
        CViewBase& view = OpenView(v.kind);
        auto* counter = new testsupport::PaintCounter(&view); // the view's child
        for (const auto& c : v.cases) {
            SCOPED_TRACE(static_cast<int>(c.hint));
            QApplication::processEvents();
            counter->paints = 0;
            view.OnUpdate(static_cast<IDocumentView*>(nullptr), c.hint, HintPayload{});
            const int atOnce = counter->paints;
            QApplication::processEvents();
            EXPECT_EQ(atOnce > 0, c.repaint == Repaint::Now);
            EXPECT_EQ(counter->paints > 0, c.repaint != Repaint::None);
        }
    }
}

TEST_F(ViewsOverRecordingDocument, HintsRedrawTheXYViewAsItsTableSays) {
    auto& view = dynamic_cast<CView_MisXY&>(OpenView(ViewKinds()[1]));
    for (const auto& c : viewhinttables::kXYRedraws) {
        SCOPED_TRACE(static_cast<int>(c.hint));
        const int before = view.GetInvalidationCount();
        view.OnUpdate(static_cast<IDocumentView*>(nullptr), c.hint, HintPayload{});
        EXPECT_EQ(view.GetInvalidationCount() - before, c.redraws ? 1 : 0);
    }
}

// Each hint alone (the program's document sends the rebuild's hint before most of them): the
// rebuild and the refresh have hints of their own, the rest repaint or do nothing.
TEST_F(ViewsOverRecordingDocument, HintsRebuildRefreshOrRepaintTheTimeDistanceView) {
    auto& view = dynamic_cast<CView_MisTimeDist&>(OpenView(ViewKinds()[0]));
    ASSERT_NE(view.GetBuilder(), nullptr);
    const struct {
        ViewHint hint;
        int builds, refreshes, invalidations;
    } cases[] = {
        {ViewHint::Redraw, 0, 0, 0},
        {ViewHint::CursorMoved, 0, 0, 0},
        {ViewHint::TrackMapChanged, 0, 0, 1},
        {ViewHint::ZoomAnchorSet, 0, 0, 0},
        {ViewHint::DeltaCurvesRecomputed, 1, 0, 0},
        {ViewHint::ShownSegmentsChanged, 0, 1, 0},
        {ViewHint::VisibleRangeChanged, 0, 0, 1},
        {ViewHint::SegmentMoved, 0, 0, 1},
        {ViewHint::ChannelIdReplaced, 0, 0, 0},
        {ViewHint::ShowTestLoader, 0, 0, 0},
        {ViewHint::Unused27, 0, 0, 0},
        {ViewHint::ApplicationActivated, 0, 0, 0},
        {ViewHint::Unused37, 0, 0, 0},
        {ViewHint::SettingsApplied, 0, 0, 1},
        {ViewHint::ChannelRangeChanged, 0, 0, 1},
        {static_cast<ViewHint>(39), 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hint));
        const int builds = view.GetBuilder()->GetBuildCount();
        const int refreshes = view.GetBuilder()->GetRefreshCount();
        const int invalidations = view.GetInvalidationCount();
        const float fraction = 0.25F;
        const SCursorInfo info{0.3F, "readout", "distance base"};
        HintPayload payload;
        if (c.hint == ViewHint::CursorMoved) {
            payload = &info;
        } else if (c.hint == ViewHint::ZoomAnchorSet) {
            payload = &fraction;
        }
        doc->SendViewHint(nullptr, c.hint, payload);
        EXPECT_EQ(view.GetBuilder()->GetBuildCount() - builds, c.builds);
        EXPECT_EQ(view.GetBuilder()->GetRefreshCount() - refreshes, c.refreshes);
        EXPECT_EQ(view.GetInvalidationCount() - invalidations, c.invalidations);
    }
    EXPECT_FLOAT_EQ(view.GetChartSet().m_fZoomAnchor, 0.25F);
    EXPECT_FLOAT_EQ(view.GetChartSet().m_fCursor, 0.3F);
}

} // namespace viewsoverrecordingdocumenttest
