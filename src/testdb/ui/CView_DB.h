#pragma once
// The tests browser: the one view of the tests-browser frame. Tab 0 is the database page (the
// criteria trees, the test list and the commands on tests); each further tab shows the lap page
// of a loaded test. It reaches the document through ITestsBrowserDocument and is reached by the
// document through hints; the frame side is ITestsBrowserHost. The document and the database
// outlive it.

#include "app/core/IDocumentView.h"
#include "platform/Rect.h"
#include "platform/gdi/CImageList.h"
#include "testdb/BrowserAvailability.h"
#include "testdb/BrowserLayout.h"
#include "testdb/ListSort.h"
#include "testdb/SelectionCriteria.h"
#include "testdb/TestImport.h"
#include "testdb/TestListRow.h"
#include "testdb/ui/CView_DBLapRules.h"
#include "testdb/ui/LookupTables.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform::odbc {
struct OdbcError;
}

class CListCtrl;
class CTLX;
class CTreeCtrl;
class CXListCtrl;
class CXTabCtrl;
class IDBFileTLX;
class IProfile;
class ISalvaDatiDB;
class ITestsBrowserDocument;
class ITestsBrowserHost;
class QAbstractButton;
class QCheckBox;

// The dialog ids of the browser's controls (object names).
enum class BrowserControl : int {
    TabStrip = 1489,
    TestList = 1451,
    TreeTestType = 1255,
    TreeVehicle = 1256,
    TreeDriver = 1257,
    TreeChampionship = 1258,
    TreeTrack = 1259,
    UseCriteria = 1490,
    SelectTestType = 1250,
    SelectVehicle = 1251,
    SelectDriver = 1252,
    SelectChampionship = 1253,
    SelectTrack = 1254,
    OpenTest = 1491,
    CloseTest = 1520,
    TestProperties = 1028,
    ImportTest = 1492,
    RemoveTest = 1493,
    ExportTest = 1494,
    LapList = 1386,
    AdvancedInfo = 1496,
    LapCloseTest = 1497,
    ExportToExcel = 1637,
    OnlyEnabledLaps = 1495,
    EnableLap = 1499,
    HideLap = 1502,
    InsertLap = 1503,
    MergeLap = 1504,
    ManageLapSplit = 1500,
};

// Timer ids of the view.
enum class BrowserTimer : int {
    SplitterCursor = 10,
    Availability = 12,
    HandOver = 20,
};

class CView_DB : public QWidget, public IDocumentView {
    Q_OBJECT
public:
    static constexpr int kDialogId = 240;
    static constexpr const char* kTable = "IDD_FORM_DB";
    static constexpr int kTestListColumnCount = testdb::kTestListColumns;
    static constexpr int kLapListColumnCount = 12;

    // What the criteria dialog answered: the chosen codes in tree order and its filter.
    struct SCriterionChoice {
        std::vector<int32_t> codes;
        std::string filter;
    };

    // database null: the application's tests database. host may be null (no frame side).
    CView_DB(ITestsBrowserDocument& document, ITestsBrowserHost* host, QWidget* parent = nullptr,
             IDBFileTLX* database = nullptr);
    ~CView_DB() override;

    // The one browser of the program, null when none exists.
    [[nodiscard]] static CView_DB* GetBrowser();
    // Told the browser at its construction and null at its destruction (the application keeps
    // its program-wide pointer through it).
    static void SetBrowserObserver(std::function<void(CView_DB*)> observer);

    // The start-up steps, once the view has its frame.
    void OnInitialUpdate() override;

    // --- Document side -------------------------------------------------------------------
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    void SelectTab(int index);
    [[nodiscard]] int GetSelectedTab() const;
    [[nodiscard]] std::string GetSelectionFilter() const;
    [[nodiscard]] std::string BuildSelectionClause() const;
    // The frame calls it when the view is activated or deactivated.
    void OnActivateView(bool activate);
    // A timer of this window for the document (the cursor animation's 4660); its ticks run
    // the document's handler.
    static constexpr int kAnimationTimerId = 4660;
    void SetDocumentTimer(int timerId, int periodMs);
    void KillDocumentTimer(int timerId);

