/*
 * Lets the user edit the printout format: rows and columns per page, font height, logic, grouping
 * flags, a bold flag and a table of colours. Two tables tie every colour and flag to a control id
 * and to a getter and setter of the settings object; a table index is also the index into the
 * matching member arrays. The constructor builds the controls, then OnInitDialog loads the
 * settings into the members, creates the swatches and shows the values. OnApply gathers the
 * controls into the members, writes them to the settings object and tells the document's views.
 * While m_writing is set, changes made by the code itself do not count as edits.
 */
#include "settings/ui/CDlg_SetRapportoMisure.h"

#include "controls/CWndChooseColor.h"
#include "controls/CXEdit.h"
#include "platform/NumberText.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/WindowStyles.h"
#include "profile/ISalvaDatiRapportoMisure.h"
#include "app/core/ISettingsDocument.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

using Settings = ISalvaDatiRapportoMisure;
using Row = CDlg_SetRapportoMisure::SColourRow;

// These defaults serve OnResetDefaults alone. ReadSettings takes what the settings object returns
// and does not fall back on them.
constexpr int kDefaultRows = 50;
constexpr int kDefaultColumns = 13;
constexpr int kDefaultFontHeight = 32;
constexpr int kEditCharacters = 3;

// A COLORREF holds its bytes as 0x00BBGGRR, with red lowest. So 0x0000FF is red, 0xFF0000 is blue
// and 0xFF00FF is magenta, the reverse of the usual web notation.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kAlarmText = 0x0000FF;
constexpr COLORREF kEvidenceText = 0xFF0000;
constexpr COLORREF kEviAlarmText = 0xFF00FF;
// The backgrounds are pale tints in the same byte order: 0xFFDCDC has full blue with red and green
// at DC, so it is pale blue. The maximum is pale red and the average pale green.
constexpr COLORREF kMinimum = 0xFFDCDC;
constexpr COLORREF kMaximum = 0xDCDCFF;
constexpr COLORREF kAverage = 0xDCFFDC;

