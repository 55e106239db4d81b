// The suspension per-test pages: the advanced page of one wheel and the basic page of a test,
// their values from the per-test file or the settings object's record of the vehicle and
// wheel, the file as they write it, the sign rule of the transitions, the reset, and the
// damper and link-ratio dialogs reached through their hooks.

#include "settings/ui/CDlg_SetSospensioni_TLXChannel.h"
#include "settings/ui/CDlg_SetSospensioni_TLXChannel_Basic.h"
#include "settings/ui/SuspensionDialogHooks.h"

#include "SuspensionTestView.h"
#include "controls/CXEdit.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "profile/IMisura.h"
#include "support/FakeUiServices.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace suspensiontest;
using Point = ISalvaDatiSospensioni::LinkRatioPoint;
using Curve = ISalvaDatiSospensioni::LinkRatioTable;
using Page = CDlg_SetSospensioni_TLXChannel;
using BasicPage = CDlg_SetSospensioni_TLXChannel_Basic;

namespace {

// A curve whose second values tell it apart: (i, factor * i + offset).
Curve MakeCurve(float factor, float offset) {
    Curve curve{};
    for (int i = 0; i < ISalvaDatiSospensioni::kCurvePoints; ++i) {
        // For example, MakeCurve(3, 1) puts (0, 1) first and (3, 10) at index 3.
        curve[static_cast<std::size_t>(i)] = {static_cast<float>(i), factor * i + offset};
    }
    return curve;
}

// The curve that maps each position to itself, which is what a reset page is expected to hold.
Curve IdentityCurve() {
    return MakeCurve(1.0F, 0.0F);
}

// Every value of a wheel record, told apart by seed.
SSuspensionChannelValues SeededValues(float seed) {
    // The seed moves the numbers away from zero, so their signs stay as they are and the sign rule
    // of the transitions leaves them alone. The fractions are halves and quarters, which floats
    // hold exactly. The channel is not set here; WriteRecord takes the measure as its own
    // argument.
    SSuspensionChannelValues v;
    v.positiveIs = PositiveSpeed::Rebound;
    v.posVelHilo = 40.0F + seed;
    v.negVelHilo = -20.0F - seed;
    v.hipos1 = 1.5F + seed;
    v.hipos0 = 300.25F + seed;
    v.lopos1 = 10.5F + seed;
    v.lopos0 = 40.75F + seed;
    v.hineg1 = -3.5F - seed;
    v.hineg0 = -70.5F - seed;
    v.loneg1 = -15.25F - seed;
    v.loneg0 = 41.5F + seed;
    // The three curves have different slopes, so two curves swapped on the way would show even
    // with the same seed.
    v.linkRatioW = MakeCurve(2.0F, seed);
    v.linkRatioS = MakeCurve(3.0F, seed);
    v.springRatio = MakeCurve(4.0F, seed);
    v.positionTop = 90.0F + seed;
    v.positionBottom = 5.0F + seed;
    v.velocityEos = 150.0F + seed;
    v.dforceTop = 900.0F + seed;
    v.dforceBottom = -900.0F - seed;
    v.sforceTop = 800.0F + seed;
    v.sforceBottom = -800.0F - seed;
    return v;
}

// Puts a whole value set into the settings object under one type, variant and wheel, through its
// setters one by one. No file is written, so a page made afterwards reads these values unless a
// file for the test exists.
void WriteRecord(ISalvaDatiSospensioni& s, int type, int variant, SuspensionWheel wheel,
                 const SSuspensionChannelValues& v, IMisura* measure) {
    // The settings object numbers its channels by the wheel's enum value, for instance 3 for the
    // front right and 5 for the rear right.
    const int c = static_cast<int>(wheel);
    s.SetM_Channel(type, variant, c, measure);
    s.SetPositiveIs(type, variant, c, static_cast<int>(v.positiveIs));
    s.SetPos_vel_hilo(type, variant, c, v.posVelHilo);
    s.SetNeg_vel_hilo(type, variant, c, v.negVelHilo);
    s.SetHipos1(type, variant, c, v.hipos1);
    s.SetHipos0(type, variant, c, v.hipos0);
    s.SetLopos1(type, variant, c, v.lopos1);
    s.SetLopos0(type, variant, c, v.lopos0);
    s.SetHineg1(type, variant, c, v.hineg1);
    s.SetHineg0(type, variant, c, v.hineg0);
    s.SetLoneg1(type, variant, c, v.loneg1);
    s.SetLoneg0(type, variant, c, v.loneg0);
    s.SetLinkRatioW(type, variant, c, {v.linkRatioW.begin(), v.linkRatioW.end()});
    s.SetLinkRatioS(type, variant, c, {v.linkRatioS.begin(), v.linkRatioS.end()});
    s.SetSpringRatio(type, variant, c, {v.springRatio.begin(), v.springRatio.end()});
    s.SetPosition_top(type, variant, c, v.positionTop);
    s.SetPosition_bottom(type, variant, c, v.positionBottom);
    s.SetVelocity_eos(type, variant, c, v.velocityEos);
    s.SetDforce_top(type, variant, c, v.dforceTop);
    s.SetDforce_bottom(type, variant, c, v.dforceBottom);
    s.SetSforce_top(type, variant, c, v.sforceTop);
    s.SetSforce_bottom(type, variant, c, v.sforceBottom);
}

// The numbers of two value sets side by side, one per line, for a readable difference.
std::string Numbers(const SSuspensionChannelValues& v) {
    // The stream prints six significant digits, so smaller differences do not show. The channel is
    // not part of the text; tests compare it apart, through ChannelName.
    std::ostringstream out;
    out << static_cast<int>(v.positiveIs) << ' ' << v.posVelHilo << ' ' << v.negVelHilo << " law "
        << v.hipos1 << ' ' << v.hipos0 << ' ' << v.lopos1 << ' ' << v.lopos0 << ' ' << v.hineg1
        << ' ' << v.hineg0 << ' ' << v.loneg1 << ' ' << v.loneg0 << " scales " << v.positionTop
        << ' ' << v.positionBottom << ' ' << v.velocityEos << ' ' << v.dforceTop << ' '
        << v.dforceBottom << ' ' << v.sforceTop << ' ' << v.sforceBottom;
    for (const Curve* curve : {&v.linkRatioW, &v.linkRatioS, &v.springRatio}) {
        out << " curve";
        for (const Point& p : *curve) {
            out << ' ' << p.m_i << ',' << p.m_j;
        }
    }
    return out.str();
}

// A choice without a channel gives "none", so a failed comparison prints a name instead of reading
// through a null pointer.
std::string ChannelName(const SChannelChoice& choice) {
    return choice.channel == nullptr ? "none" : choice.channel->GetName();
}

// Read in binary, so the carriage returns the pages write stay in the text. A file that cannot be
// opened gives an empty string.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The names of the file root's children, in file order.
std::vector<std::string> TopLevelNames(const std::string& path) {
    const std::string text = ReadText(path);
    std::vector<std::string> names;
    // Exactly one tab after a line end marks a child of the root: deeper elements have a second
    // tab where the bracket is expected, and closing tags have a slash that the name pattern does
    // not accept.
    const std::regex line("\r?\n\t<([A-Za-z_0-9]+)");
    // The iterator refers to the text and the pattern, so both are named locals that outlive the
    // loop.
    for (auto it = std::sregex_iterator(text.begin(), text.end(), line);
         it != std::sregex_iterator(); ++it) {
        names.push_back((*it)[1]);
    }
    return names;
}

// A value of the file root's child (the first after the child named after).
std::string FileValue(const std::string& path, const std::string& name) {
    const std::string text = ReadText(path);
    // The pattern accepts no bracket inside the element, so an element with children does not
    // match. Where a name occurs twice, as Velocity_eos does in the basic page's file, the first
    // one is returned. An element that is there but empty gives an empty string, not "missing".
    const std::regex element("<" + name + ">([^<]*)</" + name + ">");
    std::smatch match;
    return std::regex_search(text, match, element) ? match[1].str() : std::string("missing");
}

// Replaces the file at the path. The body must bring its own tabs and line ends; only the XML line
// and the root element are added here.
void WriteFile(const std::string& path, const std::string& body) {
    std::ofstream out(path, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Status>\r\n"
        << body << "</Status>\r\n";
}

// The page must have its window already: the control is dereferenced without a check.
QString EditText(const CSettingsPage& page, int id) {
    return page.Item<CXEdit>(id)->text();
}

// Sends the text key by key, so it passes through the edit's own key handling as typing does. The
// tests put a text such as "abc" in with setText instead.
void TypeInto(const CSettingsPage& page, int id, const QString& text) {
    auto* edit = page.Item<CXEdit>(id);
    edit->clear();
    QTest::keyClicks(edit, text);
}

// Holds what a page needs around it: the document and settings of the fixture, a parent for its
// window and the view that owns it. The fixture member comes first and is therefore destroyed
// last, after the view built on its parts.
class SuspensionChannelPage : public testing::Test {
protected:
    // The advanced page of a wheel of the first test, attached as the view does.
    std::unique_ptr<Page> MakePage(SuspensionWheel wheel, const char* key, std::size_t test = 0) {
        // The page is given this view by reference, so the view is kept in a member. The next call
        // replaces it, so a test goes on with the page it made last.
        m_owner = std::make_unique<SuspensionView>(f.document, f.profile, f.window, f.settings);
        auto page =
            std::make_unique<Page>(f.profile, f.window, f.settings, wheel, "Wheel", *m_owner);
        // Giving the page its test and its file path is what loads the values; GetValues can be
        // read after this without any window.
        page->SetTest(&f.Test(test), SuspensionView::SettingsPathOf(f.Test(test), key));
        return page;
    }
    // The path MakePage uses for the same key and test, so a test can write the file before the
    // page reads it or look at it afterwards.
    std::string PathOf(const char* key, std::size_t test = 0) {
        return SuspensionView::SettingsPathOf(f.Test(test), key);
    }

    SuspensionFixture f;
    QWidget m_parent;
    std::unique_ptr<SuspensionView> m_owner;
    testsupport::FakeUiServices m_ui;
};

} // namespace

TEST_F(SuspensionChannelPage, WithoutAFileEveryValueComesFromTheRecordOfTheVehicleAndWheel) {
    struct SCase {
        int type;
        int variant;
        SuspensionWheel wheel;
        SuspensionWheel otherWheel;
    };
    const SCase cases[] = {{1, 1, SuspensionWheel::FrontRight, SuspensionWheel::FrontLeft},
                           {2, 0, SuspensionWheel::Shock, SuspensionWheel::Fork}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.type);
        // The page reads the record of the vehicle set at the time, so type and variant must be in
        // place before MakePage.
        f.vehicleType.SetType(c.type);
        (void)f.vehicleType.SetVariant(c.variant);
        const SSuspensionChannelValues wanted = SeededValues(1.0F);
        WriteRecord(f.settings, c.type, c.variant, c.wheel, wanted, f.Measure("Water"));
        // Decoys under the other variant and, below, under the other wheel: a page that picked the
        // wrong record would show the numbers of seed 2 or 3. With variants 0 and 1, 1 - variant
        // is the other one.
        WriteRecord(f.settings, c.type, 1 - c.variant, c.wheel, SeededValues(2.0F),
                    f.Measure("Oil"));
        WriteRecord(f.settings, c.type, c.variant, c.otherWheel, SeededValues(3.0F),
                    f.Measure("Damper_RR"));

        const auto page = MakePage(c.wheel, "FR");
        // Loading from the record does not create the file.
        EXPECT_FALSE(std::filesystem::exists(PathOf("FR")));
        EXPECT_EQ(Numbers(page->GetValues()), Numbers(wanted));
        EXPECT_EQ(ChannelName(page->GetValues().channel), "Water");
    }
}

