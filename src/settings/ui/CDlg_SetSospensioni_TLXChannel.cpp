/*
 * Edits the suspension settings of one wheel for a test: its channel, the direction of positive
 * speed, the transitions, the damper force law, the plot scales and three curves. m_values sits in
 * the middle: LoadValues fills it from the test's status file or else from the settings object,
 * ShowValues puts it in the controls, TakeControls reads it back and StoreValues writes it to both
 * places. Numbers move through two field tables paired with lists of member pointers, while the
 * curves are handled separately, between the two tables. The force law and the curves are edited
 * in dialogs opened by buttons, and an accepted dialog changes m_values at once, ahead of any
 * store.
 */
#include "settings/ui/CDlg_SetSospensioni_TLXChannel.h"

#include "base/IMarkup.h"
#include "controls/CXEdit.h"
#include "data/CTLX.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CDialog.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "settings/ui/PageMeasures.h"
#include "settings/ui/SuspensionDialogHooks.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

namespace {

using Values = SSuspensionChannelValues;
using SuspensionSettings = ISalvaDatiSospensioni;
using CurveTable = SuspensionSettings::LinkRatioTable;

using Page = CDlg_SetSospensioni_TLXChannel;
using ChannelGet = float (SuspensionSettings::*)(int, int, int);
using ChannelSet = void (SuspensionSettings::*)(int, int, int, float);

// Adapts the plain int wheel of the field rows to the enum WheelIndexKey expects. It is a function
// so that the constexpr table below can hold its address.
const char* ChannelIndexKeyOf(int wheel) {
    return settings::WheelIndexKey(static_cast<SuspensionWheel>(wheel));
}

// A number of the page's wheel with two decimals; edit 0: the page shows it itself (the damper
// force law, shown by its dialog). A reset shows the value in the edit.
template <ChannelGet Get, ChannelSet Set>
constexpr settings::SPageField<SuspensionSettings> ChannelNumber(const char* key, int edit = 0,
                                                                 std::optional<float> reset = {}) {
    // A row given no reset value is returned without ResetToDefault; the eight force law
    // coefficients are such rows, while the transitions and scales each name a default.
    const auto row = settings::WithDecimals(settings::NumberField<Get, Set>(edit, key), 2);
    return reset ? settings::ResetToDefault(row, *reset) : row;
}

// The file's elements before the curves, in file order: the channel, the direction of positive
// speed (any value but 0 is rebound), the transitions and the damper force law.
enum ChannelHeadRow : std::size_t { kChannelChoiceRow, kChannelPositiveIsRow, kChannelLawRows };
constexpr settings::SPageField<SuspensionSettings> kChannelHead[] = {
    settings::WithWheelIndexKey(
        settings::ChoiceField<&SuspensionSettings::GetM_Channel, &SuspensionSettings::SetM_Channel>(
            Page::kChannelCombo, "M_Channel", nullptr),
        ChannelIndexKeyOf),
    settings::ResetToDefault(
        settings::UnknownShowsFirst(settings::ItemField<&SuspensionSettings::GetPositiveIs,
                                                        &SuspensionSettings::SetPositiveIs>(
            Page::kPositiveIsCombo, "PositiveIs")),
        static_cast<float>(PositiveSpeed::Bump)),
    ChannelNumber<&SuspensionSettings::GetPos_vel_hilo, &SuspensionSettings::SetPos_vel_hilo>(
        "Pos_vel_hilo", Page::kPositiveTransitionEdit, 30.0F),
    ChannelNumber<&SuspensionSettings::GetNeg_vel_hilo, &SuspensionSettings::SetNeg_vel_hilo>(
        "Neg_vel_hilo", Page::kNegativeTransitionEdit, -10.0F),
    ChannelNumber<&SuspensionSettings::GetHipos1, &SuspensionSettings::SetHipos1>("Hipos1"),
    ChannelNumber<&SuspensionSettings::GetHipos0, &SuspensionSettings::SetHipos0>("Hipos0"),
    ChannelNumber<&SuspensionSettings::GetLopos1, &SuspensionSettings::SetLopos1>("Lopos1"),
    ChannelNumber<&SuspensionSettings::GetLopos0, &SuspensionSettings::SetLopos0>("Lopos0"),
    ChannelNumber<&SuspensionSettings::GetHineg1, &SuspensionSettings::SetHineg1>("Hineg1"),
    ChannelNumber<&SuspensionSettings::GetHineg0, &SuspensionSettings::SetHineg0>("Hineg0"),
    ChannelNumber<&SuspensionSettings::GetLoneg1, &SuspensionSettings::SetLoneg1>("Loneg1"),
    ChannelNumber<&SuspensionSettings::GetLoneg0, &SuspensionSettings::SetLoneg0>("Loneg0"),
};
// The members of the transition and law rows, from kChannelLawRows on.
constexpr float Values::*kChannelLawMembers[] = {
    &Values::posVelHilo, &Values::negVelHilo, &Values::hipos1, &Values::hipos0, &Values::lopos1,
    &Values::lopos0,     &Values::hineg1,     &Values::hineg0, &Values::loneg1, &Values::loneg0};
// Checks the count alone: 2 leading rows and 10 members make 12. Two swapped entries would still
// compile and land in each other's members, so the table and the member list must be reordered
// together.
static_assert(std::size(kChannelHead) == kChannelLawRows + std::size(kChannelLawMembers));

// The plot scales, after the curves, in file order.
constexpr settings::SPageField<SuspensionSettings> kChannelScales[] = {
    ChannelNumber<&SuspensionSettings::GetPosition_bottom, &SuspensionSettings::SetPosition_bottom>(
        "Position_bottom", Page::kPositionBottomEdit, 0.0F),
    ChannelNumber<&SuspensionSettings::GetPosition_top, &SuspensionSettings::SetPosition_top>(
        "Position_top", Page::kPositionTopEdit, 100.0F),
    ChannelNumber<&SuspensionSettings::GetVelocity_eos, &SuspensionSettings::SetVelocity_eos>(
        "Velocity_eos", Page::kVelocityEosEdit, 100.0F),
    ChannelNumber<&SuspensionSettings::GetDforce_bottom, &SuspensionSettings::SetDforce_bottom>(
        "Dforce_bottom", Page::kDforceBottomEdit, -1000.0F),
    ChannelNumber<&SuspensionSettings::GetDforce_top, &SuspensionSettings::SetDforce_top>(
        "Dforce_top", Page::kDforceTopEdit, 1000.0F),
    ChannelNumber<&SuspensionSettings::GetSforce_bottom, &SuspensionSettings::SetSforce_bottom>(
        "Sforce_bottom", Page::kSforceBottomEdit, -1000.0F),
    ChannelNumber<&SuspensionSettings::GetSforce_top, &SuspensionSettings::SetSforce_top>(
        "Sforce_top", Page::kSforceTopEdit, 1000.0F),
};
// Entry i belongs to row i of kChannelScales, with no offset, unlike the law members.
constexpr float Values::*kChannelScaleMembers[] = {
    &Values::positionBottom, &Values::positionTop,  &Values::velocityEos, &Values::dforceBottom,
    &Values::dforceTop,      &Values::sforceBottom, &Values::sforceTop};
static_assert(std::size(kChannelScales) == std::size(kChannelScaleMembers));

using ChannelHeadFields = std::array<settings::SPageValue, std::size(kChannelHead)>;
using ChannelScaleFields = std::array<settings::SPageValue, std::size(kChannelScales)>;

// The first two rows use other members of SPageValue (choice and whole), so they are set by hand.
// The rest are offset by kChannelLawRows: i = 0 puts posVelHilo in row 2, i = 9 puts loneg0 in row
// 11.
ChannelHeadFields ChannelHeadOf(const Values& values) {
    ChannelHeadFields fields{};
    fields[kChannelChoiceRow].choice = values.channel;
    fields[kChannelPositiveIsRow].whole = static_cast<int>(values.positiveIs);
    for (std::size_t i = 0; i < std::size(kChannelLawMembers); ++i) {
        fields[kChannelLawRows + i].number = values.*kChannelLawMembers[i];
    }
    return fields;
}

// Reverse of ChannelHeadOf. The direction is narrowed to the two enum values here, so a stored 7
// becomes Rebound and is written back as Rebound's own number from then on.
void TakeChannelHead(const ChannelHeadFields& fields, Values& values) {
    values.channel = fields[kChannelChoiceRow].choice;
    values.positiveIs =
        fields[kChannelPositiveIsRow].whole != 0 ? PositiveSpeed::Rebound : PositiveSpeed::Bump;
    for (std::size_t i = 0; i < std::size(kChannelLawMembers); ++i) {
        values.*kChannelLawMembers[i] = fields[kChannelLawRows + i].number;
    }
}

ChannelScaleFields ChannelScalesOf(const Values& values) {
    ChannelScaleFields fields{};
    for (std::size_t i = 0; i < std::size(kChannelScaleMembers); ++i) {
        fields[i].number = values.*kChannelScaleMembers[i];
    }
    return fields;
}

void TakeChannelScales(const ChannelScaleFields& fields, Values& values) {
    for (std::size_t i = 0; i < std::size(kChannelScaleMembers); ++i) {
        values.*kChannelScaleMembers[i] = fields[i].number;
    }
}

// The damper dialog's eight coefficients, in the order it shows them.
constexpr std::array<float Values::*, 8> kCoefficients = {
    &Values::hipos1, &Values::hipos0, &Values::lopos1, &Values::lopos0,
    &Values::hineg1, &Values::hineg0, &Values::loneg1, &Values::loneg0};

// What the page hides while the document's suspension mode is basic.
const std::vector<int>& BasicModeHidden() {
    // The channel combo and the speed end of scale with its label are not listed, so they remain
    // usable in basic mode. A new advanced control needs its id, and that of its label, added
    // here.
    static const std::vector<int> ids = {Page::kNegativeTransitionLabel,
                                         Page::kNegativeTransitionEdit,
                                         Page::kPositiveTransitionLabel,
                                         Page::kPositiveTransitionEdit,
                                         Page::kPositiveIsLabel,
                                         Page::kPositiveIsCombo,
                                         Page::kDamperForcesButton,
                                         Page::kWheelRatioButton,
                                         Page::kDamperRatioButton,
                                         Page::kSpringForcesButton,
                                         Page::kPositionTopEdit,
                                         Page::kPositionBottomEdit,
                                         Page::kDforceTopEdit,
                                         Page::kDforceBottomEdit,
                                         Page::kSforceTopEdit,
                                         Page::kSforceBottomEdit,
                                         Page::kPositionTopLabel,
                                         Page::kPositionBottomLabel,
                                         Page::kDforceTopLabel,
                                         Page::kDforceBottomLabel,
                                         Page::kSforceTopLabel,
                                         Page::kSforceBottomLabel,
                                         CSettingsPage::kResetDefaultButton};
    return ids;
}

// Title, first and second heading of a curve's dialog: (default, key) pairs.
struct SCurveTexts {
    std::pair<const char*, const char*> title;
    std::pair<const char*, const char*> first;
    std::pair<const char*, const char*> second;
};
// EditCurve indexes this by the Curve value, and reading and writing index kCurveElements the same
// way, so both arrays must keep the order of that enum.
constexpr std::array<SCurveTexts, 3> kCurveTexts = {{
    {{"Wheel/Sensor Linkage Ratio Settings", "MSG_TITOLO_WHEEL_RATIO"},
     {"Damper Pos", "MSG_DAMPER_MOV"},
     {"Wheel Pos", "MSG_WHEEL"}},
    {{"Damper/Sensor Linkage Ratio Settings", "MSG_TITOLO_DAMPER_RATIO"},
     {"Sensor Pos", "MSG_SENSOR_POS"},
     {"Damper Pos", "MSG_DAMPER_MOV"}},
    {{"Spring Force Settings", "MSG_TITOLO_FORZA_MOLLA"},
     {"Spring Pos", "MSG_SPRING_POS"},
     {"Spring Force", "MSG_SPRING_FORCE"}},
}};

// The curves' elements in the per-test file.
constexpr std::array<const char*, 3> kCurveElements = {"LinkRatioW", "LinkRatioS", "SpringRatio"};

// The first of the pair is the text given as default, the second the key looked up in this page's
// language table.
std::string PageText(const std::pair<const char*, const char*>& text) {
    return lang::Text(text.first, Page::kLanguageTable, text.second);
}

// The settings object's curve setters are given a vector, while the page holds fixed-size tables;
// this makes the copy.
std::vector<SuspensionSettings::LinkRatioPoint> AsList(const CurveTable& curve) {
    return {curve.begin(), curve.end()};
}

// Clearing first keeps old points from surviving a shorter list: with 3 points in the list, the
// table gets those 3 and default points after them. A longer list is cut at the table's size, so
// the copy cannot run past its end.
void FromList(const std::vector<SuspensionSettings::LinkRatioPoint>& list, CurveTable& curve) {
    curve.fill({});
    std::copy_n(list.begin(), std::min(list.size(), curve.size()), curve.begin());
}

// An id of 0 leaves the label without one, as for the unit texts, which therefore cannot be looked
// up by id later.
QLabel* ChannelLabel(const char* text, int id, QWidget* window) {
    auto* label = new QLabel(QString::fromUtf8(text), window);
    return id > 0 ? CDialog::WithId(label, id) : label;
}

} // namespace

