/*
 * Runs a settings page that shows both axles of a vehicle, with a channel list for each wheel and
 * three speed numbers for each axle. Two constant tables tie each list and edit to its settings
 * getter and setter, file key and wheel; loading, showing, taking, storing and resetting are
 * passes over them. The values live in m_choices, m_front and m_rear, and helpers copy them into
 * flat arrays in table order and back. Opening fills the lists before values are shown; storing
 * takes the controls, then writes the settings object, then the file.
 */
#include "settings/ui/CDlg_SetSospensioni_TLXChannel_Basic.h"

#include "base/IMarkup.h"
#include "controls/CXEdit.h"
#include "data/CTLX.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/WidgetHandle.h"
#include "profile/IMisura.h"
#include "profile/ISalvaDatiSospensioni.h"
#include "settings/ui/PageMeasures.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {

using ChannelBasicPage = CDlg_SetSospensioni_TLXChannel_Basic;

// An id of 0 leaves the label without one, which suits the unit texts that no later code has to
// find.
QLabel* Label(const char* text, int id, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    return id > 0 ? CDialog::WithId(label, id) : label;
}

// "Right" and "Left" over the axle's two channel lists.
QGridLayout* ChannelRow(QWidget* window, int rightLabel, int rightCombo, int leftLabel,
                        int leftCombo) {
    // The row is made without a parent; the caller hands it to the page's layout with addLayout,
    // which takes ownership.
    auto* row = new QGridLayout();
    row->addWidget(Label("Right", rightLabel, window), 0, 0);
    row->addWidget(CDialog::WithId(new QComboBox(window), rightCombo), 1, 0);
    row->addWidget(Label("Left", leftLabel, window), 0, 1);
    row->addWidget(CDialog::WithId(new QComboBox(window), leftCombo), 1, 1);
    return row;
}

// One line of an axle group: the caption, the caption's control id and the id of the edit beside
// it. The text is only pointed to, so it has to outlive the call; the callers pass literals.
struct SEditRow {
    const char* label;
    int labelId;
    int editId;
};

// Lays out caption, edit and unit in three columns, one grid row per entry. The labels and edits
// are children of the group box, not of the window directly, so they move and hide with it.
QGroupBox* AxleGroup(QWidget* window, const char* title, int groupId,
                     const std::array<SEditRow, 3>& rows) {
    auto* group = CDialog::WithId(new QGroupBox(QString::fromUtf8(title), window), groupId);
    auto* grid = new QGridLayout(group);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int r = static_cast<int>(i);
        grid->addWidget(Label(rows[i].label, rows[i].labelId, group), r, 0);
        grid->addWidget(CDialog::WithId(new CXEdit(CXEdit::kDecimal, ChannelBasicPage::kEditLength,
                                                   false, group),
                                        rows[i].editId),
                        r, 1);
        grid->addWidget(Label("mm/s", 0, group), r, 2);
    }
    return group;
}

using ChannelBasicS = ISalvaDatiSospensioni;
using ChannelBasicGet = float (ChannelBasicS::*)(int, int, int);
using ChannelBasicSet = void (ChannelBasicS::*)(int, int, int, float);

// Turns a wheel into the plain number that the table rows carry and that picks the wheel in the
// settings object.
constexpr int WheelNumber(SuspensionWheel wheel) {
    return static_cast<int>(wheel);
}

// Adapts the key lookup to the int wheel number of a table row, so that it can be stored in the
// row as a plain function.
const char* ChannelBasicIndexKey(int wheel) {
    return settings::WheelIndexKey(static_cast<SuspensionWheel>(wheel));
}

// A channel choice of the wheel, in the file as "M_Channel" and the wheel's index element.
constexpr settings::SPageField<ChannelBasicS> ChannelBasicChoice(int combo, SuspensionWheel wheel) {
    // Built from the inside out: the getter and setter make the row, OnWheel binds it to one
    // wheel, and the outer call adds the function that names the wheel's index element.
    return settings::WithWheelIndexKey(
        settings::OnWheel(
            settings::ChoiceField<&ChannelBasicS::GetM_Channel, &ChannelBasicS::SetM_Channel>(
                combo, "M_Channel", nullptr),
            WheelNumber(wheel)),
        ChannelBasicIndexKey);
}

