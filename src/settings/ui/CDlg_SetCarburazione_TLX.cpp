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

using CarbChannel = CDlg_SetCarburazione_TLX::Channel;
using CarbFlag = CDlg_SetCarburazione_TLX::Flag;
using CarbTlxPage = CDlg_SetCarburazione_TLX;
using CarbS = ISalvaDatiCarburazione;
using CarbGen = CDlg_SetCarburazione_Gen;

// The choices, then the use flags, in the order of the file's elements.
constexpr settings::SPageField<CarbS> kCarbTlxFields[] = {
    settings::ChoiceField<&CarbS::GetRPM_channel, &CarbS::SetRPM_channel>(
        CarbTlxPage::kRpmCombo, "RPM_channel", "RpmChannelIdx"),
    settings::ChoiceField<&CarbS::GetLambda_channel, &CarbS::SetLambda_channel>(
        CarbTlxPage::kLambdaCombo, "Lambda_channel", "LambdaChannelIdx"),
    settings::ChoiceField<&CarbS::GetEGT_channel, &CarbS::SetEGT_channel>(
        CarbTlxPage::kEgtCombo, "EGT_channel", "EGTChannelIdx"),
    settings::ChoiceField<&CarbS::GetTPS_channel, &CarbS::SetTPS_channel>(
        CarbTlxPage::kTpsCombo, "TPS_channel", "TPSChannelIdx"),
    settings::ChoiceField<&CarbS::GetGear_channel, &CarbS::SetGear_channel>(
        CarbTlxPage::kGearCombo, "Gear_channel", "GearsChannelIdx"),
    settings::FlagField<&CarbS::GetUse_Lambda, &CarbS::SetUse_Lambda>(CarbTlxPage::kLambdaCheck,
                                                                      "Use_Lambda"),
    settings::FlagField<&CarbS::GetUse_EGT, &CarbS::SetUse_EGT>(CarbTlxPage::kEgtCheck, "Use_EGT"),
    settings::FlagField<&CarbS::GetUse_TPS, &CarbS::SetUse_TPS>(CarbTlxPage::kTpsCheck, "Use_TPS"),
    settings::FlagField<&CarbS::GetUse_Gear, &CarbS::SetUse_Gear>(CarbTlxPage::kGearCheck,
                                                                  "Use_Gear"),
};
static_assert(std::size(kCarbTlxFields) == static_cast<std::size_t>(CarbTlxPage::kRowCount));

// What a use flag's box drives: its channel's combo, and the general page's use of it.
struct SCarbFlagRule {
    int combo;
    void (CarbGen::*tell)(bool, bool);
};
constexpr SCarbFlagRule kCarbFlagRules[] = {
    {CarbTlxPage::kLambdaCombo, &CarbGen::SetLambdaUsed},
    {CarbTlxPage::kEgtCombo, &CarbGen::SetEgtUsed},
    {CarbTlxPage::kTpsCombo, &CarbGen::SetTpsUsed},
    {CarbTlxPage::kGearCombo, &CarbGen::SetGearUsed},
};
static_assert(std::size(kCarbFlagRules) == static_cast<std::size_t>(CarbFlag::Count));

int CarbCheckBoxOf(CarbFlag flag) {
    return kCarbTlxFields[CarbTlxPage::kFlagRow + static_cast<int>(flag)].control;
}

// The order in which the boxes' rules run when the page opens and after a reset.
constexpr CarbFlag kCarbRuleOrder[] = {CarbFlag::UseGear, CarbFlag::UseTps, CarbFlag::UseEgt,
                                       CarbFlag::UseLambda};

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

    FillChoiceCombos(kCarbTlxFields,
                     settings::ListPageMeasures(GetProfile(), m_layoutWindow, GetTest()));
    for (int f = 0; f < static_cast<int>(CarbFlag::Count); ++f) {
        const auto flag = static_cast<CarbFlag>(f);
        auto* box = Item<QCheckBox>(CarbCheckBoxOf(flag));
        QObject::connect(box, &QCheckBox::clicked, box, [this, flag] { ApplyRule(flag); });
    }
}

bool CDlg_SetCarburazione_TLX::OnInitDialog() {
    (void)CDialogBasePreferencesTLX::OnInitDialog();
    for (const CarbFlag flag : kCarbRuleOrder) {
        ApplyRule(flag);
    }
    return true;
}

void CDlg_SetCarburazione_TLX::ApplyRule(CarbFlag flag) {
    const SCarbFlagRule& rule = kCarbFlagRules[static_cast<int>(flag)];
    const auto* box = Item<QCheckBox>(CarbCheckBoxOf(flag));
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
    LoadFields(kCarbTlxFields, m_values, m_settings);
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
    ShowFields(kCarbTlxFields, m_values);
}

bool CDlg_SetCarburazione_TLX::StoreValues() {
    TakeFields(kCarbTlxFields, m_values);
    if (m_settings == nullptr) {
        return true;
    }
    StoreFields(kCarbTlxFields, m_values, m_settings);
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
    for (const CarbFlag flag : kCarbRuleOrder) {
        ApplyRule(flag);
    }
}

bool CDlg_SetCarburazione_TLX::ReadSettings(IMarkup& markup) {
    ReadFields(markup, kCarbTlxFields, m_values, m_settings);
    // The rate limits are the settings' only.
    if (m_settings != nullptr) {
        m_minRpmRate = m_settings->GetMin_RPMrate();
        m_maxRpmRate = m_settings->GetMax_RPMrate();
    }
    return true;
}

bool CDlg_SetCarburazione_TLX::WriteSettings(IMarkup& markup) {
    return WriteFields(markup, kCarbTlxFields, m_values);
}
