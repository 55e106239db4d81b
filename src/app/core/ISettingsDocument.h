#pragma once
// What the settings pages and the settings dialogs ask of the document: the loaded tests (their
// paths through CTLX::GetFullPath), the profile, the hints they send, the suspension views'
// mode, the histograms' bin count and the application's vehicle and unit settings. The
// workspace document implements it; the pages' tests fake it. Free of widgets, so that the
// document can implement it.

#include "app/core/IDocumentView.h"
#include "app/core/ViewMode.h"

class CTLX;
class CUnitPreferences;
class CVehicleTypeSetting;
class IProfile;

class ISettingsDocument {
public:
    virtual ~ISettingsDocument() = default;

    // --- Loaded tests (not owned), in load order ----------------------------------------------
    [[nodiscard]] virtual int GetTestCount() const = 0;
    // None outside 0 .. count - 1.
    [[nodiscard]] virtual CTLX* GetTest(int index) const = 0;

    // --- Hints -------------------------------------------------------------------------------
    // Every view but the sender receives the hint before this returns.
    virtual void SendViewHint(IDocumentView* sender, ViewHint hint,
                              const HintPayload& payload = {}) = 0;

    // --- What the pages read (not owned; outlive the document) ---------------------------------
    [[nodiscard]] virtual IProfile* GetProfile() const = 0;
    // The settings mode of the suspension views, which decides the settings dialog's reset.
    [[nodiscard]] virtual ViewMode GetSuspensionViewMode() const = 0;
    // The vehicle type with its variant, and the unit preferences, as the application holds them.
    [[nodiscard]] virtual CVehicleTypeSetting* GetVehicleTypeSetting() const = 0;
    [[nodiscard]] virtual CUnitPreferences* GetUnitPreferences() const = 0;

    // --- Histogram views ---------------------------------------------------------------------
    // The bin count the shown segments' histograms use from now on; their split lines are
    // rebuilt for it.
    virtual void ApplyHistogramMode(int mode) = 0;
};
