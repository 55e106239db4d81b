/*
 * Runs a settings page of check boxes for four analyses, their options and the curve display, all
 * described by one table that ties each box to its setting, control and enabling conditions.
 * LoadValues carries the values from the settings object through m_values to the controls, and
 * StoreValues carries them back. Which boxes are enabled follows from the four flags in m_used and
 * from the state of the main boxes, so ApplyRules has to run after either changes. After a click
 * on a main box or a stored flag change, KeepOneAnalysis also makes sure that a usable analysis
 * stays checked. While there is no window, the rule methods do nothing.
 */
#include "settings/ui/CDlg_SetCarburazione_Gen.h"

#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CDialog.h"
#include "profile/ISalvaDatiCarburazione.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <utility>

namespace {

using Box = CDlg_SetCarburazione_Gen::Box;
using S = ISalvaDatiCarburazione;

// What a box needs besides its analysis being on.
enum class Needs : int { Nothing = 0, Lambda, Egt, Tps, Gear };

// A box of the page: its row, and what the page's rules need of it.
struct SBoxField : settings::SPageField<S> {
    // The box this row describes; it must equal the row's position in kBoxFields.
    Box box;
    const char* text;
    Box main; // its analysis; itself for the main boxes and the curve boxes
    // The box's own condition only. An option also depends on the condition of its main box, which
    // ApplyRules adds.
    Needs needs;
};
// The rows must stand in the order of Box, because Field and BuildControls use the enum value as
// the index. A row in the wrong place would give a box another box's setting and control.
constexpr SBoxField kBoxFields[] = {
    {settings::FlagField<&S::GetShow_LR_curve, &S::SetShow_LR_curve>(41048), Box::LambdaCurve,
     "Lambda - RPM   Curve ", Box::LambdaCurve, Needs::Lambda},
    {settings::FlagField<&S::GetGet_LR_swap, &S::SetGet_LR_swap>(41047), Box::LambdaCurveSwap,
     "Swap Axis", Box::LambdaCurve, Needs::Nothing},
    {settings::FlagField<&S::GetGet_LR_AddTPS, &S::SetGet_LR_AddTPS>(41046), Box::LambdaCurveAddTps,
     "Add TPS Info", Box::LambdaCurve, Needs::Tps},
    {settings::FlagField<&S::GetGet_LR_Gear, &S::SetGet_LR_Gear>(2075), Box::LambdaCurveGears,
     "Show Gears", Box::LambdaCurve, Needs::Gear},
    {settings::FlagField<&S::GetShow_ER_curve, &S::SetShow_ER_curve>(56540), Box::EgtCurve,
     "EGT - RPM   Curve ", Box::EgtCurve, Needs::Egt},
    {settings::FlagField<&S::GetGet_ER_swap, &S::SetGet_ER_swap>(9301), Box::EgtCurveSwap,
     "Swap Axis", Box::EgtCurve, Needs::Nothing},
    {settings::FlagField<&S::GetGet_ER_AddTPS, &S::SetGet_ER_AddTPS>(41050), Box::EgtCurveAddTps,
     "Add TPS Info", Box::EgtCurve, Needs::Tps},
    {settings::FlagField<&S::GetGet_ER_Gear, &S::SetGet_ER_Gear>(41051), Box::EgtCurveGears,
     "Show Gears", Box::EgtCurve, Needs::Gear},
    {settings::FlagField<&S::GetShow_R_histo, &S::SetShow_R_histo>(1370), Box::RpmHistogram,
     "RPM  Histogram", Box::RpmHistogram, Needs::Nothing},
    {settings::FlagField<&S::GetGet_R_swap, &S::SetGet_R_swap>(1371), Box::RpmHistogramSwap,
     "Swap Axis", Box::RpmHistogram, Needs::Nothing},
    {settings::FlagField<&S::GetGet_R_AddLambda, &S::SetGet_R_AddLambda>(1372),
     Box::RpmHistogramAddLambda, "Add Lambda Info", Box::RpmHistogram, Needs::Lambda},
    {settings::FlagField<&S::GetGet_R_AddEGT, &S::SetGet_R_AddEGT>(52572), Box::RpmHistogramAddEgt,
     "Add EGT Info", Box::RpmHistogram, Needs::Egt},
    {settings::FlagField<&S::GetGet_R_AddTPS, &S::SetGet_R_AddTPS>(1368), Box::RpmHistogramAddTps,
     "Add TPS Info", Box::RpmHistogram, Needs::Tps},
    {settings::FlagField<&S::GetGet_R_Gear, &S::SetGet_R_Gear>(1369), Box::RpmHistogramGears,
     "Show Gears", Box::RpmHistogram, Needs::Gear},
    {settings::FlagField<&S::GetShow_L_histo, &S::SetShow_L_histo>(9305), Box::LambdaHistogram,
     "LAMBDA  Histogram", Box::LambdaHistogram, Needs::Lambda},
    {settings::FlagField<&S::GetGet_L_swap, &S::SetGet_L_swap>(9306), Box::LambdaHistogramSwap,
     "Swap Axis", Box::LambdaHistogram, Needs::Nothing},
    {settings::FlagField<&S::GetGet_L_AddEGT, &S::SetGet_L_AddEGT>(9307),
     Box::LambdaHistogramAddEgt, "Add EGT Info", Box::LambdaHistogram, Needs::Egt},
    {settings::FlagField<&S::GetGet_L_AddTPS, &S::SetGet_L_AddTPS>(9303),
     Box::LambdaHistogramAddTps, "Add TPS Info", Box::LambdaHistogram, Needs::Tps},
    {settings::FlagField<&S::GetGet_L_Gear, &S::SetGet_L_Gear>(9304), Box::LambdaHistogramGears,
     "Show Gears", Box::LambdaHistogram, Needs::Gear},
    {settings::FlagField<&S::GetShowCurvaPunti, &S::SetShowCurvaPunti>(2072), Box::Points, "Points",
     Box::Points, Needs::Nothing},
    {settings::FlagField<&S::GetShowCurvaLinea, &S::SetShowCurvaLinea>(2073), Box::Line, "Line",
     Box::Line, Needs::Nothing},
    {settings::FlagField<&S::GetShow_table, &S::SetShow_table>(2066), Box::Table, "Table",
     Box::Table, Needs::Nothing},
};
// Catches a box added without a row, or a row without a box. It compares counts only, so two
// swapped rows would still pass.
static_assert(std::size(kBoxFields) == static_cast<std::size_t>(Box::Count));

// The boxes that switch an analysis on and get the click handler. Points, Line and Table also name
// themselves as main in the table but are not analyses, so they are missing here.
constexpr Box kMainBoxes[] = {Box::LambdaCurve, Box::EgtCurve, Box::RpmHistogram,
                              Box::LambdaHistogram};

// Box::Count is not a valid argument: it would index one past the last row.
const SBoxField& Field(Box box) {
    return kBoxFields[static_cast<int>(box)];
}

bool IsMain(Box box) {
    return std::find(std::begin(kMainBoxes), std::end(kMainBoxes), box) != std::end(kMainBoxes);
}

} // namespace

