/*
 * Edits the channels and vehicle data the engine analysis works with, kept per vehicle and, where
 * there is one, in a status file of the test. All values sit in m_values in kept units (kg, m² and
 * metres); conversion to the user's units happens when a text is shown or a "..." entry runs.
 * Loading prefers the status file and falls back to the settings, while storing takes the controls
 * first and then writes both. The vehicle type and variant pick the reset values and the
 * suggestions, and with the speed box they decide whether the transmission is offered.
 */
#include "settings/ui/CDlg_SetMotore_TLX.h"

#include "dialogs/ui/CDlg_InsertFloat.h"

#include "base/IMarkup.h"
#include "base/TypedNumber.h"
#include "channels/CUnitPreferences.h"
#include "platform/NumberText.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/WidgetHandle.h"
#include "profile/ISalvaDatiMotore.h"
#include "settings/ui/PageMeasures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace {

using EngineNumber = CDlg_SetMotore_TLX::Number;
using EngineFlag = CDlg_SetMotore_TLX::Flag;
using EngineChannel = CDlg_SetMotore_TLX::Channel;
using Suggestions = CDlg_InsertFloat::SSuggestions;
using EngineTlxPage = CDlg_SetMotore_TLX;

using EngineTlxS = ISalvaDatiMotore;

// The page's values in the order of the file's elements, each kept per vehicle in the settings:
// the channels, the flags (cleared by a reset), then the numbers with the values a new page
// starts with. A reset gives the correction, throttle and rate numbers their defaults again; the
// vehicle's own come from the vehicle tables.
constexpr settings::SPageField<EngineTlxS> kEngineTlxFields[] = {
    settings::ChoiceField<&EngineTlxS::GetRPM_channel, &EngineTlxS::SetRPM_channel>(
        EngineTlxPage::kRpmCombo, "RPM_channel", "RpmChannelIdx"),
    settings::ChoiceField<&EngineTlxS::GetSPD_channel, &EngineTlxS::SetSPD_channel>(
        EngineTlxPage::kSpeedCombo, "SPD_channel", "SpdChannelIdx"),
    settings::ChoiceField<&EngineTlxS::GetACC_channel, &EngineTlxS::SetACC_channel>(
        EngineTlxPage::kAccelerationCombo, "ACC_channel", "AccChannelIdx"),
    settings::ChoiceField<&EngineTlxS::GetTHR_channel, &EngineTlxS::SetTHR_channel>(
        EngineTlxPage::kThrottleCombo, "THR_channel", "ThrChannelIdx"),
    settings::ResetToDefault(settings::FlagField<&EngineTlxS::GetUse_SPD, &EngineTlxS::SetUse_SPD>(
                                 EngineTlxPage::kSpeedCheck, "Use_SPD"),
                             0.0F),
    settings::ResetToDefault(settings::FlagField<&EngineTlxS::GetUse_ACC, &EngineTlxS::SetUse_ACC>(
                                 EngineTlxPage::kAccelerationCheck, "Use_ACC"),
                             0.0F),
    settings::ResetToDefault(settings::FlagField<&EngineTlxS::GetUse_THR, &EngineTlxS::SetUse_THR>(
                                 EngineTlxPage::kThrottleCheck, "Use_THR"),
                             0.0F),
    settings::ResetToDefault(
        settings::NumberField<&EngineTlxS::GetThrottleThreshold, &EngineTlxS::SetThrottleThreshold>(
            EngineTlxPage::kThresholdEdit, "ThrottleThreshold"),
        90.0F),
    settings::ResetToDefault(
        settings::NumberField<&EngineTlxS::GetMin_RPMrate, &EngineTlxS::SetMin_RPMrate>(
            EngineTlxPage::kMinRateEdit, "Min_RPMrate"),
        -1000.0F),
    settings::ResetToDefault(
        settings::NumberField<&EngineTlxS::GetMax_RPMrate, &EngineTlxS::SetMax_RPMrate>(
            EngineTlxPage::kMaxRateEdit, "Max_RPMrate"),
        1000.0F),
    settings::WithDefault(
        settings::NumberField<&EngineTlxS::GetVehicleMass, &EngineTlxS::SetVehicleMass>(
            0, "VehicleMass"),
        150.0F),
    settings::WithDefault(
        settings::NumberField<&EngineTlxS::GetVehicleCx, &EngineTlxS::SetVehicleCx>(0, "VehicleCx"),
        0.62F),
    settings::WithDefault(
        settings::NumberField<&EngineTlxS::GetVehicleFrontS, &EngineTlxS::SetVehicleFrontS>(
            0, "VehicleFrontS"),
        0.82F),
    settings::WithDefault(
        settings::NumberField<&EngineTlxS::GetTyreF0, &EngineTlxS::SetTyreF0>(0, "TyreF0"), 0.01F),
    settings::WithDefault(
        settings::NumberField<&EngineTlxS::GetTyreF2, &EngineTlxS::SetTyreF2>(0, "TyreF2"),
        0.00005F),
    settings::WithDefault(
        settings::NumberField<&EngineTlxS::GetTrasmFr1, &EngineTlxS::SetTrasmFr1>(0, "TrasmFr1"),
        10.0F),
    settings::WithDefault(
        settings::NumberField<&EngineTlxS::GetTrasmFr2, &EngineTlxS::SetTrasmFr2>(0, "TrasmFr2"),
        90.0F),
    settings::WithDefault(
        settings::NumberField<&EngineTlxS::GetTrasmCirc, &EngineTlxS::SetTrasmCirc>(0, "TrasmCirc"),
        0.83F),
    settings::ResetToDefault(
        settings::NumberField<&EngineTlxS::GetCorrTemp, &EngineTlxS::SetCorrTemp>(0, "CorrTemp"),
        298.0F),
    settings::ResetToDefault(
        settings::NumberField<&EngineTlxS::GetCorrHumid, &EngineTlxS::SetCorrHumid>(0, "CorrHumid"),
        0.0F),
    settings::ResetToDefault(
        settings::NumberField<&EngineTlxS::GetCorrPress, &EngineTlxS::SetCorrPress>(0, "CorrPress"),
        990.0F),
    settings::ResetToDefault(
        settings::NumberField<&EngineTlxS::GetCorrAltit, &EngineTlxS::SetCorrAltit>(0, "CorrAltit"),
        0.0F),
};
// The rows of m_values are found by number, so the table must have exactly kRowCount entries.
// Their order is not checked here and has to match the channel, flag and number rows.
static_assert(std::size(kEngineTlxFields) == static_cast<std::size_t>(EngineTlxPage::kRowCount));

