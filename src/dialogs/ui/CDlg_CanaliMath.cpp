/*
 * Edits lists of math channel records, tab by tab: tab 0 holds the general set, and the tabs after
 * it hold one list per test. The current tab's list is worked on as a copy in m_list, and the
 * fields show the one selected record of it. StoreSelection moves the fields into that record,
 * SaveTab moves m_list into m_tabLists, and LoadTab does the reverse for the next tab, so a save
 * must come before a load. OK hands the general list and the constants to the math engine and, in
 * Tests mode, applies each test's list to that test. A buffer kept apart from the tabs carries
 * channels from one list to another.
 */
#include "dialogs/ui/CDlg_CanaliMath.h"

#include "app/docui/TestTabStrips.h"
#include "channels/CMatematica.h"
#include "controls/CXEdit.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "dialogs/MathChannelRules.h"
#include "dialogs/ui/CDlg_ChangeMeasureName.h"
#include "dialogs/ui/DialogControls.h"
#include "platform/NumberText.h"
#include "platform/SoftAssert.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/sensors/SensorNames.h"
#include "platform/ui/SensorFunctionDialog.h"
#include "platform/ui/UiServices.h"
#include "profile/IProfile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kWidthUnits = 470;
constexpr int kHeightUnits = 330;
constexpr std::size_t kNewNameLength = 19;
constexpr std::size_t kNewUnitLength = 9;
// The position in this array is the m_rateCode stored in a record: "100" is entry 5, so choosing
// it stores 5. Reordering or inserting entries would change the meaning of the records already
// stored.
constexpr const char* kRates[] = {"1", "2", "10", "20", "50", "100", "200", "500", "1000"};
// Gives the choices 0 to 5; as with the rates, the list index itself is what m_filter stores.
constexpr int kFilterCount = 6;

QString Text(const char* defaultText, const char* key) {
    return QString::fromStdString(lang::Text(defaultText, CDlg_CanaliMath::kTable, key));
}

using dialogs::Q;

using dialogs::Check;

// The first characters of a UTF-8 text: never more than bytes of Windows-1252.
std::string CutTo(const std::string& text, std::size_t characters) {
    // The cut is made on the QString, not on the UTF-8 bytes, so an accented letter of two bytes
    // is not split. A text shorter than the limit comes back whole.
    const QString q = Q(text);
    return q.left(static_cast<qsizetype>(characters)).toStdString();
}

} // namespace

CDlg_CanaliMath::CDlg_CanaliMath(Mode mode, IMathChannelsDocument& document, QWidget* parent)
    : CDialog(kDialogId, parent), m_mode(mode), m_document(document),
      m_math(document.GetMathEngine()), m_profile(document.GetProfile()) {
    SetLanguageTable(kTable);
    SetResourceSize(kWidthUnits, kHeightUnits);
    setWindowTitle(QStringLiteral("Math channels"));
    BuildControls();
    ConnectControls();
    // WM_NOTIFY can come from other controls too, so the sender is compared with the tab strip
    // before its code is used. The handler captures this, which is why the destructor removes it.
    SetMessageHandler(this, WM_NOTIFY, [this](const CWindowMessageEvent& message) {
        if (const NMHDR* header = message.Payload<NMHDR>(); header && header->hwndFrom == m_tabs) {
            OnTabNotify(header->code);
        }
        return LRESULT(0); // a tab change is never refused
    });
}

CDlg_CanaliMath::~CDlg_CanaliMath() {
    RemoveMessageHandler(this, WM_NOTIFY);
}

float CDlg_CanaliMath::ClampZeroScale(float zero, float full) {
    return dialogs::ClampZeroScale(zero, full);
}

float CDlg_CanaliMath::ClampFullScale(float zero, float full) {
    return dialogs::ClampFullScale(zero, full);
}

int CDlg_CanaliMath::ApplyToTest(CTLX& test, const std::vector<SCanaleMath>& list,
                                 IProfile* profile,
                                 const std::function<void(const CTLX&, int)>& registerMeasure,
                                 const std::function<int(CTLX&)>& save) {
    return dialogs::ApplyListToTest(test, list, profile, registerMeasure, save);
}

const CDlg_CanaliMath::SProva& CDlg_CanaliMath::GetTab(int tab) const {
    static const SProva none;
    // A wrong index yields the shared empty entry, so the returned reference is valid either way.
    // For the current tab the entry lacks the edits made since it was loaded, until SaveTab copies
    // m_list back.
    ANALYSIS_ASSERT(tab >= 0 && tab < static_cast<int>(m_tabLists.size()), return none);
    return m_tabLists[static_cast<std::size_t>(tab)];
}

