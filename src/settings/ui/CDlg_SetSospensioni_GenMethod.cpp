/*
 * Runs a settings page that picks one analysis method and up to three force curves. Two records
 * hold its state: m_values has the stored values, which the views read, and m_shown has what the
 * controls show. Loading goes from the settings object to m_values, then m_shown, then the
 * controls, and storing takes the same path back. A click on the damper or spring box brings
 * m_shown and the total box up to date and then tells the owner, without waiting for StoreValues.
 */
#include "settings/ui/CDlg_SetSospensioni_GenMethod.h"

#include "platform/ui/CDialog.h"
#include "profile/ISalvaDatiSospensioni.h"
#include "settings/ui/ISettingsPageOwner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

namespace {

using MethodPage = CDlg_SetSospensioni_GenMethod;

// Id and caption from which BuildControls makes a radio button; the page walker uses
// kMethodRadioIds instead.
struct SMethodRadio {
    int id;
    const char* text;
};
// In the order of SuspensionMethod.
constexpr std::array<SMethodRadio, 5> kMethodRadios = {{
    {MethodPage::kPositionRadio, "Suspension Position"},
    {MethodPage::kSpeedRadio, "Suspension Speed"},
    {MethodPage::kSpeedHistogramRadio, "Suspension Speed Histogram"},
    {MethodPage::kPositionFrequencyRadio, "Suspension Position Frequency"},
    {MethodPage::kAllMethodsRadio, "All methods"},
}};

// In the order of SuspensionMethod.
constexpr int kMethodRadioIds[] = {
    MethodPage::kPositionRadio, MethodPage::kSpeedRadio, MethodPage::kSpeedHistogramRadio,
    MethodPage::kPositionFrequencyRadio, MethodPage::kAllMethodsRadio};
// Only the count is checked. The order matters as well, because an id's position is the method's
// number: kSpeedHistogramRadio stands at index 2, the value of SuspensionMethod::SpeedHistogram.
static_assert(std::size(kMethodRadioIds) == kMethodRadios.size());

using MethodS = ISalvaDatiSospensioni;
using MethodValues = SSuspensionMethodValues;

// The page's values as rows of the page walker, in the order they are stored: the method (an
// unknown one is "All methods"), the force unit (an unknown one shows as the first) and the
// force boxes.
enum MethodRow : std::size_t { kMethodRow, kForceUnitRow, kDamperRow, kSpringRow, kTotalRow };
// MethodRow indexes this table, so a row added or moved here needs the same change in the enum,
// and a new value also needs a line in both conversions below.
constexpr settings::SPageField<MethodS> kMethodFields[] = {
    settings::RadioField<&MethodS::GetMetodoAnalisi, &MethodS::SetMetodoAnalisi>(
        kMethodRadioIds, static_cast<int>(SuspensionMethod::All)),
    settings::UnknownShowsFirst(
        settings::ItemField<&MethodS::GetUnit_susp_forces, &MethodS::SetUnit_susp_forces>(
            MethodPage::kUnitCombo)),
    settings::FlagField<&MethodS::GetShow_forces_D, &MethodS::SetShow_forces_D>(
        MethodPage::kDamperForcesCheck),
    settings::FlagField<&MethodS::GetShow_forces_S, &MethodS::SetShow_forces_S>(
        MethodPage::kSpringForcesCheck),
    settings::FlagField<&MethodS::GetShow_forces_T, &MethodS::SetShow_forces_T>(
        MethodPage::kTotalForcesCheck),
};

using MethodFields = std::array<settings::SPageValue, std::size(kMethodFields)>;

// Gives the walker whole numbers: the method's enum value, the unit's list index, and 1 or 0 for a
// flag. The method All with unit 0 and only the damper forces set becomes 4, 0, 1, 0, 0.
MethodFields MethodFieldsOf(const MethodValues& values) {
    MethodFields fields{};
    fields[kMethodRow].whole = static_cast<int>(values.method);
    fields[kForceUnitRow].whole = values.forceUnit;
    fields[kDamperRow].whole = values.showForcesD ? 1 : 0;
    fields[kSpringRow].whole = values.showForcesS ? 1 : 0;
    fields[kTotalRow].whole = values.showForcesT ? 1 : 0;
    return fields;
}

// The cast to SuspensionMethod has no range check of its own; it relies on the method row turning
// an unknown number into All.
void TakeMethodFields(const MethodFields& fields, MethodValues& values) {
    values.method = static_cast<SuspensionMethod>(fields[kMethodRow].whole);
    values.forceUnit = fields[kForceUnitRow].whole;
    values.showForcesD = fields[kDamperRow].whole != 0;
    values.showForcesS = fields[kSpringRow].whole != 0;
    values.showForcesT = fields[kTotalRow].whole != 0;
}

} // namespace

