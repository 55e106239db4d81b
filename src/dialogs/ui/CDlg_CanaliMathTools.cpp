// The math-channel editor's formula tools: the lists a formula is put together from, the
// formula check, the constants and the import and export of whole channel sets.

#include "dialogs/ui/CDlg_CanaliMath.h"

#include "channels/CMatematica.h"
#include "channels/MathLanguage.h"
#include "controls/CXEdit.h"
#include "data/RawFieldText.h"
#include "dialogs/MathChannelRules.h"
#include "dialogs/ui/DialogControls.h"
#include "platform/NumberText.h"
#include "platform/TextEncoding.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/UiServices.h"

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
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr const char* kGenericIdentifiers[] = {"Engine",  "Speed1",  "Speed2", "AccLat", "AccLong",
                                               "AccVert", "Gyro",    "Chan1",  "Chan2",  "Chan3",
                                               "Chan4",   "LogTemp", "Battery"};
constexpr const char* kSymbols[] = {"+", "-", "*", "/", "^", ",", "(", ")"};
// Bound on a constant's magnitude, applied by OnConstantValueLeft to the text of the value field;
// StoreConstant itself does not clamp.
constexpr double kConstantLimit = 1000000.0;
// Item data slot holding a function's code, so that a double-click can look up the argument hint
// without searching the table by name.
constexpr int kFunctionCodeRole = Qt::UserRole;

using dialogs::Q;

QListWidget* FormulaList(QWidget* parent, int id) {
    auto* list = CDialog::WithId(new QListWidget(parent), id);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // The row shares the width of the channel columns above instead of widening the dialog.
    list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    // With the size hint ignored horizontally, this minimum is what keeps a list from being
    // squeezed to nothing.
    list->setMinimumWidth(60);
    return list;
}

// A titled box holding one formula list (the title's "&&" shows one ampersand).
QGroupBox* ListBox(QWidget* parent, const char* title, QListWidget*& list, int id) {
    auto* box = new QGroupBox(QString::fromUtf8(title), parent);
    auto* layout = new QVBoxLayout(box);
    // Sets the caller's member pointer through the reference, so BuildToolsRow has to run before
    // ConnectTools and the fill methods, which dereference these members.
    list = FormulaList(box, id);
    layout->addWidget(list);
    return box;
}

// The translated text may be of any length; cutting it to 32 characters keeps it within both the
// record's name field and the name edit's maximum.
std::string NewConstantName() {
    const QString name = Q(lang::Text("New Constant", CDlg_CanaliMath::kTable, "MSG_NEWCONSTANT"));
    return name.left(CDlg_CanaliMath::kConstantNameLength).toStdString();
}

// Names are stored as Windows-1252 in a fixed-size field, while the dialog works in UTF-8. Reading
// and writing go through this function and SetConstantName so the conversion stays in one place.
std::string ConstantName(const SCostanteMath& constant) {
    return platform::Cp1252ToUtf8(data::RawFieldText(constant.m_name, sizeof constant.m_name));
}

void SetConstantName(SCostanteMath& constant, const std::string& utf8) {
    // The field holds 32 bytes of Windows-1252, one per character.
    data::SetRawFieldText(constant.m_name, sizeof constant.m_name, platform::Utf8ToCp1252(utf8));
}

// %g gives six significant digits and drops trailing zeros, which hides the noise of widening a
// float: 0.1f becomes 0.100000001 as a double and is shown as 0.1.
QString ShownValue(double value) {
    return Q(platform::FormatC("%g", value));
}

} // namespace

// --- Controls --------------------------------------------------------------------------------

QWidget* CDlg_CanaliMath::BuildToolsRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* constants = new QGroupBox(QStringLiteral("Constants:"), row);
    auto* grid = new QGridLayout(constants);
    m_constantList = FormulaList(constants, kConstantList);
    grid->addWidget(m_constantList, 0, 0, 1, 2);
    m_constantName = WithId(new QLineEdit(constants), kConstantName);
    // The limit counts characters, which matches the record's 32 bytes because Windows-1252 uses
    // one byte per character.
    m_constantName->setMaxLength(kConstantNameLength);
    grid->addWidget(m_constantName, 1, 0, 1, 2);
    m_constantValue = WithId(new CXEdit(CXEdit::kDecimal, 10, false, constants), kConstantValue);
    grid->addWidget(m_constantValue, 2, 0, 1, 2);
    grid->addWidget(CDialog::MakeButton(constants, "New", kNewConstant), 3, 0);
    grid->addWidget(CDialog::MakeButton(constants, "Delete", kDeleteConstant), 3, 1);
    // The stretch factors 3, 2, 3 and 3 divide the row's width, the narrow symbol list getting
    // about 2 parts in 11.
    layout->addWidget(constants, 3);
    layout->addWidget(ListBox(row, "Symbols && operators", m_symbolList, kSymbolList), 2);
    layout->addWidget(ListBox(row, "Functions:", m_functionList, kFunctionList), 3);
    layout->addWidget(ListBox(row, "Identifiers:", m_identifierList, kIdentifierList), 3);
    return row;
}

