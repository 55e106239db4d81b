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

    [[nodiscard]] bool IsShown(Shown shown) const { return m_shown[static_cast<int>(shown)] != 0; }
    [[nodiscard]] bool GetPoints() const { return m_points != 0; }
    [[nodiscard]] bool GetLine() const { return m_line != 0; }
    // 0 "kW", 1 "CV", 2 "HP".
    [[nodiscard]] int GetPowerUnit() const { return m_powerUnit; }
    // 0 "Nm", 1 "kgm", 2 "lb*ft".
    [[nodiscard]] int GetTorqueUnit() const { return m_torqueUnit; }
    [[nodiscard]] float GetPowerFullScale() const { return m_powerFullScale; }
    [[nodiscard]] float GetTorqueFullScale() const { return m_torqueFullScale; }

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
    void ShowValues();
    void OnShownClicked(int checkBox);

    IProfile& m_profile;
    ISalvaDatiMotore* m_settings;
    const CVehicleTypeSetting* m_vehicle;
    std::array<int, static_cast<int>(Shown::Count)> m_shown{1, 1, 1, 1};
    int m_points = 1;
    int m_line = 0;
    int m_powerUnit = 0;
    int m_torqueUnit = 0;
    float m_powerFullScale = 250.0F;
    float m_torqueFullScale = 500.0F;
};
