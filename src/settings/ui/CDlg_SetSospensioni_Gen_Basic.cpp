#include "settings/ui/CDlg_SetSospensioni_Gen_Basic.h"

#include "profile/ISalvaDatiSospensioni.h"
#include "settings/ui/CDlg_SetSospensioni_GenMethod.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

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
    m_values.commonLayout = m_settings.GetShowCommonLayoutDisplayBasic();
    m_values.separatedLines = m_settings.GetShowAllGraphsOneXLinebasic();
    m_values.groupPercentage = m_settings.GetCheck_Show_Histo_Group_Percentage();
    m_values.settingsMode = settings::ProfileSettingsMode(&m_owner);
    return true;
}

bool CDlg_SetSospensioni_Gen_Basic::WriteSettings() {
    m_settings.SetMetodoAnalisiBasic(static_cast<int>(m_values.basicMethod));
    m_settings.SetSovrapposizioneBasic(static_cast<int>(m_values.overimposing));
    m_settings.SetShowCommonLayoutDisplayBasic(m_values.commonLayout);
    m_settings.SetShowAllGraphsOneXLinebasic(m_values.separatedLines);
    m_settings.SetCheck_Show_Histo_Group_Percentage(m_values.groupPercentage);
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
    Item<QCheckBox>(settings::kCommonLayoutCheck)->setChecked(values.commonLayout);
    Item<QCheckBox>(settings::kSeparatedLinesCheck)->setChecked(values.separatedLines);
    Item<QCheckBox>(kGroupPercentageCheck)->setChecked(values.groupPercentage);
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
    values.commonLayout = Item<QCheckBox>(settings::kCommonLayoutCheck)->isChecked();
    values.separatedLines = Item<QCheckBox>(settings::kSeparatedLinesCheck)->isChecked();
    values.groupPercentage = Item<QCheckBox>(kGroupPercentageCheck)->isChecked();
    return values;
}

void CDlg_SetSospensioni_Gen_Basic::OnOverimposing() {
    if (QWidget* window = GetPageWindow()) {
        settings::ShowSeparatedLines(*window, IsBike());
    }
}