// --- Controls --------------------------------------------------------------------------------

void CDlg_CanaliMath::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    m_tabs = CXTabCtrl::CreateDialogStrip(this, kTabs, CRect(0, 0, 600, 24));
    m_tabs->setFixedHeight(m_tabs->GetPageTop() + 2);
    layout->addWidget(m_tabs);
    auto* columns = new QHBoxLayout();
    columns->addWidget(BuildListColumn(), 2);
    columns->addWidget(BuildFieldsColumn(), 3);
    columns->addWidget(BuildBufferColumn(), 2);
    layout->addLayout(columns, 1);
    layout->addWidget(BuildToolsRow(), 1);
    layout->addWidget(BuildFormulaRow());
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(CDialog::MakeButton(this, "Import set", kImportSet));
    buttons->addWidget(CDialog::MakeButton(this, "Export set", kExportSet));
    buttons->addWidget(CDialog::MakeButton(this, "Default VEK set", kDefaultSet));
    buttons->addStretch();
    auto* ok = WithId(new QPushButton(QStringLiteral("&OK"), this), IDOK);
    auto* cancel = CDialog::MakeButton(this, "&Cancel", IDCANCEL);
    // An auto-default button in a Qt dialog can be pressed by the Enter key; OK gives that up.
    ok->setAutoDefault(false);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

QWidget* CDlg_CanaliMath::BuildListColumn() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    m_channels = WithId(new QListWidget(column), kChannelList);
    // Each click toggles one row, so none, one or several rows can be selected. Delete and Add
    // work on all of them, while the fields need exactly one.
    m_channels->setSelectionMode(QAbstractItemView::MultiSelection);
    layout->addWidget(m_channels, 1);
    auto* row = new QHBoxLayout();
    row->addWidget(CDialog::MakeButton(column, "Insert", kInsert));
    row->addWidget(CDialog::MakeButton(column, "Delete", kDelete));
    layout->addLayout(row);
    return column;
}

QWidget* CDlg_CanaliMath::BuildFieldsColumn() {
    auto* column = new QWidget(this);
    auto* grid = new QGridLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // Puts a label, a field and an optional extra widget on one grid row and moves on to the next.
    // The field spans two columns when there is no extra. The row counter is captured by
    // reference, so the check boxes and the names below continue from where the last call stopped.
    const auto labelled = [&](const char* label, QWidget* field, QWidget* extra = nullptr) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), column), row, 0);
        grid->addWidget(field, row, 1, 1, extra != nullptr ? 1 : 2);
        if (extra != nullptr) {
            grid->addWidget(extra, row, 2);
        }
        ++row;
    };
    m_name = WithId(new QLineEdit(column), kName);
    m_name->setMaxLength(dialogs::kMeasureNameTypedLength);
    labelled("Name:", m_name, CDialog::MakeButton(column, "...", kRename));
    m_unit = WithId(new QLineEdit(column), kUnit);
    m_unit->setMaxLength(kUnitLength);
    labelled("Unit of measure:", m_unit);
    m_full = WithId(new CXEdit(CXEdit::kDecimal, 10, false, column), kFullScale);
    labelled("Full scale:", m_full);
    m_zero = WithId(new CXEdit(CXEdit::kDecimal, 10, false, column), kZeroScale);
    labelled("Zero scale:", m_zero);
    m_rate = WithId(new QComboBox(column), kRate);
    for (const char* rate : kRates) {
        m_rate->addItem(QString::fromUtf8(rate));
    }
    labelled("Sampling rate:", m_rate);
    m_filter = WithId(new QComboBox(column), kFilter);
    for (int f = 0; f < kFilterCount; ++f) {
        m_filter->addItem(QString::number(f));
    }
    labelled("Filter:", m_filter);
    m_speed = Check(column, "I want to use it as a speed channel", kSpeedChannel);
    m_speedReference = Check(column, "Use it as speed reference (if inserted)", kSpeedReference);
    m_autoInsert = Check(column, "Automatically insert into files", kAutoInsert);
    m_overwrite = Check(column, "Overwrite channels with the same name", kOverwrite);
    for (QCheckBox* check : {m_speed, m_speedReference, m_autoInsert, m_overwrite}) {
        grid->addWidget(check, row++, 0, 1, 3);
    }
    grid->addWidget(CDialog::MakeButton(column, "Modify Function", kModifyFunction), row++, 0, 1,
                    3);
    m_functionName = WithId(new QLineEdit(column), kFunctionName);
    m_positionName = WithId(new QLineEdit(column), kPositionName);
    for (QLineEdit* name : {m_functionName, m_positionName}) {
        // The names are for display only; the codes behind them live in m_function and m_position,
        // set by ShowCodes.
        name->setReadOnly(true);
    }
    grid->addWidget(m_functionName, row, 0, 1, 2);
    grid->addWidget(m_positionName, row, 2);
    return column;
}

