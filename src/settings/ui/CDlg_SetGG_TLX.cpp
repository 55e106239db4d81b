/*
 * Lets the user choose four measures for the G-G diagram, with the table kGgFields driving load,
 * show, take, store, reset and file access for the combos. Each row ties a combo id to a getter, a
 * setter and two element names, and m_values holds one value for each row. The two check boxes
 * stay outside the table: TakeSwitches copies them into m_useGps and m_useInertial, and the two
 * rule methods then show or hide the matching labels and combos. LoadValues prefers the status
 * file to the settings object, while StoreValues writes the settings object first and the status
 * file after it.
 */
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

using GgChannel = CDlg_SetGG_TLX::Channel;
using GgPage = CDlg_SetGG_TLX;

using GgS = ISalvaDatiGG;

// The four choices, each kept in the file as a measure reference and the channel's index. The
// GPS pair differs only by letter case, the inertial pair not at all: each element is looked
// for after the one read before.
constexpr settings::SPageField<GgS> kGgFields[] = {
    settings::ChoiceField<&GgS::GetAccLonGps, &GgS::SetAccLonGps>(GgPage::kGpsLongitudinalCombo,
                                                                  "AccLonGps", "AccLonGPS"),
    settings::ChoiceField<&GgS::GetAccLatGps, &GgS::SetAccLatGps>(GgPage::kGpsLateralCombo,
                                                                  "AccLatGps", "AccLatGPS"),
    settings::ChoiceField<&GgS::GetAccLonIn, &GgS::SetAccLonIn>(GgPage::kInertialLongitudinalCombo,
                                                                "AccLonIn", "AccLonIn"),
    settings::ChoiceField<&GgS::GetAccLatIn, &GgS::SetAccLatIn>(GgPage::kInertialLateralCombo,
                                                                "AccLatIn", "AccLatIn"),
};
// GetChoice and Choice index m_values by Channel, so the rows must also stand in the order of that
// enum; this assertion checks the count alone.
static_assert(std::size(kGgFields) == static_cast<std::size_t>(GgChannel::Count));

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

    // The combos must exist with their ids by now, since the fill is given the table and no widget
    // pointers.
    FillChoiceCombos(kGgFields,
                     settings::ListPageMeasures(GetProfile(), m_layoutWindow, GetTest()));
    auto* gps = Item<QCheckBox>(kGpsCheck);
    // Qt emits clicked for a user's click and not for setChecked, so ShowValues can set the boxes
    // without running the rules.
    QObject::connect(gps, &QCheckBox::clicked, gps, [this] { ApplyGpsRule(); });
    auto* inertial = Item<QCheckBox>(kInertialCheck);
    QObject::connect(inertial, &QCheckBox::clicked, inertial, [this] { ApplyInertialRule(); });
}

bool CDlg_SetGG_TLX::OnInitDialog() {
    (void)CDialogBasePreferencesTLX::OnInitDialog();
    // Both rules read the boxes back first, so the boxes must already show the switches here. The
    // calls are needed because no click has yet set the visibility of the combos.
    ApplyGpsRule();
    ApplyInertialRule();
    return true;
}

void CDlg_SetGG_TLX::TakeSwitches() {
    // Without a window there are no boxes to read, and the members keep what they held before.
    if (HasWindow()) {
        m_useGps = Item<QCheckBox>(kGpsCheck)->isChecked() ? 1 : 0;
        m_useInertial = Item<QCheckBox>(kInertialCheck)->isChecked() ? 1 : 0;
    }
}

void CDlg_SetGG_TLX::ApplyGpsRule() {
    TakeSwitches();
    // The box itself is not in this list, so it stays visible and the pair can be switched on
    // again.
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
    // The settings object is the fallback, used when there is no status file or reading it fails.
    if (!HasStatusFile() || !ReadStatusFile()) {
        LoadFields(kGgFields, m_values, m_settings);
    }
    ShowValues();
}

void CDlg_SetGG_TLX::ShowValues() {
    if (!HasWindow()) {
        return;
    }
    ShowFields(kGgFields, m_values);
    Item<QCheckBox>(kGpsCheck)->setChecked(m_useGps != 0);
    Item<QCheckBox>(kInertialCheck)->setChecked(m_useInertial != 0);
}

bool CDlg_SetGG_TLX::StoreValues() {
    TakeSwitches();
    TakeFields(kGgFields, m_values);
    // The controls are taken before this test, so m_values is current even on a page without
    // settings; such a page reports success and writes no status file.
    if (m_settings == nullptr) {
        return true;
    }
    StoreFields(kGgFields, m_values, m_settings);
    return WriteStatusFile();
}

void CDlg_SetGG_TLX::ResetDefaults() {
    ResetFields(kGgFields, m_values);
}

bool CDlg_SetGG_TLX::ReadSettings(IMarkup& markup) {
    ReadFields(markup, kGgFields, m_values, m_settings);
    return true;
}

bool CDlg_SetGG_TLX::WriteSettings(IMarkup& markup) {
    return WriteFields(markup, kGgFields, m_values);
}