    // --- Pages and layout ----------------------------------------------------------------
    void ShowPageForSelectedTab();
    void LayoutControls();
    [[nodiscard]] bool IsLapPageShown() const { return m_lapPageShown != 0; }
    [[nodiscard]] CRect GetSplitterRect() const { return m_splitterRect; }
    [[nodiscard]] int GetSplitterPosition() const { return m_splitterPosition; }

    // --- Test list ------------------------------------------------------------------------
    // paths, when given, receives the full path of every row.
    void FillTestList(std::vector<std::string>* paths = nullptr);
    void UpdateLoadedImages();
    // The rows of the loaded tests read again from the tests table (a load writes its test's
    // row), their columns sized to the content refitted.
    void RefreshLoadedTestRows();
    void SortListByColumn(CListCtrl& list, int column, bool ascending, testdb::SortKeyKind kind,
                          int first = 0, int last = -1);
    void EnableCriteriaControls();
    void OnUseSelectionCriteria();
    // codes null with count 0: rebuild from the profile; count -1 or no code: "Show all".
    void FillCriterion(testdb::CriterionKind kind, const int32_t* codes, int count);
    // A selection button: runs the criteria dialog for the kind and applies its answer.
    void OnSelectCriterion(testdb::CriterionKind kind);
    // The codes a criterion tree holds (none for "Show all").
    [[nodiscard]] std::vector<int32_t> GetCriterionCodes(testdb::CriterionKind kind) const;
    [[nodiscard]] const std::vector<CTLX*>& GetCollectedTests() const { return m_collectedTests; }

    // --- Commands -------------------------------------------------------------------------
    // Timer 12's work: the database page's buttons follow the selection.
    void ApplyDatabaseAvailability();
    [[nodiscard]] testdb::SBrowserSelection CurrentSelection() const;
    // The update handler of a main-menu command the view handles; nullopt for another id.
    [[nodiscard]] std::optional<bool> IsMainMenuCommandEnabled(int commandId) const;
    // The test list's context menu at a client point of the list, with the chosen command run.
    void ShowTestListMenu(CPoint screenPoint);
    // A command of a button, a context menu or the main menu; false for an id it does not know.
    bool OnCommand(int commandId);

    // The operations that opening, import, export and lap editing give the browser.
    virtual void CloseTestOfSelectedTab();
    // The import command: chosen test files registered with the values of the properties
    // dialog, copied into the data folder first when they come from a drive that is not fixed.
    virtual void OnImportTests();
    virtual void OnRemoveTests();
    virtual void OnExportTests();
    virtual void OnTestProperties();
    virtual void OnSendTestsByMail();
    virtual void OnOpenTestFolder();
    virtual void OnImportNetKar();
    virtual void OnUnloadCollectedTests() {}
    virtual void FillLapList(CTLX* test);
    virtual void UpdateLapImages(CTLX* test);

    // Records an opened test with the properties dialog's values (its tests row inserted, its
    // texts set, the file saved with its backup) and shows what failed: the database write
    // through ShowDbWriteError, the save through the test's error text. True when the row was inserted.
    [[nodiscard]] bool RecordImportedTest(CTLX& test, const testdb::STestProperties& values);
    // "MSG_DB_WRITE_ERROR" with the recordset's last error: a write the user asked for failed.
    void ShowDbWriteError(const platform::odbc::OdbcError& error);
    // The system's text of an errno value, with the information icon; with a path, the file or
    // folder it failed on before it.
    void ShowLastSystemError(int systemError, const std::string& path = {});
    // The suffixes of a test's companion files (see testdb/TestImport.h).
    [[nodiscard]] static std::span<const std::string_view> GetCompanionSuffixes();
    // The test file and its existing companions; a failure of the test file's copy is shown
    // when report is set. False when the test file was not copied.
    bool CopyTestWithCompanions(const std::string& source, const std::string& target,
                                bool failIfExists, bool report);
    // What opening a test file needs from the application.
    [[nodiscard]] testdb::STestFileServices TestFileServices() const;