int CDlg_SetCarburazione_Gen::ControlOf(Box box) {
    return Field(box).control;
}

CDlg_SetCarburazione_Gen::CDlg_SetCarburazione_Gen(IProfile& profile,
                                                   ISalvaDatiCarburazione* settings,
                                                   std::string title)
    : CDialogBasePreferences(kDialogId, std::move(title)), m_profile(profile),
      m_settings(settings) {
    SetLanguageTable(kLanguageTable);
    // Set before LoadValues, so that a value loaded from the settings replaces this one.
    m_values[static_cast<int>(Box::Points)].whole = 1;
    LoadValues();
}

CDlg_SetCarburazione_Gen::~CDlg_SetCarburazione_Gen() = default;

void CDlg_SetCarburazione_Gen::BuildControls(QWidget* window) {
    auto* grid = new QGridLayout(window);
    // The four analyses side by side, each main box above its options; the curves below.
    const struct {
        // The control id of the group's caption. first and last are an inclusive range of rows in
        // kBoxFields, so the boxes of a group must be consecutive there.
        int group;
        const char* caption;
        Box first;
        Box last;
    } groups[] = {{41045, "Lambda curve", Box::LambdaCurve, Box::LambdaCurveGears},
                  {41049, "EGT curve", Box::EgtCurve, Box::EgtCurveGears},
                  {14044, "RPM histogram", Box::RpmHistogram, Box::RpmHistogramGears},
                  {9302, "Lambda histogram", Box::LambdaHistogram, Box::LambdaHistogramGears},
                  {2037, "Curves", Box::Points, Box::Table}};
    int column = 0;
    for (const auto& g : groups) {
        // The first four groups take columns 0 to 3 from row 0. The fifth goes back to column 0 at
        // row 8, below the longest column, the RPM histogram, whose caption and six boxes fill
        // rows 0 to 6.
        const int col = column < 4 ? column : 0;
        int row = column < 4 ? 0 : 8;
        grid->addWidget(CDialog::WithId(new QLabel(QString::fromUtf8(g.caption), window), g.group),
                        row++, col);
        for (int b = static_cast<int>(g.first); b <= static_cast<int>(g.last); ++b) {
            const SBoxField& f = kBoxFields[b];
            auto* box =
                CDialog::WithId(new QCheckBox(QString::fromUtf8(f.text), window), f.control);
            grid->addWidget(box, row++, col);
            if (IsMain(f.box)) {
                const Box main = f.box;
                // clicked fires for the user's clicks but not for setChecked, so the checks set by
                // KeepOneAnalysis do not come back in through OnMainClicked.
                QObject::connect(box, &QCheckBox::clicked, box,
                                 [this, main] { OnMainClicked(main); });
            }
        }
        ++column;
    }
    // The curves group ends at row 11: its caption is in row 8 and its three boxes follow. The
    // button takes the next row, and the empty row 13 absorbs spare height.
    grid->addWidget(CDialog::WithId(new QPushButton(QStringLiteral("Reset Default"), window),
                                    kResetDefaultButton),
                    12, 0);
    grid->setRowStretch(13, 1);
}

