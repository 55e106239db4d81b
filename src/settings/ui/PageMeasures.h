#pragma once
// What the analysis pages share about their channel combos and the application's vehicle and
// units: the measures a combo lists, each item carrying its measure, and the vehicle type with
// its variant as the page's document holds them.

#include <string>
#include <vector>

class CDialogBasePreferencesTLX;
class CTLX;
class CUnitPreferences;
class CVehicleTypeSetting;
class IFinestra;
class IMisura;
class IProfile;
class ISettingsPageOwner;
class QComboBox;
struct SChannelChoice;

namespace settings {

// The window's measures in their order whose names are channels of the test; all of them
// without a test. None without a window.
[[nodiscard]] std::vector<IMisura*> ListPageMeasures(IProfile& profile, const IFinestra* window,
                                                     const CTLX* test);
// Replaces the combo's items by the measures' names, each item carrying its measure.
void FillMeasureCombo(QComboBox& combo, const std::vector<IMisura*>& measures);
// Selects the first item carrying the measure, else the first item; an empty combo stays so.
void SelectMeasure(QComboBox& combo, const IMisura* measure);
// The measure of the selected item; none without a selection.
[[nodiscard]] IMisura* SelectedMeasure(const QComboBox& combo);
// The choice of the combo's selection settled on the page's test; no measure and no channel
// without a selection. Without the combo the choice stays.
void TakeChoice(const CDialogBasePreferencesTLX& page, const QComboBox* combo,
                SChannelChoice& choice);

// The vehicle type (0 kart, 1 car, 2 bike, 3 boat, 4 drag) and its variant.
struct SVehicle {
    int type = 0;
    int variant = 0;
    // The settings object's channel number (a suspension's wheel) of accessors kept per wheel.
    int wheel = 0;
};
inline constexpr int kBikeVehicleType = 2;
// As the owner's document holds them; a kart of variant 0 without a document.
[[nodiscard]] SVehicle CurrentVehicle(const ISettingsPageOwner& owner);
[[nodiscard]] SVehicle CurrentVehicle(const CVehicleTypeSetting* vehicle);
// The unit preferences of the owner's document; null without one.
[[nodiscard]] const CUnitPreferences* CurrentUnits(const ISettingsPageOwner& owner);

} // namespace settings