QWidget* CDlg_CanaliMath::BuildBufferColumn() {
    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CDialog::MakeButton(column, "Add   >", kAddToBuffer));
    m_paste = CDialog::MakeButton(column, "<<<   Paste", kPaste);
    layout->addWidget(m_paste);
    m_bufferList = WithId(new QListWidget(column), kBuffer);
    layout->addWidget(m_bufferList, 1);
    m_empty = CDialog::MakeButton(column, "Empty", kEmptyBuffer);
    layout->addWidget(m_empty);
    return column;
}

void CDlg_CanaliMath::ConnectControls() {
    // Works for push buttons and check boxes alike, as both are QAbstractButton. The controls must
    // already exist, since they are looked up by id. The clicked signal does not fire on
    // setChecked, so ShowRecord can fill the check boxes without storing a half-loaded record.
    const auto clicked = [this](int id, void (CDlg_CanaliMath::*handler)()) {
        auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
        connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    clicked(kInsert, &CDlg_CanaliMath::OnInsert);
    clicked(kDelete, &CDlg_CanaliMath::OnDelete);
    clicked(kRename, &CDlg_CanaliMath::OnRename);
    clicked(kAddToBuffer, &CDlg_CanaliMath::OnAddToBuffer);
    clicked(kPaste, &CDlg_CanaliMath::OnPaste);
    clicked(kEmptyBuffer, &CDlg_CanaliMath::OnEmptyBuffer);
    clicked(kModifyFunction, &CDlg_CanaliMath::SelectFunctionPosition);
    clicked(kSpeedChannel, &CDlg_CanaliMath::OnSpeedChannelClicked);
    clicked(kSpeedReference, &CDlg_CanaliMath::OnSpeedReferenceClicked);
    clicked(kAutoInsert, &CDlg_CanaliMath::OnAutoInsertClicked);
    clicked(kOverwrite, &CDlg_CanaliMath::StoreSelection);
    clicked(IDOK, &CDlg_CanaliMath::OnOK);
    clicked(IDCANCEL, &CDlg_CanaliMath::OnCancel);
    // Fires on every change of the selection, including those made by code, so the methods that
    // change rows or select them block the list's signals and call LoadSelection once at the end.
    connect(m_channels, &QListWidget::itemSelectionChanged, this, [this] { LoadSelection(); });
    for (QComboBox* list : {m_rate, m_filter}) {
        // The activated signal reports a choice by the user, not setCurrentIndex, so loading a
        // record into the lists does not write it back.
        connect(list, &QComboBox::activated, this, [this] { StoreSelection(); });
    }
    connect(m_formula, &QPlainTextEdit::textChanged, this, [this] {
        // QPlainTextEdit has no length limit of its own, so a longer text is cut after the change.
        // The blocker keeps setPlainText from calling this handler again.
        const QString text = m_formula->toPlainText();
        if (text.size() > kFormulaLength) {
            const QSignalBlocker quiet(m_formula);
            m_formula->setPlainText(text.left(kFormulaLength));
        }
    });
    // These fields have no store on each keystroke; the event filter stores them when the focus
    // leaves.
    for (QWidget* field : std::initializer_list<QWidget*>{m_unit, m_full, m_zero, m_formula}) {
        field->installEventFilter(this);
    }
    ConnectTools();
}

bool CDlg_CanaliMath::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        // The scales go through OnScaleLeft, which limits one against the other before storing;
        // the unit and the formula are stored as they stand. The event is then passed on, so the
        // widget still handles its own loss of focus.
        if (watched == m_full || watched == m_zero) {
            OnScaleLeft(watched == m_full);
        } else if (watched == m_unit || watched == m_formula) {
            StoreSelection();
        }
    }
    FilterToolEvent(watched, event);
    return CDialog::eventFilter(watched, event);
}

// --- Opening ---------------------------------------------------------------------------------

bool CDlg_CanaliMath::OnInitDialog() {
    CDialog::OnInitDialog(); // the texts, and the Japanese font on every field with language 5
    // The name is changed only through Rename, which knows the names already taken. EnableFields
    // leaves this field out, so it stays disabled for every selection.
    m_name->setEnabled(false);
    // The tab lists must exist before LoadTab reads the one of the selected tab. Emptying the
    // buffer at the end also puts Paste and Empty into their disabled starting state.
    FillTabs();
    m_currentTab = m_tabs->GetCurSel();
    FillConstants();
    LoadTab();
    OnEmptyBuffer();
    return true;
}