// The rows of the vehicle tables.
enum class VehicleRow : int { Kart = 0, FormulaCar, TouringCar, Bike, Boat, Other };

// Turns type and variant into an index for the vehicle tables below. The enum's order is therefore
// the order of their rows, and comparisons such as "up to Bike" depend on it.
VehicleRow RowOf(const settings::SVehicle& vehicle) {
    switch (vehicle.type) {
    case 0:
        return VehicleRow::Kart;
    case 1:
        // Type 1 is the one type split by variant: 0 is the formula car, 1 the touring car, and
        // any other variant has no row of its own.
        return vehicle.variant == 0   ? VehicleRow::FormulaCar
               : vehicle.variant == 1 ? VehicleRow::TouringCar
                                      : VehicleRow::Other;
    case 2:
        return VehicleRow::Bike;
    case 3:
        return VehicleRow::Boat;
    default:
        return VehicleRow::Other;
    }
}

// The reset values of the vehicles that have them.
struct SVehicleDefaults {
    // In the kept units: kg, m² and metres. The circumference differs here from the suggestions
    // further down, which are in mm.
    float mass, cx, frontSurface, f0, f2, pinion, crown, circumferenceM;
};
// Ends at the bike, so boats and other vehicles must not be used as an index here; ResetDefaults
// checks that first. The kart's row repeats the starting values of kEngineTlxFields, so the two
// should be changed together.
constexpr SVehicleDefaults kVehicleDefaults[] = {
    {150.0F, 0.62F, 0.82F, 0.01F, 0.00005F, 10.0F, 90.0F, 0.83F},   // kart
    {500.0F, 0.27F, 1.6F, 0.01F, 0.00000648F, 1.0F, 1.0F, 1.7F},    // formula car
    {1000.0F, 0.35F, 1.95F, 0.01F, 0.00000648F, 1.0F, 1.0F, 1.65F}, // touring car
    {210.0F, 0.45F, 0.9F, 0.01F, 0.000005F, 1.0F, 1.0F, 1.85F},     // bike
};

