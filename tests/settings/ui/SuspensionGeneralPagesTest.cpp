// The suspension views' general pages and the whole settings dialog over them: the pages of
// each mode and vehicle, the files Apply writes, the histogram's colour options, the force
// boxes and "Total Forces", the settings mode and the reopen request, the bike's overimposing
// choices, and the fixed-value holders of basic mode.

#include "settings/ui/CDlg_SetSospensioni_GenHistogram.h"
#include "settings/ui/CDlg_SetSospensioni_GenMethod.h"
#include "settings/ui/CDlg_SetSospensioni_GenVeicolo.h"
#include "settings/ui/CDlg_SetSospensioni_Gen_Basic.h"

#include "SuspensionTestView.h"
#include "controls/CWndChooseColor.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "support/FakeUiServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace suspensiontest;
using Histogram = CDlg_SetSospensioni_GenHistogram;
using Method = CDlg_SetSospensioni_GenMethod;
using Vehicle = CDlg_SetSospensioni_GenVeicolo;
using Basic = CDlg_SetSospensioni_Gen_Basic;

namespace {

// Titles come back in strip order, so comparing the result with a vector checks the number and
// order of the tabs as well as their text.
std::vector<std::string> TabTitles(const CXTabCtrl& strip) {
    std::vector<std::string> titles;
    for (int tab = 0; tab < strip.GetItemCount(); ++tab) {
        TCITEM item;
        // The mask tells GetItem which fields to fill; pszText is read below, so the text has to
        // be asked for.
        item.mask = TCIF_TEXT;
        (void)strip.GetItem(tab, &item);
        titles.push_back(item.pszText);
    }
    return titles;
}

// Sends a mouse click instead of calling setChecked, so the page reacts as it does to a user. The
// fatal assertion returns from this helper alone: if the control is missing, the calling test is
// marked failed but runs on.
void Click(const CSettingsPage& page, int id) {
    auto* button = page.Item<QAbstractButton>(id);
    ASSERT_NE(button, nullptr) << id;
    // Qt takes clicks on a check box or radio button over its indicator and text, not over the
    // whole widget. A point 4 pixels from the left edge hits the indicator even when the control
    // is much wider than its text; the centre could miss.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
}

// Views are locals of the test bodies, so they are destroyed before m_parent, the widget under
// which the page windows are created.
class SuspensionGeneralPages : public testing::Test {
protected:
    SuspensionFixture f;
    QWidget m_parent;
    // Supplies the answer to a colour choice through colourAnswer, so a swatch can be edited
    // without a user at a dialog.
    testsupport::FakeUiServices m_ui;
};

} // namespace