// Loads the default curves and nothing else; the numbers and the channel stay at their initial
// values until LoadValues runs. Code that uses the page without opening its window has to call
// LoadValues first.
CDlg_SetSospensioni_TLXChannel::CDlg_SetSospensioni_TLXChannel(
    IProfile& profile, IFinestra* layoutWindow, ISalvaDatiSospensioni& settings,
    SuspensionWheel wheel, std::string title, ISettingsPageOwner& owner)
    : CDialogBasePreferencesTLX(profile, kDialogId, std::move(title), owner),
      m_layoutWindow(layoutWindow), m_settings(settings), m_wheel(wheel) {
    SetLanguageTable(kLanguageTable);
    LoadDefaultCurves();
}

CDlg_SetSospensioni_TLXChannel::~CDlg_SetSospensioni_TLXChannel() = default;

void CDlg_SetSospensioni_TLXChannel::BuildControls(QWidget* window) {
    auto* grid = new QGridLayout(window);
    grid->addWidget(CDialog::WithId(new QComboBox(window), kChannelCombo), 0, 0, 1, 3);
    // Lays out one line of the grid: label in the given column, edit in the next, unit in the one
    // after. A null unit leaves that cell empty, as for the force scales.
    const auto addEdit = [&](int row, int column, const char* label, int labelId, int editId,
                             const char* unit) {
        grid->addWidget(ChannelLabel(label, labelId, window), row, column);
        grid->addWidget(
            CDialog::WithId(new CXEdit(CXEdit::kDecimal, kEditLength, false, window), editId), row,
            column + 1);
        if (unit != nullptr) {
            grid->addWidget(ChannelLabel(unit, 0, window), row, column + 2);
        }
    };
    addEdit(1, 0, "High/Low Negative transition", kNegativeTransitionLabel, kNegativeTransitionEdit,
            "mm/s");
    addEdit(2, 0, "High/Low Positive transition", kPositiveTransitionLabel, kPositiveTransitionEdit,
            "mm/s");
    grid->addWidget(ChannelLabel("Positive speed is", kPositiveIsLabel, window), 3, 0);
    grid->addWidget(CDialog::WithId(new QComboBox(window), kPositiveIsCombo), 3, 1);
    addEdit(4, 0, "Position top", kPositionTopLabel, kPositionTopEdit, "mm");
    addEdit(5, 0, "Position bottom", kPositionBottomLabel, kPositionBottomEdit, "mm");
    addEdit(6, 0, "Suspension Speed end of scale", kVelocityEosLabel, kVelocityEosEdit, "mm/s");
    addEdit(7, 0, "D forces top", kDforceTopLabel, kDforceTopEdit, nullptr);
    addEdit(8, 0, "D forces bottom", kDforceBottomLabel, kDforceBottomEdit, nullptr);
    addEdit(9, 0, "S forces top", kSforceTopLabel, kSforceTopEdit, nullptr);
    addEdit(10, 0, "S forces bottom", kSforceBottomLabel, kSforceBottomEdit, nullptr);
    const std::array<std::pair<const char*, int>, 5> buttons = {{
        {"Define Damper Forces", kDamperForcesButton},
        {"Define Spring Forces", kSpringForcesButton},
        {"Wheel/Potentiometer Ratio", kWheelRatioButton},
        {"Susp/Potentiometer Ratio", kDamperRatioButton},
        {"Reset &Default", kResetDefaultButton},
    }};
    // Rows 0 to 10 hold the combos and edits, so the five buttons take rows 11 to 15, each across
    // all three columns. Another edit line above means raising the 11.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        auto* button = CDialog::WithId(new QPushButton(QString::fromUtf8(buttons[i].first), window),
                                       buttons[i].second);
        grid->addWidget(button, 11 + static_cast<int>(i), 0, 1, 3);
    }
    // The buttons must exist before Item can find them, hence the connections come after the loop.
    // With the window as context, Qt removes them when the window is destroyed.
    QObject::connect(Item<QPushButton>(kDamperForcesButton), &QPushButton::clicked, window,
                     [this] { OnDefineDamperForces(); });
    QObject::connect(Item<QPushButton>(kSpringForcesButton), &QPushButton::clicked, window,
                     [this] { OnDefineSpringForces(); });
    QObject::connect(Item<QPushButton>(kWheelRatioButton), &QPushButton::clicked, window,
                     [this] { OnWheelRatio(); });
    QObject::connect(Item<QPushButton>(kDamperRatioButton), &QPushButton::clicked, window,
                     [this] { OnDamperRatio(); });
}