// The "..." suggestions in kg, m² and mm, by the rows kart to boat; other vehicles take the
// kart's, as the engine settings' defaults do.
struct SEntryRow {
    // Each group reads minimum, maximum, default: the kart's mass {80, 500, 150} suggests 150 kg
    // between 80 and 500.
    Suggestions mass, cx, frontSurface, pinion, crown, circumferenceMm;
};
// Has one row more than the reset values, for the boat, where minimum, maximum and default are the
// same number.
constexpr SEntryRow kEntryRows[] = {
    {{80, 500, 150},
     {0.5F, 1.5F, 0.62F},
     {0.5F, 2, 0.82F},
     {8, 20, 10},
     {50, 100, 90},
     {500, 1500, 830}},
    {{300, 1500, 500}, {0.2F, 2, 0.27F}, {1, 2.5F, 1.6F}, {1, 1, 1}, {1, 1, 1}, {500, 3000, 1700}},
    {{600, 3500, 1000},
     {0.25F, 1.5F, 0.35F},
     {1.4F, 3, 1.95F},
     {1, 1, 1},
     {1, 1, 1},
     {500, 3000, 1650}},
    {{100, 500, 210}, {0.4F, 1.5F, 0.9F}, {0.5F, 2, 0.9F}, {1, 1, 1}, {1, 1, 1}, {500, 3000, 1850}},
    {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1000, 1000, 1000}},
};

// Gives a row for any vehicle: type 1 with variant 2 has none of its own and takes row 0. The
// reference points into the constant table, so it stays valid after the call.
const SEntryRow& EntryRowOf(const settings::SVehicle& vehicle) {
    const VehicleRow row = RowOf(vehicle);
    return kEntryRows[row == VehicleRow::Other ? 0 : static_cast<int>(row)];
}

// Converts suggestions from the table's unit to the shown one. The factor is table units per shown
// unit and must not be zero: with 0.5 kg per unit, {80, 500, 150} becomes {160, 1000, 300}.
Suggestions Divided(const Suggestions& s, float factor) {
    return {s.minimum / factor, s.maximum / factor, s.def / factor};
}

// The units the page shows; metric without unit preferences.
struct SShownUnits {
    // Each factor is the size of one shown unit in kg, m² or mm, so a shown number times the
    // factor gives the metric one and dividing goes back.
    float kgPerMass = 1.0F;
    float m2PerArea = 1.0F;
    float mmPerCircumference = 1.0F;
    std::string mass = "kg";
    std::string area = "m^2";
    // Carries its own brackets, unlike mass and area, so code that builds a caption adds brackets
    // to those two alone.
    std::string circumference = "[mm]";
};

SShownUnits ShownUnits(const CUnitPreferences* units) {
    SShownUnits shown;
    // Without preferences the members keep their initial values, factors of 1 with metric names.
    if (units != nullptr) {
        shown.kgPerMass = units->m_kgPerMassUnit;
        shown.m2PerArea = units->m_m2PerAreaUnit;
        shown.mmPerCircumference = units->m_mmPerSmallLengthUnit;
        shown.mass = units->m_massUnit;
        shown.area = units->m_areaUnit;
        shown.circumference = units->m_smallLengthUnitBracketed;
    }
    return shown;
}

// Six significant digits hide the rounding noise of a float: 0.62F reads "0.62", 150 reads "150"
// and 0.00005F reads "5e-05".
QString ShortText(float value) {
    return QString::fromStdString(platform::FormatC("%.6g", static_cast<double>(value)));
}

// Rounds to whole teeth for display, so 10 and 90 read "10 : 90"; the kept numbers are not
// rounded.
QString RatioText(float pinion, float crown) {
    return QString::fromStdString(
        platform::FormatC("%.0f : %.0f", static_cast<double>(pinion), static_cast<double>(crown)));
}

} // namespace

// Sets the table's defaults and loads nothing, so the values are the kart's until LoadValues, a
// reset or an entry changes them.
CDlg_SetMotore_TLX::CDlg_SetMotore_TLX(IProfile& profile, IFinestra* window,
                                       ISalvaDatiMotore* settings, std::string title,
                                       ISettingsPageOwner& owner)
    : CDialogBasePreferencesTLX(profile, kDialogId, std::move(title), owner),
      m_layoutWindow(window), m_settings(settings) {
    DefaultFields(kEngineTlxFields, m_values);
}

