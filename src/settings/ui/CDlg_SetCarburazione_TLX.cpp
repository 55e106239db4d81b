#include "settings/ui/CDlg_SetCarburazione_TLX.h"

#include "base/IMarkup.h"
#include "platform/ui/CDialog.h"
#include "profile/ISalvaDatiCarburazione.h"
#include "settings/ui/CDlg_SetCarburazione_Gen.h"
#include "settings/ui/PageMeasures.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <algorithm>
#include <utility>

namespace {

using Channel = CDlg_SetCarburazione_TLX::Channel;
using Flag = CDlg_SetCarburazione_TLX::Flag;
using Page = CDlg_SetCarburazione_TLX;
using S = ISalvaDatiCarburazione;
using Gen = CDlg_SetCarburazione_Gen;

// The choices, then the use flags, in the order of the file's elements.
constexpr settings::SPageField<S> kFields[] = {
    settings::ChoiceField<&S::GetRPM_channel, &S::SetRPM_channel>(Page::kRpmCombo, "RPM_channel",
                                                                  "RpmChannelIdx"),
    settings::ChoiceField<&S::GetLambda_channel, &S::SetLambda_channel>(
        Page::kLambdaCombo, "Lambda_channel", "LambdaChannelIdx"),
    settings::ChoiceField<&S::GetEGT_channel, &S::SetEGT_channel>(Page::kEgtCombo, "EGT_channel",
                                                                  "EGTChannelIdx"),
    settings::ChoiceField<&S::GetTPS_channel, &S::SetTPS_channel>(Page::kTpsCombo, "TPS_channel",
                                                                  "TPSChannelIdx"),
    settings::ChoiceField<&S::GetGear_channel, &S::SetGear_channel>(
        Page::kGearCombo, "Gear_channel", "GearsChannelIdx"),
    settings::FlagField<&S::GetUse_Lambda, &S::SetUse_Lambda>(Page::kLambdaCheck, "Use_Lambda"),
    settings::FlagField<&S::GetUse_EGT, &S::SetUse_EGT>(Page::kEgtCheck, "Use_EGT"),
    settings::FlagField<&S::GetUse_TPS, &S::SetUse_TPS>(Page::kTpsCheck, "Use_TPS"),
    settings::FlagField<&S::GetUse_Gear, &S::SetUse_Gear>(Page::kGearCheck, "Use_Gear"),
};
static_assert(std::size(kFields) == static_cast<std::size_t>(Page::kRowCount));

// What a use flag's box drives: its channel's combo, and the general page's use of it.
struct SFlagRule {
    int combo;
    void (Gen::*tell)(bool, bool);
};
constexpr SFlagRule kFlagRules[] = {
    {Page::kLambdaCombo, &Gen::SetLambdaUsed},
    {Page::kEgtCombo, &Gen::SetEgtUsed},
    {Page::kTpsCombo, &Gen::SetTpsUsed},
    {Page::kGearCombo, &Gen::SetGearUsed},
};
static_assert(std::size(kFlagRules) == static_cast<std::size_t>(Flag::Count));

int CheckBoxOf(Flag flag) {
    return kFields[Page::kFlagRow + static_cast<int>(flag)].control;
}

// The order in which the boxes' rules run when the page opens and after a reset.
constexpr Flag kRuleOrder[] = {Flag::UseGear, Flag::UseTps, Flag::UseEgt, Flag::UseLambda};

} // namespace

CDlg_SetCarburazione_TLX::CDlg_SetCarburazione_TLX(IProfile& profile, IFinestra* window,
                                                   ISalvaDatiCarburazione* settings,
                                                   std::string title, ISettingsPageOwner& owner)
    : CDialogBasePreferencesTLX(profile, kDialogId, std::move(title), owner),
      m_layoutWindow(window), m_settings(settings) {
    SetLanguageTable(kLanguageTable);
}

CDlg_SetCarburazione_TLX::~CDlg_SetCarburazione_TLX() = default;

void CDlg_SetCarburazione_TLX::AttachGeneralPage(CDlg_SetCarburazione_Gen* page) {
    if (page != nullptr &&
        std::find(m_generalPages.begin(), m_generalPages.end(), page) == m_generalPages.end()) {
        m_generalPages.push_back(page);
    }
}

void CDlg_SetCarburazione_TLX::ResolveChannels() {
    for (int i = 0; i < kFlagRow; ++i) {
        ResolveChannel(-1, m_values[i].choice.measure, m_values[i].choice.channel);
    }
}

