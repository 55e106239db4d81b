/*
 * Checks the slider that lists a test's laps with check boxes, a header and its own scroll bar.
 * Attach adds a test to the document, shows some laps through the model and hands the test to the
 * slider. Mouse input goes through the parent's window, so Qt routes it to the slider as it would
 * for a user. Effects are read from doc.calls, the parent's message log, the first visible row,
 * and drawing commands recorded by calling OnPaint with a CRecordingDC. Later tests cover a slider
 * without a test, one that is too low, and rows whose laps have gone.
 */
#include "panels/CXTLXLapSlider.h"

#include "PanelFixture.h"
#include "app/core/CommandIds.h"
#include "data/CTLXGiro.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/WindowStyles.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"

#include <QWheelEvent>

#include <functional>
#include <vector>

namespace {

using paneltest::PixelOf;
using paneltest::Settle;
using testsupport::SPanelTestSpec;

// The header takes the first 20 pixels and rows follow, so a height of 134 fits (134 - 20) / 19 =
// 6 rows and 115 fits 5. Tests that resize the slider depend on these numbers.
constexpr int kRowHeight = 19;
// Row k's top while row first is on top.
int RowTop(int row, int first = 0) {
    // For example, row 10 with row 6 on top starts at 20 + 4 * 19 = 96.
    return 20 + (row - first) * kRowHeight;
}
// A point on the check box of row k, and one on its text.
CPoint OnCheck(int row, int first = 0) {
    return CPoint(8, RowTop(row, first) + 9);
}
CPoint OnText(int row, int first = 0) {
    return CPoint(60, RowTop(row, first) + 9);
}

SPanelTestSpec PlainLaps(int count, const std::string& name) {
    SPanelTestSpec spec;
    spec.testName = name;
    for (int lap = 0; lap < count; ++lap) {
        spec.lapsMs.push_back(60000 + 100 * lap);
    }
    return spec;
}

class LapSliderTest : public paneltest::PanelFixture {
protected:
    void SetUp() override {
        // Disabled laps are listed unless a test asks otherwise, so rows and laps match as long as
        // every lap has a duration.
        Profile().SetMostraSoloAbilitati(0);
        parent.resize(260, 200);
        slider = new CXTLXLapSlider(&Profile());
        // A fatal failure in SetUp keeps the test body from running, so no test uses a slider that
        // was not created.
        ASSERT_TRUE(slider->Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, CRect(0, 0, 200, 134),
                                   &parent, 1452));
        paneltest::ShowWindow(parent);
    }

    // A test shown as the document shows it: its laps shown through the model, the calls of
    // that set-up forgotten.
    CTLX* Attach(const SPanelTestSpec& spec, const std::vector<int>& shownLaps) {
        CTLX* test = AddTest(spec);
        // Laps can be shown for real only while carryOut is set. Afterwards clicks are recorded
        // without changing the model, so several cases can start from the same state.
        doc.carryOut = true;
        for (const int lap : shownLaps) {
            EXPECT_NE(doc.ShowLap(test, lap, Notify::No), nullptr);
        }
        doc.carryOut = false;
        // Cleared before SetTest, so a document call made while attaching would still be noticed
        // by the tests.
        doc.calls.clear();
        slider->SetTest(&doc, test);
        Settle();
        return test;
    }
    static int SegmentIdOfLap(const CTLX& test, int lap) {
        const CTLXTrattoList& list = *test.GetSegmentList();
        for (int i = 0; i < list.GetCount(); ++i) {
            if (list.GetAt(i)->GetFirstLap() == lap) {
                return list.GetAt(i)->GetId();
            }
        }
        // A lap without a segment gives -1, which the right click test also expects as the
        // message's lParam for a lap that is not shown.
        return -1;
    }
    std::vector<int> ListedLaps() const {
        std::vector<int> laps;
        for (int row = 0; row < slider->GetRowCount(); ++row) {
            // Row and lap numbers part where a lap is left out, so the lap is asked for by row.
            laps.push_back(slider->GetLapOfRow(row));
        }
        return laps;
    }