CDlg_SetMotore_TLX::~CDlg_SetMotore_TLX() = default;

void CDlg_SetMotore_TLX::ResolveChannels() {
    // The rows below kFlagRow are the channel choices. The loop counts on the channels staying at
    // the front of kEngineTlxFields.
    for (int i = 0; i < kFlagRow; ++i) {
        ResolveChannel(-1, m_values[i].choice.measure, m_values[i].choice.channel);
    }
}

// --- Controls ----------------------------------------------------------------------------------

void CDlg_SetMotore_TLX::BuildControls(QWidget* window) {
    // The channel controls come first because BuildValueControls continues below the rows they
    // fill. Filling the combos and connecting the buttons look controls up by id, so both wait
    // until the controls exist.
    auto* grid = new QGridLayout;
    BuildChannelControls(window, *grid);
    BuildValueControls(window, *grid);
    LayOutWithResetButton(window, grid);

    FillChoiceCombos(kEngineTlxFields,
                     settings::ListPageMeasures(GetProfile(), m_layoutWindow, GetTest()));
    ConnectControls();
}

void CDlg_SetMotore_TLX::BuildChannelControls(QWidget* window, QGridLayout& grid) {
    const auto label = [window](const char* text, int id) {
        return CDialog::WithId(new QLabel(QString::fromUtf8(text), window), id);
    };
    const auto edit = [window](int id) { return CDialog::WithId(new QLineEdit(window), id); };
    const auto combo = [window](int id) { return CDialog::WithId(new QComboBox(window), id); };
    const auto check = [window](const char* text, int id) {
        return CDialog::WithId(new QCheckBox(QString::fromUtf8(text), window), id);
    };
    // The RPM channel has a plain label where the other three have a box, since no flag turns it
    // off.
    grid.addWidget(label("RPM channel", kRpmGroup), 0, 0);
    grid.addWidget(combo(kRpmCombo), 0, 1, 1, 2);
    grid.addWidget(label("min rpm/s", kMinRateLabel), 1, 0);
    grid.addWidget(edit(kMinRateEdit), 1, 1);
    grid.addWidget(label("max rpm/s", kMaxRateLabel), 2, 0);
    grid.addWidget(edit(kMaxRateEdit), 2, 1);
    grid.addWidget(check("Speed channel", kSpeedCheck), 3, 0);
    grid.addWidget(combo(kSpeedCombo), 3, 1, 1, 2);
    grid.addWidget(check("Throttle channel", kThrottleCheck), 4, 0);
    grid.addWidget(combo(kThrottleCombo), 4, 1, 1, 2);
    grid.addWidget(label("threshold", kThresholdLabel), 5, 0);
    grid.addWidget(edit(kThresholdEdit), 5, 1);
    grid.addWidget(check("Long. Acceleration ch.", kAccelerationCheck), 6, 0);
    grid.addWidget(combo(kAccelerationCombo), 6, 1, 1, 2);
}

