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
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

using Channel = CDlg_SetCarburazione_TLX::Channel;
using Flag = CDlg_SetCarburazione_TLX::Flag;
using CarbTlxPage = CDlg_SetCarburazione_TLX;
using S = ISalvaDatiCarburazione;
using Gen = CDlg_SetCarburazione_Gen;

struct SChoiceField {
    const char* measureKey;
    const char* indexKey;
    IMisura* (S::*get)();
    void (S::*set)(IMisura*);
    int combo;
};
constexpr SChoiceField kChoiceFields[] = {
    {"RPM_channel", "RpmChannelIdx", &S::GetRPM_channel, &S::SetRPM_channel,
     CarbTlxPage::kRpmCombo},
    {"Lambda_channel", "LambdaChannelIdx", &S::GetLambda_channel, &S::SetLambda_channel,
     CarbTlxPage::kLambdaCombo},
    {"EGT_channel", "EGTChannelIdx", &S::GetEGT_channel, &S::SetEGT_channel,
     CarbTlxPage::kEgtCombo},
    {"TPS_channel", "TPSChannelIdx", &S::GetTPS_channel, &S::SetTPS_channel,
     CarbTlxPage::kTpsCombo},
    {"Gear_channel", "GearsChannelIdx", &S::GetGear_channel, &S::SetGear_channel,
     CarbTlxPage::kGearCombo},
};
static_assert(std::size(kChoiceFields) == static_cast<std::size_t>(Channel::Count));

struct SFlagField {
    const char* key;
    bool (S::*get)();
    void (S::*set)(bool);
    int checkBox;
    int combo;
    void (Gen::*tell)(bool, bool);
};
constexpr SFlagField kFlagFields[] = {
    {"Use_Lambda", &S::GetUse_Lambda, &S::SetUse_Lambda, CarbTlxPage::kLambdaCheck,
     CarbTlxPage::kLambdaCombo, &Gen::SetLambdaUsed},
    {"Use_EGT", &S::GetUse_EGT, &S::SetUse_EGT, CarbTlxPage::kEgtCheck, CarbTlxPage::kEgtCombo,
     &Gen::SetEgtUsed},
    {"Use_TPS", &S::GetUse_TPS, &S::SetUse_TPS, CarbTlxPage::kTpsCheck, CarbTlxPage::kTpsCombo,
     &Gen::SetTpsUsed},
    {"Use_Gear", &S::GetUse_Gear, &S::SetUse_Gear, CarbTlxPage::kGearCheck, CarbTlxPage::kGearCombo,
     &Gen::SetGearUsed},
};
static_assert(std::size(kFlagFields) == static_cast<std::size_t>(Flag::Count));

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
    for (SChannelChoice& choice : m_choices) {
        ResolveChannel(-1, choice.measure, choice.channel);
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
    auto* layout = new QVBoxLayout(window);
    layout->addLayout(grid);
    layout->addWidget(CDialog::WithId(new QPushButton(QStringLiteral("Reset Default"), window),
                                      kResetDefaultButton));
    layout->addStretch(1);

    const std::vector<IMisura*> measures =
        settings::ListPageMeasures(GetProfile(), m_layoutWindow, GetTest());
    for (const SChoiceField& field : kChoiceFields) {
        settings::FillMeasureCombo(*Item<QComboBox>(field.combo), measures);
    }
    for (int f = 0; f < static_cast<int>(Flag::Count); ++f) {
        auto* box = Item<QCheckBox>(kFlagFields[f].checkBox);
        const auto flag = static_cast<Flag>(f);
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
    const SFlagField& field = kFlagFields[static_cast<int>(flag)];
    const auto* box = Item<QCheckBox>(field.checkBox);
    if (box == nullptr) {
        return;
    }
    m_flags[static_cast<int>(flag)] = box->isChecked() ? 1 : 0;
    Item<QComboBox>(field.combo)->setEnabled(box->isChecked());
    for (CDlg_SetCarburazione_Gen* page : m_generalPages) {
        (page->*field.tell)(box->isChecked(), true);
    }
}

void CDlg_SetCarburazione_TLX::TakeValuesFromSettings() {
    if (m_settings == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        m_choices[i].measure = (m_settings->*kChoiceFields[i].get)();
        ResolveChannel(-1, m_choices[i].measure, m_choices[i].channel);
    }
    for (std::size_t i = 0; i < m_flags.size(); ++i) {
        m_flags[i] = (m_settings->*kFlagFields[i].get)() ? 1 : 0;
    }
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
    if (!HasWindow()) {
        return;
    }
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        settings::SelectMeasure(*Item<QComboBox>(kChoiceFields[i].combo), m_choices[i].measure);
    }
    for (std::size_t i = 0; i < m_flags.size(); ++i) {
        Item<QCheckBox>(kFlagFields[i].checkBox)->setChecked(m_flags[i] != 0);
    }
}

bool CDlg_SetCarburazione_TLX::StoreValues() {
    if (HasWindow()) {
        for (std::size_t i = 0; i < m_choices.size(); ++i) {
            settings::TakeChoice(*this, Item<QComboBox>(kChoiceFields[i].combo), m_choices[i]);
        }
        for (std::size_t i = 0; i < m_flags.size(); ++i) {
            m_flags[i] = Item<QCheckBox>(kFlagFields[i].checkBox)->isChecked() ? 1 : 0;
        }
    }
    if (m_settings == nullptr) {
        return true;
    }
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        (m_settings->*kChoiceFields[i].set)(m_choices[i].measure);
    }
    for (std::size_t i = 0; i < m_flags.size(); ++i) {
        (m_settings->*kFlagFields[i].set)(m_flags[i] != 0);
    }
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
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        ReadChannelChoice(markup, kChoiceFields[i].measureKey, kChoiceFields[i].indexKey,
                          m_choices[i]);
    }
    for (std::size_t i = 0; i < m_flags.size(); ++i) {
        const int def =
            m_settings == nullptr ? m_flags[i] : ((m_settings->*kFlagFields[i].get)() ? 1 : 0);
        int value = def;
        markup.GetChildValue(value, kFlagFields[i].key, def);
        m_flags[i] = value != 0 ? 1 : 0;
    }
    // The rate limits are the settings' only.
    if (m_settings != nullptr) {
        m_minRpmRate = m_settings->GetMin_RPMrate();
        m_maxRpmRate = m_settings->GetMax_RPMrate();
    }
    return true;
}

bool CDlg_SetCarburazione_TLX::WriteSettings(IMarkup& markup) {
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        WriteChannelChoice(markup, kChoiceFields[i].measureKey, kChoiceFields[i].indexKey,
                           m_choices[i]);
    }
    bool written = true;
    for (std::size_t i = 0; i < m_flags.size(); ++i) {
        written = markup.SetChildValue(kFlagFields[i].key, m_flags[i]) && written;
    }
    return written;
}