// The choices in the order of kWheels, which is the file's.
constexpr settings::SPageField<ChannelBasicS> kChannelBasicChoices[] = {
    ChannelBasicChoice(ChannelBasicPage::kFrontRightCombo, SuspensionWheel::FrontRight),
    ChannelBasicChoice(ChannelBasicPage::kFrontLeftCombo, SuspensionWheel::FrontLeft),
    ChannelBasicChoice(ChannelBasicPage::kRearRightCombo, SuspensionWheel::RearRight),
    ChannelBasicChoice(ChannelBasicPage::kRearLeftCombo, SuspensionWheel::RearLeft),
};
// Values pass between m_choices and the rows by index alone, so a row out of step with kWheels
// would give one wheel another wheel's channel. This check turns such a slip into a compile error.
// A table shorter than kWheels fails too, since reading past its end is not allowed in a constant
// expression.
constexpr bool ChoicesFollowTheWheels() {
    for (std::size_t i = 0; i < ChannelBasicPage::kWheels.size(); ++i) {
        if (kChannelBasicChoices[i].wheel != WheelNumber(ChannelBasicPage::kWheels[i])) {
            return false;
        }
    }
    return std::size(kChannelBasicChoices) == ChannelBasicPage::kWheels.size();
}
static_assert(ChoicesFollowTheWheels());

// An axle's number, with two decimals, kept on the axle's channel number.
template <ChannelBasicGet Get, ChannelBasicSet Set>
constexpr settings::SPageField<ChannelBasicS>
ChannelBasicNumber(int edit, const char* key, SuspensionWheel axle, float value, bool resets) {
    // The axle is given as its right-hand wheel, FrontRight or RearRight, and the number is kept
    // under that wheel only. Both branches attach the default value; resets decides whether the
    // row also takes part in a reset, which the speed end of scale does not.
    const settings::SPageField<ChannelBasicS> row = settings::WithDecimals(
        settings::OnWheel(settings::NumberField<Get, Set>(edit, key), WheelNumber(axle)), 2);
    return resets ? settings::ResetToDefault(row, value) : settings::WithDefault(row, value);
}

// Front, then rear: speed end of scale, positive and negative transition (the keys repeat; the
// rear's are read after the front's). A reset gives the transitions their defaults.
enum ChannelBasicAxleRow : std::size_t { kAxleVelocityRow, kAxlePositiveRow, kAxleNegativeRow };
// Distance from a front row to the same rear row. A value's place is the axle's start plus its
// enum offset: the rear positive transition sits at 3 + 1 = 4.
constexpr std::size_t kChannelBasicAxleRows = 3;
// Front and rear rows share the same three keys, so only their order tells the axles apart in the
// file. Swapping the blocks, or rows inside one, would also break the offsets used by the copy
// helpers below.
constexpr settings::SPageField<ChannelBasicS> kChannelBasicAxles[] = {
    ChannelBasicNumber<&ChannelBasicS::GetVelocity_eos_Basic,
                       &ChannelBasicS::SetVelocity_eos_Basic>(
        ChannelBasicPage::kFrontVelocityEosEdit, "Velocity_eos", SuspensionWheel::FrontRight,
        100.0F, false),
    ChannelBasicNumber<&ChannelBasicS::GetPos_vel_hiloBasic, &ChannelBasicS::SetPos_vel_hiloBasic>(
        ChannelBasicPage::kFrontPositiveEdit, "Pos_vel_hilo", SuspensionWheel::FrontRight, 30.0F,
        true),
    ChannelBasicNumber<&ChannelBasicS::GetNeg_vel_hiloBasic, &ChannelBasicS::SetNeg_vel_hiloBasic>(
        ChannelBasicPage::kFrontNegativeEdit, "Neg_vel_hilo", SuspensionWheel::FrontRight, -10.0F,
        true),
    ChannelBasicNumber<&ChannelBasicS::GetVelocity_eos_Basic,
                       &ChannelBasicS::SetVelocity_eos_Basic>(
        ChannelBasicPage::kRearVelocityEosEdit, "Velocity_eos", SuspensionWheel::RearRight, 100.0F,
        false),
    ChannelBasicNumber<&ChannelBasicS::GetPos_vel_hiloBasic, &ChannelBasicS::SetPos_vel_hiloBasic>(
        ChannelBasicPage::kRearPositiveEdit, "Pos_vel_hilo", SuspensionWheel::RearRight, 30.0F,
        true),
    ChannelBasicNumber<&ChannelBasicS::GetNeg_vel_hiloBasic, &ChannelBasicS::SetNeg_vel_hiloBasic>(
        ChannelBasicPage::kRearNegativeEdit, "Neg_vel_hilo", SuspensionWheel::RearRight, -10.0F,
        true),
};
// Catches a row added to or dropped from the table without a matching change of the row count,
// which would shift the rear axle's values.
static_assert(std::size(kChannelBasicAxles) == 2 * kChannelBasicAxleRows);