// Builds the strip and m_tabLists side by side. "General" is inserted at 0 after the test tabs are
// made, which shifts them by one: with two tests, the second one's list is entry 2. The first test
// is selected if there is one, otherwise the general set.
void CDlg_CanaliMath::FillTabs() {
    CXTabCtrlStrip strip(*m_tabs);
    (void)m_document.FillTestTabs(strip, 0);
    (void)m_tabs->InsertTab(0, Text("General", "IDC_RADIOGENERAL").toStdString(), false);
    SProva general;
    m_math->CopyMathChannels(general.channels);
    m_tabLists.push_back(std::move(general));
    for (int t = 0; t < m_document.GetTestCount(); ++t) {
        SProva prova;
        prova.test = m_document.GetTest(t);
        if (prova.test != nullptr) {
            prova.channels = dialogs::ReadTestMathChannels(*prova.test);
        }
        // An entry is added even for a null test, so that test t keeps its list at t + 1.
        m_tabLists.push_back(std::move(prova));
    }
    (void)m_tabs->SetCurSel(m_document.GetTestCount() > 0 ? 1 : 0);
}

// --- Selection and fields --------------------------------------------------------------------

std::vector<int> CDlg_CanaliMath::SelectedRows() const {
    // Rows come out in ascending order, and row numbers are also indexes into m_list, because both
    // are changed together.
    std::vector<int> rows;
    for (int r = 0; r < m_channels->count(); ++r) {
        if (m_channels->item(r)->isSelected()) {
            rows.push_back(r);
        }
    }
    return rows;
}

void CDlg_CanaliMath::LoadSelection() {
    const std::vector<int> rows = SelectedRows();
    // Only a single selected row counts as the record being edited: {2} gives 2, while {} and {0,
    // 2} give -1. With -1 the fields are cleared and disabled, and StoreSelection does nothing, so
    // the blank fields cannot overwrite a record.
    m_selected =
        rows.size() == 1 && rows.front() < static_cast<int>(m_list.size()) ? rows.front() : -1;
    if (m_selected >= 0) {
        ShowRecord(m_list[static_cast<std::size_t>(m_selected)]);
    } else {
        ClearFields();
    }
    EnableFields(m_selected >= 0);
    // Automatic insertion and overwriting are offered for the general set only; on a test's tab
    // their check boxes are hidden.
    const bool general = m_currentTest == nullptr;
    ShowDlgItem(kAutoInsert, general);
    ShowDlgItem(kOverwrite, general);
    // Must follow EnableFields, which enables both boxes with the rest. Each is then narrowed to
    // depend on its leading box: the reference on the speed box, overwriting on automatic
    // insertion.
    m_speedReference->setEnabled(m_selected >= 0 && m_speed->isChecked());
    m_overwrite->setEnabled(m_selected >= 0 && m_autoInsert->isChecked());
}

void CDlg_CanaliMath::ShowRecord(const SCanaleMath& record) {
    m_name->setText(Q(dialogs::RecordName(record)));
    m_unit->setText(Q(dialogs::RecordUnit(record)));
    {
        const QSignalBlocker quiet(m_formula);
        m_formula->setPlainText(Q(dialogs::RecordFormula(record)));
    }
    // A code outside the list selects nothing (-1) instead of a wrong entry. StoreSelection skips
    // a negative index, so such a code stays in the record unchanged until the user picks a rate.
    // The filter is treated likewise.
    m_rate->setCurrentIndex(
        record.m_rateCode >= 0 && record.m_rateCode < m_rate->count() ? record.m_rateCode : -1);
    m_filter->setCurrentIndex(
        record.m_filter >= 0 && record.m_filter < m_filter->count() ? record.m_filter : -1);
    // The full scale is limited against the zero scale that was already limited, so the order
    // matters. Only the fields show the result here; the record takes it at the next store.
    const float zero = ClampZeroScale(record.m_zeroScale, record.m_fullScale);
    const float full = ClampFullScale(zero, record.m_fullScale);
    ShowScale(m_zero, zero);
    ShowScale(m_full, full);
    // Class 3 marks a speed channel. Any other class shows the box unticked, and StoreFlags then
    // writes 1.
    m_speed->setChecked(record.m_channelClass == 3);
    m_speedReference->setChecked(record.m_speedReference == 1);
    m_autoInsert->setChecked(record.m_insert == 1);
    m_overwrite->setChecked(record.m_overwrite == 1);
    ShowCodes(record.m_sensorFunction, record.m_sensorPosition);
}