bool CDlg_SetSospensioni_TLXChannel::OnInitDialog() {
    // The texts first, so that the lists filled below keep their items.
    (void)CSettingsPage::OnInitDialog();
    // The measures are listed and the combo filled before LoadValues, so that the channel being
    // shown has its entry in the list. m_measures is kept because TakeControls later tests whether
    // there was anything to choose from.
    m_measures = settings::ListPageMeasures(GetProfile(), m_layoutWindow, GetTest());
    settings::FillMeasureCombo(*Item<QComboBox>(kChannelCombo), m_measures);
    auto* positiveIs = Item<QComboBox>(kPositiveIsCombo);
    // The order matters: bump first and rebound second matches the numbers TakeChannelHead reads,
    // 0 for bump and anything else for rebound.
    positiveIs->addItem(QString::fromStdString(lang::Text("bump", kLanguageTable, "MSG_BUMP")));
    positiveIs->addItem(
        QString::fromStdString(lang::Text("rebound", kLanguageTable, "MSG_REBOUND")));
    RefreshDamperButton();
    RefreshSpringButton();
    LoadValues();
    // Filling the controls is not an edit by the user, so the modified state is cleared after the
    // load, not before it.
    SetModified(0);
    // The mode asked for is the document's, through the owner. Hiding affects the view alone; the
    // values behind the hidden controls stay in m_values.
    if (settings::SuspensionModeOf(&GetOwner()) == ViewMode::Basic) {
        HideForBasicMode();
    }
    return true;
}

