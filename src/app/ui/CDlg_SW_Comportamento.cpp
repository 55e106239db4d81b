/*
 * Edits a group of profile switches and a three-way settings mode. ReadSettings copies them from
 * the profile into m_values and m_mode, LoadValues shows them, StoreValues takes them back from
 * the controls, and WriteSettings passes the switches to the profile. The mode takes a shorter
 * way: StoreValues already writes it to the profile. One index, from the page's value constants,
 * serves both kChecks and m_values, so their orders must agree.
 */
#include "app/ui/CDlg_SW_Comportamento.h"

#include "platform/ui/CDialog.h"
#include "profile/IProfile.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using Page = CDlg_SW_Comportamento;

// Ties a check box to its control id, its label and the value ResetDefaults shows for it.
struct SCheck {
    int id;
    const char* text;
    int defaultValue;
};
// In the order of the page's values.
constexpr std::array<SCheck, Page::kValueCount> kChecks = {{
    {Page::kMultiViewCheck, "Enable multiple views (XY plot, Histogram)", 0},
    {Page::kDisableNotMarkerCheck, "Automatically disable all laps not coming from a lap marker",
     0},
    {Page::kFiltersCheck, "Enable channels optimization filters", 1},
    {Page::kGroupedByTestCheck, "Show main measure list grouped by TLX test data", 1},
    {Page::kLoadAllNewCheck, "Load All new TLX files when clicked", 0},
    {Page::kOpenOnlyMeasureCheck, "Open only with measure graph", 1},
}};

struct SRadio {
    int id;
    const char* text;
    Page::SettingsMode mode;
};
constexpr std::array<SRadio, 3> kRadios = {{
    {Page::kBasicRadio, "Basic", Page::SettingsMode::Basic},
    {Page::kAdvancedRadio, "Advanced", Page::SettingsMode::Advanced},
    {Page::kAllRadio, "All", Page::SettingsMode::All},
}};

// Turns the profile's number into a mode; an unknown one, say 7, becomes Basic. The enum's own
// numbers must match these cases, because the mode is written back as a plain int.
Page::SettingsMode ModeOf(int stored) {
    switch (stored) {
    case 1:
        return Page::SettingsMode::Advanced;
    case 2:
        return Page::SettingsMode::All;
    default:
        return Page::SettingsMode::Basic;
    }
}

QCheckBox* MakeCheck(QWidget* parent, const SCheck& check) {
    return CDialog::WithId(new QCheckBox(QString::fromUtf8(check.text), parent), check.id);
}

} // namespace

// Reads the profile straight away, so the page holds valid values before it has a window.
CDlg_SW_Comportamento::CDlg_SW_Comportamento(IProfile& profile)
    : CDialogBasePreferences(kDialogId, "TLX management"), m_profile(profile) {
    SetLanguageTable(kLanguageTable);
    (void)ReadSettings();
}

void CDlg_SW_Comportamento::BuildControls(QWidget* window) {
    auto* software = new QGroupBox(QStringLiteral("Software"), window);
    auto* softwareLayout = new QVBoxLayout(software);
    for (int v : {kMultiView, kDisableNotMarker, kEnableFilters}) {
        softwareLayout->addWidget(MakeCheck(software, kChecks[v]));
    }
    auto* modes = new QGroupBox(QStringLiteral("Settings Mode Suspensions Analysis"), window);
    // The radio buttons share this group box as parent, which is what makes Qt keep them mutually
    // exclusive.
    auto* modesLayout = new QVBoxLayout(modes);
    for (const SRadio& r : kRadios) {
        modesLayout->addWidget(
            CDialog::WithId(new QRadioButton(QString::fromUtf8(r.text), modes), r.id));
    }
    auto* tests = new QGroupBox(QStringLiteral("TLX"), window);
    auto* testsLayout = new QVBoxLayout(tests);
    for (int v : {kGroupedByTest, kLoadAllNew, kOpenOnlyMeasure}) {
        testsLayout->addWidget(MakeCheck(tests, kChecks[v]));
    }
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(software);
    layout->addWidget(modes);
    layout->addWidget(tests);
    layout->addStretch();
}

bool CDlg_SW_Comportamento::OnInitDialog() {
    (void)CDialogBasePreferences::OnInitDialog();
    // These two boxes are hidden, not left out: ShowValues and StoreValues still find them, so the
    // "Load All" value survives a round trip through the page.
    for (int id : {kFiltersCheck, kLoadAllNewCheck}) {
        if (QWidget* check = GetDlgItem(id)) {
            check->hide();
        }
    }
    return true;
}