using ChannelBasicChoiceFields = std::array<settings::SPageValue, std::size(kChannelBasicChoices)>;
using ChannelBasicAxleFields = std::array<settings::SPageValue, std::size(kChannelBasicAxles)>;

// Field i belongs to table row i and to kWheels[i]; the static check above keeps the three in
// step.
ChannelBasicChoiceFields ChannelBasicChoicesOf(const std::array<SChannelChoice, 4>& choices) {
    ChannelBasicChoiceFields fields{};
    for (std::size_t i = 0; i < choices.size(); ++i) {
        fields[i].choice = choices[i];
    }
    return fields;
}

// Copies each choice back whole, so a measure and its channel number stay together.
void TakeChannelBasicChoices(const ChannelBasicChoiceFields& fields,
                             std::array<SChannelChoice, 4>& choices) {
    for (std::size_t i = 0; i < choices.size(); ++i) {
        choices[i] = fields[i].choice;
    }
}

// Flattens the two axles in table order: front fills places 0 to 2, then at moves on by 3 and rear
// fills 3 to 5.
ChannelBasicAxleFields ChannelBasicAxlesOf(const SSuspensionAxleValues& front,
                                           const SSuspensionAxleValues& rear) {
    ChannelBasicAxleFields fields{};
    std::size_t at = 0;
    for (const SSuspensionAxleValues* axle : {&front, &rear}) {
        fields[at + kAxleVelocityRow].number = axle->velocityEos;
        fields[at + kAxlePositiveRow].number = axle->posVelHilo;
        fields[at + kAxleNegativeRow].number = axle->negVelHilo;
        at += kChannelBasicAxleRows;
    }
    return fields;
}

void TakeChannelBasicAxles(const ChannelBasicAxleFields& fields, SSuspensionAxleValues& front,
                           SSuspensionAxleValues& rear) {
    std::size_t at = 0;
    // The loop runs over pointers so that the assignments reach the caller's two axles and not
    // copies of them.
    for (SSuspensionAxleValues* axle : {&front, &rear}) {
        axle->velocityEos = fields[at + kAxleVelocityRow].number;
        axle->posVelHilo = fields[at + kAxlePositiveRow].number;
        axle->negVelHilo = fields[at + kAxleNegativeRow].number;
        at += kChannelBasicAxleRows;
    }
}

} // namespace

// Only keeps what it is given. The controls come from BuildControls and the values from
// LoadValues, so until then the values are the members' initial ones.
CDlg_SetSospensioni_TLXChannel_Basic::CDlg_SetSospensioni_TLXChannel_Basic(
    IProfile& profile, IFinestra* layoutWindow, ISalvaDatiSospensioni& settings,
    SuspensionLayout layout, std::string title, ISettingsPageOwner& owner)
    : CDialogBasePreferencesTLX(profile, kDialogId, std::move(title), owner),
      m_layoutWindow(layoutWindow), m_settings(settings), m_layout(layout) {}

CDlg_SetSospensioni_TLXChannel_Basic::~CDlg_SetSospensioni_TLXChannel_Basic() = default;

bool CDlg_SetSospensioni_TLXChannel_Basic::RemapMeasure(IMisura* oldMeasure, IMisura* newMeasure) {
    const CTLX* test = GetTest();
    // All conditions are checked before the loop, so a refused remap changes nothing. The new
    // measure has to match a channel of the page's test by name.
    if (oldMeasure == nullptr || newMeasure == nullptr || test == nullptr ||
        test->FindChannelByName(newMeasure->GetName()) < 0) {
        return false;
    }
    bool remapped = false;
    // The loop does not stop at the first match, because several wheels may have the same measure
    // chosen.
    for (SChannelChoice& choice : m_choices) {
        if (choice.measure == oldMeasure) {
            choice.measure = newMeasure;
            remapped = true;
        }
    }
    return remapped;
}

// Searches kWheels because a wheel's enum number need not be its place in m_choices. A wheel that
// is not in kWheels gets the rear right choice if it is the shock, and the front right one
// otherwise.
const SChannelChoice& CDlg_SetSospensioni_TLXChannel_Basic::GetChoice(SuspensionWheel wheel) const {
    for (std::size_t i = 0; i < kWheels.size(); ++i) {
        if (kWheels[i] == wheel) {
            return m_choices[i];
        }
    }
    // The fork and the shock are the right-hand choices.
    return wheel == SuspensionWheel::Shock ? m_choices[2] : m_choices[0];
}