void CDlg_SetSospensioni_TLXChannel::HideForBasicMode() {
    if (QWidget* window = GetPageWindow()) {
        settings::ShowControls(*window, BasicModeHidden(), false);
    }
}

// Overwrites all three curves in m_values directly, whether or not a window exists.
void CDlg_SetSospensioni_TLXChannel::LoadDefaultCurves() {
    m_settings.GetDefaultCurves(m_values.linkRatioW, m_values.linkRatioS, m_values.springRatio);
}

// Swaps the chosen measure for another, for instance when the layout's measures are replaced. It
// acts when the page holds exactly oldMeasure and the test has a channel with the new measure's
// name; otherwise it returns false and changes nothing. The channel number beside the measure is
// kept, and the controls are not refreshed.
bool CDlg_SetSospensioni_TLXChannel::RemapMeasure(IMisura* oldMeasure, IMisura* newMeasure) {
    const CTLX* test = GetTest();
    if (oldMeasure == nullptr || newMeasure == nullptr || test == nullptr ||
        m_values.channel.measure != oldMeasure ||
        test->FindChannelByName(newMeasure->GetName()) < 0) {
        return false;
    }
    m_values.channel.measure = newMeasure;
    return true;
}

// The status file takes precedence; the settings object as a whole is used when there is none.
// Even with a file, ReadSettings falls back on that object for single elements the file lacks.
void CDlg_SetSospensioni_TLXChannel::LoadValues() {
    if (HasStatusFile()) {
        (void)ReadStatusFile();
    } else {
        LoadFromSettingsObject();
    }
    // The sign correction below is skipped without a window, so such a page holds the transitions
    // exactly as read. With one, m_values itself changes: a stored positive transition of -30
    // becomes 30, a negative one of 10 becomes -10, and the next store writes those.
    if (!HasWindow()) {
        return;
    }
    // The positive transition never shows below 0, the negative one never above.
    if (m_values.posVelHilo < 0.0F) {
        m_values.posVelHilo = -m_values.posVelHilo;
    }
    if (m_values.negVelHilo > 0.0F) {
        m_values.negVelHilo = -m_values.negVelHilo;
    }
    ShowValues();
}

