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

const std::vector<settings::SRadio>& TypeDisplayRadios() {
    // In the order of SuspensionBasicMethod.
    static const std::vector<settings::SRadio> radios = {
        {BasicPage::kSpeedRadio, "Suspension Speed"},
        {BasicPage::kHistogramRadio, "Suspension Speed Histogram"}};
    return radios;
}

SuspensionBasicMethod BasicMethodOf(int stored) {
    return stored == 0 ? SuspensionBasicMethod::Graphic : SuspensionBasicMethod::Histogram;
}

using BasicS = ISalvaDatiSospensioni;
using BasicValues = SSuspensionBasicValues;

// The page's boxes as rows of the page walker, each beside its member of the values record; the
// radio groups and the settings mode (kept by the owner) stay the page's own rules.
constexpr settings::SPageField<BasicS> kBasicFields[] = {
    settings::FlagField<&BasicS::GetShowCommonLayoutDisplayBasic,
                        &BasicS::SetShowCommonLayoutDisplayBasic>(settings::kCommonLayoutCheck),
    settings::FlagField<&BasicS::GetShowAllGraphsOneXLinebasic,
                        &BasicS::SetShowAllGraphsOneXLinebasic>(settings::kSeparatedLinesCheck),
    settings::FlagField<&BasicS::GetCheck_Show_Histo_Group_Percentage,
                        &BasicS::SetCheck_Show_Histo_Group_Percentage>(
        BasicPage::kGroupPercentageCheck),
};
constexpr bool BasicValues::*kBasicMembers[] = {
    &BasicValues::commonLayout, &BasicValues::separatedLines, &BasicValues::groupPercentage};
static_assert(std::size(kBasicFields) == std::size(kBasicMembers));

using BasicFields = std::array<settings::SPageValue, std::size(kBasicFields)>;

BasicFields FieldsOf(const BasicValues& values) {
    BasicFields fields{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        fields[i].whole = values.*kBasicMembers[i] ? 1 : 0;
    }
    return fields;
}

void TakeFieldsInto(const BasicFields& fields, BasicValues& values) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        values.*kBasicMembers[i] = fields[i].whole != 0;
    }
}

} // namespace

CDlg_SetSospensioni_Gen_Basic::CDlg_SetSospensioni_Gen_Basic(
    ISalvaDatiSospensioni& settings, CDlg_SetSospensioni_GenHistogram& histogram,
    CDlg_SetSospensioni_GenMethod& method, std::string title, ISettingsPageOwner& owner)
    : CDialogBasePreferences(kDialogId, std::move(title)), m_settings(settings),
      m_histogram(histogram), m_method(method), m_owner(owner) {
    SetLanguageTable(kLanguageTable);
    CDlg_SetSospensioni_Gen_Basic::LoadValues();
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
    if (!m_typeDisplay) {
        settings::ShowControls(*window, {kTypeDisplayGroup, kSpeedRadio, kHistogramRadio}, false);
    }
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
    m_values.basicMethod = BasicMethodOf(m_settings.GetMetodoAnalisiBasic());
    m_values.overimposing =
        settings::OverimposingOf(m_settings.GetSovrapposizioneBasic(), IsBike());
    BasicFields fields{};
    LoadFields(kBasicFields, fields, &m_settings);
    TakeFieldsInto(fields, m_values);
    m_values.settingsMode = settings::ProfileSettingsMode(&m_owner);
    return true;
}

bool CDlg_SetSospensioni_Gen_Basic::WriteSettings() {
    m_settings.SetMetodoAnalisiBasic(static_cast<int>(m_values.basicMethod));
    m_settings.SetSovrapposizioneBasic(static_cast<int>(m_values.overimposing));
    StoreFields(kBasicFields, FieldsOf(m_values), &m_settings);
    return true;
}

void CDlg_SetSospensioni_Gen_Basic::LoadValues() {
    (void)ReadSettings();
    ShowControlValues(m_values);
    StoreAnalysisMode();
}

void CDlg_SetSospensioni_Gen_Basic::StoreValues() {
    if (HasWindow()) {
        m_values = ControlValues();
    }
    settings::StoreSettingsMode(&m_owner, m_values.settingsMode, m_modeAtConstruction);
    (void)WriteSettings();
    StoreAnalysisMode();
}

void CDlg_SetSospensioni_Gen_Basic::ResetDefaults() {
    ShowControlValues(SSuspensionBasicValues{});
    OnOverimposing();
}

void CDlg_SetSospensioni_Gen_Basic::ShowControlValues(const SSuspensionBasicValues& values) {
    QWidget* window = GetPageWindow();
    if (window == nullptr) {
        return;
    }
    settings::CheckRadio(*window, settings::OverimposingRadios(),
                         static_cast<int>(values.overimposing));
    settings::CheckRadio(*window, TypeDisplayRadios(), static_cast<int>(values.basicMethod));
    settings::CheckRadio(*window, settings::SettingsModeRadios(),
                         static_cast<int>(values.settingsMode));
    ShowFields(kBasicFields, FieldsOf(values));
}

SSuspensionBasicValues CDlg_SetSospensioni_Gen_Basic::ControlValues() const {
    SSuspensionBasicValues values = m_values;
    const QWidget* window = GetPageWindow();
    if (window == nullptr) {
        return values;
    }
    values.overimposing = static_cast<SuspensionOverimposing>(settings::CheckedRadio(
        *window, settings::OverimposingRadios(), static_cast<int>(values.overimposing)));
    values.basicMethod = static_cast<SuspensionBasicMethod>(
        settings::CheckedRadio(*window, TypeDisplayRadios(), static_cast<int>(values.basicMethod)));
    values.settingsMode = static_cast<ViewMode>(settings::CheckedRadio(
        *window, settings::SettingsModeRadios(), static_cast<int>(values.settingsMode)));
    BasicFields fields = FieldsOf(values);
    TakeFields(kBasicFields, fields);
    TakeFieldsInto(fields, values);
    return values;
}

void CDlg_SetSospensioni_Gen_Basic::OnOverimposing() {
    if (QWidget* window = GetPageWindow()) {
        settings::ShowSeparatedLines(*window, IsBike());
    }
}
