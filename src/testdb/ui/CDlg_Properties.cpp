/*
 * Edits the properties of a test: its name, four lookup values, type, comments and notes.
 * LoadValues copies them from the open test into m_values, OnInitDialog shows them, and OnOK
 * gathers texts and codes back into m_values; the chosen values are not written into the test
 * here. Opening the dialog can already change the database, since a value its table lacks is
 * inserted. A timer copies the typed texts and enables OK while there is a name.
 */
#include "testdb/ui/CDlg_Properties.h"

#include "base/CVEKGestioneUtility.h"
#include "data/CTLX.h"
#include "platform/LetterCase1252.h"
#include "platform/TextEncoding.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/LineEditControl.h"
#include "platform/ui/UiServices.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/XRSCodes.h"
#include "testdb/ui/CDlg_ModifTabDB.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <string_view>

namespace {

using testdb::LookupKind;

constexpr const char* kNone = "None";
constexpr const char* kDefaultName = "Test_TLX";
// The four kinds that have a list and a button; loops use this so that Invalid never reaches
// GetList.
constexpr std::array<LookupKind, 4> kKinds = {LookupKind::Vehicles, LookupKind::Drivers,
                                              LookupKind::Championships, LookupKind::Tracks};

// The first characters of a UTF-8 text.
std::string FirstCharacters(std::string_view text, std::size_t characters) {
    std::size_t end = 0;
    // end is a byte offset while n counts characters: two characters of "éab" end at byte 3, as
    // "é" takes two bytes. A shorter text is returned whole.
    for (std::size_t n = 0; end < text.size() && n < characters; ++n) {
        (void)platform::DecodeUtf8(text, end); // only the position it moves to matters
    }
    return std::string(text.substr(0, end));
}

void RemoveApostrophes(std::string& text) {
    text.erase(std::remove(text.begin(), text.end(), '\''), text.end());
}

// A never-written field holds 0xCC bytes; they count as the zero bytes that end the text.
void ZeroNeverWritten(TlxTestInfo& info, std::size_t offset, std::size_t width) {
    std::uint8_t* bytes = info.Data() + offset;
    std::replace(bytes, bytes + width, TlxTestInfo::kNeverWrittenByte, std::uint8_t{0});
}

void SelectByText(QComboBox* list, const std::string& text, bool ignoreCase) {
    for (int i = 0; i < list->count(); ++i) {
        const std::string line = list->itemText(i).toStdString();
        if (ignoreCase ? platform::EqualsIgnoringCase1252(line, text) : line == text) {
            list->setCurrentIndex(i);
            return;
        }
    }
    // No match clears the selection; OnLookupEditor relies on the negative index to try another
    // way.
    list->setCurrentIndex(-1);
}

// An unknown code, -1 included, selects the first line; only an empty list ends without a
// selection.
void SelectByCode(QComboBox* list, std::int32_t code) {
    const int index = list->findData(code);
    list->setCurrentIndex(index >= 0 ? index : (list->count() > 0 ? 0 : -1));
}

struct SLabelled {
    int labelId;
    const char* label;
    int listId;
    LookupKind kind;
    int buttonId;
};

// The order here is the order of the rows on screen. It is independent of the enumerators, since
// BuildControls stores the controls by kind.
constexpr std::array<SLabelled, 4> kRows = {{
    {1113, "Track:", CDlg_Properties::kTrackList, LookupKind::Tracks,
     CDlg_Properties::kTrackButton},
    {1112, "Vehicle:", CDlg_Properties::kVehicleList, LookupKind::Vehicles,
     CDlg_Properties::kVehicleButton},
    {1114, "Driver:", CDlg_Properties::kDriverList, LookupKind::Drivers,
     CDlg_Properties::kDriverButton},
    {1116, "Championship:", CDlg_Properties::kChampionshipList, LookupKind::Championships,
     CDlg_Properties::kChampionshipButton},
}};

} // namespace

