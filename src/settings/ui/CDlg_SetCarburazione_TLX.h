#pragma once
// The per-test page of the carburation view: the five channels of the analysis and whether the
// lambda, exhaust-temperature, throttle and gear channels are used. They live in the test's
// settings file and the window's carburation settings; the engine-speed rate limits come from
// the settings only. Each use flag changed here is told to the general pages attached.

#include "settings/ui/CDialogBasePreferencesTLX.h"

#include <array>
#include <vector>

class CDlg_SetCarburazione_Gen;
class IFinestra;
class ISalvaDatiCarburazione;

class CDlg_SetCarburazione_TLX : public CDialogBasePreferencesTLX {
public:
    static constexpr int kDialogId = 461;
    static constexpr const char* kLanguageTable = "IDD_SET_CARBURAZIONE_TLX";
    static constexpr int kRpmGroup = 2183;
    static constexpr int kRpmCombo = 2184;
    static constexpr int kLambdaCheck = 2180;
    static constexpr int kLambdaCombo = 2185;
    static constexpr int kEgtCheck = 2187;
    static constexpr int kEgtCombo = 1861;
    static constexpr int kTpsCheck = 2182;
    static constexpr int kTpsCombo = 1860;
    static constexpr int kGearCheck = 2189;
    static constexpr int kGearCombo = 1862;

    enum class Channel : int { Rpm = 0, Lambda, Egt, Tps, Gear, Count };
    // The use flags, in the order of the file's elements.
    enum class Flag : int { UseLambda = 0, UseEgt, UseTps, UseGear, Count };
    // The rows of the page's table: the choices, then the flags.
    static constexpr int kFlagRow = static_cast<int>(Channel::Count);
    static constexpr int kRowCount = kFlagRow + static_cast<int>(Flag::Count);

    // profile, window and settings are not owned and outlive the page; without a window no
    // measure is listed, without settings nothing is stored.
    CDlg_SetCarburazione_TLX(IProfile& profile, IFinestra* window, ISalvaDatiCarburazione* settings,
                             std::string title, ISettingsPageOwner& owner);
    ~CDlg_SetCarburazione_TLX() override;

    // The general page told about the use flags (not owned; attached once however often).
    void AttachGeneralPage(CDlg_SetCarburazione_Gen* page);

    [[nodiscard]] bool GetFlag(Flag flag) const { return FlagValue(flag).whole != 0; }
    void SetFlag(Flag flag, bool on) { FlagValue(flag).whole = on ? 1 : 0; }
    [[nodiscard]] const SChannelChoice& GetChoice(Channel channel) const {
        return m_values[static_cast<int>(channel)].choice;
    }
    SChannelChoice& Choice(Channel channel) { return m_values[static_cast<int>(channel)].choice; }
    [[nodiscard]] float GetMinRpmRate() const { return m_minRpmRate; }
    [[nodiscard]] float GetMaxRpmRate() const { return m_maxRpmRate; }

    // Each of the five choices settled on the test again.
    void ResolveChannels();

    void LoadValues() override;
    [[nodiscard]] bool StoreValues() override;
    // The settings' use flags to their defaults at once, then the settings' values.
    void ResetDefaults() override;
    [[nodiscard]] bool ReadSettings(IMarkup& markup) override;
    [[nodiscard]] bool WriteSettings(IMarkup& markup) override;

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;

private:
    void TakeValuesFromSettings();
    void ShowValues();
    // The box's combo follows it, and every attached general page is told.
    void ApplyRule(Flag flag);

    IFinestra* m_layoutWindow;
    ISalvaDatiCarburazione* m_settings;
    [[nodiscard]] settings::SPageValue& FlagValue(Flag flag) {
        return m_values[kFlagRow + static_cast<int>(flag)];
    }
    [[nodiscard]] const settings::SPageValue& FlagValue(Flag flag) const {
        return m_values[kFlagRow + static_cast<int>(flag)];
    }

    std::array<settings::SPageValue, kRowCount> m_values{};
    float m_minRpmRate = -1000.0F;
    float m_maxRpmRate = 1000.0F;
    std::vector<CDlg_SetCarburazione_Gen*> m_generalPages;
};