TEST_F(SuspensionChannelPage, WithAFileTheSettingsObjectIsIgnoredAndTheCurvesComeBackApart) {
    const SSuspensionChannelValues stored = SeededValues(1.0F);
    WriteRecord(f.settings, 1, 0, SuspensionWheel::RearLeft, stored, f.Measure("Damper_RL"));
    const auto writer = MakePage(SuspensionWheel::RearLeft, "RL");
    // Stores without a window: what is written is what the page loaded from the record.
    ASSERT_TRUE(writer->StoreValues());

    // The elements in the order of the file, the three curves each under its own name.
    EXPECT_EQ(TopLevelNames(PathOf("RL")),
              (std::vector<std::string>{
                  "M_Channel",   "RLIdx",           "PositiveIs",   "Pos_vel_hilo", "Neg_vel_hilo",
                  "Hipos1",      "Hipos0",          "Lopos1",       "Lopos0",       "Hineg1",
                  "Hineg0",      "Loneg1",          "Loneg0",       "LinkRatioW",   "LinkRatioS",
                  "SpringRatio", "Position_bottom", "Position_top", "Velocity_eos", "Dforce_bottom",
                  "Dforce_top",  "Sforce_bottom",   "Sforce_top"}));
    // The channel's position in the test's list: Damper_RL comes after Damper_FL and Damper_FR.
    // The name is stored next to it in M_Channel.
    EXPECT_EQ(FileValue(PathOf("RL"), "RLIdx"), "2");
    // 300.25 plus the seed 1, written with six decimals.
    EXPECT_EQ(FileValue(PathOf("RL"), "Hipos0"), "301.250000");

    // Changes the record after the file was written, so a value taken from the settings object
    // would show up as one of seed 5.
    WriteRecord(f.settings, 1, 0, SuspensionWheel::RearLeft, SeededValues(5.0F),
                f.Measure("Water"));
    const auto reader = MakePage(SuspensionWheel::RearLeft, "RL");
    EXPECT_EQ(Numbers(reader->GetValues()), Numbers(stored));
    EXPECT_EQ(ChannelName(reader->GetValues().channel), "Damper_RL");
}