CDlg_Properties::CDlg_Properties(IDBFileTLX* database, bool editable, CTLX* test,
                                 const testdb::STestFileServices& services, QWidget* parent)
    : CDialog(kDialogId, parent), m_database(database), m_editable(editable), m_services(services) {
    SetLanguageTable(kTable);
    setWindowTitle(QStringLiteral("Test information setting"));
    BuildControls();
    // A test that is already open is loaded now, so DoModal can later be called without one.
    if (test != nullptr && test->IsFileOpen()) {
        m_test = test;
        LoadValues(*test);
    }
    // The timer is stopped during the work and started again after it, so the next tick is counted
    // from the end of this one.
    SetMessageHandler(this, WM_TIMER, [this](const CWindowMessageEvent& message) {
        if (message.wParam == static_cast<WPARAM>(kOkTimer)) {
            (void)KillTimer(this, kOkTimer);
            ReadBackTexts();
            // Polling covers typed and programmatic changes of the name alike.
            m_ok->setEnabled(!m_values.name.empty());
            (void)SetTimer(this, kOkTimer, 100);
        }
        return LRESULT{0};
    });
}

CDlg_Properties::~CDlg_Properties() = default;

void CDlg_Properties::BuildControls() {
    auto* layout = new QGridLayout(this);
    layout->addWidget(WithId(new QLabel(QStringLiteral("Name (necessary):"), this), 1111), 0, 0);
    m_name = WithId(new QLineEdit(this), kNameEdit);
    layout->addWidget(m_name, 0, 1, 1, 2);
    int row = 1;
    for (const SLabelled& entry : kRows) {
        layout->addWidget(WithId(new QLabel(QString::fromUtf8(entry.label), this), entry.labelId),
                          row, 0);
        auto* list = WithId(new QComboBox(this), entry.listId);
        auto* button =
            WithId(new QPushButton(QStringLiteral("Add / Modify"), this), entry.buttonId);
        button->setAutoDefault(false);
        // The kind's number is the index, so the values of the four kinds must stay below the size
        // of both arrays.
        m_lists[static_cast<std::size_t>(entry.kind)] = list;
        m_editorButtons[static_cast<std::size_t>(entry.kind)] = button;
        layout->addWidget(list, row, 1);
        layout->addWidget(button, row, 2);
        const LookupKind kind = entry.kind;
        connect(button, &QPushButton::clicked, this, [this, kind] { OnLookupEditor(kind); });
        // activated comes only from a choice by the user. Where code selects a line, the text has
        // to be stored separately, as OnLookupEditor does.
        connect(list, &QComboBox::activated, this,
                [this, kind, list] { TextOf(kind) = list->currentText().toStdString(); });
        ++row;
    }
    layout->addWidget(WithId(new QLabel(QStringLiteral("Test type:"), this), 1117), row, 0);
    m_testTypes = WithId(new QComboBox(this), kTestTypeList);
    layout->addWidget(m_testTypes, row++, 1);
    layout->addWidget(WithId(new QLabel(QStringLiteral("Test comments:"), this), 1115), row++, 0);
    m_comments = WithId(new QPlainTextEdit(this), kCommentsEdit);
    m_notes = WithId(new QPlainTextEdit(this), kNotesEdit);
    layout->addWidget(m_comments, row++, 0, 1, 3);
    layout->addWidget(m_notes, row++, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = WithId(buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole), IDOK);
    auto* cancel = WithId(
        buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole), IDCANCEL);
    m_ok->setDefault(true);
    layout->addWidget(buttons, row, 0, 1, 3);
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // Runs on any change of the text, pasted or set by code, unless signals are blocked as in
    // OnInitDialog and OnOK.
    connect(m_name, &QLineEdit::textChanged, this, [this] {
        platform::LineEditControl edit(m_name);
        CVEKGestioneUtility::RemoveInvalidNameChars(edit);
    });
    connect(m_name, &QLineEdit::textEdited, this, [this] { m_nameModified = true; });
    // The third value tells whether changes in that edit set m_commentsModified. The lambda takes
    // plain copies of the loop's values, since it outlives the loop.
    for (auto [edit, limit, modified] : {std::tuple{m_comments, kCommentsLength, true},
                                         std::tuple{m_notes, kNotesLength, false}}) {
        QPlainTextEdit* target = edit;
        const int length = limit;
        const bool tracks = modified;
        connect(target, &QPlainTextEdit::textChanged, this, [this, target, length, tracks] {
            const QString text = target->toPlainText();
            // QPlainTextEdit has no length limit of its own. Setting the shortened text raises
            // textChanged again, but that pass finds the text within the limit and goes no
            // further.
            if (text.size() > length) {
                target->setPlainText(text.left(length)); // the edit's character limit
                target->moveCursor(QTextCursor::End);
            }
            if (tracks && target->document()->isModified()) {
                m_commentsModified = true;
            }
        });
    }
}

