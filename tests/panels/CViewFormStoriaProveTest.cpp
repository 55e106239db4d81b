/*
 * Drives the lap panel through timers, view hints, tab notifications, window messages and mouse
 * clicks, and checks its tabs, its two range sliders and the calls that reach a recording
 * document. A panel is first made without a document; the attach timer, fired by hand, joins it to
 * one, and a hint then makes it take up the loaded tests. Tab changes and hints act on a window of
 * time kept per test, while a right click stores the lap that a later command uses. The plot state
 * is shared by the tests, so the fixture sets it afresh before a panel exists.
 */
#include "panels/CViewFormStoriaProve.h"

#include "MeasuresFixture.h"
#include "app/core/CommandIds.h"
#include "data/PlotState.h"
#include "panels/CXTLXRangeSlider.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/WindowEnvironment.h"
#include "support/panels/RecordingPanelHost.h"

#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

using LapsPanel = CViewFormStoriaProve;

// Fixes the display resolution that layout code sees, so the expected pixel positions don't depend
// on the machine running the tests.
class LapsPanelDpi : public platform::IWindowEnvironment {
public:
    explicit LapsPanelDpi(int dpi) : m_dpi(dpi) {}
    int GetDisplayDpi() const override { return m_dpi; }
    bool IsCtrlKeyDown() const override { return false; }
    std::optional<QCursor> LoadCursor(unsigned /*id*/) const override { return std::nullopt; }

private:
    int m_dpi;
};

class TestLapsPanelTest : public paneltest::MeasuresFixture {
protected:
    TestLapsPanelTest() {
        host.profile = &Profile();
        // PlotState outlives a single test, and one test ends with SnapMode at 0. Setting both
        // values here keeps the tests independent of their order.
        data::PlotState().PlotBase = data::PlotBase::Time;
        data::PlotState().SnapMode = 1;
    }

    // The panel brought up as the bar brings it up, not yet attached.
    LapsPanel& Make(int width = 500, int height = 120) {
        // A second call replaces the panel of the first, which the layout test relies on to get a
        // new panel for each resolution.
        panel = std::make_unique<LapsPanel>(host);
        panel->resize(width, height);
        panel->OnInitialUpdate();
        return *panel;
    }
    // Attached, with tests "A" (two laps) and "B" (three laps) loaded and showing lap 0; the
    // last tab, B's, selected.
    LapsPanel& Loaded() {
        // The order matters: the timer can attach the panel only once the host has a document, and
        // the hint must come after both tests exist for their tabs to appear. Clearing the log
        // last drops the ShowLap entries that the setup caused.
        Make();
        host.document = &doc;
        EXPECT_TRUE(platform::FireTimerForTests(panel.get(), LapsPanel::kAttachTimer));
        a = Laps("A", 2);
        b = Laps("B", 3);
        Hint(ViewHint::TestLoaded);
        doc.calls.clear();
        return *panel;
    }
    // Lap times grow by 10000 from 60000, so two laps last 60000 + 70000 = 130000 and three last
    // 210000. The differing totals let a test tell from a window whose it is. carryOut is on just
    // around ShowLap, which must return a segment here, and off again before a test sends its
    // commands.
    CTLX* Laps(const std::string& name, int count) {
        testsupport::SPanelTestSpec spec;
        spec.testName = name;
        for (int lap = 0; lap < count; ++lap) {
            spec.lapsMs.push_back(60000 + 10000 * static_cast<std::uint32_t>(lap));
        }
        CTLX* test = AddTest(spec);
        doc.carryOut = true;
        EXPECT_NE(doc.ShowLap(test, 0, Notify::No), nullptr);
        doc.carryOut = false;
        return test;
    }
    void Hint(ViewHint hint) { doc.SendViewHint(nullptr, hint, {}); }
    // Setting the selection from code sends no TCN_SELCHANGE, as in Win32, so the notification a
    // user's click would cause is sent by hand.
    void SelectTab(int index) {
        (void)panel->GetTabs()->SetCurSel(index);
        (void)SendNotify(panel.get(), panel->GetTabs(), TCN_SELCHANGE);
    }
    static void Choose(SRangeSelection& r, double left, double right) {
        r.left = left;
        r.right = right;
        r.Normalise();
    }
    // Exact comparison of doubles works because the totals are whole milliseconds.
    static bool WholeRange(const SRangeSelection& r, double total) {
        return r.minimum == 0.0 && r.maximum == total && r.left == 0.0 && r.right == total;
    }
    // Index 0 is the segment of lap 0, the one lap that Laps shows for a test; the test must have
    // a segment.
    static int SegmentId(const CTLX& test) { return test.GetSegmentList()->GetAt(0)->GetId(); }
    // isVisibleTo answers as if the panel itself were shown, so visibility can be checked in tests
    // that never show it.
    bool Visible(QWidget* w) const { return w->isVisibleTo(panel.get()); }

