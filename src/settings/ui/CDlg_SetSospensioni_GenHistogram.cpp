/*
 * Runs a settings page of seven check boxes and three colour swatches, and carries their values
 * between the controls, the record m_values and the suspension settings object. The boxes go
 * through parallel tables walked by index, while the colours are copied one by one. Loading fills
 * m_values and then the controls; storing goes the other way, with m_values standing in for the
 * controls when there is no window. A reset changes the controls alone, so m_values keeps its
 * contents until the next StoreValues. A page built from fixed values has no settings object, and
 * its loads and stores return early.
 */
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

using HistogramS = ISalvaDatiSospensioni;

// The page's boxes as rows of the page walker, in the order of the values record; each row's
// text and the record's member beside it.
constexpr settings::SPageField<HistogramS> kHistogramFields[] = {
    settings::FlagField<&HistogramS::GetNegpos_together, &HistogramS::SetNegpos_together>(
        HistogramPage::kTogetherCheck),
    settings::FlagField<&HistogramS::GetSmooth_histo, &HistogramS::SetSmooth_histo>(
        HistogramPage::kSmoothCheck),
    settings::FlagField<&HistogramS::GetShow_normal, &HistogramS::SetShow_normal>(
        HistogramPage::kNormalCheck),
    settings::FlagField<&HistogramS::GetBarchart, &HistogramS::SetBarchart>(
        HistogramPage::kBarchartCheck),
    settings::FlagField<&HistogramS::GetShow_average, &HistogramS::SetShow_average>(
        HistogramPage::kAverageCheck),
    settings::FlagField<&HistogramS::GetCheck_colorize, &HistogramS::SetCheck_colorize>(
        HistogramPage::kColorizeCheck),
    settings::FlagField<&HistogramS::GetCheck_Show_Histo_Group_Percentage,
                        &HistogramS::SetCheck_Show_Histo_Group_Percentage>(
        HistogramPage::kGroupPercentageCheck),
};
// This checks the count and not the order: one index picks the control here and the caption and
// member in kChecks, so the Row enum and both tables must be changed together.
static_assert(std::size(kHistogramFields) == static_cast<std::size_t>(HistogramPage::Row::Count));

// One box's caption and the flag it edits; its control id is found at the same index of
// kHistogramFields.
struct SCheck {
    const char* text;
    bool HistogramValues::*member;
};
// A swapped pair would still compile but tie a box to another box's setting. Index 4, for example,
// is kAverageCheck in kHistogramFields, so index 4 here must name showAverage.
constexpr std::array<SCheck, std::size(kHistogramFields)> kChecks = {{
    {"Negative and positive together", &HistogramValues::negposTogether},
    {"Smooth histogram", &HistogramValues::smoothHisto},
    {"Show normal distribution", &HistogramValues::showNormal},
    {"Barchart", &HistogramValues::barchart},
    {"Show average values", &HistogramValues::showAverage},
    {"Colorize high / low speed", &HistogramValues::checkColorize},
    {"Show Group Percentage", &HistogramValues::groupPercentage},
}};

// One colour: the ids of its swatch and caption, and the member it edits. A further colour also
// needs its own lines in ReadSettings and WriteSettings and its ids in ShowColourOptions and
// OnColorize, which don't use this table.
struct SColour {
    int swatch;
    int label;
    const char* text;
    COLORREF HistogramValues::*member;
};
// The member names are shifted against the control names: the negative swatch edits colLow (blue
// by default), the low swatch colNormal (green) and the positive swatch colHigh (red).
constexpr std::array<SColour, 3> kColours = {{
    {HistogramPage::kNegativeSwatch, HistogramPage::kNegativeLabel, "Negative speed color",
     &HistogramValues::colLow},
    {HistogramPage::kLowSwatch, HistogramPage::kLowLabel, "Low speed color",
     &HistogramValues::colNormal},
    {HistogramPage::kPositiveSwatch, HistogramPage::kPositiveLabel, "Positive speed color",
     &HistogramValues::colHigh},
}};

// The smallest swatch; AttachSwatches lets it grow to twice this, 80 by 36.
constexpr QSize kHistogramSwatchSize(40, 18);

// The boxes' values of the record, row by row, and back.
HistogramPage::Fields FieldsOf(const HistogramValues& values) {
    HistogramPage::Fields fields{};
    for (std::size_t i = 0; i < kChecks.size(); ++i) {
        fields[i].whole = values.*kChecks[i].member ? 1 : 0;
    }
    return fields;
}

// Any whole number but 0 sets the flag. The colours are not touched, so the caller has to fill or
// keep them itself.
void TakeFieldsInto(const HistogramPage::Fields& fields, HistogramValues& values) {
    for (std::size_t i = 0; i < kChecks.size(); ++i) {
        values.*kChecks[i].member = fields[i].whole != 0;
    }
}

} // namespace

CDlg_SetSospensioni_GenHistogram::CDlg_SetSospensioni_GenHistogram(ISalvaDatiSospensioni& settings,
                                                                   std::string title,
                                                                   ISettingsPageOwner& owner)
    : CDialogBasePreferences(kDialogId, std::move(title)), m_settings(&settings), m_owner(&owner) {
    SetLanguageTable(kLanguageTable);
}

