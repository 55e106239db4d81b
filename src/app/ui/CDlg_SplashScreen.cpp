/*
 * Shows which vehicle the analysis is set for and lets the user change it by clicking pictures. A
 * click on a small picture goes to OnVehicleButton, which writes type and variant to the setting
 * at once; ShowChoice then redraws the large picture, the buttons and the heading from that
 * setting. The large picture, Continue and OnOK all leave through OnCancel, which also stores the
 * start-up check box, so leaving does not undo a vehicle choice.
 */
#include "app/ui/CDlg_SplashScreen.h"

#include "channels/CVehicleTypeSetting.h"
#include "controls/CStaticPicture.h"
#include "platform/ProgramFolder.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/WindowFont.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace {

constexpr const char* kPictureFolder = "QZIMG/";

// A picture that acts on a left click.
class CClickablePicture : public CStaticPicture {
public:
    CClickablePicture(QWidget* parent, std::function<void()> onClick)
        : CStaticPicture({}, parent), m_onClick(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // A left click is used up by the callback, and nothing is touched after it, since the
        // callback may close the dialog. Other buttons, or an empty callback, go to the base
        // class.
        if (event->button() == Qt::LeftButton && m_onClick) {
            m_onClick();
            return;
        }
        CStaticPicture::mousePressEvent(event);
    }

private:
    std::function<void()> m_onClick;
};

// The height is negated because, in the GDI convention, a negative value asks for the character
// height and a positive one for the cell height.
void MakeFont(CFont& font, int height, std::uint8_t charSet) {
    // A filled description always makes a font.
    (void)font.CreateFont(-height, 0, 0, 0, FW_NORMAL, 0, 0, 0, charSet, 0, 0, DEFAULT_QUALITY, 0,
                          "Arial");
}

} // namespace

// One row per small picture, in the order they appear from left to right: control id, type,
// variant, then the picture when not chosen and when chosen. Clicking 2122, for example, sets
// kKart with variant 1. The ids must be unique because the lookup stops at the first match. kDrag
// has no row, so it cannot be chosen here, and no button is lit while it is set.
const CDlg_SplashScreen::SButton CDlg_SplashScreen::kButtons[7] = {
    {2115, CVehicleTypeSetting::kKart, 0, "TastoKartNoMarce_off.jpg", "TastoKartNoMarce_on.jpg"},
    {2122, CVehicleTypeSetting::kKart, 1, "TastoKartSiMarce_off.jpg", "TastoKartSiMarce_on.jpg"},
    {2116, CVehicleTypeSetting::kCar, 0, "TastoAutoFormula_off.jpg", "TastoAutoFormula_on.jpg"},
    {2123, CVehicleTypeSetting::kCar, 1, "TastoAutoTouring_off.jpg", "TastoAutoTouring_on.jpg"},
    {2117, CVehicleTypeSetting::kBike, 0, "TastoBikeStrada_off.jpg", "TastoBikeStrada_on.jpg"},
    {2124, CVehicleTypeSetting::kBike, 1, "TastoBikeCross_off.jpg", "TastoBikeCross_on.jpg"},
    {2121, CVehicleTypeSetting::kBoat, 0, "TastoBoat_off.jpg", "TastoBoat_on.jpg"},
};

CDlg_SplashScreen::CDlg_SplashScreen(CVehicleTypeSetting& setting, std::uint8_t charSet,
                                     QWidget* parent)
    : CDialog(kDialogId, parent), m_setting(setting) {
    MakeFont(m_vehicleFont, kVehicleFontHeight, charSet);
    MakeFont(m_hintFont, kHintFontHeight, charSet);
    SetLanguageTable(kLanguageTable);
    BuildControls();
}

CDlg_SplashScreen::~CDlg_SplashScreen() = default;