void CDlg_CanaliMath::ClearFields() {
    m_name->clear();
    m_unit->clear();
    {
        const QSignalBlocker quiet(m_formula);
        m_formula->clear();
    }
    ShowScale(m_zero, 0.0F);
    ShowScale(m_full, 0.0F);
    m_rate->setCurrentIndex(0);
    m_filter->setCurrentIndex(0);
    for (QCheckBox* check : {m_speed, m_speedReference, m_autoInsert, m_overwrite}) {
        check->setChecked(false);
    }
    ShowCodes(0, 0);
}

void CDlg_CanaliMath::EnableFields(bool enabled) {
    for (QWidget* field :
         std::initializer_list<QWidget*>{m_unit, m_full, m_zero, m_rate, m_filter, m_speed,
                                         m_speedReference, m_autoInsert, m_overwrite, m_formula}) {
        field->setEnabled(enabled);
    }
}

// Keeps the codes as well as showing their names, because StoreFlags takes them from the members
// and could not recover them from the text.
void CDlg_CanaliMath::ShowCodes(int32_t function, int32_t position) {
    m_function = function;
    m_position = position;
    m_functionName->setText(Q(__SNSR_String_FNC_Name(function)));
    m_positionName->setText(Q(__SNSR_String_POS_Name(position)));
}

// Text that is not a number gives the fallback, which the callers take from the record, so a bad
// entry leaves the old value. The limit is applied in double before narrowing: a parsed 1e300
// becomes the scale limit and not an infinite float.
float CDlg_CanaliMath::ReadScale(const CXEdit* field, float fallback) const {
    double value = 0.0;
    if (!platform::ParseDouble(field->text().toStdString(), value)) {
        return fallback;
    }
    return static_cast<float>(std::clamp(value, -static_cast<double>(dialogs::kScaleLimit),
                                         static_cast<double>(dialogs::kScaleLimit)));
}

void CDlg_CanaliMath::ShowScale(CXEdit* field, float value) {
    // "%g" drops trailing zeros, so 100 shows as "100" and 0.5 as "0.5". This text is what
    // ReadScale later reads.
    field->SetTextFiltered(Q(platform::FormatC("%g", static_cast<double>(value))), false);
}

// Limits the field just left against the other one, which keeps its text, and then stores the
// record. Leaving the full scale therefore never changes the zero scale, and the reverse.
void CDlg_CanaliMath::OnScaleLeft(bool fullScale) {
    if (m_selected < 0) {
        return;
    }
    const SCanaleMath& record = m_list[static_cast<std::size_t>(m_selected)];
    const float zero = ReadScale(m_zero, record.m_zeroScale);
    const float full = ReadScale(m_full, record.m_fullScale);
    if (fullScale) {
        ShowScale(m_full, ClampFullScale(zero, full));
    } else {
        ShowScale(m_zero, ClampZeroScale(zero, full));
    }
    StoreSelection();
}

// Writes the fields into the selected record of m_list; the tab's own list follows only in
// SaveTab. The index is checked again against the list's size, as callers use this freely, also
// with nothing selected.
void CDlg_CanaliMath::StoreSelection() {
    if (m_selected < 0 || m_selected >= static_cast<int>(m_list.size())) {
        return;
    }
    SCanaleMath& record = m_list[static_cast<std::size_t>(m_selected)];
    const std::string name = m_name->text().toStdString();
    // The list row is touched only when the name differs. It shows the name as read back from the
    // record, and the blocker keeps reselecting the row from starting LoadSelection, which would
    // reload the fields before the rest is stored.
    if (name != dialogs::RecordName(record)) {
        dialogs::SetRecordName(record, name);
        const QSignalBlocker quiet(m_channels);
        m_channels->item(m_selected)->setText(Q(dialogs::RecordName(record)));
        m_channels->item(m_selected)->setSelected(true);
    }
    dialogs::SetRecordUnit(record, m_unit->text().toStdString());
    record.m_fullScale = ReadScale(m_full, record.m_fullScale);
    record.m_zeroScale = ReadScale(m_zero, record.m_zeroScale);
    if (m_rate->currentIndex() >= 0) {
        record.m_rateCode = static_cast<int16_t>(m_rate->currentIndex());
    }
    if (m_filter->currentIndex() >= 0) {
        record.m_filter = static_cast<int16_t>(m_filter->currentIndex());
    }
    dialogs::SetRecordFormula(record, m_formula->toPlainText().toStdString());
    StoreFlags(record);
}

