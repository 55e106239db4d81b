#pragma once
// The units page of the general setup: speed, temperature and pressure units, kept in the page
// for the run and written to the unit preferences (not owned) on every "Apply and Exit".

#include "settings/ui/CDialogBasePreferences.h"

class CUnitPreferences;

class CDlg_SW_Veicolo_e_Unimis : public CDialogBasePreferences {
public:
    static constexpr int kDialogId = 303;
    static constexpr const char* kLanguageTable = "IDD_SW_VEIC_E_UNIMIS";
    static constexpr int kSpeedCombo = 1175;
    static constexpr int kTemperatureCombo = 1338;
    static constexpr int kPressureCombo = 1339;
    static constexpr int kMetricRadio = 1005;
    static constexpr int kImperialRadio = 1004;

    // Reads the three selections from units.
    explicit CDlg_SW_Veicolo_e_Unimis(CUnitPreferences& units);

    void LoadValues() override;
    void StoreValues() override;
    // The radio value becomes 0; the combos end at the stored selections.
    void ResetDefaults() override;
    [[nodiscard]] bool ReadSettings() override;
    // Always writes, with no change mask.
    [[nodiscard]] bool WriteSettings() override;

    // 0 or 1 each: km/h or mph, Celsius or Fahrenheit, bar or psi.
    [[nodiscard]] int GetSpeedSelection() const { return m_speed; }
    [[nodiscard]] int GetTemperatureSelection() const { return m_temperature; }
    [[nodiscard]] int GetPressureSelection() const { return m_pressure; }

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;

private:
    void SelectCombos(int speed, int temperature, int pressure);

    CUnitPreferences& m_units;
    int m_speed = 0;
    int m_temperature = 0;
    int m_pressure = 0;
    int m_radio = 0; // 0 metric, 1 imperial; hidden
};
