#include "settings/ui/CDlg_SetCruscotto.h"

#include "base/TypedNumber.h"
#include "controls/CXEdit.h"
#include "platform/NumberText.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/UiServices.h"
#include "profile/IMisura.h"
#include "profile/ISalvaDatiCruscotto.h"
#include "app/core/ISettingsDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

using DashboardSettings = ISalvaDatiCruscotto;

// One instrument: its group, its controls and the settings it edits.
struct SInstrument {
    const char* title;
    int enableCheck;
    int list;
    IMisura* (DashboardSettings::*getMeasure)();
    void (DashboardSettings::*setMeasure)(IMisura*);
    bool (DashboardSettings::*getShown)();
    void (DashboardSettings::*setShown)(bool);
};

// In DashboardInstrument order, which is the order Apply stores them in.
constexpr SInstrument kInstruments[] = {
    {"Rpm", CDlg_SetCruscotto::kRpmCheck, CDlg_SetCruscotto::kRpmList,
     &DashboardSettings::GetMisuraRPM, &DashboardSettings::SetMisuraRPM,
     &DashboardSettings::GetShowRpm, &DashboardSettings::SetShowRpm},
    {"Speed", CDlg_SetCruscotto::kSpeedCheck, CDlg_SetCruscotto::kSpeedList,
     &DashboardSettings::GetMisuraSpeed, &DashboardSettings::SetMisuraSpeed,
     &DashboardSettings::GetShowVel, &DashboardSettings::SetShowVel},
    {"Brake", CDlg_SetCruscotto::kBrakeCheck, CDlg_SetCruscotto::kBrakeList,
     &DashboardSettings::GetMisuraBrake, &DashboardSettings::SetMisuraBrake,
     &DashboardSettings::GetShowFreno, &DashboardSettings::SetShowFreno},
    {"Throttle", CDlg_SetCruscotto::kThrottleCheck, CDlg_SetCruscotto::kThrottleList,
     &DashboardSettings::GetMisuraThrottle, &DashboardSettings::SetMisuraThrottle,
     &DashboardSettings::GetShowAcc, &DashboardSettings::SetShowAcc},
    {"Gear", CDlg_SetCruscotto::kGearCheck, CDlg_SetCruscotto::kGearList,
     &DashboardSettings::GetMisuraGear, &DashboardSettings::SetMisuraGear,
     &DashboardSettings::GetShowGear, &DashboardSettings::SetShowGear},
    {"Steering wheel", CDlg_SetCruscotto::kSteerCheck, CDlg_SetCruscotto::kSteerList,
     &DashboardSettings::GetMisuraSteer, &DashboardSettings::SetMisuraSteer,
     &DashboardSettings::GetShowVolante, &DashboardSettings::SetShowVolante},
};
static_assert(std::size(kInstruments) == kDashboardInstrumentCount);

const SInstrument& Instrument(DashboardInstrument instrument) {
    return kInstruments[static_cast<std::size_t>(instrument)];
}

// The groups as the resource places them, two to a row.
constexpr DashboardInstrument kPlaces[] = {
    DashboardInstrument::Speed, DashboardInstrument::Rpm,      DashboardInstrument::Brake,
    DashboardInstrument::Steer, DashboardInstrument::Throttle, DashboardInstrument::Gear,
};

constexpr DashboardInstrument kAll[] = {
    DashboardInstrument::Rpm,      DashboardInstrument::Speed, DashboardInstrument::Brake,
    DashboardInstrument::Throttle, DashboardInstrument::Gear,  DashboardInstrument::Steer,
};

QString ThresholdText(float value) {
    // As the framework shows a float: six significant digits.
    return QString::fromStdString(platform::FormatC("%.6g", static_cast<double>(value)));
}

} // namespace

CDlg_SetCruscotto::CDlg_SetCruscotto(ISettingsDocument& document, ISalvaDatiCruscotto& settings,
                                     std::vector<IMisura*> measures, QWidget* parent)
    : CDialog(kDialogId, parent), m_document(document), m_settings(settings),
      m_measures(std::move(measures)) {
    setWindowTitle(QStringLiteral("Dashboard setup"));
    SetLanguageTable(kLanguageTable);
    SetResourceSize(kWidthUnits, kHeightUnits);
    BuildControls();
}

