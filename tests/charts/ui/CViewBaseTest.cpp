// The analysis-view base driven as the program drives it: tests loaded and unloaded through the
// document, tabs chosen with the mouse, frames activated in the MDI area, the Settings button
// clicked, print previews opened and closed.

#include "charts/ui/CViewBase.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "charts/CVEKUtilityStampa.h"
#include "support/charts/ViewBaseFixture.h"
#include "charts/ui/ViewDialogFactory.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXMisuraList.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "platform/gdi/CRasterPageDC.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/WindowEnvironment.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDati.h"
#include "settings/ui/ITestPagesHost.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using testsupport::CTestView;
using testsupport::TabTexts;
using testsupport::ViewBaseHarness;

// Drives views on the analysis base over the real analyzer document and checks their tabs,
// records, shown measures, spans, printing, drawing and settings. The harness owns the document,
// the main frame and a log that the test views write to. A typical test opens a view, loads tests
// through the document, clears the log, acts by mouse, key, command or direct call, and then
// filters the log with Matching. Because the log is shared between views and keeps growing, it has
// to be cleared right before the step whose lines are compared. TabText builds the label expected
// on a test's tab, numbered from 1 in load order.
std::string TabText(int number, const CTLX* test) {
    return std::to_string(number) + " - " + test->GetTestName();
}

// Keeps the matching lines in log order, so a comparison with the result checks both how often and
// in which order something happened. An empty result means it did not happen.
std::vector<std::string> Matching(const std::vector<std::string>& log, const std::string& part) {
    std::vector<std::string> lines;
    std::copy_if(log.begin(), log.end(), std::back_inserter(lines),
                 [&part](const std::string& line) { return line.find(part) != std::string::npos; });
    return lines;
}

