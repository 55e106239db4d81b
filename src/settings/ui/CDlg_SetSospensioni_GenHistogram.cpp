#include "settings/ui/CDlg_SetSospensioni_GenHistogram.h"

#include "controls/CWndChooseColor.h"
#include "platform/SoftAssert.h"
#include "platform/ui/CDialog.h"
#include "profile/ISalvaDatiSospensioni.h"
#include "settings/ui/SuspensionPageSupport.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <utility>

namespace {

using HistogramPage = CDlg_SetSospensioni_GenHistogram;
using HistogramValues = SSuspensionHistogramValues;

struct SCheck {
    int id;
    const char* text;
    bool HistogramValues::*member;
};
constexpr std::array<SCheck, 7> kChecks = {{
    {HistogramPage::kTogetherCheck, "Negative and positive together",
     &HistogramValues::negposTogether},
    {HistogramPage::kSmoothCheck, "Smooth histogram", &HistogramValues::smoothHisto},
    {HistogramPage::kNormalCheck, "Show normal distribution", &HistogramValues::showNormal},
    {HistogramPage::kBarchartCheck, "Barchart", &HistogramValues::barchart},
    {HistogramPage::kAverageCheck, "Show average values", &HistogramValues::showAverage},
    {HistogramPage::kColorizeCheck, "Colorize high / low speed", &HistogramValues::checkColorize},
    {HistogramPage::kGroupPercentageCheck, "Show Group Percentage",
     &HistogramValues::groupPercentage},
}};

struct SColour {
    int swatch;
    int label;
    const char* text;
    COLORREF HistogramValues::*member;
};
constexpr std::array<SColour, 3> kColours = {{
    {HistogramPage::kNegativeSwatch, HistogramPage::kNegativeLabel, "Negative speed color",
     &HistogramValues::colLow},
    {HistogramPage::kLowSwatch, HistogramPage::kLowLabel, "Low speed color",
     &HistogramValues::colNormal},
    {HistogramPage::kPositiveSwatch, HistogramPage::kPositiveLabel, "Positive speed color",
     &HistogramValues::colHigh},
}};

constexpr QSize kHistogramSwatchSize(40, 18);

} // namespace

CDlg_SetSospensioni_GenHistogram::CDlg_SetSospensioni_GenHistogram(ISalvaDatiSospensioni& settings,
                                                                   std::string title,
                                                                   ISettingsPageOwner& owner)
    : CDialogBasePreferences(kDialogId, std::move(title)), m_settings(&settings), m_owner(&owner) {
    SetLanguageTable(kLanguageTable);
}

CDlg_SetSospensioni_GenHistogram::CDlg_SetSospensioni_GenHistogram(
    const SSuspensionHistogramValues& values)
    : CDialogBasePreferences(kDialogId, std::string()), m_values(values) {
    SetLanguageTable(kLanguageTable);
}

CDlg_SetSospensioni_GenHistogram::~CDlg_SetSospensioni_GenHistogram() = default;

void CDlg_SetSospensioni_GenHistogram::BuildControls(QWidget* window) {
    auto* grid = new QGridLayout(window);
    int row = 0;
    for (const SCheck& check : kChecks) {
        grid->addWidget(
            CDialog::WithId(new QCheckBox(QString::fromUtf8(check.text), window), check.id), row++,
            0, 1, 2);
    }
    for (const SColour& colour : kColours) {
        grid->addWidget(
            CDialog::WithId(new QLabel(QString::fromUtf8(colour.text), window), colour.label), row,
            0);
        // The place the colour swatch takes.
        grid->addWidget(CDialog::WithId(new QLabel(window), colour.swatch), row++, 1);
    }
    grid->addWidget(CDialog::WithId(new QPushButton(QStringLiteral("Reset &Default"), window),
                                    kResetDefaultButton),
                    row, 0, 1, 2);
    QObject::connect(Item<QCheckBox>(kColorizeCheck), &QCheckBox::clicked, window,
                     [this] { OnColorize(); });
    QObject::connect(Item<QCheckBox>(kTogetherCheck), &QCheckBox::clicked, window,
                     [this] { OnTogether(); });
}

bool CDlg_SetSospensioni_GenHistogram::OnInitDialog() {
    // The swatches first: loading shows the colours in them.
    AttachSwatches();
    (void)CDialogBasePreferences::OnInitDialog();
    if (!HasSettingsObject()) {
        ShowControlValues(m_values);
    }
    OnTogether();
    if (ShowColourOptions()) {
        OnColorize();
    }
    return true;
}