    // The mouse events below are sent to the parent's window, so points relative to the slider
    // have to be mapped first. The window handle exists because SetUp has shown the parent.
    QPoint InWindow(CPoint p) const { return slider->mapTo(&parent, QPoint(p.x, p.y)); }
    void Click(CPoint p, Qt::KeyboardModifiers modifiers = {}) {
        QTest::mouseClick(parent.windowHandle(), Qt::LeftButton, modifiers, InWindow(p));
        Settle();
    }
    void DoubleClick(CPoint p) {
        QTest::mouseDClick(parent.windowHandle(), Qt::LeftButton, {}, InWindow(p));
        Settle();
    }
    void Press(CPoint p, Qt::KeyboardModifiers modifiers = {}) {
        // Returns without Settle, unlike the other helpers, so the checks see the state right
        // after the press, before pending events are handled.
        QTest::mousePress(parent.windowHandle(), Qt::LeftButton, modifiers, InWindow(p));
    }
    void Release(CPoint p) {
        QTest::mouseRelease(parent.windowHandle(), Qt::LeftButton, {}, InWindow(p));
        Settle();
    }
    void RightClick(CPoint p) {
        QTest::mouseClick(parent.windowHandle(), Qt::RightButton, {}, InWindow(p));
        Settle();
    }
    void Wheel(QPoint angle) {
        const QPoint at(50, 50);
        // Sent straight to the slider. An angle of 120 is one notch of a usual wheel, and a
        // negative y turns it towards the user.
        QWheelEvent event(at, slider->mapToGlobal(at), QPoint(), angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &event);
        Settle();
    }

    // The parent logs the registered right click message and answers it with 1; the popup still
    // appears after that answer.
    testsupport::RecordingParentWindow parent{
        {gdi::kMsgLapRightClick}, [](const testsupport::MessageLog::SEntry&) { return 1; }};
    CXTLXLapSlider* slider = nullptr;
};

// --- Rows ----------------------------------------------------------------------------------------

TEST_F(LapSliderTest, RowsListTimedLapsAndDisabledOnesUnlessOnlyEnabledAreWanted) {
    ILayout& layout = *Profile().GetCurrentLayout();
    EXPECT_EQ(layout.GetColoreSfondoGiriDisabV(), 0xC8C8C8u);
    struct SCase {
        int onlyEnabled;
        std::vector<int> laps;
        COLORREF row3; // pixel in row 3, below its text
    };
    // Lap 8 is missing in both cases, as it has no duration. Lap 3 is disabled: in the first case
    // it fills row 3 with the disabled colour, in the second it is skipped and row 3 becomes lap 4
    // with the normal colour.
    const std::vector<SCase> cases{
        {0, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11}, layout.GetColoreSfondoGiriDisabV()},
        {1, {0, 1, 2, 4, 5, 6, 7, 9, 10, 11}, layout.GetColoreSfondoV()},
    };
    CTLX* test = AddTest(testsupport::TwoRunsTwelveLaps("Runs"));
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.onlyEnabled);
        Profile().SetMostraSoloAbilitati(c.onlyEnabled);
        // Detaching first makes the next call attach afresh, so the rows are built under the
        // changed setting although the test is the same.
        slider->SetTest(&doc, nullptr);
        slider->SetTest(&doc, test);
        Settle();
        EXPECT_EQ(ListedLaps(), c.laps);
        EXPECT_EQ(PixelOf(*slider, 100, RowTop(3) + 17), c.row3);
        EXPECT_EQ(PixelOf(*slider, 100, RowTop(2) + 17), layout.GetColoreSfondoV());
    }
}

TEST_F(LapSliderTest, HeaderNamesTheRunOnlyWhenTheTestHasSeveral) {
    struct SCase {
        SPanelTestSpec spec;
        const char* header;
    };
    const std::vector<SCase> cases{
        {testsupport::TwoRunsTwelveLaps("Two"), "run - lap - laptime"},
        {PlainLaps(4, "One"), "lap - laptime"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.header);
        Attach(c.spec, {0});
        CRecordingDC dc(CSize(200, 134));
        slider->OnPaint(dc);
        std::vector<std::string> texts;
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::DrawText)) {
            texts.push_back(r.text);
        }
        ASSERT_FALSE(texts.empty());
        // The header is the last text drawn, after those of the rows.
        EXPECT_EQ(texts.back(), c.header);
        // The header's box ends above the first row at 20 and left of the scroll bar, which begins
        // at 189.
        EXPECT_EQ(dc.RecordsOf(SDrawRecord::Op::DrawText).back().rect, CRect(18, 2, 188, 19));
    }
}

