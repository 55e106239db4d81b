// The engine, suspension, carburation and G-G windows' settings through their layout windows:
// the typed getters, a profile file round trip, and a redirected measure reaching every
// reference of the four classes.

#include "profile/CFinestra.h"
#include "profile/CProfile.h"
#include "profile/ILayout.h"
#include "profile/ISalvaDatiCarburazione.h"
#include "profile/ISalvaDatiGG.h"
#include "profile/ISalvaDatiMotore.h"
#include "profile/ISalvaDatiSospensioni.h"

#include "SettingsXml.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using settingsxml::AddMeasure;
using settingsxml::Saved;

TEST(VehicleWindowSettings, TypedGettersAnswerOnlyForTheirType) {
    CProfile profile(nullptr, nullptr);
    for (int type = 0; type <= CFinestra::kMaxWindowType; ++type) {
        SCOPED_TRACE(type);
        CFinestra window(type, 0, &profile);
        ASSERT_NE(window.GetSettings(), nullptr);
        EXPECT_EQ(window.GetSettingsMotore() != nullptr, type == 8);
        EXPECT_EQ(window.GetSettingsSospensioni() != nullptr, type == 12);
        EXPECT_EQ(window.GetSettingsCarburazione() != nullptr, type == 17);
        EXPECT_EQ(window.GetSettingsGG() != nullptr, type == 18);
    }
    // A changed type brings a new object of the new type's class, with its defaults.
    CFinestra window(17, 0, &profile);
    window.GetSettingsCarburazione()->SetSpessoreLinea(6);
    EXPECT_EQ(window.SetWindowType(18), 18);
    EXPECT_EQ(window.GetSettingsCarburazione(), nullptr);
    ASSERT_NE(window.GetSettingsGG(), nullptr);
    EXPECT_EQ(window.GetSettingsGG()->GetLineWidth(), 1);
    EXPECT_EQ(window.SetWindowType(17), 17);
    EXPECT_EQ(window.GetSettingsCarburazione()->GetSpessoreLinea(), 1);
}

namespace {

// The four windows in the current layout, each with values other than its defaults and every
// reference on measure.
struct SVehicleWindows {
    IFinestra* engine;
    IFinestra* suspension;
    IFinestra* carburation;
    IFinestra* gg;
};

SVehicleWindows OpenVehicleWindows(CProfile& profile, IMisura* measure) {
    SVehicleWindows w{profile.OpenWindow(8), profile.OpenWindow(12), profile.OpenWindow(17),
                      profile.OpenWindow(18)};
    ISalvaDatiMotore* engine = w.engine->GetSettingsMotore();
    engine->SetTOR_units(2);
    engine->Set3DChannel(measure);
    (void)engine->SetVehicleMass(1, 1, 1111.0f);
    (void)engine->SetRPM_channel(1, 1, measure);
    (void)engine->SetSPD_channel(2, 0, measure);
    (void)engine->SetACC_channel(2, 0, measure);
    (void)engine->SetTHR_channel(2, 0, measure);
    ISalvaDatiSospensioni* suspension = w.suspension->GetSettingsSospensioni();
    suspension->SetSelectSetModeInAll(1);
    suspension->Set3DChannel(measure);
    suspension->SetM_Channel(1, 0, 3, measure);
    suspension->SetM_Channel(1, 0, 5, measure);
    suspension->SetLinkRatioS(1, 0, 5, {{1.0f, 2.0f}, {3.0f, 4.0f}});
    suspension->SetVelocity_eos_Basic(1, 0, 5, 150.0f);
    ISalvaDatiCarburazione* carburation = w.carburation->GetSettingsCarburazione();
    carburation->SetUse_Gear(true);
    carburation->SetMax_RPMrate(7000.0f);
    carburation->SetRPM_channel(measure);
    carburation->SetLambda_channel(measure);
    carburation->SetEGT_channel(measure);
    carburation->SetTPS_channel(measure);
    carburation->SetGear_channel(measure);
    carburation->Set3DChannel(measure);
    ISalvaDatiGG* gg = w.gg->GetSettingsGG();
    gg->SetCursorType(3);
    gg->Set3DChannel(measure);
    gg->SetAccLonGps(measure);
    gg->SetAccLatGps(measure);
    gg->SetAccLonIn(measure);
    gg->SetAccLatIn(measure);
    return w;
}

} // namespace

TEST(VehicleWindowSettings, SurviveAProfileFileRoundTrip) {
    testsupport::TempDir dir;
    CProfile profile(nullptr, nullptr);
    AddMeasure(profile, "First", 5);
    const SVehicleWindows w = OpenVehicleWindows(profile, AddMeasure(profile, "Susp", 17, 3));
    const std::string path = dir.File("Analysis.xml");
    std::string message;
    int code = 0;
    ASSERT_TRUE(profile.Save(path, &message, &code)) << message;

    CProfile again(nullptr, nullptr);
    ASSERT_TRUE(again.Load(path, &message, &code)) << message;
    std::vector<IFinestra*> windows;
    again.GetCurrentLayout()->GetWindows(windows);
    for (IFinestra* original : {w.engine, w.suspension, w.carburation, w.gg}) {
        SCOPED_TRACE(original->GetWindowType());
        IFinestra* read = nullptr;
        for (IFinestra* candidate : windows) {
            if (candidate->GetIndex() == original->GetIndex()) {
                read = candidate;
            }
        }
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetWindowType(), original->GetWindowType());
        EXPECT_EQ(Saved(*read->GetSettings()), Saved(*original->GetSettings()));
    }
}

TEST(VehicleWindowSettings, ARedirectedMeasureReachesEveryReference) {
    CProfile profile(nullptr, nullptr);
    AddMeasure(profile, "Other", 5);
    IMisura* old = AddMeasure(profile, "Old", 17, 3);
    const SVehicleWindows w = OpenVehicleWindows(profile, old);
    IMisura* now = profile.RedirectMeasure("Old", "New", "V");
    ASSERT_NE(now, nullptr);
    // Saved as they are held, without the getters' validation.
    for (IFinestra* window : {w.engine, w.suspension, w.carburation, w.gg}) {
        SCOPED_TRACE(window->GetWindowType());
        const std::string saved = Saved(*window->GetSettings());
        EXPECT_EQ(saved.find(">Old<"), std::string::npos) << saved;
        EXPECT_NE(saved.find(">New<"), std::string::npos) << saved;
    }
    EXPECT_EQ(w.engine->GetSettingsMotore()->GetTHR_channel(2, 0), now);
    EXPECT_EQ(w.suspension->GetSettingsSospensioni()->GetM_Channel(1, 0, 5), now);
}