TEST_F(SuspensionChannelPage, ElementsMissingFromTheFileTakeTheRecordsValues) {
    const SSuspensionChannelValues record = SeededValues(1.0F);
    WriteRecord(f.settings, 1, 0, SuspensionWheel::FrontLeft, record, f.Measure("Damper_FL"));
    // A file with gaps: most elements are missing, Hipos1 is not a number, and the curve has two
    // first values but one second value.
    WriteFile(PathOf("FL"),
              "\t<M_Channel>\r\n\t\t<MeasureName>Damper_RR</MeasureName>\r\n"
              "\t</M_Channel>\r\n\t<FLIdx>3</FLIdx>\r\n\t<PositiveIs>0</PositiveIs>\r\n"
              "\t<Hipos1>abc</Hipos1>\r\n\t<LinkRatioW>\r\n"
              "\t\t<LinkRatioPoint_I>0.5</LinkRatioPoint_I>\r\n"
              "\t\t<LinkRatioPoint_J>7.5</LinkRatioPoint_J>\r\n"
              "\t\t<LinkRatioPoint_I>1.5</LinkRatioPoint_I>\r\n"
              "\t</LinkRatioW>\r\n\t<Position_top>77</Position_top>\r\n");
    const auto page = MakePage(SuspensionWheel::FrontLeft, "FL");

    // Starts from the record, because whatever the file lacks comes from there. Hipos1 stays the
    // record's too, as its "abc" cannot be read.
    SSuspensionChannelValues wanted = record;
    wanted.positiveIs = PositiveSpeed::Bump;
    // A curve element replaces the whole curve: the points it does not give are zero and not the
    // record's.
    wanted.linkRatioW = Curve{};
    wanted.linkRatioW[0] = {0.5F, 7.5F};
    // The file gives this point no second value, so that one is 0.
    wanted.linkRatioW[1] = {1.5F, 0.0F};
    wanted.positionTop = 77.0F;
    EXPECT_EQ(Numbers(page->GetValues()), Numbers(wanted));
    EXPECT_EQ(ChannelName(page->GetValues().channel), "Damper_RR");
}

TEST_F(SuspensionChannelPage, AStoredChannelTheTestLacksIsSettledOnOneItHas) {
    struct SCase {
        const char* stored;
        int index;
        const char* channel;
    };
    // Not a measure of the profile: the stored index; a measure the test lacks, whose sensor
    // key no channel carries: the first channel.
    const SCase cases[] = {{"Gone", 3, "Damper_RR"}, {"Absent", 3, "Damper_FL"}};
    // "Gone" falls back on index 3, the fourth channel of the list, Damper_RR. "Absent" has the
    // same index in its file, yet the index is not used for it.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.stored);
        // The file holds the channel's name and index and nothing else, so the rest of the page
        // comes from the record.
        WriteFile(PathOf("FR"), std::string("\t<M_Channel>\r\n\t\t<MeasureName>") + c.stored +
                                    "</MeasureName>\r\n\t</M_Channel>\r\n\t<FRIdx>" +
                                    std::to_string(c.index) + "</FRIdx>\r\n");
        const auto page = MakePage(SuspensionWheel::FrontRight, "FR");
        EXPECT_EQ(ChannelName(page->GetValues().channel), c.channel);
    }
}

TEST_F(SuspensionChannelPage, TransitionsTypedWithTheWrongSignShowCorrectedAtTheNextLoad) {
    const auto page = MakePage(SuspensionWheel::FrontRight, "FR");
    ASSERT_NE(page->CreatePageWindow(&m_parent), nullptr);
    // A new record's transitions.
    EXPECT_EQ(EditText(*page, Page::kPositiveTransitionEdit), "25.00");
    EXPECT_EQ(EditText(*page, Page::kNegativeTransitionEdit), "-25.00");
    TypeInto(*page, Page::kNegativeTransitionEdit, "25");
    TypeInto(*page, Page::kPositiveTransitionEdit, "-35.5");
    // Storing takes the numbers as typed: the wrong signs reach the values and are not refused.
    ASSERT_TRUE(page->StoreValues());
    EXPECT_EQ(page->GetValues().negVelHilo, 25.0F);
    EXPECT_EQ(page->GetValues().posVelHilo, -35.5F);

    // The signs are put right while loading: 25 becomes -25 for the negative transition and -35.5
    // becomes 35.5 for the positive one.
    page->LoadValues();
    EXPECT_EQ(EditText(*page, Page::kNegativeTransitionEdit), "-25.00");
    EXPECT_EQ(EditText(*page, Page::kPositiveTransitionEdit), "35.50");
    // The correction reaches the values too, not just the texts in the edits.
    EXPECT_EQ(page->GetValues().negVelHilo, -25.0F);
    EXPECT_EQ(page->GetValues().posVelHilo, 35.5F);
}

TEST_F(SuspensionChannelPage, EditsShowTwoDecimalsAndATextThatIsNoNumberKeepsTheValue) {
    WriteRecord(f.settings, 1, 0, SuspensionWheel::FrontRight, SeededValues(1.0F),
                f.Measure("Damper_FR"));
    const auto page = MakePage(SuspensionWheel::FrontRight, "FR");
    ASSERT_NE(page->CreatePageWindow(&m_parent), nullptr);
    // The record's numbers with seed 1: 40 + 1 shows as 41.00 and -20 - 1 as -21.00.
    const std::vector<std::pair<int, const char*>> shown = {
        {Page::kPositiveTransitionEdit, "41.00"}, {Page::kNegativeTransitionEdit, "-21.00"},
        {Page::kPositionTopEdit, "91.00"},        {Page::kPositionBottomEdit, "6.00"},
        {Page::kVelocityEosEdit, "151.00"},       {Page::kDforceTopEdit, "901.00"},
        {Page::kDforceBottomEdit, "-901.00"},     {Page::kSforceTopEdit, "801.00"},
        {Page::kSforceBottomEdit, "-801.00"}};
    for (const auto& [id, text] : shown) {
        EXPECT_EQ(EditText(*page, id), text) << id;
    }
    EXPECT_EQ(page->Item<QComboBox>(Page::kChannelCombo)->currentText(), "Damper_FR");
    EXPECT_EQ(page->Item<QComboBox>(Page::kPositiveIsCombo)->currentText(), "rebound");

    // One bad edit and one good one: the store still succeeds, keeps 91 for the first and takes
    // 12.5 for the second.
    page->Item<CXEdit>(Page::kPositionTopEdit)->setText("abc");
    TypeInto(*page, Page::kPositionBottomEdit, "12.5");
    ASSERT_TRUE(page->StoreValues());
    EXPECT_EQ(page->GetValues().positionTop, 91.0F);
    EXPECT_EQ(page->GetValues().positionBottom, 12.5F);
    // 3 is the front right wheel's channel number, after type 1 and variant 0.
    EXPECT_EQ(f.settings.GetPosition_top(1, 0, 3), 91.0F);
    EXPECT_EQ(f.settings.GetPosition_bottom(1, 0, 3), 12.5F);
}