void CDlg_SetCarburazione_TLX::BuildControls(QWidget* window) {
    const auto combo = [window](int id) { return CDialog::WithId(new QComboBox(window), id); };
    const auto check = [window](const char* text, int id) {
        return CDialog::WithId(new QCheckBox(QString::fromUtf8(text), window), id);
    };
    auto* grid = new QGridLayout;
    grid->addWidget(CDialog::WithId(new QLabel(QStringLiteral("RPM channel"), window), kRpmGroup),
                    0, 0);
    grid->addWidget(combo(kRpmCombo), 0, 1);
    grid->addWidget(check("Lambda channel", kLambdaCheck), 1, 0);
    grid->addWidget(combo(kLambdaCombo), 1, 1);
    grid->addWidget(check("EGT channel", kEgtCheck), 2, 0);
    grid->addWidget(combo(kEgtCombo), 2, 1);
    grid->addWidget(check("TPS channel", kTpsCheck), 3, 0);
    grid->addWidget(combo(kTpsCombo), 3, 1);
    grid->addWidget(check("Gear channel", kGearCheck), 4, 0);
    grid->addWidget(combo(kGearCombo), 4, 1);
    LayOutWithResetButton(window, grid);

    FillChoiceCombos(kFields, settings::ListPageMeasures(GetProfile(), m_layoutWindow, GetTest()));
    for (int f = 0; f < static_cast<int>(Flag::Count); ++f) {
        const auto flag = static_cast<Flag>(f);
        auto* box = Item<QCheckBox>(CheckBoxOf(flag));
        QObject::connect(box, &QCheckBox::clicked, box, [this, flag] { ApplyRule(flag); });
    }
}

bool CDlg_SetCarburazione_TLX::OnInitDialog() {
    (void)CDialogBasePreferencesTLX::OnInitDialog();
    for (const Flag flag : kRuleOrder) {
        ApplyRule(flag);
    }
    return true;
}

void CDlg_SetCarburazione_TLX::ApplyRule(Flag flag) {
    const SFlagRule& rule = kFlagRules[static_cast<int>(flag)];
    const auto* box = Item<QCheckBox>(CheckBoxOf(flag));
    if (box == nullptr) {
        return;
    }
    SetFlag(flag, box->isChecked());
    Item<QComboBox>(rule.combo)->setEnabled(box->isChecked());
    for (CDlg_SetCarburazione_Gen* page : m_generalPages) {
        (page->*rule.tell)(box->isChecked(), true);
    }
}

void CDlg_SetCarburazione_TLX::TakeValuesFromSettings() {
    if (m_settings == nullptr) {
        return;
    }
    LoadFields(kFields, m_values, m_settings);
    m_minRpmRate = m_settings->GetMin_RPMrate();
    m_maxRpmRate = m_settings->GetMax_RPMrate();
}

void CDlg_SetCarburazione_TLX::LoadValues() {
    if (!HasStatusFile() || !ReadStatusFile()) {
        TakeValuesFromSettings();
    }
    ShowValues();
}

void CDlg_SetCarburazione_TLX::ShowValues() {
    ShowFields(kFields, m_values);
}

bool CDlg_SetCarburazione_TLX::StoreValues() {
    TakeFields(kFields, m_values);
    if (m_settings == nullptr) {
        return true;
    }
    StoreFields(kFields, m_values, m_settings);
    m_settings->SetMin_RPMrate(m_minRpmRate);
    m_settings->SetMax_RPMrate(m_maxRpmRate);
    return WriteStatusFile();
}

void CDlg_SetCarburazione_TLX::ResetDefaults() {
    if (m_settings != nullptr) {
        (void)m_settings->ResetUseFlags();
    }
    TakeValuesFromSettings();
    ShowValues();
    for (const Flag flag : kRuleOrder) {
        ApplyRule(flag);
    }
}

bool CDlg_SetCarburazione_TLX::ReadSettings(IMarkup& markup) {
    ReadFields(markup, kFields, m_values, m_settings);
    // The rate limits are the settings' only.
    if (m_settings != nullptr) {
        m_minRpmRate = m_settings->GetMin_RPMrate();
        m_maxRpmRate = m_settings->GetMax_RPMrate();
    }
    return true;
}

bool CDlg_SetCarburazione_TLX::WriteSettings(IMarkup& markup) {
    return WriteFields(markup, kFields, m_values);
}