    // Declared before the panel, so it is destroyed after it and outlasts the panel that was given
    // it.
    testsupport::RecordingPanelHost host;
    std::unique_ptr<LapsPanel> panel;
    CTLX* a = nullptr;
    CTLX* b = nullptr;
};

// --- Attach ------------------------------------------------------------------------------------------

TEST_F(TestLapsPanelTest, PollsUntilTheHostHasADocumentThenJoinsItAndLetsGoOnReset) {
    Make();
    EXPECT_EQ(panel->GetPanel(), DocumentPanel::TestHistory);
    ASSERT_TRUE(platform::IsTimerSet(panel.get(), LapsPanel::kAttachTimer));
    EXPECT_FALSE(Visible(panel->GetTabs()));
    EXPECT_FALSE(Visible(panel->GetPlainSlider()));
    EXPECT_FALSE(Visible(panel->GetSnapSlider()));
    EXPECT_EQ(GetDlgItem(panel.get(), LapsPanel::kPlainSliderId), panel->GetPlainSlider());
    EXPECT_EQ(GetDlgItem(panel.get(), LapsPanel::kSnapSliderId), panel->GetSnapSlider());
    // Without a document a firing tells the host to forget the panel and leaves the timer running
    // for the next try.
    ASSERT_TRUE(platform::FireTimerForTests(panel.get(), LapsPanel::kAttachTimer));
    EXPECT_EQ(host.calls, std::vector<std::string>{"ForgetPanel 2"});
    EXPECT_TRUE(platform::IsTimerSet(panel.get(), LapsPanel::kAttachTimer));

    // Once a document is there, a single firing is enough: the panel becomes a view of it,
    // registers with the host and stops polling.
    host.document = &doc;
    host.calls.clear();
    ASSERT_TRUE(platform::FireTimerForTests(panel.get(), LapsPanel::kAttachTimer));
    EXPECT_EQ(doc.GetViews(), std::vector<IDocumentView*>{panel.get()});
    EXPECT_EQ(panel->GetDocument(), &doc);
    EXPECT_EQ(host.calls, std::vector<std::string>{"RegisterPanel 2"});
    EXPECT_FALSE(platform::IsTimerSet(panel.get(), LapsPanel::kAttachTimer));

    // Gives the tabs and sliders a test to hold, so that the checks after the reset prove it was
    // let go.
    b = Laps("B", 3);
    Hint(ViewHint::TestLoaded);
    EXPECT_EQ(panel->GetPlainSlider()->GetTest(), b);
    // The reset undoes the attachment and starts the timer again, so the panel can join the next
    // document.
    panel->ResetForDocument();
    EXPECT_TRUE(doc.GetViews().empty());
    EXPECT_EQ(panel->GetDocument(), nullptr);
    EXPECT_EQ(panel->GetTabs()->GetItemCount(), 0);
    EXPECT_EQ(panel->GetPlainSlider()->GetTest(), nullptr);
    EXPECT_EQ(panel->GetSnapSlider()->GetTest(), nullptr);
    EXPECT_TRUE(platform::IsTimerSet(panel.get(), LapsPanel::kAttachTimer));
}

// --- Hints ---------------------------------------------------------------------------------------