// Per row of the table: normal, alarm, evidence, evidence + alarm, each background then text.
const std::array<Row, CDlg_SetRapportoMisure::kColourCount> kColourRows = {{
    {2146, "BestLapColorNormale", kWhite, &Settings::GetBestLapColorNormale,
     &Settings::SetBestLapColorNormale},
    {2160, "BestLapColorNormaleTxt", kBlack, &Settings::GetBestLapColorNormaleTxt,
     &Settings::SetBestLapColorNormaleTxt},
    {2155, "BestLapColorAllarme", kWhite, &Settings::GetBestLapColorAllarme,
     &Settings::SetBestLapColorAllarme},
    {2164, "BestLapColorAllarmeTxt", kAlarmText, &Settings::GetBestLapColorAllarmeTxt,
     &Settings::SetBestLapColorAllarmeTxt},
    {2154, "BestLapColorEvidence", kWhite, &Settings::GetBestLapColorEvidence,
     &Settings::SetBestLapColorEvidence},
    {2163, "BestLapColorEvidenceTxt", kEvidenceText, &Settings::GetBestLapColorEvidenceTxt,
     &Settings::SetBestLapColorEvidenceTxt},
    {2156, "BestLapColorEviallarme", kWhite, &Settings::GetBestLapColorEviallarme,
     &Settings::SetBestLapColorEviallarme},
    {2165, "BestLapColorEviallarmeTxt", kEviAlarmText, &Settings::GetBestLapColorEviallarmeTxt,
     &Settings::SetBestLapColorEviallarmeTxt},
    {2172, "ChanRepColorPropertyOfMinsNormale", kMinimum,
     &Settings::GetChanRepColorPropertyOfMinsNormale,
     &Settings::SetChanRepColorPropertyOfMinsNormale},
    {2171, "ChanRepColorPropertyOfMinsNormaleTxt", kBlack,
     &Settings::GetChanRepColorPropertyOfMinsNormaleTxt,
     &Settings::SetChanRepColorPropertyOfMinsNormaleTxt},
    {2159, "ChanRepColorPropertyOfMinsAllarme", kMinimum,
     &Settings::GetChanRepColorPropertyOfMinsAllarme,
     &Settings::SetChanRepColorPropertyOfMinsAllarme},
    {2166, "ChanRepColorPropertyOfMinsAllarmeTxt", kAlarmText,
     &Settings::GetChanRepColorPropertyOfMinsAllarmeTxt,
     &Settings::SetChanRepColorPropertyOfMinsAllarmeTxt},
    {2179, "ChanRepColorPropertyOfMinsEvidence", kMinimum,
     &Settings::GetChanRepColorPropertyOfMinsEvidence,
     &Settings::SetChanRepColorPropertyOfMinsEvidence},
    {2180, "ChanRepColorPropertyOfMinsEvidenceTxt", kEvidenceText,
     &Settings::GetChanRepColorPropertyOfMinsEvidenceTxt,
     &Settings::SetChanRepColorPropertyOfMinsEvidenceTxt},
    {2181, "ChanRepColorPropertyOfMinsEviallarme", kMinimum,
     &Settings::GetChanRepColorPropertyOfMinsEviallarme,
     &Settings::SetChanRepColorPropertyOfMinsEviallarme},
    {2182, "ChanRepColorPropertyOfMinsEviallarmeTxt", kEviAlarmText,
     &Settings::GetChanRepColorPropertyOfMinsEviallarmeTxt,
     &Settings::SetChanRepColorPropertyOfMinsEviallarmeTxt},
    {20592, "ChanRepColorPropertyOfMaxsNormale", kMaximum,
     &Settings::GetChanRepColorPropertyOfMaxsNormale,
     &Settings::SetChanRepColorPropertyOfMaxsNormale},
    {20591, "ChanRepColorPropertyOfMaxsTxt", kBlack, &Settings::GetChanRepColorPropertyOfMaxsTxt,
     &Settings::SetChanRepColorPropertyOfMaxsTxt},
    {20596, "ChanRepColorPropertyOfMaxsAllarme", kMaximum,
     &Settings::GetChanRepColorPropertyOfMaxsAllarme,
     &Settings::SetChanRepColorPropertyOfMaxsAllarme},
    {20595, "ChanRepColorPropertyOfMaxsAllarmeTxt", kAlarmText,
     &Settings::GetChanRepColorPropertyOfMaxsAllarmeTxt,
     &Settings::SetChanRepColorPropertyOfMaxsAllarmeTxt},
    {20598, "ChanRepColorPropertyOfMaxsEvidence", kMaximum,
     &Settings::GetChanRepColorPropertyOfMaxsEvidence,
     &Settings::SetChanRepColorPropertyOfMaxsEvidence},
    {20597, "ChanRepColorPropertyOfMaxsEvidenceTxt", kEvidenceText,
     &Settings::GetChanRepColorPropertyOfMaxsEvidenceTxt,
     &Settings::SetChanRepColorPropertyOfMaxsEvidenceTxt},
    {20600, "ChanRepColorPropertyOfMaxsEviallarme", kMaximum,
     &Settings::GetChanRepColorPropertyOfMaxsEviallarme,
     &Settings::SetChanRepColorPropertyOfMaxsEviallarme},
    {20599, "ChanRepColorPropertyOfMaxsEviallarmeTxt", kEviAlarmText,
     &Settings::GetChanRepColorPropertyOfMaxsEviallarmeTxt,
     &Settings::SetChanRepColorPropertyOfMaxsEviallarmeTxt},
    {20594, "ChanRepColorAverageNormale", kAverage, &Settings::GetChanRepColorAverageNormale,
     &Settings::SetChanRepColorAverageNormale},
    {20593, "ChanRepColorAverageNormaleTxt", kBlack, &Settings::GetChanRepColorAverageNormaleTxt,
     &Settings::SetChanRepColorAverageNormaleTxt},
    {20602, "ChanRepColorAverageAllarme", kAverage, &Settings::GetChanRepColorAverageAllarme,
     &Settings::SetChanRepColorAverageAllarme},
    {20601, "ChanRepColorAverageAllarmeTxt", kAlarmText,
     &Settings::GetChanRepColorAverageAllarmeTxt, &Settings::SetChanRepColorAverageAllarmeTxt},
    {20604, "ChanRepColorAverageEvidence", kAverage, &Settings::GetChanRepColorAverageEvidence,
     &Settings::SetChanRepColorAverageEvidence},
    {20603, "ChanRepColorAverageEvidenceTxt", kEvidenceText,
     &Settings::GetChanRepColorAverageEvidenceTxt, &Settings::SetChanRepColorAverageEvidenceTxt},
    {20606, "ChanRepColorAverageEviallarme", kAverage, &Settings::GetChanRepColorAverageEviallarme,
     &Settings::SetChanRepColorAverageEviallarme},
    {20605, "ChanRepColorAverageEviallarmeTxt", kEviAlarmText,
     &Settings::GetChanRepColorAverageEviallarmeTxt,
     &Settings::SetChanRepColorAverageEviallarmeTxt},
    {2147, "StatColorNormale", kWhite, &Settings::GetStatColorNormale,
     &Settings::SetStatColorNormale},
    {2162, "StatColorNormaleTxt", kBlack, &Settings::GetStatColorNormaleTxt,
     &Settings::SetStatColorNormaleTxt},
}};