TEST_F(SuspensionChannelPage, ChannelListHoldsTheWindowsMeasuresThatAreChannelsOfTheTest) {
    const auto page = MakePage(SuspensionWheel::RearRight, "RR");
    ASSERT_NE(page->CreatePageWindow(&m_parent), nullptr);
    const auto* combo = page->Item<QComboBox>(Page::kChannelCombo);
    QStringList items;
    for (int i = 0; i < combo->count(); ++i) {
        items << combo->itemText(i);
    }
    // The order counts as well as the names: the index written to the file is a position in this
    // list.
    EXPECT_EQ(items, (QStringList{"Damper_FL", "Damper_FR", "Damper_RL", "Damper_RR", "Fork",
                                  "Shock", "Water"}));
    // A record without a channel takes the one of the wheel's sensor key.
    EXPECT_EQ(combo->currentText(), "Damper_RR");

    // Position 6 is the last entry, Water.
    page->Item<QComboBox>(Page::kChannelCombo)->setCurrentIndex(6);
    ASSERT_TRUE(page->StoreValues());
    EXPECT_EQ(ChannelName(page->GetValues().channel), "Water");
    // Two different numbers meet here: 5 is the rear right wheel's channel in the settings object,
    // while the 6 in the file is the chosen entry's position in the list.
    EXPECT_EQ(f.settings.GetM_Channel(1, 0, 5), f.Measure("Water"));
    EXPECT_EQ(FileValue(PathOf("RR"), "RRIdx"), "6");
}

TEST_F(SuspensionChannelPage, ResetDefaultKeepsTheDamperForceLaw) {
    const SSuspensionChannelValues record = SeededValues(1.0F);
    WriteRecord(f.settings, 1, 0, SuspensionWheel::FrontRight, record, f.Measure("Water"));
    const auto page = MakePage(SuspensionWheel::FrontRight, "FR");
    ASSERT_NE(page->CreatePageWindow(&m_parent), nullptr);
    QTest::mouseClick(page->Item<QPushButton>(CSettingsPage::kResetDefaultButton), Qt::LeftButton);
    // Stores after the click, so the values compared below have also gone through the controls.
    ASSERT_TRUE(page->StoreValues());

    // What a reset should leave: a default-made value set, with the eight coefficients of the
    // force law taken over from the record and the three curves set to the identity.
    SSuspensionChannelValues wanted;
    for (float SSuspensionChannelValues::*law :
         {&SSuspensionChannelValues::hipos1, &SSuspensionChannelValues::hipos0,
          &SSuspensionChannelValues::lopos1, &SSuspensionChannelValues::lopos0,
          &SSuspensionChannelValues::hineg1, &SSuspensionChannelValues::hineg0,
          &SSuspensionChannelValues::loneg1, &SSuspensionChannelValues::loneg0}) {
        wanted.*law = record.*law;
    }
    wanted.linkRatioW = IdentityCurve();
    wanted.linkRatioS = IdentityCurve();
    wanted.springRatio = IdentityCurve();
    EXPECT_EQ(Numbers(page->GetValues()), Numbers(wanted));
    // The reset goes to the first channel of the list, not to the one of the page's own wheel,
    // front right, nor to the record's Water.
    EXPECT_EQ(ChannelName(page->GetValues().channel), "Damper_FL");
}

TEST_F(SuspensionChannelPage, BasicModeShowsOnlyTheChannelAndTheSpeedEndOfScale) {
    for (const ViewMode mode : {ViewMode::Basic, ViewMode::Advanced}) {
        SCOPED_TRACE(static_cast<int>(mode));
        // The mode is set before the page and its window are made, so the window is built for that
        // mode.
        f.document.mode = mode;
        const auto page = MakePage(SuspensionWheel::FrontLeft, "FL");
        QWidget* window = page->CreatePageWindow(&m_parent);
        ASSERT_NE(window, nullptr);
        const std::vector<int> kept = {Page::kChannelCombo, Page::kVelocityEosLabel,
                                       Page::kVelocityEosEdit};
        // isVisibleTo answers for the case that the window were shown, so the test need not show
        // it; isVisible would be false for every control here.
        for (int id : kept) {
            EXPECT_TRUE(page->GetDlgItem(id)->isVisibleTo(window)) << id;
        }
        for (int id :
             {Page::kNegativeTransitionEdit, Page::kPositiveIsCombo, Page::kDamperForcesButton,
              Page::kSpringForcesButton, Page::kWheelRatioButton, Page::kPositionTopLabel,
              Page::kSforceBottomEdit, CSettingsPage::kResetDefaultButton}) {
            // The same controls are checked in both modes, so the test fails if they are hidden
            // for good as well as if they stay in basic mode.
            EXPECT_EQ(page->GetDlgItem(id)->isVisibleTo(window), mode != ViewMode::Basic) << id;
        }
    }
}

TEST_F(SuspensionChannelPage, ForceButtonsFollowTheSettingsObjectAndTheView) {
    // The two flags differ, so buttons that read each other's flag would be found out.
    f.settings.SetShow_forces_D(true);
    f.settings.SetShow_forces_S(false);
    const auto page = MakePage(SuspensionWheel::FrontLeft, "FL");
    page->EnableDamperForces(false); // no window: nothing
    ASSERT_NE(page->CreatePageWindow(&m_parent), nullptr);
    // Still enabled: the call made before the window existed left no trace, and the settings
    // object's flag decides.
    EXPECT_TRUE(page->GetDlgItem(Page::kDamperForcesButton)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(Page::kSpringForcesButton)->isEnabled());
    // From here on the calls decide, against what the settings object's flags say.
    page->EnableDamperForces(false);
    page->EnableSpringForces(true);
    EXPECT_FALSE(page->GetDlgItem(Page::kDamperForcesButton)->isEnabled());
    EXPECT_TRUE(page->GetDlgItem(Page::kSpringForcesButton)->isEnabled());
}

// --- The damper and link-ratio dialogs through their hooks -----------------------------------

namespace {

// Records what the page hands over and answers as a user would have typed.
struct SFakeDialogs {
    std::vector<settings::SDamperForcesTexts> damperRuns;
    std::vector<settings::SLinkRatioTexts> linkRuns;
    std::function<std::optional<settings::SDamperForcesTexts>(settings::SDamperForcesTexts)>
        damperAnswer;
    std::function<std::optional<settings::SLinkRatioTexts>(settings::SLinkRatioTexts)> linkAnswer;