CDlg_SetSospensioni_GenMethod::CDlg_SetSospensioni_GenMethod(ISalvaDatiSospensioni& settings,
                                                             std::string title,
                                                             ISettingsPageOwner& owner)
    : CDialogBasePreferences(kDialogId, std::move(title)), m_settings(&settings), m_owner(&owner) {
    SetLanguageTable(kLanguageTable);
}

CDlg_SetSospensioni_GenMethod::CDlg_SetSospensioni_GenMethod(bool damperForces, bool springForces,
                                                             bool totalForces)
    : CDialogBasePreferences(kDialogId, std::string()) {
    SetLanguageTable(kLanguageTable);
    // Only m_shown takes the flags. IsDamperForcesChecked and IsSpringForcesChecked answer from it
    // while there is no window.
    m_shown.showForcesD = damperForces;
    m_shown.showForcesS = springForces;
    m_shown.showForcesT = totalForces;
}

CDlg_SetSospensioni_GenMethod::~CDlg_SetSospensioni_GenMethod() = default;

// The grid has the heading in row 0, the five radio buttons in rows 1 to 5, the unit in row 6, the
// force boxes in rows 7 to 9 and the reset button in row 10.
void CDlg_SetSospensioni_GenMethod::BuildControls(QWidget* window) {
    auto* grid = new QGridLayout(window);
    grid->addWidget(
        CDialog::WithId(
            new QLabel(QStringLiteral("Set here the analysis method to be used"), window),
            kMethodLabel),
        0, 0, 1, 2);
    int row = 1;
    for (const SMethodRadio& radio : kMethodRadios) {
        grid->addWidget(
            CDialog::WithId(new QRadioButton(QString::fromUtf8(radio.text), window), radio.id),
            row++, 0, 1, 2);
    }
    grid->addWidget(CDialog::WithId(new QLabel(QStringLiteral("Forces Units"), window), kUnitLabel),
                    row, 0);
    grid->addWidget(CDialog::WithId(new QComboBox(window), kUnitCombo), row++, 1);
    const std::array<std::pair<const char*, int>, 3> checks = {{
        {"Damper Forces", kDamperForcesCheck},
        {"Spring Forces", kSpringForcesCheck},
        {"Total Forces", kTotalForcesCheck},
    }};
    for (const auto& [text, id] : checks) {
        grid->addWidget(CDialog::WithId(new QCheckBox(QString::fromUtf8(text), window), id), row++,
                        0, 1, 2);
    }
    grid->addWidget(CDialog::WithId(new QPushButton(QStringLiteral("Reset Default"), window),
                                    kResetDefaultButton),
                    row, 0, 1, 2);
    // The total box has no handler of its own; its tick is picked up by TakeControls, on a store
    // or when one of the other two force boxes is clicked.
    QObject::connect(Item<QCheckBox>(kDamperForcesCheck), &QCheckBox::clicked, window,
                     [this] { OnDamperForces(); });
    QObject::connect(Item<QCheckBox>(kSpringForcesCheck), &QCheckBox::clicked, window,
                     [this] { OnSpringForces(); });
}

bool CDlg_SetSospensioni_GenMethod::OnInitDialog() {
    (void)CDialogBasePreferences::OnInitDialog();
    auto* units = Item<QComboBox>(kUnitCombo);
    // An item's position is the stored unit number, so the order is fixed. The list was created
    // empty and must be filled before ShowControlValues, or there would be no item to select.
    for (const char* unit : {"N", "kg", "lib"}) {
        units->addItem(QString::fromUtf8(unit));
    }
    // The unit is chosen elsewhere; the list only keeps the stored one.
    units->hide();
    Item<QLabel>(kUnitLabel)->hide();
    ShowControlValues();
    // Both calls are needed, since each one turns the total box off only when its own box is
    // clear. With damper set and spring clear, the first leaves the total box alone and the second
    // disables and clears it. If there is an owner, it receives both codes as the page opens.
    OnDamperForces();
    OnSpringForces();
    return true;
}