    // Controls by id (tests and the frame side).
    [[nodiscard]] CXListCtrl* GetTestList() const { return m_testList; }
    [[nodiscard]] CXTabCtrl* GetTabStrip() const { return m_tabStrip; }
    [[nodiscard]] CTreeCtrl* GetCriterionTree(testdb::CriterionKind kind) const;

protected:
    // Runs the criteria dialog; nullopt when cancelled. Tests answer for the user.
    [[nodiscard]] virtual std::optional<SCriterionChoice>
    RunCriterionDialog(testdb::CriterionKind kind, const std::vector<int32_t>& codes);

    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // One chosen file of an import; recorded receives its path when it was recorded.
    void ImportTestFile(const std::string& path, std::vector<std::string>& recorded);
    // The file to register: the chosen one, or its copy in the data folder; empty after a
    // failure that was shown.
    [[nodiscard]] std::string PlaceImportedFile(const std::string& path);
    void FinishImport(const std::vector<std::string>& recorded);
    void SizeTestColumns();
    void CreateControls();
    void CreateDatabasePage();
    void CreateLapPage();
    void CreateColumns();
    void InstallMessageHandlers();
    void ReadStoredColumns();
    // withOrders false keeps the stored orders, which the first fill still has to apply.
    void ReadBackColumns(bool withOrders = true);
    void WriteStoredColumns();
    void FetchTestTypeNames();
    void RebuildTabs();
    void OnTimer(int timerId);
    void OnTestListNotify(unsigned code, const void* payload);
    void OnTestListKey(int key);
    void OnTestListDoubleClick(int item);
    void OnTestListColumnClick(int column);
    void SetPageVisibility(bool lapPage);
    // Makes the list hold count rows before a fill.
    void PrepareTestRows(int count);
    void SetTestRow(int item, const STestRow& row, const testdb::STestListLookups& lookups);
    [[nodiscard]] testdb::STestListLookups ReadTestListLookups() const;
    void ApplyStoredOrder(CListCtrl& list, const std::vector<int>& order, int count);
    [[nodiscard]] std::vector<int64_t> SelectedTestCodes() const;
    [[nodiscard]] bool IsRowLoaded(int row) const;
    [[nodiscard]] std::optional<std::string> TreeItemName(testdb::CriterionKind kind,
                                                          int32_t code) const;
    void ShowAllInTree(testdb::CriterionKind kind);
    void StoreCriterionCodes(testdb::CriterionKind kind, const std::vector<int32_t>& codes);
    [[nodiscard]] std::vector<int32_t> StoredCriterionCodes(testdb::CriterionKind kind) const;
    [[nodiscard]] ISalvaDatiDB* DatabaseWindowSettings() const;
    [[nodiscard]] QAbstractButton* Button(BrowserControl id) const;
    [[nodiscard]] std::string Text(const char* key, const char* defaultText) const;

    ITestsBrowserDocument& m_document;
    ITestsBrowserHost* m_host;
    IDBFileTLX* m_database;
    IProfile* m_profile;
    CXTabCtrl* m_tabStrip = nullptr;
    CXListCtrl* m_lapList = nullptr;
    CXListCtrl* m_testList = nullptr;
    std::array<CTreeCtrl*, testdb::kCriterionCount> m_trees{}; // by criterion kind
    std::vector<QAbstractButton*> m_buttons;
    QCheckBox* m_useCriteriaBox = nullptr;
    int m_useCriteria = 0;
    int m_onlyEnabledLaps = 0;
    std::vector<std::string> m_testTypeNames;
    std::array<int, 3> m_lapSortAscending{1, 1, 1};
    int m_testSortAscending = 1;
    std::vector<CTLX*> m_collectedTests;
    int m_dragging = 0;
    CRect m_splitterRect;
    CImageList m_lapImages;
    CImageList m_databaseImages;
    int m_splitterPosition = testdb::kSplitterMinPercent;
    std::vector<int> m_testWidths;
    std::vector<int> m_testOrder;
    std::vector<int> m_lapWidths;
    std::vector<int> m_lapOrder;
    // By criterion kind; the test type's is "StringaFiltri".
    std::array<std::string, testdb::kCriterionCount> m_clauses;
    int m_lapPageShown = 0;
    bool m_active = false;
    bool m_initialised = false;

