/*
 * Collects what to export from a recorded test: target path, channels, laps, abscissa, sampling
 * rate, file format and decimal separator. Construction builds the controls and then connects
 * them; OnInitDialog fills the lists from the test and shows the starting values. From then on the
 * handlers keep the controls in step: the format drives the path's extension, and the selected
 * channels drive the rates on offer. A repeating timer validates the path and both selections and
 * enables the two save buttons accordingly. List rows and radio button positions double as indices
 * into the test's records and the enums, so their order carries meaning.
 */
#include "dialogs/ui/CDlg_ExportData.h"

#include "controls/CXListCtrl.h"
#include "data/CTLX.h"
#include "dialogs/ExportRules.h"
#include "dialogs/ui/DialogControls.h"
#include "platform/NumberText.h"
#include "platform/SystemLocale.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/UiServices.h"
#include "profile/IProfile.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <algorithm>

using dialogs::DecimalSeparator;
using dialogs::ExportAbscissa;
using dialogs::ExportFormat;

namespace {

// The dialog's resource size in dialog units.
constexpr int kExportWidthUnits = 420;
constexpr int kExportHeightUnits = 300;

// The position in this array is the ExportFormat value: BuildFormatGroup adds the buttons in this
// order, and ReadFormat casts a button's index back to the enum. A reordered entry would export
// under the wrong format.
constexpr int kFormatIds[] = {CDlg_ExportData::kFormatExcel, CDlg_ExportData::kFormatLapSim,
                              CDlg_ExportData::kFormatMotec, CDlg_ExportData::kFormatCsv,
                              CDlg_ExportData::kFormatText};
// Runs parallel to kFormatIds, whose size bounds the loop that reads both, so an id added there
// needs a text here at the same position.
constexpr const char* kFormatTexts[] = {"MicroSoft Excel", "Bosch LapSim (CSV)", "MoTeC (CSV)",
                                        "CSV", "TXT"};

QString ExportText(const char* defaultText, const char* key) {
    return QString::fromStdString(lang::Text(defaultText, CDlg_ExportData::kTable, key));
}

using dialogs::Radio;

} // namespace

// BuildControls has to run before ConnectControls, which finds the buttons by id and connects them
// without a null check. The system locale id is read once here and serves later in choosing the
// starting decimal separator.
CDlg_ExportData::CDlg_ExportData(const CTLX& test, IProfile* profile,
                                 const CUnitPreferences* preferences, QWidget* parent)
    : CDialog(kDialogId, parent), m_test(test), m_profile(profile), m_preferences(preferences),
      m_systemLocaleId(platform::SystemDefaultLocaleId()) {
    SetLanguageTable(kTable);
    SetResourceSize(kExportWidthUnits, kExportHeightUnits);
    setWindowTitle(QStringLiteral("Data export"));
    BuildControls();
    ConnectControls();
    SetMessageHandler(this, WM_TIMER, [this](const CWindowMessageEvent& message) -> LRESULT {
        // Ticks of other timers on this dialog fall through and are answered with 0.
        if (message.wParam == kValidationTimer) {
            OnValidationTimer();
        }
        return 0;
    });
}

// The message handler captures this, so the timer is stopped and the handler removed while the
// members it uses still exist.
CDlg_ExportData::~CDlg_ExportData() {
    StopValidation();
    RemoveMessageHandler(this, WM_TIMER);
}

// --- Controls --------------------------------------------------------------------------------

void CDlg_ExportData::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    auto* pathRow = new QHBoxLayout();
    m_pathEdit = WithId(new QLineEdit(this), kPathEdit);
    pathRow->addWidget(m_pathEdit, 1);
    pathRow->addWidget(WithId(new QPushButton(QStringLiteral("Browse"), this), kBrowse));
    layout->addLayout(pathRow);

    auto* lists = new QHBoxLayout();
    // The stretch factors 3 and 2 divide the width: of 500 spare pixels the channels get about 300
    // and the laps about 200.
    lists->addWidget(BuildListColumn(m_channelList, kChannelList, kAllChannels), 3);
    lists->addWidget(BuildListColumn(m_lapList, kLapList, kAllLaps), 2);
    layout->addLayout(lists, 1);

    auto* options = new QHBoxLayout();
    auto* left = new QVBoxLayout();
    left->addWidget(BuildAbscissaGroup());
    left->addWidget(BuildRateGroup());
    options->addLayout(left);
    options->addWidget(BuildFormatGroup());
    options->addWidget(BuildSeparatorGroup());
    layout->addLayout(options);

    m_validation = WithId(new QLabel(this), kValidationText);
    layout->addWidget(m_validation);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* save = WithId(new QPushButton(QStringLiteral("&Save"), this), kSave);
    auto* saveExit = WithId(new QPushButton(QStringLiteral("Save and &Exit"), this), IDOK);
    auto* cancel = WithId(new QPushButton(QStringLiteral("&Cancel"), this), IDCANCEL);
    // An auto-default button takes over the Enter key when it gains focus. With that off, Save and
    // Cancel leave Enter to the default button that OnInitDialog sets.
    save->setAutoDefault(false);
    cancel->setAutoDefault(false);
    m_saveButton = save;
    m_saveExitButton = saveExit;
    buttons->addWidget(save);
    buttons->addWidget(saveExit);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

