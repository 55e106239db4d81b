#pragma once
// What the document reaches through the application object: the services it owns for the
// whole run and the settings of the setup pages. The application implements it; tests use a
// harness. Nothing returned is owned by the caller.

#include "channels/VehicleType.h"

#include <cstdint>
#include <string>

class CDBSensori;
class CMatematica;
class CUnitPreferences;
class CUnitsManager;
class CVehicleTypeSetting;
class IDBFileTLX;
class IProfile;

// The vehicle page's values: the type as stored (unknown numbers included) and the variant of
// that type.
struct SVehicleSettings {
    VehicleType type = VehicleType::Kart;
    int variant = 0;
};

// The racing-team page's texts.
struct STeamTexts {
    std::string name;
    std::string info;
    std::string logoPath;
};

class ITestsBrowserLink;

class IAnalyzerApp {
public:
    virtual ~IAnalyzerApp() = default;

    [[nodiscard]] virtual IProfile* GetProfile() const = 0;
    [[nodiscard]] virtual CVehicleTypeSetting* GetVehicleTypeSetting() const = 0;
    [[nodiscard]] virtual CUnitPreferences* GetUnitPreferences() const = 0;
    [[nodiscard]] virtual CUnitsManager* GetUnitsManager() const = 0;
    [[nodiscard]] virtual CMatematica* GetMathEngine() const = 0;
    [[nodiscard]] virtual CDBSensori* GetSensorsDatabase() const = 0;
    // None when the tests database could not be opened.
    [[nodiscard]] virtual IDBFileTLX* GetTestsDatabase() const = 0;

    // The behaviour page: multiple views (1 on), laps not from a lap marker disabled, channel
    // filters applied.
    [[nodiscard]] virtual int GetMultipleViewsSetting() const = 0;
    [[nodiscard]] virtual bool GetDisableNotMarkerLaps() const = 0;
    [[nodiscard]] virtual bool GetEnableChannelFilters() const = 0;
    [[nodiscard]] virtual STeamTexts GetTeamTexts() const = 0;
    [[nodiscard]] virtual SVehicleSettings GetVehicleSettings() const = 0;
    // The byte of the application's settings the print helper is built with.
    [[nodiscard]] virtual std::uint8_t GetPrintSettingsByte() const = 0;
    // The picture printed as the program's logo.
    [[nodiscard]] virtual std::string GetPrintLogoName() const = 0;

    // The tests browser's timers (ids 10, 12, 20): start or restart with a period, stop.
    virtual void SetTestsBrowserTimer(int timerId, int periodMs) = 0;
    virtual void KillTestsBrowserTimer(int timerId) = 0;

    // The tests browser view, none while it does not exist (not owned).
    [[nodiscard]] virtual ITestsBrowserLink* GetTestsBrowserLink() const { return nullptr; }
};
