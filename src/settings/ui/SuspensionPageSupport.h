#pragma once
// What the suspension settings pages share: the wheel numbers and their index keys, the vehicle
// whose records they edit, the settings mode, number texts and the channel lists of a test.

#include "app/core/ViewMode.h"
#include "settings/ui/PageFields.h"

#include <QString>

#include <string>
#include <vector>

class IProfile;
class ISettingsPageOwner;
class QGroupBox;
class QWidget;

// The suspension a record or a page belongs to: the settings object's channel number.
enum class SuspensionWheel : int {
    Fork = 0,
    Shock = 1,
    FrontLeft = 2,
    FrontRight = 3,
    RearLeft = 4,
    RearRight = 5
};

// "Sovrapposizione": how the suspensions share the windows.
enum class SuspensionOverimposing : int {
    AllOverimposed = 0,
    SeparateFrontRear = 1,
    SeparateLeftRight = 2,
    SeparateAll = 3
};

namespace settings {

// "ForkIdx", "ShockIdx", "FLIdx", "FRIdx", "RLIdx", "RRIdx".
[[nodiscard]] const char* WheelIndexKey(SuspensionWheel wheel);

// The owner's document's vehicle is a bike.
[[nodiscard]] bool IsBike(const ISettingsPageOwner* owner);
// The document's suspension mode; advanced without a document.
[[nodiscard]] ViewMode SuspensionModeOf(const ISettingsPageOwner* owner);
// The document's profile; none without a document.
[[nodiscard]] IProfile* ProfileOf(const ISettingsPageOwner* owner);

// "%.2f".
[[nodiscard]] std::string TwoDecimals(double value);
[[nodiscard]] QString TwoDecimalsText(double value);
// "%f" of the text into value; a text that is no number leaves it.
void TakeFloat(const std::string& text, float& value);
void TakeFloat(const QString& text, float& value);

// A group box of radio buttons (ids with their texts, in value order) inside window.
struct SRadio {
    int id;
    const char* text;
};
[[nodiscard]] QGroupBox* RadioGroup(QWidget& window, int groupId, const char* title,
                                    const std::vector<SRadio>& radios);
// The index of the checked radio among ids; fallback when none is.
[[nodiscard]] int CheckedRadio(const QWidget& window, const std::vector<SRadio>& radios,
                               int fallback);
// Checks the radio of the index (outside the list: the first).
void CheckRadio(QWidget& window, const std::vector<SRadio>& radios, int index);

// The settings mode chosen on a general page into the profile; the owner reopens the view when
// the mode went over to the other of basic and advanced than the view was built in.
void StoreSettingsMode(ISettingsPageOwner* owner, ViewMode chosen, ViewMode atConstruction);
// The profile's settings mode; advanced without a profile.
[[nodiscard]] ViewMode ProfileSettingsMode(const ISettingsPageOwner* owner);

// The overimposing and settings-mode groups the two general pages share.
inline constexpr int kOverimposingGroup = 1763;
inline constexpr int kCommonLayoutCheck = 2205;
inline constexpr int kSeparatedLinesCheck = 2256;
inline constexpr int kSettingsModeGroup = 2190;
[[nodiscard]] const std::vector<SRadio>& OverimposingRadios();
[[nodiscard]] const std::vector<SRadio>& SettingsModeRadios();
// Their buttons' ids, in value order (SuspensionOverimposing, ViewMode).
inline constexpr int kOverimposingRadioIds[] = {1743, 1744, 1745, 1746};
inline constexpr int kSettingsModeRadioIds[] = {2218, 2203, 2204};
// A bike's overimposing choices: the first two.
inline constexpr int kBikeOverimposingChoices = 2;

// The settings mode as the general pages keep it: the profile's, reached through the owner;
// storing it tells the owner whether to reopen the view (StoreSettingsMode).
class CSettingsModeAccess {
public:
    CSettingsModeAccess(ISettingsPageOwner* owner, ViewMode atConstruction)
        : m_owner(owner), m_atConstruction(atConstruction) {}
    [[nodiscard]] int GetMode() const { return static_cast<int>(ProfileSettingsMode(m_owner)); }
    void SetMode(int mode) const {
        StoreSettingsMode(m_owner, static_cast<ViewMode>(mode), m_atConstruction);
    }

private:
    ISettingsPageOwner* m_owner;
    ViewMode m_atConstruction;
};
// The settings-mode group as the one row of a table over that access.
inline constexpr SPageField<CSettingsModeAccess> kSettingsModeFields[] = {
    RadioField<&CSettingsModeAccess::GetMode, &CSettingsModeAccess::SetMode>(
        kSettingsModeRadioIds, static_cast<int>(ViewMode::Advanced)),
};
// The overimposing radios with "Use Common Layout Display" (always hidden) and "Show All Graphs
// in separated lines" below them.
[[nodiscard]] QGroupBox* OverimposingGroup(QWidget& window);
[[nodiscard]] QGroupBox* SettingsModeGroup(QWidget& window);
// A bike has no left and right: two overimposing choices, the separated-lines box under them.
void ArrangeOverimposingForBike(QWidget& window);
// A bike's overimposing above "Separate front / rear" reads as "All graphs overimposed".
[[nodiscard]] SuspensionOverimposing OverimposingOf(int stored, bool bike);
// "Show All Graphs in separated lines" only where the suspensions get windows of their own: a
// car with "Separate all", a bike with "Separate front / rear".
void ShowSeparatedLines(QWidget& window, bool bike);

// Shows or enables every control of the ids inside window.
void ShowControls(QWidget& window, const std::vector<int>& ids, bool shown);
void EnableControls(QWidget& window, const std::vector<int>& ids, bool enabled);

} // namespace settings