// Runs the four pairings of mode and vehicle type. Type 1 has four wheel pages and type 2 a fork
// and a shock; basic mode has one page for both. With two runs, Apply must therefore leave at
// least 8, 4, 2 and 2 settings files.
TEST_F(SuspensionGeneralPages, TheDialogShowsThePagesOfTheModeAndVehicleAndApplyWritesTheirFiles) {
    struct SCase {
        ViewMode mode;
        int type;
        // Tabs inside one run's host. Empty means that the host holds a single page and no strip
        // to read.
        std::vector<std::string> testTabs;
        // File keys handed to SettingsPathOf. They differ from the tab titles for type 1, for
        // example FL for "Front Left".
        std::vector<std::string> keys;
        std::vector<std::string> general;
    };
    const std::vector<SCase> cases = {
        {ViewMode::Advanced,
         1,
         {"Front Left", "Front Right", "Rear Left", "Rear Right"},
         {"FL", "FR", "RL", "RR"},
         {"Vehicle Displacement", "Analysis Method", "Histogram"}},
        {ViewMode::Advanced,
         2,
         {"Fork", "Shock"},
         {"Fork", "Shock"},
         {"Vehicle Displacement", "Analysis Method", "Histogram"}},
        {ViewMode::Basic, 1, {}, {"BASIC"}, {"Analysis Options"}},
        {ViewMode::Basic, 2, {}, {"BASIC"}, {"Analysis Options"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + " " + std::to_string(c.type));
        // Clears what the case before wrote. Without this the last case would find the BASIC files
        // of the third and pass even if Apply wrote nothing. The .tlx files are kept for the next
        // view.
        for (const auto& entry : std::filesystem::directory_iterator(f.dir.Path())) {
            if (entry.path().extension() != ".tlx") {
                std::filesystem::remove(entry.path());
            }
        }
        const auto view = f.MakeView(c.mode, c.type);
        const auto dialog = view->OpenDialog();
        EXPECT_EQ(TabTitles(*dialog->GetTestTabs()), (std::vector<std::string>{"Run 1", "Run 2"}));
        EXPECT_EQ(TabTitles(*dialog->GetGeneralTabs()), c.general);
        for (const auto& host : view->hosts) {
            // A single page sits on the host without a strip.
            if (!c.testTabs.empty()) {
                EXPECT_EQ(TabTitles(*host->GetTabControl()), c.testTabs);
            } else {
                EXPECT_EQ(host->GetPages().size(), 1U);
            }
        }
        // Fatal on failure, as the search for the written files below means nothing unless Apply
        // succeeded.
        ASSERT_TRUE(dialog->OnApply());
        for (std::size_t t = 0; t < 2; ++t) {
            for (const std::string& key : c.keys) {
                EXPECT_TRUE(
                    std::filesystem::exists(SuspensionView::SettingsPathOf(f.Test(t), key.c_str())))
                    << key;
            }
        }
        dialog->done(0);
    }
}

TEST_F(SuspensionGeneralPages, HistogramShowsNoColourOptionsWhileTheCommonLayoutIsSet) {
    for (const bool common : {true, false}) {
        SCOPED_TRACE(common);
        f.settings.SetShowCommonLayoutDisplay(common);
        // Colouring is switched on in both passes, so a hidden colour control can be put down to
        // the common layout and not to colouring being off.
        f.settings.SetCheck_colorize(true);
        const auto view = f.MakeView(ViewMode::Advanced);
        QWidget* window = view->histogram->CreatePageWindow(&m_parent);
        ASSERT_NE(window, nullptr);
        for (int id : {Histogram::kColorizeCheck, Histogram::kNegativeLabel, Histogram::kLowLabel,
                       Histogram::kPositiveLabel, Histogram::kNegativeSwatch, Histogram::kLowSwatch,
                       Histogram::kPositiveSwatch}) {
            // The window is never shown here, so isVisible would be false for every control.
            // isVisibleTo asks instead whether the control would appear if the window were shown.
            EXPECT_EQ(view->histogram->GetDlgItem(id)->isVisibleTo(window), !common) << id;
        }
        // The page's own answer has to agree with what its controls show.
        EXPECT_EQ(view->histogram->ShowColourOptions(), !common);
    }
}

// Follows one page through the clicks that enable and disable its controls, then through storing
// and resetting. The three settings are given known values first because a click toggles a box:
// from any other start the expectations would turn round.
TEST_F(SuspensionGeneralPages, HistogramSwatchesAndChecksAreStored) {
    f.settings.SetShowCommonLayoutDisplay(false);
    f.settings.SetCheck_colorize(false);
    f.settings.SetNegpos_together(false);
    const auto view = f.MakeView(ViewMode::Advanced);
    Histogram& page = *view->histogram;
    ASSERT_NE(page.CreatePageWindow(&m_parent), nullptr);
    EXPECT_FALSE(page.GetDlgItem(Histogram::kLowSwatch)->isEnabled());
    Click(page, Histogram::kColorizeCheck);
    EXPECT_TRUE(page.GetDlgItem(Histogram::kLowSwatch)->isEnabled());
    // Checking this box takes the normal and average boxes out of use, which the next two lines
    // confirm.
    Click(page, Histogram::kTogetherCheck);
    EXPECT_FALSE(page.GetDlgItem(Histogram::kNormalCheck)->isEnabled());
    EXPECT_FALSE(page.GetDlgItem(Histogram::kAverageCheck)->isEnabled());
    // A COLORREF holds red in its lowest byte, so this is red 0x56, green 0x34 and blue 0x12. The
    // three differ, so a swapped channel would show in the stored value.
    m_ui.colourAnswer = 0x00123456;
    page.Item<CWndChooseColor>(Histogram::kLowSwatch)->EditColour(0);
    page.StoreValues();
    EXPECT_TRUE(f.settings.GetCheck_colorize());
    EXPECT_TRUE(f.settings.GetNegpos_together());
    // The low swatch is stored as the normal colour, not the low one; the negative swatch is the
    // one that shows Col_low.
    EXPECT_EQ(f.settings.GetCol_normal(), 0x00123456U);

    page.ResetDefaults();
    page.StoreValues();
    // A default-constructed value struct is the reference for the defaults, so a changed
    // initialiser there changes what a reset is expected to give.
    EXPECT_EQ(page.GetValues(), SSuspensionHistogramValues{});
}

// Guards against boxes wired to the wrong setting. In each of the seven passes one setting is on
// and six are off, and all seven boxes are read, so two swapped boxes or getters cannot pass
// unnoticed.
TEST_F(SuspensionGeneralPages, EachHistogramBoxShowsAndStoresItsOwnSetting) {
    struct Case {
        // A row ties a control id to the getter and setter of its setting through member pointers,
        // which lets one loop body serve all the boxes.
        int box;
        bool (ISalvaDatiSospensioni::*get)();
        void (ISalvaDatiSospensioni::*set)(bool);
    };
    using S = ISalvaDatiSospensioni;
    const Case cases[] = {
        {Histogram::kTogetherCheck, &S::GetNegpos_together, &S::SetNegpos_together},
        {Histogram::kSmoothCheck, &S::GetSmooth_histo, &S::SetSmooth_histo},
        {Histogram::kNormalCheck, &S::GetShow_normal, &S::SetShow_normal},
        {Histogram::kBarchartCheck, &S::GetBarchart, &S::SetBarchart},
        {Histogram::kAverageCheck, &S::GetShow_average, &S::SetShow_average},
        {Histogram::kColorizeCheck, &S::GetCheck_colorize, &S::SetCheck_colorize},
        {Histogram::kGroupPercentageCheck, &S::GetCheck_Show_Histo_Group_Percentage,
         &S::SetCheck_Show_Histo_Group_Percentage},
    };
    // With the common layout set the colorize box would be hidden, so the page is tested with its
    // full set of controls.
    f.settings.SetShowCommonLayoutDisplay(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // Only this setting set: only its box checked.
        for (const Case& other : cases) {
            (f.settings.*other.set)(&other == &c);
        }
        const auto view = f.MakeView(ViewMode::Advanced);
        Histogram& page = *view->histogram;
        ASSERT_NE(page.CreatePageWindow(&m_parent), nullptr);
        page.LoadValues();
        for (const Case& other : cases) {
            // The comparison is by address, so it holds for exactly one row. Both loops must go on
            // using references into the same array: with copies the addresses would differ and no
            // box would be expected checked.
            EXPECT_EQ(page.Item<QCheckBox>(other.box)->isChecked(), &other == &c) << other.box;
        }
        // Its box cleared: only its setting changes.
        page.Item<QCheckBox>(c.box)->setChecked(false);
        // The other settings were off already, so after this store all of them must read false. A
        // box that wrote into a neighbour's setting, or a store that skipped the cleared box,
        // leaves a true behind.
        page.StoreValues();
        for (const Case& other : cases) {
            EXPECT_FALSE((f.settings.*other.get)()) << other.box;
        }
        page.DestroyPageWindow();
    }
}

TEST_F(SuspensionGeneralPages, EachVehicleBasicAndMethodPageBoxShowsAndStoresItsOwnSetting) {
    struct Case {
        int box;
        bool (ISalvaDatiSospensioni::*get)();
        void (ISalvaDatiSospensioni::*set)(bool);
    };
    using S = ISalvaDatiSospensioni;
    const std::vector<Case> vehicleCases = {
        {settings::kCommonLayoutCheck, &S::GetShowCommonLayoutDisplay,
         &S::SetShowCommonLayoutDisplay},
        {settings::kSeparatedLinesCheck, &S::GetShowAllGraphsOneXLine,
         &S::SetShowAllGraphsOneXLine},
    };
    // The first two control ids are those of the vehicle page, but here they go to separate basic
    // settings. The group percentage has no separate basic setting: it is the one that the
    // histogram page stores too.
    const std::vector<Case> basicCases = {
        {settings::kCommonLayoutCheck, &S::GetShowCommonLayoutDisplayBasic,
         &S::SetShowCommonLayoutDisplayBasic},
        {settings::kSeparatedLinesCheck, &S::GetShowAllGraphsOneXLinebasic,
         &S::SetShowAllGraphsOneXLinebasic},
        {Basic::kGroupPercentageCheck, &S::GetCheck_Show_Histo_Group_Percentage,
         &S::SetCheck_Show_Histo_Group_Percentage},
    };
    const std::vector<Case> methodCases = {
        {Method::kDamperForcesCheck, &S::GetShow_forces_D, &S::SetShow_forces_D},
        {Method::kSpringForcesCheck, &S::GetShow_forces_S, &S::SetShow_forces_S},
        {Method::kTotalForcesCheck, &S::GetShow_forces_T, &S::SetShow_forces_T},
    };
    // Takes the page through a callable because the three pages are different members of the view.
    // The assertion inside is allowed since the lambda returns void; it leaves the lambda, not the
    // whole test.
    const auto check = [&](const std::vector<Case>& cases, ViewMode mode, auto pageOf) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.box);
            // Only this setting set: only its box checked.
            for (const Case& other : cases) {
                (f.settings.*other.set)(&other == &c);
            }
            const auto view = f.MakeView(mode);
            CDialogBasePreferences& page = pageOf(*view);
            ASSERT_NE(page.CreatePageWindow(&m_parent), nullptr);
            // The order matters for the total forces box. Loading into an open window is expected
            // to show a total stored alone as checked, while opening the window after the load
            // clears it, as the total forces test below expects.
            page.LoadValues();
            for (const Case& other : cases) {
                EXPECT_EQ(page.Item<QCheckBox>(other.box)->isChecked(), &other == &c) << other.box;
            }
            // Its box cleared: only its setting changes.
            page.Item<QCheckBox>(c.box)->setChecked(false);
            page.StoreValues();
            for (const Case& other : cases) {
                EXPECT_FALSE((f.settings.*other.get)()) << other.box;
            }
            page.DestroyPageWindow();
        }
    };
    {
        SCOPED_TRACE("vehicle");
        // The return type has to be spelled out: a lambda without one would return the page by
        // value instead of a reference to the view's own page.
        check(vehicleCases, ViewMode::Advanced,
              [](auto& view) -> CDialogBasePreferences& { return *view.vehicle; });
    }
    {
        SCOPED_TRACE("basic");
        check(basicCases, ViewMode::Basic,
              [](auto& view) -> CDialogBasePreferences& { return *view.basicPage; });
    }
    {
        SCOPED_TRACE("method");
        check(methodCases, ViewMode::Advanced,
              [](auto& view) -> CDialogBasePreferences& { return *view.method; });
    }
}

