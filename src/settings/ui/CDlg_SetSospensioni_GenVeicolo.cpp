/*
 * Runs a settings page for the vehicle displacement, the overimposing of the graphs, two layout
 * flags and the settings mode. The first four values are kept in the settings object, read and
 * written with the owner's current vehicle, while the mode goes through the owner by way of
 * CSettingsModeAccess. The constructor loads at once, so m_values is filled before there is a
 * window. Storing first takes the controls into m_values if a window exists. The overimposing
 * choice also decides whether the displacement can be edited.
 */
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

// In the order of VehicleDisplacement.
constexpr int kDisplacementRadioIds[] = {1034, 1733, 1734, 1735};

// Built on the first call and kept until the program ends, so the returned reference stays valid.
// Taking the ids from kDisplacementRadioIds keeps the captions in step with the stored numbers.
const std::vector<settings::SRadio>& DisplacementRadios() {
    static const std::vector<settings::SRadio> radios = {{kDisplacementRadioIds[0], "Forward"},
                                                         {kDisplacementRadioIds[1], "Backward"},
                                                         {kDisplacementRadioIds[2], "Rightward"},
                                                         {kDisplacementRadioIds[3], "Leftward"}};
    return radios;
}

// Returns a new vector each time, which lets OnInitDialog add further ids to its copy.
std::vector<int> DisplacementIds() {
    return {std::begin(kDisplacementRadioIds), std::end(kDisplacementRadioIds)};
}

using VehicleS = ISalvaDatiSospensioni;
using VehicleValues = SSuspensionVehicleValues;

// The page's values as rows of the page walker, in the order they are stored; the settings mode
// is the one row of settings::kSettingsModeFields, kept through the owner.
enum VehicleRow : std::size_t { kDisplacementRow, kOverimposingRow, kCommonLayoutRow, kLinesRow };
// VehicleRow indexes this table, so both must keep the same order. The overimposing row has its
// own choices for a bike, which is why loading and storing pass the current vehicle along.
constexpr settings::SPageField<VehicleS> kVehicleFields[] = {
    settings::RadioField<&VehicleS::GetDisplacement, &VehicleS::SetDisplacement>(
        kDisplacementRadioIds, static_cast<int>(VehicleDisplacement::Forward)),
    settings::ForBike(
        settings::RadioField<&VehicleS::GetSovrapposizione, &VehicleS::SetSovrapposizione>(
            settings::kOverimposingRadioIds,
            static_cast<int>(SuspensionOverimposing::AllOverimposed)),
        settings::kBikeOverimposingChoices),
    settings::FlagField<&VehicleS::GetShowCommonLayoutDisplay,
                        &VehicleS::SetShowCommonLayoutDisplay>(settings::kCommonLayoutCheck),
    settings::FlagField<&VehicleS::GetShowAllGraphsOneXLine, &VehicleS::SetShowAllGraphsOneXLine>(
        settings::kSeparatedLinesCheck),
};

using VehicleFields = std::array<settings::SPageValue, std::size(kVehicleFields)>;
using VehicleModeFields =
    std::array<settings::SPageValue, std::size(settings::kSettingsModeFields)>;

// Enums become their numbers and flags 1 or 0. The settings mode is left out, because it belongs
// to another table with its own conversion.
VehicleFields VehicleFieldsOf(const VehicleValues& values) {
    VehicleFields fields{};
    fields[kDisplacementRow].whole = static_cast<int>(values.displacement);
    fields[kOverimposingRow].whole = static_cast<int>(values.overimposing);
    fields[kCommonLayoutRow].whole = values.commonLayout ? 1 : 0;
    fields[kLinesRow].whole = values.separatedLines ? 1 : 0;
    return fields;
}

// Leaves settingsMode as it was; ReadSettings and ControlValues fill it separately.
void TakeVehicleFields(const VehicleFields& fields, VehicleValues& values) {
    values.displacement = static_cast<VehicleDisplacement>(fields[kDisplacementRow].whole);
    values.overimposing = static_cast<SuspensionOverimposing>(fields[kOverimposingRow].whole);
    values.commonLayout = fields[kCommonLayoutRow].whole != 0;
    values.separatedLines = fields[kLinesRow].whole != 0;
}

VehicleModeFields VehicleModeFieldsOf(ViewMode mode) {
    VehicleModeFields fields{};
    // The mode table has one row, so index 0 is the mode.
    fields[0].whole = static_cast<int>(mode);
    return fields;
}

} // namespace