// A dependent flag is stored as 0 when its leading box is off, even if its own box is still
// ticked: speed off with reference ticked gives class 1 and reference 0.
void CDlg_CanaliMath::StoreFlags(SCanaleMath& record) const {
    record.m_channelClass = m_speed->isChecked() ? 3 : 1;
    record.m_speedReference = m_speed->isChecked() && m_speedReference->isChecked() ? 1 : 0;
    record.m_insert = m_autoInsert->isChecked() ? 1 : 0;
    record.m_overwrite = m_autoInsert->isChecked() && m_overwrite->isChecked() ? 1 : 0;
    record.m_sensorFunction = m_function;
    record.m_sensorPosition = m_position;
}

void CDlg_CanaliMath::OnSpeedChannelClicked() {
    m_speedReference->setEnabled(m_selected >= 0 && m_speed->isChecked());
    StoreSelection();
}

void CDlg_CanaliMath::OnSpeedReferenceClicked() {
    // The record is stored first, and then the other records of this list give up their flag, so
    // that the newly ticked channel is the list's speed reference. Other tabs are not touched.
    StoreSelection();
    if (m_selected >= 0 && m_speedReference->isChecked()) {
        dialogs::ClearOtherSpeedReferences(m_list, static_cast<std::size_t>(m_selected));
    }
}

void CDlg_CanaliMath::OnAutoInsertClicked() {
    m_overwrite->setEnabled(m_selected >= 0 && m_autoInsert->isChecked());
    StoreSelection();
}

// --- Commands --------------------------------------------------------------------------------

void CDlg_CanaliMath::OnInsert() {
    SCanaleMath record;
    dialogs::SetRecordName(
        record, CutTo(lang::Text("New Channel", kTable, "MSG_NEWCHANNEL"), kNewNameLength));
    dialogs::SetRecordUnit(record,
                           CutTo(lang::Text("Unit", kTable, "MSG_NEWUNIT"), kNewUnitLength));
    // The new channel goes below the edited one, so 2 gives 3. With no row or several selected it
    // goes to the top. The record and its row are inserted at the same index to keep the two lists
    // in step.
    const int at = m_selected >= 0 ? m_selected + 1 : 0;
    m_list.insert(m_list.begin() + at, record);
    InsertItem(at, record);
    SelectOnly(at);
    FillFormulaLists();
}

void CDlg_CanaliMath::OnDelete() {
    const std::vector<int> rows = SelectedRows();
    if (rows.empty()) {
        return;
    }
    std::string question;
    if (rows.size() == 1) {
        question = lang::Text("Do you really want to delete this math channel: ", "APP_MESSAGES",
                              "ID_MSGAPP_REALLYDELETEMATH") +
                   "  " + dialogs::RecordName(m_list[static_cast<std::size_t>(rows.front())]) +
                   " ?";
    } else {
        question = lang::Text("Do you want to delete selected math channels?", kTable,
                              "MSG_CONFIRMDELETE");
    }
    if (platform::UiServices().ShowMessage(this, question, "", platform::MessageIcon::Warning,
                                           platform::MessageButtons::YesNoKeeping) !=
        platform::MessageAnswer::Yes) {
        return;
    }
    {
        // Between the erase and takeItem the rows and m_list disagree; a selection signal there
        // would load a wrong record.
        const QSignalBlocker quiet(m_channels);
        // Always the first selected one next, as the rows move up.
        for (std::vector<int> left = SelectedRows(); !left.empty(); left = SelectedRows()) {
            // With rows 1 and 3 selected, row 1 goes first, and the old row 3 is then found at 2.
            // takeItem hands over the ownership of the item, so it is deleted here.
            m_list.erase(m_list.begin() + left.front());
            delete m_channels->takeItem(left.front());
        }
    }
    // m_selected still holds an index from before the deletion, so either branch ends in
    // LoadSelection to renew it.
    if (m_list.empty()) {
        LoadSelection();
    } else {
        SelectOnly(0);
    }
    if (m_mode == Mode::Tests) {
        RebuildIdentifiers();
    }
    FillFormulaLists();
}