TEST_F(SuspensionGeneralPages, SwatchesPaintTheStoredColours) {
    f.settings.SetShowCommonLayoutDisplay(false);
    // The three colours have unequal channels, so a swatch that mixed up red and blue or took its
    // neighbour's colour would fail.
    f.settings.SetCol_low(RGB(10, 20, 200));
    f.settings.SetCol_normal(RGB(30, 180, 40));
    f.settings.SetCol_high(RGB(220, 50, 60));
    const auto view = f.MakeView(ViewMode::Advanced);
    QWidget* window = view->histogram->CreatePageWindow(&m_parent);
    ASSERT_NE(window, nullptr);
    window->resize(500, 400);
    // Renders the page without showing it, so the test does not depend on a visible window.
    const QImage image = window->grab().toImage();
    // Pairs the swatches with the settings above: negative shows Col_low, low shows Col_normal and
    // positive shows Col_high.
    const std::vector<std::pair<int, QColor>> swatches = {
        {Histogram::kNegativeSwatch, QColor(10, 20, 200)},
        {Histogram::kLowSwatch, QColor(30, 180, 40)},
        {Histogram::kPositiveSwatch, QColor(220, 50, 60)}};
    for (const auto& [id, colour] : swatches) {
        SCOPED_TRACE(id);
        // The rectangle is in the coordinates of the swatch's parent. It fits the grabbed image as
        // long as the swatch is a direct child of the window.
        const QRect rect = view->histogram->GetDlgItem(id)->geometry();
        ASSERT_FALSE(rect.isEmpty());
        // Left of the centred label, inside the frame.
        const QPoint inside(rect.left() + rect.width() / 4, rect.center().y());
        // The image is in device pixels and the geometry in logical ones. At a ratio of 2 the
        // point (50, 30) is read at (100, 60).
        EXPECT_EQ(image.pixelColor(inside * image.devicePixelRatio()), colour);
    }
}

