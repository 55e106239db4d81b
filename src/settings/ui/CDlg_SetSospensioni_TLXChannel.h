#pragma once
// The advanced suspension page of one wheel of one test: its travel channel, the direction of
// positive speed, the low/high speed transitions, the damper force law, the three link curves
// and the plot scales. Its values come from the test's settings file, else from the view's
// settings object for the current vehicle type, variant and wheel; Apply writes both. The
// profile, layout window, settings object and owner are the view's and outlive the page.

#include "profile/ISalvaDatiSospensioni.h"
#include "settings/ui/CDialogBasePreferencesTLX.h"
#include "settings/ui/SuspensionPageSupport.h"

#include <string>
#include <vector>

class IFinestra;

// "PositiveIs": what a positive speed of the channel means.
enum class PositiveSpeed : int { Bump = 0, Rebound = 1 };

// The values of one wheel as the views read them.
struct SSuspensionChannelValues {
    SChannelChoice channel;
    PositiveSpeed positiveIs = PositiveSpeed::Bump;
    // mm/s; the positive one at or above 0, the negative one at or below 0 once shown.
    float posVelHilo = 30.0F;
    float negVelHilo = -10.0F;
    // Damper force law: slope (1) and constant (0) of the four speed bands.
    float hipos1 = 2.6F;
    float hipos0 = 305.5F;
    float lopos1 = 11.3F;
    float lopos0 = 42.2F;
    float hineg1 = -3.9F;
    float hineg0 = -71.4F;
    float loneg1 = -15.3F;
    float loneg0 = 42.2F;
    ISalvaDatiSospensioni::LinkRatioTable linkRatioW{};
    ISalvaDatiSospensioni::LinkRatioTable linkRatioS{};
    ISalvaDatiSospensioni::LinkRatioTable springRatio{};
    // mm, mm/s and force units.
    float positionTop = 100.0F;
    float positionBottom = 0.0F;
    float velocityEos = 100.0F;
    float dforceTop = 1000.0F;
    float dforceBottom = -1000.0F;
    float sforceTop = 1000.0F;
    float sforceBottom = -1000.0F;
};

class CDlg_SetSospensioni_TLXChannel : public CDialogBasePreferencesTLX {
public:
    static constexpr int kDialogId = 113;
    static constexpr const char* kLanguageTable = "IDD_SET_SOSPENSIONI_TLX_CHANNEL";
    static constexpr int kChannelCombo = 1817;
    static constexpr int kNegativeTransitionLabel = 1818;
    static constexpr int kNegativeTransitionEdit = 1819;
    static constexpr int kPositiveTransitionLabel = 1820;
    static constexpr int kPositiveTransitionEdit = 1821;
    static constexpr int kPositiveIsLabel = 1822;
    static constexpr int kPositiveIsCombo = 1823;
    static constexpr int kDamperForcesButton = 1824;
    static constexpr int kWheelRatioButton = 1825;
    static constexpr int kDamperRatioButton = 1826;
    static constexpr int kSpringForcesButton = 1830;
    static constexpr int kPositionTopEdit = 1831;
    static constexpr int kPositionBottomEdit = 1832;
    static constexpr int kVelocityEosEdit = 1833;
    static constexpr int kDforceTopEdit = 1834;
    static constexpr int kDforceBottomEdit = 1835;
    static constexpr int kSforceTopEdit = 1836;
    static constexpr int kSforceBottomEdit = 1837;
    static constexpr int kPositionTopLabel = 1838;
    static constexpr int kPositionBottomLabel = 1839;
    static constexpr int kVelocityEosLabel = 1840;
    static constexpr int kDforceTopLabel = 1841;
    static constexpr int kDforceBottomLabel = 1842;
    static constexpr int kSforceTopLabel = 1843;
    static constexpr int kSforceBottomLabel = 1844;
    static constexpr int kEditLength = 10;

    // layoutWindow: the view's, whose measures the channel list offers (may be null: none).
    CDlg_SetSospensioni_TLXChannel(IProfile& profile, IFinestra* layoutWindow,
                                   ISalvaDatiSospensioni& settings, SuspensionWheel wheel,
                                   std::string title, ISettingsPageOwner& owner);
    ~CDlg_SetSospensioni_TLXChannel() override;

    [[nodiscard]] SuspensionWheel GetWheel() const { return m_wheel; }
    [[nodiscard]] const SSuspensionChannelValues& GetValues() const { return m_values; }
    // The old measure becomes the new one when it is the page's and the page's test has a
    // channel of the new name; answers whether it did.
    bool RemapMeasure(IMisura* oldMeasure, IMisura* newMeasure);

    void LoadValues() override;
    [[nodiscard]] bool StoreValues() override;
    // Channel, transitions, direction, scales and curves back to their defaults; the damper
    // force law stays.
    void ResetDefaults() override;
    [[nodiscard]] bool ReadSettings(IMarkup& markup) override;
    [[nodiscard]] bool WriteSettings(IMarkup& markup) override;

    // "Define Damper Forces" and "Define Spring Forces" enabled or not; nothing without a window.
    void EnableDamperForces(bool enabled);
    void EnableSpringForces(bool enabled);

    // The buttons: each opens its dialog on the current values and takes its answer on OK.
    void OnDefineDamperForces();
    void OnDefineSpringForces();
    void OnWheelRatio();
    void OnDamperRatio();

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;

private:
    enum class Curve : int { WheelSensor = 0, DamperSensor = 1, Spring = 2 };

    void LoadFromSettingsObject();
    void ShowValues();
    void TakeControls();
    void StoreToSettingsObject();
    void LoadDefaultCurves();
    void RefreshDamperButton();
    void RefreshSpringButton();
    void HideForBasicMode();
    void EditCurve(Curve curve);
    [[nodiscard]] ISalvaDatiSospensioni::LinkRatioTable& CurveOf(Curve curve);
    // The settings object's curve of the page's wheel.
    [[nodiscard]] ISalvaDatiSospensioni::LinkRatioTable SettingsCurve(Curve curve) const;
    static void ReadCurve(IMarkup& markup, const char* element,
                          ISalvaDatiSospensioni::LinkRatioTable& points);
    static void WriteCurve(IMarkup& markup, const char* element,
                           const ISalvaDatiSospensioni::LinkRatioTable& points);
    [[nodiscard]] int Channel() const { return static_cast<int>(m_wheel); }
    // The owner's vehicle on the page's wheel.
    [[nodiscard]] settings::SVehicle WheelVehicle() const;

    IFinestra* m_layoutWindow;
    ISalvaDatiSospensioni& m_settings;
    SuspensionWheel m_wheel;
    SSuspensionChannelValues m_values;
    // The channel list's measures, in its order, while the window exists.
    std::vector<IMisura*> m_measures;
};
