/*
 * Drives the CViewDocManagement panel from outside and checks what it does to its child widgets,
 * to the document and to the host. Tests load data through the measures fixture and create the
 * panel with Make, or with Attached, which also gives the host a document and fires the attach
 * timer by hand. Input then goes in as view hints, commands, registered messages, clicks or mouse
 * moves. Results are read from the children, from the colour channel and from the recorded
 * doc.calls, doc.hints and host.calls, so a test clears a record just before the step it measures.
 * Loading a test does not by itself refresh the panel; the matching hint has to follow.
 */
#include "panels/CViewDocManagement.h"

#include "MeasuresFixture.h"
#include "app/core/CommandIds.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXMisura.h"
#include "data/CTLXMisuraList.h"
#include "panels/CXListCtrlLegenda.h"
#include "panels/CXListCtrlMisure.h"
#include "panels/CXListCtrlProfiles.h"
#include "panels/CXListCtrlTratti.h"
#include "panels/CXTLXLapSlider.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/WindowEnvironment.h"
#include "profile/ICanale3D.h"
#include "profile/ISalvaDatiTrackReport.h"
#include "support/panels/RecordingPanelHost.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Panel = CViewDocManagement;

// Stands in for the real display so that layout can be checked at several resolutions on one
// machine. An instance has to outlive the ScopedWindowEnvironment that refers to it, so it is
// declared first.
class PanelDpi : public platform::IWindowEnvironment {
public:
    explicit PanelDpi(int dpi) : m_dpi(dpi) {}
    int GetDisplayDpi() const override { return m_dpi; }
    bool IsCtrlKeyDown() const override { return false; }
    std::optional<QCursor> LoadCursor(unsigned /*id*/) const override { return std::nullopt; }

private:
    int m_dpi;
};

// A GPS or track-report view of the document as the panel tells them apart.
class FamilyView : public IDocumentView {
public:
    FamilyView(ViewFamily family, bool first) : family(family), first(first) {}
    void OnUpdate(IDocumentView* /*sender*/, ViewHint hint, const HintPayload&) override {
        // Hints are kept in order of arrival and never cleared here, so a count covers the whole
        // time the view has been joined to the document.
        hints.push_back(hint);
    }
    ViewFamily GetViewFamily() const override { return family; }
    bool IsFirstActivation() const override { return first; }

    ViewFamily family;
    // Public so that a test can turn it off on a view already joined and send the same activation
    // hint again.
    bool first;
    std::vector<ViewHint> hints;
};

class ManagementTest : public paneltest::MeasuresFixture {
protected:
    // The members are already constructed when this body runs, so the host has its profile before
    // a test makes a panel from it.
    ManagementTest() { host.profile = &Profile(); }

    // The panel brought up as the bar brings it up, not yet attached.
    Panel& Make(int width = 300, int height = 700) {
        // On a second call the new panel is built before the assignment destroys the old one.
        // Tests that loop therefore reset the pointer at the end of each pass, so that two panels
        // never exist together.
        panel = std::make_unique<Panel>(host);
        panel->resize(width, height);
        panel->OnInitialUpdate();
        return *panel;
    }
    Panel& Attached(int width = 300, int height = 700) {
        Make(width, height);
        // The document must be on the host before the timer fires. A tick without one leaves the
        // panel unattached and still polling.
        host.document = &doc;
        // Fired by hand, so no test waits for real time. EXPECT is used because the fatal ASSERT
        // macros need a function returning void.
        EXPECT_TRUE(platform::FireTimerForTests(panel.get(), Panel::kAttachTimer));
        return *panel;
    }
    template <typename W> W* Child(int id) const {
        // Null stands both for an id with no child and for a child of another type. Callers
        // dereference the result directly, so the id and W must match.
        return dynamic_cast<W*>(GetDlgItem(panel.get(), id));
    }
    QWidget* Widget(int id) const { return Child<QWidget>(id); }
    // Most tests never show the panel, and isVisible would then be false for every child.
    // isVisibleTo asks whether the child would appear if the panel were shown.
    bool Visible(int id) const { return Widget(id)->isVisibleTo(panel.get()); }
    QRect Place(int id) const { return Widget(id)->geometry(); }
    void Hint(ViewHint hint) { doc.SendViewHint(nullptr, hint, {}); }
    void SelectPage(Panel::Page page) {
        // The page's enum value is used as its tab index. Selecting a tab from code does not
        // notify the parent as a user's click does, so TCN_SELCHANGE is sent by hand.
        auto* tab = Child<CTabCtrl>(Panel::kModeTabId);
        (void)tab->SetCurSel(static_cast<int>(page));
        (void)SendNotify(panel.get(), tab, TCN_SELCHANGE);
    }
    // The measure that colours the window's track, with its display limits 0 .. 200 in the
    // unit of the tests' channels.
    ICanale3D& Colouring(IFinestra* window, const std::string& name = "Rpm", int bands = 4) {
        // Reuses a measure that is already in the profile, so a looping test can call this on
        // every pass.
        IMisura* measure = Profile().FindMeasure(name);
        if (measure == nullptr) {
            measure = Measure(name);
        }
        (void)measure->SetMinValue(paneltest::kUnit, 0.0F);
        (void)measure->SetMaxValue(paneltest::kUnit, 200.0F);
        // The measure is made the window's colouring one, and the channel configured below is the
        // one it holds for that same window. Another window's channel keeps its own settings.
        window->GetSettings()->Set3DChannel(measure);
        ICanale3D& channel = *measure->GetCanale3D(window);
        channel.SetContinuous(false);
        (void)channel.SetBandCount(bands);
        (void)channel.SetMin(50.0F);
        (void)channel.SetMax(150.0F);
        // Together with the range 50 .. 150 this is a recognisable starting state. A fitted or
        // dragged scale shows as band mode 1 and as limits that have moved.
        channel.SetBandMode(0);
        return channel;
    }
    // Counts every hint sent through the document, both those the panel sends and those a test
    // sends with Hint.
    int HintsOf(ViewHint hint) const {
        return static_cast<int>(std::count(doc.hints.begin(), doc.hints.end(), hint));
    }