// The list pointer is passed by reference, so the caller's member is set here and is valid once
// the column is built. The two ids let ConnectControls find the button and keep the channel and
// lap columns apart.
QWidget* CDlg_ExportData::BuildListColumn(CXListCtrl*& list, int listId, int buttonId) {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    list = WithId(new CXListCtrl(0, column), listId);
    list->ModifyStyle(0, LVS_REPORT | LVS_SHOWSELALWAYS);
    // Or-ing with the current extended style keeps the flags the control already has.
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    // Plain clicks add and remove rows, as with Ctrl held.
    list->SetClickTogglesSelection(true);
    list->SetHighlightSelection(true);
    layout->addWidget(list, 1);
    auto* all = WithId(new QPushButton(QStringLiteral("Select/Unselect All"), column), buttonId);
    all->setAutoDefault(false);
    layout->addWidget(all);
    return column;
}

QWidget* CDlg_ExportData::BuildAbscissaGroup() {
    auto* group = new QGroupBox(QStringLiteral("Versus:"), this);
    auto* layout = new QHBoxLayout(group);
    auto* buttons = new QButtonGroup(group);
    // The order must follow ExportAbscissa, because OnInitDialog and ReadAbscissa convert between
    // a button's index and the enum.
    m_abscissaButtons = {Radio(group, "Distance", kDistance), Radio(group, "Time", kTime),
                         Radio(group, "Distance/Time", kDistanceTime)};
    for (QRadioButton* b : m_abscissaButtons) {
        buttons->addButton(b);
        layout->addWidget(b);
    }
    return group;
}

QWidget* CDlg_ExportData::BuildRateGroup() {
    auto* group = new QGroupBox(QStringLiteral("Frequency"), this);
    auto* layout = new QHBoxLayout(group);
    layout->addWidget(new QLabel(QStringLiteral("Save at"), group));
    // Stays empty until RefreshRates fills it from the selected channels.
    m_rateList = WithId(new QComboBox(group), kRateList);
    layout->addWidget(m_rateList, 1);
    layout->addWidget(new QLabel(QStringLiteral("Hz"), group));
    return group;
}

QWidget* CDlg_ExportData::BuildFormatGroup() {
    auto* group = new QGroupBox(QStringLiteral("Compatibility"), this);
    auto* layout = new QVBoxLayout(group);
    auto* buttons = new QButtonGroup(group);
    for (std::size_t i = 0; i < std::size(kFormatIds); ++i) {
        QRadioButton* b = Radio(group, kFormatTexts[i], kFormatIds[i]);
        // The buttons are appended, so a second call would add duplicates whose indices no longer
        // match an ExportFormat.
        m_formatButtons.push_back(b);
        buttons->addButton(b);
        layout->addWidget(b);
    }
    return group;
}

QWidget* CDlg_ExportData::BuildSeparatorGroup() {
    auto* group = new QGroupBox(QStringLiteral("Decimal Separator"), this);
    auto* layout = new QVBoxLayout(group);
    auto* buttons = new QButtonGroup(group);
    // Indexed by DecimalSeparator, so Dot and Comma must keep the positions of their enum values.
    m_separatorButtons = {Radio(group, "Dot (es 12.345)", kSeparatorDot),
                          Radio(group, "Comma (es 12,345)", kSeparatorComma)};
    for (QRadioButton* b : m_separatorButtons) {
        buttons->addButton(b);
        layout->addWidget(b);
    }
    layout->addStretch();
    return group;
}

