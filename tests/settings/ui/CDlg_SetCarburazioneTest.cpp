// The carburation pages: the test's channels and use flags in its file and the window's
// settings, the use flags telling the general page which options it offers, the general page
// always keeping one analysis on, its curve style, and its reset of the whole settings.

#include "settings/ui/CDlg_SetCarburazione_Gen.h"
#include "settings/ui/CDlg_SetCarburazione_TLX.h"

#include "AnalysisPageFixture.h"
#include "data/CTLXMisura.h"
#include "profile/ISalvaDatiCarburazione.h"

#include <QCheckBox>

namespace {

using Carb = CDlg_SetCarburazione_TLX;
using CarbGen = CDlg_SetCarburazione_Gen;
using CarbBox = CDlg_SetCarburazione_Gen::Box;
using CarbChannel = CDlg_SetCarburazione_TLX::Channel;
using CarbFlag = CDlg_SetCarburazione_TLX::Flag;

// The window owns what the pages work on: they get the settings object that the window hands out,
// so a test can change m_settings directly and see through it what a page has stored.
class CarburationPage : public settingstest::AnalysisPage {
protected:
    CarburationPage() {
        // The window and the test below get the same five channels in the same order. The order
        // matters, because the test's file keeps a channel as its position in this list: RPM is 0,
        // Lambda 1, EGT 2, TPS 3 and Gear 4.
        m_window = OpenWindow(
            17, {{"RPM", 5, 1}, {"Lambda", 12, 0}, {"EGT", 44, 0}, {"TPS", 6, 0}, {"Gear", 22, 0}});
        m_settings = m_window->GetSettingsCarburazione();
        MakeTest(
            {{"RPM", 5, 1}, {"Lambda", 12, 0}, {"EGT", 44, 0}, {"TPS", 6, 0}, {"Gear", 22, 0}});
    }
    // SetTest names the file as well as the test, so a page made after an earlier one ran
    // StoreValues comes back with the choices in that file, whatever the settings say by then.
    std::unique_ptr<Carb> MakePage() {
        auto page = std::make_unique<Carb>(Profile(), m_window, m_settings, "Settings", m_owner);
        page->SetTest(&m_test->test, SettingsPath("Carb"));
        return page;
    }
    // Settings have to be prepared before this call. The page already answers IsChecked and
    // IsLambdaUsed from them before any dialog shows it.
    std::unique_ptr<CarbGen> MakeGeneral() {
        return std::make_unique<CarbGen>(Profile(), m_settings, "Fuel Mixture Analysis Settings");
    }
    // Finds the real check box behind a Box value by its control id. The tests ask for it once a
    // CPageDialog has been built on the page.
    static QCheckBox* BoxOf(const CarbGen& page, CarbBox box) {
        return page.Item<QCheckBox>(CarbGen::ControlOf(box));
    }
    // Only the given main boxes on, every option off.
    void SetAnalyses(bool lambdaCurve, bool egtCurve, bool rpmHistogram, bool lambdaHistogram) {
        // The defaults have to come first, or they would overwrite the four analyses set below.
        // For the same reason the tests set their use flags and options after calling SetAnalyses.
        m_settings->SetDefaults();
        m_settings->SetShow_LR_curve(lambdaCurve);
        m_settings->SetShow_ER_curve(egtCurve);
        m_settings->SetShow_R_histo(rpmHistogram);
        m_settings->SetShow_L_histo(lambdaHistogram);
    }