TEST_F(TestLapsPanelTest, HintsRefillTheTabsResetKeepOrRefreshTheSelectedTestsWindow) {
    Loaded();
    // Tabs selects the last tab and opens its whole range; Reset keeps the tab but opens the whole
    // range. Keep, Drop and Refresh share the same checks: tab and window stay while both caches
    // go. Nothing leaves even the caches alone.
    enum class Effect { Tabs, Reset, Keep, Drop, Refresh, Nothing };
    const auto effectOf = [](int hint) {
        switch (hint) {
        case 3:
        case 15:
        case 16:
            return Effect::Tabs;
        case 10:
        case 18:
            return Effect::Reset;
        case 4:
        case 11:
        case 12:
        case 31:
        case 32:
            return Effect::Keep;
        case 19:
        case 20:
        case 26:
        case 28:
        case 34:
            return Effect::Drop;
        case 13:
        case 14:
            return Effect::Refresh;
        default:
            return Effect::Nothing;
        }
    };
    CXTLXRangeSlider* plain = panel->GetPlainSlider();
    CXTLXRangeSlider* snapping = panel->GetSnapSlider();
    // One panel serves all the hints, so each pass first rebuilds the starting state that the
    // previous hint may have changed.
    for (int hint = 0; hint <= 38; ++hint) {
        SCOPED_TRACE(hint);
        const Effect effect = effectOf(hint);
        // Test A selected, with a window of its own, both caches drawn and A's segment moved
        // behind the sliders' backs.
        SelectTab(0);
        ASSERT_EQ(plain->GetTest(), a);
        // Must follow SelectTab, since selecting a tab resets the window to the whole range.
        Choose(panel->GetRecord(a)->plain, 10000, 50000);
        for (CXTLXRangeSlider* slider : {plain, snapping}) {
            CRecordingDC dc(CSize(500, 97));
            slider->OnPaint(dc);
            ASSERT_TRUE(slider->HasBackgroundCache());
        }
        CTLXTratto* segment = a->GetSegmentList()->GetAt(0);
        // Alternating 1000 and 2000 makes the segment really move in each pass. With a fixed value
        // it would stand still from the second pass on, and stale bands could not be told from
        // rebuilt ones.
        segment->MoveStartToTime(hint % 2 == 0 ? 1000 : 2000);
        Hint(static_cast<ViewHint>(hint));

        const bool refilled = effect == Effect::Tabs;
        EXPECT_EQ(panel->GetTabs()->GetCurSel(), refilled ? 1 : 0);
        CTLX* shown = refilled ? b : a;
        EXPECT_EQ(plain->GetTest(), shown);
        EXPECT_EQ(snapping->GetTest(), shown);
        const SRangeSelection& window = *plain->GetRange();
        const double total = refilled ? 210000.0 : 130000.0;
        if (effect == Effect::Tabs || effect == Effect::Reset) {
            EXPECT_TRUE(WholeRange(window, total));
        } else {
            EXPECT_DOUBLE_EQ(window.left, 10000.0);
            EXPECT_DOUBLE_EQ(window.right, 50000.0);
        }
        const bool refreshed = effect != Effect::Nothing;
        EXPECT_EQ(plain->HasBackgroundCache(), !refreshed);
        EXPECT_EQ(snapping->HasBackgroundCache(), !refreshed);
        // The plain slider's band follows the segment's start once rebuilt.
        const CTLXTratto* first = plain->GetTest()->GetSegmentList()->GetAt(0);
        // Compares two truths: after a refreshing hint the band must match the segment, and after
        // the others it must still differ, which shows that nothing was rebuilt.
        EXPECT_EQ(plain->GetBands()[0].start == first->GetWindowStartTime(), refreshed);
    }
}

TEST_F(TestLapsPanelTest, SnapChoosesTheSliderAndWithoutTestsNothingShows) {
    Loaded();
    EXPECT_TRUE(Visible(panel->GetTabs()));
    for (const int snap : {0, 1, 0}) {
        SCOPED_TRACE(snap);
        data::PlotState().SnapMode = snap;
        Hint(ViewHint::VisibleRangeChanged);
        // Snap on shows the plain slider, snap off the snapping one.
        EXPECT_EQ(Visible(panel->GetPlainSlider()), snap == 1);
        EXPECT_EQ(Visible(panel->GetSnapSlider()), snap == 0);
    }
    // The returned owners keep both tests alive to the end, so a and b stay valid while the panel
    // handles the hint and as keys for GetRecord.
    auto first = doc.TakeTest(a);
    auto second = doc.TakeTest(b);
    Hint(ViewHint::TestUnloaded);
    EXPECT_FALSE(Visible(panel->GetTabs()));
    EXPECT_FALSE(Visible(panel->GetPlainSlider()));
    EXPECT_FALSE(Visible(panel->GetSnapSlider()));
    EXPECT_EQ(panel->GetPlainSlider()->GetTest(), nullptr);
    EXPECT_EQ(panel->GetRecord(a), nullptr);
    EXPECT_EQ(panel->GetRecord(b), nullptr);
}

