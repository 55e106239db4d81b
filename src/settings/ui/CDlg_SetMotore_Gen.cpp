/*
 * Shows and edits the general options of the engine view, with m_values as the one working copy
 * between the controls and the engine settings. The table kEngineGenFields ties each value to its
 * control and its accessors, and loading, showing, taking, storing and resetting all run over it.
 * The constructor fills in starting values and then loads, so the getters answer before a window
 * exists. A reset changes the working copy and the controls, and the settings follow when
 * StoreValues runs.
 */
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

using EngineShown = CDlg_SetMotore_Gen::Shown;
using EngineGenPage = CDlg_SetMotore_Gen;

using EngineGenRow = CDlg_SetMotore_Gen::Row;
using EngineGenS = ISalvaDatiMotore;

// The values in the order of the settings; a reset shows everything, in the first units. The
// full scales are kept per vehicle and reset from kFullScales.
constexpr settings::SPageField<EngineGenS> kEngineGenFields[] = {
    settings::ResetToDefault(
        settings::FlagField<&EngineGenS::GetShow_timebased, &EngineGenS::SetShow_timebased>(
            EngineGenPage::kTimeBasedCheck),
        1.0F),
    settings::ResetToDefault(
        settings::FlagField<&EngineGenS::GetShow_power, &EngineGenS::SetShow_power>(
            EngineGenPage::kPowerCheck),
        1.0F),
    settings::ResetToDefault(
        settings::FlagField<&EngineGenS::GetShow_torque, &EngineGenS::SetShow_torque>(
            EngineGenPage::kTorqueCheck),
        1.0F),
    settings::ResetToDefault(
        settings::FlagField<&EngineGenS::GetShow_table, &EngineGenS::SetShow_table>(
            EngineGenPage::kTableCheck),
        1.0F),
    settings::ResetToDefault(
        settings::FlagField<&EngineGenS::GetShowCurvaPunti, &EngineGenS::SetShowCurvaPunti>(
            EngineGenPage::kPointsCheck),
        1.0F),
    settings::ResetToDefault(
        settings::FlagField<&EngineGenS::GetShowCurvaLinea, &EngineGenS::SetShowCurvaLinea>(
            EngineGenPage::kLineCheck),
        1.0F),
    settings::ResetToDefault(
        settings::ItemField<&EngineGenS::GetPWR_units, &EngineGenS::SetPWR_units>(
            EngineGenPage::kPowerUnitCombo),
        0.0F),
    settings::ResetToDefault(
        settings::ItemField<&EngineGenS::GetTOR_units, &EngineGenS::SetTOR_units>(
            EngineGenPage::kTorqueUnitCombo),
        0.0F),
    settings::NumberField<&EngineGenS::GetPwr_fs, &EngineGenS::SetPwr_fs>(
        EngineGenPage::kPowerMaxEdit),
    settings::NumberField<&EngineGenS::GetTor_fs, &EngineGenS::SetTor_fs>(
        EngineGenPage::kTorqueMaxEdit),
};
// Row numbers index both this table and m_values. The check catches a missing or extra entry but
// not two swapped ones, so the order has to be kept by hand.
static_assert(std::size(kEngineGenFields) == static_cast<std::size_t>(EngineGenRow::Count));