    // The hooks capture this object, so it must outlive the returned one. The tests declare it
    // first, which makes the hooks go away before it does.
    settings::ScopedSuspensionDialogs Install() {
        return settings::ScopedSuspensionDialogs(
            [this](QWidget*, const settings::SDamperForcesTexts& texts) {
                damperRuns.push_back(texts);
                return damperAnswer(texts);
            },
            [this](QWidget*, const settings::SLinkRatioTexts& texts) {
                linkRuns.push_back(texts);
                return linkAnswer(texts);
            });
    }
};

} // namespace

TEST_F(SuspensionChannelPage, DamperDialogGetsTheLawAsTwoDecimalTextsAndItsAnswerIsParsed) {
    WriteRecord(f.settings, 1, 0, SuspensionWheel::FrontLeft, SeededValues(1.0F),
                f.Measure("Damper_FL"));
    f.settings.SetShow_forces_D(true);
    const auto page = MakePage(SuspensionWheel::FrontLeft, "FL");
    ASSERT_NE(page->CreatePageWindow(&m_parent), nullptr);
    // What is typed and not yet stored is what the dialog shows.
    TypeInto(*page, Page::kPositiveTransitionEdit, "44.126");
    SFakeDialogs dialogs;
    // Answers with three changed cells: one that is no number and two that are. The other five go
    // back as they came.
    dialogs.damperAnswer = [](settings::SDamperForcesTexts texts) {
        texts.coefficients[0] = "abc";
        texts.coefficients[1] = "310.5";
        texts.coefficients[7] = "-2";
        return std::optional(texts);
    };
    // The object has to be kept in a variable: the hooks are installed as long as it lives.
    const auto installed = dialogs.Install();
    QTest::mouseClick(page->Item<QPushButton>(Page::kDamperForcesButton), Qt::LeftButton);

    ASSERT_EQ(dialogs.damperRuns.size(), 1U);
    const settings::SDamperForcesTexts& handed = dialogs.damperRuns[0];
    // A COLORREF holds red in its lowest byte, so these are white, red, green and blue.
    EXPECT_EQ(handed.colours,
              (std::array<COLORREF, 4>{0x00FFFFFF, 0x000000FF, 0x0000FF00, 0x00FF0000}));
    // The typed 44.126 rounded to two decimals; the record's own transition would have been 41.00.
    EXPECT_EQ(handed.positiveTransition, "44.13");
    EXPECT_EQ(handed.negativeTransition, "-21.00");
    // The coefficients come as high positive, low positive, high negative and low negative, the
    // slope before the constant in each pair. With seed 1, the first is 1.5 + 1 and the last 41.5
    // + 1.
    EXPECT_EQ(handed.coefficients,
              (std::array<std::string, 8>{"2.50", "301.25", "11.50", "41.75", "-4.50", "-71.50",
                                          "-16.25", "42.50"}));
    const SSuspensionChannelValues& v = page->GetValues();
    // The cell answered with "abc" keeps its old value. Cells 1 and 7 reach hipos0 and loneg0, and
    // the untouched cell 2 comes back as 11.5.
    EXPECT_EQ(v.hipos1, 2.5F);
    EXPECT_EQ(v.hipos0, 310.5F);
    EXPECT_EQ(v.lopos1, 11.5F);
    EXPECT_EQ(v.loneg0, -2.0F);
}

TEST_F(SuspensionChannelPage, DialogsEndedWithCancelOrNotThereChangeNothing) {
    const SSuspensionChannelValues record = SeededValues(1.0F);
    WriteRecord(f.settings, 1, 0, SuspensionWheel::FrontLeft, record, f.Measure("Damper_FL"));
    f.settings.SetShow_forces_D(true);
    // Both force buttons follow these flags; a disabled button would ignore the click and its
    // dialog would not be counted.
    f.settings.SetShow_forces_S(true);
    for (const bool installed : {true, false}) {
        SCOPED_TRACE(installed);
        const auto page = MakePage(SuspensionWheel::FrontLeft, "FL");
        ASSERT_NE(page->CreatePageWindow(&m_parent), nullptr);
        SFakeDialogs dialogs;
        dialogs.damperAnswer = [](const settings::SDamperForcesTexts&) { return std::nullopt; };
        dialogs.linkAnswer = [](const settings::SLinkRatioTexts&) { return std::nullopt; };
        // An optional, so that the second pass of the loop runs with no hooks at all. It is
        // declared after the fake dialogs its functions refer to and is therefore destroyed before
        // them.
        std::optional<settings::ScopedSuspensionDialogs> hooks;
        if (installed) {
            hooks.emplace(
                [&dialogs](QWidget*, const settings::SDamperForcesTexts& t) {
                    dialogs.damperRuns.push_back(t);
                    return dialogs.damperAnswer(t);
                },
                [&dialogs](QWidget*, const settings::SLinkRatioTexts& t) {
                    dialogs.linkRuns.push_back(t);
                    return dialogs.linkAnswer(t);
                });
        }
        for (int button : {Page::kDamperForcesButton, Page::kSpringForcesButton,
                           Page::kWheelRatioButton, Page::kDamperRatioButton}) {
            QTest::mouseClick(page->Item<QPushButton>(button), Qt::LeftButton);
        }
        // One of the four buttons opens the damper dialog and the other three open the curve
        // dialog, which gives 1 and 3 runs. Without hooks the clicks do nothing.
        EXPECT_EQ(dialogs.damperRuns.size(), installed ? 1U : 0U);
        EXPECT_EQ(dialogs.linkRuns.size(), installed ? 3U : 0U);
        EXPECT_EQ(Numbers(page->GetValues()), Numbers(record));
    }
}