TEST_F(SuspensionGeneralPages, TotalForcesOnlyWhileDamperAndSpringForcesAreBothChecked) {
    const auto view = f.MakeView(ViewMode::Advanced);
    Method& page = *view->method;
    ASSERT_NE(page.CreatePageWindow(&m_parent), nullptr);
    // Looks the box up on each call. The window is destroyed and created again further down, and a
    // pointer kept from before would dangle.
    const auto total = [&] { return page.Item<QCheckBox>(Method::kTotalForcesCheck); };
    EXPECT_FALSE(total()->isEnabled());
    Click(page, Method::kDamperForcesCheck);
    EXPECT_FALSE(total()->isEnabled());
    Click(page, Method::kSpringForcesCheck);
    EXPECT_TRUE(total()->isEnabled());
    Click(page, Method::kTotalForcesCheck);
    EXPECT_TRUE(total()->isChecked());
    // Clearing either force box must both uncheck and disable the total. Checking it again enables
    // the total but does not bring its check back, so the last click of the pass restores it for
    // the next pass and for the store after the loop.
    for (int cleared : {Method::kDamperForcesCheck, Method::kSpringForcesCheck}) {
        SCOPED_TRACE(cleared);
        Click(page, cleared);
        EXPECT_FALSE(total()->isChecked());
        EXPECT_FALSE(total()->isEnabled());
        Click(page, cleared);
        EXPECT_TRUE(total()->isEnabled());
        Click(page, Method::kTotalForcesCheck);
    }
    page.StoreValues();
    EXPECT_TRUE(f.settings.GetShow_forces_T());
    // A stored total without both boxes is cleared as the page opens.
    f.settings.SetShow_forces_S(false);
    // At this point the settings hold a total with no spring forces. The page takes them in first,
    // and the window created afterwards must show the total unchecked.
    page.LoadValues();
    page.DestroyPageWindow();
    ASSERT_NE(page.CreatePageWindow(&m_parent), nullptr);
    EXPECT_FALSE(total()->isChecked());
}

