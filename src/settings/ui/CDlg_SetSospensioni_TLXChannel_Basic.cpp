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

constexpr std::array<int, 4> kCombos = {
    ChannelBasicPage::kFrontRightCombo, ChannelBasicPage::kFrontLeftCombo,
    ChannelBasicPage::kRearRightCombo, ChannelBasicPage::kRearLeftCombo};

QLabel* Label(const char* text, int id, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    return id > 0 ? CDialog::WithId(label, id) : label;
}

// "Right" and "Left" over the axle's two channel lists.
QGridLayout* ChannelRow(QWidget* window, int rightLabel, int rightCombo, int leftLabel,
                        int leftCombo) {
    auto* row = new QGridLayout();
    row->addWidget(Label("Right", rightLabel, window), 0, 0);
    row->addWidget(CDialog::WithId(new QComboBox(window), rightCombo), 1, 0);
    row->addWidget(Label("Left", leftLabel, window), 0, 1);
    row->addWidget(CDialog::WithId(new QComboBox(window), leftCombo), 1, 1);
    return row;
}

struct SEditRow {
    const char* label;
    int labelId;
    int editId;
};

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

} // namespace

CDlg_SetSospensioni_TLXChannel_Basic::CDlg_SetSospensioni_TLXChannel_Basic(
    IProfile& profile, IFinestra* layoutWindow, ISalvaDatiSospensioni& settings,
    SuspensionLayout layout, std::string title, ISettingsPageOwner& owner)
    : CDialogBasePreferencesTLX(profile, kDialogId, std::move(title), owner),
      m_layoutWindow(layoutWindow), m_settings(settings), m_layout(layout) {}

CDlg_SetSospensioni_TLXChannel_Basic::~CDlg_SetSospensioni_TLXChannel_Basic() = default;

bool CDlg_SetSospensioni_TLXChannel_Basic::RemapMeasure(IMisura* oldMeasure, IMisura* newMeasure) {
    const CTLX* test = GetTest();
    if (oldMeasure == nullptr || newMeasure == nullptr || test == nullptr ||
        test->FindChannelByName(newMeasure->GetName()) < 0) {
        return false;
    }
    bool remapped = false;
    for (SChannelChoice& choice : m_choices) {
        if (choice.measure == oldMeasure) {
            choice.measure = newMeasure;
            remapped = true;
        }
    }
    return remapped;
}

const SChannelChoice& CDlg_SetSospensioni_TLXChannel_Basic::GetChoice(SuspensionWheel wheel) const {
    for (std::size_t i = 0; i < kWheels.size(); ++i) {
        if (kWheels[i] == wheel) {
            return m_choices[i];
        }
    }
    // The fork and the shock are the right-hand choices.
    return wheel == SuspensionWheel::Shock ? m_choices[2] : m_choices[0];
}

std::array<CDlg_SetSospensioni_TLXChannel_Basic::SAxle, 2>
CDlg_SetSospensioni_TLXChannel_Basic::Axles() {
    return {{{&m_front, SuspensionWheel::FrontRight, kFrontVelocityEosEdit, kFrontPositiveEdit,
              kFrontNegativeEdit},
             {&m_rear, SuspensionWheel::RearRight, kRearVelocityEosEdit, kRearPositiveEdit,
              kRearNegativeEdit}}};
}

int CDlg_SetSospensioni_TLXChannel_Basic::ComboOf(std::size_t choice) {
    return kCombos[choice];
}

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
    m_measures = settings::ListPageMeasures(GetProfile(), m_layoutWindow, GetTest());
    for (int combo : kCombos) {
        settings::FillMeasureCombo(*Item<QComboBox>(combo), m_measures);
    }
    if (m_layout == SuspensionLayout::Bike) {
        ArrangeForBike();
    }
    LoadValues();
    SetModified(0);
    return true;
}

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
        for (int combo : {kFrontRightCombo, kRearRightCombo}) {
            (void)row->setAlignment(GetDlgItem(combo), Qt::AlignHCenter);
        }
    }
}

SSuspensionAxleValues
CDlg_SetSospensioni_TLXChannel_Basic::BasicValuesOf(SuspensionWheel channel) const {
    const settings::SVehicle vehicle = settings::CurrentVehicle(GetOwner());
    const int number = static_cast<int>(channel);
    return {m_settings.GetVelocity_eos_Basic(vehicle.type, vehicle.variant, number),
            m_settings.GetPos_vel_hiloBasic(vehicle.type, vehicle.variant, number),
            m_settings.GetNeg_vel_hiloBasic(vehicle.type, vehicle.variant, number)};
}