TEST_F(LapSliderTest, CheckBoxesShowWhetherTheLapIsShownAndWhetherItCanBeHidden) {
    // Three-state and checked while the test shows one segment; plain checked with two.
    for (const std::vector<int>& shown : {std::vector<int>{1}, std::vector<int>{1, 2}}) {
        SCOPED_TRACE(shown.size());
        Attach(PlainLaps(4, "Boxes"), shown);
        CRecordingDC dc(CSize(200, 134));
        slider->OnPaint(dc);
        std::vector<UINT> boxes;
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::DrawFrameControl)) {
            // The scroll bar's push buttons are drawn with the same call and must be left out. The
            // low byte holds the kind of button, so the mask removes state flags such as flat and
            // checked before the comparison.
            if (r.flags == DFC_BUTTON && (r.extra & 0xFF) != DFCS_BUTTONPUSH) {
                boxes.push_back(r.extra);
            }
        }
        const UINT on =
            (shown.size() == 1 ? DFCS_BUTTON3STATE : DFCS_BUTTONCHECK) | DFCS_FLAT | DFCS_CHECKED;
        const UINT off = DFCS_BUTTONCHECK | DFCS_FLAT;
        // One entry per lap, top to bottom: lap 1 is shown in both cases, lap 2 only in the
        // second.
        const std::vector<UINT> expected{off, on, shown.size() == 2 ? on : off, off};
        EXPECT_EQ(boxes, expected);
    }
}

// --- Clicks ----------------------------------------------------------------------------------

