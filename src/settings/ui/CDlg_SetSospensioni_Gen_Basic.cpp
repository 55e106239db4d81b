/*
 * Builds the basic-mode page that chooses how the suspension graphs share windows and what they
 * show. Values travel between the settings object, m_values and the controls as arrays of
 * SPageValue, whose rows line up with kBasicFields; two small converters translate them to and
 * from the struct. The settings mode takes its own path through the owner, in a one-row array.
 * After a load or a store the basic display is pushed to the hidden method page, so that page
 * follows what was stored.
 */
#include "settings/ui/CDlg_SetSospensioni_Gen_Basic.h"

#include "profile/ISalvaDatiSospensioni.h"
#include "settings/ui/CDlg_SetSospensioni_GenMethod.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

namespace {

using BasicPage = CDlg_SetSospensioni_Gen_Basic;

// In the order of SuspensionBasicMethod.
constexpr int kTypeDisplayRadioIds[] = {BasicPage::kSpeedRadio, BasicPage::kHistogramRadio};

// The list is built on the first call and lives to the end of the program, so the returned
// reference stays valid. The ids come from kTypeDisplayRadioIds, which keeps position and enum
// value equal: kSpeedRadio at 0 is Graphic, kHistogramRadio at 1 is Histogram.
const std::vector<settings::SRadio>& TypeDisplayRadios() {
    static const std::vector<settings::SRadio> radios = {
        {kTypeDisplayRadioIds[0], "Suspension Speed"},
        {kTypeDisplayRadioIds[1], "Suspension Speed Histogram"}};
    return radios;
}

using BasicS = ISalvaDatiSospensioni;
using BasicValues = SSuspensionBasicValues;

// The page's values as rows of the page walker, in the order they are stored (a basic display
// other than the speed graph is the histogram); the settings mode is the one row of
// settings::kSettingsModeFields, kept through the owner.
enum BasicRow : std::size_t {
    // These rows index both kBasicFields and the value arrays, so a row added or moved here needs
    // the same change in the table below.
    kBasicMethodRow,
    kBasicOverimposingRow,
    kBasicCommonLayoutRow,
    kBasicLinesRow,
    kBasicPercentageRow
};
constexpr settings::SPageField<BasicS> kBasicFields[] = {
    settings::RadioField<&BasicS::GetMetodoAnalisiBasic, &BasicS::SetMetodoAnalisiBasic>(
        kTypeDisplayRadioIds, static_cast<int>(SuspensionBasicMethod::Histogram)),
    settings::ForBike(
        settings::RadioField<&BasicS::GetSovrapposizioneBasic, &BasicS::SetSovrapposizioneBasic>(
            settings::kOverimposingRadioIds,
            static_cast<int>(SuspensionOverimposing::AllOverimposed)),
        settings::kBikeOverimposingChoices),
    settings::FlagField<&BasicS::GetShowCommonLayoutDisplayBasic,
                        &BasicS::SetShowCommonLayoutDisplayBasic>(settings::kCommonLayoutCheck),
    settings::FlagField<&BasicS::GetShowAllGraphsOneXLinebasic,
                        &BasicS::SetShowAllGraphsOneXLinebasic>(settings::kSeparatedLinesCheck),
    settings::FlagField<&BasicS::GetCheck_Show_Histo_Group_Percentage,
                        &BasicS::SetCheck_Show_Histo_Group_Percentage>(
        BasicPage::kGroupPercentageCheck),
};

using BasicFields = std::array<settings::SPageValue, std::size(kBasicFields)>;
using BasicModeFields = std::array<settings::SPageValue, std::size(settings::kSettingsModeFields)>;

// Enums and flags alike go into the whole member, a flag as 1 or 0.
BasicFields BasicFieldsOf(const BasicValues& values) {
    BasicFields fields{};
    fields[kBasicMethodRow].whole = static_cast<int>(values.basicMethod);
    fields[kBasicOverimposingRow].whole = static_cast<int>(values.overimposing);
    fields[kBasicCommonLayoutRow].whole = values.commonLayout ? 1 : 0;
    fields[kBasicLinesRow].whole = values.separatedLines ? 1 : 0;
    fields[kBasicPercentageRow].whole = values.groupPercentage ? 1 : 0;
    return fields;
}

// Reverse of BasicFieldsOf. The settings mode is left alone, since it travels in BasicModeFields.
void TakeBasicFields(const BasicFields& fields, BasicValues& values) {
    values.basicMethod = static_cast<SuspensionBasicMethod>(fields[kBasicMethodRow].whole);
    values.overimposing = static_cast<SuspensionOverimposing>(fields[kBasicOverimposingRow].whole);
    values.commonLayout = fields[kBasicCommonLayoutRow].whole != 0;
    values.separatedLines = fields[kBasicLinesRow].whole != 0;
    values.groupPercentage = fields[kBasicPercentageRow].whole != 0;
}

BasicModeFields BasicModeFieldsOf(ViewMode mode) {
    BasicModeFields fields{};
    fields[0].whole = static_cast<int>(mode);
    return fields;
}

} // namespace

CDlg_SetSospensioni_Gen_Basic::CDlg_SetSospensioni_Gen_Basic(
    ISalvaDatiSospensioni& settings, CDlg_SetSospensioni_GenHistogram& histogram,
    CDlg_SetSospensioni_GenMethod& method, std::string title, ISettingsPageOwner& owner)
    : CDialogBasePreferences(kDialogId, std::move(title)), m_settings(settings),
      m_histogram(histogram), m_method(method), m_owner(owner) {
    SetLanguageTable(kLanguageTable);
    // Loading also sets the method on the linked method page, so that page must already be
    // constructed. The qualified name spells out that no override of a derived class runs from a
    // constructor.
    CDlg_SetSospensioni_Gen_Basic::LoadValues();
    // Has to follow the load: until here the member holds its initial Basic, and that is what
    // ReadSettings hands to the mode access.
    m_modeAtConstruction = m_values.settingsMode;
}