QWidget* CDlg_CanaliMath::BuildFormulaRow() {
    auto* row = new QWidget(this);
    auto* layout = new QGridLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Formula:"), row), 0, 0);
    m_formula = WithId(new QPlainTextEdit(row), kFormula);
    // A plain text edit has no maximum length of its own, so code that puts text here has to cut
    // it to kFormulaLength itself, as InsertInFormula does.
    m_formula->setMaximumHeight(70);
    layout->addWidget(m_formula, 1, 0);
    layout->addWidget(CDialog::MakeButton(row, "Test channel", kTestChannel), 1, 1, Qt::AlignTop);
    m_message = WithId(new QPlainTextEdit(row), kMessage);
    m_message->setReadOnly(true);
    m_message->setMaximumHeight(40);
    layout->addWidget(m_message, 2, 0, 1, 2);
    return row;
}

void CDlg_CanaliMath::ConnectTools() {
    // Ties a button id to a member function. The cast's result goes straight into connect, so the
    // buttons of all six ids, including the import, export and default ones that the two row
    // builders here do not make, must exist before ConnectTools runs.
    const auto clicked = [this](int id, void (CDlg_CanaliMath::*handler)()) {
        auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
        connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };
    clicked(kTestChannel, &CDlg_CanaliMath::TestChannel);
    clicked(kNewConstant, &CDlg_CanaliMath::OnNewConstant);
    clicked(kDeleteConstant, &CDlg_CanaliMath::OnDeleteConstant);
    clicked(kImportSet, &CDlg_CanaliMath::OnImportSet);
    clicked(kExportSet, &CDlg_CanaliMath::OnExportSet);
    clicked(kDefaultSet, &CDlg_CanaliMath::OnDefaultSet);
    for (QListWidget* list : {m_constantList, m_symbolList, m_functionList, m_identifierList}) {
        // One handler serves the four lists; comparing with m_functionList tells whether the item
        // carries a function code and may need an argument hint.
        connect(list, &QListWidget::itemDoubleClicked, this, [this, list](QListWidgetItem* item) {
            if (item != nullptr) {
                InsertInFormula(*item, list == m_functionList);
            }
        });
    }
    // This signal also fires when code changes the selection, which is why the methods that refill
    // the list or move its current row block the list's signals first.
    connect(m_constantList, &QListWidget::itemSelectionChanged, this,
            [this] { OnConstantSelected(); });
    m_constantName->installEventFilter(this);
    m_constantValue->installEventFilter(this);
}

// When the user clicks another constant in the list, the edited field loses focus first, so its
// text is tidied here before the selection change makes OnConstantSelected store it into the
// constant being left.
void CDlg_CanaliMath::FilterToolEvent(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == m_constantName) {
            OnConstantNameLeft();
        } else if (watched == m_constantValue) {
            OnConstantValueLeft();
        }
    }
}

// --- Formula lists ---------------------------------------------------------------------------

void CDlg_CanaliMath::FillFormulaLists() {
    m_identifierList->clear();
    // The fixed names are offered on tab 0 alone; the engine's current identifiers follow on
    // whichever tab is shown. The list therefore has to be refilled after the tab or the engine's
    // identifiers change.
    if (m_currentTab == 0) {
        for (const char* name : kGenericIdentifiers) {
            m_identifierList->addItem(QString::fromUtf8(name));
        }
    }
    for (const SSimboloMath& symbol : m_math->GetIdentifiers()) {
        m_identifierList->addItem(
            Q(platform::Cp1252ToUtf8(data::RawFieldText(symbol.m_name, sizeof symbol.m_name))));
    }
    m_symbolList->clear();
    for (const char* symbol : kSymbols) {
        m_symbolList->addItem(QString::fromUtf8(symbol));
    }
    m_functionList->clear();
    for (const SFunzioneMath& function : channels::kMathFunctions) {
        // The table is closed by a marker entry, which must not appear as a function in the list.
        if (function.m_code == channels::kTableEnd) {
            break;
        }
        auto* item = new QListWidgetItem(
            Q(platform::Cp1252ToUtf8(data::RawFieldText(function.m_name, sizeof function.m_name))));
        item->setData(kFunctionCodeRole, static_cast<int>(function.m_code));
        m_functionList->addItem(item);
    }
}

