// Carburation window settings: the element table, the cursor type always written as 0, the use
// flags' reset, what SetDefaults leaves, the channels chosen by their key lists, copy and remap.

#include "profile/CSalvaDatiCarburazione.h"

#include "SettingsXml.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using settingsxml::AddMeasure;
using settingsxml::Load;
using settingsxml::Saved;
using settingsxml::SElementRow;

TEST(CSalvaDatiCarburazione, ElementsInFileOrderWithTheirDefaults) {
    // name, measure, new, loaded, loaded as written, missing, reset.
    const std::vector<SElementRow> rows = {
        {"SpessoreLinea", false, "1", "4", "4", "1", "1"},
        {"TipoCursore", false, "0", "2", "0", "0", "0"},
        {"ShowCurvaPunti", false, "0", "1", "1", "0", "0"},
        {"ShowCurvaLinea", false, "1", "0", "0", "1", "1"},
        {"Use_Lambda", false, "1", "0", "0", "1", "1"},
        {"Use_EGT", false, "1", "0", "0", "1", "1"},
        {"Use_TPS", false, "0", "7", "1", "0", "0"},
        {"Use_Gear", false, "0", "1", "1", "0", "0"},
        {"Show_LR_curve", false, "1", "0", "0", "1", "1"},
        {"Get_LR_swap", false, "0", "1", "1", "0", "0"},
        {"Get_LR_AddTPS", false, "0", "1", "1", "0", "0"},
        {"Get_LR_Gear", false, "0", "1", "1", "0", "0"},
        {"Show_ER_curve", false, "1", "0", "0", "1", "1"},
        {"Get_ER_swap", false, "0", "1", "1", "0", "0"},
        {"Get_ER_AddTPS", false, "0", "1", "1", "0", "0"},
        {"Get_ER_Gear", false, "0", "1", "1", "0", "0"},
        {"Show_R_histo", false, "1", "0", "0", "1", "1"},
        {"Get_R_swap", false, "0", "1", "1", "0", "0"},
        {"Get_R_AddLambda", false, "0", "1", "1", "0", "0"},
        {"Get_R_AddEGT", false, "0", "1", "1", "0", "0"},
        {"Get_R_AddTPS", false, "0", "1", "1", "0", "0"},
        {"Get_R_Gear", false, "0", "1", "1", "0", "0"},
        {"Show_L_histo", false, "1", "0", "0", "1", "1"},
        {"Get_L_swap", false, "0", "1", "1", "0", "0"},
        {"Get_L_AddEGT", false, "0", "1", "1", "0", "0"},
        {"Get_L_AddTPS", false, "0", "1", "1", "0", "0"},
        {"Get_L_Gear", false, "0", "1", "1", "0", "0"},
        {"RPM_channel", true, "First", "Other", "Other", "First", "Other"},
        {"Lambda_channel", true, "First", "Other", "Other", "First", "Other"},
        {"EGT_channel", true, "First", "Other", "Other", "First", "Other"},
        {"TPS_channel", true, "First", "Other", "Other", "First", "Other"},
        {"Gear_channel", true, "First", "Other", "Other", "First", "Other"},
        {"D3_Channel", true, "First", "Other", "Other", "First", "First"},
        {"show_table", false, "0", "1", "1", "0", "0"},
        {"Min_RPMrate", false, "-1000.000000", "-250.5", "-250.500000", "-1000.000000",
         "-250.500000"},
        {"Max_RPMrate", false, "1000.000000", "5000", "5000.000000", "1000.000000", "5000.000000"},
    };
    settingsxml::ExpectTable(
        rows, [](CProfile& p) { return std::make_unique<CSalvaDatiCarburazione>(&p); });
}

TEST(CSalvaDatiCarburazione, CursorTypeIsReadAndLimitedButAlwaysWrittenAsZero) {
    CProfile profile(nullptr, nullptr);
    const struct {
        const char* text;
        int read;
    } cases[] = {{"3", 3}, {"7", 3}, {"-2", 0}, {"x", 0}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.text);
        CSalvaDatiCarburazione s(&profile);
        Load(s, std::string("<TipoCursore>") + tc.text + "</TipoCursore>");
        EXPECT_EQ(s.GetTipoCursore(), tc.read);
        EXPECT_NE(Saved(s).find("<TipoCursore>0</TipoCursore>"), std::string::npos);
    }
    // The setter stores any value; a save and a load bring it back as 0.
    CSalvaDatiCarburazione s(&profile);
    s.SetTipoCursore(9);
    EXPECT_EQ(s.GetTipoCursore(), 9);
    s.SetMax_RPMrate(5000.0f);
    CSalvaDatiCarburazione again(&profile);
    Load(again, Saved(s));
    EXPECT_EQ(again.GetTipoCursore(), 0);
    EXPECT_EQ(again.GetMax_RPMrate(), 5000.0f);
}

