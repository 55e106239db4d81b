/*
 * Fills the criteria trees of the tests browser, works out which commands the selected rows allow,
 * and routes menu, key, mouse and button input to the handlers. A new criterion choice travels
 * from the dialog through FillCriterion, which updates the tree, the stored codes and, except for
 * the test type, the clause in m_clauses; the test list is refilled after that. Availability rests
 * on CurrentSelection, a count of selected and loaded rows shared by the buttons, the context menu
 * and the Insert and Delete keys. The main menu reads the resulting button states instead of
 * counting again, so the buttons must be brought up to date first.
 */
#include "testdb/ui/CView_DB.h"

#include "app/core/CommandIds.h"
#include "controls/CXListCtrl.h"
#include "controls/CXTabCtrl.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/lang/ui/LanguageWidgets.h"
#include "platform/SoftAssert.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/CTreeCtrl.h"
#include "profile/IProfile.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/TestListRow.h"
#include "testdb/XRSCodes.h"
#include "testdb/ui/CDlg_SelCriterio.h"
#include "app/core/ITestsBrowserDocument.h"

#include <QAbstractButton>
#include <QMenu>

#include <algorithm>
#include <utility>

namespace {

using testdb::CriterionKind;
using testdb::TestMenuCommand;

// The command id of each entry of the test list's context menu.
constexpr std::pair<TestMenuCommand, unsigned> kTestMenuIds[] = {
    {TestMenuCommand::Lock, cmd::kTestMenuLock},
    {TestMenuCommand::Unlock, cmd::kTestMenuUnlock},
    {TestMenuCommand::OpenTest, cmd::kTestMenuOpen},
    {TestMenuCommand::TestProperties, cmd::kTestMenuProperties},
    {TestMenuCommand::DeleteTest, cmd::kTestMenuDelete},
    {TestMenuCommand::ExportTest, cmd::kTestMenuExport},
    {TestMenuCommand::AddTest, cmd::kTestMenuAdd},
    {TestMenuCommand::CloseTest, cmd::kTestMenuClose},
    {TestMenuCommand::MailTest, cmd::kMailTest},
    {TestMenuCommand::OpenTestFolder, cmd::kOpenTestFolder},
};

// Linear search in kTestMenuIds. A command missing from the table reaches the assertion and gives
// 0, the value ShowTestListMenu takes as nothing chosen.
int TestMenuCommandId(TestMenuCommand command) {
    for (const auto& [entry, id] : kTestMenuIds) {
        if (entry == command) {
            return static_cast<int>(id);
        }
    }
    ANALYSIS_ASSERT(!"a test menu entry without a command id", (void)0);
    return 0;
}

// The first row of the table in name order whose code is the one asked, by walking it.
template <typename Row>
std::optional<std::string> FindInLookup(IRSDbLookup<Row>* table, const std::string& sort,
                                        int32_t code) {
    if (table == nullptr) {
        return std::nullopt;
    }
    Row row;
    int result = table->Query(&row, static_cast<int>(XRSRequest::First), nullptr, sort);
    // First starts the walk and Next continues it with the same sort. Any result other than Done
    // ends the loop, so a failed query gives the same answer as a code that is not in the table.
    while (result == ToInt(XRSResult::Done)) {
        if (row.code == code) {
            return row.name;
        }
        result = table->Query(&row, static_cast<int>(XRSRequest::Next), nullptr, sort);
    }
    return std::nullopt;
}

// Menu 251 as the test list uses it.
const std::vector<SMenuEntry>& TestMenuDescription() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. Each id must also stand in kTestMenuIds: ShowTestListMenu removes an entry
    // whose id matches none of the kept commands.
    static const std::vector<SMenuEntry> entries{
        {cmd::kTestMenuLock, "Lock"},
        {cmd::kTestMenuUnlock, "Unlock"},
        {cmd::kTestMenuOpen, "Open test"},
        {cmd::kTestMenuProperties, "Test properties"},
        {cmd::kTestMenuDelete, "Delete test from database"},
        {cmd::kTestMenuExport, "Export test"},
        {cmd::kTestMenuAdd, "Add test"},
        {cmd::kTestMenuClose, "Close test"},
        {cmd::kMailTest, "eMail test"},
        {cmd::kOpenTestFolder, "Open test folder"},
    };
    return entries;
}

} // namespace