// Fills m_values alone; the controls and m_shown follow only when LoadValues copies it on.
bool CDlg_SetSospensioni_GenMethod::ReadSettings() {
    if (m_settings == nullptr) {
        return false;
    }
    MethodFields fields{};
    LoadFields(kMethodFields, fields, m_settings);
    TakeMethodFields(fields, m_values);
    return true;
}

bool CDlg_SetSospensioni_GenMethod::WriteSettings() {
    if (m_settings == nullptr) {
        return false;
    }
    StoreFields(kMethodFields, MethodFieldsOf(m_values), m_settings);
    return true;
}

void CDlg_SetSospensioni_GenMethod::LoadValues() {
    // Also without a window: the views read the stored flags.
    if (!ReadSettings()) {
        return;
    }
    // Replaces whatever the controls held, including changes not yet stored.
    m_shown = m_values;
    ShowControlValues();
}

void CDlg_SetSospensioni_GenMethod::StoreValues() {
    if (!HasSettingsObject()) {
        return;
    }
    // Without a window this does nothing, and m_shown is stored as it stands.
    TakeControls();
    m_values = m_shown;
    (void)WriteSettings();
}

// Puts the defaults into m_shown and the controls; m_values and the settings object keep theirs
// until StoreValues.
void CDlg_SetSospensioni_GenMethod::ResetDefaults() {
    m_shown = SSuspensionMethodValues{};
    ShowControlValues();
    if (HasWindow()) {
        // The defaults leave damper and spring clear, and changing boxes from code runs no click
        // handler, so the total box is disabled here.
        Item<QCheckBox>(kTotalForcesCheck)->setEnabled(false);
    }
}

void CDlg_SetSospensioni_GenMethod::ShowControlValues() {
    ShowFields(kMethodFields, MethodFieldsOf(m_shown));
}

void CDlg_SetSospensioni_GenMethod::TakeControls() {
    if (!HasWindow()) {
        return;
    }
    // Starting from m_shown gives every row a value before the controls are read over it.
    MethodFields fields = MethodFieldsOf(m_shown);
    TakeFields(kMethodFields, fields);
    TakeMethodFields(fields, m_shown);
}

// The live box comes first, so a click counts before it is stored; m_shown answers when there is
// no box.
bool CDlg_SetSospensioni_GenMethod::IsDamperForcesChecked() const {
    const auto* box = Item<QCheckBox>(kDamperForcesCheck);
    return box != nullptr ? box->isChecked() : m_shown.showForcesD;
}

bool CDlg_SetSospensioni_GenMethod::IsSpringForcesChecked() const {
    const auto* box = Item<QCheckBox>(kSpringForcesCheck);
    return box != nullptr ? box->isChecked() : m_shown.showForcesS;
}

void CDlg_SetSospensioni_GenMethod::OnDamperForces() {
    OnForceBox(kDamperForcesCheck, kSpringForcesCheck, SuspensionForceCode::Damper);
}

void CDlg_SetSospensioni_GenMethod::OnSpringForces() {
    OnForceBox(kSpringForcesCheck, kDamperForcesCheck, SuspensionForceCode::Spring);
}

// Shared by both force boxes: clicked is the box to act on and other its partner. The total box is
// usable only while both are set, and the owner learns from code which box it was.
void CDlg_SetSospensioni_GenMethod::OnForceBox(int clicked, int other, SuspensionForceCode code) {
    if (!HasWindow()) {
        return;
    }
    // Brings the new tick into m_shown before the owner is called.
    TakeControls();
    auto* total = Item<QCheckBox>(kTotalForcesCheck);
    if (!Item<QCheckBox>(clicked)->isChecked()) {
        total->setEnabled(false);
        total->setChecked(false);
        // TakeControls ran before the total box was cleared, so m_shown could still hold the old
        // tick without this line.
        m_shown.showForcesT = false;
    } else if (Item<QCheckBox>(other)->isChecked()) {
        // The total box becomes available but is not ticked. If the partner is clear, neither
        // branch runs and the total box stays as it was.
        total->setEnabled(true);
    }
    if (m_owner != nullptr) {
        // Comes last, so the owner finds the total box and m_shown already settled if it reads
        // this page back.
        m_owner->ApplySettingsToAllTests(static_cast<int>(code));
    }
}