void CDlg_CanaliMath::OnRename() {
    if (m_selected < 0) {
        return;
    }
    // Collects the names the new one must not repeat: those of the other channels in the list and,
    // on a test's tab, those of its acquired channels. The channel's own name is left out.
    std::vector<std::string> taken;
    for (int r = 0; r < static_cast<int>(m_list.size()); ++r) {
        if (r != m_selected) {
            taken.push_back(dialogs::RecordName(m_list[static_cast<std::size_t>(r)]));
        }
    }
    if (m_currentTest != nullptr) {
        for (std::string& name : dialogs::AcquiredChannelNames(*m_currentTest)) {
            taken.push_back(std::move(name));
        }
    }
    CDlg_ChangeMeasureName dialog(m_name->text().toStdString(), std::move(taken), this);
    const int result = m_runNameDialog ? m_runNameDialog(dialog) : dialog.DoModal();
    if (result != IDOK) {
        return;
    }
    // StoreSelection sees that the field now differs from the record's name and renames both the
    // record and its row. The identifiers and formula lists are rebuilt after that, so they get
    // the new name.
    m_name->setText(Q(dialog.GetName()));
    StoreSelection();
    if (m_mode == Mode::Tests) {
        RebuildIdentifiers();
    }
    FillFormulaLists();
}

void CDlg_CanaliMath::OnAddToBuffer() {
    // A channel whose name is already in the buffer is not added again. Changing tabs does not
    // clear the buffer, which is how channels are copied from one test to another.
    for (const int row : SelectedRows()) {
        (void)dialogs::AppendMissingByName(m_buffer, {m_list[static_cast<std::size_t>(row)]});
    }
    RefillBuffer();
    m_paste->setEnabled(true);
    m_empty->setEnabled(true);
}

void CDlg_CanaliMath::OnPaste() {
    // Missing channels are appended at the end, so everything from the old size on is new. With 4
    // channels and a buffer of 3, one of them already present by name, rows 4 and 5 are inserted.
    const std::size_t before = m_list.size();
    (void)dialogs::AppendMissingByName(m_list, m_buffer);
    for (std::size_t i = before; i < m_list.size(); ++i) {
        InsertItem(static_cast<int>(i), m_list[i]);
    }
    LoadSelection();
}

void CDlg_CanaliMath::OnEmptyBuffer() {
    m_buffer.clear();
    m_bufferList->clear();
    m_paste->setEnabled(false);
    m_empty->setEnabled(false);
}

void CDlg_CanaliMath::SelectFunctionPosition() {
    if (m_selected < 0) {
        return;
    }
    // A math channel has no sensor: no conversion kind, no function, no position.
    platform::sensors::SSelectFunctionRequest request;
    request.sensors.push_back(Sensors_Need_Data{});
    const std::string title =
        windowTitle().toStdString() +
        lang::Text("Select Function-Position", kTable, "HEAD_SELECT_FUNCTPOS");
    // Any result but 1 leaves the codes as they were. Otherwise ShowCodes keeps the chosen codes
    // and StoreSelection writes them into the record through StoreFlags.
    if (_DLL_Dlg_SelectFunction(this, request, title) != 1) {
        return;
    }
    ShowCodes(request.chosenFunction, request.chosenPosition);
    StoreSelection();
}

// --- Tabs ------------------------------------------------------------------------------------

void CDlg_CanaliMath::OnTabNotify(unsigned code) {
    // The first notification comes before the strip moves, while m_currentTab and m_list still
    // belong to the tab being left, so that is the moment to save. The second comes after the
    // move, when GetCurSel gives the new tab.
    if (code == TCN_SELCHANGING) {
        SaveTab();
    } else if (code == TCN_SELCHANGE) {
        m_currentTab = m_tabs->GetCurSel();
        LoadTab();
    }
}

void CDlg_CanaliMath::SaveTab() {
    // The fields go into the record before the list is copied; otherwise an edit still in a field
    // would be lost.
    StoreSelection();
    if (m_currentTab >= 0 && m_currentTab < static_cast<int>(m_tabLists.size())) {
        m_tabLists[static_cast<std::size_t>(m_currentTab)].channels = m_list;
    }
}

void CDlg_CanaliMath::LoadTab() {
    ANALYSIS_ASSERT(m_currentTab >= 0 && m_currentTab < static_cast<int>(m_tabLists.size()),
                    return );
    const SProva& tab = m_tabLists[static_cast<std::size_t>(m_currentTab)];
    CXTabCtrlStrip strip(*m_tabs);
    // The offset 1 accounts for the "General" tab in front of the tests. A null test is what marks
    // the general set for the rest of the dialog.
    m_currentTest = m_currentTab == 0 ? nullptr : m_document.GetTestOfSelectedTab(strip, 1);
    // The engine's identifiers are exchanged for those of this tab's test and channels before the
    // list and the formula lists are filled, so no names of the previous tab remain in use.
    dialogs::ReplaceIdentifiers(*m_math, m_currentTest, &tab.channels);
    m_list = tab.channels;
    RefillList();
    if (m_list.empty()) {
        LoadSelection();
    } else {
        SelectOnly(0);
    }
    FillFormulaLists();
}