// The statistics row's two swatches are the last two of the table.
constexpr std::size_t kStatisticsBackground = CDlg_SetRapportoMisure::kColourCount - 2;
constexpr std::size_t kStatisticsText = CDlg_SetRapportoMisure::kColourCount - 1;

// Ties one check box to its flag in the settings object. The members are called through pointers,
// as in (m_settings.*get)(); the getters are not const, so the settings object must be held by a
// non-const reference.
struct SGroupFlag {
    int id;
    const char* caption;
    bool (Settings::*get)();
    void (Settings::*set)(bool);
};
// The order is fixed. BuildNumbersAndFlags puts entries 0 and 1 in the first group box, 2 and 3 in
// the second, 4 and 5 in the third, and m_groups and m_groupChecks use the same index. Moving an
// entry means adjusting kEachGroup and kAllGroups too.
const std::array<SGroupFlag, CDlg_SetRapportoMisure::kGroupCount> kGroupFlags = {{
    {CDlg_SetRapportoMisure::kTlxByLapCheck, "group by the same Lap",
     &Settings::GetViewTLXSplitGroupByTheSameLap, &Settings::SetViewTLXSplitGroupByTheSameLap},
    {CDlg_SetRapportoMisure::kTlxBySplitCheck, "group by the same Split Number",
     &Settings::GetViewTLXSplitGroupByTheSameSplitNumber,
     &Settings::SetViewTLXSplitGroupByTheSameSplitNumber},
    {CDlg_SetRapportoMisure::kMapByLapCheck, "group by the same Lap",
     &Settings::GetViewMAPSplitGroupByTheSameLap, &Settings::SetViewMAPSplitGroupByTheSameLap},
    {CDlg_SetRapportoMisure::kMapBySplitCheck, "group by the same Split Number",
     &Settings::GetViewMAPSplitGroupByTheSameSplitNumber,
     &Settings::SetViewMAPSplitGroupByTheSameSplitNumber},
    {CDlg_SetRapportoMisure::kStatisticsEachCheck, "For each group",
     &Settings::GetViewStatisticsForEachSplitGroup, &Settings::SetViewStatisticsForEachSplitGroup},
    {CDlg_SetRapportoMisure::kStatisticsAllCheck, "Global for all groups",
     &Settings::GetViewStatisticsForAllSplitGroups, &Settings::SetViewStatisticsForAllSplitGroups},
}};

// Positions of the two statistics flags in kGroupFlags, and so in m_groups and m_groupChecks.
constexpr std::size_t kEachGroup = 4;
constexpr std::size_t kAllGroups = 5;

// The parent widget owns the label and deletes it, so callers need not keep the pointer.
QLabel* Caption(const char* text, QWidget* parent) {
    return new QLabel(QString::fromLatin1(text), parent);
}

} // namespace

// Hands out the file's constant table by reference, without a copy.
const std::array<Row, CDlg_SetRapportoMisure::kColourCount>& CDlg_SetRapportoMisure::ColourRows() {
    return kColourRows;
}

CDlg_SetRapportoMisure::CDlg_SetRapportoMisure(ISettingsDocument& document,
                                               ISalvaDatiRapportoMisure& settings, QWidget* parent)
    : CDialog(kDialogId, parent), m_document(document), m_settings(settings) {
    SetLanguageTable(kTable);
    setWindowTitle(QString::fromStdString(lang::Text("Set printouts", kTable, "CAPTION")));
    // The swatch colours start from the table's defaults so that the array holds valid colours
    // before OnInitDialog; ReadSettings then replaces each of them.
    for (std::size_t i = 0; i < kColourRows.size(); ++i) {
        m_colours[i] = kColourRows[i].defaultColour;
    }
    BuildControls();
    // A changed swatch reports to this dialog by message rather than by a Qt signal. The handler
    // only marks the change; the colour itself is fetched later by ReadControls.
    SetMessageHandler(this, CWndChooseColor::ColourChangedMessage(),
                      [this](const CWindowMessageEvent&) -> LRESULT {
                          MarkChanged();
                          return 0;
                      });
}

