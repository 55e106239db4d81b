#pragma once
// The split-times view (window kind 5): for one loaded test, or for all of them on the "Test
// compare" tab, every timed lap's split times on the track map's segments with the best splits,
// statistics, theoretical best, best rolling lap and differences from the best lap; or, in its
// graph mode, the split times as bars per segment. Exports the table, prints the table or the
// graph in the page frame.
//
// Thread: the user-interface thread.

#include "charts/ui/CViewBase.h"
#include "platform/ColorRef.h"
#include "trackmap/splits/CMapSplitTable.h"

#include <memory>
#include <string>
#include <vector>

class CWnd_Graph_Intertempi;
class CXListCtrl;
class ISalvaDatiSplitMappa;
struct CRuntimeClass;

class CView_SplitMappa : public CViewBase {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CView_SplitMappa";
    static constexpr int kTabsId = 1547;
    static constexpr int kListId = 1549;
    static constexpr int kGraphId = 1303;
    static constexpr int kTabsHeight = 21;
    static constexpr int kHistoBarWidth = 150;
    static constexpr int kSegmentWidth = 50;
    static constexpr int kButtonCount = 2;

    enum class SplitDisplayMode : int { Table = 0, Graph = 1 };
    using BESTSPLITALL = CMapSplitTable::SBestSplitAll;

    struct SSettings {
        int rowsAPage = 50;
        int columnsAPage = 13;
        int fontHeight = 32;
        int logic = 0;
        bool bestLapBold = true;
        bool bestSplitBold = true;
        COLORREF bestLapColor = RGB(255, 0, 0);
        COLORREF bestSplitColor = RGB(0, 0, 255);
        COLORREF bestDoneColor = RGB(255, 255, 0);
        COLORREF statColor = RGB(0, 80, 0);
        COLORREF istoBackgroundColor = RGB(207, 207, 207);
        COLORREF istoForegroundPositiveColor = RGB(200, 0, 0);
        COLORREF istoForegroundNegativeColor = RGB(0, 200, 0);
        COLORREF istoStatColor = RGB(207, 207, 207);
    };

    explicit CView_SplitMappa(IProfile* profile, QWidget* parent = nullptr);
    // Frees every loaded test's map split tables.
    ~CView_SplitMappa() override;

    [[nodiscard]] static const CRuntimeClass* RuntimeClass();

    // --- The table -------------------------------------------------------------------------------
    // Reruns every test's map split computation and the best splits over the tests; always 1.
    int ComputeBestSplits();
    void FillSplitTable();
    void FillCompareTable();
    void RefreshAll();
    void RefreshTestTabs();
    void ApplyDisplayMode();
    void LayoutControls();
    void FillGraphData();
    // Row 1 clicked on a "histo" cell: the column becomes bars, or texts again.
    void OnListClick(int item, int subItem);
    // The test's lap rows from firstRow on as bars or texts; the row after its last lap row.
    int SetHistogramBars(int firstRow, int column, CTLX& test, bool checked, bool withStatistics);
    void OnTable();
    void OnGraphic();
    void OnDataExport();
    void OnSettings() override;
    void ReadSettings(bool withDisplayMode);

    // --- CViewBase -------------------------------------------------------------------------------
    void AddTestPages(const std::vector<ITestPagesHost*>& hosts) override;
    void AddGeneralPages(std::vector<CDialogBasePreferences*>& pages) override;
    [[nodiscard]] std::unique_ptr<SProve> CreateTestRecord(CTLX* test) override;
    void CreateGeneralSettings() override;
    void LayoutChildren() override;
    void Recompute(int what) override;
    void PrintBody(CDC& dc, const CRect& body) override;
    void ReopenWindow() override;
    void ApplySettingsToTest(int code, SProve& record) override;
    void OnStripButton(int id) override;

    // --- Framework and document ----------------------------------------------------------------
    void OnInitialUpdate() override;
    using CViewBase::OnUpdate;
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    bool OnPreparePrinting(PrintInfo* info) override;
    void OnPrint(CDC* dc, PrintInfo* info) override;

    // --- What tests read -------------------------------------------------------------------------
    [[nodiscard]] CXListCtrl* GetList() const { return m_list; }
    [[nodiscard]] CWnd_Graph_Intertempi* GetGraph() const { return m_graph; }
    [[nodiscard]] SplitDisplayMode GetDisplayMode() const { return m_mode; }
    [[nodiscard]] const SSettings& GetSettings() const { return m_settings; }
    [[nodiscard]] const std::vector<BESTSPLITALL>& GetBestSplitsAll() const;
    [[nodiscard]] int GetPageCount() const { return m_pageCount; }

protected:
    int OnCreate(CCreateContext* context) override;
    void OnSize(UINT type, int cx, int cy) override;
    bool event(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    [[nodiscard]] bool IsMapValid() const;
    [[nodiscard]] bool EveryTestHasDistance() const;
    [[nodiscard]] std::vector<CMapSplitTable::Kind> MapKinds() const;
    void WriteTable(const CMapSplitTable& table);
    void WriteCell(int row, int column, const CMapSplitTable::SCell& cell);
    void CreateColumns(int columnCount);
    [[nodiscard]] static int TimedLapCount(CTLX& test);
    [[nodiscard]] std::string Text(const char* defaultText, const char* table, const char* key);

    CXListCtrl* m_list = nullptr;             // a child of the view
    CWnd_Graph_Intertempi* m_graph = nullptr; // a child of the view
    ISalvaDatiSplitMappa* m_pSettings = nullptr;
    SSettings m_settings;
    SplitDisplayMode m_mode = SplitDisplayMode::Table;
    // The inputs of the last computation, one per loaded test in load order.
    std::vector<SMapSplitInput> m_inputs;
    std::unique_ptr<CMapSplitTable> m_table;
    int m_printPage = 1;
    std::string m_histoText;
};