// Gives null for a kind outside the array.
QComboBox* CDlg_Properties::GetList(LookupKind kind) const {
    const auto index = static_cast<std::size_t>(kind);
    return index < m_lists.size() ? m_lists[index] : nullptr;
}

// Returns a reference, so callers also write the value through it. A kind other than the first
// three is treated as the track.
std::string& CDlg_Properties::TextOf(LookupKind kind) {
    switch (kind) {
    case LookupKind::Vehicles:
        return m_values.vehicle;
    case LookupKind::Drivers:
        return m_values.driver;
    case LookupKind::Championships:
        return m_values.championship;
    default:
        return m_values.track;
    }
}

// Pairs with TextOf: both must lead a kind to the code and the text of the same field.
std::int32_t& CDlg_Properties::CodeOf(LookupKind kind) {
    switch (kind) {
    case LookupKind::Vehicles:
        return m_values.vehicleCode;
    case LookupKind::Drivers:
        return m_values.driverCode;
    case LookupKind::Championships:
        return m_values.championshipCode;
    default:
        return m_values.trackCode;
    }
}

void CDlg_Properties::LoadValues(CTLX& test) {
    TlxTestInfo& info = test.GetTestInfo();
    // Must come before the getters, or the filler bytes would be read as part of the text.
    ZeroNeverWritten(info, TlxTestInfo::kChampionshipOffset, 40);
    ZeroNeverWritten(info, TlxTestInfo::kSecondNotesOffset, 300);
    m_values.name = info.GetTestName();
    m_values.comments = info.GetNotes();
    m_values.driver = info.GetDriver();
    m_values.track = info.GetTrack();
    m_values.vehicle = info.GetVehicle();
    m_values.championship = FirstCharacters(info.GetChampionship(), kNameLength);
    m_values.notes = FirstCharacters(info.GetSecondNotes(), kNotesLength);
    m_values.testTypeCode = static_cast<std::int32_t>(info.GetTestTypeCode());
}

// The start codes replace what the test holds, so this must follow LoadValues, which would
// overwrite them. A negative code means that none was given.
void CDlg_Properties::ApplyStartCodes() {
    if (m_startTestType >= 0) {
        m_values.testTypeCode = m_startTestType;
    }
    if (m_startChampionship < 0 || m_database == nullptr) {
        return;
    }
    // The values hold the championship as text, so its code is turned into a name here. A code the
    // table lacks leaves the test's own championship.
    for (const testdb::SLookupLine& line :
         testdb::ReadLookupLines(*m_database, LookupKind::Championships)) {
        if (line.code == m_startChampionship) {
            m_values.championship = line.name;
            return;
        }
    }
}

// An open test given here replaces the one from the constructor; without one, the earlier test is
// used. With neither, the user gets a message and the result is -1, without the dialog being
// shown.
int CDlg_Properties::DoModal(CTLX* test) {
    if (test != nullptr && test->IsFileOpen()) {
        m_test = test;
        LoadValues(*test);
        ApplyStartCodes();
    } else if (m_test == nullptr) {
        (void)platform::UiServices().ShowMessage(
            this, "It's impossible to modify test properties: the file is closed.", "",
            platform::MessageIcon::Warning, platform::MessageButtons::Ok);
        return -1;
    }
    return CDialog::DoModal();
}

