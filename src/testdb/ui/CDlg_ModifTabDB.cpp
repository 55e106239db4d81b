/*
 * Edits one lookup table through a value list, a name edit and three buttons, with a second list
 * of the tests that use the selected value. Selecting a value fills the edit and the related
 * tests, while a timer sets the buttons from the edit and the selection. Add, rename and delete
 * write to the database at once and then read the value list anew. Code 0 is the default value,
 * which can be neither renamed nor deleted.
 */
#include "testdb/ui/CDlg_ModifTabDB.h"

#include "platform/LetterCase1252.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/UiServices.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/XRSCodes.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr const char* kAppMessages = "APP_MESSAGES";
// The name that goes with code 0: OnDelete gives both to the tests that used the deleted value.
constexpr const char* kNone = "None";

struct SKindTexts {
    const char* key;
    const char* title;
    int icon;
};

SKindTexts TextsOf(testdb::LookupKind kind) {
    switch (kind) {
    case testdb::LookupKind::Vehicles:
        return {"IDS_10166_VEICOLO", "Vehicle", 275};
    case testdb::LookupKind::Drivers:
        return {"IDS_10167_PILOTA", "Driver", 272};
    case testdb::LookupKind::Championships:
        return {"IDS_10171_CAMPIONATO", "Championship", 271};
    case testdb::LookupKind::Tracks:
        return {"IDS_10190_PISTA", "Track", 273};
    case testdb::LookupKind::Invalid:
        break;
    }
    // An invalid kind gets empty texts and icon 0.
    return {"", "", 0};
}

std::string Lang(const char* key, const char* table, const char* text) {
    return _LANG_String_Get(1, nullptr, text, table, key, 10);
}

} // namespace

// Reads nothing from the database, so a null pointer or an unknown table name is accepted here and
// refused in DoModal. The services are copied into the dialog.
CDlg_ModifTabDB::CDlg_ModifTabDB(IDBFileTLX* database, const std::string& tableName, int selection,
                                 const testdb::STestFileServices& services, QWidget* parent)
    : CDialog(kDialogId, parent), m_database(database),
      m_kind(testdb::LookupKindOfTable(tableName)), m_selection(selection), m_services(services) {
    SetLanguageTable(kTable);
    BuildControls();
    // Polling the button states spares the places that change the edit or the selection a call to
    // EnableButtons.
    SetMessageHandler(this, WM_TIMER, [this](const CWindowMessageEvent& message) {
        if (message.wParam == static_cast<WPARAM>(kEnableTimer)) {
            EnableButtons();
        }
        return LRESULT{0};
    });
}

CDlg_ModifTabDB::~CDlg_ModifTabDB() = default;

int CDlg_ModifTabDB::IconOfKind(testdb::LookupKind kind) {
    return TextsOf(kind).icon;
}

void CDlg_ModifTabDB::BuildControls() {
    auto* layout = new QGridLayout(this);
    m_values = WithId(new QListWidget(this), kValueList);
    m_name = WithId(new QLineEdit(this), kNameEdit);
    m_add = WithId(new QPushButton(QStringLiteral("<< Add value to database"), this), kAddButton);
    m_rename =
        WithId(new QPushButton(QStringLiteral("<< Modify database value"), this), kRenameButton);
    m_delete =
        WithId(new QPushButton(QStringLiteral(">> Delete database value"), this), kDeleteButton);
    m_related = WithId(new QListWidget(this), kRelatedList);
    for (QPushButton* button : {m_add, m_rename, m_delete}) {
        button->setAutoDefault(false); // Enter belongs to OK
    }
    layout->addWidget(m_values, 0, 0, 5, 1);
    layout->addWidget(m_name, 0, 1);
    layout->addWidget(m_add, 1, 1);
    layout->addWidget(m_rename, 2, 1);
    layout->addWidget(m_delete, 3, 1);
    layout->addWidget(WithId(new QLabel(QStringLiteral("Related tests:"), this), kRelatedLabel), 5,
                      0, 1, 2);
    layout->addWidget(m_related, 6, 0, 1, 2);
    auto* buttons = new QDialogButtonBox(this);
    auto* ok = WithId(buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole), IDOK);
    auto* cancel = WithId(
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole), IDCANCEL);
    ok->setDefault(true);
    layout->addWidget(buttons, 7, 0, 1, 2);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_rename, &QPushButton::clicked, this, [this] { OnRename(); });
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(m_values, &QListWidget::itemSelectionChanged, this, [this] { ShowValue(); });
    // textEdited comes from typing and not from setText, so ShowValue can fill the edit without
    // marking it as being edited.
    connect(m_name, &QLineEdit::textEdited, this, [this] { m_editing = true; });
    m_name->installEventFilter(this);
}