TEST(CSalvaDatiCarburazione, SetDefaultsResetsOptionsAndUseFlagsAndLeavesChannelsAndRates) {
    CProfile profile(nullptr, nullptr);
    IMisura* rpm = AddMeasure(profile, "Rpm", 5);
    IMisura* lambda = AddMeasure(profile, "Lambda", 12);
    CSalvaDatiCarburazione s(&profile);
    s.SetUse_Lambda(false);
    s.SetUse_EGT(false);
    s.SetUse_TPS(true);
    s.SetUse_Gear(true);
    s.SetGet_L_AddEGT(true);
    s.SetShow_table(true);
    s.SetSpessoreLinea(5);
    s.SetRPM_channel(lambda);
    s.SetLambda_channel(rpm);
    s.SetMin_RPMrate(-300.0f);
    s.SetMax_RPMrate(4500.0f);
    s.SetDefaults();
    EXPECT_TRUE(s.GetUse_Lambda());
    EXPECT_TRUE(s.GetUse_EGT());
    EXPECT_FALSE(s.GetUse_TPS());
    EXPECT_FALSE(s.GetUse_Gear());
    EXPECT_FALSE(s.GetGet_L_AddEGT());
    EXPECT_FALSE(s.GetShow_table());
    EXPECT_EQ(s.GetSpessoreLinea(), 1);
    // Both active, so the getters keep them although their functions differ.
    EXPECT_EQ(s.GetRPM_channel(), lambda);
    EXPECT_EQ(s.GetLambda_channel(), rpm);
    EXPECT_EQ(s.GetMin_RPMrate(), -300.0f);
    EXPECT_EQ(s.GetMax_RPMrate(), 4500.0f);

    s.SetUse_Lambda(false);
    s.SetUse_Gear(true);
    EXPECT_FALSE(s.ResetUseFlags());
    EXPECT_TRUE(s.GetUse_Lambda());
    EXPECT_FALSE(s.GetUse_Gear());
    EXPECT_FALSE(s.SupportsOption(0));
}

TEST(CSalvaDatiCarburazione, ChannelKeysAndTheChannelsTheirListsChoose) {
    CProfile profile(nullptr, nullptr);
    CSalvaDatiCarburazione s(&profile);
    const std::vector<SChiaveBase> keys{{5, -1}, {12, -1}, {44, -1}, {6, -1}, {36, -1}, {22, -1}};
    EXPECT_EQ(s.GetChannelKeys(), keys);
    // Active measures in profile order; none matches the first two asked for.
    IMisura* other = AddMeasure(profile, "Other", 2);
    IMisura* gear = AddMeasure(profile, "Gear", 22);
    IMisura* throttle2 = AddMeasure(profile, "Throttle pot", 36);
    IMisura* egt = AddMeasure(profile, "EGT", 44);
    IMisura* rpm = AddMeasure(profile, "Rpm", 5, 3);
    IMisura* throttle = AddMeasure(profile, "Throttle", 6);
    const struct {
        const char* what;
        std::function<IMisura*()> get;
        IMisura* chosen;
    } cases[] = {
        {"engine speed", [&] { return s.GetRPM_channel(); }, rpm},
        {"lambda: none matches, the first active", [&] { return s.GetLambda_channel(); }, other},
        {"exhaust temperature", [&] { return s.GetEGT_channel(); }, egt},
        // The first active measure matching either key: "Throttle pot" comes first.
        {"throttle", [&] { return s.GetTPS_channel(); }, throttle2},
        {"gear", [&] { return s.GetGear_channel(); }, gear},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        EXPECT_EQ(tc.get(), tc.chosen);
    }
    // The choice was stored: it stays when a better match comes, which a new window takes.
    IMisura* lambda = AddMeasure(profile, "Lambda", 12);
    EXPECT_EQ(s.GetLambda_channel(), other);
    EXPECT_EQ(CSalvaDatiCarburazione(&profile).GetLambda_channel(), lambda);
    // An inactive stored channel is replaced by its list's match.
    s.SetTPS_channel(lambda);
    profile.ReleaseMeasure("Lambda");
    EXPECT_EQ(s.GetTPS_channel(), throttle2);
    (void)throttle;
}

TEST(CSalvaDatiCarburazione, CopyTakesEverythingAndRemapReachesTheSixChannels) {
    CProfile profile(nullptr, nullptr);
    IMisura* a = AddMeasure(profile, "A", 5);
    IMisura* b = AddMeasure(profile, "B", 12);
    CSalvaDatiCarburazione s(&profile);
    s.SetRPM_channel(a);
    s.SetLambda_channel(a);
    s.SetEGT_channel(a);
    s.SetTPS_channel(a);
    s.SetGear_channel(a);
    s.Set3DChannel(a);
    s.SetGet_ER_Gear(true);
    s.SetMin_RPMrate(-50.0f);
    CSalvaDatiCarburazione copy(&profile);
    ASSERT_TRUE(copy.CopySettingsFrom(s));
    EXPECT_EQ(Saved(copy), Saved(s));
    copy.RemapChannel(a, b);
    EXPECT_EQ(copy.GetRPM_channel(), b);
    EXPECT_EQ(copy.GetLambda_channel(), b);
    EXPECT_EQ(copy.GetEGT_channel(), b);
    EXPECT_EQ(copy.GetTPS_channel(), b);
    EXPECT_EQ(copy.GetGear_channel(), b);
    EXPECT_EQ(copy.Get3DChannel(), b);
    EXPECT_EQ(s.GetRPM_channel(), a);
}
