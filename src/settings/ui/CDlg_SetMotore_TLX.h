#pragma once
// The per-test page of the engine analysis: the four channels the calculation uses, whether
// speed, acceleration and throttle come from channels, and the vehicle, transmission, tyre and
// air values of the test. They live in the test's settings file and, as the last values of the
// current vehicle type and variant, in the window's engine settings. The view reads them from
// the page for every calculation. Lengths are kept in metres, masses in kilograms and surfaces
// in square metres; only the controls show and take the user's units.

#include "settings/ui/CDialogBasePreferencesTLX.h"

#include <array>
#include <string>

class IFinestra;
class ISalvaDatiMotore;
class QGridLayout;

class CDlg_SetMotore_TLX : public CDialogBasePreferencesTLX {
public:
    static constexpr int kDialogId = 437;
    // The texts come from the general engine page's table and number.
    static constexpr int kTextDialogId = 395;
    static constexpr const char* kLanguageTable = "IDD_SET_MOTORE_GEN";

    static constexpr int kRpmGroup = 1854;
    static constexpr int kRpmCombo = 1858;
    static constexpr int kMinRateLabel = 2034;
    static constexpr int kMinRateEdit = 2033;
    static constexpr int kMaxRateLabel = 2035;
    static constexpr int kMaxRateEdit = 2032;
    static constexpr int kSpeedCheck = 1862;
    static constexpr int kSpeedCombo = 1859;
    static constexpr int kThrottleCheck = 1864;
    static constexpr int kThrottleCombo = 1861;
    static constexpr int kThresholdLabel = 2036;
    static constexpr int kThresholdEdit = 2031;
    static constexpr int kAccelerationCheck = 1863;
    static constexpr int kAccelerationCombo = 1860;
    static constexpr int kBodyGroup = 1865;
    static constexpr int kMassLabel = 1867;
    static constexpr int kMassValue = 1872;
    static constexpr int kMassButton = 1845;
    static constexpr int kCxLabel = 1868;
    static constexpr int kCxValue = 1873;
    static constexpr int kCxButton = 1846;
    static constexpr int kSurfaceLabel = 1869;
    static constexpr int kSurfaceValue = 1874;
    static constexpr int kSurfaceButton = 1847;
    static constexpr int kTransmissionGroup = 1879;
    static constexpr int kRatioLabel = 1880;
    static constexpr int kRatioValue = 1883;
    static constexpr int kRatioButton = 1851;
    static constexpr int kCircumferenceLabel = 1881;
    static constexpr int kCircumferenceValue = 1884;
    static constexpr int kCircumferenceButton = 1852;
    static constexpr int kCorrectionGroup = 1889;
    static constexpr int kTyresGroup = 1866;

    // The numbers in the order of the file's elements.
    enum class Number : int {
        ThrottleThreshold = 0,
        MinRpmRate,
        MaxRpmRate,
        VehicleMass, // kg
        VehicleCx,
        VehicleFrontS, // m²
        TyreF0,
        TyreF2,
        TrasmFr1,  // pinion teeth
        TrasmFr2,  // crown teeth
        TrasmCirc, // wheel circumference, m
        CorrTemp,  // K
        CorrHumid,
        CorrPress, // mbar
        CorrAltit, // m
        Count
    };
    enum class Flag : int { UseSpeed = 0, UseAcceleration, UseThrottle, Count };
    enum class Channel : int { Rpm = 0, Speed, Acceleration, Throttle, Count };
    // The rows of the page's table: the channels, the flags, then the numbers.
    static constexpr int kFlagRow = static_cast<int>(Channel::Count);
    static constexpr int kNumberRow = kFlagRow + static_cast<int>(Flag::Count);
    static constexpr int kRowCount = kNumberRow + static_cast<int>(Number::Count);

    // profile, window and settings are not owned and outlive the page; window and settings may
    // be null (no measures listed; nothing stored in the settings object).
    CDlg_SetMotore_TLX(IProfile& profile, IFinestra* window, ISalvaDatiMotore* settings,
                       std::string title, ISettingsPageOwner& owner);
    ~CDlg_SetMotore_TLX() override;

    [[nodiscard]] float GetNumber(Number number) const {
        return m_values[kNumberRow + static_cast<int>(number)].number;
    }
    void SetNumber(Number number, float value) {
        m_values[kNumberRow + static_cast<int>(number)].number = value;
    }
    [[nodiscard]] bool GetFlag(Flag flag) const {
        return m_values[kFlagRow + static_cast<int>(flag)].whole != 0;
    }
    void SetFlag(Flag flag, bool on) {
        m_values[kFlagRow + static_cast<int>(flag)].whole = on ? 1 : 0;
    }
    [[nodiscard]] const SChannelChoice& GetChoice(Channel channel) const {
        return m_values[static_cast<int>(channel)].choice;
    }
    SChannelChoice& Choice(Channel channel) { return m_values[static_cast<int>(channel)].choice; }

    // Each of the four choices settled on the test again (by measure, else the first channel).
    void ResolveChannels();

    void LoadValues() override;
    [[nodiscard]] bool StoreValues() override;
    void ResetDefaults() override;
    [[nodiscard]] bool ReadSettings(IMarkup& markup) override;
    [[nodiscard]] bool WriteSettings(IMarkup& markup) override;

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;

private:
    // What a "..." button edits.
    enum class Entry : int { Mass = 0, Cx, FrontSurface, Ratio, Circumference };

    void BuildChannelControls(QWidget* window, QGridLayout& grid);
    void BuildValueControls(QWidget* window, QGridLayout& grid);
    void ConnectControls();
    // The labels that carry the user's units.
    void AppendUnitsToLabels();
    void TakeValuesFromSettings();
    // The members into the controls (when the window exists).
    void ShowValues();
    // Only the read-only value fields.
    void ShowValueFields();
    void ApplySpeedRule();
    void ApplyThrottleRule();
    void ApplyAccelerationRule();
    void ShowTransmission(bool shown);
    void RunEntry(Entry entry);
    [[nodiscard]] std::string EntryTitle(Entry entry) const;

    IFinestra* m_layoutWindow;
    ISalvaDatiMotore* m_settings;
    std::array<settings::SPageValue, kRowCount> m_values{};
};