TEST_F(LapSliderTest, ClicksOnCheckBoxesAndDoubleClicksOnRowsToggleLapsThroughTheDocument) {
    CTLX* test = Attach(PlainLaps(6, "Clicks"), {0, 2});
    // Hiding names the segment by its id, while showing names the lap by its number, so the id has
    // to be looked up.
    const std::string hide0 = "HideLap Clicks " + std::to_string(SegmentIdOfLap(*test, 0)) + " 1";
    struct SCase {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> calls;
    };
    // A double click on the box counts as two clicks. The recording document does not show the lap
    // in between, so both ask to show lap 1 instead of the second one hiding it. On the text a
    // single click does nothing and the double click counts once.
    const std::vector<SCase> cases{
        {"shown lap's box", [&] { Click(OnCheck(0)); }, {hide0}},
        {"hidden lap's box", [&] { Click(OnCheck(1)); }, {"ShowLap Clicks 1 1"}},
        {"a click on the text", [&] { Click(OnText(1)); }, {}},
        {"double click on the text", [&] { DoubleClick(OnText(1)); }, {"ShowLap Clicks 1 1"}},
        {"double click on the box",
         [&] { DoubleClick(OnCheck(1)); },
         {"ShowLap Clicks 1 1", "ShowLap Clicks 1 1"}},
        {"below the rows", [&] { DoubleClick(CPoint(60, RowTop(6) + 5)); }, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        doc.calls.clear();
        c.act();
        EXPECT_EQ(doc.calls, c.calls);
    }
}

TEST_F(LapSliderTest, RightClickTellsTheParentThenOffersTheLapsCommands) {
    struct SCase {
        const char* what;
        std::vector<int> shown;
        std::vector<int> disabled;
        int row;
        std::vector<int> items;
        int defaultItem;
    };
    const int hide = static_cast<int>(cmd::kHideLap);
    const int show = static_cast<int>(cmd::kShowLap);
    const int best = static_cast<int>(cmd::kShowBestLap);
    const int all = static_cast<int>(cmd::kShowAllLaps);
    const int disable = static_cast<int>(cmd::kDisableLap);
    const int enable = static_cast<int>(cmd::kEnableLap);
    // The first command depends on what is shown: hide for one of several shown laps, show for a
    // hidden one, and neither for a lap shown alone, which leaves no default item, -1. The last
    // command depends on whether the lap is disabled.
    const std::vector<SCase> cases{
        {"shown of two", {0, 1}, {}, 1, {hide, best, all, disable}, hide},
        {"shown alone", {1}, {}, 1, {best, all, disable}, -1},
        {"not shown", {0}, {}, 2, {show, best, all, disable}, show},
        {"disabled, not shown", {0}, {2}, 2, {show, best, all, enable}, show},
        {"disabled, shown of two", {0, 2}, {2}, 2, {hide, best, all, enable}, hide},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SPanelTestSpec spec = PlainLaps(4, c.what);
        spec.disabledLaps = c.disabled;
        CTLX* test = Attach(spec, c.shown);
        // Emptied after Attach, so the counts below cover the right click alone.
        parent.Log().Clear();
        std::vector<int> items;
        int defaultItem = 0;
        std::size_t messagesBeforePopup = 0;
        const CPopupMenu::ScopedAnswerHook hook([&](const CPopupMenu& menu) {
            items = menu.GetCommandIds();
            defaultItem = menu.GetDefaultItem();
            // Counting the log while the popup is open proves the order: the parent has its
            // message before the menu appears, and the command follows later.
            messagesBeforePopup = parent.Log().Entries().size();
            return static_cast<int>(cmd::kShowAllLaps);
        });
        RightClick(OnText(c.row));
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(defaultItem, c.defaultItem);
        const auto told = parent.Log().Of(RegisterWindowMessage(gdi::kMsgLapRightClick));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(messagesBeforePopup, 1u);
        // No lap is left out in these tests, so the row equals the lap number here.
        EXPECT_EQ(told[0].wParam, static_cast<WPARAM>(c.row));
        EXPECT_EQ(told[0].lParam, SegmentIdOfLap(*test, c.row));
        // The chosen command goes to the parent; the slider does not call the document itself.
        EXPECT_EQ(parent.Log().Commands(), std::vector<unsigned>{cmd::kShowAllLaps});
        EXPECT_TRUE(doc.calls.empty());
    }
    // A dismissed popup does nothing.
    parent.Log().Clear();
    const CPopupMenu::ScopedAnswerHook dismiss([](const CPopupMenu&) { return 0; });
    RightClick(OnText(1));
    EXPECT_TRUE(parent.Log().Commands().empty());
}

TEST_F(LapSliderTest, TooltipNamesTheLapUnderThePointerWithItsTime) {
    CTLX* test = Attach(PlainLaps(4, "Tips"), {0});
    CToolTipCtrl& tip = slider->GetToolTip();
    QTest::mouseMove(parent.windowHandle(), InWindow(OnText(2)));
    Settle();
    EXPECT_TRUE(tip.IsActive());
    EXPECT_EQ(tip.GetText(slider), test->GetLapList()->GetAt(2)->GetLabelWithTime());
    // Without this check the comparison above would also pass if both texts were empty.
    EXPECT_FALSE(tip.GetText(slider).empty());
    // Over the header no lap: the tooltip goes quiet.
    QTest::mouseMove(parent.windowHandle(), InWindow(CPoint(60, 8)));
    Settle();
    EXPECT_FALSE(tip.IsActive());
}

// --- Scrolling --------------------------------------------------------------------------------

TEST_F(LapSliderTest, ThumbFollowsADragByTheFormula) {
    Attach(PlainLaps(10, "Drag"), {0});
    ASSERT_EQ(slider->GetVisibleRows(), 6);
    ASSERT_EQ(slider->GetTotal(), 10);
    const panels::SLapSliderGeometry g = slider->CurrentGeometry();
    // The thumb is 67 pixels high, about 6 / 10 of the 112 pixels between the arrows, which run
    // from 11 to 123.
    ASSERT_EQ(g.thumb, CRect(189, 11, 200, 78));
    const CPoint centre(194, (11 + 78) / 2);
    Press(centre);
    EXPECT_TRUE(slider->IsDragging());
    // The press was at y 44, so the thumb is pulled by 23 of its 45 pixels of travel. Over the 4
    // rows that can be scrolled this is about 2.04, hence row 2.
    QTest::mouseMove(parent.windowHandle(), InWindow(CPoint(194, 67)));
    Settle();
    EXPECT_EQ(slider->GetFirstRow(), 2);
    // This point lies below the slider but still in the parent: a drag goes on outside the slider,
    // and the row stops at 10 - 6 = 4.
    QTest::mouseMove(parent.windowHandle(), InWindow(CPoint(194, 190)));
    Settle();
    EXPECT_EQ(slider->GetFirstRow(), 4); // total - visible
    Release(CPoint(194, 190));
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(slider->CurrentGeometry().thumb, CRect(189, 56, 200, 123));
}

TEST_F(LapSliderTest, HeldArrowScrollsAtOnceThenByItsTimerAndShiftTakesTenRows) {
    Attach(PlainLaps(30, "Repeat"), {0});
    ASSERT_EQ(slider->GetTotal(), 30);
    // Five pixels above the lower edge, on the arrow that scrolls down.
    const CPoint down(194, 134 - 5);
    Press(down);
    EXPECT_EQ(slider->GetFirstRow(), 1);
    EXPECT_TRUE(slider->IsArrowHeld());
    EXPECT_TRUE(platform::IsTimerSet(slider, CXTLXLapSlider::kRepeatTimer));
    // Fires the repeat timer directly, so the test does not wait for real time. The timer must
    // stay set afterwards, or holding the arrow would scroll just once more.
    EXPECT_TRUE(platform::FireTimerForTests(slider, CXTLXLapSlider::kRepeatTimer));
    EXPECT_EQ(slider->GetFirstRow(), 2);
    EXPECT_TRUE(platform::IsTimerSet(slider, CXTLXLapSlider::kRepeatTimer));
    Release(down);
    EXPECT_FALSE(platform::IsTimerSet(slider, CXTLXLapSlider::kRepeatTimer));
    EXPECT_FALSE(slider->IsArrowHeld());

    // With Shift ten rows a step, up to total - visible.
    Press(down, Qt::ShiftModifier);
    EXPECT_EQ(slider->GetFirstRow(), 12);
    EXPECT_TRUE(platform::FireTimerForTests(slider, CXTLXLapSlider::kRepeatTimer));
    EXPECT_EQ(slider->GetFirstRow(), 22);
    EXPECT_TRUE(platform::FireTimerForTests(slider, CXTLXLapSlider::kRepeatTimer));
    EXPECT_EQ(slider->GetFirstRow(), 24);
    Release(down);
    EXPECT_FALSE(platform::IsTimerSet(slider, CXTLXLapSlider::kRepeatTimer));

    // Double clicks on the arrows go to the ends.
    DoubleClick(CPoint(194, 5));
    EXPECT_EQ(slider->GetFirstRow(), 0);
    DoubleClick(down);
    EXPECT_EQ(slider->GetFirstRow(), 24);
}

TEST_F(LapSliderTest, WheelScrollsByNotchesAndAResizeStartsAtTheTopWithEveryRowReachable) {
    // Two laps disabled and one without duration: eleven rows, but only ten enabled laps.
    SPanelTestSpec spec = testsupport::TwoRunsTwelveLaps("Wheel");
    // Lap 8 has no duration and gets no row, yet it counts as enabled: 12 - 1 = 11 rows against 12
    // - 2 = 10 enabled laps. The two counts must differ for the scrolling check below to mean
    // anything.
    spec.disabledLaps = {3, 5};
    CTLX* test = Attach(spec, {0});
    ASSERT_EQ(slider->GetRowCount(), 11);
    ASSERT_EQ(test->GetLapList()->CountEnabledLaps(), 10);
    Wheel(QPoint(0, -120));
    EXPECT_EQ(slider->GetFirstRow(), 1);
    Wheel(QPoint(0, -120));
    Wheel(QPoint(0, 120));
    EXPECT_EQ(slider->GetFirstRow(), 1);
    // A sideways turn must not move the rows.
    Wheel(QPoint(120, 0));
    EXPECT_EQ(slider->GetFirstRow(), 1);

    slider->resize(200, 115);
    Settle();
    EXPECT_EQ(slider->GetFirstRow(), 0);
    ASSERT_EQ(slider->GetVisibleRows(), 5);
    // Disabled laps are listed, so the extent counts them: the last row is reachable.
    DoubleClick(CPoint(194, 115 - 5));
    // Counting just the ten enabled laps would stop at row 5 and leave the last row out of reach.
    EXPECT_EQ(slider->GetFirstRow(), 11 - 5);
    const int last = slider->GetRowCount() - 1;
    const int first = slider->GetFirstRow();
    doc.calls.clear();
    // Row 10 with row 6 on top is the fifth visible row, at y 105. It holds lap 11, not lap 10,
    // because lap 8 has no row.
    Click(OnCheck(last, first));
    EXPECT_EQ(doc.calls, std::vector<std::string>{"ShowLap Wheel 11 1"});
}

// --- Bad input -----------------------------------------------------------------------------------

TEST_F(LapSliderTest, DetachedOrTooLowItDrawsItsBackgroundAndIgnoresInput) {
    // Detached: the work-space colour, and no call on any click.
    EXPECT_EQ(PixelOf(*slider, 50, 50), GetSysColor(COLOR_APPWORKSPACE));
    Click(OnCheck(0));
    RightClick(OnText(0));
    EXPECT_TRUE(doc.calls.empty());

    // Under 38 pixels: the background and nothing else, and no scrolling.
    Attach(PlainLaps(5, "Low"), {0});
    slider->resize(200, 30);
    Settle();
    EXPECT_LE(slider->GetVisibleRows(), 0);
    CRecordingDC dc(CSize(200, 30));
    slider->OnPaint(dc);
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::DrawText).empty());
    EXPECT_TRUE(dc.RecordsOf(SDrawRecord::Op::DrawFrameControl).empty());
    // The one rectangle is the background; rows, header and buttons would have left text or frame
    // control records.
    ASSERT_EQ(dc.RecordsOf(SDrawRecord::Op::Rectangle).size(), 1u);
    Wheel(QPoint(0, -120));
    EXPECT_EQ(slider->GetFirstRow(), 0);
    // At y 29 this point is still inside the slider, which is 30 high, so the click arrives and
    // has to be ignored.
    Click(OnCheck(0));
    EXPECT_TRUE(doc.calls.empty());
}