// Clicks the middle of the tab, so the selection goes through the control's mouse handling and the
// view is told, which SetCurSel does not do. A failed assertion here leaves only this helper; the
// calling test runs on.
void ClickTab(CViewBase& view, int index) {
    CRect r;
    ASSERT_TRUE(view.GetTabControl()->GetItemRect(index, &r));
    QTest::mouseClick(view.GetTabControl(), Qt::LeftButton, Qt::NoModifier,
                      QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    QApplication::processEvents();
}

class ViewBase : public ::testing::Test {
protected:
    ViewBaseHarness v;
};

TEST_F(ViewBase, TabsFollowTheLoadedTestsWithTheCompareTabOnlyWhenOffered) {
    for (const bool offered : {true, false}) {
        SCOPED_TRACE(offered);
        // A harness of its own for each pass keeps the tests loaded in the first pass out of the
        // tab counts and the log of the second.
        ViewBaseHarness w;
        CTestView& view = w.OpenView("view", offered);
        EXPECT_TRUE(TabTexts(view).empty());
        EXPECT_EQ(view.GetCurrentTab(), -1);

        CTLX* first = w.LoadTest("Alpha");
        // With a single test there is nothing to compare, so the compare tab is absent even in the
        // pass that offers it.
        EXPECT_EQ(TabTexts(view), (std::vector<std::string>{TabText(1, first)}));
        EXPECT_EQ(view.GetTabControl()->GetCurSel(), 0);

        w.log.clear();
        CTLX* second = w.LoadTest("Beta");
        const std::vector<std::string> two =
            offered
                ? std::vector<std::string>{"Test compare", TabText(1, first), TabText(2, second)}
                : std::vector<std::string>{TabText(1, first), TabText(2, second)};
        EXPECT_EQ(TabTexts(view), two);
        // The newest test's tab is selected; the compare tab cannot be closed, tests can.
        EXPECT_EQ(view.GetTabControl()->GetCurSel(), offered ? 2 : 1);
        EXPECT_EQ(view.GetCompareTabCount(), offered ? 1 : 0);
        EXPECT_EQ(view.GetTabControl()->IsTabClosable(0), !offered);
        EXPECT_TRUE(view.GetTabControl()->IsTabClosable(offered ? 1 : 0));
        // Adding the second test may add two tabs at once, its own and the compare tab, yet the
        // view recomputes once.
        EXPECT_EQ(Matching(w.log, "Recompute"), (std::vector<std::string>{"view Recompute -1"}));

        // Back to one test: the compare tab goes; its removal always recomputes.
        if (offered) {
            // With Alpha's tab selected, unloading Beta does not remove the selected tab, so the
            // one recompute expected below has to come from the compare tab going. In the other
            // pass Beta's own tab is still selected when it goes.
            ClickTab(view, 1);
        }
        w.log.clear();
        ASSERT_TRUE(w.doc->UnloadTest(second));
        EXPECT_EQ(TabTexts(view), (std::vector<std::string>{TabText(1, first)}));
        EXPECT_EQ(view.GetCompareTabCount(), 0);
        EXPECT_EQ(Matching(w.log, "Recompute"), (std::vector<std::string>{"view Recompute -1"}));
    }
}

TEST_F(ViewBase, ChoosingATabRecomputesOnceAndChoosingTheCurrentOneNothing) {
    CTestView& view = v.OpenView("view");
    v.LoadTest("Alpha");
    v.LoadTest("Beta");
    ASSERT_EQ(view.GetCurrentTab(), 2);
    v.log.clear();
    ClickTab(view, 2);
    EXPECT_TRUE(Matching(v.log, "Recompute").empty());
    ClickTab(view, 0);
    // A click logs 37 where a change in the set of tabs logs -1, so the argument tells the two
    // causes apart.
    EXPECT_EQ(Matching(v.log, "Recompute"), (std::vector<std::string>{"view Recompute 37"}));
    EXPECT_EQ(view.GetCurrentTab(), 0);
    // A selection the program makes tells nobody.
    v.log.clear();
    (void)view.GetTabControl()->SetCurSel(1);
    // Events are processed before the check, so a notification that was posted rather than sent
    // would still show up in the log.
    QApplication::processEvents();
    EXPECT_TRUE(Matching(v.log, "Recompute").empty());
}

TEST_F(ViewBase, RecordsFollowTheLoadedTestsAtTheNextLoadOrUnloadHint) {
    CTestView& view = v.OpenView("view");
    CTestView& refusing = v.OpenView("refusing");
    // Set before any test is loaded, since the records are made while the load hint is handled.
    refusing.refuseRecords = true;
    CTLX* first = v.LoadTest("Alpha");
    CTLX* second = v.LoadTest("Beta");
    ASSERT_NE(view.GetTestRecord(second), nullptr);
    EXPECT_EQ(view.GetTestRecord(first)->m_testIndex, 0);
    EXPECT_EQ(view.GetTestRecord(second)->m_testIndex, 1);
    EXPECT_EQ(refusing.GetRecordCount(), 0u);

    ASSERT_TRUE(v.doc->UnloadTest(first));
    EXPECT_EQ(view.GetTestRecord(first), nullptr);
    EXPECT_EQ(view.GetRecordCount(), 1u);
    // The record made earlier keeps the index it was made with.
    EXPECT_EQ(view.GetTestRecord(second)->m_testIndex, 1);

    CTLX* again = v.LoadTest("Alpha again");
    ASSERT_NE(view.GetTestRecord(again), nullptr);
    // One test was left when this one was loaded, so it gets index 1, the same as Beta's older
    // record. The stored index is therefore not unique and cannot serve to look up a record after
    // an unload.
    EXPECT_EQ(view.GetTestRecord(again)->m_testIndex, 1);
    EXPECT_EQ(refusing.GetRecordCount(), 0u);

    view.ApplySettingsToAllTests(7);
    std::vector<std::string> applied = view.applied;
    // Sorted because the order in which the view walks its records is not part of what is checked.
    std::sort(applied.begin(), applied.end());
    EXPECT_EQ(applied, (std::vector<std::string>{"7 " + again->GetTestName(),
                                                 "7 " + second->GetTestName()}));
}

TEST_F(ViewBase, ShownTestsAndMeasuresFollowTheSelectedTab) {
    CTestView& view = v.OpenView("view");
    IProfile* profile = v.h.app.GetProfile();
    IFinestra* window = profile->OpenWindow(4);
    // Whether a measure is shown is kept per layout window, so the view must be given the same
    // window that SetShown is called with below.
    view.SetLayoutWindow(window);

    bool nothing = false;
    EXPECT_FALSE(view.IsTestShown(nullptr, nullptr, &nothing));
    EXPECT_TRUE(nothing) << "no test loaded";

    CTLX* first = v.LoadTest("Alpha");
    CTLX* second = v.LoadTest("Beta");
    const std::string channel = first->GetChannelList()->GetAt(0)->GetName();
    // One measure carries the name of a channel the test has and the other a name it lacks. Both
    // are shown in the window, so the results below differ by channel and not by visibility.
    profile->AddMeasure(channel, SChiaveBase(), 0.0F, 1.0F, 1, false, 0.0F, false, 0.0F, "", false);
    profile->AddMeasure("No such channel", SChiaveBase(), 0.0F, 1.0F, 1, false, 0.0F, false, 0.0F,
                        "", false);
    IMisura* present = profile->FindMeasure(channel);
    IMisura* absent = profile->FindMeasure("No such channel");
    ASSERT_NE(present, nullptr);
    ASSERT_NE(absent, nullptr);
    present->SetShown(window, true);
    absent->SetShown(window, true);

    struct Case {
        int tab;
        const CTLX* test;
        const IMisura* measure;
        bool shown;
    };
    // The compare tab accepts a test without looking at its channels, which is why the absent
    // measure passes there. On a test's own tab the test must be the selected one, and a measure,
    // if given, must match one of its channels; a null measure asks about the test alone.
    const Case cases[] = {
        {0, first, nullptr, true},   {0, second, absent, true}, // compare: every test
        {1, first, present, true},   {1, first, absent, false}, // its own tab
        {1, second, nullptr, false}, {2, second, nullptr, true}, {2, first, present, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.tab) + " " +
                     (c.measure != nullptr ? c.measure->GetName() : ""));
        ClickTab(view, c.tab);
        bool none = false;
        EXPECT_EQ(view.IsTestShown(c.test, c.measure, &none), c.shown);
        EXPECT_FALSE(none);
    }

    // The walk over a measure list: a measure hidden in the window is skipped.
    IMisura* hidden = present;
    ClickTab(view, 1);
    const std::vector<IMisura*> measures = {absent, present};
    std::size_t position = 0;
    IMisura* measure = nullptr;
    // The call moves the position on by itself and reports two things: the return value says
    // whether this measure is to be shown, and a null measure marks the end of the list. Here
    // position 0 gives absent and false, position 1 gives present and true, and position 2 gives
    // null and false. A loop must therefore stop on the null measure and not on the first false.
    EXPECT_FALSE(view.NextShownMeasure(first, measures, position, measure, nullptr));
    EXPECT_EQ(measure, absent);
    EXPECT_TRUE(view.NextShownMeasure(first, measures, position, measure, nullptr));
    EXPECT_EQ(measure, present);
    EXPECT_FALSE(view.NextShownMeasure(first, measures, position, measure, nullptr));
    EXPECT_EQ(measure, nullptr);
    hidden->SetShown(window, false);
    // Starts the walk at the second entry, the measure just hidden, which gave true a moment ago.
    position = 1;
    EXPECT_FALSE(view.NextShownMeasure(first, measures, position, measure, nullptr));
}