    // --- Export, removal, properties, mail and the simulator import ------------------------
public:
    // The selected rows leave the tests table, after the removal dialog when ask is set, with
    // their files when the dialog says so. The list is filled again.
    void RemoveSelectedTests(bool ask);
    // Deletes the test file and the files kept beside it (testdb::DeleteTestFiles) and shows a
    // failure with the test's path: 0 done, -1 not done.
    int DeleteTestFiles(const std::string& folder, const std::string& fileName);
    // The clock that names an export's subfolder; the current time when empty (tests fix it).
    void SetExportClockForTests(std::function<std::time_t()> clock) {
        m_exportClock = std::move(clock);
    }
    // True while a mail handed to the mail program off the UI thread has not come back.
    [[nodiscard]] bool IsMailPending() const { return m_mailsPending > 0; }

private:
    struct SSelectedTest {
        std::int32_t code = 0;
        std::string folder; // with its trailing separator
        std::string fileName;
        [[nodiscard]] std::string Path() const { return folder + fileName; }
    };
    [[nodiscard]] std::vector<SSelectedTest> SelectedTests() const;
    void ExportOneTest(const SSelectedTest& test);
    void ExportSeveralTests(const std::vector<SSelectedTest>& tests, std::time_t when);
    // The missing-file question of a row; true when the file exists.
    bool CheckTestFileExists(const SSelectedTest& test);
    // The properties of a registered test written to its row, its file and its loaded copy.
    void WriteTestProperties(const STestRow& before, CTLX& test,
                             const testdb::STestProperties& values);
    void RebuildAfterPropertiesChange();
    // The result of a mail hand-over, back on the UI thread: the mail link when it failed.
    void OnMailHandedOver(bool failed, const std::string& to, const std::string& subject,
                          const std::vector<std::string>& attachments);
    // The NetKar import's checks and dialogs; empty paths when the command ends.
    [[nodiscard]] std::string ChooseTelemetryFile();
    [[nodiscard]] std::string ChooseConvertedTestFile(const std::string& telemetryPath);
    void ConvertAndRegisterTelemetry(const std::string& telemetryPath, const std::string& testPath);

    std::function<std::time_t()> m_exportClock;
    int m_mailsPending = 0;

    // --- Opening tests and hand-over batches ----------------------------------------------
public:
    // How many of a hand-over batch are loaded: every new test, or only the newest one once the
    // batch holds five or more (the stored numbers).
    enum class NewTestLoadMode : std::uint8_t { All = 0, NewestOnly = 10 };
    // What taking in handed-over tests needs from the application.
    struct SHandOverServices {
        // True only when a new tests row was inserted; date, when given, then receives the
        // test's date and time in seconds since 1970 read as local time. Empty: nothing is
        // registered.
        std::function<bool(const std::string& path, std::int64_t* date)> registerTest;
        // 1 with the date (as above) when the file is registered, else 0.
        std::function<int(const std::string& path, std::int64_t& date)> registeredDate;
        // Appends the paths other instances handed over and deletes their files; how many
        // were appended. Empty: the hand-over files of the program folder.
        std::function<int(std::vector<std::string>& files)> takeQueuedFiles;
    };
    void SetHandOverServices(SHandOverServices services) { m_handOver = std::move(services); }

