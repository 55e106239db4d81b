#pragma once
// A suspension view as the settings pages see it, until the real views exist: it builds its
// general pages and, for each loaded test, the per-test pages of its mode and vehicle as the
// views do, records what the pages ask of it and makes the tabbed settings dialog over them.
// The tests are opened from fixture images; the settings object is a real one.

#include "channels/CVehicleTypeSetting.h"
#include "profile/CProfile.h"
#include "profile/CSalvaDatiSospensioni.h"
#include "settings/ChannelTestFixture.h"
#include "settings/SettingsPath.h"
#include "settings/ui/CDlg_Set.h"
#include "settings/ui/CDlg_Set__SetTLX.h"
#include "settings/ui/CDlg_SetSospensioni_GenHistogram.h"
#include "settings/ui/CDlg_SetSospensioni_GenMethod.h"
#include "settings/ui/CDlg_SetSospensioni_GenVeicolo.h"
#include "settings/ui/CDlg_SetSospensioni_Gen_Basic.h"
#include "settings/ui/CDlg_SetSospensioni_TLXChannel.h"
#include "settings/ui/CDlg_SetSospensioni_TLXChannel_Basic.h"
#include "app/core/ISettingsDocument.h"
#include "settings/ui/ISettingsPageOwner.h"
#include "support/TempDir.h"

#include <memory>
#include <string>
#include <vector>

namespace suspensiontest {

// The loaded tests, the profile, the suspension mode and the vehicle.
class FakeSettingsDocument : public ISettingsDocument {
public:
    FakeSettingsDocument(IProfile& profile, CVehicleTypeSetting& vehicle)
        : m_profile(profile), m_vehicle(vehicle) {}
    int GetTestCount() const override { return static_cast<int>(tests.size()); }
    CTLX* GetTest(int index) const override {
        return index >= 0 && index < GetTestCount() ? tests[static_cast<std::size_t>(index)]
                                                    : nullptr;
    }
    void SendViewHint(IDocumentView*, ViewHint hint, const HintPayload&) override {
        hints.push_back(hint);
    }
    IProfile* GetProfile() const override { return &m_profile; }
    ViewMode GetSuspensionViewMode() const override { return mode; }
    CVehicleTypeSetting* GetVehicleTypeSetting() const override { return &m_vehicle; }
    CUnitPreferences* GetUnitPreferences() const override { return nullptr; }
    void ApplyHistogramMode(int) override {}

    std::vector<CTLX*> tests;
    ViewMode mode = ViewMode::Advanced;
    std::vector<ViewHint> hints;

private:
    IProfile& m_profile;
    CVehicleTypeSetting& m_vehicle;
};

// The per-test pages of one test: four (car) or two (bike) wheel pages, or one basic page.
struct SRecord {
    CTLX* test = nullptr;
    std::vector<std::unique_ptr<CDlg_SetSospensioni_TLXChannel>> wheels;
    std::unique_ptr<CDlg_SetSospensioni_TLXChannel_Basic> basic;
};

class SuspensionView : public ISettingsPageOwner {
public:
    SuspensionView(FakeSettingsDocument& document, IProfile& profile, IFinestra* window,
                   CSalvaDatiSospensioni& settings)
        : m_document(document), m_profile(profile), m_window(window), m_settings(settings) {}

    void SetReopenAfterSettings(bool reopen) override {
        calls.push_back(reopen ? "Reopen 1" : "Reopen 0");
    }
    // The damper (0) or spring (1) box of the method page onto every wheel page.
    void ApplySettingsToAllTests(int code) override {
        calls.push_back("ApplyToAll " + std::to_string(code));
        if (method == nullptr || basicPage != nullptr) {
            return;
        }
        for (SRecord& record : records) {
            for (auto& page : record.wheels) {
                if (code == 0) {
                    page->EnableDamperForces(method->IsDamperForcesChecked());
                } else if (code == 1) {
                    page->EnableSpringForces(method->IsSpringForcesChecked());
                }
            }
        }
    }
    ISettingsDocument* GetDocument() const override { return &m_document; }