// Adds one row per value with a label, a read-only text and a "..." button, and a caption row
// above the first value of each group.
void CDlg_SetMotore_TLX::BuildValueControls(QWidget* window, QGridLayout& grid) {
    struct SRow {
        // 0 for a row that continues the group above. In a row that opens a group, text is the
        // group's caption, and the label of the value comes from firstTexts.
        int group;
        const char* text;
        int label;
        int value;
        int button;
    };
    // The groups' captions stand on their first rows; values are shown, not typed.
    const SRow rows[] = {
        {kBodyGroup, "Vehicle body", kMassLabel, kMassValue, kMassButton},
        {0, "Cx", kCxLabel, kCxValue, kCxButton},
        {0, "Front surf.", kSurfaceLabel, kSurfaceValue, kSurfaceButton},
        {kTransmissionGroup, "Transmission", kRatioLabel, kRatioValue, kRatioButton},
        {0, "Wheel circ.", kCircumferenceLabel, kCircumferenceValue, kCircumferenceButton},
        {kCorrectionGroup, "Correction", 1890, 1893, 1850},
        {0, "Humidity", 1891, 1894, 1853},
        {0, "Pressure", 1892, 1895, 1877},
        {0, "Altitude", 1896, 1897, 1878},
        {kTyresGroup, "Tyres", 1870, 1875, 1848},
        {0, "f2", 1871, 1876, 1849},
    };
    // Taken one by one as groups open, so there must be one text for each row with a group, in the
    // same order. A fifth group without a text here would read past the end.
    const char* firstTexts[] = {"Mass", "Ratio", "Temperature", "f0"};
    int first = 0;
    // The channel controls fill rows 0 to 6, so this starts at 7: the body caption goes there, the
    // mass in row 8 and Cx in row 9.
    int row = grid.rowCount();
    for (const SRow& r : rows) {
        if (r.group != 0) {
            grid.addWidget(CDialog::WithId(new QLabel(QString::fromUtf8(r.text), window), r.group),
                           row++, 0, 1, 3);
        }
        const char* text = r.group != 0 ? firstTexts[first++] : r.text;
        grid.addWidget(CDialog::WithId(new QLabel(QString::fromUtf8(text), window), r.label), row,
                       0);
        auto* value = CDialog::WithId(new QLineEdit(window), r.value);
        // The text is rounded and in the shown unit, so it is output alone; the exact value stays
        // in m_values and changes through RunEntry, a load or a reset.
        value->setReadOnly(true);
        grid.addWidget(value, row, 1);
        grid.addWidget(CDialog::WithId(new QPushButton(QStringLiteral("..."), window), r.button),
                       row, 2);
        ++row;
    }
}

void CDlg_SetMotore_TLX::ConnectControls() {
    // QAbstractButton covers both the check boxes and the "..." buttons. The button is also the
    // context of the connection, which therefore ends with it.
    const auto onClick = [this](int id, auto handler) {
        if (auto* button = Item<QAbstractButton>(id)) {
            QObject::connect(button, &QAbstractButton::clicked, button, handler);
        }
    };
    // Each box applies its rule on a click alone. Code that ticks or clears a box has to call the
    // rule itself, as OnInitDialog does.
    onClick(kSpeedCheck, [this] { ApplySpeedRule(); });
    onClick(kThrottleCheck, [this] { ApplyThrottleRule(); });
    onClick(kAccelerationCheck, [this] { ApplyAccelerationRule(); });
    onClick(kMassButton, [this] { RunEntry(Entry::Mass); });
    onClick(kCxButton, [this] { RunEntry(Entry::Cx); });
    onClick(kSurfaceButton, [this] { RunEntry(Entry::FrontSurface); });
    onClick(kRatioButton, [this] { RunEntry(Entry::Ratio); });
    onClick(kCircumferenceButton, [this] { RunEntry(Entry::Circumference); });
}

bool CDlg_SetMotore_TLX::OnInitDialog() {
    (void)CDialogBasePreferencesTLX::OnInitDialog();
    if (QWidget* window = GetPageWindow()) {
        const std::string key = std::to_string(kTextDialogId);
        (void)__LANG_FillDlg(1, key.c_str(), kLanguageTable, kTextDialogId,
                             platform::HandleOf(window), 0, 0, 0);
    }
    // Has to follow the language fill, because a text set on a label afterwards would drop the
    // unit appended to it.
    AppendUnitsToLabels();
    // The rules bring the enabled state of the controls in line with the boxes. The speed rule
    // also shows or hides the transmission, so the stricter test for opening must come after it.
    ApplySpeedRule();
    ApplyAccelerationRule();
    ApplyThrottleRule();
    // At opening only the kart without gears offers the transmission.
    const settings::SVehicle vehicle = settings::CurrentVehicle(GetOwner());
    const auto* speed = Item<QCheckBox>(kSpeedCheck);
    // Narrower than ApplySpeedRule, which looks at the type alone. For type 0 with variant 1 and
    // the speed box clear, that rule shows the transmission and this line hides it; a later click
    // on the box goes by the type again.
    ShowTransmission(vehicle.type == 0 && vehicle.variant == 0 && !speed->isChecked());
    // Kept and stored, not offered.
    for (const int id : {kCorrectionGroup,
                         1890,
                         1891,
                         1892,
                         1896,
                         1893,
                         1894,
                         1895,
                         1897,
                         1850,
                         1853,
                         1877,
                         1878,
                         kTyresGroup,
                         1870,
                         1871,
                         1875,
                         1876,
                         1848,
                         1849,
                         kMinRateLabel,
                         kMinRateEdit,
                         kMaxRateLabel,
                         kMaxRateEdit}) {
        // Hidden rather than removed: ShowValueFields still writes the correction and tyre texts,
        // and the two rate edits belong to the table's fields.
        if (QWidget* control = GetDlgItem(id)) {
            control->hide();
        }
    }
    return true;
}