void CDlg_CanaliMath::InsertInFormula(const QListWidgetItem& item, bool function) {
    // Without a selected channel there is no record the formula would belong to, so the text is
    // refused with a message instead of being inserted.
    if (m_selected < 0) {
        (void)platform::UiServices().ShowMessage(
            this,
            lang::Text("Select or create the channel before to modify the formula.", "APP_MESSAGES",
                       "ID_MSGAPP_266"),
            "", platform::MessageIcon::Warning, platform::MessageButtons::Ok);
        return;
    }
    QString inserted = item.text();
    if (function) {
        std::string hint;
        // An answer of kTableEnd means there is no hint for this code, and the bare function name
        // is inserted.
        if (CMatematica::GetFunctionArgumentText(item.data(kFunctionCodeRole).toInt(), hint) !=
            channels::kTableEnd) {
            inserted += Q(platform::Cp1252ToUtf8(hint));
        }
    }
    const QTextCursor selection = m_formula->textCursor();
    const QString text = m_formula->toPlainText();
    const int from = selection.selectionStart();
    // The new text is built as a whole and then cut to 254 characters, so an insertion near the
    // limit loses the end of the formula, not the inserted name. With "a+b" and "b" selected, from
    // is 2 and the end is 3, so inserting "Speed1" gives "a+Speed1".
    const QString result =
        (text.left(from) + inserted + text.mid(selection.selectionEnd())).left(kFormulaLength);
    {
        // One edit for the formula's undo, already within the field's length.
        const QSignalBlocker quiet(m_formula);
        QTextCursor all(m_formula->document());
        all.select(QTextCursor::Document);
        all.insertText(result);
    }
    m_formula->setFocus();
    QTextCursor caret = m_formula->textCursor();
    // The caret goes right after the inserted text, 2 + 6 = 8 in "a+Speed1". The minimum matters
    // when the text was cut: inserting 6 characters at 250 would ask for 256, but the text ends at
    // 254.
    caret.setPosition(
        std::min(from + static_cast<int>(inserted.size()), static_cast<int>(result.size())));
    m_formula->setTextCursor(caret);
    m_formula->ensureCursorVisible();
}

// --- Formula check ---------------------------------------------------------------------------

std::optional<std::pair<int, int>>
CDlg_CanaliMath::FindChannelComputedLater(const QString& formula) const {
    // The channel being checked is located by the name in the name field, ignoring case, and not
    // by m_selected. If no record has that name there is no order to check and the answer is none.
    const QString shown = m_name->text();
    const auto current = std::find_if(m_list.begin(), m_list.end(), [&](const SCanaleMath& r) {
        return Q(dialogs::RecordName(r)).compare(shown, Qt::CaseInsensitive) == 0;
    });
    if (current == m_list.end()) {
        return std::nullopt;
    }
    // The search starts behind the checked channel, so the channel itself and those before it are
    // not looked for. With channels A, B, C and the formula "A+C" shown for B, A is skipped and C
    // is found, giving start 2 and length 1.
    for (auto later = current + 1; later != m_list.end(); ++later) {
        const QString name = Q(dialogs::RecordName(*later));
        // The first match in list order wins, not the leftmost in the formula: with C and D both
        // listed later, "D+C" reports C at 2.
        if (const qsizetype at = formula.indexOf(name, 0, Qt::CaseSensitive); at >= 0) {
            return std::pair<int, int>(static_cast<int>(at), static_cast<int>(name.size()));
        }
    }
    return std::nullopt;
}

void CDlg_CanaliMath::TestChannel() {
    (void)CheckShownFormula();
}