TEST_F(ViewBase, ThePrintedTestListHoldsTheTestsTheViewShows) {
    CTestView& view = v.OpenView("view");
    CTLX* first = v.LoadTest("Alpha");
    CTLX* second = v.LoadTest("Beta");
    // The list is prepared anew at each call with the view passed in, so it reflects the tab
    // selected at that moment.
    const auto printed = [&] {
        std::vector<std::string> names;
        const CVEKUtilityStampa& print =
            v.doc->PreparePrintHeader(CRect(0, 0, 2000, -3000), nullptr, nullptr, &view);
        for (const CVEKUtilityStampa::IPROVA& record : print.m_testInfos) {
            names.push_back(record.texts[CVEKUtilityStampa::IPROVA::kName]);
        }
        return names;
    };
    // Loading Beta selected its tab, so Beta alone is printed; on the compare tab both appear, in
    // load order.
    EXPECT_EQ(printed(), (std::vector<std::string>{second->GetTestName()}));
    ClickTab(view, 0);
    EXPECT_EQ(printed(), (std::vector<std::string>{first->GetTestName(), second->GetTestName()}));
}

TEST_F(ViewBase, ActivationMakesTheFramesWindowCurrentAndTellsTheOtherViewsAfterTheOldOneLeft) {
    std::vector<testsupport::SReceivedHint> hints;
    testsupport::RecordingView listener("listener", hints);
    v.doc->AddView(&listener);
    CTestView& one = v.OpenView("one");
    CTestView& two = v.OpenView("two", true, 1, 3);
    ILayout* layout = v.h.app.GetProfile()->GetCurrentLayout();

    // Activating the first frame beforehand makes the next activation a real switch, whichever
    // frame the opening left active.
    v.FrameOf(one)->Activate();
    QApplication::processEvents();
    v.log.clear();
    hints.clear();
    v.FrameOf(two)->Activate();
    QApplication::processEvents();
    EXPECT_EQ(Matching(v.log, "activate"),
              (std::vector<std::string>{"one deactivate", "two activate"}));
    EXPECT_EQ(layout->GetCurrentWindow(), v.FrameOf(two)->GetLayoutWindow());
    std::vector<IDocumentView*> senders;
    for (const testsupport::SReceivedHint& hint : hints) {
        if (hint.hint == ViewHint::ViewActivated) {
            senders.push_back(hint.sender);
        }
    }
    // The view that leaves logs its deactivation but sends no hint, so the listener hears from the
    // arriving view alone.
    EXPECT_EQ(senders, (std::vector<IDocumentView*>{&two}));
    // The listener is a local while the document belongs to the fixture and outlives it, so it has
    // to be taken off the document before the test returns.
    v.doc->RemoveView(&listener);
}