bool CDlg_SetCarburazione_Gen::OnInitDialog() {
    (void)CDialogBasePreferences::OnInitDialog();
    // These two captions come from the language table under their own message keys. They are set
    // after the base class has initialised the page, so they are the ones that stay.
    Item<QCheckBox>(ControlOf(Box::Line))
        ->setText(QString::fromStdString(lang::Text("Line", kLanguageTable, "MSG_LINE")));
    Item<QCheckBox>(ControlOf(Box::Points))
        ->setText(QString::fromStdString(lang::Text("Points", kLanguageTable, "MSG_POINTS")));
    return true;
}

// Takes the flags as an argument because SetUsed may try out flags that are not kept in m_used. It
// changes only the enabled state: a box that becomes disabled keeps its check mark.
void CDlg_SetCarburazione_Gen::ApplyRules(const UseFlags& used) {
    if (!HasWindow()) {
        return;
    }
    const auto needed = [&used](Needs needs) {
        switch (needs) {
        case Needs::Lambda:
            return used[kLambda] != 0;
        case Needs::Egt:
            return used[kEgt] != 0;
        case Needs::Tps:
            return used[kTps] != 0;
        case Needs::Gear:
            return used[kGear] != 0;
        case Needs::Nothing:
            // A box that needs nothing leaves the switch and counts as available.
            break;
        }
        return true;
    };
    for (const SBoxField& f : kBoxFields) {
        bool enabled = needed(f.needs);
        // Main boxes and curve boxes name themselves as main, so only their own condition counts
        // for them.
        if (f.main != f.box) {
            // An option counts only while its analysis is on and can be.
            const SBoxField& main = Field(f.main);
            // The Lambda curve's "Add TPS Info", for example, needs the TPS flag, the lambda flag
            // and a checked Lambda curve box. The lambda flag is tested separately because the
            // main box can be disabled and still checked.
            enabled = enabled && needed(main.needs) && Item<QCheckBox>(main.control)->isChecked();
        }
        Item<QCheckBox>(f.control)->setEnabled(enabled);
    }
}