    // Declared before the panel, so it is destroyed after it; the panel is constructed with a
    // reference to this host.
    testsupport::RecordingPanelHost host;
    std::unique_ptr<Panel> panel;
};

// --- Attach and detach ----------------------------------------------------------------------------

TEST_F(ManagementTest, PollsUntilTheHostHasADocumentThenJoinsIt) {
    // Set before the panel attaches, so the ticked box checked below can only have come from the
    // document's flag.
    doc.colorPerLap = true;
    Make();
    ASSERT_TRUE(platform::IsTimerSet(panel.get(), Panel::kAttachTimer));
    // No tests browser, then a browser without document: the frame forgets the panel.
    host.panels[DocumentPanel::Management] = panel.get();
    ASSERT_TRUE(platform::FireTimerForTests(panel.get(), Panel::kAttachTimer));
    // Read with count because indexing the map would insert an entry for the missing key.
    EXPECT_EQ(host.panels.count(DocumentPanel::Management), 0U);
    EXPECT_TRUE(doc.CallsOf("AddView").empty());
    EXPECT_TRUE(platform::IsTimerSet(panel.get(), Panel::kAttachTimer));

    host.document = &doc;
    // Drops what the tick without a document recorded, so the list compared below holds the calls
    // of the successful tick alone.
    host.calls.clear();
    ASSERT_TRUE(platform::FireTimerForTests(panel.get(), Panel::kAttachTimer));
    EXPECT_EQ(doc.CallsOf("AddView").size(), 1U);
    EXPECT_EQ(doc.GetViews(), std::vector<IDocumentView*>{panel.get()});
    EXPECT_EQ(panel->GetDocument(), &doc);
    EXPECT_TRUE(Child<QCheckBox>(Panel::kColourPerLapId)->isChecked());
    // Attaching swaps the timers: the one that refreshes the buttons starts and the polling one
    // stops.
    EXPECT_TRUE(platform::IsTimerSet(panel.get(), Panel::kButtonsTimer));
    EXPECT_FALSE(platform::IsTimerSet(panel.get(), Panel::kAttachTimer));
    EXPECT_EQ(host.calls, std::vector<std::string>{"RegisterPanel 1"});
    EXPECT_EQ(host.panels[DocumentPanel::Management], panel.get());
    // The lists got the document: the profiles list shows the other layout, a loaded test
    // reaches the segments list.
    EXPECT_EQ(Child<CXListCtrlProfiles>(Panel::kProfilesListId)->GetItemCount(), 1);
    Shown("A", {"Rpm"}, {0});
    // The segments list is filled by this hint, since the test was loaded after the panel had
    // attached.
    Hint(ViewHint::TestLoaded);
    EXPECT_GT(Child<CXListCtrlTratti>(Panel::kSegmentsListId)->GetItemCount(), 0);
}

TEST_F(ManagementTest, ResetForgetsTheDocumentAndTheNextTickAttachesAgain) {
    Shown("A", {"Rpm"}, {0, 1});
    Attached();
    Hint(ViewHint::TestLoaded);
    auto* tests = Child<CTabCtrl>(Panel::kTestsTabId);
    ASSERT_EQ(tests->GetItemCount(), 1);
    ASSERT_NE(Child<CXTLXLapSlider>(Panel::kLapSliderId)->GetTest(), nullptr);

    doc.calls.clear();
    // Has to undo everything attaching did: leave the document's views, empty the lists, the tabs
    // and the slider, and swap the two timers back.
    panel->ResetForDocument();
    EXPECT_EQ(panel->GetDocument(), nullptr);
    EXPECT_EQ(doc.CallsOf("RemoveView").size(), 1U);
    EXPECT_TRUE(doc.GetViews().empty());
    EXPECT_EQ(Child<CXListCtrlTratti>(Panel::kSegmentsListId)->GetItemCount(), 0);
    EXPECT_EQ(Child<CXListCtrlMisure>(Panel::kMeasuresListId)->GetItemCount(), 0);
    EXPECT_EQ(Child<CXListCtrlProfiles>(Panel::kProfilesListId)->GetItemCount(), 0);
    EXPECT_EQ(tests->GetItemCount(), 0);
    EXPECT_EQ(Child<CXTLXLapSlider>(Panel::kLapSliderId)->GetTest(), nullptr);
    EXPECT_FALSE(platform::IsTimerSet(panel.get(), Panel::kButtonsTimer));
    EXPECT_TRUE(platform::IsTimerSet(panel.get(), Panel::kAttachTimer));

    doc.calls.clear();
    host.calls.clear();
    // The host still holds the same document, so one tick is enough to join it again.
    ASSERT_TRUE(platform::FireTimerForTests(panel.get(), Panel::kAttachTimer));
    EXPECT_EQ(doc.CallsOf("AddView").size(), 1U);
    // The panel forgot its document at the reset, so attaching again must not try to leave it a
    // second time.
    EXPECT_TRUE(doc.CallsOf("RemoveView").empty());
    EXPECT_EQ(doc.GetViews(), std::vector<IDocumentView*>{panel.get()});
    EXPECT_EQ(host.calls, std::vector<std::string>{"RegisterPanel 1"});
}