// A window environment with a chosen resolution, so that layout code can be tested without
// depending on the real display. It reports no Ctrl key and supplies no cursors.
class FixedDpi : public platform::IWindowEnvironment {
public:
    explicit FixedDpi(int dpi) : m_dpi(dpi) {}
    int GetDisplayDpi() const override { return m_dpi; }
    bool IsCtrlKeyDown() const override { return false; }
    std::optional<QCursor> LoadCursor(unsigned) const override { return std::nullopt; }

private:
    int m_dpi;
};

TEST_F(ViewBase, TheTabStripIs21PixelsAt96DpiAnd24Otherwise) {
    // The case at 72 dpi shows that the height is not scaled with the resolution: below 96 it is
    // 24 as well.
    const struct {
        int dpi;
        int height;
    } cases[] = {{96, 21}, {120, 24}, {72, 24}};
    CTestView& view = v.OpenView("view");
    v.LoadTest("Alpha");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        FixedDpi dpi(c.dpi);
        // Declared after the environment it installs, so it is undone before that object goes at
        // the end of the pass.
        const platform::ScopedWindowEnvironment environment(dpi);
        // The height is worked out during layout, so a changed resolution takes effect only once
        // the view is laid out again.
        view.Relayout();
        EXPECT_EQ(view.GetTabHeight(), c.height);
        EXPECT_EQ(view.GetTabControl()->height(), c.height);
    }
}