TEST_F(SuspensionGeneralPages, ForceBoxesTellEveryWheelPageThroughTheView) {
    const auto view = f.MakeView(ViewMode::Advanced);
    const auto dialog = view->OpenDialog();
    // Drops whatever opening the dialog recorded, so the lists below hold just the calls caused by
    // the clicks.
    view->calls.clear();
    // Gathers the state of the damper button from the wheel pages that have a window. The
    // comparison with eight values, four wheels in two runs, also proves that all those windows
    // exist.
    const auto damperButtons = [&] {
        std::vector<bool> enabled;
        for (const SRecord& record : view->records) {
            for (const auto& page : record.wheels) {
                if (page->HasWindow()) {
                    enabled.push_back(
                        page->GetDlgItem(CDlg_SetSospensioni_TLXChannel::kDamperForcesButton)
                            ->isEnabled());
                }
            }
        }
        return enabled;
    };
    EXPECT_EQ(damperButtons(), std::vector<bool>(8, false));
    Click(*view->method, Method::kDamperForcesCheck);
    // The number names the box that was clicked, 0 for damper and 1 for spring, not its new state:
    // unchecking the damper box below is recorded as 0 again.
    EXPECT_EQ(view->calls, (std::vector<std::string>{"ApplyToAll 0"}));
    EXPECT_EQ(damperButtons(), std::vector<bool>(8, true));
    Click(*view->method, Method::kSpringForcesCheck);
    Click(*view->method, Method::kDamperForcesCheck);
    EXPECT_EQ(view->calls,
              (std::vector<std::string>{"ApplyToAll 0", "ApplyToAll 1", "ApplyToAll 0"}));
    // The spring box is still checked here, so the damper buttons follow the damper box alone.
    EXPECT_EQ(damperButtons(), std::vector<bool>(8, false));
    dialog->done(0);
}

// A request is recorded in all six cases; its number says whether a reopen is needed. Radio 2218
// stores 0, 2203 stores 1 and 2204 stores 2. Choosing 2204 gives "Reopen 0" from either mode, and
// so does choosing the mode already in use.
TEST_F(SuspensionGeneralPages, OnlyAChangeBetweenBasicAndAdvancedAsksForAReopen) {
    struct SCase {
        ViewMode built;
        int chosenRadio;
        const char* reopen;
        int stored;
    };
    const SCase cases[] = {
        {ViewMode::Advanced, 2218, "Reopen 1", 0}, {ViewMode::Advanced, 2204, "Reopen 0", 2},
        {ViewMode::Advanced, 2203, "Reopen 0", 1}, {ViewMode::Basic, 2203, "Reopen 1", 1},
        {ViewMode::Basic, 2204, "Reopen 0", 2},    {ViewMode::Basic, 2218, "Reopen 0", 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.built)) + " " +
                     std::to_string(c.chosenRadio));
        // The profile must agree with the mode the view is built in, as it would otherwise still
        // hold the choice stored by the case before.
        f.profile.SetShowSettingModality(static_cast<int>(c.built));
        const auto view = f.MakeView(c.built);
        // The vehicle page is null in basic mode, where the basic page takes its place. The cast
        // gives both branches of the conditional the common base type.
        CDialogBasePreferences& page = view->vehicle != nullptr
                                           ? static_cast<CDialogBasePreferences&>(*view->vehicle)
                                           : *view->basicPage;
        ASSERT_NE(page.CreatePageWindow(&m_parent), nullptr);
        Click(page, c.chosenRadio);
        page.StoreValues();
        // The view is new in each case, so this also proves that one store makes exactly one
        // request.
        EXPECT_EQ(view->calls, (std::vector<std::string>{c.reopen}));
        EXPECT_EQ(f.profile.GetShowSettingModality(), c.stored);
    }
}

TEST_F(SuspensionGeneralPages, BikeOffersTwoOverimposingChoicesAndAStoredThreeReadsZero) {
    // Both values are valid for a car but lie beyond the bike's two choices, 0 and 1, so both
    // modes must fall back to 0.
    f.settings.SetSovrapposizione(3);
    f.settings.SetSovrapposizioneBasic(2);
    for (const ViewMode mode : {ViewMode::Advanced, ViewMode::Basic}) {
        SCOPED_TRACE(static_cast<int>(mode));
        const auto view = f.MakeView(mode, 2);
        CDialogBasePreferences& page = view->vehicle != nullptr
                                           ? static_cast<CDialogBasePreferences&>(*view->vehicle)
                                           : *view->basicPage;
        // Read before the window exists, which shows that the fallback is made in the page's
        // values and not by its controls.
        const SuspensionOverimposing read = view->vehicle != nullptr
                                                ? view->vehicle->GetValues().overimposing
                                                : view->basicPage->GetValues().overimposing;
        EXPECT_EQ(read, SuspensionOverimposing::AllOverimposed);
        QWidget* window = page.CreatePageWindow(&m_parent);
        ASSERT_NE(window, nullptr);
        m_parent.resize(400, 600);
        // The window is really shown in this test because positions are compared further down, and
        // they are settled only once the layout has run.
        m_parent.show();
        window->resize(400, 600);
        window->show();
        QApplication::processEvents();
        EXPECT_TRUE(page.Item<QRadioButton>(1743)->isChecked());
        EXPECT_FALSE(page.GetDlgItem(1745)->isVisibleTo(window));
        EXPECT_FALSE(page.GetDlgItem(1746)->isVisibleTo(window));
        EXPECT_FALSE(page.GetDlgItem(settings::kCommonLayoutCheck)->isVisibleTo(window));
        // "Separate front / rear" gives the bike's suspensions lines of their own.
        QWidget* lines = page.GetDlgItem(settings::kSeparatedLinesCheck);
        EXPECT_FALSE(lines->isVisibleTo(window));
        Click(page, 1744);
        EXPECT_TRUE(lines->isVisibleTo(window));
        // Lets the layout place the newly visible box before its position is measured.
        QApplication::processEvents();
        const QRect under = page.GetDlgItem(1744)->geometry();
        // QRect::bottom is the last row inside the rectangle. For a radio at top 100 with height
        // 20 it is 119, so the box may start at 124 at the earliest, leaving four clear rows.
        EXPECT_GE(lines->geometry().top(), under.bottom() + 5);
        EXPECT_EQ(lines->geometry().left(), under.left());
        page.DestroyPageWindow();
    }
}