void CDlg_SetSospensioni_TLXChannel_Basic::LoadValues() {
    if (HasStatusFile()) {
        (void)ReadStatusFile();
    } else {
        LoadFromSettingsObject();
    }
    if (!HasWindow()) {
        return;
    }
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

void CDlg_SetSospensioni_TLXChannel_Basic::LoadFromSettingsObject() {
    const settings::SVehicle vehicle = settings::CurrentVehicle(GetOwner());
    for (std::size_t i = 0; i < kWheels.size(); ++i) {
        SChannelChoice& choice = m_choices[i];
        choice.measure =
            m_settings.GetM_Channel(vehicle.type, vehicle.variant, static_cast<int>(kWheels[i]));
        ResolveChannel(-1, choice.measure, choice.channel);
    }
    for (const SAxle& axle : Axles()) {
        *axle.values = BasicValuesOf(axle.channel);
    }
}

void CDlg_SetSospensioni_TLXChannel_Basic::ShowValues() {
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        settings::SelectMeasure(*Item<QComboBox>(ComboOf(i)), m_choices[i].measure);
    }
    for (const SAxle& axle : Axles()) {
        Item<CXEdit>(axle.velocityEdit)
            ->SetTextFiltered(settings::TwoDecimalsText(axle.values->velocityEos), false);
        Item<CXEdit>(axle.positiveEdit)
            ->SetTextFiltered(settings::TwoDecimalsText(axle.values->posVelHilo), false);
        Item<CXEdit>(axle.negativeEdit)
            ->SetTextFiltered(settings::TwoDecimalsText(axle.values->negVelHilo), false);
    }
}

void CDlg_SetSospensioni_TLXChannel_Basic::TakeControls() {
    if (!HasWindow()) {
        return;
    }
    for (const SAxle& axle : Axles()) {
        settings::TakeFloat(Item<CXEdit>(axle.velocityEdit)->text(), axle.values->velocityEos);
        settings::TakeFloat(Item<CXEdit>(axle.positiveEdit)->text(), axle.values->posVelHilo);
        settings::TakeFloat(Item<CXEdit>(axle.negativeEdit)->text(), axle.values->negVelHilo);
    }
    if (m_measures.empty()) {
        return;
    }
    for (std::size_t i = 0; i < m_choices.size(); ++i) {
        SChannelChoice& choice = m_choices[i];
        choice.measure = settings::SelectedMeasure(*Item<QComboBox>(ComboOf(i)));
        ResolveChannel(-1, choice.measure, choice.channel);
    }
}

bool CDlg_SetSospensioni_TLXChannel_Basic::StoreValues() {
    TakeControls();
    const settings::SVehicle vehicle = settings::CurrentVehicle(GetOwner());
    for (std::size_t i = 0; i < kWheels.size(); ++i) {
        m_settings.SetM_Channel(vehicle.type, vehicle.variant, static_cast<int>(kWheels[i]),
                                m_choices[i].measure);
    }
    for (const SAxle& axle : Axles()) {
        const int number = static_cast<int>(axle.channel);
        m_settings.SetVelocity_eos_Basic(vehicle.type, vehicle.variant, number,
                                         axle.values->velocityEos);
        m_settings.SetPos_vel_hiloBasic(vehicle.type, vehicle.variant, number,
                                        axle.values->posVelHilo);
        m_settings.SetNeg_vel_hiloBasic(vehicle.type, vehicle.variant, number,
                                        axle.values->negVelHilo);
    }
    return WriteStatusFile();
}

void CDlg_SetSospensioni_TLXChannel_Basic::ResetDefaults() {
    if (!HasWindow()) {
        return;
    }
    const SSuspensionAxleValues defaults;
    for (const SAxle& axle : Axles()) {
        Item<CXEdit>(axle.positiveEdit)
            ->SetTextFiltered(settings::TwoDecimalsText(defaults.posVelHilo), false);
        Item<CXEdit>(axle.negativeEdit)
            ->SetTextFiltered(settings::TwoDecimalsText(defaults.negVelHilo), false);
    }
}

bool CDlg_SetSospensioni_TLXChannel_Basic::ReadSettings(IMarkup& markup) {
    for (std::size_t i = 0; i < kWheels.size(); ++i) {
        ReadChannelChoice(markup, "M_Channel", settings::WheelIndexKey(kWheels[i]), m_choices[i]);
    }
    // The keys repeat for the rear: each read goes on after the one before.
    for (const SAxle& axle : Axles()) {
        const SSuspensionAxleValues def = BasicValuesOf(axle.channel);
        axle.values->velocityEos =
            static_cast<float>(ReadNumber(markup, "Velocity_eos", def.velocityEos));
        axle.values->posVelHilo =
            static_cast<float>(ReadNumber(markup, "Pos_vel_hilo", def.posVelHilo));
        axle.values->negVelHilo =
            static_cast<float>(ReadNumber(markup, "Neg_vel_hilo", def.negVelHilo));
    }
    return true;
}

bool CDlg_SetSospensioni_TLXChannel_Basic::WriteSettings(IMarkup& markup) {
    for (std::size_t i = 0; i < kWheels.size(); ++i) {
        WriteChannelChoice(markup, "M_Channel", settings::WheelIndexKey(kWheels[i]), m_choices[i]);
    }
    bool written = true;
    for (const SAxle& axle : Axles()) {
        written = markup.SetChildValue("Velocity_eos", axle.values->velocityEos) && written;
        written = markup.SetChildValue("Pos_vel_hilo", axle.values->posVelHilo) && written;
        written = markup.SetChildValue("Neg_vel_hilo", axle.values->negVelHilo) && written;
    }
    return written;
}