TEST_F(SuspensionChannelPage, CurveButtonsHandTheirCurveAndTakeTheCellsBack) {
    struct SCase {
        int button;
        const char* title;
        const char* first;
        const char* second;
        // Names the curve a button works on, so the same checks run for all three buttons.
        Curve SSuspensionChannelValues::*curve;
    };
    const SCase cases[] = {
        {Page::kSpringForcesButton, "Spring Force Settings", "Spring Pos", "Spring Force",
         &SSuspensionChannelValues::springRatio},
        {Page::kWheelRatioButton, "Wheel/Sensor Linkage Ratio Settings", "Damper Pos", "Wheel Pos",
         &SSuspensionChannelValues::linkRatioW},
        {Page::kDamperRatioButton, "Damper/Sensor Linkage Ratio Settings", "Sensor Pos",
         "Damper Pos", &SSuspensionChannelValues::linkRatioS},
    };
    const SSuspensionChannelValues record = SeededValues(1.0F);
    WriteRecord(f.settings, 1, 0, SuspensionWheel::RearRight, record, f.Measure("Damper_RR"));
    // The spring button needs this flag to be enabled; the two ratio buttons do not depend on it
    // here.
    f.settings.SetShow_forces_S(true);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.title);
        const auto page = MakePage(SuspensionWheel::RearRight, "RR");
        ASSERT_NE(page->CreatePageWindow(&m_parent), nullptr);
        SFakeDialogs dialogs;
        // Changes one point's second cell, another point's first cell, and spoils the first cell
        // of point 3, so good and bad cells meet within one point.
        dialogs.linkAnswer = [](settings::SLinkRatioTexts texts) {
            texts.first[3] = "abc";
            texts.second[3] = "99.5";
            texts.first[12] = "20";
            return std::optional(texts);
        };
        const auto installed = dialogs.Install();
        QTest::mouseClick(page->Item<QPushButton>(c.button), Qt::LeftButton);

        ASSERT_EQ(dialogs.linkRuns.size(), 1U);
        const settings::SLinkRatioTexts& handed = dialogs.linkRuns[0];
        EXPECT_EQ(handed.title, c.title);
        EXPECT_EQ(handed.firstHeading, c.first);
        EXPECT_EQ(handed.secondHeading, c.second);
        // The curve as it was written to the settings object, to compare with what the dialog was
        // given and to build the expected answer from.
        const Curve& before = record.*c.curve;
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(handed.first[i], settings::TwoDecimals(before[i].m_i));
            EXPECT_EQ(handed.second[i], settings::TwoDecimals(before[i].m_j));
        }
        // Points (i, k i + 1): smallest first 0, largest 12, largest second 12 k + 1, smallest 1.
        EXPECT_EQ(handed.extremes[0], "0.00");
        EXPECT_EQ(handed.extremes[1], "12.00");
        // With k from the curve's slope, this is 49.00 for the spring curve, 25.00 for the wheel
        // ratio and 37.00 for the damper ratio.
        EXPECT_EQ(handed.extremes[2], settings::TwoDecimals(before[12].m_j));
        EXPECT_EQ(handed.extremes[3], "1.00");

        // Cells are taken one by one: point 3 keeps its first value of 3 although that cell was
        // spoilt, and still takes 99.5 as its second.
        Curve wanted = before;
        wanted[3].m_j = 99.5F;
        wanted[12].m_i = 20.0F;
        EXPECT_EQ(page->GetValues().*c.curve, wanted);
        // The other curves are as they were.
        for (Curve SSuspensionChannelValues::*other :
             {&SSuspensionChannelValues::linkRatioW, &SSuspensionChannelValues::linkRatioS,
              &SSuspensionChannelValues::springRatio}) {
            if (other != c.curve) {
                EXPECT_EQ(page->GetValues().*other, record.*other);
            }
        }
    }
}

// --- The basic page ----------------------------------------------------------------------------

namespace {

// Builds on the wheel page's fixture for its document, settings, parent window and paths. TEST_F
// ties a test to the class it names, so the wheel page's tests do not run again for this one.
class SuspensionBasicPage : public SuspensionChannelPage {
protected:
    // One basic page covers the four wheels of a test, so it takes a layout instead of a wheel,
    // and its values go to one file under the key BASIC.
    std::unique_ptr<BasicPage> MakeBasic(SuspensionLayout layout, std::size_t test = 0) {
        m_owner = std::make_unique<SuspensionView>(f.document, f.profile, f.window, f.settings);
        auto page = std::make_unique<BasicPage>(f.profile, f.window, f.settings, layout,
                                                "Suspension", *m_owner);
        page->SetTest(&f.Test(test), PathOf("BASIC", test));
        return page;
    }
    // The name must be in the list: findText gives -1 for one that is not, and that would clear
    // the selection.
    static void Select(const BasicPage& page, int combo, const char* name) {
        auto* list = page.Item<QComboBox>(combo);
        list->setCurrentIndex(list->findText(name));
    }
};

} // namespace

TEST_F(SuspensionBasicPage, BikeStoresTheForkUnderFRIdxAndTheShockUnderRRIdx) {
    // Set before the page is made, so it loads and stores under type 2.
    f.vehicleType.SetType(2);
    const auto page = MakeBasic(SuspensionLayout::Bike);
    QWidget* window = page->CreatePageWindow(&m_parent);
    ASSERT_NE(window, nullptr);
    // A bike has one wheel per axle, so the left-hand lists disappear and the right-hand ones,
    // under the titles Fork and Shock, carry the choice.
    for (int id : {BasicPage::kFrontLeftCombo, BasicPage::kRearLeftCombo,
                   BasicPage::kFrontLeftLabel, BasicPage::kFrontRightLabel}) {
        EXPECT_FALSE(page->GetDlgItem(id)->isVisibleTo(window)) << id;
    }
    EXPECT_EQ(page->Item<QGroupBox>(BasicPage::kFrontGroup)->title(), "Fork");
    EXPECT_EQ(page->Item<QGroupBox>(BasicPage::kRearGroup)->title(), "Shock");
    Select(*page, BasicPage::kFrontRightCombo, "Fork");
    Select(*page, BasicPage::kRearRightCombo, "Shock");
    ASSERT_TRUE(page->StoreValues());

    const std::string path = PathOf("BASIC");
    // Four channels with their indexes come first, front before rear and right before left. Then
    // the three axle values follow twice under the same names, the front's before the rear's.
    EXPECT_EQ(
        TopLevelNames(path),
        (std::vector<std::string>{"M_Channel", "FRIdx", "M_Channel", "FLIdx", "M_Channel", "RRIdx",
                                  "M_Channel", "RLIdx", "Velocity_eos", "Pos_vel_hilo",
                                  "Neg_vel_hilo", "Velocity_eos", "Pos_vel_hilo", "Neg_vel_hilo"}));
    // Fork and Shock stand at positions 4 and 5 of the channel list.
    EXPECT_EQ(FileValue(path, "FRIdx"), "4");
    EXPECT_EQ(FileValue(path, "RRIdx"), "5");
    // The hidden left-hand choices keep what the settings object gave them.
    EXPECT_EQ(FileValue(path, "FLIdx"), "0");
    EXPECT_EQ(FileValue(path, "RLIdx"), "2");
    // The front is kept under channel 3 and the rear under channel 5, the same numbers the
    // right-hand wheels of a car have.
    EXPECT_EQ(f.settings.GetM_Channel(2, 0, 3), f.Measure("Fork"));
    EXPECT_EQ(f.settings.GetM_Channel(2, 0, 5), f.Measure("Shock"));
}