TEST_F(ViewBase, CreationMakesTheTabStripAndATextButtonFittingItsText) {
    CTestView& view = v.OpenView("view");
    EXPECT_EQ(GetDlgCtrlID(view.GetTabControl()), CViewBase::kTabControlId);
    EXPECT_EQ(view.GetTabControl()->parentWidget(), &view);
    ASSERT_NE(view.GetSettingsButton(), nullptr);
    EXPECT_EQ(GetDlgCtrlID(view.GetSettingsButton()), CViewBase::kSettingsButtonId);
    EXPECT_EQ(view.GetSettingsButton()->text(), QStringLiteral("Settings"));
    EXPECT_EQ(view.GetCompareTabText(), "Test compare");
    EXPECT_EQ(view.GetCurrentHint(), 0) << "the initial update's hint";
    const QFontMetrics metrics(view.GetSettingsButton()->font());
    // The width is the text's advance plus 5 pixels, give or take 2: a text 50 pixels wide allows
    // a button of 53 to 57.
    EXPECT_NEAR(view.GetSettingsButtonWidth(), metrics.horizontalAdvance("Settings") + 5, 2);
    EXPECT_TRUE(view.GetSettingsButton()->isVisible());
}

TEST_F(ViewBase, ABitmapButtonIs21PixelsWideAndAMissingBitmapRefusesTheCreation) {
    const struct {
        unsigned bitmapId;
        bool created;
    } cases[] = {{224, true}, {9999, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bitmapId);
        CCreateContext context;
        context.m_pCurrentDoc = v.doc;
        CTestView view("bitmap", v.log, true, 1, nullptr);
        // Has to be set before Create, because the button is made during creation.
        view.bitmapId = c.bitmapId;
        EXPECT_EQ(view.Create(nullptr, AFX_IDW_PANE_FIRST, &context), c.created);
        // Holds in the refused case too: the tab strip is already there when the missing bitmap
        // stops the creation, while the button is not.
        EXPECT_EQ(GetDlgCtrlID(view.GetTabControl()), CViewBase::kTabControlId);
        if (c.created) {
            ASSERT_NE(view.GetSettingsButton(), nullptr);
            EXPECT_EQ(view.GetSettingsButtonWidth(), 21);
            EXPECT_FALSE(view.GetSettingsButton()->icon().isNull());
            EXPECT_TRUE(view.GetSettingsButton()->text().isEmpty());
        } else {
            EXPECT_EQ(view.GetSettingsButton(), nullptr);
        }
    }
}

TEST_F(ViewBase, PrintCommandsAreEnabledByTheFlag) {
    for (const int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        CTestView& view = v.OpenView("view", true, flag);
        for (const UINT id : {cmd::kPrint, cmd::kPrintPreview}) {
            platform::CCmdUI ui(id);
            // The view answers the update request in both passes; a flag of 0 disables the command
            // but does not leave it unhandled.
            ASSERT_TRUE(view.RunUpdate(id, ui));
            EXPECT_EQ(ui.State().enabled, flag != 0);
        }
    }
}

TEST_F(ViewBase, TwoPreviewsCountTwoAndClosingThemBringsTheCountBack) {
    CTestView& view = v.OpenView("view");
    v.LoadTest("Alpha");
    // The first preview comes through command routing and the second through a direct call; both
    // add to the same count in the document.
    ASSERT_TRUE(platform::RouteWindowCommand(&view, &view, cmd::kPrintPreview));
    view.OnFilePrintPreview();
    QApplication::processEvents();
    EXPECT_EQ(v.doc->GetPrintPreviewCount(), 2);
    view.CloseOpenPrintPreviews();
    QApplication::processEvents();
    EXPECT_EQ(v.doc->GetPrintPreviewCount(), 0);

    // A view that goes with its previews open closes them first.
    CTestView& other = v.OpenView("other");
    other.OnFilePrintPreview();
    QApplication::processEvents();
    EXPECT_EQ(v.doc->GetPrintPreviewCount(), 1);
    // Deleting the frame takes its view along. The count is read right after, with no events
    // processed in between, so the previews must be closed during the destruction itself.
    delete v.FrameOf(other);
    EXPECT_EQ(v.doc->GetPrintPreviewCount(), 0);
}

