/*
 * Offers speed, temperature and pressure units as two-entry combo boxes and carries each choice as
 * 0 or 1. The constructor reads all three from the unit preferences, and OnInitDialog refreshes
 * speed and temperature before showing them. StoreValues takes the combos into the members, and
 * WriteSettings passes the members to the preferences.
 */
#include "app/ui/CDlg_SW_Veicolo_e_Unimis.h"

#include "channels/CUnitPreferences.h"
#include "platform/ui/CDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The order of the entries carries the meaning: the first stands for a stored 0, the second for 1.
QComboBox* MakeCombo(QWidget* parent, int id, const char* first, const char* second) {
    auto* combo = CDialog::WithId(new QComboBox(parent), id);
    combo->addItem(QString::fromUtf8(first));
    combo->addItem(QString::fromUtf8(second));
    return combo;
}

// Any non-zero index selects the second entry, and a missing combo is ignored.
void Select(QComboBox* combo, int index) {
    if (combo != nullptr) {
        combo->setCurrentIndex(index != 0 ? 1 : 0);
    }
}

// Returns 0 or 1 from the combo, or the caller's value when there is no combo or nothing is
// selected (index -1). StoreValues passes the current member, which therefore survives.
int Selection(const QComboBox* combo, int otherwise) {
    return combo != nullptr && combo->currentIndex() >= 0 ? (combo->currentIndex() != 0 ? 1 : 0)
                                                          : otherwise;
}

} // namespace

CDlg_SW_Veicolo_e_Unimis::CDlg_SW_Veicolo_e_Unimis(CUnitPreferences& units)
    : CDialogBasePreferences(kDialogId, "Vehicle Type and Measure Units"), m_units(units) {
    SetLanguageTable(kLanguageTable);
    (void)ReadSettings();
}

void CDlg_SW_Veicolo_e_Unimis::BuildControls(QWidget* window) {
    auto* group = new QGroupBox(QStringLiteral("Units"), window);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("Unit to measure speed"), group), 0, 0);
    grid->addWidget(MakeCombo(group, kSpeedCombo, "km/h", "mph"), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Unit to measure temperature"), group), 1, 0);
    grid->addWidget(MakeCombo(group, kTemperatureCombo, "\u00B0C", "\u00B0F"), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Unit to measure pressure"), group), 2, 0);
    grid->addWidget(MakeCombo(group, kPressureCombo, "bar", "psi"), 2, 1);
    grid->addWidget(CDialog::WithId(new QRadioButton(QStringLiteral("MKCS"), group), kMetricRadio),
                    3, 0);
    grid->addWidget(
        CDialog::WithId(new QRadioButton(QStringLiteral("Imperial"), group), kImperialRadio), 3, 1);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(group);
    layout->addStretch();
}

bool CDlg_SW_Veicolo_e_Unimis::OnInitDialog() {
    (void)CDialogBasePreferences::OnInitDialog();
    // The owner may have changed since the page was made (pressure is kept as stored).
    m_speed = m_units.m_imperial != 0 ? 1 : 0;
    m_temperature = m_units.m_fahrenheit != 0 ? 1 : 0;
    for (int id : {kMetricRadio, kImperialRadio}) {
        if (QWidget* radio = GetDlgItem(id)) {
            radio->hide();
        }
    }
    // The combos do not follow the members by themselves, so the refreshed values have to be shown
    // again.
    LoadValues();
    return true;
}

void CDlg_SW_Veicolo_e_Unimis::SelectCombos(int speed, int temperature, int pressure) {
    Select(Item<QComboBox>(kSpeedCombo), speed);
    Select(Item<QComboBox>(kTemperatureCombo), temperature);
    Select(Item<QComboBox>(kPressureCombo), pressure);
}

void CDlg_SW_Veicolo_e_Unimis::LoadValues() {
    SelectCombos(m_speed, m_temperature, m_pressure);
    if (auto* radio = Item<QRadioButton>(m_radio != 0 ? kImperialRadio : kMetricRadio)) {
        radio->setChecked(true);
    }
}

void CDlg_SW_Veicolo_e_Unimis::StoreValues() {
    if (!HasWindow()) {
        return;
    }
    m_speed = Selection(Item<QComboBox>(kSpeedCombo), m_speed);
    m_temperature = Selection(Item<QComboBox>(kTemperatureCombo), m_temperature);
    m_pressure = Selection(Item<QComboBox>(kPressureCombo), m_pressure);
}

void CDlg_SW_Veicolo_e_Unimis::ResetDefaults() {
    m_radio = 0;
    // The combos go to their first entries and then back to the members, so choices not yet stored
    // are dropped: with m_pressure 0 and psi picked on screen, the combo ends at bar.
    SelectCombos(m_radio, m_radio, m_radio);
    SelectCombos(m_speed, m_temperature, m_pressure);
}

bool CDlg_SW_Veicolo_e_Unimis::ReadSettings() {
    // Non-zero flags become 1, which keeps the members within 0 and 1 as the getters promise.
    m_speed = m_units.m_imperial != 0 ? 1 : 0;
    m_temperature = m_units.m_fahrenheit != 0 ? 1 : 0;
    m_pressure = m_units.m_psi != 0 ? 1 : 0;
    return true;
}

bool CDlg_SW_Veicolo_e_Unimis::WriteSettings() {
    m_units.SetImperial(m_speed);
    m_units.SetFahrenheit(m_temperature);
    m_units.SetPsi(m_pressure);
    return true;
}