TEST_F(ManagementTest, ButtonsFollowTheLayoutsAndTheLoadedTests) {
    struct Case {
        bool twoLayouts;
        bool oneTest;
    };
    // The cases share one fixture, and each pass changes only what differs from the one before.
    // The second layout is removed in the first pass and created again in the third; the test is
    // loaded in the second, taken out in the third and loaded again in the fourth.
    for (const Case c :
         {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.twoLayouts) + " " + std::to_string(c.oneTest));
        if (!c.twoLayouts && other != nullptr) {
            (void)Profile().RemoveLayout(other);
            other = nullptr;
        }
        if (c.twoLayouts && other == nullptr) {
            other = Profile().CreateLayout(nullptr);
            // Keeps the fixture's layout current whatever creating another one did to the
            // selection, so the new layout is the one left to load from.
            Profile().SetCurrentLayout(layout);
        }
        if (c.oneTest && doc.GetTestCount() == 0) {
            Shown("A", {"Rpm"}, {0});
        }
        // The returned owner is dropped at once, which destroys the test. That is fine here
        // because no panel exists at this point of the loop.
        if (!c.oneTest && doc.GetTestCount() > 0) {
            (void)doc.TakeTest(doc.GetTest(0));
        }
        Attached();
        // The enabled states are checked after a tick of this timer, which stays set and so keeps
        // following later changes.
        ASSERT_TRUE(platform::FireTimerForTests(panel.get(), Panel::kButtonsTimer));
        EXPECT_TRUE(platform::IsTimerSet(panel.get(), Panel::kButtonsTimer));
        // Loading needs a layout besides the current one, while sorting and colouring per lap need
        // a loaded test. Saving is possible in all four cases.
        EXPECT_EQ(Widget(Panel::kLoadId)->isEnabled(), c.twoLayouts);
        EXPECT_EQ(Widget(Panel::kSortId)->isEnabled(), c.oneTest);
        EXPECT_EQ(Widget(Panel::kColourPerLapId)->isEnabled(), c.oneTest);
        EXPECT_TRUE(Widget(Panel::kSaveId)->isEnabled());
        // Destroyed before the next pass changes the layouts and tests it was showing.
        panel.reset();
    }
}

// --- Pages and places -----------------------------------------------------------------------------

TEST_F(ManagementTest, EachPageShowsItsChildren) {
    IMisura* rpm = Measure("Rpm", "V");
    gps->GetSettings()->Set3DChannel(rpm);
    report->GetSettings()->Set3DChannel(rpm);
    Shown("A", {"Rpm"}, {0});
    Attached();
    // Every child is checked in every case, so one that wrongly stays visible from the previous
    // page fails just as a missing one does.
    const std::vector<int> ids = {
        Panel::kMeasuresListId, Panel::kSegmentsListId, Panel::kLegendId,       Panel::kLapSliderId,
        Panel::kTestsTabId,     Panel::kProfilesListId, Panel::kColourPerLapId, Panel::kSortId,
        Panel::kLoadId,         Panel::kSaveId,         Panel::kAutoscaleId};
    const std::set<int> measuresPage = {Panel::kMeasuresListId, Panel::kSegmentsListId,
                                        Panel::kColourPerLapId, Panel::kSortId};
    struct Case {
        const char* what;
        IFinestra* current;
        bool reportColours;
        Panel::Page page;
        std::set<int> shown;
    };
    std::set<int> withLegend = measuresPage;
    withLegend.insert(Panel::kLegendId);
    // Only the colouring track report expects the autoscale button at this stage. For the GPS
    // window it appears when the bar is painted, which the rendering test checks; this panel is
    // never shown.
    std::set<int> withScale = withLegend;
    withScale.insert(Panel::kAutoscaleId);
    const std::set<int> laps = {Panel::kLapSliderId, Panel::kTestsTabId};
    const std::set<int> profiles = {Panel::kProfilesListId, Panel::kLoadId, Panel::kSaveId};
    const Case cases[] = {
        {"GPS", gps, false, Panel::Page::Measures, withLegend},
        {"colouring track report", report, true, Panel::Page::Measures, withScale},
        {"plain track report", report, false, Panel::Page::Measures, measuresPage},
        {"time/distance", graph, false, Panel::Page::Measures, measuresPage},
        {"GPS, laps", gps, false, Panel::Page::Laps, laps},
        {"colouring track report, laps", report, true, Panel::Page::Laps, laps},
        {"time/distance, laps", graph, false, Panel::Page::Laps, laps},
        {"GPS, profiles", gps, false, Panel::Page::Profiles, profiles},
        {"colouring track report, profiles", report, true, Panel::Page::Profiles, profiles},
        {"time/distance, profiles", graph, false, Panel::Page::Profiles, profiles},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The window and the colour flag are set before the page is selected, because the
        // selection is what makes the panel arrange its children again. The first four cases
        // select the same page, so that has to work without a page change too.
        layout->SetCurrentWindow(c.current);
        report->GetSettingsTrackReport()->SetUsaMisuraPerColore(c.reportColours);
        SelectPage(c.page);
        for (const int id : ids) {
            SCOPED_TRACE(id);
            EXPECT_EQ(Visible(id), c.shown.count(id) == 1);
        }
    }
}