    // The selected rows loaded, each through ViewHint::TestLoaded: a missing file offers to delete
    // its row, a test already loaded is refused with a message.
    virtual void OnOpenTest();
    // The selected rows' loaded tests unloaded; the database page shown.
    virtual void OnCloseSelectedTests();
    // The logger-setup program's list of tests to open: every listed test that exists is
    // registered, the list deleted, then at most maximumCount loaded newest first (or all of
    // them when every new test is to be loaded).
    virtual void VerificaFileToOpen(int maximumCount);
    // Takes the profile's "load all new tests" option into the load mode.
    void ApplyLoadAllNewOption();
    [[nodiscard]] NewTestLoadMode GetNewTestLoadMode() const { return m_newTestLoadMode; }
    // The period timer 20 was last started with, in ms.
    [[nodiscard]] int GetHandOverPeriodMs() const { return m_handOverPeriodMs; }

private:
    void OnHandOverTimer();
    void StartHandOverTimer(int periodMs);
    void LoadHandOverBatch(const std::vector<std::string>& batch);
    // The listed tests that exist, loaded after the load mode.
    void LoadListedTests(const std::vector<std::string>& kept, int maximumCount);
    // Loads the test with notify unless the document holds it already; true when it loaded.
    bool LoadTestOnce(const std::string& path);

    SHandOverServices m_handOver;
    std::vector<std::string> m_queuedFiles;
    NewTestLoadMode m_newTestLoadMode = NewTestLoadMode::NewestOnly;
    int m_handOverPeriodMs = 0;

    // --- Lap page --------------------------------------------------------------------------------
public:
    // The text of column 3: empty for an incomplete lap or a reference of 0, "Reference" for
    // the reference time, else the lap time in percent of it.
    [[nodiscard]] std::string FormatPercentOnReference(CTLX* test, int lapIndex,
                                                       std::uint32_t referenceMs) const;
    // Commands on the selected laps of the lap list; each does nothing without a test on the
    // selected tab.
    void OnEnableLaps();
    void OnDisableLaps();
    void OnShowLaps();
    void OnHideLaps();
    void OnMergeLap();
    void OnInsertLap();
    void OnManageLapSplit();
    void OnAdvancedInfo();
    void OnViewOnlyEnabledLaps();
    void OnExportLapsToExcel();
    // Timer 12's work on the lap page: the buttons follow the selected laps.
    void ApplyLapAvailability();
    // The lap context menu at a screen point; clickedRow is the row under the click (-1: none).
    void ShowLapListMenu(CPoint screenPoint, int clickedRow);
    void OnLapListDoubleClick(int row);
    void OnLapListColumnClick(int column);
    [[nodiscard]] CXListCtrl* GetLapList() const { return m_lapList; }
    [[nodiscard]] testdb::SLapSelection CurrentLapSelection(int clickedRow = -1) const;

    // The GPS lap-split dialog and the test-information dialog live elsewhere; the application
    // sets the runners at start-up. The split runner answers IDOK when the laps were computed.
    using LapSplitDialogRunner = std::function<int(ITestsBrowserDocument&, CTLX&, QWidget* owner)>;
    using TestInfoDialogRunner = std::function<void(ITestsBrowserDocument&, CTLX&, QWidget* owner)>;
    static void SetLapSplitDialogRunner(LapSplitDialogRunner runner);
    static void SetTestInfoDialogRunner(TestInfoDialogRunner runner);

private:
    // Lap page commands by id; false for an id that is not one.
    bool OnLapCommand(int commandId);
    void OnLapListNotify(unsigned code, const void* payload);
    [[nodiscard]] CTLX* TestOfSelectedTab() const;
    // The lap indexes of the selected rows, in list order.
    [[nodiscard]] std::vector<int> SelectedLaps() const;
    [[nodiscard]] bool LapHasShownSegment(CTLX& test, int lapIndex, int* segmentId) const;
    [[nodiscard]] int TestSegmentCount(CTLX& test) const;
    void SetLapRow(CTLX& test, int row, int lapIndex, const std::string& number,
                   std::uint32_t startMs, std::uint32_t referenceMs);
    void SetLapRowImage(int row, testdb::LapImage image);
    void SetEnableMode(testdb::EnableButtonMode mode);
    void SetHideMode(testdb::HideButtonMode mode);
    void SetSelectedLapsEnabled(bool enable);
    [[nodiscard]] std::string BuildLapExport(CTLX& test) const;

    testdb::HideButtonMode m_hideMode = testdb::HideButtonMode::Hide;
    testdb::EnableButtonMode m_enableMode = testdb::EnableButtonMode::Enable;
    int m_firstLapFillDone = 0;
};