TEST_F(SuspensionBasicPage, FrontAndRearBasicValuesAreKeptApart) {
    const auto page = MakeBasic(SuspensionLayout::Car);
    ASSERT_NE(page->CreatePageWindow(&m_parent), nullptr);
    // The value of a new record, as nothing was written to the settings object before.
    EXPECT_EQ(EditText(*page, BasicPage::kFrontVelocityEosEdit), "100.00");
    TypeInto(*page, BasicPage::kFrontVelocityEosEdit, "120");
    TypeInto(*page, BasicPage::kFrontPositiveEdit, "35");
    TypeInto(*page, BasicPage::kFrontNegativeEdit, "-15");
    TypeInto(*page, BasicPage::kRearVelocityEosEdit, "140");
    TypeInto(*page, BasicPage::kRearPositiveEdit, "45");
    // Not a number: the new record's -25 stays.
    page->Item<CXEdit>(BasicPage::kRearNegativeEdit)->setText("abc");
    ASSERT_TRUE(page->StoreValues());
    // The front axle's values are stored under channel 3 and the rear's under 5, each with its own
    // numbers, so a mix-up would show.
    EXPECT_EQ(f.settings.GetVelocity_eos_Basic(1, 0, 3), 120.0F);
    EXPECT_EQ(f.settings.GetVelocity_eos_Basic(1, 0, 5), 140.0F);

    // The second test has no file: both axles from the settings object.
    const auto other = MakeBasic(SuspensionLayout::Car, 1);
    // to_string writes six decimals, so an axle can be compared as one text.
    const auto axle = [](const SSuspensionAxleValues& a) {
        return std::to_string(a.velocityEos) + " " + std::to_string(a.posVelHilo) + " " +
               std::to_string(a.negVelHilo);
    };
    EXPECT_EQ(axle(other->GetFront()), "120.000000 35.000000 -15.000000");
    // The -25 is the value kept when "abc" was refused in the first page; it was stored with the
    // rest.
    EXPECT_EQ(axle(other->GetRear()), "140.000000 45.000000 -25.000000");

    // The first test's file holds both, read in file order.
    f.settings.SetVelocity_eos_Basic(1, 0, 3, 1.0F);
    f.settings.SetVelocity_eos_Basic(1, 0, 5, 2.0F);
    const auto reread = MakeBasic(SuspensionLayout::Car);
    EXPECT_EQ(axle(reread->GetFront()), "120.000000 35.000000 -15.000000");
    EXPECT_EQ(axle(reread->GetRear()), "140.000000 45.000000 -25.000000");
    // The channels come back from the file along with the axle values.
    EXPECT_EQ(ChannelName(reread->GetChoice(SuspensionWheel::RearLeft)), "Damper_RL");
}

TEST_F(SuspensionBasicPage, ResetDefaultSetsOnlyTheTransitions) {
    const auto page = MakeBasic(SuspensionLayout::Car);
    ASSERT_NE(page->CreatePageWindow(&m_parent), nullptr);
    TypeInto(*page, BasicPage::kFrontVelocityEosEdit, "120");
    TypeInto(*page, BasicPage::kRearPositiveEdit, "45");
    TypeInto(*page, BasicPage::kFrontNegativeEdit, "-15");
    Select(*page, BasicPage::kFrontLeftCombo, "Water");
    // Called directly instead of through the button, and nothing is stored: the checks look at the
    // controls alone.
    page->ResetDefaults();
    // Still the bare text as typed. A rewritten edit would show "120.00", so the reset did not
    // touch this one.
    EXPECT_EQ(EditText(*page, BasicPage::kFrontVelocityEosEdit), "120");
    // The reset has its own numbers: the front's negative transition goes to -10, not to the -25 a
    // new record starts with.
    EXPECT_EQ(EditText(*page, BasicPage::kRearPositiveEdit), "30.00");
    EXPECT_EQ(EditText(*page, BasicPage::kFrontNegativeEdit), "-10.00");
    EXPECT_EQ(page->Item<QComboBox>(BasicPage::kFrontLeftCombo)->currentText(), "Water");
}

TEST_F(SuspensionChannelPage, EachEditShowsItsWheelsSettingAndStoresItIntoTheSettingsAndTheFile) {
    using S = ISalvaDatiSospensioni;
    // One row per edit: the control, its element name in the file, the accessors that take type,
    // variant and channel, and the page value it ends up in. A new edit is covered by adding a
    // row.
    struct SCase {
        int edit;
        const char* key;
        float (S::*get)(int, int, int);
        void (S::*set)(int, int, int, float);
        float SSuspensionChannelValues::*member;
    };
    using V = SSuspensionChannelValues;
    const SCase cases[] = {
        {Page::kPositiveTransitionEdit, "Pos_vel_hilo", &S::GetPos_vel_hilo, &S::SetPos_vel_hilo,
         &V::posVelHilo},
        {Page::kNegativeTransitionEdit, "Neg_vel_hilo", &S::GetNeg_vel_hilo, &S::SetNeg_vel_hilo,
         &V::negVelHilo},
        {Page::kPositionTopEdit, "Position_top", &S::GetPosition_top, &S::SetPosition_top,
         &V::positionTop},
        {Page::kPositionBottomEdit, "Position_bottom", &S::GetPosition_bottom,
         &S::SetPosition_bottom, &V::positionBottom},
        {Page::kVelocityEosEdit, "Velocity_eos", &S::GetVelocity_eos, &S::SetVelocity_eos,
         &V::velocityEos},
        {Page::kDforceTopEdit, "Dforce_top", &S::GetDforce_top, &S::SetDforce_top, &V::dforceTop},
        {Page::kDforceBottomEdit, "Dforce_bottom", &S::GetDforce_bottom, &S::SetDforce_bottom,
         &V::dforceBottom},
        {Page::kSforceTopEdit, "Sforce_top", &S::GetSforce_top, &S::SetSforce_top, &V::sforceTop},
        {Page::kSforceBottomEdit, "Sforce_bottom", &S::GetSforce_bottom, &S::SetSforce_bottom,
         &V::sforceBottom},
    };
    const int wheel = static_cast<int>(SuspensionWheel::RearLeft);
    const int otherWheel = static_cast<int>(SuspensionWheel::FrontLeft);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.key);
        // The case before left a file for this wheel, and a page with a file does not look at the
        // record. Removing a file that is not there does no harm, so the first case passes here
        // too.
        std::filesystem::remove(PathOf("RL"));
        // The negative transition shows at or below 0.
        const bool negative = c.edit == Page::kNegativeTransitionEdit;
        // Keeps the test values on the side of zero their edit accepts; otherwise the load would
        // turn the sign and the comparison would fail.
        const float sign = negative ? -1.0F : 1.0F;
        // The wheel's record, not another wheel's, and shown with two decimals.
        (f.settings.*c.set)(1, 0, wheel, sign * 12.345F);
        (f.settings.*c.set)(1, 0, otherWheel, 77.0F);
        const auto page = MakePage(SuspensionWheel::RearLeft, "RL");
        ASSERT_NE(page->CreatePageWindow(&m_parent), nullptr);
        // The float nearest to 12.345 lies slightly above it, so it rounds to 12.35.
        EXPECT_EQ(EditText(*page, c.edit), negative ? "-12.35" : "12.35");
        TypeInto(*page, c.edit, negative ? "-21.5" : "21.5");
        ASSERT_TRUE(page->StoreValues());
        // The new number goes to the page's own wheel, and the 77 of the other wheel stays.
        EXPECT_FLOAT_EQ((f.settings.*c.get)(1, 0, wheel), sign * 21.5F);
        EXPECT_FLOAT_EQ((f.settings.*c.get)(1, 0, otherWheel), 77.0F);
        // Asks only whether the element exists; its number is checked below by reading the file
        // back.
        EXPECT_NE(FileValue(PathOf("RL"), c.key), "missing");
        // Back from the file, whatever the settings object holds now.
        (f.settings.*c.set)(1, 0, wheel, 3.0F);
        const auto reread = MakePage(SuspensionWheel::RearLeft, "RL");
        // The settings object now says 3, so 21.5 proves that the value went into the file and
        // came out again under the right name.
        EXPECT_FLOAT_EQ(reread->GetValues().*c.member, sign * 21.5F);
    }
}