TEST_F(TestLapsPanelTest, SwitchingTabsResetsTheNewTestsWindowAndShowingALapKeepsIt) {
    Loaded();
    // B's tab is selected here, so A's windows are narrowed while it is in the background. Both
    // must be whole again after the switch, the hidden slider's as well as the visible one's.
    Choose(panel->GetRecord(a)->plain, 10000, 20000);
    Choose(panel->GetRecord(a)->snapping, 10000, 20000);
    SelectTab(0);
    EXPECT_TRUE(WholeRange(panel->GetRecord(a)->plain, 130000.0));
    EXPECT_TRUE(WholeRange(panel->GetRecord(a)->snapping, 130000.0));
    Choose(panel->GetRecord(a)->plain, 10000, 20000);
    doc.carryOut = true;
    EXPECT_NE(doc.ShowLap(a, 1, Notify::Yes), nullptr);
    EXPECT_DOUBLE_EQ(panel->GetRecord(a)->plain.left, 10000.0);
    EXPECT_DOUBLE_EQ(panel->GetRecord(a)->plain.right, 20000.0);
    // Two bands, for laps 0 and 1, show that the slider took in the new lap although its window
    // stayed.
    EXPECT_EQ(panel->GetPlainSlider()->GetBands().size(), 2U);
}

TEST_F(TestLapsPanelTest, UnloadingDeletesTheRecordAndReloadingStartsCleared) {
    Loaded();
    Choose(panel->GetRecord(b)->plain, 10000, 20000);
    // Holding the test keeps its address, so the same pointer comes back on reloading. A record
    // that survived would then show up with its old window of 10000 to 20000.
    std::unique_ptr<CTLX> owned = doc.TakeTest(b);
    Hint(ViewHint::TestUnloaded);
    EXPECT_EQ(panel->GetRecord(b), nullptr);
    EXPECT_NE(panel->GetRecord(a), nullptr);
    EXPECT_EQ(panel->GetTabs()->GetItemCount(), 1);
    (void)doc.AddTest(std::move(owned));
    Hint(ViewHint::TestLoaded);
    ASSERT_NE(panel->GetRecord(b), nullptr);
    EXPECT_TRUE(WholeRange(panel->GetRecord(b)->plain, 210000.0));
}

// --- Commands ------------------------------------------------------------------------------------