CDlg_SetSospensioni_Gen_Basic::~CDlg_SetSospensioni_Gen_Basic() = default;

bool CDlg_SetSospensioni_Gen_Basic::IsBike() const {
    return settings::IsBike(&m_owner);
}

void CDlg_SetSospensioni_Gen_Basic::BuildControls(QWidget* window) {
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(settings::OverimposingGroup(*window));
    layout->addWidget(
        settings::RadioGroup(*window, kTypeDisplayGroup, "Type Display", TypeDisplayRadios()));
    auto* percentage = new QCheckBox(QStringLiteral("Show Group Percentage"), window);
    percentage->setObjectName(QString::number(kGroupPercentageCheck));
    layout->addWidget(percentage);
    layout->addWidget(settings::SettingsModeGroup(*window));
    layout->addStretch();
    // Connected last because Item looks up radios that the group above creates. The window is the
    // context object, so Qt drops these connections together with it.
    for (const settings::SRadio& radio : settings::OverimposingRadios()) {
        QObject::connect(Item<QRadioButton>(radio.id), &QRadioButton::clicked, window,
                         [this] { OnOverimposing(); });
    }
}

bool CDlg_SetSospensioni_Gen_Basic::OnInitDialog() {
    (void)CDialogBasePreferences::OnInitDialog();
    QWidget* window = GetPageWindow();
    if (IsBike()) {
        settings::ArrangeOverimposingForBike(*window);
    }
    OnOverimposing();
    // m_typeDisplay is read when the window is set up, so a later SetTypeDisplay does not show or
    // hide controls that already exist.
    if (!m_typeDisplay) {
        settings::ShowControls(*window, {kTypeDisplayGroup, kSpeedRadio, kHistogramRadio}, false);
    }
    // This page hides the common layout box in both vehicle cases, yet its value is still loaded
    // and stored with the other rows.
    settings::ShowControls(*window, {settings::kCommonLayoutCheck}, false);
    return true;
}

SuspensionMethod CDlg_SetSospensioni_Gen_Basic::MethodOfBasicMode() const {
    return m_values.basicMethod == SuspensionBasicMethod::Histogram
               ? SuspensionMethod::SpeedHistogram
               : SuspensionMethod::Speed;
}

void CDlg_SetSospensioni_Gen_Basic::StoreAnalysisMode() {
    m_method.SetMethod(MethodOfBasicMode());
}

bool CDlg_SetSospensioni_Gen_Basic::ReadSettings() {
    BasicFields fields{};
    LoadFields(kBasicFields, fields, &m_settings, settings::CurrentVehicle(m_owner));
    TakeBasicFields(fields, m_values);
    settings::CSettingsModeAccess mode(&m_owner, m_modeAtConstruction);
    BasicModeFields modeFields{};
    LoadFields(settings::kSettingsModeFields, modeFields, &mode);
    m_values.settingsMode = static_cast<ViewMode>(modeFields[0].whole);
    return true;
}

// Writes m_values, not the controls, and leaves out the settings mode, which StoreValues passes to
// the owner.
bool CDlg_SetSospensioni_Gen_Basic::WriteSettings() {
    StoreFields(kBasicFields, BasicFieldsOf(m_values), &m_settings,
                settings::CurrentVehicle(m_owner));
    return true;
}

void CDlg_SetSospensioni_Gen_Basic::LoadValues() {
    (void)ReadSettings();
    ShowControlValues(m_values);
    StoreAnalysisMode();
}

// Without a window there is nothing to read back, so the values already held are written again.
// StoreAnalysisMode comes after the controls are taken, otherwise the method page would get the
// previous display.
void CDlg_SetSospensioni_Gen_Basic::StoreValues() {
    if (HasWindow()) {
        m_values = ControlValues();
    }
    settings::CSettingsModeAccess mode(&m_owner, m_modeAtConstruction);
    StoreFields(settings::kSettingsModeFields, BasicModeFieldsOf(m_values.settingsMode), &mode);
    (void)WriteSettings();
    StoreAnalysisMode();
}

// Changes the controls alone; m_values keeps the stored values until StoreValues takes them.
// OnOverimposing is called by hand because Qt's clicked signal does not fire when code changes a
// radio.
void CDlg_SetSospensioni_Gen_Basic::ResetDefaults() {
    ShowControlValues(SSuspensionBasicValues{});
    OnOverimposing();
}

void CDlg_SetSospensioni_Gen_Basic::ShowControlValues(const SSuspensionBasicValues& values) {
    ShowFields(kBasicFields, BasicFieldsOf(values));
    ShowFields(settings::kSettingsModeFields, BasicModeFieldsOf(values.settingsMode));
}

// Starts from the stored values, so a row that TakeFields leaves untouched keeps what it had.
SSuspensionBasicValues CDlg_SetSospensioni_Gen_Basic::ControlValues() const {
    SSuspensionBasicValues values = m_values;
    if (!HasWindow()) {
        return values;
    }
    BasicFields fields = BasicFieldsOf(values);
    TakeFields(kBasicFields, fields);
    TakeBasicFields(fields, values);
    BasicModeFields modeFields = BasicModeFieldsOf(values.settingsMode);
    TakeFields(settings::kSettingsModeFields, modeFields);
    values.settingsMode = static_cast<ViewMode>(modeFields[0].whole);
    return values;
}

// Does nothing until the page has a window.
void CDlg_SetSospensioni_Gen_Basic::OnOverimposing() {
    if (QWidget* window = GetPageWindow()) {
        settings::ShowSeparatedLines(*window, IsBike());
    }
}