// The full scales of power and torque by vehicle: kart, formula car, touring car, bike.
struct SEngineFullScales {
    // The type and variant as settings::CurrentVehicle reports them.
    int type;
    int variant; // -1: any
    float power;
    float torque;
};
// Vehicles without a row, such as type 3 or type 1 with variant 2, get no full scale from this
// table.
constexpr SEngineFullScales kEngineFullScales[] = {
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
    // The defaults have to be in place before LoadValues, which would otherwise have its loaded
    // values overwritten.
    SetLanguageTable(kLanguageTable);
    // Until the settings say otherwise: everything shown but the line, in the first units.
    DefaultFields(kEngineGenFields, m_values);
    // The table's default for the line is 1, which is what a reset uses; a new page starts with it
    // off.
    Value(EngineGenRow::Line).whole = 0;
    // The table gives the two full scales no default, so they get their starting values here.
    Value(EngineGenRow::PowerFullScale).number = 250.0F;
    Value(EngineGenRow::TorqueFullScale).number = 500.0F;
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
    // The position of a unit in its list is the number kept in the settings, so a new unit belongs
    // at the end.
    const struct {
        const char* caption;
        int group;
        int edit;
        int combo;
        std::initializer_list<const char*> units;
    } scales[] = {
        {"Power", kPowerGroup, kPowerMaxEdit, kPowerUnitCombo, {"kW", "CV", "HP"}},
        {"Torque", kTorqueGroup, kTorqueMaxEdit, kTorqueUnitCombo, {"Nm", "kgm", "lb*ft"}}};
    // Rows 0 to 4 are taken above. Each scale uses three rows, 5 to 7 for power and 8 to 10 for
    // torque, which leaves row 11 for the button.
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
    // Works because the table begins with the "Shown" flags in enum order. The signal is clicked,
    // which Qt does not emit for setChecked, so setting a box from code does not run the handler.
    for (int i = 0; i < static_cast<int>(EngineShown::Count); ++i) {
        const int id = kEngineGenFields[i].control;
        auto* box = Item<QCheckBox>(id);
        QObject::connect(box, &QCheckBox::clicked, box, [this, id] { OnShownClicked(id); });
    }
}

bool CDlg_SetMotore_Gen::OnInitDialog() {
    (void)CDialogBasePreferences::OnInitDialog();
    // Set after the base step, so that these two texts are the ones that remain.
    Item<QCheckBox>(kLineCheck)
        ->setText(QString::fromStdString(lang::Text("Line", kLanguageTable, "MSG_LINE")));
    Item<QCheckBox>(kPointsCheck)
        ->setText(QString::fromStdString(lang::Text("Points", kLanguageTable, "MSG_POINTS")));
    return true;
}

// Keeps at least one "Shown" box ticked. With Power alone ticked, a click clears it, the loop
// finds none of the four ticked, and Power is ticked again. Points and Line are outside this rule
// and may both be off.
void CDlg_SetMotore_Gen::OnShownClicked(int checkBox) {
    for (int i = 0; i < static_cast<int>(EngineShown::Count); ++i) {
        if (Item<QCheckBox>(kEngineGenFields[i].control)->isChecked()) {
            return;
        }
    }
    // Something stays shown: the box just cleared.
    Item<QCheckBox>(checkBox)->setChecked(true);
}

void CDlg_SetMotore_Gen::LoadValues() {
    LoadFields(kEngineGenFields, m_values, m_settings, settings::CurrentVehicle(m_vehicle));
    ShowFields(kEngineGenFields, m_values);
}

void CDlg_SetMotore_Gen::StoreValues() {
    // The controls are read first, since StoreFields writes from m_values.
    TakeFields(kEngineGenFields, m_values);
    StoreFields(kEngineGenFields, m_values, m_settings, settings::CurrentVehicle(m_vehicle));
}

void CDlg_SetMotore_Gen::ResetDefaults() {
    ResetFields(kEngineGenFields, m_values);
    const settings::SVehicle v = settings::CurrentVehicle(m_vehicle);
    for (const SEngineFullScales& scales : kEngineFullScales) {
        // A negative variant in the table matches any variant. Type 1 with variant 1 passes over
        // the formula car's row and gets 250 and 450; type 2 gets 200 and 300 whatever its
        // variant.
        if (scales.type == v.type && (scales.variant < 0 || scales.variant == v.variant)) {
            Value(EngineGenRow::PowerFullScale).number = scales.power;
            Value(EngineGenRow::TorqueFullScale).number = scales.torque;
        }
    }
    // Shown last, so that the controls get the vehicle's full scales too.
    ShowFields(kEngineGenFields, m_values);
}