// Creates the controls under the ids by which the tables and the bike arrangement find them later.
// The texts given here are the English ones; OnInitDialog runs the language fill over the window
// afterwards.
void CDlg_SetSospensioni_TLXChannel_Basic::BuildControls(QWidget* window) {
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(
        ChannelRow(window, kFrontRightLabel, kFrontRightCombo, kFrontLeftLabel, kFrontLeftCombo));
    layout->addWidget(AxleGroup(
        window, "Front", kFrontGroup,
        {{{"Suspension Speed end of scale", kFrontVelocityEosLabel, kFrontVelocityEosEdit},
          {"High/Low Positive transition", kFrontPositiveLabel, kFrontPositiveEdit},
          {"High/Low Negative transition", kFrontNegativeLabel, kFrontNegativeEdit}}}));
    layout->addLayout(
        ChannelRow(window, kRearRightLabel, kRearRightCombo, kRearLeftLabel, kRearLeftCombo));
    layout->addWidget(
        AxleGroup(window, "Rear", kRearGroup,
                  {{{"Suspension Speed end of scale", kRearVelocityEosLabel, kRearVelocityEosEdit},
                    {"High/Low Positive transition", kRearPositiveLabel, kRearPositiveEdit},
                    {"High/Low Negative transition", kRearNegativeLabel, kRearNegativeEdit}}}));
    layout->addStretch();
}

bool CDlg_SetSospensioni_TLXChannel_Basic::OnInitDialog() {
    // The Japanese font; the texts are those of the advanced page's template.
    (void)CSettingsPage::OnInitDialog();
    const std::string key = std::to_string(kTextsDialogId);
    (void)__LANG_FillDlg(1, key.c_str(), kLanguageTable, kTextsDialogId,
                         platform::HandleOf(GetPageWindow()), 0, 0, 0);
    // The lists need their entries before LoadValues, since an empty combo box has nothing to
    // select. m_measures is kept because TakeControls checks it before reading the lists.
    m_measures = settings::ListPageMeasures(GetProfile(), m_layoutWindow, GetTest());
    FillChoiceCombos(kChannelBasicChoices, m_measures);
    // Comes after the language fill, so the group titles set for a bike are the ones that remain.
    if (m_layout == SuspensionLayout::Bike) {
        ArrangeForBike();
    }
    LoadValues();
    // Done last, so that filling the controls does not leave the page marked as changed when it
    // opens.
    SetModified(0);
    return true;
}

// Turns the four-wheel page into one for fork and shock, which use the right-hand lists. The left
// lists are hidden, not removed, so the table rows for the left wheels still find their controls.
void CDlg_SetSospensioni_TLXChannel_Basic::ArrangeForBike() {
    settings::ShowControls(*GetPageWindow(),
                           {kFrontLeftCombo, kRearLeftCombo, kFrontLeftLabel, kRearLeftLabel,
                            kFrontRightLabel, kRearRightLabel},
                           false);
    Item<QGroupBox>(kFrontGroup)
        ->setTitle(QString::fromStdString(lang::Text("Fork", "MSG_TABLE", "MSG_FORK")));
    Item<QGroupBox>(kRearGroup)
        ->setTitle(QString::fromStdString(lang::Text("Shock", "MSG_TABLE", "MSG_SHOCK")));
    // The fork's and the shock's lists alone, in the middle of the page.
    for (QGridLayout* row : GetPageWindow()->findChildren<QGridLayout*>()) {
        // The search also returns the grids inside the axle groups, and each channel row holds
        // just one of these lists. For a widget that is not in the layout, setAlignment changes
        // nothing and returns false, so every pair can be tried.
        for (int combo : {kFrontRightCombo, kRearRightCombo}) {
            (void)row->setAlignment(GetDlgItem(combo), Qt::AlignHCenter);
        }
    }
}

// Without a window this only fills the members; the sign correction and the display are skipped.
void CDlg_SetSospensioni_TLXChannel_Basic::LoadValues() {
    if (HasStatusFile()) {
        (void)ReadStatusFile();
    } else {
        LoadFromSettingsObject();
    }
    if (!HasWindow()) {
        return;
    }
    // Brings the transitions to their expected signs before they are shown: a loaded positive
    // transition of -30 becomes 30 and a negative one of 10 becomes -10, while zero stays as it
    // is. The members themselves are changed, not just the display.
    for (SSuspensionAxleValues* axle : {&m_front, &m_rear}) {
        if (axle->posVelHilo < 0.0F) {
            axle->posVelHilo = -axle->posVelHilo;
        }
        if (axle->negVelHilo > 0.0F) {
            axle->negVelHilo = -axle->negVelHilo;
        }
    }
    ShowValues();
}

