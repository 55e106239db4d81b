#pragma once
// The suspension views' method page: which analysis the windows show and which force curves,
// kept in the view's settings object. The force boxes tell every per-test page of the view at
// once. In basic mode the view builds it from fixed values as a hidden holder that loads and
// stores nothing. The settings object and owner are the view's.

#include "settings/ui/CDialogBasePreferences.h"

#include <string>

class ISalvaDatiSospensioni;
class ISettingsPageOwner;

// "MetodoAnalisi".
enum class SuspensionMethod : int {
    Position = 0,
    Speed = 1,
    SpeedHistogram = 2,
    PositionFrequency = 3,
    All = 4
};

// The codes the force boxes give ISettingsPageOwner::ApplySettingsToAllTests.
enum class SuspensionForceCode : int { Damper = 0, Spring = 1 };

struct SSuspensionMethodValues {
    SuspensionMethod method = SuspensionMethod::All;
    // "Unit_susp_forces": 0 N, 1 kg, 2 lib.
    int forceUnit = 0;
    bool showForcesD = false;
    bool showForcesS = false;
    bool showForcesT = false;
    friend bool operator==(const SSuspensionMethodValues&,
                           const SSuspensionMethodValues&) = default;
};

class CDlg_SetSospensioni_GenMethod : public CDialogBasePreferences {
public:
    static constexpr int kDialogId = 392;
    static constexpr const char* kLanguageTable = "IDD_SET_SOSPENSIONI_GEN_METHOD";
    static constexpr int kPositionRadio = 1736;
    static constexpr int kSpeedRadio = 1737;
    static constexpr int kSpeedHistogramRadio = 1738;
    static constexpr int kPositionFrequencyRadio = 1739;
    static constexpr int kAllMethodsRadio = 1740;
    static constexpr int kUnitCombo = 1003;
    static constexpr int kUnitLabel = 1751;
    static constexpr int kDamperForcesCheck = 1827;
    static constexpr int kSpringForcesCheck = 1828;
    static constexpr int kTotalForcesCheck = 1829;
    static constexpr int kMethodLabel = 1832;

    CDlg_SetSospensioni_GenMethod(ISalvaDatiSospensioni& settings, std::string title,
                                  ISettingsPageOwner& owner);
    // The holder of fixed values: method "All methods", the three force boxes as given (the
    // stored force flags stay clear); loads and stores nothing.
    CDlg_SetSospensioni_GenMethod(bool damperForces, bool springForces, bool totalForces);
    ~CDlg_SetSospensioni_GenMethod() override;

    [[nodiscard]] bool HasSettingsObject() const { return m_settings != nullptr; }
    // The stored values, which the views read.
    [[nodiscard]] const SSuspensionMethodValues& GetValues() const { return m_values; }
    // The stored method; the general basic page sets it from its own.
    void SetMethod(SuspensionMethod method) { m_values.method = method; }
    // The force boxes as the page shows them (their values without a window).
    [[nodiscard]] bool IsDamperForcesChecked() const;
    [[nodiscard]] bool IsSpringForcesChecked() const;

    void LoadValues() override;
    void StoreValues() override;
    void ResetDefaults() override;
    [[nodiscard]] bool ReadSettings() override;
    [[nodiscard]] bool WriteSettings() override;

    // The force boxes: "Total Forces" only with both, then every per-test page is told.
    void OnDamperForces();
    void OnSpringForces();

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;

private:
    void ShowControlValues();
    void TakeControls();
    void OnForceBox(int clicked, int other, SuspensionForceCode code);

    ISalvaDatiSospensioni* m_settings = nullptr;
    ISettingsPageOwner* m_owner = nullptr;
    SSuspensionMethodValues m_values;
    // What the controls show, and the values they start from in a new window.
    SSuspensionMethodValues m_shown;
};