// --- Criteria trees -------------------------------------------------------------------------------

std::optional<std::string> CView_DB::TreeItemName(CriterionKind kind, int32_t code) const {
    // An empty result means that the code has no name, and FillCriterion then leaves it out of the
    // tree. Test types are handled first because the built-in ones, from 0 up to but not including
    // kTestTypeCount, need no database.
    if (kind == CriterionKind::TestType) {
        if (code >= 0 && code < testdb::kTestTypeCount) {
            return m_testTypeNames[static_cast<std::size_t>(code)];
        }
        std::string defaultText;
        std::string table;
        std::string key;
        // For a code outside the built-in range the database supplies the default text and the
        // table and key under which its translation is looked up.
        if (m_database != nullptr) {
            m_database->GetTestTypeText(code, defaultText, table, key);
        }
        return _LANG_String_Get(1, nullptr, defaultText.c_str(), table.c_str(), key.c_str(), 10);
    }
    if (m_database == nullptr) {
        return std::nullopt;
    }
    switch (kind) {
    case CriterionKind::Vehicle:
        return FindInLookup(m_database->GetRSDbVeicoli(), "NOME_VEICOLO", code);
    case CriterionKind::Driver:
        return FindInLookup(m_database->GetRSDbPiloti(), "NOME_PILOTA", code);
    case CriterionKind::Championship:
        return FindInLookup(m_database->GetRSDbCampionati(), "NOME_CAMPIONATO", code);
    case CriterionKind::Track:
        return FindInLookup(m_database->GetRSDbPiste(), "NOME_PISTA", code);
    // Test types have been answered above; the case is listed so that the switch names every kind.
    case CriterionKind::TestType:
        break;
    }
    return std::nullopt;
}

// Puts the tree in its unfiltered state, one row with item data -1. GetCriterionCodes recognises
// that -1 and reports no codes, so a real code must never be -1.
void CView_DB::ShowAllInTree(CriterionKind kind) {
    CTreeCtrl* tree = GetCriterionTree(kind);
    tree->DeleteAllItems();
    tree->InsertItem(QString::fromStdString(Text("MSG_NOSELECTION", "Show all")),
                     testdb::CriterionInfo(kind).treeImage, -1);
    // The test type keeps its filter in the profile, written by OnSelectCriterion, and not in
    // m_clauses.
    if (kind != CriterionKind::TestType) {
        m_clauses[static_cast<std::size_t>(kind)].clear();
    }
}

// The arguments select one of three actions. A null pointer with count 0 reloads the stored codes;
// a pointer with a positive count applies and stores those codes; anything else, such as count -1,
// clears the criterion.
void CView_DB::FillCriterion(CriterionKind kind, const int32_t* codes, int count) {
    GetCriterionTree(kind)->DeleteAllItems();
    std::vector<int32_t> wanted;
    bool store = true;
    if (codes == nullptr && count == 0) {
        wanted = StoredCriterionCodes(kind);
        store = false;
    } else if (codes != nullptr && count > 0) {
        wanted.assign(codes, codes + count);
    }
    // Reached by an explicit clear and by a reload that finds nothing stored; both end in the row
    // that shows everything.
    if (wanted.empty()) {
        StoreCriterionCodes(kind, {});
        ShowAllInTree(kind);
        return;
    }
    // Codes that still have a name. With 3, 7 and 9 wanted and no name for 7, the tree and the
    // clause get 3 and 9.
    std::vector<int32_t> found;
    for (const int32_t code : wanted) {
        if (const std::optional<std::string> name = TreeItemName(kind, code)) {
            GetCriterionTree(kind)->InsertItem(QString::fromStdString(*name),
                                               testdb::CriterionInfo(kind).treeImage, code);
            found.push_back(code);
        }
    }
    // A reload skips this, since its codes came from the store. New codes are stored as given,
    // including those without a name.
    if (store) {
        StoreCriterionCodes(kind, wanted);
    }
    // Not one wanted code has a name, so the criterion is dropped altogether, in the store as
    // well; otherwise the tree would stay blank.
    if (found.empty()) {
        StoreCriterionCodes(kind, {});
        ShowAllInTree(kind);
        return;
    }
    if (kind != CriterionKind::TestType) {
        // Built from the codes found, so that the clause matches the rows the tree shows.
        m_clauses[static_cast<std::size_t>(kind)] =
            testdb::BuildCriterionClause(testdb::CriterionInfo(kind).codeColumn, found);
    }
}

