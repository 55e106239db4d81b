#pragma once
// The general page of the engine analysis: what the view shows, the curve style, the power and
// torque units and their full scales, which belong to the current vehicle type and variant.
// Its values live in the window's engine settings only; the view reads them from the page.

#include "settings/ui/CDialogBasePreferences.h"

#include <array>

class CVehicleTypeSetting;
class IProfile;
class ISalvaDatiMotore;

class CDlg_SetMotore_Gen : public CDialogBasePreferences {
public:
    static constexpr int kDialogId = 395;
    static constexpr const char* kLanguageTable = "IDD_SET_MOTORE_GEN";
    static constexpr int kShownGroup = 2063;
    static constexpr int kTimeBasedCheck = 2042;
    static constexpr int kTorqueCheck = 2064;
    static constexpr int kPowerCheck = 2065;
    static constexpr int kTableCheck = 2066;
    static constexpr int kCurvesGroup = 2037;
    static constexpr int kPointsCheck = 2072;
    static constexpr int kLineCheck = 2073;
    static constexpr int kPowerGroup = 2017;
    static constexpr int kPowerMaxEdit = 2020;
    static constexpr int kPowerUnitCombo = 2027;
    static constexpr int kTorqueGroup = 2018;
    static constexpr int kTorqueMaxEdit = 2022;
    static constexpr int kTorqueUnitCombo = 2028;

    // The "Shown" flags in the order of the settings.
    enum class Shown : int { TimeBased = 0, Power, Torque, Table, Count };

    // profile, settings and vehicle are not owned and outlive the page; without settings the
    // values stay the page's own, without a vehicle they are a kart's of variant 0. Loads the
    // values at once.
    CDlg_SetMotore_Gen(IProfile& profile, ISalvaDatiMotore* settings, std::string title,
                       const CVehicleTypeSetting* vehicle);
    ~CDlg_SetMotore_Gen() override;

    // The rows of the page's table: the "Shown" flags, then the rest.
    enum class Row : int {
        Points = static_cast<int>(Shown::Count),
        Line,
        PowerUnit,
        TorqueUnit,
        PowerFullScale,
        TorqueFullScale,
        Count
    };

    [[nodiscard]] bool IsShown(Shown shown) const {
        return m_values[static_cast<int>(shown)].whole != 0;
    }
    [[nodiscard]] bool GetPoints() const { return Value(Row::Points).whole != 0; }
    [[nodiscard]] bool GetLine() const { return Value(Row::Line).whole != 0; }
    // 0 "kW", 1 "CV", 2 "HP".
    [[nodiscard]] int GetPowerUnit() const { return Value(Row::PowerUnit).whole; }
    // 0 "Nm", 1 "kgm", 2 "lb*ft".
    [[nodiscard]] int GetTorqueUnit() const { return Value(Row::TorqueUnit).whole; }
    [[nodiscard]] float GetPowerFullScale() const { return Value(Row::PowerFullScale).number; }
    [[nodiscard]] float GetTorqueFullScale() const { return Value(Row::TorqueFullScale).number; }

    [[nodiscard]] IProfile& GetProfile() const { return m_profile; }

    void LoadValues() override;
    void StoreValues() override;
    void ResetDefaults() override;
    // The values live in the settings only: nothing to read or write.
    [[nodiscard]] bool ReadSettings() override { return true; }
    [[nodiscard]] bool WriteSettings() override { return true; }

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;

private:
    void OnShownClicked(int checkBox);
    [[nodiscard]] const settings::SPageValue& Value(Row row) const {
        return m_values[static_cast<int>(row)];
    }
    [[nodiscard]] settings::SPageValue& Value(Row row) { return m_values[static_cast<int>(row)]; }

    IProfile& m_profile;
    ISalvaDatiMotore* m_settings;
    const CVehicleTypeSetting* m_vehicle;
    std::array<settings::SPageValue, static_cast<int>(Row::Count)> m_values{};
};