// The handler captures this, so it is removed before the object goes away. It must name the same
// message as the registration in the constructor.
CDlg_SetRapportoMisure::~CDlg_SetRapportoMisure() {
    RemoveMessageHandler(this, CWndChooseColor::ColourChangedMessage());
}

// The child widgets belong to the dialog through their parent. BuildColourTable makes placeholders
// only, as the swatches need the dialog's ids to be in place and come later, from CreateSwatches.
void CDlg_SetRapportoMisure::BuildControls() {
    m_apply = WithId(new QPushButton(QStringLiteral("&Apply"), this), kApplyButton);
    m_applyAndExit = WithId(new QPushButton(QStringLiteral("Apply and Exit"), this), IDOK);
    auto* exit = WithId(new QPushButton(QStringLiteral("Exit"), this), IDCANCEL);
    auto* reset = WithId(new QPushButton(QStringLiteral("Reset &Defaults"), this), kResetButton);
    m_applyAndExit->setDefault(true);
    for (QPushButton* button : {m_apply, exit, reset}) {
        // In a Qt dialog an auto-default button becomes the default one when it gets the focus.
        // Switching that off here keeps Enter from moving to Apply, Exit or Reset Defaults.
        button->setAutoDefault(false);
    }
    connect(m_apply, &QPushButton::clicked, this, [this] { OnApply(); });
    connect(m_applyAndExit, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(exit, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(reset, &QPushButton::clicked, this, [this] { OnResetDefaults(); });

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(m_apply);
    buttons->addWidget(m_applyAndExit);
    buttons->addWidget(exit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(BuildNumbersAndFlags());
    // The swatches take their placeholders' places only among the dialog's direct children.
    auto* format = new QGridLayout();
    layout->addWidget(Caption("Format", this));
    layout->addLayout(format);
    layout->addLayout(buttons);
    BuildColourTable(*format);
}

// Builds the upper part of the dialog: the three numbers on the left, the logic choice beside them
// and the three flag groups below. The controls are children of the returned box, which is itself
// a child of the dialog.
QWidget* CDlg_SetRapportoMisure::BuildNumbersAndFlags() {
    auto* box = new QWidget(this);
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    m_rowsEdit =
        WithId(new CXEdit(CXEdit::kUnsignedInteger, kEditCharacters, false, box), kRowsEdit);
    m_columnsEdit =
        WithId(new CXEdit(CXEdit::kUnsignedInteger, kEditCharacters, false, box), kColumnsEdit);
    m_fontHeightEdit =
        WithId(new CXEdit(CXEdit::kUnsignedInteger, kEditCharacters, false, box), kFontHeightEdit);
    grid->addWidget(Caption("Number of rows", box), 0, 0);
    grid->addWidget(m_rowsEdit, 0, 1);
    grid->addWidget(Caption("Number of columns", box), 1, 0);
    grid->addWidget(m_columnsEdit, 1, 1);
    grid->addWidget(Caption("Font height", box), 2, 0);
    grid->addWidget(m_fontHeightEdit, 2, 1);
    // The signal can also fire when the code fills an edit, which is why SetEditNumber is called
    // with m_writing set.
    for (CXEdit* edit : {m_rowsEdit, m_columnsEdit, m_fontHeightEdit}) {
        connect(edit, &CXEdit::EditChanged, this, [this] { MarkChanged(); });
    }

    auto* logic = new QGroupBox(QStringLiteral("      Logic     "), box);
    auto* logicLayout = new QVBoxLayout(logic);
    m_differences =
        WithId(new QRadioButton(QStringLiteral("Differences"), logic), kDifferencesRadio);
    m_cumulative = WithId(new QRadioButton(QStringLiteral("Cumulative"), logic), kCumulativeRadio);
    // The two buttons exclude each other, so ReadControls needs to look at m_cumulative alone to
    // know the logic.
    auto* logicGroup = new QButtonGroup(logic);
    logicGroup->addButton(m_differences);
    logicGroup->addButton(m_cumulative);
    logicLayout->addWidget(m_differences);
    logicLayout->addWidget(m_cumulative);
    grid->addWidget(logic, 0, 2, 3, 1);

    const std::array<const char*, 3> groupTitles = {"View TLX Split", "View MAP Split",
                                                    "View Statistics"};
    for (std::size_t g = 0; g < groupTitles.size(); ++g) {
        auto* group = new QGroupBox(QString::fromLatin1(groupTitles[g]), box);
        auto* groupLayout = new QVBoxLayout(group);
        // Each group box takes two consecutive entries of kGroupFlags: for g = 2 the loop runs
        // over i = 4 and 5, the statistics flags.
        for (std::size_t i = 2 * g; i < 2 * g + 2; ++i) {
            auto* check = WithId(new QCheckBox(QString::fromLatin1(kGroupFlags[i].caption), group),
                                 kGroupFlags[i].id);
            m_groupChecks[i] = check;
            groupLayout->addWidget(check);
            // Worked out here and captured by value, because the loop index no longer exists when
            // the click arrives.
            const bool statistics = i == kEachGroup || i == kAllGroups;
            // Clicking a statistics box must update m_groups before ShowStatisticsColours looks at
            // it, hence ReadControls first. The clicked signal comes from the user and not from
            // setChecked, so ShowValues does not run this code.
            connect(check, &QCheckBox::clicked, this, [this, statistics] {
                if (statistics) {
                    ReadControls();
                    ShowStatisticsColours();
                }
                MarkChanged();
            });
        }
        grid->addWidget(group, 3, static_cast<int>(g), 1, 1);
    }
    for (QRadioButton* radio : {m_differences, m_cumulative}) {
        connect(radio, &QRadioButton::clicked, this, [this] { MarkChanged(); });
    }
    return box;
}

// Column 0 holds the row names, columns 1 to 8 the four states as pairs of background and text,
// and column 9 the bold box. Two heading rows come first, so the colours start at grid row 2.
void CDlg_SetRapportoMisure::BuildColourTable(QGridLayout& grid) {
    const std::array<const char*, 4> states = {"Normal", "Alarm", "Evidence", "Evidence + Alarm"};
    for (std::size_t s = 0; s < states.size(); ++s) {
        // Every state covers two columns: Evidence, with s = 2, starts at column 5, its background
        // there and its text in column 6.
        const int column = 1 + 2 * static_cast<int>(s);
        grid.addWidget(Caption(states[s], this), 0, column, 1, 2, Qt::AlignCenter);
        grid.addWidget(Caption("Background", this), 1, column);
        grid.addWidget(Caption("Text", this), 1, column + 1);
    }
    const std::array<const char*, 5> rows = {"Best lap", "Minimum", "Maximum", "Average",
                                             "Statistics"};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        QLabel* label = Caption(rows[r], this);
        // Only the statistics label gets an id, since ShowStatisticsColours has to find it to show
        // or hide it.
        if (r + 1 == rows.size()) {
            label = WithId(label, kStatisticsLabel);
        }
        grid.addWidget(label, 2 + static_cast<int>(r), 0);
    }
    m_boldCheck = WithId(new QCheckBox(QStringLiteral("bold"), this), kBoldCheck);
    connect(m_boldCheck, &QCheckBox::clicked, this, [this] { MarkChanged(); });
    // Placed in the Best lap row, the one row whose bold setting is stored.
    grid.addWidget(m_boldCheck, 2, 9);
    // The table order gives the cell, eight colours to a row. Index 19 lands in grid row 2 + 19 /
    // 8 = 4 and column 1 + 19 % 8 = 4, the alarm text of Maximum. The statistics pair, 32 and 33,
    // falls in row 6 under Normal. A new entry in the middle of the table would shift all later
    // cells.
    for (std::size_t i = 0; i < kColourRows.size(); ++i) {
        auto* placeholder = WithId(new QLabel(this), kColourRows[i].id);
        placeholder->setFixedSize(44, 18);
        grid.addWidget(placeholder, 2 + static_cast<int>(i / 8), 1 + static_cast<int>(i % 8));
    }
}

// Puts a colour control in the place of each placeholder, found by its id. Each swatch is given
// the address of its entry in m_colours, so ReadSettings has to run first for it to start with the
// stored colour.
void CDlg_SetRapportoMisure::CreateSwatches() {
    for (std::size_t i = 0; i < kColourRows.size(); ++i) {
        auto* swatch = new CWndChooseColor(1, this);
        if (swatch->SubclassAndSetColours(kColourRows[i].id, &m_colours[i], this)) {
            m_swatches[i] = swatch;
        } else {
            // Without a swatch the colour cannot be edited, but nothing else stops: ShowValues and
            // ReadControls skip null entries, and OnApply writes back the colour that was loaded.
            delete swatch;
        }
    }
}

// The order matters: the swatches and the statistics row depend on the colours and flags that
// ReadSettings loads, and ShowValues needs the swatches to exist.
bool CDlg_SetRapportoMisure::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    ReadSettings();
    CreateSwatches();
    ShowStatisticsColours();
    m_apply->setEnabled(false);
    m_applyAndExit->setEnabled(false);
    // Filling the controls after the two buttons are disabled does not enable them again, as
    // ShowValues sets m_writing and MarkChanged then returns at once.
    ShowValues();
    return true;
}

// Fills the members from the settings object and leaves the controls' values alone; ShowValues
// must follow to make them visible.
void CDlg_SetRapportoMisure::ReadSettings() {
    m_rows = m_settings.GetRowsAPage();
    m_columns = m_settings.GetColumnsAPage();
    m_fontHeight = m_settings.GetFontHeight();
    m_logic = m_settings.GetLogic();
    m_bold = m_settings.GetBestLapBold();
    // Covers indices 0 to 4, all flags but the last, which is set by hand below.
    for (std::size_t i = 0; i < kEachGroup + 1; ++i) {
        m_groups[i] = (m_settings.*kGroupFlags[i].get)();
    }
    // The global statistics row is not offered: it is written as cleared.
    m_groups[kAllGroups] = false;
    // The box is hidden but still exists, because the loops over m_groupChecks use every entry.
    // ShowValues unchecks it, so ReadControls reads false from it.
    m_groupChecks[kAllGroups]->hide();
    for (std::size_t i = 0; i < kColourRows.size(); ++i) {
        m_colours[i] = (m_settings.*kColourRows[i].get)();
    }
}

// Common end of every edit signal and of the swatch message. OnApply disables the buttons again
// but leaves m_changed at 1.
void CDlg_SetRapportoMisure::MarkChanged() {
    if (m_writing) {
        return;
    }
    m_changed = 1;
    m_apply->setEnabled(true);
    m_applyAndExit->setEnabled(true);
}

// Shows the Statistics label and its two colours only when a statistics flag is set. It reads
// m_groups and not the check boxes, so callers must bring the members up to date first.
void CDlg_SetRapportoMisure::ShowStatisticsColours() {
    const bool shown = m_groups[kEachGroup] || m_groups[kAllGroups];
    for (const int id : {kStatisticsLabel, kColourRows[kStatisticsBackground].id,
                         kColourRows[kStatisticsText].id}) {
        (void)ShowDlgItem(id, shown);
    }
}

void CDlg_SetRapportoMisure::SetEditNumber(CXEdit* edit, int value) {
    // The stored number as it is: the digit filter would drop a negative font height's sign.
    edit->SetTextFiltered(QString::fromStdString(platform::FormatC("%d", value)), false);
}

// Copies the members into the controls. The old value of m_writing is restored rather than
// cleared, so a call made while it is already set does not end the outer protection early.
void CDlg_SetRapportoMisure::ShowValues() {
    const bool was = m_writing;
    m_writing = true;
    SetEditNumber(m_rowsEdit, m_rows);
    SetEditNumber(m_columnsEdit, m_columns);
    SetEditNumber(m_fontHeightEdit, m_fontHeight);
    // Qt does not let the checked button of an exclusive group be unchecked directly, so the call
    // that passes true moves the choice. Any logic value other than 0 shows as Cumulative and is
    // read back as 1.
    m_differences->setChecked(m_logic == 0);
    m_cumulative->setChecked(m_logic != 0);
    m_boldCheck->setChecked(m_bold);
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        m_groupChecks[i]->setChecked(m_groups[i]);
    }
    for (std::size_t i = 0; i < m_swatches.size(); ++i) {
        if (m_swatches[i] != nullptr) {
            m_swatches[i]->SetColour(m_colours[i], 0);
        }
    }
    m_writing = was;
}