TEST_F(ManagementTest, GeometryFollowsTheDisplayResolution) {
    struct Case {
        int dpi;
        int step;
        int segmentsTop;
        int scaleWidth;
    };
    // Below 96 dpi the step and the scale width keep their 96 dpi values, and at 120 dpi they grow
    // to 24 and 20. The segments list has its own top: at 72 dpi it starts at 48, although two
    // steps are only 42.
    for (const Case c : {Case{96, 21, 42, 17}, Case{72, 21, 48, 17}, Case{120, 24, 48, 20}}) {
        SCOPED_TRACE(c.dpi);
        PanelDpi dpi(c.dpi);
        // In force before the panel is created, and until after it is reset at the end of the
        // pass, so the whole layout sees one resolution.
        platform::ScopedWindowEnvironment environment(dpi);
        layout->SetCurrentWindow(gps);
        Colouring(gps, "Rpm", 4);
        // The loaded tests stay in the document between passes, so they are created only in the
        // first one.
        if (doc.GetTestCount() == 0) {
            // Twenty rows of segments: ten tests showing one lap each.
            for (int t = 0; t < 10; ++t) {
                Shown("T" + std::to_string(t), {"Rpm"}, {0});
            }
        }
        Attached(300, 700);
        Hint(ViewHint::TestLoaded);
        // The tab strips are two pixels wider than the 300 pixel panel and one pixel lower than
        // the step, which leaves a gap of one pixel between rows.
        EXPECT_EQ(Place(Panel::kModeTabId), QRect(0, 0, 302, c.step - 1));
        EXPECT_EQ(Place(Panel::kTestsTabId), QRect(0, c.step, 302, c.step - 1));
        EXPECT_EQ(Place(Panel::kColourPerLapId), QRect(1, c.step, 149, c.step - 1));
        EXPECT_EQ(Place(Panel::kSortId), QRect(151, c.step, 148, c.step - 1));
        EXPECT_EQ(Place(Panel::kLapSliderId), QRect(0, 2 * c.step, 300, 700 - 2 * c.step));
        const auto* segments = Child<CXListCtrlTratti>(Panel::kSegmentsListId);
        // The rows need at least 250 pixels, so the height checked next is the list's upper limit
        // and not just the height of its content.
        ASSERT_GE(segments->GetItemCount() * segments->GetRowHeight(), 250);
        const QRect segmentsPlace = Place(Panel::kSegmentsListId);
        EXPECT_EQ(segmentsPlace, QRect(0, c.segmentsTop, 300, 250));
        const int rowHeight = panel->GetLegend()->GetRowHeight();
        const QRect legend = Place(Panel::kLegendId);
        // Four bands take five legend rows. The scale's column is cut from the width, so at 96 dpi
        // the legend is 300 - 17 = 283 pixels wide.
        EXPECT_EQ(legend, QRect(0, c.segmentsTop + 250, 300 - c.scaleWidth, 5 * rowHeight));
        EXPECT_EQ(Place(Panel::kMeasuresListId).top(), legend.bottom() + 1);
        // CRect's bottom edge is exclusive while QRect::bottom() is the last row inside, hence the
        // + 1. The bar starts one legend row down and ends level with the legend.
        EXPECT_EQ(panel->GetScaleHandle().bar,
                  CRect(300 - c.scaleWidth, legend.top() + rowHeight, 300, legend.bottom() + 1));
        EXPECT_EQ(Place(Panel::kAutoscaleId),
                  QRect(300 - c.scaleWidth, legend.top(), c.scaleWidth, c.scaleWidth));
        EXPECT_TRUE(Child<QPushButton>(Panel::kAutoscaleId)->text().isEmpty());
        panel.reset();
    }
}

// --- Hints ----------------------------------------------------------------------------------------