int CDlg_ModifTabDB::DoModal() {
    // The methods below use m_database without a check; this refusal is what lets them do so.
    if (m_kind == testdb::LookupKind::Invalid || m_database == nullptr) {
        return IDCANCEL;
    }
    return CDialog::DoModal();
}

bool CDlg_ModifTabDB::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    m_add->setEnabled(false);
    m_rename->setEnabled(false);
    m_delete->setEnabled(false);
    m_name->setMaxLength(kNameLength);
    const SKindTexts texts = TextsOf(m_kind);
    setWindowTitle(QString::fromStdString(Lang(texts.key, kAppMessages, texts.title)));
    m_related->setEnabled(false);
    FillValueList();
    // A start position outside the list falls back to the first line. With an empty table there is
    // then no current item, and ShowValue leaves the edit alone.
    if (m_selection < 0 || m_selection >= m_values->count()) {
        m_selection = 0;
    }
    m_values->setCurrentRow(m_selection);
    ShowValue();
    (void)SetTimer(this, kEnableTimer, 200);
    m_name->selectAll();
    m_name->setFocus();
    return false;
}

// Leaving the edit ends the editing. Enter pressed inside it keeps the focus there, so OnOK still
// finds m_editing set and can add the typed name.
bool CDlg_ModifTabDB::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_name && event->type() == QEvent::FocusOut) {
        m_editing = false;
    }
    return CDialog::eventFilter(watched, event);
}

// Signals are blocked so that clearing and refilling do not run ShowValue for passing states. The
// refill drops the selection, so callers must read the selected code before it and select a line
// after it.
void CDlg_ModifTabDB::FillValueList() {
    const QSignalBlocker blocker(m_values);
    m_values->clear();
    for (const testdb::SLookupLine& line : testdb::ReadLookupLines(*m_database, m_kind)) {
        auto* item = new QListWidgetItem(QString::fromStdString(line.name), m_values);
        // The code travels with the line, so the position in the list never has to match it.
        item->setData(Qt::UserRole, line.code);
    }
}

// Gives -1 when no line is selected; 0 is a real answer, the default value. The current item alone
// is not enough, since an item can be current without being selected.
std::int32_t CDlg_ModifTabDB::SelectedCode() const {
    const QListWidgetItem* item = m_values->currentItem();
    return item != nullptr && item->isSelected() ? item->data(Qt::UserRole).toInt() : -1;
}

std::string CDlg_ModifTabDB::EditText() const {
    return m_name->text().toStdString();
}

void CDlg_ModifTabDB::ShowValue() {
    const QListWidgetItem* item = m_values->currentItem();
    if (item == nullptr) {
        return;
    }
    // Replaces whatever was typed with the selected value's name.
    m_name->setText(item->text());
    m_related->clear();
    const std::int32_t code = item->data(Qt::UserRole).toInt();
    for (const STestRow& row : testdb::TestsUsing(*m_database, m_kind, code)) {
        auto* test = new QListWidgetItem(
            QString::fromStdString(row.testName + " (" + row.fileName + ")"), m_related);
        test->setData(Qt::UserRole, row.code);
    }
}

void CDlg_ModifTabDB::EnableButtons() {
    const std::string text = EditText();
    const std::int32_t code = SelectedCode();
    bool listed = false;
    for (int i = 0; i < m_values->count() && !listed; ++i) {
        // The comparison ignores case, so with "Road" in the list, typing "road" does not enable
        // Add.
        listed = platform::EqualsIgnoringCase1252(m_values->item(i)->text().toStdString(), text);
    }
    // Codes above 0 only: this leaves out both no selection (-1) and the default value (0).
    m_delete->setEnabled(code > 0);
    m_add->setEnabled(!text.empty() && !listed);
    // Rename does not look at the list, so a value can be respelled in another case, such as
    // "road" to "Road".
    m_rename->setEnabled(code > 0 && !text.empty());
}

// May change the edit, so callers read its text only after this call: "L'Est" becomes "LEst".
void CDlg_ModifTabDB::TakeOutApostrophes() {
    std::string text = EditText();
    if (text.find('\'') == std::string::npos) {
        return;
    }
    (void)platform::UiServices().ShowMessage(
        this, Lang("MSG_NOAPOSTROFO", "MSG_TABLE", "Inserted name can NOT use ' ' ' character."),
        "", platform::MessageIcon::Warning, platform::MessageButtons::Ok);
    text.erase(std::remove(text.begin(), text.end(), '\''), text.end());
    m_name->setText(QString::fromStdString(text));
}

// Selects the first matching line without signals, so the edit and the related tests are not
// refreshed; a caller that needs that calls ShowValue, as OnDelete does. Without a match the
// selection stays as it is.
void CDlg_ModifTabDB::SelectText(const std::string& text, bool ignoreCase) {
    for (int i = 0; i < m_values->count(); ++i) {
        const std::string line = m_values->item(i)->text().toStdString();
        if (ignoreCase ? platform::EqualsIgnoringCase1252(line, text) : line == text) {
            const QSignalBlocker blocker(m_values);
            m_values->setCurrentRow(i);
            return;
        }
    }
}