CDlg_SetCruscotto::SGroup& CDlg_SetCruscotto::Group(DashboardInstrument instrument) {
    return m_groups[static_cast<std::size_t>(instrument)];
}

const CDlg_SetCruscotto::SGroup& CDlg_SetCruscotto::Group(DashboardInstrument instrument) const {
    return m_groups[static_cast<std::size_t>(instrument)];
}

QComboBox* CDlg_SetCruscotto::GetChannelList(DashboardInstrument instrument) const {
    return Group(instrument).list;
}

void CDlg_SetCruscotto::BuildControls() {
    auto* groups = new QGridLayout;
    for (std::size_t i = 0; i < std::size(kPlaces); ++i) {
        groups->addWidget(BuildGroup(kPlaces[i]), static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    groups->setColumnStretch(0, 1);
    groups->setColumnStretch(1, 1);
    m_apply = WithId(new QPushButton(QStringLiteral("&Apply"), this), kApplyButton);
    m_applyAndExit = WithId(new QPushButton(QStringLiteral("Apply and &Exit"), this), IDOK);
    auto* exit = WithId(new QPushButton(QStringLiteral("E&xit"), this), IDCANCEL);
    m_applyAndExit->setDefault(true);
    m_apply->setAutoDefault(false);
    exit->setAutoDefault(false);
    connect(m_apply, &QPushButton::clicked, this, [this] { (void)OnApply(); });
    connect(m_applyAndExit, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(exit, &QPushButton::clicked, this, [this] { OnCancel(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(m_applyAndExit);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(groups, 1);
    layout->addLayout(buttons);
}

QWidget* CDlg_SetCruscotto::BuildGroup(DashboardInstrument instrument) {
    const SInstrument& spec = Instrument(instrument);
    auto* frame = new QGroupBox(QString::fromLatin1(spec.title), this);
    auto* column = new QVBoxLayout(frame);
    SGroup& group = Group(instrument);
    group.enable = WithId(new QCheckBox(QStringLiteral("Enable"), frame), spec.enableCheck);
    group.list = WithId(new QComboBox(frame), spec.list);
    column->addWidget(group.enable);
    if (instrument == DashboardInstrument::Rpm) {
        column->addWidget(BuildRpmExtras());
    }
    column->addWidget(group.list);
    if (instrument == DashboardInstrument::Steer) {
        column->addWidget(BuildSteerExtras());
    }
    column->addStretch();
    group.followers.insert(group.followers.begin(), group.list);
    connect(group.enable, &QCheckBox::clicked, this,
            [this, instrument] { OnEnableClicked(instrument); });
    connect(group.list, &QComboBox::activated, this, [this] { EnableModifiedButtons(); });
    return frame;
}

QWidget* CDlg_SetCruscotto::BuildRpmExtras() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = WithId(new QLabel(QStringLiteral("Limiting threshold:"), row), kThresholdLabel);
    m_thresholdEdit =
        WithId(new CXEdit(CXEdit::kDecimal, kThresholdLength, false, row), kThresholdEdit);
    layout->addWidget(label);
    layout->addWidget(m_thresholdEdit, 1);
    connect(m_thresholdEdit, &CXEdit::EditChanged, this, [this] { EnableModifiedButtons(); });
    Group(DashboardInstrument::Rpm).followers = {label, m_thresholdEdit};
    return row;
}

QWidget* CDlg_SetCruscotto::BuildSteerExtras() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = WithId(
        new QLabel(QStringLiteral("When the steering wheel is turned to the right the measure is"),
                   box),
        kSignLabel);
    label->setWordWrap(true);
    m_signList = WithId(new QComboBox(box), kSignList);
    layout->addWidget(label);
    layout->addWidget(m_signList);
    connect(m_signList, &QComboBox::activated, this, [this] { EnableModifiedButtons(); });
    Group(DashboardInstrument::Steer).followers = {label, m_signList};
    return box;
}

bool CDlg_SetCruscotto::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    FillLists();
    ShowValues();
    for (const DashboardInstrument instrument : kAll) {
        EnableGroup(instrument);
    }
    SetModifiedButtons(false);
    return true;
}

void CDlg_SetCruscotto::FillLists() {
    for (const DashboardInstrument instrument : kAll) {
        // The getter answers a measure of the profile, validated and stored back.
        IMisura* current = (m_settings.*Instrument(instrument).getMeasure)();
        QComboBox* list = Group(instrument).list;
        int selected = -1;
        for (IMisura* measure : m_measures) {
            if (measure == current) {
                selected = list->count();
            }
            list->addItem(QString::fromStdString(measure->GetName()), QVariant::fromValue(measure));
        }
        list->setCurrentIndex(selected >= 0 || list->count() == 0 ? selected : 0);
    }
    m_signList->addItem(
        QString::fromStdString(lang::Text("GREATER than ZERO", kLanguageTable, "MSG_GREATER")));
    m_signList->addItem(
        QString::fromStdString(lang::Text("LOWER than ZERO", kLanguageTable, "MSG_LOWER")));
    const int sign = m_settings.GetTipoVolante();
    m_signList->setCurrentIndex(sign == static_cast<int>(SteeringSign::Lower) ? 1 : 0);
}

void CDlg_SetCruscotto::ShowValues() {
    m_threshold = m_settings.GetThresholdLimitatore();
    // The text as written, not as the decimal filter would clean an exponent away.
    m_thresholdEdit->SetTextFiltered(ThresholdText(m_threshold), false);
    for (const DashboardInstrument instrument : kAll) {
        Group(instrument).enable->setChecked((m_settings.*Instrument(instrument).getShown)());
    }
}

void CDlg_SetCruscotto::EnableGroup(DashboardInstrument instrument) {
    const SGroup& group = Group(instrument);
    for (QWidget* follower : group.followers) {
        follower->setEnabled(group.enable->isChecked());
    }
}

void CDlg_SetCruscotto::OnEnableClicked(DashboardInstrument instrument) {
    EnableGroup(instrument);
    EnableModifiedButtons();
}

bool CDlg_SetCruscotto::TakeThreshold() {
    float value = 0.0F;
    if (base::ReadTypedFloat(m_thresholdEdit->text().toStdString(), value)) {
        m_threshold = value;
        return true;
    }
    (void)platform::UiServices().ShowMessage(
        this, lang::Text("Please enter a number.", "APP_MESSAGES", "MSG_ENTER_NUMBER"), "",
        platform::MessageIcon::Warning, platform::MessageButtons::Ok);
    m_thresholdEdit->setFocus(Qt::OtherFocusReason);
    m_thresholdEdit->selectAll();
    return false;
}

bool CDlg_SetCruscotto::OnApply() {
    // A refused threshold keeps its last value; everything else is stored all the same.
    const bool thresholdTaken = TakeThreshold();
    for (const SGroup& group : m_groups) {
        if (group.list->currentIndex() < 0 && group.list->count() > 0) {
            group.list->setCurrentIndex(0);
        }
    }
    StoreValues();
    m_document.SendViewHint(nullptr, ViewHint::SettingsApplied);
    SetModifiedButtons(false);
    return thresholdTaken;
}

void CDlg_SetCruscotto::StoreValues() {
    for (const DashboardInstrument instrument : kAll) {
        const SInstrument& spec = Instrument(instrument);
        const SGroup& group = Group(instrument);
        // An empty list leaves its measure as it is.
        if (group.list->currentIndex() >= 0) {
            (m_settings.*spec.setMeasure)(group.list->currentData().value<IMisura*>());
        }
        (m_settings.*spec.setShown)(group.enable->isChecked());
        if (instrument == DashboardInstrument::Rpm) {
            m_settings.SetThresholdLimitatore(m_threshold);
        }
    }
    m_settings.SetTipoVolante(std::max(0, m_signList->currentIndex()));
}

void CDlg_SetCruscotto::OnOK() {
    if (OnApply()) {
        CDialog::OnOK();
    }
}

void CDlg_SetCruscotto::EnableModifiedButtons() {
    SetModifiedButtons(true);
}

void CDlg_SetCruscotto::SetModifiedButtons(bool enabled) {
    m_apply->setEnabled(enabled);
    m_applyAndExit->setEnabled(enabled);
}