// Takes over everything but the three numbers. Those need checking and may be rewritten in their
// edits, so OnApply reads them separately; a click on a statistics box therefore leaves a
// half-typed number alone.
void CDlg_SetRapportoMisure::ReadControls() {
    m_logic = m_cumulative->isChecked() ? 1 : 0;
    m_bold = m_boldCheck->isChecked();
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        m_groups[i] = m_groupChecks[i]->isChecked();
    }
    for (std::size_t i = 0; i < m_swatches.size(); ++i) {
        if (m_swatches[i] != nullptr) {
            m_colours[i] = m_swatches[i]->GetColour(0);
        }
    }
}

// Accepts the text if it parses and, unless zeroAllowed is set, is above zero. Otherwise value
// keeps its old number and the edit shows it again: with m_rows at 50, typing 0 leaves 50 in both.
// With zeroAllowed set, negative numbers pass as well, which the font height needs.
void CDlg_SetRapportoMisure::ReadNumber(CXEdit* edit, int& value, bool zeroAllowed) {
    std::int32_t read = 0;
    if (platform::ScanInt(edit->text().toStdString(), read) && (zeroAllowed || read > 0)) {
        value = read;
        return;
    }
    const bool was = m_writing;
    // Putting the old number back is not an edit by the user, so MarkChanged is muted for it.
    m_writing = true;
    SetEditNumber(edit, value);
    m_writing = was;
}