    [[nodiscard]] bool IsBike() const {
        return m_document.GetVehicleTypeSetting()->GetType() == CVehicleTypeSetting::kBike;
    }
    [[nodiscard]] bool IsBasic() const { return m_document.mode == ViewMode::Basic; }

    // The general pages, then a record for every loaded test, in the document's mode.
    void Build() {
        if (IsBasic()) {
            ISalvaDatiSospensioni::SDefaultHistogramValues h;
            m_settings.GetDefaultHistogramValues(h);
            histogram =
                std::make_unique<CDlg_SetSospensioni_GenHistogram>(SSuspensionHistogramValues{
                    h.m_negposTogether, h.m_smoothHisto, h.m_showNormal, h.m_barchart,
                    h.m_showAverage, h.m_checkColorize, h.m_checkShowHistoGroupPercentage,
                    h.m_colLow, h.m_colNormal, h.m_colHigh});
            method = std::make_unique<CDlg_SetSospensioni_GenMethod>(false, false, false);
            basicPage = std::make_unique<CDlg_SetSospensioni_Gen_Basic>(
                m_settings, *histogram, *method, "Analysis Options", *this);
            basicPage->SetTypeDisplay(false);
        } else {
            histogram =
                std::make_unique<CDlg_SetSospensioni_GenHistogram>(m_settings, "Histogram", *this);
            method = std::make_unique<CDlg_SetSospensioni_GenMethod>(m_settings, "Analysis Method",
                                                                     *this);
            vehicle = std::make_unique<CDlg_SetSospensioni_GenVeicolo>(
                m_settings, histogram.get(), "Vehicle Displacement", *this);
            // The views read the stored flags without a window.
            method->LoadValues();
            histogram->LoadValues();
        }
        for (CTLX* test : m_document.tests) {
            records.push_back(MakeRecord(test));
        }
    }

    [[nodiscard]] std::vector<CDialogBasePreferences*> GeneralPages() const {
        if (basicPage != nullptr) {
            return {basicPage.get()};
        }
        return {vehicle.get(), method.get(), histogram.get()};
    }

    // One host per record with its pages, then the dialog (shown).
    std::unique_ptr<CDlg_Set> OpenDialog() {
        hosts.clear();
        std::vector<CDlg_Set__SetTLX*> hostList;
        for (SRecord& record : records) {
            auto host = std::make_unique<CDlg_Set__SetTLX>();
            host->SetTest(record.test);
            if (record.basic != nullptr) {
                host->AddPage(record.basic.get());
            }
            for (auto& page : record.wheels) {
                host->AddPage(page.get());
            }
            hostList.push_back(host.get());
            hosts.push_back(std::move(host));
        }
        auto dialog = std::make_unique<CDlg_Set>(m_document, GeneralPages(), hostList, nullptr);
        dialog->show();
        return dialog;
    }

    static std::string SettingsPathOf(const CTLX& test, const char* key) {
        std::string path;
        return settings::MakeSettingsPath(path, key, test.GetFullPath());
    }

    std::unique_ptr<CDlg_SetSospensioni_GenHistogram> histogram;
    std::unique_ptr<CDlg_SetSospensioni_GenMethod> method;
    std::unique_ptr<CDlg_SetSospensioni_GenVeicolo> vehicle;
    std::unique_ptr<CDlg_SetSospensioni_Gen_Basic> basicPage;
    std::vector<SRecord> records;
    std::vector<std::unique_ptr<CDlg_Set__SetTLX>> hosts;
    std::vector<std::string> calls;

private:
    struct SWheelPage {
        SuspensionWheel wheel;
        const char* title;
        const char* key;
    };