void CDlg_ModifTabDB::OnAdd() {
    // The default value's name is not added in any spelling of its case; the edit returns to the
    // selected value.
    if (platform::EqualsIgnoringCase1252(EditText(), kNone)) {
        ShowValue();
        return;
    }
    TakeOutApostrophes();
    const std::string text = EditText();
    // A name made only of apostrophes is empty by now, and nothing is inserted.
    if (!text.empty()) {
        (void)testdb::InsertLookup(*m_database, m_kind, text); // the list shows what was stored
        FillValueList();
        SelectText(text, false);
    }
    m_editing = false;
}

void CDlg_ModifTabDB::ShowDefaultValueRefusal() {
    (void)platform::UiServices().ShowMessage(this,
                                             Lang("IDS_10226_NOMODIFDEFVAL", kAppMessages,
                                                  "It's impossible to modify the default value."),
                                             "", platform::MessageIcon::Warning,
                                             platform::MessageButtons::Ok);
}

void CDlg_ModifTabDB::OnRename() {
    TakeOutApostrophes();
    const std::string text = EditText();
    // Read before FillValueList, which would lose the selection.
    const std::int32_t code = SelectedCode();
    if (code >= 0 && !text.empty()) {
        if (code == 0) {
            ShowDefaultValueRefusal();
            return;
        }
        const platform::ScopedWaitCursor wait;
        // Only a rename the database took is carried into the files, so that no file names a
        // value the table lacks.
        if (testdb::RenameLookup(*m_database, m_kind, code, text) == ToInt(XRSResult::Done)) {
            // The tests are found by code, so they still match after the name has changed. Folder
            // and file name are joined as they are, so the folder must end with its separator.
            for (const STestRow& row : testdb::TestsUsing(*m_database, m_kind, code)) {
                (void)testdb::RewriteTestText(m_services, row.folder + row.fileName, m_kind,
                                              text); // files that do not open stay as they are
            }
        }
        FillValueList();
        SelectText(text, false);
    }
    m_editing = false;
}

// The order matters: the tests are moved to code 0 and their files to "None" first, and the value
// is deleted last, so that no moved row is left with a code the table no longer has.
void CDlg_ModifTabDB::OnDelete() {
    const std::int32_t code = SelectedCode();
    if (code < 0) {
        return;
    }
    if (code == 0) {
        ShowDefaultValueRefusal();
        return;
    }
    // The related list, filled by ShowValue, decides whether to ask; a value without related tests
    // is deleted at once. Any answer but Yes leaves everything unchanged.
    if (m_related->count() > 0 &&
        platform::UiServices().ShowMessage(
            this,
            Lang("IDS_10229_SETALLNONE", kAppMessages,
                 "The field in related tests will be set to 'None', continue?"),
            "", platform::MessageIcon::Question,
            platform::MessageButtons::YesNoKeeping) != platform::MessageAnswer::Yes) {
        return;
    }
    {
        const platform::ScopedWaitCursor wait;
        IRSDbProve* tests = m_database->GetRSDbProve();
        // Each row is a copy because its code is changed before it is handed to Update.
        for (STestRow row : testdb::TestsUsing(*m_database, m_kind, code)) {
            // KindCode gives access to the row's field for this kind, so one loop serves all four
            // tables.
            testdb::KindCode(row, m_kind) = 0;
            if (tests != nullptr) {
                (void)tests->Update(&row, 1); // by the row's code: the walk is over by now
            }
            (void)testdb::RewriteTestText(m_services, row.folder + row.fileName, m_kind, kNone);
        }
        (void)testdb::DeleteLookup(*m_database, m_kind, code);
    }
    FillValueList();
    SelectText(kNone, true);
    // Needed because SelectText is silent: the edit and the related list would still show the
    // deleted value.
    ShowValue();
    m_editing = false;
}

void CDlg_ModifTabDB::OnOK() {
    EnableButtons(); // the state the timer would show now
    // OK on a new name still being typed adds it and keeps the dialog open. OnAdd clears
    // m_editing, so the next OK closes.
    if (m_editing && m_add->isEnabled()) {
        OnAdd();
        return;
    }
    m_selection = m_values->currentRow();
    (void)KillTimer(this, kEnableTimer);
    CDialog::OnOK();
}

void CDlg_ModifTabDB::OnCancel() {
    // Cancel records the position as well, because table changes stay and CDlg_Properties may use
    // it to select a line.
    m_selection = m_values->currentRow();
    (void)KillTimer(this, kEnableTimer);
    CDialog::OnCancel();
}