// Appends to whatever the labels say, so it may run once per window; a second run would give "[kg]
// [kg]".
void CDlg_SetMotore_TLX::AppendUnitsToLabels() {
    const SShownUnits units = ShownUnits(settings::CurrentUnits(GetOwner()));
    const auto append = [this](int id, const std::string& suffix) {
        if (auto* label = Item<QLabel>(id)) {
            label->setText(label->text() + QString::fromStdString(suffix));
        }
    };
    append(kMassLabel, " [" + units.mass + "]");
    append(kSurfaceLabel, " [" + units.area + "]");
    // No brackets are added here because the unit's text already has them.
    append(kCircumferenceLabel, " " + units.circumference);
}

// Changes visibility alone. The ratio and the circumference keep their values and are stored even
// while hidden.
void CDlg_SetMotore_TLX::ShowTransmission(bool shown) {
    for (const int id : {kTransmissionGroup, kRatioLabel, kCircumferenceLabel, kRatioValue,
                         kCircumferenceValue, kRatioButton, kCircumferenceButton}) {
        if (QWidget* control = GetDlgItem(id)) {
            control->setVisible(shown);
        }
    }
}

void CDlg_SetMotore_TLX::ApplySpeedRule() {
    const auto* check = Item<QCheckBox>(kSpeedCheck);
    // Without the box there is nothing to apply, for instance when the controls have not been
    // built.
    if (check == nullptr) {
        return;
    }
    Item<QComboBox>(kSpeedCombo)->setEnabled(check->isChecked());
    // The transmission is offered to type 0 as long as the speed channel is not used; ticking the
    // speed box hides it.
    ShowTransmission(settings::CurrentVehicle(GetOwner()).type == 0 && !check->isChecked());
}

void CDlg_SetMotore_TLX::ApplyThrottleRule() {
    const auto* check = Item<QCheckBox>(kThrottleCheck);
    if (check == nullptr) {
        return;
    }
    // The threshold and its label follow the throttle box along with the channel, and are greyed
    // out while it is clear.
    for (const int id : {kThrottleCombo, kThresholdLabel, kThresholdEdit}) {
        GetDlgItem(id)->setEnabled(check->isChecked());
    }
}

void CDlg_SetMotore_TLX::ApplyAccelerationRule() {
    if (const auto* check = Item<QCheckBox>(kAccelerationCheck)) {
        Item<QComboBox>(kAccelerationCombo)->setEnabled(check->isChecked());
    }
}

// --- Values ------------------------------------------------------------------------------------

void CDlg_SetMotore_TLX::TakeValuesFromSettings() {
    LoadFields(kEngineTlxFields, m_values, m_settings, settings::CurrentVehicle(GetOwner()));
}

void CDlg_SetMotore_TLX::LoadValues() {
    // The test's own file wins. The settings of the current vehicle are taken when there is no
    // status file or when reading it fails.
    if (!HasStatusFile() || !ReadStatusFile()) {
        TakeValuesFromSettings();
    }
    ShowValues();
}

void CDlg_SetMotore_TLX::ShowValues() {
    // Covers the fields that name a control in the table. The vehicle and correction numbers have
    // control 0 there and are written by ShowValueFields.
    ShowFields(kEngineTlxFields, m_values);
    ShowValueFields();
}