// Changes the controls alone; m_values and m_mode stay as they are until StoreValues runs.
// Controls that are not found are skipped.
void CDlg_SW_Comportamento::ShowValues(const std::array<int, kValueCount>& values,
                                       SettingsMode mode) {
    for (int v = 0; v < kValueCount; ++v) {
        if (auto* check = Item<QCheckBox>(kChecks[v].id)) {
            check->setChecked(values[v] != 0);
        }
    }
    for (const SRadio& r : kRadios) {
        if (auto* radio = Item<QRadioButton>(r.id)) {
            radio->setChecked(r.mode == mode);
        }
    }
}

void CDlg_SW_Comportamento::LoadValues() {
    ShowValues(m_values, m_mode);
}

void CDlg_SW_Comportamento::StoreValues() {
    // Without a window there is nothing to read, and the held values stay.
    if (!HasWindow()) {
        return;
    }
    // Starting from the held values means that a check box not found keeps its old value.
    std::array<int, kValueCount> read = m_values;
    for (int v = 0; v < kValueCount; ++v) {
        if (auto* check = Item<QCheckBox>(kChecks[v].id)) {
            read[v] = check->isChecked() ? 1 : 0;
        }
    }
    // The filters value is fixed at 1 whatever its hidden box says. ReadSettings holds 1 too, so
    // it never makes the page count as changed.
    read[kEnableFilters] = 1;
    // If no button is checked, m_mode keeps its value.
    for (const SRadio& r : kRadios) {
        if (auto* radio = Item<QRadioButton>(r.id); radio != nullptr && radio->isChecked()) {
            m_mode = r.mode;
        }
    }
    // The mode goes to the profile at once; an unchanged one is not written again, so that an
    // unchanged page writes nothing.
    if (m_profile.GetShowSettingModality() != static_cast<int>(m_mode)) {
        m_profile.SetShowSettingModality(static_cast<int>(m_mode));
    }
    // Marks the page as modified for WriteSettings when a switch differs. The comparison is by
    // number: a held 2 shows as checked, reads back as 1 and counts as a change.
    if (read != m_values) {
        m_values = read;
        SetModified(1);
    }
}

// Shows the defaults without keeping them, so leaving the dialog without storing drops them. The
// hidden "Load All" box is reset as well: a held 1 becomes 0 at the next store.
void CDlg_SW_Comportamento::ResetDefaults() {
    std::array<int, kValueCount> defaults{};
    for (int v = 0; v < kValueCount; ++v) {
        defaults[v] = kChecks[v].defaultValue;
    }
    ShowValues(defaults, SettingsMode::Basic);
}

bool CDlg_SW_Comportamento::ReadSettings() {
    m_values[kMultiView] = m_profile.GetMultiView();
    m_values[kDisableNotMarker] = m_profile.GetDisableNotMarker();
    m_values[kEnableFilters] = 1;
    m_values[kGroupedByTest] = m_profile.GetShowMainMeasuresListGroupedByTLX();
    m_values[kLoadAllNew] = m_profile.GetLoadAllNewTlxDoubleClicked();
    m_values[kOpenOnlyMeasure] = m_profile.GetOpenTlxOnlyWithMeasureView();
    m_mode = ModeOf(m_profile.GetShowSettingModality());
    return true;
}

bool CDlg_SW_Comportamento::WriteSettings() {
    // A change of mode alone also ends here, since StoreValues has passed it on without setting
    // the modified mark.
    if (GetModified() == 0) {
        return true;
    }
    m_profile.SetMultiView(m_values[kMultiView]);
    m_profile.SetDisableNotMarker(m_values[kDisableNotMarker]);
    m_profile.SetEnableFilters(1);
    m_profile.SetShowMainMeasuresListGroupedByTLX(m_values[kGroupedByTest]);
    m_profile.SetLoadAllNewTlxDoubleClicked(m_values[kLoadAllNew]);
    m_profile.SetOpenTlxOnlyWithMeasureView(m_values[kOpenOnlyMeasure]);
    // Repeats the mode StoreValues already wrote, so the profile gets the full set together.
    m_profile.SetShowSettingModality(static_cast<int>(m_mode));
    return true;
}