TEST_F(ManagementTest, HintsRefreshWhatTheyChanged) {
    layout->SetCurrentWindow(gps);
    ICanale3D& colour = Colouring(gps);
    CTLX* a = Shown("A", {"Rpm"}, {0});
    Attached();
    Hint(ViewHint::TestLoaded);
    auto* segments = Child<CXListCtrlTratti>(Panel::kSegmentsListId);
    auto* measures = Child<CXListCtrlMisure>(Panel::kMeasuresListId);
    auto* tests = Child<CTabCtrl>(Panel::kTestsTabId);
    auto* slider = Child<CXTLXLapSlider>(Panel::kLapSliderId);
    auto* box = Child<QCheckBox>(Panel::kColourPerLapId);

    // One row of the table per hint; each flag names one effect, and a false flag means that the
    // effect must not happen.
    struct Case {
        ViewHint hint;
        bool segmentsRebuilt;
        bool testsRefilled;
        bool sliderSet;
        bool autoscaled;
        bool boxSet;
    };
    const Case cases[] = {
        {ViewHint::CursorMoved, false, false, false, false, false},
        {ViewHint::TestLapsChanged, true, false, false, false, false},
        {ViewHint::LapShown, true, false, true, true, false},
        {ViewHint::SegmentsPanned, true, false, true, true, false},
        {ViewHint::TestLoaded, true, true, true, true, false},
        {ViewHint::TestUnloaded, true, true, true, true, false},
        {ViewHint::ArrangementChanged, false, false, false, false, false},
        {ViewHint::PlotBaseChanged, false, false, true, false, false},
        {ViewHint::SettingsApplied, true, true, false, true, false},
        {ViewHint::SegmentColoursChanged, false, true, false, true, true},
        {ViewHint::ChannelOwnScaleChanged, true, false, false, false, false},
        {ViewHint::LayoutWindowsOpened, true, false, true, false, false},
        {ViewHint::LayoutListChanged, true, false, false, false, false},
        {ViewHint::ViewActivated, false, true, true, false, false},
        {ViewHint::ChannelScaleChanged, false, false, false, false, false},
        {ViewHint::ShowTestLoader, false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.hint));
        // A second test loaded behind the panel's back, the box's flag turned, the slider
        // detached and the colour range moved: each hint shows which of them it picked up.
        CTLX* b = Shown("B", {"Rpm"}, {1});
        // Set to the opposite of the box, so the two agree afterwards only if the hint made the
        // panel copy the flag.
        doc.colorPerLap = !box->isChecked();
        slider->SetTest(nullptr, nullptr);
        (void)colour.SetMin(50.0F);
        (void)colour.SetMax(150.0F);
        // Cleared after the setup, so that only the hint under test and what it triggers are
        // counted.
        doc.hints.clear();
        Hint(c.hint);
        // One loaded test gives three rows and two give five, so five rows mean that the list was
        // rebuilt with B in it.
        EXPECT_EQ(segments->GetItemCount() == 5, c.segmentsRebuilt);
        EXPECT_EQ(tests->GetItemCount() == 2, c.testsRefilled);
        if (c.testsRefilled) {
            // Refilling the tabs selects the test loaded last, here B at index 1.
            EXPECT_EQ(tests->GetCurSel(), 1);
        }
        EXPECT_EQ(slider->GetTest() != nullptr, c.sliderSet);
        // The hint under test counts once when it is the panel's own.
        const int own = c.hint == ViewHint::ChannelScaleChanged ? 1 : 0;
        // For LapShown a single scale hint is proof enough of an autoscale. When
        // ChannelScaleChanged is itself the hint sent, it already counts as one, so only a second
        // would show that the panel answered with its own.
        EXPECT_EQ(HintsOf(ViewHint::ChannelScaleChanged) > own, c.autoscaled);
        EXPECT_EQ(box->isChecked() == doc.colorPerLap, c.boxSet);
        // Kept alive until the panel heard of its leaving.
        const std::unique_ptr<CTLX> gone = doc.TakeTest(b);
        // Brings the panel back to test A alone whatever the case did. The checks after it are
        // fatal because the next case relies on starting from three rows and one tab.
        Hint(ViewHint::TestUnloaded);
        ASSERT_EQ(segments->GetItemCount(), 3);
        ASSERT_EQ(tests->GetItemCount(), 1);
    }
    EXPECT_GT(measures->GetItemCount(), 0);
    (void)a;
}