// Converts the kept numbers to the shown units and writes them as text. Without a window it does
// nothing, so callers may change values first and call it regardless.
void CDlg_SetMotore_TLX::ShowValueFields() {
    if (!HasWindow()) {
        return;
    }
    const SShownUnits units = ShownUnits(settings::CurrentUnits(GetOwner()));
    // Expects each field to exist, the hidden ones included, so a value control dropped from
    // BuildValueControls must be dropped here as well.
    const auto show = [this](int id, const QString& text) { Item<QLineEdit>(id)->setText(text); };
    show(kMassValue, ShortText(GetNumber(EngineNumber::VehicleMass) / units.kgPerMass));
    show(kCxValue, ShortText(GetNumber(EngineNumber::VehicleCx)));
    show(kSurfaceValue, ShortText(GetNumber(EngineNumber::VehicleFrontS) / units.m2PerArea));
    show(kRatioValue,
         RatioText(GetNumber(EngineNumber::TrasmFr1), GetNumber(EngineNumber::TrasmFr2)));
    // Metres to mm and then to the shown unit: 0.83 reads "830" in mm and "32.6772" with 25.4 mm
    // per unit.
    show(kCircumferenceValue,
         ShortText(GetNumber(EngineNumber::TrasmCirc) * 1000.0F / units.mmPerCircumference));
    show(1893, ShortText(GetNumber(EngineNumber::CorrTemp)));
    show(1894, ShortText(GetNumber(EngineNumber::CorrHumid)));
    show(1895, ShortText(GetNumber(EngineNumber::CorrPress)));
    show(1897, ShortText(GetNumber(EngineNumber::CorrAltit)));
    show(1875, ShortText(GetNumber(EngineNumber::TyreF0)));
    show(1876, ShortText(GetNumber(EngineNumber::TyreF2)));
}

// Takes the controls into m_values in any case. Without settings that is all, and it counts as
// success with no file written.
bool CDlg_SetMotore_TLX::StoreValues() {
    TakeFields(kEngineTlxFields, m_values);
    if (m_settings == nullptr) {
        return true;
    }
    StoreFields(kEngineTlxFields, m_values, m_settings, settings::CurrentVehicle(GetOwner()));
    // The settings are already updated at this point, so a false result speaks of the status file
    // alone.
    return WriteStatusFile();
}

void CDlg_SetMotore_TLX::ResetDefaults() {
    ResetFields(kEngineTlxFields, m_values);
    // The vehicle numbers come from the row of the current vehicle: type 1 with variant 1 gets
    // 1000 kg, Cx 0.35 and a circumference of 1.65 m.
    const VehicleRow row = RowOf(settings::CurrentVehicle(GetOwner()));
    // Keeps the index inside kVehicleDefaults. Boats and other vehicles get no vehicle numbers
    // from here.
    if (row <= VehicleRow::Bike) {
        const SVehicleDefaults& d = kVehicleDefaults[static_cast<int>(row)];
        SetNumber(EngineNumber::VehicleMass, d.mass);
        SetNumber(EngineNumber::VehicleCx, d.cx);
        SetNumber(EngineNumber::VehicleFrontS, d.frontSurface);
        SetNumber(EngineNumber::TyreF0, d.f0);
        SetNumber(EngineNumber::TyreF2, d.f2);
        SetNumber(EngineNumber::TrasmFr1, d.pinion);
        SetNumber(EngineNumber::TrasmFr2, d.crown);
        SetNumber(EngineNumber::TrasmCirc, d.circumferenceM);
    }
    // The values are reset with or without a window; the steps below touch controls and need one.
    if (HasWindow()) {
        ShowValueFields();
        // The cleared boxes give their controls back to the vehicle values.
        ApplySpeedRule();
        ApplyAccelerationRule();
        ApplyThrottleRule();
    }
}

// --- Per-test file -----------------------------------------------------------------------------

bool CDlg_SetMotore_TLX::ReadSettings(IMarkup& markup) {
    // Values the file lacks come from the settings of the current vehicle.
    ReadFields(markup, kEngineTlxFields, m_values, m_settings,
               settings::CurrentVehicle(GetOwner()));
    // Elements missing from the file are not a failure, as the settings fill the gaps.
    return true;
}

bool CDlg_SetMotore_TLX::WriteSettings(IMarkup& markup) {
    // Writes from m_values rather than from the controls, which is why StoreValues takes the
    // fields first. Values that are hidden on the page are written too.
    return WriteFields(markup, kEngineTlxFields, m_values);
}

// --- The "..." entries ---------------------------------------------------------------------------