TEST_F(LapSliderTest, RowsOfLapsThatWentAwayAreNeitherDrawnNorHit) {
    CTLX* test = Attach(PlainLaps(5, "Gone"), {0});
    // The test loses two laps; until the next rebuild the last two rows are stale.
    {
        CTLX::SWriteBackDeferral inMemory(*test);
        int error = 0;
        // Joining lap 2 with its successor twice takes the test from five laps to three. The index
        // stays 2, since the joined lap keeps that place.
        ASSERT_TRUE(test->UnisciGiroAlSuccessivo(2, error));
        ASSERT_TRUE(test->UnisciGiroAlSuccessivo(2, error));
    }
    ASSERT_EQ(test->GetLapList()->GetCount(), 3);
    doc.calls.clear();
    // The slider still has five rows, but rows 3 and 4 now point past the last lap, number 2.
    // Drawing and hit testing must check the lap list before using such a row.
    Click(OnCheck(4));
    RightClick(OnText(3));
    EXPECT_TRUE(doc.calls.empty());
    CRecordingDC dc(CSize(200, 134));
    slider->OnPaint(dc);
    int boxes = 0;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::DrawFrameControl)) {
        boxes += r.flags == DFC_BUTTON && (r.extra & 0xFF) != DFCS_BUTTONPUSH ? 1 : 0;
    }
    // Again without the push buttons: one box remains for each lap that still exists.
    EXPECT_EQ(boxes, 3);
}

} // namespace