// Starts from blank fields and replaces the members, unlike ReadSettings, which starts from the
// current values. The vehicle is fetched once so that both tables are read for the same one.
void CDlg_SetSospensioni_TLXChannel_Basic::LoadFromSettingsObject() {
    const settings::SVehicle vehicle = settings::CurrentVehicle(GetOwner());
    ChannelBasicChoiceFields choices{};
    LoadFields(kChannelBasicChoices, choices, &m_settings, vehicle);
    TakeChannelBasicChoices(choices, m_choices);
    ChannelBasicAxleFields axles{};
    LoadFields(kChannelBasicAxles, axles, &m_settings, vehicle);
    TakeChannelBasicAxles(axles, m_front, m_rear);
}

// Needs the controls to exist; LoadValues calls it only after checking for the window.
void CDlg_SetSospensioni_TLXChannel_Basic::ShowValues() {
    ShowFields(kChannelBasicChoices, ChannelBasicChoicesOf(m_choices));
    ShowFields(kChannelBasicAxles, ChannelBasicAxlesOf(m_front, m_rear));
}

void CDlg_SetSospensioni_TLXChannel_Basic::TakeControls() {
    if (!HasWindow()) {
        return;
    }
    // Starts from the current members, so a field that is not taken keeps its value. The axle
    // numbers are taken before the check on the measures and so are read even when the lists are
    // empty.
    ChannelBasicAxleFields axles = ChannelBasicAxlesOf(m_front, m_rear);
    TakeFields(kChannelBasicAxles, axles);
    TakeChannelBasicAxles(axles, m_front, m_rear);
    // Lists without measures leave the choices as they are.
    if (m_measures.empty()) {
        return;
    }
    ChannelBasicChoiceFields choices = ChannelBasicChoicesOf(m_choices);
    TakeFields(kChannelBasicChoices, choices);
    TakeChannelBasicChoices(choices, m_choices);
    // A list without a selection settles on the test's first channel.
    for (SChannelChoice& choice : m_choices) {
        ResolveChannel(-1, choice.measure, choice.channel);
    }
}

// The controls are taken first, or the old values would be written; without a window the members
// are stored as they stand. The result is that of the file alone: on false the setters of the
// settings object have already been called.
bool CDlg_SetSospensioni_TLXChannel_Basic::StoreValues() {
    TakeControls();
    const settings::SVehicle vehicle = settings::CurrentVehicle(GetOwner());
    StoreFields(kChannelBasicChoices, ChannelBasicChoicesOf(m_choices), &m_settings, vehicle);
    StoreFields(kChannelBasicAxles, ChannelBasicAxlesOf(m_front, m_rear), &m_settings, vehicle);
    return WriteStatusFile();
}

void CDlg_SetSospensioni_TLXChannel_Basic::ResetDefaults() {
    if (!HasWindow()) {
        return;
    }
    // The controls only: the values stay until taken.
    ChannelBasicAxleFields shown = ChannelBasicAxlesOf(m_front, m_rear);
    // Works on a copy that is dropped afterwards; the members follow at the next TakeControls. The
    // transitions go back to 30 and -10, and the channel lists stay because their table is not
    // passed.
    ResetFields(kChannelBasicAxles, shown);
}

// Reads the choices before the axle numbers, the order in which WriteSettings puts them. It
// answers true in every case, so absent entries do not count as a failure.
bool CDlg_SetSospensioni_TLXChannel_Basic::ReadSettings(IMarkup& markup) {
    const settings::SVehicle vehicle = settings::CurrentVehicle(GetOwner());
    ChannelBasicChoiceFields choices = ChannelBasicChoicesOf(m_choices);
    ReadFields(markup, kChannelBasicChoices, choices, &m_settings, vehicle);
    TakeChannelBasicChoices(choices, m_choices);
    // A number the file lacks is the settings object's.
    ChannelBasicAxleFields axles = ChannelBasicAxlesOf(m_front, m_rear);
    ReadFields(markup, kChannelBasicAxles, axles, &m_settings, vehicle);
    TakeChannelBasicAxles(axles, m_front, m_rear);
    return true;
}

// Writes the members, not the controls, so edits reach the file only if TakeControls has run
// before, as in StoreValues.
bool CDlg_SetSospensioni_TLXChannel_Basic::WriteSettings(IMarkup& markup) {
    const settings::SVehicle vehicle = settings::CurrentVehicle(GetOwner());
    // Both results are held in locals before they are combined; joining the calls directly with &&
    // would skip the axle numbers once the choices failed.
    const bool choices =
        WriteFields(markup, kChannelBasicChoices, ChannelBasicChoicesOf(m_choices), vehicle);
    const bool axles =
        WriteFields(markup, kChannelBasicAxles, ChannelBasicAxlesOf(m_front, m_rear));
    return choices && axles;
}