void CDlg_ExportData::ConnectControls() {
    // Looks the button up by id and dereferences the result at connect, so each id passed in must
    // belong to a button already built.
    const auto clicked = [this](int id, void (CDlg_ExportData::*handler)()) {
        auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
        connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    clicked(kBrowse, &CDlg_ExportData::OnBrowse);
    clicked(kAllChannels, &CDlg_ExportData::OnSelectAllChannels);
    clicked(kAllLaps, &CDlg_ExportData::OnSelectAllLaps);
    connect(qobject_cast<QAbstractButton*>(GetDlgItem(kSave)), &QAbstractButton::clicked, this,
            [this] { (void)Save(); });
    clicked(IDOK, &CDlg_ExportData::OnOK);
    clicked(IDCANCEL, &CDlg_ExportData::OnCancel);
    for (QRadioButton* b : m_formatButtons) {
        // Listens to clicked rather than toggled: setChecked in ShowStartingValues does not emit
        // clicked, so setting the starting format does not rewrite the path.
        connect(b, &QAbstractButton::clicked, this, [this] { OnFormatClicked(); });
    }
    connect(m_channelList, &CListCtrl::itemStateChanged, this,
            [this](int, unsigned oldState, unsigned newState) {
                // The exclusive or leaves the bits that changed. With selected as 2 and focused as
                // 1, going from 1 to 3 gives 2 and refreshes the rates, while going from 2 to 3
                // gives 1, a mere focus move, and is ignored.
                if (((oldState ^ newState) & LVIS_SELECTED) != 0) {
                    RefreshRates();
                }
            });
}

// --- Opening ---------------------------------------------------------------------------------

bool CDlg_ExportData::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    FillChannelList();
    FillLapList();
    // Without a distance table both choices that need distance are disabled and Time is checked;
    // with one, the combined choice is the starting value.
    const bool distance = m_test.HasDistanceTable();
    m_abscissaButtons[static_cast<int>(ExportAbscissa::Distance)]->setEnabled(distance);
    m_abscissaButtons[static_cast<int>(ExportAbscissa::DistanceAndTime)]->setEnabled(distance);
    m_abscissaButtons[static_cast<int>(distance ? ExportAbscissa::DistanceAndTime
                                                : ExportAbscissa::Time)]
        ->setChecked(true);
    ShowStartingValues();
    // Sets up the rate list for the starting selection; later refreshes follow changes to the
    // channel selection.
    RefreshRates();
    if (auto* saveExit = qobject_cast<QPushButton*>(m_saveExitButton)) {
        saveExit->setDefault(true);
    }
    (void)SetTimer(this, kValidationTimer, kValidationPeriodMs);
    m_lapList->setFocus();
    m_channelList->setFocus();
    return true;
}

// The row number equals the channel index, and RefreshRates hands selected rows to the rate rules
// as channels, so the rows must not be sorted or filtered. The loop stops at the smaller of the
// channel count and the record count: 12 channels with 10 records list 10 rows.
void CDlg_ExportData::FillChannelList() {
    m_channelList->InsertColumn(0, ExportText("Name", "MSG_MEASURE_NAME"), LVCFMT_LEFT, 215);
    m_channelList->InsertColumn(1, ExportText("Unit", "MSG_MEASURE_UNIT"), LVCFMT_LEFT, 50);
    m_channelList->InsertColumn(2, ExportText("Acquis", "MSG_MEASURE_ACQUISTA"), LVCFMT_LEFT, 50);
    const std::vector<TlxChannelRecord>& records = m_test.GetChannelRecords();
    for (int n = 0; n < m_test.GetChannelCount() && static_cast<std::size_t>(n) < records.size();
         ++n) {
        const int row = m_channelList->InsertItem(
            n, QString::fromStdString(records[static_cast<std::size_t>(n)].GetName()));
        m_channelList->SetCellText(row, 1, QString::fromStdString(m_test.GetChannelUnitText(n)));
        m_channelList->SetCellText(row, 2,
                                   QString::fromStdString(platform::FormatC(
                                       "%d Hz", dialogs::ChannelRate(m_test, n).rateHz)));
    }
}

