// The G-G pages: the four acceleration choices of a test in its file and the window's settings,
// the GPS and inertial switches kept by the page alone and showing their choices, and the
// general page that holds nothing.

#include "settings/ui/CDlg_SetGG_Gen.h"
#include "settings/ui/CDlg_SetGG_TLX.h"

#include "AnalysisPageFixture.h"
#include "data/CTLXMisura.h"
#include "profile/ISalvaDatiGG.h"

#include <QCheckBox>

namespace {

using GG = CDlg_SetGG_TLX;
using GGChannel = CDlg_SetGG_TLX::Channel;

// The two combos and two labels that the GPS switch shows and hides together; the inertial array
// below is its counterpart for the other switch.
const int kGpsControls[] = {GG::kGpsLongitudinalCombo, GG::kGpsLateralCombo,
                            GG::kGpsLongitudinalLabel, GG::kGpsLateralLabel};
const int kInertialControls[] = {GG::kInertialLongitudinalCombo, GG::kInertialLateralCombo,
                                 GG::kInertialLongitudinalLabel, GG::kInertialLateralLabel};

// Each test builds a fresh fixture. The test data must be made with MakeTest before MakePage,
// because MakePage reads m_test to hand it to the page.
class GGPage : public settingstest::AnalysisPage {
protected:
    // GpsLon and AccLon share the first number, 2, and differ only in the second, as do the two
    // lateral measures with 1. The pair is the key by which a measure missing from the test can
    // still find a channel. Water has 7, which no test channel here uses.
    GGPage() {
        m_window = OpenWindow(18, {{"GpsLon", 2, 1},
                                   {"GpsLat", 1, 1},
                                   {"AccLon", 2, 0},
                                   {"AccLat", 1, 0},
                                   {"Water", 7, 0}});
        m_settings = m_window->GetSettingsGG();
    }
    // Each call builds a separate page over the same window, settings and file path, so a second
    // page sees what an earlier one wrote but none of its in-memory state. SetTest gives the page
    // its choices, so GetChoice can be used without opening a dialog.
    std::unique_ptr<GG> MakePage() {
        auto page =
            std::make_unique<GG>(Profile(), m_window, m_settings, "GG Diagram settings", m_owner);
        page->SetTest(&m_test->test, SettingsPath("GG"));
        return page;
    }
    // A choice without a channel gives "none", so a wrong choice fails as a readable text mismatch
    // and no null pointer is followed.
    [[nodiscard]] static std::string Name(const SChannelChoice& choice) {
        return choice.channel == nullptr ? "none" : choice.channel->GetName();
    }

