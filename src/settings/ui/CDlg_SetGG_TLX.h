#pragma once
// The per-test page of the G-G view: which acceleration channels of the test feed the diagram,
// a longitudinal and a lateral one from the GPS and from the inertial sensors, each pair
// switched on by its own box. The choices live in the test's settings file and the window's
// G-G settings; the two switches live in the page only, for as long as the view keeps the test.

#include "settings/ui/CDialogBasePreferencesTLX.h"

#include <array>

class IFinestra;
class ISalvaDatiGG;

class CDlg_SetGG_TLX : public CDialogBasePreferencesTLX {
public:
    static constexpr int kDialogId = 460;
    static constexpr const char* kLanguageTable = "IDD_SET_GG_TLX";
    static constexpr int kGpsGroup = 2178;
    static constexpr int kGpsCheck = 1864;
    static constexpr int kGpsLongitudinalCombo = 2172;
    static constexpr int kGpsLateralCombo = 2173;
    static constexpr int kGpsLongitudinalLabel = 2174;
    static constexpr int kGpsLateralLabel = 2175;
    static constexpr int kInertialGroup = 1856;
    static constexpr int kInertialCheck = 1865;
    static constexpr int kInertialLongitudinalCombo = 1860;
    static constexpr int kInertialLateralCombo = 1861;
    static constexpr int kInertialLongitudinalLabel = 2176;
    static constexpr int kInertialLateralLabel = 2177;

    enum class Channel : int {
        GpsLongitudinal = 0,
        GpsLateral,
        InertialLongitudinal,
        InertialLateral,
        Count
    };

    // profile, window and settings are not owned and outlive the page; without a window no
    // measure is listed, without settings nothing is stored.
    CDlg_SetGG_TLX(IProfile& profile, IFinestra* window, ISalvaDatiGG* settings, std::string title,
                   ISettingsPageOwner& owner);
    ~CDlg_SetGG_TLX() override;

    [[nodiscard]] bool GetUseGps() const { return m_useGps != 0; }
    [[nodiscard]] bool GetUseInertial() const { return m_useInertial != 0; }
    // The two switches as the page's boxes set them (the controls follow at the next showing).
    void SetUseGps(bool on) { m_useGps = on ? 1 : 0; }
    void SetUseInertial(bool on) { m_useInertial = on ? 1 : 0; }
    [[nodiscard]] const SChannelChoice& GetChoice(Channel channel) const {
        return m_values[static_cast<int>(channel)].choice;
    }
    SChannelChoice& Choice(Channel channel) { return m_values[static_cast<int>(channel)].choice; }

    // Each of the four choices settled on the test again.
    void ResolveChannels();

    void LoadValues() override;
    [[nodiscard]] bool StoreValues() override;
    // The first item of each combo; the switches stay.
    void ResetDefaults() override;
    [[nodiscard]] bool ReadSettings(IMarkup& markup) override;
    [[nodiscard]] bool WriteSettings(IMarkup& markup) override;

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;

private:
    void ShowValues();
    void TakeSwitches();
    void ApplyGpsRule();
    void ApplyInertialRule();

    IFinestra* m_layoutWindow;
    ISalvaDatiGG* m_settings;
    int m_useGps = 1;
    int m_useInertial = 0;
    // One per row of the page's table: the four choices.
    std::array<settings::SPageValue, static_cast<int>(Channel::Count)> m_values{};
};
