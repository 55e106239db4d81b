#include "settings/ui/CDlg_SetGG_TLX.h"

#include "platform/ui/CDialog.h"
#include "profile/ISalvaDatiGG.h"
#include "settings/ui/PageMeasures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

using GgChannel = CDlg_SetGG_TLX::Channel;
using GgPage = CDlg_SetGG_TLX;

// One choice: its two elements (a measure reference, then the channel's index), its settings
// and its combo. The GPS pair differs only by letter case, the inertial pair not at all: each
// element is looked for after the one read before.
struct SGgChoiceField {
    const char* measureKey;
    const char* indexKey;
    IMisura* (ISalvaDatiGG::*get)();
    void (ISalvaDatiGG::*set)(IMisura*);
    int combo;
};
constexpr SGgChoiceField kGgChoiceFields[] = {
    {"AccLonGps", "AccLonGPS", &ISalvaDatiGG::GetAccLonGps, &ISalvaDatiGG::SetAccLonGps,
     GgPage::kGpsLongitudinalCombo},
    {"AccLatGps", "AccLatGPS", &ISalvaDatiGG::GetAccLatGps, &ISalvaDatiGG::SetAccLatGps,
     GgPage::kGpsLateralCombo},
    {"AccLonIn", "AccLonIn", &ISalvaDatiGG::GetAccLonIn, &ISalvaDatiGG::SetAccLonIn,
     GgPage::kInertialLongitudinalCombo},
    {"AccLatIn", "AccLatIn", &ISalvaDatiGG::GetAccLatIn, &ISalvaDatiGG::SetAccLatIn,
     GgPage::kInertialLateralCombo},
};
static_assert(std::size(kGgChoiceFields) == static_cast<std::size_t>(GgChannel::Count));

} // namespace

CDlg_SetGG_TLX::CDlg_SetGG_TLX(IProfile& profile, IFinestra* window, ISalvaDatiGG* settings,
                               std::string title, ISettingsPageOwner& owner)
    : CDialogBasePreferencesTLX(profile, kDialogId, std::move(title), owner),
      m_layoutWindow(window), m_settings(settings) {
    SetLanguageTable(kLanguageTable);
}

CDlg_SetGG_TLX::~CDlg_SetGG_TLX() = default;

void CDlg_SetGG_TLX::ResolveChannels() {
    for (SChannelChoice& choice : m_choices) {
        ResolveChannel(-1, choice.measure, choice.channel);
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
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(grid);
    layout->addWidget(CDialog::WithId(new QPushButton(QStringLiteral("Reset Default"), window),
                                      kResetDefaultButton));
    layout->addStretch(1);

    const std::vector<IMisura*> measures =
        settings::ListPageMeasures(GetProfile(), m_layoutWindow, GetTest());
    for (const SGgChoiceField& field : kGgChoiceFields) {
        settings::FillMeasureCombo(*Item<QComboBox>(field.combo), measures);
    }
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
        if (m_settings != nullptr) {
            for (std::size_t i = 0; i < m_choices.size(); ++i) {
                m_choices[i].measure = (m_settings->*kGgChoiceFields[i].get)();
                ResolveChannel(-1, m_choices[i].measure, m_choices[i].channel);
            }
        }
    }
    ShowValues();
}

void CDlg_SetGG_TLX::ShowValues() {
    if (!HasWindow()) {
        return;
    }
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        settings::SelectMeasure(*Item<QComboBox>(kGgChoiceFields[i].combo), m_choices[i].measure);
    }
    Item<QCheckBox>(kGpsCheck)->setChecked(m_useGps != 0);
    Item<QCheckBox>(kInertialCheck)->setChecked(m_useInertial != 0);
}

bool CDlg_SetGG_TLX::StoreValues() {
    if (HasWindow()) {
        TakeSwitches();
        for (std::size_t i = 0; i < m_choices.size(); ++i) {
            settings::TakeChoice(*this, Item<QComboBox>(kGgChoiceFields[i].combo), m_choices[i]);
        }
    }
    if (m_settings == nullptr) {
        return true;
    }
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        (m_settings->*kGgChoiceFields[i].set)(m_choices[i].measure);
    }
    return WriteStatusFile();
}

void CDlg_SetGG_TLX::ResetDefaults() {
    for (const SGgChoiceField& field : kGgChoiceFields) {
        if (auto* combo = Item<QComboBox>(field.combo)) {
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
        }
    }
}

bool CDlg_SetGG_TLX::ReadSettings(IMarkup& markup) {
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        ReadChannelChoice(markup, kGgChoiceFields[i].measureKey, kGgChoiceFields[i].indexKey,
                          m_choices[i]);
    }
    return true;
}

bool CDlg_SetGG_TLX::WriteSettings(IMarkup& markup) {
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        WriteChannelChoice(markup, kGgChoiceFields[i].measureKey, kGgChoiceFields[i].indexKey,
                           m_choices[i]);
    }
    return true;
}
