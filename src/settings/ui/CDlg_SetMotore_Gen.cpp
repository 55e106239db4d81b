#include "settings/ui/CDlg_SetMotore_Gen.h"

#include "base/TypedNumber.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CDialog.h"
#include "profile/ISalvaDatiMotore.h"
#include "settings/ui/PageMeasures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace {

using Shown = CDlg_SetMotore_Gen::Shown;
using EngineGenPage = CDlg_SetMotore_Gen;

struct SShownField {
    int checkBox;
    bool (ISalvaDatiMotore::*get)();
    void (ISalvaDatiMotore::*set)(bool);
};
constexpr SShownField kShownFields[] = {
    {EngineGenPage::kTimeBasedCheck, &ISalvaDatiMotore::GetShow_timebased,
     &ISalvaDatiMotore::SetShow_timebased},
    {EngineGenPage::kPowerCheck, &ISalvaDatiMotore::GetShow_power,
     &ISalvaDatiMotore::SetShow_power},
    {EngineGenPage::kTorqueCheck, &ISalvaDatiMotore::GetShow_torque,
     &ISalvaDatiMotore::SetShow_torque},
    {EngineGenPage::kTableCheck, &ISalvaDatiMotore::GetShow_table,
     &ISalvaDatiMotore::SetShow_table},
};
static_assert(std::size(kShownFields) == static_cast<std::size_t>(Shown::Count));

// The full scales of power and torque by vehicle: kart, formula car, touring car, bike.
struct SFullScales {
    int type;
    int variant; // -1: any
    float power;
    float torque;
};
constexpr SFullScales kFullScales[] = {
    {0, -1, 35.0F, 30.0F},
    {1, 0, 250.0F, 350.0F},
    {1, 1, 250.0F, 450.0F},
    {2, -1, 200.0F, 300.0F},
};

QString FullScaleText(float value) {
    return QString::fromStdString(base::FormatTypedDouble(value, 3));
}

} // namespace

CDlg_SetMotore_Gen::CDlg_SetMotore_Gen(IProfile& profile, ISalvaDatiMotore* settings,
                                       std::string title, const CVehicleTypeSetting* vehicle)
    : CDialogBasePreferences(kDialogId, std::move(title)), m_profile(profile), m_settings(settings),
      m_vehicle(vehicle) {
    SetLanguageTable(kLanguageTable);
    LoadValues();
}

CDlg_SetMotore_Gen::~CDlg_SetMotore_Gen() = default;

void CDlg_SetMotore_Gen::BuildControls(QWidget* window) {
    const auto check = [window](const char* text, int id) {
        return CDialog::WithId(new QCheckBox(QString::fromUtf8(text), window), id);
    };
    const auto label = [window](const char* text, int id) {
        return CDialog::WithId(new QLabel(QString::fromUtf8(text), window), id);
    };
    auto* grid = new QGridLayout(window);
    grid->addWidget(label("Shown", kShownGroup), 0, 0, 1, 2);
    grid->addWidget(check("Time based curves", kTimeBasedCheck), 1, 0);
    grid->addWidget(check("Torque", kTorqueCheck), 1, 1);
    grid->addWidget(check("Power", kPowerCheck), 2, 0);
    grid->addWidget(check("Table", kTableCheck), 2, 1);
    grid->addWidget(label("Curves", kCurvesGroup), 3, 0, 1, 2);
    grid->addWidget(check("Points", kPointsCheck), 4, 0);
    grid->addWidget(check("Line", kLineCheck), 4, 1);
    const struct {
        const char* caption;
        int group;
        int edit;
        int combo;
        std::initializer_list<const char*> units;
    } scales[] = {
        {"Power", kPowerGroup, kPowerMaxEdit, kPowerUnitCombo, {"kW", "CV", "HP"}},
        {"Torque", kTorqueGroup, kTorqueMaxEdit, kTorqueUnitCombo, {"Nm", "kgm", "lb*ft"}}};
    int row = 5;
    for (const auto& s : scales) {
        grid->addWidget(label(s.caption, s.group), row++, 0, 1, 2);
        grid->addWidget(new QLabel(QStringLiteral("max"), window), row, 0);
        grid->addWidget(CDialog::WithId(new QLineEdit(window), s.edit), row++, 1);
        grid->addWidget(new QLabel(QStringLiteral("units"), window), row, 0);
        auto* combo = CDialog::WithId(new QComboBox(window), s.combo);
        for (const char* unit : s.units) {
            combo->addItem(QString::fromUtf8(unit));
        }
        grid->addWidget(combo, row++, 1);
    }
    grid->addWidget(CDialog::WithId(new QPushButton(QStringLiteral("Reset Default"), window),
                                    kResetDefaultButton),
                    row, 0, 1, 2);
    grid->setRowStretch(row + 1, 1);
    for (const SShownField& field : kShownFields) {
        auto* box = Item<QCheckBox>(field.checkBox);
        const int id = field.checkBox;
        QObject::connect(box, &QCheckBox::clicked, box, [this, id] { OnShownClicked(id); });
    }
}

