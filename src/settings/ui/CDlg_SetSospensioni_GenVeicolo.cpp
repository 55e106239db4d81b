#include "settings/ui/CDlg_SetSospensioni_GenVeicolo.h"

#include "platform/ui/CDialog.h"
#include "profile/ISalvaDatiSospensioni.h"
#include "settings/ui/CDlg_SetSospensioni_GenHistogram.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

namespace {

const std::vector<settings::SRadio>& DisplacementRadios() {
    static const std::vector<settings::SRadio> radios = {
        {1034, "Forward"}, {1733, "Backward"}, {1734, "Rightward"}, {1735, "Leftward"}};
    return radios;
}

std::vector<int> DisplacementIds() {
    std::vector<int> ids;
    for (const settings::SRadio& radio : DisplacementRadios()) {
        ids.push_back(radio.id);
    }
    return ids;
}

VehicleDisplacement DisplacementOf(int stored) {
    return stored >= 0 && stored <= 3 ? static_cast<VehicleDisplacement>(stored)
                                      : VehicleDisplacement::Forward;
}

using VehicleS = ISalvaDatiSospensioni;
using VehicleValues = SSuspensionVehicleValues;

// The page's boxes as rows of the page walker, each beside its member of the values record; the
// radio groups and the settings mode (kept by the owner) stay the page's own rules.
constexpr settings::SPageField<VehicleS> kVehicleFields[] = {
    settings::FlagField<&VehicleS::GetShowCommonLayoutDisplay,
                        &VehicleS::SetShowCommonLayoutDisplay>(settings::kCommonLayoutCheck),
    settings::FlagField<&VehicleS::GetShowAllGraphsOneXLine, &VehicleS::SetShowAllGraphsOneXLine>(
        settings::kSeparatedLinesCheck),
};
constexpr bool VehicleValues::*kVehicleMembers[] = {&VehicleValues::commonLayout,
                                                    &VehicleValues::separatedLines};
static_assert(std::size(kVehicleFields) == std::size(kVehicleMembers));

using VehicleFields = std::array<settings::SPageValue, std::size(kVehicleFields)>;

VehicleFields FieldsOf(const VehicleValues& values) {
    VehicleFields fields{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i].whole = values.*kVehicleMembers[i] ? 1 : 0;
    }
    return fields;
}

void TakeFieldsInto(const VehicleFields& fields, VehicleValues& values) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        values.*kVehicleMembers[i] = fields[i].whole != 0;
    }
}

} // namespace

CDlg_SetSospensioni_GenVeicolo::CDlg_SetSospensioni_GenVeicolo(
    ISalvaDatiSospensioni& settings, CDlg_SetSospensioni_GenHistogram* histogram, std::string title,
    ISettingsPageOwner& owner)
    : CDialogBasePreferences(kDialogId, std::move(title)), m_settings(settings),
      m_histogram(histogram), m_owner(owner) {
    SetLanguageTable(kLanguageTable);
    CDlg_SetSospensioni_GenVeicolo::LoadValues();
    m_modeAtConstruction = m_values.settingsMode;
}

CDlg_SetSospensioni_GenVeicolo::~CDlg_SetSospensioni_GenVeicolo() = default;

bool CDlg_SetSospensioni_GenVeicolo::IsBike() const {
    return settings::IsBike(&m_owner);
}

void CDlg_SetSospensioni_GenVeicolo::BuildControls(QWidget* window) {
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(settings::OverimposingGroup(*window));
    layout->addWidget(settings::RadioGroup(*window, kDisplacementGroup, "Vehicle displacement",
                                           DisplacementRadios()));
    layout->addWidget(settings::SettingsModeGroup(*window));
    layout->addWidget(CDialog::WithId(new QPushButton(QStringLiteral("Reset Default"), window),
                                      kResetDefaultButton));
    layout->addStretch();
    for (const settings::SRadio& radio : settings::OverimposingRadios()) {
        QObject::connect(Item<QRadioButton>(radio.id), &QRadioButton::clicked, window,
                         [this] { OnOverimposing(); });
    }
    QObject::connect(Item<QCheckBox>(settings::kCommonLayoutCheck), &QCheckBox::clicked, window,
                     [this] { OnCommonLayout(); });
}