TEST_F(SuspensionGeneralPages, CarVehiclePageDisplacementAndSeparatedLinesFollowOverimposing) {
    const auto view = f.MakeView(ViewMode::Advanced, 1);
    Vehicle& page = *view->vehicle;
    QWidget* window = page.CreatePageWindow(&m_parent);
    ASSERT_NE(window, nullptr);
    struct SCase {
        int radio;
        bool displacement;
        bool lines;
    };
    // The displacement radio is usable with any choice but the first, and the separated lines are
    // offered with the last one alone.
    for (const SCase& c : {SCase{1743, false, false}, SCase{1744, true, false},
                           SCase{1745, true, false}, SCase{1746, true, true}}) {
        SCOPED_TRACE(c.radio);
        Click(page, c.radio);
        EXPECT_EQ(page.GetDlgItem(1733)->isEnabled(), c.displacement);
        EXPECT_EQ(page.GetDlgItem(settings::kSeparatedLinesCheck)->isVisibleTo(window), c.lines);
    }
    // Relies on the loop having ended on 1746: that choice leaves the displacement radios enabled
    // and the lines box visible, so both clicks take effect.
    Click(page, 1735);
    Click(page, settings::kSeparatedLinesCheck);
    page.StoreValues();
    // The stored number is the position of the radio in its group, counted from 0: 1746 is the
    // fourth overimposing choice and 1735 the fourth displacement choice, so both give 3.
    EXPECT_EQ(f.settings.GetSovrapposizione(), 3);
    EXPECT_EQ(f.settings.GetDisplacement(), 3);
    EXPECT_TRUE(f.settings.GetShowAllGraphsOneXLine());

    page.ResetDefaults();
    page.StoreValues();
    EXPECT_EQ(f.settings.GetSovrapposizione(), 0);
    EXPECT_EQ(f.settings.GetDisplacement(), 0);
    EXPECT_FALSE(f.settings.GetShowAllGraphsOneXLine());
    // The reset also covers the settings mode; 1 is the number that radio 2203 stores.
    EXPECT_EQ(f.profile.GetShowSettingModality(), 1);
}

TEST_F(SuspensionGeneralPages, ValuesConstructorPagesHoldTheirValuesAndLoadAndStoreNothing) {
    // Show_forces_D is set although the method page is expected to report it clear, so a load that
    // did reach the settings would be noticed. The other two are read back at the end to show that
    // the stores wrote nothing.
    f.settings.SetMetodoAnalisi(0);
    f.settings.SetShow_forces_D(true);
    f.settings.SetBarchart(false);
    const auto view = f.MakeView(ViewMode::Basic);
    Histogram& histogram = *view->histogram;
    Method& method = *view->method;
    EXPECT_FALSE(histogram.HasSettingsObject());
    EXPECT_FALSE(method.HasSettingsObject());
    // The values are matched to the struct's members by position, so reordering the members would
    // change what this list means.
    const SSuspensionHistogramValues basic{false,          false,         false, true,
                                           false,          true,          true,  RGB(0, 0, 255),
                                           RGB(0, 255, 0), RGB(255, 0, 0)};
    EXPECT_EQ(histogram.GetValues(), basic);
    histogram.LoadValues();
    histogram.StoreValues();
    method.LoadValues();
    method.StoreValues();
    EXPECT_EQ(histogram.GetValues(), basic);
    EXPECT_FALSE(f.settings.GetBarchart());
    EXPECT_EQ(f.settings.GetMetodoAnalisi(), 0);
    EXPECT_FALSE(method.GetValues().showForcesD);

    // The fixed force boxes show as given; the stored flags stay clear.
    Method shown(true, true, false);
    EXPECT_EQ(shown.GetValues().method, SuspensionMethod::All);
    ASSERT_NE(shown.CreatePageWindow(&m_parent), nullptr);
    EXPECT_TRUE(shown.Item<QCheckBox>(Method::kDamperForcesCheck)->isChecked());
    EXPECT_TRUE(shown.Item<QCheckBox>(Method::kSpringForcesCheck)->isChecked());
    EXPECT_TRUE(shown.Item<QRadioButton>(Method::kAllMethodsRadio)->isChecked());
    // The constructor's flags reach the check boxes but not the reported values, so code that
    // reads GetValues does not see the forces shown on the page.
    EXPECT_FALSE(shown.GetValues().showForcesD);
}

