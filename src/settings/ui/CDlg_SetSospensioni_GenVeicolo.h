#pragma once
// The suspension views' vehicle page (advanced mode): how the suspensions share the windows,
// which way the vehicle drives on screen and the settings mode of the suspension analysis,
// which reopens the view when it changes between basic and advanced. The settings object,
// histogram page and owner are the view's.

#include "app/core/ViewMode.h"
#include "settings/ui/CDialogBasePreferences.h"
#include "settings/ui/SuspensionPageSupport.h"

#include <string>

class CDlg_SetSospensioni_GenHistogram;
class ISalvaDatiSospensioni;
class ISettingsPageOwner;

// "Displacement": the vehicle's direction on screen.
enum class VehicleDisplacement : int { Forward = 0, Backward = 1, Rightward = 2, Leftward = 3 };

struct SSuspensionVehicleValues {
    SuspensionOverimposing overimposing = SuspensionOverimposing::AllOverimposed;
    VehicleDisplacement displacement = VehicleDisplacement::Forward;
    bool commonLayout = true;
    bool separatedLines = false;
    ViewMode settingsMode = ViewMode::Advanced;
};

class CDlg_SetSospensioni_GenVeicolo : public CDialogBasePreferences {
public:
    static constexpr int kDialogId = 391;
    static constexpr const char* kLanguageTable = "IDD_SET_SOSPENSIONI_GEN_VEICOLO";
    static constexpr int kDisplacementGroup = 1761;

    // histogram: the view's histogram page, whose colour options follow the common layout
    // (may be null). Loads the stored values at once; the settings mode found is the one the
    // view was built in.
    CDlg_SetSospensioni_GenVeicolo(ISalvaDatiSospensioni& settings,
                                   CDlg_SetSospensioni_GenHistogram* histogram, std::string title,
                                   ISettingsPageOwner& owner);
    ~CDlg_SetSospensioni_GenVeicolo() override;

    // The stored values, which the views read.
    [[nodiscard]] const SSuspensionVehicleValues& GetValues() const { return m_values; }
    [[nodiscard]] ViewMode GetModeAtConstruction() const { return m_modeAtConstruction; }

    void LoadValues() override;
    void StoreValues() override;
    void ResetDefaults() override;
    [[nodiscard]] bool ReadSettings() override;
    [[nodiscard]] bool WriteSettings() override;

    // The overimposing radios: displacement only when the graphs are apart, the separated lines
    // box where it applies.
    void OnOverimposing();
    // "Use Common Layout Display": the histogram page's colour options follow.
    void OnCommonLayout();

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;

private:
    void ShowControlValues(const SSuspensionVehicleValues& values);
    [[nodiscard]] SSuspensionVehicleValues ControlValues() const;
    [[nodiscard]] bool IsBike() const;

    ISalvaDatiSospensioni& m_settings;
    CDlg_SetSospensioni_GenHistogram* m_histogram;
    ISettingsPageOwner& m_owner;
    SSuspensionVehicleValues m_values;
    ViewMode m_modeAtConstruction = ViewMode::Advanced;
};