// Runs three stages and stops at the first that fails: channel order, splitting into tokens, then
// parsing. Whichever fails, the offending text is selected and a message shown; the result is true
// only for code 0.
bool CDlg_CanaliMath::CheckShownFormula() {
    m_formula->setFocus();
    const QString formula = m_formula->toPlainText();
    // Math channels are computed in list order: a formula may use only channels listed before.
    if (const auto later = FindChannelComputedLater(formula)) {
        SelectInFormula(later->first, later->first + later->second);
        m_message->setPlainText(
            Q(lang::Text("The formula uses some channels that are computed later. Reverse "
                         "channels order.",
                         "MSG_TABLE", "MSG_REVERSE_CHANNEL_ORDER")));
        return false;
    }
    // The engine needs the dialog's constants to recognise their names in the formula. It receives
    // the stored list, so text still in the constant fields and not yet stored does not take part.
    m_math->SetConstants(m_constants);
    m_math->ClearTokens();
    // In Windows-1252 a character takes one byte, so positions in the engine's text line up with
    // cursor positions in the editor; in UTF-8 an accented letter before the fault would shift
    // them.
    m_math->SetFormula(platform::Utf8ToCp1252(formula.toStdString()));
    int code = 0;
    int start = 0;
    int length = 1;
    if (!m_math->TokenizeFormula(code, start, length)) {
        // The meaning of start depends on the code: with 100 it is a character position and length
        // applies, with the other codes it is the index of a token.
        if (code == 100) {
            SelectInFormula(start, start + length);
        } else {
            SelectToken(start);
        }
    } else {
        int token = 0;
        if (!m_math->ParseFormula(code, token)) {
            SelectToken(token);
        }
    }
    // Shown on success as well, with code 0, so the message of an earlier failed check does not
    // stay on screen.
    ShowCompileMessage(code);
    // Must come after SelectToken, which reads the positions of the faulty token from the engine's
    // token list.
    m_math->ClearTokens();
    return code == 0;
}

// The end is exclusive, and both ends are clamped to the text because setPosition rejects
// positions outside the document. In a formula of 8 characters a request for 6 to 12 selects 6 to
// 8.
void CDlg_CanaliMath::SelectInFormula(int from, int to) {
    const int end = static_cast<int>(m_formula->toPlainText().size());
    QTextCursor cursor = m_formula->textCursor();
    cursor.setPosition(std::clamp(from, 0, end));
    cursor.setPosition(std::clamp(to, 0, end), QTextCursor::KeepAnchor);
    m_formula->setTextCursor(cursor);
}

void CDlg_CanaliMath::SelectToken(int index) {
    const std::vector<STokenMath>& tokens = m_math->GetTokens();
    // An index that matches no token leaves the editor's selection as it was; the message is still
    // shown by the caller.
    if (index >= 0 && index < static_cast<int>(tokens.size())) {
        const STokenMath& token = tokens[static_cast<std::size_t>(index)];
        // m_end is the token's last character, hence the added one: a token from 2 to 7 becomes
        // the selection 2 to 8, six characters.
        SelectInFormula(token.m_start, token.m_end + 1);
    }
}

void CDlg_CanaliMath::ShowCompileMessage(int code) {
    std::string text;
    std::string key;
    std::string table;
    // The key comes back before the table, whereas lang::Text takes the table before the key; all
    // three are strings, so a swap would compile.
    CMatematica::GetCompileMessage(code, text, key, table);
    m_message->setPlainText(Q(lang::Text(text, table, key)));
}

// --- Constants -------------------------------------------------------------------------------

void CDlg_CanaliMath::FillConstants() {
    // The dialog edits its own copy, so constants added, renamed or deleted here stay out of the
    // engine until a formula check or OK hands them over.
    m_math->CopyConstants(m_constants);
    ShowConstants();
}

void CDlg_CanaliMath::ShowConstants() {
    {
        // Without the blocker, clearing and refilling could trigger OnConstantSelected, whose
        // StoreConstant would write the fields' old text into whichever constant now stands at the
        // old index.
        const QSignalBlocker quiet(m_constantList);
        m_constantList->clear();
        for (const SCostanteMath& constant : m_constants) {
            m_constantList->addItem(Q(ConstantName(constant)));
        }
    }
    // Rebuilding returns the selection to the first constant, or to -1 for an empty list. Callers
    // that want another row, such as OnNewConstant and OnDeleteConstant, set it again afterwards.
    m_selectedConstant = m_constants.empty() ? -1 : 0;
    {
        const QSignalBlocker quiet(m_constantList);
        m_constantList->setCurrentRow(m_selectedConstant);
    }
    ShowConstant();
}

void CDlg_CanaliMath::ShowConstant() {
    // With nothing selected the fields keep their text; they are not cleared.
    if (m_selectedConstant < 0 || m_selectedConstant >= static_cast<int>(m_constants.size())) {
        return;
    }
    const SCostanteMath& constant = m_constants[static_cast<std::size_t>(m_selectedConstant)];
    m_constantName->setText(Q(ConstantName(constant)));
    m_constantValue->SetTextFiltered(ShownValue(static_cast<double>(constant.m_value)), false);
}

