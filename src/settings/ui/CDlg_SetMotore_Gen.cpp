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
using Page = CDlg_SetMotore_Gen;

using Row = CDlg_SetMotore_Gen::Row;
using S = ISalvaDatiMotore;

// The values in the order of the settings; a reset shows everything, in the first units. The
// full scales are kept per vehicle and reset from kFullScales.
constexpr settings::SPageField<S> kFields[] = {
    settings::ResetToDefault(
        settings::FlagField<&S::GetShow_timebased, &S::SetShow_timebased>(Page::kTimeBasedCheck),
        1.0F),
    settings::ResetToDefault(
        settings::FlagField<&S::GetShow_power, &S::SetShow_power>(Page::kPowerCheck), 1.0F),
    settings::ResetToDefault(
        settings::FlagField<&S::GetShow_torque, &S::SetShow_torque>(Page::kTorqueCheck), 1.0F),
    settings::ResetToDefault(
        settings::FlagField<&S::GetShow_table, &S::SetShow_table>(Page::kTableCheck), 1.0F),
    settings::ResetToDefault(
        settings::FlagField<&S::GetShowCurvaPunti, &S::SetShowCurvaPunti>(Page::kPointsCheck),
        1.0F),
    settings::ResetToDefault(
        settings::FlagField<&S::GetShowCurvaLinea, &S::SetShowCurvaLinea>(Page::kLineCheck), 1.0F),
    settings::ResetToDefault(
        settings::ItemField<&S::GetPWR_units, &S::SetPWR_units>(Page::kPowerUnitCombo), 0.0F),
    settings::ResetToDefault(
        settings::ItemField<&S::GetTOR_units, &S::SetTOR_units>(Page::kTorqueUnitCombo), 0.0F),
    settings::NumberField<&S::GetPwr_fs, &S::SetPwr_fs>(Page::kPowerMaxEdit),
    settings::NumberField<&S::GetTor_fs, &S::SetTor_fs>(Page::kTorqueMaxEdit),
};
static_assert(std::size(kFields) == static_cast<std::size_t>(Row::Count));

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

} // namespace

CDlg_SetMotore_Gen::CDlg_SetMotore_Gen(IProfile& profile, ISalvaDatiMotore* settings,
                                       std::string title, const CVehicleTypeSetting* vehicle)
    : CDialogBasePreferences(kDialogId, std::move(title)), m_profile(profile), m_settings(settings),
      m_vehicle(vehicle) {
    SetLanguageTable(kLanguageTable);
    // Until the settings say otherwise: everything shown but the line, in the first units.
    DefaultFields(kFields, m_values);
    Value(Row::Line).whole = 0;
    Value(Row::PowerFullScale).number = 250.0F;
    Value(Row::TorqueFullScale).number = 500.0F;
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
    for (int i = 0; i < static_cast<int>(Shown::Count); ++i) {
        const int id = kFields[i].control;
        auto* box = Item<QCheckBox>(id);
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
    for (int i = 0; i < static_cast<int>(Shown::Count); ++i) {
        if (Item<QCheckBox>(kFields[i].control)->isChecked()) {
            return;
        }
    }
    // Something stays shown: the box just cleared.
    Item<QCheckBox>(checkBox)->setChecked(true);
}

void CDlg_SetMotore_Gen::LoadValues() {
    LoadFields(kFields, m_values, m_settings, settings::CurrentVehicle(m_vehicle));
    ShowFields(kFields, m_values);
}

void CDlg_SetMotore_Gen::StoreValues() {
    TakeFields(kFields, m_values);
    StoreFields(kFields, m_values, m_settings, settings::CurrentVehicle(m_vehicle));
}

void CDlg_SetMotore_Gen::ResetDefaults() {
    ResetFields(kFields, m_values);
    const settings::SVehicle v = settings::CurrentVehicle(m_vehicle);
    for (const SFullScales& scales : kFullScales) {
        if (scales.type == v.type && (scales.variant < 0 || scales.variant == v.variant)) {
            Value(Row::PowerFullScale).number = scales.power;
            Value(Row::TorqueFullScale).number = scales.torque;
        }
    }
    ShowFields(kFields, m_values);
}