TEST_F(ViewBase, TheCloseGlyphUnloadsTheTestOfTheSelectedTabButNotOnTheCompareTab) {
    CTestView& view = v.OpenView("view");
    v.LoadTest("Alpha");
    CTLX* second = v.LoadTest("Beta");
    ClickTab(view, 0);
    (void)SendMessage(&view, CXTabCtrl::CloseTabMessage(), 0, 0);
    // The compare tab belongs to no test, so the message leaves both loaded.
    EXPECT_EQ(v.doc->GetTestCount(), 2);
    ClickTab(view, 2);
    (void)SendMessage(&view, CXTabCtrl::CloseTabMessage(), 2, 0);
    EXPECT_EQ(v.doc->GetTestCount(), 1);
    EXPECT_FALSE(v.doc->IsTestLoaded(second));
}

TEST_F(ViewBase, NavigationKeysGoToTheDocument) {
    CTestView& view = v.OpenView("view");
    v.LoadTest("Alpha");
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_EQ(v.doc->GetCursorFraction(), 1.0F);
    QTest::keyClick(&view, Qt::Key_A);
    // A key that is not for navigation leaves the cursor where End put it; starting from 1 makes
    // an unwanted reset to 0 visible.
    EXPECT_EQ(v.doc->GetCursorFraction(), 1.0F);
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(v.doc->GetCursorFraction(), 0.0F);
}

TEST_F(ViewBase, SegmentSpansAreTheLargestVisibleWindowAndNeverWrap) {
    CTestView& view = v.OpenView("view");
    CTLX* test = v.LoadTest("Alpha");
    CTLXTrattoList* list = test->GetSegmentList();
    // The test's own segments are removed first, so the count and the largest span come from the
    // segments added here alone.
    list->DeleteAll();
    // (end - start) x duration: 0.5 x 8000 = 4000, 0.25 x 20000 = 5000, and a window that ends
    // before it starts, which spans nothing.
    (void)list->Add(0, 8000, 0.0F, 0.25F, 0.75F, false);
    (void)list->Add(0, 20000, 0.0F, 0.5F, 0.75F, false);
    (void)list->Add(0, 40000, 0.0F, 0.75F, 0.25F, false);
    int count = 0;
    std::uint32_t largest = 0;
    CTLXTrattoList* segments = nullptr;
    view.GetMaxSegmentSpan(*test, count, largest, segments);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(largest, 5000u);
    EXPECT_EQ(segments, list);
    // Asked again with the outputs already filled, to show that the call sets them afresh and does
    // not add to what they hold.
    view.GetMaxSegmentSpan(*test, count, largest, segments);
    EXPECT_EQ(largest, 5000u);

    list->DeleteAll();
    (void)list->Add(0, 40000, 0.0F, 0.75F, 0.25F, false);
    view.GetMaxSegmentSpan(*test, count, largest, segments);
    EXPECT_EQ(count, 1);
    // The window runs backwards: (0.25 - 0.75) x 40000 is -20000, which as an unsigned 32-bit
    // number would be 4294947296 and would beat every real span. It has to count as 0.
    EXPECT_EQ(largest, 0u);
}