// Replaces every value of the page. The zeroed arrays are mere carriers: each row is loaded from
// the settings object, then copied into m_values.
void CDlg_SetSospensioni_TLXChannel::LoadFromSettingsObject() {
    const settings::SVehicle vehicle = WheelVehicle();
    ChannelHeadFields head{};
    LoadFields(kChannelHead, head, &m_settings, vehicle);
    TakeChannelHead(head, m_values);
    ChannelScaleFields scales{};
    LoadFields(kChannelScales, scales, &m_settings, vehicle);
    TakeChannelScales(scales, m_values);
    for (const Curve which : {Curve::WheelSensor, Curve::DamperSensor, Curve::Spring}) {
        CurveOf(which) = SettingsCurve(which);
    }
}

// The settings object's numbers are addressed by vehicle type, variant and wheel. CurrentVehicle
// gives the owner's vehicle, and the page's own wheel is put in here so that each wheel's page
// reads and writes its own set.
settings::SVehicle CDlg_SetSospensioni_TLXChannel::WheelVehicle() const {
    settings::SVehicle vehicle = settings::CurrentVehicle(GetOwner());
    vehicle.wheel = Channel();
    return vehicle;
}

// Gets one curve of this wheel from the settings object as a fixed-size table, leaving m_values
// alone. Each getter fills a vector, limited by kCurvePoints; FromList then pads or cuts it. A
// list that stays empty yields a table of default points.
ISalvaDatiSospensioni::LinkRatioTable
CDlg_SetSospensioni_TLXChannel::SettingsCurve(Curve which) const {
    const settings::SVehicle vehicle = settings::CurrentVehicle(GetOwner());
    std::vector<SuspensionSettings::LinkRatioPoint> points;
    switch (which) {
    case Curve::WheelSensor:
        m_settings.GetLinkRatioW(vehicle.type, vehicle.variant, Channel(), points,
                                 SuspensionSettings::kCurvePoints);
        break;
    case Curve::DamperSensor:
        m_settings.GetLinkRatioS(vehicle.type, vehicle.variant, Channel(), points,
                                 SuspensionSettings::kCurvePoints);
        break;
    case Curve::Spring:
        m_settings.GetSpringRatio(vehicle.type, vehicle.variant, Channel(), points,
                                  SuspensionSettings::kCurvePoints);
        break;
    }
    SuspensionSettings::LinkRatioTable curve{};
    FromList(points, curve);
    return curve;
}