    IFinestra* m_window = nullptr;
    ISalvaDatiCarburazione* m_settings = nullptr;
};

TEST_F(CarburationPage, UncheckingTheLambdaChannelDisablesTheLambdaOptionsAndKeepsAnAnalysis) {
    // The lambda curve is the only analysis on, so taking the lambda channel away leaves none and
    // forces the general page to choose another.
    SetAnalyses(true, false, false, false);
    m_settings->SetUse_Lambda(true);
    m_settings->SetUse_EGT(true);
    m_settings->SetShow_table(true);
    const auto general = MakeGeneral();
    const auto page = MakePage();
    // This link carries a click on the test page over to the general page. Without it the click
    // below would change only the test page's own controls.
    page->AttachGeneralPage(general.get());
    settingstest::CPageDialog generalDialog(*general);
    settingstest::CPageDialog pageDialog(*page);
    EXPECT_TRUE(BoxOf(*general, CarbBox::LambdaCurve)->isEnabled());
    EXPECT_TRUE(BoxOf(*general, CarbBox::LambdaCurveSwap)->isEnabled());
    EXPECT_FALSE(BoxOf(*general, CarbBox::RpmHistogram)->isChecked());

    // One click has three effects: the channel's combo is disabled, the general page drops its use
    // flag, and each box that needs lambda is disabled, main boxes and options alike.
    Click(*page, Carb::kLambdaCheck);
    EXPECT_FALSE(page->GetDlgItem(Carb::kLambdaCombo)->isEnabled());
    EXPECT_FALSE(general->IsLambdaUsed());
    for (const CarbBox box : {CarbBox::LambdaCurve, CarbBox::LambdaCurveSwap,
                              CarbBox::LambdaHistogram, CarbBox::RpmHistogramAddLambda}) {
        EXPECT_FALSE(BoxOf(*general, box)->isEnabled()) << static_cast<int>(box);
    }
    // Nothing left on: the RPM histogram is.
    EXPECT_TRUE(BoxOf(*general, CarbBox::RpmHistogram)->isChecked());
    // The swap option is offered because its analysis has just come on by itself. The EGT curve
    // stays available since its own channel is still used.
    EXPECT_TRUE(BoxOf(*general, CarbBox::RpmHistogramSwap)->isEnabled());
    EXPECT_TRUE(BoxOf(*general, CarbBox::EgtCurve)->isEnabled());

    // Used again: offered again.
    Click(*page, Carb::kLambdaCheck);
    // Adding lambda to the RPM histogram needs both the channel and that histogram. The second
    // holds only because the histogram was switched on when lambda went away.
    EXPECT_TRUE(BoxOf(*general, CarbBox::LambdaCurve)->isEnabled());
    EXPECT_TRUE(BoxOf(*general, CarbBox::RpmHistogramAddLambda)->isEnabled());
}

TEST_F(CarburationPage, TheOptionsFollowTheirAnalysisAndTheChannelsTheyNeed) {
    SetAnalyses(true, true, true, true);
    // With all four analyses on, an option that is disabled here can only be so because of its
    // channel.
    m_settings->SetUse_TPS(false);
    m_settings->SetUse_Gear(true);
    const auto general = MakeGeneral();
    settingstest::CPageDialog dialog(*general);
    EXPECT_FALSE(BoxOf(*general, CarbBox::LambdaCurveAddTps)->isEnabled());
    EXPECT_FALSE(BoxOf(*general, CarbBox::RpmHistogramAddTps)->isEnabled());
    EXPECT_TRUE(BoxOf(*general, CarbBox::LambdaCurveGears)->isEnabled());
    EXPECT_TRUE(BoxOf(*general, CarbBox::RpmHistogramAddEgt)->isEnabled());
    // The second argument decides whether the flag is stored. With true, IsTpsUsed changes from
    // the false set above to true along with the boxes.
    general->SetTpsUsed(true, true);
    EXPECT_TRUE(BoxOf(*general, CarbBox::EgtCurveAddTps)->isEnabled());
    EXPECT_TRUE(general->IsTpsUsed());
    // Without store only the enabled states follow.
    general->SetGearUsed(false, false);
    EXPECT_FALSE(BoxOf(*general, CarbBox::LambdaHistogramGears)->isEnabled());
    EXPECT_TRUE(general->IsGearUsed());
    // An analysis switched off takes its options with it.
    Click(*general, CarbGen::ControlOf(CarbBox::EgtCurve));
    // The swap and TPS options were still enabled before this click, so they show its effect. The
    // gears option was already disabled by the SetGearUsed call above.
    for (const CarbBox box :
         {CarbBox::EgtCurveSwap, CarbBox::EgtCurveAddTps, CarbBox::EgtCurveGears}) {
        EXPECT_FALSE(BoxOf(*general, box)->isEnabled()) << static_cast<int>(box);
    }
}

TEST_F(CarburationPage, TheLastAnalysisCannotBeSwitchedOff) {
    SetAnalyses(false, true, false, false);
    const auto general = MakeGeneral();
    settingstest::CPageDialog dialog(*general);
    // The EGT curve is the only analysis on, so the click that would clear it leaves it checked.
    Click(*general, CarbGen::ControlOf(CarbBox::EgtCurve));
    EXPECT_TRUE(BoxOf(*general, CarbBox::EgtCurve)->isChecked());
    // With another one on, it can.
    Click(*general, CarbGen::ControlOf(CarbBox::LambdaHistogram));
    // The order of the two clicks matters: the lambda histogram has to be on before the EGT curve
    // can go off, as the page must keep at least one.
    Click(*general, CarbGen::ControlOf(CarbBox::EgtCurve));
    EXPECT_FALSE(BoxOf(*general, CarbBox::EgtCurve)->isChecked());
    EXPECT_TRUE(BoxOf(*general, CarbBox::LambdaHistogram)->isChecked());
    general->StoreValues();
    EXPECT_FALSE(m_settings->GetShow_ER_curve());
    EXPECT_TRUE(m_settings->GetShow_L_histo());
}

TEST_F(CarburationPage, PointsAndLineAreStoredAndRestoredApart) {
    // All four pairs are tried, including neither points nor line: unlike the analyses, these two
    // boxes may both be off. The trace "10" means points on and line off.
    for (const bool points : {false, true}) {
        for (const bool line : {false, true}) {
            SCOPED_TRACE(std::to_string(points) + std::to_string(line));
            {
                // The inner scope ends the first page and its dialog before the second page is
                // made, so the values can reach that one only through the settings.
                const auto general = MakeGeneral();
                settingstest::CPageDialog dialog(*general);
                BoxOf(*general, CarbBox::Points)->setChecked(points);
                BoxOf(*general, CarbBox::Line)->setChecked(line);
                general->StoreValues();
            }
            EXPECT_EQ(m_settings->GetShowCurvaPunti(), points);
            EXPECT_EQ(m_settings->GetShowCurvaLinea(), line);
            const auto again = MakeGeneral();
            // Asked twice on purpose: first the page's own state while no dialog exists, then the
            // check boxes once the dialog has built them.
            EXPECT_EQ(again->IsChecked(CarbBox::Points), points);
            EXPECT_EQ(again->IsChecked(CarbBox::Line), line);
            settingstest::CPageDialog dialog(*again);
            EXPECT_EQ(BoxOf(*again, CarbBox::Points)->isChecked(), points);
            EXPECT_EQ(BoxOf(*again, CarbBox::Line)->isChecked(), line);
        }
    }
}

TEST_F(CarburationPage, TheGeneralResetTurnsEveryAnalysisOnLinesOnAndPointsOff) {
    // The start values are the opposite of what the reset should give wherever possible, so a box
    // the reset left untouched would show up.
    SetAnalyses(false, false, true, false);
    m_settings->SetGet_R_swap(true);
    m_settings->SetShowCurvaPunti(true);
    m_settings->SetShowCurvaLinea(false);
    m_settings->SetShow_table(true);
    m_settings->SetUse_TPS(true);
    // This value has to survive: the reset rewrites the flags and options but leaves the channels'
    // rates alone.
    m_settings->SetMin_RPMrate(-200.0F);
    const auto general = MakeGeneral();
    settingstest::CPageDialog dialog(*general);
    // No StoreValues follows, so the settings read below were written by the click itself.
    Click(*general, CSettingsPage::kResetDefaultButton);
    for (const CarbBox box : {CarbBox::LambdaCurve, CarbBox::EgtCurve, CarbBox::RpmHistogram,
                              CarbBox::LambdaHistogram, CarbBox::Line}) {
        EXPECT_TRUE(BoxOf(*general, box)->isChecked()) << static_cast<int>(box);
    }
    for (const CarbBox box : {CarbBox::Points, CarbBox::Table, CarbBox::RpmHistogramSwap}) {
        EXPECT_FALSE(BoxOf(*general, box)->isChecked()) << static_cast<int>(box);
    }
    // The whole settings, not only the page's boxes: use flags too; the channels' rates stay.
    EXPECT_FALSE(m_settings->GetUse_TPS());
    EXPECT_TRUE(m_settings->GetUse_Lambda());
    EXPECT_FALSE(m_settings->GetGet_R_swap());
    EXPECT_EQ(m_settings->GetMin_RPMrate(), -200.0F);
    // The RPM histogram is on after the reset, so this option is disabled only because the TPS
    // flag was cleared.
    EXPECT_FALSE(BoxOf(*general, CarbBox::RpmHistogramAddTps)->isEnabled());
}

TEST_F(CarburationPage, TheTestsChannelsAndFlagsComeBackFromItsFile) {
    m_settings->SetMin_RPMrate(-300.0F);
    m_settings->SetMax_RPMrate(700.0F);
    {
        const auto page = MakePage();
        settingstest::CPageDialog dialog(*page);
        EXPECT_EQ(ComboItems(*page, Carb::kGearCombo),
                  (std::vector<std::string>{"RPM", "Lambda", "EGT", "TPS", "Gear"}));
        EXPECT_EQ(ComboText(*page, Carb::kEgtCombo), "EGT");
        Click(*page, Carb::kTpsCheck);
        EXPECT_TRUE(page->GetDlgItem(Carb::kTpsCombo)->isEnabled());
        // A channel other than the default one is picked, so the stored index 4 can't be confused
        // with TPS's own position, 3.
        page->Item<QComboBox>(Carb::kTpsCombo)->setCurrentText("Gear");
        ASSERT_TRUE(page->StoreValues());
    }
    EXPECT_TRUE(m_settings->GetUse_TPS());
    EXPECT_EQ(m_settings->GetTPS_channel(), Measure("Gear"));
    const std::string file = testsupport::ReadBytes(SettingsPath("Carb"));
    EXPECT_NE(file.find("<TPSChannelIdx>4</TPSChannelIdx>"), std::string::npos) << file;
    EXPECT_NE(file.find("<Use_TPS>1</Use_TPS>"), std::string::npos) << file;
    // The rates must not appear in the test's file, since a page takes them from the settings each
    // time.
    EXPECT_EQ(file.find("RPMrate"), std::string::npos) << file;

    // The settings changed since: the file holds the test's choices, the rates are the settings'.
    m_settings->SetUse_TPS(false);
    // Flag, channel and upper rate now differ from what was stored. The new page must take the
    // first two from the file (used, Gear) and the rate from the settings (900, not 700).
    m_settings->SetTPS_channel(Measure("TPS"));
    m_settings->SetMax_RPMrate(900.0F);
    const auto again = MakePage();
    EXPECT_TRUE(again->GetFlag(CarbFlag::UseTps));
    EXPECT_EQ(again->GetChoice(CarbChannel::Tps).measure, Measure("Gear"));
    EXPECT_EQ(again->GetChoice(CarbChannel::Tps).channel->GetName(), "Gear");
    EXPECT_EQ(again->GetMinRpmRate(), -300.0F);
    EXPECT_EQ(again->GetMaxRpmRate(), 900.0F);
}

TEST_F(CarburationPage, TheTestPageResetSetsTheSettingsUseFlagsAtOnce) {
    // Each flag starts as the opposite of its value after the reset, so all four have to change.
    m_settings->SetUse_Lambda(false);
    m_settings->SetUse_EGT(false);
    m_settings->SetUse_TPS(true);
    m_settings->SetUse_Gear(true);
    const auto general = MakeGeneral();
    const auto page = MakePage();
    page->AttachGeneralPage(general.get());
    // Attaching the same general page a second time must not upset the flags checked below.
    page->AttachGeneralPage(general.get());
    settingstest::CPageDialog dialog(*page);
    EXPECT_FALSE(general->IsLambdaUsed());
    // The settings are checked straight after the click, without StoreValues. The general page has
    // no dialog here, so only its use flags are asked, and they follow through the link.
    Click(*page, CSettingsPage::kResetDefaultButton);
    EXPECT_TRUE(m_settings->GetUse_Lambda());
    EXPECT_TRUE(m_settings->GetUse_EGT());
    EXPECT_FALSE(m_settings->GetUse_TPS());
    EXPECT_FALSE(m_settings->GetUse_Gear());
    EXPECT_TRUE(page->Item<QCheckBox>(Carb::kLambdaCheck)->isChecked());
    EXPECT_FALSE(page->Item<QCheckBox>(Carb::kGearCheck)->isChecked());
    EXPECT_TRUE(page->GetDlgItem(Carb::kEgtCombo)->isEnabled());
    EXPECT_FALSE(page->GetDlgItem(Carb::kTpsCombo)->isEnabled());
    EXPECT_TRUE(general->IsLambdaUsed());
    EXPECT_FALSE(general->IsGearUsed());
}

} // namespace
