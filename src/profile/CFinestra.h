#pragma once
// A layout window with its "Window" element. Owned by its layout; it owns its position and its
// settings object, and tells the profile when it goes so that the measures drop its records.

#include "profile/CPosizione.h"
#include "profile/IFinestra.h"

#include <array>
#include <memory>
#include <string>

class CProfile;
class CSalvaDatiBase;
class IMarkup;

// The settings object of a window type: the class of the type, none outside 0-18. The car-setup
// settings look at the measures of their window (may be null).
[[nodiscard]] std::unique_ptr<CSalvaDatiBase>
CreateWindowSettingsObject(int type, CProfile* profile, const IFinestra* window = nullptr);

class CFinestra : public IFinestra {
public:
    static constexpr int kMaxWindowType = static_cast<int>(LayoutWindowType::GGAcceleration);

    CFinestra(int type, int index, CProfile* profile);
    ~CFinestra() override;
    CFinestra(const CFinestra&) = delete;
    CFinestra& operator=(const CFinestra&) = delete;

    ISalvaDati* GetSettings() override;
    ISalvaDatiDB* GetSettingsDB() override;
    ISalvaDatiMisTimeDist* GetSettingsMisTimeDist() override;
    ISalvaDatiMisFrequenza* GetSettingsMisFrequenza() override;
    ISalvaDatiMisXY* GetSettingsMisXY() override;
    ISalvaDatiMisIstogramma* GetSettingsMisIstogramma() override;
    ISalvaDatiGPS* GetSettingsGPS() override;
    ISalvaDatiSplitFisici* GetSettingsSplitFisici() override;
    ISalvaDatiSplitMappa* GetSettingsSplitMappa() override;
    ISalvaDatiMotore* GetSettingsMotore() override;
    ISalvaDatiTrackReport* GetSettingsTrackReport() override;
    ISalvaDatiRapportoMisure* GetSettingsRapportoMisure() override;
    ISalvaDatiAssettoAuto* GetSettingsAssettoAuto() override;
    ISalvaDatiSospensioni* GetSettingsSospensioni() override;
    ISalvaDatiCruscotto* GetSettingsCruscotto() override;
    ISalvaDatiLapReplay* GetSettingsLapReplay() override;
    ISalvaDatiFilmato* GetSettingsFilmato() override;
    ISalvaDatiCarburazione* GetSettingsCarburazione() override;
    ISalvaDatiGG* GetSettingsGG() override;
    IPosizione* GetPosition() override { return &m_position; }
    const std::string& GetWindowName() const override { return m_name; }
    void SetWindowName(const std::string& name) override { m_name = name; }
    int GetWindowType() const override { return m_type; }
    int SetWindowType(int type) override;
    bool CanAddOwnScaleOverlapped() const override { return m_canAddOverlapped; }
    bool CanAddOwnScaleMixed(int position) const override;
    int SetArrangement(int& value) override;
    int GetArrangement() override;
    int GetIndex() const override { return m_index; }
    void SetIndex(int index) override { m_index = index; }
    bool IsToBeShown() const override { return m_toBeShown; }
    bool IsShown() const override { return m_shown; }
    void SetShown(bool shown) override { m_shown = shown; }
    void SetIndexRange(int first, int last) override;
    bool GetIndexRange(int& first, int& last) const override;

    void SetToBeShown(bool flag) { m_toBeShown = flag; }
    void SetCanAddOwnScaleOverlapped(bool flag) { m_canAddOverlapped = flag; }
    // A position outside 0-5 stores nothing.
    void SetCanAddOwnScaleMixed(bool flag, int position);
    // The children of a "Window" element, read after the current position of its parent level.
    void Load(IMarkup& markup);
    void Save(IMarkup& markup) const;
    // Position, type, index, name, to-be-shown flag and a copy of the settings; not shown.
    void CopyFrom(const CFinestra& other);
    void CreateWindowSettings();
    void CloneWindowSettings(const CFinestra& other);

private:
    CPosizione m_position;
    int m_type;
    int m_index;
    std::string m_name;
    bool m_shown = true;
    bool m_toBeShown = false;
    bool m_canAddOverlapped = false;
    std::array<bool, 6> m_canAddMixed{};
    std::unique_ptr<CSalvaDatiBase> m_settings;
    CProfile* m_profile;
    int m_firstIndex = -1;
    int m_lastIndex = -1;
};
