#pragma once
// "Dashboard setup": which measure feeds each of the dashboard's six instruments, whether each
// is shown, the engine-speed limiting threshold and the sign of the steering channel, written
// into the view's settings object on Apply.

#include "platform/ui/CDialog.h"

#include <array>
#include <cstddef>
#include <vector>

class CXEdit;
class IMisura;
class ISalvaDatiCruscotto;
class ISettingsDocument;
class QCheckBox;
class QComboBox;
class QPushButton;

// The instruments in the order Apply stores them.
enum class DashboardInstrument : int { Rpm = 0, Speed, Brake, Throttle, Gear, Steer };
inline constexpr std::size_t kDashboardInstrumentCount = 6;

// "TipoVolante": the sign the steering measure has when the wheel turns right.
enum class SteeringSign : int { Greater = 0, Lower = 1 };

class CDlg_SetCruscotto : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 175;
    static constexpr const char* kLanguageTable = "IDD_SET_CRUSCOTTO";
    static constexpr int kApplyButton = 2114;
    static constexpr int kSpeedCheck = 1457;
    static constexpr int kSpeedList = 1128;
    static constexpr int kRpmCheck = 1458;
    static constexpr int kThresholdLabel = 1013;
    static constexpr int kThresholdEdit = 1127;
    static constexpr int kRpmList = 1175;
    static constexpr int kBrakeCheck = 1459;
    static constexpr int kBrakeList = 1131;
    static constexpr int kSteerCheck = 1460;
    static constexpr int kSteerList = 1133;
    static constexpr int kSignLabel = 1018;
    static constexpr int kSignList = 1132;
    static constexpr int kThrottleCheck = 1461;
    static constexpr int kThrottleList = 1044;
    static constexpr int kGearCheck = 1462;
    static constexpr int kGearList = 1045;
    static constexpr int kThresholdLength = 10;
    // The resource size in dialog units.
    static constexpr int kWidthUnits = 247;
    static constexpr int kHeightUnits = 270;

    // settings: the view's; measures: those the view offers, in its order (not owned); both
    // outlive the dialog. parent: none from the view.
    CDlg_SetCruscotto(ISettingsDocument& document, ISalvaDatiCruscotto& settings,
                      std::vector<IMisura*> measures, QWidget* parent);

    // "&Apply": every value stored (a threshold that is not a number is said so and keeps its
    // last value), ViewHint::SettingsApplied, the Apply buttons disabled. False when the threshold
    // was refused.
    bool OnApply();
    // Any change of a value: "&Apply" and "Apply and &Exit" enabled.
    void EnableModifiedButtons();

    [[nodiscard]] QComboBox* GetChannelList(DashboardInstrument instrument) const;

protected:
    bool OnInitDialog() override;
    // "Apply and &Exit" and Enter: Apply, then the dialog ends with IDOK unless the threshold
    // was refused.
    void OnOK() override;

private:
    struct SGroup {
        QCheckBox* enable = nullptr;
        QComboBox* list = nullptr;
        // The group's other controls that follow its "Enable" check.
        std::vector<QWidget*> followers;
    };

    void BuildControls();
    [[nodiscard]] QWidget* BuildGroup(DashboardInstrument instrument);
    [[nodiscard]] QWidget* BuildRpmExtras();
    [[nodiscard]] QWidget* BuildSteerExtras();
    void FillLists();
    void ShowValues();
    void EnableGroup(DashboardInstrument instrument);
    void OnEnableClicked(DashboardInstrument instrument);
    // False, with the message shown and the edit focused, when the text is not a number.
    [[nodiscard]] bool TakeThreshold();
    void StoreValues();
    void SetModifiedButtons(bool enabled);
    [[nodiscard]] SGroup& Group(DashboardInstrument instrument);
    [[nodiscard]] const SGroup& Group(DashboardInstrument instrument) const;

    ISettingsDocument& m_document;
    ISalvaDatiCruscotto& m_settings;
    std::vector<IMisura*> m_measures;
    // The threshold last taken from its edit.
    float m_threshold = 0.0F;
    std::array<SGroup, kDashboardInstrumentCount> m_groups;
    CXEdit* m_thresholdEdit = nullptr;
    QComboBox* m_signList = nullptr;
    QPushButton* m_apply = nullptr;
    QPushButton* m_applyAndExit = nullptr;
};
