#pragma once
// The basic suspension page of one test: the four travel channels of a car (fork and shock of
// a bike), and one speed end of scale and pair of transitions for the front and one for the
// rear. Its values come from the test's settings file, else from the view's settings object
// (the front basic values kept on channel number 3, the rear ones on 5); Apply writes both.

#include "settings/ui/CDialogBasePreferencesTLX.h"
#include "settings/ui/SuspensionPageSupport.h"

#include <array>
#include <string>
#include <vector>

class IFinestra;
class ISalvaDatiSospensioni;

// Which channels the basic page offers: four of a car, or the fork and shock of a bike.
enum class SuspensionLayout : int { Car = 1, Bike = 2 };

// The speed settings of one axle.
struct SSuspensionAxleValues {
    float velocityEos = 100.0F;
    float posVelHilo = 30.0F;
    float negVelHilo = -10.0F;
};

class CDlg_SetSospensioni_TLXChannel_Basic : public CDialogBasePreferencesTLX {
public:
    static constexpr int kDialogId = 469;
    // Its texts are those of the advanced page's template.
    static constexpr int kTextsDialogId = 113;
    static constexpr const char* kLanguageTable = "IDD_SET_SOSPENSIONI_TLX_CHANNEL";
    static constexpr int kFrontRightCombo = 2199;
    static constexpr int kFrontLeftCombo = 1827;
    static constexpr int kRearRightCombo = 1828;
    static constexpr int kRearLeftCombo = 1829;
    static constexpr int kFrontRightLabel = 1845;
    static constexpr int kFrontLeftLabel = 1849;
    static constexpr int kRearRightLabel = 1850;
    static constexpr int kRearLeftLabel = 1851;
    static constexpr int kFrontGroup = 2235;
    static constexpr int kFrontVelocityEosLabel = 2236;
    static constexpr int kFrontVelocityEosEdit = 2237;
    static constexpr int kFrontPositiveLabel = 2238;
    static constexpr int kFrontPositiveEdit = 2241;
    static constexpr int kFrontNegativeLabel = 2239;
    static constexpr int kFrontNegativeEdit = 2240;
    static constexpr int kRearGroup = 2248;
    static constexpr int kRearVelocityEosLabel = 2242;
    static constexpr int kRearVelocityEosEdit = 2243;
    static constexpr int kRearPositiveLabel = 2246;
    static constexpr int kRearPositiveEdit = 2247;
    static constexpr int kRearNegativeLabel = 2244;
    static constexpr int kRearNegativeEdit = 2245;
    static constexpr int kEditLength = 10;

    // The channel choices in file order: front right (fork), front left, rear right (shock),
    // rear left.
    static constexpr std::array<SuspensionWheel, 4> kWheels = {
        SuspensionWheel::FrontRight, SuspensionWheel::FrontLeft, SuspensionWheel::RearRight,
        SuspensionWheel::RearLeft};

    CDlg_SetSospensioni_TLXChannel_Basic(IProfile& profile, IFinestra* layoutWindow,
                                         ISalvaDatiSospensioni& settings, SuspensionLayout layout,
                                         std::string title, ISettingsPageOwner& owner);
    ~CDlg_SetSospensioni_TLXChannel_Basic() override;

    [[nodiscard]] SuspensionLayout GetLayout() const { return m_layout; }
    // The choice of a wheel of kWheels (the fork is front right, the shock rear right).
    [[nodiscard]] const SChannelChoice& GetChoice(SuspensionWheel wheel) const;
    // Every choice of the old measure takes the new one when the page's test has a channel of
    // its name; answers whether one did.
    bool RemapMeasure(IMisura* oldMeasure, IMisura* newMeasure);
    [[nodiscard]] const SSuspensionAxleValues& GetFront() const { return m_front; }
    [[nodiscard]] const SSuspensionAxleValues& GetRear() const { return m_rear; }

    void LoadValues() override;
    [[nodiscard]] bool StoreValues() override;
    // The transitions back to 30 and -10; channels and speed ends stay.
    void ResetDefaults() override;
    [[nodiscard]] bool ReadSettings(IMarkup& markup) override;
    [[nodiscard]] bool WriteSettings(IMarkup& markup) override;

protected:
    void BuildControls(QWidget* window) override;
    bool OnInitDialog() override;

private:
    void LoadFromSettingsObject();
    void ShowValues();
    void TakeControls();
    void ArrangeForBike();

    IFinestra* m_layoutWindow;
    ISalvaDatiSospensioni& m_settings;
    SuspensionLayout m_layout;
    // In the order of kWheels.
    std::array<SChannelChoice, 4> m_choices{};
    SSuspensionAxleValues m_front;
    SSuspensionAxleValues m_rear;
    std::vector<IMisura*> m_measures;
};