// The curves have no controls on the page, so nothing is refreshed for them; EditCurve shows them
// when its dialog opens.
void CDlg_SetSospensioni_TLXChannel::ShowValues() {
    ShowFields(kChannelHead, ChannelHeadOf(m_values));
    ShowFields(kChannelScales, ChannelScalesOf(m_values));
}

// Brings m_values up to date with the controls, and does nothing without a window. Both arrays
// start from the current values, so rows with no edit on the page, such as the force law
// coefficients, go round unchanged.
void CDlg_SetSospensioni_TLXChannel::TakeControls() {
    if (!HasWindow()) {
        return;
    }
    ChannelHeadFields head = ChannelHeadOf(m_values);
    // Copied before the fields are taken, because an empty combo has no measure to give and the
    // choice would otherwise be lost.
    const SChannelChoice kept = m_values.channel;
    TakeFields(kChannelHead, head);
    TakeChannelHead(head, m_values);
    if (m_measures.empty()) {
        // A list without measures leaves the channel as it is.
        m_values.channel = kept;
    } else {
        // No selection settles on the test's first channel.
        ResolveChannel(-1, m_values.channel.measure, m_values.channel.channel);
    }
    ChannelScaleFields scales = ChannelScalesOf(m_values);
    TakeFields(kChannelScales, scales);
    TakeChannelScales(scales, m_values);
}

// The settings object is updated before the file is attempted, so it holds the new values even
// when this returns false; the result tells of the file alone.
bool CDlg_SetSospensioni_TLXChannel::StoreValues() {
    TakeControls();
    StoreToSettingsObject();
    return WriteStatusFile();
}

// Same order as the load: head, scales, curves. The curves use Channel() as their wheel, the same
// value WheelVehicle puts into the vehicle for the two tables, so all parts end up under one
// wheel.
void CDlg_SetSospensioni_TLXChannel::StoreToSettingsObject() {
    const settings::SVehicle vehicle = WheelVehicle();
    StoreFields(kChannelHead, ChannelHeadOf(m_values), &m_settings, vehicle);
    StoreFields(kChannelScales, ChannelScalesOf(m_values), &m_settings, vehicle);
    const int channel = Channel();
    m_settings.SetLinkRatioW(vehicle.type, vehicle.variant, channel, AsList(m_values.linkRatioW));
    m_settings.SetLinkRatioS(vehicle.type, vehicle.variant, channel, AsList(m_values.linkRatioS));
    m_settings.SetSpringRatio(vehicle.type, vehicle.variant, channel, AsList(m_values.springRatio));
}

// The curves are reset in m_values at once, since no control could hold them until a store. The
// numbers are reset in the controls and reach m_values with the next TakeControls. Without a
// window, just the curves change.
void CDlg_SetSospensioni_TLXChannel::ResetDefaults() {
    LoadDefaultCurves();
    if (!HasWindow()) {
        return;
    }
    // The controls only: the values stay until taken.
    ChannelHeadFields head = ChannelHeadOf(m_values);
    // head is a local copy that is not taken back into m_values; the same goes for scales below.
    ResetFields(kChannelHead, head);
    ChannelScaleFields scales = ChannelScalesOf(m_values);
    ResetFields(kChannelScales, scales);
}