bool CDlg_Properties::OnInitDialog() {
    (void)CDialog::OnInitDialog();
    // The table editor takes apostrophes out of names, so they are removed here before the texts
    // are compared with the tables.
    for (const LookupKind kind : kKinds) {
        RemoveApostrophes(TextOf(kind));
    }
    m_name->setMaxLength(kNameLength);
    // The lists in the order the tables are first read; each selects its text exactly.
    FillLookupList(LookupKind::Championships);
    FillTestTypes();
    FillLookupList(LookupKind::Drivers);
    FillLookupList(LookupKind::Tracks);
    FillLookupList(LookupKind::Vehicles);
    // Only a first choice by exact text; ChooseLookupValue then settles it by code and adds what
    // is missing.
    for (const LookupKind kind : kKinds) {
        SelectByText(GetList(kind), TextOf(kind), false);
    }
    ChooseLookupValue(LookupKind::Vehicles);
    ChooseLookupValue(LookupKind::Drivers);
    ChooseLookupValue(LookupKind::Tracks);
    ChooseTestType();
    ChooseLookupValue(LookupKind::Championships);
    {
        // Blocked so that showing the test's name does not run the handler that removes invalid
        // characters.
        const QSignalBlocker blockName(m_name);
        m_name->setText(QString::fromStdString(m_values.name));
    }
    m_name->setModified(false);
    m_comments->setPlainText(QString::fromStdString(m_values.comments));
    m_notes->setPlainText(QString::fromStdString(m_values.notes));
    // Reset after the texts are set, because setting them also runs the textChanged handlers.
    m_commentsModified = false;
    for (const LookupKind kind : kKinds) {
        GetList(kind)->setEnabled(m_editable);
        m_editorButtons[static_cast<std::size_t>(kind)]->setEnabled(m_editable);
    }
    m_testTypes->setEnabled(m_editable);
    (void)SetTimer(this, kOkTimer, 100);
    return true;
}

void CDlg_Properties::FillLookupList(LookupKind kind) {
    QComboBox* list = GetList(kind);
    // Qt makes the first line added to an empty combo box current, so callers must select the
    // wanted line afterwards.
    const QSignalBlocker blocker(list);
    list->clear();
    if (m_database == nullptr) {
        return;
    }
    for (const testdb::SLookupLine& line : testdb::ReadLookupLines(*m_database, kind)) {
        list->addItem(QString::fromStdString(line.name), line.code);
    }
}

void CDlg_Properties::FillTestTypes() {
    const QSignalBlocker blocker(m_testTypes);
    m_testTypes->clear();
    // Without a database or its recordset the list stays empty, and OnOK then stores -1 as the
    // type.
    IRSDbTipoProve* types = m_database != nullptr ? m_database->GetRSDbTipoProve() : nullptr;
    if (types == nullptr) {
        return;
    }
    std::vector<testdb::SLookupLine> lines;
    STestTypeRow row;
    // First opens the set and Next moves on; anything but Done ends the loop, so the end of the
    // set and a failure look the same here.
    for (int r = types->Query(&row, static_cast<int>(XRSRequest::First));
         r == ToInt(XRSResult::Done); r = types->Query(&row, static_cast<int>(XRSRequest::Next))) {
        std::string text;
        std::string table;
        std::string key;
        m_database->GetTestTypeText(row.code, text, table, key);
        lines.push_back(
            {row.code, _LANG_String_Get(1, nullptr, text.c_str(), table.c_str(), key.c_str(), 10)});
    }
    // Sorted only after the translation, since the order depends on the texts shown.
    testdb::SortLookupLines(lines);
    for (const testdb::SLookupLine& line : lines) {
        m_testTypes->addItem(QString::fromStdString(line.name), line.code);
    }
}

void CDlg_Properties::ChooseLookupValue(LookupKind kind) {
    std::string& text = TextOf(kind);
    // text refers into m_values, so an empty value becomes "None" there too and not just in the
    // list.
    if (text.empty()) {
        text = kNone;
    }
    std::int32_t code = -1;
    if (m_database != nullptr) {
        code = testdb::FindLookupCode(*m_database, kind, text);
        // A negative code means the table lacks the text. After the insertion the list is filled
        // again and the code looked up anew; if it is still missing, SelectByCode falls back to
        // the first line.
        if (code < 0) {
            // The test's value joins its table, and stays there whatever the dialog's end.
            (void)testdb::InsertLookup(*m_database, kind, text);
            FillLookupList(kind);
            code = testdb::FindLookupCode(*m_database, kind, text);
        }
    }
    const QSignalBlocker blocker(GetList(kind));
    SelectByCode(GetList(kind), code);
}