bool CDlg_SetMotore_Gen::OnInitDialog() {
    (void)CDialogBasePreferences::OnInitDialog();
    Item<QCheckBox>(kLineCheck)
        ->setText(QString::fromStdString(lang::Text("Line", kLanguageTable, "MSG_LINE")));
    Item<QCheckBox>(kPointsCheck)
        ->setText(QString::fromStdString(lang::Text("Points", kLanguageTable, "MSG_POINTS")));
    return true;
}

void CDlg_SetMotore_Gen::OnShownClicked(int checkBox) {
    for (const SShownField& field : kShownFields) {
        if (Item<QCheckBox>(field.checkBox)->isChecked()) {
            return;
        }
    }
    // Something stays shown: the box just cleared.
    Item<QCheckBox>(checkBox)->setChecked(true);
}

void CDlg_SetMotore_Gen::LoadValues() {
    if (m_settings != nullptr) {
        for (std::size_t i = 0; i < m_shown.size(); ++i) {
            m_shown[i] = (m_settings->*kShownFields[i].get)() ? 1 : 0;
        }
        m_points = m_settings->GetShowCurvaPunti() ? 1 : 0;
        m_line = m_settings->GetShowCurvaLinea() ? 1 : 0;
        m_powerUnit = m_settings->GetPWR_units();
        m_torqueUnit = m_settings->GetTOR_units();
        const settings::SVehicle v = settings::CurrentVehicle(m_vehicle);
        m_powerFullScale = m_settings->GetPwr_fs(v.type, v.variant);
        m_torqueFullScale = m_settings->GetTor_fs(v.type, v.variant);
    }
    ShowValues();
}

void CDlg_SetMotore_Gen::ShowValues() {
    if (!HasWindow()) {
        return;
    }
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        Item<QCheckBox>(kShownFields[i].checkBox)->setChecked(m_shown[i] != 0);
    }
    Item<QCheckBox>(kPointsCheck)->setChecked(m_points != 0);
    Item<QCheckBox>(kLineCheck)->setChecked(m_line != 0);
    Item<QComboBox>(kPowerUnitCombo)->setCurrentIndex(m_powerUnit);
    Item<QComboBox>(kTorqueUnitCombo)->setCurrentIndex(m_torqueUnit);
    Item<QLineEdit>(kPowerMaxEdit)->setText(FullScaleText(m_powerFullScale));
    Item<QLineEdit>(kTorqueMaxEdit)->setText(FullScaleText(m_torqueFullScale));
}

void CDlg_SetMotore_Gen::StoreValues() {
    if (HasWindow()) {
        for (std::size_t i = 0; i < m_shown.size(); ++i) {
            m_shown[i] = Item<QCheckBox>(kShownFields[i].checkBox)->isChecked() ? 1 : 0;
        }
        m_points = Item<QCheckBox>(kPointsCheck)->isChecked() ? 1 : 0;
        m_line = Item<QCheckBox>(kLineCheck)->isChecked() ? 1 : 0;
        m_powerUnit = Item<QComboBox>(kPowerUnitCombo)->currentIndex();
        m_torqueUnit = Item<QComboBox>(kTorqueUnitCombo)->currentIndex();
        // A text that is not a number keeps the full scale.
        (void)base::ReadTypedFloat(Item<QLineEdit>(kPowerMaxEdit)->text().toStdString(),
                                   m_powerFullScale);
        (void)base::ReadTypedFloat(Item<QLineEdit>(kTorqueMaxEdit)->text().toStdString(),
                                   m_torqueFullScale);
    }
    if (m_settings == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < m_shown.size(); ++i) {
        (m_settings->*kShownFields[i].set)(m_shown[i] != 0);
    }
    m_settings->SetShowCurvaPunti(m_points != 0);
    m_settings->SetShowCurvaLinea(m_line != 0);
    m_settings->SetPWR_units(m_powerUnit);
    m_settings->SetTOR_units(m_torqueUnit);
    const settings::SVehicle v = settings::CurrentVehicle(m_vehicle);
    (void)m_settings->SetPwr_fs(v.type, v.variant, m_powerFullScale);
    (void)m_settings->SetTor_fs(v.type, v.variant, m_torqueFullScale);
}

void CDlg_SetMotore_Gen::ResetDefaults() {
    m_points = 1;
    m_line = 1;
    m_powerUnit = 0;
    m_torqueUnit = 0;
    m_shown.fill(1);
    const settings::SVehicle v = settings::CurrentVehicle(m_vehicle);
    for (const SFullScales& scales : kFullScales) {
        if (scales.type == v.type && (scales.variant < 0 || scales.variant == v.variant)) {
            m_powerFullScale = scales.power;
            m_torqueFullScale = scales.torque;
        }
    }
    ShowValues();
}