// Reads in the order WriteSettings writes: head, curves, scales. Keep the two methods in step when
// adding an element.
bool CDlg_SetSospensioni_TLXChannel::ReadSettings(IMarkup& markup) {
    const settings::SVehicle vehicle = WheelVehicle();
    // An element the file lacks is the settings object's.
    ChannelHeadFields head = ChannelHeadOf(m_values);
    ReadFields(markup, kChannelHead, head, &m_settings, vehicle);
    TakeChannelHead(head, m_values);
    for (const Curve which : {Curve::WheelSensor, Curve::DamperSensor, Curve::Spring}) {
        // The settings object's curve goes in first, as the fallback: ReadCurve leaves the table
        // untouched when the file has no such element.
        CurveOf(which) = SettingsCurve(which);
        ReadCurve(markup, kCurveElements[static_cast<std::size_t>(which)], CurveOf(which));
    }
    ChannelScaleFields scales = ChannelScalesOf(m_values);
    ReadFields(markup, kChannelScales, scales, &m_settings, vehicle);
    TakeChannelScales(scales, m_values);
    return true;
}

// Returns with points unchanged if the element is not found or cannot be entered. Once inside,
// every point is overwritten, with 0 as the default for a number, so the fallback works for a
// whole curve and not point by point. LeaveElement undoes EnterElement, which the rows read
// afterwards depend on.
void CDlg_SetSospensioni_TLXChannel::ReadCurve(IMarkup& markup, const char* element,
                                               CurveTable& points) {
    if (!markup.FindElement(element) || !markup.EnterElement()) {
        return;
    }
    for (SuspensionSettings::LinkRatioPoint& point : points) {
        point.m_i = static_cast<float>(ReadNumber(markup, "LinkRatioPoint_I", 0.0));
        point.m_j = static_cast<float>(ReadNumber(markup, "LinkRatioPoint_J", 0.0));
    }
    (void)markup.LeaveElement();
}

// Writes m_values as it stands; StoreValues takes the controls beforehand. The result covers the
// two field tables.
bool CDlg_SetSospensioni_TLXChannel::WriteSettings(IMarkup& markup) {
    const settings::SVehicle vehicle = WheelVehicle();
    bool written = WriteFields(markup, kChannelHead, ChannelHeadOf(m_values), vehicle);
    for (const Curve which : {Curve::WheelSensor, Curve::DamperSensor, Curve::Spring}) {
        WriteCurve(markup, kCurveElements[static_cast<std::size_t>(which)], CurveOf(which));
    }
    // The call stands to the left of && so that the scales are written even when the head failed;
    // the other way round, short-circuiting would skip them.
    written = WriteFields(markup, kChannelScales, ChannelScalesOf(m_values), vehicle) && written;
    return written;
}

// The curve is an element without a value of its own, which holds the points as children. If it
// cannot be added or entered, nothing is written and the markup's level is unchanged; otherwise
// the closing LeaveElement restores it for the next curve.
void CDlg_SetSospensioni_TLXChannel::WriteCurve(IMarkup& markup, const char* element,
                                                const CurveTable& points) {
    if (!markup.AddElement(element, nullptr) || !markup.EnterElement()) {
        return;
    }
    for (const SuspensionSettings::LinkRatioPoint& point : points) {
        (void)markup.SetChildValue("LinkRatioPoint_I", point.m_i);
        (void)markup.SetChildValue("LinkRatioPoint_J", point.m_j);
    }
    (void)markup.LeaveElement();
}

// The button is looked up on each call and may be absent, in which case nothing happens;
// EnableSpringForces works the same way.
void CDlg_SetSospensioni_TLXChannel::EnableDamperForces(bool enabled) {
    if (auto* button = Item<QPushButton>(kDamperForcesButton)) {
        button->setEnabled(enabled);
    }
}

void CDlg_SetSospensioni_TLXChannel::EnableSpringForces(bool enabled) {
    if (auto* button = Item<QPushButton>(kSpringForcesButton)) {
        button->setEnabled(enabled);
    }
}

// Takes the state from the settings object's flag at the time of the call, so it has to be called
// again after that flag changes.
void CDlg_SetSospensioni_TLXChannel::RefreshDamperButton() {
    EnableDamperForces(m_settings.GetShow_forces_D());
}