TEST_F(ViewBase, TheSelectedSpanCountsEveryShownSegmentButMeasuresOnlyTestsWithARecord) {
    CTestView& view = v.OpenView("view");
    CTestView& refusing = v.OpenView("refusing");
    refusing.refuseRecords = true;
    CTLX* test = v.LoadTest("Alpha");
    CTLXTrattoList* list = test->GetSegmentList();
    list->DeleteAll();
    // The document shows the two new segments (none of the test's own were shown before).
    ShownSegmentList& shown = v.doc->GetPlotState().ShownSegments;
    ASSERT_TRUE(shown.empty());
    // The visible spans are 0.5 x 8000 = 4000 and 1.0 x 6000 = 6000, so the shorter segment gives
    // the larger result.
    shown = {list->Add(0, 8000, 0.0F, 0.0F, 0.5F, false),
             list->Add(0, 6000, 0.0F, 0.0F, 1.0F, false)};
    int count = 0;
    std::uint32_t largest = 1;
    view.GetMaxSelectedSegmentSpan(count, largest);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(largest, 6000u);
    // The largest span still holds 6000 from the call before, so the 0 expected here shows that it
    // is reset even when no record lets a segment be measured.
    refusing.GetMaxSelectedSegmentSpan(count, largest);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(largest, 0u);
    shown.clear();
}

TEST_F(ViewBase, ASeparatorFillsTheGapAndAGreyBarInsideItThatReachesBeyondTopAndBottom) {
    CTestView& view = v.OpenView("view");
    // At 254 dpi a device pixel is 0.1 mm: the gap (100, 100)-(140, 200) in pixels is
    // (100, -100)-(140, -200) in y-up units; the bar (102, -92)-(136, -208), pixels 102..135 across
    // and 92..207 down.
    CRasterPageDC dc(CSize(300, 300));
    ASSERT_GT(dc.StartDoc("separator"), 0);
    ASSERT_GT(dc.StartPage(), 0);
    dc.SetMapMode(MM_LOMETRIC);
    // The rectangle is given in device pixels with y down although the context is in metric units
    // with y up, so the view does the conversion.
    view.DrawSeparator(dc, CRect(100, 100, 140, 200), RGB(255, 0, 0));
    (void)dc.EndPage();
    (void)dc.EndDoc();
    const QImage& page = dc.Page();
    const QRgb red = qRgb(255, 0, 0);
    const QRgb grey = qRgb(0xC8, 0xC8, 0xC8);
    const QRgb white = qRgb(255, 255, 255);
    // The points come in pairs on both sides of an edge: 101 and 102, 135 and 136, 139 and 140
    // across, 91 and 92, 207 and 208 down. The point (101, 95) lies above the gap but beside the
    // bar, so it shows that only the bar reaches beyond the top.
    const struct {
        int x, y;
        QRgb colour;
    } cases[] = {{101, 150, red},  {102, 150, grey},  {135, 150, grey},  {136, 150, red},
                 {139, 150, red},  {140, 150, white}, {99, 150, white},  {120, 92, grey},
                 {120, 91, white}, {120, 207, grey},  {120, 208, white}, {101, 95, white},
                 {120, 100, grey}, {101, 100, red}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        // The mask drops the alpha byte, so the colours alone are compared.
        EXPECT_EQ(page.pixel(c.x, c.y) & 0xFFFFFF, c.colour & 0xFFFFFF);
    }
}