bool CDlg_SetSospensioni_GenVeicolo::OnInitDialog() {
    (void)CDialogBasePreferences::OnInitDialog();
    QWidget* window = GetPageWindow();
    if (IsBike()) {
        settings::ArrangeOverimposingForBike(*window);
    }
    OnOverimposing();
    if (settings::SuspensionModeOf(&m_owner) == ViewMode::Basic) {
        std::vector<int> hidden = DisplacementIds();
        hidden.push_back(kDisplacementGroup);
        hidden.push_back(kResetDefaultButton);
        settings::ShowControls(*window, hidden, false);
    }
    settings::ShowControls(*window, {settings::kCommonLayoutCheck}, false);
    return true;
}

bool CDlg_SetSospensioni_GenVeicolo::ReadSettings() {
    const bool bike = IsBike();
    m_values.displacement = DisplacementOf(m_settings.GetDisplacement());
    m_values.overimposing = settings::OverimposingOf(m_settings.GetSovrapposizione(), bike);
    VehicleFields fields{};
    LoadFields(kVehicleFields, fields, &m_settings);
    TakeFieldsInto(fields, m_values);
    m_values.settingsMode = settings::ProfileSettingsMode(&m_owner);
    return true;
}

bool CDlg_SetSospensioni_GenVeicolo::WriteSettings() {
    m_settings.SetDisplacement(static_cast<int>(m_values.displacement));
    m_settings.SetSovrapposizione(static_cast<int>(m_values.overimposing));
    StoreFields(kVehicleFields, FieldsOf(m_values), &m_settings);
    return true;
}

void CDlg_SetSospensioni_GenVeicolo::LoadValues() {
    (void)ReadSettings();
    ShowControlValues(m_values);
}

void CDlg_SetSospensioni_GenVeicolo::StoreValues() {
    if (HasWindow()) {
        m_values = ControlValues();
    }
    settings::StoreSettingsMode(&m_owner, m_values.settingsMode, m_modeAtConstruction);
    (void)WriteSettings();
}

void CDlg_SetSospensioni_GenVeicolo::ResetDefaults() {
    ShowControlValues(SSuspensionVehicleValues{});
    OnOverimposing();
}

void CDlg_SetSospensioni_GenVeicolo::ShowControlValues(const SSuspensionVehicleValues& values) {
    QWidget* window = GetPageWindow();
    if (window == nullptr) {
        return;
    }
    settings::CheckRadio(*window, settings::OverimposingRadios(),
                         static_cast<int>(values.overimposing));
    settings::CheckRadio(*window, DisplacementRadios(), static_cast<int>(values.displacement));
    settings::CheckRadio(*window, settings::SettingsModeRadios(),
                         static_cast<int>(values.settingsMode));
    ShowFields(kVehicleFields, FieldsOf(values));
}

SSuspensionVehicleValues CDlg_SetSospensioni_GenVeicolo::ControlValues() const {
    SSuspensionVehicleValues values = m_values;
    const QWidget* window = GetPageWindow();
    if (window == nullptr) {
        return values;
    }
    values.overimposing = static_cast<SuspensionOverimposing>(settings::CheckedRadio(
        *window, settings::OverimposingRadios(), static_cast<int>(values.overimposing)));
    values.displacement = static_cast<VehicleDisplacement>(settings::CheckedRadio(
        *window, DisplacementRadios(), static_cast<int>(values.displacement)));
    values.settingsMode = static_cast<ViewMode>(settings::CheckedRadio(
        *window, settings::SettingsModeRadios(), static_cast<int>(values.settingsMode)));
    VehicleFields fields = FieldsOf(values);
    TakeFields(kVehicleFields, fields);
    TakeFieldsInto(fields, values);
    return values;
}

void CDlg_SetSospensioni_GenVeicolo::OnOverimposing() {
    QWidget* window = GetPageWindow();
    if (window == nullptr) {
        return;
    }
    const bool together = settings::CheckedRadio(*window, settings::OverimposingRadios(), 0) ==
                          static_cast<int>(SuspensionOverimposing::AllOverimposed);
    settings::EnableControls(*window, DisplacementIds(), !together);
    settings::ShowSeparatedLines(*window, IsBike());
}

void CDlg_SetSospensioni_GenVeicolo::OnCommonLayout() {
    if (m_histogram != nullptr) {
        (void)m_histogram->ShowColourOptions();
    }
}