TEST_F(ManagementTest, FirstActivationOfTheGpsViewAutoscalesOverEveryTest) {
    layout->SetCurrentWindow(gps);
    ICanale3D& colour = Colouring(gps);
    Shown("A", {"Rpm"}, {0});
    Shown("B", {"Rpm"}, {1, 2});
    Attached();
    Hint(ViewHint::TestLoaded);
    FamilyView view(ViewFamily::GpsView, true);
    // Joined after the load hint, so the scale hint from that load is not in this view's record
    // and the count of one below belongs to the activation.
    doc.AddView(&view);
    (void)colour.SetMin(50.0F);
    (void)colour.SetMax(150.0F);
    colour.SetBandMode(0);
    doc.hints.clear();
    Hint(ViewHint::ViewActivated);
    EXPECT_EQ(HintsOf(ViewHint::ChannelScaleChanged), 1);
    EXPECT_EQ(colour.GetBandMode(), 1);
    // An autoscale moves the band limits together with the channel's own limits.
    EXPECT_FLOAT_EQ(colour.GetBandMin(), colour.GetMin());
    EXPECT_FLOAT_EQ(colour.GetBandMax(), colour.GetMax());
    EXPECT_LT(colour.GetMin(), colour.GetMax());
    // The view heard the panel's hint 36 once.
    EXPECT_EQ(std::count(view.hints.begin(), view.hints.end(), ViewHint::ChannelScaleChanged), 1);

    // The same hint from a view that is no longer activated for the first time must leave the
    // scale alone.
    view.first = false;
    doc.hints.clear();
    Hint(ViewHint::ViewActivated);
    EXPECT_EQ(HintsOf(ViewHint::ChannelScaleChanged), 0);
    // The view is a local object and the document outlives it, so it has to leave before the
    // function returns.
    doc.RemoveView(&view);
}

// --- Commands -------------------------------------------------------------------------------------

TEST_F(ManagementTest, LapCommandsActOnTheRememberedLapOfTheSelectedTest) {
    // Registering the same string again yields the same number, so the test and the panel agree on
    // the message without sharing a constant value.
    static const UINT rightClick = RegisterWindowMessage(gdi::kMsgLapRightClick);
    Attached();
    // Nothing selected: the click is refused and the commands do nothing.
    EXPECT_EQ(SendMessage(panel.get(), rightClick, 1, -1), 0);
    (void)SendCommand(panel.get(), static_cast<int>(cmd::kEnableLap), 0, nullptr);
    EXPECT_TRUE(doc.CallsOf("SetLapEnabled").empty());

    Shown("A", {"Rpm"}, {0});
    CTLX* b = Shown("B", {"Rpm"}, {1, 2});
    Hint(ViewHint::TestLoaded);
    // The load hint selects the last loaded test, so the lap commands below go to B and not to A.
    ASSERT_EQ(panel->GetSelectedTest(), b);
    const int lapCount = b->GetLapList()->GetCount();
    const int secondSegment = SegmentOf(b, 1)->GetId();
    const int firstSegment = SegmentOf(b, 0)->GetId();
    ASSERT_NE(secondSegment, 1) << "ids must differ from the indexes for the check to mean much";

    EXPECT_EQ(SendMessage(panel.get(), rightClick, 2, secondSegment), 1);
    // Lap indexes run from 0 to lapCount - 1, so lapCount is the first one refused. The refusal
    // must keep the lap and segment of the accepted click, as the next two checks show.
    EXPECT_EQ(SendMessage(panel.get(), rightClick, static_cast<WPARAM>(lapCount), firstSegment), 0);
    EXPECT_EQ(panel->GetRememberedLap(), 2);
    EXPECT_EQ(panel->GetRememberedSegmentId(), secondSegment);

    doc.calls.clear();
    for (const unsigned id : {cmd::kEnableLap, cmd::kDisableLap, cmd::kShowLap, cmd::kHideLap,
                              cmd::kShowAllLaps, cmd::kShowBestLap}) {
        (void)SendCommand(panel.get(), static_cast<int>(id), 0, nullptr);
    }
    // Enabling, disabling and showing pass the lap index 2, whereas hiding passes the segment id.
    // The last two commands concern no single lap and are forwarded by number with the test's
    // name.
    EXPECT_EQ(doc.calls, (std::vector<std::string>{
                             "SetLapEnabled B 2 1 1", "SetLapEnabled B 2 0 1", "ShowLap B 2 1",
                             "HideLap B " + std::to_string(secondSegment) + " 1",
                             "RunLapsPanelCommand 33514 B", "RunLapsPanelCommand 33515 B"}));

    // An id of the other test's segment is not this test's to hide.
    CTLX* a = doc.GetTest(0);
    // The click is accepted because lap 0 exists in the selected test; the segment id is not
    // checked at this point. The hide command is where it fails to match, so the document hears
    // nothing.
    EXPECT_EQ(SendMessage(panel.get(), rightClick, 0, SegmentOf(a, 0)->GetId()), 1);
    doc.calls.clear();
    (void)SendCommand(panel.get(), static_cast<int>(cmd::kHideLap), 0, nullptr);
    EXPECT_TRUE(doc.CallsOf("HideLap").empty());
}