// Copies the two fields into the selected record. It relies on m_selectedConstant still naming the
// constant the fields show, so it has to run before the index, the list or the fields change.
void CDlg_CanaliMath::StoreConstant() {
    if (m_selectedConstant < 0 || m_selectedConstant >= static_cast<int>(m_constants.size())) {
        return;
    }
    SCostanteMath& constant = m_constants[static_cast<std::size_t>(m_selectedConstant)];
    const std::string name = m_constantName->text().toStdString();
    if (name != ConstantName(constant)) {
        SetConstantName(constant, name);
        if (QListWidgetItem* item = m_constantList->item(m_selectedConstant)) {
            // The row takes the name read back from the record, so it shows what the fixed-size
            // field really holds.
            item->setText(Q(ConstantName(constant)));
        }
    }
    double value = 0.0;
    // Text that is not a number leaves the stored value untouched, while the name above has
    // already been stored.
    if (platform::ParseDouble(m_constantValue->text().toStdString(), value)) {
        constant.m_value = static_cast<float>(value);
    }
}

void CDlg_CanaliMath::OnConstantSelected() {
    // Has to come before the index changes, otherwise the text typed for the previous constant
    // would overwrite the newly selected one.
    StoreConstant();
    const QList<QListWidgetItem*> selected = m_constantList->selectedItems();
    m_selectedConstant = selected.isEmpty() ? -1 : m_constantList->row(selected.front());
    ShowConstant();
}

void CDlg_CanaliMath::OnConstantNameLeft() {
    if (m_selectedConstant < 0 || m_selectedConstant >= static_cast<int>(m_constants.size())) {
        return;
    }
    // A constant left without a name gets the default one, since the name is what identifies it in
    // the list and in formulas.
    if (m_constantName->text().isEmpty()) {
        m_constantName->setText(Q(NewConstantName()));
    }
    const QSignalBlocker quiet(m_constantList);
    if (QListWidgetItem* item = m_constantList->item(m_selectedConstant)) {
        // Updates the row alone; the record takes the name later, through StoreConstant.
        item->setText(m_constantName->text());
        m_constantList->setCurrentItem(item);
    }
}

void CDlg_CanaliMath::OnConstantValueLeft() {
    double value = 0.0;
    if (platform::ParseDouble(m_constantValue->text().toStdString(), value)) {
        // Out-of-range input is pulled to the nearest bound and shown again: 2500000 becomes
        // 1000000 and -2500000 becomes -1000000. The record is not changed here.
        value = std::clamp(value, -kConstantLimit, kConstantLimit);
        m_constantValue->SetTextFiltered(ShownValue(value), false);
    } else {
        ShowConstant(); // an unreadable text shows the stored value again
    }
}

void CDlg_CanaliMath::OnNewConstant() {
    // Saves the fields of the current constant first, because ShowConstants below replaces their
    // text.
    StoreConstant();
    SCostanteMath constant;
    SetConstantName(constant, NewConstantName());
    // The new constant goes right after the selected one, or to the front when none is selected.
    // With index 1 selected out of three, it takes index 2 and the former third moves to 3.
    const int at = m_selectedConstant >= 0 ? m_selectedConstant + 1 : 0;
    m_constants.insert(m_constants.begin() + at, constant);
    ShowConstants();
    // ShowConstants has just selected row 0, so the index, the list's row and the fields are all
    // moved on to the new constant.
    m_selectedConstant = at;
    {
        const QSignalBlocker quiet(m_constantList);
        m_constantList->setCurrentRow(at);
    }
    ShowConstant();
}

void CDlg_CanaliMath::OnDeleteConstant() {
    if (m_selectedConstant < 0 || m_selectedConstant >= static_cast<int>(m_constants.size())) {
        return;
    }
    // Kept aside because ShowConstants resets the index. Deleting index 2 of three leaves two, and
    // min(2, 1) selects 1; deleting the only one gives min(0, -1), so -1. The fields are not
    // stored first, as they belong to the constant being removed.
    const int at = m_selectedConstant;
    m_constants.erase(m_constants.begin() + at);
    ShowConstants();
    // The same place, or the new last one; none once the list is empty, the fields as they were.
    m_selectedConstant = std::min(at, static_cast<int>(m_constants.size()) - 1);
    {
        const QSignalBlocker quiet(m_constantList);
        m_constantList->setCurrentRow(m_selectedConstant);
    }
    ShowConstant();
}