// The tree itself is the record of the current choice: each top-level item carries its code as
// item data. An empty tree and the row that shows everything both give an empty list.
std::vector<int32_t> CView_DB::GetCriterionCodes(CriterionKind kind) const {
    std::vector<int32_t> codes;
    const CTreeCtrl* tree = GetCriterionTree(kind);
    if (tree->GetCount() == 0 || tree->GetItemData(tree->GetRootItem()) == -1) {
        return codes;
    }
    for (HTREEITEM item = tree->GetRootItem(); item != TVI_NONE;
         item = tree->GetNextSiblingItem(item)) {
        codes.push_back(static_cast<int32_t>(tree->GetItemData(item)));
    }
    return codes;
}

// Cancelling the dialog leaves the tree, the clause and the test list as they were. Accepting it
// with no codes is different: that clears the criterion.
void CView_DB::OnSelectCriterion(CriterionKind kind) {
    const std::optional<SCriterionChoice> choice =
        RunCriterionDialog(kind, GetCriterionCodes(kind));
    if (!choice) {
        return;
    }
    if (kind == CriterionKind::TestType && m_profile != nullptr) {
        std::string clause;
        // The filter is wrapped in parentheses, and an empty filter is stored as an empty string,
        // not as an empty pair of them.
        if (!choice->filter.empty()) {
            clause = "(";
            clause += choice->filter;
            clause += ')';
        }
        m_profile->SetStringaFiltri(clause);
    }
    // An empty choice is passed as -1. The data pointer of an empty vector may be null, and null
    // with count 0 would make FillCriterion reload the old codes instead of clearing them.
    FillCriterion(kind, choice->codes.data(),
                  choice->codes.empty() ? -1 : static_cast<int>(choice->codes.size()));
    FillTestList();
}

// --- Availability ----------------------------------------------------------------------------------

testdb::SBrowserSelection CView_DB::CurrentSelection() const {
    // The selected rows are counted whichever tab is in front; databaseTab tells the callers
    // whether tab 0 is the current one. The loaded count never exceeds the selected count.
    testdb::SBrowserSelection selection;
    selection.databaseTab = m_tabStrip->GetCurSel() == 0;
    for (int i = m_testList->GetNextItem(-1, LVNI_SELECTED); i >= 0;
         i = m_testList->GetNextItem(i, LVNI_SELECTED)) {
        ++selection.selected;
        if (IsRowLoaded(i)) {
            ++selection.loaded;
        }
    }
    return selection;
}

// Must run again after the selection, the tab or the loaded state of a row changes, because
// IsMainMenuCommandEnabled reads these button states back.
void CView_DB::ApplyDatabaseAvailability() {
    const testdb::SDatabaseButtons buttons = testdb::DatabaseButtonsFor(CurrentSelection());
    Button(BrowserControl::OpenTest)->setEnabled(buttons.openTest);
    Button(BrowserControl::CloseTest)->setEnabled(buttons.closeTest);
    Button(BrowserControl::TestProperties)->setEnabled(buttons.testProperties);
    Button(BrowserControl::RemoveTest)->setEnabled(buttons.removeTest);
    Button(BrowserControl::ExportTest)->setEnabled(buttons.exportTest);
}

