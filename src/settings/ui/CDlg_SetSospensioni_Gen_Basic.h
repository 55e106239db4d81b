#pragma once
// The suspension views' general page in basic mode: how the suspensions share the windows,
// the basic display (speed graph or histogram), separated lines, group percentage and the
// settings mode, which reopens the view when it changes to advanced. It drives the view's
// hidden method page from the basic display. Settings object, pages and owner are the view's.

#include "app/core/ViewMode.h"
#include "settings/ui/CDialogBasePreferences.h"
#include "settings/ui/CDlg_SetSospensioni_GenMethod.h"
#include "settings/ui/SuspensionPageSupport.h"

#include <string>

class CDlg_SetSospensioni_GenHistogram;
class ISalvaDatiSospensioni;
class ISettingsPageOwner;

// "MetodoAnalisiBasic": what the basic windows show.
enum class SuspensionBasicMethod : int { Graphic = 0, Histogram = 1 };

struct SSuspensionBasicValues {
    SuspensionOverimposing overimposing = SuspensionOverimposing::AllOverimposed;
    SuspensionBasicMethod basicMethod = SuspensionBasicMethod::Histogram;
    bool commonLayout = true;
    bool separatedLines = false;
    bool groupPercentage = true;
    ViewMode settingsMode = ViewMode::Basic;
};

class CDlg_SetSospensioni_Gen_Basic : public CDialogBasePreferences {
public:
    static constexpr int kDialogId = 470;
    static constexpr const char* kLanguageTable = "IDD_SET_SOSPENSIONI_GEN_BASIC";
    static constexpr int kTypeDisplayGroup = 2202;
    static constexpr int kSpeedRadio = 1737;
    static constexpr int kHistogramRadio = 1738;
    static constexpr int kGroupPercentageCheck = 1761;

    // histogram, method: the view's hidden holders (not owned). Loads the stored values at
    // once; the settings mode found is the one the view was built in.
    CDlg_SetSospensioni_Gen_Basic(ISalvaDatiSospensioni& settings,
                                  CDlg_SetSospensioni_GenHistogram& histogram,
                                  CDlg_SetSospensioni_GenMethod& method, std::string title,
                                  ISettingsPageOwner& owner);
    ~CDlg_SetSospensioni_Gen_Basic() override;

    [[nodiscard]] const SSuspensionBasicValues& GetValues() const { return m_values; }
    // The hidden holders the page was linked to.
    [[nodiscard]] CDlg_SetSospensioni_GenHistogram& GetHistogramPage() const { return m_histogram; }
    [[nodiscard]] CDlg_SetSospensioni_GenMethod& GetMethodPage() const { return m_method; }
    [[nodiscard]] ViewMode GetModeAtConstruction() const { return m_modeAtConstruction; }
    // The views' method tabs choose the basic display themselves: clear, the page hides its own.
    void SetTypeDisplay(bool shown) { m_typeDisplay = shown; }
    [[nodiscard]] bool GetTypeDisplay() const { return m_typeDisplay; }
    // The stored basic display, as the views' method tabs set it.
    void SetBasicMethod(SuspensionBasicMethod method) { m_values.basicMethod = method; }

    // The method page's method from the basic display.
    void StoreAnalysisMode();
    [[nodiscard]] SuspensionMethod MethodOfBasicMode() const;

    void LoadValues() override;
    void StoreValues() override;
    // Reached through "Reset Defaults for All" only.
    void ResetDefaults() override;
    [[nodiscard]] bool ReadSettings() override;
    [[nodiscard]] bool WriteSettings() override;

    void OnOverimposing();

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;

private:
    void ShowControlValues(const SSuspensionBasicValues& values);
    [[nodiscard]] SSuspensionBasicValues ControlValues() const;
    [[nodiscard]] bool IsBike() const;

    ISalvaDatiSospensioni& m_settings;
    CDlg_SetSospensioni_GenHistogram& m_histogram;
    CDlg_SetSospensioni_GenMethod& m_method;
    ISettingsPageOwner& m_owner;
    SSuspensionBasicValues m_values;
    ViewMode m_modeAtConstruction = ViewMode::Basic;
    bool m_typeDisplay = true;
};
