#pragma once
// One window of a layout: its kind (WindowType 0-18), position, caption, open and reopen
// flags and the settings object of its kind. Owned by its layout; the position and settings
// object belong to the window. Every settings getter may answer null.

#include "profile/LayoutWindowType.h"

#include <string>

class IPosizione;
class ISalvaDati;
class ISalvaDatiDB;
class ISalvaDatiMisTimeDist;
class ISalvaDatiMisFrequenza;
class ISalvaDatiMisXY;
class ISalvaDatiMisIstogramma;
class ISalvaDatiGPS;
class ISalvaDatiSplitFisici;
class ISalvaDatiSplitMappa;
class ISalvaDatiMotore;
class ISalvaDatiTrackReport;
class ISalvaDatiRapportoMisure;
class ISalvaDatiAssettoAuto;
class ISalvaDatiSospensioni;
class ISalvaDatiCruscotto;
class ISalvaDatiLapReplay;
class ISalvaDatiFilmato;
class ISalvaDatiCarburazione;
class ISalvaDatiGG;

class IFinestra {
public:
    virtual ~IFinestra();

    // The settings object of the current type; null for a type outside 0-18.
    [[nodiscard]] virtual ISalvaDati* GetSettings() = 0;
    // Typed: null unless the window has that type.
    [[nodiscard]] virtual ISalvaDatiDB* GetSettingsDB() = 0;
    [[nodiscard]] virtual ISalvaDatiMisTimeDist* GetSettingsMisTimeDist() = 0;
    [[nodiscard]] virtual ISalvaDatiMisFrequenza* GetSettingsMisFrequenza() = 0;
    [[nodiscard]] virtual ISalvaDatiMisXY* GetSettingsMisXY() = 0;
    [[nodiscard]] virtual ISalvaDatiMisIstogramma* GetSettingsMisIstogramma() = 0;
    [[nodiscard]] virtual ISalvaDatiGPS* GetSettingsGPS() = 0;
    [[nodiscard]] virtual ISalvaDatiSplitFisici* GetSettingsSplitFisici() = 0;
    [[nodiscard]] virtual ISalvaDatiSplitMappa* GetSettingsSplitMappa() = 0;
    [[nodiscard]] virtual ISalvaDatiMotore* GetSettingsMotore() = 0;
    [[nodiscard]] virtual ISalvaDatiTrackReport* GetSettingsTrackReport() = 0;
    [[nodiscard]] virtual ISalvaDatiRapportoMisure* GetSettingsRapportoMisure() = 0;
    [[nodiscard]] virtual ISalvaDatiAssettoAuto* GetSettingsAssettoAuto() = 0;
    [[nodiscard]] virtual ISalvaDatiSospensioni* GetSettingsSospensioni() = 0;
    [[nodiscard]] virtual ISalvaDatiCruscotto* GetSettingsCruscotto() = 0;
    [[nodiscard]] virtual ISalvaDatiLapReplay* GetSettingsLapReplay() = 0;
    [[nodiscard]] virtual ISalvaDatiFilmato* GetSettingsFilmato() = 0;
    [[nodiscard]] virtual ISalvaDatiCarburazione* GetSettingsCarburazione() = 0;
    [[nodiscard]] virtual ISalvaDatiGG* GetSettingsGG() = 0;
    [[nodiscard]] virtual IPosizione* GetPosition() = 0;
    [[nodiscard]] virtual const std::string& GetWindowName() const = 0;
    virtual void SetWindowName(const std::string& name) = 0;
    // The stored number of the window's kind.
    [[nodiscard]] virtual int GetWindowType() const = 0;
    // The kind of that number (a number outside the kinds stays as it is).
    [[nodiscard]] LayoutWindowType GetLayoutWindowType() const {
        return static_cast<LayoutWindowType>(GetWindowType());
    }
    // A changed type replaces the settings object by a new one with its defaults.
    virtual int SetWindowType(int type) = 0;
    [[nodiscard]] virtual bool CanAddOwnScaleOverlapped() const = 0;
    // False for a position outside 0-5.
    [[nodiscard]] virtual bool CanAddOwnScaleMixed(int position) const = 0;
    // Types 1-4: the settings' arrangement setter (0-2, else 2), then the own scales are
    // balanced; value receives and returns the stored arrangement. Other types: unchanged.
    virtual int SetArrangement(int& value) = 0;
    [[nodiscard]] virtual int GetArrangement() = 0;
    [[nodiscard]] virtual int GetIndex() const = 0;
    virtual void SetIndex(int index) = 0;
    [[nodiscard]] virtual bool IsToBeShown() const = 0;
    [[nodiscard]] virtual bool IsShown() const = 0;
    virtual void SetShown(bool shown) = 0;
    virtual void SetIndexRange(int first, int last) = 0;
    // True with both values only when 0 <= first < last; else the outputs are untouched.
    virtual bool GetIndexRange(int& first, int& last) const = 0;
};