void CDlg_SetSospensioni_TLXChannel::RefreshSpringButton() {
    EnableSpringForces(m_settings.GetShow_forces_S());
}

void CDlg_SetSospensioni_TLXChannel::OnDefineDamperForces() {
    // Transitions typed but not yet stored must appear in the dialog, so the controls are taken
    // first. What is taken stays in m_values even if the dialog is then cancelled.
    TakeControls();
    settings::SDamperForcesTexts texts;
    texts.colours = {RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    // The transitions are passed for display; of the answer, the coefficients alone are read back.
    texts.positiveTransition = settings::TwoDecimals(m_values.posVelHilo);
    texts.negativeTransition = settings::TwoDecimals(m_values.negVelHilo);
    for (std::size_t i = 0; i < kCoefficients.size(); ++i) {
        texts.coefficients[i] = settings::TwoDecimals(m_values.*kCoefficients[i]);
    }
    const std::optional<settings::SDamperForcesTexts> answer =
        settings::RunDamperForcesDialog(GetPageWindow(), texts);
    if (!answer) {
        return;
    }
    // Same index and same kCoefficients order as when the texts were filled, which pairs each
    // answer with its member. The members change here, but nothing is stored until StoreValues.
    for (std::size_t i = 0; i < kCoefficients.size(); ++i) {
        settings::TakeFloat(answer->coefficients[i], m_values.*kCoefficients[i]);
    }
}

void CDlg_SetSospensioni_TLXChannel::OnDefineSpringForces() {
    EditCurve(Curve::Spring);
}

void CDlg_SetSospensioni_TLXChannel::OnWheelRatio() {
    EditCurve(Curve::WheelSensor);
}

void CDlg_SetSospensioni_TLXChannel::OnDamperRatio() {
    EditCurve(Curve::DamperSensor);
}

// Returns a reference into m_values, so writing through it changes the page's own curve; the
// loading and editing code relies on that. Spring leaves the switch and shares the final return,
// which gives every path a result.
ISalvaDatiSospensioni::LinkRatioTable& CDlg_SetSospensioni_TLXChannel::CurveOf(Curve curve) {
    switch (curve) {
    case Curve::WheelSensor:
        return m_values.linkRatioW;
    case Curve::DamperSensor:
        return m_values.linkRatioS;
    case Curve::Spring:
        break;
    }
    return m_values.springRatio;
}

// Shows one curve in the ratio dialog and takes the answer back. No TakeControls is needed first,
// unlike for the damper forces, because the dialog shows nothing that the page's controls hold.
void CDlg_SetSospensioni_TLXChannel::EditCurve(Curve which) {
    CurveTable& curve = CurveOf(which);
    const SCurveTexts& names = kCurveTexts[static_cast<std::size_t>(which)];
    settings::SLinkRatioTexts texts;
    texts.title = PageText(names.title);
    texts.firstHeading = PageText(names.first);
    texts.secondHeading = PageText(names.second);
    // Each minimum starts far above and each maximum far below the expected values, so the first
    // point replaces them all. With first values 0, 50 and 25, firstMin ends at 0 and firstMax at
    // 50.
    float firstMin = 1e8F;
    float firstMax = -1e8F;
    float secondMin = 1e8F;
    float secondMax = -1e8F;
    for (std::size_t i = 0; i < curve.size(); ++i) {
        texts.first[i] = settings::TwoDecimals(curve[i].m_i);
        texts.second[i] = settings::TwoDecimals(curve[i].m_j);
        firstMin = std::min(firstMin, curve[i].m_i);
        firstMax = std::max(firstMax, curve[i].m_i);
        secondMin = std::min(secondMin, curve[i].m_j);
        secondMax = std::max(secondMax, curve[i].m_j);
    }
    // The order is not uniform: minimum then maximum for the first column, but maximum then
    // minimum for the second.
    texts.extremes = {settings::TwoDecimals(firstMin), settings::TwoDecimals(firstMax),
                      settings::TwoDecimals(secondMax), settings::TwoDecimals(secondMin)};
    const std::optional<settings::SLinkRatioTexts> answer =
        settings::RunLinkRatioDialog(GetPageWindow(), texts);
    if (!answer) {
        return;
    }
    // Reached when the dialog was accepted; a cancelled one leaves the curve as it was. Since
    // curve refers into m_values, the new points are in the page at once and are saved by the next
    // StoreValues.
    for (std::size_t i = 0; i < curve.size(); ++i) {
        settings::TakeFloat(answer->first[i], curve[i].m_i);
        settings::TakeFloat(answer->second[i], curve[i].m_j);
    }
}