// All controls are read into the members before the first setter is called, so the settings object
// receives one consistent set of values.
void CDlg_SetRapportoMisure::OnApply() {
    ReadControls();
    // The views divide by the rows and columns per page when they count pages.
    ReadNumber(m_rowsEdit, m_rows, false);
    ReadNumber(m_columnsEdit, m_columns, false);
    ReadNumber(m_fontHeightEdit, m_fontHeight, true);
    (void)m_settings.SetRowsAPage(static_cast<std::uint16_t>(m_rows));
    (void)m_settings.SetColumnsAPage(static_cast<std::uint16_t>(m_columns));
    (void)m_settings.SetFontHeight(m_fontHeight);
    m_settings.SetLogic(m_logic);
    m_settings.SetBestLapBold(m_bold);
    // Writes every colour, changed or not, in table order.
    for (std::size_t i = 0; i < kColourRows.size(); ++i) {
        (m_settings.*kColourRows[i].set)(m_colours[i]);
    }
    for (std::size_t i = 0; i < kGroupFlags.size(); ++i) {
        (m_settings.*kGroupFlags[i].set)(m_groups[i]);
    }
    // Sent after the last setter, so that views reacting to the hint find all the new values in
    // place.
    m_document.SendViewHint(nullptr, ViewHint::SettingsApplied);
    m_apply->setEnabled(false);
    m_applyAndExit->setEnabled(false);
}