void CDlg_ExportData::FillLapList() {
    const std::vector<TlxLapRecord>& laps = m_test.GetLapRecords();
    // Comparing the first and last lap is enough as long as the records are ordered by run: runs
    // 1, 1, 2 give 1 against 2, so the labels include the run. The empty test comes first because
    // front() and back() need at least one lap.
    const bool oneRun = laps.empty() || laps.front().GetRunNumber() == laps.back().GetRunNumber();
    m_lapList->InsertColumn(0,
                            oneRun ? ExportText("Lap", "MSG_ONLY_LAP_DESC")
                                   : ExportText("Run/Lap", "MSG_RUN_LAP_DESC"),
                            LVCFMT_LEFT, 65);
    m_lapList->InsertColumn(1, ExportText("Time", "MSG_LAP_TIME"), LVCFMT_LEFT, 95);
    for (std::size_t i = 0; i < laps.size(); ++i) {
        // The bare dot in "%3.d" means precision zero, which prints the number 0 as blanks: lap 7
        // becomes "  7", lap 0 three spaces.
        const std::string label =
            oneRun ? platform::FormatC("%3.d", laps[i].GetLapNumber())
                   : platform::FormatC("%3.d/%3.d", laps[i].GetRunNumber(), laps[i].GetLapNumber());
        const int row = m_lapList->InsertItem(static_cast<int>(i), QString::fromStdString(label));
        m_lapList->SetCellText(row, 1,
                               QString::fromStdString(m_test.GetLapTimeText(static_cast<int>(i))));
    }
}

void CDlg_ExportData::ShowStartingValues() {
    // Without a profile, -1 stands in for both stored settings, and the rules in dialogs choose
    // the format and separator from that.
    const ExportFormat format =
        dialogs::StoredFormat(m_profile != nullptr ? m_profile->GetExcelCompatibility() : -1);
    const DecimalSeparator separator = dialogs::StoredSeparator(
        m_profile != nullptr ? m_profile->GetExcelSeparaFrazionari() : -1, m_systemLocaleId);
    m_formatButtons[static_cast<std::size_t>(format)]->setChecked(true);
    m_separatorButtons[static_cast<std::size_t>(separator)]->setChecked(true);
    const std::string path =
        dialogs::WithFormatExtension(dialogs::InitialExportPath(m_test), format);
    ShowPath(path);
    // The file name without its extension selected, ready to be typed over.
    const QString text = m_pathEdit->text();
    // With no folder in the text lastIndexOf gives -1, so start becomes 0. Both slash kinds count
    // as separators.
    const int start =
        static_cast<int>(text.lastIndexOf(QRegularExpression(QStringLiteral("[/\\\\]")))) + 1;
    const int dot = static_cast<int>(text.lastIndexOf(QLatin1Char('.')));
    // A dot before the file name belongs to a folder and is not an extension. In "/a.b/test" start
    // is 5 and dot 2, so end is the length 9 and "test" is selected; in "/a/run.csv" start is 3
    // and dot 6, which selects "run".
    const int end = dot >= start ? dot : static_cast<int>(text.size());
    m_pathEdit->setSelection(start, end - start);
    m_pathEdit->setFocus();
}

// --- Handlers --------------------------------------------------------------------------------

void CDlg_ExportData::OnFormatClicked() {
    // Works on the path as it stands in the edit, so a name the user typed survives a change of
    // format.
    ShowPath(dialogs::WithFormatExtension(ReadPath(), ReadFormat()));
}

// Only picks a path and shows it; nothing is written here. An empty result from the chooser leaves
// the current path alone.
void CDlg_ExportData::OnBrowse() {
    const dialogs::SChooserFilter filter = dialogs::ChooserFilter(ReadFormat());
    platform::SFileChooserRequest request;
    request.open = false;
    // The filter is text and pattern joined by a bar and closed by two, so text "T" with pattern
    // "*.t" gives "T|*.t||".
    request.filter = std::string(filter.text) + "|" + filter.pattern + "||";
    request.defaultExtension = filter.defaultExtension;
    request.overwritePrompt = true;
    request.hideReadOnly = true;
    request.pathMustExist = true;
    request.refuseReadOnly = true;
    request.initialFolder = m_test.GetFolderPath();
    request.title = lang::Text("Export test", kTable, "MSG_EXCEL_EXPORT");
    QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : this;
    const std::vector<std::string> chosen = platform::UiServices().ChooseFiles(owner, request);
    if (!chosen.empty()) {
        ShowPath(chosen.front());
    }
}

void CDlg_ExportData::OnSelectAllChannels() {
    // The flag decides, not the list's present selection: each click flips it and applies the new
    // value to all rows, whatever was clicked by hand in between.
    m_channelToggle = !m_channelToggle;
    (void)m_channelList->SelectAllItems(m_channelToggle);
    // The explicit refresh makes the rates match the new selection without relying on a signal for
    // each row.
    RefreshRates();
}

