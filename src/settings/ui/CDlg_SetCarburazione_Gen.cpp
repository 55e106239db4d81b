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

struct SBoxField {
    Box box;
    int id;
    const char* text;
    bool (S::*get)();
    void (S::*set)(bool);
    Box main; // its analysis; itself for the main boxes and the curve boxes
    Needs needs;
};
constexpr SBoxField kBoxFields[] = {
    {Box::LambdaCurve, 41048, "Lambda - RPM   Curve ", &S::GetShow_LR_curve, &S::SetShow_LR_curve,
     Box::LambdaCurve, Needs::Lambda},
    {Box::LambdaCurveSwap, 41047, "Swap Axis", &S::GetGet_LR_swap, &S::SetGet_LR_swap,
     Box::LambdaCurve, Needs::Nothing},
    {Box::LambdaCurveAddTps, 41046, "Add TPS Info", &S::GetGet_LR_AddTPS, &S::SetGet_LR_AddTPS,
     Box::LambdaCurve, Needs::Tps},
    {Box::LambdaCurveGears, 2075, "Show Gears", &S::GetGet_LR_Gear, &S::SetGet_LR_Gear,
     Box::LambdaCurve, Needs::Gear},
    {Box::EgtCurve, 56540, "EGT - RPM   Curve ", &S::GetShow_ER_curve, &S::SetShow_ER_curve,
     Box::EgtCurve, Needs::Egt},
    {Box::EgtCurveSwap, 9301, "Swap Axis", &S::GetGet_ER_swap, &S::SetGet_ER_swap, Box::EgtCurve,
     Needs::Nothing},
    {Box::EgtCurveAddTps, 41050, "Add TPS Info", &S::GetGet_ER_AddTPS, &S::SetGet_ER_AddTPS,
     Box::EgtCurve, Needs::Tps},
    {Box::EgtCurveGears, 41051, "Show Gears", &S::GetGet_ER_Gear, &S::SetGet_ER_Gear, Box::EgtCurve,
     Needs::Gear},
    {Box::RpmHistogram, 1370, "RPM  Histogram", &S::GetShow_R_histo, &S::SetShow_R_histo,
     Box::RpmHistogram, Needs::Nothing},
    {Box::RpmHistogramSwap, 1371, "Swap Axis", &S::GetGet_R_swap, &S::SetGet_R_swap,
     Box::RpmHistogram, Needs::Nothing},
    {Box::RpmHistogramAddLambda, 1372, "Add Lambda Info", &S::GetGet_R_AddLambda,
     &S::SetGet_R_AddLambda, Box::RpmHistogram, Needs::Lambda},
    {Box::RpmHistogramAddEgt, 52572, "Add EGT Info", &S::GetGet_R_AddEGT, &S::SetGet_R_AddEGT,
     Box::RpmHistogram, Needs::Egt},
    {Box::RpmHistogramAddTps, 1368, "Add TPS Info", &S::GetGet_R_AddTPS, &S::SetGet_R_AddTPS,
     Box::RpmHistogram, Needs::Tps},
    {Box::RpmHistogramGears, 1369, "Show Gears", &S::GetGet_R_Gear, &S::SetGet_R_Gear,
     Box::RpmHistogram, Needs::Gear},
    {Box::LambdaHistogram, 9305, "LAMBDA  Histogram", &S::GetShow_L_histo, &S::SetShow_L_histo,
     Box::LambdaHistogram, Needs::Lambda},
    {Box::LambdaHistogramSwap, 9306, "Swap Axis", &S::GetGet_L_swap, &S::SetGet_L_swap,
     Box::LambdaHistogram, Needs::Nothing},
    {Box::LambdaHistogramAddEgt, 9307, "Add EGT Info", &S::GetGet_L_AddEGT, &S::SetGet_L_AddEGT,
     Box::LambdaHistogram, Needs::Egt},
    {Box::LambdaHistogramAddTps, 9303, "Add TPS Info", &S::GetGet_L_AddTPS, &S::SetGet_L_AddTPS,
     Box::LambdaHistogram, Needs::Tps},
    {Box::LambdaHistogramGears, 9304, "Show Gears", &S::GetGet_L_Gear, &S::SetGet_L_Gear,
     Box::LambdaHistogram, Needs::Gear},
    {Box::Points, 2072, "Points", &S::GetShowCurvaPunti, &S::SetShowCurvaPunti, Box::Points,
     Needs::Nothing},
    {Box::Line, 2073, "Line", &S::GetShowCurvaLinea, &S::SetShowCurvaLinea, Box::Line,
     Needs::Nothing},
    {Box::Table, 2066, "Table", &S::GetShow_table, &S::SetShow_table, Box::Table, Needs::Nothing},
};
static_assert(std::size(kBoxFields) == static_cast<std::size_t>(Box::Count));

constexpr Box kMainBoxes[] = {Box::LambdaCurve, Box::EgtCurve, Box::RpmHistogram,
                              Box::LambdaHistogram};

const SBoxField& Field(Box box) {
    return kBoxFields[static_cast<int>(box)];
}

bool IsMain(Box box) {
    return std::find(std::begin(kMainBoxes), std::end(kMainBoxes), box) != std::end(kMainBoxes);
}

} // namespace

int CDlg_SetCarburazione_Gen::ControlOf(Box box) {
    return Field(box).id;
}