    IFinestra* m_window = nullptr;
    // Taken from the window in the constructor and handed to each page, so a change made here
    // after a file is written shows whether a new page reads the file or the settings.
    ISalvaDatiGG* m_settings = nullptr;
};

TEST_F(GGPage, WritesTheEightElementsInOrderUnderTheirNames) {
    // The position in this list is the channel index expected in the file: AccLon 0, AccLat 1,
    // GpsLon 2, GpsLat 3.
    MakeTest({{"AccLon", 2, 0}, {"AccLat", 1, 0}, {"GpsLon", 2, 1}, {"GpsLat", 1, 1}});
    const auto page = MakePage();
    settingstest::CPageDialog dialog(*page);
    page->Item<QComboBox>(GG::kGpsLongitudinalCombo)->setCurrentText("GpsLon");
    page->Item<QComboBox>(GG::kGpsLateralCombo)->setCurrentText("GpsLat");
    page->Item<QComboBox>(GG::kInertialLongitudinalCombo)->setCurrentText("AccLon");
    page->Item<QComboBox>(GG::kInertialLateralCombo)->setCurrentText("AccLat");
    // Stored while the dialog is still open, since the picks were made in its combos. An assert,
    // because the file read below depends on this write.
    ASSERT_TRUE(page->StoreValues());
    // By hand from the format: declaration, "Status", a tab per level, CR LF; each measure
    // reference, then the index of its channel in the test.
    const std::string n = "\r\n";
    // Builds an element that holds a measure, with its MeasureName one tab deeper; the index
    // elements built by the next lambda stay on one line.
    const auto ref = [&n](const char* element, const char* measure) {
        return std::string("\t<") + element + ">" + n + "\t\t<MeasureName>" + measure +
               "</MeasureName>" + n + "\t</" + element + ">" + n;
    };
    const auto index = [&n](const char* element, int value) {
        return std::string("\t<") + element + ">" + std::to_string(value) + "</" + element + ">" +
               n;
    };
    // The GPS pairs differ in case, "Gps" for the measure and "GPS" for the index, while each
    // inertial pair uses one name twice. A reader therefore can't find the inertial index by name
    // alone and depends on the order.
    const std::string expected =
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + n + "<Status>" + n +
        ref("AccLonGps", "GpsLon") + index("AccLonGPS", 2) + ref("AccLatGps", "GpsLat") +
        index("AccLatGPS", 3) + ref("AccLonIn", "AccLon") + index("AccLonIn", 0) +
        ref("AccLatIn", "AccLat") + index("AccLatIn", 1) + "</Status>" + n;
    // Compares the whole file byte for byte, so a changed order, indent, line end or letter case
    // fails here.
    EXPECT_EQ(testsupport::ReadBytes(SettingsPath("GG")), expected);
    EXPECT_EQ(m_settings->GetAccLonGps(), Measure("GpsLon"));
    EXPECT_EQ(m_settings->GetAccLatIn(), Measure("AccLat"));

    // Read back in that order: the second element of each pair is the index.
    m_settings->SetAccLonGps(Measure("AccLon"));
    const auto again = MakePage();
    EXPECT_EQ(Name(again->GetChoice(GGChannel::GpsLongitudinal)), "GpsLon");
    EXPECT_EQ(Name(again->GetChoice(GGChannel::GpsLateral)), "GpsLat");
    EXPECT_EQ(Name(again->GetChoice(GGChannel::InertialLongitudinal)), "AccLon");
    EXPECT_EQ(Name(again->GetChoice(GGChannel::InertialLateral)), "AccLat");
    EXPECT_EQ(again->GetChoice(GGChannel::GpsLongitudinal).measure, Measure("GpsLon"));
}

TEST_F(GGPage, WithoutAFileTheChoicesComeFromTheSettingsSettledOnTheTest) {
    // Nothing is stored before the page is made, so there is no file to read. Each settings
    // measure is settled on the test by its name first, then by its key, and at last on the first
    // channel, here "Other".
    MakeTest({{"Other", 0, 0}, {"AccLon", 2, 0}, {"AccLat", 1, 0}, {"Side", 2, 1}});
    m_settings->SetAccLonGps(Measure("GpsLon")); // not in the test: its key (2, 1) is "Side"
    m_settings->SetAccLatGps(Measure("GpsLat")); // nor its key (1, 1): the first channel
    m_settings->SetAccLonIn(Measure("AccLon"));
    m_settings->SetAccLatIn(Measure("AccLat"));
    const auto page = MakePage();
    EXPECT_EQ(Name(page->GetChoice(GGChannel::GpsLongitudinal)), "Side");
    // The key match supplies a channel but no measure: "Side" is not GpsLon, so the choice must
    // not claim that measure.
    EXPECT_EQ(page->GetChoice(GGChannel::GpsLongitudinal).measure, nullptr);
    EXPECT_EQ(Name(page->GetChoice(GGChannel::GpsLateral)), "Other");
    EXPECT_EQ(Name(page->GetChoice(GGChannel::InertialLongitudinal)), "AccLon");
    EXPECT_EQ(Name(page->GetChoice(GGChannel::InertialLateral)), "AccLat");
    settingstest::CPageDialog dialog(*page);
    // Only test channels that the profile also has as measures are listed. "Other" and "Side" are
    // dropped, although two of the choices above rest on them.
    EXPECT_EQ(ComboItems(*page, GG::kGpsLateralCombo),
              (std::vector<std::string>{"AccLon", "AccLat"}));
    // A choice without a listed measure shows the first item.
    EXPECT_EQ(ComboText(*page, GG::kGpsLongitudinalCombo), "AccLon");
    EXPECT_EQ(ComboText(*page, GG::kInertialLateralCombo), "AccLat");
    // Reset moves the combo to its first item. The inertial lateral combo is used for the check
    // because it stood on the second, AccLat.
    Click(*page, CSettingsPage::kResetDefaultButton);
    EXPECT_EQ(ComboText(*page, GG::kInertialLateralCombo), "AccLon");
}

TEST_F(GGPage, AChoiceWithoutAMeasureIsWrittenAsItsIndexAloneAndReadBackSo) {
    // The positions again give the indexes checked in the file: "Other" is 0 and "Side" is 3.
    MakeTest({{"Other", 0, 0}, {"AccLon", 2, 0}, {"AccLat", 1, 0}, {"Side", 2, 1}});
    m_settings->SetAccLonGps(Measure("GpsLon")); // settled on "Side" without a measure
    m_settings->SetAccLatGps(Measure("GpsLat"));
    m_settings->SetAccLonIn(Measure("Water")); // settled on the first channel, no measure
    m_settings->SetAccLatIn(Measure("AccLat"));
    const auto page = MakePage();
    // Confirms the starting state, a channel without a measure. Without it the file checks below
    // would not exercise the lone index.
    ASSERT_EQ(page->GetChoice(GGChannel::InertialLongitudinal).measure, nullptr);
    ASSERT_EQ(Name(page->GetChoice(GGChannel::InertialLongitudinal)), "Other");
    // Stored with no dialog open, so the settled choices are written as they are and no combo
    // replaces them with its first item.
    ASSERT_TRUE(page->StoreValues());
    const std::string text = testsupport::ReadBytes(SettingsPath("GG"));
    // No measure stands in for the empty choices: the profile's first would come back.
    EXPECT_EQ(text.find("<MeasureName>GpsLon</MeasureName>"), std::string::npos);
    // The index directly follows the root element, which proves that no AccLonGps measure element
    // was written before it.
    EXPECT_NE(text.find("<Status>\r\n\t<AccLonGPS>3</AccLonGPS>\r\n"), std::string::npos);
    // The lone inertial index 0 is followed at once by an AccLatIn that opens onto a new line, so
    // it holds a measure. As AccLonIn names both the measure and the index element, the content
    // has to tell them apart.
    EXPECT_NE(text.find("\t<AccLonIn>0</AccLonIn>\r\n\t<AccLatIn>\r\n"), std::string::npos);

    // Read back by a new page, whatever the window's settings now hold.
    m_settings->SetAccLonGps(Measure("AccLon"));
    m_settings->SetAccLonIn(Measure("AccLon"));
    const auto again = MakePage();
    EXPECT_EQ(again->GetChoice(GGChannel::GpsLongitudinal).measure, nullptr);
    EXPECT_EQ(Name(again->GetChoice(GGChannel::GpsLongitudinal)), "Side");
    EXPECT_EQ(again->GetChoice(GGChannel::InertialLongitudinal).measure, nullptr);
    EXPECT_EQ(Name(again->GetChoice(GGChannel::InertialLongitudinal)), "Other");
    // The pair after the lone index is still read as measure and index.
    EXPECT_EQ(again->GetChoice(GGChannel::InertialLateral).measure, Measure("AccLat"));
    EXPECT_EQ(Name(again->GetChoice(GGChannel::InertialLateral)), "AccLat");
}

TEST_F(GGPage, ATestWithoutChannelsOfTheProfileGivesEmptyCombosAndNoMeasures) {
    // Neither name is in the profile, so no channel qualifies for the combos.
    MakeTest({{"Other", 0, 0}, {"Another", 0, 0}});
    const auto page = MakePage();
    settingstest::CPageDialog dialog(*page);
    const int combos[] = {GG::kGpsLongitudinalCombo, GG::kGpsLateralCombo,
                          GG::kInertialLongitudinalCombo, GG::kInertialLateralCombo};
    for (const int id : combos) {
        EXPECT_TRUE(ComboItems(*page, id).empty()) << id;
    }
    ASSERT_TRUE(page->StoreValues());
    // Storing from empty combos leaves both halves of every choice null, with no fallback to the
    // first channel. The loop relies on Channel counting up from 0 to Count.
    for (int c = 0; c < static_cast<int>(GGChannel::Count); ++c) {
        EXPECT_EQ(page->GetChoice(static_cast<GGChannel>(c)).measure, nullptr) << c;
        EXPECT_EQ(page->GetChoice(static_cast<GGChannel>(c)).channel, nullptr) << c;
    }
}

TEST_F(GGPage, TheSwitchesShowTheirChoicesAndLiveInThePageOnly) {
    MakeTest({{"AccLon", 2, 0}, {"AccLat", 1, 0}, {"GpsLon", 2, 1}, {"GpsLat", 1, 1}});
    const auto page = MakePage();
    // A new page starts with GPS on and inertial off, before any dialog is opened.
    EXPECT_TRUE(page->GetUseGps());
    EXPECT_FALSE(page->GetUseInertial());
    {
        settingstest::CPageDialog dialog(*page);
        for (const int id : kGpsControls) {
            EXPECT_FALSE(Hidden(*page, id)) << id;
        }
        for (const int id : kInertialControls) {
            EXPECT_TRUE(Hidden(*page, id)) << id;
        }
        // Picked while the combo is still visible, to give the stored value a known name to look
        // for after the switch hides it.
        page->Item<QComboBox>(GG::kGpsLateralCombo)->setCurrentText("GpsLat");
        // Each click toggles one switch: GPS goes off and inertial on, so the two groups of
        // controls swap visibility.
        Click(*page, GG::kGpsCheck);
        Click(*page, GG::kInertialCheck);
        for (const int id : kGpsControls) {
            EXPECT_TRUE(Hidden(*page, id)) << id;
        }
        for (const int id : kInertialControls) {
            EXPECT_FALSE(Hidden(*page, id)) << id;
        }
        // Must come before the dialog closes at the end of this block, since the picks live in its
        // controls.
        ASSERT_TRUE(page->StoreValues());
    }
    // The hidden GPS choices are still stored and written.
    EXPECT_EQ(Name(page->GetChoice(GGChannel::GpsLateral)), "GpsLat");
    EXPECT_NE(testsupport::ReadBytes(SettingsPath("GG"))
                  .find("<AccLatGps>\r\n\t\t<MeasureName>GpsLat</MeasureName>"),
              std::string::npos);
    // Reopened, the page shows the switches as last set; a new page starts again.
    settingstest::CPageDialog reopened(*page);
    EXPECT_FALSE(page->Item<QCheckBox>(GG::kGpsCheck)->isChecked());
    EXPECT_TRUE(page->Item<QCheckBox>(GG::kInertialCheck)->isChecked());
    EXPECT_TRUE(Hidden(*page, GG::kGpsLateralCombo));
    // This page reads the file the first one wrote, yet starts with the default switches, so they
    // are kept in the page object and not in the file.
    const auto fresh = MakePage();
    EXPECT_TRUE(fresh->GetUseGps());
    EXPECT_FALSE(fresh->GetUseInertial());
}

TEST_F(GGPage, TheGeneralPageHoldsOnlyItsResetButton) {
    // This page is built without a window and is given no test or file path, unlike the G-G page
    // above.
    CDlg_SetGG_Gen page(Profile(), m_settings, "G-G Diagram View Settings");
    settingstest::CPageDialog dialog(page);
    // The search goes through all levels of child widgets, so any added control with another
    // object name fails here.
    for (const QWidget* control : page.GetPageWindow()->findChildren<QWidget*>()) {
        EXPECT_EQ(control->objectName().toStdString(), "1793");
    }
    // With no values to hold, resetting and storing have nothing to change, and reading and
    // writing must still report success.
    Click(page, CSettingsPage::kResetDefaultButton);
    page.StoreValues();
    EXPECT_TRUE(page.ReadSettings());
    EXPECT_TRUE(page.WriteSettings());
}

} // namespace