// Settles pending edits without waiting for a focus change. The two handlers come first so that
// StoreConstant reads a non-empty name and a value already within the limits.
void CDlg_CanaliMath::CommitConstantFields() {
    OnConstantNameLeft();
    OnConstantValueLeft();
    StoreConstant();
}

// --- Channel sets ----------------------------------------------------------------------------

bool CDlg_CanaliMath::ConfirmSetReplacement() {
    const std::string question =
        lang::Text("Importing a new channels set will overwrite the existing one.", kTable,
                   "MSG_ATTENTION_0") +
        "\n" +
        lang::Text("Save the existing using export function if you want to use it again later.",
                   kTable, "MSG_ATTENTION_1") +
        "\n\n" + lang::Text("Continue with the import?", kTable, "MSG_ATTENTION_3");
    return platform::UiServices().ShowMessage(this, question, "", platform::MessageIcon::Question,
                                              platform::MessageButtons::YesNoKeeping) ==
           platform::MessageAnswer::Yes;
}

void CDlg_CanaliMath::OnImportSet() {
    // An empty channel list has no channels to lose, so the question is skipped; OnDefaultSet asks
    // in either case.
    if (!m_list.empty() && !ConfirmSetReplacement()) {
        return;
    }
    platform::SFileChooserRequest request;
    request.open = true;
    request.title = lang::Text("Import channels set", kTable, "MSG_IMPORT");
    request.filter = kSetFilter;
    request.mustExist = true;
    request.pathMustExist = true;
    request.hideReadOnly = true;
    const std::vector<std::string> chosen = platform::UiServices().ChooseFiles(this, request);
    // Cancelling the chooser yields no path, and nothing has been changed up to here.
    if (chosen.empty() || chosen.front().empty()) {
        return;
    }
    ImportSet(chosen.front());
}

void CDlg_CanaliMath::OnDefaultSet() {
    if (!ConfirmSetReplacement()) {
        return;
    }
    ImportSet(m_math->GetDefaultSetPath());
}

void CDlg_CanaliMath::ImportSet(const std::string& path) {
    if (m_currentTab < 0 || m_currentTab >= static_cast<int>(m_tabLists.size())) {
        return;
    }
    // A reference, so the import below writes straight into the tab's saved records; m_list is
    // then made a copy of them, and both start out equal.
    SProva& tab = m_tabLists[static_cast<std::size_t>(m_currentTab)];
    // A refused or unreadable file leaves both lists empty, and the dialog shows them so.
    (void)m_math->ImportMathChannelsFile(path, tab.channels, m_constants);
    // The engine must get the identifiers of the new channels before FillFormulaLists, which reads
    // the identifier list back from it.
    dialogs::ReplaceIdentifiers(*m_math, m_currentTest, &tab.channels);
    m_list = tab.channels;
    RefillList();
    // Row 0 exists only in a non-empty list; otherwise LoadSelection brings the fields in line
    // with having no channel.
    if (m_list.empty()) {
        LoadSelection();
    } else {
        SelectOnly(0);
    }
    FillFormulaLists();
    // The import has replaced m_constants too, so the list and the selected index are rebuilt
    // without storing the old field texts, which belong to constants that are gone.
    ShowConstants();
}

// Writes the dialog's working lists, not the engine's, so a set can be exported before OK. The
// list is that of the current tab; the constants are shared by all tabs.
void CDlg_CanaliMath::OnExportSet() {
    platform::SFileChooserRequest request;
    request.open = false;
    request.title = lang::Text("Export channels set", kTable, "MSG_EXPORT");
    request.filter = kSetFilter;
    request.defaultExtension = "amc";
    request.overwritePrompt = true;
    request.hideReadOnly = true;
    request.pathMustExist = true;
    request.refuseReadOnly = true;
    const std::vector<std::string> chosen = platform::UiServices().ChooseFiles(this, request);
    if (chosen.empty() || chosen.front().empty()) {
        return;
    }
    // The constants as stored: an edit of the shown one counts once it has been stored.
    if (!m_math->ExportMathChannelsFile(chosen.front(), m_list, m_constants)) {
        (void)platform::UiServices().ShowMessage(
            this, "The channels set could not be written to " + chosen.front() + ".", "",
            platform::MessageIcon::Warning, platform::MessageButtons::Ok);
    }
}