CDlg_SetCarburazione_Gen::CDlg_SetCarburazione_Gen(IProfile& profile,
                                                   ISalvaDatiCarburazione* settings,
                                                   std::string title)
    : CDialogBasePreferences(kDialogId, std::move(title)), m_profile(profile),
      m_settings(settings) {
    SetLanguageTable(kLanguageTable);
    m_boxes[static_cast<int>(Box::Points)] = 1;
    LoadValues();
}

CDlg_SetCarburazione_Gen::~CDlg_SetCarburazione_Gen() = default;

void CDlg_SetCarburazione_Gen::BuildControls(QWidget* window) {
    auto* grid = new QGridLayout(window);
    // The four analyses side by side, each main box above its options; the curves below.
    const struct {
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
        const int col = column < 4 ? column : 0;
        int row = column < 4 ? 0 : 8;
        grid->addWidget(CDialog::WithId(new QLabel(QString::fromUtf8(g.caption), window), g.group),
                        row++, col);
        for (int b = static_cast<int>(g.first); b <= static_cast<int>(g.last); ++b) {
            const SBoxField& f = kBoxFields[b];
            auto* box = CDialog::WithId(new QCheckBox(QString::fromUtf8(f.text), window), f.id);
            grid->addWidget(box, row++, col);
            if (IsMain(f.box)) {
                const Box main = f.box;
                QObject::connect(box, &QCheckBox::clicked, box,
                                 [this, main] { OnMainClicked(main); });
            }
        }
        ++column;
    }
    grid->addWidget(CDialog::WithId(new QPushButton(QStringLiteral("Reset Default"), window),
                                    kResetDefaultButton),
                    12, 0);
    grid->setRowStretch(13, 1);
}

bool CDlg_SetCarburazione_Gen::OnInitDialog() {
    (void)CDialogBasePreferences::OnInitDialog();
    Item<QCheckBox>(ControlOf(Box::Line))
        ->setText(QString::fromStdString(lang::Text("Line", kLanguageTable, "MSG_LINE")));
    Item<QCheckBox>(ControlOf(Box::Points))
        ->setText(QString::fromStdString(lang::Text("Points", kLanguageTable, "MSG_POINTS")));
    return true;
}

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
            break;
        }
        return true;
    };
    for (const SBoxField& f : kBoxFields) {
        bool enabled = needed(f.needs);
        if (f.main != f.box) {
            // An option counts only while its analysis is on and can be.
            const SBoxField& main = Field(f.main);
            enabled = enabled && needed(main.needs) && Item<QCheckBox>(main.id)->isChecked();
        }
        Item<QCheckBox>(f.id)->setEnabled(enabled);
    }
}

void CDlg_SetCarburazione_Gen::KeepOneAnalysis(int keep) {
    if (!HasWindow()) {
        return;
    }
    const auto on = [this](Box box) { return Item<QCheckBox>(ControlOf(box))->isChecked(); };
    const bool anyOn =
        (m_used[kLambda] != 0 && (on(Box::LambdaCurve) || on(Box::LambdaHistogram))) ||
        (m_used[kEgt] != 0 && on(Box::EgtCurve)) || on(Box::RpmHistogram);
    if (anyOn) {
        return;
    }
    Item<QCheckBox>(keep != 0 ? keep : ControlOf(Box::RpmHistogram))->setChecked(true);
    ApplyRules(m_used);
}

void CDlg_SetCarburazione_Gen::OnMainClicked(Box box) {
    ApplyRules(m_used);
    KeepOneAnalysis(ControlOf(box));
}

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

void CDlg_SetCarburazione_Gen::LoadValues() {
    if (m_settings != nullptr) {
        for (const SBoxField& f : kBoxFields) {
            m_boxes[static_cast<int>(f.box)] = (m_settings->*f.get)() ? 1 : 0;
        }
    }
    if (!HasWindow()) {
        return;
    }
    if (m_settings != nullptr) {
        m_used = {m_settings->GetUse_Lambda() ? 1 : 0, m_settings->GetUse_EGT() ? 1 : 0,
                  m_settings->GetUse_TPS() ? 1 : 0, m_settings->GetUse_Gear() ? 1 : 0};
    }
    ShowValues();
    ApplyRules(m_used);
}

void CDlg_SetCarburazione_Gen::ShowValues() {
    for (const SBoxField& f : kBoxFields) {
        Item<QCheckBox>(f.id)->setChecked(m_boxes[static_cast<int>(f.box)] != 0);
    }
}

void CDlg_SetCarburazione_Gen::TakeValues() {
    for (const SBoxField& f : kBoxFields) {
        m_boxes[static_cast<int>(f.box)] = Item<QCheckBox>(f.id)->isChecked() ? 1 : 0;
    }
}

void CDlg_SetCarburazione_Gen::StoreValues() {
    if (HasWindow()) {
        TakeValues();
    }
    if (m_settings == nullptr) {
        return;
    }
    for (const SBoxField& f : kBoxFields) {
        (m_settings->*f.set)(m_boxes[static_cast<int>(f.box)] != 0);
    }
}

void CDlg_SetCarburazione_Gen::ResetDefaults() {
    if (m_settings != nullptr) {
        m_settings->SetDefaults();
    }
    LoadValues();
}