// m_settings and m_owner stay null. The null m_settings is what makes ReadSettings, WriteSettings
// and StoreValues do nothing, and it makes ShowColourOptions answer true.
CDlg_SetSospensioni_GenHistogram::CDlg_SetSospensioni_GenHistogram(
    const SSuspensionHistogramValues& values)
    : CDialogBasePreferences(kDialogId, std::string()), m_values(values) {
    SetLanguageTable(kLanguageTable);
}

CDlg_SetSospensioni_GenHistogram::~CDlg_SetSospensioni_GenHistogram() = default;

// Fills one grid from the top: the boxes take rows 0 to 6, the colours rows 7 to 9 with the
// caption in column 0 and the swatch in column 1, and the reset button row 10.
void CDlg_SetSospensioni_GenHistogram::BuildControls(QWidget* window) {
    auto* grid = new QGridLayout(window);
    int row = 0;
    for (std::size_t i = 0; i < kChecks.size(); ++i) {
        grid->addWidget(CDialog::WithId(new QCheckBox(QString::fromUtf8(kChecks[i].text), window),
                                        kHistogramFields[i].control),
                        row++, 0, 1, 2);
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
    // Qt emits clicked for a user's click but not for setChecked, so filling the boxes from code
    // doesn't run these handlers and OnInitDialog has to call them. With window as the context
    // object, the connections end with it.
    QObject::connect(Item<QCheckBox>(kColorizeCheck), &QCheckBox::clicked, window,
                     [this] { OnColorize(); });
    QObject::connect(Item<QCheckBox>(kTogetherCheck), &QCheckBox::clicked, window,
                     [this] { OnTogether(); });
}

bool CDlg_SetSospensioni_GenHistogram::OnInitDialog() {
    // The swatches first: loading shows the colours in them.
    AttachSwatches();
    (void)CDialogBasePreferences::OnInitDialog();
    // LoadValues returns early without a settings object, so the fixed values reach the controls
    // here.
    if (!HasSettingsObject()) {
        ShowControlValues(m_values);
    }
    // The enabled states follow the boxes, so this has to come after the values are shown.
    OnTogether();
    if (ShowColourOptions()) {
        OnColorize();
    }
    return true;
}

// Puts a colour chooser at each place BuildControls reserved with an empty label, so the controls
// must exist first. The colours given here are those m_values holds at that moment;
// ShowControlValues sets them again.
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
    const Fields fields = FieldsOf(values);
    ShowFields(kHistogramFields, fields);
    for (const SColour& colour : kColours) {
        if (CWndChooseColor* swatch = Swatch(colour.swatch)) {
            swatch->SetColour(values.*colour.member, 0);
        }
    }
}

// Starts from a copy of m_values, so a swatch that isn't found leaves its stored colour in the
// result.
SSuspensionHistogramValues CDlg_SetSospensioni_GenHistogram::ControlValues() const {
    SSuspensionHistogramValues values = m_values;
    if (!HasWindow()) {
        return values;
    }
    Fields fields = FieldsOf(values);
    TakeFields(kHistogramFields, fields);
    TakeFieldsInto(fields, values);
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
    Fields fields{};
    LoadFields(kHistogramFields, fields, m_settings);
    TakeFieldsInto(fields, m_values);
    // The colours have no rows in kHistogramFields, so they are read one by one here and written
    // the same way in WriteSettings.
    m_values.colLow = s.GetCol_low();
    m_values.colNormal = s.GetCol_normal();
    m_values.colHigh = s.GetCol_high();
    return true;
}

bool CDlg_SetSospensioni_GenHistogram::WriteSettings() {
    if (m_settings == nullptr) {
        return false;
    }
    ISalvaDatiSospensioni& s = *m_settings;
    StoreFields(kHistogramFields, FieldsOf(m_values), m_settings);
    s.SetCol_low(m_values.colLow);
    s.SetCol_normal(m_values.colNormal);
    s.SetCol_high(m_values.colHigh);
    return true;
}

void CDlg_SetSospensioni_GenHistogram::LoadValues() {
    // ReadSettings stands first so that m_values is refreshed even without a window; the views
    // read it through GetValues.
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
    // WriteSettings writes from m_values, so the controls must be taken into it first.
    m_values = ControlValues();
    (void)WriteSettings();
}

void CDlg_SetSospensioni_GenHistogram::ResetDefaults() {
    // The defaults are the record's own initialisers: group percentage on, the other six boxes
    // off.
    ShowControlValues(SSuspensionHistogramValues{});
}

bool CDlg_SetSospensioni_GenHistogram::ShowColourOptions() {
    // Without a settings object there is no flag to hide the options, so they count as shown. The
    // answer is also valid without a window.
    const bool shown = m_settings == nullptr || !m_settings->GetShowCommonLayoutDisplay();
    if (QWidget* window = GetPageWindow()) {
        settings::ShowControls(*window,
                               {kColorizeCheck, kNegativeLabel, kLowLabel, kPositiveLabel,
                                kNegativeSwatch, kLowSwatch, kPositiveSwatch},
                               shown);
    }
    return shown;
}

// Sets whether the colours can be edited, while ShowColourOptions sets whether they are visible;
// the two are independent.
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
    // Only the enabled state is set here; the ticks of the two boxes are not cleared.
    settings::EnableControls(*window, {kNormalCheck, kAverageCheck}, !together);
}