TEST_F(TestLapsPanelTest, LapCommandsActOnTheRememberedLapOfTheSelectedTest) {
    Loaded();
    const UINT rightClick = RegisterWindowMessage(gdi::kMsgRangeRightClick);
    const std::string idB = std::to_string(SegmentId(*b));
    struct SCase {
        const char* what;
        int tab;       // selected before the click
        WPARAM lap;    // told by the slider
        int segmentId; // -2: B's segment, -3: A's segment
        int tabAfter;  // selected before the command
        unsigned command;
        LRESULT answer;
        std::vector<std::string> calls;
    };
    // The rows depend on their order, because the remembered lap carries over from one to the
    // next. B has laps 0 to 2, so lap 3 is refused and the command falls back on lap 0 from the
    // row before. In the last row lap 2 is remembered on B, but A has just laps 0 and 1, so
    // nothing is called.
    const std::vector<SCase> cases{
        {"enable", 1, 1, -1, 1, cmd::kEnableLap, 1, {"SetLapEnabled B 1 1 1"}},
        {"disable", 1, 2, -1, 1, cmd::kDisableLap, 1, {"SetLapEnabled B 2 0 1"}},
        {"show", 1, 2, -1, 1, cmd::kShowLap, 1, {"ShowLap B 2 1"}},
        {"hide a shown lap", 1, 0, -2, 1, cmd::kHideLap, 1, {"HideLap B " + idB + " 1"}},
        {"hide a lap not shown", 1, 1, -1, 1, cmd::kHideLap, 1, {}},
        {"hide another test's segment", 1, 0, -3, 1, cmd::kHideLap, 1, {}},
        {"show all", 1, 0, -1, 1, cmd::kShowAllLaps, 1, {"RunLapsPanelCommand 33514 B"}},
        {"show best", 1, 0, -1, 1, cmd::kShowBestLap, 1, {"RunLapsPanelCommand 33515 B"}},
        // Refused: the lap remembered before (0) stays.
        {"a lap the test lacks", 1, 3, -1, 1, cmd::kShowLap, 0, {"ShowLap B 0 1"}},
        {"remembered lap beyond the newly selected test", 1, 2, -1, 0, cmd::kShowLap, 1, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SelectTab(c.tab);
        // Segment ids are known only at run time, so the table uses -2 and -3 as marks that are
        // replaced here; -1 is passed on unchanged.
        const int id = c.segmentId == -2   ? SegmentId(*b)
                       : c.segmentId == -3 ? SegmentId(*a)
                                           : c.segmentId;
        EXPECT_EQ(SendMessage(panel.get(), rightClick, c.lap, id), c.answer);
        SelectTab(c.tabAfter);
        doc.calls.clear();
        (void)SendCommand(panel.get(), static_cast<int>(c.command), 0, nullptr);
        EXPECT_EQ(doc.calls, c.calls);
    }
    // Without a selected test the click is refused and the commands do nothing.
    (void)panel->GetTabs()->DeleteAllItems();
    EXPECT_EQ(SendMessage(panel.get(), rightClick, 0, -1), 0);
    doc.calls.clear();
    for (const unsigned command : {cmd::kShowLap, cmd::kHideLap, cmd::kShowAllLaps}) {
        (void)SendCommand(panel.get(), static_cast<int>(command), 0, nullptr);
    }
    EXPECT_TRUE(doc.calls.empty());
}

TEST_F(TestLapsPanelTest, TheSlidersPopupReachesTheDocumentThroughThePanel) {
    Loaded();
    // The mouse event goes through the real window, which must be exposed and laid out before it
    // can arrive.
    panel->show();
    (void)QTest::qWaitForWindowExposed(panel.get());
    paneltest::Settle();
    CXTLXRangeSlider* plain = panel->GetPlainSlider();
    ASSERT_TRUE(Visible(plain));
    // Answers the popup at once with the show command, so no menu waits for a user.
    const CPopupMenu::ScopedAnswerHook hook(
        [](const CPopupMenu&) { return static_cast<int>(cmd::kShowLap); });
    // B's 210000 ms over 480 pixels: lap 2 from 150000 lies right of x = 353.
    const QPoint at = plain->mapTo(panel.get(), QPoint(420, 50));
    // Sent to the top window in panel coordinates, leaving Qt to find the slider under the point.
    // B's lap 2 runs from 60000 + 70000 = 130000 to 210000, the last 38 percent of the scale, and
    // 420 of 500 pixels lies well inside it.
    QTest::mouseClick(panel->windowHandle(), Qt::RightButton, {}, at);
    paneltest::Settle();
    EXPECT_EQ(panel->GetRememberedLap(), 2);
    EXPECT_EQ(doc.CallsOf("ShowLap"), std::vector<std::string>{"ShowLap B 2 1"});
}

// --- Layout --------------------------------------------------------------------------------------

TEST_F(TestLapsPanelTest, SlidersSitUnderTheTabsByTheDisplaysResolution) {
    for (const auto& [dpi, top] : {std::pair{96, 20}, std::pair{120, 23}}) {
        SCOPED_TRACE(dpi);
        LapsPanelDpi environment(dpi);
        // Must be in force before the panel is made and laid out, as both may ask for the
        // resolution.
        const platform::ScopedWindowEnvironment scoped(environment);
        Make(500, 120);
        panel->LayoutChildren();
        EXPECT_EQ(panel->GetTabs()->geometry(), QRect(0, 0, 500, 120));
        // Both sliders get the same rectangle, since they take turns being visible. At 96 dpi it
        // is 120 - 20 = 100 high, at 120 dpi 97.
        EXPECT_EQ(panel->GetPlainSlider()->geometry(), QRect(0, top, 500, 120 - top));
        EXPECT_EQ(panel->GetSnapSlider()->geometry(), QRect(0, top, 500, 120 - top));
    }
}

} // namespace