TEST_F(ManagementTest, ButtonsAndPopupCommandsReachTheDocument) {
    Shown("A", {"Rpm"}, {0});
    Attached();
    Hint(ViewHint::TestLoaded);
    doc.calls.clear();
    // click() does nothing on a disabled button, so these calls arrive only while the three
    // buttons are enabled.
    Child<QPushButton>(Panel::kLoadId)->click();
    Child<QPushButton>(Panel::kSaveId)->click();
    Child<QPushButton>(Panel::kSortId)->click();
    for (const unsigned id : {cmd::kLoadProfile, cmd::kRemoveProfile, cmd::kRenameProfile}) {
        (void)SendCommand(panel.get(), static_cast<int>(id), 0, nullptr);
    }
    // OnLoadProfile appears twice because the button and the popup command lead to the same call.
    EXPECT_EQ(doc.calls,
              (std::vector<std::string>{"OnLoadProfile", "OnSaveProfile", "OnChannelsOrder",
                                        "OnLoadProfile", "OnRemoveProfile", "OnRenameProfile"}));
    auto* box = Child<QCheckBox>(Panel::kColourPerLapId);
    doc.carryOut = true;
    box->click();
    EXPECT_EQ(doc.CallsOf("SetColorPerLap"), std::vector<std::string>{"SetColorPerLap 1"});
    // Compared with the document's flag and not with a fixed value, since the two must not drift
    // apart after a click.
    EXPECT_EQ(box->isChecked(), doc.IsColorPerLap());
}

// --- Colour scale ---------------------------------------------------------------------------------