TEST_F(SuspensionGeneralPages, BasicPageDrivesTheHiddenMethodPage) {
    f.settings.SetMetodoAnalisiBasic(1);
    const auto view = f.MakeView(ViewMode::Basic);
    // The method page takes its method from the stored basic setting, 1 for the speed histogram,
    // before a window has been created.
    EXPECT_EQ(view->method->GetValues().method, SuspensionMethod::SpeedHistogram);
    Basic& page = *view->basicPage;
    QWidget* window = page.CreatePageWindow(&m_parent);
    ASSERT_NE(window, nullptr);
    // The views' method tabs stand in for the page's own radios.
    EXPECT_FALSE(page.GetDlgItem(Basic::kTypeDisplayGroup)->isVisibleTo(window));
    page.SetBasicMethod(SuspensionBasicMethod::Graphic);
    // Passes the page's choice on to the method page: Graphic there becomes Speed.
    page.StoreAnalysisMode();
    EXPECT_EQ(view->method->GetValues().method, SuspensionMethod::Speed);

    page.DestroyPageWindow();
    // Set between destroying and creating the window, so the new window is built with the group
    // visible.
    page.SetTypeDisplay(true);
    window = page.CreatePageWindow(&m_parent);
    EXPECT_TRUE(page.GetDlgItem(Basic::kTypeDisplayGroup)->isVisibleTo(window));
    Click(page, Basic::kHistogramRadio);
    // The box starts out checked, so this click turns the group percentage off, as the stored
    // value confirms below.
    Click(page, Basic::kGroupPercentageCheck);
    page.StoreValues();
    // The one radio choice ends up in two places: as 1 in the settings and as SpeedHistogram in
    // the method page.
    EXPECT_EQ(f.settings.GetMetodoAnalisiBasic(), 1);
    EXPECT_FALSE(f.settings.GetCheck_Show_Histo_Group_Percentage());
    EXPECT_EQ(view->method->GetValues().method, SuspensionMethod::SpeedHistogram);
}

// The settings start away from their defaults and the mode radio is moved as well, so a value that
// the reset missed stays visible in the checks at the end.
TEST_F(SuspensionGeneralPages, ResetDefaultsForAllResetsTheBasicGeneralPage) {
    f.profile.SetShowSettingModality(0);
    f.settings.SetSovrapposizioneBasic(3);
    f.settings.SetMetodoAnalisiBasic(0);
    f.settings.SetShowAllGraphsOneXLinebasic(true);
    f.settings.SetCheck_Show_Histo_Group_Percentage(false);
    const auto view = f.MakeView(ViewMode::Basic);
    const auto dialog = view->OpenDialog();
    Click(*view->basicPage, 2204);
    dialog->OnResetDefaultsForAll();
    // The reset changes the pages; the checks on the settings and the profile below come after
    // Apply, which stores them.
    ASSERT_TRUE(dialog->OnApply());
    const SSuspensionBasicValues& v = view->basicPage->GetValues();
    EXPECT_EQ(v.overimposing, SuspensionOverimposing::AllOverimposed);
    EXPECT_EQ(v.basicMethod, SuspensionBasicMethod::Histogram);
    EXPECT_FALSE(v.separatedLines);
    EXPECT_TRUE(v.groupPercentage);
    EXPECT_EQ(v.settingsMode, ViewMode::Basic);
    EXPECT_EQ(f.settings.GetSovrapposizioneBasic(), 0);
    EXPECT_EQ(f.profile.GetShowSettingModality(), 0);
    // The list was not cleared after the dialog opened, so opening, clicking 2204 and resetting
    // recorded nothing. The one request comes with 0 because the reset had put the mode back to
    // basic.
    EXPECT_EQ(view->calls, (std::vector<std::string>{"Reopen 0"}));
    dialog->done(0);
}