void CDlg_CanaliMath::RebuildIdentifiers() {
    // Uses m_list and not the tab's stored list, which does not yet contain the deletion or the
    // new name.
    dialogs::ReplaceIdentifiers(*m_math, m_currentTest, &m_list,
                                dialogs::TestIdentifiers::AcquiredOnly);
}

// --- The list widgets ------------------------------------------------------------------------

void CDlg_CanaliMath::RefillList() {
    // Clearing a list with selected rows would signal a change and load a record while the rows
    // are incomplete. The caller must renew the selection afterwards, as LoadTab does.
    const QSignalBlocker quiet(m_channels);
    m_channels->clear();
    for (std::size_t i = 0; i < m_list.size(); ++i) {
        InsertItem(static_cast<int>(i), m_list[i]);
    }
}

void CDlg_CanaliMath::InsertItem(int index, const SCanaleMath& record) {
    const QSignalBlocker quiet(m_channels);
    m_channels->insertItem(index, Q(dialogs::RecordName(record)));
}

void CDlg_CanaliMath::SelectOnly(int index) {
    {
        // Clearing and selecting would each cause a load; with the signals blocked there is one,
        // at the end. NoUpdate moves the current row without altering the selection. An index with
        // no row leaves nothing selected, and the fields are then cleared.
        const QSignalBlocker quiet(m_channels);
        m_channels->clearSelection();
        if (QListWidgetItem* item = m_channels->item(index)) {
            item->setSelected(true);
            m_channels->setCurrentItem(item, QItemSelectionModel::NoUpdate);
        }
    }
    LoadSelection();
}

void CDlg_CanaliMath::RefillBuffer() {
    m_bufferList->clear();
    for (const SCanaleMath& record : m_buffer) {
        m_bufferList->addItem(Q(dialogs::RecordName(record)));
    }
}

// --- Confirmation ----------------------------------------------------------------------------

void CDlg_CanaliMath::OnOK() {
    CommitConstantFields();
    // On a test's tab OK refuses what "Test channel" refuses (a name renamed away, a channel
    // computed later), with its message: such a channel would read 0 everywhere. The general
    // set is checked against no test, so its names of test channels stay allowed.
    if (m_currentTest != nullptr && m_selected >= 0 &&
        !m_formula->toPlainText().trimmed().isEmpty() && !CheckShownFormula()) {
        return;
    }
    if (m_selected >= 0) {
        // Both scales pass their limits once more before SaveTab reads the fields, even if neither
        // field has lost the focus. Text that cannot be read falls back to the record's value.
        const SCanaleMath& record = m_list[static_cast<std::size_t>(m_selected)];
        const float zero = ReadScale(m_zero, record.m_zeroScale);
        const float full = ClampFullScale(zero, ReadScale(m_full, record.m_fullScale));
        ShowScale(m_full, full);
        ShowScale(m_zero, ClampZeroScale(zero, full));
    }
    // Must come before the engine is given the general set: if "General" is the current tab, its
    // latest edits are still only in the fields and in m_list.
    SaveTab();
    m_math->SetMathChannels(m_tabLists.front().channels);
    // The constants first, so that the rewritten channels are computed with them.
    m_math->SetConstants(m_constants);
    // In any other mode the engine receives the general set and the constants, but the tests are
    // not written.
    if (m_mode == Mode::Tests) {
        ApplyToTests();
    }
    CDialog::OnOK();
}

void CDlg_CanaliMath::ApplyToTests() {
    const platform::ScopedWaitCursor wait;
    for (int t = 0; t < m_document.GetTestCount(); ++t) {
        CTLX* test = m_document.GetTest(t);
        // Tests are matched by pointer and not by position. The search skips the first entry, the
        // general set, which belongs to no test. A test that is null or has no tab is passed over,
        // and the others are still written.
        const auto tab = std::find_if(m_tabLists.begin() + 1, m_tabLists.end(),
                                      [test](const SProva& p) { return p.test == test; });
        if (test == nullptr || tab == m_tabLists.end()) {
            continue;
        }
        (void)ApplyToTest(
            *test, tab->channels, m_profile,
            [this](const CTLX& t2, int n) { m_document.RegisterMeasure(t2, n); },
            [this](CTLX& t2) { return m_document.SaveTestAndUpdateDatabase(&t2); });
    }
}