void CDlg_Properties::ChooseTestType() {
    const QSignalBlocker blocker(m_testTypes);
    const int code = m_values.testTypeCode;
    m_testTypes->setCurrentIndex(code >= 0 && code < m_testTypes->count() ? code : 0);
    const int byCode = m_testTypes->findData(code);
    if (byCode >= 0) {
        m_testTypes->setCurrentIndex(byCode);
    }
    if (m_testTypes->currentIndex() < 0 && m_testTypes->count() > 0) {
        m_testTypes->setCurrentIndex(0);
    }
}

void CDlg_Properties::ReadBackTexts() {
    m_values.name = m_name->text().toStdString();
    m_values.comments = m_comments->toPlainText().toStdString();
    m_values.notes = m_notes->toPlainText().toStdString();
}

void CDlg_Properties::OnLookupEditor(LookupKind kind) {
    QComboBox* list = GetList(kind);
    // Taken before the list is refilled, which loses the selection.
    const std::string remembered = list->currentText().toStdString();
    CDlg_ModifTabDB editor(m_database, testdb::LookupTableName(kind), list->currentIndex(),
                           m_services, this);
    const int result = editor.DoModal();
    // Refilled after Cancel as well, because the editor's changes to the table stay.
    FillLookupList(kind);
    const QSignalBlocker blocker(list);
    if (result == IDOK) {
        // Both lists sort alike, so the editor's position names the same line here.
        list->setCurrentIndex(editor.GetSelectionIndex());
    } else {
        // After Cancel the former text is looked for without regard to case. If it was renamed or
        // deleted in the editor, the position last selected there is used.
        SelectByText(list, remembered, true);
        if (list->currentIndex() < 0) {
            list->setCurrentIndex(editor.GetSelectionIndex());
        }
    }
    // setCurrentIndex does not raise activated, so the new text is stored here.
    TextOf(kind) = list->currentText().toStdString();
}

void CDlg_Properties::OnOK() {
    ReadBackTexts();
    // The timer disables OK for an empty name only at its next tick, so OnOK can still meet one
    // and falls back to the default.
    if (m_values.name.empty()) {
        m_values.name = kDefaultName;
    }
    for (const LookupKind kind : kKinds) {
        QComboBox* list = GetList(kind);
        // Code and text are read from the same line, so they belong together; -1 means that
        // nothing is selected.
        CodeOf(kind) = list->currentIndex() >= 0 ? list->currentData().toInt() : -1;
        TextOf(kind) = list->currentText().toStdString();
    }
    m_values.testTypeCode =
        m_testTypes->currentIndex() >= 0 ? m_testTypes->currentData().toInt() : -1;
    {
        // Shows the name actually taken, the default included, without running the cleaning
        // handler.
        const QSignalBlocker blockName(m_name);
        m_name->setText(QString::fromStdString(m_values.name));
    }
    (void)KillTimer(this, kOkTimer);
    CDialog::OnOK();
}

void CDlg_Properties::OnCancel() {
    // setText resets QLineEdit's own modified flag, so m_nameModified keeps the fact that the user
    // typed.
    if (m_name->isModified() || m_nameModified || m_commentsModified) {
        const std::string question =
            _LANG_String_Get(1, nullptr, "All changes will be lost. Do you confirm the operation?",
                             "APP_MESSAGES", "ID_MSGAPP_138", 10);
        // Any answer but Yes returns before the timer is stopped, so the dialog goes on working as
        // before.
        if (platform::UiServices().ShowMessage(this, question, "", platform::MessageIcon::Warning,
                                               platform::MessageButtons::YesNoKeeping) !=
            platform::MessageAnswer::Yes) {
            return;
        }
    }
    (void)KillTimer(this, kOkTimer);
    CDialog::OnCancel();
}