CDlg_SetSospensioni_GenVeicolo::CDlg_SetSospensioni_GenVeicolo(
    ISalvaDatiSospensioni& settings, CDlg_SetSospensioni_GenHistogram* histogram, std::string title,
    ISettingsPageOwner& owner)
    : CDialogBasePreferences(kDialogId, std::move(title)), m_settings(settings),
      m_histogram(histogram), m_owner(owner) {
    SetLanguageTable(kLanguageTable);
    // Loading here asks the owner for its vehicle and mode, so the owner must be able to answer
    // while this page is being constructed. Virtual calls don't reach a derived class from a
    // constructor, and the qualified name makes that plain.
    CDlg_SetSospensioni_GenVeicolo::LoadValues();
    // Can only be taken after the load, which is what fills settingsMode. Later loads and stores
    // hand it to CSettingsModeAccess.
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
    // Qt emits clicked only from the button that was pressed, so every radio button needs its own
    // connection. The handler then looks up the checked one itself.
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
    // No click has happened yet, so the displacement buttons get their enabled state here, from
    // the choice just loaded.
    OnOverimposing();
    if (settings::SuspensionModeOf(&m_owner) == ViewMode::Basic) {
        // Basic mode hides six controls: the four displacement buttons, their group box and the
        // reset button.
        std::vector<int> hidden = DisplacementIds();
        hidden.push_back(kDisplacementGroup);
        hidden.push_back(kResetDefaultButton);
        settings::ShowControls(*window, hidden, false);
    }
    // Hidden in every mode, but the box must still exist: kVehicleFields has a row for it and
    // BuildControls connects it.
    settings::ShowControls(*window, {settings::kCommonLayoutCheck}, false);
    return true;
}

bool CDlg_SetSospensioni_GenVeicolo::ReadSettings() {
    VehicleFields fields{};
    LoadFields(kVehicleFields, fields, &m_settings, settings::CurrentVehicle(m_owner));
    TakeVehicleFields(fields, m_values);
    // The mode is not a value of the settings object; this adapter lets the page walker read it
    // from the owner like any other row.
    settings::CSettingsModeAccess mode(&m_owner, m_modeAtConstruction);
    VehicleModeFields modeFields{};
    LoadFields(settings::kSettingsModeFields, modeFields, &mode);
    m_values.settingsMode = static_cast<ViewMode>(modeFields[0].whole);
    return true;
}

// Writes the four values of kVehicleFields but not the mode, which StoreValues passes on itself. A
// direct call therefore leaves the mode alone.
bool CDlg_SetSospensioni_GenVeicolo::WriteSettings() {
    StoreFields(kVehicleFields, VehicleFieldsOf(m_values), &m_settings,
                settings::CurrentVehicle(m_owner));
    return true;
}

void CDlg_SetSospensioni_GenVeicolo::LoadValues() {
    (void)ReadSettings();
    // Shows the record just read, replacing any changes in the controls that were not stored.
    ShowControlValues(m_values);
}

void CDlg_SetSospensioni_GenVeicolo::StoreValues() {
    // Without a window the values from the last load are stored again.
    if (HasWindow()) {
        m_values = ControlValues();
    }
    settings::CSettingsModeAccess mode(&m_owner, m_modeAtConstruction);
    // Reads the mode from m_values, so it has to follow the step that takes the controls.
    StoreFields(settings::kSettingsModeFields, VehicleModeFieldsOf(m_values.settingsMode), &mode);
    (void)WriteSettings();
}

void CDlg_SetSospensioni_GenVeicolo::ResetDefaults() {
    // Only the controls get the defaults; m_values changes at the next StoreValues.
    ShowControlValues(SSuspensionVehicleValues{});
    // Setting a radio button from code emits no clicked signal, so the displacement buttons are
    // brought in line by hand.
    OnOverimposing();
}

void CDlg_SetSospensioni_GenVeicolo::ShowControlValues(const SSuspensionVehicleValues& values) {
    ShowFields(kVehicleFields, VehicleFieldsOf(values));
    ShowFields(settings::kSettingsModeFields, VehicleModeFieldsOf(values.settingsMode));
}

SSuspensionVehicleValues CDlg_SetSospensioni_GenVeicolo::ControlValues() const {
    // Working on a copy keeps the method const and leaves it to StoreValues to accept the result.
    SSuspensionVehicleValues values = m_values;
    if (!HasWindow()) {
        return values;
    }
    VehicleFields fields = VehicleFieldsOf(values);
    TakeFields(kVehicleFields, fields);
    TakeVehicleFields(fields, values);
    VehicleModeFields modeFields = VehicleModeFieldsOf(values.settingsMode);
    TakeFields(settings::kSettingsModeFields, modeFields);
    values.settingsMode = static_cast<ViewMode>(modeFields[0].whole);
    return values;
}

// Runs on a click, at the start and after a reset. It reads the buttons and not m_values, so it
// follows a choice that isn't stored yet.
void CDlg_SetSospensioni_GenVeicolo::OnOverimposing() {
    QWidget* window = GetPageWindow();
    if (window == nullptr) {
        return;
    }
    const bool together = settings::CheckedRadio(*window, settings::OverimposingRadios(), 0) ==
                          static_cast<int>(SuspensionOverimposing::AllOverimposed);
    // The displacement can be chosen only while the graphs are not all overimposed. With
    // AllOverimposed checked, together is true and the four buttons are disabled.
    settings::EnableControls(*window, DisplacementIds(), !together);
    settings::ShowSeparatedLines(*window, IsBike());
}

void CDlg_SetSospensioni_GenVeicolo::OnCommonLayout() {
    // The page can be built without a histogram page, and then there are no colour options to
    // update.
    if (m_histogram != nullptr) {
        (void)m_histogram->ShowColourOptions();
    }
}