std::string CDlg_SetMotore_TLX::EntryTitle(Entry entry) const {
    // The unit in the title must be the one RunEntry converts with, so both get it from
    // ShownUnits. Cx and the tooth numbers have no unit.
    const SShownUnits units = ShownUnits(settings::CurrentUnits(GetOwner()));
    switch (entry) {
    case Entry::Mass:
        return lang::Text("Insert vehicle + driver mass", "MSG_MOTORE", "MSG_INMASS") + " [" +
               units.mass + "]";
    case Entry::Cx:
        return lang::Text("Insert vehicle Cx", "MSG_MOTORE", "MSG_INCX");
    case Entry::FrontSurface:
        return lang::Text("Insert vehicle front surface", "MSG_MOTORE", "MSG_INFRONTSURF") + " [" +
               units.area + "]";
    case Entry::Ratio:
        return lang::Text("Insert pinion : crown teeth number", "MSG_MOTORE", "MSG_INPINCRO");
    case Entry::Circumference:
        // Leaves the switch for the return at the end, which also gives the function a result on
        // each path.
        break;
    }
    return lang::Text("Wheel circ.", kLanguageTable, "MSG_WHEEL_CIRC") + " " + units.circumference;
}

// Asks for one value, or two for the ratio, in the shown unit and keeps the answer in the kept
// unit. With 25.4 mm per unit the circumference 0.83 m is offered as about 32.68, and an answer of
// 33 is kept as 33 * 0.0254 = 0.8382 m.
void CDlg_SetMotore_TLX::RunEntry(Entry entry) {
    const SShownUnits units = ShownUnits(settings::CurrentUnits(GetOwner()));
    const SEntryRow& row = EntryRowOf(settings::CurrentVehicle(GetOwner()));
    // The value; the factors from the shown unit to the kept one and to the suggestions' unit.
    EngineNumber number = EngineNumber::VehicleCx;
    // The starting values here are those of Cx, which has no unit, so its case below has nothing
    // left to set.
    float keptPerShown = 1.0F;
    float suggestedPerShown = 1.0F;
    Suggestions suggestions = row.cx;
    switch (entry) {
    case Entry::Mass:
        number = EngineNumber::VehicleMass;
        // Mass is kept and suggested in kg, so one factor serves both; the same holds for the
        // front surface in m².
        keptPerShown = suggestedPerShown = units.kgPerMass;
        suggestions = row.mass;
        break;
    case Entry::FrontSurface:
        number = EngineNumber::VehicleFrontS;
        keptPerShown = suggestedPerShown = units.m2PerArea;
        suggestions = row.frontSurface;
        break;
    case Entry::Ratio:
        // The pinion is the main value; the crown travels beside it as the dialog's second value.
        number = EngineNumber::TrasmFr1;
        suggestions = row.pinion;
        break;
    case Entry::Circumference:
        number = EngineNumber::TrasmCirc;
        // The one entry with two different factors, because the value is kept in metres and the
        // suggestions are in mm. In mm they are 0.001 and 1, so 0.83 / 0.001 and 830 / 1 both come
        // out as 830.
        keptPerShown = units.mmPerCircumference / 1000.0F;
        suggestedPerShown = units.mmPerCircumference;
        suggestions = row.circumferenceMm;
        break;
    case Entry::Cx:
        break;
    }
    const bool ratio = entry == Entry::Ratio;
    // The current value is passed unrounded, not read from the text on the page. The crown and its
    // suggestions are passed for any entry, with ratio telling whether a pair is being asked for.
    CDlg_InsertFloat dialog(EntryTitle(entry), GetNumber(number) / keptPerShown,
                            Divided(suggestions, suggestedPerShown), ratio,
                            GetNumber(EngineNumber::TrasmFr2), row.crown, GetPageWindow());
    // Any other way out of the dialog leaves the values and the page as they were.
    if (dialog.DoModal() != IDOK) {
        return;
    }
    SetNumber(number, dialog.GetValue() * keptPerShown);
    // The second value belongs to the ratio alone; taking it for other entries would overwrite the
    // crown.
    if (ratio) {
        SetNumber(EngineNumber::TrasmFr2, dialog.GetSecondValue());
    }
    // Refreshes just the read-only texts. ShowValues would also rewrite the other controls from
    // m_values and lose what the user has changed in them, since those are taken in StoreValues.
    ShowValueFields();
}