void CDlg_SetSospensioni_GenHistogram::AttachSwatches() {
    QWidget* window = GetPageWindow();
    for (const SColour& colour : kColours) {
        auto* swatch = new CWndChooseColor(1, window);
        const COLORREF fill = m_values.*colour.member;
        const bool placed = swatch->SubclassAndSetColours(colour.swatch, &fill, window);
        ANALYSIS_ASSERT(placed, {});
        swatch->setMinimumSize(kHistogramSwatchSize);
        swatch->setMaximumSize(kHistogramSwatchSize * 2);
    }
}

CWndChooseColor* CDlg_SetSospensioni_GenHistogram::Swatch(int id) const {
    return Item<CWndChooseColor>(id);
}

void CDlg_SetSospensioni_GenHistogram::ShowControlValues(const SSuspensionHistogramValues& values) {
    if (!HasWindow()) {
        return;
    }
    for (const SCheck& check : kChecks) {
        Item<QCheckBox>(check.id)->setChecked(values.*check.member);
    }
    for (const SColour& colour : kColours) {
        if (CWndChooseColor* swatch = Swatch(colour.swatch)) {
            swatch->SetColour(values.*colour.member, 0);
        }
    }
}

SSuspensionHistogramValues CDlg_SetSospensioni_GenHistogram::ControlValues() const {
    SSuspensionHistogramValues values = m_values;
    if (!HasWindow()) {
        return values;
    }
    for (const SCheck& check : kChecks) {
        values.*check.member = Item<QCheckBox>(check.id)->isChecked();
    }
    for (const SColour& colour : kColours) {
        if (const CWndChooseColor* swatch = Swatch(colour.swatch)) {
            values.*colour.member = swatch->GetColour(0);
        }
    }
    return values;
}

bool CDlg_SetSospensioni_GenHistogram::ReadSettings() {
    if (m_settings == nullptr) {
        return false;
    }
    ISalvaDatiSospensioni& s = *m_settings;
    m_values = {s.GetNegpos_together(),
                s.GetSmooth_histo(),
                s.GetShow_normal(),
                s.GetBarchart(),
                s.GetShow_average(),
                s.GetCheck_colorize(),
                s.GetCheck_Show_Histo_Group_Percentage(),
                s.GetCol_low(),
                s.GetCol_normal(),
                s.GetCol_high()};
    return true;
}

bool CDlg_SetSospensioni_GenHistogram::WriteSettings() {
    if (m_settings == nullptr) {
        return false;
    }
    ISalvaDatiSospensioni& s = *m_settings;
    s.SetNegpos_together(m_values.negposTogether);
    s.SetSmooth_histo(m_values.smoothHisto);
    s.SetShow_normal(m_values.showNormal);
    s.SetBarchart(m_values.barchart);
    s.SetShow_average(m_values.showAverage);
    s.SetCheck_colorize(m_values.checkColorize);
    s.SetCheck_Show_Histo_Group_Percentage(m_values.groupPercentage);
    s.SetCol_low(m_values.colLow);
    s.SetCol_normal(m_values.colNormal);
    s.SetCol_high(m_values.colHigh);
    return true;
}

void CDlg_SetSospensioni_GenHistogram::LoadValues() {
    if (!ReadSettings() || !HasWindow()) {
        return;
    }
    ShowControlValues(m_values);
    (void)ShowColourOptions();
}

void CDlg_SetSospensioni_GenHistogram::StoreValues() {
    if (!HasSettingsObject()) {
        return;
    }
    m_values = ControlValues();
    (void)WriteSettings();
}

void CDlg_SetSospensioni_GenHistogram::ResetDefaults() {
    ShowControlValues(SSuspensionHistogramValues{});
}

bool CDlg_SetSospensioni_GenHistogram::ShowColourOptions() {
    const bool shown = m_settings == nullptr || !m_settings->GetShowCommonLayoutDisplay();
    if (QWidget* window = GetPageWindow()) {
        settings::ShowControls(*window,
                               {kColorizeCheck, kNegativeLabel, kLowLabel, kPositiveLabel,
                                kNegativeSwatch, kLowSwatch, kPositiveSwatch},
                               shown);
    }
    return shown;
}

void CDlg_SetSospensioni_GenHistogram::OnColorize() {
    QWidget* window = GetPageWindow();
    if (window == nullptr) {
        return;
    }
    const bool colorize = Item<QCheckBox>(kColorizeCheck)->isChecked();
    settings::EnableControls(
        *window,
        {kNegativeSwatch, kLowSwatch, kPositiveSwatch, kNegativeLabel, kLowLabel, kPositiveLabel},
        colorize);
}

void CDlg_SetSospensioni_GenHistogram::OnTogether() {
    QWidget* window = GetPageWindow();
    if (window == nullptr) {
        return;
    }
    const bool together = Item<QCheckBox>(kTogetherCheck)->isChecked();
    settings::EnableControls(*window, {kNormalCheck, kAverageCheck}, !together);
}
