#include "settings/ui/CDlg_SetGG_TLX.h"

#include "platform/ui/CDialog.h"
#include "profile/ISalvaDatiGG.h"
#include "settings/ui/PageMeasures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <utility>

namespace {

using Channel = CDlg_SetGG_TLX::Channel;
using Page = CDlg_SetGG_TLX;

using S = ISalvaDatiGG;

// The four choices, each kept in the file as a measure reference and the channel's index. The
// GPS pair differs only by letter case, the inertial pair not at all: each element is looked
// for after the one read before.
constexpr settings::SPageField<S> kFields[] = {
    settings::ChoiceField<&S::GetAccLonGps, &S::SetAccLonGps>(Page::kGpsLongitudinalCombo,
                                                              "AccLonGps", "AccLonGPS"),
    settings::ChoiceField<&S::GetAccLatGps, &S::SetAccLatGps>(Page::kGpsLateralCombo, "AccLatGps",
                                                              "AccLatGPS"),
    settings::ChoiceField<&S::GetAccLonIn, &S::SetAccLonIn>(Page::kInertialLongitudinalCombo,
                                                            "AccLonIn", "AccLonIn"),
    settings::ChoiceField<&S::GetAccLatIn, &S::SetAccLatIn>(Page::kInertialLateralCombo, "AccLatIn",
                                                            "AccLatIn"),
};
static_assert(std::size(kFields) == static_cast<std::size_t>(Channel::Count));

} // namespace

CDlg_SetGG_TLX::CDlg_SetGG_TLX(IProfile& profile, IFinestra* window, ISalvaDatiGG* settings,
                               std::string title, ISettingsPageOwner& owner)
    : CDialogBasePreferencesTLX(profile, kDialogId, std::move(title), owner),
      m_layoutWindow(window), m_settings(settings) {
    SetLanguageTable(kLanguageTable);
}

CDlg_SetGG_TLX::~CDlg_SetGG_TLX() = default;

void CDlg_SetGG_TLX::ResolveChannels() {
    for (settings::SPageValue& value : m_values) {
        ResolveChannel(-1, value.choice.measure, value.choice.channel);
    }
}

void CDlg_SetGG_TLX::BuildControls(QWidget* window) {
    const auto label = [window](const char* text, int id) {
        return CDialog::WithId(new QLabel(QString::fromUtf8(text), window), id);
    };
    const auto combo = [window](int id) { return CDialog::WithId(new QComboBox(window), id); };
    auto* grid = new QGridLayout;
    grid->addWidget(label("", kGpsGroup), 0, 0);
    grid->addWidget(CDialog::WithId(new QCheckBox(QStringLiteral("GPS"), window), kGpsCheck), 0, 1);
    grid->addWidget(label("Longitudinal Acceleration", kGpsLongitudinalLabel), 1, 0);
    grid->addWidget(combo(kGpsLongitudinalCombo), 1, 1);
    grid->addWidget(label("Lateral Acceleration", kGpsLateralLabel), 2, 0);
    grid->addWidget(combo(kGpsLateralCombo), 2, 1);
    grid->addWidget(label("", kInertialGroup), 3, 0);
    grid->addWidget(
        CDialog::WithId(new QCheckBox(QStringLiteral("Inertial"), window), kInertialCheck), 3, 1);
    grid->addWidget(label("Longitudinal Acceleration", kInertialLongitudinalLabel), 4, 0);
    grid->addWidget(combo(kInertialLongitudinalCombo), 4, 1);
    grid->addWidget(label("Lateral Acceleration", kInertialLateralLabel), 5, 0);
    grid->addWidget(combo(kInertialLateralCombo), 5, 1);
    LayOutWithResetButton(window, grid);

    FillChoiceCombos(kFields, settings::ListPageMeasures(GetProfile(), m_layoutWindow, GetTest()));
    auto* gps = Item<QCheckBox>(kGpsCheck);
    QObject::connect(gps, &QCheckBox::clicked, gps, [this] { ApplyGpsRule(); });
    auto* inertial = Item<QCheckBox>(kInertialCheck);
    QObject::connect(inertial, &QCheckBox::clicked, inertial, [this] { ApplyInertialRule(); });
}

bool CDlg_SetGG_TLX::OnInitDialog() {
    (void)CDialogBasePreferencesTLX::OnInitDialog();
    ApplyGpsRule();
    ApplyInertialRule();
    return true;
}

void CDlg_SetGG_TLX::TakeSwitches() {
    if (HasWindow()) {
        m_useGps = Item<QCheckBox>(kGpsCheck)->isChecked() ? 1 : 0;
        m_useInertial = Item<QCheckBox>(kInertialCheck)->isChecked() ? 1 : 0;
    }
}

void CDlg_SetGG_TLX::ApplyGpsRule() {
    TakeSwitches();
    for (const int id :
         {kGpsLongitudinalCombo, kGpsLateralCombo, kGpsLongitudinalLabel, kGpsLateralLabel}) {
        if (QWidget* control = GetDlgItem(id)) {
            control->setVisible(m_useGps != 0);
        }
    }
}

void CDlg_SetGG_TLX::ApplyInertialRule() {
    TakeSwitches();
    for (const int id : {kInertialLongitudinalCombo, kInertialLateralCombo,
                         kInertialLongitudinalLabel, kInertialLateralLabel}) {
        if (QWidget* control = GetDlgItem(id)) {
            control->setVisible(m_useInertial != 0);
        }
    }
}

void CDlg_SetGG_TLX::LoadValues() {
    if (!HasStatusFile() || !ReadStatusFile()) {
        LoadFields(kFields, m_values, m_settings);
    }
    ShowValues();
}

void CDlg_SetGG_TLX::ShowValues() {
    if (!HasWindow()) {
        return;
    }
    ShowFields(kFields, m_values);
    Item<QCheckBox>(kGpsCheck)->setChecked(m_useGps != 0);
    Item<QCheckBox>(kInertialCheck)->setChecked(m_useInertial != 0);
}

bool CDlg_SetGG_TLX::StoreValues() {
    TakeSwitches();
    TakeFields(kFields, m_values);
    if (m_settings == nullptr) {
        return true;
    }
    StoreFields(kFields, m_values, m_settings);
    return WriteStatusFile();
}

void CDlg_SetGG_TLX::ResetDefaults() {
    ResetFields(kFields, m_values);
}

bool CDlg_SetGG_TLX::ReadSettings(IMarkup& markup) {
    ReadFields(markup, kFields, m_values, m_settings);
    return true;
}

bool CDlg_SetGG_TLX::WriteSettings(IMarkup& markup) {
    return WriteFields(markup, kFields, m_values);
}