TEST_F(SuspensionChannelPage, DirectionAndChannelShowTheirWheelsSettingAndGoBackThroughTheFile) {
    const int wheel = static_cast<int>(SuspensionWheel::FrontRight);
    // The stored direction and the list entry it shows as. A number that is neither 0 nor 1, here
    // 4, shows as entry 1.
    const struct {
        int stored;
        int shown;
    } directions[] = {{0, 0}, {1, 1}, {4, 1}};
    for (const auto& c : directions) {
        SCOPED_TRACE(c.stored);
        // Without this, the file of the case before would win over the settings written next.
        std::filesystem::remove(PathOf("FR"));
        f.settings.SetPositiveIs(1, 0, wheel, c.stored);
        f.settings.SetM_Channel(1, 0, wheel, f.Measure("Water"));
        const auto page = MakePage(SuspensionWheel::FrontRight, "FR");
        ASSERT_NE(page->CreatePageWindow(&m_parent), nullptr);
        EXPECT_EQ(page->Item<QComboBox>(Page::kPositiveIsCombo)->currentIndex(), c.shown);
        EXPECT_EQ(page->Item<QComboBox>(Page::kChannelCombo)->currentText(), "Water");
        // The list has the entries 0 and 1, so 1 - shown picks the other one and the store has a
        // real change to carry.
        page->Item<QComboBox>(Page::kPositiveIsCombo)->setCurrentIndex(1 - c.shown);
        auto* channels = page->Item<QComboBox>(Page::kChannelCombo);
        channels->setCurrentIndex(channels->findText("Damper_RR"));
        ASSERT_TRUE(page->StoreValues());
        EXPECT_EQ(f.settings.GetPositiveIs(1, 0, wheel), 1 - c.shown);
        EXPECT_EQ(f.settings.GetM_Channel(1, 0, wheel), f.Measure("Damper_RR"));
        EXPECT_EQ(FileValue(PathOf("FR"), "PositiveIs"), std::to_string(1 - c.shown));
        EXPECT_NE(FileValue(PathOf("FR"), "FRIdx"), "missing");
        // Puts the old direction and channel back into the settings object, so the changed ones
        // expected below can come only from the file.
        f.settings.SetPositiveIs(1, 0, wheel, c.shown);
        f.settings.SetM_Channel(1, 0, wheel, f.Measure("Water"));
        const auto reread = MakePage(SuspensionWheel::FrontRight, "FR");
        EXPECT_EQ(static_cast<int>(reread->GetValues().positiveIs), 1 - c.shown);
        EXPECT_EQ(ChannelName(reread->GetValues().channel), "Damper_RR");
    }
}

TEST_F(SuspensionBasicPage, EachAxleEditShowsItsChannelsSettingAndGoesBackThroughTheFile) {
    using S = ISalvaDatiSospensioni;
    // As in the wheel page's table, with the channel the axle is stored under, 3 for the front and
    // 5 for the rear, and a flag for which axle to read back.
    struct SCase {
        const char* what;
        int edit;
        int channel;
        float (S::*get)(int, int, int);
        void (S::*set)(int, int, int, float);
        bool front;
        float SSuspensionAxleValues::*member;
    };
    using A = SSuspensionAxleValues;
    const SCase cases[] = {
        {"front end", BasicPage::kFrontVelocityEosEdit, 3, &S::GetVelocity_eos_Basic,
         &S::SetVelocity_eos_Basic, true, &A::velocityEos},
        {"front positive", BasicPage::kFrontPositiveEdit, 3, &S::GetPos_vel_hiloBasic,
         &S::SetPos_vel_hiloBasic, true, &A::posVelHilo},
        {"front negative", BasicPage::kFrontNegativeEdit, 3, &S::GetNeg_vel_hiloBasic,
         &S::SetNeg_vel_hiloBasic, true, &A::negVelHilo},
        {"rear end", BasicPage::kRearVelocityEosEdit, 5, &S::GetVelocity_eos_Basic,
         &S::SetVelocity_eos_Basic, false, &A::velocityEos},
        {"rear positive", BasicPage::kRearPositiveEdit, 5, &S::GetPos_vel_hiloBasic,
         &S::SetPos_vel_hiloBasic, false, &A::posVelHilo},
        {"rear negative", BasicPage::kRearNegativeEdit, 5, &S::GetNeg_vel_hiloBasic,
         &S::SetNeg_vel_hiloBasic, false, &A::negVelHilo},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case must start from the settings object, so the file written by the case before is
        // removed.
        std::filesystem::remove(PathOf("BASIC"));
        // The negative transitions of both axles need a number below zero; comparing the member
        // pointer finds them.
        const float sign = c.member == &A::negVelHilo ? -1.0F : 1.0F;
        (f.settings.*c.set)(1, 0, c.channel, sign * 12.345F);
        (f.settings.*c.set)(1, 0, 8 - c.channel, sign * 77.0F);
        const auto page = MakeBasic(SuspensionLayout::Car);
        ASSERT_NE(page->CreatePageWindow(&m_parent), nullptr);
        EXPECT_EQ(EditText(*page, c.edit), sign > 0 ? "12.35" : "-12.35");
        TypeInto(*page, c.edit, sign > 0 ? "21.5" : "-21.5");
        ASSERT_TRUE(page->StoreValues());
        EXPECT_FLOAT_EQ((f.settings.*c.get)(1, 0, c.channel), sign * 21.5F);
        // 8 - channel is the other axle's channel: 3 gives 5 and 5 gives 3. This page stores both
        // axles at once, so the other axle's value goes out through its own edit and must come
        // back unchanged.
        EXPECT_FLOAT_EQ((f.settings.*c.get)(1, 0, 8 - c.channel), sign * 77.0F);
        (f.settings.*c.set)(1, 0, c.channel, 3.0F);
        const auto reread = MakeBasic(SuspensionLayout::Car);
        // Picks the axle the case is about. The settings object was set to 3 just before, so 21.5
        // has to come from the file.
        const SSuspensionAxleValues& axle = c.front ? reread->GetFront() : reread->GetRear();
        EXPECT_FLOAT_EQ(axle.*c.member, sign * 21.5F);
    }
}
