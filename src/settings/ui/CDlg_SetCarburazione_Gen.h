#pragma once
// The general page of the carburation view: which analyses the plot window shows and their
// options, the table and the curve style. Its values live in the window's carburation settings
// only; the view reads them from the page. The per-test pages tell it which of the test's
// lambda, exhaust-temperature, throttle and gear channels are used, and it offers only the
// options those channels allow, always keeping one analysis on.

#include "settings/ui/CDialogBasePreferences.h"

#include <array>

class IProfile;
class ISalvaDatiCarburazione;

class CDlg_SetCarburazione_Gen : public CDialogBasePreferences {
public:
    static constexpr int kDialogId = 462;
    static constexpr const char* kLanguageTable = "IDD_SET_CARBURAZIONE_GEN";

    // The check boxes, in the order of the settings.
    enum class Box : int {
        LambdaCurve = 0, // "Lambda - RPM   Curve "
        LambdaCurveSwap,
        LambdaCurveAddTps,
        LambdaCurveGears,
        EgtCurve, // "EGT - RPM   Curve "
        EgtCurveSwap,
        EgtCurveAddTps,
        EgtCurveGears,
        RpmHistogram, // "RPM  Histogram"
        RpmHistogramSwap,
        RpmHistogramAddLambda,
        RpmHistogramAddEgt,
        RpmHistogramAddTps,
        RpmHistogramGears,
        LambdaHistogram, // "LAMBDA  Histogram"
        LambdaHistogramSwap,
        LambdaHistogramAddEgt,
        LambdaHistogramAddTps,
        LambdaHistogramGears,
        Points,
        Line,
        Table,
        Count
    };
    // The control of each box.
    [[nodiscard]] static int ControlOf(Box box);

    // profile and settings are not owned and outlive the page; without settings the values stay
    // the page's own. Loads the values at once.
    CDlg_SetCarburazione_Gen(IProfile& profile, ISalvaDatiCarburazione* settings,
                             std::string title);
    ~CDlg_SetCarburazione_Gen() override;

    [[nodiscard]] IProfile& GetProfile() const { return m_profile; }
    [[nodiscard]] bool IsChecked(Box box) const {
        return m_values[static_cast<int>(box)].whole != 0;
    }

    void LoadValues() override;
    void StoreValues() override;
    // The whole carburation settings back to their defaults, then loaded.
    void ResetDefaults() override;
    // The values live in the settings only: nothing to read or write.
    [[nodiscard]] bool ReadSettings() override { return true; }
    [[nodiscard]] bool WriteSettings() override { return true; }

    // Told by the per-test pages: store keeps the flag and updates the controls, otherwise only
    // the enabled states follow it.
    virtual void SetLambdaUsed(bool used, bool store);
    virtual void SetEgtUsed(bool used, bool store);
    virtual void SetTpsUsed(bool used, bool store);
    virtual void SetGearUsed(bool used, bool store);
    [[nodiscard]] bool IsLambdaUsed() const { return m_used[kLambda] != 0; }
    [[nodiscard]] bool IsEgtUsed() const { return m_used[kEgt] != 0; }
    [[nodiscard]] bool IsTpsUsed() const { return m_used[kTps] != 0; }
    [[nodiscard]] bool IsGearUsed() const { return m_used[kGear] != 0; }

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;

private:
    static constexpr int kLambda = 0;
    static constexpr int kEgt = 1;
    static constexpr int kTps = 2;
    static constexpr int kGear = 3;
    using UseFlags = std::array<int, 4>;

    // The enabled state of every box from the main boxes and the use flags.
    void ApplyRules(const UseFlags& used);
    // When no analysis is left on: keep checks again, or "RPM  Histogram" without a box.
    void KeepOneAnalysis(int keep);
    void OnMainClicked(Box box);
    void SetUsed(int which, bool used, bool store);

    IProfile& m_profile;
    ISalvaDatiCarburazione* m_settings;
    // One per box, in the order of Box.
    std::array<settings::SPageValue, static_cast<int>(Box::Count)> m_values{};
    UseFlags m_used{1, 1, 1, 1};
};
