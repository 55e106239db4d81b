#pragma once
// The vehicle chooser: seven picture buttons set the vehicle type and its variant in the
// vehicle-type setting (not owned) at once; a large picture and a text show the choice. Closing
// stores the check box as the setting's flag asking for the chooser at start. Pictures are read
// from the program folder's QZIMG folder; a missing one shows nothing.

#include "platform/gdi/CFont.h"
#include "platform/ui/CDialog.h"

#include <cstdint>
#include <string>

class CStaticPicture;
class CVehicleTypeSetting;
class QCheckBox;
class QLabel;

class CDlg_SplashScreen : public CDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 440;
    static constexpr const char* kLanguageTable = "IDD_DIALOG_SPLASHSCREEN";
    static constexpr int kLargePicture = 2106;
    static constexpr int kVehicleText = 2118;
    static constexpr int kHintText = 2119;
    static constexpr int kShowAtStartCheck = 2120;
    static constexpr int kContinueButton = IDCANCEL;
    static constexpr int kVehicleFontHeight = 20;
    static constexpr int kHintFontHeight = 15;

    // One picture button: its id, the type and variant it sets, its picture names (QZIMG).
    struct SButton {
        int id;
        int32_t type;
        int32_t variant;
        const char* offPicture;
        const char* onPicture;
    };
    static const SButton kButtons[7];

    // charSet: the character set of the two fonts (the application's).
    CDlg_SplashScreen(CVehicleTypeSetting& setting, std::uint8_t charSet,
                      QWidget* parent = nullptr);
    ~CDlg_SplashScreen() override;

    // The large picture of a type and variant, as a path relative to the program folder ("QZIMG/
    // ..."); empty for a type without one.
    [[nodiscard]] static std::string LargePictureOf(int32_t type, int32_t variant);
    // The language key (empty for a fixed text) and English text of the vehicle text.
    struct SVehicleText {
        const char* key;
        const char* english;
    };
    [[nodiscard]] static SVehicleText VehicleTextOf(int32_t type, int32_t variant);

    // A picture button pressed: sets the type, then the variant, and shows the choice.
    void OnVehicleButton(int id);
    // Shows the current type and variant: large picture, button pictures and text.
    void ShowChoice();

protected:
    bool OnInitDialog() override;
    // "Continue", a click on the large picture and the close box: stores the check box first.
    void OnCancel() override;
    void OnOK() override;

private:
    void BuildControls();
    [[nodiscard]] static std::string PicturePath(const std::string& relative);

    CVehicleTypeSetting& m_setting;
    CFont m_vehicleFont;
    CFont m_hintFont;
    CStaticPicture* m_large = nullptr;
    QLabel* m_vehicleText = nullptr;
    QLabel* m_hintText = nullptr;
    QCheckBox* m_showAtStart = nullptr;
    int m_showAtStartValue = 1;
};