// keep is the control to check when no usable analysis is on; 0 stands for the RPM histogram,
// which needs no flag and is therefore always possible.
void CDlg_SetCarburazione_Gen::KeepOneAnalysis(int keep) {
    if (!HasWindow()) {
        return;
    }
    const auto on = [this](Box box) { return Item<QCheckBox>(ControlOf(box))->isChecked(); };
    // A checked box counts only if its flag is set. With just the Lambda curve checked and the
    // lambda flag at 0, nothing is on, and with keep 0 the RPM histogram gets checked.
    const bool anyOn =
        (m_used[kLambda] != 0 && (on(Box::LambdaCurve) || on(Box::LambdaHistogram))) ||
        (m_used[kEgt] != 0 && on(Box::EgtCurve)) || on(Box::RpmHistogram);
    if (anyOn) {
        return;
    }
    Item<QCheckBox>(keep != 0 ? keep : ControlOf(Box::RpmHistogram))->setChecked(true);
    // The newly checked main box makes its options available, so the enabling has to be worked out
    // again.
    ApplyRules(m_used);
}

// The clicked box is the one to keep, so the last usable analysis cannot be switched off. If only
// the EGT curve is on, clicking it clears it, KeepOneAnalysis checks it again, and its options are
// enabled once more.
void CDlg_SetCarburazione_Gen::OnMainClicked(Box box) {
    ApplyRules(m_used);
    KeepOneAnalysis(ControlOf(box));
}

// With store false the flag only affects the enabling for now: m_used is unchanged, so the next
// ApplyRules(m_used) undoes the effect, and no box gets checked. With store true the flag is kept
// and a usable analysis is ensured.
void CDlg_SetCarburazione_Gen::SetUsed(int which, bool used, bool store) {
    UseFlags flags = m_used;
    flags[which] = used ? 1 : 0;
    if (store) {
        m_used = flags;
    }
    ApplyRules(flags);
    if (store) {
        KeepOneAnalysis(0);
    }
}

void CDlg_SetCarburazione_Gen::SetLambdaUsed(bool used, bool store) {
    SetUsed(kLambda, used, store);
}

void CDlg_SetCarburazione_Gen::SetEgtUsed(bool used, bool store) {
    SetUsed(kEgt, used, store);
}

void CDlg_SetCarburazione_Gen::SetTpsUsed(bool used, bool store) {
    SetUsed(kTps, used, store);
}

void CDlg_SetCarburazione_Gen::SetGearUsed(bool used, bool store) {
    SetUsed(kGear, used, store);
}

// Without a window only m_values is filled; the constructor calls it in that state. Flags and
// controls follow on a call made once the window exists.
void CDlg_SetCarburazione_Gen::LoadValues() {
    LoadFields(kBoxFields, m_values, m_settings);
    if (!HasWindow()) {
        return;
    }
    if (m_settings != nullptr) {
        // The order must match the indices kLambda, kEgt, kTps and kGear. Flags kept earlier by
        // SetUsed are replaced here.
        m_used = {m_settings->GetUse_Lambda() ? 1 : 0, m_settings->GetUse_EGT() ? 1 : 0,
                  m_settings->GetUse_TPS() ? 1 : 0, m_settings->GetUse_Gear() ? 1 : 0};
    }
    // The controls must show the values before ApplyRules runs, since it reads the check marks of
    // the main boxes.
    ShowFields(kBoxFields, m_values);
    ApplyRules(m_used);
}

// The controls are read into m_values first, because StoreFields writes from there to the
// settings. Boxes are taken whether enabled or not.
void CDlg_SetCarburazione_Gen::StoreValues() {
    TakeFields(kBoxFields, m_values);
    StoreFields(kBoxFields, m_values, m_settings);
}

// The settings object is reset first because LoadValues reads from it. Without settings this only
// loads the page again.
void CDlg_SetCarburazione_Gen::ResetDefaults() {
    if (m_settings != nullptr) {
        m_settings->SetDefaults();
    }
    LoadValues();
}