TEST_F(SuspensionGeneralPages, EachRadioGroupAndTheUnitListShowAndStoreTheirOwnSetting) {
    using S = ISalvaDatiSospensioni;
    enum class Page { Vehicle, Basic, Method };
    struct Case {
        const char* what;
        Page page;
        std::vector<int> radios; // empty: the method page's unit list
        int (S::*get)();
        void (S::*set)(int);
        // Number put into the settings before the page loads. It may lie outside the valid range.
        int stored;
        // Position of the radio or list entry expected to be selected, which is also the number
        // expected back after a store.
        int shown;
    };
    const std::vector<int> displacement = {1034, 1733, 1734, 1735};
    const std::vector<int> overimposing = {1743, 1744, 1745, 1746};
    const std::vector<int> typeDisplay = {Basic::kSpeedRadio, Basic::kHistogramRadio};
    const std::vector<int> methods = {Method::kPositionRadio, Method::kSpeedRadio,
                                      Method::kSpeedHistogramRadio, Method::kPositionFrequencyRadio,
                                      Method::kAllMethodsRadio};
    // The unknown values fix the fallbacks, which are not all 0: basic display 5 becomes 1, the
    // histogram, and method -2 becomes 4, all methods. Displacement 7, overimposing 4 and unit 9
    // become 0.
    const std::vector<Case> cases = {
        {"displacement", Page::Vehicle, displacement, &S::GetDisplacement, &S::SetDisplacement, 2,
         2},
        {"unknown displacement", Page::Vehicle, displacement, &S::GetDisplacement,
         &S::SetDisplacement, 7, 0},
        {"overimposing", Page::Vehicle, overimposing, &S::GetSovrapposizione,
         &S::SetSovrapposizione, 3, 3},
        {"unknown overimposing", Page::Vehicle, overimposing, &S::GetSovrapposizione,
         &S::SetSovrapposizione, 4, 0},
        {"basic overimposing", Page::Basic, overimposing, &S::GetSovrapposizioneBasic,
         &S::SetSovrapposizioneBasic, 2, 2},
        {"speed graph", Page::Basic, typeDisplay, &S::GetMetodoAnalisiBasic,
         &S::SetMetodoAnalisiBasic, 0, 0},
        {"unknown basic display", Page::Basic, typeDisplay, &S::GetMetodoAnalisiBasic,
         &S::SetMetodoAnalisiBasic, 5, 1},
        {"method", Page::Method, methods, &S::GetMetodoAnalisi, &S::SetMetodoAnalisi, 3, 3},
        {"unknown method", Page::Method, methods, &S::GetMetodoAnalisi, &S::SetMetodoAnalisi, -2,
         4},
        {"unit", Page::Method, {}, &S::GetUnit_susp_forces, &S::SetUnit_susp_forces, 2, 2},
        {"unknown unit", Page::Method, {}, &S::GetUnit_susp_forces, &S::SetUnit_susp_forces, 9, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        (f.settings.*c.set)(c.stored);
        // The mode must suit the page. In a basic view the method page is a fixed holder without
        // settings, so it would load and store nothing.
        const auto view = f.MakeView(c.page == Page::Basic ? ViewMode::Basic : ViewMode::Advanced);
        CDialogBasePreferences& page =
            c.page == Page::Vehicle ? static_cast<CDialogBasePreferences&>(*view->vehicle)
            : c.page == Page::Basic ? static_cast<CDialogBasePreferences&>(*view->basicPage)
                                    : static_cast<CDialogBasePreferences&>(*view->method);
        ASSERT_NE(page.CreatePageWindow(&m_parent), nullptr);
        page.LoadValues();
        // Stored unchanged: the value shown goes back.
        int chosen = (c.shown + 1) % 2;
        if (c.radios.empty()) {
            auto* units = page.Item<QComboBox>(Method::kUnitCombo);
            ASSERT_NE(units, nullptr);
            EXPECT_EQ(units->currentIndex(), c.shown);
            page.StoreValues();
            // Storing without a change writes back what is shown, so an unknown unit of 9 is
            // replaced by 0 in the settings.
            EXPECT_EQ((f.settings.*c.get)(), c.shown);
            units->setCurrentIndex(chosen);
        } else {
            for (std::size_t i = 0; i < c.radios.size(); ++i) {
                EXPECT_EQ(page.Item<QRadioButton>(c.radios[i])->isChecked(),
                          static_cast<int>(i) == c.shown)
                    << c.radios[i];
            }
            page.StoreValues();
            EXPECT_EQ((f.settings.*c.get)(), c.shown);
            // Moves on to the next radio and wraps at the end: for the unknown method 4 is shown
            // and (4 + 1) % 5 picks 0. The result differs from the shown choice, so the second
            // store has something to change.
            chosen = (c.shown + 1) % static_cast<int>(c.radios.size());
            // Unlike a mouse click, setChecked also works on a disabled radio. The displacement
            // rows need that if the first overimposing choice is set, since it disables them.
            page.Item<QRadioButton>(c.radios[static_cast<std::size_t>(chosen)])->setChecked(true);
        }
        page.StoreValues();
        EXPECT_EQ((f.settings.*c.get)(), chosen);
        page.DestroyPageWindow();
    }
}