    SRecord MakeRecord(CTLX* test) {
        SRecord record;
        record.test = test;
        if (IsBasic()) {
            record.basic = std::make_unique<CDlg_SetSospensioni_TLXChannel_Basic>(
                m_profile, m_window, m_settings,
                IsBike() ? SuspensionLayout::Bike : SuspensionLayout::Car,
                IsBike() ? "Bike Suspension" : "Auto Suspension", *this);
            record.basic->SetTest(test, SettingsPathOf(*test, "BASIC"));
            return record;
        }
        const std::vector<SWheelPage> car = {{SuspensionWheel::FrontLeft, "Front Left", "FL"},
                                             {SuspensionWheel::FrontRight, "Front Right", "FR"},
                                             {SuspensionWheel::RearLeft, "Rear Left", "RL"},
                                             {SuspensionWheel::RearRight, "Rear Right", "RR"}};
        const std::vector<SWheelPage> bike = {{SuspensionWheel::Fork, "Fork", "Fork"},
                                              {SuspensionWheel::Shock, "Shock", "Shock"}};
        for (const SWheelPage& wheel : IsBike() ? bike : car) {
            auto page = std::make_unique<CDlg_SetSospensioni_TLXChannel>(
                m_profile, m_window, m_settings, wheel.wheel, wheel.title, *this);
            page->SetTest(test, SettingsPathOf(*test, wheel.key));
            record.wheels.push_back(std::move(page));
        }
        return record;
    }

    FakeSettingsDocument& m_document;
    IProfile& m_profile;
    IFinestra* m_window;
    CSalvaDatiSospensioni& m_settings;
};

// The channels of the fixture tests: the four dampers, fork and shock, and one more.
inline std::vector<settingstest::SChannelSpec> SuspensionChannels() {
    // The sensor keys the settings object knows each suspension's channel by.
    return {{"Damper_FL", 17, 4}, {"Damper_FR", 17, 3}, {"Damper_RL", 17, 6}, {"Damper_RR", 17, 5},
            {"Fork", 17, 1},      {"Shock", 17, 2},     {"Water", 5, 0}};
}

// A profile whose suspension window holds every channel's measure and one that no test has,
// the suspension settings, two loaded tests in a temporary folder, and the document.
class SuspensionFixture {
public:
    SuspensionFixture()
        : profile(&vehicleType, nullptr), settings(&profile), document(profile, vehicleType) {
        for (const settingstest::SChannelSpec& spec : SuspensionChannels()) {
            profile.AddMeasure(spec.name, {spec.function, spec.position}, 0.0F, 1.0F, 1, false,
                               0.0F, false, 0.0F, "mm", false);
        }
        profile.AddMeasure("Absent", {17, 9}, 0.0F, 1.0F, 1, false, 0.0F, false, 0.0F, "mm", false);
        window = profile.OpenWindow(12);
        for (const char* name : {"Run 1", "Run 2"}) {
            opened.push_back(settingstest::OpenChannelTest(
                SuspensionChannels(), dir.File(std::string(name) + ".tlx"), name));
            document.tests.push_back(&opened.back()->test);
        }
    }

    // A view of the mode and vehicle type (1 car, 2 bike), built.
    std::unique_ptr<SuspensionView> MakeView(ViewMode mode, int type = 1, int variant = 0) {
        document.mode = mode;
        vehicleType.SetType(type);
        (void)vehicleType.SetVariant(variant);
        auto view = std::make_unique<SuspensionView>(document, profile, window, settings);
        view->Build();
        return view;
    }

    [[nodiscard]] IMisura* Measure(const char* name) const { return profile.FindMeasure(name); }
    [[nodiscard]] CTLX& Test(std::size_t index) { return opened[index]->test; }

    testsupport::TempDir dir;
    CVehicleTypeSetting vehicleType{1, 0};
    CProfile profile;
    CSalvaDatiSospensioni settings;
    FakeSettingsDocument document;
    IFinestra* window = nullptr;
    std::vector<std::unique_ptr<settingstest::SChannelTest>> opened;
};

} // namespace suspensiontest
