#pragma once
// The behaviour page of the general setup: multiple views, lap-marker laps, the measure list's
// grouping, how tests open, and the suspension settings mode, read from and written to the
// profile (not owned). The six values are written only when one of them changed; the mode is
// written as soon as the page is read.

#include "settings/ui/CDialogBasePreferences.h"

#include <array>

class IProfile;

class CDlg_SW_Comportamento : public CDialogBasePreferences {
public:
    static constexpr int kDialogId = 377;
    static constexpr const char* kLanguageTable = "IDD_SW_COMPORTAMENTO";
    static constexpr int kMultiViewCheck = 2120;
    static constexpr int kDisableNotMarkerCheck = 1721;
    static constexpr int kFiltersCheck = 2042; // hidden
    static constexpr int kGroupedByTestCheck = 2043;
    static constexpr int kLoadAllNewCheck = 2262; // hidden
    static constexpr int kOpenOnlyMeasureCheck = 2263;
    static constexpr int kBasicRadio = 2201;
    static constexpr int kAdvancedRadio = 2202;
    static constexpr int kAllRadio = 2203;

    // The suspension settings mode as the profile stores it.
    enum class SettingsMode : int { Basic = 0, Advanced = 1, All = 2 };

    // The six values in the order of their check boxes above.
    enum Value : int {
        kMultiView,
        kDisableNotMarker,
        kEnableFilters,
        kGroupedByTest,
        kLoadAllNew,
        kOpenOnlyMeasure,
        kValueCount
    };

    explicit CDlg_SW_Comportamento(IProfile& profile);

    void LoadValues() override;
    void StoreValues() override;
    void ResetDefaults() override;
    [[nodiscard]] bool ReadSettings() override;
    [[nodiscard]] bool WriteSettings() override;

    [[nodiscard]] int GetValue(Value value) const { return m_values[value]; }
    [[nodiscard]] SettingsMode GetSettingsMode() const { return m_mode; }

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;

private:
    void ShowValues(const std::array<int, kValueCount>& values, SettingsMode mode);

    IProfile& m_profile;
    std::array<int, kValueCount> m_values{};
    SettingsMode m_mode = SettingsMode::Basic;
};