TEST_F(ManagementTest, TheColourMeasureSkipsSpeedAndSpeedSensors) {
    Attached();
    Measure("Speed", "V");
    Measure("Gear", "V");
    IMisura* sensor = Measure("Wheel", "V");
    sensor->AddKey(SChiaveBase{97, -1});
    IMisura* lambda = Measure("Lambda", "V");
    lambda->AddKey(SChiaveBase{74, -1});
    Measure("Water", "V");
    for (const char* name : {"Speed", "Gear", "Wheel", "Lambda", "Water"}) {
        (void)Profile().FindMeasure(name)->GetCanale3D(gps);
    }
    // Channels are examined in this order. Speed is passed over by name, Unknown has no measure
    // set up here, Wheel and Lambda are passed over for their keys 97 and 74, and Water is the
    // first that qualifies.
    CTLX* walk = Shown("Walk", {"Speed", "Unknown", "Wheel", "Lambda", "Water"}, {0});
    // Nothing here qualifies, and the result is then the last channel examined, Lambda, not a
    // failure.
    CTLX* none = Shown("None", {"Speed", "Wheel", "Lambda"}, {0});
    struct Case {
        const char* what;
        const char* named;
        CTLX* test;
        std::string expected;
    };
    const Case cases[] = {
        {"the settings' measure", "Gear", walk, "Gear"},
        {"Speed named: the walk", "Speed", walk, "Water"},
        {"a speed sensor named: the walk", "Wheel", walk, "Water"},
        {"none qualifies: the last examined", nullptr, none, "Lambda"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null measure clears the window's choice, which leaves the decision to the walk over
        // the test's channels.
        gps->GetSettings()->Set3DChannel(c.named != nullptr ? Profile().FindMeasure(c.named)
                                                            : nullptr);
        Panel::SMeasureRange range;
        ASSERT_TRUE(panel->GetMeasureRange(c.test, gps, range));
        EXPECT_EQ(range.name, c.expected);
        const CTLXMisura* channel = c.test->GetChannelList()->FindByName(c.expected);
        EXPECT_EQ(range.unit, channel->GetUnitText());
    }
    Panel::SMeasureRange range;
    // Without a test there are no channels to walk, so the call reports failure.
    EXPECT_FALSE(panel->GetMeasureRange(nullptr, gps, range));
}

TEST_F(ManagementTest, AutoscaleGivesUpWithoutDataOrBar) {
    layout->SetCurrentWindow(report);
    report->GetSettingsTrackReport()->SetUsaMisuraPerColore(true);
    ICanale3D& colour = Colouring(report);
    CTLX* test = Shown("A", {"Rpm"}, {0});
    Make();
    // Never laid out with a document: no bar yet.
    panel->AutoscaleMeasure(test, report, true);
    // The minimum is still the starting 50, so the call returned without fitting anything.
    EXPECT_FLOAT_EQ(colour.GetMin(), 50.0F);
    host.document = &doc;
    ASSERT_TRUE(platform::FireTimerForTests(panel.get(), Panel::kAttachTimer));
    Hint(ViewHint::TestLoaded);
    // Attaching and loading have now laid out the bar, so the failures below come from the data
    // and not from a missing bar.
    ASSERT_GT(panel->GetScaleHandle().bar.Height(), 0);
    float minimum = 0.0F;
    float maximum = 0.0F;
    EXPECT_FALSE(panel->ComputeAutoscaleRange(test, "Nothing", "V", 200, 0, 100, minimum, maximum));
    EXPECT_TRUE(panel->ComputeAutoscaleRange(test, "Rpm", "V", 200, 0, 100, minimum, maximum));
    // Loaded with no laps shown, so it has the channel's name but no segments to take a range
    // from.
    CTLX* noSegments = Shown("B", {"Rpm"}, {});
    EXPECT_FALSE(
        panel->ComputeAutoscaleRange(noSegments, "Rpm", "V", 200, 0, 100, minimum, maximum));
    // The button fits the range and tells the views.
    (void)colour.SetMin(50.0F);
    (void)colour.SetMax(150.0F);
    doc.hints.clear();
    Child<QPushButton>(Panel::kAutoscaleId)->click();
    EXPECT_EQ(HintsOf(ViewHint::ChannelScaleChanged), 1);
    EXPECT_EQ(colour.GetBandMode(), 1);
}

TEST_F(ManagementTest, DraggingTheLowerHandleWritesTheMinimumAndTellsTheViews) {
    layout->SetCurrentWindow(gps);
    // Nine bands make a taller legend, and so a longer bar to drag along, than the default four.
    ICanale3D& colour = Colouring(gps, "Rpm", 9);
    (void)colour.SetMin(0.0F);
    (void)colour.SetMax(200.0F);
    Shown("A", {"Rpm"}, {0});
    Attached(300, 700);
    Hint(ViewHint::TestLoaded);
    panel->show();
    paneltest::Settle();
    // Held by reference so that the last check sees the live drag state. The two handle rectangles
    // are copied because the drag moves the handles and the test needs their starting places.
    const SScaleDragHandle& scale = panel->GetScaleHandle();
    const CRect lower = scale.lower;
    const CRect upper = scale.upper;
    ASSERT_FALSE(lower.IsRectEmpty());
    const int x = lower.CenterPoint().x;
    doc.hints.clear();
    QTest::mousePress(panel.get(), Qt::LeftButton, {}, QPoint(x, lower.CenterPoint().y));
    const int middleY = (scale.bar.top + scale.bar.bottom) / 2;
    QTest::mouseMove(panel.get(), QPoint(x, middleY));
    // An accepted move tells the views at once, without waiting for the button to be released.
    EXPECT_EQ(HintsOf(ViewHint::ChannelScaleChanged), 1);
    // Above the upper handle: refused, no hint.
    QTest::mouseMove(panel.get(), QPoint(x, upper.bottom + 5));
    EXPECT_EQ(HintsOf(ViewHint::ChannelScaleChanged), 1);
    QTest::mouseRelease(panel.get(), Qt::LeftButton, {}, QPoint(x, upper.bottom + 5));
    // The release adds one more hint even though it happens at a refused position; the minimum
    // stays at the last accepted one.
    EXPECT_EQ(HintsOf(ViewHint::ChannelScaleChanged), 2);
    // Measured from the bottom because y grows downwards while the scale grows upwards. It is
    // worked out from middleY since the integer halving may round: a bar from 101 to 300 gives
    // middleY 200, a fraction of 100 / 199 and a minimum of about 100.5.
    const double fraction =
        static_cast<double>(scale.bar.bottom - middleY) / (scale.bar.bottom - scale.bar.top);
    EXPECT_NEAR(colour.GetMin(), 200.0 * fraction, 1e-3);
    EXPECT_NEAR(colour.GetBandMin(), 200.0 * fraction, 1e-3);
    EXPECT_EQ(colour.GetBandMode(), 1);
    // Releasing the button must end the drag, or later mouse moves would go on changing the scale.
    EXPECT_EQ(scale.dragging, 0);
}

TEST_F(ManagementTest, RendersTheMeasuresPageWithTheColourScale) {
    layout->SetCurrentWindow(gps);
    ICanale3D& colour = Colouring(gps, "Rpm", 5);
    (void)colour.SetMin(40.0F);
    (void)colour.SetMax(160.0F);
    // Attached before the test loads: a panel attached to a document that holds tests fills
    // itself at once, and the load's autoscale would then meet a laid-out scale.
    Attached(320, 600);
    Shown("A", {"Rpm", "Water"}, {0, 1});
    Hint(ViewHint::TestLoaded);
    panel->show();
    (void)QTest::qWaitForWindowExposed(panel.get());
    paneltest::Settle();
    const QImage image = panel->grab().toImage();
    const CRect& bar = panel->GetScaleHandle().bar;
    // Optional output for looking at the result by eye: the whole panel, and the area around the
    // bar enlarged four times. The test's checks do not depend on it.
    if (const char* out = std::getenv("PANEL_SCREENSHOT")) {
        (void)image.save(out);
        (void)image.copy(bar.left - 60, bar.top - 20, 80, bar.Height() + 30)
            .scaled(320, 4 * (bar.Height() + 30))
            .save(QString(out) + ".zoom.png");
    }
    // The grey bar shows between the button's square and the upper handle.
    const int buttonBottom = Place(Panel::kAutoscaleId).bottom() + 1;
    const int upperTop = panel->GetScaleHandle().upper.top;
    // Makes sure there are more than two pixels of bare bar between button and handle; otherwise
    // the sample below could fall on one of them.
    ASSERT_GT(upperTop, buttonBottom + 2);
    // Sampled two pixels in from the left edge and halfway down the gap, away from the borders of
    // the bar, the button and the handle.
    EXPECT_EQ(image.pixel(bar.left + 2, (buttonBottom + upperTop) / 2), qRgb(200, 200, 200));
    EXPECT_TRUE(Visible(Panel::kLegendId));
    // Every paint of the bar shows the square "Autoscale" button at its top.
    EXPECT_TRUE(Visible(Panel::kAutoscaleId));
}

} // namespace