// An empty result means that the command is not one this view decides on, which is different from
// false, a known command that is disabled now.
std::optional<bool> CView_DB::IsMainMenuCommandEnabled(int commandId) const {
    const auto usable = [this](BrowserControl id) {
        const QAbstractButton* button = Button(id);
        // isHidden tells whether the button itself was hidden; unlike a test with isVisible, it
        // does not turn the command off merely because a parent window is not shown.
        return button->isEnabled() && !button->isHidden();
    };
    switch (commandId) {
    case cmd::kExportTest:
        return usable(BrowserControl::ExportTest);
    case cmd::kImportTest:
        return usable(BrowserControl::ImportTest);
    case cmd::kTestProperties:
        return usable(BrowserControl::TestProperties);
    case cmd::kLoadTest:
        return usable(BrowserControl::OpenTest);
    case cmd::kMailTest:
    case cmd::kOpenTestFolder:
        // These two commands consult no button, so the selection and the list's own state decide.
        return m_testList->GetSelectedCount() > 0 && !m_testList->isHidden();
    default:
        return std::nullopt;
    }
}

// --- Context menu, keys and notifications ------------------------------------------------------------

void CView_DB::ShowTestListMenu(CPoint screenPoint) {
    CPopupMenu menu(TestMenuDescription());
    // These three entries are taken out whatever the selection is, before the rest are judged.
    for (const TestMenuCommand always :
         {TestMenuCommand::Lock, TestMenuCommand::Unlock, TestMenuCommand::AddTest}) {
        (void)menu.RemoveMenu(TestMenuCommandId(always));
    }
    // Emptied at each opening of the menu, so that no pointer collected for an earlier selection
    // remains.
    m_collectedTests.clear();
    const testdb::SBrowserSelection selection = CurrentSelection();
    if (selection.databaseTab && selection.selected > 0) {
        for (int i = m_testList->GetNextItem(-1, LVNI_SELECTED); i >= 0;
             i = m_testList->GetNextItem(i, LVNI_SELECTED)) {
            CTLX* test = nullptr;
            // Column 13 holds the file name and column 12 the folder, and the lookup takes them in
            // that order.
            if (m_document.FindTestByFile(m_testList->GetItemText(i, 13).toStdString(),
                                          m_testList->GetItemText(i, 12).toStdString(), test)) {
                m_collectedTests.push_back(test);
            }
        }
        // The collection is all or nothing: with three rows selected and two of them loaded it is
        // emptied, and it stays filled when every selected row is loaded.
        if (selection.loaded != selection.selected) {
            m_collectedTests.clear();
        }
    }
    const std::vector<TestMenuCommand> kept = testdb::TestMenuEntriesFor(selection);
    for (const int id : menu.GetCommandIds()) {
        const bool keep = std::any_of(kept.begin(), kept.end(), [id](TestMenuCommand entry) {
            return TestMenuCommandId(entry) == id;
        });
        if (!keep) {
            (void)menu.RemoveMenu(id);
        }
    }
    (void)__LANG_FillMenuI(1, menu.GetMenu(), "IDR_DX_TEST_DATABASE", 10);
    // A result of 0 means that no entry was picked. Any other id takes the same route through
    // OnCommand as the other commands.
    const int chosen = menu.TrackPopupMenu(screenPoint, this);
    if (chosen != 0) {
        (void)OnCommand(chosen);
    }
}

// The code determines the type behind payload, so each branch must cast to the structure that
// belongs to its notification. Other codes are ignored.
void CView_DB::OnTestListNotify(unsigned code, const void* payload) {
    if (code == NM_RCLICK) {
        const auto* click = static_cast<const NMITEMACTIVATE*>(payload);
        // The click arrives in the list's client coordinates, while the menu needs a screen
        // position, hence the two conversions.
        const QPoint global = m_testList->mapToGlobal(m_testList->ClientToWidget(click->ptAction));
        ShowTestListMenu(CPoint(global.x(), global.y()));
    } else if (code == NM_DBLCLK) {
        OnTestListDoubleClick(static_cast<const NMITEMACTIVATE*>(payload)->iItem);
    } else if (code == LVN_COLUMNCLICK) {
        OnTestListColumnClick(static_cast<const NMLISTVIEW*>(payload)->iSubItem);
    } else if (code == LVN_KEYDOWN) {
        OnTestListKey(static_cast<const NMLVKEYDOWN*>(payload)->wVKey);
    } else if (code == LVN_ENDSCROLL) {
        update();
    }
}