// Works from its own flag like the channel button, but needs no rate refresh because the rates
// depend on channels alone.
void CDlg_ExportData::OnSelectAllLaps() {
    m_lapToggle = !m_lapToggle;
    (void)m_lapList->SelectAllItems(m_lapToggle);
}

// Rebuilds the choices from the highest rate among the selected channels. The current choice
// returns to the first entry on each refresh, so a rate picked earlier is not kept when the
// channel selection changes.
void CDlg_ExportData::RefreshRates() {
    const std::vector<int> channels = SelectedRows(*m_channelList);
    const dialogs::SChannelRate highest = dialogs::HighestRate(m_test, channels);
    m_rateChoices = dialogs::RateChoices(highest.rateHz);
    m_rateList->clear();
    for (const int rate : m_rateChoices) {
        // The rate is also stored as item data, so it can be read back as a number without parsing
        // the padded text.
        m_rateList->addItem(QString::fromStdString(platform::FormatC("%3.d", rate)), rate);
    }
    // Index -1 leaves the box without a current item when there is no rate to offer, and the next
    // line disables it.
    m_rateList->setCurrentIndex(m_rateChoices.empty() ? -1 : 0);
    m_rateList->setEnabled(!m_rateChoices.empty());
}

// The timer is stopped during the check and started again at the end, so each tick arms the next
// and a full period passes between checks.
void CDlg_ExportData::OnValidationTimer() {
    (void)KillTimer(this, kValidationTimer);
    const std::string text = dialogs::ExportValidationText(
        ReadPath(), m_lapList->GetSelectedCount() > 0, m_channelList->GetSelectedCount() > 0);
    m_validation->setText(QString::fromStdString(text));
    // An empty text means there is nothing to object to; any message blocks both save buttons
    // while it is shown.
    m_saveButton->setEnabled(text.empty());
    m_saveExitButton->setEnabled(text.empty());
    (void)SetTimer(this, kValidationTimer, kValidationPeriodMs);
}

// Ends the cycle only if no check runs afterwards, since OnValidationTimer starts the timer again
// itself.
void CDlg_ExportData::StopValidation() {
    (void)KillTimer(this, kValidationTimer);
}

// --- Reading the controls --------------------------------------------------------------------

ExportFormat CDlg_ExportData::ReadFormat() const {
    for (std::size_t i = 0; i < m_formatButtons.size(); ++i) {
        if (m_formatButtons[i]->isChecked()) {
            return static_cast<ExportFormat>(i);
        }
    }
    // Reached when no button is checked, as before ShowStartingValues has run.
    return ExportFormat::Excel;
}

// Tests the comma button alone, so Dot is also the answer when neither button is checked.
DecimalSeparator CDlg_ExportData::ReadSeparator() const {
    return m_separatorButtons[static_cast<std::size_t>(DecimalSeparator::Comma)]->isChecked()
               ? DecimalSeparator::Comma
               : DecimalSeparator::Dot;
}

// Unlike ReadFormat, reports an absent choice as nullopt, so the caller has to handle it.
std::optional<ExportAbscissa> CDlg_ExportData::ReadAbscissa() const {
    for (std::size_t i = 0; i < m_abscissaButtons.size(); ++i) {
        if (m_abscissaButtons[i]->isChecked()) {
            return static_cast<ExportAbscissa>(i);
        }
    }
    return std::nullopt;
}

std::string CDlg_ExportData::ReadPath() const {
    return m_pathEdit->text().toStdString();
}

// setText drops any selection in the edit, which is why ShowStartingValues selects the file name
// after this call.
void CDlg_ExportData::ShowPath(const std::string& path) {
    m_pathEdit->setText(QString::fromStdString(path));
}

std::vector<int> CDlg_ExportData::SelectedRows(const CXListCtrl& list) {
    // The row count is the upper bound for a selection, so the buffer fits the largest case, and
    // the next line trims it to the count returned: 5 rows with two selected shrink from 5 entries
    // to 2. The max keeps a negative count from turning into a huge size.
    std::vector<int> rows(static_cast<std::size_t>(std::max(0, list.GetItemCount())));
    rows.resize(static_cast<std::size_t>(list.GetSelectedItems(rows)));
    return rows;
}