void CDlg_SplashScreen::BuildControls() {
    setWindowTitle(QStringLiteral("Vehicle"));
    m_large = WithId(new CClickablePicture(this, [this] { OnCancel(); }), kLargePicture);
    m_large->setMinimumSize(480, 240);
    // Stands in until ShowChoice puts in the text for the current vehicle.
    m_vehicleText =
        WithId(new QLabel(QStringLiteral("ZentorAnalysis is set for VEHICLE analysis"), this),
               kVehicleText);
    m_hintText =
        WithId(new QLabel(QStringLiteral("Click on images below to change analysis setting"), this),
               kHintText);
    m_vehicleText->setAlignment(Qt::AlignCenter);
    m_hintText->setAlignment(Qt::AlignCenter);
    m_showAtStart =
        WithId(new QCheckBox(QStringLiteral("Show this splashcreen at software startup"), this),
               kShowAtStartCheck);
    auto* proceed = WithId(new QPushButton(QStringLiteral("Continue"), this), kContinueButton);
    proceed->setDefault(true);
    connect(proceed, &QPushButton::clicked, this, [this] { OnCancel(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_vehicleText);
    layout->addWidget(m_large, 1);
    layout->addWidget(m_hintText);
    auto* buttons = new QHBoxLayout();
    for (const SButton& b : kButtons) {
        const int id = b.id;
        // The same id serves twice: the click handler uses it to find the row in kButtons, and
        // ShowChoice uses it to find the control.
        auto* button = WithId(new CClickablePicture(this, [this, id] { OnVehicleButton(id); }), id);
        button->setMinimumSize(64, 48);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    auto* bottom = new QHBoxLayout();
    bottom->addWidget(m_showAtStart);
    bottom->addStretch();
    bottom->addWidget(proceed);
    layout->addLayout(bottom);
}

bool CDlg_SplashScreen::OnInitDialog() {
    platform::SetWindowFont(m_vehicleText, &m_vehicleFont, false);
    platform::SetWindowFont(m_hintText, &m_hintFont, false);
    (void)CDialog::OnInitDialog();
    // The box starts checked at each opening, whatever the setting holds, so leaving without
    // touching it stores 1.
    m_showAtStartValue = 1;
    m_showAtStart->setChecked(true);
    ShowChoice();
    return true;
}

std::string CDlg_SplashScreen::PicturePath(const std::string& relative) {
    // An empty name stays empty; otherwise a type without a picture would yield the path of the
    // program folder.
    return relative.empty() ? std::string() : platform::ProgramFolder() + "/" + relative;
}

// Variants that are not named here fall back to the type's first picture: kCar with variant 1
// gives QZIMG/VehicleTypeAutoTouring.jpg, and any other variant gives the Formula one. kBoat
// ignores the variant. An unknown type returns an empty string, which PicturePath passes on
// unchanged.
std::string CDlg_SplashScreen::LargePictureOf(int32_t type, int32_t variant) {
    const char* name = nullptr;
    switch (type) {
    case CVehicleTypeSetting::kKart:
        name = variant == 1 ? "VehicleTypeKartSiMarce.jpg" : "VehicleTypeKartNoMarce.jpg";
        break;
    case CVehicleTypeSetting::kCar:
        name = variant == 1 ? "VehicleTypeAutoTouring.jpg" : "VehicleTypeAutoFormula.jpg";
        break;
    case CVehicleTypeSetting::kBike:
        name = variant == 1 ? "VehicleTypeBikeCross.jpg" : "VehicleTypeBikeStrada.jpg";
        break;
    case CVehicleTypeSetting::kBoat:
        name = "VehicleTypeBoat.jpg";
        break;
    case CVehicleTypeSetting::kDrag:
        name = variant == 1   ? "VehicleTypeFullScaleDr.jpg"
               : variant == 2 ? "VehicleTypeSnowMobile.jpg"
                              : "VehicleTypeDragsterJr.jpg";
        break;
    default:
        return {};
    }
    return std::string(kPictureFolder) + name;
}

// Pairs a language key with the English text. The two variants of kart, car and bike share their
// English text and differ only in the key, so a translation can tell them apart.
CDlg_SplashScreen::SVehicleText CDlg_SplashScreen::VehicleTextOf(int32_t type, int32_t variant) {
    switch (type) {
    case CVehicleTypeSetting::kKart:
        return {variant == 1 ? "IDC_STATIC_KART_SIMARCE_PURPOSED"
                             : "IDC_STATIC_KART_NOMARCE_PURPOSED",
                "ZentorAnalysis is set for KART analysis"};
    case CVehicleTypeSetting::kCar:
        return {variant == 1 ? "IDC_STATIC_AUTO_TURISMO_PURPOSED"
                             : "IDC_STATIC_AUTO_FORMULA_PURPOSED",
                "ZentorAnalysis is set for CAR analysis"};
    case CVehicleTypeSetting::kBike:
        return {variant == 1 ? "IDC_STATIC_MOTO_CROSS_PURPOSED" : "IDC_STATIC_MOTO_SPORT_PURPOSED",
                "ZentorAnalysis is set for BIKE analysis"};
    case CVehicleTypeSetting::kBoat:
        return {"IDC_STATIC_BOAT_PURPOSED", "ZentorAnalysis is set for BOAT analysis"};
    case CVehicleTypeSetting::kDrag:
        if (variant == 1) {
            return {"", "ZentorAnalysis is set for Full Scale Dragster analysis"};
        }
        if (variant == 2) {
            return {"", "ZentorAnalysis is set for Grass Drag Snowmobile analysis"};
        }
        return {"", "ZentorAnalysis is set for Jr. Dragster analysis"};
    default:
        return {"", ""};
    }
}

void CDlg_SplashScreen::ShowChoice() {
    const int32_t type = m_setting.GetType();
    const int32_t variant = m_setting.GetVariant();
    m_large->SetPicturePath(PicturePath(LargePictureOf(type, variant)));
    for (const SButton& b : kButtons) {
        // Type and variant must both match, so at most one button is lit. A pair without a row,
        // such as kKart with variant 2, lights none.
        const bool on = b.type == type && b.variant == variant;
        // The cast names the base class because CClickablePicture declares no Q_OBJECT, which
        // qobject_cast needs in its target type.
        if (auto* button = qobject_cast<CStaticPicture*>(GetDlgItem(b.id))) {
            button->SetPicturePath(
                PicturePath(std::string(kPictureFolder) + (on ? b.onPicture : b.offPicture)));
        }
    }
    const SVehicleText text = VehicleTextOf(type, variant);
    // An entry without a key is shown in English with no lookup.
    const std::string shown =
        *text.key != '\0' ? lang::Text(text.english, kLanguageTable, text.key) : text.english;
    m_vehicleText->setText(QString::fromStdString(shown));
}

// An id without a row changes nothing. After a match, ShowChoice reads the pair back from the
// setting, so the screen shows what the setting holds.
void CDlg_SplashScreen::OnVehicleButton(int id) {
    for (const SButton& b : kButtons) {
        if (b.id == id) {
            m_setting.SetType(b.type);
            (void)m_setting.SetVariant(b.variant);
            ShowChoice();
            return;
        }
    }
}

void CDlg_SplashScreen::OnCancel() {
    // The check box is read and stored before the base class closes the dialog. This applies to
    // each exit, since the dialog has no way of leaving that discards the box.
    m_showAtStartValue = m_showAtStart->isChecked() ? 1 : 0;
    m_setting.SetShowSplash(static_cast<uint8_t>(m_showAtStartValue));
    CDialog::OnCancel();
}

void CDlg_SplashScreen::OnOK() {
    // Enter continues as the default button does.
    OnCancel();
}