// Keys act on exactly one selected row; with none or several selected they do nothing. The key is
// compared with Qt key codes, not with Windows virtual keys.
void CView_DB::OnTestListKey(int key) {
    const testdb::SBrowserSelection selection = CurrentSelection();
    if (selection.selected != 1) {
        return;
    }
    if (key == Qt::Key_Insert) {
        OnOpenTest();
    } else if (key == Qt::Key_Delete && testdb::DeleteKeyAllowed(selection)) {
        // An open test's files are never offered for removal from the keyboard.
        OnRemoveTests();
    }
}

// The row's image tells its state: a loaded test is closed, one not loaded is opened, and any
// other image is ignored. A negative item means that the click hit no row.
void CView_DB::OnTestListDoubleClick(int item) {
    if (item < 0) {
        return;
    }
    const int image = m_testList->GetItemImage(item);
    if (image == testdb::kImageLoaded) {
        OnCloseSelectedTests();
    } else if (image == testdb::kImageNotLoaded) {
        OnOpenTest();
    }
}

void CView_DB::OnTestListColumnClick(int column) {
    // The column indexes kTestListColumnInfo below, so a value outside the table must stop here.
    if (column < 0 || column >= kTestListColumnCount) {
        return;
    }
    SortListByColumn(*m_testList, column, m_testSortAscending != 0,
                     testdb::kTestListColumnInfo[static_cast<std::size_t>(column)].sortKey);
    // One direction flag serves all columns and flips after each sort. If a click on column 2
    // sorts ascending, the next click sorts descending, even when it falls on column 5.
    m_testSortAscending = m_testSortAscending != 0 ? 0 : 1;
}

// Ids that ask for the same action share a case. The fixed ids are tried first, then the lap
// commands, then the criterion buttons; an id claimed by an earlier step never reaches a later
// one. False means that nothing here handled it.
bool CView_DB::OnCommand(int commandId) {
    switch (commandId) {
    case 1491:
    case cmd::kTestMenuOpen:
    case cmd::kLoadTest:
        OnOpenTest();
        return true;
    case 1520:
    case cmd::kTestMenuClose:
        OnCloseSelectedTests();
        return true;
    case 1492:
    case cmd::kTestMenuAdd:
    case cmd::kImportTest:
        OnImportTests();
        return true;
    case 1493:
    case cmd::kTestMenuDelete:
        OnRemoveTests();
        return true;
    case 1494:
    case cmd::kTestMenuExport:
    case cmd::kExportTest:
        OnExportTests();
        return true;
    case 1028:
    case cmd::kTestMenuProperties:
    case cmd::kTestProperties:
        OnTestProperties();
        return true;
    case cmd::kMailTest:
        OnSendTestsByMail();
        return true;
    case cmd::kOpenTestFolder:
        OnOpenTestFolder();
        return true;
    case cmd::kImportNetKar:
        OnImportNetKar();
        return true;
    case cmd::kUnloadCollectedTests:
        OnUnloadCollectedTests();
        return true;
    case 1490:
        OnUseSelectionCriteria();
        return true;
    default:
        break;
    }
    if (OnLapCommand(commandId)) {
        return true;
    }
    // The criterion buttons are found through the table, so a kind added there with its button id
    // needs no case of its own above.
    for (const testdb::SCriterionInfo& info : testdb::kCriteria) {
        if (info.buttonId == commandId) {
            OnSelectCriterion(info.kind);
            return true;
        }
    }
    return false;
}

std::optional<CView_DB::SCriterionChoice>
CView_DB::RunCriterionDialog(CriterionKind kind, const std::vector<int32_t>& codes) {
    // The current codes go in as the initial choice. An empty result stands for a cancelled
    // dialog, while a choice without codes means that the user accepted with nothing selected.
    CDlg_SelCriterio dialog(kind, static_cast<int>(codes.size()), codes.data(), m_database, this);
    if (dialog.DoModal() != IDOK) {
        return std::nullopt;
    }
    // The codes must be read before FreeSelectedCodes gives up the dialog's own.
    SCriterionChoice choice{dialog.GetSelectedCodes(), dialog.GetFilter()};
    dialog.FreeSelectedCodes();
    return choice;
}