TEST_F(ViewBase, TheSettingsPathDropsTheExtensionAndAShortPathGivesNone) {
    CTestView& view = v.OpenView("view");
    // The dot stays and the text after it is replaced, with either kind of path separator.
    const struct {
        const char* path;
        const char* expected;
    } cases[] = {{"/data/Run 3.tlx", "/data/Run 3.GG"},
                 {"D:\\DATA\\Run 3.tlx", "D:\\DATA\\Run 3.GG"},
                 {"abc", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The buffer starts with other text, so handing back its old content for the short path
        // would fail the comparison.
        std::string result = "old";
        EXPECT_EQ(view.MakeSettingsPath(result, "GG", c.path), c.expected);
    }
}

// --- Settings road -----------------------------------------------------------------------------

class FakeHost : public ITestPagesHost {
public:
    // The host writes to a log owned by the test, which must outlive it because the destructor
    // writes there too.
    explicit FakeHost(std::vector<std::string>& log) : m_log(log) { m_log.push_back("host made"); }
    ~FakeHost() override { m_log.push_back("host deleted"); }
    void SetTest(CTLX* test) override { m_test = test; }
    CTLX* GetTest() const override { return m_test; }
    // Pages are ignored here; which tests got pages is read from the view's own pagesAddedFor.
    void AddPage(CDialogBasePreferencesTLX*) override {}

private:
    std::vector<std::string>& m_log;
    CTLX* m_test = nullptr;
};

TEST_F(ViewBase, TheSettingsButtonRunsTheDialogWithHostsPerTestAndTheBarToggleOff) {
    CTestView& view = v.OpenView("view");
    CTLX* first = v.LoadTest("Alpha");
    CTLX* second = v.LoadTest("Beta");
    for (const bool reopen : {false, true}) {
        SCOPED_TRACE(reopen);
        std::vector<std::string> road;
        charts::ScopedViewDialogFactory factory;
        factory.Get().SetTestPagesHostMaker([&road] { return std::make_unique<FakeHost>(road); });
        // The runner takes the dialog's place and is called while the button click is being
        // handled, so what it records is the state during the dialog, such as the bar toggle being
        // off.
        factory.Get().SetSettingsDialogRunner([&](const charts::SSettingsDialogRun& run) {
            road.push_back(std::string("dialog, toggle ") +
                           (v.mainFrame->barToggle ? "on" : "off"));
            EXPECT_EQ(run.document, v.doc);
            EXPECT_EQ(run.view, &view);
            std::vector<CTLX*> tests;
            for (ITestPagesHost* host : run.hosts) {
                tests.push_back(host->GetTest());
            }
            EXPECT_EQ(tests, (std::vector<CTLX*>{first, second}));
            // Set from inside the dialog run, since the view acts on this flag after the runner
            // has returned.
            run.view->SetReopenAfterSettings(reopen);
            return 1;
        });
        v.log.clear();
        view.pagesAddedFor.clear();
        v.mainFrame->calls.clear();
        QTest::mouseClick(view.GetSettingsButton(), Qt::LeftButton);
        // One host per loaded test is made before the dialog runs, and all are gone by the time
        // the click returns, so nothing may keep a host pointer from run.hosts.
        EXPECT_EQ(road, (std::vector<std::string>{"host made", "host made", "dialog, toggle off",
                                                  "host deleted", "host deleted"}));
        EXPECT_EQ(view.pagesAddedFor, (std::vector<CTLX*>{first, second}));
        EXPECT_EQ(v.mainFrame->calls,
                  (std::vector<std::string>{"EnableBarToggle 0", "EnableBarToggle 1"}));
        EXPECT_EQ(Matching(v.log, "Reopen").size(), reopen ? 1u : 0u);
        EXPECT_EQ(Matching(v.log, "AddGeneralPages").size(), 1u);
    }
}

TEST_F(ViewBase, WithoutRegisteredDialogsTheSettingsRoadOnlySwitchesTheBarToggle) {
    CTestView& view = v.OpenView("view");
    v.LoadTest("Alpha");
    // A factory with nothing registered takes effect for this test, so no host can be made and no
    // dialog run.
    const charts::ScopedViewDialogFactory empty;
    // The flag is set in advance to show that it does not cause a reopening by itself when no
    // dialog has run.
    view.SetReopenAfterSettings(true);
    v.log.clear();
    ASSERT_TRUE(platform::RouteWindowCommand(&view, &view, cmd::kSettings));
    // The toggle is switched off and on again even though no dialog appears, so the bar is not
    // left disabled.
    EXPECT_EQ(v.mainFrame->calls,
              (std::vector<std::string>{"EnableBarToggle 0", "EnableBarToggle 1"}));
    EXPECT_TRUE(view.pagesAddedFor.empty());
    EXPECT_TRUE(Matching(v.log, "Reopen").empty());
}

} // namespace