// A rejected number does not keep the dialog open: ReadNumber falls back to the previous value,
// OnApply stores that and the dialog closes.
void CDlg_SetRapportoMisure::OnOK() {
    OnApply();
    CDialog::OnOK();
}

// Sets the members to the defaults and shows them. The colours and flags go into the settings
// object here already; the numbers, logic and bold follow with the next OnApply.
void CDlg_SetRapportoMisure::OnResetDefaults() {
    // Called directly because ShowValues below fills the controls with m_writing set, and so would
    // not enable the Apply buttons.
    MarkChanged();
    m_rows = kDefaultRows;
    m_columns = kDefaultColumns;
    m_fontHeight = kDefaultFontHeight;
    m_logic = 0;
    m_bold = true;
    m_groups.fill(false);
    for (std::size_t i = 0; i < kColourRows.size(); ++i) {
        m_colours[i] = kColourRows[i].defaultColour;
        (m_settings.*kColourRows[i].set)(m_colours[i]);
    }
    for (std::size_t i = 0; i < kGroupFlags.size(); ++i) {
        (m_settings.*kGroupFlags[i].set)(false);
    }
    // The controls must take the defaults now, since OnApply reads them back and would otherwise
    // bring the old values into the members again.
    ShowValues();
    // All flags are false at this point, so this hides the statistics row.
    ShowStatisticsColours();
}
